// The in-place writer on its own, as a caller that is not a comparison uses it: a list of writes on a
// locked, checked file with a backup, in batches, each put on the disk and read back.
#include "edit/CFileEdit.h"

#include "edit/CEditFixture.h"
#include "platform/CReadFile.h"
#include "platform/FileCalls.h"

namespace
{
class CFileEditFixture : public ::testing::Test
{
protected:
    CTempDir m_dir;
    CScriptedHost m_host;
    CBusyState m_busy;
    std::string m_path = m_dir.Write("image.bin", Counting(1000));
    CReadFile m_file;

    void SetUp() override { ASSERT_TRUE(m_file.Open(m_path)); }

    bool Batch(CFileEdit& edit, const std::vector<std::pair<std::uint64_t, CBytes>>& writes)
    {
        if (!edit.Open())
            return false;
        for (const auto& [address, bytes] : writes)
            if (!edit.Write(address, bytes.data(), bytes.size()))
                return false;
        return edit.Watch() && edit.Commit();
    }
};

// Two batches after one backup and one lock: every byte lands where it was asked, the backup holds the
// file as it was, a second writer is refused while the edit lasts, and the counts are of both batches.
TEST_F(CFileEditFixture, BatchesOfWritesAfterOneBackup)
{
    CFileEdit edit(m_host, m_busy, m_path, m_file, *m_file.Identity(), {});
    m_host.answers = {EAnswer::Yes};
    ASSERT_TRUE(edit.Begin());
    edit.AddTicked(6);
    ASSERT_TRUE(Batch(edit, {{0, {9, 9}}, {500, {7}}}));
    CReadFile other;
    ASSERT_TRUE(other.Open(m_path));
    EXPECT_FALSE(other.TryLock());
    ASSERT_TRUE(Batch(edit, {{997, {1, 2, 3}}}));
    EXPECT_EQ(edit.Written(), 6u);
    edit.End();
    CBytes expected = Counting(1000);
    expected[0] = expected[1] = 9;
    expected[500] = 7;
    expected[997] = 1;
    expected[998] = 2;
    expected[999] = 3;
    EXPECT_EQ(ReadAll(m_path), expected);
    EXPECT_EQ(ReadAll(BackupPath(m_path)), Counting(1000));
}

// A write that reaches the end writes what lies before it and fails; the message counts the whole edit.
TEST_F(CFileEditFixture, AWritePastTheEndFailsWithoutGrowingTheFile)
{
    CFileEdit edit(m_host, m_busy, m_path, m_file, *m_file.Identity(), {});
    m_host.answers = {EAnswer::No};
    ASSERT_TRUE(edit.Begin());
    edit.AddTicked(5);
    EXPECT_FALSE(Batch(edit, {{10, {1, 1}}, {998, {5, 5, 5}}}));
    ASSERT_TRUE(edit.Failed());
    edit.Abandon();
    EXPECT_EQ(edit.FailureMessage().strText, "Cannot edit the file " + m_path +
                                                 "\n\n4 of the 5 ticked bytes were written before the error: "
                                                 "File too large\n\nNo backup was made.");
    EXPECT_EQ(std::filesystem::file_size(m_path), 1000u);
}
} // namespace

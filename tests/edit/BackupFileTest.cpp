// The backup copy: only ever the old backup or a complete new one under its name, nothing but a regular
// file replaced, and nothing left behind by a copy that did not finish.
#include "edit/CEditFixture.h"
#include "platform/CReadFile.h"
#include "platform/FileCalls.h"

#include <sys/file.h>
#include <unistd.h>

namespace
{
class CBackupFixture : public ::testing::Test
{
protected:
    CTempDir m_dir;
    CScriptedHost m_host;
    CBusyState m_busy;
    std::string m_source = m_dir.Write("disk.img", Counting(100000));
    std::string m_backup = BackupPath(m_source);
    CReadFile m_file;

    void SetUp() override { ASSERT_TRUE(m_file.Open(m_source)); }

    CBackupResult Backup(const std::vector<CFileIdentity>& compared = {})
    {
        return BackupFile(m_host, m_busy, m_file, *m_file.Identity(), m_backup, compared);
    }
};

// Esc during the copy: No lets it finish, Yes ends it with no backup left and nothing edited.
TEST_F(CBackupFixture, EscDuringTheCopy)
{
    m_source = m_dir.Write("big.bin", CBytes(20 * 1024 * 1024, 7));
    m_backup = BackupPath(m_source);
    ASSERT_TRUE(m_file.Open(m_source));
    for (const EAnswer answer : {EAnswer::No, EAnswer::Yes})
    {
        m_host = CScriptedHost();
        std::error_code error;
        std::filesystem::remove(m_backup, error);
        m_host.escapeAtDrain = {1};
        m_host.answers = {answer};
        const CBackupResult result = Backup();
        EXPECT_EQ(result.eOutcome, answer == EAnswer::No ? EBackup::Made : EBackup::Failed);
        EXPECT_EQ(std::filesystem::exists(m_backup), answer == EAnswer::No);
        EXPECT_EQ(IncompleteCopies(m_backup), 0);
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0].strText, "Are you sure you want to interrupt backup file creation?");
        EXPECT_FALSE(m_busy.IsBusy());
        EXPECT_FALSE(m_host.bProgressVisible);
        if (answer == EAnswer::No)
        {
            EXPECT_EQ(ReadAll(m_backup), ReadAll(m_source));
        }
        else
        {
            EXPECT_EQ(result.strReason, "The copy was interrupted");
        }
    }
}

// Yes to "Confirm Replacement" and an interrupted copy: the old backup is still there, whole.
TEST_F(CBackupFixture, AnInterruptedReplacementKeepsTheOldBackup)
{
    m_dir.Write("disk.kivbak", {'o', 'l', 'd'});
    m_host.answers = {EAnswer::Yes, EAnswer::Yes}; // replace it, then interrupt
    m_host.escapeAtDrain = {1};
    EXPECT_EQ(Backup().eOutcome, EBackup::Failed);
    EXPECT_EQ(ReadAll(m_backup), (CBytes{'o', 'l', 'd'}));
    EXPECT_EQ(IncompleteCopies(m_backup), 0);
}

// Whatever is at the backup path and is not a regular file, or is one of the compared files by any name,
// is refused without a question and left exactly as it was: a link and what it points to, a folder (its
// mode too), a FIFO, a hard link to the source.
TEST_F(CBackupFixture, OnlyARegularFileThatIsNotComparedIsReplaced)
{
    const std::string other = m_dir.Write("other.bin", {'x'});
    ::chmod(other.c_str(), 0444);
    const struct
    {
        const char* pszCase;
        std::function<void(const std::string&)> make;
        const char* pszReason;
    } cases[] = {
        {"symbolic link", [&](const std::string& at) { ::symlink(other.c_str(), at.c_str()); },
         "a symbolic link"},
        {"folder", [](const std::string& at) { ::mkdir(at.c_str(), 0500); }, "a folder"},
        {"fifo", [](const std::string& at) { ::mkfifo(at.c_str(), 0400); }, "not a regular file"},
        {"hard link", [&](const std::string& at) { ::link(m_source.c_str(), at.c_str()); },
         "one of the compared files"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        m_host = CScriptedHost();
        std::error_code error;
        std::filesystem::remove(m_backup, error);
        c.make(m_backup);
        struct stat before = {};
        ::lstat(m_backup.c_str(), &before);
        const CBackupResult result = Backup({*m_file.Identity()});
        EXPECT_EQ(result.eOutcome, EBackup::Failed);
        EXPECT_NE(result.strReason.find(c.pszReason), std::string::npos) << result.strReason;
        EXPECT_TRUE(m_host.messages.empty());
        struct stat after = {};
        ::lstat(m_backup.c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        struct stat target = {};
        ::stat(other.c_str(), &target);
        EXPECT_EQ(target.st_mode & 0777, 0444u);
        EXPECT_EQ(ReadAll(m_source), Counting(100000));
        if (S_ISDIR(after.st_mode))
            ::chmod(m_backup.c_str(), 0700);
    }
}

// The copy of a sparse file keeps its holes and its bytes, its mode bits too.
TEST_F(CBackupFixture, ASparseFileStaysSparse)
{
    const std::string path = m_dir.Path("sparse.bin");
    {
        std::ofstream out(path, std::ios::binary);
        out.seekp(64 * 1024 * 1024);
        out << "end";
    }
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(m_file.Open(path));
    m_backup = BackupPath(path);
    ASSERT_EQ(Backup().eOutcome, EBackup::Made);
    EXPECT_EQ(ReadAll(m_backup), ReadAll(path));
    struct stat copy = {};
    ::stat(m_backup.c_str(), &copy);
    EXPECT_LT(copy.st_blocks * 512, 1024 * 1024);
    EXPECT_EQ(copy.st_mode & 0777, 0640u);
}

// Without copy_file_range (another file system) the copy goes through a buffer.
TEST_F(CBackupFixture, CopiesWithoutTheKernelsCopy)
{
    ArmFileFaults({{EFileCall::Copy, 1, EFault::Fail, EXDEV}});
    const CBackupResult result = Backup();
    ArmFileFaults({});
    ASSERT_EQ(result.eOutcome, EBackup::Made) << result.strReason;
    EXPECT_EQ(ReadAll(m_backup), ReadAll(m_source));
}

// What killed copies left is removed by the next backup; a copy that still runs (it holds its lock) and
// a compared file are not, whatever their names.
TEST_F(CBackupFixture, LeftoversOfKilledCopiesAreRemoved)
{
    const std::string killed = m_dir.Write("disk.kivbak.incomplete-Ab12Cd", {'k'});
    const std::string running = m_dir.Write("disk.kivbak.incomplete-Zz99Yy", {'r'});
    const std::string compared = m_dir.Write("disk.kivbak.incomplete-Qq00Ww", {'c'});
    const std::string unrelated = m_dir.Write("disk.kivbak.other", {'u'});
    const int held = ::open(running.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(Backup({*IdentityOfPath(compared)}).eOutcome, EBackup::Made);
    ::close(held);
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(compared));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
    EXPECT_EQ(ReadAll(m_backup), ReadAll(m_source));
}

// A file that changes while it is copied gives no backup.
TEST_F(CBackupFixture, ASourceChangedDuringTheCopyIsNoBackup)
{
    ArmFileFaults({{EFileCall::Sync, 1, [this] { ChangeKeepingTime(m_source, 5); }}});
    const CBackupResult result = Backup();
    ArmFileFaults({});
    EXPECT_EQ(result.eOutcome, EBackup::SourceChanged);
    EXPECT_EQ(result.strReason, "The file changed while it was copied");
    EXPECT_FALSE(std::filesystem::exists(m_backup));
    EXPECT_EQ(IncompleteCopies(m_backup), 0);
}
} // namespace

// Editing writes the master's bytes at the ticked rows and nothing else, and loses nothing on any path.
#include "edit/CEditFixture.h"

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
// The repaired bytes leave the histogram: a run of three loses its middle, which splits it in two.
TEST_F(CEditFixture, TheHistogramCountsWhatIsLeft)
{
    CompareForEditing();
    const CDiscrepancyHistogram& histogram = m_state.m_arrDiscrepancies.Histogram();
    EXPECT_EQ(histogram.Stats().nRuns, 9u);
    EXPECT_EQ(histogram.Stats().nLongest, 3u);
    Tick({7, 11});                                // addresses 151 and 299
    m_host.answers = {EAnswer::Yes, EAnswer::No}; // the substitution, no backup
    EditFromMaster(m_state, kSecondSide, false);
    ASSERT_EQ(m_state.m_arrDiscrepancies.size(), 10u);
    EXPECT_EQ(histogram.Stats().nDifferences, 10u);
    EXPECT_EQ(histogram.Stats().nRuns, 9u);
    EXPECT_EQ(histogram.Stats().nLongest, 2u);
    EXPECT_EQ(histogram.Compared(), 300u);
    EXPECT_EQ(histogram.Count(150), 1u);
    EXPECT_EQ(histogram.Count(151), 0u);
    EXPECT_EQ(histogram.Count(299), 0u);
}

TEST(BackupPathTest, ReplacesTheExtensionOfTheNameOnly)
{
    EXPECT_EQ(BackupPath("/data/image.old/dump"), "/data/image.old/dump.kivbak");
    EXPECT_EQ(BackupPath("/data/disk.img"), "/data/disk.kivbak");
    EXPECT_EQ(BackupPath("/data/.hidden"), "/data/.hidden.kivbak");
    EXPECT_EQ(BackupPath("/data/a.tar.gz"), "/data/a.tar.kivbak");
    EXPECT_EQ(BackupPath("plain"), "plain.kivbak");
}

// Rows 2, 5 and 9 ticked, with Fast Refresh off and on: exactly those bytes change, exactly those rows
// leave, the backup holds the file as it was, and the file is open for reading again.
TEST_F(CEditFixture, WritesTheTickedRowsAndRemovesThem)
{
    for (const bool bFastRefresh : {false, true})
    {
        SCOPED_TRACE(bFastRefresh);
        m_host = CScriptedHost();
        CompareForEditing();
        Tick({2, 5, 9});
        const std::vector<std::uint64_t> before = StoreAddresses();
        std::error_code error;
        std::filesystem::remove(BackupPath(Second()), error);
        m_host.answers = {EAnswer::Yes, EAnswer::Yes}; // the substitution, the backup
        EditFromMaster(m_state, kSecondSide, bFastRefresh);

        CBytes expected = m_bad;
        for (std::size_t row : {2, 5, 9})
            expected[before[row]] = m_good[before[row]];
        EXPECT_EQ(ReadAll(Second()), expected);
        EXPECT_EQ(ReadAll(BackupPath(Second())), m_bad);
        std::vector<std::uint64_t> kept = before;
        for (std::size_t row : {9, 5, 2})
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(row));
        EXPECT_EQ(StoreAddresses(), kept);
        for (const CDiscrepancy& record : m_state.m_arrDiscrepancies)
            EXPECT_FALSE(record.m_bChecked);
        ASSERT_GE(m_host.messages.size(), 3u);
        EXPECT_EQ(m_host.messages[0].strCaption, "Confirm Editing");
        EXPECT_EQ(m_host.messages[1].strText, "Do you want to backup the file you are editing\n\n" +
                                                  Second() + "\n\nwith the backup file\n\n" +
                                                  BackupPath(Second()));
        EXPECT_EQ(m_host.messages.back().strText,
                  "Completed editing file\n\n" + Second() +
                      "\n\n3 bytes have been substituted by master file data\n\n" +
                      m_state.Slot(kFirstSide).m_strPath);
        EXPECT_TRUE(m_state.Slot(kSecondSide).m_hFile.IsOpen());
        ExpectIdle();
        m_good = ReadAll(m_state.Slot(kFirstSide).m_strPath);
        m_bad = Changed(m_good, {3, 10, 11, 40, 77, 100, 150, 151, 152, 200, 250, 299});
    }
}

// With Fast Refresh the written rows stay until the end: by every drain each of them has been shown
// unticked, and the last one written is the one brought into view.
TEST_F(CEditFixture, FastRefreshShowsEveryWrittenRowUntickedByEachDrain)
{
    m_good = Counting(1000);
    std::vector<std::size_t> positions;
    for (std::size_t at = 0; at < m_good.size(); at += 5)
        positions.push_back(at);
    m_bad = Changed(m_good, positions);
    CompareForEditing();
    for (std::size_t row = 0; row < m_state.m_arrDiscrepancies.size(); row += 3)
        m_state.m_arrDiscrepancies.SetChecked(row, row, true);
    struct CWatch
    {
        CComparisonState* pState;
        CScriptedHost* pHost;
        bool bShown = true;
        int nPartway = 0; // drains with some but not all ticked rows written
    } watch{&m_state, &m_host};
    m_host.onDrainContext = &watch;
    m_host.onDrain = [](int, void* p)
    {
        auto& w = *static_cast<CWatch*>(p);
        const auto& store = w.pState->m_arrDiscrepancies;
        const auto& shown = w.pHost->unticked;
        std::uint64_t nWritten = 0;
        std::uint64_t nLast = 0;
        for (std::uint64_t row = 0; row < store.size(); row += 3)
        {
            if (store[row].m_bChecked)
                continue;
            ++nWritten;
            nLast = row;
            w.bShown = w.bShown && std::any_of(shown.begin(), shown.end(),
                                               [row](const auto& range)
                                               { return range.first <= row && row <= range.second; });
        }
        if (nWritten > 0)
            w.bShown = w.bShown && !shown.empty() && shown.back().second == nLast;
        w.nPartway += nWritten > 0 && nWritten < (store.size() + 2) / 3 ? 1 : 0;
    };
    m_host.answers = {EAnswer::Yes, EAnswer::No};
    EditFromMaster(m_state, kSecondSide, true);
    EXPECT_TRUE(watch.bShown);
    EXPECT_GT(watch.nPartway, 1);
    EXPECT_EQ(m_state.m_arrDiscrepancies.size(), 200u - 67u);
    ExpectIdle();
}

// The confirmation text names both files with their descriptions on one line each.
TEST_F(CEditFixture, TheConfirmationNamesBothFiles)
{
    CompareForEditing(ECompareMode::SecondMaster);
    Tick({0});
    EditFromMaster(m_state, kFirstSide, false); // answered No
    const CFileSlot& first = m_state.Slot(kFirstSide);
    const CFileSlot& second = m_state.Slot(kSecondSide);
    auto oneLine = [](std::string s) { return s.replace(s.find(",\r\n"), 3, ", "); };
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].strText, "Are you sure you want to substitute file\n\n" + first.m_strPath +
                                              "\n" + oneLine(first.m_strInfo) +
                                              "\n\nwith master file data\n\n" + second.m_strPath + "\n" +
                                              oneLine(second.m_strInfo));
    EXPECT_EQ(m_host.messages[0].buttons, EButtons::YesNo);
}

// Every refusal writes nothing and keeps the comparison: No to the confirmation, No to the read-only
// question (the mode put back), a backup that cannot be made, and a file changed since the comparison.
TEST_F(CEditFixture, EveryRefusalWritesNothing)
{
    const struct
    {
        const char* pszCase;
        std::deque<EAnswer> answers;
        std::string strLast;
    } cases[] = {
        {"no to the confirmation", {EAnswer::No}, ""},
        {"no to read-only", {EAnswer::Yes, EAnswer::No, EAnswer::No}, "is a read-only file"},
        {"backup fails", {EAnswer::Yes, EAnswer::Yes}, "Backup file is not created!\n"},
        {"changed", {EAnswer::Yes, EAnswer::No}, "has changed since it was compared"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        m_host = CScriptedHost();
        CompareForEditing();
        Tick({0, 1, 2});
        const std::string path = Second();
        const std::string backup = BackupPath(path);
        std::error_code error;
        std::filesystem::remove_all(backup, error);
        const std::string last(c.strLast);
        if (last == "is a read-only file")
        {
            // Before the comparison: a change of mode after it is a change of the file.
            ::chmod(path.c_str(), 0444);
            Recompare();
            Tick({0, 1, 2});
        }
        if (last == "Backup file is not created!\n")
            std::filesystem::create_directory(backup); // never replaced, nor its mode changed
        if (last == "has changed since it was compared")
            ChangeKeepingTime(path, 0);
        const CBytes before = ReadAll(path);
        m_host.answers = c.answers;
        EditFromMaster(m_state, kSecondSide, false);
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_EQ(m_state.m_arrDiscrepancies.size(), 12u);
        EXPECT_TRUE(m_state.BothOpen());
        if (!last.empty())
        {
            EXPECT_NE(m_host.messages.back().strText.find(last), std::string::npos)
                << m_host.messages.back().strText;
        }
        if (last == "is a read-only file")
        {
            struct stat info = {};
            ::stat(path.c_str(), &info);
            EXPECT_EQ(info.st_mode & 0777, 0444u);
            ::chmod(path.c_str(), 0644);
        }
        std::filesystem::remove_all(backup, error);
        ExpectIdle();
    }
}

// A read-only file is written after its question and is read-only again afterwards.
TEST_F(CEditFixture, ReadOnlyFileIsWrittenAndStaysReadOnly)
{
    CompareForEditing();
    ::chmod(Second().c_str(), 0444);
    Recompare();
    Tick({0});
    m_host.answers = {EAnswer::Yes, EAnswer::No, EAnswer::Yes};
    EditFromMaster(m_state, kSecondSide, false);
    struct stat info = {};
    ::stat(Second().c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    EXPECT_EQ(ReadAll(Second())[3], m_good[3]);
    EXPECT_EQ(m_state.m_arrDiscrepancies.size(), 11u);
    ::chmod(Second().c_str(), 0644);
}

// Esc answered Yes after the fifth row: the bytes written so far stay, exactly their rows are gone, and
// the store and the lists agree at every drain.
TEST_F(CEditFixture, InterruptionKeepsWhatWasWritten)
{
    CompareForEditing();
    Tick({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    struct CWatch
    {
        CComparisonState* pState;
        CScriptedHost* pHost;
        bool bAgree = true;
    } watch{&m_state, &m_host};
    m_host.onDrainContext = &watch;
    m_host.onDrain = [](int, void* p)
    {
        auto& w = *static_cast<CWatch*>(p);
        for (const CDiscrepancy& record : w.pState->m_arrDiscrepancies)
            w.bAgree = w.bAgree && record.m_bChecked;
    };
    m_host.escapeAtDrain = {m_host.nDrains + 5}; // the fifth drain of the edit
    m_host.answers = {EAnswer::Yes, EAnswer::No, EAnswer::Yes};
    EditFromMaster(m_state, kSecondSide, false);
    EXPECT_TRUE(watch.bAgree);
    EXPECT_EQ(m_state.m_arrDiscrepancies.size(), 7u);
    const CBytes now = ReadAll(Second());
    EXPECT_EQ(now[3], m_good[3]);
    EXPECT_EQ(now[77], m_good[77]);
    EXPECT_EQ(now[100], m_bad[100]);
    EXPECT_EQ(
        m_host.messages.back().strText,
        "Editing of the file\n\n" + Second() +
            "\n\nwas interrupted: 5 of the 12 ticked bytes have been substituted by master file data\n\n" +
            First() + "\n\nNo backup was made.");
    ExpectIdle();
}

// Another file put under the name, with the same size and time, is not the file that was compared.
TEST_F(CEditFixture, AnotherFileUnderTheNameIsRefused)
{
    for (const ESide edited : {kFirstSide, kSecondSide})
    {
        SCOPED_TRACE(edited);
        m_host = CScriptedHost();
        m_good = Counting(300);
        m_bad = Changed(m_good, {3, 10, 11, 40, 77, 100, 150, 151, 152, 200, 250, 299});
        CompareForEditing(edited == kFirstSide ? ECompareMode::SecondMaster : ECompareMode::FirstMaster);
        Tick({0});
        const std::string path = m_state.Slot(edited).m_strPath;
        // Same size and time, but another file under the name: it is not the file that was compared.
        const std::string moved = path + ".moved";
        ASSERT_EQ(::rename(path.c_str(), moved.c_str()), 0);
        std::filesystem::copy_file(moved, path);
        struct stat info = {};
        ::stat(moved.c_str(), &info);
        const timespec times[2] = {info.st_atim, info.st_mtim};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        m_host.answers = {EAnswer::Yes, EAnswer::No};
        EditFromMaster(m_state, edited, false);
        EXPECT_NE(m_host.messages.back().strText.find("has changed"), std::string::npos);
        EXPECT_EQ(ReadAll(path), ReadAll(moved));
        std::filesystem::remove(moved);
    }
}

// A write that fails part-way (a file-size limit below the last address): the error, the bytes before
// it written, and the comparison reset as for the edited side.
TEST_F(CEditFixture, AWriteFailurePartWayReportsAndResets)
{
    CompareForEditing();
    Tick({0, 11});
    const std::string path = Second();
    m_host.answers = {EAnswer::Yes, EAnswer::No};
    struct rlimit old = {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const struct rlimit limit = {200, old.rlim_max};
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    EditFromMaster(m_state, kSecondSide, false);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, SIG_DFL);
    ASSERT_FALSE(m_host.messages.empty());
    EXPECT_EQ(m_host.messages.back().strText,
              "Cannot edit the file " + path + "\n\n1 of the 2 ticked bytes were written before the error: " +
                  "File too large\n\nNo backup was made.");
    EXPECT_EQ(m_host.messages.back().strCaption, "Error Editing File");
    EXPECT_EQ(ReadAll(path)[3], m_good[3]);
    EXPECT_EQ(ReadAll(path)[299], m_bad[299]);
    EXPECT_TRUE(m_state.m_arrDiscrepancies.empty());
    EXPECT_TRUE(m_state.Slot(kFirstSide).m_bOpen);
    EXPECT_FALSE(m_state.Slot(kSecondSide).m_bOpen);
    EXPECT_EQ(m_state.Slot(kSecondSide).m_strPath, "");
    ExpectIdle();
}

// "Confirm Replacement": No keeps the old backup and edits; Yes replaces even a read-only one.
TEST_F(CEditFixture, AnExistingBackupIsReplacedOnlyAfterYes)
{
    for (const EAnswer answer : {EAnswer::No, EAnswer::Yes})
    {
        m_host = CScriptedHost();
        CompareForEditing();
        Tick({0});
        const std::string backup = BackupPath(Second());
        std::error_code error;
        std::filesystem::remove(backup, error);
        {
            std::ofstream(backup) << "old";
        }
        ::chmod(backup.c_str(), 0444);
        const CBytes before = ReadAll(Second());
        m_host.answers = {EAnswer::Yes, EAnswer::Yes, answer};
        EditFromMaster(m_state, kSecondSide, false);
        EXPECT_EQ(m_host.messages[2].strCaption, "Confirm Replacement");
        EXPECT_EQ(ReadAll(backup), (answer == EAnswer::Yes ? before : CBytes{'o', 'l', 'd'}));
        EXPECT_EQ(ReadAll(Second())[3], m_good[3]);
        ::chmod(backup.c_str(), 0644);
    }
}

} // namespace

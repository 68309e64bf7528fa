// Editing writes only into the file that was compared, from the master that was compared, one editor at a
// time, and says exactly how far it got; every file call it makes is failed once and loses nothing.
#include "edit/CEditFixture.h"
#include "platform/CReadFile.h"
#include "platform/FileCalls.h"
#include "platform/LocalTime.h"

#include <cerrno>
#include <unistd.h>

namespace
{
const CBytes kOldBackup = {'o', 'l', 'd'};

class CEditSafety : public CEditFixture
{
protected:
    std::string Backup() const { return BackupPath(Second()); }

    // Nothing was written: every ticked byte of the damaged file is still damaged.
    void ExpectUnwritten(const CBytes& now) const
    {
        for (const std::size_t at : {3, 10, 11, 40})
            EXPECT_EQ(now[at], m_bad[at]) << at;
    }
};

// Each way the files can stop being the ones compared: the edit is refused with its message, nothing is
// written and the old backup stays.
TEST_F(CEditSafety, NothingIsWrittenIntoFilesThatAreNotAsCompared)
{
    const struct
    {
        const char* pszCase;
        std::function<void()> change; // after the comparison
        CFileFault fault;             // while the edit runs
        std::function<void(const CMessage&)> atQuestion;
        std::string strMessage;
    } cases[] = {
        {"changed in place with its time put back",
         [this] { ChangeKeepingTime(Second(), 0); },
         {},
         {},
         "has changed since it was compared"},
        {"another file opened into a slot",
         [this] { m_state.OpenFile(kFirstSide, m_dir.Write("other.bin", Counting(300))); },
         {},
         {},
         "are not those of the files open now"},
        {"the master changed at the confirmation",
         {},
         {},
         [this](const CMessage& m)
         {
             if (m.eId == EMessage::ConfirmEditing)
                 ChangeKeepingTime(First(), 5);
         },
         "first.bin\nhas changed since it was compared"},
        {"another file put under the name before it is opened for writing",
         {},
         {EFileCall::Open, 1, [this] { ReplaceKeepingTime(Second()); }},
         {},
         "second.bin\nhas changed since it was compared"},
        {"another file with the master's bytes and times put under the master's name",
         [this] { ReplaceKeepingTime(First()); },
         {},
         {},
         "first.bin\nhas changed since it was compared"},
        {"changed in place before it is opened for writing",
         {},
         {EFileCall::Open, 1, [this] { ChangeKeepingTime(Second(), 0); }},
         {},
         "second.bin\nhas changed since it was compared"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        m_host = CScriptedHost();
        CompareForEditing();
        TickAll();
        m_dir.Write("second.kivbak", kOldBackup);
        if (c.change)
            c.change();
        m_host.onMessage = c.atQuestion;
        // The edit, no backup (so that the first file opened is the edited file), or a backup kept.
        m_host.answers = {EAnswer::Yes, c.fault.fnBefore ? EAnswer::No : EAnswer::Yes, EAnswer::No};
        ArmFileFaults(c.fault.fnBefore ? std::vector<CFileFault>{c.fault} : std::vector<CFileFault>{});
        const CEditEnd end = EditFromMaster(m_state, kSecondSide, false);
        ArmFileFaults({});
        EXPECT_EQ(end.eOutcome, EEditOutcome::Refused);
        EXPECT_TRUE(Shown(c.strMessage)) << LastText();
        ExpectUnwritten(ReadAll(m_dir.Path("second.bin")));
        EXPECT_EQ(ReadAll(m_dir.Path("second.kivbak")), kOldBackup);
        EXPECT_FALSE(m_state.ResultsEditable());
        EXPECT_EQ(m_state.m_arrDiscrepancies.size(), 12u);
        ExpectIdle();
    }
}

// A file that changed while it was compared: its results may not be edited, and the comparison says so.
TEST_F(CEditSafety, AFileChangedDuringTheComparisonIsNotEditable)
{
    OpenPair(m_good, m_bad);
    std::string second = Second();
    m_host.onDrainContext = &second;
    m_host.onDrain = [](int drain, void* path)
    {
        if (drain == 1)
            ChangeKeepingTime(*static_cast<std::string*>(path), 0);
    };
    Recompare();
    EXPECT_FALSE(m_state.ResultsEditable());
    COptionValues values = Display();
    values.eMode = ECompareMode::FirstMaster;
    m_host.onDrain = nullptr;
    m_state.Compare(values);
    EXPECT_TRUE(m_state.ResultsEditable());
}

// After a refusal because the file changed, comparing again makes the new results editable; the refused
// attempt replaced no backup.
TEST_F(CEditSafety, ComparingAgainAfterAChangeMakesTheResultsEditable)
{
    CompareForEditing();
    TickAll();
    m_dir.Write("second.kivbak", kOldBackup);
    ChangeKeepingTime(Second(), 0);
    m_host.answers = {EAnswer::Yes, EAnswer::Yes, EAnswer::Yes};
    EXPECT_EQ(EditFromMaster(m_state, kSecondSide, false).eOutcome, EEditOutcome::Refused);
    EXPECT_EQ(ReadAll(Backup()), kOldBackup);
    const CBytes changed = ReadAll(Second());
    Recompare();
    ASSERT_EQ(m_state.m_arrDiscrepancies.size(), 13u);
    TickAll();
    m_host.answers = {EAnswer::Yes, EAnswer::Yes, EAnswer::Yes};
    const CEditEnd end = EditFromMaster(m_state, kSecondSide, false);
    EXPECT_EQ(end.eOutcome, EEditOutcome::Completed);
    EXPECT_EQ(end.nWritten, 13u);
    EXPECT_EQ(ReadAll(Second()), m_good);
    EXPECT_EQ(ReadAll(Backup()), changed);
    // The file as the edit left it is the one the rest of the results describe.
    EXPECT_TRUE(m_state.ResultsEditable());
}

// A second editor of the same file is refused at once: nothing written, no backup replaced.
TEST_F(CEditSafety, ASecondEditorIsRefused)
{
    CompareForEditing();
    TickAll();
    m_dir.Write("second.kivbak", kOldBackup);
    CReadFile other;
    ASSERT_TRUE(other.Open(Second()));
    ASSERT_TRUE(other.TryLock());
    m_host.answers = {EAnswer::Yes, EAnswer::Yes, EAnswer::Yes};
    EXPECT_EQ(EditFromMaster(m_state, kSecondSide, false).eOutcome, EEditOutcome::Refused);
    EXPECT_EQ(LastText(),
              "The file " + Second() +
                  "\nis being edited by another program. Nothing was written; try again when it has "
                  "finished.");
    ExpectUnwritten(ReadAll(Second()));
    EXPECT_EQ(ReadAll(Backup()), kOldBackup);
    other.Close();
    m_host.answers = {EAnswer::Yes, EAnswer::No};
    EXPECT_EQ(EditFromMaster(m_state, kSecondSide, false).eOutcome, EEditOutcome::Completed);
    // The lock goes with the run: the next editor may take it.
    ASSERT_TRUE(other.Open(Second()));
    EXPECT_TRUE(other.TryLock());
}

// After an edit the description names the time the edit left the file at: the tooltip and the next
// confirmation show it.
TEST_F(CEditSafety, TheDescriptionFollowsTheEdit)
{
    OpenPair(m_good, m_bad);
    const timespec newYear2001[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Second().c_str(), newYear2001, 0), 0);
    ASSERT_TRUE(m_state.OpenFile(kSecondSide, Second()));
    Recompare();
    const std::string before = m_state.Slot(kSecondSide).m_strInfo;
    Tick({0});
    m_host.answers = {EAnswer::Yes, EAnswer::No};
    ASSERT_EQ(EditFromMaster(m_state, kSecondSide, false).eOutcome, EEditOutcome::Completed);
    struct stat info = {};
    ::stat(Second().c_str(), &info);
    const std::string modified = FormatLocalTime(info.st_mtime);
    const std::string after = m_state.Slot(kSecondSide).m_strInfo;
    EXPECT_NE(after, before);
    EXPECT_EQ(after.substr(after.size() - modified.size()), modified);
    EXPECT_EQ(m_host.strTip[kSecondSide], after);
    Tick({0});
    m_host.answers = {EAnswer::No};
    EditFromMaster(m_state, kSecondSide, false);
    EXPECT_NE(m_host.messages.back().strText.find(modified), std::string::npos);
}

// No record can make the file grow: an address at or beyond its end is an error, not a write.
TEST_F(CEditSafety, NoAddressBeyondTheEndIsWritten)
{
    CompareForEditing();
    // A record past the end, as no comparison of these files can make.
    CDiscrepancy beyond = m_state.m_arrDiscrepancies[11];
    beyond.m_nFirstAddress = beyond.m_nSecondAddress = 300;
    m_state.m_arrDiscrepancies.Append({beyond}, 12, {});
    Tick({0, 12});
    m_host.answers = {EAnswer::Yes, EAnswer::No};
    const CEditEnd end = EditFromMaster(m_state, kSecondSide, false);
    EXPECT_EQ(end.eOutcome, EEditOutcome::Failed);
    EXPECT_EQ(end.nWritten, 1u);
    EXPECT_EQ(std::filesystem::file_size(m_dir.Path("second.bin")), 300u);
    EXPECT_TRUE(Shown("1 of the 2 ticked bytes were written before the error: File too large"));
}

// A full disk part-way: the count written before it, the reason, and the backup that holds the file as
// it was.
TEST_F(CEditSafety, AFullDiskPartWaySaysWhatWasWritten)
{
    CompareForEditing();
    Tick({0, 1, 2});
    m_host.answers = {EAnswer::Yes, EAnswer::Yes};
    ArmFileFaults({{EFileCall::Write, 2, EFault::Fail, ENOSPC}});
    const CEditEnd end = EditFromMaster(m_state, kSecondSide, false);
    ArmFileFaults({});
    EXPECT_EQ(end.eOutcome, EEditOutcome::Failed);
    const std::string path = m_dir.Path("second.bin");
    EXPECT_EQ(LastText(), "Cannot edit the file " + path +
                              "\n\n1 of the 3 ticked bytes were written before the error: No space left on "
                              "device\n\nThe backup file " +
                              BackupPath(path) + " holds the file as it was before editing.");
    EXPECT_EQ(ReadAll(BackupPath(path)), m_bad);
}

// Every file call of an edit with a backup over an old one, of a read-only file, is failed in turn (and
// short reads and writes are made where they can be): the old backup or a complete new one is there, the
// file holds only its own bytes or the master's at the ticked addresses, nothing is left half made, the
// mode is put back, and anything short of the whole edit is reported as a failure. The calls without
// which the edit is not safe must make it fail.
TEST_F(CEditSafety, EveryFileCallFailedLosesNothing)
{
    const struct
    {
        EFileCall eCall;
        const char* pszName;
        bool bMustFail;
    } calls[] = {
        {EFileCall::Open, "open", true},      {EFileCall::Read, "read", true},
        {EFileCall::Write, "write", true},    {EFileCall::Sync, "fsync", true},
        {EFileCall::Rename, "rename", true},  {EFileCall::Copy, "copy", true},
        {EFileCall::Seek, "seek", true},      {EFileCall::Truncate, "truncate", true},
        {EFileCall::Stat, "stat", false},     {EFileCall::Chmod, "chmod", false},
        {EFileCall::Lock, "lock", false},     {EFileCall::Close, "close", false},
        {EFileCall::Unlink, "unlink", false},
    };
    const auto run = [this, &calls](std::vector<CFileFault> faults)
    {
        m_host = CScriptedHost();
        ::chmod(m_dir.Path("second.bin").c_str(), 0644);
        OpenPair(m_good, m_bad);
        ::chmod(m_dir.Path("second.bin").c_str(), 0444);
        Recompare();
        TickAll();
        m_dir.Write("second.kivbak", kOldBackup);
        m_host.answers = {EAnswer::Yes, EAnswer::Yes, EAnswer::Yes, EAnswer::Yes};
        ArmFileFaults(std::move(faults));
        const CEditEnd end = EditFromMaster(m_state, kSecondSide, true);
        std::array<unsigned, 13> made = {};
        for (const auto& c : calls)
            made[static_cast<std::size_t>(c.eCall)] = FileCallsMade(c.eCall);
        ArmFileFaults({});
        return std::pair(end, made);
    };
    // bUnlinkFailed: the old backup, exchanged for the new one, may stay under the copy's temporary name,
    // whole, for the next backup to remove.
    const auto check = [this](const CEditEnd& end, bool bUnlinkFailed = false)
    {
        const std::string path = m_dir.Path("second.bin");
        const CBytes now = ReadAll(path);
        ASSERT_EQ(now.size(), m_bad.size());
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_TRUE(now[i] == m_bad[i] || now[i] == m_good[i]) << i;
        const CBytes backup = ReadAll(BackupPath(path));
        EXPECT_TRUE(backup == kOldBackup || backup == m_bad);
        EXPECT_LE(IncompleteCopies(path), bUnlinkFailed ? 1 : 0);
        struct stat info = {};
        ::stat(path.c_str(), &info);
        EXPECT_TRUE((info.st_mode & 0777) == 0444 || Shown("could not be put back"));
        if (end.eOutcome == EEditOutcome::Completed)
        {
            EXPECT_EQ(now, m_good);
            EXPECT_EQ(backup, m_bad);
            EXPECT_TRUE(Shown("Completed editing file"));
        }
        else
        {
            EXPECT_FALSE(Shown("Completed editing file"));
            EXPECT_TRUE(std::any_of(m_host.messages.begin(), m_host.messages.end(),
                                    [](const CMessage& m) { return m.icon == EIcon::Stop; }))
                << (m_host.messages.empty() ? "none" : m_host.messages.back().strText) << int(end.eOutcome);
        }
        ExpectIdle();
    };

    const auto [whole, made] = run({});
    ASSERT_EQ(whole.eOutcome, EEditOutcome::Completed);
    check(whole);
    // The copy, its folder and the edited file are each put on the disk.
    EXPECT_EQ(made[static_cast<std::size_t>(EFileCall::Sync)], 3u);
    for (const auto& c : calls)
    {
        const unsigned nMade = made[static_cast<std::size_t>(c.eCall)];
        for (unsigned n = 1; n <= nMade; ++n)
        {
            SCOPED_TRACE(std::string(c.pszName) + " #" + std::to_string(n));
            const CEditEnd end = run({{c.eCall, n, EFault::Fail, EIO}}).first;
            check(end, c.eCall == EFileCall::Unlink);
            if (c.bMustFail)
            {
                EXPECT_NE(end.eOutcome, EEditOutcome::Completed);
            }
            if (c.eCall == EFileCall::Write || c.eCall == EFileCall::Read || c.eCall == EFileCall::Copy)
            {
                const CEditEnd shortened = run({{c.eCall, n, EFault::Short}}).first;
                EXPECT_EQ(shortened.eOutcome, EEditOutcome::Completed);
                check(shortened);
            }
            // A write that lands wrong is found by the read-back.
            if (c.eCall == EFileCall::Write)
            {
                const CEditEnd corrupted = run({{c.eCall, n, EFault::Corrupt}}).first;
                EXPECT_EQ(corrupted.eOutcome, EEditOutcome::Failed);
                EXPECT_TRUE(Shown("but reading them back did not find the master's bytes"));
            }
        }
    }
    ::chmod(m_dir.Path("second.bin").c_str(), 0644);
}

// The old backup is replaced only by a copy of the file as compared: a change while "Confirm Replacement"
// waits, or after it and before the copy, refuses the edit and leaves the old backup whole.
TEST_F(CEditSafety, TheOldBackupIsReplacedOnlyByTheFileAsCompared)
{
    const struct
    {
        const char* pszCase;
        std::function<void(const CMessage&)> atQuestion;
        std::vector<CFileFault> faults;
    } cases[] = {
        {"while the question waits",
         [this](const CMessage& m)
         {
             if (m.eId == EMessage::ConfirmReplacement)
                 ChangeKeepingTime(Second(), 0);
         },
         {}},
        {"after the question, before the copy",
         {},
         {{EFileCall::Open, 1, [this] { ChangeKeepingTime(Second(), 0); }}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        m_host = CScriptedHost();
        CompareForEditing();
        TickAll();
        m_dir.Write("second.kivbak", kOldBackup);
        m_host.onMessage = c.atQuestion;
        m_host.answers = {EAnswer::Yes, EAnswer::Yes, EAnswer::Yes};
        ArmFileFaults(c.faults);
        const CEditEnd end = EditFromMaster(m_state, kSecondSide, false);
        ArmFileFaults({});
        EXPECT_EQ(end.eOutcome, EEditOutcome::Refused);
        EXPECT_TRUE(Shown("second.bin\nhas changed since it was compared")) << LastText();
        EXPECT_EQ(ReadAll(Backup()), kOldBackup);
        EXPECT_EQ(IncompleteCopies(Backup()), 0);
        EXPECT_FALSE(m_state.ResultsEditable());
    }
}

// The rename replaces only what was at the backup path when the question was answered: a backup that
// appears (another file's edit makes the same backup name), one that is replaced by another file, and
// one that is removed are left as they are, and nothing is written.
TEST_F(CEditSafety, TheBackupPathChangesOnlyAsAgreed)
{
    const CBytes other = {'o', 't', 'h', 'e', 'r'};
    const struct
    {
        const char* pszCase;
        bool bOldBackup; // a backup is there at the question
        std::function<void()> beforeRename;
        std::optional<CBytes> left; // at the backup path afterwards
    } cases[] = {
        {"a backup appears", false, [&] { m_dir.Write("second.kivbak", other); }, other},
        {"the agreed backup replaced by another file", true,
         [&]
         {
             const std::string path = m_dir.Write("elsewhere.bin", other);
             ::rename(path.c_str(), Backup().c_str());
         },
         other},
        {"the agreed backup removed", true, [&] { ::unlink(Backup().c_str()); }, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        m_host = CScriptedHost();
        std::error_code error;
        std::filesystem::remove(Backup(), error);
        CompareForEditing();
        TickAll();
        if (c.bOldBackup)
            m_dir.Write("second.kivbak", kOldBackup);
        m_host.answers = {EAnswer::Yes, EAnswer::Yes, EAnswer::Yes};
        ArmFileFaults({{EFileCall::Rename, 1, c.beforeRename}});
        const CEditEnd end = EditFromMaster(m_state, kSecondSide, false);
        ArmFileFaults({});
        EXPECT_EQ(end.eOutcome, EEditOutcome::Refused);
        EXPECT_EQ(LastText(),
                  "The file " + Backup() +
                      "\nappeared or changed while the backup was made. It was left as it is, and "
                      "nothing was written.");
        EXPECT_EQ(std::filesystem::exists(Backup()), c.left.has_value());
        if (c.left)
        {
            EXPECT_EQ(ReadAll(Backup()), *c.left);
        }
        EXPECT_EQ(IncompleteCopies(Backup()), 0);
        ExpectUnwritten(ReadAll(Second()));
    }
}

// A folder that cannot be put on the disk after the rename ends the edit before its first write, and
// says that the backup was made: the old one is gone.
TEST_F(CEditSafety, AFolderSyncFailureAfterTheRenameIsItsOwnEnd)
{
    CompareForEditing();
    TickAll();
    m_dir.Write("second.kivbak", kOldBackup);
    m_host.answers = {EAnswer::Yes, EAnswer::Yes, EAnswer::Yes};
    // The copy's fsync, then the folder's.
    ArmFileFaults({{EFileCall::Sync, 2, EFault::Fail, EIO}});
    const CEditEnd end = EditFromMaster(m_state, kSecondSide, false);
    ArmFileFaults({});
    EXPECT_EQ(end.eOutcome, EEditOutcome::Refused);
    EXPECT_EQ(LastText(),
              "The backup " + Backup() + " was made, but putting it on the disk failed: Input/output error");
    EXPECT_FALSE(Shown("Backup file is not created!"));
    EXPECT_EQ(ReadAll(Backup()), m_bad);
    ExpectUnwritten(ReadAll(Second()));
}

// The file truncated, removed or replaced during the writes: the edit stops there and fails, says how
// much was written, and never writes at or past the file's size.
TEST_F(CEditSafety, TheSizeAndTheNameAreWatchedDuringTheWrites)
{
    const struct
    {
        const char* pszCase;
        std::function<void()> beforeSecondWrite;
        const char* pszMessage;
        std::uint64_t nSize; // of what the path names afterwards, when it names a file
    } cases[] = {
        {"truncated", [this] { ::truncate(Second().c_str(), 20); },
         "\nchanged while it was edited: 2 of the 12 ticked bytes were written\n\nNo backup was made.", 20},
        {"removed", [this] { ::rename(Second().c_str(), m_dir.Path("moved.bin").c_str()); },
         "\nwas removed or replaced while it was edited: 2 of the 12 ticked bytes were written\n\nNo backup "
         "was made.",
         0},
        {"replaced",
         [this]
         {
             const std::string other = m_dir.Write("other.bin", m_bad);
             ::rename(other.c_str(), Second().c_str());
         },
         "\nwas removed or replaced while it was edited: 2 of the 12 ticked bytes were written\n\nNo backup "
         "was made.",
         300},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        m_host = CScriptedHost();
        std::error_code error;
        std::filesystem::remove(m_dir.Path("moved.bin"), error);
        CompareForEditing();
        TickAll();
        const std::string path = Second();
        m_host.answers = {EAnswer::Yes, EAnswer::No};
        ArmFileFaults({{EFileCall::Write, 2, c.beforeSecondWrite}});
        const CEditEnd end = EditFromMaster(m_state, kSecondSide, false);
        ArmFileFaults({});
        EXPECT_EQ(end.eOutcome, EEditOutcome::Failed);
        EXPECT_TRUE(Shown(c.pszMessage)) << LastText();
        EXPECT_FALSE(Shown("Completed editing file"));
        if (c.nSize != 0)
        {
            EXPECT_EQ(std::filesystem::file_size(path), c.nSize);
        }
        // The file put under the name is not written.
        if (c.nSize == 300)
        {
            EXPECT_EQ(ReadAll(path), m_bad);
        }
        ExpectIdle();
    }
}

// "Confirm Editing" is asked only about files still as compared, and shows them as they are: a file
// changed since is refused without the question; one touched between its opening and the comparison is
// shown with the time it has now.
TEST_F(CEditSafety, ConfirmEditingChecksFirstAndShowsTheFileAsItIs)
{
    CompareForEditing();
    TickAll();
    ChangeKeepingTime(Second(), 0);
    m_host.answers = {EAnswer::Yes, EAnswer::Yes};
    EXPECT_EQ(EditFromMaster(m_state, kSecondSide, false).eOutcome, EEditOutcome::Refused);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].eId, EMessage::FileChanged);

    m_host = CScriptedHost();
    OpenPair(m_good, m_bad);
    const timespec newYear2001[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Second().c_str(), newYear2001, 0), 0);
    Recompare();
    TickAll();
    m_host.answers = {EAnswer::No};
    EditFromMaster(m_state, kSecondSide, false);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].eId, EMessage::ConfirmEditing);
    EXPECT_NE(m_host.messages[0].strText.find(FormatLocalTime(978307200)), std::string::npos)
        << m_host.messages[0].strText;
}
} // namespace

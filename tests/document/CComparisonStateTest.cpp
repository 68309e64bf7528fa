/*
 * Runs the comparison state against real files and checks both what its two slots hold and what
 * the host was shown. The tests drive m_state and then read m_host, which records paths, tips,
 * pane text, list clears and messages. They follow a slot from opening, through a refused open or
 * a replaced file, to Reset. Between them they pin down which data outlives each step: results
 * outlast a newly opened file, while sizes, descriptions and settings outlast Reset.
 */
#include "CCompareFixture.h"
#include "platform/LocalTime.h"

#include <algorithm>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
class CComparisonStateTest : public CCompareFixture
{
};

TEST_F(CComparisonStateTest, OpeningDescribesTheFileAndShowsItsPath)
{
    const std::string path = m_dir.Write("a.bin", CBytes(1234567, 0));
    ASSERT_TRUE(m_state.OpenFile(kFirstSide, path));
    struct stat info = {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The size is grouped in threes with spaces, so 1234567 reads "1 234 567". The time is taken
    // from stat on the same file, so the check does not depend on when the test runs.
    const std::string info1 = "Size: 1 234 567 bytes,\r\nModified: " + FormatLocalTime(info.st_mtime);
    EXPECT_EQ(m_state.Slot(kFirstSide).m_strInfo, info1);
    EXPECT_EQ(m_state.Slot(kFirstSide).m_nSize, 1234567u);
    EXPECT_EQ(m_state.Slot(kFirstSide).m_strPath, path);
    EXPECT_TRUE(m_state.Slot(kFirstSide).m_bOpen);
    EXPECT_EQ(m_host.strPath[kFirstSide], path);
    EXPECT_EQ(m_host.strTip[kFirstSide], info1);
    EXPECT_TRUE(m_host.bTipActive[kFirstSide]);
    EXPECT_FALSE(m_state.Slot(kSecondSide).m_bOpen); // the other slot is not touched
    EXPECT_EQ(m_host.strPath[kSecondSide], "");

    const std::string empty = m_dir.Write("empty.bin", {});
    ASSERT_TRUE(m_state.OpenFile(kSecondSide, empty));
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // modification time unchecked. Zero takes the plural "bytes"; only a size of 1 gives "byte".
    EXPECT_EQ(m_state.Slot(kSecondSide).m_strInfo.rfind("Size: 0 bytes,\r\nModified: ", 0), 0u);
    ASSERT_TRUE(m_state.OpenFile(kSecondSide, m_dir.Write("one.bin", {7})));
    EXPECT_EQ(m_state.Slot(kSecondSide).m_strInfo.rfind("Size: 1 byte,\r\nModified: ", 0), 0u);
}

TEST_F(CComparisonStateTest, SameFileAsBothSidesFindsNothing)
{
    const std::string path = m_dir.Write("a.bin", Counting(300));
    ASSERT_TRUE(m_state.OpenFile(kFirstSide, path));
    ASSERT_TRUE(m_state.OpenFile(kSecondSide, path));
    m_state.Compare(Display());
    EXPECT_EQ(LastText(), "The comparison is completed.\nNo discrepancies are found.");
}

// Whatever cannot be opened as a regular file gets the opening error, and the slot is not open
// afterwards even if it held a file before; the path field keeps what it showed.
TEST_F(CComparisonStateTest, BadFilesAreRefusedWithTheOpeningError)
{
    const std::string good = m_dir.Write("good.bin", CBytes(3, 1));
    // Nothing writes to this pipe, so a plain blocking open for reading would wait forever; the
    // refusal has to come without such a wait.
    const std::string fifo = m_dir.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = m_dir.Path("socket");
    // Strictly less, so the copy below fits and at least one zero from the initialisation stays
    // behind it as the terminator.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // Binding is what creates the socket's entry in the file system; no listener is needed for the
    // path to exist.
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::vector<std::pair<std::string, std::string>> cases = {
        {m_dir.Path("missing.bin"), "No such file or directory"},
        {m_dir.Path(""), "it is a folder"},
        {fifo, "it is not a regular file"},
        {socketPath, "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
    };
    // Root bypasses permission bits and could open a file of mode 0, so this case is added only
    // for other users.
    if (::geteuid() != 0)
    {
        const std::string locked = m_dir.Write("locked.bin", CBytes(3, 1));
        ::chmod(locked.c_str(), 0);
        cases.emplace_back(locked, "Permission denied");
    }
    for (const auto& [bad, why] : cases)
    {
        SCOPED_TRACE(bad);
        m_host.messages.clear();
        // Each round starts from an open slot, so the checks below show that the failed open
        // closed it and that the host still shows the good path.
        ASSERT_TRUE(m_state.OpenFile(kFirstSide, good));
        const CResult opened = m_state.OpenFile(kFirstSide, bad);
        EXPECT_FALSE(opened);
        EXPECT_TRUE(m_host.messages.empty()); // the front end shows the failure
        ASSERT_TRUE(opened.failure);
        EXPECT_EQ(opened.failure->strText, "Cannot open the file " + bad + ": " + why);
        EXPECT_EQ(opened.failure->strCaption, "Error Opening File");
        EXPECT_EQ(opened.failure->buttons, EButtons::Ok);
        EXPECT_EQ(opened.failure->icon, EIcon::Stop);
        EXPECT_EQ(opened.strError, why);
        EXPECT_FALSE(m_state.Slot(kFirstSide).m_bOpen);
        EXPECT_FALSE(m_state.Slot(kFirstSide).m_hFile.IsOpen());
        // After a refusal the two paths differ: the slot holds the refused one, the host the last
        // one opened.
        EXPECT_EQ(m_state.Slot(kFirstSide).m_strPath, bad);
        EXPECT_EQ(m_host.strPath[kFirstSide], good);
    }
    ::close(socket);
}

TEST_F(CComparisonStateTest, OpeningANewFileKeepsTheLastResults)
{
    // Ten zeros against ten ones differ at every offset, which gives the 10 discrepancies expected
    // below.
    OpenPair(CBytes(10, 0), CBytes(10, 1));
    m_state.Compare(Display());
    ASSERT_EQ(m_state.m_arrDiscrepancies.size(), 10u);
    ASSERT_TRUE(m_state.OpenFile(kFirstSide, m_dir.Write("third.bin", CBytes(4, 0))));
    EXPECT_EQ(m_state.m_arrDiscrepancies.size(), 10u);
    EXPECT_EQ(m_host.nRows, 10u);
    EXPECT_EQ(m_host.strPane1, "The number of discrepancies found: 10");
}

TEST_F(CComparisonStateTest, ResetClosesBothAndKeepsSizesDescriptionsAndSettings)
{
    OpenPair(CBytes(10, 0), Changed(CBytes(10, 0), {2}));
    COptionValues values = Display();
    values.bAdditional = true;
    values.strFirstStart = "1";
    values.strSecondStart = "1";
    values.eByteCount = EByteCount::ToEnd;
    m_state.Compare(values);
    ASSERT_TRUE(m_state.m_bHaveResults);
    // Settings and description are copied by value before Reset, so the later checks compare
    // against the earlier state and not against the object itself.
    const CResolvedSettings settings = m_state.m_settings;
    const std::string info = m_state.Slot(kFirstSide).m_strInfo;
    // Clears made before this point are counted here, so only the one that Reset adds is tested.
    const int nClears = m_host.nClearLists;
    m_state.Reset();
    EXPECT_FALSE(m_state.Slot(kFirstSide).m_bOpen || m_state.Slot(kSecondSide).m_bOpen);
    EXPECT_FALSE(m_state.Slot(kFirstSide).m_hFile.IsOpen() || m_state.Slot(kSecondSide).m_hFile.IsOpen());
    EXPECT_EQ(m_state.Slot(kFirstSide).m_strPath + m_state.Slot(kSecondSide).m_strPath, "");
    EXPECT_EQ(m_host.strPath[kFirstSide] + m_host.strPath[kSecondSide], "");
    EXPECT_FALSE(m_host.bTipActive[kFirstSide] || m_host.bTipActive[kSecondSide]);
    EXPECT_TRUE(m_state.m_arrDiscrepancies.empty());
    EXPECT_EQ(m_host.nClearLists, nClears + 1);
    EXPECT_EQ(m_host.nWaitCursor, 0);
    EXPECT_EQ(m_host.strPane1, "");
    EXPECT_FALSE(m_state.m_bHaveResults);
    // A closed slot still reports its old size, so a nonzero m_nSize does not mean that a file is
    // open; m_bOpen tells that.
    EXPECT_EQ(m_state.Slot(kFirstSide).m_nSize, 10u);
    EXPECT_EQ(m_state.Slot(kFirstSide).m_strInfo, info);
    EXPECT_EQ(m_state.m_settings.m_nFirstStart, settings.m_nFirstStart);
    EXPECT_TRUE(m_state.m_settings.m_bAdditional);

    // With nothing open, Compare does nothing.
    m_host.messages.clear();
    m_state.Compare(Display());
    EXPECT_TRUE(m_host.messages.empty());
}
} // namespace

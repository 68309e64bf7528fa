/*
 * Saves the differences held in a comparison state as text, CSV, XML and edit-script reports and
 * checks the bytes written, the messages, the progress and the returned result. A test fills the
 * store, sets the look, calls SaveReport with a path and reads the file back, while a scripted
 * host plays the user by pressing Esc at chosen drains and giving queued answers. Failures come
 * from unwritable targets, a file size limit or armed faults, and pass through ShowFailure to
 * become a message box. Armed faults, the worker-thread limit, the signal handler and the size
 * limit outlive a single call, so a test that sets one must put it back before it ends.
 */
#include "reports/SaveReport.h"

#include "CReportFixture.h"
#include "compare/WorkerThread.h"
#include "platform/ErrorReason.h"
#include "platform/FileCalls.h"
#include "reports/CFormatAhead.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// One saved report and the settings that produce it. The settings must agree with those the golden
// file was made with, because the comparison is byte for byte.
struct CGoldenCase
{
    const char* pszGolden;
    EReportFormat format;
    bool bTwoAddresses;
    int nRadix;
    bool bOem;
};

// WithParamInterface only adds the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class CGoldenTest : public CReportFixture, public ::testing::WithParamInterface<CGoldenCase>
{
};

TEST_P(CGoldenTest, ReportEqualsTheGoldenFile)
{
    const CGoldenCase& c = GetParam();
    FillGoldenStore(c.bTwoAddresses);
    // The radix and the character decoding are taken from the state when the report is saved, not
    // from the records, so they can be set after the store is filled but must be set before
    // SaveReport.
    m_state.m_nRadix = c.nRadix;
    m_state.m_bOemDecode = c.bOem;
    const std::string path = Path("report");
    SaveReport(m_state, c.format, path);
    EXPECT_EQ(Read(path), Read(std::string(KIV_TEST_DATA) + "/" + c.pszGolden));
    EXPECT_TRUE(m_host.messages.empty());
    ExpectIdle();
}

// Text, CSV and XML each appear once with one address column and once with two. The OEM decoding
// goes with the two-address cases, and the four radices are spread over the formats, so a new
// combination needs its own golden file.
INSTANTIATE_TEST_SUITE_P(
    Reports, CGoldenTest,
    ::testing::Values(CGoldenCase{"report_one_dec_ansi.txt", EReportFormat::Text, false, 10, false},
                      CGoldenCase{"report_two_hex_oem.txt", EReportFormat::Text, true, 16, true},
                      CGoldenCase{"report_one_oct_ansi.csv", EReportFormat::Csv, false, 8, false},
                      CGoldenCase{"report_two_bin_oem.csv", EReportFormat::Csv, true, 2, true},
                      CGoldenCase{"report_one_dec_ansi.xml", EReportFormat::Xml, false, 10, false},
                      CGoldenCase{"report_two_hex_oem.xml", EReportFormat::Xml, true, 16, true}));

class CSaveReportTest : public CReportFixture
{
};

// An aligned comparison's reports: two addresses, and the gaps at their place in each format's own form.
TEST_F(CSaveReportTest, AlignedStoresListTheGapsAtTheirPlace)
{
    // The first gap is 10 bytes that only the second file has, at 0x3E8 in both. From there on the
    // second file runs 10 ahead: 0xC350 pairs with 0xC35A, and 0x249F0 with 0x249FA, where 300
    // bytes stand only in the first file.
    FillAlignedStore();
    m_state.m_nRadix = 16;
    // The formats name a gap's side differently. Text writes "gap" under the file that lacks the
    // bytes and the length under the one that has them, while the CSV column, the XML File element
    // and the script's + or - point to the file that has them. Lengths stay decimal although the
    // radix is 16; the script's addresses are hexadecimal without leading zeros.
    const struct
    {
        EReportFormat format;
        const char* pszExpected;
    } cases[] = {
        {EReportFormat::Text,
         "File #1 - /a\nFile #2 - /b\n\n"
         "Num.      Address #1          Code #1   Char. #1  Address #2          Code #2   Char. #2\n\n"
         "       1  00000000000003E8:   gap                 00000000000003E8:   10 bytes            \n"
         "       2  000000000000C350:   41        A         000000000000C35A:   42        B         \n"
         "       3  00000000000249F0:   300 bytes           00000000000249FA:   gap                 \n"
         "\nThe number of discrepancies found: 1, gaps: 2 (310 bytes)\n"},
        {EReportFormat::Csv, "Address #1;Code #1;Char. #1;Address #2;Code #2;Char. #2;Gap #1;Gap #2\n"
                             "00000000000003E8:;;;00000000000003E8:;;;;10\n"
                             "000000000000C350:;41;A;000000000000C35A:;42;B;;\n"
                             "00000000000249F0:;;;00000000000249FA:;;;300;\n"},
        {EReportFormat::Xml,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Discrepancies>\n\t<FirstFile>/a</FirstFile>\n"
         "\t<SecondFile>/b</SecondFile>\n"
         "\t<Gap>\n\t\t<FirstAddress>00000000000003E8</FirstAddress>\n"
         "\t\t<SecondAddress>00000000000003E8</SecondAddress>\n\t\t<File>2</File>\n\t\t<Length>10</"
         "Length>\n\t</Gap>\n"
         "\t<Row>\n\t\t<FirstAddress>000000000000C350</FirstAddress>\n\t\t<FirstCode>41</FirstCode>\n"
         "\t\t<FirstChar>A</FirstChar>\n\t\t<SecondAddress>000000000000C35A</SecondAddress>\n"
         "\t\t<SecondCode>42</SecondCode>\n\t\t<SecondChar>B</SecondChar>\n\t</Row>\n"
         "\t<Gap>\n\t\t<FirstAddress>00000000000249F0</FirstAddress>\n"
         "\t\t<SecondAddress>00000000000249FA</SecondAddress>\n\t\t<File>1</File>\n\t\t<Length>300</"
         "Length>\n\t</Gap>\n"
         "</Discrepancies>"},
        {EReportFormat::Script, "+ 3E8 3E8 10\n! C350 C35A 1\n- 249F0 249FA 300\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.format));
        SaveReport(m_state, c.format, Path("aligned"));
        EXPECT_EQ(Read(Path("aligned")), c.pszExpected);
    }
    ExpectIdle();
}

TEST_F(CSaveReportTest, SpecialCellsOfTheExamples)
{
    // The arguments are the first address, the two bytes and the distance from the first address
    // to the second one, here 0 because both files are at 16.
    Add(16, 'A', 'B', 0);
    SaveReport(m_state, EReportFormat::Csv, Path("a.csv"));
    EXPECT_EQ(Read(Path("a.csv")),
              "Address;Code #1;Char. #1;Code #2;Char. #2\n0000000000000010:;065;A;066;B\n");

    m_state.m_arrDiscrepancies.Reset();
    Add(0, 0, 10, 0);
    SaveReport(m_state, EReportFormat::Text, Path("a.txt"));
    const std::string text = Read(Path("a.txt"));
    // A zero byte is ten blanks; a line feed byte is written raw and breaks the line.
    EXPECT_NE(text.find("       1  0000000000000000:   000                 010       \n         \n"),
              std::string::npos);

    // Byte 233 lies outside ASCII, so XML gets it as a numeric character reference, which does not
    // depend on the encoding. Byte 0 has no legal form in XML 1.0, so its element stays empty.
    m_state.m_arrDiscrepancies.Reset();
    Add(0, 233, 0, 0);
    SaveReport(m_state, EReportFormat::Xml, Path("a.xml"));
    const std::string xml = Read(Path("a.xml"));
    EXPECT_NE(xml.find("<FirstChar>&#233;</FirstChar>"), std::string::npos);
    EXPECT_NE(xml.find("<SecondChar></SecondChar>"), std::string::npos);
    // The closing tag has 16 characters, and the newline before it makes 17. Taking the tail of
    // the report also proves that no newline follows the tag.
    EXPECT_EQ(xml.substr(xml.size() - 17), "\n</Discrepancies>");
}

// The bar moves by 100 / (N - 1) per row and only when its whole percent changes.
TEST_F(CSaveReportTest, ProgressStepsByRow)
{
    // Record i, counted from 0, shows 100 * i / (N - 1). For N = 5 that is 0, 25, 50, 75 and 100;
    // a single record has no step to take and shows only 0.
    const struct
    {
        std::size_t nRecords;
        std::vector<int> progress;
    } cases[] = {{1, {0}}, {2, {0, 100}}, {3, {0, 50, 100}}, {5, {0, 25, 50, 75, 100}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nRecords);
        m_host.progress.clear();
        m_state.m_arrDiscrepancies.Reset();
        FillPlainStore(c.nRecords);
        SaveReport(m_state, EReportFormat::Text, Path("p.txt"));
        EXPECT_EQ(m_host.progress, c.progress);
    }

    m_host.progress.clear();
    m_state.m_arrDiscrepancies.Reset();
    // With 1001 records the percent is i / 10 rounded down, so it changes at every tenth record.
    // That gives 101 values from 0 to 100, although there are ten times as many rows.
    FillPlainStore(1001);
    SaveReport(m_state, EReportFormat::Csv, Path("p.csv"));
    ASSERT_EQ(m_host.progress.size(), 101u);
    for (int percent = 0; percent <= 100; ++percent)
        EXPECT_EQ(m_host.progress[static_cast<std::size_t>(percent)], percent);

    // Whole-number steps: the last record shows 100 also where a fractional step falls just short.
    for (const std::size_t count : {98u, 997u, 65531u})
    {
        SCOPED_TRACE(count);
        m_host.progress.clear();
        m_state.m_arrDiscrepancies.Reset();
        FillPlainStore(count);
        EXPECT_EQ(SaveReport(m_state, EReportFormat::Xml, Path("p.xml")).eOutcome, EWriteOutcome::Completed);
        EXPECT_EQ(m_host.progress.back(), 100);
    }
}

// Esc at the third row's drain, answered Yes: the rows so far, then the trailer of each format.
TEST_F(CSaveReportTest, InterruptingAfterTheThirdRecord)
{
    FillPlainStore(5);
    // Rows as the text report writes them, 71 bytes each with the newline: number, address, then
    // four cells padded to ten characters.
    const std::string rows3 = "       1  0000000000000000:   065       A         097       a         \n"
                              "       2  0000000000000001:   066       B         098       b         \n"
                              "       3  0000000000000002:   067       C         099       c         \n";
    const std::string xmlRow =
        "\t<Row>\n\t\t<Address>0000000000000000</Address>\n\t\t<FirstCode>065</FirstCode>\n"
        "\t\t<FirstChar>A</FirstChar>\n\t\t<SecondCode>097</SecondCode>\n"
        "\t\t<SecondChar>a</SecondChar>\n\t</Row>\n";
    // An empty strExpected marks the XML case, which is checked piece by piece below instead of
    // against one long string.
    const struct
    {
        EReportFormat format;
        const char* pszQuestion;
        // The text trailer still says 5 after three rows, because it counts the records in the
        // store and not the rows written.
        std::string strExpected;
    } cases[] = {
        {EReportFormat::Text, "Interrupt saving as a text file?",
         "File #1 - /a\nFile #2 - /b\n\nNum.      Address             Code #1   Char. #1  Code #2   Char. "
         "#2\n\n" +
             rows3 + "\nThe number of discrepancies found: 5\n"},
        {EReportFormat::Csv, "Interrupt saving as a CSV file?",
         "Address;Code #1;Char. #1;Code #2;Char. #2\n0000000000000000:;065;A;097;a\n"
         "0000000000000001:;066;B;098;b\n0000000000000002:;067;C;099;c\n"},
        {EReportFormat::Xml, "Interrupt saving as a XML file?", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszQuestion);
        // A fresh host forgets the drains and messages of the previous case. Without it the third
        // drain would no longer be the third row, and the check for a single message would fail
        // from the second case on.
        m_host = CScriptedHost();
        m_host.escapeAtDrain = {3};
        m_host.answers = {EAnswer::Yes};
        SaveReport(m_state, c.format, Path("i"));
        const std::string written = Read(Path("i"));
        if (c.strExpected.empty())
        {
            // The searched tail is 24 characters long: 8 for the indented closing Row tag with its
            // newline and 16 for the root's closing tag. Finding it at size - 24 means that the
            // last row is whole and nothing follows the root.
            EXPECT_EQ(written.rfind("\t</Row>\n</Discrepancies>"), written.size() - 24);
            // The full first row must begin exactly where the first Row tag begins. If neither
            // were found the two positions would be equal as well, and the count of rows below
            // rules that out.
            EXPECT_EQ(written.find(xmlRow), written.find("\t<Row>"));
            std::size_t rows = 0;
            for (std::size_t at = written.find("<Row>"); at != std::string::npos;
                 at = written.find("<Row>", at + 1))
                ++rows;
            EXPECT_EQ(rows, 3u);
        }
        else
        {
            EXPECT_EQ(written, c.strExpected);
        }
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0].strText, c.pszQuestion);
        EXPECT_EQ(m_host.messages[0].strCaption, "Kiv");
        EXPECT_EQ(m_host.messages[0].buttons, EButtons::YesNo);
        EXPECT_EQ(m_host.messages[0].icon, EIcon::Question);
        ExpectIdle();
    }
    m_host = CScriptedHost();
    m_host.escapeAtDrain = {3};
    m_host.answers = {EAnswer::Yes};
    // The result keeps the interruption apart from a failure and gives the number of rows written,
    // so a caller can tell a partial report from a complete one.
    const CWriteResult interrupted = SaveReport(m_state, EReportFormat::Text, Path("i"));
    EXPECT_EQ(interrupted.eOutcome, EWriteOutcome::Interrupted);
    EXPECT_EQ(interrupted.nRecords, 3u); // of the five
}

// The question is asked with the rows so far on disk, and No carries on to the end; a later Esc asks again.
// A report of several chunks of records is the same bytes on any number of threads, with workers that
// could not be started, and when Esc stops it inside a chunk.
TEST_F(CSaveReportTest, SameBytesOnEveryThreadCount)
{
    m_state.Slot(kFirstSide).m_strPath = "/a";
    m_state.Slot(kSecondSide).m_strPath = "/b";
    m_state.m_settings.m_bAdditional = true;
    // Three full chunks and a last one of five records, so the joins between chunks and a short
    // final chunk are both covered.
    const std::size_t nRecords = 3 * CFormatAhead::kChunkRecords + 5;
    // The two bytes of a record are never equal: they differ by 6 * i + 1, which is odd and so
    // never a multiple of 256. Both addresses rise from record to record, the second running 0, 4,
    // 8, 9, 13 against the first's 0, 3, 6, 9, 12.
    for (std::size_t i = 0; i < nRecords; ++i)
        Add(3 * i, static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13 + 1), i % 3);
    // Puts the number of records from the result in front of the file's content, so one string
    // comparison covers both. The host is replaced on each call, which starts the count of drains
    // again for nEscapeAt.
    const auto save = [this](EReportFormat format, unsigned nThreads, int nEscapeAt)
    {
        m_host = CScriptedHost();
        if (nEscapeAt > 0)
            m_host.escapeAtDrain = {nEscapeAt};
        m_host.answers = {EAnswer::Yes};
        m_state.m_nCompareThreads = nThreads;
        const CWriteResult result = SaveReport(m_state, format, Path("t"));
        ExpectIdle();
        return std::to_string(result.nRecords) + "\n" + Read(Path("t"));
    };
    struct CCase
    {
        const char* pszName;
        unsigned nThreads;
        // Empty lets every worker start; 0 lets none start and 1 only one, so the report must
        // still come out whole with fewer workers than asked for.
        std::optional<unsigned> nStarted;
    };
    for (const EReportFormat format : {EReportFormat::Text, EReportFormat::Csv, EReportFormat::Xml})
    {
        // 0 means no Esc. The other value falls in the second chunk, ten drains past the end of
        // the first, when later chunks may already be formatted and must not reach the file.
        for (const int nEscapeAt : {0, static_cast<int>(CFormatAhead::kChunkRecords) + 10})
        {
            SCOPED_TRACE(static_cast<int>(format) * 100 + nEscapeAt);
            // The run on one thread is the reference for the others, so this test catches
            // differences between thread counts; the golden files are what pin the format itself.
            const std::string expected = save(format, 1, nEscapeAt);
            // hardware_concurrency may return 0 when the number is unknown, hence the lower bound
            // of 1.
            for (const CCase& c : {CCase{"2", 2, {}}, CCase{"3", 3, {}}, CCase{"8", 8, {}},
                                   CCase{"all", std::max(1u, std::thread::hardware_concurrency()), {}},
                                   CCase{"none started", 8, 0}, CCase{"one started", 8, 1}})
            {
                SCOPED_TRACE(c.pszName);
                FailWorkerThreadsAfter(c.nStarted);
                EXPECT_EQ(save(format, c.nThreads, nEscapeAt), expected);
                // Put back after each case, as the limit would otherwise carry over into the next
                // case and into later tests.
                FailWorkerThreadsAfter(std::nullopt);
            }
        }
    }
}

// A report that fails while its records are still formatted ahead stops the formatting before its
// writer goes, whichever format it is.
TEST_F(CSaveReportTest, AFailedWriteStopsTheFormattingFirst)
{
    FillPlainStore(8 * CFormatAhead::kChunkRecords);
    m_state.m_nCompareThreads = 8;
    // Whether workers are still formatting when the write fails depends on timing, so one pass
    // proves little. Twenty rounds over three formats give 60 failures, with eight chunks to keep
    // eight threads at work.
    for (int round = 0; round < 20; ++round)
    {
        for (const EReportFormat format : {EReportFormat::Text, EReportFormat::Csv, EReportFormat::Xml})
        {
            ArmFileFaults({{EFileCall::Write, 2, EFault::Fail, ENOSPC}});
            const CWriteResult result = SaveReport(m_state, format, Path("f"));
            // Disarmed before the assertion, because a failing ASSERT leaves the test at once and
            // the fault would then hit the saves of later tests.
            ArmFileFaults({});
            ASSERT_EQ(result.eOutcome, EWriteOutcome::Failed);
        }
    }
    ExpectIdle();
}

TEST_F(CSaveReportTest, RowsAreOnDiskWhenTheQuestionIsAsked)
{
    // Reads the report's temporary file beside it, where the rows go until the report is complete.
    class CPeekingHost : public CScriptedHost
    {
    public:
        std::string strPath;
        std::vector<std::string> seen;
        // Runs while SaveReport waits for the answer, the one moment when the partial rows can be
        // seen from outside. It adds one entry per matching file, so two questions must give
        // exactly two entries, and then lets the base class record the message and give the
        // scripted answer.
        EAnswer MessageBox(const CMessage& message) override
        {
            const std::filesystem::path report(strPath);
            const std::string prefix = "." + report.filename().string() + ".kivtmp-";
            for (const auto& entry : std::filesystem::directory_iterator(report.parent_path()))
                if (entry.path().filename().string().rfind(prefix, 0) == 0)
                    seen.push_back(Read(entry.path().string()));
            return CScriptedHost::MessageBox(message);
        }
    };
    CPeekingHost host;
    // The fixture's state is tied to the fixture's own host, so the peeking host needs a state of
    // its own.
    CComparisonState state(host, host);
    state.Slot(kFirstSide).m_strPath = "/a";
    state.Slot(kSecondSide).m_strPath = "/b";
    // Default records are all zero, so each one prints the same line and the number of lines alone
    // shows how far the report had come.
    state.m_arrDiscrepancies.Append(std::vector<CDiscrepancy>(4), 0, {});
    host.strPath = Path("peek.csv");
    // The first question comes after one row and the second after three. With No to both, the
    // fourth row follows and the report ends complete.
    host.escapeAtDrain = {1, 3};
    host.answers = {EAnswer::No, EAnswer::No};
    SaveReport(state, EReportFormat::Csv, host.strPath);

    const std::string line = "0000000000000000:;000;;000;\n";
    const std::string heading = "Address;Code #1;Char. #1;Code #2;Char. #2\n";
    ASSERT_EQ(host.seen.size(), 2u);
    EXPECT_EQ(host.seen[0], heading + line);
    EXPECT_EQ(host.seen[1], heading + line + line + line);
    EXPECT_EQ(Read(host.strPath), heading + line + line + line + line);
    // This test uses its own state, so it checks that state's busy flag directly.
    EXPECT_FALSE(state.m_busy.IsBusy());
}

// Each failure shows the one message and returns what failed with the system's reason for it.
TEST_F(CSaveReportTest, FilesThatCannotBeWrittenGiveTheWriteError)
{
    FillGoldenStore(false);
    // Opening a FIFO for writing normally blocks until a reader comes. ENXIO is what a
    // non-blocking open returns when there is none, so this target also guards against a save that
    // hangs.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    std::vector<std::pair<std::string, int>> targets = {{"/dev/full", ENOSPC},
                                                        {"/proc/kiv-report.txt", ENOENT},
                                                        {Path("missing/r.txt"), ENOENT},
                                                        {Path("fifo"), ENXIO}, // no reader
                                                        {Path(""), EISDIR}};   // the folder itself
    // Root ignores the permission bits, so as root the save into the read-only folder would
    // succeed and the case has to be left out.
    if (::geteuid() != 0)
    {
        std::filesystem::create_directory(Path("locked"));
        ::chmod(Path("locked").c_str(), 0555);
        targets.emplace_back(Path("locked/r.txt"), EACCES);
    }
    for (EReportFormat format : {EReportFormat::Text, EReportFormat::Csv, EReportFormat::Xml})
    {
        for (const auto& [target, error] : targets)
        {
            SCOPED_TRACE(target);
            m_host.messages.clear();
            // SaveReport hands the failure back in its result; ShowFailure puts it on the screen
            // and passes the result on. The check for exactly one message would also catch both of
            // them reporting the same failure.
            const CWriteResult result = ShowFailure(SaveReport(m_state, format, target));
            ASSERT_EQ(m_host.messages.size(), 1u);
            EXPECT_EQ(m_host.messages[0].strText,
                      "Cannot write the file " + target + ": " + ErrorReason(error));
            EXPECT_EQ(m_host.messages[0].strCaption, "Error Writing File");
            EXPECT_EQ(m_host.messages[0].buttons, EButtons::Ok);
            EXPECT_EQ(m_host.messages[0].icon, EIcon::Stop);
            EXPECT_EQ(result.eOutcome, EWriteOutcome::Failed);
            ASSERT_TRUE(result.failure);
            EXPECT_EQ(result.failure->strText, m_host.messages[0].strText);
            EXPECT_EQ(result.strError, ErrorReason(error));
            ExpectIdle();
        }
    }
    // Kiv stays usable: the next save succeeds.
    m_host.messages.clear();
    // The store and the look are still those of the first golden case, so its file serves as the
    // expected content here too.
    const CWriteResult after = SaveReport(m_state, EReportFormat::Text, Path("after.txt"));
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_FALSE(after.failure);
    EXPECT_EQ(after.strError, "");
    EXPECT_EQ(Read(Path("after.txt")), Read(std::string(KIV_TEST_DATA) + "/report_one_dec_ansi.txt"));
}

// A close that fails (a network file system reports a lost write only there) fails the report too, with
// the close's reason; on standard output too, through the descriptor kiv-cli keeps.
TEST_F(CSaveReportTest, FailedCloseOrFlushGivesItsReason)
{
    FillGoldenStore(false);
    ArmFileFaults({{EFileCall::Close, 1, EFault::Fail, EIO}});
    const CWriteResult closed = ShowFailure(SaveReport(m_state, EReportFormat::Csv, Path("c.csv")));
    ArmFileFaults({});
    EXPECT_EQ(closed.eOutcome, EWriteOutcome::Failed);
    EXPECT_EQ(closed.strError, std::strerror(EIO));

    // The test opens this descriptor and closes it itself after the save. It refers to a regular
    // file, so EPIPE can only come from the armed fault, and no SIGPIPE is raised as a real broken
    // pipe would do.
    const int fd = ::open(Path("o.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ArmFileFaults({{EFileCall::Write, 1, EFault::Fail, EPIPE}});
    // With a descriptor there is no path to show, so the caller supplies the name that appears in
    // the message.
    const CWriteResult piped = ShowFailure(SaveReportTo(m_state, EReportFormat::Text, fd, "standard output"));
    ArmFileFaults({});
    ::close(fd);
    EXPECT_EQ(piped.eOutcome, EWriteOutcome::Failed);
    EXPECT_EQ(piped.strError, std::strerror(EPIPE));
    ASSERT_EQ(m_host.messages.size(), 2u);
    EXPECT_EQ(m_host.messages[0].strText, "Cannot write the file " + Path("c.csv") + ": Input/output error");
    EXPECT_EQ(m_host.messages[1].strText, "Cannot write the file standard output: Broken pipe");
    ExpectIdle();
}

// The save dialog happily returns the name of a compared file; writing there would destroy it.
TEST_F(CSaveReportTest, AComparedFileIsNeverOverwritten)
{
    FillGoldenStore(false);
    const std::string compared = Path("first.txt");
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file, so the bytes are in place before the link and the saves.
        std::ofstream(compared) << "the compared bytes";
    }
    ASSERT_EQ(::link(compared.c_str(), Path("other name.txt").c_str()), 0);
    m_state.Slot(kFirstSide).m_strPath = compared;
    // The same file under its own name, under another spelling of the path and through a hard
    // link. Comparing path strings would miss the last two, and resolving the path would still
    // miss the link.
    for (const std::string& target : {compared, Path("./first.txt"), Path("other name.txt")})
    {
        SCOPED_TRACE(target);
        m_host.messages.clear();
        const CWriteResult result = ShowFailure(SaveReport(m_state, EReportFormat::Csv, target));
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0].strText,
                  "Cannot write the file " + target + ": it is one of the compared files");
        EXPECT_EQ(m_host.messages[0].strCaption, "Error Writing File");
        EXPECT_EQ(result.strError, "it is one of the compared files");
        EXPECT_EQ(Read(compared), "the compared bytes");
        ExpectIdle();
    }
}

// A write that fails part-way (the file size limit stands in for a full disk) leaves the old report as
// it was, or no report, and no temporary file.
TEST_F(CSaveReportTest, AFailedWriteLeavesTheOldReport)
{
    // 5000 records make every format larger than the limit set below: a text report has 5000 * 71
    // = 355000 bytes of rows, and a CSV report, the smallest, about 150000.
    FillPlainStore(5000);
    SaveReport(m_state, EReportFormat::Text, Path("old.txt"));
    SaveReport(m_state, EReportFormat::Csv, Path("old.xml")); // another report under the name
    const std::string oldText = Read(Path("old.txt"));
    const std::string oldXml = Read(Path("old.xml"));
    // Sorted because directory_iterator gives no fixed order. Comparing the lists from before and
    // after shows that no temporary file stayed behind and that new.txt and new.csv were not
    // created.
    const auto names = [this]
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(Path("")))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> before = names();

    // Going over the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns EFBIG instead and the save can report it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old = {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. A process without privileges cannot raise its hard limit
    // again, so lowering that one as well would make the restoring call fail.
    const rlimit limited = {100000 + 37, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // The results are collected first and checked after the limit is lifted, since it applies to
    // every file the process writes, a log of the test run included, and a failed assertion must
    // not leave it in force.
    std::vector<CWriteResult> results;
    for (const auto& [format, name] : {std::pair(EReportFormat::Text, "old.txt"),
                                       {EReportFormat::Xml, "old.xml"},
                                       {EReportFormat::Text, "new.txt"},
                                       {EReportFormat::Csv, "new.csv"}})
        results.push_back(ShowFailure(SaveReport(m_state, format, Path(name))));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    for (const CWriteResult& result : results)
    {
        EXPECT_EQ(result.eOutcome, EWriteOutcome::Failed);
        EXPECT_EQ(result.strError, std::strerror(EFBIG));
    }
    EXPECT_EQ(Read(Path("old.txt")), oldText);
    EXPECT_EQ(Read(Path("old.xml")), oldXml);
    EXPECT_EQ(names(), before);
    ASSERT_EQ(m_host.messages.size(), 4u);
    EXPECT_EQ(m_host.messages[0].strText, "Cannot write the file " + Path("old.txt") + ": File too large");

    ExpectIdle();
}

// kiv-cli writes the report of a comparison that found nothing.
TEST_F(CSaveReportTest, EmptyStoreWritesPreambleAndTrailer)
{
    m_state.Slot(kFirstSide).m_strPath = "/a";
    m_state.Slot(kSecondSide).m_strPath = "/b";
    SaveReport(m_state, EReportFormat::Xml, Path("e.xml"));
    // Without rows the closing tag follows the file names directly, and a run that completed adds
    // no Ending element.
    EXPECT_EQ(Read(Path("e.xml")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Discrepancies>\n"
              "\t<FirstFile>/a</FirstFile>\n\t<SecondFile>/b</SecondFile>\n</Discrepancies>");
    ExpectIdle();
}

// A report of a run that did not complete ends with what stopped it; the records and the count stay as
// they are. Interrupted and stopped at the limit say where nothing was compared, the edit script as its
// "?" line; a file that changed says which, its name escaped.
TEST_F(CSaveReportTest, AnUnfinishedRunEndsEveryReportWithItsEnding)
{
    const std::string interrupted =
        "The comparison was interrupted: nothing was compared from "
        "0000000000000009 of the first file and 0000000000000039 of the second file "
        "on.";
    const std::string stopped = "The comparison stopped at the limit of discrepancies: nothing was compared "
                                "from 0000000000000009 of the first file and 0000000000000039 of the second "
                                "file on.";
    // The name of the file that changed is escaped as a terminal shows it.
    const std::string changed = "The file /b\\x1B changed while it was compared: the result may be wrong. "
                                "Compare the files again.";
    const std::string tableEnd = "\nThe number of discrepancies found: 2\n";
    const std::string xmlRows = "\t\t<SecondChar>b</SecondChar>\n\t</Row>\n";
    // The Failed cases carry no addresses: the text names the changed file instead, XML leaves out
    // the address elements and the script adds no "?" line. CSV puts the sentence in one quoted
    // cell on a line of its own.
    const struct
    {
        const char* pszName;
        ERunEnding eEnding;
        EReportFormat format;
        std::string strTail; // what the report ends with
    } cases[] = {
        {"text, interrupted", ERunEnding::Interrupted, EReportFormat::Text, tableEnd + interrupted + "\n"},
        {"text, stopped", ERunEnding::StoppedAtLimit, EReportFormat::Text, tableEnd + stopped + "\n"},
        {"text, changed", ERunEnding::Failed, EReportFormat::Text, tableEnd + changed + "\n"},
        {"CSV, interrupted", ERunEnding::Interrupted, EReportFormat::Csv,
         "0000000000000008:;066;B;0000000000000038:;098;b\n\"" + interrupted + "\"\n"},
        {"XML, stopped", ERunEnding::StoppedAtLimit, EReportFormat::Xml,
         xmlRows +
             "\t<Ending>\n\t\t<Kind>StoppedAtLimit</Kind>\n\t\t<FirstAddress>0000000000000009</FirstAddress>"
             "\n\t\t<SecondAddress>0000000000000039</SecondAddress>\n\t\t<Text>" +
             stopped + "</Text>\n\t</Ending>\n</Discrepancies>"},
        {"XML, changed", ERunEnding::Failed, EReportFormat::Xml,
         xmlRows + "\t<Ending>\n\t\t<Kind>Failed</Kind>\n\t\t<Text>" + changed +
             "</Text>\n\t</Ending>\n</Discrepancies>"},
        {"script, interrupted", ERunEnding::Interrupted, EReportFormat::Script, "! 7 37 2\n? 9 39\n"},
        {"script, stopped", ERunEnding::StoppedAtLimit, EReportFormat::Script, "! 7 37 2\n? 9 39\n"},
        {"script, changed", ERunEnding::Failed, EReportFormat::Script, "! 7 37 2\n"},
        {"script, completed", ERunEnding::Completed, EReportFormat::Script, "! 7 37 2\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_state.m_arrDiscrepancies.Reset();
        m_state.Slot(kFirstSide).m_strPath = "/a";
        m_state.Slot(kSecondSide).m_strPath = "/b\x1B";
        m_state.m_settings.m_bAdditional = true;
        // Neighbouring records at the same distance, 7 with 0x37 and 8 with 0x38, which the script
        // joins into one line "! 7 37 2". The run ends at 9 and 0x39, right behind the second
        // record.
        Add(7, 'A', 'a', 0x30);
        Add(8, 'B', 'b', 0x30);
        m_state.m_runEnd = CRunEnd{c.eEnding, 9, 0x39, 100, std::nullopt};
        // The changed side is set only for a failed run, as the other endings do not name a file.
        if (c.eEnding == ERunEnding::Failed)
            m_state.m_runEnd.changed = kSecondSide;
        // Completed is the outcome of the save. How the comparison ended is kept apart in m_runEnd
        // and does not turn a fully written report into a failed or interrupted one.
        ASSERT_EQ(SaveReport(m_state, c.format, Path("r")).eOutcome, EWriteOutcome::Completed);
        const std::string report = Read(Path("r"));
        // Guards the subtraction below: the sizes are unsigned, so for a report shorter than the
        // tail the difference would wrap round and substr would throw.
        ASSERT_GE(report.size(), c.strTail.size());
        EXPECT_EQ(report.substr(report.size() - c.strTail.size()), c.strTail);
        // The first place where the tail is found must also be the last possible one, so the
        // ending is not written twice.
        EXPECT_EQ(report.find(c.strTail), report.size() - c.strTail.size());
    }
}
} // namespace

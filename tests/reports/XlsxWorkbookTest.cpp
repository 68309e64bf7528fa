// The workbook file of the spreadsheet export, read back: the values with their types, the look of
// every cell, the column widths, and what happens when the file cannot be written.

#include "CReportFixture.h"
#include "CXlsxReader.h"
#include "reports/CXlsxApplication.h"
#include "reports/CheckXlsxWorkbook.h"
#include "reports/ExportToExcel.h"
#include "reports/XlsxWorkbookFile.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class CXlsxWorkbookTest : public CReportFixture
{
protected:
    // Exports to the file name in the test's folder and reads the workbook back.
    CXlsxReader ExportAndRead(const std::string& name = "w.xlsx")
    {
        EXPECT_NE(Export(Path(name)), EWriteOutcome::Failed);
        return CXlsxReader(Path(name));
    }
    EWriteOutcome Export(const std::string& path, bool bNewFile = false)
    {
        return ShowFailure(
                   ExportToExcel(m_state, [&] { return std::make_unique<CXlsxApplication>(path, bNewFile); }))
            .eOutcome;
    }
};

// One discrepancy: the titles, the headings, one row and the count, in rows 1, 2, 4, 5 and 7, with the
// look of each part.
TEST_F(CXlsxWorkbookTest, OneDiscrepancyInBothLayouts)
{
    for (const bool bTwo : {false, true})
    {
        SCOPED_TRACE(bTwo ? "two addresses" : "one address");
        m_state.m_arrDiscrepancies.Reset();
        Add(0x1A0, 'A', 'B', bTwo ? 0x10 : 0);
        m_state.Slot(kFirstSide).m_strPath = "/data/first.bin";
        m_state.Slot(kSecondSide).m_strPath = "/data/second.bin";
        m_state.m_settings.m_bAdditional = bTwo;
        const CXlsxReader book = ExportAndRead();

        EXPECT_EQ(book.Rows(), (std::vector<int>{1, 2, 4, 5, 7}));
        EXPECT_EQ(book.Text("B1"), "File #1 - /data/first.bin");
        EXPECT_EQ(book.Text("B2"), "File #2 - /data/second.bin");
        const std::string last = bTwo ? "G" : "F";
        const std::vector<std::string> headings =
            bTwo ? std::vector<std::string>{"Num.",       "Address #1", "Code #1", "Char. #1",
                                            "Address #2", "Code #2",    "Char. #2"}
                 : std::vector<std::string>{"Num.", "Address", "Code #1", "Char. #1", "Code #2", "Char. #2"};
        const std::vector<std::string> data =
            bTwo ? std::vector<std::string>{"1", "00000000000001A0:", "065", "A", "00000000000001B0:", "066",
                                            "B"}
                 : std::vector<std::string>{"1", "00000000000001A0:", "065", "A", "066", "B"};
        // Alignment and number format of each data column: addresses left, codes right, characters
        // centred, the number column as it comes.
        const std::vector<std::pair<std::string, std::string>> looks =
            bTwo ? std::vector<std::pair<std::string, std::string>>{{"", "General"},
                                                                    {"left", "General"},
                                                                    {"right", "000"},
                                                                    {"center", "General"},
                                                                    {"left", "General"},
                                                                    {"right", "000"},
                                                                    {"center", "General"}}
                 : std::vector<std::pair<std::string, std::string>>{{"", "General"},  {"left", "General"},
                                                                    {"right", "000"}, {"center", "General"},
                                                                    {"right", "000"}, {"center", "General"}};
        const std::vector<double> widths =
            bTwo ? std::vector<double>{10, 20, 12, 8, 20, 12, 8} : std::vector<double>{10, 20, 12, 8, 12, 8};
        for (std::size_t i = 0; i < headings.size(); ++i)
        {
            const std::string column(1, static_cast<char>('A' + i));
            SCOPED_TRACE(column);
            const CXlsxReader::CCell& heading = book.At(column + "4");
            EXPECT_TRUE(heading.bText);
            EXPECT_EQ(heading.strValue, headings[i]);
            EXPECT_EQ(heading.look.strFill, "C0C0C0");
            EXPECT_EQ(heading.look.strAlignment, "center");
            EXPECT_EQ(heading.look.dFontSize, 8);
            EXPECT_TRUE(heading.look.bBold);
            EXPECT_EQ(heading.look.strBorders, "TLBR");

            const CXlsxReader::CCell& cell = book.At(column + "5");
            EXPECT_EQ(cell.bText, i != 0);
            EXPECT_EQ(cell.strValue, data[i]);
            EXPECT_EQ(cell.look.strAlignment, looks[i].first);
            EXPECT_EQ(cell.look.strNumberFormat, looks[i].second);
            EXPECT_EQ(cell.look.strBorders, "TLBR");
            EXPECT_EQ(cell.look.strFill, "none");
            EXPECT_FALSE(cell.look.bBold);
            EXPECT_EQ(cell.look.dFontSize, 11);
            // Widths are stored with the padding of the default font: 10 characters are 10.71.
            EXPECT_EQ(static_cast<int>(book.widths.at(static_cast<int>(i + 1))), widths[i]);
        }
        EXPECT_EQ(book.cells.count(std::string(1, static_cast<char>(last[0] + 1)) + "4"), 0u);
        EXPECT_EQ(book.At("B1").look.strBorders, "");
        const CXlsxReader::CCell& count = book.At("D7");
        EXPECT_TRUE(count.bText);
        EXPECT_EQ(count.strValue, "1");
        EXPECT_EQ(book.Text("B7"), "The number of discrepancies found:");
        EXPECT_EQ(book.At("B7").look.strBorders, "");
    }
}

TEST_F(CXlsxWorkbookTest, CodesStayTextWithTheNumberFormatOfTheRadix)
{
    const struct
    {
        int nRadix;
        const char* pszCode;
        const char* pszFormat;
    } cases[] = {{2, "00001010", "00000000"}, {16, "0A", "00"}, {10, "010", "000"}, {8, "012", "000"}};
    Add(0, 10, 10, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nRadix);
        m_state.m_nRadix = c.nRadix;
        const CXlsxReader book = ExportAndRead();
        for (const char* reference : {"C5", "E5"})
        {
            EXPECT_TRUE(book.At(reference).bText);
            EXPECT_EQ(book.Text(reference), c.pszCode);
            EXPECT_EQ(book.At(reference).look.strNumberFormat, c.pszFormat);
        }
    }
}

// Every character reads back as it was put: "\n" and "\r" in quotation marks for line feed and
// carriage return, other control characters, markup and non-ASCII characters as themselves.
TEST_F(CXlsxWorkbookTest, CharactersAndPathsReadBackAsPut)
{
    Add(0, '\n', '\r', 0);
    Add(1, '"', ';', 0);
    Add(2, 7, '<', 0);
    Add(3, 0, 0xE9, 0);
    m_state.Slot(kFirstSide).m_strPath = "/data/_x0041_ & <odd>/caf\xC3\xA9";
    m_state.Slot(kSecondSide).m_strPath = "/data/latin1-\xE9.bin";
    const CXlsxReader book = ExportAndRead();
    EXPECT_EQ(book.Text("D5"), "\"\\n\"");
    EXPECT_EQ(book.Text("F5"), "\"\\r\"");
    EXPECT_EQ(book.Text("D6"), "\"");
    EXPECT_EQ(book.Text("F6"), ";");
    EXPECT_EQ(book.Text("D7"), "\x07");
    EXPECT_EQ(book.Text("F7"), "<");
    // A zero byte leaves the cell empty; it keeps its place in the framed table.
    EXPECT_EQ(book.Text("D8"), "");
    EXPECT_EQ(book.At("D8").look.strBorders, "TLBR");
    EXPECT_EQ(book.Text("F8"), "\xC3\xA9");
    EXPECT_EQ(book.Text("B1"), "File #1 - /data/_x0041_ & <odd>/caf\xC3\xA9");
    // A path that is no UTF-8 shows its bytes as Windows-1252 characters.
    EXPECT_EQ(book.Text("B2"), "File #2 - /data/latin1-\xC3\xA9.bin");
}

TEST_F(CXlsxWorkbookTest, InterruptionFramesTheRowsSoFar)
{
    FillPlainStore(5);
    m_host.escapeAtDrain = {2};
    m_host.answers = {EAnswer::Yes};
    const CXlsxReader book = ExportAndRead();
    EXPECT_EQ(book.Rows(), (std::vector<int>{1, 2, 4, 5, 6, 8}));
    for (const char* reference : {"A4", "F4", "A6", "F6"})
        EXPECT_EQ(book.At(reference).look.strBorders, "TLBR") << reference;
    EXPECT_EQ(book.Text("A6"), "2");
    EXPECT_EQ(book.Text("D8"), "5");
}

// 65530 records fill rows 5 to 65534 with the count in row 65536; one more is refused and nothing is
// written.
TEST_F(CXlsxWorkbookTest, TheLargestSheetAndOneRecordMore)
{
    FillPlainStore(kMaxExcelRecords);
    const CXlsxReader book = ExportAndRead();
    EXPECT_EQ(book.Text("A65534"), "65530");
    EXPECT_EQ(book.At("F65534").look.strBorders, "TLBR");
    EXPECT_EQ(book.Text("D65536"), "65530");
    EXPECT_EQ(book.cells.size(), 2 + 6 + 6 * kMaxExcelRecords + 2);

    Add(kMaxExcelRecords, 'x', 'y', 0);
    m_host.messages.clear();
    EXPECT_EQ(EWriteOutcome::Failed, Export(Path("more.xlsx")));
    EXPECT_EQ(m_host.Texts(), std::vector<std::string>{"Too many discrepancies for sending to Excel"});
    EXPECT_FALSE(std::filesystem::exists(Path("more.xlsx")));
}

// A workbook that cannot be written gives the reason; no incomplete file stays behind, and a file that
// was there is kept when the writing never began.
TEST_F(CXlsxWorkbookTest, WorkbooksThatCannotBeWritten)
{
    FillPlainStore(3);
    std::filesystem::create_directory(Path("folder"));
    {
        std::ofstream(Path("taken.xlsx")) << "someone's";
    }
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    const struct
    {
        std::string strPath;
        bool bNewFile;
        std::string strReason;
    } cases[] = {
        {Path("missing/w.xlsx"), false, Path("missing/w.xlsx") + ": No such file or directory"},
        {Path("taken.xlsx"), true, Path("taken.xlsx") + ": File exists"},
        {Path("folder"), false, Path("folder") + ": not a regular file"},
        {Path("fifo"), false, Path("fifo") + ": not a regular file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.strPath);
        m_host.messages.clear();
        EXPECT_EQ(EWriteOutcome::Failed, Export(c.strPath, c.bNewFile));
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0].strText, "Export to Excel error:\n" + c.strReason);
        EXPECT_EQ(m_host.messages[0].strCaption, "Export error");
        EXPECT_EQ(m_host.messages[0].icon, EIcon::Stop);
        ExpectIdle();
    }
    EXPECT_EQ(Read(Path("taken.xlsx")), "someone's");
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder")));

    // A write that fails part-way (the file size limit stands in for a full disk) removes the file.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old = {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const rlimit limited = {2000, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limited);
    m_host.messages.clear();
    const EWriteOutcome outcome = Export(Path("cut.xlsx"), true);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(outcome, EWriteOutcome::Failed);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].strText.rfind("Export to Excel error:\n", 0), 0u);
    EXPECT_NE(m_host.messages[0].strText.find("File too large"), std::string::npos)
        << m_host.messages[0].strText;
    EXPECT_FALSE(std::filesystem::exists(Path("cut.xlsx")));
    ExpectIdle();
}

// The library's temporary files stand beside the workbook, on its disk (a full /tmp cannot cut it), and
// none is left there.
TEST_F(CXlsxWorkbookTest, TemporaryFilesStandBesideTheWorkbook)
{
    FillPlainStore(1);
    const std::string folder = std::filesystem::path(Path("w.xlsx")).parent_path().string();
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
    EXPECT_EQ(Export(Path("w.xlsx")), EWriteOutcome::Completed);
    std::set<std::string> created;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < n;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            created.insert(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    ::close(watch);
    EXPECT_GT(created.size(), 1u);
    EXPECT_TRUE(created.count("w.xlsx"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// A workbook that does not read back whole is no success: cut short (as a full disk leaves it), a byte
// of its sheet changed, or without a row that was written.
TEST_F(CXlsxWorkbookTest, TheWorkbookIsReadBack)
{
    FillPlainStore(3);
    ASSERT_EQ(Export(Path("w.xlsx")), EWriteOutcome::Completed);
    const std::string whole = Read(Path("w.xlsx"));
    constexpr std::uint32_t kRows = 7; // 1, 2, the headings, three records and the count
    EXPECT_NO_THROW(CheckXlsxWorkbook(Path("w.xlsx"), kRows));
    // The sheet's deflated bytes follow its local header's name and extra field.
    const std::size_t name = whole.find("xl/worksheets/sheet1.xml");
    ASSERT_NE(name, std::string::npos);
    const std::size_t extra = static_cast<unsigned char>(whole[name - 2]) |
                              static_cast<std::size_t>(static_cast<unsigned char>(whole[name - 1])) << 8;
    std::string changed = whole;
    changed[name + 24 + extra + 20] ^= 0x10;
    const std::string incomplete = ": the file written is no complete workbook";
    const struct
    {
        const char* pszName;
        std::string strBytes;
        std::uint32_t nRows;
        std::string strReason;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() - 30), kRows, incomplete},
        {"no zip archive", "someone's text", kRows, incomplete},
        {"a byte of the sheet changed", changed, kRows, incomplete},
        {"a row missing", whole, kRows + 1, ": the workbook written holds 7 of its 8 rows"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        {
            std::ofstream(Path("damaged.xlsx"), std::ios::binary) << c.strBytes;
        }
        try
        {
            CheckXlsxWorkbook(Path("damaged.xlsx"), c.nRows);
            ADD_FAILURE() << "passed";
        }
        catch (const CXlError& failure)
        {
            EXPECT_EQ(failure.what(), Path("damaged.xlsx") + c.strReason);
        }
    }
}

// A new file is made without replacing anything; otherwise the file is replaced.
TEST_F(CXlsxWorkbookTest, ANewFileOrAReplacedOne)
{
    FillPlainStore(1);
    EXPECT_EQ(EWriteOutcome::Completed, Export(Path("new.xlsx"), true));
    EXPECT_EQ(CXlsxReader(Path("new.xlsx")).Text("A5"), "1");
    FillPlainStore(1);
    EXPECT_EQ(EWriteOutcome::Completed, Export(Path("new.xlsx"), false));
    EXPECT_EQ(CXlsxReader(Path("new.xlsx")).Text("A6"), "2");
    EXPECT_TRUE(m_host.messages.empty());
}
} // namespace

namespace
{
// The first of the names found on the PATH; empty when there is none.
std::string FindProgram(std::initializer_list<const char*> names)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        for (const char* name : names)
            if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
                return folder + "/" + name;
    return {};
}

// One line of a comma-separated file with quoted fields.
std::vector<std::string> SplitCsv(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool bQuoted = false;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (bQuoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (c == '"')
            bQuoted = !bQuoted;
        else if (c == ',' && !bQuoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// The largest sheet, opened by a real spreadsheet program and saved again as CSV, gives back every cell.
TEST_F(CXlsxWorkbookTest, ASpreadsheetProgramReadsTheLargestSheet)
{
    const std::string office = FindProgram({"soffice", "libreoffice"});
    if (office.empty())
        GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
    m_state.Slot(kFirstSide).m_strPath = "/data/first \"1\"; & <x>.bin";
    m_state.Slot(kSecondSide).m_strPath = "/data/second.bin";
    m_state.m_settings.m_bAdditional = true;
    m_state.m_nRadix = 16;
    for (std::size_t i = 0; i < kMaxExcelRecords; ++i)
        Add(i * 3, static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13 + 1), 0x100);
    const CXlsxReader book = ExportAndRead("big.xlsx");

    const std::string command =
        "'" + office + "' -env:UserInstallation=file://" + Path("profile") +
        " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" + Path("") + "' '" +
        Path("big.xlsx") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream csv(Path("big.csv"), std::ios::binary);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(csv, line);)
        rows.push_back(SplitCsv(line));
    ASSERT_EQ(rows.size(), kMaxExcelRecords + 6);
    // Every cell the program shows is the one the workbook holds.
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        ASSERT_EQ(rows[r].size(), 7u) << r;
        for (std::size_t c = 0; c < rows[r].size(); ++c)
        {
            const std::string reference = std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1);
            ASSERT_EQ(rows[r][c], book.Text(reference)) << reference;
        }
    }
    EXPECT_EQ(rows[0][1], "File #1 - /data/first \"1\"; & <x>.bin");
    EXPECT_EQ(rows[4], (std::vector<std::string>{"1", "0000000000000000:", "00", "",
                                                 "0000000000000100:", "01", "\x01"}));
    EXPECT_EQ(rows.back()[3], "65530");
}
} // namespace

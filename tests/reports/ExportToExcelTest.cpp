// The spreadsheet export as a sequence of calls to the application: what is put where, in which order,
// and how the export ends on a refusal, an interruption and a failing call.

#include "reports/ExportToExcel.h"

#include "CRecordingXlApplication.h"
#include "CReportFixture.h"

namespace
{
using Calls = std::vector<std::string>;

// A test fills m_state, runs Export() and then compares the text of the recorded calls, so no
// spreadsheet is needed. The log and the host keep what happened after the application is gone.
// The expected rows follow one layout: file names in rows 1 and 2, headings in row 4, records from
// row 5 on, one blank row, then the count. With n rows written the count stands in row 6 + n, for
// example row 7 for one record.
class CExportToExcelTest : public CReportFixture
{
protected:
    // Exports with a recording application; the connection is counted.
    EWriteOutcome Export()
    {
        // Several tests export more than once. Without this the calls of an earlier run would
        // still match the prefixes looked for after a later one.
        m_log.calls.clear();
        // ExportToExcel only returns its failure and shows nothing itself. ShowFailure passes it
        // to m_host, which is where ExpectOneMessage looks for it.
        return ShowFailure(ExportToExcel(m_state,
                                         [this]
                                         {
                                             // Counted inside the factory, so the number stays 0
                                             // when the export ends before it asks for an
                                             // application.
                                             ++m_nConnects;
                                             return std::make_unique<CRecordingXlApplication>(m_log);
                                         }))
            .eOutcome;
    }
    const Calls& Recorded() const { return m_log.calls; }
    // Picks the calls by the start of their text, in the order they were made. A prefix such as
    // "Cells.Item(5," needs its comma, or it would also take in rows 50 to 59 and beyond.
    Calls Starting(const std::string& prefix) const { return m_log.Starting(prefix); }

    // The size is asserted first because messages[0] must not be read from an empty list. A failed
    // assertion leaves this helper but not the test that called it.
    void ExpectOneMessage(const std::string& text, const std::string& caption, EIcon icon) const
    {
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0].strText, text);
        EXPECT_EQ(m_host.messages[0].strCaption, caption);
        EXPECT_EQ(m_host.messages[0].buttons, EButtons::Ok);
        EXPECT_EQ(m_host.messages[0].icon, icon);
    }

    CXlCallLog m_log;
    // Runs on over all exports of a test; Export() clears the log but not this.
    int m_nConnects = 0;
};

// The one test that pins the complete sequence; the others pick out calls by prefix. A change in
// the order of the export's calls shows here first.
TEST_F(CExportToExcelTest, OneRecordInTheOrderOfTheCalls)
{
    FillPlainStore(1);
    EXPECT_EQ(Export(), EWriteOutcome::Completed);
    // Quoted values are texts and unquoted ones numbers: the record's number is a number, while
    // its codes are padded texts ('A' is 65, hence '065'). Whole columns get a width and nothing
    // else, since the workbook backend refuses values and font formats for them; the other formats
    // go to ranges with rows. Visible=true has to come last because that backend writes its file
    // when it is first shown.
    const Calls expected = {
        "Workbooks.Add",
        "Worksheets.Item(1)",
        "Visible=false",
        "Cells.Item(1,2).Value2='File #1 - /a'",
        "Cells.Item(2,2).Value2='File #2 - /b'",
        "Cells.Item(4,1).Value2='Num.'",
        "Cells.Item(4,2).Value2='Address'",
        "Cells.Item(4,3).Value2='Code #1'",
        "Cells.Item(4,4).Value2='Char. #1'",
        "Cells.Item(4,5).Value2='Code #2'",
        "Cells.Item(4,6).Value2='Char. #2'",
        "Range(A4:F4).Interior.ColorIndex=15",
        "Range(A4:F4).HorizontalAlignment=3",
        "Range(A4:F4).Font.Size=8",
        "Range(A4:F4).Font.Bold=true",
        "Range(A:A).ColumnWidth=10",
        "Range(B:B).ColumnWidth=20",
        "Range(C:C).ColumnWidth=12",
        "Range(D:D).ColumnWidth=8",
        "Range(E:E).ColumnWidth=12",
        "Range(F:F).ColumnWidth=8",
        "Cells.Item(5,1).Value2=1",
        "Cells.Item(5,2).Value2='0000000000000000:'",
        "Cells.Item(5,3).Value2='065'",
        "Cells.Item(5,4).Value2='A'",
        "Cells.Item(5,5).Value2='097'",
        "Cells.Item(5,6).Value2='a'",
        "Range(B5:B5).HorizontalAlignment=2",
        "Range(C5:C5).HorizontalAlignment=4",
        "Range(C5:C5).NumberFormat='000'",
        "Range(D5:D5).HorizontalAlignment=3",
        "Range(E5:E5).HorizontalAlignment=4",
        "Range(E5:E5).NumberFormat='000'",
        "Range(F5:F5).HorizontalAlignment=3",
        "Range(A4:F5).Borders(8).LineStyle=1",
        "Range(A4:F5).Borders(7).LineStyle=1",
        "Range(A4:F5).Borders(10).LineStyle=1",
        "Range(A4:F5).Borders(9).LineStyle=1",
        "Range(A4:F5).Borders(12).LineStyle=1",
        "Range(A4:F5).Borders(11).LineStyle=1",
        "Cells.Item(7,2).Value2='The number of discrepancies found:'",
        "Cells.Item(7,4).Value2='1'",
        "Visible=true",
    };
    EXPECT_EQ(Recorded(), expected);
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_EQ(m_host.progress, std::vector<int>{0}); // one row leaves the bar at 0
    ExpectIdle();
}

TEST_F(CExportToExcelTest, TwoAddressLayoutHasSevenColumns)
{
    // The second address is the first plus the shift: 0x10 + 0x100 = 0x110, so the two address
    // columns cannot be mistaken for each other.
    Add(0x10, 'A', 'B', 0x100);
    m_state.Slot(kFirstSide).m_strPath = "/a";
    m_state.Slot(kSecondSide).m_strPath = "/b";
    m_state.m_settings.m_bAdditional = true;
    // Affects the codes only. Addresses are in hexadecimal under the default radix too, as the
    // rows of the aligned store show.
    m_state.m_nRadix = 16;
    EXPECT_EQ(Export(), EWriteOutcome::Completed);
    EXPECT_EQ(Starting("Cells.Item(4,"),
              (Calls{"Cells.Item(4,1).Value2='Num.'", "Cells.Item(4,2).Value2='Address #1'",
                     "Cells.Item(4,3).Value2='Code #1'", "Cells.Item(4,4).Value2='Char. #1'",
                     "Cells.Item(4,5).Value2='Address #2'", "Cells.Item(4,6).Value2='Code #2'",
                     "Cells.Item(4,7).Value2='Char. #2'"}));
    // The second address takes column 5 and moves the second file's code and character to columns
    // 6 and 7. In radix 16 a code has two digits: 'A' is 65, or 41.
    EXPECT_EQ(Starting("Cells.Item(5,"),
              (Calls{"Cells.Item(5,1).Value2=1", "Cells.Item(5,2).Value2='0000000000000010:'",
                     "Cells.Item(5,3).Value2='41'", "Cells.Item(5,4).Value2='A'",
                     "Cells.Item(5,5).Value2='0000000000000110:'", "Cells.Item(5,6).Value2='42'",
                     "Cells.Item(5,7).Value2='B'"}));
    // Widths and formats have to move along with the columns: E is now as wide as B and gets no
    // number format, and the code format that E has in the six-column layout goes to F.
    EXPECT_EQ(Starting("Range("), (Calls{"Range(A4:G4).Interior.ColorIndex=15",
                                         "Range(A4:G4).HorizontalAlignment=3",
                                         "Range(A4:G4).Font.Size=8",
                                         "Range(A4:G4).Font.Bold=true",
                                         "Range(A:A).ColumnWidth=10",
                                         "Range(B:B).ColumnWidth=20",
                                         "Range(C:C).ColumnWidth=12",
                                         "Range(D:D).ColumnWidth=8",
                                         "Range(E:E).ColumnWidth=20",
                                         "Range(F:F).ColumnWidth=12",
                                         "Range(G:G).ColumnWidth=8",
                                         "Range(B5:B5).HorizontalAlignment=2",
                                         "Range(C5:C5).HorizontalAlignment=4",
                                         "Range(C5:C5).NumberFormat='00'",
                                         "Range(D5:D5).HorizontalAlignment=3",
                                         "Range(E5:E5).HorizontalAlignment=2",
                                         "Range(F5:F5).HorizontalAlignment=4",
                                         "Range(F5:F5).NumberFormat='00'",
                                         "Range(G5:G5).HorizontalAlignment=3",
                                         "Range(A4:G5).Borders(8).LineStyle=1",
                                         "Range(A4:G5).Borders(7).LineStyle=1",
                                         "Range(A4:G5).Borders(10).LineStyle=1",
                                         "Range(A4:G5).Borders(9).LineStyle=1",
                                         "Range(A4:G5).Borders(12).LineStyle=1",
                                         "Range(A4:G5).Borders(11).LineStyle=1"}));
}

// A gap's row: both addresses, the count of its bytes in the code cell of the file that holds them,
// "gap" in the other; the summary gives the discrepancies and the gaps.
TEST_F(CExportToExcelTest, AlignedGapRows)
{
    // This store turns on m_bAlign and leaves m_bAdditional alone, yet the rows below have the
    // seven-column layout with an address for each file.
    FillAlignedStore();
    EXPECT_EQ(Export(), EWriteOutcome::Completed);
    // Columns 4 and 7 are absent from the expected calls: a gap's row gets no character cells at
    // all, not even empty texts.
    EXPECT_EQ(Starting("Cells.Item(5,"),
              (Calls{"Cells.Item(5,1).Value2=1", "Cells.Item(5,2).Value2='00000000000003E8:'",
                     "Cells.Item(5,3).Value2='gap'", "Cells.Item(5,5).Value2='00000000000003E8:'",
                     "Cells.Item(5,6).Value2='10 bytes'"}));
    // The discrepancy lies between the two gaps and takes row 6, so the second gap is record 3 in
    // row 7. Its addresses differ by the 10 bytes of the first gap: 0x249F0 + 10 = 0x249FA.
    EXPECT_EQ(Starting("Cells.Item(7,"),
              (Calls{"Cells.Item(7,1).Value2=3", "Cells.Item(7,2).Value2='00000000000249F0:'",
                     "Cells.Item(7,3).Value2='300 bytes'", "Cells.Item(7,5).Value2='00000000000249FA:'",
                     "Cells.Item(7,6).Value2='gap'"}));
    // Three records fill rows 5 to 7, which puts the summary in row 9. Gaps are not counted as
    // discrepancies, hence 1, and their lengths are added up: 10 + 300 = 310.
    EXPECT_EQ(Starting("Cells.Item(9,4)"), (Calls{"Cells.Item(9,4).Value2='1, gaps: 2 (310 bytes)'"}));
}

TEST_F(CExportToExcelTest, CodesFollowTheRadixAndTheirColumnsItsFormat)
{
    // The format has as many zeros as the code has digits: eight in binary, two in hexadecimal,
    // three in decimal and octal. A byte of 10 tells the last two apart, as '010' and '012'.
    const struct
    {
        int nRadix;
        const char* pszCode;
        const char* pszFormat;
    } cases[] = {{2, "00001010", "00000000"}, {16, "0A", "00"}, {10, "010", "000"}, {8, "012", "000"}};
    // One record serves all four exports: the radix is applied when exporting and is not part of
    // the stored record.
    Add(0, 10, 255, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nRadix);
        m_state.m_nRadix = c.nRadix;
        EXPECT_EQ(Export(), EWriteOutcome::Completed);
        EXPECT_EQ(Starting("Cells.Item(5,3)"),
                  Calls{std::string("Cells.Item(5,3).Value2='") + c.pszCode + "'"});
        const std::string format = std::string("NumberFormat='") + c.pszFormat + "'";
        EXPECT_EQ(Starting("Range(C5:C5).NumberFormat"), Calls{"Range(C5:C5)." + format});
        // The second file's code column must get the same format as the first's, although its byte
        // is a different one.
        EXPECT_EQ(Starting("Range(E5:E5).NumberFormat"), Calls{"Range(E5:E5)." + format});
    }
}

// Line feed and carriage return are shown as "\n" and "\r"; every other character, the CSV report's
// quotation mark and semicolon included, stays as it is; a zero byte gives an empty text.
TEST_F(CExportToExcelTest, CharacterCells)
{
    // The cell's text is four characters long: a quotation mark, a backslash, a letter and a
    // quotation mark. The quotation marks are part of the text.
    Add(0, '\n', '\r', 0);
    Add(1, '"', ';', 0);
    // A tab goes through unchanged, unlike the line feed and carriage return above.
    Add(2, '\t', 0, 0);
    // Bytes above 127 reach the application as UTF-8: 0xE9 becomes C3 A9 and 0xB3 becomes C2 B3.
    Add(3, 0xE9, 0xB3, 0);
    EXPECT_EQ(Export(), EWriteOutcome::Completed);
    EXPECT_EQ(Starting("Cells.Item(5,4)"), Calls{"Cells.Item(5,4).Value2='\"\\n\"'"});
    EXPECT_EQ(Starting("Cells.Item(5,6)"), Calls{"Cells.Item(5,6).Value2='\"\\r\"'"});
    EXPECT_EQ(Starting("Cells.Item(6,4)"), Calls{"Cells.Item(6,4).Value2='\"'"});
    EXPECT_EQ(Starting("Cells.Item(6,6)"), Calls{"Cells.Item(6,6).Value2=';'"});
    EXPECT_EQ(Starting("Cells.Item(7,4)"), Calls{"Cells.Item(7,4).Value2='\t'"});
    EXPECT_EQ(Starting("Cells.Item(7,6)"), Calls{"Cells.Item(7,6).Value2=''"});
    EXPECT_EQ(Starting("Cells.Item(8,4)"), Calls{"Cells.Item(8,4).Value2='\xC3\xA9'"});
    EXPECT_EQ(Starting("Cells.Item(8,6)"), Calls{"Cells.Item(8,6).Value2='\xC2\xB3'"});
    // The same stored byte 0xB3 now gives U+2502, a vertical line (E2 94 82 in UTF-8), so the
    // decoding is chosen at export and the store need not be filled again.
    m_state.m_bOemDecode = true;
    EXPECT_EQ(Export(), EWriteOutcome::Completed);
    EXPECT_EQ(Starting("Cells.Item(8,6)"), Calls{"Cells.Item(8,6).Value2='\xE2\x94\x82'"});
}

// Esc after the second record, answered Yes: two rows, formatted and framed, and the full count below.
TEST_F(CExportToExcelTest, InterruptionFormatsTheRowsSoFarAndStatesTheFullCount)
{
    FillPlainStore(5);
    // The hook below captures nothing and gets its data through a context pointer, so this object
    // has to live until Export() returns. Each drain overwrites it, which leaves the values of the
    // last one.
    struct CSeen
    {
        std::string strPane0;
        bool bBusy;
        CComparisonState* pState;
        CScriptedHost* pHost;
    } seen{"", false, &m_state, &m_host};
    m_host.onDrainContext = &seen;
    m_host.onDrain = [](int, void* context)
    {
        auto& s = *static_cast<CSeen*>(context);
        s.strPane0 = s.pHost->strPane0;
        s.bBusy = s.pState->m_busy.IsBusy();
    };
    m_host.escapeAtDrain = {2};
    m_host.answers = {EAnswer::Yes};
    EXPECT_EQ(Export(), EWriteOutcome::Interrupted);

    // Seen from inside the export, because the pane is empty again and the state idle once it has
    // ended, as ExpectIdle checks.
    EXPECT_EQ(seen.strPane0, "Press Esc key to interrupt a process");
    EXPECT_TRUE(seen.bBusy);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].strText, "Interrupt export to Excel?");
    EXPECT_EQ(m_host.messages[0].strCaption, "Kiv");
    EXPECT_EQ(m_host.messages[0].buttons, EButtons::YesNo);
    EXPECT_EQ(m_host.messages[0].icon, EIcon::Question);
    // Two records fill rows 5 and 6. Row 7 is the blank row before the count, so it must have no
    // calls.
    EXPECT_EQ(Starting("Cells.Item(7,").size(), 0u);
    EXPECT_EQ(Starting("Cells.Item(6,1)"), Calls{"Cells.Item(6,1).Value2=2"});
    EXPECT_EQ(Starting("Range(B5"), Calls{"Range(B5:B6).HorizontalAlignment=2"});
    EXPECT_EQ(Starting("Range(A4:F6).Borders").size(), 6u);
    // The place of the count follows the rows written, 6 + 2 = 8, but its value is the store's 5
    // and not the 2 exported.
    EXPECT_EQ(Starting("Cells.Item(8,"), (Calls{"Cells.Item(8,2).Value2='The number of discrepancies found:'",
                                                "Cells.Item(8,4).Value2='5'"}));
    EXPECT_EQ(Recorded().back(), "Visible=true");
    ExpectIdle();

    // Answered No, the export goes on to the last record.
    m_host = CScriptedHost();
    // The fresh host was assigned into the same object, so m_state still works with it, while the
    // messages and progress of the first run are gone.
    m_host.escapeAtDrain = {2};
    m_host.answers = {EAnswer::No};
    EXPECT_EQ(Export(), EWriteOutcome::Completed);
    EXPECT_EQ(Starting("Cells.Item(9,1)"), Calls{"Cells.Item(9,1).Value2=5"});
    EXPECT_EQ(Starting("Range(A4:F9).Borders").size(), 6u);
    // The first of five rows stands for 0 and the last for 100, so there are four steps of 25.
    EXPECT_EQ(m_host.progress, (std::vector<int>{0, 25, 50, 75, 100}));
}

TEST_F(CExportToExcelTest, MoreThan65530RecordsAreRefusedBeforeConnecting)
{
    // One record above the limit, the smallest store that is refused.
    FillPlainStore(kMaxExcelRecords + 1);
    EXPECT_EQ(Export(), EWriteOutcome::Failed);
    // The size is checked before the factory is called, so no application is started for an export
    // that cannot be done.
    EXPECT_EQ(m_nConnects, 0);
    ExpectOneMessage("Too many discrepancies for sending to Excel", "Kiv", EIcon::Stop);
    EXPECT_TRUE(m_host.progress.empty());
    ExpectIdle();
}

TEST_F(CExportToExcelTest, WithoutAnApplicationNothingIsFilled)
{
    FillPlainStore(3);
    // Calls ExportToExcel directly because Export() would supply a recording application. An empty
    // pointer from the factory is how it says that there is none.
    EXPECT_EQ(ShowFailure(ExportToExcel(m_state, [] { return std::unique_ptr<IXlApplication>(); })).eOutcome,
              EWriteOutcome::Failed);
    ExpectOneMessage("Can't open Excel", "Export error", EIcon::Stop);
    EXPECT_TRUE(m_host.progress.empty());
    ExpectIdle();
}

// A failing call ends the export where it is, before the progress or in the middle of the rows, and
// the application is not shown; the progress has gone when the message shows.
TEST_F(CExportToExcelTest, AFailingCallEndsTheExport)
{
    // The text in pszFailAt must match a call the export really makes with three records, or
    // nothing fails. Row 5 has six cells in this layout, so a failure in row 6 or later leaves 6
    // calls for it, and one before the rows leaves 0.
    const struct
    {
        const char* pszFailAt;
        bool bOutOfMemory;
        const char* pszMessage;
        std::size_t nRowCalls; // calls for row 5 made before the failure
    } cases[] = {
        {"Workbooks.Add", false, "Export to Excel error:\nrefused", 0},
        {"Range(A4:F4).Font.Bold", false, "Export to Excel error:\nrefused", 0},
        {"Cells.Item(6,3)", false, "Export to Excel error:\nrefused", 6},
        {"Range(A4:F7).Borders(9)", false, "Export to Excel error:\nrefused", 6},
        {"Visible=true", false, "Export to Excel error:\nrefused", 6},
        {"Cells.Item(6,3)", true, "Unknown export to Excel error", 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszFailAt);
        // Host, state and log are made anew for each case, so that no message or call carries over
        // from the case before.
        CScriptedHost host;
        CComparisonState state(host, host);
        // Three records fill rows 5 to 7, which makes the frame A4:F7, the range named in one of
        // the cases.
        state.m_arrDiscrepancies.Append(std::vector<CDiscrepancy>(3), 0, {});
        CXlCallLog log;
        log.strFailAt = c.pszFailAt;
        log.bOutOfMemory = c.bOutOfMemory;
        const CWriteResult result =
            ExportToExcel(state, [&log] { return std::make_unique<CRecordingXlApplication>(log); });
        EXPECT_TRUE(host.messages.empty()); // the front end shows the failure
        host.MessageBox(*result.failure);
        EXPECT_EQ(result.eOutcome, EWriteOutcome::Failed);
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->strText, c.pszMessage);
        // The application's own words are kept here as well as at the end of the message. Running
        // out of memory has no such words, so the text is empty.
        EXPECT_EQ(result.strError, c.bOutOfMemory ? "" : "refused");
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].strText, c.pszMessage);
        EXPECT_EQ(host.messages[0].strCaption, "Export error");
        EXPECT_EQ(host.messages[0].icon, EIcon::Stop);
        EXPECT_FALSE(host.messages[0].bProgressWhileShown);
        EXPECT_FALSE(state.m_busy.IsBusy());
        EXPECT_EQ(host.nWaitCursor, 0);
        EXPECT_EQ(log.Starting("Cells.Item(5,").size(), c.nRowCalls);
        // Holds also for the case where showing itself fails, since a call that fails is not put
        // in the log.
        EXPECT_TRUE(log.Starting("Visible=true").empty());
    }
}

// The bar moves only when its whole percent changes, at most 100 times whatever the count.
TEST_F(CExportToExcelTest, ProgressMovesByWholePercents)
{
    // 1001 records make 1000 steps, ten to a percent, so every value from 0 to 100 is reached and
    // reported once.
    FillPlainStore(1001);
    EXPECT_EQ(Export(), EWriteOutcome::Completed);
    ASSERT_EQ(m_host.progress.size(), 101u);
    for (int percent = 0; percent <= 100; ++percent)
        EXPECT_EQ(m_host.progress[static_cast<std::size_t>(percent)], percent);
}

// kiv-cli exports the comparison of equal files too: the headings, framed, and a count of 0.
TEST_F(CExportToExcelTest, AnEmptyStoreGivesTheHeadingsAndTheCount)
{
    m_state.Slot(kFirstSide).m_strPath = "/a";
    m_state.Slot(kSecondSide).m_strPath = "/b";
    EXPECT_EQ(Export(), EWriteOutcome::Completed);
    // The column's width is the one call for B. A format for record rows would start with the same
    // prefix, so this also proves that none was applied without records.
    EXPECT_EQ(Starting("Range(B"), Calls{"Range(B:B).ColumnWidth=20"});
    EXPECT_EQ(Starting("Range(A4:F4).Borders").size(), 6u);
    // With no rows the frame closes at the heading row 4, row 5 stays blank and the count comes in
    // row 6.
    EXPECT_EQ(Starting("Cells.Item(6,"), (Calls{"Cells.Item(6,2).Value2='The number of discrepancies found:'",
                                                "Cells.Item(6,4).Value2='0'"}));
    ExpectIdle();
}

// The workbook of a run that stopped at its limit says so in the row under the count.
TEST_F(CExportToExcelTest, AStoppedRunSaysSoUnderTheCount)
{
    m_state.Slot(kFirstSide).m_strPath = "/a";
    m_state.Slot(kSecondSide).m_strPath = "/b";
    // The store is empty, so the count is in row 6 and the sentence in row 7. Its addresses are
    // written like those of the records, as sixteen hexadecimal digits.
    m_state.m_runEnd = CRunEnd{ERunEnding::StoppedAtLimit, 0x20, 0x20, 10, std::nullopt};
    EXPECT_EQ(Export(), EWriteOutcome::Completed);
    EXPECT_EQ(
        Starting("Cells.Item(7,"),
        (Calls{"Cells.Item(7,2).Value2='The comparison stopped at the limit of discrepancies: nothing was "
               "compared from 0000000000000020 of the first file and 0000000000000020 of the second file "
               "on.'"}));
}
} // namespace

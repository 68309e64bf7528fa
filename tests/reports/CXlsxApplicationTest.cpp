// The workbook backend as a spreadsheet's automation model: ranges by address and by item, what it
// refuses, and how the formats applied in order make each cell's look.

#include "reports/CXlsxApplication.h"

#include "CXlsxReader.h"
#include "reports/XlRangeAddress.h"
#include "support/CTempDir.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace
{
class CXlsxApplicationTest : public ::testing::Test
{
protected:
    IXlWorksheet& Sheet()
    {
        m_pBook = &m_application.Workbooks().Add();
        return m_pBook->Worksheets().Item(1);
    }
    CXlsxReader Written()
    {
        m_application.PutVisible(true);
        return CXlsxReader(m_dir.Path("w.xlsx"));
    }

    CTempDir m_dir;
    CXlsxApplication m_application{m_dir.Path("w.xlsx"), true};
    IXlWorkbook* m_pBook = nullptr;
};

TEST(XlRangeAddressTest, AddressesAndTheirRanges)
{
    const struct
    {
        const char* pszAddress;
        std::optional<CXlRangeAddress> range;
    } cases[] = {
        {"B5", CXlRangeAddress{5, 2, 5, 2}},
        {"b5", CXlRangeAddress{5, 2, 5, 2}},
        {"A4:F9", CXlRangeAddress{4, 1, 9, 6}},
        {"F9:A4", CXlRangeAddress{4, 1, 9, 6}},
        {"XFD1048576", CXlRangeAddress{kXlMaxRow, kXlMaxColumn, kXlMaxRow, kXlMaxColumn}},
        {"A:A", CXlRangeAddress{1, 1, kXlMaxRow, 1}},
        {"G:A", CXlRangeAddress{1, 1, kXlMaxRow, 7}},
        {"", std::nullopt},
        {"A", std::nullopt},
        {"5", std::nullopt},
        {"A0", std::nullopt},
        {"A1048577", std::nullopt},
        {"XFE1", std::nullopt},
        {"A1:", std::nullopt},
        {"A1:B", std::nullopt},
        {"A:B2", std::nullopt},
        {"1:2", std::nullopt},
        {"A1 ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseXlRangeAddress(c.pszAddress), c.range) << c.pszAddress;
}

// Items count from the range's first cell; a value put into a range fills every cell of it.
TEST_F(CXlsxApplicationTest, ItemsAndValuesOfRanges)
{
    IXlWorksheet& sheet = Sheet();
    sheet.Range("B2:C3")->PutValue2(std::string("x"));
    sheet.Range("B2:C3")->Item(2, 2)->PutValue2(2.5);
    sheet.Cells().Item(1, 4)->PutValue2(std::string("top"));
    const CXlsxReader book = Written();
    EXPECT_EQ(book.Text("B2"), "x");
    EXPECT_EQ(book.Text("C2"), "x");
    EXPECT_EQ(book.Text("B3"), "x");
    EXPECT_FALSE(book.At("C3").bText);
    EXPECT_EQ(book.Text("C3"), "2.5");
    EXPECT_EQ(book.Text("D1"), "top");
    EXPECT_EQ(book.cells.size(), 5u);
}

// Later formats win over earlier ones where they meet; borders are drawn by edge and by inside line.
TEST_F(CXlsxApplicationTest, FormatsAppliedInOrder)
{
    IXlWorksheet& sheet = Sheet();
    const std::unique_ptr<IXlRange> table = sheet.Range("A1:B2");
    table->PutValue2(std::string("v"));
    for (const int line :
         {kXlEdgeTop, kXlEdgeLeft, kXlEdgeRight, kXlEdgeBottom, kXlInsideHorizontal, kXlInsideVertical})
        table->Borders().Item(line).PutLineStyle(kXlContinuous);
    table->Borders().Item(kXlInsideVertical).PutLineStyle(kXlLineStyleNone);
    table->Interior().PutColorIndex(3);
    sheet.Range("B2")->Interior().PutColorIndex(kXlColorIndexNone);
    sheet.Range("A1:A2")->PutHorizontalAlignment(kXlAlignRight);
    sheet.Range("A2")->PutHorizontalAlignment(kXlAlignGeneral);
    sheet.Range("C:D")->PutColumnWidth(30);
    const CXlsxReader book = Written();
    EXPECT_EQ(book.At("A1").look.strBorders, "TLB");
    EXPECT_EQ(book.At("B1").look.strBorders, "TBR");
    EXPECT_EQ(book.At("A2").look.strBorders, "TLB");
    EXPECT_EQ(book.At("A1").look.strFill, "FF0000");
    EXPECT_EQ(book.At("B2").look.strFill, "none");
    EXPECT_EQ(book.At("A1").look.strAlignment, "right");
    EXPECT_EQ(book.At("A2").look.strAlignment, "");
    EXPECT_EQ(static_cast<int>(book.widths.at(3)), 30);
    EXPECT_EQ(static_cast<int>(book.widths.at(4)), 30);
}

// What a spreadsheet would refuse is refused at the call, and nothing is written for it.
TEST_F(CXlsxApplicationTest, RefusedCalls)
{
    IXlWorksheet& sheet = Sheet();
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a second workbook", [&] { m_application.Workbooks().Add(); }},
        {"sheet 2", [&] { m_pBook->Worksheets().Item(2); }},
        {"a bad address", [&] { sheet.Range("A0"); }},
        {"a cell above the sheet", [&] { sheet.Cells().Item(0, 1); }},
        {"a cell beyond the sheet", [&] { sheet.Range("XFD1")->Item(1, 2); }},
        {"a value for whole columns", [&] { sheet.Range("A:A")->PutValue2(1.0); }},
        {"a format for whole columns", [&] { sheet.Range("A:A")->Font().PutBold(true); }},
        {"a value that is no number", [&] { sheet.Range("A1")->PutValue2(std::nan("")); }},
        {"a text too long", [&] { sheet.Range("A1")->PutValue2(std::string(32768, 'x')); }},
        {"colour index 0", [&] { sheet.Range("A1")->Interior().PutColorIndex(0); }},
        {"colour index 57", [&] { sheet.Range("A1")->Interior().PutColorIndex(57); }},
        {"alignment 5", [&] { sheet.Range("A1")->PutHorizontalAlignment(5); }},
        {"font size 0", [&] { sheet.Range("A1")->Font().PutSize(0); }},
        {"font size 410", [&] { sheet.Range("A1")->Font().PutSize(410); }},
        {"width 256", [&] { sheet.Range("A:A")->PutColumnWidth(256); }},
        {"an empty number format", [&] { sheet.Range("A1")->PutNumberFormat(""); }},
        {"a diagonal border", [&] { sheet.Range("A1")->Borders().Item(5); }},
        {"a dashed line", [&] { sheet.Range("A1")->Borders().Item(kXlEdgeTop).PutLineStyle(-4115); }},
    };
    for (const auto& [name, call] : cases)
        EXPECT_THROW(call(), CXlError) << name;
    EXPECT_TRUE(Written().cells.empty());
}

// The workbook is written the first time the application is shown, not before and not again.
TEST_F(CXlsxApplicationTest, ShowingWritesTheWorkbookOnce)
{
    m_application.PutVisible(true);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("w.xlsx")));
    Sheet().Range("A1")->PutValue2(std::string("first"));
    m_application.PutVisible(false);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("w.xlsx")));
    m_application.PutVisible(true);
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path("w.xlsx")));
    // A new file is made once; showing again writes nothing, so it cannot fail on the file it made.
    EXPECT_NO_THROW(m_application.PutVisible(true));
    EXPECT_EQ(CXlsxReader(m_dir.Path("w.xlsx")).Text("A1"), "first");
}
} // namespace

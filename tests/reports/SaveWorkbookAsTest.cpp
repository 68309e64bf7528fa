// A workbook no application showed is moved where the person chose, never over a compared file, and is
// kept where it was whenever the move fails.
#include "reports/SaveWorkbookAs.h"

#include "CReportFixture.h"

#include <filesystem>

namespace
{
class CSaveWorkbookAsTest : public CReportFixture
{
protected:
    std::string m_source = Path("written.xlsx");

    void SetUp() override { std::ofstream(m_source) << "workbook"; }
};

TEST_F(CSaveWorkbookAsTest, MovesTheWorkbookOrKeepsIt)
{
    const std::string compared = Path("first.bin");
    std::ofstream(compared) << "compared";
    m_state.Slot(kFirstSide).m_strPath = compared;
    const struct
    {
        const char* pszCase;
        std::string strTarget;
        std::string strWhy; // empty when the move succeeds
    } cases[] = {
        {"a compared file", compared, "it is one of the compared files"},
        {"a missing folder", Path("missing/kept.xlsx"), "Cannot create a file beside"},
        {"a new name", Path("kept.xlsx"), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        const CResult saved = SaveWorkbookAs(m_state, m_source, c.strTarget);
        EXPECT_EQ(static_cast<bool>(saved), c.strWhy.empty());
        EXPECT_EQ(std::filesystem::exists(m_source), !c.strWhy.empty());
        if (!c.strWhy.empty())
        {
            ASSERT_TRUE(saved.failure);
            EXPECT_EQ(saved.failure->strText, "Cannot write the file " + c.strTarget + ": " + saved.strError);
            EXPECT_NE(saved.strError.find(c.strWhy), std::string::npos) << saved.strError;
        }
    }
    EXPECT_EQ(Read(Path("kept.xlsx")), "workbook");
    EXPECT_EQ(Read(compared), "compared");
    EXPECT_TRUE(m_host.messages.empty());
}
} // namespace

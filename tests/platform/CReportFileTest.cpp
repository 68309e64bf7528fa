// A report that cannot be written whole holds exactly the pieces written before the failure, however the
// device gave up part-way.
#include "platform/CReportFile.h"

#include "platform/FileCalls.h"
#include "support/CTempDir.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace
{
std::string Piece(int n)
{
    std::string text = "row " + std::to_string(n) + " ";
    text.resize(999, '.');
    return text + "\n";
}

// A write that moved only part of its bytes, then a write that failed: the file is cut back to the end of
// the last whole piece, never to the middle of one.
TEST(CReportFileTest, AWriteThatStopsPartWayLeavesWholePieces)
{
    for (const unsigned nShort : {1u, 2u})
    {
        SCOPED_TRACE(nShort);
        CTempDir dir;
        const std::string path = dir.Path("report.txt");
        CReportFile file;
        ASSERT_TRUE(file.Create(path));
        ArmFileFaults({{EFileCall::Write, nShort, EFault::Short},
                       {EFileCall::Write, nShort + 1, EFault::Fail, ENOSPC}});
        bool ok = true;
        for (int n = 0; n < 300 && ok; ++n)
        {
            file.Text() += Piece(n);
            ok = file.EndPiece();
        }
        ok = file.Close() && ok;
        ArmFileFaults({});
        EXPECT_FALSE(ok);
        std::ifstream in(path, std::ios::binary);
        const std::string written(std::istreambuf_iterator<char>(in), {});
        ASSERT_EQ(written.size() % 1000, 0u);
        EXPECT_GT(written.size(), 0u);
        std::string expected;
        for (std::size_t n = 0; expected.size() < written.size(); ++n)
            expected += Piece(static_cast<int>(n));
        EXPECT_EQ(written, expected);
    }
}
} // namespace

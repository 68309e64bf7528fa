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
        std::ofstream(path) << std::string(1 << 20, 'X'); // an older, longer report written over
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

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An older, longer file is written over and cut to the new bytes, whether the report is closed or
// abandoned; a cut that fails makes Close fail.
TEST(CReportFileTest, AnOlderLongerFileHoldsOnlyTheNewBytes)
{
    struct CCase
    {
        const char* pszName;
        bool bClose;
        bool bCutFails;
    };
    for (const CCase& c :
         {CCase{"closed", true, false}, CCase{"abandoned", false, false}, CCase{"cut fails", true, true}})
    {
        SCOPED_TRACE(c.pszName);
        CTempDir dir;
        const std::string path = dir.Path("report.txt");
        std::ofstream(path) << std::string(200000, 'X');
        {
            CReportFile file;
            ASSERT_TRUE(file.Create(path));
            for (int n = 0; n < 100; ++n)
            {
                file.Text() += Piece(n);
                ASSERT_TRUE(file.EndPiece());
            }
            if (c.bCutFails)
                ArmFileFaults({{EFileCall::Truncate, 1, EFault::Fail, EIO}});
            if (c.bClose)
                EXPECT_EQ(file.Close(), !c.bCutFails);
            else
                ASSERT_TRUE(file.Flush());
            ArmFileFaults({});
        }
        if (c.bCutFails)
            continue;
        std::string expected;
        for (int n = 0; n < 100; ++n)
            expected += Piece(n);
        EXPECT_EQ(ReadAll(path), expected);
    }
}
// A file whose kind cannot be told is not written: it could not be cut to the report's length.
TEST(CReportFileTest, AFileThatCannotBeStatedIsLeftAsItWas)
{
    CTempDir dir;
    const std::string path = dir.Path("report.txt");
    const std::string older(200000, 'X');
    std::ofstream(path) << older;
    CReportFile file;
    ArmFileFaults({{EFileCall::Stat, 1, EFault::Fail, EIO}});
    const bool created = file.Create(path);
    const int error = errno;
    ArmFileFaults({});
    EXPECT_FALSE(created);
    EXPECT_EQ(error, EIO);
    EXPECT_TRUE(file.Failed());
    EXPECT_EQ(ReadAll(path), older);
}
} // namespace

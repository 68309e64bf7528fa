#include "document/CComparisonState.h"
#include "patch/CPatchApplier.h"
#include "patch/SavePatch.h"
#include "support/CScriptedHost.h"
#include "support/CTempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace
{
using CBytes = std::vector<std::uint8_t>;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct CRecordSeen
{
    std::uint64_t nOffset;
    std::uint64_t nLength;
    bool bRun;
};

// A reader of IPS written here from the format alone, to check the writer against: it applies patch to
// file and notes the records, or gives nothing for a patch it cannot read.
std::optional<std::string> ApplyIps(const std::string& patch, std::string file,
                                    std::vector<CRecordSeen>& seen)
{
    const auto number = [&patch](std::size_t at, int bytes)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | static_cast<unsigned char>(patch.at(at + i));
        return value;
    };
    if (patch.compare(0, 5, "PATCH") != 0)
        return std::nullopt;
    std::size_t at = 5;
    while (patch.compare(at, 3, "EOF") != 0)
    {
        const std::uint64_t offset = number(at, 3);
        std::uint64_t length = number(at + 3, 2);
        const bool bRun = length == 0;
        at += 5;
        if (bRun)
        {
            length = number(at, 2);
            at += 3;
        }
        if (file.size() < offset + length)
            file.resize(offset + length);
        for (std::uint64_t i = 0; i < length; ++i)
            file[offset + i] = bRun ? patch.at(at - 1) : patch.at(at + i);
        if (!bRun)
            at += length;
        seen.push_back({offset, length, bRun});
    }
    at += 3;
    if (patch.size() == at + 3)
        file.resize(number(at, 3));
    else if (patch.size() != at)
        return std::nullopt;
    return file;
}

struct CIpsCase
{
    const char* pszName;
    std::size_t nSize;
    std::size_t nSecondSize;
    std::vector<std::pair<std::size_t, std::size_t>> changed; // runs of changed bytes: where, how many
    std::size_t nEqualRun;                                    // where the second holds 20 equal bytes, or 0
};

class CIpsRoundTrip : public ::testing::TestWithParam<CIpsCase>
{
protected:
    CTempDir m_dir;
};

// What the writer makes, an independent reader and Kiv's reader both apply to the first file to give
// the second, with records of at most 65,535 bytes, none at 0x454F46, and run-length records for runs.
TEST_P(CIpsRoundTrip, MakesTheSecondFile)
{
    const CIpsCase& c = GetParam();
    std::mt19937 random(3);
    CBytes first(c.nSize);
    for (auto& byte : first)
        byte = static_cast<std::uint8_t>(random());
    CBytes second(first.begin(), first.begin() + std::min(c.nSize, c.nSecondSize));
    while (second.size() < c.nSecondSize)
        second.push_back(static_cast<std::uint8_t>(random()));
    for (const auto& [at, count] : c.changed)
        for (std::size_t i = at; i < at + count; ++i)
            second[i] = static_cast<std::uint8_t>(~second[i]);
    if (c.nEqualRun != 0)
        std::fill_n(second.begin() + static_cast<std::ptrdiff_t>(c.nEqualRun), 20, 0x5A);
    const std::string firstPath = m_dir.Write("first", first);
    const std::string secondPath = m_dir.Write("second", second);

    CScriptedHost host;
    host.answers = {EAnswer::Yes};
    CComparisonState state(host, host);
    ASSERT_TRUE(state.OpenFile(kFirstSide, firstPath));
    ASSERT_TRUE(state.OpenFile(kSecondSide, secondPath));
    const COptionValues values;
    const CRunEnd end = state.Compare(values);
    const std::string patchPath = m_dir.Path("patch.ips");
    const CWriteResult written = SavePatch(state, EPatchKind::Ips, end, patchPath);
    ASSERT_EQ(written.eOutcome, EWriteOutcome::Completed) << written.strError;

    const std::string expected(second.begin(), second.end());
    std::vector<CRecordSeen> seen;
    EXPECT_EQ(ApplyIps(ReadAll(patchPath), std::string(first.begin(), first.end()), seen), expected);
    bool bRun = false;
    for (const CRecordSeen& record : seen)
    {
        EXPECT_LE(record.nLength, 65535u);
        EXPECT_NE(record.nOffset, 0x454F46u);
        bRun = bRun || record.bRun;
    }
    EXPECT_EQ(bRun, c.nEqualRun != 0);

    CPatchApplier applier;
    ASSERT_EQ(applier.Check(patchPath, firstPath, false).eOutcome, EApplyOutcome::Applies);
    ASSERT_EQ(applier.WriteTo(m_dir.Path("made")).eOutcome, EApplyOutcome::Applies);
    EXPECT_EQ(ReadAll(m_dir.Path("made")), expected);
    CPatchApplier again;
    EXPECT_EQ(again.Check(patchPath, secondPath, false).eOutcome,
              first == second ? EApplyOutcome::Applies : EApplyOutcome::AlreadyApplied);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, CIpsRoundTrip,
    ::testing::Values(CIpsCase{"Few", 5000, 5000, {{3, 1}, {100, 7}, {4999, 1}}, 0},
                      CIpsCase{"Longer", 5000, 6000, {{10, 2}}, 0},
                      CIpsCase{"Shorter", 5000, 4000, {{10, 2}}, 0},
                      CIpsCase{"EqualBytes", 5000, 5000, {}, 1000},
                      CIpsCase{"LongRun", 300000, 300000, {{1000, 200000}}, 0},
                      CIpsCase{"AtEofOffset", 0x454F50, 0x454F50, {{0x454F46, 3}, {0x454F40, 1}}, 0},
                      CIpsCase{"RunAtEofOffset", 0x454F80, 0x454F80, {}, 0x454F46}),
    [](const auto& info) { return std::string(info.param.pszName); });

class CIpsPatchTest : public ::testing::Test
{
protected:
    CTempDir m_dir;

    CWriteResult Save(const std::string& first, const std::string& second, bool bAlign)
    {
        CScriptedHost host;
        host.answers = {EAnswer::Yes};
        CComparisonState state(host, host);
        EXPECT_TRUE(state.OpenFile(kFirstSide, first));
        EXPECT_TRUE(state.OpenFile(kSecondSide, second));
        COptionValues values;
        values.bAlign = bAlign;
        const CRunEnd end = state.Compare(values);
        return SavePatch(state, EPatchKind::Ips, end, m_dir.Path("patch.ips"));
    }

    static void Sparse(const std::string& path, std::uint64_t size, std::optional<std::uint64_t> xAt)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc).close();
        std::filesystem::resize_file(path, size);
        if (xAt)
        {
            std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(static_cast<std::streamoff>(*xAt));
            file.put('x');
        }
    }
};

// What IPS cannot hold is refused with the reason, and no patch file is left.
TEST_F(CIpsPatchTest, WhatIpsCannotHoldIsRefused)
{
    const std::string a = m_dir.Path("a");
    const std::string b = m_dir.Path("b");
    Sparse(a, (16u << 20) + 100, std::nullopt);
    Sparse(b, (16u << 20) + 100, (16u << 20) + 5);
    CWriteResult result = Save(a, b, false);
    EXPECT_EQ(result.eOutcome, EWriteOutcome::Failed);
    EXPECT_NE(result.strError.find("16 MiB"), std::string::npos) << result.strError;

    Sparse(b, (16u << 20) + 10, std::nullopt);
    result = Save(a, b, false);
    EXPECT_EQ(result.eOutcome, EWriteOutcome::Failed);
    EXPECT_NE(result.strError.find("cuts no file"), std::string::npos) << result.strError;

    std::ofstream(a, std::ios::binary | std::ios::trunc)
        << std::string(5000, 'a') + "xyz" + std::string(5000, 'b');
    std::ofstream(b, std::ios::binary | std::ios::trunc) << std::string(5000, 'a') + std::string(5000, 'b');
    result = Save(a, b, true);
    EXPECT_EQ(result.eOutcome, EWriteOutcome::Failed);
    EXPECT_NE(result.strError.find("no gaps"), std::string::npos) << result.strError;
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("patch.ips")));
}

struct CBadIps
{
    const char* pszName;
    std::string strPatch;
    std::string strWhere;
    std::string strText;
};

class CBadIpsPatch : public CIpsPatchTest, public ::testing::WithParamInterface<CBadIps>
{
};

TEST_P(CBadIpsPatch, IsRefusedWithTheOffset)
{
    const CBadIps& c = GetParam();
    const std::string file = m_dir.Path("file");
    std::ofstream(file, std::ios::binary) << "abcdefgh";
    const std::string patch = m_dir.Path("patch");
    std::ofstream(patch, std::ios::binary) << c.strPatch;
    CPatchApplier applier;
    const CApplyEnd end = applier.Check(patch, file, std::string(c.pszName) == "Reversed");
    ASSERT_EQ(end.eOutcome, EApplyOutcome::BadPatch);
    EXPECT_EQ(end.error->strWhere, c.strWhere);
    EXPECT_NE(end.error->strText.find(c.strText), std::string::npos) << end.error->strText;
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, CBadIpsPatch,
    ::testing::Values(CBadIps{"NoEof", "PATCH\0\0\1\0\1A"s, "offset 11", "truncated"},
                      CBadIps{"CutRecord", "PATCH\0\0\1\0\5AB"s, "offset 5", "ends early"},
                      CBadIps{"CutRunRecord", "PATCH\0\0\1\0\0\0"s, "offset 5", "run-length"},
                      CBadIps{"EmptyRun", "PATCH\0\0\1\0\0\0\0AEOF"s, "offset 5", "no bytes"},
                      CBadIps{"Past16MiB", "PATCH\xFF\xFF\xFF\0\2ABEOF"s, "offset 5", "past 16 MiB"},
                      CBadIps{"RunPast16MiB", "PATCH\xFF\xFF\xF0\0\0\1\0AEOF"s, "offset 5", "past 16 MiB"},
                      CBadIps{"ShortSize", "PATCHEOF\0\1"s, "offset 8", "cut short"},
                      CBadIps{"Trailing", "PATCHEOF\0\0\1\0"s, "offset 8", "follow the end"},
                      CBadIps{"Reversed", "PATCHEOF"s, "offset 0", "one way"}),
    [](const auto& info) { return std::string(info.param.pszName); });

// A record that starts past the end of the file as the records before it left it is a conflict;
// records in any order, overlapping ones too, apply in the order of the file.
TEST_F(CIpsPatchTest, RecordsApplyInTheirOrder)
{
    const std::string file = m_dir.Path("file");
    std::ofstream(file, std::ios::binary) << "abcdefgh";
    const std::string patch = m_dir.Path("patch");
    std::ofstream(patch, std::ios::binary) << "PATCH\0\0\6\0\3XYZ\0\0\1\0\0\0\3-\0\0\x09\0\1!\0\0\7\0\1+EOF"s;
    CPatchApplier applier;
    ASSERT_EQ(applier.Check(patch, file, false).eOutcome, EApplyOutcome::Applies);
    ASSERT_EQ(applier.WriteTo(m_dir.Path("out")).eOutcome, EApplyOutcome::Applies);
    EXPECT_EQ(ReadAll(m_dir.Path("out")), "a---efX+Z!");

    std::ofstream(patch, std::ios::binary | std::ios::trunc) << "PATCH\0\0\x0A\0\1!EOF"s;
    const CApplyEnd end = applier.Check(patch, file, false);
    ASSERT_EQ(end.eOutcome, EApplyOutcome::Conflicts);
    EXPECT_EQ(end.check.conflicts.at(0).nAddress, 10u);
}
} // namespace

#pragma once

#include "compare/CScanSource.h"
#include "document/CComparisonState.h"
#include "support/CScriptedHost.h"
#include "support/CTempDir.h"
#include "support/OptionValues.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using CBytes = std::vector<std::uint8_t>;

// Two files in a temporary folder, opened into a comparison state that talks to a scripted host.
class CCompareFixture : public ::testing::Test
{
protected:
    CTempDir m_dir;
    CScriptedHost m_host;
    CComparisonState m_state{m_host, m_host};

    void OpenPair(const CBytes& first, const CBytes& second)
    {
        ASSERT_TRUE(m_state.OpenFile(kFirstSide, m_dir.Write("first.bin", first)));
        ASSERT_TRUE(m_state.OpenFile(kSecondSide, m_dir.Write("second.bin", second)));
    }

    // Values of a display-mode run with the maximum limit and the additional options off.
    static COptionValues Display()
    {
        COptionValues values;
        values.eMode = ECompareMode::Display;
        values.eInterruption = EInterruption::Maximum;
        return values;
    }

    std::string LastText() const
    {
        return m_host.messages.empty() ? std::string() : m_host.messages.back().strText;
    }

    // The run has ended: nothing is left busy, the bar is gone and pane 0 is empty.
    void ExpectIdle() const
    {
        EXPECT_FALSE(m_state.m_busy.IsBusy());
        EXPECT_FALSE(m_state.m_busy.m_bEscape);
        EXPECT_FALSE(m_host.bProgressVisible);
        EXPECT_FALSE(m_host.bRunMode);
        EXPECT_EQ(m_host.strPane0, "");
        EXPECT_EQ(m_host.nLamp, ELamp::Idle);
        EXPECT_EQ(m_host.nWaitCursor, 0);
    }
};

// The bytes i * 7 + 3 (modulo 256) for i from 0, of the given length: no byte equals its neighbours.
inline CBytes Counting(std::size_t size)
{
    CBytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

// Seeded bytes, each below alphabet.
inline CBytes RandomBytes(std::mt19937_64& random, std::size_t size, unsigned alphabet = 256)
{
    CBytes bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random() % alphabet);
    return bytes;
}

// A copy of bytes with the given positions changed.
inline CBytes Changed(CBytes bytes, const std::vector<std::size_t>& positions)
{
    for (std::size_t p : positions)
        bytes[p] = static_cast<std::uint8_t>(~bytes[p]);
    return bytes;
}

// A copy of bytes with one byte in every sizeof(CDiscrepancy) changed: the records of a comparison block
// take as many bytes as the block, so workers hold at most 2 x threads blocks of them ahead of the merge,
// besides the block each is reading.
inline CBytes RecordsFillEveryBlock(CBytes bytes)
{
    for (std::size_t p = 5; p < bytes.size(); p += sizeof(CDiscrepancy))
        bytes[p] = static_cast<std::uint8_t>(~bytes[p]);
    return bytes;
}

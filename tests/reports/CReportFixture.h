#pragma once

#include "document/CComparisonState.h"
#include "reports/WriteRecords.h"
#include "support/CScriptedHost.h"
#include "support/CTempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

// A state filled by hand with a small store, a temporary folder for the reports, and file reading.
class CReportFixture : public ::testing::Test
{
protected:
    std::string Path(const std::string& name) const { return m_dir.Path(name); }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The store of the golden reports: every kind of cell the writers treat specially.
    void FillGoldenStore(bool bTwoAddresses)
    {
        struct
        {
            std::uint64_t nAddress;
            std::uint8_t nFirst, nSecond;
        } rows[] = {{0x10, 65, 66},        {0x11, 0, 10},          {0x1A0, 233, 255},    {0x1A1, 59, 34},
                    {0xFFFFFFFFFF, 9, 13}, {0x10000000000, 60, 7}, {0x2000, 0x81, 0x80}, {0x2001, 38, 39},
                    {0x2002, 0xB3, 0xE1},  {0x2003, 127, 1}};
        m_state.Slot(kFirstSide).m_strPath = "/data/A&B/first.bin";
        m_state.Slot(kSecondSide).m_strPath = "/data/\xC3\xA9t\xC3\xA9 <x>/second.bin";
        m_state.m_settings.m_bAdditional = bTwoAddresses;
        for (const auto& row : rows)
            Add(row.nAddress, row.nFirst, row.nSecond, bTwoAddresses ? 0x30 : 0);
    }

    // count records of plain letters, one address apart.
    void FillPlainStore(std::size_t count)
    {
        m_state.Slot(kFirstSide).m_strPath = "/a";
        m_state.Slot(kSecondSide).m_strPath = "/b";
        for (std::size_t i = 0; i < count; ++i)
            Add(i, static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>('a' + i % 26), 0);
    }

    // The store of an aligned comparison: a gap of 10 bytes in the second file, a discrepancy, a gap of
    // 300 bytes in the first.
    void FillAlignedStore()
    {
        m_state.Slot(kFirstSide).m_strPath = "/a";
        m_state.Slot(kSecondSide).m_strPath = "/b";
        m_state.m_settings.m_bAlign = true;
        AddGap(EGap::InSecond, 0x3E8, 0x3E8, 10);
        Add(0xC350, 'A', 'B', 10);
        AddGap(EGap::InFirst, 0x249F0, 0x249FA, 300);
    }

    void AddGap(EGap eGap, std::uint64_t first, std::uint64_t second, std::uint64_t length)
    {
        CDiscrepancy gap;
        gap.m_eGap = eGap;
        gap.m_nFirstAddress = first;
        gap.m_nSecondAddress = second;
        gap.SetGapLength(length);
        m_state.m_arrDiscrepancies.Append({gap}, m_state.m_arrDiscrepancies.size(), {});
    }

    void Add(std::uint64_t address, std::uint8_t first, std::uint8_t second, std::uint64_t shift)
    {
        CDiscrepancy record;
        record.m_nFirstAddress = address;
        record.m_nSecondAddress = address + shift;
        record.m_nFirstByte = first;
        record.m_nSecondByte = second;
        m_state.m_arrDiscrepancies.Append({record}, m_state.m_arrDiscrepancies.size(), {});
    }

    // After every writer, whichever way it ended, Kiv accepts commands again.
    void ExpectIdle() const
    {
        EXPECT_FALSE(m_state.m_busy.IsBusy());
        EXPECT_FALSE(m_state.m_busy.m_bEscape);
        EXPECT_FALSE(m_host.bProgressVisible);
        EXPECT_EQ(m_host.strPane0, "");
        EXPECT_EQ(m_host.nWaitCursor, 0);
    }

    CTempDir m_dir;
    // As a front end does with the result of a report or an export: shows what failed, if anything did.
    CWriteResult ShowFailure(CWriteResult result)
    {
        if (result.failure)
            m_host.MessageBox(*result.failure);
        return result;
    }

    CScriptedHost m_host;
    CComparisonState m_state{m_host, m_host};
};

// A repair of more discrepancies than the store holds runs a pass after each comparison of the rest: the
// passes are one edit, with one lock, one backup, the files as the first comparison found them, and the
// counts of the whole repair in what it says.
#include "edit/CEditFixture.h"
#include "platform/CReadFile.h"
#include "platform/FileCalls.h"

#include <cerrno>

namespace
{
constexpr std::size_t kSize = 1200000; // 1 000 000 discrepancies in the first pass, 200 000 in the second

class CRepairAcrossPasses : public CEditFixture
{
protected:
    CRepairAcrossPasses()
    {
        m_good = Counting(kSize);
        m_bad = m_good;
        for (std::uint8_t& byte : m_bad)
            byte = static_cast<std::uint8_t>(~byte);
    }

    CRunEnd CompareForRepair()
    {
        OpenPair(m_good, m_bad);
        COptionValues values = Display();
        values.eMode = ECompareMode::FirstMaster;
        const CRunEnd end = m_state.Compare(values);
        m_host.messages.clear();
        return end;
    }

    // The rest of the range after a comparison that stopped at the store's limit.
    CRunEnd CompareRest(const CRunEnd& end)
    {
        COptionValues values = Display();
        values.eMode = ECompareMode::FirstMaster;
        values.bAdditional = true;
        values.eFirstStart = values.eSecondStart = EStart::Forward;
        values.strFirstStart = std::to_string(end.nFirstNext);
        values.strSecondStart = std::to_string(end.nSecondNext);
        values.eByteCount = EByteCount::Given;
        values.strByteCount = std::to_string(end.nRemaining);
        return m_state.Compare(values);
    }
};

// What happens between the passes, or during the second: a second editor finds the file locked and
// replaces no backup; a master changed and put back at its time is not compared again and written from;
// a failure in the second pass counts the bytes of both. The original stays in the backup throughout.
TEST_F(CRepairAcrossPasses, ThePassesAreOneEdit)
{
    const struct
    {
        const char* pszCase;
        std::function<void()> between;
        std::vector<CFileFault> faults; // armed for the second pass's comparison and writes
        EEditOutcome eOutcome;
        std::string strMessage;
    } cases[] = {
        {"a second editor between the passes",
         [this]
         {
             CScriptedHost other;
             CComparisonState second(other, other);
             ASSERT_TRUE(second.OpenFile(kFirstSide, First()));
             ASSERT_TRUE(second.OpenFile(kSecondSide, Second()));
             COptionValues values = Display();
             values.eMode = ECompareMode::FirstMaster;
             second.Compare(values);
             second.m_arrDiscrepancies.SetChecked(0, second.m_arrDiscrepancies.size() - 1, true);
             other.answers = {EAnswer::Yes, EAnswer::Yes, EAnswer::Yes};
             EXPECT_EQ(EditFromMaster(second, kSecondSide, true).eOutcome, EEditOutcome::Refused);
             EXPECT_NE(other.messages.back().strText.find("is being edited by another program"),
                       std::string::npos);
         },
         {},
         EEditOutcome::Completed,
         "1 200 000 bytes have been substituted by master file data"},
        {"the master changed between the passes",
         [this] { ChangeKeepingTime(First(), kSize - 10); },
         {},
         EEditOutcome::Failed,
         "first.bin\nchanged while it was edited: 1 000 000 of the 1 000 000 ticked bytes were "
         "written\n\nThe "
         "backup file "},
        {"fsync fails in the second pass",
         {},
         {{EFileCall::Sync, 1, EFault::Fail, EIO}},
         EEditOutcome::Failed,
         "1 200 000 of the 1 200 000 ticked bytes were written, but putting them on the disk failed: "
         "Input/output "
         "error\n\nThe backup file "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        m_host = CScriptedHost();
        std::error_code error;
        std::filesystem::remove(m_dir.Path("second.kivbak"), error);
        const CRunEnd first = CompareForRepair();
        ASSERT_TRUE(first.LimitReached());
        CMasterRepair repair(m_state, kSecondSide, true);
        TickAll();
        m_host.answers = {EAnswer::Yes, EAnswer::Yes};
        const CEditEnd pass1 = repair.Pass();
        ASSERT_EQ(pass1.eOutcome, EEditOutcome::Completed);
        EXPECT_EQ(pass1.nWritten, 1000000u);
        if (c.between)
            c.between();
        ArmFileFaults(c.faults);
        const CRunEnd rest = CompareRest(first);
        EXPECT_FALSE(rest.LimitReached());
        TickAll();
        const CEditEnd pass2 = repair.Pass();
        ArmFileFaults({});
        repair.Complete();
        EXPECT_EQ(pass2.eOutcome, c.eOutcome);
        EXPECT_TRUE(Shown(c.strMessage)) << LastText();
        EXPECT_EQ(ReadAll(m_dir.Path("second.kivbak")), m_bad);
        const CBytes now = ReadAll(m_dir.Path("second.bin"));
        if (c.eOutcome == EEditOutcome::Completed)
        {
            EXPECT_EQ(now, m_good);
        }
        else
        {
            // The first pass's bytes are on the disk; the second pass wrote only when nothing changed.
            const bool bSecondPassWrote = !c.faults.empty();
            EXPECT_EQ(now[kSize - 10] == m_good[kSize - 10], bSecondPassWrote);
            EXPECT_TRUE(std::equal(now.begin(), now.begin() + 1000000, m_good.begin()));
            EXPECT_FALSE(Shown("Completed editing file"));
        }
        ExpectIdle();
    }
}
} // namespace

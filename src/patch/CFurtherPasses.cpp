#include "patch/CFurtherPasses.h"

#include "document/CMessage.h"

namespace
{
// The options of a further pass: the rest of both files from where the last one stopped.
COptionValues RestOfFiles(const CResolvedSettings& settings, const CRunEnd& last)
{
    COptionValues values;
    values.eMode = settings.m_nCompareMode;
    values.bAlign = settings.m_bAlign;
    values.bAdditional = true;
    values.eFirstStart = EStart::Forward;
    values.strFirstStart = std::to_string(last.nFirstNext);
    values.eSecondStart = EStart::Forward;
    values.strSecondStart = std::to_string(last.nSecondNext);
    values.eByteCount = EByteCount::ToEnd;
    return values;
}
} // namespace

CFurtherPasses::CFurtherPasses(CComparisonState& compared)
    : m_compared(compared), m_host(compared.Host()), m_state(m_host)
{
    m_state.m_nCompareThreads = compared.m_nCompareThreads;
    m_state.m_nAlignWindow = compared.m_nAlignWindow;
}

bool CFurtherPasses::Open()
{
    for (const ESide side : {kFirstSide, kSecondSide})
    {
        const CResult opened = m_state.OpenFile(side, m_compared.Slot(side).m_strPath);
        if (!opened)
        {
            if (opened.failure)
                m_compared.Host().MessageBox(WithReason(*opened.failure, opened.strError));
            return false;
        }
        const std::optional<CFileIdentity> now = m_state.Slot(side).m_hFile.Identity();
        if (!now || now != m_compared.Slot(side).m_compared)
        {
            m_compared.Host().MessageBox(
                MakeMessage(EMessage::ChangedWhileCompared, m_compared.Slot(side).m_strPath));
            return false;
        }
    }
    m_bOpen = true;
    return true;
}

bool CFurtherPasses::SameFiles() const
{
    return m_state.ResultsEditable() &&
           m_state.Slot(kFirstSide).m_compared == m_compared.Slot(kFirstSide).m_compared &&
           m_state.Slot(kSecondSide).m_compared == m_compared.Slot(kSecondSide).m_compared;
}

CRunEnd CFurtherPasses::Next(const CRunEnd& last)
{
    if (!m_bOpen && !Open())
        return CRunEnd::NotRun();
    const CRunEnd end = m_state.Compare(RestOfFiles(m_compared.m_settings, last));
    if (end.Interrupted() || end.eEnding == ERunEnding::Failed)
        return end;
    if (!SameFiles())
    {
        // The pass saw the files unchanged, yet they are not in the state the first run compared.
        const ESide side = m_state.Slot(kFirstSide).m_compared == m_compared.Slot(kFirstSide).m_compared
                               ? kSecondSide
                               : kFirstSide;
        m_compared.Host().MessageBox(
            MakeMessage(EMessage::ChangedWhileCompared, m_compared.Slot(side).m_strPath));
        return CRunEnd::NotRun();
    }
    return end;
}

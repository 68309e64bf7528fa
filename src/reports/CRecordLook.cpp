#include "reports/CRecordLook.h"

#include "document/CComparisonState.h"

CRecordLook LookOf(const CComparisonState& state)
{
    return {state.m_settings.m_bAdditional, state.m_nRadix, state.m_bOemDecode};
}

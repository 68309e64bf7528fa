/*
 * Turns callers away while busy, posting Esc through the host.
 */
#include "compare/CBusyState.h"

#include "compare/CHost.h"

bool CBusyState::RefuseIfBusy(CHost& host) const
{
    if (!IsBusy())
        return false;
    host.PostEscape();
    return true;
}

/*
 * Turns a request down while busy, posting Esc in its place.
 */
#include "document/CBusyState.h"

#include "document/CHost.h"

bool CBusyState::RefuseIfBusy(CHost& host) const
{
    if (!IsBusy())
        return false;
    host.PostEscape();
    return true;
}

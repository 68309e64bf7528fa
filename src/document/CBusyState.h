#pragma once

class CHost;

// Whether a long operation runs, and whether the person asked to interrupt it. Busy is held by guards
// and lasts while any guard lives, so an operation that ends inside another one leaves the outer one
// busy.
class CBusyState
{
public:
    class CGuard
    {
    public:
        explicit CGuard(CBusyState& state) : m_state(state) { ++m_state.m_nGuards; }
        ~CGuard() { --m_state.m_nGuards; }
        CGuard(const CGuard&) = delete;
        CGuard& operator=(const CGuard&) = delete;

    private:
        CBusyState& m_state;
    };

    bool IsBusy() const { return m_nGuards > 0; }
    // While busy, posts Esc (so that the running operation asks its question) and returns true.
    bool RefuseIfBusy(CHost& host) const;

    bool m_bEscape = false; // the user asked to interrupt the running operation

private:
    int m_nGuards = 0;
};

#pragma once

class CComparisonState;

// How records look wherever they are written, printed or exported: the layout (one address column, or
// two when the additional options were in force in the last comparison), the code radix (2, 8, 10 or 16)
// and the character decoding (OEM or ANSI). Taken from the state when the writing starts.
struct CRecordLook
{
    bool bTwoAddresses = false;
    int nRadix = 10;
    bool bOem = false;
};

CRecordLook LookOf(const CComparisonState& state);

#pragma once

#include "patch/IPatchSink.h"

#include <cstdint>

class CFileEdit;

// The sink that writes each entry's NEW into the edited file at its address, through the edit (which
// watches the file and reads every byte back when it commits). The patch must change bytes only where
// they are (CPatchCheck::bInPlace). A write that fails stops the reading; the edit keeps why. The writes
// kept at the check (CRecordedWrites) go through Put.
class CInPlaceWrites : public IPatchSink
{
public:
    explicit CInPlaceWrites(CFileEdit& edit) : m_edit(edit) {}

    bool Files(const CPatchFile&, const CPatchFile&) override { return true; }
    bool Begin(EPatchEntry, std::uint64_t, std::uint64_t y, std::uint64_t) override
    {
        m_nAt = y;
        return true;
    }
    bool Old(std::string_view) override { return true; }
    bool New(std::string_view piece) override;
    bool End(std::uint64_t, std::uint64_t) override { return true; }
    bool Finish() override { return true; }

    // Writes bytes at offset, and looks at the file's name now and then; false when the edit failed.
    bool Put(std::uint64_t offset, std::string_view bytes);

private:
    CFileEdit& m_edit;
    std::uint64_t m_nAt = 0;
    std::uint64_t m_nSinceWatch = 0;
};

#pragma once

#include "patch/CPatch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where a patch reader delivers a patch as it reads it, so that no entry's bytes need to be held: the
// files, then for each entry its start, its OLD and NEW bytes in pieces (in either order, each in
// order), and its end with the lengths. A reader has checked what it delivers to be consistent so far: the
// entries come in address order, never overlap, and the stretches between them are equally long in both
// files. A call that returns false stops the reading (the sink failed; it knows why).
class IPatchSink
{
public:
    virtual ~IPatchSink() = default;

    virtual bool Files(const CPatchFile& source, const CPatchFile& target) = 0;
    virtual bool Begin(EPatchEntry kind, std::uint64_t x, std::uint64_t y, std::uint64_t line) = 0;
    virtual bool Old(std::string_view piece) = 0;
    virtual bool New(std::string_view piece) = 0;
    virtual bool End(std::uint64_t oldLength, std::uint64_t newLength) = 0;
    // After the last entry.
    virtual bool Finish() = 0;
};

// Where a patch is bad, for the message: "line N" of a text patch or "offset N" of a binary one, and what
// is wrong there.
struct CPatchError
{
    std::string strWhere;
    std::string strText;
};

// How a reading ended: whole, stopped by the sink, or at a bad place of the patch.
struct CPatchReadEnd
{
    bool bStopped = false;
    std::optional<CPatchError> error;

    bool Whole() const { return !bStopped && !error; }
};

#pragma once

#include "document/CMessage.h"

#include <optional>
#include <string>
#include <utility>

// How an operation of the core that may fail ended: done, or not done. A failure carries the message that
// tells the person what failed (the front end shows it; the core shows none) and why, in the system's
// words (the errno text of the failed call), which may be empty. An operation refused because another
// one runs is not done and has nothing to show: the running one was asked to stop instead.
struct CResult
{
    bool bDone = true;
    std::optional<CMessage> failure;
    std::string strError;

    explicit operator bool() const { return bDone; }

    static CResult Failed(CMessage what, std::string why) { return {false, std::move(what), std::move(why)}; }
    static CResult Refused() { return {false, std::nullopt, {}}; }
};

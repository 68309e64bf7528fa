#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// Where two files that slipped apart (bytes inserted into or removed from one of them) run together
// again. Offsets count from a starting point in each file: offset i of the first file and offset j of the
// second realign when the length bytes from there are equal. Searched are offsets 0 to window in both
// files; the realignment chosen is the one with the smallest min(i, j), then the smallest |j - i|, then
// j > i. Offsets i = j mean that the files need no shift there.
struct CRealignment
{
    std::uint64_t nFirst = 0;
    std::uint64_t nSecond = 0;
};

struct CRealignmentSearch
{
    bool bStopped = false;             // the progress function asked to stop; nothing was found
    std::optional<CRealignment> found; // empty: no realignment within the window
};

// Called now and then with the work done so far and the whole work (both only grow); returns true to stop.
using FSearchProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Searches first[0, firstSize) and second[0, secondSize), each holding its file from its starting point
// on (window + length bytes are enough; fewer at a file's end). Time and memory are linear in the window:
// tables of the hashes at the offsets of one file, and a walk over the other's offsets, every match
// verified by comparing the bytes. The first near offsets of each file are searched first, in tables
// small enough for the caches; the answer is the same for any near of at least 1. When the whole window
// must be searched, its stretches are grouped by hash into tables of about groupSize stretches each, for
// the caches too, and nThreads threads share the groups out (joined before it returns; progress is called
// on the caller's thread only); the answer is the same for any groupSize and nThreads of at least 1.
CRealignmentSearch FindRealignment(const std::uint8_t* first, std::size_t firstSize,
                                   const std::uint8_t* second, std::size_t secondSize, std::size_t window,
                                   std::size_t length, const FSearchProgress& progress, unsigned nThreads = 1,
                                   std::size_t near = std::size_t{1} << 16,
                                   std::size_t groupSize = std::size_t{1} << 13);

// Makes a benchmark fixture: a firmware-like FIRST file of MIB mebibytes (code-like random bytes, padding
// runs of 0x00 and 0xFF, repeated tables) and SECOND made from it by EDITS small edits spread evenly over
// it, each an insertion, a removal or a substitution of 1 to 256 random bytes, the same every time. Both
// are written piece by piece, so that a pair of many gigabytes takes little memory. SHAPE makes FIRST of
// another kind: "periodic:P" one random pattern of P bytes repeated, "zeros" nothing but zero bytes. The
// edits' cost (the bytes inserted and removed, and the substituted bytes that differ) goes to standard
// output.
//
//   kiv-firmware-pair FIRST SECOND MIB EDITS [SHAPE]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
using CBytes = std::vector<std::uint8_t>;
constexpr std::size_t kPiece = 64 << 20;

// The first file's bytes [at, at + count) of a periodic file: the pattern from at on.
void PeriodicPiece(const CBytes& pattern, std::size_t at, std::size_t count, CBytes& bytes)
{
    bytes.resize(count);
    for (std::size_t k = 0; k < count; ++k)
        bytes[k] = pattern[(at + k) % pattern.size()];
}

// The first file's bytes [at, at + count): random, then the runs that start in the piece (none crosses
// into the next: a run ends at the piece's end).
void FirmwarePiece(std::mt19937_64& random, std::size_t count, CBytes& bytes)
{
    bytes.resize(count);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    for (std::size_t at = random() % (1 << 20); at < count; at += (1 << 20) + random() % (4 << 20))
    {
        const std::size_t length = std::min<std::size_t>(4096 + random() % (256 << 10), count - at);
        const std::size_t period = random() % 3 == 0 ? 4 + random() % 60 : 1;
        const std::uint8_t fill = random() % 2 == 0 ? 0x00 : 0xFF;
        for (std::size_t k = 0; k < length; ++k)
            bytes[at + k] = period == 1 ? fill : bytes[at + k % period];
    }
}

// The second file's bytes for the first file's piece from offset at on; the edits lie every step bytes
// from step / 2 on, and a removal that crosses the piece's end goes on into the next (skip).
void EditPiece(std::mt19937_64& random, const CBytes& piece, std::size_t at, std::size_t step,
               std::size_t& skip, CBytes& out, std::uint64_t& cost)
{
    out.clear();
    std::size_t from = std::min(skip, piece.size());
    skip -= from;
    std::size_t next = step / 2 + (at + from + step - step / 2 - 1) / step * step - at;
    for (; next < piece.size(); next += step)
    {
        if (next < from)
            continue;
        out.insert(out.end(), piece.begin() + static_cast<std::ptrdiff_t>(from),
                   piece.begin() + static_cast<std::ptrdiff_t>(next));
        const int kind = static_cast<int>(random() % 3);
        const std::size_t length = 1 + random() % 256;
        for (std::size_t k = 0; k < length && kind != 1; ++k)
        {
            out.push_back(static_cast<std::uint8_t>(random()));
            cost += kind == 0 || next + k >= piece.size() || out.back() != piece[next + k];
        }
        if (kind == 1)
            cost += length;
        from = kind == 0 ? next : next + length;
    }
    if (from > piece.size())
        skip = from - piece.size();
    else
        out.insert(out.end(), piece.begin() + static_cast<std::ptrdiff_t>(from), piece.end());
}
} // namespace

int main(int argc, char** argv)
{
    const std::string shape = argc == 6 ? argv[5] : "";
    const bool bPeriodic = shape.rfind("periodic:", 0) == 0;
    if ((argc != 5 && argc != 6) || (!shape.empty() && !bPeriodic && shape != "zeros"))
    {
        std::fprintf(stderr, "usage: kiv-firmware-pair FIRST SECOND MIB EDITS [periodic:P | zeros]\n");
        return 2;
    }
    const std::size_t size = std::strtoull(argv[3], nullptr, 10) << 20;
    const std::size_t edits = std::strtoull(argv[4], nullptr, 10);
    const std::size_t step = edits == 0 ? size + 1 : size / edits;
    // Two seeds that differ whatever the size and count (size + edits and size ^ edits are one number when
    // edits shares no bit with size): the edits' bytes must not repeat the file's.
    std::mt19937_64 bytes(size + edits), choices((size ^ edits) * 0x9E3779B97F4A7C15ull + 1);
    std::ofstream first(argv[1], std::ios::binary | std::ios::trunc);
    std::ofstream second(argv[2], std::ios::binary | std::ios::trunc);
    CBytes pattern(bPeriodic ? std::max<std::size_t>(1, std::strtoull(shape.c_str() + 9, nullptr, 10)) : 1,
                   0);
    for (auto& byte : pattern)
        byte = bPeriodic ? static_cast<std::uint8_t>(bytes()) : 0;
    CBytes piece, edited;
    std::size_t skip = 0;
    std::uint64_t cost = 0;
    for (std::size_t at = 0; at < size && first && second; at += kPiece)
    {
        if (shape.empty())
            FirmwarePiece(bytes, std::min(kPiece, size - at), piece);
        else
            PeriodicPiece(pattern, at, std::min(kPiece, size - at), piece);
        EditPiece(choices, piece, at, step, skip, edited, cost);
        first.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        second.write(reinterpret_cast<const char*>(edited.data()),
                     static_cast<std::streamsize>(edited.size()));
    }
    first.close();
    second.close();
    if (!first || !second)
    {
        std::perror("kiv-firmware-pair");
        return 2;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(cost));
    return 0;
}

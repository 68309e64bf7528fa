// Makes a benchmark fixture: a firmware-like FIRST file of MIB mebibytes (code-like random bytes, padding
// runs of 0x00 and 0xFF, repeated tables) and SECOND made from it by EDITS small edits spread evenly over
// it, each an insertion, a removal or a substitution of 1 to 256 random bytes, the same every time.
//
//   kiv-firmware-pair FIRST SECOND MIB EDITS
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

namespace
{
using CBytes = std::vector<std::uint8_t>;

CBytes Firmware(std::mt19937_64& random, std::size_t size)
{
    CBytes bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    for (std::size_t at = 0; at + (1 << 20) < size; at += (1 << 20) + random() % (4 << 20))
    {
        const std::size_t length = 4096 + random() % (256 << 10);
        const std::size_t period = random() % 3 == 0 ? 4 + random() % 60 : 1;
        const std::uint8_t fill = random() % 2 == 0 ? 0x00 : 0xFF;
        for (std::size_t k = 0; k < length; ++k)
            bytes[at + k] = period == 1 ? fill : bytes[at + k % period];
    }
    return bytes;
}

bool Save(const char* path, const CBytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: kiv-firmware-pair FIRST SECOND MIB EDITS\n");
        return 2;
    }
    const std::size_t size = std::strtoull(argv[3], nullptr, 10) << 20;
    const std::size_t edits = std::strtoull(argv[4], nullptr, 10);
    std::mt19937_64 random(size + edits);
    const CBytes first = Firmware(random, size);
    CBytes second;
    second.reserve(size + size / 64);
    const std::size_t step = edits == 0 ? size : size / edits;
    std::size_t from = 0;
    for (std::size_t at = step / 2; at + 256 < size && edits != 0; at += step)
    {
        second.insert(second.end(), first.begin() + from, first.begin() + at);
        const int kind = static_cast<int>(random() % 3);
        const std::size_t length = 1 + random() % 256;
        for (std::size_t k = 0; k < length && kind != 1; ++k)
            second.push_back(static_cast<std::uint8_t>(random()));
        from = kind == 0 ? at : at + length;
    }
    second.insert(second.end(), first.begin() + from, first.end());
    if (!Save(argv[1], first) || !Save(argv[2], second))
    {
        std::perror("kiv-firmware-pair");
        return 2;
    }
    return 0;
}

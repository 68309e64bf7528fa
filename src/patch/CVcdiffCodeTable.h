#pragma once

#include <array>
#include <cstdint>

// The instructions of VCDIFF.
enum class EVcdiffInstruction : std::uint8_t
{
    Noop,
    Add,
    Run,
    Copy
};

// One entry of a code table: up to two instructions, each with its size (0: given in the instructions
// section) and, for a copy, the mode of its address.
struct CVcdiffCode
{
    EVcdiffInstruction eFirst = EVcdiffInstruction::Noop;
    std::uint8_t nFirstSize = 0;
    std::uint8_t nFirstMode = 0;
    EVcdiffInstruction eSecond = EVcdiffInstruction::Noop;
    std::uint8_t nSecondSize = 0;
    std::uint8_t nSecondMode = 0;
};

// The default code table of RFC 3284, with the lookups that an encoder needs.
class CVcdiffCodeTable
{
public:
    static const CVcdiffCodeTable& Default();

    const CVcdiffCode& operator[](std::uint8_t code) const { return m_codes[code]; }
    // The code of an add of size alone: its own size when it has one, else the one whose size follows.
    std::uint8_t AddCode(std::uint64_t size) const;
    // The code of a copy of size in mode alone, as for AddCode.
    std::uint8_t CopyCode(std::uint64_t size, std::uint8_t mode) const;
    // The code of an add of addSize followed by a copy of copySize in mode, or -1 when there is none.
    int AddCopyCode(std::uint64_t addSize, std::uint64_t copySize, std::uint8_t mode) const;

private:
    CVcdiffCodeTable();

    std::array<CVcdiffCode, 256> m_codes;
};

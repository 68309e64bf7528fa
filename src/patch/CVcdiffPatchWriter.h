#pragma once

#include "patch/CPatchWriterBase.h"
#include "patch/CVcdiffAddressCache.h"

#include <cstdint>
#include <string>
#include <vector>

class CReportFile;

// Writes a VCDIFF patch (RFC 3284, the default code table, no secondary compression) to a report file:
// the target cut into windows of at most kWindow bytes, each copying the equal stretches from a segment
// of the source (the first file) and adding the bytes that differ, with the Adler-32 of the window's
// target (read from the target, the second file) as xdelta3 gives it. The entries must describe the whole
// files.
class CVcdiffPatchWriter : public CPatchWriterBase
{
public:
    static constexpr std::uint64_t kWindow = std::uint64_t{1} << 23;
    // The most source bytes one window's copies span.
    static constexpr std::uint64_t kMaxSegment = std::uint64_t{1} << 26;

    CVcdiffPatchWriter(CReportFile& file, const CReadFile& target) : m_file(file), m_target(target) {}

    bool NeedsHashes() const override { return false; }
    bool Begin(const CPatchFile& source, const CPatchFile& target, std::string_view firstName,
               std::string_view secondName) override;
    bool Change(std::uint64_t x, std::uint64_t y, std::uint8_t oldByte, std::uint8_t newByte) override;
    bool Gap(EPatchEntry kind, std::uint64_t x, std::uint64_t y, std::uint64_t length,
             const CReadFile& file) override;
    bool End() override;

private:
    struct CPiece
    {
        bool bCopy;
        std::uint64_t nAt; // a copy's source address; an add's start in m_strData
        std::uint64_t nLength;
    };

    // The equal stretch up to x of the source and y of the target.
    bool EqualTo(std::uint64_t x, std::uint64_t y);
    bool Copy(std::uint64_t at, std::uint64_t length);
    bool Add(std::string_view bytes);
    bool FlushWindow();
    void Encode(std::uint64_t segmentStart, std::uint64_t segmentLength, std::string& instructions,
                std::string& addresses);

    CReportFile& m_file;
    const CReadFile& m_target;
    CPatchFile m_source;
    CPatchFile m_targetFile;
    std::uint64_t m_nSourceAt = 0; // the next byte of the source not yet accounted for
    std::uint64_t m_nTargetAt = 0; // and of the target
    // The window being made.
    std::uint64_t m_nWindowStart = 0;
    std::uint64_t m_nWindowLength = 0;
    std::vector<CPiece> m_pieces;
    std::string m_strData;
    CVcdiffAddressCache m_cache;
};

#pragma once

#include "patch/CBackgroundSha256.h"
#include "patch/CForwardReader.h"
#include "patch/IPatchSink.h"

#include <cstdint>
#include <string>

class CReadFile;

// The sink that writes the patched file to a descriptor as the patch is read: the file's bytes up to
// each entry, the entry's NEW in place of its OLD, and the rest of the file after the last entry, with
// the SHA-256 of what it wrote (on a thread beside it), every byte of which it read back. The entries must
// have been checked against the file (CPatchChecker). A read or a write that fails stops the reading; Error()
// says what failed and why.
class CPatchedOutput : public IPatchSink
{
public:
    CPatchedOutput(const CReadFile& file, int fd);

    bool Files(const CPatchFile&, const CPatchFile&) override { return true; }
    bool Begin(EPatchEntry kind, std::uint64_t x, std::uint64_t y, std::uint64_t line) override;
    bool Old(std::string_view piece) override;
    bool New(std::string_view piece) override;
    bool End(std::uint64_t, std::uint64_t) override { return true; }
    bool Finish() override;

    const std::string& Error() const { return m_strError; }
    std::string Sha256() { return m_hash.HexDigest(); }

private:
    // The file's bytes from where the last entry ended up to offset.
    bool CopyTo(std::uint64_t offset);
    bool Write(std::string_view bytes);
    bool Flush();

    CForwardReader m_file;
    int m_fd;
    CBackgroundSha256 m_hash;
    std::string m_strBuffer;
    std::string m_strReadBack;
    std::uint64_t m_nFlushed = 0; // the bytes of the result written and read back
    std::uint64_t m_nAt = 0;      // the next byte of the file to copy
    std::string m_strError;
};

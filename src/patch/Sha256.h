#pragma once

#include <cstddef>
#include <string>

// SHA-256 of a stream of bytes, fed in pieces (OpenSSL's digest underneath). The hexadecimal form is the
// one patches carry: 64 lower-case digits.
class CSha256
{
public:
    CSha256();
    ~CSha256();
    CSha256(const CSha256&) = delete;
    CSha256& operator=(const CSha256&) = delete;

    void Update(const void* data, std::size_t count);
    // The digest of everything fed so far, in lower-case hexadecimal; the hash then starts again.
    std::string HexDigest();

private:
    struct evp_md_ctx_st* m_pContext;
};

// The SHA-256 of bytes, in lower-case hexadecimal.
std::string Sha256Hex(const void* data, std::size_t count);

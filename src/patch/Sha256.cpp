/*
 * Wraps an OpenSSL digest context that lives as long as its object: the constructor starts it,
 * Update feeds it, and HexDigest finishes it and starts it anew. Sha256Hex does all of this for a
 * single buffer.
 */
#include "patch/Sha256.h"

#include <new>
#include <openssl/evp.h>

CSha256::CSha256() : m_pContext(EVP_MD_CTX_new())
{
    if (m_pContext == nullptr || EVP_DigestInit_ex(m_pContext, EVP_sha256(), nullptr) != 1)
        throw std::bad_alloc();
}

CSha256::~CSha256()
{
    EVP_MD_CTX_free(m_pContext);
}

void CSha256::Update(const void* data, std::size_t count)
{
    EVP_DigestUpdate(m_pContext, data, count);
}

std::string CSha256::HexDigest()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_pContext, digest, &length);
    // A finished context takes no more data until it is initialised again.
    EVP_DigestInit_ex(m_pContext, EVP_sha256(), nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i)
    {
        // The high half of the byte comes first: 0xA7 becomes "a7".
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 15];
    }
    return text;
}

std::string Sha256Hex(const void* data, std::size_t count)
{
    CSha256 hash;
    hash.Update(data, count);
    return hash.HexDigest();
}

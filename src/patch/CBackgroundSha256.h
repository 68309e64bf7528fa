#pragma once

#include "patch/Sha256.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

// SHA-256 of a stream of bytes computed on a thread of its own: Update copies the bytes into a buffer of
// 1 MiB, and each full buffer is hashed beside the caller's work while the next one fills. Going away
// stops the thread and waits for it.
class CBackgroundSha256
{
public:
    CBackgroundSha256();
    ~CBackgroundSha256();
    CBackgroundSha256(const CBackgroundSha256&) = delete;
    CBackgroundSha256& operator=(const CBackgroundSha256&) = delete;

    void Update(const void* data, std::size_t count);
    // Waits for everything fed so far, and gives its digest in lower-case hexadecimal.
    std::string HexDigest();

private:
    // Gives the filled buffer to the thread once it has hashed the one before.
    void Hand();
    void Run();

    CSha256 m_hash; // used by the thread only while m_bFull
    std::string m_strFilling;
    std::string m_strHashing;
    bool m_bFull = false;
    bool m_bStop = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
};

#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class CReadFile;
class CBackgroundSha256;

// Reads a file forward in blocks of 1 MiB, each block once: the bytes at offsets that never go back. With
// a hash, every byte of the file passes through it in order (blocks skipped over are read for it), and
// Finish reads the rest. A read that fails or comes short of the size (the file changed) makes every
// later call fail. A watch, when given, hears after every block read how far the reading has come; when it
// says no, the reader stops as if a read had failed, and Stopped says so.
class CForwardReader
{
public:
    // The bytes read from the start of the file to the end of the last block read, and the file's size;
    // false stops the reading.
    using CWatch = std::function<bool(std::uint64_t read, std::uint64_t size)>;

    CForwardReader(const CReadFile& file, std::uint64_t size, CBackgroundSha256* pHash = nullptr);

    // Gives fn the pieces of the count bytes at offset that the file holds (none past its end), in order.
    // offset may not lie before an offset asked earlier. False when a read failed.
    template <class F> bool Visit(std::uint64_t offset, std::uint64_t count, F fn)
    {
        while (count != 0 && offset < m_nSize)
        {
            if (!Load(offset))
                return false;
            const std::uint64_t within = offset - m_nBlock;
            const std::uint64_t piece = std::min<std::uint64_t>(count, m_strBlock.size() - within);
            fn(std::string_view(m_strBlock).substr(within, piece));
            offset += piece;
            count -= piece;
        }
        return true;
    }
    // Reads what is left, for the hash. False when a read failed.
    bool Finish();
    std::uint64_t Size() const { return m_nSize; }
    void Watch(CWatch watch) { m_watch = std::move(watch); }
    // The watch stopped the reading.
    bool Stopped() const { return m_bStopped; }

private:
    // Makes the block that holds offset the current one.
    bool Load(std::uint64_t offset);
    bool ReadBlock(std::uint64_t start);

    const CReadFile& m_file;
    std::uint64_t m_nSize;
    CBackgroundSha256* m_pHash;
    std::string m_strBlock;
    std::uint64_t m_nBlock = 0; // the offset of the current block
    std::uint64_t m_nNext = 0;  // the offset of the block after the last one read
    bool m_bLoaded = false;
    bool m_bFailed = false;
    CWatch m_watch;
    bool m_bStopped = false;
};

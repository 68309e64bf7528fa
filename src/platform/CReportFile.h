#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file a report is written to, through a 64 KiB buffer. The output is a sequence of pieces (a line,
// a row element): the writer appends a piece's text to Text() and then calls EndPiece(). When a write
// fails, the file is cut back to the end of the last complete piece, so it holds exactly the pieces
// written before the failing one; after that every call fails and nothing more is written.
//
// An existing file is written over in place and cut to the new length when it is closed (or, if it never
// is, when this goes), rather than truncated when it is opened: freeing the pages of a large report that
// was written a moment ago costs more than writing the new one.
class CReportFile
{
public:
    CReportFile();
    ~CReportFile();
    CReportFile(const CReportFile&) = delete;
    CReportFile& operator=(const CReportFile&) = delete;

    // Creates the file at path (mode 0666 less the umask) or opens it to be written over. Never blocks: a
    // FIFO without a reader fails. Returns false when the file cannot be created or opened.
    bool Create(const std::string& path);
    // Writes to an open descriptor that the caller keeps (standard output); it is never cut back.
    void Attach(int fd);

    std::string& Text() { return m_strBuffer; }
    // Ends the piece that Text() holds now; writes the buffer when it is full. False once a write failed.
    bool EndPiece();
    // A write has failed; nothing more is written.
    bool Failed() const { return m_bFailed; }
    // Writes everything buffered. False once a write failed.
    bool Flush();
    // Flushes, cuts and closes a file made by Create. False when anything failed.
    bool Close();

private:
    bool WriteBuffer();
    void CutBackAfter(std::size_t written);
    // Cuts a regular file made by Create to the bytes written.
    bool CutToWritten();

    int m_fd = -1;
    bool m_bOwned = false;
    bool m_bRegular = false; // a regular file made by Create: cut to its length when closed
    bool m_bFailed = false;
    std::string m_strBuffer;
    std::vector<std::size_t> m_arrPieceEnds; // in the buffer, ascending
    std::uint64_t m_nFileBytes = 0;          // bytes before the buffer's start, all whole pieces
};

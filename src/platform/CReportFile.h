#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

// The file a report is written to, through a 64 KiB buffer. The output is a sequence of pieces (a line,
// a row element): the writer appends a piece's text to Text() and then calls EndPiece().
//
// A report made by Create is never seen half written, nor half old and half new: its bytes go to a new
// temporary file beside the path (".NAME.kivtmp-" and six random characters, O_EXCL, with the old
// report's permissions), which Close puts on the device and only then swaps in for the old report, then
// puts the folder on the device and removes the old report. A write that fails, a Close that fails at any
// of its steps, and a report that is never closed remove the temporary file and leave the path as it was:
// the old report, or nothing; but on a file system that cannot exchange two names, a folder sync that
// fails after the plain rename leaves the new report in place of the old one. A path that names something
// other than a regular file (a device such as /dev/null, a FIFO with a reader) is written directly, as the
// descriptor given to Attach is (standard output). After a failed write every call fails and nothing more is
// written.
//
// The one report being written at a time registers its temporary file for RemoveUnfinishedReport.
class CReportFile
{
public:
    CReportFile();
    ~CReportFile();
    CReportFile(const CReportFile&) = delete;
    CReportFile& operator=(const CReportFile&) = delete;

    // Starts the report at path as above (a link leads to the file it names, which the report replaces).
    // The temporary file gets mode when it is given (less the umask), else the old report's permissions.
    // Never blocks: a FIFO without a reader fails. Returns false with errno set when the temporary file
    // cannot be made or the path cannot be opened (EISDIR for a folder).
    bool Create(const std::string& path, std::optional<mode_t> mode = std::nullopt);
    // Writes to an open descriptor that the caller keeps (standard output).
    void Attach(int fd);

    std::string& Text() { return m_strBuffer; }
    // Ends the piece that Text() holds now; writes the buffer when it is full. False once a write failed.
    bool EndPiece();
    // A write has failed; nothing more is written.
    bool Failed() const { return m_bFailed; }
    // The descriptor written to, for a writer that also writes at offsets or reads back what it wrote.
    int Descriptor() const { return m_fd; }
    // The report goes to a new temporary file, written from its start, which Close puts in place.
    bool IsNewFile() const { return !m_strTemporary.empty(); }
    // Writes everything buffered. False once a write failed.
    bool Flush();
    // Flushes and, for a report made by Create, puts it in place as above. False when anything failed,
    // with errno as the failed call left it.
    bool Close();

private:
    bool Fail();
    bool OpenDirectly(const std::string& path);
    bool WriteBuffer();
    // Starts the device's write of the temporary file's bytes in chunks as they come, without waiting:
    // the closing fsync then finds little left.
    void StartWriteBack();
    // The complete temporary file in the old report's place, on the device with its folder.
    bool Commit();
    // The temporary file closed and removed.
    void Abandon();

    int m_fd = -1;
    bool m_bOwned = false;
    bool m_bFailed = false;
    bool m_bReplacing = false;  // a regular file stood at the target when the report began
    std::string m_strTarget;    // where the temporary file goes when complete
    std::string m_strTemporary; // the temporary file while it exists
    std::string m_strBuffer;
    std::uint64_t m_nWritten = 0;     // bytes written to the file
    std::uint64_t m_nWrittenBack = 0; // bytes whose write-back was started
};

// Removes the temporary file of the report being written, if there is one: for a handler of a signal that
// ends the program (SIGTERM, SIGHUP, a second SIGINT), which may call it from any thread. Async-signal-safe.
void RemoveUnfinishedReport();

#pragma once

#include "platform/CReportFile.h"
#include "reports/IRecordSink.h"

#include <string>

// A report written to a file as a sequence of pieces (see CReportFile): what the three report formats
// share. Each format appends its pieces to the file and ends each with EndPiece(). Error() is the errno
// text of the write that failed.
class CReportSink : public IRecordSink
{
public:
    CReportSink(CReportFile& file, std::string strFirstPath, std::string strSecondPath)
        : m_strFirstPath(std::move(strFirstPath)), m_strSecondPath(std::move(strSecondPath)), m_file(file)
    {
    }

    bool Begin(const CRecordLook& look) final;
    bool Record(std::uint64_t number, const CDiscrepancy& record) final;
    bool Flush() final { return Written(m_file.Flush()); }
    bool End(std::uint64_t count) final;
    std::string Error() const final;

protected:
    virtual void AppendPreamble(CReportFile& file) = 0;
    virtual void AppendRecord(CReportFile& file, std::uint64_t number, const CDiscrepancy& record) = 0;
    virtual void AppendTrailer(CReportFile& file, std::uint64_t count) = 0;

    CRecordLook m_look;
    const std::string m_strFirstPath;
    const std::string m_strSecondPath;

private:
    // Passes bWritten on; keeps the errno of the first failure, which the report file's failed call set.
    bool Written(bool bWritten);

    CReportFile& m_file;
    int m_nErrno = 0;
};

#pragma once

#include "platform/CReportFile.h"
#include "reports/CFormatAhead.h"
#include "reports/IRecordSink.h"

#include <memory>
#include <string>

// A report written to a file as a sequence of pieces (see CReportFile): what the three report formats
// share. Each format appends its pieces to the file and ends each with EndPiece(), and each record is one
// piece, its text formatted ahead on nThreads threads (CFormatAhead). Error() is the errno text of the
// write that failed.
class CReportSink : public IRecordSink
{
public:
    CReportSink(CReportFile& file, std::string strFirstPath, std::string strSecondPath, unsigned nThreads)
        : m_strFirstPath(std::move(strFirstPath)), m_strSecondPath(std::move(strSecondPath)), m_file(file),
          m_nThreads(nThreads)
    {
    }

    bool Begin(const CRecordLook& look, const CDiscrepancyArray& records) final;
    bool Record(std::uint64_t number, const CDiscrepancy& record) final;
    bool Flush() final { return Written(m_file.Flush()); }
    bool End(std::uint64_t count) final;
    std::string Error() const final;

protected:
    // Appends the text of one record in the given look. It runs on the threads that format ahead, which
    // may still run while the sink is destroyed: a plain function, it depends on nothing of the format's
    // object.
    using FnAppendRecord = void (*)(std::string& out, std::uint64_t number, const CDiscrepancy& record,
                                    const CRecordLook& look);

    virtual void AppendPreamble(CReportFile& file) = 0;
    virtual FnAppendRecord RecordFormat() const = 0;
    virtual void AppendTrailer(CReportFile& file, std::uint64_t count) = 0;

    CRecordLook m_look;
    const std::string m_strFirstPath;
    const std::string m_strSecondPath;

private:
    // Passes bWritten on; keeps the errno of the first failure, which the report file's failed call set.
    bool Written(bool bWritten);

    CReportFile& m_file;
    const unsigned m_nThreads;
    std::unique_ptr<CFormatAhead> m_ahead; // from Begin to End; its workers read m_look
    int m_nErrno = 0;
};

#pragma once

#include "document/CHexLayout.h"
#include "platform/CReportFile.h"
#include "reports/IRecordSink.h"

#include <cstdint>
#include <optional>
#include <string>

class IHexBytes;

inline constexpr std::uint64_t kMaxHexContext = 1000000;
struct CHexSide;

// The hex report: for every line of the layout that holds a record (by its first-file address), that
// line of each file, with nContext lines before and after; groups of lines that do not touch are
// separated by a line "--". A line is "1 " or "2 " for its file, the 16 hexadecimal digits of its
// address (blanks before the file's start), then for each byte a mark ('*' where it differs from its
// partner, else a blank) and two hexadecimal digits, then two blanks and the bytes as characters (control
// codes as dots); cells past the file's end are blank, trailing blanks are cut. The records come in
// ascending address order, as the store keeps them.
class CHexReport : public IRecordSink
{
public:
    // nContext: at most kMaxHexContext.
    CHexReport(CReportFile& file, const CHexLayout& layout, IHexBytes& bytes, std::uint64_t nContext);

    EMessage Question() const override { return EMessage::InterruptText; }
    bool Begin(const CRecordLook& look, const CDiscrepancyArray& records) override;
    bool Record(std::uint64_t number, const CDiscrepancy& record) override;
    bool Flush() override { return Written(m_file.Flush()); }
    bool End(std::uint64_t count) override;
    std::string Error() const override;
    // The file that could not be read, when that is what failed.
    std::optional<ESide> FailedRead() const { return m_failedRead; }

private:
    // Writes lines from the next one not written to last.
    bool WriteThrough(std::uint64_t last);
    bool WriteLine(std::uint64_t line);
    void AppendSide(std::string& out, ESide side, const CHexSide& cells) const;
    bool Written(bool bWritten);

    CReportFile& m_file;
    CHexLayout m_layout;
    IHexBytes& m_bytes;
    std::uint64_t m_nContext;
    bool m_bOem = false;
    std::string m_strEndNote;
    bool m_bGroup = false;         // a group has begun
    std::uint64_t m_nNext = 0;     // the next line to write
    std::uint64_t m_nGroupEnd = 0; // the last line of the group so far, context included
    std::optional<ESide> m_failedRead;
    int m_nErrno = 0;
};

#include "views/ListFormat.h"

#include "reports/ReportFormat.h"

// The screen shows the reports' cells, but for the blank before the address colon.

QString FormatAddress(std::uint64_t address)
{
    return QString::fromStdString(FormatXmlAddress(address) + " :");
}

QString FormatCode(std::uint8_t byte, int radix)
{
    return QString::fromStdString(FormatReportCode(byte, radix));
}

QString FormatBinary(std::uint8_t byte)
{
    return QString::fromStdString(FormatReportBinary(byte));
}

QString FormatCharacter(std::uint8_t byte, bool bOem)
{
    return QString::fromStdString(FormatReportChar(byte, bOem));
}

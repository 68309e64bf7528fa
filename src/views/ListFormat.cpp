#include "views/ListFormat.h"

#include "platform/CodePage.h"
#include "reports/ReportFormat.h"

// The screen shows the reports' cells, but for the blank before the address colon and the characters that
// would show nothing.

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

namespace
{
char32_t Visible(char32_t codePoint, bool bPictures)
{
    constexpr char32_t kControlPictures = 0x2400;
    constexpr char32_t kDeletePicture = 0x2421;
    constexpr char32_t kMiddleDot = 0x00B7;
    if (codePoint <= 0x20)
        return bPictures ? kControlPictures + codePoint : kMiddleDot;
    if (codePoint == 0x7F)
        return bPictures ? kDeletePicture : kMiddleDot;
    if (codePoint >= 0x80 && codePoint <= 0x9F)
        return kMiddleDot;
    // A soft hyphen shows only where it breaks a line, which a cell never does.
    if (codePoint == 0xAD)
        return U'-';
    return codePoint;
}
} // namespace

QString FormatCharacter(std::uint8_t byte, bool bOem, bool bPictures)
{
    const char32_t shown = Visible(DecodeByte(byte, bOem), bPictures);
    return QString::fromUcs4(&shown, 1);
}

#include "views/ListFormat.h"

#include "platform/CodePage.h"

#include <cstdio>

QString FormatAddress(std::uint64_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016llX :", static_cast<unsigned long long>(address));
    return QString::fromLatin1(text);
}

QString FormatCode(std::uint8_t byte, int radix)
{
    const char* format = "%03u";
    switch (radix)
    {
    case 2:
        return FormatBinary(byte);
    case 8:
        format = "%03o";
        break;
    case 16:
        format = "%02X";
        break;
    default:
        break;
    }
    char text[8];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(byte));
    return QString::fromLatin1(text);
}

QString FormatBinary(std::uint8_t byte)
{
    QString text(8, QLatin1Char('0'));
    for (int bit = 0; bit < 8; ++bit)
    {
        if (byte & (0x80 >> bit))
            text[bit] = QLatin1Char('1');
    }
    return text;
}

QString FormatCharacter(std::uint8_t byte, bool bOem)
{
    if (byte == 0)
        return QString();
    return QString::fromStdString(EncodeUtf8(DecodeByte(byte, bOem)));
}

/*
 * Checks the three functions that turn a byte or an address into the text of a list cell. Each
 * test is a pair: the _data function fills a table, and QTest runs the function of the same name
 * once per row, which fetches the columns by name and compares one result. The columns' names and
 * types must therefore agree in both halves.
 */
#include "views/ListFormat.h"

#include <QTest>
#include <cstdint>
#include <utility>

class TestListFormat : public QObject
{
    Q_OBJECT

private slots:
    void Code_data();
    void Code();
    void Address_data();
    void Address();
    void Character_data();
    void Character();
};

void TestListFormat::Code_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("radix");
    QTest::addColumn<QString>("text");
    // Each byte carries its text in all four radices. The width is fixed per radix by the largest
    // byte: FF needs three decimal, two hex, three octal and eight binary digits, so 0x41 is
    // padded to 065 and 01000001.
    const struct
    {
        int byte;
        const char* dec;
        const char* hex;
        const char* oct;
        const char* bin;
    } rows[] = {
        {0x00, "000", "00", "000", "00000000"},
        {0x41, "065", "41", "101", "01000001"},
        {0x80, "128", "80", "200", "10000000"},
        {0xFF, "255", "FF", "377", "11111111"},
    };
    // Four bytes times four radices give sixteen table rows, named like "41 hex", so a failure
    // tells both the byte and the radix.
    for (const auto& row : rows)
    {
        QTest::addRow("%02X dec", row.byte) << row.byte << 10 << row.dec;
        QTest::addRow("%02X hex", row.byte) << row.byte << 16 << row.hex;
        QTest::addRow("%02X oct", row.byte) << row.byte << 8 << row.oct;
        QTest::addRow("%02X bin", row.byte) << row.byte << 2 << row.bin;
    }
}

void TestListFormat::Code()
{
    QFETCH(int, byte);
    QFETCH(int, radix);
    QFETCH(QString, text);
    QCOMPARE(FormatCode(static_cast<std::uint8_t>(byte), radix), text);
}

void TestListFormat::Address_data()
{
    QTest::addColumn<quint64>("address");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << quint64(0) << "0000000000000000 :";
    QTest::newRow("1A0") << quint64(0x1A0) << "00000000000001A0 :";
    QTest::newRow("above 32 bits") << quint64(0x123456789AB) << "00000123456789AB :";
    // All 64 bits set: a signed conversion on the way would show here.
    QTest::newRow("largest") << quint64(0xFFFFFFFFFFFFFFFFull) << "FFFFFFFFFFFFFFFF :";
}

void TestListFormat::Address()
{
    QFETCH(quint64, address);
    QFETCH(QString, text);
    QCOMPARE(FormatAddress(address), text);
}

void TestListFormat::Character_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<bool>("oem");
    QTest::addColumn<QString>("pictures"); // with a font that draws the control pictures
    QTest::addColumn<QString>("without");  // with one that does not
    const QString dot(QChar(0x00B7));
    // For characters that look the same whether or not the font has the control pictures.
    const auto same = [](const QString& text) { return std::pair(text, text); };
    // Pictures for 00 to 20 stand at U+2400 plus the byte, so 0x1F gives U+241F. 0x7F breaks that
    // rule and has U+2421.
    const struct
    {
        const char* name;
        int byte;
        bool oem;
        std::pair<QString, QString> shown;
    } rows[] = {
        {"41 ansi", 0x41, false, same("A")},
        {"41 oem", 0x41, true, same("A")},
        {"21 ansi, the first after the space", 0x21, false, same("!")},
        {"FF ansi", 0xFF, false, same(QString(QChar(0x00FF)))},
        {"FF oem", 0xFF, true, same(QString(QChar(0x00A0)))},
        {"80 ansi euro", 0x80, false, same(QString(QChar(0x20AC)))},
        {"80 oem", 0x80, true, same(QString(QChar(0x00C7)))},
        // What would show nothing or an empty box shows a picture, in both code pages, or a dot.
        {"00 ansi", 0x00, false, {QString(QChar(0x2400)), dot}},
        {"00 oem", 0x00, true, {QString(QChar(0x2400)), dot}},
        {"0A ansi", 0x0A, false, {QString(QChar(0x240A)), dot}},
        {"1F oem", 0x1F, true, {QString(QChar(0x241F)), dot}},
        {"20 space", 0x20, false, {QString(QChar(0x2420)), dot}},
        {"7F ansi", 0x7F, false, {QString(QChar(0x2421)), dot}},
        {"7F oem", 0x7F, true, {QString(QChar(0x2421)), dot}},
        {"81 ansi, unassigned: a C1 control", 0x81, false, same(dot)},
        {"9D ansi, unassigned: a C1 control", 0x9D, false, same(dot)},
        {"AD ansi, soft hyphen", 0xAD, false, same("-")},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << row.byte << row.oem << row.shown.first << row.shown.second;
}

void TestListFormat::Character()
{
    QFETCH(int, byte);
    QFETCH(bool, oem);
    QFETCH(QString, pictures);
    QFETCH(QString, without);
    // The last argument says whether the font draws control pictures, so both outcomes are tested
    // without depending on the fonts installed.
    QCOMPARE(FormatCharacter(static_cast<std::uint8_t>(byte), oem, true), pictures);
    QCOMPARE(FormatCharacter(static_cast<std::uint8_t>(byte), oem, false), without);
}

// No application object is created, so the functions tested here must work without one.
QTEST_APPLESS_MAIN(TestListFormat)
#include "TestListFormat.moc"

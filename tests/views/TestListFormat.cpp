#include "views/ListFormat.h"

#include <QTest>
#include <cstdint>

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
    QTest::addColumn<QString>("text");
    QTest::newRow("0 ansi is empty") << 0x00 << false << QString();
    QTest::newRow("0 oem is empty") << 0x00 << true << QString();
    QTest::newRow("41 ansi") << 0x41 << false << "A";
    QTest::newRow("41 oem") << 0x41 << true << "A";
    QTest::newRow("FF ansi") << 0xFF << false << QString(QChar(0x00FF));
    QTest::newRow("FF oem") << 0xFF << true << QString(QChar(0x00A0));
    QTest::newRow("80 ansi euro") << 0x80 << false << QString(QChar(0x20AC));
    QTest::newRow("80 oem") << 0x80 << true << QString(QChar(0x00C7));
    QTest::newRow("control 0A ansi stays raw") << 0x0A << false << QString(QChar(0x000A));
    QTest::newRow("control 01 oem stays raw") << 0x01 << true << QString(QChar(0x0001));
}

void TestListFormat::Character()
{
    QFETCH(int, byte);
    QFETCH(bool, oem);
    QFETCH(QString, text);
    QCOMPARE(FormatCharacter(static_cast<std::uint8_t>(byte), oem), text);
}

QTEST_APPLESS_MAIN(TestListFormat)
#include "TestListFormat.moc"

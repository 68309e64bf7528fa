#include "widgets/NumberText.h"

#include <QTest>

using NumberText::CField;
using NumberText::ETyped;

namespace
{

// A field written as its text with the caret as "|" or the selection in brackets: "1 2|34", "1 [23]4".
CField Field(const QString& marked)
{
    CField field;
    QString text = marked;
    // The caret's index is also its position in the final text, as nothing before it is removed.
    // Text with neither mark keeps the indices of a default CField.
    const qsizetype caret = text.indexOf(QLatin1Char('|'));
    if (caret >= 0)
    {
        text.remove(caret, 1);
        field.nSelStart = field.nSelEnd = static_cast<int>(caret);
    }
    else if (text.contains(QLatin1Char('[')))
    {
        // The opening bracket has to go before the closing one is looked up, so that both indices
        // count in the unmarked text: "1 [23]4" gives start 2, then "1 23]4" gives end 4.
        field.nSelStart = static_cast<int>(text.indexOf(QLatin1Char('[')));
        text.remove(field.nSelStart, 1);
        field.nSelEnd = static_cast<int>(text.indexOf(QLatin1Char(']')));
        text.remove(field.nSelEnd, 1);
    }
    field.strText = text.toStdString();
    return field;
}

// Inverse of Field(). The indices count bytes in strText but UTF-16 units here, which agree as
// long as the field text is ASCII.
QString Marked(const CField& field)
{
    QString text = QString::fromStdString(field.strText);
    if (field.nSelStart == field.nSelEnd)
        return text.insert(field.nSelStart, QLatin1Char('|'));
    // The end mark goes in first, since inserting at the start would shift the end index by one.
    return text.insert(field.nSelEnd, QLatin1Char(']')).insert(field.nSelStart, QLatin1Char('['));
}

} // namespace

// Lets ETyped be stored as a test table column and fetched again; the macro belongs at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ETyped)

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs Group() once per row added here. The column names and types must match the
    // QFETCH lines there, or the fetch fails at run time.
    void Group_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("radix");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("decimal millions") << "1000000" << 10 << "1 000 000";
        QTest::newRow("short first group") << "1234" << 10 << "1 234";
        QTest::newRow("one group") << "123" << 10 << "123";
        QTest::newRow("empty") << "" << 10 << "";
        // Spaces already present don't count towards a group: the four digits are regrouped from
        // the right as "1 234".
        QTest::newRow("stray spaces") << " 1 2 3 4 " << 10 << "1 234";
        // Radix 16 groups by four digits where radix 10 groups by three, so six digits split as
        // two and four.
        QTest::newRow("hexadecimal") << "ABCDEF" << 16 << "AB CDEF";
        QTest::newRow("hexadecimal one group") << "1A0" << 16 << "1A0";
        QTest::newRow("sixteen hex digits") << "FFFFFFFFFFFFFFFF" << 16 << "FFFF FFFF FFFF FFFF";
    }
    void Group()
    {
        QFETCH(QString, text);
        QFETCH(int, radix);
        QFETCH(QString, grouped);
        QCOMPARE(QString::fromStdString(NumberText::Group(text.toStdString(), radix)), grouped);
    }

    void TypingDigitsGroupsThemWithTheCaretAtTheEnd()
    {
        CField field;
        // Feeds the returned field into the next call, so the space that appears with the fourth
        // digit must also move the caret from 3 to 5.
        for (char ch : {'1', '2', '3', '4'})
            field = NumberText::Type(field, static_cast<char32_t>(ch), 10, 9).field;
        QCOMPARE(Marked(field), QString("1 234|"));
    }

    // Refused is expected for a character that is no digit in the radix, Dropped for a valid digit
    // that doesn't fit. Both must leave text and selection as they were.
    void Type_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("radix");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<ETyped>("result");
        QTest::addColumn<QString>("after");
        // The caret follows the digits, not the column: after 1, 2 and 9 it stands at index 4,
        // because regrouping moved the space.
        QTest::newRow("into a group") << "1 2|34"
                                      << "9" << 10 << 9 << ETyped::Inserted << "12 9|34";
        QTest::newRow("new group") << "123|"
                                   << "4" << 10 << 9 << ETyped::Inserted << "1 234|";
        QTest::newRow("over a selection") << "1 [234]"
                                          << "5" << 10 << 9 << ETyped::Inserted << "15|";
        QTest::newRow("hex lower case") << "|"
                                        << "a" << 16 << 19 << ETyped::Inserted << "A|";
        QTest::newRow("hex digit g") << "1|"
                                     << "g" << 16 << 19 << ETyped::Refused << "1|";
        QTest::newRow("letter a, decimal") << "1|"
                                           << "a" << 10 << 9 << ETyped::Refused << "1|";
        QTest::newRow("full stop") << "1|"
                                   << "." << 10 << 9 << ETyped::Refused << "1|";
        QTest::newRow("space") << "1|"
                               << " " << 10 << 9 << ETyped::Refused << "1|";
        QTest::newRow("control character") << "1|"
                                           << "\x03" << 10 << 9 << ETyped::Refused << "1|";
        QTest::newRow("non-ASCII digit")
            << "1|" << QString::fromUtf8("\xd9\xa3") << 10 << 9 << ETyped::Refused << "1|";
        QTest::newRow("full field") << "1 234 567|"
                                    << "8" << 10 << 9 << ETyped::Dropped << "1 234 567|";
        QTest::newRow("full field, digit selected") << "1 234 56[7]"
                                                    << "8" << 10 << 9 << ETyped::Inserted << "1 234 568|";
        // Replacing just a space frees no digit: seven digits plus one would need ten characters
        // with their spaces, over the limit of nine. The selection has to survive the drop.
        QTest::newRow("full field, group space selected")
            << "1[ ]234 567"
            << "8" << 10 << 9 << ETyped::Dropped << "1[ ]234 567";
        QTest::newRow("19 decimal digits")
            << "1 234 567 890 123 456 789|"
            << "1" << 10 << 25 << ETyped::Dropped << "1 234 567 890 123 456 789|";
        // Sixteen hex digits and three spaces fill the 19 characters, and a seventeenth digit
        // would also exceed 64 bits.
        QTest::newRow("16 hex digits, space selected")
            << "FFFF[ ]FFFF FFFF FFFF"
            << "1" << 16 << 19 << ETyped::Dropped << "FFFF[ ]FFFF FFFF FFFF";
    }
    void Type()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(int, radix);
        QFETCH(int, maxLength);
        QFETCH(ETyped, result);
        QFETCH(QString, after);
        // toUcs4() yields whole code points, so the two UTF-8 bytes of the non-ASCII row reach
        // Type() as one character. The typed column must not be empty, as at(0) needs an element.
        const NumberText::CTypeResult outcome =
            NumberText::Type(Field(before), typed.toUcs4().at(0), radix, maxLength);
        QCOMPARE(outcome.result, result);
        QCOMPARE(Marked(outcome.field), after);
    }

    void BackspaceAndDelete_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("backspace");
        QTest::addColumn<QString>("after");
        // A group space is no obstacle: Backspace removes it together with the digit before it,
        // and Delete likewise takes the digit after it. Otherwise regrouping would put the space
        // back and the key would seem dead.
        QTest::newRow("backspace after the space") << "1 |234" << true << "|234";
        QTest::newRow("backspace a digit") << "1 234|" << true << "123|";
        QTest::newRow("backspace at the start") << "|123" << true << "|123";
        QTest::newRow("backspace a selection") << "[1 2]34" << true << "|34";
        QTest::newRow("backspace in an empty field") << "|" << true << "|";
        QTest::newRow("delete before the space") << "1| 234" << false << "1|34";
        QTest::newRow("delete a digit") << "|1 234" << false << "|234";
        QTest::newRow("delete at the end") << "1 234|" << false << "1 234|";
        QTest::newRow("delete a selection") << "1 [234]" << false << "1|";
        QTest::newRow("delete a trailing space") << "12|3 " << false << "12|";
    }
    void BackspaceAndDelete()
    {
        QFETCH(QString, before);
        QFETCH(bool, backspace);
        QFETCH(QString, after);
        const CField field =
            backspace ? NumberText::Backspace(Field(before), 10) : NumberText::Delete(Field(before), 10);
        QCOMPARE(Marked(field), after);
    }

    // A paste takes the path of typing: lower-case letters become upper-case, blanks go, and anything
    // else refuses the whole paste ("refused": the field stays as it was).
    void Paste_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("radix");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("after");
        QTest::newRow("lower-case hex upper-cased") << "|"
                                                    << "3d47" << 16 << 19 << "|3D47";
        QTest::newRow("mixed case hex") << "|"
                                        << "12aB34" << 16 << 19 << "|12 AB34";
        QTest::newRow("30 digits into 25 characters")
            << "|"
            << "123456789012345678901234567890" << 10 << 25 << "|1 234 567 890 123 456 789";
        QTest::newRow("over a selection keeps its indices") << "1[ 23]4"
                                                            << "9" << 10 << 9 << "1[94]";
        QTest::newRow("grouped digits, no-break spaces and a line end dropped")
            << "|"
            << QString::fromUtf8("1 000\xc2\xa0"
                                 "000\xe2\x80\xaf"
                                 "000\r\n")
            << 10 << 25 << "|1 000 000 000";
        QTest::newRow("blanks only remove the selection") << "1[ 23]4"
                                                          << " \t" << 10 << 9 << "1[4]";
        QTest::newRow("cut to the maximum length") << "|12 345 678"
                                                   << "99" << 10 << 9 << "|9 912 345";
        QTest::newRow("a letter refused in a decimal field") << "1[ 23]4"
                                                             << "5a" << 10 << 9 << "refused";
        QTest::newRow("a letter past F refused") << "|"
                                                 << "ab12g" << 16 << 19 << "refused";
        QTest::newRow("a hexadecimal prefix refused") << "|"
                                                      << "0x1A0" << 16 << 19 << "refused";
        QTest::newRow("punctuation refused") << "|"
                                             << "1,000" << 10 << 25 << "refused";
        QTest::newRow("other UTF-8 refused")
            << "|" << QString::fromUtf8("12\xc3\xa9") << 16 << 19 << "refused";
    }
    void Paste()
    {
        QFETCH(QString, before);
        QFETCH(QString, clipboard);
        QFETCH(int, radix);
        QFETCH(int, maxLength);
        QFETCH(QString, after);
        const auto pasted = NumberText::Paste(Field(before), clipboard.toStdString(), radix, maxLength);
        QCOMPARE(pasted ? Marked(*pasted) : QString("refused"), after);
    }

    void ParseNumber_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("radix");
        QTest::addColumn<quint64>("value");
        QTest::newRow("hex") << "1A0" << 16 << quint64(0x1A0);
        QTest::newRow("largest hex") << "FFFFFFFFFFFFFFFF" << 16 << ~quint64(0);
        // Seventeen hex digits make 2^64, which would wrap to 0 in plain 64-bit arithmetic; the
        // largest value is expected instead.
        QTest::newRow("hex beyond 64 bits saturates") << "10000000000000000" << 16 << ~quint64(0);
        QTest::newRow("decimal") << "1000" << 10 << quint64(1000);
        QTest::newRow("empty") << "" << 16 << quint64(0);
    }
    void ParseNumber()
    {
        QFETCH(QString, digits);
        QFETCH(int, radix);
        QFETCH(quint64, value);
        QCOMPARE(NumberText::ParseNumber(digits.toStdString(), radix), value);
    }
};

// Generates a main() without an application object, which these plain function calls don't need.
// The moc output is included below because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestNumberText)
#include "TestNumberText.moc"

// Edit First File and Edit Second File in the main window: when they are enabled, and what choosing one
// does to the edited file and to both lists.

#include "FrameTestSupport.h"
#include "options/CGeneralPage.h"
#include "options/COptionsBar.h"
#include "views/CDiscrepancyList.h"
#include "views/CFileView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <memory>

namespace
{
constexpr int kDisplayMode = 0;
constexpr int kFirstMasterMode = 2;  // "Comparison and editing (first master file)"
constexpr int kSecondMasterMode = 3; // "Comparison and editing (second master file)"

// The good file and a damaged copy of it with three bytes changed.
const QByteArray kGood = QByteArray(0x100, 'A');
const int kDamagedAt[] = {0x10, 0x20, 0x30};

QByteArray Damaged()
{
    QByteArray bytes = kGood;
    for (const int at : kDamagedAt)
        bytes[at] = 'z';
    return bytes;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestFrameEditing : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CFrameFixture> m_pFixture;
    QString m_strFirst;
    QString m_strSecond;

    CMainFrame& Frame() { return m_pFixture->frame; }
    bool IsEnabled(int id) { return m_pFixture->IsEnabled(id); }
    CDiscrepancyList& List(ESide side) { return Frame().View(side).List(); }
    void SetMode(int mode) { Frame().OptionsBar().GeneralPage().ModeList().setCurrentIndex(mode); }
    // Compares the pair in mode; the edited file is the damaged one, the other the good one.
    void Compare(int mode, ESide edited)
    {
        const QStringList paths =
            m_pFixture->OpenPair(QStringLiteral("first"), edited == kFirstSide ? Damaged() : kGood,
                                 QStringLiteral("second"), edited == kSecondSide ? Damaged() : kGood);
        m_strFirst = paths[0];
        m_strSecond = paths[1];
        SetMode(mode);
        m_pFixture->Choose(kCmdCompare);
        QCOMPARE(List(kFirstSide).RowCount(), 3);
        m_pFixture->boxes.boxes.clear();
    }

private slots:
    void init()
    {
        m_pFixture = std::make_unique<CFrameFixture>();
        QVERIFY(QTest::qWaitForWindowExposed(&m_pFixture->frame));
    }
    void cleanup() { m_pFixture.reset(); }

    // The mode of the list decides, but only with rows ticked after an editing run: a display run has
    // no check boxes to tick.
    void afterADisplayRunNeitherCommandIsEnabledInAnyMode()
    {
        Compare(kDisplayMode, kSecondSide);
        QVERIFY(!m_pFixture->Tick(kFirstSide, 0));
        QVERIFY(!m_pFixture->Tick(kSecondSide, 0));
        for (const int mode : {kFirstMasterMode, kSecondMasterMode, kDisplayMode})
        {
            SetMode(mode);
            QVERIFY2(!IsEnabled(kCmdEditFirstFile), qPrintable(QString::number(mode)));
            QVERIFY2(!IsEnabled(kCmdEditSecondFile), qPrintable(QString::number(mode)));
        }
    }

    // Results whose files were replaced in a slot, or reset, cannot be edited: the rows stay ticked on
    // screen, but neither command is enabled until the files are compared again.
    void resultsOfOtherFilesCannotBeEdited()
    {
        Compare(kFirstMasterMode, kSecondSide);
        QVERIFY(m_pFixture->Tick(kFirstSide, 0));
        QVERIFY(IsEnabled(kCmdEditSecondFile));
        const QString other = WriteFile(m_pFixture->dir, QStringLiteral("other"), QByteArray(0x100, 'B'));
        m_pFixture->dialogs.openAnswers.push_back(other);
        m_pFixture->Choose(kCmdOpenSecondFile);
        QVERIFY(!IsEnabled(kCmdEditSecondFile));
        m_pFixture->Choose(kCmdCompare);
        QVERIFY(m_pFixture->Tick(kFirstSide, 0));
        QVERIFY(IsEnabled(kCmdEditSecondFile));
        m_pFixture->Choose(kCmdReset);
        QVERIFY(!IsEnabled(kCmdEditSecondFile));
        QCOMPARE(ReadAll(other), QByteArray(0x100, 'B'));
    }

    void editingWritesTheTickedBytesAndRemovesTheirRows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("otherCommand");
        QTest::addColumn<int>("editedSide");
        QTest::newRow("Edit First File")
            << kSecondMasterMode << int(kCmdEditFirstFile) << int(kCmdEditSecondFile) << int(kFirstSide);
        QTest::newRow("Edit Second File")
            << kFirstMasterMode << int(kCmdEditSecondFile) << int(kCmdEditFirstFile) << int(kSecondSide);
    }
    void editingWritesTheTickedBytesAndRemovesTheirRows()
    {
        QFETCH(int, mode);
        QFETCH(int, command);
        QFETCH(int, otherCommand);
        QFETCH(int, editedSide);
        const auto edited = static_cast<ESide>(editedSide);
        const ESide master = edited == kFirstSide ? kSecondSide : kFirstSide;
        Compare(mode, edited);
        QVERIFY(!IsEnabled(command));
        QVERIFY(!m_pFixture->Tick(edited, 0)); // the edited file's list only shows markers
        QVERIFY(m_pFixture->Tick(master, 0));
        QVERIFY(m_pFixture->Tick(master, 2));
        QVERIFY(IsEnabled(command));
        QVERIFY(!IsEnabled(otherCommand));
        // The mode list is read as it is now.
        SetMode(mode == kFirstMasterMode ? kSecondMasterMode : kFirstMasterMode);
        QVERIFY(!IsEnabled(command));
        SetMode(mode);

        const QString path = edited == kFirstSide ? m_strFirst : m_strSecond;
        m_pFixture->boxes.answers = {QMessageBox::Yes, QMessageBox::No}; // the substitution; no backup
        m_pFixture->Choose(command);

        QByteArray expected = Damaged();
        expected[kDamagedAt[0]] = 'A';
        expected[kDamagedAt[2]] = 'A';
        QCOMPARE(ReadAll(path), expected);
        const QStringList texts = m_pFixture->boxes.Texts();
        QCOMPARE(texts.size(), 3);
        QVERIFY(texts[0].startsWith(QStringLiteral("Are you sure you want to substitute file\n\n") + path));
        QCOMPARE(texts[2], QStringLiteral("Completed editing file\n\n%1\n\n2 bytes have been substituted by "
                                          "master file data\n\n%2")
                               .arg(path, edited == kFirstSide ? m_strSecond : m_strFirst));
        for (const ESide side : {kFirstSide, kSecondSide})
        {
            QCOMPARE(List(side).RowCount(), 1);
            QCOMPARE(List(side).model()->index(0, 0).data().toString(), QStringLiteral("0000000000000020 :"));
        }
        QVERIFY(!IsEnabled(command)); // the row left is not ticked
        QVERIFY(!Frame().State().m_busy.IsBusy());
        QVERIFY(!Frame().StatusBar().IsProgressVisible());
        QVERIFY(Frame().StatusBar().PaneText(0).isEmpty());
        QVERIFY(Frame().State().Slot(edited).m_hFile.IsOpen());
    }

    // The window writes every count with its thousands grouped: the summary, the status pane, the gap
    // of an aligned comparison's list and the edit's closing message.
    void countsAreGroupedInThousands()
    {
        QByteArray damaged(5000, 'A');
        for (int at = 0; at < 1234; ++at)
            damaged[at * 4] = 'z';
        const QStringList paths = m_pFixture->OpenPair(QStringLiteral("first"), QByteArray(5000, 'A'),
                                                       QStringLiteral("second"), damaged);
        SetMode(kFirstMasterMode);
        m_pFixture->Choose(kCmdCompare);
        QCOMPARE(m_pFixture->boxes.Texts().last(),
                 QStringLiteral("The comparison is completed.\nThe number of discrepancies found: 1 234"));
        QCOMPARE(Frame().StatusBar().PaneText(1), QStringLiteral("The number of discrepancies found: 1 234"));
        m_pFixture->Choose(kCmdCheckAll);
        m_pFixture->boxes.answers = {QMessageBox::Yes, QMessageBox::No}; // the substitution; no backup
        m_pFixture->Choose(kCmdEditSecondFile);
        QCOMPARE(m_pFixture->boxes.Texts().last(),
                 QStringLiteral("Completed editing file\n\n%1\n\n1 234 bytes have been substituted by master "
                                "file data\n\n%2")
                     .arg(paths[1], paths[0]));

        SetMode(kDisplayMode);
        Frame().OptionsBar().GeneralPage().FollowCheck().setChecked(true);
        QByteArray longer(5000, 'A');
        longer.insert(100, QByteArray(4280, 'B'));
        m_pFixture->OpenPair(QStringLiteral("first"), QByteArray(5000, 'A'), QStringLiteral("second"),
                             longer);
        m_pFixture->Choose(kCmdCompare);
        QCOMPARE(List(kSecondSide).model()->index(0, 1).data().toString(), QStringLiteral("4 280 bytes"));
        QVERIFY(m_pFixture->boxes.Texts().last().endsWith(QStringLiteral("gaps: 1 (4 280 bytes)")));
    }
};

QTEST_MAIN(TestFrameEditing)
#include "TestFrameEditing.moc"

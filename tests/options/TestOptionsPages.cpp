/*
 * Sets the lists, check boxes and fields of an options bar, and checks three things in return:
 * which controls are enabled, what Values() reports, and what ResolveOptions makes of those
 * values. Each test builds a new COptionsBar, so no choice made in one test reaches another
 * through the widgets. QSettings is the state they could share, and initTestCase moves it into a
 * temporary folder before the first bar exists. Lists are chosen by index throughout, and
 * StartsWithTheDefaults pins the text that stands behind each index.
 */
#include "document/ResolveOptions.h"
#include "options/CAdditionalPage.h"
#include "options/CGeneralPage.h"
#include "options/COptionsBar.h"
#include "options/COptionsTabCtrl.h"
#include "widgets/CNumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <vector>

namespace
{

// Returns the texts in list order, so a comparison with the result fails on a moved entry as well
// as on a changed one.
QStringList Entries(const QComboBox& list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << list.itemText(i);
    return entries;
}

// The enabled state of the pages' lists and fields, in page order, as a string of 0 and 1:
// mode, interruption, count; first list, first field, second list, second field, byte list, byte field.
QString Enabled(COptionsBar& bar)
{
    CGeneralPage& general = bar.GeneralPage();
    CAdditionalPage& additional = bar.AdditionalPage();
    QString states;
    // isEnabled() gives the effective state: a control reads 0 also when a parent of it is
    // disabled. The tests cut the string by position, left(3) for the General page and mid(3) for
    // the Additional page, so a control added here shifts what they compare.
    for (QWidget* control : std::initializer_list<QWidget*>{
             &general.ModeList(), &general.InterruptionList(), &general.CountField(),
             &additional.FirstStartList(), &additional.FirstStartField(), &additional.SecondStartList(),
             &additional.SecondStartField(), &additional.ByteCountList(), &additional.ByteCountField()})
        states += control->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

} // namespace

// Qt Test runs each private slot as a test, initTestCase before the others, and calls a slot whose
// name ends in _data to fill the table for the slot it is named after.
class TestOptionsPages : public QObject
{
    Q_OBJECT

private slots:
    // The settings of these tests in a folder of their own.
    void initTestCase()
    {
        // Without a valid folder the paths set below would lead nowhere, so the run stops here.
        QVERIFY(m_settingsFolder.isValid());
        QStandardPaths::setTestModeEnabled(true);
        // setPath affects only QSettings objects created afterwards, which is why this happens
        // before any bar is built. Both formats are redirected, so it does not matter which one a
        // QSettings object uses.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsFolder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsFolder.path());
    }

    // "Follow insertions and removals" stands on the General page beside "Enable additional options",
    // makes Compare align with or without the additional options, is disabled in the editing modes with a
    // tooltip that says why, and is not remembered: the next start shows it unticked.
    void FollowInsertionsIsSeenAndNotKept()
    {
        {
            // This bar lives in a block of its own, so that it is destroyed before the second one
            // is built.
            COptionsBar bar;
            QCheckBox& follow = bar.GeneralPage().FollowCheck();
            QCOMPARE(follow.text(), QString("&Follow insertions and removals"));
            QCOMPARE(follow.parentWidget(), bar.GeneralPage().AdditionalCheck().parentWidget());
            QVERIFY(!follow.isChecked());
            QVERIFY(follow.isEnabled());
            QVERIFY(!bar.Values().bAlign);
            follow.setChecked(true);
            // Ticking the box sets bAlign alone: bAdditional stays false, so the two options do
            // not depend on each other.
            QVERIFY(bar.Values().bAlign);
            QVERIFY(!bar.Values().bAdditional);
            // Index 2 is an editing mode and index 1 the counting mode, so the box has to be
            // disabled and then enabled again, with the explaining tooltip gone.
            bar.GeneralPage().ModeList().setCurrentIndex(2);
            QVERIFY(!follow.isEnabled());
            QVERIFY(follow.toolTip().contains("editing modes"));
            bar.GeneralPage().ModeList().setCurrentIndex(1);
            QVERIFY(follow.isEnabled());
            QVERIFY(follow.toolTip().isEmpty());
        }
        // The box was left ticked in the first bar, so a value kept at any time up to its
        // destruction would show here.
        COptionsBar again;
        QVERIFY(!again.GeneralPage().FollowCheck().isChecked());
        QVERIFY(!again.Values().bAlign);
    }

    void StartsWithTheDefaults()
    {
        COptionsBar bar;
        CGeneralPage& general = bar.GeneralPage();
        CAdditionalPage& additional = bar.AdditionalPage();
        // The other tests rely on this order: index 1 is counting, 2 and 3 are the editing modes.
        QCOMPARE(Entries(general.ModeList()), QStringList({"Comparison and display of discrepancies",
                                                           "Comparison and count of discrepancies",
                                                           "Comparison and editing (first master file)",
                                                           "Comparison and editing (second master file)"}));
        QCOMPARE(Entries(general.InterruptionList()),
                 QStringList({"With first discrepancy", "With maximum (1 000 000 discrepancies)",
                              "With given number (no more than maximum)"}));
        // Both start lists offer the same three entries. Index 2 is the hexadecimal one, the other
        // two are decimal.
        const QStringList starts{"Shift forward from file start (positive decimal)",
                                 "Shift backward from file end (positive decimal)",
                                 "Start from given address (hexadecimal)"};
        QCOMPARE(Entries(additional.FirstStartList()), starts);
        QCOMPARE(Entries(additional.SecondStartList()), starts);
        QCOMPARE(Entries(additional.ByteCountList()),
                 QStringList({"Given number", "Till file end (which is reached first)"}));
        QCOMPARE(general.AdditionalCheck().text(), QString("Enable additional options"));

        // The mode and interruption lists are enabled. The count field is not, since the maximum
        // is preselected, and neither is anything on the Additional page while its check box is
        // off.
        QCOMPARE(Enabled(bar), QString("110000000"));
        // Nine characters are just enough for the maximum as it is written with separators, "1 000
        // 000".
        QCOMPARE(general.CountField().MaxLength(), 9);
        for (CNumberEdit* field :
             {&additional.FirstStartField(), &additional.SecondStartField(), &additional.ByteCountField()})
        {
            QCOMPARE(field->Radix(), 10);
            QCOMPARE(field->MaxLength(), 25);
        }

        // The values are filled in even for disabled controls: the start and byte-count choices
        // are reported although bAdditional is false.
        const COptionValues values = bar.Values();
        QCOMPARE(values.eMode, ECompareMode::Display);
        QCOMPARE(values.eInterruption, EInterruption::Maximum);
        QVERIFY(!values.bAdditional);
        QCOMPARE(values.eFirstStart, EStart::Forward);
        QCOMPARE(values.eSecondStart, EStart::Forward);
        QCOMPARE(values.eByteCount, EByteCount::Given);
        QVERIFY(values.strInterruptionCount.empty() && values.strFirstStart.empty() &&
                values.strSecondStart.empty() && values.strByteCount.empty());
    }

    // Clicks the tabs with the mouse at the rectangles ItemRect gives, so the test covers the hit
    // areas together with the page switch.
    void TabsSwitchThePages()
    {
        COptionsBar bar;
        // isVisible() is true only for a widget whose parents are shown too, so without this call
        // both pages would count as hidden.
        bar.show();
        auto* tabs = bar.findChild<COptionsTabCtrl*>();
        QVERIFY(tabs);
        QCOMPARE(tabs->TabText(0), QString("General"));
        QCOMPARE(tabs->TabText(1), QString("Additional"));
        QVERIFY(bar.GeneralPage().isVisible() && !bar.AdditionalPage().isVisible());

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->ItemRect(1).center());
        QVERIFY(!bar.GeneralPage().isVisible() && bar.AdditionalPage().isVisible());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->ItemRect(0).center());
        QVERIFY(bar.GeneralPage().isVisible() && !bar.AdditionalPage().isVisible());
    }

    // Walks Qt's focus chain from the mode list and keeps the widgets that Tab would stop at, then
    // compares them with the expected order across both pages.
    void TabOrderFollowsTheRows()
    {
        COptionsBar bar;
        CGeneralPage& general = bar.GeneralPage();
        CAdditionalPage& additional = bar.AdditionalPage();
        // The given number enables the count field and the check box enables the Additional page.
        // Otherwise the walk would pass over those controls as disabled.
        general.InterruptionList().setCurrentIndex(2);
        general.AdditionalCheck().click();
        const std::vector<QWidget*> order{
            &general.ModeList(),           &general.InterruptionList(),   &general.CountField(),
            &general.AdditionalCheck(),    &general.FollowCheck(),        &additional.FirstStartList(),
            &additional.FirstStartField(), &additional.SecondStartList(), &additional.SecondStartField(),
            &additional.ByteCountList(),   &additional.ByteCountField()};
        std::vector<QWidget*> chain;
        // The chain is a ring. With too few eligible widgets the walk comes round to the mode list
        // and adds it again, so the loop still ends and the comparison fails.
        for (QWidget* w = order.front(); chain.size() < order.size(); w = w->nextInFocusChain())
        {
            // Visibility is not asked for, because the bar is never shown in this test.
            if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                chain.push_back(w);
        }
        QVERIFY(chain == order);
    }

    // Follows the first three digits of Enabled(): the count field needs "With given number", and
    // the counting mode disables the interruption list as well.
    void ModeAndInterruptionEnabling()
    {
        COptionsBar bar;
        CGeneralPage& general = bar.GeneralPage();
        QSignalSpy modeChanged(&bar, &COptionsBar::ModeSelectionChanged);

        general.InterruptionList().setCurrentIndex(2);
        QCOMPARE(Enabled(bar).left(3), QString("111"));
        general.CountField().setText("12");
        general.InterruptionList().setCurrentIndex(0);
        QCOMPARE(Enabled(bar).left(3), QString("110"));
        // Back to the given number, so that the counting mode has an enabled count field to
        // disable and the later return to the maximum is a real change from index 2 to index 1.
        general.InterruptionList().setCurrentIndex(2);

        general.ModeList().setCurrentIndex(1);
        QCOMPARE(Enabled(bar).left(3), QString("100"));
        QCOMPARE(bar.ModeSelection(), ECompareMode::Count);

        // Any other mode brings the interruption back to the maximum, its count field disabled.
        general.ModeList().setCurrentIndex(3);
        QCOMPARE(Enabled(bar).left(3), QString("110"));
        QCOMPARE(general.InterruptionList().currentIndex(), 1);
        // Only the choice goes back to the maximum; the number typed earlier stays in the disabled
        // field.
        QCOMPARE(general.CountField().text(), QString("12"));

        // Two mode changes give two signals, and the changes of the interruption list give none.
        // The second signal carries the new index, 3.
        QCOMPARE(modeChanged.count(), 2);
        QCOMPARE(modeChanged.at(1).at(0).toInt(), 3);
    }

    // Follows the last six digits of Enabled(), where two conditions meet at the byte-count field:
    // the check box must be on and the list must stand at "Given number".
    void AdditionalOptionsEnabling()
    {
        COptionsBar bar;
        CAdditionalPage& additional = bar.AdditionalPage();
        QCheckBox& check = bar.GeneralPage().AdditionalCheck();

        check.click();
        QCOMPARE(Enabled(bar).mid(3), QString("111111"));
        additional.ByteCountList().setCurrentIndex(1);
        QCOMPARE(Enabled(bar).mid(3), QString("111110"));

        // "Till file end" keeps the byte-count field disabled across turning the options off and on.
        check.click();
        QCOMPARE(Enabled(bar).mid(3), QString("000000"));
        check.click();
        QCOMPARE(Enabled(bar).mid(3), QString("111110"));

        additional.ByteCountList().setCurrentIndex(0);
        QCOMPARE(Enabled(bar).mid(3), QString("111111"));
        QVERIFY(bar.Values().bAdditional);
    }

    // A text typed for one start mode would mean another place in the next, such as 1000 read as
    // hexadecimal, so each change of the list empties its field.
    void StartModeSetsTheRadixAndEmptiesTheField()
    {
        COptionsBar bar;
        CAdditionalPage& additional = bar.AdditionalPage();
        CNumberEdit& first = additional.FirstStartField();
        first.setText("1 000");
        // This text is the control sample: the second file's list is never touched, so its field
        // must keep the 2 to the end.
        additional.SecondStartField().setText("2");

        additional.FirstStartList().setCurrentIndex(2);
        QCOMPARE(first.Radix(), 16);
        QCOMPARE(first.MaxLength(), 19);
        QVERIFY(first.text().isEmpty());

        first.setText("1F");
        additional.FirstStartList().setCurrentIndex(1);
        QCOMPARE(first.Radix(), 10);
        QCOMPARE(first.MaxLength(), 25);
        QVERIFY(first.text().isEmpty());

        // Between the two decimal entries the field is emptied all the same.
        first.setText("7");
        additional.FirstStartList().setCurrentIndex(0);
        QVERIFY(first.text().isEmpty());
        QCOMPARE(additional.SecondStartField().text(), QString("2"));
    }

    // Values() passes the texts on unparsed, separators included; turning them into numbers is
    // left to ResolveOptions.
    void ValuesCarryTheTextsAsShown()
    {
        COptionsBar bar;
        CAdditionalPage& additional = bar.AdditionalPage();
        // The mode comes first, since a change of mode can put the interruption back to the
        // maximum.
        bar.GeneralPage().ModeList().setCurrentIndex(2);
        bar.GeneralPage().InterruptionList().setCurrentIndex(2);
        bar.GeneralPage().AdditionalCheck().click();
        // The start list is set before its field is filled, because changing the list empties the
        // field.
        additional.SecondStartList().setCurrentIndex(2);
        additional.ByteCountList().setCurrentIndex(1);
        bar.SetInterruptionCountText("1 000 000");
        additional.FirstStartField().setText("1 000");
        additional.SecondStartField().setText("1F");
        // "Till file end" has disabled this field, yet its text is still reported below as "12".
        additional.ByteCountField().setText("12");

        const COptionValues values = bar.Values();
        QCOMPARE(values.eMode, ECompareMode::FirstMaster);
        QCOMPARE(values.eInterruption, EInterruption::GivenNumber);
        QCOMPARE(values.strInterruptionCount, std::string("1 000 000"));
        QVERIFY(values.bAdditional);
        QCOMPARE(values.eFirstStart, EStart::Forward);
        QCOMPARE(values.strFirstStart, std::string("1 000"));
        QCOMPARE(values.eSecondStart, EStart::Address);
        QCOMPARE(values.strSecondStart, std::string("1F"));
        QCOMPARE(values.eByteCount, EByteCount::ToEnd);
        QCOMPARE(values.strByteCount, std::string("12"));
        QCOMPARE(bar.GeneralPage().CountField().text(), QString("1 000 000"));
    }

    // What the pages show resolves as a comparison expects it.
    void ValuesResolve_data()
    {
        // The reset column says whether the count field has to be set anew because its text was
        // not usable. It tells 1 000 001 from 1 000 000: both give the limit 1 000 000, but only
        // the first asks for the reset.
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<quint64>("limit");
        QTest::newRow("empty") << "" << true << quint64(1000000);
        QTest::newRow("zero") << "0" << true << quint64(1000000);
        QTest::newRow("above the maximum") << "1 000 001" << true << quint64(1000000);
        QTest::newRow("the maximum") << "1 000 000" << false << quint64(1000000);
        QTest::newRow("one") << "1" << false << quint64(1);
    }
    void ValuesResolve()
    {
        QFETCH(QString, count);
        QFETCH(bool, reset);
        QFETCH(quint64, limit);
        COptionsBar bar;
        // The count is used only with "With given number", so that entry has to be chosen first.
        bar.GeneralPage().InterruptionList().setCurrentIndex(2);
        bar.SetInterruptionCountText(count);
        const CResolution resolution = ResolveOptions(bar.Values(), 10, 10, CResolvedSettings());
        // An unusable count is not a problem that stops the comparison; it falls back to the
        // maximum.
        QVERIFY(!resolution.problem);
        QCOMPARE(resolution.bResetCountField, reset);
        QCOMPARE(resolution.settings.m_nMaxDiscrepancies, limit);
    }

    // The same empty fields are resolved twice, with the additional options off and then on, and
    // only the second time are they a problem.
    void AdditionalOptionsOffIgnoreEmptyFields()
    {
        COptionsBar bar;
        CAdditionalPage& additional = bar.AdditionalPage();
        additional.FirstStartList().setCurrentIndex(2);
        const CResolution off = ResolveOptions(bar.Values(), 10, 10, CResolvedSettings());
        QVERIFY(!off.problem);
        QVERIFY(!off.settings.m_bAdditional);

        bar.GeneralPage().AdditionalCheck().click();
        const CResolution on = ResolveOptions(bar.Values(), 10, 10, CResolvedSettings());
        QVERIFY(on.problem);
        // All three fields are empty at this point, and the message is about the first file's
        // address.
        QCOMPARE(MakeMessage(*on.problem).strText, std::string("Set address for first file comparison"));
    }

    // In a QDialog, an Enter key that a child leaves unhandled clicks the default button and an
    // unhandled Esc rejects the dialog. The pages have to keep both keys to themselves, and the
    // keys must not alter a control either.
    void EnterAndEscDoNothingInThePages()
    {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        // The bar, the layout and the button belong to the dialog, which deletes them when it goes
        // out of scope.
        auto* bar = new COptionsBar(&dialog);
        auto* button = new QPushButton("Default", &dialog);
        button->setDefault(true);
        layout->addWidget(bar);
        layout->addWidget(button);
        QSignalSpy clicked(button, &QPushButton::clicked);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        CGeneralPage& general = bar->GeneralPage();
        // The count field has to be enabled to receive keys at all.
        general.InterruptionList().setCurrentIndex(2);
        general.CountField().setText("5");
        for (QWidget* control : std::initializer_list<QWidget*>{&general.CountField(), &general.ModeList(),
                                                                &general.AdditionalCheck()})
        {
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(control, key);
        }
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(rejected.count(), 0);
        QVERIFY(dialog.isVisible());
        // The text, the mode and the check box are as before, so the nine key presses changed
        // nothing in the pages.
        QCOMPARE(general.CountField().text(), QString("5"));
        QCOMPARE(general.ModeList().currentIndex(), 0);
        QVERIFY(!general.AdditionalCheck().isChecked());
    }

private:
    // A member rather than a local, so the folder lasts through all tests; QTemporaryDir deletes
    // it when the test object is destroyed.
    QTemporaryDir m_settingsFolder;
};

// QTEST_MAIN creates the application object that widgets need and runs the slots. The .moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestOptionsPages)
#include "TestOptionsPages.moc"

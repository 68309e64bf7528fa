/*
 * Checks the list model that shows one side of a comparison: its text, its marks and its signals.
 * Each test builds its own CStoreFixture, so no records carry over from one test to the next. The
 * models hold a reference to the fixture's state and read the records from its store. A test
 * therefore fills the store first and then calls ShowRows, which makes those records into rows.
 * Where a test changes the store or the radix directly, the model is not told, and the test shows
 * what it then answers or which call brings it up to date.
 */
#include "StoreFixture.h"
#include "compare/CRowRanges.h"
#include "views/CDiscrepancyModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

using EMarks = CDiscrepancyModel::EMarks;

class TestDiscrepancyModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void PassesTheModelTesterThroughARun();
    void EachSideShowsItsOwnAddressAndByte();
    void ControlBytesShowTheirPictures();
    void RadixChangeRepaintsTheCodeColumn();
    void CheckBoxesOnlyOnTheMasterList();
    void MarkersFollowTheRecordFlag();
    void BulkTickAndHasTickedRow();
    void RowsBeyondTheStoreAreEmpty();
    // Qt Test takes the slot with the _data ending as the table for the slot of the same name and
    // runs that one once for each row.
    void RemovedRowsLeaveBothSides_data();
    void RemovedRowsLeaveBothSides();
    void GapRowsShowTheirLengthAndCannotBeTicked();
};

// Runs once before the other tests.
void TestDiscrepancyModel::initTestCase()
{
    // Qt needs this explicit call when the resources come from a static library, where nothing
    // else would register them.
    Q_INIT_RESOURCE(kiv);
}

// Goes through a whole run while the model tester watches the signals: rows arrive in two batches,
// the marks change, and everything is cleared.
void TestDiscrepancyModel::PassesTheModelTesterThroughARun()
{
    CStoreFixture fixture;
    CDiscrepancyModel model(fixture.state, kFirstSide);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // Fill appends, so the second call makes the store 3 + 7 = 10 records long. The records must
    // be there before ShowRows, which is limited by their number.
    fixture.Fill(3);
    model.ShowRows(3);
    fixture.Fill(7);
    model.ShowRows(10);
    model.ShowRows(10); // nothing new: no signal
    QCOMPARE(inserted.count(), 2);
    // The arguments of rowsInserted are the parent, the first row and the last row, so the second
    // batch of seven rows is reported as 3 to 9.
    QCOMPARE(inserted.at(1).at(1).toInt(), 3);
    QCOMPARE(inserted.at(1).at(2).toInt(), 9);
    QCOMPARE(model.rowCount(), 10);

    // Check boxes have to be on before the tick, as setData refuses it in the other modes.
    model.SetMarks(EMarks::CheckBoxes);
    QVERIFY(model.setData(model.index(4, 0), Qt::Checked, Qt::CheckStateRole));
    model.SetMarks(EMarks::Markers);
    model.RefreshColumn(CDiscrepancyModel::kCodeColumn);

    // The rows leave the model before the store is emptied, so that at no moment does a shown row
    // lack its record.
    model.ClearRows();
    fixture.state.m_arrDiscrepancies.Reset();
    QCOMPARE(model.rowCount(), 0);
}

void TestDiscrepancyModel::EachSideShowsItsOwnAddressAndByte()
{
    CStoreFixture fixture;
    // Different start addresses tell the sides apart: row 1 is at 0x10 + 3 = 0x13 in the first
    // file and at 0x1A0 + 3 = 0x1A3 in the second.
    fixture.Fill(2, 0x10, 0x1A0);
    CDiscrepancyModel first(fixture.state, kFirstSide);
    CDiscrepancyModel second(fixture.state, kSecondSide);
    first.ShowRows(2);
    second.ShowRows(2);

    QCOMPARE(first.index(1, 0).data().toString(), QStringLiteral("0000000000000013 :"));
    // The code is decimal here, padded to three digits: the first file's byte 0x41 is 065, the
    // second file's byte in row 1 is 001.
    QCOMPARE(first.index(1, 1).data().toString(), QStringLiteral("065"));
    QCOMPARE(first.index(1, 2).data().toString(), QStringLiteral("A"));
    QCOMPARE(second.index(1, 0).data().toString(), QStringLiteral("00000000000001A3 :"));
    QCOMPARE(second.index(1, 1).data().toString(), QStringLiteral("001"));
    QCOMPARE(second.index(0, 2).data().toString(), QStringLiteral("\u00B7")); // byte 0, without pictures
    QCOMPARE(first.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Character"));
    QCOMPARE(first.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
}

// A line feed would be drawn as two lines and elided to "...", the other control codes as nothing or a box.
void TestDiscrepancyModel::ControlBytesShowTheirPictures()
{
    CStoreFixture fixture;
    fixture.Fill(12); // the second file's bytes are the row numbers
    CDiscrepancyModel second(fixture.state, kSecondSide);
    second.ShowRows(12);
    second.SetControlPictures(true);
    // The picture of a control code stands at U+2400 plus the code, so byte 10 gives U+240A and
    // byte 11 gives U+240B. The code column keeps its number.
    QCOMPARE(second.index(10, 2).data().toString(), QStringLiteral("\u240A"));
    QCOMPARE(second.index(10, 1).data().toString(), QStringLiteral("010"));
    QCOMPARE(second.index(11, 2).data().toString(), QStringLiteral("\u240B"));
}

// The radix belongs to the shared state, not to the model, so changing it sends no signal.
// RefreshColumn is what makes the views ask again.
void TestDiscrepancyModel::RadixChangeRepaintsTheCodeColumn()
{
    CStoreFixture fixture;
    fixture.Fill(5);
    CDiscrepancyModel model(fixture.state, kFirstSide);
    model.ShowRows(5);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QCOMPARE(model.index(4, 1).data().toString(), QStringLiteral("065"));
    fixture.state.m_nRadix = 16;
    model.RefreshColumn(CDiscrepancyModel::kCodeColumn);

    // One signal covers the whole column, from row 0 to row 4, rather than one for each row.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(0, 1));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(4, 1));
    QCOMPARE(model.index(4, 1).data().toString(), QStringLiteral("41"));
}

void TestDiscrepancyModel::CheckBoxesOnlyOnTheMasterList()
{
    CStoreFixture fixture;
    fixture.Fill(6);
    CDiscrepancyModel model(fixture.state, kFirstSide);
    model.ShowRows(6);
    // The spy starts before the refused ticks, so the final count of two also proves that those
    // sent nothing.
    QSignalSpy ticks(&model, &CDiscrepancyModel::CheckChanged);
    const QModelIndex row5 = model.index(5, 0);

    // In both modes without check boxes the row has no check state, and setData returns false and
    // leaves the record as it was.
    for (EMarks marks : {EMarks::None, EMarks::Markers})
    {
        model.SetMarks(marks);
        QVERIFY(!(model.flags(row5) & Qt::ItemIsUserCheckable));
        QVERIFY(!row5.data(Qt::CheckStateRole).isValid());
        QVERIFY(!model.setData(row5, Qt::Checked, Qt::CheckStateRole));
    }
    QVERIFY(!fixture.state.m_arrDiscrepancies[5].m_bChecked);

    model.SetMarks(EMarks::CheckBoxes);
    QVERIFY(model.flags(row5) & Qt::ItemIsUserCheckable);
    // The box belongs to the address column alone, even when check boxes are on.
    QVERIFY(!(model.flags(model.index(5, 1)) & Qt::ItemIsUserCheckable));
    QCOMPARE(row5.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(model.setData(row5, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(fixture.state.m_arrDiscrepancies[5].m_bChecked);
    QCOMPARE(row5.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(model.setData(row5, Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(!fixture.state.m_arrDiscrepancies[5].m_bChecked);
    QCOMPARE(ticks.count(), 2);
    // The signal carries the row and its new state.
    QCOMPARE(ticks.at(0), (QVariantList{5, true}));
    QCOMPARE(ticks.at(1), (QVariantList{5, false}));
}

void TestDiscrepancyModel::MarkersFollowTheRecordFlag()
{
    CStoreFixture fixture;
    fixture.Fill(3);
    CDiscrepancyModel model(fixture.state, kSecondSide);
    model.ShowRows(3);
    model.SetMarks(EMarks::Markers);
    // Copies of a QIcon share their cache key, so equal keys show that the model returned the very
    // icon MarkerIcon gives, with no need to compare pixels.
    auto markerKey = [&](int row)
    { return model.index(row, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(); };

    for (bool ticked : {false, true})
        QVERIFY(!model.MarkerIcon(ticked).pixmap(16).isNull());
    QCOMPARE(markerKey(1), model.MarkerIcon(false).cacheKey());
    // The flag is set in the store and the model is not told; the next call of data already
    // returns the other marker, because the flag is read on each request.
    fixture.state.m_arrDiscrepancies.SetChecked(1, 1, true);
    QCOMPARE(markerKey(1), model.MarkerIcon(true).cacheKey());
    QVERIFY(model.MarkerIcon(true).cacheKey() != model.MarkerIcon(false).cacheKey());
    QVERIFY(!model.index(1, 1).data(Qt::DecorationRole).isValid());
    model.SetMarks(EMarks::None);
    QVERIFY(!model.index(1, 0).data(Qt::DecorationRole).isValid());
}

void TestDiscrepancyModel::BulkTickAndHasTickedRow()
{
    CStoreFixture fixture;
    fixture.Fill(10);
    CDiscrepancyModel model(fixture.state, kFirstSide);
    // Bulk ticking goes by the rows shown, not by the records stored: rows 0 to 7 are ticked and
    // record 8 stays clear.
    model.ShowRows(8); // the last two records are not shown yet
    QSignalSpy ticks(&model, &CDiscrepancyModel::CheckChanged);

    model.SetAllChecked(true); // no check boxes: nothing
    QVERIFY(!fixture.state.m_arrDiscrepancies[0].m_bChecked);

    model.SetMarks(EMarks::CheckBoxes);
    QVERIFY(!model.HasTickedRow());
    model.SetAllChecked(true);
    QVERIFY(model.HasTickedRow());
    QVERIFY(fixture.state.m_arrDiscrepancies[7].m_bChecked);
    QVERIFY(!fixture.state.m_arrDiscrepancies[8].m_bChecked);
    model.SetAllChecked(false);
    QVERIFY(!model.HasTickedRow());
    QCOMPARE(ticks.count(), 0); // bulk changes are not the person's single ticks

    // This tick is made in the store directly and HasTickedRow still finds it. With markers
    // instead of check boxes the answer is no, although the record remains ticked.
    fixture.state.m_arrDiscrepancies.SetChecked(3, 3, true);
    QVERIFY(model.HasTickedRow());
    model.SetMarks(EMarks::Markers);
    QVERIFY(!model.HasTickedRow());
}

void TestDiscrepancyModel::RowsBeyondTheStoreAreEmpty()
{
    CStoreFixture fixture;
    fixture.Fill(4);
    CDiscrepancyModel model(fixture.state, kFirstSide);
    model.ShowRows(100); // never more rows than records
    QCOMPARE(model.rowCount(), 4);
    CRowRanges lastTwo;
    lastTwo.Add(2, 2);
    // The model still counts four rows here, so index(3, 0) is valid although its record is gone.
    // Such a row must give no data and no flags instead of reading past the store.
    fixture.state.m_arrDiscrepancies.Remove(lastTwo); // behind the model's back
    QVERIFY(!model.index(3, 0).data().isValid());
    QCOMPARE(model.flags(model.index(3, 0)), Qt::NoItemFlags);
}

// Names which of the twelve rows go and how the views are expected to learn of it. A single run,
// such as 3 to 6, is reported as a plain removal; 0, 1, 7, 10 and 11 form three runs and need a
// layout change first.
void TestDiscrepancyModel::RemovedRowsLeaveBothSides_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("byLayout"); // several runs: the kept rows move up, then the end leaves
    QTest::newRow("one row") << QList<int>{4} << false;
    QTest::newRow("the first row") << QList<int>{0} << false;
    QTest::newRow("the last rows") << QList<int>{10, 11} << false;
    QTest::newRow("one run") << QList<int>{3, 4, 5, 6} << false;
    QTest::newRow("every row") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << false;
    QTest::newRow("scattered") << QList<int>{2, 5, 9} << true;
    QTest::newRow("runs at both ends") << QList<int>{0, 1, 7, 10, 11} << true;
    QTest::newRow("every other row") << QList<int>{1, 3, 5, 7, 9, 11} << true;
}

// Both sides' models over one store, each watched by the model tester: the kept rows show their own
// records in their order, persistent indexes follow their records or die with them, and nothing resets.
void TestDiscrepancyModel::RemovedRowsLeaveBothSides()
{
    QFETCH(QList<int>, rows);
    QFETCH(bool, byLayout);
    CStoreFixture fixture;
    // Addresses grow by 3 from row to row, so no two rows of a side share one, and the address
    // text is enough to recognise a record after the move.
    fixture.Fill(12, 0x10, 0x400);
    CDiscrepancyModel first(fixture.state, kFirstSide);
    CDiscrepancyModel second(fixture.state, kSecondSide);
    // The testers are held by pointer because a QObject can't be copied or moved, and they live
    // until the end of the test to watch every signal.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    CRowRanges ranges;
    for (const int row : rows)
        ranges.Add(static_cast<std::uint64_t>(row));

    QList<QStringList> kept(2);
    std::vector<QPersistentModelIndex> persistent;
    int side = 0;
    for (CDiscrepancyModel* model : {&first, &second})
    {
        model->ShowRows(12);
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest));
        for (int row = 0; row < 12; ++row)
        {
            // The column changes with the row, so that the indexes cover all columns. The first
            // model's twelve come first, then the second's, which is why the row is later found as
            // i % 12.
            persistent.emplace_back(model->index(row, row % CDiscrepancyModel::kColumnCount));
            if (!rows.contains(row))
                kept[side].append(model->index(row, 0).data().toString());
        }
        ++side;
    }
    QSignalSpy removed(&second, &QAbstractItemModel::rowsRemoved);
    QSignalSpy layout(&second, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(&second, &QAbstractItemModel::modelReset);

    // Both models must begin before the store changes and end after it: they share one store, so a
    // single Remove serves both sides.
    first.BeginRowRemoval(ranges);
    second.BeginRowRemoval(ranges);
    fixture.state.m_arrDiscrepancies.Remove(ranges);
    first.EndRowRemoval();
    second.EndRowRemoval();

    const int count = 12 - static_cast<int>(rows.size());
    QCOMPARE(fixture.state.m_arrDiscrepancies.size(), static_cast<std::size_t>(count));
    side = 0;
    for (CDiscrepancyModel* model : {&first, &second})
    {
        QCOMPARE(model->rowCount(), count);
        QStringList shown;
        for (int row = 0; row < count; ++row)
            shown.append(model->index(row, 0).data().toString());
        QCOMPARE(shown, kept[side++]);
    }
    for (std::size_t i = 0; i < persistent.size(); ++i)
    {
        const int row = static_cast<int>(i % 12);
        const QPersistentModelIndex& index = persistent[i];
        QCOMPARE(index.isValid(), !rows.contains(row));
        if (index.isValid())
        {
            // With rows 2, 5 and 9 removed, for example, the index of row 6 must now be at row 4,
            // since two rows above it left.
            QCOMPARE(index.row(), static_cast<int>(ranges.RowAfterRemoval(static_cast<std::uint64_t>(row))));
            QCOMPARE(index.column(), row % CDiscrepancyModel::kColumnCount);
        }
    }
    QCOMPARE(reset.count(), 0);
    QCOMPARE(layout.count(), byLayout ? 1 : 0);
    QCOMPARE(removed.count(), 1);
    // After a layout change the removed rows are at the end: without 2, 5 and 9 nine rows stay,
    // and 9 to 11 are reported. A single run is reported where it stood, as 3 to 6.
    const int firstRemoved = byLayout ? count : rows.front();
    QCOMPARE(removed.at(0).at(1).toInt(), firstRemoved);
    QCOMPARE(removed.at(0).at(2).toInt(), firstRemoved + static_cast<int>(rows.size()) - 1);

    // Nothing to remove changes nothing.
    first.BeginRowRemoval(CRowRanges());
    first.EndRowRemoval();
    QCOMPARE(first.rowCount(), count);
}

// A gap of an aligned comparison: its address in each list, its length in the list of the file that holds
// the bytes and "gap" in the other; never a check box, even on a master list.
void TestDiscrepancyModel::GapRowsShowTheirLengthAndCannotBeTicked()
{
    CStoreFixture fixture;
    fixture.Fill(1);
    fixture.Change(0,
                   [](CDiscrepancy& record)
                   {
                       // With this value the second file holds the bytes, so its list shows the
                       // length and the first list shows the word.
                       record.m_eGap = EGap::InSecond;
                       record.m_nFirstByte = 0;
                       record.m_nSecondByte = 0;
                       // The length is larger than 32 bits can hold, so a narrowing on the way to
                       // the text would show.
                       record.SetGapLength(5000000000);
                   });
    // An ordinary record follows the gap. Its second byte is 0 as well, yet it shows 000, so the
    // gap is recognised by its kind and not by its bytes.
    fixture.Fill(1, 0x20, 0x40);
    CDiscrepancyModel first(fixture.state, kFirstSide);
    CDiscrepancyModel second(fixture.state, kSecondSide);
    QAbstractItemModelTester tester(&second, QAbstractItemModelTester::FailureReportingMode::QtTest);
    first.ShowRows(2);
    second.ShowRows(2);
    QCOMPARE(first.index(0, 0).data().toString(), QStringLiteral("0000000000000010 :"));
    QCOMPARE(first.index(0, 1).data().toString(), QStringLiteral("gap"));
    QCOMPARE(first.index(0, 2).data().toString(), QString());
    QCOMPARE(second.index(0, 1).data().toString(), QStringLiteral("5 000 000 000 bytes"));
    QCOMPARE(second.index(1, 1).data().toString(), QStringLiteral("000"));
    first.SetMarks(EMarks::CheckBoxes);
    QVERIFY(!(first.flags(first.index(0, 0)) & Qt::ItemIsUserCheckable));
    QVERIFY(!first.index(0, 0).data(Qt::CheckStateRole).isValid());
    QVERIFY(!first.setData(first.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    // The ordinary row of the same list does take a tick, so the refusal above comes from the
    // record and not from the mode.
    QVERIFY(first.flags(first.index(1, 0)) & Qt::ItemIsUserCheckable);
}

QTEST_MAIN(TestDiscrepancyModel)
#include "TestDiscrepancyModel.moc"

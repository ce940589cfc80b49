/*
 * Exercises QueueModel as a Qt item model whose rows hold a file, a printer name and command text,
 * and whose first column header counts the rows. Rows go in one at a time or in batches, and each
 * append returns a growing id. Rows come out by index range, by an unordered set or all at once,
 * and RowOf maps an id to the row it currently sits at. Signal spies check that each change is
 * announced to views.
 */
#include "engine/queuemodel.h"

#include <QSignalSpy>
#include <QTest>

class TestQueueModel : public QObject {
    Q_OBJECT
private slots:
    void appendKeepsOrderAndColumns()
    {
        QueueModel model;
        // Column 0's header includes the live row count, so it must be re-announced whenever rows
        // are added or removed.
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Print Queue (0 Items)"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Printer Name"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("ESC/P Commands"));
        // The spy starts here so it counts only the header changes from the two appends below, one
        // per AppendJobRow, giving 2.
        QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
        model.AppendJobRow(QStringLiteral("/a"), QStringLiteral("P1"), QStringLiteral("x1b"));
        model.AppendJobRow(QStringLiteral("/b"), QStringLiteral("P2"));
        QCOMPARE(header.size(), 2);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Print Queue (2 Items)"));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("/a"));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("x1b"));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("P2"));
        QCOMPARE(model.index(1, 2).data().toString(), QString());
        // Row 2 is past the end; data() on that invalid index must give an invalid QVariant, not
        // an empty string.
        QVERIFY(!model.index(2, 0).data().isValid());

        // Several rows at once: one insertion, in order, identities going on.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.AppendJobRows({QStringLiteral("/c"), QStringLiteral("/d")}, QStringLiteral("P3"));
        // An empty batch must emit no rowsInserted, so the spy still holds exactly one insertion
        // afterwards.
        model.AppendJobRows({}, QStringLiteral("P3"));
        QCOMPARE(inserted.size(), 1);
        // rowsInserted carries (parent, first, last); two rows added after rows 0 and 1 give first
        // 2 and last 3.
        QCOMPARE(inserted[0][1].toInt(), 2);
        QCOMPARE(inserted[0][2].toInt(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Print Queue (4 Items)"));
        QCOMPARE(model.index(3, 0).data().toString(), QStringLiteral("/d"));
        QCOMPARE(model.index(3, 1).data().toString(), QStringLiteral("P3"));
        // Ids rise strictly in append order, batch appends included, so an id never points at a
        // different job.
        QVERIFY(model.Row(3).id > model.Row(2).id && model.Row(2).id > model.Row(1).id);
    }

    // A finished job finds its own row by identity, wherever the user's deletions moved it.
    void identitySurvivesDeletions()
    {
        QueueModel model;
        const uint64_t a = model.AppendJobRow(QStringLiteral("/a"), {});
        const uint64_t b = model.AppendJobRow(QStringLiteral("/b"), {});
        const uint64_t c = model.AppendJobRow(QStringLiteral("/c"), {});
        // Removing row 0 shifts b and c up to rows 0 and 1; RowOf follows them, and the deleted id
        // gives nullopt.
        QVERIFY(model.removeRows(0, 1));
        QCOMPARE(model.RowOf(a), std::nullopt);
        QCOMPARE(model.RowOf(b), std::optional<int>(0));
        QCOMPARE(model.RowOf(c), std::optional<int>(1));
        // The range 1 to 5 overruns the single row left after index 1, and removeRows must refuse
        // it by returning false.
        QVERIFY(!model.removeRows(1, 5));
        model.RemoveAll();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Print Queue (0 Items)"));
        // Ids are not reused after RemoveAll: the next one is greater than every earlier id.
        QVERIFY(model.AppendJobRow(QStringLiteral("/d"), {}) > c);
    }

    // A set of rows goes in one pass, whatever its order and repeats: as ranges from the bottom
    // up when they are few, in one reset when they are many; the rest keep their order.
    void removeRowSet_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("step"); // every step-th row is removed
        // 10 rows with step 3 remove rows 0, 3, 6 and 9, leaving 6; 1000 rows with step 2 remove
        // 500 rows.
        QTest::newRow("few-ranges") << 10 << 3;
        QTest::newRow("scattered-many") << 1000 << 2;
    }
    void removeRowSet()
    {
        QFETCH(int, rows);
        QFETCH(int, step);
        QueueModel model;
        for (int i = 0; i < rows; ++i)
            model.AppendJobRow(QString::number(i), {});
        std::vector<int> doomed;
        // The set is built in descending order with each index listed twice, so RemoveRowSet must
        // accept unsorted and repeated entries.
        for (int i = rows - 1; i >= 0; --i) {
            if (i % step == 0)
                doomed.insert(doomed.end(), {i, i});
        }
        doomed.push_back(rows + 5); // past the end: ignored
        model.RemoveRowSet(doomed);
        QStringList left;
        for (int i = 0; i < model.rowCount(); ++i)
            left << model.Row(i).file;
        QStringList expected;
        for (int i = 0; i < rows; ++i) {
            if (i % step != 0)
                expected << QString::number(i);
        }
        QCOMPARE(left, expected);
        // The header must show the count that remains, for example "Print Queue (6 Items)" for the
        // few-ranges row.
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Print Queue (%1 Items)").arg(expected.size()));
    }
};

// No application object is created, since none of these checks needs an event loop.
QTEST_APPLESS_MAIN(TestQueueModel)
#include "tst_queuemodel.moc"

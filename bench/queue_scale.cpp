// Appends 10,000 and 100,000 rows to the queue with the caption updated after each, deletes a
// scattered selection (every fifth row), then selects the rest and deletes them (Delete Item(s));
// beside the same work on a plain QStandardItemModel with a QTableView, whose selected rows are
// removed a range at a time from the bottom up. Each run is a process of its own, so its peak
// memory is its own.
//
//   queue_scale                 runs everything and prints the table
//   queue_scale ours|ref N      one run (used by the above)
#include "engine/queuemodel.h"
#include "views/listctrlview.h"

#include <QApplication>
#include <QItemSelection>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {
long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString Path(int i)
{
    return QStringLiteral("/home/user/labels/batch-%1/label-%2.prn").arg(i / 1000).arg(i);
}

struct Figures {
    double appendMs = 0;
    double scatteredMs = 0;
    double allMs = 0;
};

// Every fifth row, as a user's Ctrl+clicks would select them.
void SelectScattered(QTableView& view, int rows)
{
    QItemSelection selection;
    for (int i = 0; i < rows; i += 5)
        selection.select(view.model()->index(i, 0), view.model()->index(i, view.model()->columnCount() - 1));
    view.selectionModel()->select(selection, QItemSelectionModel::Select);
}

double Elapsed(QElapsedTimer& clock)
{
    QCoreApplication::processEvents();
    const double ms = clock.nsecsElapsed() / 1e6;
    clock.restart();
    return ms;
}

Figures RunOurs(int n)
{
    Figures f;
    QueueModel model;
    CMFCListCtrlView view(&model);
    view.resize(800, 600);
    view.show();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < n; ++i)
        model.AppendJobRow(Path(i), QStringLiteral("Capture"), QStringLiteral("x1bx40"));
    f.appendMs = Elapsed(clock);
    SelectScattered(view, n);
    clock.restart();
    view.DeleteSelectedItems();
    f.scatteredMs = Elapsed(clock);
    view.selectAll();
    clock.restart();
    view.DeleteSelectedItems();
    f.allMs = Elapsed(clock);
    return f;
}

// What a plain Qt program does with a selection: each range removed, from the bottom up.
void RemoveSelected(QStandardItemModel& model, QTableView& view)
{
    QList<int> rows;
    for (const QModelIndex& index : view.selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    for (qsizetype end = rows.size(); end > 0;) {
        qsizetype begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        model.removeRows(rows[begin], int(end - begin));
        end = begin;
    }
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Print Queue (%1 Items)").arg(model.rowCount()));
}

Figures RunReference(int n)
{
    Figures f;
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Print Queue (0 Items)"), QStringLiteral("Printer Name"),
                                     QStringLiteral("ESC/P Commands")});
    QTableView view;
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.resize(800, 600);
    view.show();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < n; ++i) {
        model.appendRow({new QStandardItem(Path(i)), new QStandardItem(QStringLiteral("Capture")),
                         new QStandardItem(QStringLiteral("x1bx40"))});
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Print Queue (%1 Items)").arg(model.rowCount()));
    }
    f.appendMs = Elapsed(clock);
    SelectScattered(view, n);
    clock.restart();
    RemoveSelected(model, view);
    f.scatteredMs = Elapsed(clock);
    view.selectAll();
    clock.restart();
    RemoveSelected(model, view);
    f.allMs = Elapsed(clock);
    return f;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3) {
        const int n = QByteArray(argv[2]).toInt();
        const Figures f = QByteArray(argv[1]) == "ours" ? RunOurs(n) : RunReference(n);
        std::printf("%.1f %.1f %.1f %ld\n", f.appendMs, f.scatteredMs, f.allMs, PeakRssKiB());
        return 0;
    }
    std::printf("queue_scale: append N rows (caption after each), delete every fifth selected, then\n"
                "delete all the rest selected (Delete Item(s)); offscreen\n");
    std::printf("  %8s  %-34s %10s %12s %12s %12s\n", "rows", "", "append", "del. 1 in 5", "del. rest",
                "peak memory");
    bool goal = true;
    for (int n : {10000, 100000}) {
        double total[2] = {};
        for (int which = 0; which < 2; ++which) {
            QProcess run;
            run.start(QCoreApplication::applicationFilePath(), {which ? "ref" : "ours", QString::number(n)});
            run.waitForFinished(600000);
            const QList<QByteArray> f = run.readAllStandardOutput().trimmed().split(' ');
            if (f.size() != 4)
                return 1;
            total[which] = f[0].toDouble() + f[1].toDouble() + f[2].toDouble();
            std::printf("  %8d  %-34s %7.0f ms %9.0f ms %9.0f ms %8ld KiB\n", n,
                        which ? "reference: QStandardItemModel" : "vextrane: QueueModel", f[0].toDouble(),
                        f[1].toDouble(), f[2].toDouble(), f[3].toLong());
        }
        goal = goal && total[0] <= total[1];
    }
    std::printf("  goal (at least as fast as the reference): %s\n", goal ? "met" : "NOT met");
    return 0;
}

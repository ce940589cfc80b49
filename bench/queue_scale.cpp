// Appends 10,000 and 100,000 rows to the queue with the caption updated after each, then deletes
// them all; beside the same work on a plain QStandardItemModel with a QTableView. Each run is a
// process of its own, so its peak memory is its own.
//
//   queue_scale                 runs everything and prints the table
//   queue_scale ours|ref N      one run (used by the above)
#include "engine/queuemodel.h"
#include "views/listctrlview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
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

void RunOurs(int n, double* appendMs, double* deleteMs)
{
    QueueModel model;
    CMFCListCtrlView view(&model);
    view.resize(800, 600);
    view.show();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < n; ++i)
        model.AppendJobRow(Path(i), QStringLiteral("Capture"), QStringLiteral("x1bx40"));
    QCoreApplication::processEvents();
    *appendMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    view.DeleteAllItems();
    QCoreApplication::processEvents();
    *deleteMs = clock.nsecsElapsed() / 1e6;
}

void RunReference(int n, double* appendMs, double* deleteMs)
{
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Print Queue (0 Items)"), QStringLiteral("Printer Name"),
                                     QStringLiteral("ESC/P Commands")});
    QTableView view;
    view.setModel(&model);
    view.resize(800, 600);
    view.show();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < n; ++i) {
        model.appendRow({new QStandardItem(Path(i)), new QStandardItem(QStringLiteral("Capture")),
                         new QStandardItem(QStringLiteral("x1bx40"))});
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Print Queue (%1 Items)").arg(model.rowCount()));
    }
    QCoreApplication::processEvents();
    *appendMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    model.removeRows(0, model.rowCount());
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Print Queue (0 Items)"));
    QCoreApplication::processEvents();
    *deleteMs = clock.nsecsElapsed() / 1e6;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3) {
        double appendMs = 0, deleteMs = 0;
        const int n = QByteArray(argv[2]).toInt();
        if (QByteArray(argv[1]) == "ours")
            RunOurs(n, &appendMs, &deleteMs);
        else
            RunReference(n, &appendMs, &deleteMs);
        std::printf("%.1f %.1f %ld\n", appendMs, deleteMs, PeakRssKiB());
        return 0;
    }
    std::printf("queue_scale: append N rows (caption after each), then delete all; offscreen\n");
    std::printf("  %8s  %-34s %10s %10s %12s\n", "rows", "", "append", "delete", "peak memory");
    bool goal = true;
    for (int n : {10000, 100000}) {
        double times[2][2] = {};
        for (int which = 0; which < 2; ++which) {
            QProcess run;
            run.start(QCoreApplication::applicationFilePath(), {which ? "ref" : "ours", QString::number(n)});
            run.waitForFinished(600000);
            const QList<QByteArray> f = run.readAllStandardOutput().trimmed().split(' ');
            if (f.size() != 3)
                return 1;
            times[which][0] = f[0].toDouble();
            times[which][1] = f[1].toDouble();
            std::printf("  %8d  %-34s %7.0f ms %7.0f ms %8ld KiB\n", n,
                        which ? "reference: QStandardItemModel" : "vextrane: QueueModel", f[0].toDouble(),
                        f[1].toDouble(), f[2].toLong());
        }
        goal = goal && times[0][0] + times[0][1] <= times[1][0] + times[1][1];
    }
    std::printf("  goal (at least as fast as the reference): %s\n", goal ? "met" : "NOT met");
    return 0;
}

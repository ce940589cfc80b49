// A folder of 100,000 files: how long until the explorer list shows them all and the longest time
// the GUI thread was blocked meanwhile, beside a plain QFileSystemModel + QTreeView on the same
// folder; then "Insert All Items" on that folder beside appending the same rows to a queue model
// directly. Each load runs in a process of its own, so nothing is cached in Qt between them.
//
//   explorer_scale [N]              makes the folder, runs everything and prints the table
//   explorer_scale ours|ref DIR N   one load (used by the above)
//   explorer_scale insert DIR N     the insertion figures (used by the above)
#include "median.h"

#include "engine/queuemodel.h"
#include "frame/commandrouter.h"
#include "frame/mainframe.h"
#include "platform/eventloop.h"
#include "platform/recordingspooler.h"
#include "res/commands.h"
#include "views/fileview.h"
#include "views/listctrlview.h"
#include "views/shellfoldermodel.h"
#include "views/shelllistctrlview.h"
#include "views/vextraneview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Notes the longest gap between ticks of a 2 ms timer: how long the GUI thread was kept busy.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_last = 0;
        m_timer.start(2);
    }
    double LongestMs() const { return m_longest / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last;
    qint64 m_longest = 0;
};

int Load(bool ours, const QString& dir, int n)
{
    QElapsedTimer clock;
    double shownMs = 0;
    double stallMs = 0;
    if (ours) {
        CMFCShellListCtrlView list;
        list.resize(1000, 700);
        list.show();
        QCoreApplication::processEvents();
        StallMeter meter;
        clock.start();
        list.DisplayFolder(dir);
        ProcessEventsUntil([&] { return !list.Model()->IsLoading() && list.GetItemCount() == n; });
        QCoreApplication::processEvents();
        shownMs = clock.nsecsElapsed() / 1e6;
        stallMs = meter.LongestMs();
    } else {
        QFileSystemModel model;
        QTreeView view;
        view.setModel(&model);
        view.setUniformRowHeights(true);
        view.resize(1000, 700);
        view.show();
        QCoreApplication::processEvents();
        StallMeter meter;
        clock.start();
        view.setRootIndex(model.setRootPath(dir));
        ProcessEventsUntil([&] { return model.rowCount(view.rootIndex()) == n; });
        QCoreApplication::processEvents();
        shownMs = clock.nsecsElapsed() / 1e6;
        stallMs = meter.LongestMs();
    }
    std::printf("%.1f %.1f\n", shownMs, stallMs);
    return 0;
}

int Insert(const QString& dir, int n)
{
    auto spooler = std::make_shared<RecordingSpooler>();
    spooler->SetPrinters({"Capture"});
    SetDefaultSpooler(spooler);
    CMainFrame frame;
    frame.resize(1100, 700);
    frame.show();
    if (!frame.Router()->State(ID_BUTTON_PAUSE).checked)
        frame.Router()->Execute(ID_BUTTON_PAUSE); // held: the rows only queue
    CMFCShellListCtrlView* list = frame.ContentsPane()->List();
    list->DisplayFolder(dir);
    ProcessEventsUntil([&] { return !list->Model()->IsLoading() && list->GetItemCount() == n; });
    QStringList paths;
    for (int i = 0; i < n; ++i)
        paths << list->GetItemPath(i);

    QElapsedTimer clock;
    clock.start();
    frame.Router()->Execute(ID_INSERT_ALL_ITEMS);
    QCoreApplication::processEvents();
    const double insertMs = clock.nsecsElapsed() / 1e6;
    const int rows = frame.View()->Queue()->rowCount();
    frame.View()->Queue()->RemoveAll();
    QCoreApplication::processEvents();

    // The same rows appended to the same queue, shown in the same list, without the explorer.
    clock.restart();
    for (const QString& path : paths)
        frame.View()->Queue()->AppendJobRow(path, frame.m_strPrinterName);
    QCoreApplication::processEvents();
    const double appendMs = clock.nsecsElapsed() / 1e6;
    frame.View()->Queue()->RemoveAll();

    // The existence checks alone, which every insertion makes.
    clock.restart();
    int existing = 0;
    for (const QString& path : paths)
        existing += QFileInfo::exists(path) ? 1 : 0;
    const double checksMs = clock.nsecsElapsed() / 1e6;

    // And to a queue model on its own.
    QueueModel bare;
    clock.restart();
    for (const QString& path : paths)
        bare.AppendJobRow(path, frame.m_strPrinterName);
    const double bareMs = clock.nsecsElapsed() / 1e6;
    if (rows != existing)
        std::fprintf(stderr, "inserted %d rows, %d files exist\n", rows, existing);
    std::printf("%d %.1f %.1f %.1f %.1f\n", rows == existing ? rows : -1, insertMs, appendMs, bareMs, checksMs);
    frame.ExitApplication();
    return 0;
}

QList<double> Child(const QStringList& args)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    QList<double> values;
    for (const QByteArray& field : child.readAllStandardOutput().simplified().split(' '))
        values << field.toDouble();
    return values;
}

void MakeFolder(const QString& dir, int n)
{
    for (int i = 0; i < n; ++i) {
        const QByteArray name = QFile::encodeName(QStringLiteral("%1/label-%2.prn").arg(dir).arg(i, 6, 10, QLatin1Char('0')));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            const char bytes[] = "\x1b@label\n";
            [[maybe_unused]] const auto written = ::write(fd, bytes, sizeof bytes - 1);
            ::close(fd);
        }
    }
}
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && (args[1] == "ours" || args[1] == "ref"))
        return Load(args[1] == "ours", args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == "insert")
        return Insert(args[2], args[3].toInt());

    const int n = args.size() > 1 ? args[1].toInt() : 100000;
    QTemporaryDir dir;
    std::printf("explorer_scale: a folder of %d files (%s)\n", n, qPrintable(dir.path()));
    MakeFolder(dir.path(), n);
    // Alternating rounds; medians.
    std::vector<double> oursShown, oursStall, refShown, refStall;
    for (int round = 0; round < 3; ++round) {
        const QList<double> ours = Child({"ours", dir.path(), QString::number(n)});
        const QList<double> ref = Child({"ref", dir.path(), QString::number(n)});
        if (ours.size() < 2 || ref.size() < 2)
            return 1;
        oursShown.push_back(ours[0]);
        oursStall.push_back(ours[1]);
        refShown.push_back(ref[0]);
        refStall.push_back(ref[1]);
    }
    std::printf("  %-34s %12s %18s\n", "", "all shown", "longest GUI block");
    std::printf("  %-34s %9.0f ms %15.0f ms\n", "explorer list", Median(oursShown), Median(oursStall));
    std::printf("  %-34s %9.0f ms %15.0f ms\n", "QFileSystemModel + QTreeView", Median(refShown), Median(refStall));
    std::printf("  goal: GUI never blocked more than 100 ms: %s\n", Median(oursStall) <= 100 ? "met" : "NOT met");

    const QList<double> insert = Child({"insert", dir.path(), QString::number(n)});
    if (insert.size() < 5)
        return 1;
    std::printf("  Insert All Items: %.0f rows in %.0f ms (of which %.0f ms checking that each file still exists)\n"
                "  the same rows appended one by one to the shown queue: %.0f ms (ratio %.2f); to a queue model\n"
                "  with no view: %.0f ms (ratio %.2f)\n",
                insert[0], insert[1], insert[4], insert[2], insert[1] / insert[2], insert[3], insert[1] / insert[3]);
    std::printf("  goal: Insert All at most 3x appending directly: %s\n", insert[0] == n && insert[1] <= 3 * insert[2] ? "met" : "NOT met");
    return 0;
}

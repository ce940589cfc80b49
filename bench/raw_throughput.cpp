// A large file through the main window's queue, runner and print worker into the sandbox "Capture"
// printer, beside `lp -o raw` of the same file to the same printer, in the same run: wall time,
// CPU time (ours: every thread of the program while the job runs; lp's: its process), the
// window's thread's share of the job's time, and peak memory. Then the same again with two busy
// loops beside it, as on a busy desktop.
//
//   raw_throughput [MiB [rounds]]      (default 256 MiB, 5 rounds; needs CUPS_SERVER and VEXTRANE_CAPTURE_DIR)
#include "capture.h"
#include "median.h"

#include "frame/mainframe.h"
#include "platform/cupsspooler.h"
#include "views/vextraneview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct Timing {
    double spooledMs = 0;   // the client returned: the spooler holds the whole document
    double deliveredMs = 0; // the printer has received every byte
    double cpuMs = 0;       // the client's CPU time until it returned
    double guiCpuMs = 0;    // of that, the window's thread
    qint64 delivered = 0;
};

double CpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec)) / 1e3;
}

Timing RunOurs(CMainFrame& frame, const QString& file)
{
    Settle();
    const QStringList before = Captures();
    QueueModel* queue = frame.View()->Queue();
    QEventLoop spooled;
    const QMetaObject::Connection done = QObject::connect(queue, &QAbstractItemModel::rowsRemoved, &spooled, &QEventLoop::quit);
    const double cpu = CpuMs(RUSAGE_SELF);
    const double guiCpu = CpuMs(RUSAGE_THREAD);
    QElapsedTimer clock;
    clock.start();
    frame.QueueCommandLine({{QStringLiteral("f"), file}, {QStringLiteral("pr"), QStringLiteral("Capture")}});
    spooled.exec();
    QObject::disconnect(done);
    Timing t;
    t.spooledMs = clock.nsecsElapsed() / 1e6;
    t.cpuMs = CpuMs(RUSAGE_SELF) - cpu;
    t.guiCpuMs = CpuMs(RUSAGE_THREAD) - guiCpu;
    t.delivered = WaitForCapture(before);
    t.deliveredMs = clock.nsecsElapsed() / 1e6;
    return t;
}

Timing RunLp(const QString& file)
{
    Settle();
    const QStringList before = Captures();
    const double cpu = CpuMs(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    QProcess::execute(QStringLiteral("lp"), {QStringLiteral("-s"), QStringLiteral("-d"), QStringLiteral("Capture"),
                                             QStringLiteral("-o"), QStringLiteral("raw"), file});
    Timing t;
    t.spooledMs = clock.nsecsElapsed() / 1e6;
    t.cpuMs = CpuMs(RUSAGE_CHILDREN) - cpu;
    t.delivered = WaitForCapture(before);
    t.deliveredMs = clock.nsecsElapsed() / 1e6;
    return t;
}

// Median of each figure on its own.
Timing Median(std::vector<Timing> runs)
{
    auto median = [&](auto member) {
        std::vector<double> values;
        for (const Timing& t : runs)
            values.push_back(t.*member);
        return ::Median(values);
    };
    Timing t;
    t.spooledMs = median(&Timing::spooledMs);
    t.deliveredMs = median(&Timing::deliveredMs);
    t.cpuMs = median(&Timing::cpuMs);
    t.guiCpuMs = median(&Timing::guiCpuMs);
    t.delivered = std::min_element(runs.begin(), runs.end(), [](const Timing& a, const Timing& b) {
                      return a.delivered < b.delivered;
                  })->delivered;
    return t;
}

}

// Alternating rounds, medians: the spooler and the machine vary from run to run. Who goes first
// alternates too, so that neither always runs in the other's wake.
bool Compare(CMainFrame& frame, const QString& file, qint64 size, int rounds, const char* title)
{
    std::vector<Timing> lps, ourRuns;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            lps.push_back(RunLp(file));
            ourRuns.push_back(RunOurs(frame, file));
        } else {
            ourRuns.push_back(RunOurs(frame, file));
            lps.push_back(RunLp(file));
        }
    }
    const Timing lp = Median(lps);
    const Timing ours = Median(ourRuns);
    std::printf("%s\n", title);
    std::printf("  %-34s %10s %12s %10s\n", "", "spooled", "delivered", "CPU");
    std::printf("  %-34s %8.0f ms %10.0f ms %7.0f ms\n", "vextrane (main window)", ours.spooledMs, ours.deliveredMs, ours.cpuMs);
    std::printf("  %-34s %8.0f ms %10.0f ms %7.0f ms\n", "reference: lp -o raw", lp.spooledMs, lp.deliveredMs, lp.cpuMs);
    std::printf("  ratio vextrane / lp: spooled %.2f, delivered %.2f (goal <= 1.1)\n", ours.spooledMs / lp.spooledMs,
                ours.deliveredMs / lp.deliveredMs);
    std::printf("  cpu ratio vextrane / lp: %.2f (goal <= 1.5)\n", ours.cpuMs / lp.cpuMs);
    std::printf("  window thread: %.0f ms CPU, %.1f %% of the job's time (goal < 5 %%)\n", ours.guiCpuMs,
                100.0 * ours.guiCpuMs / ours.spooledMs);
    return ours.delivered == size && lp.delivered == size;
}

// Two processes that keep a core each busy, as long as the object lives.
struct BusyLoops {
    BusyLoops()
    {
        for (QProcess& loop : loops)
            loop.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    }
    ~BusyLoops()
    {
        for (QProcess& loop : loops) {
            loop.kill();
            loop.waitForFinished();
        }
    }
    QProcess loops[2];
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The window's settings and log go to a folder of the bench's own.
    QTemporaryDir home;
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || CaptureDir().isEmpty()) {
        std::fputs("raw_throughput: run it through scripts/bench (it needs the CUPS sandbox)\n", stderr);
        return 2;
    }
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 256;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    QTemporaryDir dir;
    const QString small = MakeFile(dir.filePath(QStringLiteral("small.prn")), 16 << 20);
    const QString large = MakeFile(dir.filePath(QStringLiteral("large.prn")), mib << 20);
    SetDefaultSpooler(std::make_shared<CupsSpooler>());
    CMainFrame frame;
    frame.show();
    // The queue starts once the printer list has come.
    QElapsedTimer listed;
    listed.start();
    while (!frame.PrinterComboItems() && listed.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    RunOurs(frame, small); // warms up the connection path and the page cache
    const long rssSmall = PeakRssKiB();
    std::printf("raw_throughput: %lld MiB file, 1024-byte chunks, into the sandbox Capture printer; median of %d runs\n",
                static_cast<long long>(mib), rounds);
    bool complete = Compare(frame, large, mib << 20, rounds, "on a quiet machine:");
    const long rssLarge = PeakRssKiB();
    {
        BusyLoops busy;
        complete = Compare(frame, large, mib << 20, rounds, "with two busy loops beside it:") && complete;
    }
    std::printf("  peak memory: %ld KiB after a 16 MiB job, %ld KiB after the %lld MiB jobs\n", rssSmall, rssLarge,
                static_cast<long long>(mib));
    std::printf("  all bytes delivered: %s\n", complete ? "yes" : "NO");
    frame.ExitApplication();
    return complete ? 0 : 1;
}

// A large file through the print worker into the sandbox "Capture" printer, beside `lp -o raw`
// of the same file to the same printer, in the same run. The worker's progress goes synchronously
// to a receiver on a live GUI event loop, as in the program.
//
//   raw_throughput [MiB [rounds]]      (default 256 MiB, 5 rounds; needs CUPS_SERVER and VEXTRANE_CAPTURE_DIR)
#include "capture.h"
#include "median.h"

#include "platform/cupsspooler.h"
#include "tools/jobharness.h"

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
    qint64 delivered = 0;
};

Timing RunOurs(JobHarness& harness, const QString& file)
{
    Settle();
    const QStringList before = Captures();
    PRINT_JOB_INFO info = MakeJob(file, QStringLiteral("Capture"));
    QElapsedTimer clock;
    clock.start();
    harness.Run(info, 600000);
    Timing t;
    t.spooledMs = clock.nsecsElapsed() / 1e6;
    t.delivered = WaitForCapture(before);
    t.deliveredMs = clock.nsecsElapsed() / 1e6;
    return t;
}

Timing RunLp(const QString& file)
{
    Settle();
    const QStringList before = Captures();
    QElapsedTimer clock;
    clock.start();
    QProcess::execute(QStringLiteral("lp"), {QStringLiteral("-s"), QStringLiteral("-d"), QStringLiteral("Capture"),
                                             QStringLiteral("-o"), QStringLiteral("raw"), file});
    Timing t;
    t.spooledMs = clock.nsecsElapsed() / 1e6;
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
    t.delivered = std::min_element(runs.begin(), runs.end(), [](const Timing& a, const Timing& b) {
                      return a.delivered < b.delivered;
                  })->delivered;
    return t;
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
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
    JobHarness harness;
    harness.recordProgress = false;

    RunOurs(harness, small); // warms up the connection path and the page cache
    const long rssSmall = PeakRssKiB();
    // Alternating rounds, medians: the spooler and the machine vary from run to run. Who goes
    // first alternates too, so that neither always runs in the other's wake.
    std::vector<Timing> lps, ourRuns;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            lps.push_back(RunLp(large));
            ourRuns.push_back(RunOurs(harness, large));
        } else {
            ourRuns.push_back(RunOurs(harness, large));
            lps.push_back(RunLp(large));
        }
    }
    const long rssLarge = PeakRssKiB();
    const Timing lp = Median(lps);
    const Timing ours = Median(ourRuns);

    const bool complete = ours.delivered == (mib << 20) && lp.delivered == (mib << 20);
    std::printf("raw_throughput: %lld MiB file, 1024-byte chunks, into the sandbox Capture printer; median of %d runs\n",
                static_cast<long long>(mib), rounds);
    std::printf("  %-34s %10s %12s\n", "", "spooled", "delivered");
    std::printf("  %-34s %8.0f ms %10.0f ms\n", "vextrane (PrintThreadProc)", ours.spooledMs, ours.deliveredMs);
    std::printf("  %-34s %8.0f ms %10.0f ms\n", "reference: lp -o raw", lp.spooledMs, lp.deliveredMs);
    std::printf("  ratio vextrane / lp: spooled %.2f, delivered %.2f (goal <= 1.5)\n", ours.spooledMs / lp.spooledMs,
                ours.deliveredMs / lp.deliveredMs);
    std::printf("  peak memory: %ld KiB after a 16 MiB job, %ld KiB after the %lld MiB job\n", rssSmall, rssLarge,
                static_cast<long long>(mib));
    std::printf("  all bytes delivered: %s\n", complete ? "yes" : "NO");
    return complete ? 0 : 1;
}

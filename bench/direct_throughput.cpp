// A large file through the print worker straight to the sandbox's capture printer over
// socket://, without a queue, beside the same bytes copied there by `socat -u FILE TCP:…` and
// beside `lp -o raw` through CUPS to the same printer, in the same run: medians of alternating
// rounds, each timed until the printer has received every byte. The worker's progress goes
// synchronously to a receiver on a live GUI event loop, as in the program.
//
//   direct_throughput [MiB [rounds]]    (default 256 MiB, 5 rounds; needs CUPS_SERVER and VEXTRANE_CAPTURE_DIR)
#include "capture.h"
#include "median.h"

#include "platform/cupsspooler.h"
#include "platform/directspooler.h"
#include "tools/jobharness.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Milliseconds from the start until the printer holds every byte; negative when it never does.
double Delivered(const std::function<void()>& send, qint64 size)
{
    Settle();
    const QStringList before = Captures();
    QElapsedTimer clock;
    clock.start();
    send();
    return WaitForCapture(before) == size ? clock.nsecsElapsed() / 1e6 : -1;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QString server = qEnvironmentVariable("CUPS_SERVER");
    if (server.isEmpty() || CaptureDir().isEmpty()) {
        std::fputs("direct_throughput: run it through scripts/bench (it needs the CUPS sandbox)\n", stderr);
        return 2;
    }
    QFile portFile(QFileInfo(server).path() + QStringLiteral("/capture-port"));
    portFile.open(QIODevice::ReadOnly);
    const int port = portFile.readAll().trimmed().toInt();
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 256;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    QTemporaryDir dir;
    const qint64 size = mib << 20;
    const QString file = MakeFile(dir.filePath(QStringLiteral("large.prn")), size);
    SetDefaultSpooler(std::make_shared<RoutingSpooler>(std::make_shared<CupsSpooler>(), std::make_shared<DirectSpooler>()));
    JobHarness harness;
    harness.recordProgress = false;
    const QString uri = QStringLiteral("socket://127.0.0.1:%1").arg(port);

    const std::function<void()> contenders[] = {
        [&] {
            PRINT_JOB_INFO info = MakeJob(file, uri);
            harness.Run(info, 600000);
        },
        [&] { QProcess::execute(QStringLiteral("socat"), {QStringLiteral("-u"), file, QStringLiteral("TCP:127.0.0.1:%1").arg(port)}); },
        [&] { QProcess::execute(QStringLiteral("lp"), {"-s", "-d", "Capture", "-o", "raw", file}); },
    };
    Delivered(contenders[0], size); // warms up the page cache
    std::vector<double> times[3];
    bool complete = true;
    // Who goes first rotates, so that none always runs in another's wake.
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 3; ++k) {
            const int who = (round + k) % 3;
            const double ms = Delivered(contenders[who], size);
            complete = complete && ms >= 0;
            times[who].push_back(ms);
        }
    }
    const double ours = Median(times[0]), socat = Median(times[1]), lp = Median(times[2]);
    std::printf("direct_throughput: %lld MiB file, 1024-byte chunks with progress, to the capture printer; median of %d rounds\n",
                static_cast<long long>(mib), rounds);
    std::printf("  %-40s %8.0f ms\n", "vextrane, socket:// (PrintThreadProc)", ours);
    std::printf("  %-40s %8.0f ms\n", "reference: socat -u FILE TCP:...", socat);
    std::printf("  %-40s %8.0f ms\n", "reference: lp -o raw (CUPS queue)", lp);
    std::printf("  ratio vextrane / socat: %.2f (goal <= 1.2)\n", ours / socat);
    std::printf("  ratio vextrane / lp: %.2f (no spool on the way: expected below 1)\n", ours / lp);
    std::printf("  peak memory: %ld KiB\n", PeakRssKiB());
    std::printf("  all bytes delivered: %s\n", complete ? "yes" : "NO");
    return complete ? 0 : 1;
}

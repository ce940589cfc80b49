// With a first instance running offscreen: the time from starting a second instance until it has
// ended, which it does once the first has queued the row (it waits for that acknowledgement);
// beside starting and ending a minimal Qt program that does nothing. Medians of 50 starts.
//
//   forward_latency          (needs the CUPS sandbox: scripts/bench)
//   forward_latency noop     the reference program
#include "median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double TimeStart(const QString& program, const QStringList& args)
{
    QElapsedTimer clock;
    clock.start();
    QProcess run;
    run.start(program, args);
    run.waitForFinished(60000);
    return clock.nsecsElapsed() / 1e6;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "noop")
        return 0;
    const QString vextrane = QCoreApplication::applicationDirPath() + QStringLiteral("/../vextrane");
    QTemporaryDir home;
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.start(vextrane, {});
    first.waitForStarted();
    QThread::msleep(1500); // let it publish itself
    // Held rows would print; a file that does not exist fails at once and keeps the queue quiet.
    std::vector<double> forwards, references;
    for (int i = 0; i < 50; ++i) {
        forwards.push_back(TimeStart(vextrane, {"/f", home.path() + QStringLiteral("/missing-%1.prn").arg(i), "/pr", "Capture"}));
        references.push_back(TimeStart(QCoreApplication::applicationFilePath(), {"noop"}));
    }
    first.terminate();
    first.waitForFinished(10000);
    const double ours = Median(forwards);
    const double ref = Median(references);
    std::printf("forward_latency: second start until the first instance has queued its row, median of 50\n");
    std::printf("  vextrane second start           %6.1f ms\n", ours);
    std::printf("  reference: Qt program, no work  %6.1f ms\n", ref);
    std::printf("  ratio %.2f (goal <= 2)\n", ours / ref);
    return 0;
}

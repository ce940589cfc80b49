// Jobs handed over to the sandbox's "Capture" printer as fast as the spooler takes them, each
// followed from its hand-over to its end by the program's follower on a live GUI event loop, as
// in the program. Beside it, in the same run, the reference on the same workload: the same
// number of jobs handed over while `lpstat -o` runs once a second until none is left (what a
// script watching its jobs would do). Our figure is the CPU time of the run with following
// minus that of the thread that hands over (as the program's print worker does, off the GUI
// thread) and minus that of the same run without following over the same span (the bench's own
// watch on the event loop and the delivery of the ids cost something in both); the reference's
// is lpstat's own. The longest the event loop was held up while following is printed too.
//
//   follow_scale [jobs]      (default 1000; needs CUPS_SERVER)
#include "engine/jobfollower.h"
#include "platform/cupsspooler.h"
#include "platform/lasterror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <thread>

namespace {
double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int HandOver(Spooler& spooler, int index)
{
    Spooler::Printer* printer = spooler.OpenPrinter(QStringLiteral("Capture"));
    if (!printer)
        return 0;
    const QByteArray label = QByteArray("label ") + QByteArray::number(index) + '\n';
    uint32_t written = 0;
    int id = 0;
    if (spooler.StartDocPrinter(printer, QStringLiteral("follow-%1.prn").arg(index), QStringLiteral("RAW"))
        && spooler.WritePrinter(printer, label.constData(), uint32_t(label.size()), &written) && spooler.EndDocPrinter(printer))
        id = spooler.SpoolerJobId(printer);
    spooler.ClosePrinter(printer);
    return id;
}

// Hands `count` jobs over on a thread of its own, calling `handedOver` on the GUI thread with each
// id; returns that thread's CPU time once all are handed over, events processed meanwhile.
double HandOverAll(Spooler& spooler, int count, const std::function<void(int)>& handedOver)
{
    QObject receiver;
    std::atomic<bool> done = false;
    double threadCpu = 0;
    std::thread thread([&] {
        int failed = 0;
        for (int i = 0; i < count; ++i) {
            if (const int id = HandOver(spooler, i))
                QMetaObject::invokeMethod(&receiver, [&handedOver, id] { handedOver(id); }, Qt::QueuedConnection);
            else if (failed++ == 0)
                std::fprintf(stderr, "follow_scale: a job was not handed over: %s\n", qPrintable(PlatformErrorText(GetLastPlatformError())));
        }
        threadCpu = CpuSeconds(RUSAGE_THREAD);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    thread.join();
    QCoreApplication::processEvents();
    return threadCpu;
}

bool LpstatListsJobs()
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
    lpstat.waitForFinished(30000);
    return !lpstat.readAllStandardOutput().trimmed().isEmpty();
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    auto spooler = std::make_shared<CupsSpooler>();
    SetDefaultSpooler(spooler);
    QElapsedTimer clock;

    // Ours: each job followed from its hand-over, the event loop watched by a 10 ms timer.
    JobFollower follower;
    QSet<int> open;
    QEventLoop loop;
    QObject::connect(&follower, &JobFollower::jobChanged, [&](const SpoolerJobStatus& status) {
        if (SpoolerJobStatus::IsFinal(status.state))
            open.remove(status.id);
        if (open.isEmpty())
            loop.quit();
    });
    constexpr int kTickMs = 10;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    double cpu = CpuSeconds(RUSAGE_SELF);
    clock.start();
    sinceTick.start();
    tick.start();
    const double handOverCpu = HandOverAll(*spooler, count, [&](int id) {
        open.insert(id);
        follower.Follow(id);
    });
    QTimer::singleShot(30 * 60 * 1000, &loop, &QEventLoop::quit);
    if (!open.isEmpty())
        loop.exec();
    tick.stop();
    double ours = CpuSeconds(RUSAGE_SELF) - cpu - handOverCpu;
    const double span = double(clock.elapsed()) / 1000.0;
    const auto left = open.size();
    std::printf("handed over and followed to their end: %d jobs in %.1f s (%lld left); handing over took %.3f s CPU\n",
                count, span, qlonglong(left), handOverCpu);
    QThread::sleep(3); // the spooler's queue drains

    // The bench's own cost: the same hand-over and the same watch on the event loop, over the
    // same span, without following.
    {
        QElapsedTimer baseClock;
        double baseCpu = CpuSeconds(RUSAGE_SELF);
        baseClock.start();
        sinceTick.start();
        tick.start();
        const double baseHandOver = HandOverAll(*spooler, count, [](int) {});
        QEventLoop idle;
        QTimer::singleShot(std::max<qint64>(0, qint64(span * 1000) - baseClock.elapsed()), &idle, &QEventLoop::quit);
        idle.exec();
        tick.stop();
        baseCpu = CpuSeconds(RUSAGE_SELF) - baseCpu - baseHandOver;
        std::printf("the same run without following: %.3f s CPU over %.1f s\n", baseCpu, double(baseClock.elapsed()) / 1000.0);
        ours = std::max(0.0, ours - baseCpu);
    }
    QThread::sleep(3);

    // The reference: the same hand-over with `lpstat -o` once a second until none is left.
    const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer lastRun;
    lastRun.start();
    int runs = 0;
    QTimer everySecond;
    everySecond.setInterval(1000);
    QObject::connect(&everySecond, &QTimer::timeout, [&] {
        LpstatListsJobs();
        ++runs;
        lastRun.restart();
    });
    everySecond.start();
    HandOverAll(*spooler, count, [](int) {});
    everySecond.stop();
    do {
        QThread::msleep(unsigned(std::max<qint64>(0, 1000 - lastRun.elapsed())));
        lastRun.restart();
        ++runs;
    } while (LpstatListsJobs());
    const double theirs = CpuSeconds(RUSAGE_CHILDREN) - childrenBefore;

    std::printf("CPU for following: ours %.3f s   reference (lpstat -o once a second, %d runs) %.3f s\n", ours, runs, theirs);
    std::printf("longest the event loop was held up: %lld ms (goal: under 16 ms)\n", std::max<qint64>(0, longestGap - kTickMs));
    return left == 0 ? 0 : 1;
}

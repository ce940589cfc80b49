#include "engine/jobnotify.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {
struct Recorder : JobNotifyTarget {
    QList<std::pair<int, int64_t>> seen;
    int wrongThread = 0;
    void OnJobNotify(int code, int64_t lParam) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++wrongThread;
        seen.append({code, lParam});
    }
};
}

class TestJobNotify : public QObject {
    Q_OBJECT
private slots:
    // Two senders at once: every message is handled on the GUI thread, each sender's in order,
    // and a sender goes on only after its message was handled.
    void concurrentSendersAreSynchronous()
    {
        Recorder target;
        JobNotifyChannel channel(&target);
        constexpr int kCount = 10000;
        std::atomic<int> early{0};
        std::atomic<int> finished{0};
        auto sender = [&](int code) {
            for (int i = 0; i < kCount; ++i) {
                channel.Send(code, i);
                // The handler appended before Send returned; size only grows.
                if (target.seen.size() < i + 1)
                    ++early;
            }
            ++finished;
        };
        std::thread a(sender, 0), b(sender, 2);
        QTRY_COMPARE_WITH_TIMEOUT(finished.load(), 2, 60000);
        a.join();
        b.join();
        QCOMPARE(early.load(), 0);
        QCOMPARE(target.wrongThread, 0);
        QCOMPARE(target.seen.size(), 2 * kCount);
        int64_t next[3] = {0, 0, 0};
        for (const auto& [code, value] : target.seen) {
            QCOMPARE(value, next[code]);
            ++next[code];
        }
    }

    // A steady stream never starves the GUI thread's own events.
    void guiStaysLiveDuringAStream()
    {
        Recorder target;
        JobNotifyChannel channel(&target);
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::thread sender([&] {
            while (!stop)
                channel.Send(0, 1);
            done = true;
        });
        // A plain event loop, as the program runs: the GUI's own timer keeps firing.
        int ticks = 0;
        QEventLoop loop;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] {
            if (++ticks == 20)
                loop.quit();
        });
        timer.start(10);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        QCOMPARE(ticks, 20);
        stop = true;
        // The sender's last message still needs the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 5000);
        sender.join();
        // The stream flowed meanwhile (how fast is the throughput benchmark's business; a loaded
        // machine hands over far fewer).
        QVERIFY(target.seen.size() >= 20);
    }

    void sameThreadCallsDirectly()
    {
        Recorder target;
        JobNotifyChannel channel(&target);
        channel.Send(1, -1);
        QCOMPARE(target.seen.size(), 1);
        QCOMPARE(target.seen[0], std::make_pair(1, int64_t(-1)));
    }
};

QTEST_GUILESS_MAIN(TestJobNotify)
#include "tst_jobnotify.moc"

/*
 * Tests auto-reset events and WaitForAny, where a zero timeout only polls. When several events are
 * signalled, the lowest index is returned and only that event is consumed. Repeated Set calls
 * collapse into one signal, and Reset drops a pending one. A wait with no timeout wakes when
 * another thread sets an event, and a null entry in the array gives WAIT_FAILED_INDEX.
 */
#include "platform/events.h"

#include <QElapsedTimer>
#include <QTest>
#include <thread>

class TestEvents : public QObject {
    Q_OBJECT
private slots:
    void lowestSignalledWinsAndOnlyItIsConsumed()
    {
        AutoResetEvent stop, cont;
        AutoResetEvent* const pair[] = {&stop, &cont};
        cont.Set();
        stop.Set();
        // Set order does not matter: stop, at index 0, wins although cont was set first, and cont
        // stays signalled for the next poll.
        QCOMPARE(WaitForAny(pair, 0), 0);
        QCOMPARE(WaitForAny(pair, 0), 1);
        QCOMPARE(WaitForAny(pair, 0), WAIT_TIMEOUT_INDEX);
    }

    void repeatedSetsMakeOneSignal()
    {
        AutoResetEvent event;
        AutoResetEvent* const one[] = {&event};
        event.Set();
        event.Set();
        event.Set();
        QCOMPARE(WaitForAny(one, 0), 0);
        QCOMPARE(WaitForAny(one, 0), WAIT_TIMEOUT_INDEX);
    }

    void resetClearsAPendingSignal()
    {
        AutoResetEvent event;
        AutoResetEvent* const one[] = {&event};
        event.Set();
        event.Reset();
        QCOMPARE(WaitForAny(one, 0), WAIT_TIMEOUT_INDEX);
    }

    void wakesWhenAnotherThreadSets()
    {
        AutoResetEvent a, b;
        AutoResetEvent* const pair[] = {&a, &b};
        std::thread setter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            b.Set();
        });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(WaitForAny(pair), 1);
        setter.join();
        // The bound is 40 rather than 50 ms, which allows for coarse timer resolution while still
        // showing the wait really blocked.
        QVERIFY(clock.elapsed() >= 40);
    }

    void invalidEventFails()
    {
        AutoResetEvent a;
        AutoResetEvent* const pair[] = {&a, nullptr};
        QCOMPARE(WaitForAny(pair, 0), WAIT_FAILED_INDEX);
    }
};

QTEST_APPLESS_MAIN(TestEvents)
#include "tst_events.moc"

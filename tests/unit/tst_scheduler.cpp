/*
 * Exercises the scheduler's toggle, which checks the typed hours and minutes against the current
 * local time and then either records one error report or arms the queue runner so that queued jobs
 * wait for the due time. Each test builds its own queue, fake host, runner and scheduler. The
 * tests poll shared global flags: the scheduler thread's running flag and the printing flag. Due
 * times are worked out in local time, so the zone is reset through TZ before every test. The
 * recording spooler stands in for the printer in every test.
 */
#include "engine/printworker.h"
#include "fakehost.h"
#include "platform/recordingspooler.h"
#include "scheduler/scheduler.h"
#include "testsupport.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

namespace {
void SetTimeZone(const QByteArray& tz)
{
    // Changing TZ alone is not enough: tzset makes later mktime and localtime_r calls in this
    // process use the new zone.
    qputenv("TZ", tz);
    tzset();
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A value of -1 lets mktime decide whether summer time applies, so a wall-clock time in either
    // season maps to its true instant.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// A zone whose local time is now two seconds before a full minute, so the next minute is due at
// once; returns that minute's hours and minutes.
QPair<QString, QString> NextMinuteTwoSecondsAhead()
{
    const std::time_t now = std::time(nullptr);
    // Picks the zone offset in seconds that puts local time at second 58. For example, if now % 60
    // is 10, then shift = (58 - 10 + 60) % 60 = 48, and 10 + 48 = 58. If now % 60 is 58, the shift
    // is 0.
    const int shift = int((58 - now % 60 + 60) % 60);
    // In the POSIX TZ form, "XXX-00:00:SS" puts local time SS seconds ahead of UTC, and that is
    // the shift just computed.
    SetTimeZone(QByteArray("XXX-00:00:") + QByteArray::number(shift).rightJustified(2, '0'));
    // Two seconds after the shifted second 58, local time is at second 0 of the next minute, which
    // is the minute that is returned.
    const std::time_t due = now + 2;
    std::tm local{};
    localtime_r(&due, &local);
    return {QString::number(local.tm_hour), QString::number(local.tm_min)};
}
}

class TestScheduler : public QObject {
    Q_OBJECT
    std::shared_ptr<RecordingSpooler> m_spooler;
    // Holds the job files the tests queue. It is removed with the test object.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        m_spooler = std::make_shared<RecordingSpooler>();
        // Installed once for the whole run, so every runner sends to the same recorder, which init
        // empties between tests.
        SetDefaultSpooler(m_spooler);
    }
    void init()
    {
        // One test switches to Europe/Berlin and others shift the zone by seconds, so every test
        // starts again from UTC.
        SetTimeZone("UTC");
        m_spooler->Clear();
    }

    void editValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("pads") << "5" << 5 << "05";
        QTest::newRow("wide") << "123" << 123 << "123";
        QTest::newRow("negative") << "-5" << -5 << "-5";
        // Text without digits reads as 0, and the formatted value is padded to two digits.
        QTest::newRow("letters") << "ab" << 0 << "00";
        QTest::newRow("blanks-then-digits-then-junk") << "  7x" << 7 << "07";
        QTest::newRow("plus") << "+3" << 3 << "03";
        QTest::newRow("empty") << "" << 0 << "00";
        // A value past the int range is clamped to INT_MAX and not wrapped.
        QTest::newRow("huge") << "99999999999" << INT_MAX << "2147483647";
    }

    void editValues()
    {
        QFETCH(QString, text);
        QTEST(ReadEditInt(text), "value");
        QTEST(FormatEditValue(text), "formatted");
    }

    void toggleValidation_data()
    {
        QTest::addColumn<int>("nowHour");
        QTest::addColumn<int>("nowMinute");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("instruction");
        using O = Scheduler::Outcome;
        QTest::newRow("same-minute-refused") << 10 << 15 << "10" << "15" << int(O::NotLater) << "Start Scheduler Error";
        QTest::newRow("next-minute-arms") << 10 << 15 << "10" << "16" << int(O::Armed) << "";
        // A time earlier in the day is never taken as tomorrow's: 00:05 at 23:50 is refused.
        QTest::newRow("no-roll-over") << 23 << 50 << "00" << "05" << int(O::NotLater) << "Start Scheduler Error";
        // Hour 24 is out of range rather than midnight of the next day, and it gets the generic
        // error text.
        QTest::newRow("hours-24") << 10 << 15 << "24" << "00" << int(O::OutOfRange) << "Unspecified error";
        QTest::newRow("minutes-60") << 10 << 15 << "11" << "60" << int(O::OutOfRange) << "Unspecified error";
        // Both fields read as 0, so 00:00 is compared with 10:15 and refused as already passed.
        QTest::newRow("letters-read-as-0") << 10 << 15 << "ab" << "ab" << int(O::NotLater) << "Start Scheduler Error";
    }

    void toggleValidation()
    {
        QFETCH(int, nowHour);
        QFETCH(int, nowMinute);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QString, instruction);
        // Collects the error reports raised while it exists, which gives the counts checked below.
        ReportRecorder reports;
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        Scheduler scheduler(&runner);
        // A day in the future: an armed timer must not fire during the test.
        const std::time_t now = LocalTime(2031, 12, 12, nowHour, nowMinute, 30);
        scheduler.SetClock([now] { return now; });
        const auto outcome = scheduler.OnToggle(hours, minutes);
        QTEST(int(outcome), "outcome");
        const bool armed = outcome == Scheduler::Outcome::Armed;
        QCOMPARE(runner.IsScheduled(), armed);
        QCOMPARE(scheduler.EditsEnabled(), !armed);
        QCOMPARE(scheduler.ButtonChecked(), armed);
        QCOMPARE(scheduler.UpdateButtonCaption(), armed ? QStringLiteral("Stop Scheduler") : QStringLiteral("Start Scheduler"));
        if (armed) {
            QCOMPARE(UnixFromFileTime(scheduler.Info().liDueTime), LocalTime(2031, 12, 12, 10, 16, 0));
            QVERIFY(reports.Reports().isEmpty());
            // The scheduler thread starts on its own, so the flag is polled rather than read once.
            QTRY_VERIFY(g_bSchedulerRunning);
            // Toggling a second time with the same fields disarms the scheduler.
            QCOMPARE(scheduler.OnToggle(hours, minutes), Scheduler::Outcome::Disarmed);
            scheduler.UpdateButtonCaption();
            QTRY_VERIFY(!g_bSchedulerRunning);
            return;
        }
        // Every refusal raises exactly one report, and the scheduler stays unarmed.
        QCOMPARE(reports.Reports().size(), 1);
        const ErrorReport r = reports.Reports()[0];
        QCOMPARE(r.mainInstruction, instruction);
        if (outcome == Scheduler::Outcome::NotLater) {
            QCOMPARE(r.title, QStringLiteral("Vextrane"));
            // The refusal names the time that has passed, as the fields were read.
            const QHash<QString, QString> passed{{"same-minute-refused", "10:15"}, {"no-roll-over", "00:05"},
                                                 {"letters-read-as-0", "00:00"}};
            // The data tag chooses which time the message must name, after letters have been read
            // as zeros.
            QCOMPARE(r.content, passed.value(QTest::currentDataTag()) + " has already passed today.");
            QCOMPARE(r.details, QStringLiteral("The hours and the minutes must be greater than the current time."));
            QCOMPARE(r.collapsedLabel, QStringLiteral("Click here for more information."));
            QCOMPARE(r.expandedLabel, QStringLiteral("Click here to hide the extra information."));
        }
    }

    // The due time is the true instant of the local time set, across a change to summer time.
    void dueTimeAcrossDaylightSaving()
    {
        SetTimeZone("Europe/Berlin");
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        Scheduler scheduler(&runner);
        const std::time_t now = LocalTime(2030, 3, 31, 1, 30, 0); // 00:30 UTC, winter time
        scheduler.SetClock([now] { return now; });
        QCOMPARE(scheduler.OnToggle("03", "30"), Scheduler::Outcome::Armed);
        QCOMPARE(UnixFromFileTime(scheduler.Info().liDueTime), now + 3600); // 03:30 summer time = 01:30 UTC
        // Disarms first, so StopForExit ends a thread that is no longer waiting.
        scheduler.OnToggle("03", "30");
        scheduler.StopForExit();
        // The flag is read at once with no polling, so StopForExit has cleared it by the time it
        // returns.
        QVERIFY(!g_bSchedulerRunning);
    }

    void firesAndStartsTheQueue()
    {
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        Scheduler scheduler(&runner);
        // A stop left over from an earlier arming must not cancel this one.
        g_hSchedulerStopEvent->Set();
        // Shifts the zone so that the returned minute falls due about two seconds from now.
        const auto [hours, minutes] = NextMinuteTwoSecondsAhead();
        QCOMPARE(scheduler.OnToggle(hours, minutes), Scheduler::Outcome::Armed);
        queue.AppendJobRow(WriteFile(m_dir.filePath("s.prn"), "scheduled"), "Capture");
        // While the scheduler is armed, starting the next job leaves it queued, as the two checks
        // after this show.
        runner.StartNextJob(); // armed: waits
        QVERIFY(!g_bPrinting);
        QCOMPARE(queue.rowCount(), 1);
        // The wait allows 8 seconds, well past the two-second due time, for the job to be sent and
        // taken off the queue.
        QTRY_COMPARE_WITH_TIMEOUT(queue.rowCount(), 0, 8000);
        QVERIFY(!runner.IsScheduled());
        QCOMPARE(m_spooler->Bytes(), QByteArray("scheduled"));
        QTRY_VERIFY(!g_bSchedulerRunning);
    }

    void turnedOffBeforeTheDueTimeNeverFires()
    {
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        Scheduler scheduler(&runner);
        const auto [hours, minutes] = NextMinuteTwoSecondsAhead();
        QCOMPARE(scheduler.OnToggle(hours, minutes), Scheduler::Outcome::Armed);
        queue.AppendJobRow(WriteFile(m_dir.filePath("t.prn"), "never"), "Capture");
        QCOMPARE(scheduler.OnToggle(hours, minutes), Scheduler::Outcome::Disarmed);
        QTRY_VERIFY(!g_bSchedulerRunning);
        // Waits longer than the two seconds until the cancelled due time, so a timer that still
        // fired would have sent the job by now.
        QTest::qWait(3500);
        QCOMPARE(queue.rowCount(), 1);
        // Not one call reached the spooler, so the job was never sent.
        QVERIFY(m_spooler->Calls().isEmpty());
    }

    void exitWhileArmedEndsTheThread()
    {
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        Scheduler scheduler(&runner);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // The test runs in UTC at the real time. At 23 o'clock the next hour would be 24, which is
        // out of range, so the test is skipped.
        if (local.tm_hour == 23)
            QSKIP("no later hour today");
        // Minute 0 of the next hour is always later today, so this arms the scheduler.
        QCOMPARE(scheduler.OnToggle(QString::number(local.tm_hour + 1), "0"), Scheduler::Outcome::Armed);
        QTRY_VERIFY(g_bSchedulerRunning);
        scheduler.StopForExit();
        QVERIFY(!g_bSchedulerRunning);
    }
};

// Creates a core application without a GUI, which is enough for timers and the polling QTRY
// checks.
QTEST_GUILESS_MAIN(TestScheduler)
#include "tst_scheduler.moc"

#include "engine/printworker.h"
#include "fakehost.h"
#include "platform/lasterror.h"
#include "platform/recordingspooler.h"
#include "platform/settingsstore.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

namespace {
int Count(const QStringList& calls, const QString& prefix)
{
    int n = 0;
    for (const QString& call : calls)
        n += call.startsWith(prefix);
    return n;
}

// The documents the spooler saw, in order.
QStringList Documents(const QStringList& calls)
{
    QStringList docs;
    for (const QString& call : calls) {
        if (call.startsWith("StartDocPrinter "))
            docs << call.mid(16).chopped(4);
    }
    return docs;
}
}

class TestQueueRunner : public QObject {
    Q_OBJECT
    std::shared_ptr<RecordingSpooler> m_spooler;
    QTemporaryDir m_dir;
    QStringList m_files;

private slots:
    void initTestCase()
    {
        m_spooler = std::make_shared<RecordingSpooler>();
        SetDefaultSpooler(m_spooler);
        for (int i = 0; i < 3; ++i)
            m_files << WriteFile(m_dir.filePath(QStringLiteral("job%1.prn").arg(i)), PatternBytes(4096, i));
    }

    void init()
    {
        m_spooler->Clear();
        QFile::remove(SettingsStore::FilePath());
    }

    void threeRowsPrintInOrderAndLeaveNone()
    {
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        for (const QString& f : m_files)
            queue.AppendJobRow(f, "Capture");
        QVERIFY(runner.CanStart());
        runner.OnStart();
        QVERIFY(!runner.CanStart());
        QVERIFY(runner.CanStop());
        QTRY_COMPARE(queue.rowCount(), 0);
        QTRY_VERIFY(!g_bPrinting);
        QCOMPARE(Documents(m_spooler->Calls()), m_files);
        QCOMPARE(host.completions.last(), QStringLiteral("0 % Complete"));
        QVERIFY(host.completions.contains(QStringLiteral("100 % Complete")));
        QCOMPARE(host.taskbar, -1);
        QCOMPARE(host.information, QString());
        QCOMPARE(queue.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Print Queue (0 Items)"));
    }

    void pauseOnPrintsOneJobPerStart()
    {
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        runner.OnPause();
        QVERIFY(runner.IsPauseChecked());
        QCOMPARE(SettingsStore::ReadInt("Options", "Pause", 0), 1);
        for (const QString& f : m_files)
            queue.AppendJobRow(f, "Capture");
        runner.StartNextJob(); // a new row while held waits
        QVERIFY(!g_bPrinting);
        for (int remaining : {2, 1}) {
            runner.OnStart();
            QTRY_COMPARE(queue.rowCount(), remaining);
            QTRY_VERIFY(!g_bPrinting);
            QTest::qWait(50);
            QCOMPARE(queue.rowCount(), remaining);
            QVERIFY(runner.IsPauseChecked());
        }
        // The stored option holds the queue at the next start too.
        QueueModel queue2;
        QueueRunner runner2(&queue2);
        host.Attach(runner2);
        runner2.SetUp();
        QVERIFY(runner2.IsPauseChecked());
    }

    void missingFileStopsTheQueueAndStartRetries()
    {
        ReportRecorder reports;
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        const QString missing = m_dir.filePath("missing.prn");
        queue.AppendJobRow(missing, "Capture");
        queue.AppendJobRow(m_files[0], "Capture");
        runner.StartNextJob();
        QTRY_VERIFY(!g_bPrinting);
        QTest::qWait(50);
        QCOMPARE(queue.rowCount(), 2);
        QCOMPARE(queue.Row(0).file, missing);
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].operation, QStringLiteral("open"));
        runner.OnStart();
        QTRY_COMPARE(reports.Reports().size(), 2);
        QTRY_VERIFY(!g_bPrinting);
        QCOMPARE(queue.rowCount(), 2);
    }

    // Stop at the first progress ends the running job at a chunk's end (the progress is handed
    // over without the worker waiting, so a few chunks more may have gone), and the next rows
    // print whole.
    void stopEndsOnlyTheRunningJob()
    {
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        bool stopped = false;
        host.onProgress = [&](int percent) {
            if (!stopped && percent > 0) {
                stopped = true;
                runner.OnStop();
            }
        };
        const QByteArray first = PatternBytes(64 * 1024 * 1024, 7);
        queue.AppendJobRow(WriteFile(m_dir.filePath("long.prn"), first), "Capture");
        queue.AppendJobRow(m_files[1], "Capture");
        queue.AppendJobRow(m_files[2], "Capture");
        runner.OnStart();
        QTRY_COMPARE_WITH_TIMEOUT(queue.rowCount(), 0, 20000);
        QTRY_VERIFY(!g_bPrinting);
        const QByteArray bytes = m_spooler->Bytes();
        const QByteArray rest = PatternBytes(4096, 1) + PatternBytes(4096, 2);
        const qsizetype sent = bytes.size() - rest.size();
        QVERIFY2(sent >= 1024 && sent < first.size() && sent % 1024 == 0, qPrintable(QString::number(sent)));
        QVERIFY(bytes.left(sent) == first.left(sent));
        QVERIFY(bytes.mid(sent) == rest);
    }

    void rowAppendedWhilePrintingWaits()
    {
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        bool appended = false;
        host.onProgress = [&](int) {
            if (!appended) {
                appended = true;
                queue.AppendJobRow(m_files[2], "Capture");
                runner.StartNextJob(); // what the command line does
            }
        };
        queue.AppendJobRow(m_files[0], "Capture");
        runner.StartNextJob();
        QTRY_COMPARE(queue.rowCount(), 0);
        QCOMPARE(Documents(m_spooler->Calls()), QStringList({m_files[0], m_files[2]}));
        QCOMPARE(Count(m_spooler->Calls(), "OpenPrinter"), 2);
    }

    void percentages_data()
    {
        QTest::addColumn<qulonglong>("total");
        QTest::addColumn<qulonglong>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("quarter") << 1024ull << 4096ull << "25 % Complete";
        QTest::newRow("truncated") << 1024ull << 3000ull << "34 % Complete";
        QTest::newRow("truncated-not-rounded") << 2047ull << 4096ull << "49 % Complete";
        QTest::newRow("whole") << 4096ull << 4096ull << "100 % Complete";
        QTest::newRow("unknown-size") << 1024ull << 0ull << "0 % Complete";
        QTest::newRow("beyond-4-gib") << 5000000000ull << 10000000000ull << "50 % Complete";
        QTest::newRow("file-grew-while-printing") << 3000ull << 1024ull << "100 % Complete";
    }

    void percentages()
    {
        QFETCH(qulonglong, total);
        QFETCH(qulonglong, size);
        QTEST(QueueRunner::CompletionText(QueueRunner::Percent(total, size)), "text");
    }

    // The printer combo follows the job and comes back to the user's printer afterwards; a row
    // that names no printer prints on the selected one. (One that names a printer the spooler
    // lacks fails: tst_cupsqueue.)
    void comboFollowsTheJob()
    {
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        queue.AppendJobRow(m_files[0], "zebra");
        queue.AppendJobRow(m_files[1], "Select printer");
        runner.StartNextJob();
        QTRY_COMPARE(queue.rowCount(), 0);
        QCOMPARE(host.comboShown, QStringList({"Zebra", "Capture"}));
        QCOMPARE(Count(m_spooler->Calls(), "OpenPrinter zebra"), 1);
        QCOMPARE(Count(m_spooler->Calls(), "OpenPrinter Capture"), 1);
    }

    // A finished job removes its own row, not whatever is on top.
    void deletedRowIsNotReplacedByAnother()
    {
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        runner.OnPause(); // hold after the first job
        for (const QString& f : m_files)
            queue.AppendJobRow(f, "Capture");
        bool deleted = false;
        host.onProgress = [&](int) {
            if (!deleted) {
                deleted = true;
                queue.removeRows(0, 1); // the user deletes the printing row
            }
        };
        runner.OnStart();
        QTRY_VERIFY(deleted);
        QTRY_VERIFY(!g_bPrinting);
        QTest::qWait(50);
        QCOMPARE(queue.rowCount(), 2);
        QCOMPARE(queue.Row(0).file, m_files[1]);
    }

    // A Stop that lands as one job ends does not cancel the next.
    void lateStopDoesNotCancelTheNextJob()
    {
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        int ends = 0;
        host.onJobEnd = [&] {
            if (++ends == 1)
                runner.OnStop();
        };
        queue.AppendJobRow(m_files[0], "Capture");
        queue.AppendJobRow(m_files[1], "Capture");
        runner.OnStart();
        QTRY_COMPARE(queue.rowCount(), 0);
        QCOMPARE(m_spooler->Bytes(), PatternBytes(4096, 0) + PatternBytes(4096, 1));
    }

    // Two Starts in a row: one worker at a time, each job's document whole before the next.
    void twoStartsStartOneWorker()
    {
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        queue.AppendJobRow(m_files[0], "Capture");
        queue.AppendJobRow(m_files[1], "Capture");
        runner.OnStart();
        runner.OnStart();
        runner.StartNextJob();
        QTRY_COMPARE(queue.rowCount(), 0);
        QTRY_COMPARE(LiveWorkerCount(), 0);
        const QStringList calls = m_spooler->Calls();
        QCOMPARE(Count(calls, "OpenPrinter"), 2);
        QVERIFY(calls.indexOf("ClosePrinter") < calls.lastIndexOf("OpenPrinter Capture"));
        QCOMPARE(m_spooler->Bytes(), PatternBytes(4096, 0) + PatternBytes(4096, 1));
    }

    // A start before the spooler's printer list has come waits for it instead of starting a job
    // with no list (or holding up the window); Pause meanwhile keeps it from starting.
    void startWaitsForThePrinterList_data()
    {
        QTest::addColumn<bool>("pausedMeanwhile");
        QTest::newRow("list comes") << false;
        QTest::newRow("paused before the list comes") << true;
    }
    void startWaitsForThePrinterList()
    {
        QFETCH(bool, pausedMeanwhile);
        QueueModel queue;
        FakeHost host;
        host.comboItems.reset();
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        queue.AppendJobRow(m_files[0], "zebra");
        runner.OnStart();
        QVERIFY(!g_bPrinting);
        QVERIFY(m_spooler->Calls().isEmpty());
        if (pausedMeanwhile)
            runner.OnPause();
        QCOMPARE(host.printersAsked, 1);
        runner.SetPrinters({"Capture", "Zebra"});
        if (pausedMeanwhile) {
            QVERIFY(!g_bPrinting);
            QCOMPARE(queue.rowCount(), 1);
            return;
        }
        QTRY_COMPARE(queue.rowCount(), 0);
        QTRY_COMPARE(LiveWorkerCount(), 0);
        // The row's printer was matched against the list that came.
        QCOMPARE(Count(m_spooler->Calls(), "OpenPrinter zebra"), 1);
        // Told again, it starts nothing more.
        runner.SetPrinters({"Capture", "Zebra"});
        QCOMPARE(Count(m_spooler->Calls(), "OpenPrinter"), 1);
    }

    void exitStopsTheJobAndStartsNothing()
    {
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        bool exited = false;
        host.onProgress = [&](int percent) {
            if (!exited && percent > 0) {
                exited = true;
                QMetaObject::invokeMethod(&runner, [&] { runner.StopForExit(); }, Qt::QueuedConnection);
            }
        };
        // Long enough that the exit lands while the first job still runs.
        const QString big = WriteFile(m_dir.filePath("big.prn"), PatternBytes(64 << 20, 9));
        queue.AppendJobRow(big, "Capture");
        queue.AppendJobRow(m_files[1], "Capture");
        queue.AppendJobRow(m_files[2], "Capture");
        runner.OnStart();
        QTRY_VERIFY(exited);
        QTRY_VERIFY(!g_bPrinting);
        QTRY_COMPARE(LiveWorkerCount(), 0);
        QCOMPARE(queue.rowCount(), 2);
        QVERIFY(m_spooler->Bytes().size() < 64 << 20);
        runner.OnStart();
        QVERIFY(!g_bPrinting);
        QCOMPARE(Count(m_spooler->Calls(), "OpenPrinter"), 1);
    }

    // The exit may itself run from a queued call, with the worker's error report and last
    // notification queued behind it: the exit's wait must still take them, or both sides wait
    // for ever.
    void exitFromAQueuedCallTakesWhatIsQueuedBehindIt()
    {
        ReportRecorder reports;
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        g_bPrinting = 1;
        bool exited = false;
        QMetaObject::invokeMethod(&runner, [&] {
            runner.StopForExit();
            exited = true;
        }, Qt::QueuedConnection);
        std::thread worker([&] {
            ReportError(E_FAIL_CODE, QStringLiteral("WritePrinter"));
            runner.Channel()->Send(JOB_FINISHED, 1);
        });
        // No event is handled meanwhile: the report is queued behind the exit.
        QTest::qSleep(200);
        QTRY_VERIFY(exited);
        worker.join();
        QVERIFY(!g_bPrinting);
        QCOMPARE(reports.Reports().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestQueueRunner)
#include "tst_queuerunner.moc"

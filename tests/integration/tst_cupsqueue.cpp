#include "engine/jobfollower.h"
#include "engine/printworker.h"
#include "engine/sentjobs.h"
#include "fakehost.h"
#include "platform/cupsspooler.h"
#include "testsupport.h"

#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <cerrno>
#include <csignal>
#include <QTemporaryDir>
#include <optional>
#include <QTest>

// A queue and its runner printing to the sandbox, with what the window would be told.
struct CupsQueue {
    CupsQueue()
    {
        SetDefaultSpooler(std::make_shared<CupsSpooler>());
        host.Attach(runner);
        runner.SetUp();
    }
    QTemporaryDir dir;
    QueueModel queue;
    FakeHost host;
    QueueRunner runner{&queue};
    // The sandbox's server, for the tests that freeze or kill it.
    pid_t cupsd = pid_t(SandboxCupsdPid());
};

class TestCupsQueue : public QObject {
    Q_OBJECT
private slots:
    // Three rows through the runner into the sandbox printer: in order, byte for byte.
    void threeJobsInOrder()
    {
        SetDefaultSpooler(std::make_shared<CupsSpooler>());
        QTemporaryDir dir;
        QueueModel queue;
        FakeHost host;
        QueueRunner runner(&queue);
        host.Attach(runner);
        runner.SetUp();
        const QList<QPair<QByteArray, QString>> jobs{
            {PatternBytes(3000, 1), "x1bx40"}, {PatternBytes(1024, 2), ""}, {PatternBytes(70000, 3), "x0c"}};
        const QStringList before = CaptureFiles();
        for (int i = 0; i < jobs.size(); ++i)
            queue.AppendJobRow(WriteFile(dir.filePath(QStringLiteral("q%1.prn").arg(i)), jobs[i].first), "Capture",
                               jobs[i].second);
        runner.OnStart();
        QTRY_COMPARE_WITH_TIMEOUT(queue.rowCount(), 0, 30000);
        const QByteArray expected[] = {QByteArray::fromHex("1b40") + jobs[0].first, jobs[1].first,
                                       QByteArray::fromHex("0c") + jobs[2].first};
        QTRY_COMPARE_WITH_TIMEOUT(CaptureFiles().size(), before.size() + 3, 20000);
        const QStringList captured = CaptureFiles().mid(before.size());
        for (int i = 0; i < 3; ++i) {
            QFile file(CaptureDir() + "/" + captured[i]);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(file.readAll() == expected[i], "captured out of order or changed");
        }
    }

    // A printer named on purpose that the spooler does not have: one report naming it, the row
    // stays, and nothing reaches any printer (the selected one is "Capture"). Rows that name no
    // printer keep going to the selected one.
    void printerNamedOnPurposeThatDoesNotExist()
    {
        ReportRecorder reports;
        CupsQueue q;
        auto& [dir, queue, host, runner, cupsd] = q;
        const QStringList before = CaptureFiles();
        queue.AppendJobRow(WriteFile(dir.filePath("ship.zpl"), "^XA^XZ"), "Zebra-Typo");
        runner.OnStart();
        QTRY_COMPARE_WITH_TIMEOUT(reports.Reports().size(), 1, 20000);
        QTRY_VERIFY(!g_bPrinting);
        QCOMPARE(reports.Reports()[0].operation, QStringLiteral("cupsDoRequest"));
        QVERIFY2(reports.Reports()[0].content.endsWith("\n\nFile: " + dir.filePath("ship.zpl") + "\nPrinter: Zebra-Typo"),
                 qPrintable(reports.Reports()[0].content));
        QCOMPARE(queue.rowCount(), 1);
        QCOMPARE(queue.Row(0).printer, QStringLiteral("Zebra-Typo"));
        // The row says why nothing moves, in its tooltip too.
        const QModelIndex top = queue.index(0, QueueModel::FileColumn);
        QVERIFY2(top.data(QueueModel::FailureRole).toString().contains("\"Zebra-Typo\""), qPrintable(top.data(QueueModel::FailureRole).toString()));
        QVERIFY(top.data(Qt::ToolTipRole).toString().contains("cupsDoRequest"));
        QTest::qWait(1000);
        QCOMPARE(CaptureFiles(), before);

        for (const QString& unnamed : {QString(), QStringLiteral("Select printer")}) {
            queue.RemoveAll();
            queue.AppendJobRow(WriteFile(dir.filePath("any.prn"), "to the selected one"), unnamed);
            runner.OnStart();
            QTRY_COMPARE_WITH_TIMEOUT(queue.rowCount(), 0, 20000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(CaptureFiles().size(), before.size() + 2, 20000);
        QCOMPARE(reports.Reports().size(), 1);
    }

    // The print server dies in the middle of a job: one report, and the job's row stays at the
    // top; once the server is back, Start prints it, byte for byte, once.
    void serverKilledMidJobKeepsTheRow()
    {
        const QString sandbox = SandboxFolder();
        auto revive = qScopeGuard([&] {
            QProcess::execute(QStringLiteral(CUPS_SANDBOX), {QStringLiteral("revive"), sandbox});
        });
        ReportRecorder reports;
        CupsQueue q;
        auto& [dir, queue, host, runner, cupsd] = q;
        QVERIFY(cupsd > 0);
        host.onProgress = [&](int percent) {
            if (percent >= 10 && ::kill(cupsd, 0) == 0)
                ::kill(cupsd, SIGKILL);
        };
        const QByteArray content = PatternBytes(64 << 20, 9);
        queue.AppendJobRow(WriteFile(dir.filePath("big.prn"), content), "Capture");
        queue.AppendJobRow(WriteFile(dir.filePath("next.prn"), "next"), "Capture");
        runner.OnStart();
        QTRY_VERIFY_WITH_TIMEOUT(!g_bPrinting, 60000);
        QTest::qWait(500);
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(queue.rowCount(), 2);
        QCOMPARE(QFileInfo(queue.Row(0).file).fileName(), QStringLiteral("big.prn"));

        host.onProgress = nullptr;
        revive.dismiss();
        QCOMPARE(QProcess::execute(QStringLiteral(CUPS_SANDBOX), {QStringLiteral("revive"), sandbox}), 0);
        const QStringList before = CaptureFiles();
        runner.OnStart();
        QTRY_COMPARE_WITH_TIMEOUT(queue.rowCount(), 0, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(CaptureFiles().size(), before.size() + 2, 30000);
        QTest::qWait(500);
        const QStringList captured = CaptureFiles().mid(before.size());
        QCOMPARE(captured.size(), 2);
        QFile first(CaptureDir() + "/" + captured[0]);
        QVERIFY(first.open(QIODevice::ReadOnly));
        QVERIFY2(first.readAll() == content, "the retried job was not captured byte for byte");
        QCOMPARE(reports.Reports().size(), 1);
    }

    // The print server freezes (SIGSTOP) just as a job opens its printer: Stop ends the job
    // within the 3 to 4 seconds a hung request is given, and once the server goes on, nothing
    // of it prints; the row stays for Start.
    void serverFrozenAtTheStartIsCutLoose()
    {
        ReportRecorder reports;
        CupsQueue q;
        auto& [dir, queue, host, runner, cupsd] = q;
        QVERIFY(cupsd > 0);
        const QStringList before = CaptureFiles();
        QCOMPARE(::kill(cupsd, SIGSTOP), 0);
        auto resume = qScopeGuard([cupsd] { ::kill(cupsd, SIGCONT); });
        queue.AppendJobRow(WriteFile(dir.filePath("frozen.prn"), "never printed"), "Capture");
        runner.OnStart();
        QTest::qWait(500);
        QVERIFY(g_bPrinting);
        QElapsedTimer stopped;
        stopped.start();
        runner.OnStop();
        QTRY_VERIFY_WITH_TIMEOUT(!g_bPrinting, 10000);
        QVERIFY2(stopped.elapsed() < 4500, qPrintable(QString::number(stopped.elapsed())));
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].code, uint(ECANCELED));
        resume.dismiss();
        ::kill(cupsd, SIGCONT);
        QTest::qWait(3000);
        QCOMPARE(CaptureFiles(), before);
        QCOMPARE(queue.rowCount(), 1);
    }

    // The print server freezes in the middle of a transfer, and nobody presses Stop: the job
    // fails once, at the connection's time-out (30 s) plus the few seconds a cancellation is
    // given, not after a stack of time-outs; its row stays, and nothing of it prints.
    void serverFrozenMidJobFailsOnceInTime()
    {
        ReportRecorder reports;
        CupsQueue q;
        auto& [dir, queue, host, runner, cupsd] = q;
        QVERIFY(cupsd > 0);
        const QStringList before = CaptureFiles();
        QElapsedTimer frozen;
        auto resume = qScopeGuard([cupsd] { ::kill(cupsd, SIGCONT); });
        host.onProgress = [&](int percent) {
            if (percent >= 10 && !frozen.isValid()) {
                ::kill(cupsd, SIGSTOP);
                frozen.start();
            }
        };
        queue.AppendJobRow(WriteFile(dir.filePath("frozen mid-job.prn"), PatternBytes(64 << 20, 4)), "Capture");
        runner.OnStart();
        QTRY_VERIFY_WITH_TIMEOUT(frozen.isValid(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!g_bPrinting, 45000);
        const qint64 took = frozen.elapsed();
        QVERIFY2(took < 36000, qPrintable(QString::number(took)));
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].code, uint(ETIMEDOUT));
        QCOMPARE(queue.rowCount(), 1);
        resume.dismiss();
        ::kill(cupsd, SIGCONT);
        QTest::qWait(3000);
        QCOMPARE(CaptureFiles(), before);
    }

    // Every document handed over is followed at the spooler to its end: "Capture" completes;
    // "Refuse" (nobody listens behind it) does not, with the spooler's reason; "Abort" aborts,
    // which is told once; a job canceled from outside, or by the program, shows canceled; the
    // entries outlive the model.
    void jobsFollowedToTheirEnd()
    {
        CupsQueue q;
        auto& [dir, queue, host, runner, cupsd] = q;
        const QString path = dir.filePath(QStringLiteral("jobs"));
        JobFollower follower;
        std::optional<SentJobs> sent(std::in_place, path);
        QObject::connect(&runner, &QueueRunner::documentHandedOver, [&](const SentJob& job) {
            sent->Add(job);
            follower.Follow(job.spoolerJobId);
        });
        QObject::connect(&follower, &JobFollower::jobChanged, [&](const SpoolerJobStatus& status) { sent->Update(status); });
        const QByteArray label = PatternBytes(5000, 21);
        queue.AppendJobRow(WriteFile(dir.filePath("label.prn"), label), "Capture");
        queue.AppendJobRow(WriteFile(dir.filePath("nobody.prn"), "x"), "Refuse");
        queue.AppendJobRow(WriteFile(dir.filePath("mine.prn"), "y"), "Refuse");
        queue.AppendJobRow(WriteFile(dir.filePath("aborted.prn"), "z"), "Abort");
        QSignalSpy told(&*sent, &SentJobs::jobNeedsAttention);
        runner.OnStart();
        QTRY_COMPARE_WITH_TIMEOUT(queue.rowCount(), 0, 20000);
        QCOMPARE(sent->rowCount(), 4);
        const auto jobOf = [&](const QString& name) -> const SentJob& {
            for (int row = 0; row < sent->rowCount(); ++row) {
                if (sent->Job(row).file.endsWith(name))
                    return sent->Job(row);
            }
            return sent->Job(0);
        };
        QCOMPARE(jobOf("label.prn").bytes, quint64(label.size()));
        QTRY_COMPARE_WITH_TIMEOUT(jobOf("label.prn").state, int(SpoolerJobStatus::Completed), 15000);
        QVERIFY(jobOf("label.prn").reason.isEmpty());
        QTRY_VERIFY2_WITH_TIMEOUT(jobOf("nobody.prn").reason.contains("unavailable"), qPrintable(jobOf("nobody.prn").reason), 15000);
        QVERIFY(!jobOf("nobody.prn").Final());
        QTRY_COMPARE_WITH_TIMEOUT(jobOf("aborted.prn").state, int(SpoolerJobStatus::Aborted), 30000);
        QVERIFY(std::any_of(told.begin(), told.end(), [](const QList<QVariant>& args) {
            return args[0].value<SentJob>().file.endsWith("aborted.prn");
        }));
        QCOMPARE(sent->WaitingCount(), 2);

        QCOMPARE(QProcess::execute(QStringLiteral("cancel"), {QString::number(jobOf("nobody.prn").spoolerJobId)}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(jobOf("nobody.prn").state, int(SpoolerJobStatus::Canceled), 15000);
        QVERIFY(DefaultSpooler().CancelSpoolerJob(jobOf("mine.prn").spoolerJobId));
        QTRY_COMPARE_WITH_TIMEOUT(jobOf("mine.prn").state, int(SpoolerJobStatus::Canceled), 15000);
        QCOMPARE(sent->WaitingCount(), 0);
        QTRY_COMPARE(follower.FollowedCount(), 0);

        // A job the spooler no longer knows (its history cleared) waits no more.
        SentJob ghost;
        ghost.file = dir.filePath("ghost.prn");
        ghost.spoolerJobId = 999999;
        sent->Add(ghost);
        follower.Follow(ghost.spoolerJobId);
        QCOMPARE(sent->WaitingCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(jobOf("ghost.prn").state, int(SpoolerJobStatus::Forgotten), 15000);
        QCOMPARE(sent->WaitingCount(), 0);

        // A frozen server holds up neither the window nor following once it goes on.
        QCOMPARE(::kill(cupsd, SIGSTOP), 0);
        auto resume = qScopeGuard([cupsd] { ::kill(cupsd, SIGCONT); });
        follower.Follow(jobOf("label.prn").spoolerJobId);
        QElapsedTimer waited;
        waited.start();
        QTest::qWait(2500);
        QVERIFY2(waited.elapsed() < 3000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(follower.FollowedCount(), 1);
        ::kill(cupsd, SIGCONT);
        QTRY_COMPARE_WITH_TIMEOUT(follower.FollowedCount(), 0, 15000);

        sent.reset();
        const SentJobs again(path);
        QCOMPARE(again.rowCount(), 5);
        QVERIFY(again.Job(2).file.endsWith("mine.prn"));
        QCOMPARE(again.Job(2).state, int(SpoolerJobStatus::Canceled));
        QCOMPARE(again.Job(1).state, int(SpoolerJobStatus::Aborted));
        QCOMPARE(again.Job(4).state, int(SpoolerJobStatus::Completed));
        QCOMPARE(again.Job(4).bytes, quint64(label.size()));
    }
};

QTEST_GUILESS_MAIN(TestCupsQueue)
#include "tst_cupsqueue.moc"

#include "engine/printworker.h"
#include "platform/cupslibrary.h"
#include "platform/cupsspooler.h"
#include "freezingproxy.h"
#include "testsupport.h"
#include "tools/jobharness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cups/cups.h>

namespace {
const QString kCapture = QStringLiteral("Capture");
const QString kUnicodePrinter = QString::fromUtf16(u"Этикетки-标签");

// The jobs the spooler still holds for a queue.
int ActiveJobs(const QString& printer)
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, jobs);
    return n;
}

// The state of the newest job of a queue.
ipp_jstate_t LastJobState(const QString& printer)
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    int newest = 0;
    for (int i = 0; i < n; ++i) {
        if (jobs[i].id > newest) {
            newest = jobs[i].id;
            state = jobs[i].state;
        }
    }
    cupsFreeJobs(n, jobs);
    return state;
}
}

// The ids of the jobs the sandbox has not finished, as lpstat lists them.
QStringList PendingJobs()
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
    lpstat.waitForFinished(10000);
    QStringList ids;
    for (const QString& line : QString::fromUtf8(lpstat.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        ids << line.section(u' ', 0, 0);
    return ids;
}

// print-job printing a file to the sandbox's Capture printer; killed if a test leaves it running.
struct PrintJobInTransfer {
    explicit PrintJobInTransfer(const QString& file)
    {
        tool.start(QStringLiteral(PRINT_JOB), {QStringLiteral("/f"), file, QStringLiteral("/pr"), kCapture});
    }
    ~PrintJobInTransfer()
    {
        tool.kill();
        tool.waitForFinished();
    }
    // Started, and well into the transfer (8 MiB of the file read).
    bool WellUnderWay() { return tool.waitForStarted() && WaitForBytesRead(tool.processId(), 8 << 20, 30000); }

    QProcess tool;
};

class TestCupsPrint : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "run under ctest: the cups fixture starts the sandbox");
        SetDefaultSpooler(std::make_shared<CupsSpooler>());
        QStringList printers;
        QVERIFY(DefaultSpooler().EnumPrinters(&printers));
        QVERIFY2(printers.contains(kCapture) && printers.contains(kUnicodePrinter), qPrintable(printers.join(',')));
    }

    void byteExact_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("esc");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("printer");
        QTest::newRow("empty") << 0 << "" << "empty.prn" << kCapture;
        QTest::newRow("empty-with-esc") << 0 << "x1bx40" << "empty-esc.prn" << kCapture;
        QTest::newRow("1023") << 1023 << "" << "a.prn" << kCapture;
        QTest::newRow("1025-with-esc") << 1025 << "x1bx21x05" << "b.prn" << kCapture;
        QTest::newRow("3-mib-with-esc") << 3 * 1024 * 1024 + 7 << "x00xffX1B" << "big.prn" << kCapture;
        QTest::newRow("non-ascii-path-and-printer") << 5000 << "x1b"
                                                    << QString::fromUtf16(u"Мои метки 标签 ü.prn") << kUnicodePrinter;
    }

    void byteExact()
    {
        QFETCH(int, size);
        QFETCH(QString, esc);
        QFETCH(QString, name);
        QFETCH(QString, printer);
        ReportRecorder reports;
        const QByteArray content = PatternBytes(size, uint32_t(size) + 17);
        QDir().mkpath(m_dir.filePath(QStringLiteral("sub dir")));
        const QString file = WriteFile(m_dir.filePath(QStringLiteral("sub dir/") + name), content);
        const QStringList before = CaptureFiles();
        JobHarness harness;
        PRINT_JOB_INFO info = MakeJob(file, printer, esc);
        info.bWriteLog = 1;
        QVERIFY(harness.Run(info));
        QCOMPARE(harness.FinishedResult(), 0);
        QVERIFY2(reports.Reports().isEmpty(), reports.Reports().isEmpty() ? "" : qPrintable(reports.Reports()[0].mainInstruction + reports.Reports()[0].details + reports.Reports()[0].content));

        QString lower = esc.toLower();
        QByteArray expected;
        for (qsizetype i = 0; i + 3 <= lower.size(); i += 3)
            expected.append(char(lower.mid(i + 1, 2).toInt(nullptr, 16)));
        expected += content;
        if (expected.isEmpty()) {
            // Nothing to print: the spooler gets no document and the printer no connection.
            QTRY_COMPARE(LastJobState(printer), IPP_JSTATE_CANCELED);
            QVERIFY(!WaitForNewCapture(before, 1000));
            return;
        }
        const std::optional<QByteArray> captured = WaitForNewCapture(before);
        QVERIFY2(captured, "nothing reached the capture printer");
        QCOMPARE(captured->size(), expected.size());
        QVERIFY(*captured == expected);

        // The log names the file exactly, in UTF-16LE.
        const QString text = ReadUtf16File(info.strLogFile);
        QVERIFY2(text.endsWith(QStringLiteral("Bytes: %1\t%2\r\n").arg(size, 10).arg(file)), qPrintable(text));
        QFile::remove(info.strLogFile);
    }

    // The library is opened at run time: one that is missing, or that is not CUPS, is named in the
    // error instead of stopping the program from starting.
    void libraryThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("named");
        QTest::newRow("missing") << QStringLiteral("vextrane-no-such-cups") << 2 << QStringLiteral("vextrane-no-such-cups");
        QTest::newRow("not CUPS") << QStringLiteral("z") << 1 << QStringLiteral("cupsCancelJob2");
    }

    void libraryThatCannotBeOpened()
    {
        QFETCH(QString, fileName);
        QFETCH(int, version);
        QFETCH(QString, named);
        QString error;
        QVERIFY(!LoadCupsLibrary(fileName, version, &error));
        QVERIFY2(error.contains(named), qPrintable(error));
        QVERIFY(Cups());
        QVERIFY(CupsLoadError().isEmpty());
    }

    void unknownPrinterPrintsNothing()
    {
        ReportRecorder reports;
        const QString file = WriteFile(m_dir.filePath(QStringLiteral("u.prn")), "data");
        const QStringList before = CaptureFiles();
        JobHarness harness;
        PRINT_JOB_INFO info = MakeJob(file, QStringLiteral("No Such Printer"));
        QVERIFY(harness.Run(info));
        QCOMPARE(harness.FinishedResult(), -1);
        QCOMPARE(reports.Reports().size(), 1);
        const ErrorReport r = reports.Reports()[0];
        QCOMPARE(r.operation, QStringLiteral("cupsDoRequest"));
        QCOMPARE(r.code, uint(IPP_STATUS_ERROR_NOT_FOUND));
        QCOMPARE(r.mainInstruction, QStringLiteral("Error client-error-not-found (0x0406)"));
        QVERIFY2(!r.content.startsWith(QLatin1String("\n")) && r.content.endsWith("\n\nFile: " + file + "\nPrinter: No Such Printer"),
                 qPrintable(r.content));
        QTest::qWait(500);
        QCOMPARE(CaptureFiles(), before);
    }

    void missingFileCancelsTheDocument()
    {
        ReportRecorder reports;
        const QStringList before = CaptureFiles();
        JobHarness harness;
        PRINT_JOB_INFO info = MakeJob(m_dir.filePath(QStringLiteral("gone.prn")), kCapture,
                                      QStringLiteral("x1bx40"));
        QVERIFY(harness.Run(info));
        QCOMPARE(harness.FinishedResult(), -1);
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].operation, QStringLiteral("open"));
        QCOMPARE(reports.Reports()[0].code, 0x80070002u);
        QCOMPARE(reports.Reports()[0].mainInstruction, QStringLiteral("Error ENOENT (2)"));
        QCOMPARE(reports.Reports()[0].content, QStringLiteral("No such file or directory\n\nFile: %1\nPrinter: %2").arg(info.strFile, kCapture));
        QTRY_COMPARE(LastJobState(kCapture), IPP_JSTATE_CANCELED);
        QTest::qWait(500);
        QCOMPARE(CaptureFiles(), before);
    }

    // A printer that nobody answers for: the spooler takes the job and keeps it, retrying; the
    // program has nothing to report, and the job waits in the spooler's queue for the printer.
    void unreachablePrinterKeepsTheJobInTheSpooler()
    {
        ReportRecorder reports;
        const QString file = WriteFile(m_dir.filePath(QStringLiteral("r.prn")), "refused");
        JobHarness harness;
        PRINT_JOB_INFO info = MakeJob(file, QStringLiteral("Refuse"));
        QVERIFY(harness.Run(info));
        QCOMPARE(harness.FinishedResult(), 0);
        QVERIFY(reports.Reports().isEmpty());
        QTRY_VERIFY(ActiveJobs(QStringLiteral("Refuse")) >= 1);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, "Refuse", -1, 1);
        QTRY_COMPARE(ActiveJobs(QStringLiteral("Refuse")), 0);
    }

    // A server that hangs with the job half sent. Asked while the write has waited a second, the
    // spooler leaves it alone; asked once it has waited more than three, it cuts the job loose at
    // once, not at the library's time-out (30 s a request). The job ends with reports and later
    // jobs print as before.
    void hungServerIsCutLoose()
    {
        const QString file = WriteFile(m_dir.filePath(QStringLiteral("hung.prn")), PatternBytes(16 << 20));
        ReportRecorder reports;
        {
            // The proxy goes first, and with it a job that is still waiting.
            JobHarness harness;
            harness.recordProgress = false;
            FreezingProxy proxy(1 << 20);
            QVERIFY(!proxy.server().isEmpty());
            const CupsServerOverride toProxy(proxy.server());
            QElapsedTimer frozen;
            bool finishedBeforeCut = false;
            QTimer watch;
            watch.callOnTimeout([&] {
                if (!frozen.isValid() && proxy.Frozen())
                    frozen.start();
                if (!frozen.isValid())
                    return;
                if (frozen.elapsed() >= 1000 && frozen.elapsed() < 1100)
                    DefaultSpooler().InterruptWaits(std::chrono::seconds(3));
                if (frozen.elapsed() >= 4500) {
                    finishedBeforeCut = harness.FinishedResult() != 1;
                    DefaultSpooler().InterruptWaits(std::chrono::seconds(3));
                    watch.stop();
                }
            });
            watch.start(20);
            PRINT_JOB_INFO info = MakeJob(file, kCapture);
            QVERIFY2(harness.Run(info, 15000), "the job waited for the hung server");
            QVERIFY(frozen.isValid() && !finishedBeforeCut);
        }
        // One failure, one report: the broken document is cancelled, not ended.
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].code, uint(ECANCELED));
        QCOMPARE(reports.Reports()[0].operation, QStringLiteral("cupsWriteRequestData"));

        const QStringList before = CaptureFiles();
        const QByteArray bytes = PatternBytes(100000, 7);
        JobHarness harness;
        PRINT_JOB_INFO info = MakeJob(WriteFile(m_dir.filePath(QStringLiteral("after.prn")), bytes), kCapture);
        QVERIFY(harness.Run(info));
        QCOMPARE(WaitForNewCapture(before), std::optional<QByteArray>(bytes));
    }

    // A server that hangs before it has the whole document: at the connection's time-out the
    // job fails with a report. (The library then still said the last status it had, a success,
    // and the job counted as printed.)
    void serverThatNeverConfirmsFailsTheJob()
    {
        const QString file = WriteFile(m_dir.filePath(QStringLiteral("unconfirmed.prn")), PatternBytes(2 << 20));
        ReportRecorder reports;
        const std::shared_ptr<Spooler> spooler = DefaultSpoolerPtr();
        SetDefaultSpooler(std::make_shared<CupsSpooler>(2000));
        const auto guard = qScopeGuard([&] { SetDefaultSpooler(spooler); });
        JobHarness harness;
        FreezingProxy proxy(1 << 20);
        QVERIFY(!proxy.server().isEmpty());
        const CupsServerOverride toProxy(proxy.server());
        PRINT_JOB_INFO info = MakeJob(file, kCapture);
        QVERIFY(harness.Run(info, 15000));
        QCOMPARE(reports.Reports().size(), 1);
        QVERIFY2(QStringList({"cupsWriteRequestData", "cupsFinishDocument"}).contains(reports.Reports()[0].operation),
                 qPrintable(reports.Reports()[0].operation));
        QCOMPARE(reports.Reports()[0].code, uint(ETIMEDOUT));
    }

    // A server that wants a password from this client (the sandbox's "Locked", reached on its
    // loopback port) asks the program's prompt, never the terminal. A declined prompt fails the
    // job with a report and prints nothing; a program without a prompt (the command-line tool,
    // here on a terminal of its own) fails at once rather than wait for the terminal.
    void passwordIsAskedOfTheProgram()
    {
        const SandboxOverLoopback loopback;
        QVERIFY(!loopback.server().isEmpty());
        QMutex mutex;
        QStringList prompts;
        SetCupsPasswordPrompt([&](const QString& prompt) -> std::optional<QString> {
            const QMutexLocker lock(&mutex);
            prompts << prompt;
            return std::nullopt;
        });
        const auto guard = qScopeGuard([] { SetCupsPasswordPrompt({}); });
        ReportRecorder reports;
        const QStringList before = CaptureFiles();
        const QString file = WriteFile(m_dir.filePath(QStringLiteral("locked.prn")), "locked");
        JobHarness harness;
        PRINT_JOB_INFO info = MakeJob(file, QStringLiteral("Locked"));
        QVERIFY(harness.Run(info));
        QVERIFY(harness.FinishedResult() != 0);
        {
            const QMutexLocker lock(&mutex);
            QVERIFY2(!prompts.isEmpty() && prompts.first().contains(QLatin1String("127.0.0.1")), qPrintable(prompts.join('|')));
        }
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports().first().operation, QStringLiteral("cupsCreateJob"));

        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QStringLiteral("script"), {QStringLiteral("-qec"),
                                              QStringLiteral("'%1' /f '%2' /pr Locked").arg(QStringLiteral(PRINT_JOB), file),
                                              QStringLiteral("/dev/null")});
        const auto stopTool = qScopeGuard([&tool] {
            tool.kill();
            tool.waitForFinished();
        });
        QVERIFY(tool.waitForFinished(20000));
        const QByteArray said = tool.readAll();
        QVERIFY2(tool.exitCode() != 0 && said.contains("cupsCreateJob"), said.constData());
        QCOMPARE(CaptureFiles(), before);
    }

    // print-job stopped by SIGTERM ends its document with what was sent, as the program does,
    // leaves no job at the spooler, and says so with its exit status; its only record of the
    // transfer is the last total.
    void printJobStoppedBySignalEndsItsDocument()
    {
        const QByteArray content = PatternBytes(256 << 20, 11);
        const QString file = WriteFile(m_dir.filePath(QStringLiteral("stopped.prn")), content);
        const QStringList before = CaptureFiles();
        const QStringList pendingBefore = PendingJobs();
        PrintJobInTransfer run(file);
        QProcess& tool = run.tool;
        QVERIFY(run.WellUnderWay());
        ::kill(pid_t(tool.processId()), SIGTERM);
        QVERIFY(tool.waitForFinished(20000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 128 + SIGTERM);
        QVERIFY(tool.readAllStandardError().contains("stopped by signal 15"));
        const std::optional<QByteArray> captured = WaitForNewCapture(before, 30000);
        QVERIFY2(captured, "the stopped job's document was not ended");
        QVERIFY(captured->size() > 0 && captured->size() < content.size());
        QVERIFY(*captured == content.left(captured->size()));
        const QByteArray said = tool.readAllStandardOutput();
        QVERIFY2(said.contains(QByteArray::number(captured->size()) + " bytes of the file sent"), said.constData());
        // Not held at the spooler: once delivered, the job is done.
        QTRY_COMPARE_WITH_TIMEOUT(PendingJobs(), pendingBefore, 10000);
    }

    // The print server dies in the middle of print-job's job: the tool does not call the bytes
    // it handed over "sent", since the spooler never took the document, and exits 1.
    void printJobSaysNothingPrintedWhenTheServerDies()
    {
        const QString sandbox = SandboxFolder();
        const pid_t cupsd = pid_t(SandboxCupsdPid());
        QVERIFY(cupsd > 0);
        const auto revive = qScopeGuard([&] {
            QProcess::execute(QStringLiteral(CUPS_SANDBOX), {QStringLiteral("revive"), sandbox});
        });
        const QString file = WriteFile(m_dir.filePath(QStringLiteral("dies.prn")), PatternBytes(256 << 20, 12));
        PrintJobInTransfer run(file);
        QProcess& tool = run.tool;
        QVERIFY(run.WellUnderWay());
        QCOMPARE(::kill(cupsd, SIGKILL), 0);
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        const QByteArray said = tool.readAllStandardOutput();
        QVERIFY2(said.contains("nothing printed; the spooler did not take the document") && !said.contains("bytes of the file sent"),
                 said.constData());
    }

    // Progress counts what the server has read, not what waits in buffers on the way: with the
    // server frozen, the last total shown is no more than its spool file holds (plus what its
    // own buffers may keep), and once the document is taken the total is the whole file.
    void progressCountsWhatTheServerRead()
    {
        const pid_t cupsd = pid_t(SandboxCupsdPid());
        QVERIFY(cupsd > 0);
        const auto resume = qScopeGuard([cupsd] { ::kill(cupsd, SIGCONT); });
        const QByteArray content = PatternBytes(64 << 20, 14);
        const QString file = WriteFile(m_dir.filePath(QStringLiteral("progress.prn")), content);
        const QStringList before = CaptureFiles();
        // cupsd receives a document into a new file of its spool folder.
        const QDir spool(SandboxFolder() + "/spool");
        const auto spoolFiles = [&spool] { return spool.entryList(QDir::Files); };
        const QStringList spooledBefore = spoolFiles();
        JobHarness harness;
        harness.recordProgress = false;
        bool frozen = false;
        uint64_t shownWhileFrozen = 0;
        qint64 spooledWhileFrozen = -1;
        harness.onNotify = [&](int code, int64_t total) {
            if (code != JOB_PROGRESS || total < (8 << 20) || frozen)
                return;
            frozen = true;
            ::kill(cupsd, SIGSTOP);
            QTimer::singleShot(1500, [&] {
                shownWhileFrozen = harness.LastTotal();
                const QStringList files = spoolFiles();
                for (const QString& name : files) {
                    if (!spooledBefore.contains(name))
                        spooledWhileFrozen = std::max(spooledWhileFrozen, QFileInfo(spool.filePath(name)).size());
                }
                ::kill(cupsd, SIGCONT);
            });
        };
        PRINT_JOB_INFO info = MakeJob(file, kCapture);
        QVERIFY(harness.Run(info, 60000));
        QCOMPARE(harness.FinishedResult(), 0);
        QVERIFY2(spooledWhileFrozen > 0, qPrintable(QString::number(spooledWhileFrozen)));
        // cupsd keeps up to 32 KiB read off the socket and 4 KiB for its spool file unwritten.
        QVERIFY2(shownWhileFrozen <= uint64_t(spooledWhileFrozen) + 40 * 1024,
                 qPrintable(QStringLiteral("shown %1, spooled %2").arg(shownWhileFrozen).arg(spooledWhileFrozen)));
        QCOMPARE(harness.LastTotal(), uint64_t(content.size()));
        const std::optional<QByteArray> captured = WaitForNewCapture(before, 30000);
        QVERIFY(captured && *captured == content);
    }

    // The server's spool disk fills up in the middle of a job: one report, in the server's own
    // words rather than the broken connection's, and the job counts as failed.
    void fullSpoolDiskIsReportedOnce()
    {
        if (getuid() != 0)
            QSKIP("a small spool disk is mounted as root");
        const QString sandbox = QFileInfo(qEnvironmentVariable("CUPS_SERVER")).path();
        const QString spool = sandbox + "/spool";
        if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=2m", "tmpfs", spool}) != 0)
            QSKIP("tmpfs cannot be mounted here");
        const auto restore = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("umount"), {spool});
            QProcess::execute(QStringLiteral(CUPS_SANDBOX), {QStringLiteral("revive"), sandbox});
        });
        QVERIFY(QDir().mkpath(spool + "/tmp"));
        QCOMPARE(QProcess::execute(QStringLiteral("chgrp"), {"lp", spool, spool + "/tmp"}), 0);
        QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {"0710", spool}), 0);
        QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {"1770", spool + "/tmp"}), 0);
        QCOMPARE(QProcess::execute(QStringLiteral(CUPS_SANDBOX), {QStringLiteral("revive"), sandbox}), 0);

        ReportRecorder reports;
        JobHarness harness;
        PRINT_JOB_INFO info = MakeJob(WriteFile(m_dir.filePath(QStringLiteral("full.prn")), PatternBytes(8 << 20, 13)), kCapture);
        QVERIFY(harness.Run(info, 60000));
        QCOMPARE(harness.FinishedResult(), -1);
        QCOMPARE(reports.Reports().size(), 1);
        QVERIFY2(reports.Reports()[0].code != uint(EPIPE) && reports.Reports()[0].code != uint(ECONNRESET),
                 qPrintable(reports.Reports()[0].content));
    }
};

QTEST_GUILESS_MAIN(TestCupsPrint)
#include "tst_cupsprint.moc"

/*
 * Runs the print worker through JobHarness against a RecordingSpooler installed as the default
 * spooler. Each job is checked three ways: the sequence of spooler calls, the notifications the
 * view receives, and the bytes the spooler got. Files to print are filled with PatternBytes seeded
 * by their size, so each job's data is known in advance. g_hStopEvent is shared by all tests and
 * is reset before each one. Failure rows set which spooler call fails and expect one report and no
 * log line; further slots cover stopping between chunks, named pipes, a failing log write and the
 * tray balloon.
 */
#include "engine/printworker.h"
#include "platform/lasterror.h"
#include "platform/recordingspooler.h"
#include "testsupport.h"
#include "tools/jobharness.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Notes = QList<JobHarness::Notification>;
// Registers the notification list with the meta-type system so it can serve as a QTest data
// column.
Q_DECLARE_METATYPE(Notes)

// Progress is handed over as the newest total, as often as the receiver takes it: of a run of
// progress notes only the last one is certain to come.
Notes Collapsed(const Notes& notes)
{
    Notes out;
    for (const JobHarness::Notification& note : notes) {
        // A progress note that directly follows another replaces it, so [progress 1024, progress
        // 2048, handed over] becomes [progress 2048, handed over]; progress notes separated by any
        // other note are all kept.
        if (note.code == JOB_PROGRESS && !out.isEmpty() && out.last().code == JOB_PROGRESS)
            out.removeLast();
        out.append(note);
    }
    return out;
}

namespace {
// Builds the calls for one page per chunk size: {1024, 0} gives StartPagePrinter, WritePrinter
// 1024, EndPagePrinter, then the same three with 0.
QStringList Pages(const QList<int>& sizes)
{
    QStringList calls;
    for (int size : sizes)
        calls << "StartPagePrinter" << QStringLiteral("WritePrinter %1").arg(size) << "EndPagePrinter";
    return calls;
}
}

class TestPrintWorker : public QObject {
    Q_OBJECT
    std::shared_ptr<RecordingSpooler> m_spooler;
    QTemporaryDir m_dir;

    // Writes size pattern bytes, seeded by size, into the scratch folder and returns what
    // WriteFile gives back, the path the job is given.
    QString File(const QString& name, qsizetype size)
    {
        return WriteFile(m_dir.filePath(name), PatternBytes(size, uint32_t(size)));
    }

private slots:
    void initTestCase()
    {
        // The recorder is kept as a member so every slot configures and reads the same spooler the
        // worker uses.
        m_spooler = std::make_shared<RecordingSpooler>();
        SetDefaultSpooler(m_spooler);
    }
    void init()
    {
        // Calls and bytes are cleared so each test sees only its own job.
        m_spooler->Clear();
        // A stop meant for an earlier test's job must not reach this one.
        if (g_hStopEvent)
            g_hStopEvent->Reset();
    }

    void transfer_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("esc");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<Notes>("notes");
        // The %1 is filled with the file path in transfer, because the file name depends on the
        // row.
        const QStringList open{"OpenPrinter P", "StartDocPrinter %1 RAW"};
        const QStringList close{"EndDocPrinter", "ClosePrinter"};
        // Data goes out in 1024-byte chunks, one page each, and the last page always carries a
        // zero-length write: 1500 bytes give 1024, 476, 0, 2048 give 1024, 1024, 0, and an empty
        // file gives only 0.
        QTest::newRow("empty") << 0 << "" << open + Pages({0}) + close
                               << Notes{{JOB_PROGRESS, 0}, {JOB_HANDED_OVER, 0}, {JOB_FINISHED, 0}};
        // The escape string goes out before the first page as one WritePrinter per byte; its two
        // tokens make two 1-byte writes, and their bytes lead the expected data.
        QTest::newRow("1500-with-esc") << 1500 << "x1bX40"
                                       << open + QStringList{"WritePrinter 1", "WritePrinter 1"} + Pages({1024, 476, 0}) + close
                                       << Notes{{JOB_PROGRESS, 1500}, {JOB_HANDED_OVER, 0}, {JOB_FINISHED, 0}};
        QTest::newRow("2048") << 2048 << "" << open + Pages({1024, 1024, 0}) + close
                              << Notes{{JOB_PROGRESS, 2048}, {JOB_HANDED_OVER, 0}, {JOB_FINISHED, 0}};
    }

    void transfer()
    {
        QFETCH(int, size);
        QFETCH(QString, esc);
        QFETCH(QStringList, calls);
        ReportRecorder reports;
        const QString file = File(QStringLiteral("job %1.prn").arg(size), size);
        JobHarness harness;
        PRINT_JOB_INFO info = MakeJob(file, QStringLiteral("P"), esc);
        info.bWriteLog = 1;
        QVERIFY(harness.Run(info));
        // calls[1] is the StartDocPrinter entry, whose document name is the file path.
        calls[1] = calls[1].arg(file);
        QCOMPARE(m_spooler->Calls(), calls);
        QTEST(Collapsed(harness.Notifications()), "notes");
        QByteArray expected = esc.isEmpty() ? QByteArray() : QByteArray::fromHex("1b40");
        expected += PatternBytes(size, uint32_t(size));
        QCOMPARE(m_spooler->Bytes(), expected);
        QVERIFY(reports.Reports().isEmpty());
        // With bWriteLog the worker appends a line ending in the file path. Removing the log
        // afterwards keeps the later "no log file" checks meaningful.
        QVERIFY(ReadUtf16File(info.strLogFile).endsWith(QStringLiteral("\t%1\r\n").arg(file)));
        QVERIFY(QFile::remove(info.strLogFile));
    }

    void stopBetweenChunks()
    {
        const QString file = File(QStringLiteral("stop.prn"), 4096);
        JobHarness harness;
        // The stop comes as the first chunk has gone (progress no longer holds the worker).
        m_spooler->SetCallHook([](const QString& call) {
            // The first chunk's EndPagePrinter sets the stop, so exactly one 1024-byte page goes
            // out before the worker sees it.
            if (call == QLatin1String("EndPagePrinter"))
                g_hStopEvent->Set();
        });
        PRINT_JOB_INFO info = MakeJob(file, QStringLiteral("P"));
        info.bWriteLog = 1;
        QVERIFY(harness.Run(info));
        m_spooler->SetCallHook(nullptr);
        // A stopped job still ends its document normally, with EndDocPrinter and no cancel, and
        // the view is told it was handed over.
        QCOMPARE(m_spooler->Calls(), QStringList({"OpenPrinter P", "StartDocPrinter " + file + " RAW"}) + Pages({1024})
                                         + QStringList({"EndDocPrinter", "ClosePrinter"}));
        QCOMPARE(Collapsed(harness.Notifications()), Notes({{JOB_PROGRESS, 1024}, {JOB_HANDED_OVER, 0}, {JOB_FINISHED, 0}}));
        QCOMPARE(m_spooler->Bytes(), PatternBytes(4096, 4096).left(1024));
        // A stopped job writes no log line even with logging on.
        QVERIFY(!QFile::exists(info.strLogFile));
    }

    // Each row: which call fails, what the user is told, what the spooler saw, what the view got
    // (told of the failure as it is reported, and of the end once the report is closed).
    void failures_data()
    {
        QTest::addColumn<QString>("failCall");
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QString>("file");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<Notes>("notes");
        // ok.prn is rewritten before each failures run; missing.prn is never created.
        const QString ok = m_dir.filePath(QStringLiteral("ok.prn"));
        const QString missing = m_dir.filePath(QStringLiteral("missing.prn"));
        const QStringList opened{"OpenPrinter P", "StartDocPrinter %1 RAW"};
        // A failed OpenPrinter leaves nothing to close, and a failed StartDocPrinter is followed
        // by a plain ClosePrinter. Failures in the escape write or while opening the file close
        // with a cancel. Every row but chunk-read finishes with -1.
        QTest::newRow("open-printer") << "OpenPrinter" << 1 << ok << 5u << "OpenPrinter"
                                      << QStringList{"OpenPrinter P"} << Notes{{JOB_FAILING, 0}, {JOB_FINISHED, -1}};
        QTest::newRow("start-doc") << "StartDocPrinter" << 1 << ok << 5u << "StartDocPrinter"
                                   << opened + QStringList{"ClosePrinter"} << Notes{{JOB_FAILING, 0}, {JOB_FINISHED, -1}};
        QTest::newRow("esc-write-cancels") << "WritePrinter" << 1 << ok << 32u << "WritePrinter"
                                           << opened + QStringList{"WritePrinter 1", "ClosePrinter cancel"}
                                           << Notes{{JOB_FAILING, 0}, {JOB_FINISHED, -1}};
        QTest::newRow("missing-file-cancels") << "" << 0 << missing << 0x80070002u << "open"
                                              << opened + QStringList{"WritePrinter 1", "ClosePrinter cancel"}
                                              << Notes{{JOB_FAILING, 0}, {JOB_FINISHED, -1}};
        // A document the spooler refused part of is cancelled, and its row stays (-1).
        QTest::newRow("chunk-write-cancels") << "WritePrinter" << 3 << ok << 32u << "WritePrinter"
                                             << opened + QStringList{"WritePrinter 1"} + Pages({1024, 1024})
                                                    + QStringList{"ClosePrinter cancel"}
                                             << Notes{{JOB_PROGRESS, 1024}, {JOB_FAILING, 0}, {JOB_FINISHED, -1}};
        // /proc/self/mem opens but reading from its start fails with EIO. The job reports this,
        // still ends the document with an empty last page, and finishes with 0.
        QTest::newRow("chunk-read") << "" << 0 << "/proc/self/mem" << uint(EIO) << "read"
                                    << opened + QStringList{"WritePrinter 1"} + Pages({0})
                                           + QStringList{"EndDocPrinter", "ClosePrinter"}
                                    << Notes{{JOB_FAILING, 0}, {JOB_PROGRESS, 0}, {JOB_HANDED_OVER, 0}, {JOB_FINISHED, 0}};
        QTest::newRow("end-doc") << "EndDocPrinter" << 1 << ok << 0x0503u << "EndDocPrinter"
                                 << opened + QStringList{"WritePrinter 1"} + Pages({1024, 1024, 0})
                                        + QStringList{"EndDocPrinter", "ClosePrinter"}
                                 << Notes{{JOB_PROGRESS, 2048}, {JOB_FAILING, 0}, {JOB_FINISHED, -1}};
    }

    void failures()
    {
        QFETCH(QString, failCall);
        QFETCH(int, failAt);
        QFETCH(QString, file);
        QFETCH(QStringList, calls);
        QFETCH(uint, code);
        // ok.prn holds 2048 bytes, so two full chunks go out when nothing fails earlier.
        File(QStringLiteral("ok.prn"), 2048);
        if (!failCall.isEmpty())
            m_spooler->FailOn(failCall, failAt, code);
        ReportRecorder reports;
        JobHarness harness;
        // The x1b token adds the single escape byte, the WritePrinter 1 seen before the chunks.
        PRINT_JOB_INFO info = MakeJob(file, QStringLiteral("P"), QStringLiteral("x1b"));
        info.bWriteLog = 1;
        QVERIFY(harness.Run(info));
        // The open-printer row has no StartDocPrinter entry to fill in.
        if (calls.size() > 1)
            calls[1] = calls[1].arg(file);
        QCOMPARE(m_spooler->Calls(), calls);
        QTEST(Collapsed(harness.Notifications()), "notes");
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].code, code);
        QTEST(reports.Reports()[0].operation, "operation");
        // The report names the file and then the printer, after a blank line.
        QVERIFY(reports.Reports()[0].content.endsWith(QStringLiteral("\n\nFile: %1\nPrinter: P").arg(file)));
        QVERIFY2(!QFile::exists(info.strLogFile), "no log line after a failure");
    }

    void failedWaitEndsTheDocument()
    {
        const QString file = File(QStringLiteral("wait.prn"), 100);
        ReportRecorder reports;
        JobHarness harness;
        // With no stop event the worker's poll fails. The pointer is kept and put back so later
        // tests still have the event.
        AutoResetEvent* stop = g_hStopEvent;
        g_hStopEvent = nullptr;
        PRINT_JOB_INFO info = MakeJob(file, QStringLiteral("P"));
        const bool finished = harness.Run(info);
        g_hStopEvent = stop;
        QVERIFY(finished);
        // The failed poll skips all pages, yet the document is ended and closed normally and the
        // job finishes with 0.
        QCOMPARE(m_spooler->Calls(), QStringList({"OpenPrinter P", "StartDocPrinter " + file + " RAW", "EndDocPrinter", "ClosePrinter"}));
        QCOMPARE(harness.Notifications(), Notes({{JOB_FAILING, 0}, {JOB_HANDED_OVER, 0}, {JOB_FINISHED, 0}}));
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].operation, QStringLiteral("poll"));
    }

    // A named pipe is read as its writer sends; while it has nothing to give, Stop still ends the
    // job, whether no writer came or one came and stays silent.
    void pipe_data()
    {
        QTest::addColumn<bool>("writer");
        QTest::addColumn<QByteArrayList>("bursts");
        QTest::newRow("no writer, Stop") << false << QByteArrayList{};
        QTest::newRow("silent writer, Stop") << true << QByteArrayList{};
        QTest::newRow("two bursts") << true << QByteArrayList{PatternBytes(1500, 7), PatternBytes(700, 8)};
    }

    void pipe()
    {
        QFETCH(bool, writer);
        QFETCH(QByteArrayList, bursts);
        const QString fifo = m_dir.filePath(QStringLiteral("pipe"));
        // A pipe left by an earlier row is removed so mkfifo can create it again.
        QFile::remove(fifo);
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QByteArray sent = bursts.join();
        std::thread feeder([&] {
            if (!writer)
                return;
            const int fd = open(QFile::encodeName(fifo).constData(), O_WRONLY | O_CLOEXEC);
            for (const QByteArray& burst : std::as_const(bursts)) { // const: a detach would race the reads below
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                [[maybe_unused]] const ssize_t n = write(fd, burst.constData(), size_t(burst.size()));
            }
            // A silent writer holds the pipe open well past the 300 ms stop, so the job has to end
            // on Stop rather than on end of data.
            if (bursts.isEmpty())
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            close(fd);
        });
        // Stop is set only when nothing is sent; with bursts, the job ends when the writer closes
        // its end.
        if (bursts.isEmpty())
            QTimer::singleShot(300, [] { g_hStopEvent->Set(); });
        ReportRecorder reports;
        JobHarness harness;
        PRINT_JOB_INFO info = MakeJob(fifo, QStringLiteral("P"));
        info.bWriteLog = 1;
        // The 10-second limit lets a job that ignored Stop show up as unfinished rather than hang
        // the test.
        const bool finished = harness.Run(info, 10000);
        feeder.join();
        QVERIFY2(finished, "the job waited for the pipe past Stop");
        QCOMPARE(harness.Notifications().last(), JobHarness::Notification({JOB_FINISHED, 0}));
        // Bursts arrive 100 ms apart and must all be passed on in order.
        QCOMPARE(m_spooler->Bytes(), sent);
        QCOMPARE(m_spooler->Calls().last(2), QStringList({"EndDocPrinter", "ClosePrinter"}));
        QVERIFY(reports.Reports().isEmpty());
        // Only a pipe read to its end is a job done.
        QCOMPARE(QFile::remove(info.strLogFile), !sent.isEmpty());
    }

    void logFailureStillFinishes()
    {
        const QString file = File(QStringLiteral("log.prn"), 10);
        ReportRecorder reports;
        JobHarness harness;
        PRINT_JOB_INFO info = MakeJob(file, QStringLiteral("P"));
        // The log path lies in a folder that does not exist, so the append fails at open with
        // ENOENT.
        info.strLogFile = m_dir.filePath(QStringLiteral("no/such/folder/x.log"));
        info.bWriteLog = 1;
        QVERIFY(harness.Run(info));
        // The log failure is reported, but the job still finishes with 0.
        QCOMPARE(harness.Notifications().last(), JobHarness::Notification({JOB_FINISHED, 0}));
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].operation, QStringLiteral("open"));
        QCOMPARE(reports.Reports()[0].code, uint(ENOENT));
    }

    void balloonShownAndWithdrawn()
    {
        QList<NOTIFYICONDATA> seen;
        // Only NIM_MODIFY messages are kept: the balloon being shown and then cleared.
        SetNotifyIconHandler([&](uint32_t message, const NOTIFYICONDATA& nid) {
            if (message == NIM_MODIFY)
                seen.append(nid);
            return true;
        });
        // A 200-character name shows the balloon text being cut to 127 characters.
        const QString name = QString(200, QLatin1Char('n')) + QStringLiteral(".prn");
        const QString file = File(name, 10);
        JobHarness harness;
        PRINT_JOB_INFO info = MakeJob(file, QStringLiteral("P"));
        info.bBalloon = 1;
        info.nid.szInfoTitle = QStringLiteral("Vextrane File:");
        QVERIFY(harness.Run(info));
        // The handler captures the local list, so it is removed before that list goes out of
        // scope.
        SetNotifyIconHandler({});
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].szInfo, name.left(127));
        QCOMPARE(seen[0].uFlags, NIF_INFO | NIF_REALTIME | NIF_SHOWTIP);
        QCOMPARE(seen[0].szInfoTitle, QStringLiteral("Vextrane File:"));
        // The second modify carries empty text, which withdraws the balloon.
        QCOMPARE(seen[1].szInfo, QString());
        // BalloonText keeps only the part after the last slash, cut to 127 characters.
        QCOMPARE(BalloonText(QStringLiteral("/a/") + QString(300, QLatin1Char('z'))), QString(127, QLatin1Char('z')));
    }
};

QTEST_GUILESS_MAIN(TestPrintWorker)
#include "tst_printworker.moc"

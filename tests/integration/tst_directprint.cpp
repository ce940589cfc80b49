#include "engine/printworker.h"
#include "engine/queuerunner.h"
#include "engine/sentjobs.h"
#include "fakehost.h"
#include "platform/cupsspooler.h"
#include "platform/directspooler.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A queue and its runner printing through the program's own spooler: CUPS queues by name and
// printers reached directly by URI.
struct DirectQueue {
    DirectQueue()
    {
        SetDefaultSpooler(std::make_shared<RoutingSpooler>(std::make_shared<CupsSpooler>(), std::make_shared<DirectSpooler>()));
        host.Attach(runner);
        runner.SetUp();
    }
    QTemporaryDir dir;
    QueueModel queue;
    FakeHost host;
    QueueRunner runner{&queue};
};

// A loopback port that either takes connections into its backlog and never reads from them, or
// (bound, never listening) refuses them: nothing else takes the port meanwhile.
struct LoopbackPort {
    explicit LoopbackPort(bool listening)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        if (listening)
            listen(fd, 4);
        socklen_t size = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~LoopbackPort() { close(fd); }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
};

int CapturePort()
{
    return ReadFileBytes(SandboxFolder() + QStringLiteral("/capture-port")).trimmed().toInt();
}
}

class TestDirectPrint : public QObject {
    Q_OBJECT
private slots:
    // Straight to the capture printer's port, without a queue: the command bytes and the file,
    // byte for byte, with progress to the end and the job in the sent list as completed.
    void socketPrinterGetsExactBytes()
    {
        DirectQueue q;
        const QString uri = QStringLiteral("socket://127.0.0.1:%1").arg(CapturePort());
        const QByteArray bytes = PatternBytes(3 * 1024 * 1024 + 17, 7);
        const QStringList before = CaptureFiles();
        QSignalSpy handedOver(&q.runner, &QueueRunner::documentHandedOver);
        q.queue.AppendJobRow(WriteFile(q.dir.filePath("label.zpl"), bytes), uri, "x1bx40");
        q.runner.OnStart();
        QTRY_COMPARE_WITH_TIMEOUT(q.queue.rowCount(), 0, 20000);
        const std::optional<QByteArray> captured = WaitForNewCapture(before);
        QVERIFY(captured);
        QVERIFY2(*captured == QByteArray::fromHex("1b40") + bytes, "changed on the way");
        QCOMPARE(handedOver.size(), 1);
        const SentJob job = handedOver[0][0].value<SentJob>();
        QCOMPARE(job.printer, uri);
        QCOMPARE(job.state, int(SpoolerJobStatus::Completed));
        QCOMPARE(job.bytes, quint64(bytes.size()));
    }

    // Each failure is one report with the system's words, naming the printer; the row stays.
    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("said");
        static LoopbackPort closed(false);
        QTest::newRow("refused") << QStringLiteral("socket://127.0.0.1:%1").arg(closed.port) << "Connection refused";
        QTest::newRow("host unknown") << "socket://no-such-printer.invalid" << "no-such-printer.invalid: ";
        QTest::newRow("not an address") << "socket://127.0.0.1:9100/queue" << "Not a printer's address";
    }
    void failuresAreReported()
    {
        QFETCH(QString, uri);
        QFETCH(QString, said);
        ReportRecorder reports;
        DirectQueue q;
        q.queue.AppendJobRow(WriteFile(q.dir.filePath("a.prn"), "a"), uri);
        q.runner.OnStart();
        QTRY_COMPARE_WITH_TIMEOUT(reports.Reports().size(), 1, 15000);
        QTRY_VERIFY(!g_bPrinting);
        QVERIFY2(reports.Reports()[0].content.contains(said), qPrintable(reports.Reports()[0].content));
        QCOMPARE(q.queue.rowCount(), 1);
    }

    // A printer that takes the connection and never reads: Stop cuts the job loose within a
    // second or so (the check runs once a second), with one report; the row stays.
    void stopCutsLooseAPrinterThatDoesNotRead()
    {
        LoopbackPort deaf(true);
        ReportRecorder reports;
        DirectQueue q;
        q.queue.AppendJobRow(WriteFile(q.dir.filePath("big.prn"), PatternBytes(64 * 1024 * 1024, 3)),
                             QStringLiteral("socket://127.0.0.1:%1").arg(deaf.port));
        q.runner.OnStart();
        QTest::qWait(1500); // the socket's buffers fill, and the write waits
        QVERIFY(g_bPrinting);
        QElapsedTimer clock;
        clock.start();
        q.runner.OnStop();
        QTRY_VERIFY_WITH_TIMEOUT(!g_bPrinting, 5000);
        QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(q.queue.rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDirectPrint)
#include "tst_directprint.moc"

#include "engine/printworker.h"
#include "engine/queuerunner.h"
#include "engine/sentjobs.h"
#include "fakehost.h"
#include "platform/cupsspooler.h"
#include "platform/directspooler.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QUrl>
#include <functional>
#include <sys/stat.h>
#include <QFileDevice>
#include <thread>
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
    // One job to each kind of peer, straight, without a queue: the command bytes and the file,
    // byte for byte, and the job in the sent list as completed. The LPD daemon also gets a
    // control file naming the user, the job and the data file, to be printed as it is ('l'); the
    // IPP printer a Print-Job named after the file.
    void peersGetExactBytes_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::newRow("socket (capture printer)") << "socket";
        QTest::newRow("lpd (own receiver)") << "lpd";
        QTest::newRow("ipp (own receiver)") << "ipp";
        QTest::newRow("file (a FIFO for a device)") << "file";
    }
    void peersGetExactBytes()
    {
        QFETCH(QString, peer);
        DirectQueue q;
        const QByteArray bytes = PatternBytes(1024 * 1024 + 17, 7);
        const QByteArray expected = QByteArray::fromHex("1b40") + bytes;
        const QString file = q.dir.filePath("label.zpl");
        WriteFile(file, bytes);
        QTemporaryDir received;
        QProcess daemon;
        QString uri;
        std::function<QByteArray()> receivedBytes;
        std::thread reader;
        QByteArray fromFifo;
        const auto joinReader = qScopeGuard([&] {
            if (reader.joinable())
                reader.join();
        });
        const QStringList before = CaptureFiles();
        if (peer == "socket") {
            uri = QStringLiteral("socket://127.0.0.1:%1").arg(CapturePort());
            receivedBytes = [&] { return WaitForNewCapture(before).value_or(QByteArray()); };
        } else if (peer == "lpd") {
            daemon.start(QStringLiteral(LPD_RECEIVER), {"--dir", received.path(), "--queue", "labels"});
            QVERIFY(daemon.waitForReadyRead(5000));
            uri = QStringLiteral("lpd://127.0.0.1:%1/labels").arg(daemon.readLine().trimmed().toInt());
            receivedBytes = [&] {
                const QStringList data = QDir(received.path()).entryList({"dfA*"});
                return data.size() == 1 ? ReadFileBytes(received.filePath(data[0])) : QByteArray();
            };
        } else if (peer == "ipp") {
            daemon.start(QStringLiteral(IPP_RECEIVER), {"--dir", received.path()});
            QVERIFY(daemon.waitForReadyRead(5000));
            uri = QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(daemon.readLine().trimmed().toInt());
            receivedBytes = [&] { return ReadFileBytes(received.filePath("job-1.prn")); };
        } else {
            const QByteArray fifo = QFile::encodeName(q.dir.filePath("lp0"));
            QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
            reader = std::thread([fifo, &fromFifo] {
                QFile device(QFile::decodeName(fifo));
                if (device.open(QIODevice::ReadOnly))
                    fromFifo = device.readAll();
            });
            QTest::qWait(100); // the reader has opened its end
            uri = QUrl::fromLocalFile(QFile::decodeName(fifo)).toString();
            receivedBytes = [&] {
                reader.join();
                return fromFifo;
            };
        }
        QSignalSpy handedOver(&q.runner, &QueueRunner::documentHandedOver);
        q.queue.AppendJobRow(file, uri, "x1bx40");
        q.runner.OnStart();
        QTRY_COMPARE_WITH_TIMEOUT(q.queue.rowCount(), 0, 20000);
        const QByteArray got = receivedBytes();
        QCOMPARE(got.size(), expected.size());
        QVERIFY2(got == expected, "changed on the way");
        QCOMPARE(handedOver.size(), 1);
        const SentJob job = handedOver[0][0].value<SentJob>();
        QCOMPARE(job.printer, uri);
        QCOMPARE(job.state, int(SpoolerJobStatus::Completed));
        QCOMPARE(job.bytes, quint64(bytes.size()));
        if (peer == "lpd") {
            const QStringList control = QDir(received.path()).entryList({"cfA*"});
            QCOMPARE(control.size(), 1);
            const QList<QByteArray> lines = ReadFileBytes(received.filePath(control[0])).split('\n');
            const QByteArray dataName = QDir(received.path()).entryList({"dfA*"}).value(0).toUtf8();
            QVERIFY(lines.contains("J" + QFile::encodeName(file)));
            QVERIFY(lines.contains("l" + dataName));
            QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QByteArray& line) { return line.startsWith('P') && line.size() > 1; }));
            QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QByteArray& line) { return line.startsWith('H') && line.size() > 1; }));
        }
        if (peer == "ipp") {
            const QList<QByteArray> attrs = ReadFileBytes(received.filePath("job-1.attrs")).split('\n');
            QCOMPARE(attrs.value(0), QFile::encodeName(file));
            QVERIFY(!attrs.value(1).isEmpty());
        }
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished(5000);
        }
    }

    // Each failure is one report with the system's words, naming the printer; the row stays.
    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("said");
        static LoopbackPort closed(false);
        static QTemporaryDir folder;
        const QByteArray fifo = QFile::encodeName(folder.filePath("unread"));
        mkfifo(fifo.constData(), 0600);
        QTest::newRow("socket refused") << QStringLiteral("socket://127.0.0.1:%1").arg(closed.port) << "Connection refused";
        QTest::newRow("lpd refused") << QStringLiteral("lpd://127.0.0.1:%1/labels").arg(closed.port) << "Connection refused";
        QTest::newRow("ipp refused") << QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(closed.port) << "Connection refused";
        QTest::newRow("host unknown") << "socket://no-such-printer.invalid" << "no-such-printer.invalid: ";
        QTest::newRow("not an address") << "socket://127.0.0.1:9100/queue" << "Not a printer's address";
        QTest::newRow("lpd without a queue") << "lpd://127.0.0.1" << "Not a printer's address";
        QTest::newRow("no such device") << "file:///dev/no-such-lp" << "No such file or directory (file:///dev/no-such-lp)";
        QTest::newRow("device nobody reads") << QUrl::fromLocalFile(QFile::decodeName(fifo)).toString() << "No such device or address";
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

    // A device the user may not write to: print-job (as a script runs it) fails with the system's
    // words and exit status 1. As root, whom no mode stops, it runs as nobody.
    void deviceWithoutPermission()
    {
        QTemporaryDir folder;
        QVERIFY(chmod(QFile::encodeName(folder.path()).constData(), 0755) == 0);
        const QByteArray device = QFile::encodeName(folder.filePath("lp0"));
        QCOMPARE(mkfifo(device.constData(), 0600), 0);
        const QString file = WriteFile(folder.filePath("label.zpl"), "^XA^XZ");
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOwner);
        const QString uri = QUrl::fromLocalFile(QFile::decodeName(device)).toString();
        QStringList command{QStringLiteral(PRINT_JOB), "/f", file, "/pr", uri};
        if (getuid() == 0)
            command = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"} + command;
        else
            QVERIFY(chmod(device.constData(), 0) == 0);
        QProcess job;
        job.start(command.takeFirst(), command);
        QVERIFY(job.waitForFinished(20000));
        QCOMPARE(job.exitCode(), 1);
        const QString said = QString::fromUtf8(job.readAllStandardError());
        QVERIFY2(said.contains("Permission denied (" + uri + ")"), qPrintable(said));
    }

    // A printer that takes the connection and never reads or answers: Stop cuts the job loose
    // within a second or so (the check runs once a second), with one report; the row stays.
    void stopCutsLooseAPrinterThatDoesNotRead_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("exit");
        QTest::newRow("socket, Stop") << "socket://127.0.0.1:%1" << false;
        QTest::newRow("socket, Exit") << "socket://127.0.0.1:%1" << true;
        QTest::newRow("lpd, Stop") << "lpd://127.0.0.1:%1/labels" << false;
        QTest::newRow("ipp, Stop") << "ipp://127.0.0.1:%1/ipp/print" << false;
        QTest::newRow("ipp, Exit") << "ipp://127.0.0.1:%1/ipp/print" << true;
    }
    void stopCutsLooseAPrinterThatDoesNotRead()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, exit);
        LoopbackPort deaf(true);
        ReportRecorder reports;
        DirectQueue q;
        q.queue.AppendJobRow(WriteFile(q.dir.filePath("big.prn"), PatternBytes(64 * 1024 * 1024, 3)), scheme.arg(deaf.port));
        q.runner.OnStart();
        QTest::qWait(1500); // the socket's buffers fill, and the write waits
        QVERIFY(g_bPrinting);
        QElapsedTimer clock;
        clock.start();
        if (exit)
            q.runner.StopForExit(); // returns once the worker has ended
        else
            q.runner.OnStop();
        QTRY_VERIFY_WITH_TIMEOUT(!g_bPrinting, 5000);
        QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(q.queue.rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDirectPrint)
#include "tst_directprint.moc"

#include "app/instancechecker.h"
#include "app/instancelock.h"
#include "version.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cstring>
#include <sys/un.h>
#include <sys/resource.h>
#include <cerrno>

namespace {
const QString kProgram = QStringLiteral(VEXTRANE_BINARY);

// A process for a start of the program; the later ones forward, so they must not need a display.
QProcess* Prepared(QObject* parent, bool withDisplay, const QString& folder)
{
    auto* process = new QProcess(parent);
    process->setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!withDisplay) {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
    }
    process->setProcessEnvironment(env);
    return process;
}

QProcess* Start(const QStringList& args, QObject* parent, bool withDisplay = true, const QString& folder = {})
{
    QProcess* process = Prepared(parent, withDisplay, folder);
    process->start(kProgram, args);
    return process;
}

bool LockHeldByOther(const QString& path)
{
    const int fd = open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

void Stop(QProcess* process)
{
    // Never kill(0, ...): that would be our own process group.
    if (process->state() != QProcess::NotRunning && process->processId() > 0)
        ::kill(pid_t(process->processId()), SIGTERM);
    process->waitForFinished(20000);
}

// The process listening on the instance socket (the peer's credentials are the listener's).
pid_t ListeningPid(const std::string& socket)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ucred cred{};
    socklen_t size = sizeof cred;
    const bool known = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
        && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0;
    close(fd);
    return known ? cred.pid : 0;
}

// Waits until the captures hold `count` new files; returns their contents.
QList<QByteArray> NewCaptures(const QStringList& before, int count, int timeoutMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    QStringList fresh;
    while (clock.elapsed() < timeoutMs) {
        fresh.clear();
        for (const QString& name : CaptureFiles())
            if (!before.contains(name))
                fresh << name;
        if (fresh.size() >= count)
            break;
        QTest::qWait(50);
    }
    QList<QByteArray> contents;
    for (const QString& name : fresh) {
        QFile f(CaptureDir() + "/" + name);
        f.open(QIODevice::ReadOnly);
        contents << f.readAll();
    }
    return contents;
}
}

class TestInstance : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void secondStartForwardsAndEndsAtOnce()
    {
        const QStringList before = CaptureFiles();
        QProcess* first = Start({"/f", WriteFile(m_dir.filePath("first.prn"), "first"), "/pr", "Capture"}, this);
        QVERIFY(first->waitForStarted());
        QCOMPARE(NewCaptures(before, 1), QList<QByteArray>({"first"}));

        const QStringList before2 = CaptureFiles();
        QElapsedTimer clock;
        clock.start();
        // Named from the second start's own folder, which is not the first instance's.
        WriteFile(m_dir.filePath("second file.prn"), "second");
        QProcess* second = Start({"/f", "second file.prn", "/pr", "Capture", "/esc", "x1b"}, this, false, m_dir.path());
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY2(clock.elapsed() < 5000, "the second start did not end quickly");
        QCOMPARE(NewCaptures(before2, 1), QList<QByteArray>({"\x1bsecond"}));

        // The socket and the lock are this user's only.
        CInstanceChecker paths(QString::fromLatin1(kInstanceIdentity));
        struct stat st{};
        QCOMPARE(stat(QFile::encodeName(paths.SocketPath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(stat(QFile::encodeName(paths.LockPath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(stat(QFile::encodeName(CInstanceChecker::RuntimeFolder()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0077, mode_t(0));
        Stop(first);
    }

    // A file manager's selection comes as one start with "--files": the files print in the order
    // given, from a first start and forwarded; "--wait" takes one file and says so.
    void severalFilesPrintInOrder()
    {
        QStringList files;
        for (int i = 1; i <= 8; ++i)
            files << WriteFile(m_dir.filePath(QStringLiteral("sel %1.prn").arg(i)), QByteArray("file ") + QByteArray::number(i));
        const QStringList before = CaptureFiles();
        QProcess* first = Start(QStringList{"--files"} + files.mid(0, 3) + QStringList{"--printer", "Capture"}, this);
        QVERIFY(first->waitForStarted());
        QCOMPARE(NewCaptures(before, 3), QList<QByteArray>({"file 1", "file 2", "file 3"}));

        const QStringList before2 = CaptureFiles();
        QStringList relative;
        for (const QString& file : files.mid(3))
            relative << QFileInfo(file).fileName();
        QProcess* second = Start(QStringList{"--files"} + relative + QStringList{"--printer", "Capture", "--esc", "x1b"}, this, false, m_dir.path());
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(NewCaptures(before2, 5), QList<QByteArray>({"\x1b" "file 4", "\x1b" "file 5", "\x1b" "file 6", "\x1b" "file 7", "\x1b" "file 8"}));

        QProcess* waiting = Start(QStringList{"--wait", "--files"} + files.mid(0, 1), this, false);
        QVERIFY(waiting->waitForFinished(10000));
        QCOMPARE(waiting->exitCode(), 64);
        QVERIFY(waiting->readAllStandardError().contains("--wait takes one file"));
        Stop(first);
    }

    // File names are bytes: one that is not UTF-8 prints from a first start and through a second.
    void fileNamesThatAreNotUtf8()
    {
        const QByteArray folder = QFile::encodeName(m_dir.path());
        // Qt cannot name these files to remove them with the test's folder.
        const auto removeFiles = qScopeGuard([&] {
            unlink((folder + "/caf\xe9.prn").constData());
            unlink((folder + "/\xff\xfe label.prn").constData());
        });
        QVERIFY(WriteFileNamed(folder + "/caf\xe9.prn", "latin-1 name"));
        QVERIFY(WriteFileNamed(folder + "/\xff\xfe label.prn", "not utf-8 at all"));
        // QProcess passes its arguments through QString; the shell passes bytes.
        const auto startNamed = [&](const char* octalName, bool withDisplay) {
            QProcess* process = Prepared(this, withDisplay, m_dir.path());
            process->start("/bin/sh", {"-c", QStringLiteral("exec \"$0\" /f \"$(printf '%1')\" /pr Capture").arg(octalName), kProgram});
            return process;
        };
        const QStringList before = CaptureFiles();
        QProcess* first = startNamed("caf\\351.prn", true);
        // Also when a check fails, so that the later tests find no instance running.
        const auto stopFirst = qScopeGuard([&] { Stop(first); });
        QCOMPARE(NewCaptures(before, 1), QList<QByteArray>({"latin-1 name"}));
        const QStringList before2 = CaptureFiles();
        QProcess* second = startNamed("\\377\\376 label.prn", false);
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(NewCaptures(before2, 1), QList<QByteArray>({"not utf-8 at all"}));
    }

    // A command line near the system's limit reaches the running instance whole.
    void longCommandLineIsForwarded()
    {
        const QStringList before = CaptureFiles();
        QProcess* first = Start({"/f", WriteFile(m_dir.filePath("before long.prn"), "before"), "/pr", "Capture"}, this);
        const auto stopFirst = qScopeGuard([&] { Stop(first); });
        QCOMPARE(NewCaptures(before, 1), QList<QByteArray>({"before"}));
        // Five arguments of 100,000 characters (one may hold 128 KiB): tokens that are none,
        // skipped; the message stays under the 1 MiB an instance takes.
        QStringList args{"/f", WriteFile(m_dir.filePath("long.prn"), "after a long line"), "/pr", "Capture", "/esc", "x1b"};
        for (int i = 0; i < 5; ++i)
            args << QString(100000, QLatin1Char('z'));
        const QStringList before2 = CaptureFiles();
        QProcess* second = Start(args, this, false);
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(second->readAllStandardError(), QByteArray());
        QCOMPARE(NewCaptures(before2, 1), QList<QByteArray>({"\x1b" "after a long line"}));

        // Over it, the start is told at once that nothing was taken.
        args << QString(100000, QLatin1Char('z'));
        QProcess* third = Start(args, this, false);
        QVERIFY(third->waitForFinished(10000));
        QCOMPARE(third->exitCode(), instance::kExitNotTaken);
        QCOMPARE(third->readAllStandardError(), QByteArray("vextrane: the running instance did not take the command line\n"));
    }

    // Fifty starts at once, each with its own file: one first instance prints all, once each.
    void burstOfFifty()
    {
        const QStringList before = CaptureFiles();
        QList<QProcess*> starts;
        QSet<QByteArray> expected;
        for (int i = 0; i < 50; ++i) {
            const QByteArray content = "burst job " + QByteArray::number(i);
            expected.insert(content);
            starts << Start({"/f", WriteFile(m_dir.filePath(QStringLiteral("burst%1.prn").arg(i)), content), "/pr",
                             "Capture"}, this);
        }
        const QList<QByteArray> captured = NewCaptures(before, 50, 120000);
        QCOMPARE(captured.size(), 50);
        QCOMPARE(QSet<QByteArray>(captured.begin(), captured.end()), expected);
        int running = 0;
        for (QProcess* p : starts) {
            if (p->state() != QProcess::NotRunning && !p->waitForFinished(200)) {
                ++running;
                Stop(p);
            } else {
                QCOMPARE(p->exitCode(), 0);
            }
        }
        QCOMPARE(running, 1);
        QTest::qWait(500);
        QCOMPARE(NewCaptures(before, 51, 100).size(), 50); // nothing printed twice
    }

    // A start while the first one is still starting waits for it, then forwards.
    void secondDuringStartUpWaits()
    {
        const QStringList before = CaptureFiles();
        const QString lock = QString::fromStdString(instance::LockPath(kInstanceIdentity));
        const QString socket = QString::fromStdString(instance::SocketPath(kInstanceIdentity));
        QProcess* first = Start({"/f", WriteFile(m_dir.filePath("s1.prn"), "starting"), "/pr", "Capture"}, this);
        // Start the second while the first holds the start-up lock (its start-up takes tens of
        // milliseconds, so poll closely).
        QElapsedTimer clock;
        clock.start();
        while (!LockHeldByOther(lock) && clock.elapsed() < 10000)
            usleep(200);
        QVERIFY(LockHeldByOther(lock) || QFile::exists(socket));
        QProcess* second = Start({"/f", WriteFile(m_dir.filePath("s2.prn"), "waiting"), "/pr", "Capture"}, this, false);
        QVERIFY(second->waitForFinished(20000));
        QCOMPARE(second->exitCode(), 0);
        const QList<QByteArray> captured = NewCaptures(before, 2);
        QCOMPARE(QSet<QByteArray>(captured.begin(), captured.end()), QSet<QByteArray>({"starting", "waiting"}));
        QCOMPARE(first->state(), QProcess::Running);
        Stop(first);
    }

    void killedFirstInstanceIsReplaced()
    {
        QProcess* first = Start({}, this);
        QVERIFY(first->waitForStarted());
        const QString socket = QString::fromStdString(instance::SocketPath(kInstanceIdentity));
        QTRY_VERIFY(QFile::exists(socket));
        QVERIFY(first->processId() > 0);
        ::kill(pid_t(first->processId()), SIGKILL);
        QVERIFY(first->waitForFinished(5000));
        QVERIFY(QFile::exists(socket)); // left behind

        const QStringList before = CaptureFiles();
        QProcess* next = Start({"/f", WriteFile(m_dir.filePath("after.prn"), "after the crash"), "/pr", "Capture"}, this);
        QCOMPARE(NewCaptures(before, 1), QList<QByteArray>({"after the crash"}));
        QCOMPARE(next->state(), QProcess::Running);
        Stop(next);
        QCOMPARE(next->exitCode(), 0);
    }

    // The command line is the program's own: a word Qt would take as its option ("-reverse")
    // stays part of the file name on a first start, as it does when forwarded.
    void qtOptionInAFileName()
    {
        const QStringList before = CaptureFiles();
        const QString named = WriteFile(m_dir.filePath("q -reverse"), "not mirrored");
        QProcess* first = Start({"/f", m_dir.filePath("q"), "-reverse", "/pr", "Capture"}, this);
        QVERIFY(first->waitForStarted());
        QCOMPARE(NewCaptures(before, 1, 20000), QList<QByteArray>({"not mirrored"}));
        Stop(first);
        QCOMPARE(first->exitCode(), 0);
    }

    // A runtime folder the start may not trust, or whose path leaves the socket no room, is not
    // used: the instance lives in the private fallback, and a second start finds it there.
    void untrustedRuntimeFolderIsNotUsed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("another user's") << "foreign";
        QTest::newRow("world-writable") << "open";
        QTest::newRow("path too long for a socket") << "long";
    }
    void untrustedRuntimeFolderIsNotUsed()
    {
        QFETCH(QString, kind);
        QString folder = m_dir.filePath(kind);
        if (kind == "long")
            folder += "/" + QString(80, QLatin1Char('r'));
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, kind == "open" ? QFileDevice::Permissions(0x7777) : QFileDevice::Permissions(0x7000));
        if (kind == "open")
            QCOMPARE(chmod(QFile::encodeName(folder).constData(), 01777), 0);
        if (kind == "foreign") {
            if (getuid() != 0)
                QSKIP("making another user's folder needs root");
            QCOMPARE(chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        }
        const QStringList before = CaptureFiles();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", folder);
        QProcess* first = Prepared(this, true, {});
        first->setProcessEnvironment(env);
        first->start(kProgram, {"/f", WriteFile(m_dir.filePath("in private.prn"), "first"), "/pr", "Capture"});
        const auto stopFirst = qScopeGuard([&] { Stop(first); });
        QCOMPARE(NewCaptures(before, 1, 20000), QList<QByteArray>({"first"}));
        QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
        const QStringList before2 = CaptureFiles();
        QProcess* second = Prepared(this, false, {});
        env.remove("DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        second->setProcessEnvironment(env);
        second->start(kProgram, {"/f", WriteFile(m_dir.filePath("second.prn"), "second"), "/pr", "Capture"});
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(NewCaptures(before2, 1, 20000), QList<QByteArray>({"second"}));
    }

    // A lock or socket name that a folder has taken: the start says so and ends with 3, rather
    // than become a window of its own beside the others.
    void instanceNameTakenByAFolder_data()
    {
        QTest::addColumn<QString>("taken");
        QTest::newRow("lock") << QString::fromStdString(instance::LockPath(kInstanceIdentity));
        QTest::newRow("socket") << QString::fromStdString(instance::SocketPath(kInstanceIdentity));
    }
    void instanceNameTakenByAFolder()
    {
        QFETCH(QString, taken);
        QFile::remove(taken);
        QVERIFY(QDir().mkpath(taken + "/inside"));
        const auto removeIt = qScopeGuard([&] { QDir(taken).removeRecursively(); });
        const QStringList before = CaptureFiles();
        QProcess* start = Start({"/f", WriteFile(m_dir.filePath("taken.prn"), "never"), "/pr", "Capture"}, this);
        QVERIFY(start->waitForFinished(20000));
        QCOMPARE(start->exitCode(), instance::kExitNoInstanceRule);
        const QString said = QString::fromLocal8Bit(start->readAllStandardError());
        QVERIFY2(said.startsWith("vextrane: cannot keep a single instance: ") && said.contains(taken), qPrintable(said));
        QCOMPARE(NewCaptures(before, 1, 1000), QList<QByteArray>());
    }

    // Starts that connect and send nothing, more than the instance has descriptors for, are
    // dropped after a few seconds; the instance lives on and takes the next start's job.
    void idleConnectionsAreDropped()
    {
        QProcess* first = Start({}, this);
        const auto stopFirst = qScopeGuard([&] { Stop(first); });
        const std::string socket = instance::SocketPath(kInstanceIdentity);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(socket)), 20000);
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
        setrlimit(RLIMIT_NOFILE, &limit);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, socket.data(), socket.size());
        std::vector<int> idle;
        const auto closeIdle = qScopeGuard([&] {
            for (int fd : idle)
                close(fd);
        });
        // Past the instance's 1,024 descriptors; those beyond its backlog are refused here.
        for (int i = 0; i < 1200; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0)
                break;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
                idle.push_back(fd);
            else
                close(fd);
            if (i % 50 == 49)
                QTest::qWait(20);
        }
        QVERIFY(!idle.empty());
        const QStringList before = CaptureFiles();
        QProcess* next = Start({"/f", WriteFile(m_dir.filePath("after idle.prn"), "after idle"), "/pr", "Capture"}, this, false);
        QVERIFY(next->waitForFinished(40000));
        QCOMPARE(next->exitCode(), 0);
        QCOMPARE(NewCaptures(before, 1, 20000), QList<QByteArray>({"after idle"}));
        QCOMPARE(first->state(), QProcess::Running);
    }

    // A start that gives up on a stopped instance exits 1 with one line on standard error, and
    // its job never prints, also once the instance goes on. A file given without /f is handed
    // over as it was (the window comes forward), and the start says why nothing was queued.
    void stoppedInstanceTakesNothingLater()
    {
        QProcess* first = Start({}, this);
        QVERIFY(first->waitForStarted());
        const QString socket = QString::fromStdString(instance::SocketPath(kInstanceIdentity));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 20000);
        const QString slipped = WriteFile(m_dir.filePath("slip.prn"), "slipped");
        QProcess* slip = Start({slipped}, this, false);
        QVERIFY(slip->waitForFinished(10000));
        QCOMPARE(slip->exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(slip->readAllStandardError()),
                 "vextrane: nothing queued: the file is given without /f (to print it: vextrane /f " + slipped + ")\n");

        const pid_t pid = pid_t(first->processId());
        QVERIFY(pid > 0);
        ::kill(pid, SIGSTOP);
        const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
        const QStringList before = CaptureFiles();
        QProcess* given = Start({"/f", WriteFile(m_dir.filePath("once.prn"), "never twice"), "/pr", "Capture"}, this, false);
        QVERIFY(given->waitForFinished(45000));
        QCOMPARE(given->exitCode(), instance::kExitNotTaken);
        QCOMPARE(given->readAllStandardError(), QByteArray("vextrane: the running instance did not take the command line\n"));
        ::kill(pid, SIGCONT);
        QCOMPARE(NewCaptures(before, 1, 5000), QList<QByteArray>());
        Stop(first);
    }

    // An instance whose start-up hangs (its window's thread waiting on a dead mount, a hung
    // display) holds the start-up lock, here held by the test: a start gives up after its 30 s,
    // says so, and neither prints nor becomes an instance later.
    void startDoesNotWaitForAHungStartUp()
    {
        const int held = instance::AcquireStartupLock(instance::LockPath(kInstanceIdentity));
        QVERIFY(held >= 0);
        auto release = qScopeGuard([held] { instance::ReleaseStartupLock(held); });
        const QStringList before = CaptureFiles();
        QElapsedTimer clock;
        clock.start();
        QProcess* given = Start({"/f", WriteFile(m_dir.filePath("hung.prn"), "not now"), "/pr", "Capture"}, this, false);
        QVERIFY(given->waitForFinished(45000));
        QVERIFY2(clock.elapsed() >= 29000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(given->exitCode(), instance::kExitNotTaken);
        QCOMPARE(given->readAllStandardError(),
                 QByteArray("vextrane: the running instance did not take the command line (it has not finished starting)\n"));
        release.dismiss();
        instance::ReleaseStartupLock(held);
        QCOMPARE(NewCaptures(before, 1, 3000), QList<QByteArray>());
    }

    // A start with --wait ends when its job has: 0 once the spooler completed it (the bytes exact),
    // and otherwise a status and a line that say how it ended, within the wait's bound. A first
    // start leaves an instance of its own behind; a forwarded one uses the running instance.
    void waitTellsHowTheJobEnded_data()
    {
        QTest::addColumn<bool>("instanceRuns");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("withinMs");
        QTest::newRow("completed, first start") << false << QStringList{"--wait"} << "Capture" << true << 0 << "" << 20000;
        QTest::newRow("completed, forwarded") << true << QStringList{"--wait"} << "Capture" << true << 0 << "" << 20000;
        QTest::newRow("aborted by the device") << true << QStringList{"--wait"} << "Abort" << true << instance::kExitJobFailed
                                                << "aborted at Abort" << 20000;
        QTest::newRow("nobody at the printer") << false << QStringList{"--wait-timeout", "40"} << "Refuse" << true
                                               << instance::kExitJobStuck << "at Refuse: " << 30000;
        QTest::newRow("bound passes first") << true << QStringList{"--wait-timeout=1.5"} << "Refuse" << true
                                            << instance::kExitEndUnknown << "stopped waiting; the job goes on" << 10000;
        QTest::newRow("missing file") << true << QStringList{"--wait"} << "Capture" << false << instance::kExitJobFailed
                                      << "not printed: No such file or directory" << 10000;
        QTest::newRow("unknown printer") << false << QStringList{"--wait"} << "NoSuch" << true << instance::kExitJobFailed
                                         << "not printed: The printer or class does not exist." << 20000;
    }
    void waitTellsHowTheJobEnded()
    {
        QFETCH(bool, instanceRuns);
        QFETCH(QStringList, options);
        QFETCH(QString, printer);
        QFETCH(bool, fileExists);
        QFETCH(int, status);
        QFETCH(QString, said);
        QFETCH(int, withinMs);
        const std::string socket = instance::SocketPath(kInstanceIdentity);
        if (instanceRuns) {
            QVERIFY(Start({}, this)->waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(socket)), 20000);
        }
        const QByteArray bytes = "\x1bwaited for\n" + QByteArray(300000, 'w');
        const QString file = m_dir.filePath(QStringLiteral("waited %1.prn").arg(QTest::currentDataTag()));
        if (fileExists)
            WriteFile(file, bytes);
        const QStringList before = CaptureFiles();
        QElapsedTimer clock;
        clock.start();
        // A first start needs a display for the instance it leaves behind.
        QProcess* waiting = Start(options + QStringList{"/f", file, "/pr", printer, "/esc", "x1b"}, this, !instanceRuns);
        QVERIFY(waiting->waitForFinished(withinMs + 5000));
        const QString stderrText = QString::fromUtf8(waiting->readAllStandardError());
        QVERIFY2(clock.elapsed() < withinMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(waiting->exitCode(), status);
        if (said.isEmpty())
            QCOMPARE(stderrText, QString());
        else
            QVERIFY2(stderrText.startsWith("vextrane: ") && stderrText.contains(said), qPrintable(stderrText));
        if (status == 0)
            QCOMPARE(NewCaptures(before, 1, 1000), QList<QByteArray>({"\x1b" + bytes}));
        // The instance, ours or the one the start left behind, ends with the test's row.
        const pid_t instancePid = ListeningPid(socket);
        QVERIFY(instancePid > 0);
        ::kill(instancePid, SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(::kill(instancePid, 0) != 0, 20000);
    }

    // The instance ends while a start waits: the start says that whether the job printed is not
    // known, at once.
    void waitEndsWithTheInstance()
    {
        QProcess* first = Start({}, this);
        QVERIFY(first->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(instance::SocketPath(kInstanceIdentity))), 20000);
        QProcess* waiting = Start({"--wait", "/f", WriteFile(m_dir.filePath("refused.prn"), "x"), "/pr", "Refuse"}, this, false);
        QTest::qWait(1500);
        QCOMPARE(waiting->state(), QProcess::Running);
        Stop(first);
        QVERIFY(waiting->waitForFinished(5000));
        QCOMPARE(waiting->exitCode(), instance::kExitEndUnknown);
        QCOMPARE(waiting->readAllStandardError(),
                 QByteArray("vextrane: the program ended before the job did; whether it printed is not known\n"));
    }

    // Without a display the instance cannot start: the waiting start says so with its words.
    void waitWithoutADisplay()
    {
        QProcess* waiting = Start({"--wait", "/f", WriteFile(m_dir.filePath("a.prn"), "a"), "/pr", "Capture"}, this, false);
        QVERIFY(waiting->waitForFinished(20000));
        QCOMPARE(waiting->exitCode(), 2);
        const QString said = QString::fromUtf8(waiting->readAllStandardError());
        QVERIFY2(said.startsWith("vextrane: the program ended at its start (") && said.contains("could not connect to display"), qPrintable(said));
    }

    // Nothing to wait for, or a malformed bound: said at once, and nothing is started.
    void waitWithoutAJob_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("no /f") << QStringList{"--wait", "label.zpl"} << instance::kExitJobFailed
                               << "vextrane: nothing queued: the file is given without /f (to print it: vextrane /f label.zpl)\n";
        QTest::newRow("no arguments") << QStringList{"--wait"} << instance::kExitJobFailed
                                      << "vextrane: nothing to wait for: the command line names no file with /f\n";
        QTest::newRow("bound not a number") << QStringList{"--wait-timeout", "soon", "/f", "a.prn"} << instance::kExitUsage
                                            << "vextrane: --wait-timeout takes a number of seconds, not \"soon\"\n";
        QTest::newRow("bound missing") << QStringList{"--wait-timeout"} << instance::kExitUsage
                                       << "vextrane: --wait-timeout takes a number of seconds\n";
    }
    void waitWithoutAJob()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, said);
        QProcess* start = Start(args, this, false, m_dir.path());
        QVERIFY(start->waitForFinished(5000));
        QCOMPARE(start->exitCode(), status);
        QCOMPARE(QString::fromUtf8(start->readAllStandardError()), said);
        QVERIFY(!QFile::exists(QString::fromStdString(instance::SocketPath(kInstanceIdentity))));
    }

    // Asked in a terminal: answered there, and nothing is started.
    void helpAndVersionInATerminal_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("firstLine");
        const QString usage = QStringLiteral("Usage: vextrane [--wait] [--wait-timeout SECONDS] [/f FILE] [/pr PRINTER] [/esc TOKENS]");
        QTest::newRow("--help") << "--help" << usage;
        QTest::newRow("-h") << "-h" << usage;
        QTest::newRow("--version") << "--version" << QStringLiteral("vextrane %1").arg(QLatin1String(kProductVersion));
    }
    void helpAndVersionInATerminal()
    {
        QFETCH(QString, argument);
        QFETCH(QString, firstLine);
        QProcess* asked = Start({argument}, this, false);
        QVERIFY(asked->waitForFinished(5000));
        QCOMPARE(asked->exitCode(), 0);
        QCOMPARE(QString::fromUtf8(asked->readAllStandardOutput()).section('\n', 0, 0), firstLine);
        QCOMPARE(asked->readAllStandardError(), QByteArray());
        QVERIFY(!QFile::exists(QString::fromStdString(instance::SocketPath(kInstanceIdentity))));
    }

    // A start while the running instance is ending (it answers but takes nothing more) waits for
    // it to go, then becomes the instance and prints its job.
    void startWhileTheInstanceEndsTakesOver()
    {
        const std::string socket = instance::SocketPath(kInstanceIdentity);
        const int listening = instance::Listen(socket);
        QVERIFY(listening >= 0);
        std::atomic<bool> ending{true};
        std::thread endingInstance([&] {
            // Takes connections and closes them unanswered, as an instance that is ending does.
            while (ending) {
                pollfd p{listening, POLLIN, 0};
                if (poll(&p, 1, 20) > 0) {
                    const int fd = accept(listening, nullptr, nullptr);
                    if (fd >= 0)
                        close(fd);
                }
            }
            close(listening);
            unlink(socket.c_str());
        });
        // A failed check returns early: the thread must still end, or the test process aborts.
        const auto endIt = qScopeGuard([&] {
            ending = false;
            if (endingInstance.joinable())
                endingInstance.join();
        });
        const QStringList before = CaptureFiles();
        QProcess* next = Start({"/f", WriteFile(m_dir.filePath("late.prn"), "started while it ended"), "/pr", "Capture"}, this);
        QTest::qWait(600);
        QCOMPARE(next->state(), QProcess::Running); // waiting, not given up
        ending = false;
        endingInstance.join();
        QCOMPARE(NewCaptures(before, 1, 20000), QList<QByteArray>({"started while it ended"}));
        QCOMPARE(next->state(), QProcess::Running);
        Stop(next);
        QCOMPARE(next->exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"

/*
 * Provides helpers for tests that run against a CUPS sandbox, found through CUPS_SERVER and its
 * capture folder, plus small file and byte helpers. The RAII types change process-wide state for
 * as long as they live. ReportRecorder swaps the error presenter, CupsServerOverride swaps the
 * environment variable, and SandboxOverLoopback builds on the latter. The waiting helpers poll
 * every 20 ms with QTest::qWait, so queued events keep running while they wait.
 */
#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

Switches Sorted(const QHash<QString, QString>& table)
{
    // Copying into a QMap orders the keys by name, so a failed QCOMPARE prints the table the same
    // way on every run.
    Switches sorted;
    for (auto it = table.begin(); it != table.end(); ++it)
        sorted.insert(it.key(), it.value());
    return sorted;
}

ReportRecorder::ReportRecorder()
{
    // The old presenter is kept so the destructor can put it back; reports are appended under
    // m_mutex, which Reports() also takes.
    m_previous = SetErrorPresenter([this](const ErrorReport& report) {
        QMutexLocker lock(&m_mutex);
        m_reports.append(report);
    });
}

ReportRecorder::~ReportRecorder()
{
    SetErrorPresenter(m_previous);
}

QList<ErrorReport> ReportRecorder::Reports() const
{
    QMutexLocker lock(&m_mutex);
    return m_reports;
}

QString CaptureDir()
{
    return qEnvironmentVariable("VEXTRANE_CAPTURE_DIR");
}

CupsServerOverride::CupsServerOverride(const QByteArray& server)
    : m_previous(qgetenv("CUPS_SERVER"))
{
    qputenv("CUPS_SERVER", server);
}

CupsServerOverride::~CupsServerOverride()
{
    // Sets back the value read at construction.
    qputenv("CUPS_SERVER", m_previous);
}

int SandboxPort()
{
    // The port file sits beside the socket, so CUPS_SERVER "/tmp/sb/cups.sock" reads
    // "/tmp/sb/cupsd-port". A missing file gives an empty array, which toInt() turns into 0.
    return ReadFileBytes(QFileInfo(qEnvironmentVariable("CUPS_SERVER")).path() + "/cupsd-port").trimmed().toInt();
}

SandboxOverLoopback::SandboxOverLoopback()
{
    // Only a nonzero port sets m_server and the override; otherwise CUPS_SERVER is left as it was.
    if (const int port = SandboxPort()) {
        m_server = "127.0.0.1:" + QByteArray::number(port);
        m_override.emplace(m_server);
    }
}

QStringList CaptureFiles()
{
    return QDir(CaptureDir()).entryList({QStringLiteral("job-*.prn")}, QDir::Files, QDir::Name);
}

std::optional<QByteArray> WaitForNewCapture(const QStringList& before, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        for (const QString& name : CaptureFiles()) {
            // Names present in before are skipped. The first other name, in name order, that opens
            // is returned, even if a later one also appeared.
            if (!before.contains(name)) {
                QFile file(CaptureDir() + QLatin1Char('/') + name);
                if (file.open(QIODevice::ReadOnly))
                    return file.readAll();
            }
        }
        QTest::qWait(20);
    }
    return std::nullopt;
}

bool WaitForBytesRead(qint64 pid, qint64 bytes, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const QString counters = QStringLiteral("/proc/%1/io").arg(pid);
    while (clock.elapsed() < timeoutMs) {
        QFile file(counters);
        // A counters file that no longer opens, as when the process has ended, ends the wait at
        // once.
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // "rchar:" is six bytes long, so mid(6) is the count that follows it.
            if (line.startsWith("rchar:") && line.mid(6).trimmed().toLongLong() >= bytes)
                return true;
        }
        QTest::qWait(20);
    }
    return false;
}

QByteArray PatternBytes(qsizetype size, uint32_t seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Each byte is the low byte of the state after three shift-and-xor steps, so the output
    // depends on both the seed and the position.
    uint32_t x = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

bool WriteFileNamed(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as a failure; close is still attempted either way.
    const bool written = write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return close(fd) == 0 && written;
}

QString ReadUtf16File(const QString& path)
{
    const QByteArray bytes = ReadFileBytes(path);
    // An odd trailing byte is dropped: 7 bytes give 3 UTF-16 units.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

QString SandboxFolder()
{
    return QFileInfo(qEnvironmentVariable("CUPS_SERVER")).path();
}

qint64 SandboxCupsdPid()
{
    return ReadFileBytes(SandboxFolder() + QStringLiteral("/cupsd.pid")).trimmed().toLongLong();
}

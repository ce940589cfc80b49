#pragma once

#include "platform/reporterror.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <optional>

// A switch table in name order, for comparisons that print readably.
using Switches = QMap<QString, QString>;
Switches Sorted(const QHash<QString, QString>& table);

// Records error reports in place of the dialog for as long as it lives.
class ReportRecorder {
public:
    ReportRecorder();
    ~ReportRecorder();
    QList<ErrorReport> Reports() const;

private:
    ErrorPresenter m_previous;
    mutable QMutex m_mutex;
    QList<ErrorReport> m_reports;
};

// For as long as it lives, CUPS_SERVER names the given server (a socket's path, or host:port).
class CupsServerOverride {
public:
    explicit CupsServerOverride(const QByteArray& server);
    ~CupsServerOverride();
    CupsServerOverride(const CupsServerOverride&) = delete;
    CupsServerOverride& operator=(const CupsServerOverride&) = delete;

private:
    QByteArray m_previous;
};

// For as long as it lives, CUPS_SERVER names the sandbox's loopback port instead of its socket:
// the sandbox asks for passwords only there. Empty server() when the sandbox has no port.
class SandboxOverLoopback {
public:
    SandboxOverLoopback();
    QByteArray server() const { return m_server; }

private:
    QByteArray m_server;
    std::optional<CupsServerOverride> m_override;
};

// The sandbox's loopback port (beside the socket CUPS_SERVER names); 0 when it has none.
int SandboxPort();

// The sandbox printer's capture folder (from VEXTRANE_CAPTURE_DIR); empty when not set.
QString CaptureDir();
// The running sandbox's folder (beside its CUPS_SERVER socket) and its cupsd's process id (0 when
// it cannot be read).
QString SandboxFolder();
qint64 SandboxCupsdPid();
// The capture files that exist now.
QStringList CaptureFiles();
// Waits for the first capture file that is not in `before` and returns its bytes, or nothing
// when none appeared in time.
std::optional<QByteArray> WaitForNewCapture(const QStringList& before, int timeoutMs = 20000);
// Waits until the process has read at least `bytes` bytes in all with read() and its kin (what it
// sends over sockets is not counted anywhere); false when it has not in time or has ended.
bool WaitForBytesRead(qint64 pid, qint64 bytes, int timeoutMs);
// Bytes of a given length that show any shift or change (not a repeating pattern of 1024).
QByteArray PatternBytes(qsizetype size, uint32_t seed = 1);
// A file's bytes; empty when it cannot be read.
QByteArray ReadFileBytes(const QString& path);
// Writes bytes to a file; returns its path.
QString WriteFile(const QString& path, const QByteArray& bytes);
// Writes bytes to a file named by its own bytes, as a name that is not UTF-8 needs (QFile cannot
// name it); false when that fails.
bool WriteFileNamed(const QByteArray& path, const QByteArray& bytes);
// A UTF-16LE file's text, such as the job log's; empty when it cannot be read.
QString ReadUtf16File(const QString& path);

#pragma once

// What the benchmarks that print into the sandbox's capture printer share: its folder, a clean
// slate before each timed job, the wait for a job's file, and a test file.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

inline QString CaptureDir()
{
    return qEnvironmentVariable("VEXTRANE_CAPTURE_DIR");
}

inline QStringList Captures()
{
    return QDir(CaptureDir()).entryList({QStringLiteral("job-*.prn")}, QDir::Files, QDir::Name);
}

// Before each timed job: the earlier captures go, unwritten pages and all, and what the machine
// still has to write back is written now rather than during the job timed next.
inline void Settle()
{
    for (const QString& name : Captures())
        QFile::remove(CaptureDir() + QLatin1Char('/') + name);
    sync();
}

// Waits until a capture file not in `before` exists; returns its size, -1 on time-out.
inline qint64 WaitForCapture(const QStringList& before)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 600000) {
        for (const QString& name : Captures()) {
            if (!before.contains(name))
                return QFileInfo(CaptureDir() + QLatin1Char('/') + name).size();
        }
        QThread::msleep(2);
    }
    return -1;
}

inline long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

inline QString MakeFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 131) ^ (i >> 7));
    for (qint64 done = 0; done < bytes; done += block.size())
        file.write(block.constData(), std::min<qint64>(block.size(), bytes - done));
    return path;
}

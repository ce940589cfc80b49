#include "engine/joblog.h"

#include "platform/lasterror.h"
#include "platform/reporterror.h"
#include "platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory_resource>
#include <string>
#include <sys/file.h>
#include <unistd.h>

QString GetLogFilePath(const QString& programPath)
{
    // Linux program files carry no extension, so the whole file name is the program's name.
    const QString name = QFileInfo(programPath).fileName();
    const QString folder = UserDataFolder() + QLatin1Char('/') + name + QLatin1Char('/');
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    QString path = folder + name;
    if (!name.mid(1).contains(QLatin1Char('.')))
        path += QStringLiteral(".log");
    return path;
}

QString GetLogFilePath()
{
    return GetLogFilePath(ProgramFilePath());
}

QString FormatLogLine(std::time_t when, uint64_t byteTotal, const QString& file)
{
    char stamp[128] = {};
    std::tm local{};
    if (!localtime_r(&when, &local) || !std::strftime(stamp, sizeof stamp, "%d.%m.%y\t%H:%M:%S", &local))
        stamp[0] = '\0';
    char count[32];
    std::snprintf(count, sizeof count, "%10llu", static_cast<unsigned long long>(byteTotal));
    return QString::fromLatin1(stamp) + QStringLiteral("\tBytes: ") + QLatin1String(count)
           + QLatin1Char('\t') + file + QStringLiteral("\r\n");
}

void AppendLogLine(const QString& logFile, uint64_t byteTotal, const QString& file)
{
    const QString line = FormatLogLine(std::time(nullptr), byteTotal, file);

    // The bytes are built in storage of this call's own, as the worker's other strings are.
    std::pmr::unsynchronized_pool_resource arena;
    std::pmr::string bytes(&arena);
    bytes.resize(size_t(line.size()) * 2);
    for (qsizetype i = 0; i < line.size(); ++i)
        qToLittleEndian<char16_t>(line[i].unicode(), bytes.data() + 2 * i);

    const QByteArray path = QFile::encodeName(logFile);
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_DSYNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ReportError(SetLastErrorFromErrno(errno), QStringLiteral("open"), FileSubject(logFile));
        return;
    }
    // Other writers are kept out while the line is written.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(fd);
        ReportError(SetLastErrorFromErrno(err), QStringLiteral("flock"), FileSubject(logFile));
        return;
    }
    const off_t before = lseek(fd, 0, SEEK_END);
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written != ssize_t(bytes.size())) {
        const int err = written < 0 ? errno : ENOSPC;
        // A half line would shift every later line's characters by a byte: take it back.
        if (written > 0 && before >= 0 && ftruncate(fd, before) != 0) {
            // Nothing more can be done; the report below still tells the user.
        }
        close(fd);
        ReportError(SetLastErrorFromErrno(err), QStringLiteral("write"), FileSubject(logFile));
        return;
    }
    close(fd);
}

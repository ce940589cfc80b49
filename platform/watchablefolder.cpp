/*
 * Produces a path Qt's watcher can take for a folder. When Qt's own encoding of the name equals
 * EncodeFileName's bytes the name is used as is; otherwise the folder is opened with O_PATH and
 * watched through /proc/self/fd/N. The object owns that descriptor: the destructor closes it and
 * moves hand it over, leaving the source at -1.
 */
#include "platform/watchablefolder.h"

#include "platform/filename.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

WatchableFolder::WatchableFolder(const QString& folder)
{
    const QByteArray bytes = EncodeFileName(folder);
    if (QFile::encodeName(folder) == bytes) {
        m_watchPath = folder;
        return;
    }
    m_fd = open(bytes.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A failed open leaves the watch path empty.
    if (m_fd >= 0)
        m_watchPath = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

WatchableFolder::~WatchableFolder()
{
    if (m_fd >= 0)
        close(m_fd);
}

WatchableFolder::WatchableFolder(WatchableFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_watchPath(std::move(other.m_watchPath))
{
}

WatchableFolder& WatchableFolder::operator=(WatchableFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_watchPath = std::move(other.m_watchPath);
    }
    return *this;
}

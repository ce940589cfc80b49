#include "platform/folderwatcher.h"

#include "platform/filename.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <fcntl.h>
#include <unistd.h>

FolderWatcher::FolderWatcher(QObject* parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString& watched) {
        const auto held = m_byDescriptorPath.constFind(watched);
        emit folderChanged(held == m_byDescriptorPath.constEnd() ? watched : held->folder);
    });
}

FolderWatcher::~FolderWatcher()
{
    RemoveAll();
}

void FolderWatcher::AddFolder(const QString& folder)
{
    const QByteArray bytes = EncodeFileName(folder);
    if (QFile::encodeName(folder) == bytes) {
        m_watcher->addPath(folder);
        return;
    }
    const int fd = open(bytes.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const QString descriptorPath = QStringLiteral("/proc/self/fd/%1").arg(fd);
    m_byDescriptorPath.insert(descriptorPath, {folder, fd});
    m_watcher->addPath(descriptorPath);
}

void FolderWatcher::RemoveAll()
{
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    for (const Held& held : std::as_const(m_byDescriptorPath))
        close(held.fd);
    m_byDescriptorPath.clear();
}

qsizetype FolderWatcher::Count() const
{
    return m_watcher->directories().size();
}

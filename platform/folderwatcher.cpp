#include "platform/folderwatcher.h"

#include "platform/filename.h"

#include <QSet>
#include <QSocketNotifier>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// Entries that come, go, are renamed, change their status, or are written and closed; and the
// folder itself going.
constexpr uint32_t kEvents = IN_ATTRIB | IN_MOVE | IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_DELETE_SELF
    | IN_MOVE_SELF | IN_ONLYDIR;
}

FolderWatcher::Watches::~Watches()
{
    if (fd >= 0)
        close(fd);
}

FolderWatcher::FolderWatcher(QObject* parent)
    : QObject(parent)
    , m_watches(std::make_shared<Watches>())
{
    m_watches->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watches->fd < 0)
        return; // no watches left to the user: lists are still read, only not kept up to date
    m_notifier = new QSocketNotifier(m_watches->fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatcher::ReadEvents);
}

FolderWatcher::~FolderWatcher()
{
    // The descriptor stays open while an add is on its way, so its number is never reused under it.
    RemoveAll();
}

FolderWatcher::Adder FolderWatcher::FolderAdder() const
{
    return [watches = m_watches](const QString& folder) {
        quint64 epoch;
        {
            const std::lock_guard lock(watches->mutex);
            if (watches->fd < 0)
                return;
            epoch = watches->epoch;
        }
        const int wd = inotify_add_watch(watches->fd, EncodeFileName(folder).constData(), kEvents);
        if (wd < 0)
            return;
        const std::lock_guard lock(watches->mutex);
        if (watches->epoch == epoch)
            watches->folders.insert(wd, folder);
        else if (!watches->folders.contains(wd))
            inotify_rm_watch(watches->fd, wd);
    };
}

void FolderWatcher::RemoveAll()
{
    const std::lock_guard lock(m_watches->mutex);
    m_watches->epoch++;
    for (auto it = m_watches->folders.cbegin(); it != m_watches->folders.cend(); ++it)
        inotify_rm_watch(m_watches->fd, it.key());
    m_watches->folders.clear();
}

qsizetype FolderWatcher::Count() const
{
    const std::lock_guard lock(m_watches->mutex);
    return m_watches->folders.size();
}

void FolderWatcher::ReadEvents()
{
    alignas(inotify_event) char buffer[16 * 1024];
    QSet<QString> changed;
    for (;;) {
        const ssize_t n = read(m_watches->fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        const std::lock_guard lock(m_watches->mutex);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            // Events were lost: every folder may have changed.
            if (event->mask & IN_Q_OVERFLOW) {
                for (const QString& folder : std::as_const(m_watches->folders))
                    changed.insert(folder);
            } else if (const auto it = m_watches->folders.constFind(event->wd); it != m_watches->folders.cend()) {
                changed.insert(*it);
            }
            if (event->mask & IN_IGNORED)
                m_watches->folders.remove(event->wd);
        }
    }
    for (const QString& folder : std::as_const(changed))
        emit folderChanged(folder);
}

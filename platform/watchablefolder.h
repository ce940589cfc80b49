#pragma once

#include <QString>

// A folder as Qt's file watcher can be given it. A name that is not UTF-8 does not pass through
// Qt (its bytes would become replacement marks), so such a folder is opened and watched through
// its descriptor's path, /proc/self/fd/N, for as long as this object lives.
class WatchableFolder {
public:
    explicit WatchableFolder(const QString& folder);
    ~WatchableFolder();
    WatchableFolder(WatchableFolder&& other) noexcept;
    WatchableFolder& operator=(WatchableFolder&& other) noexcept;
    WatchableFolder(const WatchableFolder&) = delete;
    WatchableFolder& operator=(const WatchableFolder&) = delete;

    // The path to give the watcher; empty when the folder cannot be opened.
    QString WatchPath() const { return m_watchPath; }

private:
    int m_fd = -1;
    QString m_watchPath;
};

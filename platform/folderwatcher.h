#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

class QSocketNotifier;

// Watches folders for entries that come, go or change, through the kernel's inotify, by the
// name's bytes (a name that is not UTF-8 is watched as it is). Qt's watcher looks a path up on
// the thread that owns it; here a folder is added from any thread, so that the look-up, which
// on a mount that does not answer never returns, runs on a thread that may be abandoned.
// Changes are reported on the watcher's thread by the folder's path.
class FolderWatcher : public QObject {
    Q_OBJECT
public:
    explicit FolderWatcher(QObject* parent = nullptr);
    ~FolderWatcher() override;

    // Adds a folder, from any thread, also after the watcher is gone (then it does nothing). A
    // folder whose add was still on its way when RemoveAll came is not watched.
    using Adder = std::function<void(const QString& folder)>;
    Adder FolderAdder() const;
    void RemoveAll();
    qsizetype Count() const;

signals:
    void folderChanged(const QString& folder);

private:
    struct Watches {
        std::mutex mutex;
        int fd = -1;
        quint64 epoch = 0;
        QHash<int, QString> folders; // by watch descriptor
        ~Watches();
    };
    void ReadEvents();

    std::shared_ptr<Watches> m_watches;
    QSocketNotifier* m_notifier = nullptr;
};

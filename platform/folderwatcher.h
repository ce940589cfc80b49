#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QFileSystemWatcher;

// Qt's folder watcher, also for a folder whose name is not UTF-8: Qt would turn its bytes into
// replacement marks, so such a folder is watched through the path of a descriptor held open for
// it, /proc/self/fd/N. Changes are reported by the folder's own path.
class FolderWatcher : public QObject {
    Q_OBJECT
public:
    explicit FolderWatcher(QObject* parent = nullptr);
    ~FolderWatcher() override;

    void AddFolder(const QString& folder);
    void RemoveAll();
    qsizetype Count() const;

signals:
    void folderChanged(const QString& folder);

private:
    QFileSystemWatcher* m_watcher;
    struct Held {
        QString folder;
        int fd;
    };
    QHash<QString, Held> m_byDescriptorPath;
};

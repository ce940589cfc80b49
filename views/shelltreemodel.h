#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QSet>
#include <atomic>
#include <memory>
#include <vector>

class FolderWatcher;
class QThread;

// Reads a folder's subfolders on its own thread, and watches the folders read there too: adding a
// watch costs the kernel time in proportion to the folder's entries it holds in memory.
class SubfolderLister : public QObject {
    Q_OBJECT
public:
    explicit SubfolderLister(std::shared_ptr<std::atomic<quint64>> current)
        : m_current(std::move(current)) {}
    // The visible subfolders of a folder, in the order file managers show them.
    static QStringList Subfolders(const QString& path);
public slots:
    // With watch, the folder is watched before it is read, so no change falls between the two.
    void List(const QString& path, quint64 generation, bool watch);
    void UnwatchAll();
signals:
    void listed(quint64 generation, const QString& path, const QStringList& names);
    void folderChanged(const QString& path);
private:
    std::shared_ptr<std::atomic<quint64>> m_current;
    FolderWatcher* m_watcher = nullptr;
};

// Folders only, hidden ones left out, under one root item, the file system's root "/". A folder's
// subfolders are read off the GUI thread when it is expanded, so a folder of a hundred thousand
// files never stalls the window; the folders on the way to a path asked for are read at once.
// Folders read are watched, and folders that come or go there show up or go.
class ShellTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ShellTreeModel(QObject* parent = nullptr);
    ~ShellTreeModel() override;

    // The item of a folder path; invalid when the tree does not show that folder.
    QModelIndex Index(const QString& path);
    QString FilePath(const QModelIndex& index) const;
    // Forgets every folder read; the tree starts again from its root.
    void Reset();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Node {
        QString name;
        Node* parent = nullptr;
        int row = 0;
        enum State { Unread, Reading, Read } state = Unread;
        std::vector<std::unique_ptr<Node>> children;
    };
    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(Node* node) const;
    static Node* Child(const Node* node, const QString& name);
    Node* Find(const QString& path) const;
    // Sets a folder's subfolders, or brings them up to date when it was read before.
    void SetChildren(Node* node, const QStringList& names);
    static void Renumber(Node* node, int from);
    void OnFolderChanged(const QString& path);
    void OnListed(quint64 generation, const QString& path, const QStringList& names);
    void ListOnThread(const QString& path, bool watch);

    Node m_invisibleRoot;
    quint64 m_generation = 1;
    std::shared_ptr<std::atomic<quint64>> m_current;
    QThread* m_thread;
    SubfolderLister* m_lister;
    QSet<QString> m_rereading;
    QIcon m_folderIcon;
    QIcon m_rootIcon;
};

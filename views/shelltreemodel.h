#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QSet>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/detachedcall.h"

class FolderWatcher;

// The visible subfolders of a folder, in the order file managers show them.
QStringList ReadSubfolders(const QString& path);

// Folders only, hidden ones left out, under one root item, the file system's root "/". A folder's
// subfolders are read on a thread of their own when it is expanded or on the way to a path asked
// for, so neither a folder of a hundred thousand files nor one on a mount that does not answer
// stalls the window. Folders read are watched, and folders that come or go there show up or go.
class ShellTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ShellTreeModel(QObject* parent = nullptr);
    ~ShellTreeModel() override;

    // The item of a folder path; invalid when the tree does not show that folder (yet).
    QModelIndex Index(const QString& path) const;
    // Reads the folders on the way to a path that are not read yet, and says by `revealed` when
    // the path's item is there, or that it is not (a folder on the way lacks the next). A newer
    // request replaces one still on its way.
    void Reveal(const QString& path);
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

signals:
    void revealed(const QString& path, const QModelIndex& index);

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
    void ContinueReveal();

    Node m_invisibleRoot;
    quint64 m_generation = 1;
    std::shared_ptr<std::atomic<quint64>> m_current;
    ReplyChannel m_replies;
    FolderWatcher* m_watcher;
    QSet<QString> m_rereading;
    QString m_revealing;
    QIcon m_folderIcon;
    QIcon m_rootIcon;
};

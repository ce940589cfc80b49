/*
 * A lazy folder tree under a single "/" node, kept in its own Node tree below an invisible root.
 * Listings run off the GUI thread in ListOnThread and come back through m_replies to OnListed.
 * OnListed drops replies from an older generation (Reset raises it) and merges the names through
 * SetChildren. Watched folders that change are read again by OnFolderChanged, tracked in
 * m_rereading. Reveal walks a path, starts reads for folders not yet read, and ContinueReveal
 * resumes after each listing until it emits revealed.
 */
#include "views/shelltreemodel.h"

#include "platform/folderentries.h"
#include "platform/folderwatcher.h"
#include "views/shellfoldermodel.h"
#include "views/shellicons.h"

#include <QCollator>
#include <QDir>
#include <QSet>
#include <algorithm>
#include <utility>

namespace {
// Open folders are watched for folders that come and go, up to a bound the system's watches allow.
constexpr qsizetype kMaxWatchedFolders = 512;
}

// Keeps the entries whose stat marks a directory and sorts them by NameOrder. SetChildren's merge
// relies on that order being the same on every read.
QStringList ReadSubfolders(const QString& path)
{
    QStringList names;
    ReadFolder(path, [&](const QString& name, const struct stat& st) {
        if (S_ISDIR(st.st_mode))
            names << name;
        return true;
    });
    std::sort(names.begin(), names.end(), NameOrder());
    return names;
}

// m_current is shared with worker threads and holds the current generation; workers compare it
// with the one they started with.
ShellTreeModel::ShellTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_current(std::make_shared<std::atomic<quint64>>(m_generation))
    , m_replies(this)
    , m_watcher(new FolderWatcher(this))
    , m_folderIcon(FolderIcon())
    , m_rootIcon(DriveIcon())
{
    connect(m_watcher, &FolderWatcher::folderChanged, this, &ShellTreeModel::OnFolderChanged);
    auto root = std::make_unique<Node>();
    root->name = QStringLiteral("/");
    // The invisible root is Read from the start, so only "/" and the folders below it are fetched
    // lazily.
    root->parent = &m_invisibleRoot;
    m_invisibleRoot.children.push_back(std::move(root));
    m_invisibleRoot.state = Node::Read;
}

ShellTreeModel::~ShellTreeModel()
{
    // Reads still on their way are never waited for.
    m_current->store(0);
    // Mismatching the stored generation makes workers that have not started reading yet return
    // early.
    m_replies.Close();
}

void ShellTreeModel::Reset()
{
    beginResetModel();
    // Raising the generation makes OnListed drop every reply from a read started before the reset.
    m_current->store(++m_generation);
    m_invisibleRoot.children.front()->children.clear();
    // "/" becomes Unread and is listed again on its next fetch; pending re-reads, the reveal and
    // all watches are dropped.
    m_invisibleRoot.children.front()->state = Node::Unread;
    m_rereading.clear();
    m_revealing.clear();
    m_watcher->RemoveAll();
    endResetModel();
}

ShellTreeModel::Node* ShellTreeModel::NodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the invisible root; every valid index carries its Node pointer.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : const_cast<Node*>(&m_invisibleRoot);
}

QModelIndex ShellTreeModel::IndexOf(Node* node) const
{
    // node->row must equal the node's position in its parent; Renumber keeps it so.
    return node == &m_invisibleRoot ? QModelIndex() : createIndex(node->row, 0, node);
}

QModelIndex ShellTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    // There is one column only; out-of-range rows give an invalid index.
    if (column != 0 || row < 0 || size_t(row) >= node->children.size())
        return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex ShellTreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    return IndexOf(NodeOf(index)->parent);
}

int ShellTreeModel::rowCount(const QModelIndex& parent) const
{
    return int(NodeOf(parent)->children.size());
}

int ShellTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool ShellTreeModel::hasChildren(const QModelIndex& parent) const
{
    // Until a folder is read it may have subfolders.
    const Node* node = NodeOf(parent);
    // Unread and Reading folders report children so the expander shows; a folder read with no
    // subfolders does not.
    return node->state != Node::Read || !node->children.empty();
}

bool ShellTreeModel::canFetchMore(const QModelIndex& parent) const
{
    // Only Unread folders are fetched, so each folder is listed at most once this way.
    return NodeOf(parent)->state == Node::Unread;
}

void ShellTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* node = NodeOf(parent);
    if (node->state != Node::Unread)
        return;
    // Marked Reading before the listing returns, so a repeated fetch does not start a second read.
    node->state = Node::Reading;
    ListOnThread(FilePath(parent), true);
}

void ShellTreeModel::ListOnThread(const QString& path, bool watch)
{
    // Watched before it is read, so no change falls between the two.
    FolderWatcher::Adder adder = watch && m_watcher->Count() < kMaxWatchedFolders ? m_watcher->FolderAdder() : FolderWatcher::Adder();
    RunDetached([current = m_current, replies = m_replies, path, generation = m_generation, adder = std::move(adder)] {
        // A read whose generation is stale does nothing, not even adding a watch.
        if (current->load() != generation)
            return;
        if (adder)
            adder(path);
        const QStringList names = ReadSubfolders(path);
        replies.Post([generation, path, names](QObject* model) {
            static_cast<ShellTreeModel*>(model)->OnListed(generation, path, names);
        });
    });
}

void ShellTreeModel::SetChildren(Node* node, const QStringList& names)
{
    // first is true for a folder never read before, Unread or Reading.
    const bool first = node->state != Node::Read;
    node->state = Node::Read;
    const QModelIndex parent = IndexOf(node);
    auto insert = [&](int row, const QStringList& added) {
        beginInsertRows(parent, row, row + int(added.size()) - 1);
        std::vector<std::unique_ptr<Node>> nodes;
        for (const QString& name : added) {
            auto child = std::make_unique<Node>();
            child->name = name;
            child->parent = node;
            nodes.push_back(std::move(child));
        }
        node->children.insert(node->children.begin() + row, std::make_move_iterator(nodes.begin()),
                              std::make_move_iterator(nodes.end()));
        Renumber(node, row);
        endInsertRows();
    };
    if (node->children.empty()) {
        if (!names.isEmpty())
            insert(0, names);
        else if (first) { // the expander goes
            emit layoutAboutToBeChanged({parent});
            emit layoutChanged({parent});
        }
        return;
    }
    // Read again: folders that went are removed and new ones put in their places; the others,
    // and what is open below them, stay.
    const QSet<QString> now(names.begin(), names.end());
    // Removes from the end so that rows not yet visited keep their numbers.
    for (int row = int(node->children.size()) - 1; row >= 0; --row) {
        if (!now.contains(node->children[size_t(row)]->name)) {
            beginRemoveRows(parent, row, row);
            node->children.erase(node->children.begin() + row);
            Renumber(node, row);
            endRemoveRows();
        }
    }
    int row = 0;
    // Walks the new names and the kept children side by side, as both are sorted the same way.
    // Children [a, c] with names [a, b, c, d]: a matches; b is inserted at row 1; c matches; d is
    // appended at row 3.
    for (qsizetype i = 0; i < names.size();) {
        if (size_t(row) < node->children.size() && node->children[size_t(row)]->name == names[i]) {
            ++row;
            ++i;
            continue;
        }
        // A run of new names before the next kept one.
        QStringList added;
        while (i < names.size() && (size_t(row) >= node->children.size() || node->children[size_t(row)]->name != names[i]))
            added << names[i++];
        insert(row, added);
        row += int(added.size());
    }
}

void ShellTreeModel::Renumber(Node* node, int from)
{
    for (size_t row = size_t(from); row < node->children.size(); ++row)
        node->children[row]->row = int(row);
}

void ShellTreeModel::OnListed(quint64 generation, const QString& path, const QStringList& names)
{
    // A reply from before a Reset is dropped.
    if (generation != m_generation)
        return;
    Node* node = Find(path);
    // A folder read meanwhile on the way to a path is read again only when it changes.
    if (node && (node->state == Node::Reading || (node->state == Node::Read && m_rereading.remove(path))))
        SetChildren(node, names);
    // Called for every reply, because the reveal may be waiting for this very folder.
    ContinueReveal();
}

void ShellTreeModel::OnFolderChanged(const QString& path)
{
    Node* node = Find(path);
    // Only folders already read are read again; the re-read passes watch = false.
    if (!node || node->state != Node::Read)
        return;
    m_rereading.insert(path);
    ListOnThread(path, false);
}

ShellTreeModel::Node* ShellTreeModel::Child(const Node* node, const QString& name)
{
    const auto it = std::find_if(node->children.begin(), node->children.end(),
                                 [&](const std::unique_ptr<Node>& child) { return child->name == name; });
    return it == node->children.end() ? nullptr : it->get();
}

ShellTreeModel::Node* ShellTreeModel::Find(const QString& path) const
{
    Node* node = m_invisibleRoot.children.front().get();
    // "/usr//lib/" cleans to "/usr/lib" and gives the components "usr", "lib"; "/" alone gives the
    // "/" node.
    for (const QString& component : QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!(node = Child(node, component)))
            return nullptr;
    }
    return node;
}

QModelIndex ShellTreeModel::Index(const QString& path) const
{
    // Find would walk a relative path from "/" as well; this guard returns no index for one.
    if (!QDir::isAbsolutePath(path))
        return {};
    Node* node = Find(path);
    return node ? IndexOf(node) : QModelIndex();
}

void ShellTreeModel::Reveal(const QString& path)
{
    // A new reveal replaces any reveal still waiting.
    m_revealing = path;
    ContinueReveal();
}

void ShellTreeModel::ContinueReveal()
{
    if (m_revealing.isEmpty())
        return;
    Node* node = m_invisibleRoot.children.front().get();
    if (QDir::isAbsolutePath(m_revealing)) {
        for (const QString& component : QDir::cleanPath(m_revealing).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            // Stops at the first folder on the way that has not been read; OnListed calls this
            // again once its listing arrives.
            if (node->state != Node::Read) {
                if (node->state == Node::Unread) {
                    node->state = Node::Reading;
                    ListOnThread(FilePath(IndexOf(node)), true);
                }
                return; // on with it once that folder is read
            }
            // A missing component (a hidden or vanished folder) ends the walk with no node, so
            // revealed carries an invalid index.
            if (!(node = Child(node, component)))
                break;
        }
    } else {
        node = nullptr;
    }
    // Cleared before the signal, so a handler can start another reveal.
    const QString path = std::exchange(m_revealing, {});
    emit revealed(path, node ? IndexOf(node) : QModelIndex());
}

QString ShellTreeModel::FilePath(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    QStringList names;
    // Goes up to the node under the invisible root, whose parent alone is the invisible root.
    // Nodes "/", "usr", "lib" give "/usr/lib"; the "/" node alone gives "/".
    for (const Node* node = NodeOf(index); node->parent; node = node->parent)
        names.prepend(node->name);
    names.removeFirst(); // the root "/"
    return QLatin1Char('/') + names.join(QLatin1Char('/'));
}

QVariant ShellTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = NodeOf(index);
    if (role == Qt::DisplayRole)
        return node->name;
    if (role == Qt::DecorationRole)
        return node->parent == &m_invisibleRoot ? m_rootIcon : m_folderIcon;
    return {};
}

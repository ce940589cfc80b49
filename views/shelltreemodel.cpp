#include "views/shelltreemodel.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QStyle>
#include <QThread>
#include <algorithm>

QStringList SubfolderLister::Subfolders(const QString& path)
{
    QStringList names;
    // Without QDir::Hidden: hidden folders are left out.
    QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext())
        names << it.nextFileInfo().fileName();
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), collator);
    return names;
}

void SubfolderLister::List(const QString& path, quint64 generation)
{
    if (m_current->load() != generation)
        return;
    const QStringList names = Subfolders(path);
    emit listed(generation, path, names);
}

CShellTreeModel::CShellTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_current(std::make_shared<std::atomic<quint64>>(m_generation))
    , m_thread(new QThread(this))
    , m_lister(new SubfolderLister(m_current))
    , m_folderIcon(QIcon::fromTheme(QStringLiteral("folder"), QApplication::style()->standardIcon(QStyle::SP_DirIcon)))
    , m_rootIcon(QIcon::fromTheme(QStringLiteral("drive-harddisk"), QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon)))
{
    m_thread->setObjectName(QStringLiteral("SubfolderLister"));
    m_lister->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_lister, &QObject::deleteLater);
    connect(m_lister, &SubfolderLister::listed, this, &CShellTreeModel::OnListed);
    m_thread->start();
    auto root = std::make_unique<Node>();
    root->name = QStringLiteral("/");
    root->parent = &m_invisibleRoot;
    m_invisibleRoot.children.push_back(std::move(root));
    m_invisibleRoot.state = Node::Read;
}

CShellTreeModel::~CShellTreeModel()
{
    m_current->store(0);
    m_thread->quit();
    m_thread->wait();
}

void CShellTreeModel::Reset()
{
    beginResetModel();
    m_current->store(++m_generation);
    m_invisibleRoot.children.front()->children.clear();
    m_invisibleRoot.children.front()->state = Node::Unread;
    endResetModel();
}

CShellTreeModel::Node* CShellTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : const_cast<Node*>(&m_invisibleRoot);
}

QModelIndex CShellTreeModel::IndexOf(Node* node) const
{
    return node == &m_invisibleRoot ? QModelIndex() : createIndex(node->row, 0, node);
}

QModelIndex CShellTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    if (column != 0 || row < 0 || size_t(row) >= node->children.size())
        return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex CShellTreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    return IndexOf(NodeOf(index)->parent);
}

int CShellTreeModel::rowCount(const QModelIndex& parent) const
{
    return int(NodeOf(parent)->children.size());
}

int CShellTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool CShellTreeModel::hasChildren(const QModelIndex& parent) const
{
    // Until a folder is read it may have subfolders.
    const Node* node = NodeOf(parent);
    return node->state != Node::Read || !node->children.empty();
}

bool CShellTreeModel::canFetchMore(const QModelIndex& parent) const
{
    return NodeOf(parent)->state == Node::Unread;
}

void CShellTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* node = NodeOf(parent);
    if (node->state != Node::Unread)
        return;
    node->state = Node::Reading;
    QMetaObject::invokeMethod(m_lister, [lister = m_lister, path = FilePath(parent), generation = m_generation] {
        lister->List(path, generation);
    }, Qt::QueuedConnection);
}

void CShellTreeModel::SetChildren(Node* node, const QStringList& names)
{
    node->state = Node::Read;
    if (names.isEmpty()) {
        // The expander goes.
        const QModelIndex index = IndexOf(node);
        emit dataChanged(index, index);
        return;
    }
    beginInsertRows(IndexOf(node), 0, int(names.size()) - 1);
    node->children.reserve(size_t(names.size()));
    for (const QString& name : names) {
        auto child = std::make_unique<Node>();
        child->name = name;
        child->parent = node;
        child->row = int(node->children.size());
        node->children.push_back(std::move(child));
    }
    endInsertRows();
}

void CShellTreeModel::OnListed(quint64 generation, const QString& path, const QStringList& names)
{
    if (generation != m_generation)
        return;
    Node* node = Find(path);
    // Read meanwhile on the way to a path, or gone.
    if (node && node->state == Node::Reading)
        SetChildren(node, names);
}

CShellTreeModel::Node* CShellTreeModel::Find(const QString& path) const
{
    Node* node = m_invisibleRoot.children.front().get();
    for (const QString& component : QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const auto it = std::find_if(node->children.begin(), node->children.end(),
                                     [&](const std::unique_ptr<Node>& child) { return child->name == component; });
        if (it == node->children.end())
            return nullptr;
        node = it->get();
    }
    return node;
}

QModelIndex CShellTreeModel::Index(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return {};
    Node* node = m_invisibleRoot.children.front().get();
    for (const QString& component : QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (node->state != Node::Read)
            SetChildren(node, SubfolderLister::Subfolders(FilePath(IndexOf(node))));
        const auto it = std::find_if(node->children.begin(), node->children.end(),
                                     [&](const std::unique_ptr<Node>& child) { return child->name == component; });
        if (it == node->children.end())
            return {};
        node = it->get();
    }
    return IndexOf(node);
}

QString CShellTreeModel::FilePath(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    QStringList names;
    for (const Node* node = NodeOf(index); node->parent; node = node->parent)
        names.prepend(node->name);
    names.removeFirst(); // the root "/"
    return QLatin1Char('/') + names.join(QLatin1Char('/'));
}

QVariant CShellTreeModel::data(const QModelIndex& index, int role) const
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

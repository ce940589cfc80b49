#include "views/shelltreectrl.h"

#include "views/shelllistctrl.h"
#include "views/shelltreemodel.h"

#include <QContextMenuEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <utility>

CMFCShellTreeCtrl::CMFCShellTreeCtrl(QWidget* parent)
    : QTreeView(parent)
    , m_model(new ShellTreeModel(this))
{
    setObjectName(QStringLiteral("folderTree"));
    setAccessibleName(tr("Folders"));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // By pixels, so that a folder keeps its exact place when branches above it close.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setModel(m_model);
    connect(m_model, &ShellTreeModel::revealed, this, &CMFCShellTreeCtrl::SelectRevealed);
}

bool CMFCShellTreeCtrl::SelectPath(const QString& path)
{
    m_selecting = path;
    if (path.isEmpty())
        SelectRevealed(path, {});
    else
        m_model->Reveal(path); // at once when every folder on the way is read
    return m_selecting.isEmpty() && currentIndex().isValid();
}

void CMFCShellTreeCtrl::SelectRevealed(const QString& path, const QModelIndex& index)
{
    if (path != m_selecting)
        return;
    m_selecting.clear();
    const QScopedValueRollback guard(m_fromList, true);
    if (!index.isValid()) {
        setCurrentIndex({});
        return;
    }
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        expand(parent);
    setCurrentIndex(index);
    ScrollToCurrent();
}

void CMFCShellTreeCtrl::ScrollToCurrent()
{
    // Once the branch is laid out; folders above may still arrive and push it down.
    QTimer::singleShot(0, this, [this] { scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter); });
    QTimer::singleShot(250, this, [this] { scrollTo(currentIndex(), QAbstractItemView::EnsureVisible); });
}

void CMFCShellTreeCtrl::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    ScrollToCurrent();
}

QString CMFCShellTreeCtrl::SelectedPath() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? m_model->FilePath(index) : QString();
}

void CMFCShellTreeCtrl::Refresh()
{
    m_model->Reset();
    expand(m_model->index(0, 0));
}

void CMFCShellTreeCtrl::KeepOnlyBranchOpen(const QModelIndex& index)
{
    // Branches off the path to the selected folder close, the selected one opens; the folder
    // stays where it was on the screen, even when a branch above it closes.
    const int top = visualRect(index).top();
    QList<QModelIndex> path;
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        path.prepend(i);
    collapseAll();
    for (const QModelIndex& i : path)
        expand(i);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + visualRect(index).top() - top);
}

void CMFCShellTreeCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    // The user chose: a folder still being revealed no longer takes the selection.
    if (!m_fromList)
        m_selecting.clear();
    // A click selects after it made the folder current: rows moving under the pointer before
    // then would have it select another folder.
    if (m_inMousePress)
        m_branchAfterPress = current;
    else
        KeepOnlyBranchOpen(current);
    if (!m_fromList && m_relatedList)
        m_relatedList->DisplayFolderFromTree(m_model->FilePath(current));
}

void CMFCShellTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            setCurrentIndex(index);
        event->accept();
        return;
    }
    {
        const QScopedValueRollback pressing(m_inMousePress, true);
        QTreeView::mousePressEvent(event);
    }
    if (const QModelIndex branch = std::exchange(m_branchAfterPress, {}); branch.isValid())
        KeepOnlyBranchOpen(branch);
}

void CMFCShellTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // No menu for folders; and the window's own pane menu must not show here either.
    event->accept();
}

#include "views/shelllistctrlview.h"

#include "engine/queuerunner.h"
#include "platform/filename.h"
#include "views/vextraneview.h"

#include <sys/stat.h>
#include <numeric>

CMFCShellListCtrlView::CMFCShellListCtrlView(QWidget* parent)
    : CMFCShellListCtrl(parent)
{
}

QStringList CMFCShellListCtrlView::AcceptedPaths(const QList<int>& items) const
{
    QStringList paths;
    for (int item : items) {
        const QString path = GetItemPath(item);
        struct stat st{};
        if (!path.isEmpty() && ::stat(EncodeFileName(path).constData(), &st) == 0)
            paths << path;
    }
    return paths;
}

void CMFCShellListCtrlView::Insert(const QStringList& paths)
{
    // The printer is the one selected now; the rows keep it when the selection changes later.
    if (m_queueView)
        m_queueView->Queue()->AppendJobRows(paths, m_queueView->SelectedPrinter());
}

void CMFCShellListCtrlView::StartNextJob()
{
    if (m_queueView)
        m_queueView->Runner()->StartNextJob();
}

void CMFCShellListCtrlView::OnDoubleClick(int item)
{
    const QStringList paths = AcceptedPaths({item});
    if (paths.isEmpty())
        return;
    Insert(paths);
    StartNextJob();
}

void CMFCShellListCtrlView::OnInsertItems()
{
    const QList<int> selected = SelectedItems();
    if (selected.isEmpty())
        return;
    Insert(AcceptedPaths(selected));
    // Also when nothing was appended: rows already waiting may start.
    StartNextJob();
}

void CMFCShellListCtrlView::OnInsertAllItems()
{
    if (GetItemCount() == 0)
        return;
    QList<int> all(GetItemCount());
    std::iota(all.begin(), all.end(), 0);
    Insert(AcceptedPaths(all));
    StartNextJob();
}

void CMFCShellListCtrlView::OnRightClick(const QPoint& viewportPos, const QPoint& globalPos)
{
    if (HitTest(viewportPos).onLabel)
        emit contextMenuRequested(globalPos);
}

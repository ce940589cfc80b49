#include "views/shelllistctrlview.h"

#include "engine/queuerunner.h"
#include "views/vextraneview.h"

#include <QFileInfo>

CMFCShellListCtrlView::CMFCShellListCtrlView(QWidget* parent)
    : CMFCShellListCtrl(parent)
{
}

QString CMFCShellListCtrlView::AcceptedPath(int item) const
{
    const QString path = GetItemPath(item);
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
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
    const QString path = AcceptedPath(item);
    if (path.isEmpty())
        return;
    Insert({path});
    StartNextJob();
}

void CMFCShellListCtrlView::OnInsertItems()
{
    const QList<int> selected = SelectedItems();
    if (selected.isEmpty())
        return;
    QStringList paths;
    for (int item : selected) {
        if (const QString path = AcceptedPath(item); !path.isEmpty())
            paths << path;
    }
    Insert(paths);
    // Also when nothing was appended: rows already waiting may start.
    StartNextJob();
}

void CMFCShellListCtrlView::OnInsertAllItems()
{
    if (GetItemCount() == 0)
        return;
    QStringList paths;
    for (int item = 0; item < GetItemCount(); ++item) {
        if (const QString path = AcceptedPath(item); !path.isEmpty())
            paths << path;
    }
    Insert(paths);
    StartNextJob();
}

void CMFCShellListCtrlView::OnRightClick(const QPoint& viewportPos, const QPoint& globalPos)
{
    if (HitTest(viewportPos).onLabel)
        emit contextMenuRequested(globalPos);
}

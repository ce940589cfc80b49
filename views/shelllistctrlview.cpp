#include "views/shelllistctrlview.h"

#include "engine/queuerunner.h"
#include "views/vextraneview.h"

#include <QFileInfo>

CMFCShellListCtrlView::CMFCShellListCtrlView(QWidget* parent)
    : CMFCShellListCtrl(parent)
{
}

bool CMFCShellListCtrlView::InsertItem(int item)
{
    const QString path = GetItemPath(item);
    if (path.isEmpty() || !QFileInfo::exists(path) || !m_queueView)
        return false;
    // The printer is the one selected now; the row keeps it when the selection changes later.
    m_queueView->Queue()->AppendJobRow(path, m_queueView->SelectedPrinter(), QString());
    return true;
}

void CMFCShellListCtrlView::StartNextJob()
{
    if (m_queueView)
        m_queueView->Runner()->StartNextJob();
}

void CMFCShellListCtrlView::OnDoubleClick(int item)
{
    if (item >= 0 && InsertItem(item))
        StartNextJob();
}

void CMFCShellListCtrlView::OnInsertItems()
{
    const QList<int> selected = SelectedItems();
    if (selected.isEmpty())
        return;
    for (int item : selected)
        InsertItem(item);
    // Also when nothing was appended: rows already waiting may start.
    StartNextJob();
}

void CMFCShellListCtrlView::OnInsertAllItems()
{
    if (GetItemCount() == 0)
        return;
    for (int item = 0; item < GetItemCount(); ++item)
        InsertItem(item);
    StartNextJob();
}

void CMFCShellListCtrlView::OnRightClick(const QPoint& viewportPos, const QPoint& globalPos)
{
    if (HitTest(viewportPos).onLabel)
        emit contextMenuRequested(globalPos);
}

#include "views/shelllistctrlview.h"

#include "platform/filename.h"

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

void CMFCShellListCtrlView::OnDoubleClick(int item)
{
    const QStringList paths = AcceptedPaths({item});
    if (paths.isEmpty())
        return;
    emit filesChosen(paths);
}

void CMFCShellListCtrlView::OnInsertItems()
{
    const QList<int> selected = SelectedItems();
    if (selected.isEmpty())
        return;
    emit filesChosen(AcceptedPaths(selected));
}

void CMFCShellListCtrlView::OnInsertAllItems()
{
    if (GetItemCount() == 0)
        return;
    QList<int> all(GetItemCount());
    std::iota(all.begin(), all.end(), 0);
    emit filesChosen(AcceptedPaths(all));
}

void CMFCShellListCtrlView::OnRightClick(const QPoint& viewportPos, const QPoint& globalPos)
{
    if (HitTest(viewportPos).onLabel)
        emit contextMenuRequested(globalPos);
}

/*
 * Turns the list's double-clicks, insert commands and label right-clicks into filesChosen and
 * contextMenuRequested. ChooseExisting collects paths on the GUI thread, checks each one with stat
 * on a detached thread, and posts the result back through m_replies; the destructor closes that
 * channel.
 */
#include "views/shelllistctrlview.h"

#include "platform/filename.h"

#include <sys/stat.h>
#include <numeric>

CMFCShellListCtrlView::CMFCShellListCtrlView(QWidget* parent)
    : CMFCShellListCtrl(parent)
{
}

CMFCShellListCtrlView::~CMFCShellListCtrlView()
{
    m_replies.Close();
}

void CMFCShellListCtrlView::ChooseExisting(const QList<int>& items, bool evenIfNone)
{
    QStringList paths;
    for (int item : items) {
        if (const QString path = GetItemPath(item); !path.isEmpty())
            paths << path;
    }
    // A file on a mount that has stopped answering holds up this thread only.
    RunDetached([paths, evenIfNone, replies = m_replies] {
        QStringList existing;
        for (const QString& path : paths) {
            struct stat st{};
            // The name's bytes go to stat; a path it fails on is left out.
            if (::stat(EncodeFileName(path).constData(), &st) == 0)
                existing << path;
        }
        // A double-click passes false, so a file that has vanished emits nothing; the insert
        // commands pass true.
        if (!existing.isEmpty() || evenIfNone)
            replies.Post([existing](QObject* list) { emit static_cast<CMFCShellListCtrlView*>(list)->filesChosen(existing); });
    });
}

void CMFCShellListCtrlView::OnDoubleClick(int item)
{
    ChooseExisting({item}, false);
}

void CMFCShellListCtrlView::OnInsertItems()
{
    const QList<int> selected = SelectedItems();
    if (selected.isEmpty())
        return;
    ChooseExisting(selected, true);
}

void CMFCShellListCtrlView::OnInsertAllItems()
{
    if (GetItemCount() == 0)
        return;
    QList<int> all(GetItemCount());
    // Fills 0 to count - 1: every row, in view order.
    std::iota(all.begin(), all.end(), 0);
    ChooseExisting(all, true);
}

void CMFCShellListCtrlView::OnRightClick(const QPoint& viewportPos, const QPoint& globalPos)
{
    // A right-click on empty space or on an icon asks for no menu.
    if (HitTest(viewportPos).onLabel)
        emit contextMenuRequested(globalPos);
}

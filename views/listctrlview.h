#pragma once

#include "platform/detachedcall.h"

#include <QTableView>

class QueueModel;

// The queue list: three columns over the queue model, grid lines, several rows selectable, a
// context menu on an item's label only. Column 0 takes half of the usable width, the others a
// quarter each. Files dropped on it from a file manager are offered for queueing.
class CMFCListCtrlView : public QTableView {
    Q_OBJECT
public:
    explicit CMFCListCtrlView(QueueModel* model, QWidget* parent = nullptr);
    ~CMFCListCtrlView() override;

    // The scroll bar's width the column widths allow for; the style's by default.
    void SetScrollBarWidth(int width);
    void UpdateColumnWidths(int clientWidth);

    void DeleteSelectedItems();
    void DeleteAllItems();

signals:
    // A right-click on an item's label, or the menu key with a current row: the menu to show at
    // that screen point.
    void contextMenuRequested(const QPoint& globalPos);
    // Files dropped on the list, in the drop's order; never empty. Whether they exist is asked
    // off the GUI thread, so they come a moment after the drop.
    void filesDropped(const QStringList& paths);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QueueModel* m_queue;
    int m_scrollBarWidth = -1;
    bool m_dragHasFiles = false;
    ReplyChannel m_replies{this};
};

#pragma once

#include "views/shelllistctrl.h"

class CVextraneView;

// The explorer list of the contents pane: a double-click puts the file into the print queue
// instead of opening it, and a right-click on an item's label asks for the "Explorer" menu.
class CMFCShellListCtrlView : public CMFCShellListCtrl {
    Q_OBJECT
public:
    explicit CMFCShellListCtrlView(QWidget* parent = nullptr);

    // The queue the insertions append to.
    void SetQueueView(CVextraneView* view) { m_queueView = view; }

    void OnInsertItems();
    void OnInsertAllItems();

signals:
    // The "Explorer" menu is to be shown at this screen point.
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void OnDoubleClick(int item) override;
    void OnRightClick(const QPoint& viewportPos, const QPoint& globalPos) override;

private:
    // The item's path when it exists; empty for an item that is skipped.
    QString AcceptedPath(int item) const;
    // Appends a queue row per path, in order.
    void Insert(const QStringList& paths);
    void StartNextJob();

    CVextraneView* m_queueView = nullptr;
};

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
    // The items' paths, in order, leaving out items whose file no longer exists.
    QStringList AcceptedPaths(const QList<int>& items) const;
    // Appends a queue row per path, in order.
    void Insert(const QStringList& paths);
    void StartNextJob();

    CVextraneView* m_queueView = nullptr;
};

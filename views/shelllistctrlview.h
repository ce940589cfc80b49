#pragma once

#include "platform/detachedcall.h"
#include "views/shelllistctrl.h"

// The explorer list of the contents pane: a double-click puts the file into the print queue
// instead of opening it (the list says which files were chosen), and a right-click on an item's label asks for the "Explorer" menu.
class CMFCShellListCtrlView : public CMFCShellListCtrl {
    Q_OBJECT
public:
    explicit CMFCShellListCtrlView(QWidget* parent = nullptr);
    ~CMFCShellListCtrlView() override;

    void OnInsertItems();
    void OnInsertAllItems();

signals:
    // The "Explorer" menu is to be shown at this screen point.
    void contextMenuRequested(const QPoint& globalPos);
    // Files to queue, in order, for the printer selected now; the queue may start. Empty when
    // none of the chosen items still exists: rows already waiting may start all the same.
    // Whether they exist is asked off the GUI thread, so the list comes a moment later.
    void filesChosen(const QStringList& paths);

protected:
    void OnDoubleClick(int item) override;
    void OnRightClick(const QPoint& viewportPos, const QPoint& globalPos) override;

private:
    // Says filesChosen with the items' paths, in order, leaving out items whose file no longer
    // exists; when none is left, only if evenIfNone.
    void ChooseExisting(const QList<int>& items, bool evenIfNone);

    ReplyChannel m_replies{this};
};

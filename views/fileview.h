#pragma once

#include <QDockWidget>

class CMFCShellListCtrlView;
class CMFCShellTreeCtrl;

// The contents pane: the explorer list, framed by one pixel, linked with the folder tree in both
// directions and showing the start folder when it is created.
class CFileView : public QDockWidget {
    Q_OBJECT
public:
    CFileView(CMFCShellTreeCtrl* tree, QWidget* parent = nullptr);

    CMFCShellListCtrlView* List() const { return m_list; }
    // The scroll bar's width the column widths allow for; the style's by default.
    void SetScrollBarWidth(int width) { m_scrollBarWidth = width; }
    // Name takes half of the width left beside the scroll bar, the other columns share the rest.
    void UpdateColumnWidths(int clientWidth);

    // The folder the list starts in: the saved start folder while it exists, the home folder
    // otherwise. Whether it exists is found by the list's own read, off the GUI thread, so a
    // start folder on a mount that does not answer never holds the window up.
    static QString StartFolder();

private:
    class Client;

    CMFCShellListCtrlView* m_list;
    int m_scrollBarWidth = -1;
};

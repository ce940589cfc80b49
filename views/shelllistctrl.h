#pragma once

#include <QStyle>
#include <QWidget>

class CMFCShellTreeCtrl;
class ShellFolderModel;
class QAbstractItemView;
class QHeaderView;
class QLabel;
class QListView;
class QStackedLayout;
class QTreeView;

// The list's view types, as the list-view style bits number them.
enum ListViewType : unsigned { LVS_ICON = 0x0000, LVS_REPORT = 0x0001, LVS_SMALLICON = 0x0002, LVS_LIST = 0x0003 };

// The explorer list: the files of one folder in one of four view types (large icons, small
// icons, list, details with reorderable columns), several selectable. Enter opens the current
// file with the desktop's opener. The related folder tree follows the folder shown.
class CMFCShellListCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CMFCShellListCtrl(QWidget* parent = nullptr);
    ~CMFCShellListCtrl() override;

    void SetRelatedTree(CMFCShellTreeCtrl* tree) { m_relatedTree = tree; }
    // Shows a folder; the related tree selects it. An empty path shows nothing.
    void DisplayFolder(const QString& path);
    // The tree's selection changed: shows that folder without reporting back.
    void DisplayFolderFromTree(const QString& path);
    // Shows the parent of the folder shown; nothing when no folder is shown.
    void DisplayParentFolder();
    QString CurrentFolder() const;
    bool IsDesktop() const;
    // Reads the folder shown again.
    void Refresh();

    ListViewType ViewType() const { return m_viewType; }
    void SetViewType(ListViewType type);

    int GetItemCount() const;
    // The item's file-system path; empty when the index names no item.
    QString GetItemPath(int item) const;
    // Selected items in ascending order.
    QList<int> SelectedItems() const;

    struct HitTestInfo {
        int item = -1;
        bool onLabel = false;
    };
    // Where a point of the current view's viewport falls.
    HitTestInfo HitTest(const QPoint& viewportPos) const;
    // Where a part of an item (its image, its text) is drawn in the current view.
    QRect ItemPartRect(const QModelIndex& index, QStyle::SubElement part) const;

    ShellFolderModel* Model() const { return m_model; }
    QTreeView* DetailsView() const { return m_details; }
    QListView* IconView() const { return m_icons; }
    QAbstractItemView* CurrentView() const;
    QHeaderView* Header() const;

protected:
    // A double-click on the list; item is -1 when the click hit no item. Opens the item.
    virtual void OnDoubleClick(int item);
    // A right-click; the point is in the current view's viewport.
    virtual void OnRightClick(const QPoint& viewportPos, const QPoint& globalPos);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenItem(int item);
    // The current view, or the notice that the folder does not answer.
    void ShowPage();
    // A folder read again (it changed on disk, or Refresh) keeps what the user had selected.
    void KeepSelection();
    void RestoreSelection();
    ShellFolderModel* m_model;
    QTreeView* m_details;
    QListView* m_icons;
    QStackedLayout* m_stack;
    QLabel* m_notAnswering;
    CMFCShellTreeCtrl* m_relatedTree = nullptr;
    ListViewType m_viewType = LVS_REPORT;
    struct KeptSelection {
        QString folder;
        QStringList names;
        QString current;
    } m_kept;
};

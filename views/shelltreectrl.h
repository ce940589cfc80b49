#pragma once

#include <QPersistentModelIndex>
#include <QTreeView>

class CMFCShellListCtrl;
class ShellTreeModel;

// The folder tree: folders only, hidden ones left out, under one root item, the file system's
// root. Items are read when they are expanded. Selecting a folder shows it in the related list;
// only the branch down to the selected folder stays open.
class CMFCShellTreeCtrl : public QTreeView {
    Q_OBJECT
public:
    explicit CMFCShellTreeCtrl(QWidget* parent = nullptr);

    void SetRelatedList(CMFCShellListCtrl* list) { m_relatedList = list; }
    // Selects a folder, expanding the tree down to it, without driving the related list; a
    // folder the tree does not show (hidden, or gone) leaves no folder selected. Folders on the
    // way that were not read yet are read first, off the GUI thread: true when it was selected at
    // once, false when it is not shown or will be selected once they are read.
    bool SelectPath(const QString& path);
    // A SelectPath still waits for folders on its way to be read.
    bool IsSelecting() const { return !m_selecting.isEmpty(); }
    // The selected folder's path; empty when none is selected.
    QString SelectedPath() const;
    // Reads the tree anew from its root, closing every branch.
    void Refresh();
    ShellTreeModel* Model() const { return m_model; }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void KeepOnlyBranchOpen(const QModelIndex& index);
    void SelectRevealed(const QString& path, const QModelIndex& index);
    void ScrollToCurrent();

    ShellTreeModel* m_model;
    CMFCShellListCtrl* m_relatedList = nullptr;
    bool m_fromList = false;
    // The folder SelectPath asked for while the folders on its way are read.
    QString m_selecting;
    // The branch to keep open once a click has made its folder current and selected it.
    bool m_inMousePress = false;
    QPersistentModelIndex m_branchAfterPress;
};

// The explorer commands of the main window: Up, the list's view types, Refresh, Save Folder and
// the explorer list's own menu.
#include "frame/commandrouter.h"
#include "frame/mainframe.h"
#include "frame/ribbonbar.h"
#include "platform/settingsstore.h"
#include "res/commands.h"
#include "views/fileview.h"
#include "views/idlist.h"
#include "views/outlookbar.h"
#include "views/shelllistctrlview.h"
#include "views/shelltreectrl.h"

#include <QAction>

namespace {
// Pairs a view command with the list view type it selects.
struct ViewCommand {
    unsigned id;
    ListViewType type;
};
// In the order the Style button steps through them.
constexpr ViewCommand kViewCommands[] = {
    {ID_VIEW_LARGEICON, LVS_ICON},
    {ID_VIEW_SMALLICON, LVS_SMALLICON},
    {ID_VIEW_LIST, LVS_LIST},
    {ID_VIEW_DETAILS, LVS_REPORT},
};
}

void CMainFrame::SetListViewType(ListViewType type)
{
    m_contentsPane->List()->SetViewType(type);
    // A type missing from the table leaves the Style button's image as it was.
    for (const ViewCommand& view : kViewCommands) {
        if (view.type == type)
            m_ribbon->SetSmallImage(IDR_VIEW_STYLE, view.id);
    }
}

void CMainFrame::BindExplorerCommands()
{
    CMFCShellListCtrlView* list = m_contentsPane->List();
    // Before any choice, the Style button shows the Details image.
    m_ribbon->SetSmallImage(IDR_VIEW_STYLE, ID_VIEW_DETAILS);

    m_router->OnCommand(ID_VIEW_UP, [this, list] {
        list->DisplayParentFolder();
        m_folderTree->setFocus();
    });
    m_router->OnUpdate(ID_VIEW_UP, [this, list](CommandState& s) {
        // Enabled unless the list is at the desktop or the navigation pane is hidden.
        s.enabled = !list->IsDesktop() && !m_navigationPane->isHidden();
    });

    m_router->OnCommand(IDR_VIEW_STYLE, [this, list] {
        const auto current = std::find_if(std::begin(kViewCommands), std::end(kViewCommands),
                                          [list](const ViewCommand& v) { return v.type == list->ViewType(); });
        // Steps to the next entry, wrapping after the last one and starting at the first for a
        // type not in the table: LVS_LIST gives LVS_REPORT, and LVS_REPORT gives LVS_ICON.
        const auto next = current == std::end(kViewCommands) || current + 1 == std::end(kViewCommands) ? std::begin(kViewCommands) : current + 1;
        SetListViewType(next->type);
    });
    m_router->OnUpdate(IDR_VIEW_STYLE, [this](CommandState& s) { s.enabled = !m_contentsPane->isHidden(); });
    for (const ViewCommand& view : kViewCommands) {
        // Copied so that each lambda captures its own type by value.
        const ListViewType type = view.type;
        m_router->OnCommand(view.id, [this, type] { SetListViewType(type); });
        // Checked when the list shows this type, so at most one of the four is checked.
        m_router->OnUpdate(view.id, [list, type](CommandState& s) { s.checked = list->ViewType() == type; });
    }

    m_router->OnCommand(ID_VIEW_REFRESH, [this, list] {
        m_folderTree->Refresh();
        // After its refresh, the tree is pointed at the list's folder again when the list has one.
        if (!list->CurrentFolder().isEmpty())
            m_folderTree->SelectPath(list->CurrentFolder());
        list->Refresh();
    });
    m_router->OnUpdate(ID_VIEW_REFRESH, [this](CommandState& s) {
        s.enabled = !m_navigationPane->isHidden() || !m_contentsPane->isHidden();
    });

    // The tree's selected folder is saved, not the list's.
    m_router->OnCommand(ID_STARTUP_FOLDER, [this] {
        const QByteArray idList = IdListFromPath(m_folderTree->SelectedPath());
        // An empty ID list, for a path that yields none, stores nothing.
        if (!idList.isEmpty())
            Settings::Write(Settings::kInitialFolder, idList);
    });
    m_router->OnUpdate(ID_STARTUP_FOLDER, [this](CommandState& s) { s.enabled = m_folderTree->currentIndex().isValid(); });

    // These two have no update handler, so they stay enabled as long as a handler is bound.
    m_router->OnCommand(ID_INSERT_ITEMS, [list] { list->OnInsertItems(); });
    m_router->OnCommand(ID_INSERT_ALL_ITEMS, [list] { list->OnInsertAllItems(); });
    // The list's context menu shows the commands of ExplorerMenu at the requested point, with the
    // list as its owner.
    connect(list, &CMFCShellListCtrlView::contextMenuRequested, this,
            [this, list](const QPoint& at) { m_router->ExecMenu(ExplorerMenu(), list, at); });
}

/*
 * A widget that stacks a details tree view, an icon list view and a "does not answer" label over
 * one ShellFolderModel. Both views share the details view's selection model, so a selection stays
 * when the view type changes. SetViewType sets the list view's look, and ShowPage picks the page
 * and moves focus with it. KeepSelection and RestoreSelection bracket each model reset so selected
 * items are chosen again by name. Event filters on the views turn double-clicks, context menus and
 * Enter into OnDoubleClick, OnRightClick and OpenItem; HitTest and ItemPartRect rebuild the
 * delegate's style option so their geometry matches what is drawn.
 */
#include "views/shelllistctrl.h"

#include "platform/filename.h"
#include "views/shellfoldermodel.h"
#include "views/shelltreectrl.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QSet>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <set>
#include <utility>

namespace {
// A name too wide for its icon cell on two lines, as icon views show it: the first line ends where
// the width does (after a blank, "-", "_" or "." when one is near), the second is cut in the
// middle if it is still too wide.
QString TwoLineName(const QString& name, const QFontMetrics& metrics, int width)
{
    // A name that already fits, or a cell with no width, comes back unchanged; otherwise a binary
    // search finds the longest prefix that fits. low starts at 1, so at least one character stays
    // on the first line even when none fits.
    if (width <= 0 || metrics.horizontalAdvance(name) <= width)
        return name;
    qsizetype low = 1;
    qsizetype high = name.size();
    while (low < high) {
        // Rounding up makes low = middle always advance: with low 3 and high 4, middle is 4, not
        // 3, so the loop cannot stall.
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(name.left(middle)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    qsizetype cut = low;
    // Looks back for a separator only over the last third of the fitting prefix. For cut 30 it
    // tests i from 30 down to 21, and cuts just after the separator, so the separator ends the
    // first line.
    for (qsizetype i = cut; i > cut * 2 / 3; --i) {
        if (QStringView(u" -_.").contains(name[i - 1])) {
            cut = i;
            break;
        }
    }
    // A cut between a surrogate pair moves back one so the pair stays whole on the second line.
    if (cut > 1 && cut < name.size() && name[cut].isLowSurrogate())
        --cut;
    // The rest goes on the second line, elided in the middle to the same width, so both the start
    // and the end of the name stay readable.
    return name.left(cut) + QChar::LineSeparator + metrics.elidedText(name.mid(cut), Qt::ElideMiddle, width);
}

// Gives the hit test the geometry the views draw with.
class ShellItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* list = qobject_cast<const QListView*>(option->widget);
        // Only icon mode with a grid gets two-line names; list and details text is left as the
        // base delegate sets it.
        if (!list || list->viewMode() != QListView::IconMode || !list->gridSize().isValid())
            return;
        // Qt would wrap at blanks only and cut the rest; a file name often has none.
        const int textMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        // The usable width is the grid width less the gap between cells and a text margin on each
        // side. For the 112-wide icon grid that is 108 minus twice the margin.
        option->text = TwoLineName(option->text, option->fontMetrics,
                                   list->gridSize().width() - kCellGap - 2 * textMargin);
    }

    // In the icon and list styles every item fills its grid cell: the view measures one item for
    // all (uniform sizes), and a name must not be cut to the width of the first one.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* list = qobject_cast<const QListView*>(option.widget);
        // For the 112×88 icon grid this gives 108×84, which leaves 4 pixels between neighbouring
        // cells.
        if (list && list->gridSize().isValid())
            return list->gridSize() - QSize(kCellGap, kCellGap);
        return QStyledItemDelegate::sizeHint(option, index);
    }

private:
    static constexpr int kCellGap = 4; // keeps neighbouring highlights apart
};
}

CMFCShellListCtrl::CMFCShellListCtrl(QWidget* parent)
    : QWidget(parent)
    , m_model(new ShellFolderModel(this))
    , m_details(new QTreeView)
    , m_icons(new QListView)
    , m_stack(new QStackedLayout(this))
    , m_notAnswering(new QLabel)
{
    setObjectName(QStringLiteral("shellList"));
    m_details->setObjectName(QStringLiteral("shellListDetails"));
    m_icons->setObjectName(QStringLiteral("shellListIcons"));
    // One delegate, owned by this widget, serves both views, so ItemPartRect can cast either
    // view's delegate to it.
    auto* delegate = new ShellItemDelegate(this);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_details), static_cast<QAbstractItemView*>(m_icons)}) {
        view->setItemDelegate(delegate);
        view->setAccessibleName(tr("Files"));
        view->setAccessibleDescription(tr("The files of the folder chosen in the folder tree"));
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setFrameShape(QFrame::NoFrame);
        view->setTextElideMode(Qt::ElideMiddle);
        // Filters go on both the view and its viewport: key presses and keyboard menus reach the
        // view, mouse events reach the viewport.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        m_stack->addWidget(view);
    }

    m_details->setModel(m_model);
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setUniformRowHeights(true);
    m_details->setAllColumnsShowFocus(true);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_details->setIconSize(QSize(16, 16));
    QHeaderView* header = m_details->header();
    header->setSectionsMovable(true);
    header->setStretchLastSection(false);
    // The indicator is set before sorting is enabled, so the first sort is by name, ascending.
    header->setSortIndicator(ShellFolderModel::Name, Qt::AscendingOrder);
    m_details->setSortingEnabled(true);

    m_icons->setModel(m_model);
    // Sharing the selection model keeps one selection across view types; the destructor must
    // detach the icon view for this reason.
    m_icons->setSelectionModel(m_details->selectionModel());
    m_icons->setUniformItemSizes(true);
    m_icons->setMovement(QListView::Static);
    m_icons->setResizeMode(QListView::Adjust);
    // Batched layout lays a large folder out 2000 items at a time instead of all at once.
    m_icons->setLayoutMode(QListView::Batched);
    m_icons->setBatchSize(2000);
    m_icons->setWrapping(true);

    // The user can still go elsewhere: the tree, Up and the shortcuts all work meanwhile.
    m_notAnswering->setObjectName(QStringLiteral("shellListNotAnswering"));
    m_notAnswering->setAlignment(Qt::AlignCenter);
    m_notAnswering->setWordWrap(true);
    // A long path wraps or is cut; it never widens the pane.
    m_notAnswering->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_notAnswering->setForegroundRole(QPalette::PlaceholderText);
    m_notAnswering->setBackgroundRole(QPalette::Base);
    m_notAnswering->setAutoFillBackground(true);
    m_notAnswering->setFocusPolicy(Qt::StrongFocus);
    m_stack->addWidget(m_notAnswering);
    // When the model says the folder stops or starts answering, the page switches between the
    // notice and the current view.
    connect(m_model, &ShellFolderModel::answeringChanged, this, &CMFCShellListCtrl::ShowPage);

    // Matches m_viewType's default of LVS_REPORT.
    m_stack->setCurrentWidget(m_details);
    setFocusProxy(m_details);
    // Each reset (refresh or a change on disk) records the selection before and restores it after;
    // see KeepSelection.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &CMFCShellListCtrl::KeepSelection);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CMFCShellListCtrl::RestoreSelection);
}

CMFCShellListCtrl::~CMFCShellListCtrl()
{
    // The icon view borrows the details view's selection model.
    m_icons->setModel(nullptr);
}

QAbstractItemView* CMFCShellListCtrl::CurrentView() const
{
    // Icon, small-icon and list types all share the one list view and differ only in its look.
    return m_viewType == LVS_REPORT ? static_cast<QAbstractItemView*>(m_details) : m_icons;
}

QHeaderView* CMFCShellListCtrl::Header() const
{
    return m_details->header();
}

// The tree is told the folder as the model holds it, after cleaning. DisplayFolderFromTree itself
// does not call the tree, so the two controls do not loop.
void CMFCShellListCtrl::DisplayFolder(const QString& path)
{
    DisplayFolderFromTree(path);
    if (m_relatedTree)
        m_relatedTree->SelectPath(CurrentFolder());
}

void CMFCShellListCtrl::DisplayFolderFromTree(const QString& path)
{
    // Cleaning makes "/a/b/../c/" into "/a/c"; an empty path is passed on as a null string.
    m_model->SetFolder(path.isEmpty() ? QString() : QDir::cleanPath(path));
}

void CMFCShellListCtrl::DisplayParentFolder()
{
    const QString folder = CurrentFolder();
    // Stops at "/", the top of the file system, and when no folder is shown.
    if (folder.isEmpty() || IsDesktop())
        return;
    // "/home/user" becomes "/home", and "/home" becomes "/".
    DisplayFolder(QDir::cleanPath(folder + QStringLiteral("/..")));
}

QString CMFCShellListCtrl::CurrentFolder() const
{
    return m_model->Folder();
}

bool CMFCShellListCtrl::IsDesktop() const
{
    // Here the desktop is the file-system root.
    return CurrentFolder() == QStringLiteral("/");
}

void CMFCShellListCtrl::Refresh()
{
    m_model->Reload();
}

void CMFCShellListCtrl::KeepSelection()
{
    // The folder is already the new one when another folder is shown; its rows then come later
    // and nothing is restored.
    m_kept = {m_model->Folder(), {}, {}};
    const QItemSelectionModel* selection = m_details->selectionModel();
    for (const QModelIndex& index : selection->selectedRows())
        m_kept.names << index.data().toString();
    m_kept.current = selection->currentIndex().siblingAtColumn(ShellFolderModel::Name).data().toString();
}

void CMFCShellListCtrl::RestoreSelection()
{
    // Exchanging empties m_kept, so a later reset never restores a stale selection.
    const KeptSelection kept = std::exchange(m_kept, {});
    // Nothing is done when another folder was shown in between, or when nothing was selected and
    // there was no current item.
    if (kept.folder != m_model->Folder() || (kept.names.isEmpty() && kept.current.isEmpty()))
        return;
    // A set gives one lookup per row. Rows sharing a name are all selected, and the current item
    // becomes the last of them.
    const QSet<QString> names(kept.names.begin(), kept.names.end());
    QItemSelection rows;
    QModelIndex current;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, ShellFolderModel::Name);
        const QString name = index.data().toString();
        if (names.contains(name))
            rows.select(index, index.siblingAtColumn(ShellFolderModel::ColumnCount - 1));
        if (name == kept.current)
            current = index;
    }
    QItemSelectionModel* selection = m_details->selectionModel();
    if (current.isValid())
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
}

void CMFCShellListCtrl::SetViewType(ListViewType type)
{
    m_viewType = type;
    // The report type uses the details view and leaves the list view's look as it was.
    if (type != LVS_REPORT) {
        struct Look {
            ListViewType type;
            QListView::ViewMode mode;
            QListView::Flow flow;
            int icon;
            QSize grid;
        };
        static constexpr Look kLooks[] = {
            {LVS_ICON, QListView::IconMode, QListView::LeftToRight, 48, QSize(112, 88)},
            {LVS_SMALLICON, QListView::ListMode, QListView::LeftToRight, 16, QSize(200, 22)},
            {LVS_LIST, QListView::ListMode, QListView::TopToBottom, 16, QSize(240, 22)},
        };
        // The lookup finds one of the three rows for any type other than LVS_REPORT.
        const Look& look = *std::find_if(std::begin(kLooks), std::end(kLooks), [type](const Look& l) { return l.type == type; });
        m_icons->setViewMode(look.mode);
        m_icons->setFlow(look.flow);
        m_icons->setIconSize(QSize(look.icon, look.icon));
        m_icons->setGridSize(look.grid);
        // Word wrap applies to the icon style only; the one-line styles are cut instead.
        m_icons->setWordWrap(look.mode == QListView::IconMode);
    }
    // A view mode change resets these.
    m_icons->setWrapping(true);
    m_icons->setMovement(QListView::Static);
    m_icons->setResizeMode(QListView::Adjust);
    // The stack shows the view for the new type, or the notice if the folder still does not
    // answer.
    ShowPage();
}

void CMFCShellListCtrl::ShowPage()
{
    QWidget* page = CurrentView();
    // While the folder does not answer, the notice replaces whichever view the type selects.
    if (m_model->IsNotAnswering()) {
        m_notAnswering->setText(tr("The folder %1 does not answer.").arg(m_model->Folder()));
        page = m_notAnswering;
    }
    // Focus moves with the page.
    const bool hadFocus = m_stack->currentWidget()->hasFocus();
    m_stack->setCurrentWidget(page);
    // As focus proxy, the page takes focus whenever the widget itself is given focus.
    setFocusProxy(page);
    if (hadFocus)
        page->setFocus();
}

int CMFCShellListCtrl::GetItemCount() const
{
    return m_model->rowCount();
}

QString CMFCShellListCtrl::GetItemPath(int item) const
{
    return m_model->ItemPath(item);
}

QList<int> CMFCShellListCtrl::SelectedItems() const
{
    // selectedIndexes gives one index per selected cell, so a row of four columns appears four
    // times. The set keeps each row once and sorts the rows ascending.
    std::set<int> rows;
    for (const QModelIndex& index : m_details->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    return QList<int>(rows.begin(), rows.end());
}

QRect CMFCShellListCtrl::ItemPartRect(const QModelIndex& index, QStyle::SubElement part) const
{
    const QAbstractItemView* view = CurrentView();
    // Rebuilds the option the view draws with, so that hit tests use the geometry actually shown.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.rect = view->visualRect(index);
    option.decorationSize = view->iconSize();
    // Only large icons put the image above the text; the other types put it on the left.
    const bool iconMode = m_viewType == LVS_ICON;
    option.decorationPosition = iconMode ? QStyleOptionViewItem::Top : QStyleOptionViewItem::Left;
    option.displayAlignment = iconMode ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter;
    if (iconMode)
        option.features |= QStyleOptionViewItem::WrapText;
    // The delegate applies the same two-line name that drawing uses, so the text rectangle matches
    // the shown text.
    static_cast<ShellItemDelegate*>(view->itemDelegate())->initStyleOption(&option, index);
    return view->style()->subElementRect(part, &option, view);
}

CMFCShellListCtrl::HitTestInfo CMFCShellListCtrl::HitTest(const QPoint& viewportPos) const
{
    // A point on no item gives item -1 and onLabel false.
    const QModelIndex index = CurrentView()->indexAt(viewportPos);
    if (!index.isValid())
        return {};
    HitTestInfo info;
    info.item = index.row();
    // Another column of the details view shows a detail of the item's label.
    info.onLabel = index.column() != ShellFolderModel::Name
        || (ItemPartRect(index, QStyle::SE_ItemViewItemText).contains(viewportPos)
            && !ItemPartRect(index, QStyle::SE_ItemViewItemDecoration).contains(viewportPos));
    return info;
}

void CMFCShellListCtrl::OnDoubleClick(int item)
{
    // The base class opens the item with the desktop's opener; subclasses change this.
    OpenItem(item);
}

// The base class shows no menu; subclasses override this.
void CMFCShellListCtrl::OnRightClick(const QPoint&, const QPoint&)
{
}

void CMFCShellListCtrl::OpenItem(int item)
{
    const QString path = GetItemPath(item);
    // Clicks on empty space (item -1) give an empty path and open nothing.
    if (!path.isEmpty())
        // From the name's bytes: QUrl::fromLocalFile would turn one that is not UTF-8 into U+FFFD.
        QDesktopServices::openUrl(QUrl::fromEncoded("file://" + EncodeFileName(path).toPercentEncoding("/")));
}

bool CMFCShellListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // Only the visible view counts; events for the hidden view pass through.
    QAbstractItemView* view = CurrentView();
    if (watched != view && watched != view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A double-click counts only on the viewport and only with the left button; any other
        // passes through.
        if (watched != view->viewport() || mouse->button() != Qt::LeftButton)
            break;
        const QModelIndex index = view->indexAt(mouse->position().toPoint());
        // Consumed, so the view's own double-click handling does not run as well.
        OnDoubleClick(index.isValid() ? index.row() : -1);
        return true;
    }
    case QEvent::ContextMenu: {
        // The pointer's menu arrives at the viewport, the menu key's at the focused view.
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        // A mouse menu's position is already in viewport coordinates.
        if (menu->reason() != QContextMenuEvent::Keyboard) {
            OnRightClick(menu->pos(), menu->globalPos());
            return true;
        }
        // From the keyboard: at the current item's label, if there is a current item.
        const QModelIndex current = view->currentIndex();
        if (current.isValid()) {
            // Taken from the Name column even when another column is current, so the menu opens at
            // the item's label.
            const QPoint at = ItemPartRect(current.siblingAtColumn(ShellFolderModel::Name), QStyle::SE_ItemViewItemText).center();
            OnRightClick(at, view->viewport()->mapToGlobal(at));
        }
        // Consumed even with no current item, so no other menu shows for the list.
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter reaches the view itself; with no current item the key goes on to the view.
        if (watched == view && (key == Qt::Key_Return || key == Qt::Key_Enter) && view->currentIndex().isValid()) {
            OpenItem(view->currentIndex().row());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

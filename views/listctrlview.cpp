#include "views/listctrlview.h"

#include "engine/queuemodel.h"
#include "platform/filename.h"
#include "views/columnwidths.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QMimeData>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QUrl>
#include <sys/stat.h>

namespace {
// The paths of a drop that are on this machine, by their bytes (a name that is not UTF-8 stays
// percent-encoded in the URL).
QList<QByteArray> LocalPaths(const QMimeData* data)
{
    QList<QByteArray> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
            continue;
        paths << QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    }
    return paths;
}

// Of those, the files: folders and what cannot be found are left out. Asks the file system, so
// it runs off the GUI thread.
QStringList ExistingFiles(const QList<QByteArray>& paths)
{
    QStringList files;
    for (const QByteArray& path : paths) {
        struct stat st{};
        if (::stat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            files << DecodeFileName(path);
    }
    return files;
}

// A row whose job failed shows a warning sign before its file; its tooltip says why.
class FailureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() != QueueModel::FileColumn || index.data(QueueModel::FailureRole).toString().isEmpty())
            return;
        const QWidget* view = option->widget;
        option->icon = QIcon::fromTheme(QStringLiteral("dialog-warning"),
                                        view->style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, view));
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(16, 16);
    }
};

// How long a drag waits to learn whether it carries files; a mount that does not answer in that
// time is given the benefit of the doubt.
constexpr std::chrono::milliseconds kDragLookWait{150};

// Taken as a copy, whatever the source offers: the file stays where it is.
void Answer(QDropEvent* event, bool take)
{
    if (!take) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
}

CMFCListCtrlView::CMFCListCtrlView(QueueModel* model, QWidget* parent)
    : QTableView(parent)
    , m_queue(model)
{
    setObjectName(QStringLiteral("queueList"));
    setAccessibleName(tr("Print queue"));
    setAccessibleDescription(tr("The files to print, in order, with their printer and command bytes"));
    setModel(model);
    setItemDelegate(new FailureDelegate(this));
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

CMFCListCtrlView::~CMFCListCtrlView()
{
    m_replies.Close();
}

void CMFCListCtrlView::SetScrollBarWidth(int width)
{
    m_scrollBarWidth = width;
}

void CMFCListCtrlView::UpdateColumnWidths(int clientWidth)
{
    ApplyColumnWidths(horizontalHeader(), clientWidth, m_scrollBarWidth);
}

void CMFCListCtrlView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The client area: the frame taken off, or the columns overflow it by its width.
    UpdateColumnWidths(width() - 2 * frameWidth());
}

void CMFCListCtrlView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key's request comes to the list itself: the menu opens at the current row's
    // label, when there is a current row.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = currentIndex();
        if (current.isValid())
            emit contextMenuRequested(viewport()->mapToGlobal(visualRect(current.siblingAtColumn(0)).center()));
        return;
    }
    // Mouse requests arrive through the viewport, in its coordinates. On a row only; the empty
    // space below the rows shows nothing.
    if (!indexAt(event->pos()).isValid())
        return;
    emit contextMenuRequested(event->globalPos());
}

void CMFCListCtrlView::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QByteArray> paths = LocalPaths(event->mimeData());
    const std::optional<bool> hasFiles = paths.isEmpty() ? false
        : ResultWithin<bool>([paths] { return !ExistingFiles(paths).isEmpty(); }, kDragLookWait);
    m_dragHasFiles = hasFiles.value_or(true);
    Answer(event, m_dragHasFiles);
}

void CMFCListCtrlView::dragMoveEvent(QDragMoveEvent* event)
{
    // Rows are appended at the end wherever the drop falls.
    Answer(event, m_dragHasFiles);
}

void CMFCListCtrlView::dropEvent(QDropEvent* event)
{
    m_dragHasFiles = false;
    const QList<QByteArray> paths = LocalPaths(event->mimeData());
    Answer(event, !paths.isEmpty());
    if (paths.isEmpty())
        return;
    RunDetached([paths, replies = m_replies] {
        const QStringList files = ExistingFiles(paths);
        if (!files.isEmpty())
            replies.Post([files](QObject* view) { emit static_cast<CMFCListCtrlView*>(view)->filesDropped(files); });
    });
}

void CMFCListCtrlView::DeleteSelectedItems()
{
    // In one pass: asking the selection again after each row made it quadratic.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    m_queue->RemoveRowSet(std::move(rows));
}

void CMFCListCtrlView::DeleteAllItems()
{
    m_queue->RemoveAll();
}

#include "views/listctrlview.h"

#include "engine/queuemodel.h"
#include "views/columnwidths.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>

CMFCListCtrlView::CMFCListCtrlView(QueueModel* model, QWidget* parent)
    : QTableView(parent)
    , m_queue(model)
{
    setObjectName(QStringLiteral("queueList"));
    setModel(model);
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
    UpdateColumnWidths(width());
}

void CMFCListCtrlView::contextMenuEvent(QContextMenuEvent* event)
{
    // Mouse requests arrive through the viewport, in its coordinates. On a row only; the empty
    // space below the rows shows nothing.
    if (!indexAt(event->pos()).isValid())
        return;
    emit contextMenuRequested(event->globalPos());
}

void CMFCListCtrlView::DeleteSelectedItems()
{
    // From the top down, the first selected row each time.
    for (;;) {
        const QModelIndexList rows = selectionModel()->selectedRows();
        if (rows.isEmpty())
            return;
        int first = rows.first().row();
        for (const QModelIndex& index : rows)
            first = std::min(first, index.row());
        m_queue->removeRows(first, 1);
    }
}

void CMFCListCtrlView::DeleteAllItems()
{
    m_queue->RemoveAll();
}

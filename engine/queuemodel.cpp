/*
 * Holds the print queue as a flat table of rows, each given a number from m_nextId that only
 * grows, so the rows stay sorted by that number in insertion order. RowOf depends on that order to
 * find a row by binary search, and every removal path keeps it. The file column's header shows the
 * row count, so each change in row count is followed by headerDataChanged. SetFailure only marks a
 * row; the failure text is shown through FailureRole and the file column's tooltip.
 */
#include "engine/queuemodel.h"

#include <algorithm>

int QueueModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueueModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QueueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const QueueRow& row = m_rows[size_t(index.row())];
    // FailureRole answers even when the failure is empty; a tooltip with a failure stacks file and
    // failure, e.g. "a.prn" and "out of paper" give "a.prn\nout of paper".
    if (index.column() == FileColumn && (role == FailureRole || (role == Qt::ToolTipRole && !row.failure.isEmpty())))
        return role == FailureRole ? row.failure : row.file + QLatin1Char('\n') + row.failure;
    // A tooltip without a failure falls through to the column's plain text.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case FileColumn:
        return row.file;
    case PrinterColumn:
        return row.printer;
    // Covers EscColumn; larger columns were already turned away above.
    default:
        return row.escCommands;
    }
}

QVariant QueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles keep the base class's answers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case FileColumn:
        // %n takes the plural form for the row count, e.g. "Print Queue (3 Items)".
        return tr("Print Queue (%n Items)", nullptr, rowCount());
    case PrinterColumn:
        return tr("Printer Name");
    case EscColumn:
        return tr("ESC/P Commands");
    default:
        return {};
    }
}

bool QueueModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // Ranges that run past the end are refused whole: with 4 rows, row 2 and count 3 reach 5 and
    // fail.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    endRemoveRows();
    // The header text includes the count, so it is refreshed after every removal.
    emit headerDataChanged(Qt::Horizontal, FileColumn, FileColumn);
    return true;
}

uint64_t QueueModel::AppendJobRow(const QString& file, const QString& printer, const QString& escCommands)
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    // The numbers are never reused, so a removed row's number never matches a later row.
    m_rows.push_back({m_nextId, file, printer, escCommands, {}});
    endInsertRows();
    emit headerDataChanged(Qt::Horizontal, FileColumn, FileColumn);
    // Post-increment returns the number just stored in the row.
    return m_nextId++;
}

void QueueModel::AppendJobRows(const QStringList& files, const QString& printer, const QString& escCommands)
{
    if (files.isEmpty())
        return;
    const int row = rowCount();
    // All rows form one insertion: 3 files appended to 5 rows become rows 5 to 7.
    beginInsertRows({}, row, row + int(files.size()) - 1);
    m_rows.reserve(m_rows.size() + size_t(files.size()));
    for (const QString& file : files)
        m_rows.push_back({m_nextId++, file, printer, escCommands, {}});
    endInsertRows();
    emit headerDataChanged(Qt::Horizontal, FileColumn, FileColumn);
}

std::optional<int> QueueModel::RowOf(uint64_t id) const
{
    // Identities grow with the row order, so the rows are sorted by them.
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                                     [](const QueueRow& row, uint64_t key) { return row.id < key; });
    // lower_bound lands on the first number not below id; a different number means the row is
    // gone.
    if (it == m_rows.end() || it->id != id)
        return std::nullopt;
    return int(it - m_rows.begin());
}

void QueueModel::RemoveRowSet(std::vector<int> rows)
{
    // Sorted, de-duplicated and bounded, so each index is removed at most once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= rowCount(); }), rows.end());
    if (rows.empty())
        return;
    // [first, last] ranges; one removal each keeps the view's selection and scrolling, but each
    // moves the rows below it, so beyond a few a reset is cheaper.
    std::vector<std::pair<int, int>> ranges;
    // Consecutive indexes merge: {2,3,4,7} gives [2,4] and [7,7].
    for (int r : rows) {
        if (!ranges.empty() && ranges.back().second + 1 == r)
            ranges.back().second = r;
        else
            ranges.emplace_back(r, r);
    }
    constexpr size_t kMostRanges = 64;
    if (ranges.size() <= kMostRanges) {
        // Bottom up, so removing [7,7] first leaves rows 2 to 4 where they were.
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
            removeRows(it->first, it->second - it->first + 1);
        return;
    }
    beginResetModel();
    // The kept rows move forward in their original order, so the numbers stay sorted for RowOf.
    std::vector<bool> doomed(m_rows.size(), false);
    for (int r : rows)
        doomed[size_t(r)] = true;
    size_t kept = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!doomed[i])
            m_rows[kept++] = std::move(m_rows[i]);
    }
    m_rows.erase(m_rows.begin() + qsizetype(kept), m_rows.end());
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, FileColumn, FileColumn);
}

void QueueModel::RemoveAll()
{
    // An empty queue sends no reset and no header signal.
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, FileColumn, FileColumn);
}

void QueueModel::SetFailure(uint64_t id, const QString& failure)
{
    const std::optional<int> row = RowOf(id);
    // Nothing is emitted for a row that is gone or whose failure is unchanged.
    if (!row || m_rows[size_t(*row)].failure == failure)
        return;
    m_rows[size_t(*row)].failure = failure;
    // Only the file column's failure and tooltip change.
    emit dataChanged(index(*row, FileColumn), index(*row, FileColumn), {FailureRole, Qt::ToolTipRole});
}

#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// One queue row: file, printer, ESC/P commands, and an identity that never changes while the row
// lives, so a finished job removes its own row whatever the user did meanwhile.
struct QueueRow {
    uint64_t id = 0;
    QString file;
    QString printer;
    QString escCommands;
    // Why the row's last job failed; empty once it starts again.
    QString failure;
};

// The print queue: rows in the order they were appended. Lives on the GUI thread only.
class QueueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FileColumn = 0, PrinterColumn = 1, EscColumn = 2, ColumnCount = 3 };
    // The failure of the row's last job, for its file column (its tooltip says it too).
    static constexpr int FailureRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // Appends one row at the end; checks nothing, starts nothing. Returns the row's identity.
    uint64_t AppendJobRow(const QString& file, const QString& printer, const QString& escCommands = {});
    // Appends one row per file, in order, as one insertion.
    void AppendJobRows(const QStringList& files, const QString& printer, const QString& escCommands = {});
    const QueueRow& Row(int row) const { return m_rows[size_t(row)]; }
    // The row that carries the identity, if it is still in the queue.
    std::optional<int> RowOf(uint64_t id) const;
    // Marks the row with the failure of its job (empty: no failure); nothing if it is gone.
    void SetFailure(uint64_t id, const QString& failure);
    void RemoveAll();
    // Removes the rows at these indexes (any order, repeats allowed) in one pass: a range at a
    // time from the bottom up, or, for a scattered many, in one reset.
    void RemoveRowSet(std::vector<int> rows);

private:
    std::vector<QueueRow> m_rows;
    uint64_t m_nextId = 1;
};

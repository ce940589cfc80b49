#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/detachedcall.h"

class QCollator;
class FolderWatcher;

// Name order as file managers show it: case-insensitive, numbers by value. The tree and the list
// sort by it alike.
QCollator NameOrder();

// One file of a listed folder.
struct ShellItem {
    QString name;
    qint64 size = 0;
    qint64 modified = 0; // ms since the epoch
    QString mimeName;
    int nameRank = 0;    // position in name order, for sorting back
};

// Reads a folder in name order and hands its files over in batches; stops early once `stale`
// says a newer listing was asked for. Returns 0, or the error that kept the folder from being
// read (then no batch was handed over).
int ListFolder(const QString& folder, const std::function<bool()>& stale,
               const std::function<void(const QList<ShellItem>& items, bool last)>& batch);

// The non-folder, non-hidden items of one folder, with the columns "Name", "Size", "Type" and
// "Modified". Each folder is read on a thread of its own, so neither a huge folder nor one on a
// mount that does not answer stalls the window; a read that does not come back is left behind.
// The folder is watched and read again when it changes.
class ShellFolderModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Size, Type, Modified, ColumnCount };

    explicit ShellFolderModel(QObject* parent = nullptr);
    ~ShellFolderModel() override;

    // Lists a folder anew: its rows appear as they are read. An empty path lists nothing.
    void SetFolder(const QString& path);
    // Reads the folder again and swaps the new rows in once they are all read.
    void Reload();
    QString Folder() const { return m_folder; }
    // The item's file-system path; empty for a row that names no item.
    QString ItemPath(int row) const;
    bool IsLoading() const { return m_loading; }
    // The folder has not answered for a while: its listing was asked for and has not come.
    bool IsNotAnswering() const { return m_notAnswering; }
    // The system's error that kept the folder shown from being opened at its last read; 0 when
    // it was read.
    int ReadError() const { return m_readError; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The whole folder has been read.
    void loaded();
    // IsNotAnswering() changed.
    void answeringChanged();

private:
    void Start(bool swapWhenDone);
    void OnBatch(quint64 generation, const QList<ShellItem>& items, bool last, int error = 0);
    void SetNotAnswering(bool notAnswering);
    void ApplySort();
    QString TypeText(const QString& mimeName) const;
    QString TypeText(const ShellItem& item) const;
    QIcon TypeIcon(const QString& mimeName) const;

    QString m_folder;
    QList<ShellItem> m_items;
    QList<ShellItem> m_pending;
    bool m_swapWhenDone = false;
    bool m_loading = false;
    bool m_notAnswering = false;
    int m_readError = 0;
    int m_sortColumn = Name;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<quint64>> m_current;
    ReplyChannel m_replies;
    FolderWatcher* m_watcher;
    QTimer m_reloadTimer;
    QTimer m_answerTimer;
    mutable QHash<QString, QString> m_typeTexts;
    mutable QHash<QString, QIcon> m_typeIcons;
};

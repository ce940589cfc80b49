#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QTimer>
#include <atomic>
#include <memory>

class QCollator;
class FolderWatcher;
class QThread;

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

// Reads folders on its own thread, in name order, and hands the files over in batches.
class FolderLister : public QObject {
    Q_OBJECT
public:
    explicit FolderLister(std::shared_ptr<std::atomic<quint64>> current)
        : m_current(std::move(current)) {}
public slots:
    void List(const QString& folder, quint64 generation);
signals:
    void batch(quint64 generation, const QList<ShellItem>& items, bool last);
private:
    std::shared_ptr<std::atomic<quint64>> m_current;
};

// The non-folder, non-hidden items of one folder, with the columns "Name", "Size", "Type" and
// "Modified". Folders are read off the GUI thread, so a huge folder never stalls the window; the
// folder is watched and read again when it changes.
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

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The whole folder has been read.
    void loaded();

private:
    void Start(bool swapWhenDone);
    void OnBatch(quint64 generation, const QList<ShellItem>& items, bool last);
    void ApplySort();
    QString TypeText(const QString& mimeName) const;
    QString TypeText(const ShellItem& item) const;
    QIcon TypeIcon(const QString& mimeName) const;

    QString m_folder;
    QList<ShellItem> m_items;
    QList<ShellItem> m_pending;
    bool m_swapWhenDone = false;
    bool m_loading = false;
    int m_sortColumn = Name;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<quint64>> m_current;
    QThread* m_thread;
    FolderLister* m_lister;
    FolderWatcher* m_watcher;
    QTimer m_reloadTimer;
    mutable QHash<QString, QString> m_typeTexts;
    mutable QHash<QString, QIcon> m_typeIcons;
};

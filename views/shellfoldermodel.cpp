/*
 * Lists one folder's files as a table model. Each read runs detached and is tagged with a
 * generation. The reading thread polls a shared atomic holding the generation and stops once a
 * newer read or the destructor replaces it. Its batches come back through the reply channel to
 * OnBatch, which drops older generations and either appends rows at once (new folder) or collects
 * them to swap in at the end (reload). A watcher and a debounce timer trigger reloads, and an
 * answer timer flags a silent folder.
 */
#include "views/shellfoldermodel.h"

#include "platform/folderentries.h"
#include "platform/folderwatcher.h"
#include "views/shellicons.h"

#include <QCollator>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QMimeDatabase>
#include <sys/stat.h>
#include <algorithm>

namespace {
// Small enough that the GUI thread takes each batch in a few milliseconds.
constexpr int kBatchItems = 2000;
// A batch goes out after 2000 items or 50 ms since the last one, whichever comes first, so a slow
// read still shows rows promptly.
constexpr int kBatchMs = 50;
constexpr int kReloadDelayMs = 300;
// A local folder of a million files answers well within this; a dead share never does.
constexpr int kAnswerWaitMs = 2000;
}

QCollator NameOrder()
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// The type a file's name gives. A lookup costs tens of microseconds, so names with an extension
// share one per extension (and one string per type, shared by their rows).
static QString TypeOfName(const QMimeDatabase& mimes, const QString& name, QHash<QString, QString>* bySuffix)
{
    // The search starts at 1 so a leading dot does not begin an extension. "archive.tar.gz" is
    // keyed ".tar.gz" and probed as "x.tar.gz". ".bashrc" and "README" are keyed and probed by
    // their whole name.
    const qsizetype dot = name.indexOf(QLatin1Char('.'), 1);
    const QString key = dot > 0 ? name.mid(dot) : name;
    auto it = bySuffix->constFind(key);
    if (it == bySuffix->constEnd()) {
        const QString probe = dot > 0 ? QLatin1Char('x') + key : name;
        it = bySuffix->insert(key, mimes.mimeTypeForFile(probe, QMimeDatabase::MatchExtension).name());
    }
    return *it;
}

int ListFolder(const QString& folder, const std::function<bool()>& stale,
               const std::function<void(const QList<ShellItem>& items, bool last)>& emitBatch)
{
    struct File {
        QString name;
        struct stat st;
    };
    std::vector<File> files;
    bool stopped = false;
    int error = 0;
    if (!folder.isEmpty()) {
        error = ReadFolder(folder, [&](const QString& name, const struct stat& st) {
            // Files and links to files; no folders, devices or pipes.
            if (S_ISREG(st.st_mode))
                files.push_back({name, st});
            // Staleness is asked only when the count of kept files is a multiple of 1024, zero
            // included, sparing the check on most entries; returning false ends the read.
            stopped = (files.size() & 1023) == 0 && stale();
            return !stopped;
        });
    }
    if (stopped || error != 0)
        return error;

    const QCollator collator = NameOrder();
    std::vector<std::pair<QCollatorSortKey, size_t>> keys;
    keys.reserve(files.size());
    // Each name's collation key is computed once, so the sort's comparisons do not collate the
    // strings again.
    for (size_t i = 0; i < files.size(); ++i)
        keys.emplace_back(collator.sortKey(files[i].name), i);
    if (stale())
        return error;
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });

    const QMimeDatabase mimes;
    QHash<QString, QString> typeBySuffix;
    QList<ShellItem> batch;
    QElapsedTimer sinceBatch;
    sinceBatch.start();
    // Ranks follow the sorted order, so rank 0 is the first name; ApplySort uses the rank to break
    // ties and to track rows.
    int rank = 0;
    for (const auto& [key, index] : keys) {
        const File& file = files[index];
        ShellItem item;
        item.name = file.name;
        item.size = file.st.st_size;
        // For example, 10 s and 500,000,000 ns give 10,500 ms; anything below a millisecond is
        // dropped.
        item.modified = qint64(file.st.st_mtim.tv_sec) * 1000 + file.st.st_mtim.tv_nsec / 1000000;
        item.mimeName = TypeOfName(mimes, item.name, &typeBySuffix);
        item.nameRank = rank++;
        batch.append(std::move(item));
        if (batch.size() >= kBatchItems || sinceBatch.elapsed() >= kBatchMs) {
            if (stale())
                return error;
            emitBatch(batch, false);
            batch.clear();
            sinceBatch.restart();
        }
    }
    // The last batch is sent even when empty, because only it carries last=true: an empty folder
    // yields one empty batch that ends the load.
    if (!stale())
        emitBatch(batch, true);
    return error;
}

ShellFolderModel::ShellFolderModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_current(std::make_shared<std::atomic<quint64>>(0))
    , m_replies(this)
    , m_watcher(new FolderWatcher(this))
{
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(kAnswerWaitMs);
    // If no batch or error arrives within 2 s of a read starting, the folder is flagged as not
    // answering; any later reply clears the flag.
    connect(&m_answerTimer, &QTimer::timeout, this, [this] { SetNotAnswering(true); });
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(kReloadDelayMs);
    connect(&m_reloadTimer, &QTimer::timeout, this, [this] {
        // A listing still on its way is not abandoned for a newer one: while files keep coming
        // it would never end. The changes since are read once it is in.
        if (m_loading)
            m_reloadTimer.start();
        else
            Reload();
    });
    // Not restarted by every change: while files keep arriving, the list still catches up every
    // 300 ms.
    connect(m_watcher, &FolderWatcher::folderChanged, this, [this](const QString& folder) {
        // Changes reported for any folder but the current one are ignored.
        if (folder == m_folder && !m_reloadTimer.isActive())
            m_reloadTimer.start();
    });
}

ShellFolderModel::~ShellFolderModel()
{
    // A listing in progress sees it is stale and ends; one that hangs is never waited for.
    m_current->store(0);
    m_replies.Close();
}

void ShellFolderModel::SetFolder(const QString& path)
{
    // The old folder's watches go before the rows are cleared; the new folder's watch is added on
    // the read's thread in Start.
    m_watcher->RemoveAll();
    m_folder = path;
    beginResetModel();
    m_items.clear();
    endResetModel();
    Start(false);
}

void ShellFolderModel::Reload()
{
    // The pending debounce is stopped, since this read already covers the changes it was waiting
    // for.
    m_reloadTimer.stop();
    Start(true);
}

void ShellFolderModel::Start(bool swapWhenDone)
{
    // Generations start at 1, so the 0 the destructor stores matches no read. Storing the new
    // value makes every older read stale at its next check.
    m_generation++;
    m_current->store(m_generation);
    m_pending.clear();
    m_swapWhenDone = swapWhenDone;
    m_loading = true;
    // A reload leaves the flag as it is; a new folder starts unflagged.
    if (!swapWhenDone)
        SetNotAnswering(false);
    m_answerTimer.start();
    // A new folder is watched before it is read, so no change falls between the two; both may
    // hang on a dead mount, so neither runs here.
    FolderWatcher::Adder watch = swapWhenDone || m_folder.isEmpty() ? FolderWatcher::Adder() : m_watcher->FolderAdder();
    // The thread takes the atomic, channel, folder and generation by value, so it reads no member
    // of the model while it runs.
    RunDetached([current = m_current, replies = m_replies, folder = m_folder, generation = m_generation,
                 watch = std::move(watch)] {
        auto stale = [&] { return current->load(std::memory_order_relaxed) != generation; };
        if (watch)
            watch(folder);
        const int error = ListFolder(folder, stale, [&](const QList<ShellItem>& items, bool last) {
            replies.Post([items, last, generation](QObject* model) {
                static_cast<ShellFolderModel*>(model)->OnBatch(generation, items, last);
            });
        });
        // An error from a superseded read is dropped. A current one is reported as an empty last
        // batch that carries the error.
        if (error != 0 && !stale())
            replies.Post([generation, error](QObject* model) {
                static_cast<ShellFolderModel*>(model)->OnBatch(generation, {}, true, error);
            });
    });
}

void ShellFolderModel::SetNotAnswering(bool notAnswering)
{
    if (m_notAnswering == notAnswering)
        return;
    m_notAnswering = notAnswering;
    emit answeringChanged();
}

void ShellFolderModel::OnBatch(quint64 generation, const QList<ShellItem>& items, bool last, int error)
{
    // For example, after SetFolder raises the generation from 3 to 4, any batch still tagged 3
    // leaves the rows alone.
    if (generation != m_generation)
        return;
    m_answerTimer.stop();
    SetNotAnswering(false);
    // A reload gathers rows aside while the old rows stay shown. A first read inserts each batch
    // at the end as it arrives.
    if (m_swapWhenDone) {
        m_pending.append(items);
    } else if (!items.isEmpty()) {
        beginInsertRows({}, int(m_items.size()), int(m_items.size() + items.size() - 1));
        m_items.append(items);
        endInsertRows();
    }
    if (!last)
        return;
    m_loading = false;
    if (m_swapWhenDone) {
        beginResetModel();
        m_items.swap(m_pending);
        m_pending.clear();
        // squeeze frees the pending list's storage, which after a large reload would otherwise
        // stay allocated.
        m_pending.squeeze();
        endResetModel();
    }
    // Rows arrive in ascending name order, so only another column or a descending order needs a
    // sort. During a first read, the rows show in name order until the last batch.
    if (m_sortColumn != Name || m_sortOrder != Qt::AscendingOrder)
        ApplySort();
    m_readError = error;
    emit loaded();
}

QString ShellFolderModel::ItemPath(int row) const
{
    if (row < 0 || row >= m_items.size() || m_folder.isEmpty())
        return {};
    const QString& name = m_items[row].name;
    return m_folder.endsWith(QLatin1Char('/')) ? m_folder + name : m_folder + QLatin1Char('/') + name;
}

int ShellFolderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int ShellFolderModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ShellFolderModel::TypeText(const ShellItem& item) const
{
    // A type the desktop does not know is named by the file's extension, as file managers do.
    if (item.mimeName == QLatin1String("application/octet-stream")) {
        // "scan.XYZ" shows "XYZ file"; a name with no dot, only a leading dot, or a trailing dot
        // shows "File".
        const qsizetype dot = item.name.lastIndexOf(QLatin1Char('.'));
        if (dot > 0 && dot + 1 < item.name.size())
            return tr("%1 file").arg(item.name.mid(dot + 1).toUpper());
        return tr("File");
    }
    return TypeText(item.mimeName);
}

QString ShellFolderModel::TypeText(const QString& mimeName) const
{
    auto it = m_typeTexts.constFind(mimeName);
    if (it == m_typeTexts.constEnd())
        it = m_typeTexts.insert(mimeName, QMimeDatabase().mimeTypeForName(mimeName).comment());
    return *it;
}

QIcon ShellFolderModel::TypeIcon(const QString& mimeName) const
{
    auto it = m_typeIcons.constFind(mimeName);
    if (it == m_typeIcons.constEnd()) {
        const QMimeType type = QMimeDatabase().mimeTypeForName(mimeName);
        it = m_typeIcons.insert(mimeName, QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), FileIcon())));
    }
    return *it;
}

QVariant ShellFolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const ShellItem& item = m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Name: return item.name;
        case Size: return QLocale().formattedDataSize(item.size);
        case Type: return TypeText(item);
        case Modified: return QLocale().toString(QDateTime::fromMSecsSinceEpoch(item.modified), QLocale::ShortFormat);
        }
        break;
    case Qt::DecorationRole:
        if (index.column() == Name)
            return TypeIcon(item.mimeName);
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == Size)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    return {};
}

QVariant ShellFolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((section == Size ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Name: return tr("Name");
    case Size: return tr("Size");
    case Type: return tr("Type");
    case Modified: return tr("Modified");
    }
    return {};
}

void ShellFolderModel::sort(int column, Qt::SortOrder order)
{
    // Out-of-range columns are ignored. A valid choice is stored, so each later load ends sorted
    // the same way.
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    ApplySort();
}

void ShellFolderModel::ApplySort()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes, such as the selection and the current item, are recorded by their row's
    // name rank before the rows move.
    const QModelIndexList before = persistentIndexList();
    QList<int> oldRank;
    oldRank.reserve(before.size());
    for (const QModelIndex& index : before)
        oldRank.append(m_items[index.row()].nameRank);

    // Ties fall back to name order, so every order is total and stable.
    const int column = m_sortColumn;
    auto less = [this, column](const ShellItem& a, const ShellItem& b) {
        switch (column) {
        case Size:
            if (a.size != b.size)
                return a.size < b.size;
            break;
        case Modified:
            if (a.modified != b.modified)
                return a.modified < b.modified;
            break;
        case Type:
            // Equal type names still compare their texts when both are the unknown type, since
            // that text comes from each file's extension, e.g. "XYZ file" against "ABC file".
            if (a.mimeName != b.mimeName || a.mimeName == QLatin1String("application/octet-stream")) {
                if (const int order = TypeText(a).localeAwareCompare(TypeText(b)))
                    return order < 0;
            }
            break;
        }
        // Name rank breaks every tie and makes the order total, so the unstable std::sort still
        // gives one result.
        return a.nameRank < b.nameRank;
    };
    // Descending swaps the arguments, so ties also run in reverse name order.
    if (m_sortOrder == Qt::AscendingOrder)
        std::sort(m_items.begin(), m_items.end(), less);
    else
        std::sort(m_items.begin(), m_items.end(), [&less](const ShellItem& a, const ShellItem& b) { return less(b, a); });

    // Rows by their name rank, to carry the selection and current item over.
    QHash<int, int> rowOfRank;
    // The rank-to-row map is built only when some index must be carried over.
    if (!before.isEmpty()) {
        rowOfRank.reserve(m_items.size());
        for (int row = 0; row < m_items.size(); ++row)
            rowOfRank.insert(m_items[row].nameRank, row);
    }
    QModelIndexList after;
    after.reserve(before.size());
    // For example, a selected cell whose row had name rank 7 moves to the row that now holds rank
    // 7, in the same column.
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(rowOfRank.value(oldRank[i]), before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

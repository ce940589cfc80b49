#include "app/instancelock.h"
#include "engine/printworker.h"
#include "engine/queuerunner.h"
#include "frame/commandrouter.h"
#include "frame/mainframe.h"
#include "frame/ribbonbar.h"
#include "platform/cupsspooler.h"
#include "platform/filename.h"
#include "platform/recordingspooler.h"
#include "platform/settingsstore.h"
#include "res/commands.h"
#include "testsupport.h"
#include "views/fileview.h"
#include "views/idlist.h"
#include "views/listctrlview.h"
#include "views/outlookbar.h"
#include "views/shellfoldermodel.h"
#include "views/shelllistctrlview.h"
#include "views/shelltreectrl.h"
#include "views/shelltreemodel.h"
#include "views/vextraneview.h"

#include <QContextMenuEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QDir>
#include <QHeaderView>
#include <QListView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kOptions = QStringLiteral("Options");

QStringList QueueFiles(CMainFrame& frame)
{
    QStringList files;
    QueueModel* queue = frame.View()->Queue();
    for (int row = 0; row < queue->rowCount(); ++row)
        files << queue->Row(row).file;
    return files;
}

// The test file system mounted in a folder of its own: its folder "dead" never answers. Ended
// with SIGKILL, so that every call still waiting on it fails, and unmounted.
class DeadMount {
public:
    ~DeadMount() { Stop(); }
    void Stop()
    {
        m_fs.kill();
        m_fs.waitForFinished();
        if (Mounted()) {
            QProcess umount;
            umount.start(QStringLiteral("umount"), {QStringLiteral("-l"), Path()});
            umount.waitForFinished();
        }
    }
    // False, with the reason, where FUSE cannot be mounted (no /dev/fuse, no permission).
    bool Start(QString* why)
    {
#ifdef DEADFS
        m_fs.setProcessChannelMode(QProcess::ForwardedChannels);
        m_fs.start(QStringLiteral(DEADFS), {Path()});
        m_fs.waitForStarted();
        for (int i = 0; i < 250 && m_fs.state() == QProcess::Running; ++i) {
            if (Mounted())
                return true;
            QTest::qWait(20);
        }
        *why = QStringLiteral("the test file system could not be mounted");
#else
        *why = QStringLiteral("built without FUSE");
#endif
        return false;
    }
    QString Path() const { return m_dir.path(); }

private:
    bool Mounted() const
    {
        QFile mounts(QStringLiteral("/proc/self/mounts"));
        return mounts.open(QIODevice::ReadOnly) && mounts.readAll().contains(" " + QFile::encodeName(Path()) + " ");
    }
    QTemporaryDir m_dir;
    QProcess m_fs;
};

// Receives what the desktop's opener would be asked to open.
class OpenRecorder : public QObject {
    Q_OBJECT
public:
    OpenRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~OpenRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened << url; }
};
}

class TestExplorer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_folder;      // files a.txt, b.prn, c.prn, d.bin, a hidden file and a folder
    QString m_empty;
    std::shared_ptr<RecordingSpooler> m_spooler;

    CMFCShellListCtrlView* List(CMainFrame& frame) { return frame.ContentsPane()->List(); }

    // Shows a folder and waits until it is read.
    void Show(CMainFrame& frame, const QString& folder)
    {
        List(frame)->DisplayFolder(folder);
        QTRY_VERIFY(!List(frame)->Model()->IsLoading());
        QTRY_VERIFY(!frame.FolderTree()->IsSelecting());
    }
    // Shows the window at a size with room for several cells, then the folder.
    bool ShowWindowWith(CMainFrame& frame, const QString& folder)
    {
        frame.resize(1000, 700);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame))
            return false;
        Show(frame, folder);
        return true;
    }
    QPoint RowCenter(CMainFrame& frame, int row, int column = 0)
    {
        QTreeView* view = List(frame)->DetailsView();
        return view->visualRect(view->model()->index(row, column)).center();
    }

private slots:
    void initTestCase()
    {
        m_folder = m_dir.filePath(QStringLiteral("files"));
        m_empty = m_dir.filePath(QStringLiteral("empty"));
        QDir().mkpath(m_folder + QStringLiteral("/sub/deeper"));
        QDir().mkpath(m_empty);
        QDir().mkpath(m_folder + QStringLiteral("/.cache"));
        WriteFile(m_folder + QStringLiteral("/a.txt"), "alpha\n");
        WriteFile(m_folder + QStringLiteral("/b.prn"), PatternBytes(5000, 2));
        WriteFile(m_folder + QStringLiteral("/c.prn"), PatternBytes(3000, 3));
        WriteFile(m_folder + QStringLiteral("/d.bin"), PatternBytes(10, 4));
        WriteFile(m_folder + QStringLiteral("/.hidden"), "h");
    }

    void init()
    {
        QFile::remove(SettingsStore::FilePath());
        m_spooler = std::make_shared<RecordingSpooler>();
        m_spooler->SetPrinters({"Capture"});
        SetDefaultSpooler(m_spooler);
    }

    void listShowsFilesOnly()
    {
        CMainFrame frame;
        Show(frame, m_folder);
        CMFCShellListCtrlView* list = List(frame);
        QCOMPARE(list->GetItemCount(), 4);
        QStringList paths;
        for (int i = 0; i < list->GetItemCount(); ++i)
            paths << list->GetItemPath(i);
        QCOMPARE(paths, QStringList({m_folder + "/a.txt", m_folder + "/b.prn", m_folder + "/c.prn", m_folder + "/d.bin"}));
        QCOMPARE(list->GetItemPath(4), QString());
        QCOMPARE(list->GetItemPath(-1), QString());
        const QAbstractItemModel* model = list->Model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), "Name");
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), "Modified");
        QVERIFY(model->data(model->index(1, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        QVERIFY(list->Header()->sectionsMovable());
        // The tree follows the list, and opens the folder: folders only, hidden ones left out.
        CMFCShellTreeCtrl* tree = frame.FolderTree();
        QTRY_COMPARE(tree->SelectedPath(), m_folder);
        const QModelIndex folder = tree->currentIndex();
        QTRY_COMPARE(tree->model()->rowCount(folder), 1);
        QCOMPARE(tree->model()->index(0, 0, folder).data().toString(), "sub");
        // Folders that come and go there show up and go.
        QDir(m_folder).mkdir("new");
        QTRY_COMPARE(tree->model()->rowCount(folder), 2);
        QCOMPARE(tree->model()->index(0, 0, folder).data().toString(), "new");
        QTRY_COMPARE(tree->SelectedPath(), m_folder);
        QDir(m_folder).rmdir("new");
        QTRY_COMPARE(tree->model()->rowCount(folder), 1);
        QCOMPARE(tree->model()->index(0, 0, folder).data().toString(), "sub");
        // So do they in a folder read at once on the way to the selected one.
        const QModelIndex above = folder.parent();
        const int besideCount = tree->model()->rowCount(above);
        QVERIFY(QDir(m_folder).mkdir("../beside"));
        QTRY_COMPARE(tree->model()->rowCount(above), besideCount + 1);
        QVERIFY(QDir(m_folder).rmdir("../beside"));
        QTRY_COMPARE(tree->model()->rowCount(above), besideCount);
        QTRY_COMPARE(tree->SelectedPath(), m_folder);
        QVERIFY(frame.Router()->State(ID_STARTUP_FOLDER).enabled);
        QVERIFY(!tree->SelectPath(m_folder + "/.cache"));
        QTRY_COMPARE(tree->SelectedPath(), QString());
        QVERIFY(!frame.Router()->State(ID_STARTUP_FOLDER).enabled);

        // A click on a header sorts by that column; the selection goes along.
        QItemSelectionModel* selection = list->DetailsView()->selectionModel();
        selection->select(list->Model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list->DetailsView()->sortByColumn(ShellFolderModel::Size, Qt::DescendingOrder);
        QStringList bySize;
        for (int i = 0; i < list->GetItemCount(); ++i)
            bySize << QFileInfo(list->GetItemPath(i)).fileName();
        QCOMPARE(bySize, QStringList({"b.prn", "c.prn", "d.bin", "a.txt"}));
        QCOMPARE(list->SelectedItems(), QList<int>({3}));
        list->DetailsView()->sortByColumn(ShellFolderModel::Name, Qt::AscendingOrder);
        QCOMPARE(list->GetItemPath(0), m_folder + "/a.txt");
        QCOMPARE(list->SelectedItems(), QList<int>({0}));

        // A file that appears later shows up without a refresh.
        WriteFile(m_folder + QStringLiteral("/e.txt"), "late");
        QTRY_COMPARE(list->GetItemCount(), 5);
        QFile::remove(m_folder + QStringLiteral("/e.txt"));
        QTRY_COMPARE(list->GetItemCount(), 4);
    }

    void doubleClickInserts()
    {
        SettingsStore::WriteString(kOptions, "PrinterName", "capture"); // matched by case only
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.Router()->Execute(ID_BUTTON_PAUSE)); // held: rows wait
        Show(frame, m_folder);
        OpenRecorder opener;
        QWidget* viewport = List(frame)->DetailsView()->viewport();

        QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowCenter(frame, 1));
        QTRY_COMPARE(QueueFiles(frame), QStringList({m_folder + "/b.prn"}));
        const QueueRow& row = frame.View()->Queue()->Row(0);
        QCOMPARE(row.printer, "capture");
        QCOMPARE(row.escCommands, QString());

        // Empty space below the rows: nothing.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() - 5));
        QCOMPARE(frame.View()->Queue()->rowCount(), 1);
        QVERIFY(opener.opened.isEmpty());

        // Enter opens the current file; it inserts nothing.
        List(frame)->DetailsView()->setCurrentIndex(List(frame)->Model()->index(2, 0));
        QTest::keyClick(List(frame)->DetailsView(), Qt::Key_Return);
        QCOMPARE(opener.opened, QList<QUrl>({QUrl::fromLocalFile(m_folder + "/c.prn")}));
        QCOMPARE(frame.View()->Queue()->rowCount(), 1);
        QVERIFY(!g_bPrinting);
    }

    void insertItems()
    {
        CMainFrame frame;
        QVERIFY(frame.Router()->Execute(ID_BUTTON_PAUSE));
        Show(frame, m_folder);
        CMFCShellListCtrlView* list = List(frame);
        QCOMPARE(QueueFiles(frame), QStringList());

        // Nothing selected: nothing at all.
        QVERIFY(frame.Router()->Execute(ID_INSERT_ITEMS));
        QCOMPARE(frame.View()->Queue()->rowCount(), 0);

        // Rows 3, 0 and 2 selected, the file of row 2 gone meanwhile: rows 0 and 3, in list order.
        const QString gone = WriteFile(m_folder + QStringLiteral("/c2.prn"), "x");
        QTRY_COMPARE(list->GetItemCount(), 5);
        QItemSelectionModel* selection = list->DetailsView()->selectionModel();
        for (int row : {3, 0, 2})
            selection->select(list->Model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(list->GetItemPath(2), m_folder + "/c.prn");
        QFile::rename(m_folder + "/c.prn", m_folder + "/c.moved");
        QVERIFY(frame.Router()->Execute(ID_INSERT_ITEMS));
        QTRY_COMPARE(QueueFiles(frame), QStringList({m_folder + "/a.txt", m_folder + "/c2.prn"}));
        QFile::rename(m_folder + "/c.moved", m_folder + "/c.prn");
        QFile::remove(gone);

        // The same file twice gives two rows; every row names the printer of its moment.
        QTRY_COMPARE(list->GetItemCount(), 4);
        selection->clearSelection();
        selection->select(list->Model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        frame.m_strPrinterName = QStringLiteral("Other");
        QVERIFY(frame.Router()->Execute(ID_INSERT_ITEMS));
        QTRY_COMPARE(QueueFiles(frame).count(m_folder + "/a.txt"), 2);
        QCOMPARE(frame.View()->Queue()->Row(2).printer, "Other");
        QCOMPARE(frame.View()->Queue()->Row(0).printer, "Select printer");

        // Insert All in an empty folder does nothing; in the folder it appends every file.
        Show(frame, m_empty);
        QVERIFY(frame.Router()->Execute(ID_INSERT_ALL_ITEMS));
        QCOMPARE(frame.View()->Queue()->rowCount(), 3);
        Show(frame, m_folder);
        QVERIFY(frame.Router()->Execute(ID_INSERT_ALL_ITEMS));
        QTRY_COMPARE(QueueFiles(frame).mid(3), QStringList({m_folder + "/a.txt", m_folder + "/b.prn", m_folder + "/c.prn", m_folder + "/d.bin"}));
        QVERIFY(!g_bPrinting);
    }

    // A file arriving in the folder shown, or Refresh, keeps the user's selection and current item;
    // another folder starts with none.
    void selectionSurvivesTheFolderChanging()
    {
        CMainFrame frame;
        Show(frame, m_folder);
        CMFCShellListCtrlView* list = List(frame);
        QItemSelectionModel* selection = list->DetailsView()->selectionModel();
        const auto selectedPaths = [list] {
            QStringList paths;
            for (int item : list->SelectedItems())
                paths << list->GetItemPath(item);
            return paths;
        };
        for (int row : {1, 3})
            selection->select(list->Model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->setCurrentIndex(list->Model()->index(3, 0), QItemSelectionModel::NoUpdate);
        const QStringList chosen = {m_folder + "/b.prn", m_folder + "/d.bin"};
        QCOMPARE(selectedPaths(), chosen);

        const QString arrived = WriteFile(m_folder + "/a0.prn", "x");
        const auto removeArrived = qScopeGuard([&] { QFile::remove(arrived); });
        QTRY_COMPARE(list->GetItemCount(), 5);
        QCOMPARE(selectedPaths(), chosen);
        QCOMPARE(list->GetItemPath(selection->currentIndex().row()), m_folder + "/d.bin");

        list->Refresh();
        QTRY_VERIFY(!list->Model()->IsLoading());
        QCOMPARE(selectedPaths(), chosen);

        Show(frame, m_empty);
        Show(frame, m_folder);
        QCOMPARE(selectedPaths(), QStringList());
    }

    // Files that keep arriving, one every 150 ms, show while they come: the list catches up at
    // least every 300 ms rather than wait for a pause.
    void steadyArrivalsShowWhileTheyCome()
    {
        CMainFrame frame;
        const QString folder = m_dir.path() + "/arrivals";
        QVERIFY(QDir().mkpath(folder));
        Show(frame, folder);
        CMFCShellListCtrlView* list = List(frame);
        int written = 0;
        QTimer writer;
        connect(&writer, &QTimer::timeout, this, [&] { WriteFile(folder + QStringLiteral("/f%1.prn").arg(written++), "x"); });
        writer.start(150);
        QTest::qWait(1500);
        const int shownWhileComing = list->GetItemCount();
        writer.stop();
        QVERIFY2(shownWhileComing >= 4, qPrintable(QString::number(shownWhileComing)));
        QTRY_COMPARE(list->GetItemCount(), written);
    }

    // A command whose items are all skipped starts nothing on an empty queue, but starts the row
    // already waiting in an idle queue.
    void skippedItemsStillStartWaitingRows()
    {
        CMainFrame frame;
        Show(frame, m_folder);
        CMFCShellListCtrlView* list = List(frame);
        const QString gone = WriteFile(m_folder + QStringLiteral("/gone.prn"), "x");
        QTRY_COMPARE(list->GetItemCount(), 5);
        QFile::remove(gone);
        const int goneRow = 4; // after a, b, c, d
        QCOMPARE(list->GetItemPath(goneRow), gone);
        list->DetailsView()->selectionModel()->select(list->Model()->index(goneRow, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_spooler->Clear();
        QVERIFY(frame.Router()->Execute(ID_INSERT_ITEMS));
        QCOMPARE(frame.View()->Queue()->rowCount(), 0);
        QVERIFY(!g_bPrinting);
        QVERIFY(m_spooler->Calls().isEmpty());

        QVERIFY(frame.Router()->Execute(ID_BUTTON_PAUSE));
        frame.View()->Queue()->AppendJobRow(m_folder + QStringLiteral("/a.txt"), QStringLiteral("Capture"));
        QVERIFY(frame.Router()->Execute(ID_BUTTON_PAUSE)); // released: the row waits for a start
        QVERIFY(!g_bPrinting);
        QVERIFY(frame.Router()->Execute(ID_INSERT_ITEMS));
        QTRY_COMPARE(frame.View()->Queue()->rowCount(), 0);
        QTRY_COMPARE(m_spooler->Bytes(), QByteArray("alpha\n"));
        QTRY_COMPARE(LiveWorkerCount(), 0);
    }

    // Rows inserted into an idle queue print at once, byte for byte, on the real spooler.
    void insertedRowsPrint()
    {
        if (CaptureDir().isEmpty())
            QSKIP("needs the sandbox printer");
        SetDefaultSpooler(std::make_shared<CupsSpooler>());
        SettingsStore::WriteString(kOptions, "PrinterName", "Capture");
        CMainFrame frame;
        Show(frame, m_folder);
        QTRY_VERIFY(frame.PrinterComboItems());
        const QStringList before = CaptureFiles();
        List(frame)->DetailsView()->selectionModel()->select(List(frame)->Model()->index(1, 0),
                                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(frame.Router()->Execute(ID_INSERT_ITEMS));
        QTRY_VERIFY(g_bPrinting || CaptureFiles() != before);
        const auto printed = WaitForNewCapture(before);
        QVERIFY(printed);
        QCOMPARE(*printed, ReadFileBytes(m_folder + "/b.prn"));
        QTRY_COMPARE(frame.View()->Queue()->rowCount(), 0);
        QTRY_COMPARE(LiveWorkerCount(), 0);
    }

    // A folder and a file whose names are not UTF-8: both are listed with their bytes, the file's
    // size is read, it prints unchanged, opens by its own name, and the folder can be the one saved.
    void namesThatAreNotUtf8()
    {
        const QByteArray base = QFile::encodeName(m_dir.filePath(QStringLiteral("bytes")));
        const QByteArray folderBytes = base + "/dir\xe9";
        const QByteArray fileBytes = folderBytes + "/caf\xe9.prn";
        const QByteArray arrivedBytes = folderBytes + "/new\xe9.prn";
        const QByteArray subfolderBytes = folderBytes + "/sub\xe9";
        const QByteArray content = PatternBytes(700, 9);
        QVERIFY(QDir().mkpath(QFile::decodeName(base)));
        QVERIFY(mkdir(folderBytes.constData(), 0755) == 0);
        // Qt cannot name these to remove them with the test's folder.
        const auto removeThem = qScopeGuard([&] {
            unlink(fileBytes.constData());
            unlink(arrivedBytes.constData());
            rmdir(subfolderBytes.constData());
            rmdir(folderBytes.constData());
        });
        QVERIFY(WriteFileNamed(fileBytes, content));

        CMainFrame frame;
        Show(frame, QFile::decodeName(base));
        CMFCShellTreeCtrl* tree = frame.FolderTree();
        const QModelIndex parent = tree->currentIndex();
        QTRY_COMPARE(tree->model()->rowCount(parent), 1);
        tree->setCurrentIndex(tree->model()->index(0, 0, parent));
        const QString folder = tree->SelectedPath();
        QCOMPARE(EncodeFileName(folder), folderBytes);
        QTRY_VERIFY(!List(frame)->Model()->IsLoading());
        QCOMPARE(List(frame)->GetItemCount(), 1);
        QCOMPARE(EncodeFileName(List(frame)->GetItemPath(0)), fileBytes);
        QCOMPARE(List(frame)->Model()->data(List(frame)->Model()->index(0, 1)).toString(), "700 bytes");

        OpenRecorder opener;
        List(frame)->DetailsView()->setCurrentIndex(List(frame)->Model()->index(0, 0));
        QTest::keyClick(List(frame)->DetailsView(), Qt::Key_Return);
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(opener.opened[0].toEncoded(), "file://" + fileBytes.toPercentEncoding("/"));

        QVERIFY(frame.Router()->Execute(ID_INSERT_ALL_ITEMS));
        QTRY_COMPARE(m_spooler->Bytes(), content);
        QTRY_COMPARE(frame.View()->Queue()->rowCount(), 0);
        QTRY_COMPARE(LiveWorkerCount(), 0);

        QVERIFY(frame.Router()->Execute(ID_STARTUP_FOLDER));
        QCOMPARE(CFileView::StartFolder(), folder);

        // Such a folder is watched too: a file and a folder that arrive show up without Refresh.
        QVERIFY(WriteFileNamed(arrivedBytes, "x"));
        QTRY_COMPARE(List(frame)->GetItemCount(), 2);
        QVERIFY(mkdir(subfolderBytes.constData(), 0755) == 0);
        QTRY_COMPARE(tree->model()->rowCount(tree->Model()->Index(folder)), 1);
    }

    // A click on a folder below an open branch: that branch closes, yet the clicked folder is the
    // one selected and stays under the pointer.
    void clickBelowAnOpenBranch()
    {
        const QString top = m_dir.filePath(QStringLiteral("branches"));
        for (int i = 0; i < 20; ++i)
            QVERIFY(QDir().mkpath(top + QStringLiteral("/a/sub%1").arg(i, 2, 10, QLatin1Char('0'))));
        QVERIFY(QDir().mkpath(top + "/b"));
        // Folders below b and a short pane leave the tree room to scroll b back under the pointer,
        // however few folders the machine has around the test's own.
        for (int i = 0; i < 20; ++i)
            QVERIFY(QDir().mkpath(top + QStringLiteral("/c%1").arg(i, 2, 10, QLatin1Char('0'))));
        CMainFrame frame;
        frame.resize(900, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Show(frame, top + "/a");
        CMFCShellTreeCtrl* tree = frame.FolderTree();
        // Folders of /tmp come and go while the test runs: rows move, these indexes follow.
        const QPersistentModelIndex a = tree->currentIndex();
        QTRY_COMPARE(tree->model()->rowCount(a), 20);
        const QPersistentModelIndex b = a.sibling(a.row() + 1, 0);
        QCOMPARE(b.data().toString(), "b");
        // The tree still settles on its own selection for a moment: scroll until b stays in view.
        const auto bInView = [&] {
            tree->scrollTo(b, QAbstractItemView::PositionAtCenter);
            const QRect rect = tree->visualRect(b);
            return rect.top() >= 0 && rect.bottom() < tree->viewport()->height();
        };
        QTRY_VERIFY(bInView());
        const QRect before = tree->visualRect(b);

        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, before.center());
        QTRY_COMPARE(tree->SelectedPath(), top + "/b");
        QCOMPARE(tree->selectionModel()->selectedIndexes(), QModelIndexList({tree->currentIndex()}));
        QVERIFY(!tree->isExpanded(a));
        QCOMPARE(tree->visualRect(tree->currentIndex()).top(), before.top());
        QTRY_VERIFY(!List(frame)->Model()->IsLoading());
        QCOMPARE(List(frame)->CurrentFolder(), top + "/b");
    }

    void explorerMenuOnLabelOnly_data()
    {
        QTest::addColumn<int>("viewType");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("menu");
        for (int type : {int(LVS_REPORT), int(LVS_ICON), int(LVS_LIST)}) {
            const QByteArray name = QByteArray::number(type);
            QTest::newRow(name + " label") << type << "label" << true;
            QTest::newRow(name + " icon") << type << "icon" << false;
            QTest::newRow(name + " empty space") << type << "empty" << false;
            QTest::newRow(name + " menu key") << type << "keyboard" << true;
        }
        QTest::newRow("details, another column") << int(LVS_REPORT) << "size" << true;
    }

    void explorerMenuOnLabelOnly()
    {
        QFETCH(int, viewType);
        QFETCH(QString, where);
        QFETCH(bool, menu);
        CMainFrame frame;
        QVERIFY(ShowWindowWith(frame, m_folder));
        CMFCShellListCtrlView* list = List(frame);
        list->SetViewType(ListViewType(viewType));
        QAbstractItemView* view = list->CurrentView();
        QTRY_VERIFY(view->visualRect(list->Model()->index(1, 0)).isValid());
        const QRect item = view->visualRect(list->Model()->index(1, 0));
        QPoint at;
        if (where == "label")
            at = viewType == LVS_ICON ? QPoint(item.center().x(), item.top() + view->iconSize().height() + 8) : QPoint(item.left() + 16 + 14, item.center().y());
        else if (where == "icon")
            at = viewType == LVS_ICON ? QPoint(item.center().x(), item.top() + 24) : QPoint(item.left() + 8, item.center().y());
        else if (where == "size")
            at = view->visualRect(list->Model()->index(1, 1)).center();
        else
            at = QPoint(view->viewport()->width() - 5, view->viewport()->height() - 5);
        // The menu that shows is read and closed.
        QStringList items;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : popup->actions())
                    items << action->text();
                popup->close();
            }
        });
        closer.start(10);
        QSignalSpy requested(list, &CMFCShellListCtrlView::contextMenuRequested);
        if (where == "keyboard") {
            // The menu key: the desktop's keyboard sends the focused list a menu request.
            view->setCurrentIndex(list->Model()->index(1, 0));
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), view->mapToGlobal(QPoint(0, 0)));
            QApplication::sendEvent(view, &event);
            QCOMPARE(requested.size(), 1);
            QCOMPARE(items.size(), 2);
            return;
        }
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        QCOMPARE(requested.size(), menu ? 1 : 0);
        QCOMPARE(items, menu ? QStringList({"Insert &Item(s)\tCtrl+I", "Insert &All Items\tCtrl+A"}) : QStringList());
        QVERIFY(event.isAccepted()); // never the window's own pane menu
    }

    // The icon and list styles give every name the width of its cell, not that of the name Qt
    // measures for all (the last one).
    void namesKeepTheirCellsWidth_data()
    {
        QTest::addColumn<int>("viewType");
        QTest::newRow("large icons") << int(LVS_ICON);
        QTest::newRow("small icons") << int(LVS_SMALLICON);
        QTest::newRow("list") << int(LVS_LIST);
    }
    void namesKeepTheirCellsWidth()
    {
        QFETCH(int, viewType);
        const QString folder = m_dir.filePath(QStringLiteral("names"));
        const QStringList names = {"label-0001.prn", "receipt_total.bin", "zz"};
        QDir().mkpath(folder);
        for (const QString& name : names)
            WriteFile(folder + "/" + name, "x");
        CMainFrame frame;
        QVERIFY(ShowWindowWith(frame, folder));
        CMFCShellListCtrlView* list = List(frame);
        list->SetViewType(ListViewType(viewType));
        QAbstractItemView* view = list->CurrentView();
        QCOMPARE(list->GetItemCount(), names.size());
        QTRY_VERIFY(view->visualRect(list->Model()->index(names.size() - 1, 0)).isValid());
        for (int row = 0; row < names.size(); ++row) {
            const QModelIndex index = list->Model()->index(row, 0);
            const QString name = index.data().toString();
            const QRect text = list->ItemPartRect(index, QStyle::SE_ItemViewItemText);
            QVERIFY2(text.width() >= view->fontMetrics().horizontalAdvance(name), qPrintable(name));
        }
    }

    // Large icons: a name too wide for its cell takes a second line, also without blanks to break
    // at; a short one keeps one line.
    void longNamesTakeTwoLinesUnderLargeIcons()
    {
        const QString folder = m_dir.filePath(QStringLiteral("long names"));
        const QString longName = QStringLiteral("shipping_label_2026-12-13_000123.zpl");
        QDir().mkpath(folder);
        WriteFile(folder + "/" + longName, "x");
        WriteFile(folder + "/zz.prn", "x");
        CMainFrame frame;
        QVERIFY(ShowWindowWith(frame, folder));
        CMFCShellListCtrlView* list = List(frame);
        list->SetViewType(LVS_ICON);
        QListView* view = list->IconView();
        QTRY_VERIFY(view->visualRect(list->Model()->index(1, 0)).isValid());
        const int line = view->fontMetrics().lineSpacing();
        const QRect longText = list->ItemPartRect(list->Model()->index(0, 0), QStyle::SE_ItemViewItemText);
        QCOMPARE(list->Model()->index(0, 0).data().toString(), longName);
        QVERIFY2(longText.height() >= 2 * line - 1, qPrintable(QString::number(longText.height())));
        QVERIFY(longText.width() <= view->gridSize().width());
        QVERIFY(view->visualRect(list->Model()->index(0, 0)).contains(longText));
        QVERIFY(list->ItemPartRect(list->Model()->index(1, 0), QStyle::SE_ItemViewItemText).height() < 2 * line - 1);
    }

    void upStyleRefresh()
    {
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CommandRouter* router = frame.Router();
        CMFCShellListCtrlView* list = List(frame);
        CMFCShellTreeCtrl* tree = frame.FolderTree();
        Show(frame, m_folder + "/sub/deeper");
        QTRY_COMPARE(tree->SelectedPath(), m_folder + "/sub/deeper");

        // Up until the root, where it is disabled; the tree follows.
        int steps = 0;
        while (router->State(ID_VIEW_UP).enabled) {
            QVERIFY(router->Execute(ID_VIEW_UP));
            QVERIFY(++steps < 64);
        }
        QCOMPARE(list->CurrentFolder(), "/");
        QVERIFY(list->IsDesktop());
        QTRY_COMPARE(tree->SelectedPath(), "/");
        QVERIFY(tree->hasFocus());
        QCOMPARE(steps, m_folder.count('/') + 2);

        // Up needs the navigation pane.
        Show(frame, m_folder);
        QVERIFY(router->State(ID_VIEW_UP).enabled);
        QVERIFY(router->Execute(ID_VIEW_NAVIGATION_PANE));
        QVERIFY(!router->State(ID_VIEW_UP).enabled);
        QVERIFY(router->State(ID_VIEW_REFRESH).enabled);
        QVERIFY(router->Execute(ID_VIEW_NAVIGATION_PANE));

        // Style steps through the four types, its image following; back where it began.
        const QList<std::pair<ListViewType, unsigned>> cycle = {
            {LVS_ICON, ID_VIEW_LARGEICON}, {LVS_SMALLICON, ID_VIEW_SMALLICON}, {LVS_LIST, ID_VIEW_LIST}, {LVS_REPORT, ID_VIEW_DETAILS}};
        QCOMPARE(list->ViewType(), LVS_REPORT);
        QCOMPARE(frame.Ribbon()->SmallImage(IDR_VIEW_STYLE), unsigned(ID_VIEW_DETAILS));
        for (const auto& [type, command] : cycle) {
            QVERIFY(router->Execute(IDR_VIEW_STYLE));
            QCOMPARE(list->ViewType(), type);
            QCOMPARE(frame.Ribbon()->SmallImage(IDR_VIEW_STYLE), command);
            for (const auto& [other, otherCommand] : cycle)
                QCOMPARE(router->State(otherCommand).checked, other == type);
        }
        QVERIFY(router->Execute(ID_VIEW_LIST));
        QCOMPARE(list->ViewType(), LVS_LIST);
        QCOMPARE(frame.Ribbon()->SmallImage(IDR_VIEW_STYLE), unsigned(ID_VIEW_LIST));
        QCOMPARE(list->CurrentView(), list->IconView());
        QVERIFY(router->Execute(ID_VIEW_CONTENTS_PANE));
        QVERIFY(!router->State(IDR_VIEW_STYLE).enabled);
        QVERIFY(router->Execute(ID_VIEW_CONTENTS_PANE));

        // Refresh: a fresh tree with the list's folder selected and only its branch open; the
        // list keeps its folder.
        tree->expand(tree->Model()->Index(m_folder + "/sub"));
        QVERIFY(tree->isExpanded(tree->Model()->Index(m_folder + "/sub")));
        QVERIFY(router->Execute(ID_VIEW_REFRESH));
        QTRY_COMPARE(tree->SelectedPath(), m_folder);
        QVERIFY(tree->isExpanded(tree->Model()->Index(m_folder)));
        QVERIFY(!tree->isExpanded(tree->Model()->Index(m_folder + "/sub")));
        QCOMPARE(list->CurrentFolder(), m_folder);
        QTRY_VERIFY(!list->Model()->IsLoading());
        QCOMPARE(list->GetItemCount(), 4);

        // A folder picked in the tree is shown in the list.
        tree->setCurrentIndex(tree->Model()->Index(m_folder + "/sub"));
        QCOMPARE(list->CurrentFolder(), m_folder + "/sub");
    }

    void saveFolderAndStartFolder()
    {
        {
            CMainFrame frame;
            QCOMPARE(List(frame)->CurrentFolder(), QDir::homePath());
            QCOMPARE(List(frame)->ViewType(), LVS_REPORT);
            QVERIFY(frame.Router()->Execute(ID_VIEW_LARGEICON));
            Show(frame, m_folder + "/sub");
            frame.FolderTree()->SelectPath(m_folder); // the tree's folder is the one saved
            QVERIFY(frame.Router()->Execute(ID_STARTUP_FOLDER));
        }
        QCOMPARE(*SettingsStore::ReadBinary(kOptions, "InitialFolder"), IdListFromPath(m_folder));
        CMainFrame frame;
        QCOMPARE(List(frame)->CurrentFolder(), m_folder);
        QTRY_COMPARE(frame.FolderTree()->SelectedPath(), m_folder);
        QCOMPARE(List(frame)->ViewType(), LVS_REPORT);
        QCOMPARE(frame.NavigationPane()->PaneName(), "Outlook Bar");
        QCOMPARE(frame.NavigationPane()->windowTitle(), "Shortcuts");
        QCOMPARE(frame.ContentsPane()->windowTitle(), "Contents Pane");
    }

    void malformedStartFolder_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray tmp = QByteArray("\x05\x00tmp", 5);
        QTest::newRow("no terminator") << tmp;
        QTest::newRow("item overruns") << QByteArray("\x09\x00tmp\x00\x00", 7);
        QTest::newRow("odd last byte") << QByteArray("\x00", 1);
        QTest::newRow("zero-length item") << QByteArray("\x02\x00\x00\x00", 4);
        QTest::newRow("cb of one") << QByteArray("\x01\x00\x00\x00", 4);
        QTest::newRow("dot dot") << QByteArray("\x04\x00..\x00\x00", 6);
        QTest::newRow("dot") << QByteArray("\x03\x00.\x00\x00", 5);
        QTest::newRow("slash inside") << QByteArray("\x09\x00tmp/..x\x00\x00", 11);
        QTest::newRow("folder gone") << IdListFromPath(QStringLiteral("/nonexistent-folder-of-the-test"));
        QTest::newRow("a file, not a folder") << IdListFromPath(m_folder + "/a.txt");
    }

    void malformedStartFolder()
    {
        QFETCH(QByteArray, stored);
        SettingsStore::WriteBinary(kOptions, "InitialFolder", stored);
        CMFCShellTreeCtrl tree;
        CFileView pane(&tree);
        QTRY_COMPARE(pane.List()->CurrentFolder(), QDir::homePath());
    }

    void idListRoundTrip_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("root") << "/" << QByteArray(2, '\0');
        QTest::newRow("two levels") << "/tmp/ab" << QByteArray("\x05\x00tmp\x04\x00" "ab\x00\x00", 11);
        QTest::newRow("utf-8") << QString::fromUtf8("/Этикетки 标签") << (QByteArray("\x19\x00", 2) + QString::fromUtf8("Этикетки 标签").toUtf8() + QByteArray(2, '\0'));
    }

    void idListRoundTrip()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QCOMPARE(IdListFromPath(path), bytes);
        QCOMPARE(PathFromIdList(bytes).value_or("(none)"), path);
        // Bytes after the terminator are not part of the identity.
        QCOMPARE(PathFromIdList(bytes + "junk").value_or("(none)"), path);
        // Any shorter prefix lacks its terminator.
        for (qsizetype n = 0; n < bytes.size(); ++n)
            QVERIFY(!PathFromIdList(bytes.left(n)) || n >= bytes.size() - 1);
    }

    void columnWidths()
    {
        CMainFrame frame;
        CFileView* pane = frame.ContentsPane();
        pane->SetScrollBarWidth(17);
        QResizeEvent resize(QSize(600, 200), pane->widget()->size());
        QApplication::sendEvent(pane->widget(), &resize);
        QTreeView* details = List(frame)->DetailsView();
        // The list's client area is the pane's less its one-pixel frame: 598, not 600.
        QCOMPARE(details->columnWidth(0), 290);
        for (int column = 1; column < 4; ++column)
            QCOMPARE(details->columnWidth(column), 96);
    }

    void screenshot()
    {
        CMainFrame frame;
        frame.resize(1100, 700);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.Router()->Execute(ID_BUTTON_PAUSE));
        Show(frame, m_empty); // read: it shows no expander afterwards
        QTRY_VERIFY(!frame.FolderTree()->model()->hasChildren(frame.FolderTree()->currentIndex()));
        Show(frame, m_folder);
        List(frame)->DetailsView()->selectionModel()->select(List(frame)->Model()->index(1, 0),
                                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(frame.Router()->Execute(ID_INSERT_ITEMS));
        QTest::qWait(300);
        QVERIFY(frame.grab().save(QStringLiteral("explorer.png")));
    }

    // A folder on a mount that does not answer: the window still comes when the start folder is
    // below it, the list says so and the user can go elsewhere, at once.
    void deadMountLeavesTheExplorerUsable()
    {
        DeadMount mount;
        QString why;
        if (!mount.Start(&why))
            QSKIP(qPrintable(why));
        const QString dead = mount.Path() + "/dead";
        SettingsStore::WriteBinary(kOptions, "InitialFolder", IdListFromPath(dead + "/below"));
        const auto forget = qScopeGuard([] { QFile::remove(SettingsStore::FilePath()); });
        CMainFrame frame;
        QCOMPARE(List(frame)->CurrentFolder(), dead + "/below");
        QTRY_VERIFY_WITH_TIMEOUT(List(frame)->Model()->IsNotAnswering(), 5000);
        const auto* notice = List(frame)->findChild<QLabel*>(QStringLiteral("shellListNotAnswering"));
        QVERIFY(notice && notice->text().contains(dead + "/below"));
        frame.resize(1000, 700);
        QVERIFY(frame.grab().save(QStringLiteral("not-answering.png")));

        Show(frame, mount.Path() + "/alive");
        QVERIFY(!List(frame)->Model()->IsNotAnswering());
        QCOMPARE(List(frame)->GetItemCount(), 1);
        QCOMPARE(frame.FolderTree()->SelectedPath(), mount.Path() + "/alive");

        // Picked in the tree, and opened in the tree: neither waits for the answer.
        CMFCShellTreeCtrl* tree = frame.FolderTree();
        QElapsedTimer clock;
        clock.start();
        tree->setCurrentIndex(tree->Model()->Index(dead));
        tree->expand(tree->Model()->Index(dead));
        QCOMPARE(List(frame)->CurrentFolder(), dead);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(List(frame)->Model()->IsNotAnswering(), 5000);

        // A file dragged from there onto the queue: the drag waits a moment, not for ever.
        QMimeData dragged;
        dragged.setUrls({QUrl::fromLocalFile(dead + "/label.prn")});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        clock.restart();
        QApplication::sendEvent(frame.View()->List()->viewport(), &enter);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(enter.isAccepted());

        Show(frame, m_folder);
        QCOMPARE(List(frame)->GetItemCount(), 4);
        QCOMPARE(tree->SelectedPath(), m_folder);
    }

    // The program itself with its start folder on such a mount: a second start hands its job
    // over, and SIGTERM ends the program at once. Its process then stays until the file system
    // gives the waiting calls up, as the kernel holds a call FUSE has taken; but the instance is
    // gone already, and a new start becomes the instance and prints.
    void deadMountNeverHoldsTheProgram()
    {
        DeadMount mount;
        QString why;
        if (!mount.Start(&why))
            QSKIP(qPrintable(why));
        SettingsStore::WriteBinary(kOptions, "InitialFolder", IdListFromPath(mount.Path() + "/dead/below"));
        const auto forget = qScopeGuard([] { QFile::remove(SettingsStore::FilePath()); });
        const QString label = mount.Path() + "/alive/label.prn";
        const auto printLabel = [&label] {
            const QStringList before = CaptureFiles();
            QProcess start;
            start.start(QStringLiteral(VEXTRANE_BINARY), {"/f", label, "/pr", "Capture"});
            return start.waitForFinished(20000) && start.exitCode() == 0
                && WaitForNewCapture(before) == std::optional<QByteArray>("label bytes\n");
        };
        // Started, and the instance once its socket is there: a start before then would race it
        // for the instance's place.
        const QString socket = QString::fromStdString(instance::SocketPath(kInstanceIdentity));
        const auto startInstance = [&socket](QProcess& program) {
            program.start(QStringLiteral(VEXTRANE_BINARY), {});
            return program.waitForStarted() && QTest::qWaitFor([&socket] { return QFile::exists(socket); }, 20000);
        };
        QProcess instance;
        QVERIFY(startInstance(instance));
        QVERIFY(printLabel());

        ::kill(pid_t(instance.processId()), SIGTERM);
        // Its main thread has ended: the process is a zombie but for the reads FUSE holds.
        const QString status = QStringLiteral("/proc/%1/status").arg(instance.processId());
        QTRY_VERIFY_WITH_TIMEOUT(ReadFileBytes(status).contains("State:\tZ"), 3000);
        QVERIFY(!QFile::exists(socket));
        QProcess next;
        QVERIFY(startInstance(next));
        QVERIFY(printLabel());
        ::kill(pid_t(next.processId()), SIGTERM);

        mount.Stop();
        for (QProcess* program : {&instance, &next}) {
            QVERIFY(program->waitForFinished(10000));
            QCOMPARE(program->exitStatus(), QProcess::NormalExit);
            QCOMPARE(program->exitCode(), 0);
        }
    }
};

QTEST_MAIN(TestExplorer)
#include "tst_explorer.moc"

#include "app/commandline.h"
#include "app/passworddialog.h"
#include "app/translations.h"
#include "engine/joblog.h"
#include "engine/printworker.h"
#include "engine/sentjobs.h"
#include "frame/collapsiblepanel.h"
#include "frame/commandrouter.h"
#include "frame/firstplacement.h"
#include "frame/mainframe.h"
#include "frame/ribbonbar.h"
#include "frame/statusbar.h"
#include "frame/trayicon.h"
#include "freezingproxy.h"
#include "platform/cupsspooler.h"
#include "platform/filename.h"
#include "platform/lasterror.h"
#include "platform/reporterror.h"
#include "platform/recordingspooler.h"
#include "platform/settingsstore.h"
#include "res/commands.h"
#include "testsupport.h"
#include "views/fileview.h"
#include "views/listctrlview.h"
#include "views/jobspane.h"
#include "views/outlookbar.h"
#include "version.h"
#include "views/vextraneview.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QTreeView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QInputDialog>
#include <QAbstractItemView>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QToolButton>
#include <QScrollBar>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <numeric>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kOptions = QStringLiteral("Options");

// A spooler that offers "Capture" and records what the window asks of it.
std::shared_ptr<RecordingSpooler> UseRecordingSpooler()
{
    auto spooler = std::make_shared<RecordingSpooler>();
    spooler->SetPrinters({"Capture"});
    SetDefaultSpooler(spooler);
    return spooler;
}

QString Caption(CMainFrame& frame)
{
    return frame.View()->Queue()->headerData(0, Qt::Horizontal).toString();
}
}

class TestMainFrame : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // As the program does at its start: in the C locale, English.
    void initTestCase() { InstallTranslations(QLocale()); }

    void init()
    {
        QFile::remove(SettingsStore::FilePath());
        SetDefaultSpooler(std::make_shared<CupsSpooler>());
    }

    // Start, Stop and Pause are enabled and checked as the queue and its job are.
    void queueCommandStates()
    {
        ReportRecorder reports;
        UseRecordingSpooler();
        CMainFrame frame;
        CommandRouter* router = frame.Router();
        QTRY_VERIFY(frame.PrinterComboItems());
        QVERIFY(!router->State(ID_BUTTON_START).enabled);
        QVERIFY(!router->State(ID_BUTTON_STOP).enabled);
        QVERIFY(router->State(ID_BUTTON_PAUSE).enabled);
        QVERIFY(!router->State(ID_BUTTON_PAUSE).checked);

        QVERIFY(router->Execute(ID_BUTTON_PAUSE));
        QVERIFY(router->State(ID_BUTTON_PAUSE).checked);
        QCOMPARE(SettingsStore::ReadInt(kOptions, "Pause", 0), 1);
        frame.View()->Queue()->AppendJobRow(WriteFile(m_dir.filePath("big.prn"), PatternBytes(8 << 20, 1)), "Capture");
        QVERIFY(router->State(ID_BUTTON_START).enabled);
        // "Write Log File" goes into the next job only.
        QVERIFY(router->Execute(ID_CHECK_WRITE_LOG));
        QVERIFY(router->State(ID_CHECK_WRITE_LOG).checked);
        QCOMPARE(SettingsStore::ReadInt(kOptions, "WriteLog", 0), 1);
        QVERIFY(router->Execute(ID_BUTTON_START));
        QVERIFY(!router->State(ID_BUTTON_START).enabled);
        QVERIFY(router->State(ID_BUTTON_STOP).enabled);
        QVERIFY(router->Execute(ID_CHECK_WRITE_LOG)); // off while the job runs: it keeps its copy
        QVERIFY(router->Execute(ID_BUTTON_STOP));
        QTRY_VERIFY(!g_bPrinting);
        QTRY_COMPARE(LiveWorkerCount(), 0);
        QVERIFY(!router->State(ID_BUTTON_STOP).enabled);
        QVERIFY(reports.Reports().isEmpty());
        frame.ExitApplication();
    }

    // Each option is checked and stored as it is toggled; "start with the session" also writes
    // and removes the autostart entry.
    void optionsAreStoredAsToggled()
    {
        UseRecordingSpooler();
        CMainFrame frame;
        CommandRouter* router = frame.Router();
        for (const auto& [id, name] : {std::pair{unsigned(ID_CHECK_START_HIDDEN), "StartHidden"},
                                       std::pair{unsigned(ID_CHECK_CLOSE_NA), "CloseToNotificarionArea"},
                                       std::pair{unsigned(ID_CHECK_MINIMIZE_NA), "MinimizeToNotificarionArea"},
                                       std::pair{unsigned(ID_CHECK_BALLOON_NOTIFICATIONS), "BalloonNotifications"},
                                       std::pair{unsigned(ID_CHECK_START_WITH_WINDOWS), "StartWithWindows"}}) {
            QVERIFY(!router->State(id).checked);
            QVERIFY(router->Execute(id));
            QVERIFY(router->State(id).checked);
            QCOMPARE(SettingsStore::ReadInt(kOptions, name, 0), 1);
        }
        QVERIFY(QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/Vextrane.desktop"));
        QVERIFY(router->Execute(ID_CHECK_START_WITH_WINDOWS));
        QVERIFY(!QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/Vextrane.desktop"));
        QCOMPARE(SettingsStore::ReadInt(kOptions, "StartWithWindows", 0), 0);
        frame.ExitApplication();
    }

    // The pane and status bar toggles follow the panes.
    void viewTogglesFollowThePanes()
    {
        UseRecordingSpooler();
        CMainFrame frame;
        CommandRouter* router = frame.Router();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(router->State(ID_VIEW_STATUS_BAR).checked);
        QVERIFY(router->Execute(ID_VIEW_STATUS_BAR));
        QVERIFY(!frame.StatusPanes()->isVisible());
        QVERIFY(!router->State(ID_VIEW_STATUS_BAR).checked);
        QVERIFY(router->Execute(ID_VIEW_CONTENTS_PANE));
        QVERIFY(!frame.ContentsPane()->isVisible());
        QVERIFY(!router->State(ID_VIEW_CONTENTS_PANE).checked);
        frame.ExitApplication();

        // Both stay as they were left at the next start: the status bar is part of the layout.
        CMainFrame next;
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QVERIFY(!next.StatusPanes()->isVisible());
        QVERIFY(!next.ContentsPane()->isVisible());
        QVERIFY(!next.Router()->State(ID_VIEW_STATUS_BAR).checked);
        next.ExitApplication();
    }

    // "Start and Stay Hidden" on a desktop without a notification area (offscreen has none): the
    // window starts minimised in the task bar rather than nowhere, and a later start without a
    // job brings it forward; one with a job leaves it where it is.
    void startHiddenWithoutATray()
    {
        UseRecordingSpooler();
        Settings::Write(Settings::kStartHidden, 1);
        CMainFrame frame;
        QVERIFY(!frame.Tray()->IconShown());
        frame.ShowAtStart();
        QVERIFY(frame.isVisible());
        QVERIFY(frame.isMinimized());
        QVERIFY(frame.m_bHidden);
        QVERIFY(frame.Router()->Execute(ID_BUTTON_PAUSE)); // hold the queue
        QVERIFY(frame.OnForwardedCommandLine(ParseCommandLineArgs({"vextrane", "/f", "/tmp/held.prn"})));
        QVERIFY(frame.isMinimized());
        QVERIFY(frame.OnForwardedCommandLine(ParseCommandLineArgs({"vextrane"})));
        QTRY_VERIFY(!frame.isMinimized() && frame.isVisible());
        QVERIFY(!frame.m_bHidden);
        frame.ExitApplication();
    }

    // A job whose path is longer than the window is wide: the status bar shortens it, and the
    // window keeps the width the user gave it.
    void longPathKeepsTheWindowWidth()
    {
        ReportRecorder reports;
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QTRY_VERIFY(frame.PrinterComboItems());
        const int width = frame.width();
        QString folder = m_dir.path();
        while (folder.size() < 1000)
            folder += "/" + QString(200, QLatin1Char('d'));
        QVERIFY(QDir().mkpath(folder));
        const QString file = WriteFile(folder + "/label.prn", "long path");
        QSignalSpy started(frame.View()->Runner(), &QueueRunner::jobStarted);
        const QStringList before = CaptureFiles();
        frame.QueueCommandLine(ParseCommandLineArgs({"vextrane", "/f", file, "/pr", "Capture"}));
        QVERIFY(started.count() == 1 || started.wait(10000));
        QCOMPARE(frame.StatusPanes()->InformationPane()->FullText(), file);
        QVERIFY(frame.StatusPanes()->InformationPane()->text().size() < file.size());
        QCOMPARE(WaitForNewCapture(before), std::optional<QByteArray>("long path"));
        QCoreApplication::processEvents();
        QCOMPARE(frame.width(), width);
        QVERIFY(reports.Reports().isEmpty());
        frame.ExitApplication();
    }

    void updatesRestWhileTheLoopSleeps()
    {
        CommandRouter router;
        int updates = 0;
        router.OnUpdate(ID_BUTTON_START, [&updates](CommandState&) { ++updates; });
        // Idle: one update before each sleep of the loop, and no wake-ups of the router's own.
        int sleeps = 0;
        const QMetaObject::Connection counting = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [&sleeps] { ++sleeps; });
        QEventLoop idle;
        QTimer::singleShot(1000, &idle, &QEventLoop::quit);
        idle.exec();
        disconnect(counting);
        QVERIFY2(updates <= sleeps + 1, qPrintable(QStringLiteral("%1 updates, %2 sleeps").arg(updates).arg(sleeps)));
        // A loop that is kept busy and never sleeps still sees the states follow.
        updates = 0;
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 1000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        QVERIFY2(updates >= 3, qPrintable(QString::number(updates)));
    }

    void queueList()
    {
        ReportRecorder reports;
        CMainFrame frame;
        QueueModel* queue = frame.View()->Queue();
        CMFCListCtrlView* list = frame.View()->List();
        QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Print Queue (0 Items)"));
        frame.Router()->Execute(ID_BUTTON_PAUSE); // hold the queue
        for (int i = 0; i < 4; ++i)
            queue->AppendJobRow(QStringLiteral("/tmp/row%1").arg(i), "Capture");
        QCOMPARE(Caption(frame), QStringLiteral("Print Queue (4 Items)"));
        list->selectionModel()->select(queue->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list->selectionModel()->select(queue->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(frame.Router()->Execute(ID_DELETE_ITEMS));
        QCOMPARE(queue->rowCount(), 2);
        QCOMPARE(queue->Row(0).file, QStringLiteral("/tmp/row0"));
        QCOMPARE(queue->Row(1).file, QStringLiteral("/tmp/row2"));
        QCOMPARE(Caption(frame), QStringLiteral("Print Queue (2 Items)"));
        QVERIFY(frame.Router()->Execute(ID_DELETE_ALL_ITEMS));
        QCOMPARE(Caption(frame), QStringLiteral("Print Queue (0 Items)"));

        list->SetScrollBarWidth(17);
        list->UpdateColumnWidths(600);
        QCOMPARE(list->columnWidth(0), 291);
        QCOMPARE(list->columnWidth(1), 145);
        QCOMPARE(list->columnWidth(2), 145);

        // No menu on empty space; a menu on a row.
        queue->AppendJobRow(QStringLiteral("/tmp/x"), "Capture");
        frame.resize(900, 600);
        frame.show();
        // Rows enough for a vertical scroll bar bring no horizontal one: the columns fit the
        // client area, frame and scroll bar taken off.
        list->SetScrollBarWidth(-1);
        for (int i = 0; i < 200; ++i)
            queue->AppendJobRow(QStringLiteral("/tmp/fill%1").arg(i), "Capture");
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        queue->RemoveRowSet([] { std::vector<int> rows(200); std::iota(rows.begin(), rows.end(), 1); return rows; }());
        QCOMPARE(queue->rowCount(), 1);
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QSignalSpy menus(list, &CMFCListCtrlView::contextMenuRequested);
        const QRect row = list->visualRect(queue->index(0, 0));
        const QPoint empty(10, row.bottom() + 40);
        QContextMenuEvent below(QContextMenuEvent::Mouse, empty, list->viewport()->mapToGlobal(empty));
        QApplication::sendEvent(list->viewport(), &below);
        QCOMPARE(menus.size(), 0);
        QStringList items;
        QTimer::singleShot(100, [&items] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                for (QAction* action : popup->actions())
                    items << action->text();
                popup->close();
            }
        });
        QContextMenuEvent onRow(QContextMenuEvent::Mouse, row.center(), list->viewport()->mapToGlobal(row.center()));
        QApplication::sendEvent(list->viewport(), &onRow);
        QCOMPARE(menus.size(), 1);
        QCOMPARE(items, QStringList({"Delete &Item(s)\tCtrl+I", "Delete &All Items\tCtrl+A"}));
        // The menu key: nothing without a current row, and at the current row's label with one.
        queue->AppendJobRow(QStringLiteral("/tmp/y"), "Capture");
        list->setFocus();
        list->setCurrentIndex({});
        // Any menu that opens is closed again, so that a wrong one fails the test rather than
        // holding it.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        closer.start(50);
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(list, &key);
        QCOMPARE(menus.size(), 1);
        list->setCurrentIndex(queue->index(1, 2));
        QApplication::sendEvent(list, &key);
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus.last().at(0).toPoint(), list->viewport()->mapToGlobal(list->visualRect(queue->index(1, 0)).center()));
        frame.ExitApplication();
    }

    // Once the program is ending, a later start's command line is not taken (its sender then
    // starts an instance of its own); before, it is queued.
    void forwardedWhileEndingIsNotTaken()
    {
        CMainFrame frame;
        QVERIFY(frame.Router()->Execute(ID_BUTTON_PAUSE)); // hold the rows
        const SwitchTable job = ParseCommandLineArgs({"vextrane", "/f", "/tmp/late.prn", "/pr", "Capture"});
        QVERIFY(frame.OnForwardedCommandLine(job));
        QCOMPARE(frame.View()->Queue()->rowCount(), 1);
        frame.ExitApplication();
        QVERIFY(!frame.OnForwardedCommandLine(job));
        QCOMPARE(frame.View()->Queue()->rowCount(), 1);
    }

    // The jobs pane shows what became of each job at the spooler: completed, waiting with the
    // spooler's reason, canceled from the pane; "Print Again" queues the same job; the pane
    // and its entries are there again at the next start.
    void jobsPaneFollowsTheSpooler()
    {
        ReportRecorder reports;
        const QString label = WriteFile(m_dir.filePath("pane label.prn"), "label for the pane");
        int earlier = 0;
        {
            CMainFrame frame;
            frame.resize(1100, 760);
            QVERIFY(frame.JobsPane()->isVisibleTo(&frame));
            SentJobs* jobs = frame.Jobs();
            earlier = jobs->rowCount(); // sent by the tests before
            const QStringList before = CaptureFiles();
            const SwitchTable print = ParseCommandLineArgs({"vextrane", "/f", label, "/pr", "Capture", "/esc", "x1bx40"});
            QVERIFY(frame.OnForwardedCommandLine(print));
            for (const char* name : {"to nobody.prn", "cancel me.prn"})
                QVERIFY(frame.OnForwardedCommandLine(ParseCommandLineArgs({"vextrane", "/f", WriteFile(m_dir.filePath(name), "x"), "/pr", "Refuse"})));
            QTRY_COMPARE_WITH_TIMEOUT(jobs->rowCount(), earlier + 3, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(jobs->Job(2).state, int(SpoolerJobStatus::Completed), 15000);
            QCOMPARE(WaitForNewCapture(before), std::optional<QByteArray>("\x1b\x40label for the pane"));
            QTRY_VERIFY_WITH_TIMEOUT(jobs->Job(1).reason.contains("unavailable"), 15000);
            QCOMPARE(jobs->Job(0).file, m_dir.filePath("cancel me.prn"));
            QTRY_COMPARE(frame.StatusPanes()->WaitingPane()->text(), "2 jobs waiting at the spooler");
            // Told once at the icon when it has not moved for a while, never again.
            QTRY_VERIFY_WITH_TIMEOUT(frame.AlertCount() >= 1, 2 * SentJobs::kStuckMs + 5000);
            const int alerts = frame.AlertCount();
            emit frame.JobsPane()->cancelRequested(jobs->Job(0).spoolerJobId);
            QTRY_COMPARE_WITH_TIMEOUT(jobs->Job(0).state, int(SpoolerJobStatus::Canceled), 15000);
            QTRY_COMPARE(frame.StatusPanes()->WaitingPane()->text(), "1 job waiting at the spooler");
            QTest::qWait(2000);
            QCOMPARE(frame.AlertCount(), alerts); // canceled here: no news
            QCOMPARE(jobs->data(jobs->index(0, SentJobs::State)).toString(), "Canceled");
            QCOMPARE(jobs->data(jobs->index(2, SentJobs::State)).toString(), "Completed");
            QVERIFY(jobs->data(jobs->index(1, SentJobs::Reason)).toString().contains("unavailable"));
            QVERIFY(frame.grab().save(QStringLiteral("jobs-pane.png")));

            QVERIFY(frame.Router()->Execute(ID_BUTTON_PAUSE)); // hold the row to look at it
            emit frame.JobsPane()->printAgainRequested(jobs->Job(2));
            QCOMPARE(frame.View()->Queue()->rowCount(), 1);
            const QueueRow& again = frame.View()->Queue()->Row(0);
            QCOMPARE(again.file, label);
            QCOMPARE(again.printer, "Capture");
            QCOMPARE(again.escCommands, "x1bx40");
            QVERIFY(frame.Router()->Execute(ID_DELETE_ALL_ITEMS));

            // A row that fails stays on top with a warning sign.
            frame.View()->Queue()->AppendJobRow(label, QStringLiteral("Zebra-Typo"));
            QVERIFY(frame.Router()->Execute(ID_BUTTON_START));
            QTRY_VERIFY(!frame.View()->Queue()->Row(0).failure.isEmpty());
            QCOMPARE(reports.Reports().size(), 1);
            QVERIFY(frame.View()->grab().save(QStringLiteral("failed-row.png")));
            QVERIFY(frame.Router()->Execute(ID_DELETE_ALL_ITEMS));

            // The waiting job goes, so that later tests find the queue idle.
            QVERIFY(DefaultSpooler().CancelSpoolerJob(jobs->Job(1).spoolerJobId));
            QTRY_COMPARE_WITH_TIMEOUT(jobs->Job(1).state, int(SpoolerJobStatus::Canceled), 15000);
            QVERIFY(!frame.StatusPanes()->WaitingPane()->isVisibleTo(&frame));
            QVERIFY(frame.Router()->Execute(ID_VIEW_JOBS_PANE));
            QVERIFY(!frame.JobsPane()->isVisibleTo(&frame));
            QVERIFY(frame.Router()->Execute(ID_VIEW_JOBS_PANE));
            frame.ExitApplication();
        }
        CMainFrame frame;
        QCOMPARE(frame.Jobs()->rowCount(), earlier + 3);
        QCOMPARE(frame.Jobs()->Job(2).file, label);
        QVERIFY(frame.JobsPane()->isVisibleTo(&frame));
        QCOMPARE(reports.Reports().size(), 1); // the unknown printer's
    }

    // Files dropped from a file manager are queued with the selected printer and print byte for
    // byte; folders, other machines' files and missing ones are left out, and a drag of nothing
    // printable is refused. The source keeps its files.
    void filesDroppedOnTheQueue()
    {
        ReportRecorder reports;
        CMainFrame frame;
        frame.m_strPrinterName = QStringLiteral("Capture");
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QWidget* target = frame.View()->List()->viewport();
        const QPoint at(20, 20);
        const QString file = WriteFile(m_dir.filePath("dropped.prn"), "dropped label");
        const QByteArray latin1Name = QFile::encodeName(m_dir.path()) + "/caf\xe9.prn";
        QVERIFY(WriteFileNamed(latin1Name, "named in Latin-1"));
        const auto removeLatin1 = qScopeGuard([&] { ::unlink(latin1Name.constData()); });

        QMimeData folderOnly;
        folderOnly.setUrls({QUrl::fromLocalFile(m_dir.path())});
        QDragEnterEvent refused(at, Qt::CopyAction | Qt::MoveAction, &folderOnly, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &refused);
        QVERIFY(!refused.isAccepted());

        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(m_dir.path()), QUrl(QStringLiteral("https://example.com/a.prn")),
                       QUrl::fromLocalFile(m_dir.filePath("missing.prn")), QUrl::fromLocalFile(file),
                       QUrl::fromEncoded("file://" + latin1Name.toPercentEncoding("/"))});
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QVERIFY(frame.Router()->Execute(ID_BUTTON_PAUSE)); // hold the rows to look at them
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QueueModel* queue = frame.View()->Queue();
        QTRY_COMPARE(queue->rowCount(), 2);
        QCOMPARE(queue->Row(0).file, file);
        QCOMPARE(EncodeFileName(queue->Row(1).file), latin1Name);
        for (int row : {0, 1}) {
            QCOMPARE(queue->Row(row).printer, QStringLiteral("Capture"));
            QCOMPARE(queue->Row(row).escCommands, QString());
        }

        const QStringList before = CaptureFiles();
        QVERIFY(frame.Router()->Execute(ID_BUTTON_PAUSE));
        QVERIFY(frame.Router()->Execute(ID_BUTTON_START));
        QTRY_COMPARE_WITH_TIMEOUT(CaptureFiles().size(), before.size() + 2, 20000);
        QStringList added = CaptureFiles();
        for (const QString& old : before)
            added.removeOne(old);
        added.sort();
        QCOMPARE(ReadFileBytes(CaptureDir() + "/" + added[0]), QByteArray("dropped label"));
        QCOMPARE(ReadFileBytes(CaptureDir() + "/" + added[1]), QByteArray("named in Latin-1"));
        QTRY_COMPARE(frame.View()->Queue()->rowCount(), 0);
        QVERIFY(QFile::exists(file));
        QVERIFY2(reports.Reports().isEmpty(), reports.Reports().isEmpty() ? "" : qPrintable(reports.Reports()[0].details));
        frame.ExitApplication();
    }

    // A first start centres the window, but keeps its top-left corner (and so its title bar) on a
    // screen smaller than the window: the offscreen screen is 800 by 800.
    void firstPlacementFitsTheScreen()
    {
        // The offscreen screen is narrower than the usual first size.
        CMainFrame frame;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(area.width() < kFirstSize.width());
        QCOMPARE(frame.size(), QSize(area.width() - kFrameRoom.width(), kFirstSize.height()));
        QVERIFY(area.contains(frame.geometry()));
        QCOMPARE(frame.geometry().center(), area.center());
    }

    // A print server that takes the connection and never answers (a hung or overloaded one)
    // holds up neither the window nor its end: a command-line job waits for the printer list
    // while the window goes on, and the window closes without waiting for the list. The spooler
    // gives up on such a server only after a minute.
    void hungPrintServerHoldsNothingUp()
    {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("cups.sock")));
        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QVERIFY(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(listen(listener, 8) == 0);
        const CupsServerOverride toSilentServer(path);
        const auto guard = qScopeGuard([&] { close(listener); });
        ReportRecorder reports;
        const QString file = WriteFile(m_dir.filePath("held.prn"), "held");
        QElapsedTimer clock;
        clock.start();
        {
            CMainFrame frame;
            frame.QueueCommandLine(ParseCommandLineArgs({"vextrane", "/f", file, "/pr", "Capture"}));
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            QTest::qWait(500);
            QCOMPARE(frame.View()->Queue()->rowCount(), 1);
            QVERIFY(!g_bPrinting);
            frame.ExitApplication();
        }
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(reports.Reports().isEmpty());
    }

    // Stop or exit while a job waits for a server that has hung with the document half sent: the
    // job is cut loose once it has waited three seconds, with its report. Before, both waited for
    // the library's time-out.
    void hungServerMidJobIsCutLoose_data()
    {
        QTest::addColumn<unsigned>("command");
        QTest::newRow("Stop") << unsigned(ID_BUTTON_STOP);
        QTest::newRow("Exit") << unsigned(ID_APP_EXIT);
    }
    void hungServerMidJobIsCutLoose()
    {
        QFETCH(unsigned, command);
        ReportRecorder reports;
        // Sent whole into the sockets' buffers: the job then waits for the server's answer.
        const QString file = WriteFile(m_dir.filePath("hung.prn"), PatternBytes(2 << 20));
        FreezingProxy proxy(1 << 20);
        QVERIFY(!proxy.server().isEmpty());
        const CupsServerOverride toProxy(proxy.server());
        QElapsedTimer clock;
        {
            CMainFrame frame;
            frame.QueueCommandLine(ParseCommandLineArgs({"vextrane", "/f", file, "/pr", "Capture"}));
            frame.show();
            QTRY_VERIFY_WITH_TIMEOUT(proxy.Frozen(), 20000);
            QVERIFY(g_bPrinting);
            clock.start();
            frame.Router()->Execute(command);
            QTRY_VERIFY_WITH_TIMEOUT(!g_bPrinting, 10000);
            QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
            if (command == ID_BUTTON_STOP)
                frame.ExitApplication();
        }
        QCOMPARE(reports.Reports().size(), 1);
        // Cut off while the end of the document was on its way, or while its answer was awaited.
        QVERIFY2(QStringList({"cupsWriteRequestData", "cupsFinishDocument"}).contains(reports.Reports()[0].operation),
                 qPrintable(reports.Reports()[0].operation));
        QCOMPARE(reports.Reports()[0].code, uint(ECANCELED));
    }

    // A server that wants a password asks the user over the window; a wrong one is asked again,
    // a declined one fails the job with the server's answer, and exit closes a prompt on show.
    void passwordAskedOverTheWindow()
    {
        const SandboxOverLoopback loopback;
        QVERIFY(!loopback.server().isEmpty());
        const auto guard = qScopeGuard([] { SetCupsPasswordPrompt({}); });
        InstallPasswordDialog();
        ReportRecorder reports;
        const QStringList before = CaptureFiles();
        const QString file = WriteFile(m_dir.filePath("locked.prn"), "locked");
        // The prompt runs its own event loop: it is answered from a timer, in turn.
        QList<std::function<void(QInputDialog*)>> answers;
        QTimer answerer;
        answerer.callOnTimeout([&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible() && !answers.isEmpty())
                answers.takeFirst()(dialog);
        });
        answerer.start(20);
        {
            CMainFrame frame;
            QString seen;
            answers << [&](QInputDialog* dialog) {
                seen = QStringList{dialog->windowTitle(), dialog->labelText()}.join('|');
                QCOMPARE(dialog->parentWidget(), &frame);
                QCOMPARE(dialog->textEchoMode(), QLineEdit::Password);
                dialog->grab().save(QStringLiteral("password.png"));
                dialog->setTextValue(QStringLiteral("not the password"));
                dialog->accept();
            } << [](QInputDialog* dialog) { dialog->reject(); };
            frame.QueueCommandLine(ParseCommandLineArgs({"vextrane", "/f", file, "/pr", "Locked"}));
            frame.show();
            QTRY_VERIFY_WITH_TIMEOUT(answers.isEmpty() && !g_bPrinting, 20000);
            QVERIFY2(seen.startsWith(QLatin1String("Vextrane|")) && seen.contains(QLatin1String("127.0.0.1")), qPrintable(seen));
            QCOMPARE(reports.Reports().size(), 1);
            QCOMPARE(reports.Reports().first().operation, QStringLiteral("cupsCreateJob"));
            QCOMPARE(frame.View()->Queue()->rowCount(), 1);

            // Started again, the job waits on the prompt while the program ends.
            answers << [&](QInputDialog*) { frame.ExitApplication(); };
            QVERIFY(frame.Router()->Execute(ID_BUTTON_START));
            QTRY_VERIFY_WITH_TIMEOUT(answers.isEmpty() && !frame.isVisible(), 20000);
            QVERIFY(!QApplication::activeModalWidget());
            QVERIFY(!g_bPrinting);
        }
        QCOMPARE(CaptureFiles(), before);
    }

    // A user who never chose a printer starts at the server's default one; a chosen one stays.
    // The default is set on a sandbox of this test's own, so no other test sees it.
    void firstStartSelectsTheDefaultPrinter()
    {
        const QString sandbox = m_dir.filePath(QStringLiteral("default-sandbox"));
        const auto stop = qScopeGuard([&] { QProcess::execute(QStringLiteral(CUPS_SANDBOX), {QStringLiteral("stop"), sandbox}); });
        QCOMPARE(QProcess::execute(QStringLiteral(CUPS_SANDBOX), {QStringLiteral("start"), sandbox}), 0);
        const QByteArray socket = QFile::encodeName(sandbox + QStringLiteral("/cups.sock"));
        QCOMPARE(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-h"), QString::fromLocal8Bit(socket), QStringLiteral("-d"), QStringLiteral("Capture")}), 0);
        const CupsServerOverride server(socket);
        ReportRecorder reports;
        for (const QString& stored : {QString(), QStringLiteral("Refuse")}) {
            if (!stored.isEmpty())
                Settings::Write(Settings::kPrinterName, stored);
            CMainFrame frame;
            QComboBox* combo = frame.Ribbon()->PrinterCombo();
            frame.show();
            QTRY_VERIFY(combo->count() >= 3);
            const QString expected = stored.isEmpty() ? QStringLiteral("Capture") : stored;
            QCOMPARE(combo->currentText(), expected);
            QCOMPARE(frame.m_strPrinterName, expected);
            frame.ExitApplication();
        }
        QVERIFY(reports.Reports().isEmpty());
    }

    void printerCombo()
    {
        ReportRecorder reports;
        {
            // The spooler's list comes after the window has painted; the text shown stays.
            CMainFrame frame;
            QComboBox* combo = frame.Ribbon()->PrinterCombo();
            QCOMPARE(combo->currentText(), QStringLiteral("Select printer"));
            frame.show();
            QTRY_VERIFY(combo->count() >= 3);
            QCOMPARE(combo->currentIndex(), -1);
            QCOMPARE(combo->currentText(), QStringLiteral("Select printer"));
            QCOMPARE(frame.m_strPrinterName, QStringLiteral("Select printer"));
            // A name longer than the box shows whole in the open list.
            const QString longName = QStringLiteral("Warehouse-Label-Printer-Zebra-ZT410-Floor-2");
            combo->addItem(longName);
            combo->showPopup();
            QTRY_VERIFY(combo->view()->isVisible());
            QVERIFY(combo->view()->viewport()->width() >= combo->view()->fontMetrics().horizontalAdvance(longName));
            combo->hidePopup();
            frame.ExitApplication();
        }
        SettingsStore::WriteString(kOptions, "PrinterName", "cAPTURE");
        {
            // A job about to start asks for the list before the window paints, and gets it soon.
            CMainFrame frame;
            QComboBox* combo = frame.Ribbon()->PrinterCombo();
            QVERIFY(!frame.PrinterComboItems());
            QTRY_VERIFY(frame.PrinterComboItems() && frame.PrinterComboItems()->contains(QStringLiteral("Capture")));
            QCOMPARE(combo->currentText(), QStringLiteral("Capture"));
            QCOMPARE(frame.m_strPrinterName, QStringLiteral("cAPTURE"));
            // Picking an item stores it.
            combo->setCurrentIndex(combo->findText("Refuse"));
            QVERIFY(frame.Router()->Execute(ID_COMBO_PRINTERS));
            QCOMPARE(frame.m_strPrinterName, QStringLiteral("Refuse"));
            QCOMPARE(SettingsStore::ReadString(kOptions, "PrinterName", ""), QStringLiteral("Refuse"));
            frame.ExitApplication();
        }
        QVERIFY(reports.Reports().isEmpty());
    }

    // A window narrower than even the folded panels scrolls them instead of squeezing them over
    // one another, and gives the scroll bar's height back once it is wide again.
    void narrowWindowScrollsTheRibbon()
    {
        ReportRecorder reports;
        CMainFrame frame;
        // Wide from the start: its first size on the offscreen screen is narrower than the ribbon.
        frame.resize(1400, 700);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QTRY_COMPARE(frame.width(), 1400);
        RibbonBar* ribbon = frame.Ribbon();
        const int natural = ribbon->height();
        // As narrow as the window goes: Options folds whole and fits, Home still scrolls.
        constexpr int kNarrow = 240;
        ribbon->SetCurrentCategory(1);
        frame.resize(kNarrow, 700);
        QTRY_VERIFY(ribbon->PanelOf(ID_DIRECT_PRINTERS)->Collapsed() && ribbon->PanelOf(ID_CHECK_START_HIDDEN)->Collapsed());
        QCOMPARE(ribbon->height(), natural);
        frame.resize(1400, 700);
        QTRY_VERIFY(!ribbon->PanelOf(ID_CHECK_START_HIDDEN)->Collapsed());
        ribbon->SetCurrentCategory(0);
        frame.resize(kNarrow, 700);
        QTRY_VERIFY(ribbon->height() > natural);
        frame.resize(1400, 700);
        QTRY_COMPARE(ribbon->height(), natural);
        ribbon->SetCurrentCategory(0);
        frame.resize(kNarrow, 700);
        QTRY_VERIFY(ribbon->height() > natural);
        QRect previous;
        for (unsigned id : {ID_VIEW_UP, ID_STARTUP_FOLDER, ID_BUTTON_START, ID_BUTTON_SCHEDULE, ID_COMBO_PRINTERS}) {
            QToolButton* button = ribbon->PanelOf(id)->Button();
            QVERIFY(ribbon->PanelOf(id)->Collapsed());
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(QString::number(id)));
            const QRect rect(button->mapTo(ribbon, QPoint()), button->size());
            QVERIFY2(rect.left() >= previous.right(), qPrintable(QString::number(id)));
            previous = rect;
        }
    }

    void keyTipsRunStart()
    {
        ReportRecorder reports;
        CMainFrame frame;
        // Wide enough for every panel to be open (folded ones have tips of their own).
        frame.resize(1400, 700);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.activateWindow();
        QTRY_VERIFY(frame.isActiveWindow());
        frame.Router()->Execute(ID_BUTTON_PAUSE);
        frame.View()->Queue()->AppendJobRow(WriteFile(m_dir.filePath("k.prn"), "keytip"), "Capture");
        frame.Ribbon()->SetCurrentCategory(1);
        const QStringList before = CaptureFiles();
        QTest::keyPress(&frame, Qt::Key_Alt);
        QTest::keyRelease(&frame, Qt::Key_Alt);
        QVERIFY(frame.Ribbon()->VisibleKeyTips().contains("H"));
        QTest::keyClick(&frame, Qt::Key_H);
        QCOMPARE(frame.Ribbon()->CurrentCategory(), 0);
        QVERIFY(frame.Ribbon()->VisibleKeyTips().contains("T"));
        QTest::keyClick(&frame, Qt::Key_T);
        QVERIFY(frame.Ribbon()->VisibleKeyTips().isEmpty());
        QVERIFY2(reports.Reports().isEmpty(), reports.Reports().isEmpty() ? "" : qPrintable(reports.Reports()[0].details));
        QTRY_COMPARE(frame.View()->Queue()->rowCount(), 0);
        QCOMPARE(WaitForNewCapture(before), std::optional<QByteArray>("keytip"));
        // Esc backs out one level at a time.
        QTest::keyPress(&frame, Qt::Key_Alt);
        QTest::keyRelease(&frame, Qt::Key_Alt);
        QTest::keyClick(&frame, Qt::Key_O);
        QCOMPARE(frame.Ribbon()->CurrentCategory(), 1);
        QTest::keyClick(&frame, Qt::Key_Escape);
        QVERIFY(frame.Ribbon()->VisibleKeyTips().contains("O"));
        QTest::keyClick(&frame, Qt::Key_Escape);
        QVERIFY(frame.Ribbon()->VisibleKeyTips().isEmpty());
        frame.ExitApplication();
    }

    void statusBarAndScreenshot()
    {
        ReportRecorder reports;
        CMainFrame frame;
        frame.resize(1100, 640);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.StatusPanes()->InformationPane()->text(), QStringLiteral("Ready"));
        QTRY_VERIFY(frame.Router()->Action(ID_VIEW_NAVIGATION_PANE)->isChecked());
        QCOMPARE(frame.StatusPanes()->CompletionPane()->text(), QStringLiteral("0 % Complete"));
        QCOMPARE(frame.StatusPanes()->ProgressBar()->size(), QSize(90, 22));
        QCOMPARE(frame.StatusPanes()->Elements().size(), 4);
        QCOMPARE(StatusBar::ClockText(QDateTime(QDate(2026, 12, 8), QTime(0, 0))),
                 QLocale().toString(QDate(2026, 12, 8), QLocale::ShortFormat));
        // The clock rests while the window is hidden, and is right at once when it shows again.
        auto* clock = frame.StatusPanes()->findChild<QTimer*>(QStringLiteral("clock"));
        QVERIFY(clock && clock->isActive());
        frame.hide();
        QVERIFY(!clock->isActive());
        frame.StatusPanes()->DateTimePane()->clear();
        const QString before = StatusBar::ClockText(QDateTime::currentDateTime());
        frame.show();
        const QString after = StatusBar::ClockText(QDateTime::currentDateTime());
        QVERIFY(clock->isActive());
        QVERIFY(frame.StatusPanes()->DateTimePane()->text() == before || frame.StatusPanes()->DateTimePane()->text() == after);
        // Three rows, the first one printing.
        frame.Router()->Execute(ID_BUTTON_PAUSE);
        // Each chunk waits for the window, so on a busy machine a large file would take minutes to
        // reach the shot.
        const QString big = WriteFile(m_dir.filePath("Label sheet 01.prn"), PatternBytes(4 << 20, 3));
        frame.View()->Queue()->AppendJobRow(big, "Capture", "x1bx40");
        frame.View()->Queue()->AppendJobRow(m_dir.filePath("Receipt 02.prn"), "Capture");
        frame.View()->Queue()->AppendJobRow(m_dir.filePath("Dot matrix 03.prn"), "Этикетки-标签", "x1bx21x05");
        bool shot = false;
        QString shown;
        frame.StatusPanes()->ProgressBar()->setProperty("x", 0);
        connect(frame.StatusPanes()->ProgressBar(), &QProgressBar::valueChanged, &frame, [&](int value) {
            if (!shot && value >= 30) {
                shot = true;
                frame.Router()->UpdateAll();
                shown = frame.StatusPanes()->InformationPane()->text();
                frame.grab().save(QStringLiteral("mainframe.png"));
                frame.Router()->Execute(ID_BUTTON_STOP);
            }
        });
        QVERIFY(frame.Router()->Execute(ID_BUTTON_START));
        QTRY_VERIFY_WITH_TIMEOUT(shot, 30000);
        QCOMPARE(shown, big);
        QTRY_VERIFY(!g_bPrinting);
        QTRY_COMPARE(frame.StatusPanes()->InformationPane()->text(), QStringLiteral("Ready"));
        QVERIFY(QFileInfo(QStringLiteral("mainframe.png")).size() > 0);
        frame.ExitApplication();
    }

    void aboutAndHelpBoxes()
    {
        ReportRecorder reports;
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QString version;
        QTimer::singleShot(100, [&version] {
            auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!about)
                return;
            version = about->findChild<QLabel*>("version")->text();
            QTest::keyClick(about, Qt::Key_Escape);
        });
        QVERIFY(frame.Router()->Execute(ID_APP_ABOUT));
        QCOMPARE(version, QStringLiteral("Version %1 (64-bit)").arg(QLatin1String(kProductVersion)));

        QVERIFY(frame.Router()->Execute(ID_HELP_CLP));
        QCOMPARE(reports.Reports().size(), 1);
        const ErrorReport box = reports.Reports()[0];
        QVERIFY(box.information);
        QCOMPARE(box.mainInstruction, QStringLiteral("Command Line Parameters"));
        QVERIFY(box.content.startsWith(QStringLiteral("Usage:\nvextrane [/f [File name]]")));
        QCOMPARE(box.details, QStringLiteral("Example:\nvextrane /f \"/home/ann/Labels/Print Me.prn\" /pr Epson_DFX-9000 /esc x1bx21x05"));
        // No job logged yet: the log cannot be opened.
        QVERIFY(frame.Router()->Execute(ID_VEXTRANE_LOG));
        QCOMPARE(reports.Reports().size(), 2);
        QCOMPARE(reports.Reports()[1].operation, QStringLiteral("stat"));
        QCOMPARE(reports.Reports()[1].code, 2u);
        QVERIFY(reports.Reports()[1].content.endsWith(QStringLiteral("\n\nFile: ") + GetLogFilePath()));
        // Help is the page installed with the program: without one, the report says which is missing.
        QVERIFY(frame.Router()->Execute(ID_HELP_INDEX));
        QCOMPARE(reports.Reports().size(), 3);
        QCOMPARE(reports.Reports()[2].mainInstruction, QStringLiteral("Error ENOENT (2)"));
        QVERIFY(reports.Reports()[2].content.endsWith(QStringLiteral("File: vextrane/help/index.html")));
        // Installed (here in the XDG data folder), F1 hands it to xdg-open, offline, as a file.
        const QString installed = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/vextrane/help/index.html");
        QVERIFY(QDir().mkpath(QFileInfo(installed).path()));
        QVERIFY(QFile::copy(QStringLiteral(HELP_PAGE), installed));
        const QString bin = m_dir.filePath(QStringLiteral("opener-bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString opened = m_dir.filePath(QStringLiteral("opened.txt"));
        WriteFile(bin + QStringLiteral("/xdg-open"), QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(opened).toUtf8());
        QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        qputenv("PATH", QFile::encodeName(bin));
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_F1);
        QTRY_COMPARE(ReadFileBytes(opened), QFile::encodeName(QFileInfo(installed).canonicalFilePath()));
        QCOMPARE(reports.Reports().size(), 3);
        QVERIFY(ReadFileBytes(installed).contains("lpd://HOST[:PORT]/QUEUE"));
        // A desktop with no program to open it (no xdg-open, no browser) is told so.
        QFile::remove(bin + QStringLiteral("/xdg-open"));
        QVERIFY(frame.Router()->Execute(ID_HELP_INDEX));
        QCOMPARE(reports.Reports().size(), 4);
        QCOMPARE(reports.Reports()[3].operation, QStringLiteral("xdg-open"));
        QCOMPARE(reports.Reports()[3].mainInstruction, QStringLiteral("Error ENOENT (2)"));
        QVERIFY(reports.Reports()[3].content.startsWith(QStringLiteral("No program could be started to open it (xdg-open is missing).\n\nFile: ")));
        frame.ExitApplication();
    }

    // The real program: its command line's job reaches the printer, logged under the command's
    // name, and SIGTERM ends it cleanly.
    void commandLineJobPrintsAndIsLogged()
    {
        const QString program = QStringLiteral(VEXTRANE_BINARY);
        const QString small = WriteFile(m_dir.filePath("cmd line.prn"), "from the command line");
        QStringList before = CaptureFiles();
        // The log is the command's, named as people call the program, not as its inner file.
        Settings::Write(Settings::kWriteLog, 1);
        const QString log = qEnvironmentVariable("XDG_DATA_HOME") + "/vextrane/vextrane.log";
        QFile::remove(log);
        QProcess first;
        first.start(program, {"/f", small, "/pr", "Capture", "/esc", "x1bx40"});
        QVERIFY(first.waitForStarted());
        QCOMPARE(WaitForNewCapture(before), std::optional<QByteArray>("\x1b@from the command line"));
        QVERIFY(first.processId() > 0);
        // The line is written before the row goes; the capture may come first.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 10000);
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        const QString line = ReadUtf16File(log);
        QVERIFY2(line.endsWith("\tBytes:         21\t" + small + "\r\n"), qPrintable(line));
        Settings::Write(Settings::kWriteLog, 0);
    }

    // SIGTERM, or SIGHUP from a closed terminal, in the middle of a long job: the program ends
    // the orderly way, and the document holds what was sent.
    void signalEndsALongJobWithWhatWasSent_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalEndsALongJobWithWhatWasSent()
    {
        QFETCH(int, signal);
        const QString program = QStringLiteral(VEXTRANE_BINARY);
        const QByteArray content = PatternBytes(256 << 20, 5);
        const QString big = WriteFile(m_dir.filePath("long.prn"), content);
        const QStringList before = CaptureFiles();
        QProcess second;
        second.start(program, {"/f", big, "/pr", "Capture"});
        QVERIFY(second.waitForStarted());
        QVERIFY(second.processId() > 0);
        // Well into the transfer however long the start took: the program reads the file as it
        // sends it, and reads little else.
        QVERIFY(WaitForBytesRead(second.processId(), 8 << 20, 30000));
        ::kill(pid_t(second.processId()), signal);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        const std::optional<QByteArray> captured = WaitForNewCapture(before, 30000);
        QVERIFY2(captured, "the stopped job's document was not ended");
        QVERIFY(captured->size() > 0 && captured->size() < content.size());
        QVERIFY(*captured == content.left(captured->size()));
    }

    // A named pipe prints what its writer sends.
    void namedPipePrintsWhatItsWriterSends()
    {
        const QString program = QStringLiteral(VEXTRANE_BINARY);
        const QString fifo = m_dir.filePath("label pipe");
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QStringList before = CaptureFiles();
        QProcess piped;
        piped.start(program, {"/f", fifo, "/pr", "Capture"});
        QVERIFY(piped.waitForStarted());
        int writer = -1;
        // Opening for writing without a reader fails at once; the program opens it when it prints.
        const auto openWriter = [&] {
            if (writer < 0)
                writer = open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return writer >= 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(openWriter(), 20000);
        QCOMPARE(write(writer, "label via a pipe", 16), ssize_t(16));
        close(writer);
        QCOMPARE(WaitForNewCapture(before), std::optional<QByteArray>("label via a pipe"));
        ::kill(pid_t(piped.processId()), SIGTERM);
        QVERIFY(piped.waitForFinished(10000));
        QCOMPARE(piped.exitCode(), 0);
    }

    // A pipe that nobody writes holds neither the job nor the program past SIGTERM.
    void sigtermEndsAJobWaitingForItsPipe()
    {
        const QString program = QStringLiteral(VEXTRANE_BINARY);
        const QString fifo = m_dir.filePath("unwritten pipe");
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QProcess unwritten;
        unwritten.start(program, {"/f", fifo, "/pr", "Capture"});
        QVERIFY(unwritten.waitForStarted());
        const auto holdsPipe = [&] {
            const QString fds = QStringLiteral("/proc/%1/fd").arg(unwritten.processId());
            for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::System))
                if (fd.symLinkTarget() == fifo)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(holdsPipe(), 20000);
        ::kill(pid_t(unwritten.processId()), SIGTERM);
        QVERIFY(unwritten.waitForFinished(10000));
        QCOMPARE(unwritten.exitCode(), 0);
    }

    // SIGTERM while an error report waits for the user: the report closes, the program ends.
    void sigtermClosesAReportOnShow()
    {
        const QString program = QStringLiteral(VEXTRANE_BINARY);
        QProcess third;
        third.start(program, {"/f", m_dir.filePath("missing.prn"), "/pr", "Capture"});
        QVERIFY(third.waitForStarted());
        QTest::qWait(1000);
        QVERIFY(third.processId() > 0);
        ::kill(pid_t(third.processId()), SIGTERM);
        QVERIFY(third.waitForFinished(10000));
        QCOMPARE(third.exitCode(), 0);
    }

    // SIGTERM while reports keep coming (the spooler cannot be reached): the one on show and
    // the worker's later one go to standard error, and nothing waits for a reader.
    void sigtermWhileReportsKeepComing()
    {
        const QString program = QStringLiteral(VEXTRANE_BINARY);
        const QString small = WriteFile(m_dir.filePath("unreachable.prn"), "never printed");
        QProcess fourth;
        QProcessEnvironment unreachable = QProcessEnvironment::systemEnvironment();
        unreachable.insert(QStringLiteral("CUPS_SERVER"), m_dir.filePath("no-spooler.sock"));
        fourth.setProcessEnvironment(unreachable);
        fourth.start(program, {"/f", small, "/pr", "Capture"});
        QVERIFY(fourth.waitForStarted());
        QTest::qWait(1000);
        ::kill(pid_t(fourth.processId()), SIGTERM);
        QVERIFY(fourth.waitForFinished(10000));
        QCOMPARE(fourth.exitCode(), 0);
        const QString errors = QString::fromLocal8Bit(fourth.readAllStandardError());
        // Both the printer list and the job failed at the connection, the job's report naming it.
        QVERIFY2(errors.count("Error ENOENT (2)") == 2 && errors.count("Function 'httpConnect2( )' failed.") == 2, qPrintable(errors));
        // The report says what is missing and where it was looked for.
        QVERIFY2(errors.contains("No such file or directory (the print server at " + m_dir.filePath("no-spooler.sock") + ")"),
                 qPrintable(errors));
        QVERIFY2(errors.contains("File: " + small + "\nPrinter: Capture\n"), qPrintable(errors));
    }

    // A screen reader hears every control by a plain name: ribbon commands without markup, the
    // time fields, the printer box as "Printer" (not its value), and the lists and the tree.
    void controlsHavePlainAccessibleNames()
    {
        UseRecordingSpooler();
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const auto nameOf = [](QWidget* widget) {
            QAccessibleInterface* access = QAccessible::queryAccessibleInterface(widget);
            return access ? access->text(QAccessible::Name) : QStringLiteral("(none)");
        };
        RibbonBar* ribbon = frame.Ribbon();
        for (const auto& [id, name] : {std::pair{unsigned(ID_BUTTON_START), "Start"}, std::pair{unsigned(ID_VIEW_REFRESH), "Refresh"},
                                       std::pair{unsigned(ID_SPIN_HOURS), "Hours"}, std::pair{unsigned(ID_SPIN_MINUTES), "Minutes"},
                                       std::pair{unsigned(ID_DIRECT_PRINTERS), "Direct Printers"},
                                       std::pair{unsigned(ID_CHECK_START_WITH_WINDOWS), "Start When I Log In"}}) {
            QWidget* element = ribbon->ElementWidget(id);
            QVERIFY2(element, qPrintable(QString::number(id)));
            QCOMPARE(nameOf(element), QString(name));
            QVERIFY(!element->accessibleDescription().contains('<'));
        }
        QCOMPARE(ribbon->ElementWidget(ID_BUTTON_START)->accessibleDescription(), QStringLiteral("Start sending data to print spooler."));
        // On Linux a combo box's own name is its value: it is named by the label it is related to.
        QWidget* printers = ribbon->ElementWidget(ID_COMBO_PRINTERS);
        QCOMPARE(printers->accessibleName(), QStringLiteral("Printer"));
        const auto labels = QAccessible::queryAccessibleInterface(printers)->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0].first->text(QAccessible::Name), QStringLiteral("Printer"));
        QCOMPARE(nameOf(frame.findChild<QWidget*>("queueList")), QStringLiteral("Print queue"));
        QCOMPARE(nameOf(frame.findChild<QWidget*>("folderTree")), QStringLiteral("Folders"));
        QCOMPARE(nameOf(frame.findChild<QWidget*>("shellListDetails")), QStringLiteral("Files"));
        QCOMPARE(nameOf(frame.findChild<CJobsPane*>()->View()), QStringLiteral("Jobs sent to the spooler"));
        frame.ExitApplication();
    }

    // As the window narrows, panels fold from the right into drop-down buttons; what they hold
    // stays one or two clicks (or key tips) away.
    void ribbonFoldsItsPanels()
    {
        UseRecordingSpooler();
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        RibbonBar* ribbon = frame.Ribbon();
        const auto folded = [&] {
            QStringList names;
            for (unsigned id : {ID_VIEW_REFRESH, ID_STARTUP_FOLDER, ID_BUTTON_START, ID_BUTTON_SCHEDULE, ID_COMBO_PRINTERS})
                if (ribbon->PanelOf(id)->Collapsed())
                    names << ribbon->PanelOf(id)->Button()->accessibleName();
            return names.join(',');
        };
        for (const auto& [width, expected] : {std::pair{1366, ""}, std::pair{1000, "Scheduler,Printer"},
                                               std::pair{800, "Print,Scheduler,Printer"}}) {
            frame.resize(width, 600);
            QTRY_COMPARE(folded(), QString::fromLatin1(expected));
            QTRY_VERIFY(ribbon->width() >= ribbon->sizeHint().width() || ribbon->PanelOf(ID_COMBO_PRINTERS)->Collapsed());
            frame.grab().save(QStringLiteral("ribbon-%1.png").arg(width));
        }
        // No side scrolling at 800: the folded panels fit.
        QVERIFY(!frame.findChild<QScrollBar*>() || !frame.findChild<QScrollBar*>()->isVisible());
        CollapsiblePanel* printerPanel = ribbon->PanelOf(ID_COMBO_PRINTERS);
        QVERIFY(printerPanel->Button()->isVisible());
        QVERIFY(!ribbon->PrinterCombo()->isVisible());
        QTest::mouseClick(printerPanel->Button(), Qt::LeftButton);
        QTRY_VERIFY(ribbon->PrinterCombo()->isVisible());
        printerPanel->Popup()->grab().save(QStringLiteral("ribbon-800-printer.png"));
        printerPanel->ClosePopup();

        // Start, in its folded panel, starts the queue.
        frame.View()->Queue()->AppendJobRow(WriteFile(m_dir.filePath("fold.prn"), "folded"), "P");
        CollapsiblePanel* printPanel = ribbon->PanelOf(ID_BUTTON_START);
        QTest::mouseClick(printPanel->Button(), Qt::LeftButton);
        auto* start = qobject_cast<QToolButton*>(ribbon->ElementWidget(ID_BUTTON_START));
        QTRY_VERIFY(start->isVisible() && start->isEnabled());
        QTest::mouseClick(start, Qt::LeftButton);
        QTRY_COMPARE(frame.View()->Queue()->rowCount(), 0);
        printPanel->ClosePopup();

        // Key tips: Alt, the category, then the folded panel's two keys open it with its own tips.
        QTest::keyClick(&frame, Qt::Key_Alt);
        QTest::keyClick(&frame, Qt::Key_H);
        QVERIFY2(ribbon->VisibleKeyTips().contains("ZI") && !ribbon->VisibleKeyTips().contains("I"), qPrintable(ribbon->VisibleKeyTips().join(',')));
        QTest::keyClick(&frame, Qt::Key_Z);
        QTest::keyClick(&frame, Qt::Key_I);
        QTRY_VERIFY(ribbon->PrinterCombo()->isVisible());
        QCOMPARE(ribbon->VisibleKeyTips(), QStringList{"I"});
        QTest::keyClick(printerPanel->Popup(), Qt::Key_Escape);
        QTRY_VERIFY(!printerPanel->Popup()->isVisible());
        QVERIFY(ribbon->VisibleKeyTips().contains("ZI"));
        QTest::keyClick(&frame, Qt::Key_Escape);
        QTest::keyClick(&frame, Qt::Key_Escape);

        // Wide again, every panel opens out.
        frame.resize(1366, 600);
        QTRY_COMPARE(folded(), QString());
        QVERIFY(ribbon->PrinterCombo()->isVisible());
        frame.ExitApplication();
    }

    // In a German locale the window, its plurals, a report and Qt's own buttons speak German.
    void germanLocale()
    {
        UseRecordingSpooler();
        const auto english = qScopeGuard([] {
            QLocale::setDefault(QLocale::c());
            InstallTranslations(QLocale());
        });
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        InstallTranslations(QLocale());
        CMainFrame frame;
        frame.resize(1366, 700);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        RibbonBar* ribbon = frame.Ribbon();
        QCOMPARE(ribbon->ElementWidget(ID_BUTTON_START)->accessibleName(), QStringLiteral("Starten"));
        QCOMPARE(ribbon->ElementWidget(ID_CHECK_START_WITH_WINDOWS)->accessibleName(), QStringLiteral("Bei der Anmeldung starten"));
        QCOMPARE(ribbon->ElementWidget(ID_BUTTON_START)->accessibleDescription(),
                 QStringLiteral("Beginnen, Daten an den Druckspooler zu senden."));
        QCOMPARE(Caption(frame), QStringLiteral("Druckwarteschlange (0 Elemente)"));
        frame.View()->Queue()->AppendJobRow(WriteFile(m_dir.filePath("de.prn"), "x"), "P");
        QCOMPARE(Caption(frame), QStringLiteral("Druckwarteschlange (1 Element)"));
        frame.StatusPanes()->SetWaitingJobs(1);
        QCOMPARE(frame.StatusPanes()->WaitingPane()->text(), QStringLiteral("1 Auftrag wartet beim Spooler"));
        frame.StatusPanes()->SetWaitingJobs(3);
        QLabel* waiting = frame.StatusPanes()->WaitingPane();
        QCOMPARE(waiting->text(), QStringLiteral("3 Aufträge warten beim Spooler"));
        QTRY_VERIFY(waiting->width() >= waiting->sizeHint().width());
        QCOMPARE(ribbon->PrinterCombo()->currentText(), QStringLiteral("Drucker wählen"));
        QCOMPARE(frame.m_strPrinterName, QStringLiteral("Select printer"));
        frame.grab().save(QStringLiteral("mainframe-de.png"));

        SetLastErrorFromErrno(ENOENT, "open");
        const ErrorReport report = BuildErrorReport(ENOENT, QStringLiteral("open"), JobSubject("/home/ann/a.prn", "Zebra"));
        QCOMPARE(report.mainInstruction, QStringLiteral("Fehler ENOENT (2)"));
        QVERIFY(report.content.endsWith(QStringLiteral("\n\nDatei: /home/ann/a.prn\nDrucker: Zebra")));
        QCOMPARE(report.details, QStringLiteral("Die Funktion „open( )“ ist fehlgeschlagen."));
        QCOMPARE(report.collapsedLabel, QStringLiteral("Klicken Sie hier für weitere Informationen."));
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
        frame.ExitApplication();
    }
};

QTEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"

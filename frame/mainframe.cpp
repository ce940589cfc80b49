#include "frame/mainframe.h"

#include "app/aboutdlg.h"
#include "app/errordialog.h"
#include "app/passworddialog.h"
#include "app/product.h"
#include "engine/jobfollower.h"
#include "engine/joblog.h"
#include "engine/sentjobs.h"
#include "frame/autostart.h"
#include "frame/commandrouter.h"
#include "frame/firstplacement.h"
#include "frame/ribbonbar.h"
#include "frame/statusbar.h"
#include "frame/trayicon.h"
#include "platform/lasterror.h"
#include "platform/reporterror.h"
#include "platform/settingsstore.h"
#include "platform/spooler.h"
#include "platform/taskbarbutton.h"
#include "platform/userfolders.h"
#include "platform/windowactivation.h"
#include "res/commands.h"
#include "res/ownicon.h"
#include "res/stringtable.h"
#include "scheduler/scheduler.h"
#include "views/directprintersdialog.h"
#include "views/fileview.h"
#include "views/jobspane.h"
#include "views/outlookbar.h"
#include "views/shellicons.h"
#include "views/shelllistctrlview.h"
#include "views/shelltreectrl.h"
#include "views/vextraneview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QProcess>
#include <QDockWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <thread>

namespace {
// Marks the printer combo's item that says where printers it cannot list went.
constexpr int kUnlistedRole = Qt::UserRole + 1;
}

CMainFrame::CMainFrame()
    : m_router(new CommandRouter(this))
    , m_ribbon(new RibbonBar(m_router, this))
    , m_statusBar(new StatusBar(this))
    , m_view(new CVextraneView(this))
{
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(OwnIcon(QStringLiteral("vextrane")));
    setWindowTitle(LoadResourceString(IDS_APP_TITLE));
    setMenuWidget(m_ribbon);
    setStatusBar(m_statusBar);
    setCentralWidget(m_view);
    CreateDocks();
    SelectStoredPrinter();
    ReadOptions();
    m_nid.szTip = LoadResourceString(IDS_APP_TITLE);
    m_nid.szInfoTitle = LoadResourceString(IDS_BALLOON_TITLE);
    UpdateJobOptions();
    BindCommands();
    // The notification-area icon and its menu 310: "&Hide/Show Vextrane", then "E&xit" as the
    // default item, shown in bold.
    m_tray = new TrayIcon(this);
    auto* trayMenu = new QMenu(this);
    trayMenu->addAction(m_router->Action(ID_HIDE_SHOW));
    QAction* exitItem = trayMenu->addAction(m_router->Action(ID_APP_EXIT)->text());
    QFont bold = exitItem->font();
    bold.setBold(true);
    exitItem->setFont(bold);
    trayMenu->setDefaultAction(exitItem);
    connect(exitItem, &QAction::triggered, this, [this] { m_router->Execute(ID_APP_EXIT); });
    connect(m_tray, &TrayIcon::selected, this, &CMainFrame::ToggleMainWindow);
    connect(m_tray, &TrayIcon::iconShownChanged, this, [this](bool shown) {
        // A window hidden in a tray that went would be out of reach: the task bar keeps it.
        if (!shown && m_bHidden && isHidden() && !m_exiting) {
            ShowTaskbarButton(true);
            showMinimized();
        }
    });
    m_tray->AddNotificationIcon(m_nid, trayMenu);
    SetNotifyIconHandler([tray = m_tray](uint32_t message, const NOTIFYICONDATA& nid) { return tray->Request(message, nid); });
    BindQueueCommands();
    ConnectQueue();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // On a small or scaled screen the window, with room for the window manager's frame, keeps to
    // the screen's free area, so that the status bar is not below its bottom edge.
    resize(screen ? kFirstSize.boundedTo(screen->availableGeometry().size() - kFrameRoom) : kFirstSize);
    if (screen) {
        // Centred; should the window still be the larger (its minimum size), its top-left
        // corner stays on the screen, so that the title bar can be reached.
        const QRect area = screen->availableGeometry();
        const QPoint centred = area.center() - rect().center();
        move(std::max(centred.x(), area.left()), std::max(centred.y(), area.top()));
    }
    RestoreLayout();
    qApp->installEventFilter(this);
    m_router->UpdateAll();
    // A window that starts hidden never paints; one that is shown normally paints well before.
    QTimer::singleShot(m_bHidden ? 0 : 1000, this, &CMainFrame::RequestPrinterList);
}

CMainFrame::~CMainFrame()
{
    if (m_printerListing) {
        const std::lock_guard lock(m_printerListing->mutex);
        m_printerListing->frame = nullptr;
    }
    SetNotifyIconHandler({});
    qApp->removeEventFilter(this);
}

void CMainFrame::BringForward(const QString& activationToken)
{
    m_bHidden = false;
    // Out of the task bar as it went in: maximised if it was.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    ActivateWithToken(this, activationToken);
    if (!m_bMinimizeToNotificationArea)
        ShowTaskbarButton(true);
}

void CMainFrame::ToggleMainWindow()
{
    if (m_bHidden || isHidden() || !isActiveWindow()) {
        BringForward();
        return;
    }
    if (HidesToNotificationArea()) {
        m_bHidden = true;
        hide();
    } else {
        // Hidden once the window manager has minimised it (changeEvent): one that refuses
        // leaves the window on screen, and the program knows.
        MinimizeToTaskbar(this);
    }
}

bool CMainFrame::HidesToNotificationArea() const
{
    // A desktop without a notification area keeps the window in its task bar: hidden, it could
    // not be brought back.
    return m_bMinimizeToNotificationArea && m_tray->IconShown();
}

void CMainFrame::CreateDocks()
{
    m_navigationPane = new COutlookBar(this);
    m_folderTree = new CMFCShellTreeCtrl;
    m_navigationPane->AddPage(m_folderTree, LoadResourceString(IDS_NAVIGATION_PANE),
                              FolderIcon());
    m_navigationPane->SetAnimation(Settings::ReadFlag(Settings::kOutlookAnimation));
    m_navigationPane->setMinimumWidth(120);
    // The navigation pane runs the full height at the left, as it was docked first.
    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_navigationPane);
    // After the tree: the contents pane links its list with it and shows the start folder.
    m_contentsPane = new CFileView(m_folderTree, this);
    m_contentsPane->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::TopDockWidgetArea, m_contentsPane);
    // Below the queue; what was sent in earlier runs and had not ended is followed again.
    m_sentJobs = new SentJobs(SentJobs::DefaultPath(), this);
    m_jobFollower = new JobFollower(this);
    m_jobWaiters = new JobWaiters(m_view->Queue(), this);
    for (int id : m_sentJobs->Unfinished())
        m_jobFollower->Follow(id);
    m_jobsPane = new CJobsPane(m_sentJobs, this);
    m_jobsPane->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::BottomDockWidgetArea, m_jobsPane);
    resizeDocks({m_navigationPane}, {250}, Qt::Horizontal);
    resizeDocks({m_contentsPane, m_jobsPane}, {220, 140}, Qt::Vertical);
    m_folderTree->setFocus();
}

void CMainFrame::RequestPrinterList()
{
    if (m_printerListing || m_printersListed)
        return;
    m_printerListing = std::make_shared<PrinterListing>();
    m_printerListing->frame = this;
    std::thread([listing = m_printerListing, spooler = DefaultSpoolerPtr()] {
        PrinterList list;
        list.ok = spooler->EnumPrinters(&list.names);
        list.unlisted = spooler->UnlistedPrinters();
        list.defaultName = spooler->DefaultPrinter();
        if (!list.ok) {
            // The thread's last error goes with the answer to the thread that reports it.
            list.error = GetLastPlatformError();
            list.errorText = PlatformErrorText(list.error);
            list.errorCall = FailedCall(list.error);
        }
        const std::lock_guard lock(listing->mutex);
        // Dropped by Qt if the window goes before it is delivered.
        if (CMainFrame* frame = listing->frame)
            QMetaObject::invokeMethod(frame, [frame, list = std::move(list)] { frame->EnumeratePrinters(list); }, Qt::QueuedConnection);
    }).detach();
}

void CMainFrame::EnumeratePrinters(const PrinterList& list)
{
    if (m_printersListed)
        return;
    m_printersListed = true;
    FillPrinterCombo(list);
    m_view->Runner()->SetPrinters(*PrinterComboItems());
}

namespace {
// The stored "no printer yet" is a name of the settings file; the box shows it in the user's words.
QString NoPrinterShown()
{
    return CMainFrame::tr("Select printer");
}

QString PrinterNameOf(const QString& shown)
{
    return shown == NoPrinterShown() ? QString::fromLatin1(Settings::kPrinterName.defaultValue) : shown;
}
}

void CMainFrame::FillPrinterCombo(const PrinterList& list)
{
    const QStringList& printers = list.names;
    const bool ok = list.ok;
    if (!ok)
        SetLastPlatformError(list.error, list.errorText, list.errorCall);
    if (!ok || printers.isEmpty()) {
        if (ok)
            SetLastPlatformError(0x0406, tr("There are no printers."));
        ReportError(GetLastPlatformError(), QStringLiteral("cupsGetDests2"));
        return;
    }
    QComboBox* combo = m_ribbon->PrinterCombo();
    const QString shown = PrinterNameOf(combo->currentText());
    {
        const QSignalBlocker block(combo);
        combo->addItems(printers);
        // Where the rest went, as an item nobody can choose.
        if (!list.unlisted.isEmpty()) {
            combo->addItem(list.unlisted);
            auto* model = qobject_cast<QStandardItemModel*>(combo->model());
            if (QStandardItem* item = model ? model->item(combo->count() - 1) : nullptr) {
                item->setEnabled(false);
                item->setData(true, kUnlistedRole);
            }
        }
    }
    // The text shown until now (the stored printer, as a rule) now selects its item. A user who
    // never chose one starts at the desktop's default printer.
    if (SamePrinterName(shown, QString::fromLatin1(Settings::kPrinterName.defaultValue)) && printers.contains(list.defaultName)) {
        m_strPrinterName = list.defaultName;
        ShowPrinterInCombo(list.defaultName);
        return;
    }
    ShowPrinterInCombo(shown);
}

void CMainFrame::SelectStoredPrinter()
{
    m_strPrinterName = Settings::Read(Settings::kPrinterName);
    if (m_strPrinterName.isEmpty())
        m_strPrinterName = QString::fromLatin1(Settings::kPrinterName.defaultValue);
    ShowPrinterInCombo(m_strPrinterName);
}

void CMainFrame::ShowPrinterInCombo(const QString& text)
{
    QComboBox* combo = m_ribbon->PrinterCombo();
    const QSignalBlocker block(combo);
    for (int i = 0; i < combo->count(); ++i) {
        if (SamePrinterName(combo->itemText(i), text)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
    combo->setEditText(SamePrinterName(text, QString::fromLatin1(Settings::kPrinterName.defaultValue)) ? NoPrinterShown() : text);
}

std::optional<QStringList> CMainFrame::PrinterComboItems()
{
    if (!m_printersListed) {
        RequestPrinterList();
        return std::nullopt;
    }
    QStringList items;
    const QComboBox* combo = m_ribbon->PrinterCombo();
    for (int i = 0; i < combo->count(); ++i) {
        if (!combo->itemData(i, kUnlistedRole).toBool())
            items << combo->itemText(i);
    }
    return items;
}

void CMainFrame::RefreshPrinterList()
{
    if (m_printerListing) {
        const std::lock_guard lock(m_printerListing->mutex);
        m_printerListing->frame = nullptr;
    }
    m_printerListing.reset();
    m_printersListed = false;
    QComboBox* combo = m_ribbon->PrinterCombo();
    const QString shown = PrinterNameOf(combo->currentText());
    {
        const QSignalBlocker block(combo);
        combo->clear();
    }
    ShowPrinterInCombo(shown);
    RequestPrinterList();
}

void CMainFrame::EditDirectPrinters()
{
    CDirectPrintersDialog dialog(this);
    dialog.exec();
    if (dialog.Changed())
        RefreshPrinterList();
}

void CMainFrame::ReadOptions()
{
    using Settings::ReadFlag;
    m_bStartHidden = ReadFlag(Settings::kStartHidden);
    m_bHidden = m_bStartHidden;
    m_bStartWithWindows = ReadFlag(Settings::kStartWithWindows);
    m_bCloseToNotificationArea = ReadFlag(Settings::kCloseToNotificationArea);
    m_bMinimizeToNotificationArea = ReadFlag(Settings::kMinimizeToNotificationArea);
    m_bBalloonNotifications = ReadFlag(Settings::kBalloonNotifications);
    m_bWriteLog = ReadFlag(Settings::kWriteLog);
    ShowTaskbarButton(!m_bMinimizeToNotificationArea);
}

void CMainFrame::ShowTaskbarButton(bool show)
{
    m_taskbarButton = show;
    // Before the first show the state is set as the window is mapped (showEvent).
    if (testAttribute(Qt::WA_WState_Created))
        SetTaskbarButton(this, show);
}

void CMainFrame::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    // After this paint has reached the screen.
    if (!m_printerListing && !m_printersListed)
        QMetaObject::invokeMethod(this, &CMainFrame::RequestPrinterList, Qt::QueuedConnection);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    // The window manager forgot the state when the window was hidden.
    SetTaskbarButton(this, m_taskbarButton);
    QMainWindow::showEvent(event);
}

void CMainFrame::BindOption(unsigned id, bool CMainFrame::*flag, const IntSetting& setting)
{
    m_router->OnCommand(id, [this, id, flag, setting] {
        this->*flag = !(this->*flag);
        if (id == ID_CHECK_START_WITH_WINDOWS)
            WriteRunValue(this->*flag, ProgramFilePath());
        if (id == ID_CHECK_MINIMIZE_NA)
            ShowTaskbarButton(!(this->*flag));
        Settings::WriteFlag(setting, this->*flag);
        UpdateJobOptions();
    });
    m_router->OnUpdate(id, [this, flag](CommandState& s) { s.checked = this->*flag; });
}

void CMainFrame::BindCommands()
{
    BindOption(ID_CHECK_START_HIDDEN, &CMainFrame::m_bStartHidden, Settings::kStartHidden);
    BindOption(ID_CHECK_START_WITH_WINDOWS, &CMainFrame::m_bStartWithWindows, Settings::kStartWithWindows);
    BindOption(ID_CHECK_CLOSE_NA, &CMainFrame::m_bCloseToNotificationArea, Settings::kCloseToNotificationArea);
    BindOption(ID_CHECK_MINIMIZE_NA, &CMainFrame::m_bMinimizeToNotificationArea, Settings::kMinimizeToNotificationArea);
    BindOption(ID_CHECK_BALLOON_NOTIFICATIONS, &CMainFrame::m_bBalloonNotifications, Settings::kBalloonNotifications);
    BindOption(ID_CHECK_WRITE_LOG, &CMainFrame::m_bWriteLog, Settings::kWriteLog);

    for (auto [id, pane] : {std::pair<unsigned, QDockWidget*>{ID_VIEW_NAVIGATION_PANE, m_navigationPane},
                            std::pair<unsigned, QDockWidget*>{ID_VIEW_CONTENTS_PANE, m_contentsPane},
                            std::pair<unsigned, QDockWidget*>{ID_VIEW_JOBS_PANE, m_jobsPane}}) {
        QDockWidget* dock = pane;
        m_router->OnCommand(id, [dock] {
            dock->setVisible(!dock->isVisible());
            if (dock->isVisible())
                dock->raise();
        });
        m_router->OnUpdate(id, [dock](CommandState& s) { s.checked = dock->isVisible(); });
    }
    BindExplorerCommands();
    m_router->OnCommand(ID_VIEW_STATUS_BAR, [this] { m_statusBar->setVisible(!m_statusBar->isVisible()); });
    m_router->OnUpdate(ID_VIEW_STATUS_BAR, [this](CommandState& s) { s.checked = m_statusBar->isVisible(); });

    m_router->OnCommand(ID_COMBO_PRINTERS, [this] {
        QComboBox* combo = m_ribbon->PrinterCombo();
        if (combo->currentIndex() < 0)
            return;
        m_strPrinterName = combo->itemText(combo->currentIndex());
        Settings::Write(Settings::kPrinterName, m_strPrinterName);
        UpdateJobOptions();
    });
    m_router->OnCommand(ID_HELP_CLP, [this] { ShowCommandLineHelp(); });
    m_router->OnCommand(ID_VEXTRANE_LOG, [this] { OpenLog(); });
    m_router->OnCommand(ID_DIRECT_PRINTERS, [this] { EditDirectPrinters(); });
    m_router->OnCommand(ID_HELP_INDEX, [this] { OpenHelp(); });
    m_router->OnCommand(ID_APP_ABOUT, [this] {
        CAboutDlg about(this);
        about.exec();
    });
    m_router->OnCommand(ID_APP_EXIT, [this] { ExitApplication(); });
    m_router->OnCommand(ID_HIDE_SHOW, [this] { ToggleMainWindow(); });

    for (const Accelerator& accelerator : Accelerators()) {
        auto* shortcut = new QShortcut(accelerator.keys, this);
        const unsigned id = accelerator.id;
        connect(shortcut, &QShortcut::activated, this, [this, id] { m_router->Execute(id); });
    }
}

void CMainFrame::ShowCommandLineHelp()
{
    PresentReport(TaskDialogFromStrings(IDS_CMDLINE_TITLE, IDS_CMDLINE_USAGE, IDS_CMDLINE_EXAMPLE, true));
}

namespace {
// Opens a file in the program the desktop has for it. xdg-open is run directly: Qt's own way
// goes through the platform plugin, which without a desktop session opens nothing.
void OpenWithDesktop(const QString& file)
{
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {file}))
        return;
    const uint32_t code = HResultFromErrno(ENOENT);
    SetLastPlatformError(code, CMainFrame::tr("No program could be started to open it (xdg-open is missing)."), "xdg-open");
    ReportError(code, QStringLiteral("xdg-open"), FileSubject(file));
}
}

void CMainFrame::OpenLog()
{
    const QString path = GetLogFilePath();
    if (!QFileInfo::exists(path)) {
        ReportError(SetLastErrorFromErrno(ENOENT, "stat"), QStringLiteral("stat"), FileSubject(path));
        return;
    }
    OpenWithDesktop(path);
}

void CMainFrame::OpenHelp()
{
    // The page installed with the program: help must work offline.
    const QString page = InstalledHelpPage();
    if (page.isEmpty()) {
        ReportError(SetLastErrorFromErrno(ENOENT, "stat"), QStringLiteral("stat"),
                    FileSubject(QStringLiteral("vextrane/help/index.html")));
        return;
    }
    OpenWithDesktop(page);
}

void CMainFrame::RestoreLayout()
{
    if (const auto geometry = Settings::Read(Settings::kMainFrameGeometry))
        restoreGeometry(*geometry);
    if (const auto state = Settings::Read(Settings::kMainFrameState))
        restoreState(*state);
    // The dock state does not hold the status bar.
    m_statusBar->setVisible(Settings::ReadFlag(Settings::kStatusBarShown));
}

void CMainFrame::SaveLayout()
{
    Settings::Write(Settings::kMainFrameGeometry, saveGeometry());
    Settings::Write(Settings::kMainFrameState, saveState());
    Settings::WriteFlag(Settings::kStatusBarShown, !m_statusBar->isHidden());
}

void CMainFrame::ExitApplication()
{
    if (m_exiting)
        return;
    // A worker waiting for its report to be read would never reach its end; and the report's
    // own event loop must unwind before ours can wait for the worker.
    const bool promptClosed = EndPasswordPrompts();
    if (CloseOpenReports() || promptClosed) {
        QTimer::singleShot(0, this, &CMainFrame::ExitApplication);
        return;
    }
    m_exiting = true;
    m_view->Runner()->StopForExit();
    m_view->QueueScheduler()->StopForExit();
    Shell_NotifyIcon(NIM_DELETE, m_nid);
    SaveLayout();
    close();
    QCoreApplication::quit();
}

bool CMainFrame::OnForwardedCommandLine(const SwitchTable& switches, const JobEndCallback& onEnd)
{
    // An ending instance's queue goes with it; the sender starts an instance of its own.
    if (m_exiting)
        return false;
    // A window already in front is left as it is. One that stays hidden is still brought forward
    // by a start without a job where no notification area can bring it back.
    const bool staysHidden = m_bStartHidden && (m_tray->IconShown() || !CommandLineJobsOf(switches).empty());
    // A start the desktop gave a token to is answered with it even when the window is in front:
    // the token ends the desktop's launch feedback.
    const QString token = ActivationTokenOf(switches);
    if (!staysHidden && (m_bHidden || !isActiveWindow() || isMinimized() || !token.isEmpty()))
        BringForward(token);
    const std::optional<uint64_t> row = QueueCommandLine(switches);
    if (onEnd && row)
        m_jobWaiters->Wait(*row, onEnd);
    else if (onEnd)
        onEnd(JobEnd::Failed, tr("nothing queued: the command line names no file with /f"));
    return true;
}

void CMainFrame::ShowAtStart()
{
    if (!m_bHidden)
        show();
    else if (!m_tray->IconShown())
        // Nothing on screen and no icon would leave the program out of reach (vanilla GNOME).
        showMinimized();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_exiting) {
        event->ignore();
        if (m_bCloseToNotificationArea && m_tray->IconShown()) {
            // The program goes on in the notification area.
            m_bHidden = true;
            hide();
            ShowTaskbarButton(false);
        } else if (m_bCloseToNotificationArea) {
            // No notification area to go on in: the task bar keeps the program instead.
            MinimizeToTaskbar(this);
        } else {
            ExitApplication();
        }
        return;
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        m_bHidden = true;
        // Into the notification area instead of the task bar; after the state change is done.
        if (HidesToNotificationArea()) {
            QTimer::singleShot(0, this, [this] {
                if (m_bHidden) {
                    hide();
                    ShowTaskbarButton(false);
                }
            });
        } else {
            ShowTaskbarButton(true);
        }
    } else if (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) {
        m_bHidden = false;
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && isActiveWindow()
        && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        if (m_ribbon->HandleKeyEvent(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

#pragma once

#include "app/commandline.h"
#include "engine/jobwaiters.h"
#include "engine/queuerunner.h"
#include "platform/notifyicon.h"

#include <QMainWindow>
#include <memory>
#include <mutex>

enum ListViewType : unsigned;
struct IntSetting;
class CommandRouter;
class CFileView;
class CJobsPane;
class JobFollower;
class SentJobs;
class JobWaiters;
struct SentJob;
class CMFCShellTreeCtrl;
class COutlookBar;
class RibbonBar;
class StatusBar;
class CVextraneView;
class TrayIcon;

// The main window: ribbon, status bar, the two docking panes and the queue view.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    CommandRouter* Router() const { return m_router; }
    RibbonBar* Ribbon() const { return m_ribbon; }
    StatusBar* StatusPanes() const { return m_statusBar; }
    CVextraneView* View() const { return m_view; }
    COutlookBar* NavigationPane() const { return m_navigationPane; }
    CFileView* ContentsPane() const { return m_contentsPane; }
    CJobsPane* JobsPane() const { return m_jobsPane; }
    // A sent job that went wrong is told at the notification-area icon; how many were told.
    void AlertJob(const SentJob& job);
    int AlertCount() const { return m_alerts; }
    SentJobs* Jobs() const { return m_sentJobs; }
    CMFCShellTreeCtrl* FolderTree() const { return m_folderTree; }
    TrayIcon* Tray() const { return m_tray; }
    // A click on the notification-area icon: shows a hidden window, brings a covered one forward,
    // and minimises (or hides) one that is already in front.
    void ToggleMainWindow();

    // Ends the program: stops the job and the scheduler (handling events meanwhile), saves the
    // layout and closes the window.
    void ExitApplication();
    // Adds or removes the window's task bar entry.
    void ShowTaskbarButton(bool show);
    bool IsExiting() const { return m_exiting; }
    // A later start's command line: brings the window forward unless it stays hidden, then
    // queues the job. False, with nothing done, once the program is ending. Without a
    // notification area a start with no job brings the hidden window forward all the same.
    // `onEnd`, when given, is told how the queued job ends (at once when none is queued).
    bool OnForwardedCommandLine(const SwitchTable& switches, const JobEndCallback& onEnd = {});
    // The start-up's show: none while "Start and Stay Hidden" holds and a notification area
    // can bring the window back; minimised in the task bar when none can.
    void ShowAtStart();

    // Queues the jobs a command line names, in order, and lets the queue start; the last row.
    std::optional<uint64_t> QueueCommandLine(const SwitchTable& switches);
    // The printer combo's items; none while the spooler's list has not come yet (it is then
    // asked for).
    std::optional<QStringList> PrinterComboItems();

    // Flags of the options.
    bool m_bStartHidden = false;
    bool m_bHidden = false;
    bool m_bStartWithWindows = false;
    bool m_bCloseToNotificationArea = false;
    bool m_bMinimizeToNotificationArea = false;
    bool m_bBalloonNotifications = false;
    bool m_bWriteLog = false;
    QString m_strPrinterName;
    NOTIFYICONDATA m_nid;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Clears the hidden state, shows (restores) the window, raises and activates it.
    // With the desktop's activation token of the start that asked, where it gave one.
    void BringForward(const QString& activationToken = {});
    // Minimizing hides the window in the notification area (the option is on and there is one).
    bool HidesToNotificationArea() const;
    void CreateDocks();
    void RequestPrinterList();
    void SelectStoredPrinter();
    void ReadOptions();
    void BindCommands();
    void BindExplorerCommands();
    void BindQueueCommands();
    // Connects the queue's reports and the panes' chosen files to the window.
    void ConnectQueue();
    // Hands the runner what the next job takes from the window; after every change of it.
    void UpdateJobOptions();
    // Queues files for the printer selected now; the queue may start.
    void InsertFiles(const QStringList& paths);
    void ShowProgress(int percent);
    // Shows a printer (or any text) in the combo without changing the selected printer.
    void ShowPrinterInCombo(const QString& text);
    void SetListViewType(ListViewType type);
    void BindOption(unsigned id, bool CMainFrame::*flag, const IntSetting& setting);
    void OpenLog();
    void OpenHelp();
    void ShowCommandLineHelp();
    void RestoreLayout();
    void SaveLayout();

    // The spooler's printers are asked for once the window has painted (or soon, when it does not
    // paint), so that loading the spooler's library and waiting for its answer take nothing from
    // the start. A job about to start before the answer waits for it, without holding up the
    // window. The asking thread is not waited for: a print server that does not answer keeps it
    // in the spooler's library for a minute, and the window may go meanwhile.
    struct PrinterList {
        bool ok = false;
        QStringList names;
        uint32_t error = 0;
        QString errorText;
        const char* errorCall = nullptr;
        QString defaultName;
        QString unlisted; // what the list could not hold, in words
    };
    struct PrinterListing {
        std::mutex mutex;
        CMainFrame* frame = nullptr; // cleared when the window goes
    };
    // The spooler's answer has come: fills the combo, and a start that waited for it goes on.
    void EnumeratePrinters(const PrinterList& list);
    void FillPrinterCombo(const PrinterList& list);
    // Lists the printers anew (the direct printers changed).
    void RefreshPrinterList();
    void EditDirectPrinters();
    std::shared_ptr<PrinterListing> m_printerListing;
    bool m_printersListed = false;
    CommandRouter* m_router;
    RibbonBar* m_ribbon;
    StatusBar* m_statusBar;
    CVextraneView* m_view;
    COutlookBar* m_navigationPane = nullptr;
    CMFCShellTreeCtrl* m_folderTree = nullptr;
    CFileView* m_contentsPane = nullptr;
    SentJobs* m_sentJobs = nullptr;
    JobFollower* m_jobFollower = nullptr;
    JobWaiters* m_jobWaiters = nullptr;
    CJobsPane* m_jobsPane = nullptr;
    int m_alerts = 0;
    TrayIcon* m_tray = nullptr;
    bool m_exiting = false;
    bool m_taskbarButton = true;
};

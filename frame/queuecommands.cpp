// The main window's side of the print queue: the queue commands (Start, Stop, Pause, the
// scheduler's controls, the queue list's menu), what the runner reports, and the files the user
// chooses in the panes or on the command line.
#include "app/commandline.h"
#include "engine/jobfollower.h"
#include "engine/queuerunner.h"
#include "engine/sentjobs.h"
#include "frame/commandrouter.h"
#include "frame/mainframe.h"
#include "frame/ribbonbar.h"
#include "frame/spinedit.h"
#include "frame/statusbar.h"
#include "frame/trayicon.h"
#include "platform/detachedcall.h"
#include "platform/lasterror.h"
#include "platform/reporterror.h"
#include "platform/spooler.h"
#include "res/commands.h"
#include "scheduler/scheduler.h"
#include "views/fileview.h"
#include "views/jobspane.h"
#include "views/listctrlview.h"
#include "views/shelllistctrlview.h"
#include "views/vextraneview.h"

#include <QFileInfo>
#include <QProgressBar>
#include <algorithm>

// Binds the queue commands: OnCommand runs the runner, scheduler or list call, and OnUpdate fills
// the state (enabled, checked, caption) the ribbon shows. Spin returns the ribbon's edit for an
// id, or null when the ribbon has none, so the ribbon must be built before this runs.
void CMainFrame::BindQueueCommands()
{
    QueueRunner* runner = m_view->Runner();
    Scheduler* scheduler = m_view->QueueScheduler();
    CMFCListCtrlView* list = m_view->List();
    SpinEdit* hours = m_ribbon->Spin(ID_SPIN_HOURS);
    SpinEdit* minutes = m_ribbon->Spin(ID_SPIN_MINUTES);

    m_router->OnCommand(ID_BUTTON_START, [runner] { runner->OnStart(); });
    m_router->OnUpdate(ID_BUTTON_START, [runner](CommandState& s) { s.enabled = runner->CanStart(); });
    m_router->OnCommand(ID_BUTTON_STOP, [runner] { runner->OnStop(); });
    m_router->OnUpdate(ID_BUTTON_STOP, [runner](CommandState& s) { s.enabled = runner->CanStop(); });
    m_router->OnCommand(ID_BUTTON_PAUSE, [runner] { runner->OnPause(); });
    m_router->OnUpdate(ID_BUTTON_PAUSE, [runner](CommandState& s) { s.checked = runner->IsPauseChecked(); });

    for (SpinEdit* spin : {hours, minutes}) {
        // One loop body serves both edits, so the command id is recovered by comparing the
        // pointer.
        const unsigned id = spin == hours ? ID_SPIN_HOURS : ID_SPIN_MINUTES;
        // A command on an edit rewrites its own text through FormatEditValue; both edits are
        // enabled only while the scheduler allows editing.
        m_router->OnCommand(id, [spin] { spin->setText(FormatEditValue(spin->text())); });
        m_router->OnUpdate(id, [scheduler](CommandState& s) { s.enabled = scheduler->EditsEnabled(); });
    }
    // The scheduler reads the edits' text only when it is toggled; on each update it gives back
    // both the check state and the caption.
    m_router->OnCommand(ID_BUTTON_SCHEDULE, [scheduler, hours, minutes] { scheduler->OnToggle(hours->text(), minutes->text()); });
    m_router->OnUpdate(ID_BUTTON_SCHEDULE, [scheduler](CommandState& s) {
        s.checked = scheduler->ButtonChecked();
        s.text = scheduler->UpdateButtonCaption();
    });

    m_router->OnCommand(ID_DELETE_ITEMS, [list] { list->DeleteSelectedItems(); });
    m_router->OnCommand(ID_DELETE_ALL_ITEMS, [list] { list->DeleteAllItems(); });
    // A right-click on the queue list opens QueueListMenu at the click point, run through the
    // router.
    connect(list, &CMFCListCtrlView::contextMenuRequested, this,
            [this, list](const QPoint& at) { m_router->ExecMenu(QueueListMenu(), list, at); });
}

// The runner's reports go to the status bar. Each job handed to the spooler is added to SentJobs
// and followed by the JobFollower, whose changes go back into SentJobs. From there they reach the
// JobWaiters, the waiting count and AlertJob.
void CMainFrame::ConnectQueue()
{
    QueueRunner* runner = m_view->Runner();
    connect(runner, &QueueRunner::jobStarted, m_statusBar, &StatusBar::SetInformationText);
    connect(runner, &QueueRunner::progressChanged, this, &CMainFrame::ShowProgress);
    // When a job ends, the information text is cleared and the progress goes back to 0.
    connect(runner, &QueueRunner::jobEnded, this, [this] {
        m_statusBar->SetInformationText(QString());
        ShowProgress(0);
    });
    connect(runner, &QueueRunner::printerShown, this, &CMainFrame::ShowPrinterInCombo);
    connect(runner, &QueueRunner::printersNeeded, this, &CMainFrame::RequestPrinterList);
    connect(m_view->List(), &CMFCListCtrlView::filesDropped, this, &CMainFrame::InsertFiles);
    connect(m_contentsPane->List(), &CMFCShellListCtrlView::filesChosen, this, &CMainFrame::InsertFiles);

    // The job is recorded before the follower takes its spooler id, and the waiters are told last.
    connect(runner, &QueueRunner::documentHandedOver, this, [this](const SentJob& job) {
        m_sentJobs->Add(job);
        m_jobFollower->Follow(job.spoolerJobId);
        m_jobWaiters->OnHandedOver(job);
    });
    connect(runner, &QueueRunner::jobFailed, m_jobWaiters, &JobWaiters::OnJobFailed);
    connect(m_sentJobs, &SentJobs::jobUpdated, m_jobWaiters, &JobWaiters::OnJobUpdated);
    connect(m_sentJobs, &SentJobs::jobNeedsAttention, m_jobWaiters, &JobWaiters::OnJobNeedsAttention);
    connect(m_jobFollower, &JobFollower::jobChanged, m_sentJobs, &SentJobs::Update);
    connect(m_sentJobs, &SentJobs::waitingCountChanged, m_statusBar, &StatusBar::SetWaitingJobs);
    // The signal reports only later changes, so the current count is shown once here.
    m_statusBar->SetWaitingJobs(m_sentJobs->WaitingCount());
    connect(m_sentJobs, &SentJobs::jobNeedsAttention, this, &CMainFrame::AlertJob);
    connect(m_jobsPane, &CJobsPane::cancelRequested, this, [this](int spoolerJobId) {
        m_sentJobs->MarkCanceledHere(spoolerJobId);
        // The follower sees the job end; a hung server holds up only this thread.
        RunDetached([spoolerJobId] {
            if (!DefaultSpooler().CancelSpoolerJob(spoolerJobId))
                ReportError(GetLastPlatformError(), QStringLiteral("cupsCancelJob2"));
        });
    });
    connect(m_jobsPane, &CJobsPane::printAgainRequested, this, [this](const SentJob& job) {
        // Print Again appends a new row with the sent job's own file, printer and escape commands,
        // then lets the queue start.
        m_view->Queue()->AppendJobRow(job.file, job.printer, job.escCommands);
        m_view->Runner()->StartNextJob();
    });
}

// Works on a copy of m_nid, so the stored icon data keep their flags; only NIF_INFO is set.
// Example: for printer "P1", file "/a/b.pdf" and reason "jammed", the title is the state text then
// ": P1", and the text is "b.pdf", a line break, then "jammed".
void CMainFrame::AlertJob(const SentJob& job)
{
    // Once per job, at the icon: the file, the printer and the spooler's word for it.
    NOTIFYICONDATA nid = m_nid;
    nid.uFlags = NIF_INFO;
    nid.szInfoTitle = QStringLiteral("%1: %2").arg(SentJobs::StateText(job.state), job.printer);
    nid.szInfo = QFileInfo(job.file).fileName() + (job.reason.isEmpty() ? QString() : QStringLiteral("\n") + job.reason);
    // Counts every alert sent, which AlertCount reads back.
    m_alerts++;
    m_tray->Request(NIM_MODIFY, nid);
}

void CMainFrame::UpdateJobOptions()
{
    // Each call rebuilds all four options from the window's fields as they are now.
    JobOptions options;
    options.selectedPrinter = m_strPrinterName;
    options.nid = m_nid;
    options.balloonNotifications = m_bBalloonNotifications;
    options.writeLog = m_bWriteLog;
    m_view->Runner()->SetJobOptions(options);
}

void CMainFrame::ShowProgress(int percent)
{
    m_statusBar->SetCompletionText(QueueRunner::CompletionText(percent));
    // The text gets the raw percent, but the bar is clamped: 130 shows 100 and -5 shows 0.
    m_statusBar->ProgressBar()->setValue(std::clamp(percent, 0, 100));
}

void CMainFrame::InsertFiles(const QStringList& paths)
{
    // The printer is the one selected now; the rows keep it when the selection changes later.
    if (!paths.isEmpty())
        m_view->Queue()->AppendJobRows(paths, m_strPrinterName);
    // StartNextJob runs even when the list is empty, so an empty list still lets a waiting queue
    // start.
    m_view->Runner()->StartNextJob();
}

// Each job takes its own printer, or the selected one when it names none. With two jobs, one
// naming "P" and one naming none, the rows get "P" and m_strPrinterName, and the second row's
// number is returned. With no jobs, nothing is queued or started.
std::optional<uint64_t> CMainFrame::QueueCommandLine(const SwitchTable& switches)
{
    const std::vector<CommandLineJob> jobs = CommandLineJobsOf(switches);
    if (jobs.empty())
        return std::nullopt;
    // Always overwritten, since jobs is not empty here.
    uint64_t row = 0;
    for (const CommandLineJob& job : jobs)
        row = m_view->Queue()->AppendJobRow(job.file, job.printer.value_or(m_strPrinterName), job.escCommands);
    m_view->Runner()->StartNextJob();
    return row;
}

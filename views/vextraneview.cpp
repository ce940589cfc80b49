#include "views/vextraneview.h"

#include "engine/queuerunner.h"
#include "frame/commandrouter.h"
#include "frame/spinedit.h"
#include "res/commands.h"
#include "scheduler/scheduler.h"
#include "views/listctrlview.h"

#include <QAction>
#include <QVBoxLayout>

CVextraneView::CVextraneView(QueueRunnerHost* host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_list(new CMFCListCtrlView(&m_queue))
    , m_runner(new CQueueRunner(&m_queue, host, this))
    , m_scheduler(new CScheduler(m_runner, this))
{
    setObjectName(QStringLiteral("queueView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_runner->SetUp();
    // As Insert Item(s) from the explorer: the printer selected now, then the queue starts.
    connect(m_list, &CMFCListCtrlView::filesDropped, this, [this](const QStringList& files) {
        m_queue.AppendJobRows(files, SelectedPrinter());
        m_runner->StartNextJob();
    });
}

CVextraneView::~CVextraneView() = default;

void CVextraneView::BindCommands(CCommandRouter* router, CSpinEdit* hours, CSpinEdit* minutes)
{
    router->OnCommand(ID_BUTTON_START, [this] { m_runner->OnStart(); });
    router->OnUpdate(ID_BUTTON_START, [this](CommandState& s) { s.enabled = m_runner->CanStart(); });
    router->OnCommand(ID_BUTTON_STOP, [this] { m_runner->OnStop(); });
    router->OnUpdate(ID_BUTTON_STOP, [this](CommandState& s) { s.enabled = m_runner->CanStop(); });
    router->OnCommand(ID_BUTTON_PAUSE, [this] { m_runner->OnPause(); });
    router->OnUpdate(ID_BUTTON_PAUSE, [this](CommandState& s) { s.checked = m_runner->IsPauseChecked(); });

    for (CSpinEdit* spin : {hours, minutes}) {
        const unsigned id = spin == hours ? ID_SPIN_HOURS : ID_SPIN_MINUTES;
        router->OnCommand(id, [spin] { spin->setText(FormatEditValue(spin->text())); });
        router->OnUpdate(id, [this](CommandState& s) { s.enabled = m_scheduler->EditsEnabled(); });
    }
    router->OnCommand(ID_BUTTON_SCHEDULE, [this, hours, minutes] { m_scheduler->OnToggle(hours->text(), minutes->text()); });
    router->OnUpdate(ID_BUTTON_SCHEDULE, [this](CommandState& s) {
        s.checked = m_scheduler->ButtonChecked();
        s.text = m_scheduler->UpdateButtonCaption();
    });

    router->OnCommand(ID_DELETE_ITEMS, [this] { m_list->DeleteSelectedItems(); });
    router->OnCommand(ID_DELETE_ALL_ITEMS, [this] { m_list->DeleteAllItems(); });
    connect(m_list, &CMFCListCtrlView::contextMenuRequested, this,
            [this, router](const QPoint& at) { router->ExecMenu(QueueListMenu(), m_list, at); });
}

QString CVextraneView::SelectedPrinter() const
{
    return m_host->SelectedPrinter();
}

void CVextraneView::QueueCommandLine(const SwitchTable& switches)
{
    CommandLineQueue target;
    target.appendJobRow = [this](const QString& file, const QString& printer, const QString& esc) {
        m_queue.AppendJobRow(file, printer, esc);
    };
    target.selectedPrinter = [this] { return m_host->SelectedPrinter(); };
    target.startNextJob = [this] { m_runner->StartNextJob(); };
    ::QueueCommandLine(switches, target);
}

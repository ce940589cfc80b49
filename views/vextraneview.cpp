#include "views/vextraneview.h"

#include "engine/queuerunner.h"
#include "scheduler/scheduler.h"
#include "views/listctrlview.h"

#include <QVBoxLayout>

CVextraneView::CVextraneView(QueueRunnerHost* host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_list(new CMFCListCtrlView(&m_queue))
    , m_runner(new QueueRunner(&m_queue, host, this))
    , m_scheduler(new Scheduler(m_runner, this))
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

/*
 * Builds the queue view: a list over the queue, a runner working the queue, and a scheduler given
 * that runner.
 */
#include "views/vextraneview.h"

#include "engine/queuerunner.h"
#include "scheduler/scheduler.h"
#include "views/listctrlview.h"

#include <QVBoxLayout>

// Members start in declaration order, so the queue exists before the list and runner take its
// address.
CVextraneView::CVextraneView(QWidget* parent)
    : QWidget(parent)
    , m_list(new CMFCListCtrlView(&m_queue))
    , m_runner(new QueueRunner(&m_queue, this))
    , m_scheduler(new Scheduler(m_runner, this))
{
    setObjectName(QStringLiteral("queueView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_runner->SetUp();
}

CVextraneView::~CVextraneView() = default;

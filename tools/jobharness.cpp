/*
 * Drives the print worker with no window. Run clears the record of the last job, points the job's
 * notify handle at the harness's channel, starts the worker thread and runs a local event loop
 * until OnJobNotify has seen JOB_FINISHED or the timer has run out. OnJobNotify, which the channel
 * calls, passes each notification to onNotify, counts progress, records notifications and sets the
 * finished flag, and FinishedResult and the accessors read that record afterwards.
 */
#include "tools/jobharness.h"

#include "engine/esctokens.h"
#include "engine/joblog.h"
#include "engine/printworker.h"
#include "platform/eventloop.h"

#include <QEventLoop>
#include <QTimer>

JobHarness::JobHarness(QObject* parent)
    : QObject(parent)
{
    // Both are done once here, before any Run can start a worker.
    BuildEscTokenTable();
    CreateJobEvents();
}

JobHarness::~JobHarness()
{
    // A worker may still be on its way out after its last notification, or, after a time-out,
    // wait for this thread to take a report or a notification.
    ProcessEventsUntil([] { return LiveWorkerCount() == 0; });
}

bool JobHarness::Run(PRINT_JOB_INFO& info, int timeoutMs)
{
    m_notifications.clear();
    m_finished = false;
    m_progressCount = 0;
    m_lastTotal = 0;
    info.hWndNotify = &m_channel;
    // Set before the worker starts and cleared again in OnJobNotify when JOB_FINISHED arrives.
    g_bPrinting = 1;
    StartPrintThread(&info);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (timeoutMs >= 0)
        timer.start(timeoutMs);
    // WaitForMoreEvents blocks until some event comes, and the timer's time-out is one, so a
    // silent worker still ends the wait on time; with -1 the timer never starts and only the
    // finished flag ends it.
    while (!m_finished && (timeoutMs < 0 || timer.isActive()))
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return m_finished;
}

int64_t JobHarness::FinishedResult() const
{
    for (const Notification& n : m_notifications) {
        if (n.code == JOB_FINISHED)
            return n.lParam;
    }
    // 1 serves as the result when no JOB_FINISHED arrived.
    return 1;
}

void JobHarness::OnJobNotify(int code, int64_t lParam)
{
    if (onNotify)
        onNotify(code, lParam);
    if (code == JOB_PROGRESS) {
        ++m_progressCount;
        m_lastTotal = uint64_t(lParam);
    }
    // Progress is always counted but is only kept in the list when recordProgress is on; every
    // other code is always kept.
    if (code != JOB_PROGRESS || recordProgress)
        m_notifications.append({code, lParam});
    if (code == JOB_FINISHED) {
        g_bPrinting = 0;
        m_finished = true;
    }
}

PRINT_JOB_INFO MakeJob(const QString& file, const QString& printer, const QString& escCommands)
{
    PRINT_JOB_INFO info;
    info.strLogFile = GetLogFilePath();
    info.strFile = file;
    info.strPrinter = printer;
    info.strEscCommands = escCommands;
    return info;
}

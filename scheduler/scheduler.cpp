#include "scheduler/scheduler.h"

#include "engine/jobnotify.h"
#include "engine/printjob.h"
#include "engine/queuerunner.h"
#include "platform/eventloop.h"
#include "platform/lasterror.h"
#include "platform/reporterror.h"
#include "res/stringtable.h"

#include <QObject>
#include <climits>

std::atomic<int> g_bSchedulerRunning{0};
AutoResetEvent* g_hSchedulerStopEvent = nullptr;

namespace {
constexpr int64_t kUnixEpochInFileTime = 11644473600LL;
constexpr int64_t kFileTimeUnitsPerSecond = 10000000LL;

// The refusal says which time has passed; the rule stays behind the expander.
void ShowNotLaterDialog(int hours, int minutes)
{
    ErrorReport report = TaskDialogFromStrings(IDS_SCHEDULER_ERROR, IDS_TIME_INVALID, IDS_TIME_MUST_BE_LATER, false);
    report.content = QObject::tr("%1:%2 has already passed today.")
                         .arg(hours, 2, 10, QLatin1Char('0'))
                         .arg(minutes, 2, 10, QLatin1Char('0'));
    PresentReport(report);
}
}

int64_t FileTimeFromUnix(std::time_t seconds)
{
    return (int64_t(seconds) + kUnixEpochInFileTime) * kFileTimeUnitsPerSecond;
}

std::time_t UnixFromFileTime(int64_t fileTime)
{
    return std::time_t(fileTime / kFileTimeUnitsPerSecond - kUnixEpochInFileTime);
}

unsigned SchedulerThreadProc(SCHEDULE_INFO* info)
{
    g_bSchedulerRunning = 1;
    WaitableTimer timer;
    if (!timer.Create()) {
        ReportError(GetLastPlatformError(), QStringLiteral("timerfd_create"));
        g_bSchedulerRunning = 0;
        return 0;
    }
    if (!timer.SetAbsolute(UnixFromFileTime(info->liDueTime))) {
        ReportError(GetLastPlatformError(), QStringLiteral("timerfd_settime"));
        g_bSchedulerRunning = 0;
        return 0;
    }
    switch (WaitForEventOrTimer(*g_hSchedulerStopEvent, timer)) {
    case 0:
        timer.Cancel();
        break;
    case 1:
        SendJobNotify(info->hWndNotify, JOB_SCHEDULED, 0);
        break;
    case WAIT_FAILED_INDEX:
        ReportError(GetLastPlatformError(), QStringLiteral("poll"));
        break;
    default:
        break;
    }
    g_hSchedulerStopEvent->Reset();
    timer.Reset();
    g_bSchedulerRunning = 0;
    return 0;
}

int ReadEditInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || (text[i] >= QLatin1Char('\t') && text[i] <= QLatin1Char('\r'))))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    long long value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > INT_MAX)
            value = INT_MAX + 1LL; // stays out of every range; no overflow
    }
    value = negative ? -value : value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

QString FormatEditValue(const QString& text)
{
    return QString::asprintf("%02d", ReadEditInt(text));
}

Scheduler::Scheduler(QueueRunner* runner, QObject* parent)
    : QObject(parent)
    , m_runner(runner)
    , m_clock([] { return std::time(nullptr); })
{
    g_bSchedulerRunning = 0;
    if (!g_hSchedulerStopEvent)
        g_hSchedulerStopEvent = new AutoResetEvent;
}

Scheduler::~Scheduler()
{
    StopThreadAndWait();
}

Scheduler::Outcome Scheduler::OnToggle(const QString& hoursText, const QString& minutesText)
{
    const bool scheduled = !m_runner->IsScheduled();
    m_runner->SetScheduled(scheduled);
    if (!scheduled) {
        // Also at once, not only at the next refresh: the timer must not fire after "off". The
        // thread may not have marked itself running yet; the signal waits for it.
        if (m_thread.joinable())
            g_hSchedulerStopEvent->Set();
        return Outcome::Disarmed;
    }
    const int minutes = ReadEditInt(minutesText);
    const int hours = ReadEditInt(hoursText);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) {
        m_runner->SetScheduled(false);
        ReportCommandFailure(E_FAIL_CODE);
        return Outcome::OutOfRange;
    }
    const std::time_t now = m_clock();
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = hours;
    local.tm_min = minutes;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    // The true instant of that local time, daylight saving included.
    const std::time_t target = std::mktime(&local);
    if (target == std::time_t(-1)) {
        m_runner->SetScheduled(false);
        ReportCommandFailure(E_INVALIDARG_CODE);
        return Outcome::ConversionFailed;
    }
    if (target <= now) {
        m_runner->SetScheduled(false);
        ShowNotLaterDialog(hours, minutes);
        return Outcome::NotLater;
    }
    // One scheduler thread at a time, and no stop request left over from an earlier arming. The
    // queue counts as not armed while the old thread ends, so its late due time starts nothing.
    m_runner->SetScheduled(false);
    StopThreadAndWait();
    m_runner->SetScheduled(true);
    g_hSchedulerStopEvent->Reset();
    m_info.hWndNotify = m_runner->Channel();
    m_info.liDueTime = FileTimeFromUnix(target);
    m_thread = std::thread(SchedulerThreadProc, &m_info);
    return Outcome::Armed;
}

bool Scheduler::EditsEnabled() const
{
    return !m_runner->IsScheduled();
}

bool Scheduler::ButtonChecked() const
{
    return m_runner->IsScheduled();
}

QString Scheduler::UpdateButtonCaption()
{
    if (m_runner->IsScheduled())
        return LoadResourceString(IDS_STOP_SCHEDULER);
    if (g_bSchedulerRunning)
        g_hSchedulerStopEvent->Set();
    return LoadResourceString(IDS_START_SCHEDULER);
}

void Scheduler::StopThreadAndWait()
{
    if (!m_thread.joinable())
        return;
    g_hSchedulerStopEvent->Set();
    std::atomic<bool> ended{false};
    // The thread may be handing over its due time: keep handling events until it has ended.
    std::thread joiner([&] {
        m_thread.join();
        ended = true;
    });
    ProcessEventsUntil([&] { return ended.load(); });
    joiner.join();
}

void Scheduler::StopForExit()
{
    StopThreadAndWait();
}

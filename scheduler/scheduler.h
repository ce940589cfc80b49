#pragma once

#include "platform/events.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <ctime>
#include <functional>
#include <thread>

class QueueRunner;
class JobNotifyChannel;

// The record the scheduler thread gets: whom to tell, and when (an absolute instant in the file-
// time scale: 100-nanosecond units since 1601-01-01 UTC).
struct SCHEDULE_INFO {
    JobNotifyChannel* hWndNotify = nullptr;
    int64_t liDueTime = 0;
};

// 1 while the scheduler thread runs.
extern std::atomic<int> g_bSchedulerRunning;
// The scheduler's stop event; the timer of an arming belongs to its thread.
extern AutoResetEvent* g_hSchedulerStopEvent;

unsigned SchedulerThreadProc(SCHEDULE_INFO* info);

int64_t FileTimeFromUnix(std::time_t seconds);
std::time_t UnixFromFileTime(int64_t fileTime);

// The integer an edit's text reads as: leading blanks, an optional sign, digits up to the first
// other character; no digits read as 0.
int ReadEditInt(const QString& text);
// An edit's text after its command: the integer formatted with "%02d".
QString FormatEditValue(const QString& text);

// The scheduler commands of the queue view: holds the queue until a time of day.
class Scheduler : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Armed, Disarmed, OutOfRange, ConversionFailed, NotLater };

    explicit Scheduler(QueueRunner* runner, QObject* parent = nullptr);
    ~Scheduler() override;

    // The clock the toggle reads; the system's by default.
    void SetClock(std::function<std::time_t()> clock) { m_clock = std::move(clock); }

    // The toggle command with the edits' texts. Failures are reported as the command's.
    Outcome OnToggle(const QString& hoursText, const QString& minutesText);

    // Update handlers.
    bool EditsEnabled() const;
    bool ButtonChecked() const;
    // The button's caption; with the scheduler off while its thread still runs, this also
    // delivers the stop to the thread.
    QString UpdateButtonCaption();

    // Exit: stops a running scheduler thread and returns once it has ended, processing events.
    void StopForExit();

    const SCHEDULE_INFO& Info() const { return m_info; }

private:
    void StopThreadAndWait();

    QueueRunner* m_runner;
    std::function<std::time_t()> m_clock;
    SCHEDULE_INFO m_info;
    std::thread m_thread;
};

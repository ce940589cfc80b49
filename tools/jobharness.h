#pragma once

#include "engine/jobnotify.h"
#include "engine/printjob.h"

#include <QList>
#include <functional>

// Runs print jobs through the real worker without a window: the notifications arrive on the
// calling thread's event loop, synchronously as the worker sends them, and are collected.
class JobHarness : public QObject, public JobNotifyTarget {
    Q_OBJECT
public:
    struct Notification {
        int code;
        int64_t lParam;
        bool operator==(const Notification&) const = default;
    };

    explicit JobHarness(QObject* parent = nullptr);
    ~JobHarness() override;

    JobNotifyChannel* Channel() { return &m_channel; }

    // Starts the worker on the record and returns when JOB_FINISHED has arrived (or the time-out
    // passed: false; -1 waits as long as the job takes). The record must outlive the job.
    bool Run(PRINT_JOB_INFO& info, int timeoutMs = 120000);

    const QList<Notification>& Notifications() const { return m_notifications; }
    // The lParam of JOB_FINISHED, or 1 while none arrived.
    int64_t FinishedResult() const;
    // Off: progress notifications are counted, not kept (a long job sends one per 1024 bytes).
    bool recordProgress = true;
    int ProgressCount() const { return m_progressCount; }
    // The byte total of the last progress notification.
    uint64_t LastTotal() const { return m_lastTotal; }
    // Called on the receiving thread for every notification, before it is recorded.
    std::function<void(int code, int64_t lParam)> onNotify;

    void OnJobNotify(int code, int64_t lParam) override;

private:
    JobNotifyChannel m_channel{this};
    QList<Notification> m_notifications;
    bool m_finished = false;
    int m_progressCount = 0;
    uint64_t m_lastTotal = 0;
};

// A job record for a file and a printer, with the log path of the program.
PRINT_JOB_INFO MakeJob(const QString& file, const QString& printer, const QString& escCommands = {});

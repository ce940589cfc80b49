#pragma once

#include "engine/jobnotify.h"
#include "engine/printjob.h"
#include "engine/queuemodel.h"

#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <optional>

// What the runner needs from the main window.
class QueueRunnerHost {
public:
    virtual ~QueueRunnerHost() = default;
    // The status bar's information text, shown in place of the ordinary panes; empty clears it.
    virtual void SetInformationText(const QString& text) = 0;
    virtual void SetCompletionText(const QString& text) = 0;
    virtual void SetProgressPos(int percent) = 0;
    // percent < 0 switches the taskbar button's progress off.
    virtual void SetTaskbarProgress(int percent) = 0;
    // The printer combo's items; none while the spooler's list has not come yet: the host then
    // asks for it and calls the runner's PrintersListed() when it is there. And showing one of
    // them (or any text) without changing the user's selected printer.
    virtual std::optional<QStringList> PrinterComboItems() = 0;
    virtual void ShowPrinterInCombo(const QString& text) = 0;
    // The user's selected printer (m_strPrinterName).
    virtual QString SelectedPrinter() const = 0;
    virtual NOTIFYICONDATA NotifyIconData() const = 0;
    virtual bool BalloonNotifications() const = 0;
    virtual bool WriteLog() const = 0;
};

// Prints the queue row after row: decides when a job may start, carries out Start, Stop and
// Pause, and follows the worker's notifications. Lives on the GUI thread.
class QueueRunner : public QObject, public JobNotifyTarget {
    Q_OBJECT
public:
    QueueRunner(QueueModel* queue, QueueRunnerHost* host, QObject* parent = nullptr);
    ~QueueRunner() override;

    // The set-up at view creation: the "Pause" option, the log path, the token table, the events.
    void SetUp();

    void StartNextJob();
    // The spooler's printer list has come: a start that waited for it goes on.
    void PrintersListed();
    void OnStart();
    void OnStop();
    void OnPause();
    bool CanStart() const;
    bool CanStop() const;
    bool IsPauseChecked() const { return m_bHold; }

    void OnJobNotify(int code, int64_t lParam) override;
    // The receiver of WM_JOB_NOTIFY for the worker and the scheduler.
    JobNotifyChannel* Channel() { return &m_channel; }

    bool IsScheduled() const { return m_bScheduled; }
    void SetScheduled(bool scheduled) { m_bScheduled = scheduled; }

    // Exit: starts nothing more, stops a running job and returns once its worker has ended,
    // processing events meanwhile.
    void StopForExit();

    static QString CompletionText(int percent);
    static int Percent(uint64_t total, uint64_t fileSize);

private:
    void MakeJobRecord(const QueueRow& row, const QStringList& printers);

    QueueModel* m_queue;
    QueueRunnerHost* m_host;
    JobNotifyChannel m_channel{this};
    QTimer m_hungRequestCheck;
    bool m_bHold = false;
    bool m_bPauseAfterJob = false;
    bool m_bScheduled = false;
    bool m_exiting = false;
    bool m_startAwaitsPrinters = false;
    PRINT_JOB_INFO m_job;
    uint64_t m_nFileSize = 0;
    uint64_t m_jobRowId = 0;
};

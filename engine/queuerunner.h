#pragma once

#include "engine/jobnotify.h"
#include "engine/printjob.h"
#include "engine/queuemodel.h"
#include "engine/sentjobs.h"

#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <optional>

// What a job takes from the main window when it starts; the window keeps the runner's copy
// current.
struct JobOptions {
    QString selectedPrinter; // the user's printer (m_strPrinterName), for rows naming none listed
    NOTIFYICONDATA nid;
    bool balloonNotifications = false;
    bool writeLog = false;
};

// Printer names are matched without regard to the case of A to Z, in the combo and in the queue
// alike.
bool SamePrinterName(const QString& a, const QString& b);
// Whether a row's printer was named on purpose: not empty, and not the placeholder shown while
// no printer is selected.
bool NamesAPrinter(const QString& name);

// Prints the queue row after row: decides when a job may start, carries out Start, Stop and
// Pause, and follows the worker's notifications. Lives on the GUI thread.
class QueueRunner : public QObject, public JobNotifyTarget {
    Q_OBJECT
public:
    explicit QueueRunner(QueueModel* queue, QObject* parent = nullptr);
    ~QueueRunner() override;

    // The set-up at view creation: the "Pause" option, the log path, the token table, the events.
    void SetUp();

    void SetJobOptions(const JobOptions& options) { m_options = options; }
    const JobOptions& Options() const { return m_options; }
    // The spooler's printer list (the printer combo's items) has come: a start that waited for
    // it goes on.
    void SetPrinters(const QStringList& printers);

    void StartNextJob();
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

signals:
    // Reported on the GUI thread while the worker waits, as the worker's notifications are.
    void jobStarted(const QString& file);
    void progressChanged(int percent);
    void jobEnded();
    // The printer combo is to show this text, without changing the user's selected printer.
    void printerShown(const QString& printer);
    // A job is to start and the spooler's printer list has not come yet.
    void printersNeeded();
    // The spooler took a job's document and gave it an id there.
    void documentHandedOver(const SentJob& job);
    // The job of the queue row failed, said once per job as its report comes up (the row stays,
    // marked with the failure once the report is closed).
    void jobFailed(uint64_t rowId, const QString& failure);

private:
    void MakeJobRecord(const QueueRow& row, const QStringList& printers);

    QueueModel* m_queue;
    JobOptions m_options;
    std::optional<QStringList> m_printers;
    JobNotifyChannel m_channel{this};
    QTimer m_hungRequestCheck;
    bool m_bHold = false;
    bool m_bPauseAfterJob = false;
    bool m_bScheduled = false;
    bool m_exiting = false;
    bool m_startAwaitsPrinters = false;
    bool m_failureSaid = false;
    bool m_stopRequested = false;
    PRINT_JOB_INFO m_job;
    uint64_t m_nFileSize = 0;
    // The file's bytes the spooler has read, by the last progress notification.
    uint64_t m_bytesSent = 0;
    uint64_t m_jobRowId = 0;
};

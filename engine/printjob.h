#pragma once

#include "platform/events.h"
#include "platform/notifyicon.h"

#include <QString>
#include <atomic>
#include <cstdint>

// Notification codes of WM_JOB_NOTIFY.
enum JobNotifyCode : int {
    JOB_PROGRESS = 0,
    JOB_FINISHED = 1,
    JOB_SCHEDULED = 2,
    // The spooler took the document and gave it an id, lParam (0: a printer reached directly,
    // which has taken every byte, and has no job to follow). Sent before the JOB_FINISHED of the
    // same job.
    JOB_HANDED_OVER = 3,
    // The job failed: its report (LastReport()) is about to be shown. JOB_FINISHED follows once
    // the report is closed.
    JOB_FAILING = 4,
};

class JobNotifyChannel;

// Delivers one notification synchronously: it returns when the receiver has handled it.
void SendJobNotify(JobNotifyChannel* receiver, int code, int64_t lParam);
// Hands over a job's byte total without waiting; the receiver sees the newest as JOB_PROGRESS.
void PostJobProgress(JobNotifyChannel* receiver, int64_t total);

// The parameter block of one print job.
struct PRINT_JOB_INFO {
    JobNotifyChannel* hWndNotify = nullptr;
    QString strLogFile;
    QString strFile;
    QString strEscCommands;
    QString strPrinter;
    NOTIFYICONDATA nid;
    int32_t bBalloon = 0;
    int32_t bWriteLog = 0;
};

// Set while a worker owns the job record.
extern std::atomic<int> g_bPrinting;
// The worker's wait pair: the stop event first, so a stop outranks the continue token.
extern AutoResetEvent* g_hStopEvent;
extern AutoResetEvent* g_hContinueEvent;

void CreateJobEvents();

#pragma once

#include "platform/events.h"
#include "platform/notifyicon.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>

// Notification codes of WM_JOB_NOTIFY.
enum JobNotifyCode : int {
    JOB_PROGRESS = 0,
    JOB_FINISHED = 1,
    JOB_SCHEDULED = 2,
};

// Receives WM_JOB_NOTIFY on the thread it lives on (the GUI thread). Senders on other threads
// wait until the notification has been handled.
class JobNotifyReceiver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void OnJobNotify(int code, int64_t lParam) = 0;
};

// Delivers one notification synchronously: directly on the receiver's thread, otherwise handed
// to it with the sender blocked until it returns.
void SendJobNotify(JobNotifyReceiver* receiver, int code, int64_t lParam);

// The parameter block of one print job.
struct PRINT_JOB_INFO {
    JobNotifyReceiver* hWndNotify = nullptr;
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
void CloseJobEvents();

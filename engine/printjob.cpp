#include "engine/printjob.h"

#include <QThread>

std::atomic<int> g_bPrinting{0};
AutoResetEvent* g_hStopEvent = nullptr;
AutoResetEvent* g_hContinueEvent = nullptr;

void SendJobNotify(JobNotifyReceiver* receiver, int code, int64_t lParam)
{
    if (!receiver)
        return;
    if (QThread::currentThread() == receiver->thread()) {
        receiver->OnJobNotify(code, lParam);
        return;
    }
    QMetaObject::invokeMethod(
        receiver, [receiver, code, lParam] { receiver->OnJobNotify(code, lParam); },
        Qt::BlockingQueuedConnection);
}

void CreateJobEvents()
{
    if (!g_hStopEvent)
        g_hStopEvent = new AutoResetEvent;
    if (!g_hContinueEvent)
        g_hContinueEvent = new AutoResetEvent;
}

void CloseJobEvents()
{
    delete g_hStopEvent;
    delete g_hContinueEvent;
    g_hStopEvent = nullptr;
    g_hContinueEvent = nullptr;
}

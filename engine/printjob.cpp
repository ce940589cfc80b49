/*
 * Holds the worker's shared flags and events, and wrappers that forward notifications and progress
 * to a channel, doing nothing when no channel is given; CreateJobEvents creates each event once.
 */
#include "engine/printjob.h"

#include "engine/jobnotify.h"

std::atomic<int> g_bPrinting{0};
AutoResetEvent* g_hStopEvent = nullptr;
AutoResetEvent* g_hContinueEvent = nullptr;

void SendJobNotify(JobNotifyChannel* receiver, int code, int64_t lParam)
{
    if (receiver)
        receiver->Send(code, lParam);
}

void PostJobProgress(JobNotifyChannel* receiver, int64_t total)
{
    if (receiver)
        receiver->PostProgress(total);
}

void CreateJobEvents()
{
    if (!g_hStopEvent)
        g_hStopEvent = new AutoResetEvent;
    if (!g_hContinueEvent)
        g_hContinueEvent = new AutoResetEvent;
}

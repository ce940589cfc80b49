#pragma once

#include "engine/printjob.h"

// Sends one file raw to one printer: the ESC/P bytes, then the file in 1024-byte chunks, each in
// its own page bracket, with JOB_PROGRESS after every chunk and exactly one JOB_FINISHED
// (-1: failed before the transfer, 0: otherwise). After JOB_FINISHED it no longer touches the
// record. Always returns 0.
unsigned PrintThreadProc(PRINT_JOB_INFO* info);

// Runs PrintThreadProc on a thread of its own at the highest priority the system grants.
void StartPrintThread(PRINT_JOB_INFO* info);

// Number of worker threads that have not yet returned; the exit waits for it to reach 0.
int LiveWorkerCount();

// The balloon's text for a file: its name, compacted with an ellipsis to 254 characters and cut
// after the 127th.
QString BalloonText(const QString& file);

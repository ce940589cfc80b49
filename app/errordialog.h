#pragma once

#include "app/reporterror.h"

class QWidget;

// Shows a report as the task dialog, modal to the main window (or the active window).
void ShowErrorDialog(const ErrorReport& report);
// Makes ReportError show the dialog.
void InstallErrorDialog();
// Closes every report still on show, so that the threads waiting for them go on (at exit).
// Returns whether there was one.
bool CloseOpenReports();

#pragma once

#include "platform/reporterror.h"

class QWidget;

// The window a dialog of ours belongs to: the main window, or the active one when asked first
// (or when there is no main window).
QWidget* DialogOwner(bool activeFirst);
// Shows a report as the task dialog, modal to the main window (or the active window).
void ShowErrorDialog(const ErrorReport& report);
// Makes ReportError show the dialog.
void InstallErrorDialog();
// Closes every report still on show, so that the threads waiting for them go on (at exit).
// Returns whether there was one.
bool CloseOpenReports();
// For an end that nobody at the window asked for (a signal, the session's end): closes the
// reports on show, and later ones go to standard error rather than wait for a reader.
void EndReportsUnattended();

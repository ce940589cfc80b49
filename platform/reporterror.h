#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// What one failure report shows.
struct ErrorReport {
    uint32_t code = 0;
    QString operation;
    QString title;            // the application title
    QString mainInstruction;  // "Error ENOENT (2)", or "Error Code %X" for a code without a name
    QString content;          // the platform's text for the code, then what it was about
    QString details;          // "Function '%s( )' failed.", folded away at first
    QString collapsedLabel;   // expander text while folded
    QString expandedLabel;    // expander text while unfolded
    bool information = false; // an information box rather than an error
};

// `operation` is the caller's name for the step, used when the failure did not record the call
// that failed; `subject` (the job's file and printer, a file) follows the platform's text.
ErrorReport BuildErrorReport(uint32_t code, const QString& operation, const QString& subject = {});

// The lines that name a job in its reports.
QString JobSubject(const QString& file, const QString& printer);
// The line that names the file a report is about.
QString FileSubject(const QString& file);

// Shows a report and returns when the user has closed it. Always called on the GUI thread when
// there is an application object.
using ErrorPresenter = std::function<void(const ErrorReport&)>;
// Writes a report to standard error, in the dialog's words: the presenter when none is installed.
void PrintReport(const ErrorReport& report);
// Installs a presenter (the dialog, or a recorder in tests; none for PrintReport); returns the
// previous one.
ErrorPresenter SetErrorPresenter(ErrorPresenter presenter);

// Shows a report or task dialog and returns when the user has closed it; from any thread, like
// ReportError.
void PresentReport(const ErrorReport& report);

// A task dialog of the application's own, from string table entries: title, main instruction,
// content and the details behind the expander with its two labels.
ErrorReport TaskDialogFromStrings(unsigned instructionId, unsigned contentId, unsigned detailsId, bool information);

// The failure box of a command that failed with an HRESULT: the platform's text for it, or
// "Command failed." where there is none.
void ReportCommandFailure(uint32_t hresult);

// The last report made, from any thread: what a failed job's row says.
ErrorReport LastReport();

// Builds the report of a failed operation and keeps it as the last one, without showing it.
ErrorReport RecordError(uint32_t code, const QString& operation, const QString& subject = {});

// Reports a failed operation with its error code. From any thread: off the GUI thread the report
// is handed to the GUI thread and the caller waits until it is closed.
void ReportError(uint32_t code, const QString& operation, const QString& subject = {});

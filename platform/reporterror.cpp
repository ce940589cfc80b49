/*
 * Builds ErrorReport values from a platform error code or from string table ids, and hands them to
 * a presenter on the GUI thread. Two mutex-guarded globals are shared: the installed presenter,
 * with PrintReport as the fallback when none is set, and the last recorded report. RecordError
 * builds a report and stores it. ReportError records and then presents. PresentReport chooses the
 * presenter only when the call runs on the GUI thread.
 */
#include "platform/reporterror.h"

#include "platform/guithread.h"
#include "platform/lasterror.h"
#include "res/stringtable.h"

#include <QCoreApplication>
#include <cstdio>
#include <mutex>

namespace {
std::mutex g_presenterMutex;
ErrorPresenter g_presenter;
}

void PrintReport(const ErrorReport& report)
{
    // The first line is the title, a colon and the main instruction. The trimmed content and the
    // details follow, each on its own line, only when non-empty.
    QString text = report.title + QLatin1String(": ") + report.mainInstruction + QLatin1Char('\n');
    if (!report.content.isEmpty())
        text += report.content.trimmed() + QLatin1Char('\n');
    if (!report.details.isEmpty())
        text += report.details + QLatin1Char('\n');
    std::fputs(text.toLocal8Bit().constData(), stderr);
}

namespace {
ErrorPresenter CurrentPresenter()
{
    std::lock_guard lock(g_presenterMutex);
    // Returns a copy so that the presenter runs with the mutex released; a presenter that calls
    // SetErrorPresenter does not deadlock.
    return g_presenter ? g_presenter : ErrorPresenter(PrintReport);
}
}

ErrorReport BuildErrorReport(uint32_t code, const QString& operation, const QString& subject)
{
    ErrorReport report;
    report.code = code;
    // A call name that FailedCall returns for the code takes precedence over the caller's
    // operation name.
    const char* call = FailedCall(code);
    report.operation = call ? QString::fromLatin1(call) : operation;
    report.title = LoadResourceString(IDS_APP_TITLE);
    const QString name = PlatformCodeName(code);
    // A code without a name is shown in uppercase hex, so 255 gives "Error Code FF".
    report.mainInstruction = name.isEmpty() ? QCoreApplication::translate("Reports", "Error Code %1").arg(QString::number(code, 16).toUpper())
                                            : QCoreApplication::translate("Reports", "Error %1").arg(name);
    report.content = PlatformErrorText(code);
    if (!subject.isEmpty())
        report.content += (report.content.isEmpty() ? QString() : QStringLiteral("\n\n")) + subject;
    report.details = QCoreApplication::translate("Reports", "Function '%1( )' failed.").arg(report.operation);
    report.collapsedLabel = LoadResourceString(IDS_EXPAND_LABEL);
    report.expandedLabel = LoadResourceString(IDS_COLLAPSE_LABEL);
    return report;
}

ErrorPresenter SetErrorPresenter(ErrorPresenter presenter)
{
    std::lock_guard lock(g_presenterMutex);
    // The swap leaves the old presenter in the argument, which is returned. Installing an empty
    // one brings back the PrintReport fallback.
    std::swap(g_presenter, presenter);
    return presenter;
}

ErrorReport TaskDialogFromStrings(unsigned instructionId, unsigned contentId, unsigned detailsId, bool information)
{
    ErrorReport dialog;
    // The code stays 0, since these dialogs come from strings rather than from a failure.
    dialog.information = information;
    dialog.title = LoadResourceString(IDS_APP_TITLE);
    dialog.mainInstruction = LoadResourceString(instructionId);
    dialog.content = LoadResourceString(contentId);
    dialog.details = LoadResourceString(detailsId);
    dialog.collapsedLabel = LoadResourceString(IDS_EXPAND_LABEL);
    dialog.expandedLabel = LoadResourceString(IDS_COLLAPSE_LABEL);
    return dialog;
}

void ReportCommandFailure(uint32_t hresult)
{
    ErrorReport report;
    report.code = hresult;
    report.title = LoadResourceString(IDS_APP_TITLE);
    report.mainInstruction = PlatformErrorText(hresult);
    if (report.mainInstruction.isEmpty())
        report.mainInstruction = LoadResourceString(IDS_COMMAND_FAILED);
    // Shown without RecordError, so LastReport does not change.
    PresentReport(report);
}

namespace {
std::mutex g_lastReportMutex;
ErrorReport g_lastReport;
}

ErrorReport LastReport()
{
    const std::lock_guard lock(g_lastReportMutex);
    return g_lastReport;
}

QString JobSubject(const QString& file, const QString& printer)
{
    return QCoreApplication::translate("Reports", "File: %1\nPrinter: %2").arg(file, printer);
}

QString FileSubject(const QString& file)
{
    return QCoreApplication::translate("Reports", "File: %1").arg(file);
}

ErrorReport RecordError(uint32_t code, const QString& operation, const QString& subject)
{
    // The text is read here: the stored last error belongs to the calling thread.
    const ErrorReport report = BuildErrorReport(code, operation, subject);
    // The report is built before the lock is taken, so the lock is held only for the assignment.
    const std::lock_guard lock(g_lastReportMutex);
    g_lastReport = report;
    return report;
}

void ReportError(uint32_t code, const QString& operation, const QString& subject)
{
    PresentReport(RecordError(code, operation, subject));
}

void PresentReport(const ErrorReport& report)
{
    // The presenter is the one in place when the report comes up: the program may have begun to
    // end while it waited.
    RunOnGuiThread([&] { CurrentPresenter()(report); });
}

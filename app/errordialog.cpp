/*
 * Shows ErrorReports as task dialogs and keeps each one on show in g_openReports, paired with its
 * report. ShowErrorDialog registers a dialog before its blocking exec and removes it afterwards.
 * CloseOpenReports rejects whatever is registered, and EndReportsUnattended first detaches the
 * presenter and prints the reports still visible.
 */
#include "app/errordialog.h"

#include "platform/taskdialog.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

namespace {
struct OpenReport {
    // Becomes null once the dialog is destroyed, so a stale entry is skipped.
    QPointer<TaskDialog> dialog;
    const ErrorReport* report;
};
QList<OpenReport> g_openReports;
}

QWidget* DialogOwner(bool activeFirst)
{
    if (activeFirst && QApplication::activeWindow())
        return QApplication::activeWindow();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget))
            return widget;
    }
    // With no main window this may be null, and the dialog then has no parent.
    return QApplication::activeWindow();
}

void ShowErrorDialog(const ErrorReport& report)
{
    TaskDialog::Config config;
    config.windowTitle = report.title;
    config.mainInstruction = report.mainInstruction;
    config.content = report.content;
    config.expandedInformation = report.details;
    config.collapsedControlText = report.collapsedLabel;
    config.expandedControlText = report.expandedLabel;
    config.icon = report.information ? TaskDialog::Icon::Information : TaskDialog::Icon::Error;
    TaskDialog dialog(config, DialogOwner(report.information));
    dialog.setWindowModality(Qt::WindowModal);
    // Registered before exec, so that a close issued from inside the nested event loop finds it.
    g_openReports.append({&dialog, &report});
    dialog.exec();
    // Removed after exec returns and while the dialog still exists, so the stored report pointer
    // is never used after this call ends.
    g_openReports.removeIf([&dialog](const OpenReport& open) { return open.dialog == &dialog; });
}

void InstallErrorDialog()
{
    SetErrorPresenter(ShowErrorDialog);
}

void EndReportsUnattended()
{
    // Cleared first, so a report raised while the dialogs close does not open a new one.
    SetErrorPresenter({});
    // Nobody may have read the ones on show: they go where the later ones go. A report already
    // closed and still unwinding is hidden, and not written twice.
    for (const OpenReport& open : std::as_const(g_openReports)) {
        if (open.dialog && open.dialog->isVisible())
            PrintReport(*open.report);
    }
    CloseOpenReports();
}

bool CloseOpenReports()
{
    bool closed = false;
    for (const OpenReport& open : std::as_const(g_openReports)) {
        if (open.dialog) {
            // Rejecting makes that dialog's exec return, and its ShowErrorDialog call unwinds.
            open.dialog->reject();
            closed = true;
        }
    }
    return closed;
}

#include "app/errordialog.h"

#include "platform/taskdialog.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

namespace {
QList<QPointer<CTaskDialog>> g_openReports;

QWidget* ReportOwner(bool activeFirst)
{
    if (activeFirst && QApplication::activeWindow())
        return QApplication::activeWindow();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget))
            return widget;
    }
    return QApplication::activeWindow();
}
}

void ShowErrorDialog(const ErrorReport& report)
{
    CTaskDialog::Config config;
    config.windowTitle = report.title;
    config.mainInstruction = report.mainInstruction;
    config.content = report.content;
    config.expandedInformation = report.details;
    config.collapsedControlText = report.collapsedLabel;
    config.expandedControlText = report.expandedLabel;
    config.icon = report.information ? CTaskDialog::Icon::Information : CTaskDialog::Icon::Error;
    CTaskDialog dialog(config, ReportOwner(report.information));
    dialog.setWindowModality(Qt::WindowModal);
    g_openReports.append(&dialog);
    dialog.exec();
    g_openReports.removeAll(&dialog);
}

void InstallErrorDialog()
{
    SetErrorPresenter(ShowErrorDialog);
}

bool CloseOpenReports()
{
    bool closed = false;
    for (const QPointer<CTaskDialog>& dialog : std::as_const(g_openReports)) {
        if (dialog) {
            dialog->reject();
            closed = true;
        }
    }
    return closed;
}

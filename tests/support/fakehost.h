#pragma once

#include "engine/queuerunner.h"

#include <functional>

// The main window as the runner sees it, recording what it is told.
class FakeHost : public QueueRunnerHost {
public:
    QString information;
    QStringList completions;
    QList<int> progress;
    int taskbar = -1;
    QStringList comboShown;
    // None: the spooler's list has not come yet.
    std::optional<QStringList> comboItems = QStringList{"Capture", "Zebra"};
    QString selected = QStringLiteral("Capture");
    bool balloons = false;
    bool writeLog = false;
    // Called after every progress position the runner sets.
    std::function<void(int)> onProgress;
    // Called when the information text is cleared (a job has finished).
    std::function<void()> onJobEnd;

    void SetInformationText(const QString& text) override
    {
        information = text;
        if (text.isEmpty() && onJobEnd)
            onJobEnd();
    }
    void SetCompletionText(const QString& text) override { completions.append(text); }
    void SetProgressPos(int percent) override
    {
        progress.append(percent);
        if (onProgress)
            onProgress(percent);
    }
    void SetTaskbarProgress(int percent) override { taskbar = percent; }
    std::optional<QStringList> PrinterComboItems() override { return comboItems; }
    void ShowPrinterInCombo(const QString& text) override { comboShown.append(text); }
    QString SelectedPrinter() const override { return selected; }
    NOTIFYICONDATA NotifyIconData() const override { return {}; }
    bool BalloonNotifications() const override { return balloons; }
    bool WriteLog() const override { return writeLog; }
};

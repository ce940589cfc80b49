#pragma once

#include "engine/queuerunner.h"

#include <functional>

// The main window as the runner sees it: hands the runner its options and printer list, and
// records what the runner reports, as the status bar and the printer combo would show it.
class FakeHost {
public:
    QString information;
    QStringList completions;
    QList<int> progress;
    int taskbar = -1;
    QStringList comboShown;
    int printersAsked = 0;
    // None: the spooler's list has not come yet.
    std::optional<QStringList> comboItems = QStringList{"Capture", "Zebra"};
    QString selected = QStringLiteral("Capture");
    bool balloons = false;
    bool writeLog = false;
    // Called after every progress position the runner reports.
    std::function<void(int)> onProgress;
    // Called when a job has finished, before the runner goes on.
    std::function<void()> onJobEnd;

    void Attach(QueueRunner& runner)
    {
        JobOptions options;
        options.selectedPrinter = selected;
        options.balloonNotifications = balloons;
        options.writeLog = writeLog;
        runner.SetJobOptions(options);
        if (comboItems)
            runner.SetPrinters(*comboItems);
        QObject::connect(&runner, &QueueRunner::jobStarted, [this](const QString& file) { information = file; });
        QObject::connect(&runner, &QueueRunner::progressChanged, [this](int percent) {
            completions.append(QueueRunner::CompletionText(percent));
            progress.append(percent);
            taskbar = percent;
            if (onProgress)
                onProgress(percent);
        });
        QObject::connect(&runner, &QueueRunner::jobEnded, [this] {
            information.clear();
            completions.append(QueueRunner::CompletionText(0));
            progress.append(0);
            taskbar = -1;
            if (onJobEnd)
                onJobEnd();
        });
        QObject::connect(&runner, &QueueRunner::printerShown, [this](const QString& text) { comboShown.append(text); });
        QObject::connect(&runner, &QueueRunner::printersNeeded, [this] { ++printersAsked; });
    }
};

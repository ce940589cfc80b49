#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// Switch name -> value for one command line; the last occurrence of a name wins.
using SwitchTable = QHash<QString, QString>;

// One command-line text with the program's path in front (a forwarded or foreign command line).
SwitchTable ParseCommandLineText(const QString& text);
// The program's argv: an argument that starts with "/" and holds no other "/" starts a switch,
// which takes the following arguments up to the next such argument.
SwitchTable ParseCommandLineArgs(const QStringList& args);

// Where a command-line job goes: the queue view provides these.
struct CommandLineQueue {
    std::function<void(const QString& file, const QString& printer, const QString& escCommands)> appendJobRow;
    std::function<QString()> selectedPrinter;
    std::function<void()> startNextJob;
};

// Queues the job the switches name, if any ("f" non-empty), and asks the queue to start.
// Returns whether a row was appended.
bool QueueCommandLine(const SwitchTable& switches, const CommandLineQueue& queue);

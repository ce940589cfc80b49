#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Switch name -> value for one command line; the last occurrence of a name wins.
using SwitchTable = QHash<QString, QString>;

// One command-line text with the program's path in front (a forwarded or foreign command line).
SwitchTable ParseCommandLineText(const QString& text);
// The program's argv: an argument that starts with "/" and holds no other "/" starts a switch,
// which takes the following arguments up to the next such argument.
SwitchTable ParseCommandLineArgs(const QStringList& args);

// The job a command line names.
struct CommandLineJob {
    QString file;
    std::optional<QString> printer; // none: the printer selected in the window
    QString escCommands;
};

// The job the switches name: none without a non-empty "f".
std::optional<CommandLineJob> CommandLineJobOf(const SwitchTable& switches);
// The desktop's activation token a forwarded command line brought; empty when none.
QString ActivationTokenOf(const SwitchTable& switches);
// Every job a command line names, in order: the files of "--files", or the one of "/f".
std::vector<CommandLineJob> CommandLineJobsOf(const SwitchTable& switches);

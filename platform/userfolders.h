#pragma once

#include <QString>

// The user's data folder: $XDG_DATA_HOME, or ~/.local/share when that is unset.
QString UserDataFolder();
// The full path of the program file people start: the launcher when this is the program proper
// it hands over to, else the running program file.
QString ProgramFilePath();

// The help page installed with the program: beside it in a build, under its prefix's share
// folder once installed, or in the XDG data folders. Empty when there is none.
QString InstalledHelpPage();

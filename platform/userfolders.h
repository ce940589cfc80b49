#pragma once

#include <QString>

// The user's data folder: $XDG_DATA_HOME, or ~/.local/share when that is unset.
QString UserDataFolder();
// The full path of the program file people start: the launcher when this is the program proper
// it hands over to, else the running program file.
QString ProgramFilePath();

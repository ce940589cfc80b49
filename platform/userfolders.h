#pragma once

#include <QString>

// The user's data folder: $XDG_DATA_HOME, or ~/.local/share when that is unset.
QString UserDataFolder();
// The full path of the running program file.
QString ProgramFilePath();

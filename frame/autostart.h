#pragma once

#include <QString>

// The login start entry: an XDG autostart file named after the application title whose Exec is
// the running executable's full path.
QString AutostartEntryPath();

// Writes (enabled) or deletes the entry. A folder that cannot be made is silent; a refused write
// or deletion is reported ("CRegKey::SetStringValue", "CRegKey::DeleteValue").
void WriteRunValue(bool enabled, const QString& executable);

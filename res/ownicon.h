#pragma once

#include <QIcon>

// One of the program's own icons, by the name of its source in res/icons. The build draws each at a
// few sizes; a size is read when something first shows it, so creating icons costs no start-up time.
QIcon OwnIcon(const QString& name);

// The desktop theme's icon of that name where it has one, our own otherwise.
QIcon ThemedIcon(const QString& themeName, const QString& ownName);

#include "views/shellicons.h"

#include "res/ownicon.h"

namespace {
QIcon ThemeOrOwn(const QString& themeName, const char* ownName)
{
    return QIcon::fromTheme(themeName, OwnIcon(QLatin1String(ownName)));
}
}

QIcon FolderIcon()
{
    return ThemeOrOwn(QStringLiteral("folder"), "folder");
}

QIcon DriveIcon()
{
    return ThemeOrOwn(QStringLiteral("drive-harddisk"), "drive");
}

QIcon FileIcon()
{
    return ThemeOrOwn(QStringLiteral("text-x-generic"), "file");
}

#include "views/shellicons.h"

#include "res/iconresource.h"

namespace {
QIcon ThemeOrOwn(const QString& themeName, const char* ownName)
{
    InitIconResources();
    return QIcon::fromTheme(themeName, QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(ownName))));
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

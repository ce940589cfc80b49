/*
 * Each function asks ThemedIcon for a desktop theme icon by name, with a second name of its own.
 */
#include "views/shellicons.h"

#include "res/ownicon.h"

QIcon FolderIcon()
{
    return ThemedIcon(QStringLiteral("folder"), QStringLiteral("folder"));
}

QIcon DriveIcon()
{
    return ThemedIcon(QStringLiteral("drive-harddisk"), QStringLiteral("drive"));
}

QIcon FileIcon()
{
    return ThemedIcon(QStringLiteral("text-x-generic"), QStringLiteral("file"));
}

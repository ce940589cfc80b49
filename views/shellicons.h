#pragma once

#include <QIcon>

// Images of file-system items: the desktop theme's where it has one, ours otherwise. Ours are
// drawn when first shown; the style's stand-ins decode every size up front, which cost the
// window's start several milliseconds.
QIcon FolderIcon();
QIcon DriveIcon();
QIcon FileIcon();

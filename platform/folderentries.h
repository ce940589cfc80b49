#pragma once

#include <QString>
#include <functional>
#include <sys/stat.h>

// Reads a folder's entries in bytes, so that a name that is not UTF-8 keeps its bytes and can be
// opened in turn. Hidden entries, "." and ".." are left out, and so are links that lead nowhere.
// `visit` gets each name with its status (links followed) and returns false to stop early.
// Returns 0, or the error that kept the folder from being opened.
int ReadFolder(const QString& folder, const std::function<bool(const QString& name, const struct stat& st)>& visit);

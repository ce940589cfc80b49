#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A folder's stored identity: one item per path component below the tree's root "/", each a
// 16-bit little-endian byte count (its own two bytes included) followed by the component's name
// in UTF-8, then a 16-bit zero. The terminator alone stands for the root.

// The identity of an absolute folder path; empty when the path can't be stored that way.
QByteArray IdListFromPath(const QString& absolutePath);

// The folder path of stored bytes; nothing when they are not a well-formed identity. Never reads
// beyond the bytes given.
std::optional<QString> PathFromIdList(const QByteArray& bytes);

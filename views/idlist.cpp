/*
 * Converts between an absolute folder path and its stored identity bytes and back. PathFromIdList
 * walks the items with a running offset, checks each length against the bytes left before reading,
 * and rejects any name that is not a single plain path component.
 */
#include "views/idlist.h"

#include "platform/filename.h"

#include <QDir>
#include <QtEndian>

QByteArray IdListFromPath(const QString& absolutePath)
{
    if (!QDir::isAbsolutePath(absolutePath))
        return {};
    QByteArray bytes;
    // cleanPath folds ".", ".." and doubled slashes, and skipping empty parts makes "/" yield no
    // items, only the terminator.
    const QStringList components = QDir::cleanPath(absolutePath).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& component : components) {
        const QByteArray name = EncodeFileName(component);
        if (name.size() > 0xFFFF - 2)
            return {};
        char cb[2];
        // The count includes its own two bytes, so "home" is written as 06 00 followed by its four
        // bytes.
        qToLittleEndian<quint16>(quint16(name.size() + 2), cb);
        bytes.append(cb, 2);
        bytes.append(name);
    }
    bytes.append(2, '\0');
    return bytes;
}

std::optional<QString> PathFromIdList(const QByteArray& bytes)
{
    QString path;
    qsizetype offset = 0;
    for (;;) {
        if (bytes.size() - offset < 2)
            return std::nullopt; // no terminator
        const quint16 cb = qFromLittleEndian<quint16>(bytes.constData() + offset);
        if (cb == 0)
            break;
        if (cb <= 2 || cb > bytes.size() - offset)
            return std::nullopt; // empty item, or one that overruns the bytes
        const QByteArray name = bytes.mid(offset + 2, cb - 2);
        if (name == "." || name == ".." || name.contains('/') || name.contains('\0'))
            return std::nullopt;
        path += QLatin1Char('/') + DecodeFileName(name);
        offset += cb;
    }
    return path.isEmpty() ? QStringLiteral("/") : path;
}

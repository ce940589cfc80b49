#pragma once

#include <string>
#include <string_view>

// File names are bytes, and not every name is valid UTF-8 (an old archive, a share mounted with
// another character set). Our strings carry each byte that is not part of valid UTF-8 as the lone
// surrogate U+DC80..U+DCFF, so such a name reaches the spooler and the file system unchanged.
// Free of Qt: the launcher uses it too.
std::u16string FileNameFromBytes(std::string_view bytes);
std::string FileNameToBytes(std::u16string_view name);

#ifdef QT_CORE_LIB
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>

// The same for the program's own strings, in place of QFile::encodeName and decodeName, which
// turn such a byte into U+FFFD and so lose the name.
// Almost every name holds no surrogate, or is plain ASCII: Qt's own conversions then give the same
// and are quicker.
inline QByteArray EncodeFileName(const QString& name)
{
    if (std::none_of(name.begin(), name.end(), [](QChar c) { return c.isSurrogate(); }))
        return name.toUtf8();
    return QByteArray::fromStdString(FileNameToBytes(name.toStdU16String()));
}

inline QString DecodeFileName(QByteArrayView bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    return QString::fromStdU16String(FileNameFromBytes(std::string_view(bytes.data(), size_t(bytes.size()))));
}
#endif

/*
 * Decodes a forwarded start's payload. It first checks the size and the final NUL, then splits the
 * UTF-16LE units at each NUL into strings. One string is parsed as a command-line text and several
 * as an argument list, and only a list is asked whether it waits.
 */
#include "app/instancemessage.h"

#include "app/switchsegments.h"

#include <QtEndian>

std::optional<SwitchTable> DecodeForwardPayload(const QByteArray& payload, bool* waits)
{
    if (waits)
        *waits = false;
    const qsizetype size = payload.size();
    if (size == 0 || size > qsizetype(kMaxForwardPayload) || size % 2 != 0)
        return std::nullopt;
    // Both bytes of the last unit must be zero. For example, the bytes 'a',0,0,0 yield the single
    // string "a".
    if (payload[size - 1] != 0 || payload[size - 2] != 0)
        return std::nullopt;
    QStringList strings;
    QString current;
    for (qsizetype i = 0; i < size; i += 2) {
        const char16_t unit = qFromLittleEndian<char16_t>(payload.constData() + i);
        if (unit == 0) {
            strings.append(current);
            current.clear();
        } else {
            current.append(QChar(unit));
        }
    }
    if (strings.size() == 1)
        return ParseCommandLineText(strings.first());
    if (waits) {
        std::vector<std::string> args;
        for (const QString& string : std::as_const(strings))
            args.push_back(string.toStdString());
        *waits = AsksToWait(args);
    }
    return ParseCommandLineArgs(strings);
}

#include "platform/lasterror.h"

#include "platform/cupslibrary.h"

#include <cstring>

namespace {
struct LastError {
    uint32_t code = 0;
    QString text;
};
thread_local LastError t_lastError;

QString ErrnoText(int err)
{
    char buf[256];
    // GNU strerror_r returns its text, which may not live in buf.
    return QString::fromLocal8Bit(strerror_r(err, buf, sizeof buf));
}
}

void SetLastPlatformError(uint32_t code, const QString& text)
{
    t_lastError.code = code;
    t_lastError.text = text;
}

uint32_t SetLastErrorFromErrno(int err)
{
    SetLastPlatformError(uint32_t(err), ErrnoText(err));
    return uint32_t(err);
}

uint32_t GetLastPlatformError()
{
    return t_lastError.code;
}

QString PlatformErrorText(uint32_t code)
{
    if (code == t_lastError.code && !t_lastError.text.isEmpty())
        return t_lastError.text;
    switch (code) {
    case E_FAIL_CODE:
        return QStringLiteral("Unspecified error");
    case E_INVALIDARG_CODE:
        return QStringLiteral("The parameter is incorrect.");
    default:
        break;
    }
    if ((code & 0xFFFF0000u) == 0x80070000u)
        return ErrnoText(int(code & 0xFFFFu));
    // errno values stay far below the IPP status range, which starts at 0x0400 for errors.
    if (code < 0x400)
        return ErrnoText(int(code));
    if (code <= 0xFFFF) {
        // Without the library there is no name to give.
        const CupsApi* cups = Cups();
        const char* name = cups ? cups->ippErrorString(ipp_status_t(code)) : nullptr;
        if (name && std::strncmp(name, "0x", 2) != 0)
            return QString::fromUtf8(name);
    }
    return {};
}

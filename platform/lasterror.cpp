/*
 * Keeps one error record per thread: code, text and failed call. The Set functions overwrite it,
 * and the readers use it only when asked about that same code. For other codes, errno values take
 * their names and texts from the C library, and IPP statuses from CUPS.
 */
#include "platform/lasterror.h"

#include "platform/cupslibrary.h"

#include <QCoreApplication>
#include <cstring>

namespace {
struct LastError {
    uint32_t code = 0;
    QString text;
    const char* call = nullptr;
};
thread_local LastError t_lastError;

QString ErrnoText(int err)
{
    char buf[256];
    // GNU strerror_r returns its text, which may not live in buf.
    return QString::fromLocal8Bit(strerror_r(err, buf, sizeof buf));
}
}

void SetLastPlatformError(uint32_t code, const QString& text, const char* call)
{
    t_lastError.code = code;
    t_lastError.text = text;
    t_lastError.call = call;
}

uint32_t SetLastErrorFromErrno(int err, const char* call)
{
    SetLastPlatformError(uint32_t(err), ErrnoText(err), call);
    return uint32_t(err);
}

const char* FailedCall(uint32_t code)
{
    // The call belongs only to the matching code: once another error has been recorded, asking
    // about an older code gives null.
    return code == t_lastError.code ? t_lastError.call : nullptr;
}

uint32_t GetLastPlatformError()
{
    return t_lastError.code;
}

namespace {
// errno values stay far below the IPP status range, which starts at 0x0400 for errors.
int ErrnoOf(uint32_t code)
{
    // An errno wrapped as an HRESULT keeps it in the low 16 bits, so 0x80070002 gives 2.
    if ((code & 0xFFFF0000u) == 0x80070000u)
        return int(code & 0xFFFFu);
    return code < 0x400 ? int(code) : -1;
}

const char* IppStatusName(uint32_t code)
{
    if (code < 0x400 || code > 0xFFFF)
        return nullptr;
    // Without the library there is no name to give.
    const CupsApi* cups = Cups();
    const char* name = cups ? cups->ippErrorString(ipp_status_t(code)) : nullptr;
    // A name starting with "0x" is treated as no name.
    return name && std::strncmp(name, "0x", 2) != 0 ? name : nullptr;
}
}

QString PlatformCodeName(uint32_t code)
{
    if (const int err = ErrnoOf(code); err >= 0) {
        // Errno 0 has no name, so a zero code gives an empty string.
        const char* name = err ? strerrorname_np(err) : nullptr;
        return name ? QStringLiteral("%1 (%2)").arg(QLatin1String(name)).arg(err) : QString();
    }
    if (const char* name = IppStatusName(code))
        return QStringLiteral("%1 (0x%2)").arg(QLatin1String(name)).arg(code, 4, 16, QLatin1Char('0'));
    return {};
}

QString PlatformErrorText(uint32_t code)
{
    // The stored text comes first, then the fixed texts for the two generic codes, then the errno
    // text, then the IPP status name.
    if (code == t_lastError.code && !t_lastError.text.isEmpty())
        return t_lastError.text;
    switch (code) {
    case E_FAIL_CODE:
        return QCoreApplication::translate("Reports", "Unspecified error");
    case E_INVALIDARG_CODE:
        return QCoreApplication::translate("Reports", "The parameter is incorrect.");
    default:
        break;
    }
    if (const int err = ErrnoOf(code); err >= 0)
        return ErrnoText(err);
    if (const char* name = IppStatusName(code))
        return QString::fromUtf8(name);
    return {};
}

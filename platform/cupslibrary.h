#pragma once

#include <QString>
#include <cups/cups.h>

// The CUPS client library is opened on first use rather than linked: loading it with its TLS and
// Kerberos libraries would cost every start several milliseconds, and its first user as a rule is
// the printer list's thread, which runs once the window has painted.

#define VEXTRANE_CUPS_FUNCTIONS(X) \
    X(cupsCancelJob2)              \
    X(cupsCreateJob)               \
    X(cupsDoRequest)               \
    X(cupsEncryption)              \
    X(cupsFinishDocument)          \
    X(cupsGetResponse)             \
    X(cupsFreeDests)               \
    X(cupsGetDests2)               \
    X(cupsGetNamedDest)            \
    X(cupsLastError)               \
    X(cupsLastErrorString)         \
    X(cupsSendRequest)             \
    X(cupsServer)                  \
    X(cupsSetPasswordCB2)          \
    X(cupsStartDocument)           \
    X(cupsUser)                    \
    X(cupsWriteRequestData)        \
    X(httpClose)                   \
    X(httpConnect2)                \
    X(httpAssembleURIf)            \
    X(httpError)                   \
    X(httpGetFd)                   \
    X(httpGetPending)              \
    X(httpRead2)                   \
    X(httpUpdate)                  \
    X(httpSetTimeout)              \
    X(ippAddInteger)               \
    X(ippAddString)                \
    X(ippAddStrings)               \
    X(ippFirstAttribute)           \
    X(ippGetCount)                 \
    X(ippGetGroupTag)              \
    X(ippGetInteger)               \
    X(ippGetName)                  \
    X(ippGetString)                \
    X(ippNextAttribute)            \
    X(ippDelete)                   \
    X(ippFindAttribute)            \
    X(ippErrorString)              \
    X(ippGetStatusCode)            \
    X(ippLength)                   \
    X(ippNew)                      \
    X(ippReadIO)                   \
    X(ippNewRequest)               \
    X(ippPort)

struct CupsApi {
#define VEXTRANE_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
    VEXTRANE_CUPS_FUNCTIONS(VEXTRANE_CUPS_MEMBER)
#undef VEXTRANE_CUPS_MEMBER
};

// Opens a CUPS library by name and resolves every function; nullptr with `error` set when the
// library or one of its functions is missing. What it opens stays loaded.
const CupsApi* LoadCupsLibrary(const QString& fileName, int version, QString* error);

// The system's CUPS library, opened once for the process (callers on other threads wait for the
// first); nullptr when it cannot be loaded, with the reason in CupsLoadError().
const CupsApi* Cups();
QString CupsLoadError();

#pragma once

#include <QString>
#include <cstdint>

// The thread's last platform error: system calls leave an errno, CUPS calls their IPP status.
// The text is kept with the code so that reports show the platform's own words.

constexpr uint32_t E_FAIL_CODE = 0x80004005u;
constexpr uint32_t E_INVALIDARG_CODE = 0x80070057u;

// The HRESULT form of an errno value.
constexpr uint32_t HResultFromErrno(int err) { return 0x80070000u | (uint32_t(err) & 0xFFFFu); }

// `call` names what really failed (open, cupsCreateJob...): the report shows it rather than the
// caller's own name for the step.
void SetLastPlatformError(uint32_t code, const QString& text = {}, const char* call = nullptr);
// Records errno together with its strerror text; returns the code.
uint32_t SetLastErrorFromErrno(int err, const char* call = nullptr);
uint32_t GetLastPlatformError();
// The call recorded with the thread's last error when it is `code`; null otherwise.
const char* FailedCall(uint32_t code);

// The code the way the platform names it: "ENOENT (2)" for an errno, "client-error-not-found
// (0x0406)" for an IPP status; empty when it is neither.
QString PlatformCodeName(uint32_t code);

// The platform's text for a code; the thread's stored text when the code is its last error.
// Empty when the platform has none.
QString PlatformErrorText(uint32_t code);

// Keeps the thread's last error (code, text and call) across clean-up calls that set their own.
class KeepLastError {
public:
    KeepLastError()
        : m_code(GetLastPlatformError())
        , m_text(PlatformErrorText(m_code))
        , m_call(FailedCall(m_code))
    {
    }
    ~KeepLastError() { SetLastPlatformError(m_code, m_text, m_call); }
    KeepLastError(const KeepLastError&) = delete;
    KeepLastError& operator=(const KeepLastError&) = delete;

private:
    uint32_t m_code;
    QString m_text;
    const char* m_call;
};

/*
 * Implements a Spooler that prints nothing: it logs each call as a line, keeps the bytes written,
 * and fails a chosen occurrence of an operation. Every override goes through Record, which appends
 * the line, counts the operation and checks for an injected failure under the mutex, then runs the
 * hook outside it. OpenPrinter allocates a RecordedPrinter and ClosePrinter deletes it. The handle
 * remembers whether a document is open, so that ClosePrinter can log "cancel".
 */
#include "platform/recordingspooler.h"

#include "platform/lasterror.h"

namespace {
class RecordedPrinter : public Spooler::Printer {
public:
    bool documentOpen = false;
};

// Assumes the handle came from this spooler's OpenPrinter.
RecordedPrinter* Cast(Spooler::Printer* printer)
{
    return static_cast<RecordedPrinter*>(printer);
}
}

void RecordingSpooler::FailOn(const QString& operation, int occurrence, uint32_t code)
{
    QMutexLocker lock(&m_mutex);
    // Only one failure is kept per operation: a later FailOn for the same name replaces it.
    // FailOn("WritePrinter", 2, code) fails the second WritePrinter counted since the last Clear.
    m_failures.insert(operation, {occurrence, code});
}

void RecordingSpooler::SetPrinters(const QStringList& names)
{
    QMutexLocker lock(&m_mutex);
    m_printers = names;
}

QStringList RecordingSpooler::Calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

QByteArray RecordingSpooler::Bytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_bytes;
}

void RecordingSpooler::Clear()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
    m_bytes.clear();
    m_counts.clear();
    m_failures.clear();
    m_hook = nullptr;
}

void RecordingSpooler::SetCallHook(std::function<void(const QString& call)> hook)
{
    QMutexLocker lock(&m_mutex);
    m_hook = std::move(hook);
}

// Logs the call; false when an injected failure hits it (the last error is then set).
bool RecordingSpooler::Record(const QString& operation, const QString& arguments)
{
    const QString call = arguments.isEmpty() ? operation : operation + QLatin1Char(' ') + arguments;
    std::function<void(const QString&)> hook;
    bool failed = false;
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(call);
        // Failed calls count too, so the occurrence is always the n-th attempt.
        const int n = ++m_counts[operation];
        const auto failure = m_failures.constFind(operation);
        if (failure != m_failures.constEnd() && failure->first == n) {
            SetLastPlatformError(failure->second, QStringLiteral("injected failure"));
            failed = true;
        }
        // The hook is copied under the lock and run after it is released, so a hook may call
        // Calls, Clear or any spooler method without deadlocking.
        hook = m_hook;
    }
    if (hook)
        hook(call);
    return !failed;
}

Spooler::Printer* RecordingSpooler::OpenPrinter(const QString& name)
{
    return Record(QStringLiteral("OpenPrinter"), name) ? new RecordedPrinter : nullptr;
}

bool RecordingSpooler::StartDocPrinter(Printer* printer, const QString& docName, const QString& dataType)
{
    if (!Record(QStringLiteral("StartDocPrinter"), docName + QLatin1Char(' ') + dataType))
        return false;
    Cast(printer)->documentOpen = true;
    return true;
}

bool RecordingSpooler::StartPagePrinter(Printer*)
{
    return Record(QStringLiteral("StartPagePrinter"));
}

bool RecordingSpooler::WritePrinter(Printer*, const void* data, uint32_t count, uint32_t* written)
{
    *written = 0;
    // A failed write leaves *written at 0 and appends nothing.
    if (!Record(QStringLiteral("WritePrinter"), QString::number(count)))
        return false;
    QMutexLocker lock(&m_mutex);
    m_bytes.append(static_cast<const char*>(data), count);
    *written = count;
    return true;
}

bool RecordingSpooler::EndPagePrinter(Printer*)
{
    return Record(QStringLiteral("EndPagePrinter"));
}

bool RecordingSpooler::EndDocPrinter(Printer* printer)
{
    // The flag is cleared before recording, so even a failed EndDocPrinter keeps ClosePrinter from
    // logging "cancel".
    Cast(printer)->documentOpen = false;
    return Record(QStringLiteral("EndDocPrinter"));
}

bool RecordingSpooler::ClosePrinter(Printer* printer)
{
    // Read before the delete. The handle is deleted even when the ClosePrinter record fails.
    const bool cancelled = Cast(printer)->documentOpen;
    delete printer;
    return Record(QStringLiteral("ClosePrinter"), cancelled ? QStringLiteral("cancel") : QString());
}

bool RecordingSpooler::EnumPrinters(QStringList* names)
{
    // On failure *names is left untouched.
    if (!Record(QStringLiteral("EnumPrinters")))
        return false;
    QMutexLocker lock(&m_mutex);
    *names = m_printers;
    return true;
}

#pragma once

#include "platform/spooler.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <functional>

// A spooler that records every call and the bytes it was given, and fails a chosen call on
// request. For tests of call order only: it prints nothing.
class RecordingSpooler : public Spooler {
public:
    // Makes the n-th call (1-based) of the named operation fail with the code.
    void FailOn(const QString& operation, int occurrence, uint32_t code);
    void SetPrinters(const QStringList& names);

    // One line per call: the operation's name, then its arguments ("WritePrinter 1024").
    QStringList Calls() const;
    // Every byte accepted by WritePrinter, in order.
    QByteArray Bytes() const;
    // Clears the calls, the bytes, the failures and the hook.
    void Clear();
    // Called on the calling thread after each call is recorded, with its line: a test acts at an
    // exact point of a job (a Stop after its first page, say).
    void SetCallHook(std::function<void(const QString& call)> hook);

    Printer* OpenPrinter(const QString& name) override;
    bool StartDocPrinter(Printer* printer, const QString& docName, const QString& dataType) override;
    bool StartPagePrinter(Printer* printer) override;
    bool WritePrinter(Printer* printer, const void* data, uint32_t count, uint32_t* written) override;
    bool EndPagePrinter(Printer* printer) override;
    bool EndDocPrinter(Printer* printer) override;
    bool ClosePrinter(Printer* printer) override;
    bool EnumPrinters(QStringList* names) override;

private:
    bool Record(const QString& operation, const QString& arguments = {});

    mutable QMutex m_mutex;
    QStringList m_calls;
    QByteArray m_bytes;
    QStringList m_printers;
    QHash<QString, int> m_counts;
    QHash<QString, QPair<int, uint32_t>> m_failures;
    std::function<void(const QString&)> m_hook;
};

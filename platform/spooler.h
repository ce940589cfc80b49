#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <memory>

// The print spooler as the print engine uses it. Every call returns success or failure and leaves
// the thread's last error (platform/lasterror.h) on failure. A Printer is opened by one thread and
// used only by it.
class Spooler {
public:
    // An open printer; each spooler keeps its own state in a subclass.
    class Printer {
    public:
        virtual ~Printer() = default;
    };

    virtual ~Spooler() = default;

    // Opens a printer by name for raw documents; null on failure.
    virtual Printer* OpenPrinter(const QString& name) = 0;
    // Starts a document named docName with the given data type ("RAW").
    virtual bool StartDocPrinter(Printer* printer, const QString& docName, const QString& dataType) = 0;
    virtual bool StartPagePrinter(Printer* printer) = 0;
    // Writes count bytes; *written receives how many the spooler accepted.
    virtual bool WritePrinter(Printer* printer, const void* data, uint32_t count, uint32_t* written) = 0;
    virtual bool EndPagePrinter(Printer* printer) = 0;
    // Of the bytes written to the open document, how many are still buffered on this side, not
    // yet read by the spooler's server. Progress counts only what the server has read.
    virtual uint64_t Unsent(Printer* printer)
    {
        (void)printer;
        return 0;
    }
    virtual bool EndDocPrinter(Printer* printer) = 0;
    // Releases the printer; a document that was started but not ended is cancelled.
    virtual bool ClosePrinter(Printer* printer) = 0;
    // The printers the spooler offers, in its own order.
    virtual bool EnumPrinters(QStringList* names) = 0;
    // From any thread: ends at once every request of a job that has waited on the server for at
    // least `waited`; its printer's later calls then fail with ECANCELED without asking the server
    // again. For a stopped job that does not end, its server having hung. A spooler that never
    // waits has nothing to end.
    virtual void InterruptWaits(std::chrono::milliseconds waited) { (void)waited; }
};

// The spooler the program prints through; tests may install another.
Spooler& DefaultSpooler();
void SetDefaultSpooler(std::shared_ptr<Spooler> spooler);
std::shared_ptr<Spooler> DefaultSpoolerPtr();

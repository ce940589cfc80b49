#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

// A document's job at the spooler, as IPP numbers its states.
struct SpoolerJobStatus {
    // Forgotten: the spooler no longer knows the job (its history was cleared); nothing more
    // will be learnt of it.
    enum State { Pending = 3, Held = 4, Processing = 5, Stopped = 6, Canceled = 7, Aborted = 8, Completed = 9, Forgotten = 10 };
    int id = 0;
    int state = Pending;
    // Why it does not move or why it ended, in the spooler's words; empty when all is well.
    QString reason;
    static bool IsFinal(int state) { return state >= Canceled; }
};
Q_DECLARE_METATYPE(SpoolerJobStatus)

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
    // The spooler's id of the last document the printer ended; 0 when it has none.
    virtual int SpoolerJobId(Printer* printer)
    {
        (void)printer;
        return 0;
    }
    // Releases the printer; a document that was started but not ended is cancelled.
    virtual bool ClosePrinter(Printer* printer) = 0;
    // The printers the spooler offers, in its own order.
    virtual bool EnumPrinters(QStringList* names) = 0;
    // What the last EnumPrinters on this thread could not list, in words ("" when it listed all):
    // a spooler of several kinds lists the ones it reaches.
    virtual QString UnlistedPrinters() const { return {}; }
    // The user's default printer as the last EnumPrinters on this thread found it; "" for none.
    virtual QString DefaultPrinter() const { return {}; }
    // The states of the spooler's jobs with these ids (one that the spooler has forgotten is
    // left out). False, with the last error, when the spooler cannot be asked. Any thread.
    virtual bool JobStates(const std::vector<int>& ids, std::vector<SpoolerJobStatus>* states)
    {
        (void)ids;
        states->clear();
        return true;
    }
    // Cancels the spooler's job with this id. Any thread.
    virtual bool CancelSpoolerJob(int id)
    {
        (void)id;
        return false;
    }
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

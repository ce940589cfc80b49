#pragma once

#include "platform/spooler.h"

#include <memory>
#include <mutex>
#include <set>

// Printers reached without a print server, named by URI:
//   socket://HOST[:PORT]        a raw byte stream on TCP (port 9100 when none is given);
//   lpd://HOST[:PORT]/QUEUE     a line printer daemon (RFC 1179; port 515), the document sent as a
//                               raw data file with a control file naming the job and the user;
//   ipp://HOST[:PORT]/PATH, ipps://…   an IPP Print-Job of application/octet-stream (port 631);
//   file:///PATH                a character device (or FIFO) the user may write to.
// One document is one connection (one open of the device). A host that does not answer is given
// up after kConnectTimeoutMs, a printer that takes nothing for kWriteTimeoutMs fails the job, and
// InterruptWaits ends every wait at once.
class DirectSpooler : public Spooler {
public:
    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kWriteTimeoutMs = 30000;
    static constexpr int kDrainMs = 1000;

    // Whether the name is a URI of a printer this spooler reaches.
    static bool IsDirectUri(const QString& name);

    Printer* OpenPrinter(const QString& name) override;
    bool StartDocPrinter(Printer* printer, const QString& docName, const QString& dataType) override;
    bool StartPagePrinter(Printer* printer) override;
    bool WritePrinter(Printer* printer, const void* data, uint32_t count, uint32_t* written) override;
    bool EndPagePrinter(Printer* printer) override;
    uint64_t Unsent(Printer* printer) override;
    bool EndDocPrinter(Printer* printer) override;
    bool ClosePrinter(Printer* printer) override;
    bool EnumPrinters(QStringList* names) override;
    // A stopped job's printer has no server-side job to keep whole: every wait ends at once.
    void InterruptWaits(std::chrono::milliseconds waited) override;

private:
    class DirectPrinter;
    bool StartLpd(DirectPrinter* printer);
    bool EndLpd(DirectPrinter* printer);
    bool StartIpp(DirectPrinter* printer);
    bool EndIpp(DirectPrinter* printer);
    void Track(DirectPrinter* printer, bool open);
    // Sends the chunks gathered so far.
    bool Flush(DirectPrinter* printer);

    std::mutex m_mutex;
    std::set<DirectPrinter*> m_open;
};

// The program's spooler: direct printers by URI or by the name the user gave them (stored in the
// settings), CUPS queues by name. A direct printer's name hides a CUPS queue of the same name.
class RoutingSpooler : public Spooler {
public:
    RoutingSpooler(std::shared_ptr<Spooler> queues, std::shared_ptr<Spooler> direct);

    Printer* OpenPrinter(const QString& name) override;
    bool StartDocPrinter(Printer* printer, const QString& docName, const QString& dataType) override;
    bool StartPagePrinter(Printer* printer) override;
    bool WritePrinter(Printer* printer, const void* data, uint32_t count, uint32_t* written) override;
    bool EndPagePrinter(Printer* printer) override;
    uint64_t Unsent(Printer* printer) override;
    bool EndDocPrinter(Printer* printer) override;
    int SpoolerJobId(Printer* printer) override;
    bool ClosePrinter(Printer* printer) override;
    // The CUPS queues, then the direct printers. Without a print server, the direct printers
    // alone, and UnlistedPrinters says where the queues went.
    bool EnumPrinters(QStringList* names) override;
    QString UnlistedPrinters() const override;
    QString DefaultPrinter() const override;
    bool JobStates(const std::vector<int>& ids, std::vector<SpoolerJobStatus>* states) override;
    bool CancelSpoolerJob(int id) override;
    void InterruptWaits(std::chrono::milliseconds waited) override;

private:
    class Routed;
    std::shared_ptr<Spooler> m_queues;
    std::shared_ptr<Spooler> m_direct;
};

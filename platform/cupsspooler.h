#pragma once

#include "platform/spooler.h"

#include <cups/http.h>

#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

// The spooler on CUPS. Each opened printer has its own connection to the server, so one job's
// calls and last error belong to the thread that runs it, and no call waits longer than the
// connection's time-out.
class CupsSpooler : public Spooler {
public:
    explicit CupsSpooler(int timeoutMs = 30000);
    ~CupsSpooler() override;

    Printer* OpenPrinter(const QString& name) override;
    bool StartDocPrinter(Printer* printer, const QString& docName, const QString& dataType) override;
    bool StartPagePrinter(Printer* printer) override;
    bool WritePrinter(Printer* printer, const void* data, uint32_t count, uint32_t* written) override;
    bool EndPagePrinter(Printer* printer) override;
    uint64_t Unsent(Printer* printer) override;
    bool EndDocPrinter(Printer* printer) override;
    int SpoolerJobId(Printer* printer) override;
    bool ClosePrinter(Printer* printer) override;
    bool EnumPrinters(QStringList* names) override;
    QString DefaultPrinter() const override;
    bool JobStates(const std::vector<int>& ids, std::vector<SpoolerJobStatus>* states) override;
    bool CancelSpoolerJob(int id) override;
    void InterruptWaits(std::chrono::milliseconds waited) override;

private:
    class ServerWait;
    // Runs a request of a job's connection, marked as waiting on the server meanwhile.
    template <class Call>
    auto OnServer(http_t* http, Call call);
    struct JobConnection {
        Printer* printer = nullptr; // none for a cancellation's own connection
        std::optional<std::chrono::steady_clock::time_point> waitingSince;
    };

    // A job's connections, which InterruptWaits may shut down until they are closed here.
    http_t* ConnectForJob(Printer* printer, int timeoutMs);
    static constexpr int kCancelTimeoutMs = 3000;
    void Disconnect(http_t* http);
    // Over a fresh connection: the printer's own is in the middle of a request.
    void CancelJob(const QByteArray& name, int jobId);
    // Fails a document, keeping the thread's last error: its connection goes, and the job the
    // server holds is cancelled over a fresh one.
    void AbandonDocument(Printer* printer, int jobId);
    // `call` is what the cut-off wait was for.
    bool Interrupted(const Printer* printer, const char* call) const;
    // Shuts down the connections whose request has waited `waited` on the server; their
    // printers' later calls fail with `error`. With m_jobsMutex held.
    void CutWaits(std::chrono::milliseconds waited, int error);
    // Cuts loose a request that has waited longer than the time-out: within one call the library
    // may wait out its own time-out more than once.
    void WatchRequests(std::stop_token stop);

    int m_timeoutMs;
    std::mutex m_jobsMutex;
    std::map<http_t*, JobConnection> m_jobConnections;
    std::condition_variable_any m_wake;
    // Last: stopped and joined before the members it reads go.
    std::jthread m_watchdog;
};

// Asks the user for the password a print server wants, given the server's prompt; none when the
// user declines or nobody can be asked. Called on the thread whose request needs it. Without
// one, such a request fails: the library's own prompt would wait on a terminal nobody watches.
using PasswordPrompt = std::function<std::optional<QString>(const QString& prompt)>;
void SetCupsPasswordPrompt(PasswordPrompt prompt);

#include "platform/cupsspooler.h"

#include "platform/cupslibrary.h"
#include "platform/lasterror.h"
#include "platform/sentqueue.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>

namespace {
class CupsPrinter : public Spooler::Printer {
public:
    http_t* http = nullptr;
    QByteArray name;
    int jobId = 0;
    int endedJobId = 0;
    bool documentOpen = false;
    uint64_t bytesWritten = 0;
    // Small writes are gathered: CUPS sends each write as its own chunk on the wire.
    QByteArray pending;
    // Bytes sent that the server had not read yet.
    SentQueue queued;
    std::atomic<bool> interrupted = false;
    // What its calls fail with once interrupted: ECANCELED after Stop, ETIMEDOUT at the time-out.
    std::atomic<int> interruptError = ECANCELED;
};

// Marks the request running on this thread as waiting on the server, or not: a password prompt
// waits for the user, and is never cut loose as a hung request.
thread_local std::function<void(bool waiting)> t_markServerWait;

// Every CUPS call but the first connection's comes after it, once the library is loaded.
const CupsApi& Api()
{
    return *Cups();
}

CupsPrinter* Cast(Spooler::Printer* printer)
{
    return static_cast<CupsPrinter*>(printer);
}

// Records CUPS's last error for this thread, falling back to the given status when CUPS has none.
void SetLastCupsError(const char* call, ipp_status_t fallback = IPP_STATUS_ERROR_INTERNAL)
{
    ipp_status_t status = Api().cupsLastError();
    if (status < IPP_STATUS_REDIRECTION_OTHER_SITE)
        status = fallback;
    const char* text = Api().cupsLastErrorString();
    SetLastPlatformError(uint32_t(status), text && *text ? QString::fromUtf8(text)
                                                         : QString::fromUtf8(Api().ippErrorString(status)), call);
}

// Records a failed transfer: the socket's errno when there is one, CUPS's status otherwise.
void SetLastTransferError(http_t* http, const char* call)
{
    const int err = Api().httpError(http);
    // A server that refused the rest of the document (its spool disk is full, say) has said why
    // before it closed the connection: its answer is the better report.
    if (err == EPIPE || err == ECONNRESET) {
        ipp_t* response = Api().cupsGetResponse(http, "/");
        const ipp_status_t status = Api().cupsLastError();
        Api().ippDelete(response);
        if (status >= IPP_STATUS_REDIRECTION_OTHER_SITE && status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
            SetLastCupsError(call);
            return;
        }
    }
    // The library's own time-out gives up on a blocking connection with EAGAIN: it timed out.
    if (err)
        SetLastErrorFromErrno(err == EAGAIN ? ETIMEDOUT : err, call);
    else
        SetLastCupsError(call, IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
}

constexpr qsizetype kSendSize = 256 * 1024;

// Hands the gathered bytes to CUPS; false with the last error set when the server refuses them.
bool Flush(CupsPrinter* printer)
{
    if (printer->pending.isEmpty())
        return true;
    const http_status_t status = Api().cupsWriteRequestData(printer->http, printer->pending.constData(),
                                                            size_t(printer->pending.size()));
    printer->pending.resize(0);
    printer->queued.Sent();
    if (status != HTTP_STATUS_CONTINUE) {
        SetLastTransferError(printer->http, "cupsWriteRequestData");
        return false;
    }
    return true;
}

int GiveUp(http_t*, void*)
{
    return 0;
}

std::mutex g_promptMutex;
PasswordPrompt g_prompt;

const char* AskPassword(const char* prompt, http_t*, const char*, const char*, void*)
{
    PasswordPrompt ask;
    {
        const std::lock_guard lock(g_promptMutex);
        ask = g_prompt;
    }
    if (t_markServerWait)
        t_markServerWait(false);
    const std::optional<QString> password = ask ? ask(QString::fromUtf8(prompt)) : std::nullopt;
    if (t_markServerWait)
        t_markServerWait(true);
    if (!password)
        return nullptr;
    // The library encodes it at once, before anything else on this thread can ask.
    thread_local std::string answer;
    answer = password->toStdString();
    return answer.c_str();
}

// Asks the server for the queue on the job's own connection, so that Stop and exit can cut the
// question loose: the library's own destination lookup opens connections of its own (for the
// default destination, too), which nothing can interrupt.
bool QueueExists(http_t* http, const QByteArray& queue)
{
    const CupsApi& cups = Api();
    char uri[HTTP_MAX_URI];
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.ippPort(),
                          "/printers/%s", queue.constData());
    ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ipp_t* response = cups.cupsDoRequest(http, request, "/");
    const bool exists = response && cups.ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    cups.ippDelete(response);
    return exists;
}

http_t* Connect(int timeoutMs)
{
    const CupsApi* cups = Cups();
    if (!cups) {
        SetLastPlatformError(HResultFromErrno(ELIBACC), CupsLoadError(), "dlopen");
        return nullptr;
    }
    http_t* http = cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC,
                                      cups->cupsEncryption(), 1, timeoutMs, nullptr);
    if (!http) {
        // libcups leaves errno from its own clean-up (often EBADF): name what the user can act on,
        // and where the server was looked for.
        const char* server = cups->cupsServer();
        int err = errno;
        struct stat st{};
        if (server && server[0] == '/' && stat(server, &st) != 0)
            err = ENOENT;
        else if (err == 0 || err == EBADF)
            err = ECONNREFUSED;
        const uint32_t code = SetLastErrorFromErrno(err);
        SetLastPlatformError(code, PlatformErrorText(code) + QCoreApplication::translate("Reports", " (the print server at %1)").arg(QString::fromUtf8(server ? server : "")), "httpConnect2");
        return nullptr;
    }
    cups->httpSetTimeout(http, timeoutMs / 1000.0, GiveUp, nullptr);
    // The library keeps the prompt per thread.
    cups->cupsSetPasswordCB2(AskPassword, nullptr);
    return http;
}

}

void SetCupsPasswordPrompt(PasswordPrompt prompt)
{
    const std::lock_guard lock(g_promptMutex);
    g_prompt = std::move(prompt);
}

CupsSpooler::CupsSpooler(int timeoutMs)
    : m_timeoutMs(timeoutMs)
{
}

CupsSpooler::~CupsSpooler()
{
    m_watchdog.request_stop();
}

// Marks a request of a job's connection as waiting on the server for as long as it lives.
class CupsSpooler::ServerWait {
public:
    ServerWait(CupsSpooler& spooler, http_t* http)
        : m_spooler(spooler)
        , m_http(http)
    {
        Mark(true);
        t_markServerWait = [this](bool waiting) { Mark(waiting); };
    }
    ~ServerWait()
    {
        t_markServerWait = nullptr;
        Mark(false);
    }
    ServerWait(const ServerWait&) = delete;
    ServerWait& operator=(const ServerWait&) = delete;

private:
    void Mark(bool waiting)
    {
        const std::lock_guard lock(m_spooler.m_jobsMutex);
        if (const auto it = m_spooler.m_jobConnections.find(m_http); it != m_spooler.m_jobConnections.end()) {
            if (waiting)
                it->second.waitingSince = std::chrono::steady_clock::now();
            else
                it->second.waitingSince.reset();
        }
    }

    CupsSpooler& m_spooler;
    http_t* m_http;
};

template <class Call>
auto CupsSpooler::OnServer(http_t* http, Call call)
{
    const ServerWait wait(*this, http);
    return call();
}

http_t* CupsSpooler::ConnectForJob(Printer* printer, int timeoutMs)
{
    http_t* http = Connect(timeoutMs);
    if (http) {
        const std::lock_guard lock(m_jobsMutex);
        m_jobConnections[http] = JobConnection{printer, std::nullopt};
        if (!m_watchdog.joinable())
            m_watchdog = std::jthread([this](std::stop_token stop) { WatchRequests(stop); });
    }
    return http;
}

void CupsSpooler::Disconnect(http_t* http)
{
    if (!http)
        return;
    {
        const std::lock_guard lock(m_jobsMutex);
        m_jobConnections.erase(http);
    }
    // Closed outside the lock: closing may talk to the server, and InterruptWaits must not wait.
    Api().httpClose(http);
}

void CupsSpooler::CancelJob(const QByteArray& name, int jobId)
{
    // A server answers a cancellation at once; one that does not has hung, and the job it holds
    // is incomplete and never prints: the failed job is not held up for another full time-out.
    if (http_t* http = ConnectForJob(nullptr, std::min(m_timeoutMs, kCancelTimeoutMs))) {
        OnServer(http, [&] { return Api().cupsCancelJob2(http, name.constData(), jobId, 0); });
        Disconnect(http);
    }
}

void CupsSpooler::AbandonDocument(Printer* handle, int jobId)
{
    CupsPrinter* printer = Cast(handle);
    const KeepLastError keep;
    Disconnect(std::exchange(printer->http, nullptr));
    CancelJob(printer->name, jobId);
}

bool CupsSpooler::Interrupted(const Printer* printer, const char* call) const
{
    const auto* cups = static_cast<const CupsPrinter*>(printer);
    if (!cups->interrupted)
        return false;
    SetLastErrorFromErrno(cups->interruptError, call);
    return true;
}

void CupsSpooler::InterruptWaits(std::chrono::milliseconds waited)
{
    const std::lock_guard lock(m_jobsMutex);
    CutWaits(waited, ECANCELED);
}

void CupsSpooler::CutWaits(std::chrono::milliseconds waited, int error)
{
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [http, connection] : m_jobConnections) {
        if (!connection.waitingSince || now - *connection.waitingSince < waited)
            continue;
        if (connection.printer && !Cast(connection.printer)->interrupted) {
            Cast(connection.printer)->interruptError = error;
            Cast(connection.printer)->interrupted = true;
        }
        // The request fails at once; the descriptor stays open until its owner closes it.
        shutdown(Api().httpGetFd(http), SHUT_RDWR);
    }
}

void CupsSpooler::WatchRequests(std::stop_token stop)
{
    std::unique_lock lock(m_jobsMutex);
    while (!m_wake.wait_for(lock, stop, std::chrono::milliseconds(500), [] { return false; }) && !stop.stop_requested())
        CutWaits(std::chrono::milliseconds(m_timeoutMs), ETIMEDOUT);
}

Spooler::Printer* CupsSpooler::OpenPrinter(const QString& name)
{
    if (name.isEmpty()) {
        SetLastPlatformError(IPP_STATUS_ERROR_NOT_FOUND,
                             QCoreApplication::translate("Reports", "The printer or class does not exist."));
        return nullptr;
    }
    auto* printer = new CupsPrinter;
    http_t* http = ConnectForJob(printer, m_timeoutMs);
    if (!http) {
        delete printer;
        return nullptr;
    }
    printer->http = http;
    const QByteArray utf8 = name.toUtf8();
    const int slash = utf8.indexOf('/');
    const QByteArray queue = slash < 0 ? utf8 : utf8.left(slash);
    const bool found = OnServer(http, [&] { return QueueExists(http, queue); }) && !printer->interrupted;
    if (!found) {
        if (!Interrupted(printer, "cupsDoRequest")) {
            SetLastCupsError("cupsDoRequest", IPP_STATUS_ERROR_NOT_FOUND);
            // The report names the printer the job asked for.
            const uint32_t code = GetLastPlatformError();
            SetLastPlatformError(code, PlatformErrorText(code) + QCoreApplication::translate("Reports", " (printer \"%1\")").arg(name), "cupsDoRequest");
        }
        const KeepLastError keep;
        ClosePrinter(printer);
        return nullptr;
    }
    printer->name = queue;
    return printer;
}

bool CupsSpooler::StartDocPrinter(Printer* handle, const QString& docName, const QString& dataType)
{
    CupsPrinter* printer = Cast(handle);
    if (!printer || printer->jobId) {
        SetLastErrorFromErrno(EINVAL);
        return false;
    }
    if (dataType.compare(QLatin1String("RAW"), Qt::CaseInsensitive) != 0) {
        SetLastErrorFromErrno(EINVAL);
        return false;
    }
    if (Interrupted(printer, "cupsCreateJob"))
        return false;
    const QByteArray title = docName.toUtf8();
    printer->jobId = OnServer(printer->http, [&] {
        return Api().cupsCreateJob(printer->http, printer->name.constData(), title.constData(), 0, nullptr);
    });
    if (!printer->jobId || printer->interrupted) {
        if (!Interrupted(printer, "cupsCreateJob"))
            SetLastCupsError("cupsCreateJob");
        printer->jobId = 0;
        return false;
    }
    const http_status_t started = OnServer(printer->http, [&] {
        return Api().cupsStartDocument(printer->http, printer->name.constData(), printer->jobId, title.constData(),
                                       CUPS_FORMAT_RAW, 1);
    });
    if (started != HTTP_STATUS_CONTINUE || printer->interrupted) {
        if (!Interrupted(printer, "cupsStartDocument")) {
            SetLastCupsError("cupsStartDocument");
            const KeepLastError keep;
            CancelJob(printer->name, printer->jobId);
        }
        printer->jobId = 0;
        return false;
    }
    printer->documentOpen = true;
    return true;
}

bool CupsSpooler::StartPagePrinter(Printer* printer)
{
    // Pages have no meaning for a raw CUPS document.
    return printer != nullptr;
}

bool CupsSpooler::EndPagePrinter(Printer* printer)
{
    return printer != nullptr;
}

bool CupsSpooler::WritePrinter(Printer* handle, const void* data, uint32_t count, uint32_t* written)
{
    CupsPrinter* printer = Cast(handle);
    *written = 0;
    if (!printer || !printer->documentOpen) {
        SetLastErrorFromErrno(EINVAL);
        return false;
    }
    if (Interrupted(printer, "cupsWriteRequestData"))
        return false;
    if (count == 0)
        return true;
    if (printer->pending.capacity() < kSendSize)
        printer->pending.reserve(kSendSize);
    printer->pending.append(static_cast<const char*>(data), count);
    if (printer->pending.size() >= kSendSize && !OnServer(printer->http, [&] { return Flush(printer); })) {
        Interrupted(printer, "cupsWriteRequestData");
        return false;
    }
    printer->bytesWritten += count;
    *written = count;
    return true;
}

uint64_t CupsSpooler::Unsent(Printer* handle)
{
    CupsPrinter* printer = Cast(handle);
    if (!printer || !printer->documentOpen || !printer->http)
        return 0;
    return uint64_t(printer->pending.size()) + Api().httpGetPending(printer->http)
        + printer->queued.Bytes(Api().httpGetFd(printer->http));
}

bool CupsSpooler::EndDocPrinter(Printer* handle)
{
    CupsPrinter* printer = Cast(handle);
    if (!printer || !printer->documentOpen) {
        SetLastErrorFromErrno(EINVAL);
        return false;
    }
    printer->documentOpen = false;
    const int jobId = std::exchange(printer->jobId, 0);
    if (Interrupted(printer, "cupsWriteRequestData"))
        return false;
    if (printer->bytesWritten == 0) {
        // CUPS refuses an empty document; zero bytes printed is exactly what was asked for.
        Disconnect(std::exchange(printer->http, nullptr));
        CancelJob(printer->name, jobId);
        return true;
    }
    if (!OnServer(printer->http, [&] { return Flush(printer); })) {
        // Cut off: the hung server is not asked to cancel.
        if (!Interrupted(printer, "cupsWriteRequestData"))
            AbandonDocument(printer, jobId);
        return false;
    }
    const ipp_status_t status = OnServer(printer->http, [&] {
        return Api().cupsFinishDocument(printer->http, printer->name.constData());
    });
    // Cut off, the library may still say the last status it had, a success: the server never
    // said the document was whole.
    if (Interrupted(printer, "cupsFinishDocument"))
        return false;
    // So too after the connection's time-out: the socket's error says the answer never came.
    if (status < IPP_STATUS_REDIRECTION_OTHER_SITE && Api().httpError(printer->http) != 0) {
        SetLastTransferError(printer->http, "cupsFinishDocument");
        AbandonDocument(printer, jobId);
        return false;
    }
    if (status >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
        SetLastCupsError("cupsFinishDocument");
        const KeepLastError keep;
        // Leave no half-accepted job behind.
        OnServer(printer->http, [&] { return Api().cupsCancelJob2(printer->http, printer->name.constData(), jobId, 0); });
        return false;
    }
    printer->endedJobId = jobId;
    return true;
}

int CupsSpooler::SpoolerJobId(Printer* handle)
{
    const CupsPrinter* printer = Cast(handle);
    return printer ? printer->endedJobId : 0;
}

bool CupsSpooler::ClosePrinter(Printer* handle)
{
    CupsPrinter* printer = Cast(handle);
    if (!printer) {
        SetLastErrorFromErrno(EINVAL);
        return false;
    }
    Disconnect(printer->http);
    // A server that hangs would hold the cancellation up as long.
    if (printer->documentOpen && !printer->interrupted)
        CancelJob(printer->name, printer->jobId);
    delete printer;
    return true;
}

namespace {
thread_local QString t_defaultPrinter;
}

QString CupsSpooler::DefaultPrinter() const
{
    return t_defaultPrinter;
}

bool CupsSpooler::EnumPrinters(QStringList* names)
{
    names->clear();
    t_defaultPrinter.clear();
    http_t* http = Connect(m_timeoutMs);
    if (!http)
        return false;
    cups_dest_t* dests = nullptr;
    const int count = Api().cupsGetDests2(http, &dests);
    const bool failed = count == 0 && Api().cupsLastError() >= IPP_STATUS_REDIRECTION_OTHER_SITE
                        && Api().cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND;
    if (failed)
        SetLastCupsError("cupsGetDests2");
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromUtf8(dests[i].name);
        if (dests[i].instance)
            name += QLatin1Char('/') + QString::fromUtf8(dests[i].instance);
        // The server's default, or the user's own (lpoptions -d, $PRINTER) where one is set.
        if (dests[i].is_default)
            t_defaultPrinter = name;
        names->append(name);
    }
    Api().cupsFreeDests(count, dests);
    Api().httpClose(http);
    return !failed;
}

namespace {
// The answer to a request on `http` whose answer is read in large pieces: the library reads an
// answer a field at a time, with two system calls each, which costs a list of a thousand jobs
// tens of thousands of calls. For questions that need no password. Deletes the request; nothing
// when the server does not answer with an IPP message.
ipp_t* DoLargeRequest(http_t* http, ipp_t* request, const char* resource)
{
    const CupsApi& cups = Api();
    http_status_t status = cups.cupsSendRequest(http, request, resource, cups.ippLength(request));
    cups.ippDelete(request);
    if (status != HTTP_STATUS_CONTINUE && status != HTTP_STATUS_OK)
        return nullptr;
    while ((status = cups.httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
    }
    if (status != HTTP_STATUS_OK)
        return nullptr;
    struct Source {
        const CupsApi& cups;
        http_t* http;
        char buffer[64 * 1024];
        ssize_t used = 0;
        ssize_t at = 0;
    };
    auto source = std::make_unique<Source>(Source{cups, http, {}});
    const auto read = [](void* context, ipp_uchar_t* out, size_t wanted) -> ssize_t {
        auto* from = static_cast<Source*>(context);
        if (from->at == from->used) {
            from->used = from->cups.httpRead2(from->http, from->buffer, sizeof from->buffer);
            from->at = 0;
            if (from->used <= 0)
                return from->used;
        }
        const ssize_t n = std::min<ssize_t>(ssize_t(wanted), from->used - from->at);
        std::memcpy(out, from->buffer + from->at, size_t(n));
        from->at += n;
        return n;
    };
    ipp_t* response = cups.ippNew();
    if (cups.ippReadIO(source.get(), read, 1, nullptr, response) != IPP_STATE_DATA) {
        cups.ippDelete(response);
        return nullptr;
    }
    // The rest of the body, if any, so the connection may carry the next request.
    while (source->used > 0)
        source->used = cups.httpRead2(http, source->buffer, sizeof source->buffer);
    return response;
}

// The states of the jobs in a Get-Jobs or Get-Job-Attributes answer, and with `printers` the
// printer of each.
void ReadJobStates(ipp_t* response, std::vector<SpoolerJobStatus>* states,
                   std::unordered_map<int, std::string>* printers = nullptr)
{
    const CupsApi& cups = Api();
    SpoolerJobStatus job;
    QString stateReasons;
    std::string printer;
    auto finish = [&] {
        if (job.id != 0 && printers)
            (*printers)[job.id] = printer;
        printer.clear();
        if (job.id != 0) {
            // The printer's own message says most ("Unable to connect to printer..."); without
            // one the job's reasons do, unless they only say that it goes on.
            if (job.reason.isEmpty() && !stateReasons.isEmpty() && job.state != SpoolerJobStatus::Completed)
                job.reason = stateReasons;
            states->push_back(job);
        }
        job = {};
        stateReasons.clear();
    };
    for (ipp_attribute_t* attr = cups.ippFirstAttribute(response); attr; attr = cups.ippNextAttribute(response)) {
        const char* name = cups.ippGetName(attr);
        if (!name) {
            finish();
            continue;
        }
        if (cups.ippGetGroupTag(attr) != IPP_TAG_JOB)
            continue;
        if (strcmp(name, "job-id") == 0) {
            job.id = cups.ippGetInteger(attr, 0);
        } else if (strcmp(name, "job-state") == 0) {
            job.state = cups.ippGetInteger(attr, 0);
        } else if (strcmp(name, "job-printer-uri") == 0) {
            printer = cups.ippGetString(attr, 0, nullptr);
        } else if (strcmp(name, "job-printer-state-message") == 0) {
            job.reason = QString::fromUtf8(cups.ippGetString(attr, 0, nullptr)).trimmed();
        } else if (strcmp(name, "job-state-reasons") == 0) {
            QStringList reasons;
            for (int i = 0; i < cups.ippGetCount(attr); ++i) {
                const QString reason = QString::fromUtf8(cups.ippGetString(attr, i, nullptr));
                if (reason != QLatin1String("none") && reason != QLatin1String("job-printing")
                    && reason != QLatin1String("job-incoming") && reason != QLatin1String("job-queued")
                    && reason != QLatin1String("processing-to-stop-point") && reason != QLatin1String("job-completed-successfully"))
                    reasons << reason;
            }
            stateReasons = reasons.join(QStringLiteral(", "));
        }
    }
    finish();
}

ipp_t* JobRequest(ipp_op_t operation)
{
    const CupsApi& cups = Api();
    static const char* const kAttributes[] = {"job-id", "job-state", "job-state-reasons", "job-printer-state-message",
                                              "job-printer-uri"};
    ipp_t* request = cups.ippNewRequest(operation);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
    cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       int(std::size(kAttributes)), nullptr, kAttributes);
    return request;
}

void AddJobUri(ipp_t* request, int id)
{
    const CupsApi& cups = Api();
    char uri[HTTP_MAX_URI];
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.ippPort(), "/jobs/%d", id);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
}
}

bool CupsSpooler::JobStates(const std::vector<int>& ids, std::vector<SpoolerJobStatus>* states)
{
    states->clear();
    if (ids.empty())
        return true;
    http_t* http = Connect(m_timeoutMs);
    if (!http)
        return false;
    const CupsApi& cups = Api();
    // One question for every job still on its way; the ones that have ended since are asked
    // for one by one, once.
    ipp_t* request = JobRequest(IPP_OP_GET_JOBS);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    ipp_t* response = DoLargeRequest(http, request, "/");
    if (!response || cups.ippGetStatusCode(response) >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
        SetLastCupsError("cupsDoRequest", response ? ipp_status_t(cups.ippGetStatusCode(response)) : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
        cups.ippDelete(response);
        cups.httpClose(http);
        return false;
    }
    std::vector<SpoolerJobStatus> known;
    std::unordered_map<int, std::string> printerOf;
    ReadJobStates(response, &known, &printerOf);
    cups.ippDelete(response);
    // A job that waits behind one its printer does not take waits for the same reason.
    std::unordered_map<std::string, QString> printerTrouble;
    for (const SpoolerJobStatus& job : known) {
        if (job.state == SpoolerJobStatus::Processing && !job.reason.isEmpty())
            printerTrouble.emplace(printerOf[job.id], job.reason);
    }
    for (SpoolerJobStatus& job : known) {
        if (job.state == SpoolerJobStatus::Pending && job.reason.isEmpty()) {
            if (const auto trouble = printerTrouble.find(printerOf[job.id]); trouble != printerTrouble.end())
                job.reason = trouble->second;
        }
    }
    std::unordered_map<int, SpoolerJobStatus> byId;
    const auto index = [&] {
        for (const SpoolerJobStatus& job : known)
            byId.emplace(job.id, job);
    };
    index();
    // Many ended since the last round: the newest ended jobs in one answer rather than one
    // question each (the server lists them newest first; any it leaves out are asked for below).
    const auto ended = std::count_if(ids.begin(), ids.end(), [&](int id) { return !byId.count(id); });
    constexpr int kAskEachUpTo = 4;
    if (ended > kAskEachUpTo) {
        ipp_t* recent = JobRequest(IPP_OP_GET_JOBS);
        cups.ippAddString(recent, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
        cups.ippAddString(recent, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "completed");
        cups.ippAddInteger(recent, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", int(ended) + 64);
        ipp_t* answer = DoLargeRequest(http, recent, "/");
        known.clear();
        if (answer && cups.ippGetStatusCode(answer) < IPP_STATUS_REDIRECTION_OTHER_SITE)
            ReadJobStates(answer, &known);
        cups.ippDelete(answer);
        index();
    }
    for (int id : ids) {
        const auto it = byId.find(id);
        if (it != byId.end()) {
            states->push_back(it->second);
            continue;
        }
        ipp_t* ask = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        AddJobUri(ask, id);
        ipp_t* answer = cups.cupsDoRequest(http, ask, "/");
        if (answer && cups.ippGetStatusCode(answer) < IPP_STATUS_REDIRECTION_OTHER_SITE)
            ReadJobStates(answer, states);
        cups.ippDelete(answer);
    }
    cups.httpClose(http);
    return true;
}

bool CupsSpooler::CancelSpoolerJob(int id)
{
    http_t* http = Connect(m_timeoutMs);
    if (!http)
        return false;
    const CupsApi& cups = Api();
    ipp_t* request = cups.ippNewRequest(IPP_OP_CANCEL_JOB);
    AddJobUri(request, id);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
    ipp_t* response = cups.cupsDoRequest(http, request, "/jobs/");
    const bool cancelled = response && cups.ippGetStatusCode(response) < IPP_STATUS_REDIRECTION_OTHER_SITE;
    if (!cancelled)
        SetLastCupsError("cupsDoRequest");
    cups.ippDelete(response);
    cups.httpClose(http);
    return cancelled;
}

/*
 * Sends print jobs straight to printers, without a print server: raw TCP (socket), LPD, IPP
 * through the CUPS library loaded on demand, or a local device or FIFO. OpenPrinter parses the URI
 * into a DirectPrinter, StartDocPrinter connects or opens it, WritePrinter gathers chunks that
 * Flush sends in batches, EndDocPrinter finishes the document the way its protocol needs, and
 * ClosePrinter releases everything. Every wait also polls the printer's eventfd, so
 * InterruptWaits, which marks and signals each printer tracked between StartDocPrinter and
 * ClosePrinter, ends those waits with ECANCELED. RoutingSpooler fronts this spooler and the queue
 * spooler, choosing by the name being opened.
 */
#include "platform/directspooler.h"

#include "platform/cupslibrary.h"
#include "platform/directprinters.h"
#include "platform/lasterror.h"
#include "platform/sentqueue.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;
// WritePrinter calls Flush once the gathered chunks reach this size.
constexpr qsizetype kSendSize = 256 * 1024;

// Clamped to 0 once the deadline has passed, so poll returns at once instead of waiting without
// end, as it does for a negative time-out.
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::max<decltype(left)>(left, 0));
}

// Waits for `events` on fd until the deadline, or until `wake` is signalled; false with errno set
// (ETIMEDOUT at the deadline, ECANCELED when woken).
bool WaitFor(int fd, short events, Clock::time_point deadline, int wake)
{
    for (;;) {
        pollfd p[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
        const int ready = poll(p, 2, MillisecondsLeft(deadline));
        // The wake descriptor is checked first, so an interrupt wins even when fd is ready too.
        // The eventfd is never read back, so once signalled every later wait on that printer ends
        // at once.
        if (ready > 0 && p[1].revents) {
            errno = ECANCELED;
            return false;
        }
        if (ready > 0)
            return true;
        if (ready == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        // On EINTR the poll is repeated with what is left until the same deadline, not a fresh
        // one.
        if (errno != EINTR)
            return false;
    }
}

// The system's text for an errno, with the printer's address.
void SetPrinterError(int err, const QString& uri, const char* call)
{
    const uint32_t code = SetLastErrorFromErrno(err);
    SetLastPlatformError(code, PlatformErrorText(code) + QStringLiteral(" (%1)").arg(uri), call);
}

QByteArray LocalHostName()
{
    char name[256] = {};
    // Passing one byte less than the zeroed buffer keeps a terminator even when the name is
    // truncated; an empty name falls back to "localhost".
    gethostname(name, sizeof name - 1);
    return name[0] ? QByteArray(name) : QByteArray("localhost");
}

QByteArray UserName()
{
    const passwd* user = getpwuid(getuid());
    // A uid with no passwd entry is sent as its number.
    return user && user->pw_name ? QByteArray(user->pw_name) : QByteArray::number(getuid());
}

// Writes every byte, waiting while the peer takes nothing (up to kWriteTimeoutMs each time).
bool WriteAll(int fd, bool isSocket, const char* data, size_t count, size_t* written, int wake)
{
    *written = 0;
    // The deadline is renewed after every write that makes progress, so a slow but steady peer
    // never fails; only kWriteTimeoutMs without taking a byte does.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(DirectSpooler::kWriteTimeoutMs);
    while (*written < count) {
        const ssize_t n = isSocket ? send(fd, data + *written, count - *written, MSG_NOSIGNAL)
                                   : write(fd, data + *written, count - *written);
        if (n > 0) {
            *written += size_t(n);
            deadline = Clock::now() + std::chrono::milliseconds(DirectSpooler::kWriteTimeoutMs);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN comes from the non-blocking descriptor; a failed wait returns false with errno
        // from WaitFor, which the caller passes to Fail.
        if (n < 0 && errno == EAGAIN && WaitFor(fd, POLLOUT, deadline, wake))
            continue;
        return false;
    }
    return true;
}
}

// The state of one opened direct printer, from OpenPrinter until ClosePrinter deletes it.
class DirectSpooler::DirectPrinter : public Spooler::Printer {
public:
    enum Kind { Socket, Lpd, Ipp, Device };
    ~DirectPrinter() override
    {
        if (wake >= 0)
            close(wake);
        if (spool >= 0)
            close(spool);
    }
    Kind kind = Socket;
    QString uri;
    QByteArray host;
    int port = 0;
    QByteArray path; // the device, the LPD queue or the IPP resource
    bool tls = false;
    QString docName;
    int fd = -1;
    // Created with each printer; OpenPrinter refuses the printer when this failed.
    int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // LPD: the document gathered until it ends, since its length is sent ahead of it.
    int spool = -1;
    // spooled counts the bytes in the LPD spool file and spoolSent those already passed to the
    // daemon; Unsent reports the difference.
    uint64_t spooled = 0;
    uint64_t spoolSent = 0;
    // The LPD job number in 0..999 that names the control and data files.
    int lpdJob = 0;
    http_t* http = nullptr;
    // The IPP printer's id of the job; its own, not a CUPS job the program could follow.
    int ippJobId = 0;
    bool documentOpen = false;
    // The chunks written, gathered into sends of kSendSize: a system call per 1 KiB chunk would
    // cost the job several times what the copy does.
    QByteArray pending;
    // What the kernel still holds of what was sent; a device that is a FIFO says it too.
    SentQueue queued;
    bool fifo = false;
    // Atomic because InterruptWaits sets it from another thread while the job's thread reads it.
    std::atomic<bool> interrupted = false;
    // Passed to httpConnect2 as its cancel flag; InterruptWaits sets it to 1.
    int cancelConnect = 0; // read by the library while it connects

    // Fails with ECANCELED once interrupted, whatever the call said.
    // `call` names what failed, or what the interrupted wait was for.
    bool Fail(int err, const char* call)
    {
        SetPrinterError(interrupted ? ECANCELED : err, uri, call);
        return false;
    }

    // Connects to host:port within kConnectTimeoutMs; false with the error set.
    bool ConnectTcp()
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const QByteArray service = QByteArray::number(port);
        if (const int failed = getaddrinfo(host.constData(), service.constData(), &hints, &found); failed != 0) {
            // Only EAI_SYSTEM leaves an errno; other resolver failures are reported as
            // EHOSTUNREACH with the resolver's own text and the host.
            const int err = failed == EAI_SYSTEM ? errno : EHOSTUNREACH;
            SetLastPlatformError(HResultFromErrno(err), QStringLiteral("%1: %2 (%3)").arg(QString::fromLatin1(host), QString::fromLocal8Bit(gai_strerror(failed)), uri), "getaddrinfo");
            return false;
        }
        // One deadline covers every address: each candidate waits only for what is left, so one
        // that hangs can use up the time before the next is tried.
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
        // Reported when the loop ends without a connection; Fail turns it into ECANCELED when an
        // interrupt ended the loop.
        int err = ECONNREFUSED;
        for (addrinfo* address = found; address && !interrupted; address = address->ai_next) {
            const int candidate = socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (candidate < 0) {
                err = errno;
                continue;
            }
            int result = connect(candidate, address->ai_addr, address->ai_addrlen);
            if (result != 0 && errno == EINPROGRESS) {
                if (WaitFor(candidate, POLLOUT, deadline, wake)) {
                    socklen_t size = sizeof err;
                    // Once a non-blocking connect is writable, SO_ERROR holds its outcome: 0 means
                    // connected.
                    getsockopt(candidate, SOL_SOCKET, SO_ERROR, &err, &size);
                    result = err == 0 ? 0 : -1;
                } else {
                    err = errno;
                }
            } else if (result != 0) {
                err = errno;
            }
            if (result == 0) {
                fd = candidate;
                break;
            }
            close(candidate);
        }
        freeaddrinfo(found);
        // fd is set only on success; otherwise Fail records the last error and the expression is
        // false.
        return fd >= 0 || Fail(err, "connect");
    }

    // LPD's answer to a command: one byte, 0 when it was taken.
    bool LpdAcknowledged(const char* what)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
        char answer = 1;
        for (;;) {
            if (!WaitFor(fd, POLLIN, deadline, wake))
                return Fail(errno, "recv");
            const ssize_t n = recv(fd, &answer, 1, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                return Fail(n == 0 ? ECONNRESET : errno, "recv");
            break;
        }
        if (answer == 0)
            return true;
        // Any nonzero byte is a refusal, reported as EPROTO with the byte's value and what was
        // sent.
        SetLastPlatformError(HResultFromErrno(EPROTO), QCoreApplication::translate("Reports", "The printer refused the %1 (its answer: %2) (%3)").arg(QLatin1String(what)).arg(int(answer)).arg(uri), "recv");
        return false;
    }

    bool LpdSend(const QByteArray& bytes, const char* what)
    {
        size_t written = 0;
        // The acknowledgement is read only when the send succeeded.
        return (WriteAll(fd, true, bytes.constData(), size_t(bytes.size()), &written, wake) || Fail(errno, "send")) && LpdAcknowledged(what);
    }
};

bool DirectSpooler::IsDirectUri(const QString& name)
{
    static const char* const kSchemes[] = {"socket://", "lpd://", "ipp://", "ipps://", "file:/"};
    for (const char* scheme : kSchemes) {
        if (name.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

Spooler::Printer* DirectSpooler::OpenPrinter(const QString& name)
{
    // In strict mode a malformed URL is not repaired but makes isValid false, which fails the
    // checks below.
    const QUrl url(name, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    auto printer = std::make_unique<DirectPrinter>();
    printer->uri = name;
    printer->host = url.host(QUrl::FullyEncoded).toLatin1();
    const QString path = url.path();
    bool valid = url.isValid() && IsDirectUri(name) && printer->wake >= 0;
    if (scheme == QLatin1String("socket")) {
        printer->kind = DirectPrinter::Socket;
        printer->port = url.port(9100);
        valid = valid && !printer->host.isEmpty() && (path.isEmpty() || path == QLatin1String("/"));
    } else if (scheme == QLatin1String("lpd")) {
        printer->kind = DirectPrinter::Lpd;
        printer->port = url.port(515);
        printer->path = path.mid(1).toUtf8();
        valid = valid && !printer->host.isEmpty() && !printer->path.isEmpty() && !printer->path.contains('/')
                && !printer->path.contains('\n');
    } else if (scheme == QLatin1String("ipp") || scheme == QLatin1String("ipps")) {
        printer->kind = DirectPrinter::Ipp;
        printer->tls = scheme == QLatin1String("ipps");
        printer->port = url.port(631);
        // The path stays encoded, as the request resource; an empty one becomes /ipp/print.
        printer->path = url.path(QUrl::FullyEncoded).toLatin1();
        if (printer->path.isEmpty())
            printer->path = "/ipp/print";
        valid = valid && !printer->host.isEmpty();
    } else {
        printer->kind = DirectPrinter::Device;
        printer->path = QFile::encodeName(url.toLocalFile());
        valid = valid && url.isLocalFile() && url.host().isEmpty() && printer->path.startsWith('/');
    }
    // Any failed check, including a missing eventfd, reports EINVAL with the accepted forms.
    if (!valid) {
        SetLastPlatformError(HResultFromErrno(EINVAL),
                             QCoreApplication::translate("Reports", "Not a printer's address: %1 (socket://HOST[:PORT], lpd://HOST[:PORT]/QUEUE, "
                                                                     "ipp://HOST[:PORT]/PATH, ipps://…, file:///DEVICE)").arg(name));
        return nullptr;
    }
    // The caller holds the handle until ClosePrinter deletes it.
    return printer.release();
}

void DirectSpooler::Track(DirectPrinter* printer, bool open)
{
    const std::lock_guard lock(m_mutex);
    if (open)
        m_open.insert(printer);
    else
        m_open.erase(printer);
}

bool DirectSpooler::StartDocPrinter(Printer* handle, const QString& docName, const QString& dataType)
{
    (void)dataType;
    auto* printer = static_cast<DirectPrinter*>(handle);
    printer->docName = docName;
    // Tracked before connecting, so InterruptWaits can cut the connect itself short; ClosePrinter
    // untracks it.
    Track(printer, true);
    bool started = false;
    switch (printer->kind) {
    case DirectPrinter::Socket:
        started = printer->ConnectTcp();
        break;
    case DirectPrinter::Lpd:
        started = StartLpd(printer);
        break;
    case DirectPrinter::Ipp:
        started = StartIpp(printer);
        break;
    case DirectPrinter::Device:
        // Never waits: a device that is not there, or a FIFO nobody reads, fails at once.
        printer->fd = open(printer->path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        started = printer->fd >= 0 || printer->Fail(errno, "open");
        if (started) {
            struct stat st{};
            // Only for a FIFO does Unsent ask what the kernel still holds.
            printer->fifo = fstat(printer->fd, &st) == 0 && S_ISFIFO(st.st_mode);
        }
        break;
    }
    // While set, ClosePrinter aborts the connection instead of closing it in order.
    printer->documentOpen = started;
    return started;
}

bool DirectSpooler::StartLpd(DirectPrinter* printer)
{
    if (!printer->ConnectTcp())
        return false;
    // Asked first, so that a queue the daemon does not have fails before the document is sent.
    if (!printer->LpdSend("\x02" + printer->path + "\n", "queue"))
        return false;
    // An unnamed O_TMPFILE file in the runtime folder, gone once closed; /tmp is tried when that
    // folder cannot hold one.
    const QByteArray folder = QFile::encodeName(qEnvironmentVariable("XDG_RUNTIME_DIR", QStringLiteral("/tmp")));
    printer->spool = open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (printer->spool < 0)
        printer->spool = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (printer->spool < 0)
        return printer->Fail(errno, "open");
    static std::atomic<int> counter = 0;
    // Three digits, as the LPD file names carry: pid 4321 with counter 5 gives job 326; the
    // counter separates jobs of one process.
    printer->lpdJob = int((getpid() + counter++) % 1000);
    return true;
}

bool DirectSpooler::EndLpd(DirectPrinter* printer)
{
    const QByteArray host = LocalHostName();
    // Padded to three digits: job 7 gives "007", so the data file is dfA007 followed by the host
    // name.
    const QByteArray number = QByteArray::number(printer->lpdJob).rightJustified(3, '0');
    const QByteArray dataName = "dfA" + number + host;
    const QByteArray controlName = "cfA" + number + host;
    QByteArray job = printer->docName.toUtf8();
    job.replace('\n', ' ');
    // The 'l' line prints the data file as it is, control characters and all.
    const QByteArray control = "H" + host + "\nP" + UserName() + "\nJ" + job + "\nN" + job + "\nl" + dataName + "\nU" + dataName + "\n";
    // The queue command was sent in StartLpd; now each subcommand announces a file's size and
    // name, then the file follows with a NUL, each step acknowledged. The data file's size goes
    // first, which is why the whole document is spooled before anything is sent.
    if (!printer->LpdSend("\x02" + QByteArray::number(control.size()) + " " + controlName + "\n", "control file")
        || !printer->LpdSend(control + QByteArray(1, '\0'), "control file"))
        return false;
    if (!printer->LpdSend("\x03" + QByteArray::number(qulonglong(printer->spooled)) + " " + dataName + "\n", "data file"))
        return false;
    // sendfile reads the spool file from this offset, which it advances, apart from the file's own
    // write position.
    off_t offset = 0;
    // One deadline covers the whole data file here; it is not renewed after progress as in
    // WriteAll.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    while (printer->spoolSent < printer->spooled) {
        const ssize_t n = sendfile(printer->fd, printer->spool, &offset, size_t(printer->spooled - printer->spoolSent));
        if (n > 0) {
            printer->spoolSent += uint64_t(n);
            continue;
        }
        if (n < 0 && (errno == EINTR || (errno == EAGAIN && WaitFor(printer->fd, POLLOUT, deadline, printer->wake))))
            continue;
        // A zero return means the spool file ended before spooled bytes were sent, reported as
        // EIO.
        return printer->Fail(n == 0 ? EIO : errno, "write");
    }
    // A single NUL ends the data file, and the daemon's acknowledgement confirms the job.
    return printer->LpdSend(QByteArray(1, '\0'), "data file");
}

bool DirectSpooler::StartIpp(DirectPrinter* printer)
{
    // Without the CUPS library an IPP printer fails with ELIBACC and the library's load error as
    // text.
    const CupsApi* cups = Cups();
    if (!cups) {
        SetLastPlatformError(HResultFromErrno(ELIBACC), CupsLoadError(), "dlopen");
        return false;
    }
    // ipps always encrypts, ipp only when asked; cancelConnect lets InterruptWaits stop the
    // connect.
    printer->http = cups->httpConnect2(printer->host.constData(), printer->port, nullptr, AF_UNSPEC,
                                       printer->tls ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                       kConnectTimeoutMs, &printer->cancelConnect);
    if (!printer->http) {
        // The library leaves errno from its own clean-up: connecting once more says why.
        if (!printer->interrupted && printer->ConnectTcp()) {
            close(std::exchange(printer->fd, -1));
            return printer->Fail(ECONNRESET, "httpConnect2");
        }
        return printer->interrupted ? printer->Fail(ECANCELED, "httpConnect2") : false;
    }
    // Kept so InterruptWaits can shut the connection down and Unsent can ask the kernel what it
    // holds.
    printer->fd = cups->httpGetFd(printer->http);
    // The callback's 0 ends a wait once kWriteTimeoutMs has passed instead of waiting again.
    cups->httpSetTimeout(printer->http, kWriteTimeoutMs / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
    ipp_t* request = cups->ippNewRequest(IPP_OP_PRINT_JOB);
    const QByteArray uri = printer->uri.toUtf8();
    cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, UserName().constData());
    cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, printer->docName.toUtf8().constData());
    cups->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/octet-stream");
    // A variable length sends the body chunked, as the document's size is not known yet;
    // HTTP_STATUS_CONTINUE means the printer awaits the data that Flush writes.
    const http_status_t status = cups->cupsSendRequest(printer->http, request, printer->path.constData(), CUPS_LENGTH_VARIABLE);
    cups->ippDelete(request);
    if (status != HTTP_STATUS_CONTINUE) {
        SetLastPlatformError(HResultFromErrno(EPROTO), QStringLiteral("%1 (%2)").arg(QString::fromUtf8(cups->cupsLastErrorString()), printer->uri), "cupsSendRequest");
        return false;
    }
    return true;
}

bool DirectSpooler::EndIpp(DirectPrinter* printer)
{
    const CupsApi& cups = *Cups();
    // Read after the last data; a job id is kept even when the status is an error.
    ipp_t* response = cups.cupsGetResponse(printer->http, printer->path.constData());
    const ipp_status_t status = cups.cupsLastError();
    if (response) {
        if (ipp_attribute_t* id = cups.ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
            printer->ippJobId = cups.ippGetInteger(id, 0);
    }
    cups.ippDelete(response);
    if (printer->interrupted)
        return printer->Fail(ECANCELED, "cupsGetResponse");
    // Statuses from redirection upwards fail; success codes lie below it.
    if (!response || status >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
        SetLastPlatformError(uint32_t(status), QStringLiteral("%1 (%2)").arg(QString::fromUtf8(cups.cupsLastErrorString()), printer->uri), "cupsGetResponse");
        return false;
    }
    return true;
}

bool DirectSpooler::StartPagePrinter(Printer*)
{
    return true;
}

bool DirectSpooler::WritePrinter(Printer* handle, const void* data, uint32_t count, uint32_t* written)
{
    auto* printer = static_cast<DirectPrinter*>(handle);
    // The whole count is reported written because it is buffered; a failure of a later Flush
    // reports it.
    printer->pending.append(static_cast<const char*>(data), count);
    *written = count;
    if (printer->pending.size() >= kSendSize)
        return Flush(printer);
    // An interrupt fails the call even though nothing was sent, so the job stops at its next
    // write.
    return !printer->interrupted || printer->Fail(ECANCELED, "write");
}

bool DirectSpooler::Flush(DirectPrinter* printer)
{
    if (printer->pending.isEmpty())
        return !printer->interrupted || printer->Fail(ECANCELED, "write");
    size_t done = 0;
    bool ok = false;
    switch (printer->kind) {
    case DirectPrinter::Socket:
    case DirectPrinter::Device:
        ok = WriteAll(printer->fd, printer->kind == DirectPrinter::Socket, printer->pending.constData(),
                      size_t(printer->pending.size()), &done, printer->wake);
        break;
    case DirectPrinter::Lpd:
        ok = WriteAll(printer->spool, false, printer->pending.constData(), size_t(printer->pending.size()), &done, printer->wake);
        // Only what reached the spool file counts, even on a partial write.
        printer->spooled += done;
        break;
    case DirectPrinter::Ipp:
        ok = Cups()->cupsWriteRequestData(printer->http, printer->pending.constData(), size_t(printer->pending.size()))
            == HTTP_STATUS_CONTINUE;
        if (!ok)
            errno = Cups()->httpError(printer->http) ? Cups()->httpError(printer->http) : EPIPE;
        break;
    }
    // Taken before the calls below can change errno.
    const int err = errno;
    // Cleared on failure too; the document has failed by then.
    printer->pending.resize(0);
    printer->queued.Sent();
    return (ok && !printer->interrupted)
           || printer->Fail(err, printer->kind == DirectPrinter::Ipp ? "cupsWriteRequestData" : "write");
}

bool DirectSpooler::EndPagePrinter(Printer*)
{
    return true;
}

uint64_t DirectSpooler::Unsent(Printer* handle)
{
    auto* printer = static_cast<DirectPrinter*>(handle);
    const uint64_t pending = uint64_t(printer->pending.size());
    // Nothing reaches an LPD printer before EndLpd, so spooled but unsent bytes count as unsent.
    if (printer->kind == DirectPrinter::Lpd)
        return pending + printer->spooled - printer->spoolSent;
    // Before a connection or file is open, only the gathered chunks are unsent.
    if (printer->fd < 0)
        return pending;
    // A FIFO says what its reader has not taken; a device keeps its own counsel.
    uint64_t queued = 0;
    if (printer->kind != DirectPrinter::Device || printer->fifo)
        queued = printer->queued.Bytes(printer->fd, printer->fifo);
    // For IPP the library's own buffered bytes are added.
    const uint64_t library = printer->kind == DirectPrinter::Ipp ? uint64_t(Cups()->httpGetPending(printer->http)) : 0;
    return pending + library + queued;
}

bool DirectSpooler::EndDocPrinter(Printer* handle)
{
    auto* printer = static_cast<DirectPrinter*>(handle);
    // Cleared before anything can fail, so ClosePrinter after EndDocPrinter closes in order,
    // whatever this returns.
    printer->documentOpen = false;
    if (!Flush(printer))
        return false;
    switch (printer->kind) {
    case DirectPrinter::Lpd:
        return EndLpd(printer);
    case DirectPrinter::Ipp:
        return EndIpp(printer);
    case DirectPrinter::Device:
        return !printer->interrupted || printer->Fail(ECANCELED, "write");
    case DirectPrinter::Socket:
        break;
    }
    // In order: the printer reads to the end of what was sent, then sees the end of the stream;
    // what it answers (a status, as some do) is read and dropped.
    if (shutdown(printer->fd, SHUT_WR) != 0)
        return printer->Fail(errno, "shutdown");
    // The answer is read until the printer closes or kDrainMs pass, so that closing with unread
    // data does not reset the connection.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kDrainMs);
    char answer[4096];
    while (WaitFor(printer->fd, POLLIN, deadline, printer->wake)) {
        const ssize_t n = recv(printer->fd, answer, sizeof answer, 0);
        // End of stream or a real error ends the drain; a time-out or interrupt ends it through
        // WaitFor.
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            break;
    }
    return !printer->interrupted || printer->Fail(ECANCELED, "recv");
}

bool DirectSpooler::ClosePrinter(Printer* handle)
{
    auto* printer = static_cast<DirectPrinter*>(handle);
    Track(printer, false);
    // For IPP the library owns the descriptor, so only httpClose closes it.
    if (printer->http) {
        // An unfinished request body tells the printer the job is incomplete.
        Cups()->httpClose(printer->http);
    } else if (printer->fd >= 0) {
        // A document not ended is cut off rather than handed over in order.
        if (printer->documentOpen && printer->kind != DirectPrinter::Device) {
            // Linger with a zero time-out makes close send a reset and drop unsent data; a device
            // is not a socket and is just closed.
            const linger abort{1, 0};
            setsockopt(printer->fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        close(printer->fd);
    }
    // The handle is invalid from here on.
    delete printer;
    return true;
}

bool DirectSpooler::EnumPrinters(QStringList* names)
{
    // The direct spooler lists nothing; RoutingSpooler adds the stored direct printers.
    names->clear();
    return true;
}

// The wait time is not used: every tracked printer is interrupted.
void DirectSpooler::InterruptWaits(std::chrono::milliseconds)
{
    const std::lock_guard lock(m_mutex);
    for (DirectPrinter* printer : m_open) {
        printer->interrupted = true;
        printer->cancelConnect = 1;
        const uint64_t one = 1;
        // Makes the eventfd readable for good, so every later wait on this printer ends with
        // ECANCELED.
        [[maybe_unused]] const ssize_t n = write(printer->wake, &one, sizeof one);
        // The library's own waits on an IPP printer end with its connection.
        if (printer->kind != DirectPrinter::Device && printer->fd >= 0)
            shutdown(printer->fd, SHUT_RDWR);
    }
}

// Pairs the inner handle with the spooler that opened it, so every later call goes back to that
// spooler.
class RoutingSpooler::Routed : public Spooler::Printer {
public:
    Routed(Spooler* owner, Printer* inner)
        : owner(owner)
        , inner(inner)
    {
    }
    Spooler* owner;
    Printer* inner;
};

RoutingSpooler::RoutingSpooler(std::shared_ptr<Spooler> queues, std::shared_ptr<Spooler> direct)
    : m_queues(std::move(queues))
    , m_direct(std::move(direct))
{
}

namespace {
// Why this thread's last EnumPrinters could not list the CUPS queues; empty when they were listed.
// UnlistedPrinters reads it on the same thread.
thread_local QString t_unlisted;
}

Spooler::Printer* RoutingSpooler::OpenPrinter(const QString& name)
{
    QString target = name;
    // A stored direct printer's name is replaced by its URI; other names are passed on unchanged.
    if (!DirectSpooler::IsDirectUri(name)) {
        if (const QString uri = DirectPrinterUri(ReadDirectPrinters(), name); !uri.isEmpty())
            target = uri;
    }
    Spooler* owner = DirectSpooler::IsDirectUri(target) ? m_direct.get() : m_queues.get();
    Printer* inner = owner->OpenPrinter(target);
    // On failure the inner spooler's last error stands.
    return inner ? new Routed(owner, inner) : nullptr;
}

bool RoutingSpooler::StartDocPrinter(Printer* printer, const QString& docName, const QString& dataType)
{
    const auto* routed = static_cast<Routed*>(printer);
    return routed->owner->StartDocPrinter(routed->inner, docName, dataType);
}

bool RoutingSpooler::StartPagePrinter(Printer* printer)
{
    const auto* routed = static_cast<Routed*>(printer);
    return routed->owner->StartPagePrinter(routed->inner);
}

bool RoutingSpooler::WritePrinter(Printer* printer, const void* data, uint32_t count, uint32_t* written)
{
    const auto* routed = static_cast<Routed*>(printer);
    return routed->owner->WritePrinter(routed->inner, data, count, written);
}

bool RoutingSpooler::EndPagePrinter(Printer* printer)
{
    const auto* routed = static_cast<Routed*>(printer);
    return routed->owner->EndPagePrinter(routed->inner);
}

uint64_t RoutingSpooler::Unsent(Printer* printer)
{
    const auto* routed = static_cast<Routed*>(printer);
    return routed->owner->Unsent(routed->inner);
}

bool RoutingSpooler::EndDocPrinter(Printer* printer)
{
    const auto* routed = static_cast<Routed*>(printer);
    return routed->owner->EndDocPrinter(routed->inner);
}

int RoutingSpooler::SpoolerJobId(Printer* printer)
{
    const auto* routed = static_cast<Routed*>(printer);
    return routed->owner->SpoolerJobId(routed->inner);
}

bool RoutingSpooler::ClosePrinter(Printer* printer)
{
    auto* routed = static_cast<Routed*>(printer);
    // The inner spooler frees its handle; the wrapper is deleted whatever that returns.
    const bool closed = routed->owner->ClosePrinter(routed->inner);
    delete routed;
    return closed;
}

bool RoutingSpooler::EnumPrinters(QStringList* names)
{
    t_unlisted.clear();
    const bool listed = m_queues->EnumPrinters(names);
    const QList<NamedPrinter> direct = ReadDirectPrinters();
    // Fails only when the queues cannot be listed and no direct printer is stored; otherwise the
    // direct names are listed, with the queues' error kept in t_unlisted.
    if (!listed && direct.isEmpty())
        return false;
    if (!listed) {
        t_unlisted = QObject::tr("CUPS queues: %1").arg(PlatformErrorText(GetLastPlatformError()));
        names->clear();
    }
    for (const NamedPrinter& printer : direct)
        names->append(printer.name);
    return true;
}

QString RoutingSpooler::UnlistedPrinters() const
{
    return t_unlisted;
}

QString RoutingSpooler::DefaultPrinter() const
{
    // Only the queue spooler has a default printer.
    return m_queues->DefaultPrinter();
}

// Job states and cancellation go to the queue spooler alone.
bool RoutingSpooler::JobStates(const std::vector<int>& ids, std::vector<SpoolerJobStatus>* states)
{
    return m_queues->JobStates(ids, states);
}

bool RoutingSpooler::CancelSpoolerJob(int id)
{
    return m_queues->CancelSpoolerJob(id);
}

void RoutingSpooler::InterruptWaits(std::chrono::milliseconds waited)
{
    // Both spoolers, since a job on either may be waiting.
    m_queues->InterruptWaits(waited);
    m_direct->InterruptWaits(waited);
}

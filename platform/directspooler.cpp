#include "platform/directspooler.h"

#include "platform/lasterror.h"

#include <QUrl>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <linux/sockios.h>

namespace {
constexpr int kSocketPort = 9100;

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::max<decltype(left)>(left, 0));
}

// Waits for `events` on fd until the deadline; false with errno set (ETIMEDOUT at the deadline).
bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = poll(&p, 1, MillisecondsLeft(deadline));
        if (ready > 0)
            return true;
        if (ready == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        if (errno != EINTR)
            return false;
    }
}

void SetSocketError(int err, const QString& where)
{
    const uint32_t code = SetLastErrorFromErrno(err);
    SetLastPlatformError(code, PlatformErrorText(code) + QStringLiteral(" (%1)").arg(where));
}
}

class DirectSpooler::DirectPrinter : public Spooler::Printer {
public:
    QString uri;
    QByteArray host;
    int port = kSocketPort;
    int fd = -1;
    bool documentOpen = false;
    // Set by InterruptWaits: the socket was shut down under the job.
    std::atomic<bool> interrupted = false;
};

bool DirectSpooler::IsDirectUri(const QString& name)
{
    return name.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive);
}

Spooler::Printer* DirectSpooler::OpenPrinter(const QString& name)
{
    const QUrl url(name, QUrl::StrictMode);
    if (!IsDirectUri(name) || !url.isValid() || url.host().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/"))) {
        SetLastPlatformError(HResultFromErrno(EINVAL), QStringLiteral("Not a printer's address: %1 (socket://HOST[:PORT])").arg(name));
        return nullptr;
    }
    auto* printer = new DirectPrinter;
    printer->uri = name;
    printer->host = url.host(QUrl::FullyEncoded).toLatin1();
    printer->port = url.port(kSocketPort);
    return printer;
}

bool DirectSpooler::StartDocPrinter(Printer* handle, const QString& docName, const QString& dataType)
{
    (void)docName;
    (void)dataType;
    auto* printer = static_cast<DirectPrinter*>(handle);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray port = QByteArray::number(printer->port);
    const int failed = getaddrinfo(printer->host.constData(), port.constData(), &hints, &found);
    if (failed != 0) {
        const int err = failed == EAI_SYSTEM ? errno : EHOSTUNREACH;
        SetLastPlatformError(HResultFromErrno(err), QStringLiteral("%1: %2").arg(QString::fromLatin1(printer->host), QString::fromLocal8Bit(gai_strerror(failed))));
        return false;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
    int err = ECONNREFUSED;
    for (addrinfo* address = found; address; address = address->ai_next) {
        const int fd = socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            err = errno;
            continue;
        }
        {
            const std::lock_guard lock(m_mutex);
            printer->fd = fd;
            m_open.insert(printer);
        }
        int result = connect(fd, address->ai_addr, address->ai_addrlen);
        if (result != 0 && errno == EINPROGRESS && WaitFor(fd, POLLOUT, deadline)) {
            socklen_t size = sizeof err;
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &size);
            result = err == 0 ? 0 : -1;
        } else if (result != 0) {
            err = errno;
        }
        if (result == 0 && !printer->interrupted) {
            freeaddrinfo(found);
            printer->documentOpen = true;
            return true;
        }
        const std::lock_guard lock(m_mutex);
        m_open.erase(printer);
        close(std::exchange(printer->fd, -1));
        if (printer->interrupted) {
            err = ECANCELED;
            break;
        }
    }
    freeaddrinfo(found);
    SetSocketError(err, printer->uri);
    return false;
}

bool DirectSpooler::StartPagePrinter(Printer*)
{
    return true;
}

bool DirectSpooler::WritePrinter(Printer* handle, const void* data, uint32_t count, uint32_t* written)
{
    auto* printer = static_cast<DirectPrinter*>(handle);
    *written = 0;
    // A printer that takes nothing for this long is not taking the job.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    const auto* bytes = static_cast<const char*>(data);
    while (*written < count) {
        const ssize_t n = send(printer->fd, bytes + *written, count - *written, MSG_NOSIGNAL);
        if (n > 0) {
            *written += uint32_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && WaitFor(printer->fd, POLLOUT, deadline) && !printer->interrupted)
            continue;
        SetSocketError(printer->interrupted ? ECANCELED : errno, printer->uri);
        return false;
    }
    return true;
}

bool DirectSpooler::EndPagePrinter(Printer*)
{
    return true;
}

uint64_t DirectSpooler::Unsent(Printer* handle)
{
    auto* printer = static_cast<DirectPrinter*>(handle);
    int queued = 0;
    if (printer->fd < 0 || ioctl(printer->fd, SIOCOUTQ, &queued) != 0)
        return 0;
    return uint64_t(std::max(queued, 0));
}

bool DirectSpooler::EndDocPrinter(Printer* handle)
{
    auto* printer = static_cast<DirectPrinter*>(handle);
    printer->documentOpen = false;
    // In order: the printer reads to the end of what was sent, then sees the end of the stream;
    // what it answers (a status, as some do) is read and dropped.
    if (shutdown(printer->fd, SHUT_WR) != 0) {
        SetSocketError(errno, printer->uri);
        return false;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kDrainMs);
    char answer[4096];
    while (!printer->interrupted && WaitFor(printer->fd, POLLIN, deadline)) {
        const ssize_t n = recv(printer->fd, answer, sizeof answer, 0);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            break;
    }
    if (printer->interrupted) {
        SetSocketError(ECANCELED, printer->uri);
        return false;
    }
    return true;
}

bool DirectSpooler::ClosePrinter(Printer* handle)
{
    auto* printer = static_cast<DirectPrinter*>(handle);
    if (printer->fd >= 0) {
        // A document not ended is cut off rather than handed over in order.
        if (printer->documentOpen) {
            const linger abort{1, 0};
            setsockopt(printer->fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        const std::lock_guard lock(m_mutex);
        m_open.erase(printer);
        close(printer->fd);
    }
    delete printer;
    return true;
}

bool DirectSpooler::EnumPrinters(QStringList* names)
{
    names->clear();
    return true;
}

void DirectSpooler::InterruptWaits(std::chrono::milliseconds)
{
    const std::lock_guard lock(m_mutex);
    for (DirectPrinter* printer : m_open) {
        printer->interrupted = true;
        shutdown(printer->fd, SHUT_RDWR);
    }
}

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

Spooler::Printer* RoutingSpooler::OpenPrinter(const QString& name)
{
    Spooler* owner = DirectSpooler::IsDirectUri(name) ? m_direct.get() : m_queues.get();
    Printer* inner = owner->OpenPrinter(name);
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
    const bool closed = routed->owner->ClosePrinter(routed->inner);
    delete routed;
    return closed;
}

bool RoutingSpooler::EnumPrinters(QStringList* names)
{
    return m_queues->EnumPrinters(names);
}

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
    m_queues->InterruptWaits(waited);
    m_direct->InterruptWaits(waited);
}

/*
 * Passes loopback TCP connections through to the sandbox's port using one accepting thread and two
 * pump threads per connection, one for each direction. The client-to-server pump stops reading
 * after m_freezeAfter bytes and sets m_frozen, while the other direction keeps passing. m_ending
 * is the single stop flag. The destructor sets it and joins the acceptor. It then shuts down every
 * socket so blocked pumps return, joins them, and only then closes the descriptors.
 */
#include "freezingproxy.h"

#include "testsupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    return address;
}
}

FreezingProxy::FreezingProxy(qint64 freezeAfter)
    : m_freezeAfter(freezeAfter)
{
    // With no sandbox port, m_server stays empty and no thread starts, so the destructor has
    // nothing to join.
    m_targetPort = SandboxPort();
    if (m_targetPort <= 0)
        return;
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel pick a free port; getsockname then reads the chosen one back into
    // address for m_server.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 16) != 0
        || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_server = "127.0.0.1:" + QByteArray::number(ntohs(address.sin_port));
    m_acceptor = std::thread([this] { Accept(); });
}

FreezingProxy::~FreezingProxy()
{
    m_ending = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    // Every pump wakes: its sockets are shut down under it.
    for (int s : m_sockets)
        shutdown(s, SHUT_RDWR);
    for (std::thread& pump : m_pumps)
        pump.join();
    // Descriptors are closed only after every pump has joined, so no pump uses a number after it
    // is closed.
    for (int s : m_sockets)
        close(s);
    if (m_listener >= 0)
        close(m_listener);
}

void FreezingProxy::Accept()
{
    pollfd ready{m_listener, POLLIN, 0};
    // The 50 ms poll timeout bounds how long the destructor waits for this loop to notice
    // m_ending.
    while (!m_ending) {
        if (poll(&ready, 1, 50) <= 0)
            continue;
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in target = Loopback(m_targetPort);
        // Both descriptors are recorded before connect, so a failed connect still leaves them for
        // the destructor to close.
        m_sockets.insert(m_sockets.end(), {client, server});
        if (connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0)
            continue;
        m_pumps.emplace_back([this, client, server] { Pass(client, server, m_freezeAfter); });
        m_pumps.emplace_back([this, client, server] { Pass(server, client, -1); });
    }
}

void FreezingProxy::Pass(int from, int to, qint64 limit)
{
    char buffer[65536];
    qint64 passed = 0;
    for (;;) {
        if (limit >= 0 && passed >= limit) {
            m_frozen = true;
            // Hung: never reads again, so the client's writes fill the socket and then wait.
            while (!m_ending)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return;
        }
        // Reads are capped so that exactly the limit passes. With freezeAfter 100000, reads want
        // 65536 and then at most 34464, and the next turn freezes. A limit of -1 means no cap.
        const size_t want = limit < 0 ? sizeof buffer : size_t(std::min<qint64>(qint64(sizeof buffer), limit - passed));
        const ssize_t n = recv(from, buffer, want, 0);
        if (n <= 0)
            return;
        passed += n;
        for (ssize_t sent = 0; sent < n;) {
            // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; the inner
            // loop resends whatever a partial send left.
            const ssize_t m = send(to, buffer + sent, size_t(n - sent), MSG_NOSIGNAL);
            if (m <= 0)
                return;
            sent += m;
        }
    }
}

#pragma once

#include <QByteArray>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// A print server that hangs in the middle of a job: a loopback port that passes every connection
// on to the sandbox's own port, and stops reading a connection once its client has sent
// `freezeAfter` bytes, as a server that has hung with the job half sent. Empty server() when the
// sandbox has no port.
class FreezingProxy {
public:
    explicit FreezingProxy(qint64 freezeAfter);
    ~FreezingProxy();
    FreezingProxy(const FreezingProxy&) = delete;
    FreezingProxy& operator=(const FreezingProxy&) = delete;

    // "127.0.0.1:PORT", for CUPS_SERVER.
    QByteArray server() const { return m_server; }
    // Whether a connection has stopped being read.
    bool Frozen() const { return m_frozen; }

private:
    void Accept();
    void Pass(int from, int to, qint64 limit);

    qint64 m_freezeAfter;
    int m_targetPort = 0;
    int m_listener = -1;
    QByteArray m_server;
    std::atomic<bool> m_frozen = false;
    std::atomic<bool> m_ending = false;
    std::vector<int> m_sockets; // touched by the accepting thread only, until it has ended
    std::vector<std::thread> m_pumps;
    std::thread m_acceptor;
};

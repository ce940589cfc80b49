#pragma once

#include <chrono>
#include <cstdint>
#include <sys/ioctl.h>
#include <linux/sockios.h>

// Bytes sent on a descriptor that its reader has not taken yet: unsent or unacknowledged (TCP),
// unread (a local socket, or a FIFO with `fifo`). Asked of the kernel at most every 20 ms, and
// at once after a send: asking for every 1 KiB written would cost more than the write. The queue
// only shrinks between sends, so an older figure errs on the side of less progress.
class SentQueue {
public:
    // A send changed the queue: the next question goes to the kernel.
    void Sent() { m_stale = true; }
    uint64_t Bytes(int fd, bool fifo = false)
    {
        constexpr auto kAskEvery = std::chrono::milliseconds(20);
        const auto now = std::chrono::steady_clock::now();
        if (m_stale || now - m_asked >= kAskEvery) {
            int queued = 0;
            m_bytes = ioctl(fd, fifo ? FIONREAD : SIOCOUTQ, &queued) == 0 && queued > 0 ? uint64_t(queued) : 0;
            m_asked = now;
            m_stale = false;
        }
        return m_bytes;
    }

private:
    uint64_t m_bytes = 0;
    std::chrono::steady_clock::time_point m_asked;
    bool m_stale = true;
};

#include "platform/events.h"

#include "platform/lasterror.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

AutoResetEvent::AutoResetEvent()
    : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

AutoResetEvent::~AutoResetEvent()
{
    if (m_fd >= 0)
        close(m_fd);
}

void AutoResetEvent::Set()
{
    const uint64_t one = 1;
    // A full counter still reads as signalled, so a failed write loses nothing.
    [[maybe_unused]] ssize_t n = write(m_fd, &one, sizeof one);
}

void AutoResetEvent::Reset()
{
    TryConsume();
}

bool AutoResetEvent::TryConsume()
{
    uint64_t value = 0;
    return read(m_fd, &value, sizeof value) == ssize_t(sizeof value);
}

int WaitForAny(std::span<AutoResetEvent* const> events, int timeoutMs)
{
    std::vector<pollfd> fds(events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        if (!events[i] || !events[i]->isValid()) {
            SetLastErrorFromErrno(EBADF);
            return WAIT_FAILED_INDEX;
        }
        fds[i] = {events[i]->fd(), POLLIN, 0};
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int wait = timeoutMs;
        if (timeoutMs >= 0)
            wait = int(std::max<qint64>(0, timeoutMs - clock.elapsed()));
        const int ready = poll(fds.data(), fds.size(), wait);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            SetLastErrorFromErrno(errno);
            return WAIT_FAILED_INDEX;
        }
        if (ready == 0)
            return WAIT_TIMEOUT_INDEX;
        // Scan from the lowest index, so a signal that arrived since poll() still has priority.
        for (size_t i = 0; i < fds.size(); ++i) {
            if (events[i]->TryConsume())
                return int(i);
        }
        // Another waiter took the signal first: wait again.
    }
}

#include "platform/events.h"

#include "platform/lasterror.h"

#include <QElapsedTimer>
#include <algorithm>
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
    m_signalled.store(true);
    // Paired with the sleeper's count-then-recheck in WaitForAny: one of the two sees the other.
    if (m_sleepers.load() > 0) {
        const uint64_t one = 1;
        // A full counter still wakes the sleeper, so a failed write loses nothing.
        [[maybe_unused]] ssize_t n = write(m_fd, &one, sizeof one);
    }
}

void AutoResetEvent::Reset()
{
    m_signalled.store(false);
}

bool AutoResetEvent::TryConsume()
{
    return m_signalled.exchange(false);
}

int WaitForAny(std::span<AutoResetEvent* const> events, int timeoutMs)
{
    for (AutoResetEvent* event : events) {
        if (!event || !event->isValid()) {
            SetLastErrorFromErrno(EBADF);
            return WAIT_FAILED_INDEX;
        }
    }
    // Lowest index first, so a stop request outranks any other signal.
    auto consumeLowest = [&]() -> int {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i]->TryConsume())
                return int(i);
        }
        return WAIT_TIMEOUT_INDEX;
    };
    if (const int index = consumeLowest(); index >= 0)
        return index;

    std::vector<pollfd> fds(events.size());
    for (size_t i = 0; i < events.size(); ++i)
        fds[i] = {events[i]->m_fd, POLLIN, 0};
    QElapsedTimer clock;
    clock.start();
    for (AutoResetEvent* event : events)
        ++event->m_sleepers;
    int result = WAIT_TIMEOUT_INDEX;
    for (;;) {
        result = consumeLowest();
        if (result >= 0)
            break;
        int wait = timeoutMs;
        if (timeoutMs >= 0)
            wait = int(std::max<qint64>(0, timeoutMs - clock.elapsed()));
        const int ready = poll(fds.data(), fds.size(), wait);
        if (ready < 0 && errno != EINTR) {
            SetLastErrorFromErrno(errno);
            result = WAIT_FAILED_INDEX;
            break;
        }
        // Drain the wake-ups; the atomics say which signals are really there.
        for (const pollfd& p : fds) {
            uint64_t count;
            if (p.revents & POLLIN)
                [[maybe_unused]] ssize_t n = read(p.fd, &count, sizeof count);
        }
        if (ready == 0) {
            result = consumeLowest();
            break;
        }
    }
    for (AutoResetEvent* event : events)
        --event->m_sleepers;
    return result;
}

/*
 * Implements auto-reset events and absolute-time timers on eventfd and timerfd, with waits built
 * on poll. An event's real state is its atomic flag; the eventfd is only a wake-up channel,
 * written by Set only while some waiter has counted itself in m_sleepers. Each waiter counts
 * itself, rechecks the flags, then polls, draining the descriptors after each wake. A timer caches
 * its expiry in m_fired because reading a timerfd clears it.
 */
#include "platform/events.h"

#include "platform/lasterror.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>

namespace {
// Discards the 8-byte counter; the descriptors are nonblocking, so with nothing pending the read
// fails at once instead of stalling.
void DrainFd(int fd)
{
    uint64_t count;
    [[maybe_unused]] const ssize_t n = read(fd, &count, sizeof count);
}
}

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

// The exchange makes consuming atomic: of two threads racing after one Set, only one gets true.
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
    // A pending signal returns here without touching descriptors or sleeper counts.
    if (const int index = consumeLowest(); index >= 0)
        return index;

    std::vector<pollfd> fds(events.size());
    for (size_t i = 0; i < events.size(); ++i)
        fds[i] = {events[i]->m_fd, POLLIN, 0};
    QElapsedTimer clock;
    clock.start();
    // Counting in before the first recheck means a Set landing after that recheck sees a sleeper
    // and writes the eventfd, so poll wakes.
    for (AutoResetEvent* event : events)
        ++event->m_sleepers;
    int result = WAIT_TIMEOUT_INDEX;
    for (;;) {
        result = consumeLowest();
        if (result >= 0)
            break;
        int wait = timeoutMs;
        // The remaining time is recomputed each pass: timeoutMs 500 with 320 ms elapsed polls for
        // 180; a negative timeoutMs is passed through and waits without limit.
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
            if (p.revents & POLLIN)
                DrainFd(p.fd);
        }
        // After a timeout one last check catches a Set that came after the final poll; otherwise
        // the result stays WAIT_TIMEOUT_INDEX.
        if (ready == 0) {
            result = consumeLowest();
            break;
        }
    }
    for (AutoResetEvent* event : events)
        --event->m_sleepers;
    return result;
}

WaitableTimer::~WaitableTimer()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool WaitableTimer::Create()
{
    // CLOCK_REALTIME is what lets SetAbsolute take wall-clock Unix seconds.
    m_fd = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    if (m_fd < 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool WaitableTimer::SetAbsolute(int64_t unixSeconds)
{
    // A zero it_interval makes the timer fire once; clearing m_fired forgets any earlier expiry.
    itimerspec spec{};
    spec.it_value.tv_sec = time_t(unixSeconds);
    m_fired = false;
    if (timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &spec, nullptr) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

void WaitableTimer::Cancel()
{
    itimerspec spec{};
    // A zero it_value disarms the timer; Reset then drops an expiry already counted.
    timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &spec, nullptr);
    Reset();
}

void WaitableTimer::Reset()
{
    DrainFd(m_fd);
    m_fired = false;
}

bool WaitableTimer::IsSignalled() const
{
    if (m_fired)
        return true;
    // Reading the expiry count clears the kernel's state, so the timer remembers it itself.
    uint64_t count = 0;
    if (read(m_fd, &count, sizeof count) == ssize_t(sizeof count) && count > 0)
        m_fired = true;
    return m_fired;
}

int WaitForEventOrTimer(AutoResetEvent& event, WaitableTimer& timer)
{
    if (!event.isValid() || timer.fd() < 0) {
        SetLastErrorFromErrno(EBADF);
        return WAIT_FAILED_INDEX;
    }
    ++event.m_sleepers;
    int result = WAIT_FAILED_INDEX;
    // There is no timeout, and the event is checked before the timer, so it wins when both are
    // signalled.
    for (;;) {
        if (event.TryConsume()) {
            result = 0;
            break;
        }
        if (timer.IsSignalled()) {
            result = 1;
            break;
        }
        pollfd fds[2] = {{event.m_fd, POLLIN, 0}, {timer.fd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            SetLastErrorFromErrno(errno);
            break;
        }
        if (fds[0].revents & POLLIN)
            DrainFd(event.m_fd);
    }
    --event.m_sleepers;
    return result;
}

// Unlike the other waits, this one only reads the event's flag and leaves it set for the caller to
// consume.
int WaitForReadableOrEvent(int fd, AutoResetEvent& event)
{
    if (!event.isValid()) {
        SetLastErrorFromErrno(EBADF);
        errno = EBADF;
        return WAIT_FAILED_INDEX;
    }
    ++event.m_sleepers;
    int result = WAIT_FAILED_INDEX;
    for (;;) {
        if (event.m_signalled.load()) {
            result = 0;
            break;
        }
        pollfd fds[2] = {{event.m_fd, POLLIN, 0}, {fd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            // errno is saved and restored around SetLastErrorFromErrno so callers that read errno
            // still see the poll error.
            const int err = errno;
            SetLastErrorFromErrno(err);
            errno = err;
            break;
        }
        if (fds[0].revents & POLLIN)
            DrainFd(event.m_fd);
        // Any revents on fd, including error or hangup, ends the wait, but a signal that arrived
        // meanwhile still takes precedence.
        if (fds[1].revents) {
            result = event.m_signalled.load() ? 0 : 1;
            break;
        }
    }
    --event.m_sleepers;
    return result;
}

#pragma once

#include <atomic>
#include <cstdint>
#include <span>

// An auto-reset event: Set() leaves it signalled until one wait consumes the signal;
// several Set() calls before a wait still make one signal.
class AutoResetEvent {
public:
    AutoResetEvent();
    ~AutoResetEvent();
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    bool isValid() const { return m_fd >= 0; }
    void Set();
    void Reset();

private:
    friend int WaitForAny(std::span<AutoResetEvent* const>, int);
    friend int WaitForEventOrTimer(AutoResetEvent&, class WaitableTimer&);
    friend int WaitForReadableOrEvent(int, AutoResetEvent&);
    bool TryConsume();

    // The state lives in the atomic; the eventfd only wakes threads that sleep in a wait, so a
    // signal that meets no sleeper costs no system call.
    std::atomic<bool> m_signalled{false};
    std::atomic<int> m_sleepers{0};
    int m_fd = -1;
};

constexpr int WAIT_FAILED_INDEX = -1;
constexpr int WAIT_TIMEOUT_INDEX = -2;

// Waits until one of the events is signalled and returns its index; when several are, the lowest
// index wins and only that signal is consumed. timeoutMs < 0 waits for ever. On failure returns
// WAIT_FAILED_INDEX with the thread's last error set.
int WaitForAny(std::span<AutoResetEvent* const> events, int timeoutMs = -1);

// A manual-reset timer that fires once at an absolute wall-clock time, following changes of the
// system clock; it stays signalled until Reset() or Cancel().
class WaitableTimer {
public:
    WaitableTimer() = default;
    ~WaitableTimer();
    WaitableTimer(const WaitableTimer&) = delete;
    WaitableTimer& operator=(const WaitableTimer&) = delete;

    // False with the last error set.
    bool Create();
    bool SetAbsolute(int64_t unixSeconds);
    void Cancel();
    void Reset();
    bool IsSignalled() const;
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
    mutable bool m_fired = false;
};

// Waits for the event (index 0, consumed) or the timer (index 1, left signalled), the event first
// when both are; WAIT_FAILED_INDEX with the last error set on failure.
int WaitForEventOrTimer(AutoResetEvent& event, WaitableTimer& timer);

// Waits until the descriptor can be read without blocking (1: data, end of input or an error to
// read), or the event is signalled (0, left signalled for the next wait), the event first when
// both are; WAIT_FAILED_INDEX with errno and the last error set on failure.
int WaitForReadableOrEvent(int fd, AutoResetEvent& event);

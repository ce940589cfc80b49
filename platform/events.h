#pragma once

#include <atomic>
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

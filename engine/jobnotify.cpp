#include "engine/jobnotify.h"

#include "engine/printjob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
const QEvent::Type kWakeEvent = QEvent::Type(QEvent::registerEventType());

// How long either side waits actively before it sleeps, and how long the receiver may stay in
// its handler before it lets its event loop run again.
constexpr qint64 kSpinNs = 50'000;
constexpr qint64 kHandlerBudgetNs = 5'000'000;

// Lets the spooler's processes run on this core while we wait: on a small machine they are
// what the transfer is waiting for.
inline void CpuRelax()
{
    std::this_thread::yield();
}

struct Message {
    int code;
    int64_t lParam;
    std::atomic<int> done{0};
};
}

// Shared with the senders, so one that is still returning from Send() never touches freed memory.
struct JobNotifyChannel::State {
    std::mutex mutex;
    std::deque<Message*> queue;
    bool closed = false;
    std::atomic<bool> hasMessages{false};
    std::atomic<bool> draining{false};
    std::mutex sleepMutex;
    std::condition_variable wakeUp;
    std::atomic<int> sleepers{0};
    // The newest progress posted (-1: none), whether a wake-up for it is on its way, and when the
    // last one was posted (sender's clock, ns).
    std::atomic<int64_t> progress{-1};
    std::atomic<bool> progressPosted{false};
    int64_t progressPostedAt = 0;
    // The receiver's: the total it handed to the target last.
    int64_t progressDelivered = -1;

    void Complete(Message* message)
    {
        message->done.store(1);
        if (sleepers.load() > 0) {
            // Taking the lock orders this wake-up after the sleeper's check of its message.
            { std::lock_guard lock(sleepMutex); }
            wakeUp.notify_all();
        }
    }
};

JobNotifyChannel::JobNotifyChannel(JobNotifyTarget* target, QObject* parent)
    : QObject(parent)
    , m_target(target)
    , m_state(std::make_shared<State>())
{
}

JobNotifyChannel::~JobNotifyChannel()
{
    // Nobody will handle what is still queued: let its senders go.
    std::lock_guard lock(m_state->mutex);
    m_state->closed = true;
    for (Message* message : m_state->queue)
        m_state->Complete(message);
    m_state->queue.clear();
}

void JobNotifyChannel::Send(int code, int64_t lParam)
{
    if (QThread::currentThread() == thread()) {
        m_target->OnJobNotify(code, lParam);
        return;
    }
    const std::shared_ptr<State> state = m_state;
    Message message{code, lParam};
    {
        std::lock_guard lock(state->mutex);
        if (state->closed)
            return;
        state->queue.push_back(&message);
        state->hasMessages.store(true);
    }
    // Paired with the receiver's clear-then-recheck in Drain(): one of the two sees the other.
    if (!state->draining.load())
        QCoreApplication::postEvent(this, new QEvent(kWakeEvent));

    QElapsedTimer clock;
    clock.start();
    while (!message.done.load() && clock.nsecsElapsed() < kSpinNs)
        CpuRelax();
    if (message.done.load())
        return;
    ++state->sleepers;
    {
        std::unique_lock lock(state->sleepMutex);
        state->wakeUp.wait(lock, [&] { return message.done.load() != 0; });
    }
    --state->sleepers;
}

void JobNotifyChannel::PostProgress(int64_t total)
{
    if (QThread::currentThread() == thread()) {
        m_target->OnJobNotify(JOB_PROGRESS, total);
        return;
    }
    State& state = *m_state;
    state.progress.store(total);
    if (state.progressPosted.load())
        return;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (now - state.progressPostedAt < int64_t(kProgressEveryMs) * 1'000'000)
        return;
    state.progressPostedAt = now;
    state.progressPosted.store(true);
    QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
}

void JobNotifyChannel::DeliverProgress()
{
    State& state = *m_state;
    const int64_t total = state.progress.load();
    if (total >= 0 && total != state.progressDelivered) {
        state.progressDelivered = total;
        m_target->OnJobNotify(JOB_PROGRESS, total);
    }
}

bool JobNotifyChannel::event(QEvent* event)
{
    if (event->type() != kWakeEvent)
        return QObject::event(event);
    m_state->progressPosted.store(false);
    DeliverProgress();
    Drain();
    return true;
}

// Handles every queued message; false when there was none.
bool JobNotifyChannel::HandleQueued()
{
    State& state = *m_state;
    bool handled = false;
    for (;;) {
        Message* message = nullptr;
        {
            std::lock_guard lock(state.mutex);
            if (state.queue.empty()) {
                state.hasMessages.store(false);
                return handled;
            }
            message = state.queue.front();
            state.queue.pop_front();
        }
        // What was posted before this message was sent comes first.
        DeliverProgress();
        // A total sent and waited for is the newest: its sender posts nothing meanwhile.
        if (message->code == JOB_PROGRESS) {
            state.progress.store(message->lParam);
            state.progressDelivered = message->lParam;
        }
        m_target->OnJobNotify(message->code, message->lParam);
        handled = true;
        state.Complete(message);
    }
}

void JobNotifyChannel::Drain()
{
    State& state = *m_state;
    if (state.draining.exchange(true)) {
        // A nested event loop inside a handler: handle what is there, the outer drain goes on.
        HandleQueued();
        return;
    }
    QElapsedTimer budget;
    budget.start();
    for (;;) {
        HandleQueued();
        if (budget.nsecsElapsed() > kHandlerBudgetNs)
            break;
        QElapsedTimer spin;
        spin.start();
        while (!state.hasMessages.load() && spin.nsecsElapsed() < kSpinNs)
            CpuRelax();
        if (!state.hasMessages.load())
            break;
    }
    state.draining.store(false);
    // A sender that saw the flag still set posted nothing: take its message now.
    if (state.hasMessages.load())
        QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
}

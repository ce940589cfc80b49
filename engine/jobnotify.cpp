#include "engine/jobnotify.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <chrono>

namespace {
const QEvent::Type kWakeEvent = QEvent::Type(QEvent::registerEventType());

// How long either side waits actively before it sleeps, and how long the receiver may stay in
// its handler before it lets its event loop run again.
constexpr qint64 kSpinNs = 50'000;
constexpr qint64 kHandlerBudgetNs = 5'000'000;

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
}

struct JobNotifyChannel::Message {
    int code;
    int64_t lParam;
    std::atomic<int> done{0};
};

JobNotifyChannel::JobNotifyChannel(JobNotifyTarget* target, QObject* parent)
    : QObject(parent)
    , m_target(target)
{
}

JobNotifyChannel::~JobNotifyChannel() = default;

void JobNotifyChannel::Send(int code, int64_t lParam)
{
    if (QThread::currentThread() == thread()) {
        m_target->OnJobNotify(code, lParam);
        return;
    }
    Message message{code, lParam};
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(&message);
        m_hasMessages.store(true);
    }
    // Paired with the receiver's clear-then-recheck in Drain(): one of the two sees the other.
    if (!m_draining.load())
        QCoreApplication::postEvent(this, new QEvent(kWakeEvent));

    QElapsedTimer clock;
    clock.start();
    while (!message.done.load() && clock.nsecsElapsed() < kSpinNs)
        CpuRelax();
    // Sleep on the channel's counter, not on the message: the receiver must not touch the
    // message once it is marked done, because the sender may already have returned.
    while (!message.done.load()) {
        const int generation = m_generation.load();
        ++m_sleepers;
        if (!message.done.load())
            m_generation.wait(generation);
        --m_sleepers;
    }
}

bool JobNotifyChannel::event(QEvent* event)
{
    if (event->type() != kWakeEvent)
        return QObject::event(event);
    Drain();
    return true;
}

// Handles every queued message; false when there was none.
bool JobNotifyChannel::HandleQueued()
{
    bool handled = false;
    for (;;) {
        Message* message = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) {
                m_hasMessages.store(false);
                return handled;
            }
            message = m_queue.front();
            m_queue.pop_front();
        }
        m_target->OnJobNotify(message->code, message->lParam);
        handled = true;
        message->done.store(1);
        ++m_generation;
        if (m_sleepers.load() > 0)
            m_generation.notify_all();
    }
}

void JobNotifyChannel::Drain()
{
    if (m_draining.exchange(true)) {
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
        while (!m_hasMessages.load() && spin.nsecsElapsed() < kSpinNs)
            CpuRelax();
        if (!m_hasMessages.load())
            break;
    }
    m_draining.store(false);
    // A sender that saw the flag still set posted nothing: take its message now.
    if (m_hasMessages.load())
        QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
}

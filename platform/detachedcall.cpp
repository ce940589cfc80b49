#include "platform/detachedcall.h"

#include <QMetaObject>
#include <system_error>
#include <thread>

void RunDetached(std::function<void()> work)
{
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the work is not done, which its caller sees as an answer that
        // never comes, never as a frozen window.
    }
}

ReplyChannel::ReplyChannel(QObject* target)
    : m_state(std::make_shared<State>())
{
    m_state->target = target;
}

void ReplyChannel::Post(std::function<void(QObject* target)> call) const
{
    const std::lock_guard lock(m_state->mutex);
    // Events still queued for the target when it is deleted are deleted with it.
    if (QObject* target = m_state->target)
        QMetaObject::invokeMethod(target, [target, call = std::move(call)] { call(target); }, Qt::QueuedConnection);
}

void ReplyChannel::Close()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->target = nullptr;
}

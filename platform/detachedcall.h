#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

// Runs work on a thread of its own that nothing ever waits for: for file-system calls that may
// never return (a network share or FUSE mount that does not answer). Such a call holds only its
// own thread, and the process's exit ends it.
void RunDetached(std::function<void()> work);

// Runs work detached and waits for its result up to `wait`: nothing when it has not come by then
// (the work goes on, and nothing waits for it again).
template <class T>
std::optional<T> ResultWithin(std::function<T()> work, std::chrono::milliseconds wait)
{
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> future = promise->get_future();
    RunDetached([promise, work = std::move(work)] { promise->set_value(work()); });
    if (future.wait_for(wait) != std::future_status::ready)
        return std::nullopt;
    try {
        return future.get();
    } catch (const std::future_error&) { // no thread could run it
        return std::nullopt;
    }
}

// The way back from detached work to an object's thread. Posts are dropped once the object has
// closed the channel, which it does as it goes, so late work never touches a deleted object.
class ReplyChannel {
public:
    explicit ReplyChannel(QObject* target);

    // From any thread: runs call with the target on the target's thread, unless the channel is
    // closed by then.
    void Post(std::function<void(QObject* target)> call) const;
    // On the target's thread.
    void Close();

private:
    struct State {
        std::mutex mutex;
        QObject* target;
    };
    std::shared_ptr<State> m_state;
};

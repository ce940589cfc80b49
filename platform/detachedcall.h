#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

// Runs work on a thread of its own that nothing ever waits for: for file-system calls that may
// never return (a network share or FUSE mount that does not answer). Such a call holds only its
// own thread, and the process's exit ends it.
void RunDetached(std::function<void()> work);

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

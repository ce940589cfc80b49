#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

// Handles WM_JOB_NOTIFY on the GUI thread.
class JobNotifyTarget {
public:
    virtual ~JobNotifyTarget() = default;
    virtual void OnJobNotify(int code, int64_t lParam) = 0;
};

// Carries notifications from the worker and scheduler threads to a target on the thread the
// channel lives on. Send() returns only when the target has handled the notification.
// PostProgress() hands over a job's latest byte total without waiting: the target gets it as
// JOB_PROGRESS at most every kProgressEveryMs, and always before a later Send()'s message.
//
// A job sends one notification per 1024-byte chunk, so the hand-over must cost microseconds, not
// the tens of microseconds of a queued call that puts both threads to sleep each time. While
// notifications keep coming, the receiving thread stays in its handler and waits briefly for the
// next one instead of going back to sleep; it returns to its event loop after a few milliseconds
// at most, so the user interface stays responsive.
//
// The channel must outlive every Send() that has not yet been handled; a sender may still be
// returning from Send() when the channel goes, which is safe.
class JobNotifyChannel : public QObject {
    Q_OBJECT
public:
    explicit JobNotifyChannel(JobNotifyTarget* target, QObject* parent = nullptr);
    ~JobNotifyChannel() override;

    // From any thread. On the channel's own thread the target is called directly.
    void Send(int code, int64_t lParam);
    // From the one thread that sends a job's progress; the total never decreases within a job.
    void PostProgress(int64_t total);
    // 20 a second: a progress bar moves smoothly, and its painting (about 1 ms each time)
    // costs the window little.
    static constexpr int kProgressEveryMs = 50;

protected:
    bool event(QEvent* event) override;

private:
    struct State;

    void Drain();
    bool HandleQueued();
    // Hands the newest posted total to the target, if it has not had it.
    void DeliverProgress();

    JobNotifyTarget* m_target;
    std::shared_ptr<State> m_state;
};

#pragma once

#include "platform/detachedcall.h"
#include "platform/spooler.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QObject>
#include <QTimer>
#include <chrono>

// Follows the spooler's jobs of the documents handed over until each has ended: asks the
// spooler at most once a second, on a thread of its own that nothing waits for (a hung server
// holds up neither the queue nor the window), and says what changed. Stops asking while no job
// is followed.
class JobFollower : public QObject {
    Q_OBJECT
public:
    explicit JobFollower(QObject* parent = nullptr);
    ~JobFollower() override;

    void Follow(int spoolerJobId);
    int FollowedCount() const { return int(m_followed.size()); }

signals:
    void jobChanged(const SpoolerJobStatus& status);

private:
    void Ask();
    void OnAnswer(bool answered, const std::vector<SpoolerJobStatus>& states, const std::vector<int>& asked);

    QList<int> m_followed;
    QHash<int, SpoolerJobStatus> m_last;
    QTimer m_timer;
    bool m_asking = false;
    std::chrono::steady_clock::time_point m_askedAt;
    ReplyChannel m_replies{this};
};

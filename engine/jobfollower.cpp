/*
 * Follows spooler job ids by polling: Follow adds an id and starts a one-second timer, and each
 * tick Ask copies the ids and queries the spooler on a detached thread, posting the answer back
 * through m_replies to OnAnswer on the follower's thread. OnAnswer emits jobChanged when a job's
 * state or reason differs from the last one seen, and drops ids that ended or were missing from
 * the answer. m_asking and m_askedAt keep one round in flight, unless it has run for 60 s.
 */
#include "engine/jobfollower.h"

namespace {
constexpr int kAskEveryMs = 1000;
// A round that has not come back by then is given up (its thread is left to the hung server),
// so that the next one may ask.
constexpr std::chrono::seconds kRoundGivenUp{60};
}

JobFollower::JobFollower(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<SpoolerJobStatus>();
    m_timer.setInterval(kAskEveryMs);
    connect(&m_timer, &QTimer::timeout, this, &JobFollower::Ask);
}

JobFollower::~JobFollower()
{
    m_replies.Close();
}

void JobFollower::Follow(int spoolerJobId)
{
    // Id 0 is a printer reached directly, which has no job to follow; a duplicate would be asked
    // twice per round.
    if (spoolerJobId == 0 || m_followed.contains(spoolerJobId))
        return;
    m_followed << spoolerJobId;
    if (!m_timer.isActive())
        m_timer.start();
}

void JobFollower::Ask()
{
    if (m_followed.isEmpty()) {
        m_timer.stop();
        return;
    }
    // A skipped round is not lost: the timer asks again next tick, and a late answer from a
    // given-up round still clears m_asking.
    if (m_asking && std::chrono::steady_clock::now() - m_askedAt < kRoundGivenUp)
        return;
    m_asking = true;
    m_askedAt = std::chrono::steady_clock::now();
    std::vector<int> ids(m_followed.begin(), m_followed.end());
    // The lambda captures only copies and never this, so a hung query leaves the follower free to
    // go.
    RunDetached([spooler = DefaultSpoolerPtr(), ids, replies = m_replies] {
        std::vector<SpoolerJobStatus> states;
        const bool answered = spooler->JobStates(ids, &states);
        replies.Post([answered, states, ids](QObject* follower) {
            static_cast<JobFollower*>(follower)->OnAnswer(answered, states, ids);
        });
    });
}

void JobFollower::OnAnswer(bool answered, const std::vector<SpoolerJobStatus>& states, const std::vector<int>& asked)
{
    m_asking = false;
    if (!answered)
        return; // asked again at the next round
    for (const SpoolerJobStatus& status : states) {
        const auto last = m_last.constFind(status.id);
        // A job's first answer always emits, since it has no entry in m_last yet.
        if (last == m_last.cend() || last->state != status.state || last->reason != status.reason) {
            m_last.insert(status.id, status);
            emit jobChanged(status);
        }
    }
    // Ended, or forgotten by the spooler: no longer asked for.
    QHash<int, int> stateOf;
    stateOf.reserve(qsizetype(states.size()));
    for (const SpoolerJobStatus& status : states)
        stateOf.insert(status.id, status.state);
    QSet<int> done;
    for (int id : asked) {
        const auto it = stateOf.constFind(id);
        if (it == stateOf.cend()) {
            SpoolerJobStatus forgotten;
            forgotten.id = id;
            forgotten.state = SpoolerJobStatus::Forgotten;
            emit jobChanged(forgotten);
        }
        // Dropping m_last too means the same id, followed again, reports its first state afresh.
        if (it == stateOf.cend() || SpoolerJobStatus::IsFinal(*it)) {
            done.insert(id);
            m_last.remove(id);
        }
    }
    if (!done.isEmpty())
        m_followed.removeIf([&done](int id) { return done.contains(id); });
    if (m_followed.isEmpty())
        m_timer.stop();
}

#pragma once

#include "engine/sentjobs.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QueueModel;

// How a job that a start waits for ended, as far as this program can tell.
enum class JobEnd {
    Completed, // the spooler says it printed
    Failed,    // failed in the queue, taken out of it, or aborted or canceled at the spooler
    Stuck,     // held, or not moving at a printer that does not take it
    Unknown,   // forgotten by the spooler before its end was seen
};
using JobEndCallback = std::function<void(JobEnd end, const QString& text)>;

// Starts that wait for their job: each is told once, when its queue row fails or goes without
// printing, or its spooler job ends or stops moving. Fed by the queue, the runner and the sent
// jobs; it asks nobody itself.
class JobWaiters : public QObject {
    Q_OBJECT
public:
    explicit JobWaiters(QueueModel* queue, QObject* parent = nullptr);

    void Wait(uint64_t queueRowId, JobEndCallback callback);
    int Count() const { return int(m_inQueue.size() + m_atSpooler.size()); }

    void OnHandedOver(const SentJob& job);
    void OnJobFailed(uint64_t queueRowId, const QString& failure);
    void OnJobUpdated(const SentJob& job);
    void OnJobNeedsAttention(const SentJob& job);

private:
    void CheckRowsLeft();
    void End(int spoolerJobId, JobEnd end, const QString& text);

    struct InQueue {
        QString file;
        JobEndCallback callback;
    };
    QueueModel* m_queue;
    QHash<uint64_t, InQueue> m_inQueue;
    QHash<int, JobEndCallback> m_atSpooler;
};

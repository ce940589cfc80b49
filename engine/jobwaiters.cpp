#include "engine/jobwaiters.h"

#include "engine/queuemodel.h"

namespace {
QString AtPrinter(const SentJob& job)
{
    QString text = QObject::tr("%1: %2 at %3").arg(job.file, SentJobs::StateText(job.state).toLower(), job.printer);
    if (!job.reason.isEmpty())
        text += QStringLiteral(": ") + job.reason;
    return text;
}
}

JobWaiters::JobWaiters(QueueModel* queue, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
{
    // A row that goes before its document was handed over (deleted, the queue cleared) never
    // prints; a printed row has moved on to the spooler by the time it goes.
    connect(queue, &QAbstractItemModel::rowsRemoved, this, &JobWaiters::CheckRowsLeft);
    connect(queue, &QAbstractItemModel::modelReset, this, &JobWaiters::CheckRowsLeft);
}

void JobWaiters::Wait(uint64_t queueRowId, JobEndCallback callback)
{
    const std::optional<int> row = m_queue->RowOf(queueRowId);
    if (!row)
        return callback(JobEnd::Failed, tr("the job is not in the queue"));
    m_inQueue.insert(queueRowId, {m_queue->Row(*row).file, std::move(callback)});
}

void JobWaiters::OnHandedOver(const SentJob& job)
{
    JobEndCallback callback = m_inQueue.take(job.queueRowId).callback;
    if (!callback)
        return;
    // A printer reached directly has taken every byte when the document ends in order.
    if (job.spoolerJobId == 0)
        return callback(JobEnd::Completed, {});
    m_atSpooler.insert(job.spoolerJobId, std::move(callback));
}

void JobWaiters::OnJobFailed(uint64_t queueRowId, const QString& failure)
{
    const InQueue waiter = m_inQueue.take(queueRowId);
    if (waiter.callback)
        waiter.callback(JobEnd::Failed, tr("%1: not printed: %2").arg(waiter.file, failure.simplified()));
}

void JobWaiters::OnJobUpdated(const SentJob& job)
{
    switch (job.state) {
    case SpoolerJobStatus::Completed:
        return End(job.spoolerJobId, JobEnd::Completed, {});
    case SpoolerJobStatus::Aborted:
    case SpoolerJobStatus::Canceled:
        return End(job.spoolerJobId, JobEnd::Failed, AtPrinter(job));
    case SpoolerJobStatus::Held:
        // Released only by someone's hand: the script is told now rather than at its bound.
        return End(job.spoolerJobId, JobEnd::Stuck, AtPrinter(job));
    case SpoolerJobStatus::Forgotten:
        return End(job.spoolerJobId, JobEnd::Unknown, AtPrinter(job));
    }
}

void JobWaiters::OnJobNeedsAttention(const SentJob& job)
{
    if (!job.Final())
        End(job.spoolerJobId, JobEnd::Stuck, AtPrinter(job));
}

void JobWaiters::End(int spoolerJobId, JobEnd end, const QString& text)
{
    if (JobEndCallback callback = m_atSpooler.take(spoolerJobId))
        callback(end, text);
}

void JobWaiters::CheckRowsLeft()
{
    for (auto it = m_inQueue.begin(); it != m_inQueue.end();) {
        if (m_queue->RowOf(it.key())) {
            ++it;
            continue;
        }
        const InQueue waiter = it.value();
        it = m_inQueue.erase(it);
        waiter.callback(JobEnd::Failed, tr("%1: taken out of the queue before it printed").arg(waiter.file));
    }
}

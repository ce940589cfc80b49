#pragma once

#include "platform/spooler.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>

// A document handed over to the spooler, and what became of it there.
struct SentJob {
    qint64 sentAt = 0; // ms since the epoch
    QString file;
    QString printer;
    QString escCommands;
    quint64 bytes = 0;
    int spoolerJobId = 0;
    int state = SpoolerJobStatus::Pending;
    QString reason;
    // The queue row it came from, in this run; not kept on disk.
    uint64_t queueRowId = 0;
    bool Final() const { return SpoolerJobStatus::IsFinal(state); }
};
Q_DECLARE_METATYPE(SentJob)

// The jobs sent, newest first, with the columns "Sent", "File", "Printer", "Bytes", "State" and
// "Reason": those of this run and the last ones of earlier runs, at most kMaxJobs, kept in a
// file of the user's data folder (written a moment after a change, and at the end).
class SentJobs : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Sent, File, Printer, Bytes, State, Reason, ColumnCount };
    static constexpr int kMaxJobs = 1000;

    // Reads the file; an empty path keeps nothing on disk.
    explicit SentJobs(const QString& path, QObject* parent = nullptr);
    ~SentJobs() override;

    // $XDG_DATA_HOME/vextrane/jobs.
    static QString DefaultPath();
    // The state in words, as the list shows it.
    static QString StateText(int state);

    void Add(const SentJob& job);
    // The spooler's news of one of its jobs; false when no entry has that id.
    bool Update(const SpoolerJobStatus& status);
    const SentJob& Job(int row) const { return m_jobs[row]; }
    // The ids of the jobs that have not ended, oldest first.
    QList<int> Unfinished() const;
    // Sent jobs that still wait at the spooler.
    int WaitingCount() const;
    // Writes the file now.
    bool Save();
    // The program cancels this job itself: its end is no news.
    void MarkCanceledHere(int spoolerJobId) { m_canceledHere.insert(spoolerJobId); }
    // A job that does not move for this long with a reason from the spooler needs attention.
    static constexpr int kStuckMs = 5000;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void waitingCountChanged(int count);
    // The spooler's news changed a job's state or reason.
    void jobUpdated(const SentJob& job);
    // Once per job and run: it ended aborted, or canceled by someone else, or it has not moved
    // for kStuckMs with a reason from the spooler.
    void jobNeedsAttention(const SentJob& job);

private:
    void Load();
    void Changed();
    void CheckStuck();
    void Alert(const SentJob& job);

    QString m_path;
    QList<SentJob> m_jobs;
    QTimer m_saveTimer;
    int m_waiting = 0;
    // Since when each job that does not move has had a reason; checked while there are any.
    QHash<int, qint64> m_stuckSince;
    QTimer m_stuckCheck;
    QSet<int> m_alerted;
    QSet<int> m_canceledHere;
};

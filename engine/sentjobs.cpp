/*
 * Keeps the jobs handed to the spooler, newest at row 0, capped at kMaxJobs, and stores them as
 * tab-separated lines in the file at m_path. Load fills the list in the constructor. Each change
 * goes through Changed, which starts a two-second single-shot save and reports the number of
 * unfinished jobs when it moves. Update applies a spooler status to the first open record with
 * that id from the top. Alert raises jobNeedsAttention at most once per id: for an aborted job,
 * for a job canceled outside m_canceledHere, or, via the once-a-second CheckStuck, for a reason
 * that has persisted for kStuckMs.
 */
#include "engine/sentjobs.h"

#include "platform/userfolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace {
// A few seconds' worth of changes go to disk at once: 1,000 jobs sent in a burst would
// otherwise rewrite the file 1,000 times.
constexpr int kSaveDelayMs = 2000;
// The fields, in order: sentAt, spoolerJobId, state, bytes, file, printer, escCommands, reason.
constexpr int kFieldCount = 8;

// One job a line, its fields between tabs; a tab, a line break or a backslash inside a field is
// written as \t, \n or \\.
QString Escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // A carriage return is also written as \r, so Load splits lines only at the newlines Save
    // writes; a path like C:\tmp is written as C:\\tmp and read back intact.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString Unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash at the very end of the field is kept as it is.
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        out += next == QLatin1Char('t') ? QChar('\t') : next == QLatin1Char('n') ? QChar('\n') : next == QLatin1Char('r') ? QChar('\r') : next;
    }
    return out;
}
}

SentJobs::SentJobs(const QString& path, QObject* parent)
    : QAbstractTableModel(parent)
    , m_path(path)
{
    // Changed does not restart a running timer, so a save comes at most two seconds after the
    // first unsaved change, however many follow.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &SentJobs::Save);
    m_stuckCheck.setInterval(1000);
    connect(&m_stuckCheck, &QTimer::timeout, this, &SentJobs::CheckStuck);
    Load();
}

SentJobs::~SentJobs()
{
    // A running timer means unsaved changes, which would otherwise be lost.
    if (m_saveTimer.isActive())
        Save();
}

QString SentJobs::DefaultPath()
{
    return UserDataFolder() + QStringLiteral("/vextrane/jobs");
}

QString SentJobs::StateText(int state)
{
    switch (state) {
    case SpoolerJobStatus::Pending: return tr("Waiting");
    case SpoolerJobStatus::Held: return tr("Held");
    case SpoolerJobStatus::Processing: return tr("Printing");
    case SpoolerJobStatus::Stopped: return tr("Stopped");
    case SpoolerJobStatus::Canceled: return tr("Canceled");
    case SpoolerJobStatus::Aborted: return tr("Aborted");
    case SpoolerJobStatus::Completed: return tr("Completed");
    case SpoolerJobStatus::Forgotten: return tr("Unknown to the spooler");
    }
    return tr("Unknown");
}

void SentJobs::Load()
{
    QFile file(m_path);
    // With no path or no readable file, the list simply starts empty.
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    // Blank lines are skipped, including the one after the final newline.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QList<QStringView> fields = line.split(QLatin1Char('\t'));
        if (fields.size() != kFieldCount)
            continue; // a line cut short costs only its job
        SentJob job;
        // All four numeric fields must parse, or the line is dropped; the text fields cannot fail.
        bool ok[4] = {};
        job.sentAt = fields[0].toLongLong(&ok[0]);
        job.spoolerJobId = fields[1].toInt(&ok[1]);
        job.state = fields[2].toInt(&ok[2]);
        job.bytes = fields[3].toULongLong(&ok[3]);
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3])
            continue;
        job.file = Unescape(fields[4]);
        job.printer = Unescape(fields[5]);
        job.escCommands = Unescape(fields[6]);
        job.reason = Unescape(fields[7]);
        m_jobs.append(job);
        // The lines are stored newest first, so the cap keeps the newest kMaxJobs.
        if (m_jobs.size() == kMaxJobs)
            break;
    }
    // Set without emitting, so the first Changed signals only a real change.
    m_waiting = WaitingCount();
}

bool SentJobs::Save()
{
    // Stopping here also cancels a pending timed save when Save is called directly.
    m_saveTimer.stop();
    // With no path nothing is stored, and that counts as success.
    if (m_path.isEmpty())
        return true;
    QDir().mkpath(QFileInfo(m_path).path());
    // QSaveFile replaces the file only on commit, so a failed write leaves the previous file in
    // place.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString text;
    for (const SentJob& job : std::as_const(m_jobs)) {
        text += QString::number(job.sentAt) + QLatin1Char('\t') + QString::number(job.spoolerJobId) + QLatin1Char('\t')
            + QString::number(job.state) + QLatin1Char('\t') + QString::number(job.bytes) + QLatin1Char('\t')
            + Escape(job.file) + QLatin1Char('\t') + Escape(job.printer) + QLatin1Char('\t') + Escape(job.escCommands)
            + QLatin1Char('\t') + Escape(job.reason) + QLatin1Char('\n');
    }
    file.write(text.toUtf8());
    return file.commit();
}

void SentJobs::Changed()
{
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
    // The count is taken again over every record after each change.
    const int waiting = WaitingCount();
    if (waiting != m_waiting) {
        m_waiting = waiting;
        emit waitingCountChanged(waiting);
    }
}

void SentJobs::Add(const SentJob& job)
{
    // The oldest records at the end make room, leaving kMaxJobs records once the new one is added.
    if (m_jobs.size() >= kMaxJobs) {
        beginRemoveRows({}, kMaxJobs - 1, int(m_jobs.size()) - 1);
        m_jobs.resize(kMaxJobs - 1);
        endRemoveRows();
    }
    beginInsertRows({}, 0, 0);
    m_jobs.prepend(job);
    endInsertRows();
    Changed();
}

bool SentJobs::Update(const SpoolerJobStatus& status)
{
    for (int row = 0; row < m_jobs.size(); ++row) {
        SentJob& job = m_jobs[row];
        // Final records are skipped, so of several records with one id, only the first open one
        // from the top is updated.
        if (job.spoolerJobId != status.id || job.Final())
            continue;
        // An unchanged status still counts as found, but sends no signal and schedules no save.
        if (job.state == status.state && job.reason == status.reason)
            return true;
        job.state = status.state;
        job.reason = status.reason;
        emit dataChanged(index(row, State), index(row, Reason));
        Changed();
        emit jobUpdated(job);
        if (job.state == SpoolerJobStatus::Aborted
            || (job.state == SpoolerJobStatus::Canceled && !m_canceledHere.contains(job.spoolerJobId)))
            Alert(job);
        // An open job's stuck clock starts with its first reason and keeps that start time if the
        // reason changes; finishing or losing the reason clears it.
        if (!job.Final() && !job.reason.isEmpty()) {
            if (!m_stuckSince.contains(job.spoolerJobId))
                m_stuckSince.insert(job.spoolerJobId, QDateTime::currentMSecsSinceEpoch());
            if (!m_stuckCheck.isActive())
                m_stuckCheck.start();
        } else {
            m_stuckSince.remove(job.spoolerJobId);
        }
        return true;
    }
    return false;
}

void SentJobs::Alert(const SentJob& job)
{
    // Ids stay in m_alerted, so a second alert for the same id is never raised.
    if (m_alerted.contains(job.spoolerJobId))
        return;
    m_alerted.insert(job.spoolerJobId);
    emit jobNeedsAttention(job);
}

void SentJobs::CheckStuck()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (auto it = m_stuckSince.begin(); it != m_stuckSince.end();) {
        // Clocks younger than kStuckMs are kept for a later check.
        if (now - it.value() < kStuckMs) {
            ++it;
            continue;
        }
        const int id = it.key();
        // The clock is removed before the alert, so each clock can raise one alert at most.
        it = m_stuckSince.erase(it);
        for (const SentJob& job : std::as_const(m_jobs)) {
            if (job.spoolerJobId == id && !job.Final())
                Alert(job);
        }
    }
    // The timer runs only while some clock is still counting.
    if (m_stuckSince.isEmpty())
        m_stuckCheck.stop();
}

QList<int> SentJobs::Unfinished() const
{
    QList<int> ids;
    // Oldest first; records with id 0 have no spooler job to ask about.
    for (auto it = m_jobs.crbegin(); it != m_jobs.crend(); ++it) {
        if (!it->Final() && it->spoolerJobId != 0)
            ids << it->spoolerJobId;
    }
    return ids;
}

int SentJobs::WaitingCount() const
{
    return int(std::count_if(m_jobs.cbegin(), m_jobs.cend(), [](const SentJob& job) { return !job.Final(); }));
}

int SentJobs::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_jobs.size());
}

int SentJobs::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SentJobs::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_jobs.size())
        return {};
    const SentJob& job = m_jobs[index.row()];
    if (role == Qt::TextAlignmentRole && index.column() == Bytes)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // The tooltip gives the full path, while the cell shows only the file name.
    if (role == Qt::ToolTipRole && index.column() == File)
        return job.file;
    if (role == Qt::ToolTipRole && index.column() == Reason && !job.reason.isEmpty())
        return job.reason;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    // The send time in the local short format.
    case Sent: return QLocale().toString(QDateTime::fromMSecsSinceEpoch(job.sentAt), QLocale::ShortFormat);
    case File: return QFileInfo(job.file).fileName();
    case Printer: return job.printer;
    case Bytes: return QLocale().toString(job.bytes);
    case State: return StateText(job.state);
    case Reason: return job.reason;
    }
    return {};
}

QVariant SentJobs::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles get nothing, unlike the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Sent: return tr("Sent");
    case File: return tr("File");
    case Printer: return tr("Printer");
    case Bytes: return tr("Bytes");
    case State: return tr("State");
    case Reason: return tr("Reason");
    }
    return {};
}

#include "engine/queuerunner.h"

#include "engine/esctokens.h"
#include "engine/joblog.h"
#include "engine/printworker.h"
#include "platform/eventloop.h"
#include "platform/filename.h"
#include "platform/reporterror.h"
#include "platform/settingsstore.h"
#include "platform/spooler.h"
#include "res/stringtable.h"

#include <QDateTime>
#include <algorithm>
#include <sys/stat.h>

QueueRunner::QueueRunner(QueueModel* queue, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
{
    g_bPrinting = 0;
    m_hungRequestCheck.setInterval(1000);
    connect(&m_hungRequestCheck, &QTimer::timeout, this, [] {
        // A server that answers does so in milliseconds; one that has not for seconds has hung.
        if (g_bPrinting)
            DefaultSpooler().InterruptWaits(std::chrono::seconds(3));
    });
}

QueueRunner::~QueueRunner() = default;

void QueueRunner::SetUp()
{
    m_bHold = Settings::ReadFlag(Settings::kPause);
    m_job.strLogFile = GetLogFilePath();
    BuildEscTokenTable();
    CreateJobEvents();
}

bool QueueRunner::CanStart() const
{
    return m_queue->rowCount() > 0 && !g_bPrinting;
}

bool QueueRunner::CanStop() const
{
    return g_bPrinting != 0;
}

void QueueRunner::OnStart()
{
    m_bPauseAfterJob = m_bHold;
    m_bHold = false;
    StartNextJob();
}

void QueueRunner::OnStop()
{
    if (g_hStopEvent)
        g_hStopEvent->Set();
    if (g_bPrinting)
        m_stopRequested = true;
    // A stopped job whose server has hung is cut loose from it.
    if (g_bPrinting && !m_hungRequestCheck.isActive())
        m_hungRequestCheck.start();
}

void QueueRunner::OnPause()
{
    m_bHold = !m_bHold;
    m_bPauseAfterJob = m_bHold;
    Settings::WriteFlag(Settings::kPause, m_bHold);
}

void QueueRunner::StartNextJob()
{
    if (m_exiting || g_bPrinting || m_bHold || m_bScheduled || m_queue->rowCount() == 0)
        return;
    // The job's printer is chosen from the spooler's list. A start before the list has come waits
    // for it, and the window goes on meanwhile: a print server that does not answer must not
    // freeze it.
    m_startAwaitsPrinters = !m_printers;
    if (!m_printers) {
        emit printersNeeded();
        return;
    }
    m_bHold = m_bPauseAfterJob;
    // The oldest row, whatever the list shows; the job remembers which row it is.
    const QueueRow& row = m_queue->Row(0);
    m_jobRowId = row.id;
    m_failureSaid = false;
    m_stopRequested = false;
    m_queue->SetFailure(row.id, {});
    MakeJobRecord(row, *m_printers);
    emit jobStarted(m_job.strFile);
    // Set before the worker starts, so a second Start meanwhile cannot start another one.
    g_bPrinting = 1;
    // A stop meant for the job that just ended must not cancel this one.
    g_hStopEvent->Reset();
    StartPrintThread(&m_job);
}

void QueueRunner::SetPrinters(const QStringList& printers)
{
    m_printers = printers;
    if (m_startAwaitsPrinters)
        StartNextJob();
}

void QueueRunner::MakeJobRecord(const QueueRow& row, const QStringList& printers)
{
    m_job.hWndNotify = &m_channel;
    m_job.strFile = row.file;
    m_job.strEscCommands = row.escCommands;
    m_job.strPrinter = row.printer;
    const auto item = std::find_if(printers.begin(), printers.end(),
                                   [this](const QString& p) { return SamePrinterName(p, m_job.strPrinter); });
    if (item != printers.end())
        emit printerShown(*item);
    else if (!NamesAPrinter(m_job.strPrinter))
        m_job.strPrinter = m_options.selectedPrinter;
    // A printer named on purpose that is not listed is tried as named: it fails with the
    // spooler's word for an unknown printer and the row stays, rather than print elsewhere.
    m_job.nid = m_options.nid;
    m_job.bBalloon = m_options.balloonNotifications ? 1 : 0;
    m_job.bWriteLog = m_options.writeLog ? 1 : 0;

    // A size that cannot be read counts as 0 (the percentage then shows 0), never as the size
    // of the previous job. The file is not opened: opening a named pipe would wait for its writer
    // here, on the window's thread, and closing it again would break that writer's pipe.
    m_nFileSize = 0;
    m_bytesSent = 0;
    struct stat st{};
    if (stat(EncodeFileName(m_job.strFile).constData(), &st) == 0 && S_ISREG(st.st_mode))
        m_nFileSize = uint64_t(st.st_size);
}

bool SamePrinterName(const QString& a, const QString& b)
{
    // As the spooler itself matches queue names: A to Z only. A name that matched beyond them
    // would select a printer whose jobs the spooler then cannot find.
    if (a.size() != b.size())
        return false;
    const auto fold = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

bool NamesAPrinter(const QString& name)
{
    return !name.isEmpty() && !SamePrinterName(name, QString::fromLatin1(Settings::kPrinterName.defaultValue));
}

int QueueRunner::Percent(uint64_t total, uint64_t fileSize)
{
    if (fileSize == 0)
        return 0;
    // A file that grows while it prints has sent more than its size when the job began.
    return int(std::min(double(total) / double(fileSize) * 100.0, 100.0));
}

QString QueueRunner::CompletionText(int percent)
{
    return QString::asprintf(LoadResourceString(IDS_COMPLETE_FORMAT).toUtf8().constData(), percent);
}

void QueueRunner::OnJobNotify(int code, int64_t lParam)
{
    switch (code) {
    case JOB_PROGRESS: {
        m_bytesSent = uint64_t(lParam);
        emit progressChanged(Percent(uint64_t(lParam), m_nFileSize));
        break;
    }
    case JOB_HANDED_OVER: {
        SentJob sent;
        sent.sentAt = QDateTime::currentMSecsSinceEpoch();
        sent.file = m_job.strFile;
        sent.printer = m_job.strPrinter;
        sent.escCommands = m_job.strEscCommands;
        sent.bytes = m_bytesSent;
        sent.spoolerJobId = int(lParam);
        if (sent.spoolerJobId == 0)
            sent.state = SpoolerJobStatus::Completed;
        sent.queueRowId = m_jobRowId;
        // The document ended with what was sent: all the spooler's "completed" can say is that
        // this much printed.
        if (m_stopRequested && m_bytesSent < m_nFileSize && !std::exchange(m_failureSaid, true))
            emit jobFailed(m_jobRowId, tr("stopped in the window after %1 of %2 bytes").arg(m_bytesSent).arg(m_nFileSize));
        emit documentHandedOver(sent);
        break;
    }
    case JOB_FAILING: {
        // Said as the report comes up: whoever waits for the job need not wait for its OK.
        const ErrorReport report = LastReport();
        m_failureSaid = true;
        emit jobFailed(m_jobRowId, report.content + QLatin1Char(' ') + report.details);
        break;
    }
    case JOB_FINISHED: {
        g_bPrinting = 0;
        m_hungRequestCheck.stop();
        emit jobEnded();
        if (m_job.strPrinter != m_options.selectedPrinter)
            emit printerShown(m_options.selectedPrinter);
        if (lParam != 0) {
            // The row on top says why nothing moves, also once the report is closed.
            const ErrorReport report = LastReport();
            const QString failure = report.content + QLatin1Char(' ') + report.details;
            m_queue->SetFailure(m_jobRowId, failure);
            if (!std::exchange(m_failureSaid, true))
                emit jobFailed(m_jobRowId, failure);
            break;
        }
        // Only the row that printed goes; if the user deleted it meanwhile, nothing does.
        if (const std::optional<int> row = m_queue->RowOf(m_jobRowId))
            m_queue->removeRows(*row, 1);
        if (m_queue->rowCount() > 0)
            StartNextJob();
        break;
    }
    case JOB_SCHEDULED:
        // A due time that comes after the user turned the scheduler off starts nothing.
        if (!m_bScheduled)
            break;
        m_bScheduled = false;
        if (m_queue->rowCount() > 0)
            StartNextJob();
        break;
    default:
        break;
    }
}

void QueueRunner::StopForExit()
{
    m_exiting = true;
    if (g_bPrinting)
        OnStop();
    // The worker's last notifications need this thread's event loop.
    ProcessEventsUntil([] { return !g_bPrinting && LiveWorkerCount() == 0; });
}

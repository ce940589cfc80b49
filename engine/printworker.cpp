#include "engine/printworker.h"

#include "engine/esctokens.h"
#include "engine/joblog.h"
#include "platform/filename.h"
#include "platform/lasterror.h"
#include "platform/reporterror.h"
#include "platform/spooler.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory_resource>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kChunkSize = 1024;
constexpr size_t kReadAhead = 64 * 1024;
std::atomic<int> g_liveWorkers{0};

// Reads the file in large blocks and hands it out in chunks: the chunks are what they would be
// with one small read each, without a system call per chunk. A pipe or a device is read as its
// data comes, and a stop request ends the wait for it.
class ChunkReader {
public:
    static constexpr ssize_t kStopped = -2;

    ChunkReader(int fd, char* block, size_t size, AutoResetEvent* stop)
        : m_fd(fd)
        , m_block(block)
        , m_size(size)
        , m_stop(stop)
    {
        struct stat st{};
        m_waitForData = m_stop && fstat(fd, &st) == 0 && !S_ISREG(st.st_mode);
    }

    // Copies up to `size` bytes into `out`; 0 at end of file, -1 with errno on a failed read,
    // kStopped when a stop was asked for while no data was there.
    ssize_t Read(char* out, size_t size)
    {
        if (m_pos == m_end) {
            ssize_t n;
            for (;;) {
                // A pipe that no writer has opened yet reads as ended: wait for one first.
                if (m_waitForData) {
                    const int ready = WaitForReadableOrEvent(m_fd, *m_stop);
                    if (ready == 0)
                        return kStopped;
                    if (ready < 0)
                        return -1;
                }
                n = read(m_fd, m_block, m_size);
                if (n >= 0 || !(errno == EINTR || (errno == EAGAIN && m_waitForData)))
                    break;
            }
            if (n <= 0)
                return n;
            m_pos = 0;
            m_end = size_t(n);
        }
        const size_t n = std::min(size, m_end - m_pos);
        std::memcpy(out, m_block + m_pos, n);
        m_pos += n;
        return ssize_t(n);
    }

private:
    int m_fd;
    char* m_block;
    size_t m_size;
    AutoResetEvent* m_stop;
    bool m_waitForData = false;
    size_t m_pos = 0;
    size_t m_end = 0;
};

// Opens the job's file for reading; -1 with the last error set (in its HRESULT form) on failure.
// The open never waits: a pipe without a writer would hold it, out of reach of Stop and of the exit.
int OpenJobFile(const QString& file)
{
    const int fd = open(EncodeFileName(file).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    int err = fd < 0 ? errno : 0;
    struct stat st{};
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        err = EISDIR;
    }
    if (err) {
        const uint32_t code = HResultFromErrno(err);
        SetLastPlatformError(code, PlatformErrorText(uint32_t(err)), fd < 0 ? "open" : "fstat");
        return -1;
    }
    return fd;
}

void ShowBalloon(PRINT_JOB_INFO* info)
{
    NOTIFYICONDATA& nid = info->nid;
    nid.uFlags = NIF_INFO | NIF_REALTIME | NIF_SHOWTIP;
    nid.szInfo = BalloonText(info->strFile);
    Shell_NotifyIcon(NIM_MODIFY, nid);
}

// What the steps of one job share.
struct JobRun {
    PRINT_JOB_INFO* info;
    JobNotifyChannel* receiver;
    std::shared_ptr<Spooler> spooler;
    Spooler::Printer* printer = nullptr;
    // kChunkSize bytes for the chunk, then kReadAhead for the read-ahead block.
    char* buffer = nullptr;
    int fd = -1;
    uint64_t total = 0;
    // The last progress sent: the file's bytes the spooler's server had read.
    uint64_t shown = 0;
    // The spooler's id of the document it took.
    int spoolerJobId = 0;
    // A write the spooler refused: the document is broken and is not ended.
    bool writeFailed = false;
};

// Reports a failure of the job; the runner hears of it at once, not only when the report is closed.
void ReportJobError(const JobRun& run, uint32_t code, const QString& operation)
{
    const ErrorReport report = RecordError(code, operation, JobSubject(run.info->strFile, run.info->strPrinter));
    SendJobNotify(run.receiver, JOB_FAILING, 0);
    PresentReport(report);
}

// Reports a failure before the transfer and ends the job. Closing the printer cancels a
// document that was started but will not be ended; the failure's error outlives it.
bool FailBeforeTransfer(JobRun& run, const QString& operation)
{
    const uint32_t code = GetLastPlatformError();
    {
        const KeepLastError keep;
        run.spooler->ClosePrinter(run.printer);
    }
    ReportJobError(run, code, operation);
    SendJobNotify(run.receiver, JOB_FINISHED, -1);
    return false;
}

// The command bytes, one write per byte, ahead of the file.
bool SendCommandBytes(JobRun& run)
{
    return WriteEscCommands(run.info->strEscCommands, [&run](uint8_t byte) {
        uint32_t written = 0;
        return run.spooler->WritePrinter(run.printer, &byte, 1, &written);
    });
}

// Opening: the printer, its raw document named after the file, the command bytes, then the
// file. False once the failure has been reported and the job ended.
bool OpenJob(JobRun& run)
{
    run.printer = run.spooler->OpenPrinter(run.info->strPrinter);
    if (!run.printer) {
        ReportJobError(run, GetLastPlatformError(), QStringLiteral("OpenPrinter"));
        SendJobNotify(run.receiver, JOB_FINISHED, -1);
        return false;
    }
    if (!run.spooler->StartDocPrinter(run.printer, run.info->strFile, QStringLiteral("RAW")))
        return FailBeforeTransfer(run, QStringLiteral("StartDocPrinter"));
    if (!SendCommandBytes(run))
        return FailBeforeTransfer(run, QStringLiteral("WritePrinter"));
    run.fd = OpenJobFile(run.info->strFile);
    if (run.fd < 0)
        return FailBeforeTransfer(run, QStringLiteral("open"));
    return true;
}

// Sends one chunk, reporting a failed read or write. Returns the bytes read (0 at the end or
// after a failure, ChunkReader::kStopped when a stop came while no data was there) and sets
// result on a failure.
ssize_t TransferChunk(JobRun& run, ChunkReader& reader, uint32_t& result)
{
    ssize_t n = reader.Read(run.buffer, kChunkSize);
    if (n == ChunkReader::kStopped)
        return n;
    if (n < 0) {
        const int err = errno;
        result = HResultFromErrno(err);
        n = 0;
        ReportJobError(run, SetLastErrorFromErrno(err), QStringLiteral("read"));
    }
    run.spooler->StartPagePrinter(run.printer);
    uint32_t written = 0;
    if (!run.spooler->WritePrinter(run.printer, run.buffer, uint32_t(n), &written)) {
        ReportJobError(run, GetLastPlatformError(), QStringLiteral("WritePrinter"));
        n = 0;
        result = E_FAIL_CODE;
        run.writeFailed = true;
    }
    run.total += written;
    // Command bytes go first, so what the server has not read is the end of the file's bytes.
    const uint64_t unsent = std::min(run.total, run.spooler->Unsent(run.printer));
    run.shown = run.total - unsent;
    // The newest total, not a message per chunk: the window paints what it can.
    PostJobProgress(run.receiver, int64_t(run.shown));
    run.spooler->EndPagePrinter(run.printer);
    return n;
}

// Transferring, chunk by chunk: the continue token lets each wait return at once, yet a stop
// comes first. Returns the job's result: 0, or the code of what ended it.
uint32_t TransferFile(JobRun& run)
{
    uint32_t result = 0;
    AutoResetEvent* const pair[2] = {g_hStopEvent, g_hContinueEvent};
    ChunkReader reader(run.fd, run.buffer + kChunkSize, kReadAhead, g_hStopEvent);
    g_hContinueEvent->Set();
    for (;;) {
        const int signalled = WaitForAny(pair);
        if (signalled == 0)
            return E_FAIL_CODE;
        if (signalled != 1) {
            ReportJobError(run, GetLastPlatformError(), QStringLiteral("poll"));
            return E_FAIL_CODE;
        }
        const ssize_t n = TransferChunk(run, reader, result);
        // After a stop, the wait takes the stop request, ahead of this token.
        g_hContinueEvent->Set();
        if (n == ChunkReader::kStopped)
            continue;
        if (result != 0 || n == 0)
            return result;
    }
}

// Closing: the document is ended with whatever was sent. False when the spooler did not accept
// it: after a refused write the printer is closed without ending the document, which cancels it
// (the failure was reported once, at the write), and a refused end is reported.
bool CloseJob(JobRun& run)
{
    close(run.fd);
    if (run.writeFailed) {
        run.spooler->ClosePrinter(run.printer);
        return false;
    }
    const bool accepted = run.spooler->EndDocPrinter(run.printer);
    if (!accepted)
        ReportJobError(run, GetLastPlatformError(), QStringLiteral("EndDocPrinter"));
    else
        run.spoolerJobId = run.spooler->SpoolerJobId(run.printer);
    run.spooler->ClosePrinter(run.printer);
    return accepted;
}

}

QString BalloonText(const QString& file)
{
    QString name = QFileInfo(file).fileName();
    constexpr qsizetype kFit = 254;
    if (name.size() > kFit)
        name = name.left(kFit - 3) + QStringLiteral("...");
    return name.left(127);
}

unsigned PrintThreadProc(PRINT_JOB_INFO* info)
{
    g_bPrinting = 1;
    JobRun run{info, info->hWndNotify, nullptr};

    // The job's private storage: the transfer buffer and the read-ahead block behind it, so the
    // transfer takes no lock of the shared allocator.
    std::optional<std::pmr::unsynchronized_pool_resource> arena;
    std::optional<std::pmr::vector<char>> buffer;
    try {
        arena.emplace();
        buffer.emplace(kChunkSize + kReadAhead, &*arena);
    } catch (const std::bad_alloc&) {
        ReportJobError(run, SetLastErrorFromErrno(ENOMEM), QStringLiteral("malloc"));
        SendJobNotify(run.receiver, JOB_FINISHED, -1);
        return 0;
    }
    run.buffer = buffer->data();
    run.spooler = DefaultSpoolerPtr();

    if (!OpenJob(run))
        return 0;
    if (info->bBalloon)
        ShowBalloon(info);
    const uint32_t result = TransferFile(run);
    const bool accepted = CloseJob(run);
    // The server holds the whole document once it has taken it.
    if (accepted && run.shown < run.total)
        SendJobNotify(run.receiver, JOB_PROGRESS, int64_t(run.total));
    if (accepted)
        SendJobNotify(run.receiver, JOB_HANDED_OVER, run.spoolerJobId);

    if (info->bWriteLog && result == 0 && accepted)
        AppendLogLine(info->strLogFile, run.total, info->strFile);
    if (info->bBalloon) {
        info->nid.szInfo.clear();
        Shell_NotifyIcon(NIM_MODIFY, info->nid);
    }
    // A document the spooler did not take keeps its row, to be retried by Start.
    SendJobNotify(run.receiver, JOB_FINISHED, accepted ? 0 : -1);
    return 0;
}

void StartPrintThread(PRINT_JOB_INFO* info)
{
    ++g_liveWorkers;
    std::thread([info] {
        // Asked for; an unprivileged user is refused, which is not worth a report.
        setpriority(PRIO_PROCESS, id_t(gettid()), -5);
        PrintThreadProc(info);
        --g_liveWorkers;
    }).detach();
}

int LiveWorkerCount()
{
    return g_liveWorkers;
}

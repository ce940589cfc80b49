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
        SetLastPlatformError(code, PlatformErrorText(uint32_t(err)));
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
    JobNotifyChannel* const receiver = info->hWndNotify;

    // The job's private storage: the transfer buffer and the read-ahead block behind it, so the
    // transfer takes no lock of the shared allocator.
    std::optional<std::pmr::unsynchronized_pool_resource> arena;
    std::optional<std::pmr::vector<char>> buffer;
    try {
        arena.emplace();
        buffer.emplace(kChunkSize + kReadAhead, &*arena);
    } catch (const std::bad_alloc&) {
        ReportError(SetLastErrorFromErrno(ENOMEM), QStringLiteral("::HeapCreate"));
        SendJobNotify(receiver, JOB_FINISHED, -1);
        return 0;
    }

    const std::shared_ptr<Spooler> spooler = DefaultSpoolerPtr();

    // Opening.
    Spooler::Printer* printer = spooler->OpenPrinter(info->strPrinter);
    if (!printer) {
        ReportError(GetLastPlatformError(), QStringLiteral("::OpenPrinter"));
        SendJobNotify(receiver, JOB_FINISHED, -1);
        return 0;
    }
    // Closing the printer cancels a document that was started but will not be ended.
    auto failBeforeTransfer = [&](const QString& operation) {
        const uint32_t code = GetLastPlatformError();
        const QString text = PlatformErrorText(code);
        spooler->ClosePrinter(printer);
        SetLastPlatformError(code, text);
        ReportError(code, operation);
        SendJobNotify(receiver, JOB_FINISHED, -1);
        return 0u;
    };
    if (!spooler->StartDocPrinter(printer, info->strFile, QStringLiteral("RAW")))
        return failBeforeTransfer(QStringLiteral("::StartDocPrinter"));
    const bool escWritten = WriteEscCommands(info->strEscCommands, [&](uint8_t byte) {
        uint32_t written = 0;
        return spooler->WritePrinter(printer, &byte, 1, &written);
    });
    if (!escWritten)
        return failBeforeTransfer(QStringLiteral("::WritePrinter"));
    const int fd = OpenJobFile(info->strFile);
    if (fd < 0)
        return failBeforeTransfer(QStringLiteral("CAtlFile::CreateFile"));
    if (info->bBalloon)
        ShowBalloon(info);

    // Transferring: the continue token lets each wait return at once, yet a stop comes first.
    uint64_t total = 0;
    uint32_t result = 0;
    AutoResetEvent* const pair[2] = {g_hStopEvent, g_hContinueEvent};
    ChunkReader reader(fd, buffer->data() + kChunkSize, kReadAhead, g_hStopEvent);
    g_hContinueEvent->Set();
    for (;;) {
        const int signalled = WaitForAny(pair);
        if (signalled == 0) {
            result = E_FAIL_CODE;
            break;
        }
        if (signalled != 1) {
            ReportError(GetLastPlatformError(), QStringLiteral("::WaitForMultipleObjects"));
            result = E_FAIL_CODE;
            break;
        }
        ssize_t n = reader.Read(buffer->data(), kChunkSize);
        if (n == ChunkReader::kStopped) {
            // The wait takes the stop request, ahead of this token.
            g_hContinueEvent->Set();
            continue;
        }
        if (n < 0) {
            const int err = errno;
            result = HResultFromErrno(err);
            n = 0;
            ReportError(SetLastErrorFromErrno(err), QStringLiteral("::ReadFile"));
        }
        spooler->StartPagePrinter(printer);
        uint32_t written = 0;
        if (!spooler->WritePrinter(printer, buffer->data(), uint32_t(n), &written)) {
            ReportError(GetLastPlatformError(), QStringLiteral("::WritePrinter"));
            n = 0;
            result = E_FAIL_CODE;
        }
        total += written;
        SendJobNotify(receiver, JOB_PROGRESS, int64_t(total));
        spooler->EndPagePrinter(printer);
        g_hContinueEvent->Set();
        if (result != 0 || n == 0)
            break;
    }

    // Closing: the document is ended with whatever was sent.
    close(fd);
    if (!spooler->EndDocPrinter(printer)) {
        // The spooler refused the finished document: the job did not reach the printer.
        ReportError(GetLastPlatformError(), QStringLiteral("::EndDocPrinter"));
        if (result == 0)
            result = E_FAIL_CODE;
    }
    spooler->ClosePrinter(printer);

    if (info->bWriteLog && result == 0)
        AppendLogLine(info->strLogFile, total, info->strFile);
    if (info->bBalloon) {
        info->nid.szInfo.clear();
        Shell_NotifyIcon(NIM_MODIFY, info->nid);
    }
    SendJobNotify(receiver, JOB_FINISHED, 0);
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

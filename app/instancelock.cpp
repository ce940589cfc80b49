#include "app/instancelock.h"

#include "platform/filename.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace instance {
namespace {

bool SocketAddress(const std::string& path, sockaddr_un* addr)
{
    *addr = {};
    addr->sun_family = AF_UNIX;
    if (path.size() >= sizeof addr->sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(addr->sun_path, path.data(), path.size());
    return true;
}

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline)
{
    if (deadline == Clock::time_point::max())
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

// Connects without blocking: an instance whose backlog is full (it hangs) is tried again until
// the deadline. -1 with errno set when it fails (EAGAIN: still full at the deadline).
int Connect(const std::string& path, Clock::time_point deadline)
{
    sockaddr_un addr;
    if (!SocketAddress(path, &addr))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    for (;;) {
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
            return fd;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || Clock::now() >= deadline)
            break;
        usleep(10 * 1000);
    }
    const int err = errno;
    close(fd);
    errno = err;
    return -1;
}

// False when the connection fails, or the deadline passes first (errno ETIMEDOUT).
bool WriteAll(int fd, const std::string& bytes, Clock::time_point deadline)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, MillisecondsLeft(deadline)) == 0) {
                errno = ETIMEDOUT;
                return false;
            }
            continue;
        }
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

enum class Answer { Taken, Refused, Closed, Silent };

// Waits for one byte from fd; false when the connection ends first or timeoutMs (-1: no limit)
// passes, with timedOut saying which.
bool ReadByte(int fd, int timeoutMs, char* byte, bool* timedOut)
{
    pollfd p{fd, POLLIN, 0};
    int ready;
    do
        ready = poll(&p, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    *timedOut = ready == 0;
    return ready > 0 && read(fd, byte, 1) == 1;
}

// One attempt: Closed when the connection fails or ends without an answer; Silent when no
// answer came in time, and then the message is withdrawn: it is never queued.
Answer SendOnce(const std::string& socketPath, const std::string& message, int timeoutMs, int* kept)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = Connect(socketPath, deadline);
    if (fd < 0)
        return errno == EAGAIN ? Answer::Silent : Answer::Closed;
    Answer answer = Answer::Closed;
    char byte = 0;
    bool timedOut = false;
    if (!WriteAll(fd, message, deadline)) {
        timedOut = errno == ETIMEDOUT;
    } else if (ReadByte(fd, MillisecondsLeft(deadline), &byte, &timedOut)) {
        if (byte == kMessageReady) {
            // Confirmed, the outcome is the instance's answer however long it takes: it queues
            // at once, and a start must not say "not taken" of a job that prints.
            const std::string confirm(1, kMessageConfirm);
            if (WriteAll(fd, confirm, Clock::time_point::max()) && ReadByte(fd, -1, &byte, &timedOut))
                answer = byte == kMessageTaken ? Answer::Taken : Answer::Refused;
        } else {
            answer = byte == kMessageTaken ? Answer::Taken : Answer::Refused;
        }
    }
    if (timedOut)
        answer = Answer::Silent;
    if (kept && answer == Answer::Taken)
        *kept = fd;
    else
        close(fd);
    return answer;
}

// A real folder of this user's that nobody else may write to (`closed`: the mode bits that must
// be clear).
bool OwnFolder(const char* path, mode_t closed)
{
    struct stat st{};
    return lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & closed) == 0;
}

// Whether the folder's path leaves room in a socket address for the instance socket's name.
bool HoldsSocketName(const char* folder)
{
    constexpr size_t kLongestName = sizeof kInstanceIdentity + sizeof "_CInstanceChecker_MMF";
    return std::strlen(folder) + 1 + kLongestName <= sizeof(sockaddr_un::sun_path);
}

void AppendUnit(std::string& out, uint32_t unit)
{
    out.push_back(char(unit & 0xFF));
    out.push_back(char((unit >> 8) & 0xFF));
}

}

std::string RuntimeFolder()
{
    // Another user's folder (after su without -), one that others may write to, and one whose
    // path leaves the socket's name no room are not used.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && OwnFolder(runtime, 077) && HoldsSocketName(runtime))
        return runtime;
    const std::string folder = "/tmp/vextrane-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    struct stat st{};
    if (lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) {
        if ((st.st_mode & 077) != 0)
            chmod(folder.c_str(), 0700);
        return folder;
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/' && OwnFolder(home, 022) && HoldsSocketName(home))
        return home;
    return {};
}

std::string LockPath(std::string_view identity)
{
    const std::string folder = RuntimeFolder();
    return folder.empty() ? std::string() : folder + "/" + std::string(identity) + ".lock";
}

std::string MappingName(std::string_view identity)
{
    return std::string(identity) + "_CInstanceChecker_MMF";
}

std::string SocketPath(std::string_view identity)
{
    const std::string folder = RuntimeFolder();
    return folder.empty() ? std::string() : folder + "/" + MappingName(identity);
}

int AcquireStartupLock(const std::string& path, bool inheritable, int waitMs)
{
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Never through a link another user may have put in the lock's place.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | (inheritable ? 0 : O_CLOEXEC), 0600);
    if (fd < 0)
        return -1;
    if (waitMs < 0) {
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        return fd;
    }
    // A first instance whose start-up hangs (a dead mount, a hung display) holds the lock: a
    // later start gives up after its wait instead of waiting with it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (Clock::now() >= deadline) {
            close(fd);
            errno = ETIMEDOUT;
            return -1;
        }
        usleep(20000);
    }
    return fd;
}

void ReleaseStartupLock(int fd)
{
    if (fd >= 0) {
        flock(fd, LOCK_UN);
        close(fd);
    }
}

bool FirstInstanceAnswers(const std::string& socketPath)
{
    const int fd = Connect(socketPath, Clock::now());
    if (fd >= 0) {
        close(fd);
        return true;
    }
    // A full backlog is an instance that is there, however busy.
    if (errno == EAGAIN)
        return true;
    // We hold the start-up lock, so nobody is publishing: a socket that refuses is stale.
    if (errno == ECONNREFUSED)
        unlink(socketPath.c_str());
    return false;
}

int Listen(const std::string& socketPath)
{
    sockaddr_un addr;
    if (!SocketAddress(socketPath, &addr))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    unlink(socketPath.c_str());
    // The runtime folder is the user's alone; the socket's own mode keeps it so in any folder.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || chmod(socketPath.c_str(), 0600) != 0
        || listen(fd, 50) != 0) {
        const int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

ForwardResult Forward(const std::string& socketPath, const std::string& payload, int timeoutMs, int* kept)
{
    if (kept)
        *kept = -1;
    if (payload.size() > kMaxForwardPayload)
        return ForwardResult::NotTaken;
    const std::string message = FrameMessage(payload);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int left = MillisecondsLeft(deadline);
        if (left <= 0)
            return ForwardResult::NotTaken;
        switch (SendOnce(socketPath, message, left, kept)) {
        case Answer::Taken:
            return ForwardResult::Taken;
        case Answer::Refused:
        case Answer::Silent:
            return ForwardResult::NotTaken;
        case Answer::Closed:
            break;
        }
        // The instance is ending (its window closed, its queue gone): once it has, this start
        // takes its place rather than lose the command line.
        if (!FirstInstanceAnswers(socketPath))
            return ForwardResult::NoInstance;
        usleep(20 * 1000);
    }
}

int WaitForJobEnd(int connection, int timeoutMs, std::string* text)
{
    const Clock::time_point deadline =
        timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string got;
    bool ended = false;
    // The end in words is short; a peer that sends more than this is not the instance.
    while (got.size() < 65536) {
        pollfd p{connection, POLLIN, 0};
        const int ready = poll(&p, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char chunk[4096];
        const ssize_t n = read(connection, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            ended = true;
            break;
        }
        got.append(chunk, size_t(n));
    }
    close(connection);
    if (ended && !got.empty()) {
        *text = got.substr(1);
        return static_cast<unsigned char>(got[0]);
    }
    *text = ended ? "the program ended before the job did; whether it printed is not known"
                  : "stopped waiting; the job goes on";
    return kExitEndUnknown;
}

int ExitStatusAfterForward(ForwardResult result)
{
    return result == ForwardResult::Taken ? 0 : kExitNotTaken;
}

bool EndsAfterForward(ForwardResult result)
{
    if (result == ForwardResult::NotTaken)
        std::fputs("vextrane: the running instance did not take the command line\n", stderr);
    return result != ForwardResult::NoInstance;
}

std::string FrameMessage(const std::string& payload)
{
    std::string message;
    const uint32_t length = uint32_t(payload.size());
    for (int k = 0; k < 4; ++k)
        message.push_back(char((length >> (8 * k)) & 0xFF));
    return message + payload;
}

std::string EncodeArguments(const std::vector<std::string>& args)
{
    std::string out;
    for (const std::string& arg : args) {
        for (const char16_t unit : FileNameFromBytes(arg))
            AppendUnit(out, unit);
        AppendUnit(out, 0);
    }
    // An empty argument, which no switch reads, keeps a start without arguments a list.
    if (args.size() == 1)
        AppendUnit(out, 0);
    return out;
}

void SayNoInstanceRule(const char* what, const std::string& path, int error)
{
    std::fprintf(stderr, "vextrane: cannot keep a single instance: %s %s: %s\n", what,
                 path.empty() ? "(no private runtime folder)" : path.c_str(), std::strerror(error));
}

}

#include "app/instancelock.h"

#include "platform/filename.h"

#include <cerrno>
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

int Connect(const std::string& path)
{
    sockaddr_un addr;
    if (!SocketAddress(path, &addr))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        const int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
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
Answer SendOnce(const std::string& socketPath, const std::string& message, int timeoutMs)
{
    const int fd = Connect(socketPath);
    if (fd < 0)
        return Answer::Closed;
    Answer answer = Answer::Closed;
    char byte = 0;
    bool timedOut = false;
    if (WriteAll(fd, message) && ReadByte(fd, timeoutMs, &byte, &timedOut)) {
        if (byte == kMessageReady) {
            // Confirmed, the outcome is the instance's answer however long it takes: it queues
            // at once, and a start must not say "not taken" of a job that prints.
            if (WriteAll(fd, std::string(1, kMessageConfirm)) && ReadByte(fd, -1, &byte, &timedOut))
                answer = byte == kMessageTaken ? Answer::Taken : Answer::Refused;
        } else {
            answer = byte == kMessageTaken ? Answer::Taken : Answer::Refused;
        }
    } else if (timedOut) {
        answer = Answer::Silent;
    }
    close(fd);
    return answer;
}

void AppendUnit(std::string& out, uint32_t unit)
{
    out.push_back(char(unit & 0xFF));
    out.push_back(char((unit >> 8) & 0xFF));
}

}

std::string RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st{};
    if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return runtime;
    const std::string folder = "/tmp/vextrane-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    // Only a folder of our own, closed to others, may hold the socket.
    if (lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) {
        if ((st.st_mode & 077) != 0)
            chmod(folder.c_str(), 0700);
        return folder;
    }
    const char* home = std::getenv("HOME");
    return home ? home : "/";
}

std::string LockPath(std::string_view identity)
{
    return RuntimeFolder() + "/" + std::string(identity) + ".lock";
}

std::string MappingName(std::string_view identity)
{
    return std::string(identity) + "_CInstanceChecker_MMF";
}

std::string SocketPath(std::string_view identity)
{
    return RuntimeFolder() + "/" + MappingName(identity);
}

int AcquireStartupLock(const std::string& path, bool inheritable)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | (inheritable ? 0 : O_CLOEXEC), 0600);
    if (fd < 0)
        return -1;
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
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
    const int fd = Connect(socketPath);
    if (fd >= 0) {
        close(fd);
        return true;
    }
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

ForwardResult Forward(const std::string& socketPath, const std::string& payload, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    if (payload.size() > kMaxForwardPayload)
        return ForwardResult::NotTaken;
    const std::string message = FrameMessage(payload);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return ForwardResult::NotTaken;
        switch (SendOnce(socketPath, message, int(left))) {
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
    return out;
}

}

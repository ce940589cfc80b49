#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The identity string of the program's instances.
inline constexpr char kInstanceIdentity[] = "05BA935F-0010-4282-88BB-24DD2B683EBB";
// The environment variable through which the launcher hands its start-up lock to the program.
inline constexpr char kStartupLockVariable[] = "VEXTRANE_STARTUP_LOCK_FD";

// The single-instance mechanism without Qt, so that a second start can forward its command line
// without loading the GUI libraries at all.
namespace instance {

// The user's runtime folder: $XDG_RUNTIME_DIR, or a private folder /tmp/vextrane-<uid>.
std::string RuntimeFolder();
std::string LockPath(std::string_view identity);
// The socket's name in the runtime folder, and its path.
std::string MappingName(std::string_view identity);
std::string SocketPath(std::string_view identity);

// Waits for the start-up lock and returns its descriptor (-1 when the lock file cannot be made,
// or with ETIMEDOUT once `waitMs` has passed; a negative wait has no end). `inheritable` keeps it
// across exec, for a start that hands over to the program proper.
int AcquireStartupLock(const std::string& path, bool inheritable = false, int waitMs = -1);
void ReleaseStartupLock(int fd);

// Whether a first instance answers on the socket; a socket that refuses (its instance died) is
// removed. Call only while holding the start-up lock.
bool FirstInstanceAnswers(const std::string& socketPath);

// Listens on the socket for later starts (non-blocking, readable and writable by the user only),
// replacing whatever the path held. -1 with errno set when it cannot.
int Listen(const std::string& socketPath);

// The most a forwarded message may carry: a command line is a file, a printer and some command
// bytes, far below this; the instance never holds more for one start.
inline constexpr uint32_t kMaxForwardPayload = 1024 * 1024;
// How long the instance waits for a connected start to send its message, and how many starts'
// connections it serves at once (the others wait in the socket's backlog).
inline constexpr int kIdleConnectionMs = 5000;
inline constexpr int kMaxConnections = 64;

// The hand-over is decided by the sender alone. The first instance answers a well-formed message
// with "ready" and queues nothing yet; the sender confirms only while it still waits, and the
// instance queues once it has the confirmation, then answers "taken". A sender that gave up
// closes the connection unconfirmed, and the instance drops the message. A malformed message is
// refused; an instance that is ending takes nothing more and closes the connection unanswered.
inline constexpr char kMessageRefused = 0;
inline constexpr char kMessageTaken = 1;
inline constexpr char kMessageReady = 2;
inline constexpr char kMessageConfirm = 3;
// How long the instance waits for a sender's confirmation before it drops the message.
inline constexpr int kConfirmTimeoutMs = 5000;

enum class ForwardResult {
    Taken,      // the running instance has queued it
    NotTaken,   // refused, or no answer within the time
    NoInstance, // the instance ended meanwhile: this start may be the first one itself
};
// Sends one framed message and waits up to timeoutMs for the answer. While the instance that
// answers is ending, waits for it to go. Call only while holding the start-up lock. With `kept`,
// a connection whose message was taken is handed back open instead of closed (-1 otherwise).
ForwardResult Forward(const std::string& socketPath, const std::string& payload, int timeoutMs, int* kept = nullptr);

// A start that waits for its job (its message asked so) hears of the job's end on the connection
// after "taken": one byte, the start's exit status, then the end in words (UTF-8) until the
// instance closes the connection.
inline constexpr int kExitJobFailed = 4;   // failed in the queue, taken out of it, aborted or canceled
inline constexpr int kExitJobStuck = 5;    // held, or waiting at a printer that does not take it
inline constexpr int kExitEndUnknown = 6;  // the wait's bound passed, or the instance ended first
inline constexpr int kExitUsage = 64;      // a malformed option (sysexits' EX_USAGE)
// Waits up to timeoutMs (negative: no bound) for the end of the job on `connection`, closes it,
// and returns the exit status with `text` saying why when it is not 0.
int WaitForJobEnd(int connection, int timeoutMs, std::string* text);
// A start's exit status when the running instance did not take its command line, and when no
// single instance can be kept (the runtime folder, the lock or the socket cannot be used).
inline constexpr int kExitNotTaken = 1;
inline constexpr int kExitNoInstanceRule = 3;
// Says on stderr why no single instance can be kept: what failed, at which path, and why.
void SayNoInstanceRule(const char* what, const std::string& path, int error);
// Whether a start that forwarded its command line ends here: the line was taken, or it was not
// (standard error then says so, and the start ends with kExitNotTaken). False when the instance
// ended meanwhile and this start is to be the first one.
bool EndsAfterForward(ForwardResult result);
// The exit status of a start that ends after forwarding.
int ExitStatusAfterForward(ForwardResult result);

// The arguments as UTF-16LE, each followed by one NUL; never a lone string, which the instance
// would read as a command-line text and so parse the program's own path for switches; a byte that is not UTF-8 keeps its value
// (platform/filename).
std::string EncodeArguments(const std::vector<std::string>& args);
// A payload with its 32-bit little-endian length in front, as it travels.
std::string FrameMessage(const std::string& payload);

}

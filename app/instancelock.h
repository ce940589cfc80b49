#pragma once

#include <string>
#include <string_view>

// The single-instance mechanism without Qt, so that a second start can forward its command line
// without loading the GUI libraries at all.
namespace instance {

// The user's runtime folder: $XDG_RUNTIME_DIR, or a private folder /tmp/vextrane-<uid>.
std::string RuntimeFolder();
std::string LockPath(std::string_view identity);
std::string SocketPath(std::string_view identity);

// Waits for the start-up lock and returns its descriptor (-1 when the lock file cannot be made).
// `inheritable` keeps it across exec, for a start that hands over to the program proper.
int AcquireStartupLock(const std::string& path, bool inheritable = false);
void ReleaseStartupLock(int fd);

// Whether a first instance answers on the socket; a socket that refuses (its instance died) is
// removed. Call only while holding the start-up lock.
bool FirstInstanceAnswers(const std::string& socketPath);

// Listens on the socket for later starts (non-blocking, readable and writable by the user only),
// replacing whatever the path held. -1 with errno set when it cannot.
int Listen(const std::string& socketPath);

// Sends one framed message and waits up to timeoutMs for the receiver's acknowledgement.
bool Forward(const std::string& socketPath, const std::string& payload, int timeoutMs);
// Tells standard error that a forward was not acknowledged. The start still ends with 0, as
// callers expect; the terminal or the session log says why nothing was queued.
void SayNotForwarded();

// The arguments as UTF-16LE, each followed by one NUL (UTF-8 input; bad bytes become U+FFFD).
std::string EncodeArguments(int argc, const char* const* argv);

}

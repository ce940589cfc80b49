// The program's command: a second start forwards its command line to the running instance and
// ends, without loading the GUI libraries; a first start hands its start-up lock over to the
// program proper (vextrane-gui beside it) and becomes it.
#include "app/switchsegments.h"
#include "app/instancelock.h"
#include "app/product.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {
// A start waits no longer for a hung instance than for one that does not answer.
constexpr int kStartWaitMs = 30000;

// What a terminal user asks first; the window's own help box has the switches' full text.
constexpr char kUsage[] =
    "Usage: vextrane [--wait] [--wait-timeout SECONDS] [/f FILE] [/pr PRINTER] [/esc TOKENS]\n"
    "       vextrane --files FILE... [--printer PRINTER] [--esc TOKENS]\n"
    "Queues FILE for PRINTER (a CUPS queue; the one selected in the window when absent), with the\n"
    "printer command bytes TOKENS (such as x1bx21x05) sent ahead of it, and starts printing. When\n"
    "an instance already runs, the command line goes to it and this start ends at once. With\n"
    "--files, every FILE is queued, in the order given.\n"
    "\n"
    "  --wait                  end only when the job has ended at the printer's spooler\n"
    "  --wait-timeout SECONDS  wait no longer than this (implies --wait)\n"
    "  --help                  show this text and end\n"
    "  --version               show the version and end\n"
    "\n"
    "Exit status: 0 when the command line was handed to the running instance, or this start\n"
    "became the instance (with --wait: when the job completed); 1 when the running instance did\n"
    "not take it (nothing is queued then, and the start may be repeated); 2 when the program proper\n"
    "cannot be started; 3 when no single instance can be kept (no private runtime folder, or its\n"
    "lock or socket cannot be used). With --wait also: 4 when the job did not print (it failed in\n"
    "the queue, was taken out of it, or was aborted or canceled), 5 when it is held or waits at a\n"
    "printer that does not take it, 6 when the wait ended first (the job goes on) or the program\n"
    "ended before the job did; standard error says why. 64 for a malformed option.\n"
    "\n"
    "See vextrane(1).\n";
constexpr int kExitCannotStart = 2;

std::string ProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = '\0';
    std::string folder(path);
    return folder.substr(0, folder.rfind('/'));
}

// Where an instance started for a waiting start writes what it says, when that start's standard
// error is not a terminal: a script's pipe would otherwise wait for the instance's end.
std::string InstanceLogPath()
{
    const std::string folder = instance::RuntimeFolder();
    return folder.empty() ? "/dev/null" : folder + "/" + kProgramFileName + ".log";
}

// Starts the program proper without a job, on its own: a start that waits for its job ends when
// the job does, while the instance goes on. It gets the start-up lock (the same lock, shared).
// 0 when it cannot be started.
pid_t SpawnInstance(const std::string& program, int lock)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // A terminal still shows what the program says; a pipe would never see its end.
    if (!isatty(STDERR_FILENO))
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, InstanceLogPath().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Out of the terminal's session: closing it does not end the instance.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    setenv(kStartupLockVariable, std::to_string(lock).c_str(), 1);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    unsetenv(kStartupLockVariable);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        std::fprintf(stderr, "vextrane: cannot start %s: %s\n", program.c_str(), std::strerror(failed));
        return 0;
    }
    return pid;
}

// Says why an instance started for a waiting start is not there: how it ended, and what it said.
void SayWhyItDidNotStart(pid_t pid)
{
    int status = 0;
    pid_t ended = 0;
    // It has let go of the lock as it ended; it is reaped a moment later.
    for (int k = 0; k < 50 && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++k)
        usleep(10000);
    if (ended == pid && WIFEXITED(status))
        std::fprintf(stderr, "vextrane: the program ended at its start (exit status %d)\n", WEXITSTATUS(status));
    else if (ended == pid && WIFSIGNALED(status))
        std::fprintf(stderr, "vextrane: the program ended at its start (%s)\n", strsignal(WTERMSIG(status)));
    else
        std::fputs("vextrane: the program did not start\n", stderr);
    if (isatty(STDERR_FILENO))
        return;
    if (FILE* log = std::fopen(InstanceLogPath().c_str(), "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, log))
            std::fputs(line, stderr);
        std::fclose(log);
    }
}

// Starts an instance for a waiting start and waits until it takes command lines, holding the
// start-up lock again then (`lock`). 0 when it does; otherwise the start's exit status, said why.
int StartInstance(const std::string& program, const std::string& lockPath, const std::string& socket, int* lock)
{
    const pid_t pid = SpawnInstance(program, *lock);
    if (pid == 0)
        return kExitCannotStart;
    // The instance holds the lock now (the same lock): this start waits for it to publish.
    close(*lock);
    *lock = instance::AcquireStartupLock(lockPath, true, kStartWaitMs);
    if (*lock < 0) {
        std::fputs("vextrane: the program started did not take the command line (it has not finished starting)\n", stderr);
        return instance::kExitNotTaken;
    }
    if (instance::FirstInstanceAnswers(socket))
        return 0;
    SayWhyItDidNotStart(pid);
    instance::ReleaseStartupLock(std::exchange(*lock, -1));
    return kExitCannotStart;
}

// Forwards a command line that waits for its job, and waits; the exit status says how the job
// ended. Nothing, with the lock still held, when the instance ended meanwhile.
std::optional<int> ForwardAndWait(const std::string& socket, std::vector<std::string> args, const WaitOptions& options,
                                  int lock, std::chrono::steady_clock::time_point started)
{
    args.insert(args.begin() + 1, kWaitOption);
    int connection = -1;
    const instance::ForwardResult result =
        instance::Forward(socket, instance::EncodeArguments(args), kStartWaitMs, &connection);
    if (result == instance::ForwardResult::NoInstance)
        return std::nullopt;
    instance::ReleaseStartupLock(lock);
    if (result != instance::ForwardResult::Taken) {
        instance::EndsAfterForward(result);
        return instance::kExitNotTaken;
    }
    int timeoutMs = -1;
    if (options.timeoutSeconds >= 0) {
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        timeoutMs = int(std::max(0.0, options.timeoutSeconds - spent) * 1000);
    }
    std::string text;
    const int status = instance::WaitForJobEnd(connection, timeoutMs, &text);
    if (status != 0)
        std::fprintf(stderr, "vextrane: %s\n", text.c_str());
    return status;
}
}

int main(int argc, char** argv)
{
    // Neither can be a job's command line: its switches begin with "/".
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("vextrane %s\n", kProductVersion);
        return 0;
    }
    std::vector<std::string> given(argv, argv + argc);
    const WaitOptions wait = TakeWaitOptions(given);
    if (!wait.error.empty()) {
        std::fprintf(stderr, "vextrane: %s\n", wait.error.c_str());
        return instance::kExitUsage;
    }
    if (const FilesOption files = ReadFilesOption(given); files.given && (!files.error.empty() || wait.wait)) {
        std::fprintf(stderr, "vextrane: %s\n", !files.error.empty() ? files.error.c_str() : "--wait takes one file, given with /f, not --files");
        return instance::kExitUsage;
    }
    const std::string lockPath = instance::LockPath(kInstanceIdentity);
    int lock = instance::AcquireStartupLock(lockPath, true, kStartWaitMs);
    if (lock < 0 && errno == ETIMEDOUT) {
        std::fputs("vextrane: the running instance did not take the command line (it has not finished starting)\n", stderr);
        return instance::kExitNotTaken;
    }
    if (lock < 0) {
        instance::SayNoInstanceRule("lock", lockPath, errno);
        return instance::kExitNoInstanceRule;
    }
    const std::string socket = instance::SocketPath(kInstanceIdentity);
    std::vector<std::string> args = WithAbsoluteFile(given, CurrentFolder());
    // Queued or not, the window comes forward; a script is told why no job came of it.
    const std::string nothingQueued = NothingQueuedReason(args);
    if (!nothingQueued.empty())
        std::fprintf(stderr, "vextrane: nothing queued: %s\n", nothingQueued.c_str());
    AddActivationToken(args);
    const std::string program = ProgramFolder() + "/" + kProgramFileName;
    if (wait.wait && (args.size() < 2 || !nothingQueued.empty())) {
        // A script that waits is told at once that no job will end.
        if (nothingQueued.empty())
            std::fputs("vextrane: nothing to wait for: the command line names no file with /f\n", stderr);
        instance::ReleaseStartupLock(lock);
        return instance::kExitJobFailed;
    }
    const auto started = std::chrono::steady_clock::now();
    // An instance that ends as the line reaches it is replaced, as a start without --wait would.
    for (int attempt = 0; wait.wait; ++attempt) {
        if (!instance::FirstInstanceAnswers(socket)) {
            if (const int status = StartInstance(program, lockPath, socket, &lock); status != 0)
                return status;
        }
        if (const std::optional<int> status = ForwardAndWait(socket, args, wait, lock, started))
            return *status;
        if (attempt == 2) {
            instance::EndsAfterForward(instance::ForwardResult::NotTaken);
            instance::ReleaseStartupLock(lock);
            return instance::kExitNotTaken;
        }
    }
    if (instance::FirstInstanceAnswers(socket)) {
        const instance::ForwardResult result = instance::Forward(socket, instance::EncodeArguments(args), kStartWaitMs);
        if (instance::EndsAfterForward(result)) {
            instance::ReleaseStartupLock(lock);
            return instance::ExitStatusAfterForward(result);
        }
    }
    if (lock >= 0)
        setenv(kStartupLockVariable, std::to_string(lock).c_str(), 1);
    args[0] = program;
    std::vector<char*> pointers;
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    execv(program.c_str(), pointers.data());
    std::fprintf(stderr, "vextrane: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return kExitCannotStart;
}

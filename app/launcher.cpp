// The program's command: a second start forwards its command line to the running instance and
// ends, without loading the GUI libraries; a first start hands its start-up lock over to the
// program proper (vextrane-gui beside it) and becomes it.
#include "app/switchsegments.h"
#include "app/instancelock.h"
#include "app/product.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// What a terminal user asks first; the window's own help box has the switches' full text.
constexpr char kUsage[] =
    "Usage: vextrane [/f FILE] [/pr PRINTER] [/esc TOKENS]\n"
    "Queues FILE for PRINTER (a CUPS queue; the one selected in the window when absent), with the\n"
    "printer command bytes TOKENS (such as x1bx21x05) sent ahead of it, and starts printing. When\n"
    "an instance already runs, the command line goes to it and this start ends at once.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n"
    "Exit status: 0 when the command line was handed to the running instance, or this start\n"
    "became the instance; 1 when the running instance did not take it (nothing is queued then,\n"
    "and the start may be repeated); 2 when the program proper cannot be started; 3 when no single\n"
    "instance can be kept (no private runtime folder, or its lock or socket cannot be used).\n"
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
    const std::string lockPath = instance::LockPath(kInstanceIdentity);
    // A start waits no longer for a hung instance than for one that does not answer.
    constexpr int kStartWaitMs = 30000;
    const int lock = instance::AcquireStartupLock(lockPath, true, kStartWaitMs);
    if (lock < 0 && errno == ETIMEDOUT) {
        std::fputs("vextrane: the running instance did not take the command line (it has not finished starting)\n", stderr);
        return instance::kExitNotTaken;
    }
    if (lock < 0) {
        instance::SayNoInstanceRule("lock", lockPath, errno);
        return instance::kExitNoInstanceRule;
    }
    const std::string socket = instance::SocketPath(kInstanceIdentity);
    std::vector<std::string> args = WithAbsoluteFile({argv, argv + argc}, CurrentFolder());
    // Queued or not, the window comes forward; a script is told why no job came of it.
    if (const std::string reason = NothingQueuedReason(args); !reason.empty())
        std::fprintf(stderr, "vextrane: nothing queued: %s\n", reason.c_str());
    if (instance::FirstInstanceAnswers(socket)) {
        const instance::ForwardResult result = instance::Forward(socket, instance::EncodeArguments(args), kStartWaitMs);
        if (instance::EndsAfterForward(result)) {
            instance::ReleaseStartupLock(lock);
            return instance::ExitStatusAfterForward(result);
        }
    }
    const std::string program = ProgramFolder() + "/" + kProgramFileName;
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

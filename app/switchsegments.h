#pragma once

#include <string>
#include <string_view>
#include <vector>

// The command line's switches read without Qt, so that the launcher reads them as the program does.

// One switch: its name and value, and the arguments [begin, end) that it spans.
struct SwitchSegment {
    std::string name;
    std::string value;
    size_t begin = 0;
    size_t end = 0;
};

// A switch's text split into its name (the first blank-separated word) and its value (the rest,
// trimmed of the C library's white space); false when the text is blank.
bool SplitSegment(std::string_view segment, std::string& name, std::string& value);

// The switches of an argument list, the program first: an argument that starts with "/" and holds
// no other "/" starts a switch, which takes the following arguments up to the next such argument.
std::vector<SwitchSegment> SwitchSegments(const std::vector<std::string>& args);

// The arguments with the file of the "f" switch that counts (the last one) made absolute against
// `folder`: a running instance, whose current folder may be another, then opens the same file.
// All else stays as it was, and so does everything when `folder` is empty or the absolute path
// would read as a switch of its own.
std::vector<std::string> WithAbsoluteFile(std::vector<std::string> args, const std::string& folder);

// Why a command line with arguments queues nothing: it names no file with "f" (the last "f"
// counts). Empty when it queues a file, or has no arguments at all.
std::string NothingQueuedReason(const std::vector<std::string>& args);

// Several files in one start, in order (what a file manager passes for a selection):
// "--files FILE... [--printer PRINTER] [--esc TOKENS]", ahead of any switch. Every argument after
// --files up to --printer or --esc is a file, whatever it looks like.
struct FilesOption {
    bool given = false;
    std::vector<std::string> files;
    bool hasPrinter = false; // without it, the printer selected in the window
    std::string printer;
    std::string esc;
    std::string error; // a malformed form, said as the user sees it
    size_t filesBegin = 0;
    size_t filesEnd = 0; // the files' arguments: [filesBegin, filesEnd)
};
FilesOption ReadFilesOption(const std::vector<std::string>& args);

// What a start that waits for its job asks, read from the options ahead of the first switch:
// "--wait", "--wait-timeout SECONDS" or "--wait-timeout=SECONDS" (which waits too).
struct WaitOptions {
    bool wait = false;
    double timeoutSeconds = -1; // negative: no bound
    std::string error;          // a malformed option, said as the user sees it
};
// Takes the wait options out of args, which then read as without them.
WaitOptions TakeWaitOptions(std::vector<std::string>& args);
// The desktop's activation token of this start (XDG_ACTIVATION_TOKEN on Wayland,
// DESKTOP_STARTUP_ID on X11), forwarded ahead of the first switch as "--activation-token=TOKEN"
// so that the running instance may raise its window with it; an instance that does not know the
// option reads past it.
inline constexpr char kActivationOption[] = "--activation-token=";
// This process's token; empty when the desktop gave none.
std::string ActivationToken();
// Adds this process's token to a command line to be forwarded, if it has one.
void AddActivationToken(std::vector<std::string>& args);
// The token a forwarded command line carries; empty when none.
std::string ActivationTokenOf(const std::vector<std::string>& args);

// The option by which a forwarded command line asks the instance to report its job's end.
inline constexpr char kWaitOption[] = "--wait";
// Whether a forwarded argument list asks to wait: kWaitOption ahead of the first switch.
bool AsksToWait(const std::vector<std::string>& args);

// The process's current folder; empty when it has none (it was removed).
std::string CurrentFolder();

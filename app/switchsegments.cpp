/*
 * Reads the launcher's command line. A switch groups the arguments after it into one name/value
 * segment. The options before the first switch are read or removed separately: --wait,
 * --wait-timeout, the activation option, and --files with --printer and --esc. NothingQueuedReason
 * and WithAbsoluteFile both find the last /f segment, the latter rewriting its value against the
 * current folder.
 */
#include "app/switchsegments.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace {

// A switch is a leading slash with no further slash, so /f starts a switch while an absolute path
// such as /tmp/a.txt is a value.
bool StartsSwitch(const std::string& arg)
{
    return !arg.empty() && arg[0] == '/' && arg.find('/', 1) == std::string::npos;
}

// The C library's white-space class, not Unicode's.
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}

// The name runs up to the first space after any leading spaces, and the value is the rest with C
// white space trimmed at both ends. For example, "f  my file.txt " gives name "f" and value "my
// file.txt". Returns false only for an all-space segment.
bool SplitSegment(std::string_view segment, std::string& name, std::string& value)
{
    const size_t start = segment.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return false;
    const size_t end = std::min(segment.find(' ', start), segment.size());
    name = segment.substr(start, end - start);
    size_t first = end;
    size_t last = segment.size();
    while (first < last && IsCSpace(segment[first]))
        ++first;
    while (last > first && IsCSpace(segment[last - 1]))
        --last;
    value = segment.substr(first, last - first);
    return true;
}

std::vector<SwitchSegment> SwitchSegments(const std::vector<std::string>& args)
{
    std::vector<SwitchSegment> switches;
    // Arguments before the first switch (the leading options or a stray name) belong to no
    // segment.
    size_t i = 1;
    while (i < args.size() && !StartsSwitch(args[i]))
        ++i;
    while (i < args.size()) {
        SwitchSegment segment;
        segment.begin = i;
        // Drops the slash and joins the following non-switch arguments with single spaces, so "/f"
        // "my" "file.txt" reads as name f, value "my file.txt". The segment spans arguments
        // [begin, end).
        std::string text = args[i].substr(1);
        for (++i; i < args.size() && !StartsSwitch(args[i]); ++i)
            text += ' ' + args[i];
        segment.end = i;
        // Text that is only spaces, such as a lone "/", yields no segment, though its arguments
        // are still passed over.
        if (SplitSegment(text, segment.name, segment.value))
            switches.push_back(std::move(segment));
    }
    return switches;
}

FilesOption ReadFilesOption(const std::vector<std::string>& args)
{
    FilesOption option;
    size_t i = 1;
    // --files is looked for only ahead of the first switch.
    while (i < args.size() && !StartsSwitch(args[i]) && args[i] != "--files")
        ++i;
    if (i == args.size() || args[i] != "--files")
        return option;
    option.given = true;
    const auto isOption = [](const std::string& arg, std::string_view name) {
        return arg.compare(0, name.size(), name) == 0 && (arg.size() == name.size() || arg[name.size()] == '=');
    };
    // The files run up to the first --printer or --esc, each of which may be written as NAME VALUE
    // or NAME=VALUE.
    option.filesBegin = ++i;
    while (i < args.size() && !isOption(args[i], "--printer") && !isOption(args[i], "--esc"))
        option.files.push_back(args[i++]);
    option.filesEnd = i;
    while (i < args.size()) {
        const std::string& arg = args[i];
        const bool printer = isOption(arg, "--printer");
        if (!printer && !isOption(arg, "--esc")) {
            option.error = "--files takes only --printer and --esc after its files, not \"" + arg + "\"";
            return option;
        }
        // 9 and 5 are the lengths of "--printer" and "--esc", and the value starts one past the
        // "=". "--printer=" gives an empty value, and a repeated option keeps its last value.
        const size_t name = printer ? 9 : 5;
        std::string value;
        if (arg.size() > name) {
            value = arg.substr(name + 1);
            ++i;
        } else if (i + 1 < args.size()) {
            value = args[i + 1];
            i += 2;
        } else {
            option.error = arg + " is not followed by its value";
            return option;
        }
        if (printer) {
            option.hasPrinter = true;
            option.printer = value;
        } else {
            option.esc = value;
        }
    }
    // Reached only when every option parsed, so an option's error takes precedence over an empty
    // file list.
    if (option.files.empty())
        option.error = "--files is not followed by a file name";
    return option;
}

std::string NothingQueuedReason(const std::vector<std::string>& args)
{
    // No arguments beyond the program path gives no reason.
    if (args.size() < 2)
        return {};
    if (const FilesOption files = ReadFilesOption(args); files.given)
        return files.error;
    const std::vector<SwitchSegment> switches = SwitchSegments(args);
    // The last /f wins, as in WithAbsoluteFile.
    const auto last = std::find_if(switches.rbegin(), switches.rend(),
                                   [](const SwitchSegment& segment) { return segment.name == "f"; });
    if (last != switches.rend())
        return last->value.empty() ? "/f is not followed by a file name" : std::string();
    // The common slip: the file given without its switch, ahead of any switch.
    if (!StartsSwitch(args[1]))
        return "the file is given without /f (to print it: vextrane /f " + args[1] + ")";
    return "the command line names no file with /f";
}

namespace {
// `file` against `folder`; empty when it is absolute already or names nothing.
std::string Absolute(std::string file, const std::string& folder)
{
    // "./" prefixes are stripped together with the slashes after them, so "././/a.txt" in
    // "/home/u" gives "/home/u/a.txt". A bare "./" names nothing, and "../" is kept as written.
    if (file.empty() || file[0] == '/')
        return {};
    while (file.compare(0, 2, "./") == 0)
        file.erase(0, file.find_first_not_of('/', 1));
    if (file.empty())
        return {};
    std::string absolute = folder;
    // The folder is non-empty here because WithAbsoluteFile checks it first.
    if (absolute.back() != '/')
        absolute += '/';
    return absolute + file;
}
}

std::vector<std::string> WithAbsoluteFile(std::vector<std::string> args, const std::string& folder)
{
    // A folder that is empty or not absolute leaves the arguments unchanged.
    if (folder.empty() || folder[0] != '/')
        return args;
    if (const FilesOption files = ReadFilesOption(args); files.given) {
        // Each relative file of the --files list is made absolute in place, while absolute ones
        // stay as they are.
        for (size_t i = files.filesBegin; i < files.filesEnd; ++i) {
            if (std::string absolute = Absolute(args[i], folder); !absolute.empty())
                args[i] = std::move(absolute);
        }
        return args;
    }
    const std::vector<SwitchSegment> switches = SwitchSegments(args);
    const auto last = std::find_if(switches.rbegin(), switches.rend(),
                                   [](const SwitchSegment& segment) { return segment.name == "f"; });
    if (last == switches.rend())
        return args;
    const std::string absolute = Absolute(last->value, folder);
    // In the root folder a plain name such as a.txt becomes "/a.txt", which would read as a
    // switch, so the arguments then stay unchanged.
    if (absolute.empty() || StartsSwitch(absolute))
        return args;
    // The whole segment, including a value split over several arguments, is replaced by exactly
    // "/f" and the absolute path as one argument.
    args.erase(args.begin() + std::ptrdiff_t(last->begin), args.begin() + std::ptrdiff_t(last->end));
    args.insert(args.begin() + std::ptrdiff_t(last->begin), {"/f", absolute});
    return args;
}

WaitOptions TakeWaitOptions(std::vector<std::string>& args)
{
    WaitOptions options;
    constexpr std::string_view kTimeout = "--wait-timeout";
    size_t i = 1;
    // Only arguments before the first switch are examined. A matched one is erased, so i stays put
    // after an erase.
    while (i < args.size() && !StartsSwitch(args[i])) {
        const std::string& arg = args[i];
        if (arg == kWaitOption) {
            options.wait = true;
            args.erase(args.begin() + std::ptrdiff_t(i));
            continue;
        }
        // An argument that merely begins with the option's name, such as --wait-timeouts, is
        // passed over.
        if (arg.compare(0, kTimeout.size(), kTimeout) != 0 || (arg.size() > kTimeout.size() && arg[kTimeout.size()] != '=')) {
            ++i;
            continue;
        }
        size_t taken = 1;
        std::string value;
        // With neither "=" nor a next argument the value stays empty, which is an error.
        if (arg.size() > kTimeout.size()) {
            value = arg.substr(kTimeout.size() + 1);
        } else if (i + 1 < args.size()) {
            value = args[i + 1];
            taken = 2;
        }
        char* end = nullptr;
        const double seconds = value.empty() ? NAN : std::strtod(value.c_str(), &end);
        // Accepts 0 to 1e7 seconds with all of the text consumed by strtod, so "2.5" passes while
        // "5s" and "inf" are refused. An empty value is NAN and fails the first test, so the
        // still-null end is never read.
        if (!std::isfinite(seconds) || seconds < 0 || *end != '\0' || seconds > 1e7) {
            options.error = "--wait-timeout takes a number of seconds" + (value.empty() ? std::string() : ", not \"" + value + "\"");
            return options;
        }
        options.wait = true;
        options.timeoutSeconds = seconds;
        // Erases one argument for the "=" form and two for the spaced form.
        args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i + taken));
    }
    return options;
}

std::string ActivationToken()
{
    // XDG_ACTIVATION_TOKEN is tried first, then DESKTOP_STARTUP_ID when that is unset or empty;
    // the result is empty when neither is set.
    const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
    if (!token || !*token)
        token = std::getenv("DESKTOP_STARTUP_ID");
    return token ? token : "";
}

void AddActivationToken(std::vector<std::string>& args)
{
    if (const std::string token = ActivationToken(); !token.empty() && !args.empty())
        args.insert(args.begin() + 1, kActivationOption + token);
}

std::string ActivationTokenOf(const std::vector<std::string>& args)
{
    const std::string_view option = kActivationOption;
    // Looks only before the first switch or --files, and the first match wins.
    for (size_t i = 1; i < args.size() && !StartsSwitch(args[i]) && args[i] != "--files"; ++i) {
        if (args[i].compare(0, option.size(), option) == 0)
            return args[i].substr(option.size());
    }
    return {};
}

bool AsksToWait(const std::vector<std::string>& args)
{
    for (size_t i = 1; i < args.size() && !StartsSwitch(args[i]); ++i) {
        if (args[i] == kWaitOption)
            return true;
    }
    return false;
}

std::string CurrentFolder()
{
    std::string folder(PATH_MAX, '\0');
    // The buffer starts at PATH_MAX and doubles while getcwd reports ERANGE. Any other failure
    // gives an empty folder, which WithAbsoluteFile treats as no folder.
    while (!getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE)
            return {};
        folder.resize(folder.size() * 2);
    }
    // Cut at the NUL that getcwd wrote.
    folder.resize(folder.find('\0'));
    return folder;
}

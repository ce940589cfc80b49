/*
 * Makes the file of argv's last "f" switch absolute against a folder, reading switches as the
 * argument parser does. An argument of "/" followed by no further slash starts a switch, and the
 * arguments up to the next switch are joined by blanks into its segment. CurrentFolder supplies
 * the process's own folder through getcwd.
 */
#include "app/fileargument.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>

namespace {

bool StartsSwitch(const std::string& arg)
{
    // "/f" starts a switch, while "/home/x" does not, because it holds a second slash.
    return !arg.empty() && arg[0] == '/' && arg.find('/', 1) == std::string::npos;
}

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A segment's name and value as the parser splits them: the first blank-separated word, and the
// rest trimmed of white space.
bool SplitSegment(const std::string& segment, std::string& name, std::string& value)
{
    // For "  f  a.txt \t" the name is "f" and the value is "a.txt"; with no blank after the name,
    // the value is empty.
    const size_t start = segment.find_first_not_of(' ');
    if (start == std::string::npos)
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

}

std::vector<std::string> WithAbsoluteFile(std::vector<std::string> args, const std::string& folder)
{
    // A relative or empty folder cannot make anything absolute.
    if (folder.empty() || folder[0] != '/')
        return args;
    // The last segment named "f": its switch argument and the end of the arguments it takes.
    size_t fileBegin = 0;
    size_t fileEnd = 0;
    std::string file;
    // Index 0 is the program's path.
    for (size_t i = 1; i < args.size(); ++i) {
        if (!StartsSwitch(args[i]))
            continue;
        size_t end = i + 1;
        std::string segment = args[i].substr(1);
        while (end < args.size() && !StartsSwitch(args[end]))
            segment += ' ' + args[end++];
        std::string name, value;
        if (SplitSegment(segment, name, value) && name == "f") {
            fileBegin = i;
            fileEnd = end;
            file = value;
        }
        // Skips the arguments this segment took.
        i = end - 1;
    }
    if (fileBegin == 0 || file.empty() || file[0] == '/')
        return args;
    // "././a" becomes "a", and ".//a" becomes "a"; a file that is only "./" becomes empty and is
    // left alone.
    while (file.compare(0, 2, "./") == 0)
        file.erase(0, file.find_first_not_of('/', 1));
    if (file.empty())
        return args;
    std::string absolute = folder;
    if (absolute.back() != '/')
        absolute += '/';
    absolute += file;
    // With folder "/" and file "x" the result "/x" would start a switch, so the arguments are
    // kept.
    if (StartsSwitch(absolute))
        return args;
    // The whole segment, including any arguments joined into its value, is replaced by exactly two
    // arguments: "/f" and the path.
    args.erase(args.begin() + std::ptrdiff_t(fileBegin), args.begin() + std::ptrdiff_t(fileEnd));
    args.insert(args.begin() + std::ptrdiff_t(fileBegin), {"/f", absolute});
    return args;
}

std::string CurrentFolder()
{
    std::string folder(PATH_MAX, '\0');
    // The buffer starts at PATH_MAX and doubles while getcwd reports ERANGE.
    while (!getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE)
            return {};
        folder.resize(folder.size() * 2);
    }
    // Trims the buffer to the NUL that getcwd wrote.
    folder.resize(folder.find('\0'));
    return folder;
}

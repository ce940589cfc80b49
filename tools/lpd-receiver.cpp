// A line printer daemon stand-in (RFC 1179, "receive a printer job" only): listens on 127.0.0.1,
// prints its port, and for each job saves the control file and the data file as they came, under
// the names the client gave them, in DIR. A queue other than QUEUE is refused (answer 1), as a
// daemon without it does. Ends on SIGTERM.
//
//   lpd-receiver --dir DIR --queue QUEUE
#include "loopbackport.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool ReadLine(int fd, std::string* line)
{
    line->clear();
    char c;
    while (read(fd, &c, 1) == 1) {
        if (c == '\n')
            return true;
        line->push_back(c);
        if (line->size() > 4096)
            return false;
    }
    return false;
}

bool ReadExactly(int fd, std::string* bytes, size_t count)
{
    bytes->resize(count);
    for (size_t done = 0; done < count;) {
        const ssize_t n = read(fd, bytes->data() + done, count - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void Answer(int fd, char byte)
{
    [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
}

// One connection: the queue's name, then subcommands until the client closes.
void Serve(int fd, const std::string& dir, const std::string& queue)
{
    std::string line;
    if (!ReadLine(fd, &line) || line.empty() || line[0] != '\x02')
        return;
    if (line.substr(1) != queue)
        return Answer(fd, 1);
    Answer(fd, 0);
    while (ReadLine(fd, &line)) {
        if (line.empty() || (line[0] != '\x02' && line[0] != '\x03'))
            return Answer(fd, 1);
        const size_t space = line.find(' ');
        const std::string name = space == std::string::npos ? std::string() : line.substr(space + 1);
        const size_t count = std::strtoull(line.c_str() + 1, nullptr, 10);
        if (name.empty() || name.find('/') != std::string::npos)
            return Answer(fd, 1);
        Answer(fd, 0);
        std::string bytes, end;
        if (!ReadExactly(fd, &bytes, count) || !ReadExactly(fd, &end, 1) || end[0] != '\0')
            return;
        if (FILE* out = std::fopen((dir + "/" + name).c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        Answer(fd, 0);
    }
}
}

int main(int argc, char** argv)
{
    std::string dir, queue;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dir") == 0)
            dir = argv[i + 1];
        else if (std::strcmp(argv[i], "--queue") == 0)
            queue = argv[i + 1];
    }
    if (dir.empty() || queue.empty()) {
        std::fputs("usage: lpd-receiver --dir DIR --queue QUEUE\n", stderr);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const int listener = ListenAndTellPort("lpd-receiver");
    if (listener < 0)
        return 1;
    for (;;) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        Serve(fd, dir, queue);
        close(fd);
    }
}

// A network printer stand-in in the manner of a port-9100 device: listens on 127.0.0.1 and saves
// each connection's bytes as one numbered file (job-0001.prn, ...), which appears under its final
// name only once the connection has ended.
//
//   capture-printer --dir DIR [--port N] [--port-file FILE]
//   capture-printer --free-port        prints a loopback port that is free now
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

int Listen(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int BoundPort(int fd)
{
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

// Continues the numbering of files already in the folder, so a restart overwrites nothing.
int NextNumber(const std::string& dir)
{
    int highest = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            int n = 0;
            if (std::sscanf(e->d_name, "job-%d.prn", &n) == 1 && n > highest)
                highest = n;
        }
        closedir(d);
    }
    return highest + 1;
}

bool Capture(int client, const std::string& dir, int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "job-%04d.prn", number);
    const std::string final = dir + "/" + name;
    const std::string part = dir + "/." + name + ".part";
    const int out = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return false;
    char buf[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(client, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR && !g_stop)
                continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(out, buf + done, size_t(n - done));
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    close(out);
    return ok && rename(part.c_str(), final.c_str()) == 0;
}

// Written whole or not at all: the sandbox reads it as soon as it exists.
void WritePortFile(const std::string& portFile, int port)
{
    const std::string tmp = portFile + ".tmp";
    if (FILE* f = std::fopen(tmp.c_str(), "w")) {
        std::fprintf(f, "%d\n", port);
        std::fclose(f);
        rename(tmp.c_str(), portFile.c_str());
    }
}

// One connection is one job, saved under the next free number, until SIGTERM or SIGINT.
void ServeJobs(int server, const std::string& dir)
{
    int number = NextNumber(dir);
    while (!g_stop) {
        const int client = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (!Capture(client, dir, number))
            std::fprintf(stderr, "capture-printer: job %d not saved: %s\n", number, std::strerror(errno));
        ++number;
        close(client);
    }
}

}

int main(int argc, char** argv)
{
    std::string dir;
    std::string portFile;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--free-port") {
            const int fd = Listen(0);
            if (fd < 0)
                return 1;
            std::printf("%d\n", BoundPort(fd));
            close(fd);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "capture-printer: %s needs a value\n", arg.c_str());
            return 2;
        }
        if (arg == "--dir")
            dir = argv[++i];
        else if (arg == "--port")
            port = std::atoi(argv[++i]);
        else if (arg == "--port-file")
            portFile = argv[++i];
        else {
            std::fprintf(stderr, "capture-printer: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (dir.empty()) {
        std::fputs("usage: capture-printer --dir DIR [--port N] [--port-file FILE] | --free-port\n", stderr);
        return 2;
    }
    const int server = Listen(port);
    if (server < 0) {
        std::fprintf(stderr, "capture-printer: cannot listen on port %d: %s\n", port, std::strerror(errno));
        return 1;
    }
    struct sigaction sa{};
    sa.sa_handler = OnSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    if (!portFile.empty())
        WritePortFile(portFile, BoundPort(server));
    ServeJobs(server, dir);
    close(server);
    return 0;
}

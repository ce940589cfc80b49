// A file system for tests whose folder "dead" never answers, like a network share whose server
// is gone: its listing, and the look-up of anything in it, wait forever. The root lists "alive"
// (with one file, "label.prn") and "dead"; everything else answers at once.
//   deadfs MOUNTPOINT      (stays in the foreground; end it with SIGTERM, or SIGKILL to drop
//                           every waiting call with ENOTCONN)
#define FUSE_USE_VERSION 35
#include <fuse.h>

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char kLabel[] = "label bytes\n";

static void WaitForever(void)
{
    for (;;)
        pause();
}

static int GetAttr(const char* path, struct stat* st, struct fuse_file_info* fi)
{
    (void)fi;
    memset(st, 0, sizeof *st);
    if (strcmp(path, "/") == 0 || strcmp(path, "/alive") == 0 || strcmp(path, "/dead") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (strcmp(path, "/alive/label.prn") == 0) {
        st->st_mode = S_IFREG | 0644;
        st->st_nlink = 1;
        st->st_size = sizeof kLabel - 1;
        return 0;
    }
    if (strncmp(path, "/dead/", 6) == 0)
        WaitForever();
    return -ENOENT;
}

static int OpenDir(const char* path, struct fuse_file_info* fi)
{
    (void)fi;
    if (strcmp(path, "/dead") == 0)
        WaitForever();
    return 0;
}

static int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
                   enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)fi;
    (void)flags;
    fill(buffer, ".", NULL, 0, 0);
    fill(buffer, "..", NULL, 0, 0);
    if (strcmp(path, "/") == 0) {
        fill(buffer, "alive", NULL, 0, 0);
        fill(buffer, "dead", NULL, 0, 0);
    } else if (strcmp(path, "/alive") == 0) {
        fill(buffer, "label.prn", NULL, 0, 0);
    } else {
        WaitForever();
    }
    return 0;
}

static int Read(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* fi)
{
    (void)path;
    (void)fi;
    const size_t length = sizeof kLabel - 1;
    if ((size_t)offset >= length)
        return 0;
    if (size > length - (size_t)offset)
        size = length - (size_t)offset;
    memcpy(buffer, kLabel + offset, size);
    return (int)size;
}

static const struct fuse_operations kOperations = {
    .getattr = GetAttr,
    .opendir = OpenDir,
    .readdir = ReadDir,
    .read = Read,
};

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    char* args[] = {argv[0], "-f", "-o", "fsname=deadfs,auto_unmount", "-o", "max_threads=64", argv[1], NULL};
    return fuse_main(7, args, &kOperations, NULL);
}

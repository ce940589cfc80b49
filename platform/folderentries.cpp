/*
 * Lists a folder through opendir and readdir on the name's encoded bytes, and stats each entry's
 * full path before handing it to the visitor.
 */
#include "platform/folderentries.h"

#include "platform/filename.h"

#include <cerrno>
#include <dirent.h>

int ReadFolder(const QString& folder, const std::function<bool(const QString& name, const struct stat& st)>& visit)
{
    const QByteArray base = EncodeFileName(folder) + '/';
    DIR* dir = opendir(base.constData());
    if (!dir)
        return errno;
    QByteArray path = base;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        // path keeps base as its prefix, and truncating back to it reuses one buffer for every
        // entry.
        path.truncate(base.size());
        path += entry->d_name;
        struct stat st{};
        if (::stat(path.constData(), &st) != 0)
            continue;
        if (!visit(DecodeFileName(entry->d_name), st))
            break;
    }
    closedir(dir);
    return 0;
}

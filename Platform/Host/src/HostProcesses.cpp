#include "Host/HostProcesses.h"

#include <QByteArray>

#include <cctype>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Host {

namespace {

// A program path is at most PATH_MAX; anything longer is not a path we look for.
constexpr size_t kLongestProgramPath = 4096;

bool isProcessEntry(const char* name)
{
    if (!*name)
        return false;
    for (const char* c = name; *c; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return false;
    }
    return true;
}

// The command line's first argument, the text before the first NUL; empty when unreadable.
QByteArray firstArgument(int processFolder)
{
    const int fd = ::openat(processFolder, "cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    QByteArray text;
    char buffer[512];
    while (size_t(text.size()) <= kLongestProgramPath) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, int(got));
        if (text.contains('\0'))
            break;
    }
    ::close(fd);
    const int end = text.indexOf('\0');
    return end < 0 ? text : text.left(end);
}

QByteArray lastPathPart(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

int countProcessesNamed(const QString& name, uid_t owner)
{
    const QByteArray wanted = name.toUtf8();
    if (wanted.isEmpty())
        return 0;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), &::closedir);
    if (!proc)
        return 0;
    int count = 0;
    while (const dirent* entry = ::readdir(proc.get())) {
        if (!isProcessEntry(entry->d_name))
            continue;
        const int folder = ::openat(::dirfd(proc.get()), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            continue; // gone since the listing
        struct stat status;
        // The folder belongs to the user the process runs as.
        if (::fstat(folder, &status) == 0 && status.st_uid == owner && lastPathPart(firstArgument(folder)) == wanted)
            ++count;
        ::close(folder);
    }
    return count;
}

int countProcessesNamed(const QString& name)
{
    return countProcessesNamed(name, ::geteuid());
}

} // namespace Host

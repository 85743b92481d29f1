#include "FileSave/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace filesave {

int openPlainFile(const char* path, PlainRead& status, off_t* size)
{
    status = PlainRead::Unopened;
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    // Without O_NONBLOCK the open of a FIFO waits for a writer, and that of some devices for a carrier.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A socket cannot be opened at all: it is named for what it is.
        const int error = errno;
        struct stat named { };
        if (::stat(path, &named) == 0 && S_ISSOCK(named.st_mode))
            status = PlainRead::NotPlain;
        errno = error;
        return -1;
    }
    struct stat opened { };
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        // A folder is a path that names no file, as the readers have always said.
        if (S_ISDIR(opened.st_mode)) {
            errno = EISDIR;
        } else {
            status = PlainRead::NotPlain;
            errno = EINVAL;
        }
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        status = PlainRead::Failed;
        return -1;
    }
    if (size)
        *size = opened.st_size;
    status = PlainRead::Read;
    return fd;
}

ssize_t readUpTo(int fd, char* buffer, size_t count)
{
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, buffer + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += size_t(n);
    }
    return ssize_t(got);
}

PlainRead readPlainFile(const std::string& path, size_t bound, std::string& bytes)
{
    bytes.clear();
    PlainRead status = PlainRead::Unopened;
    off_t size = 0;
    const int fd = openPlainFile(path.c_str(), status, &size);
    if (fd < 0)
        return status;
    if (size < 0 || size_t(size) > bound) {
        ::close(fd);
        return PlainRead::TooLarge;
    }
    bytes.resize(size_t(size) + 1);
    const ssize_t got = readUpTo(fd, &bytes[0], bytes.size());
    const int error = errno;
    ::close(fd);
    if (got < 0) {
        bytes.clear();
        errno = error;
        return PlainRead::Failed;
    }
    if (got > size) {
        bytes.clear();
        return PlainRead::Grew;
    }
    bytes.resize(size_t(got));
    return PlainRead::Read;
}

} // namespace filesave

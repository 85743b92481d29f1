// Reading a file from outside whole, within a bound. Only a plain file is read: the open does not
// wait, so a FIFO that nobody writes or a device can hold nobody up, and it is refused. A file is
// read no further than the size it had when it was opened, and one byte more to see that it grew:
// a file that is still being written costs no more than its size at the check.
#ifndef FILESAVE_PLAINFILE_H
#define FILESAVE_PLAINFILE_H

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace filesave {

enum class PlainRead {
    // The bytes are the whole file.
    Read,
    // Missing, a folder, or not ours to read (errno says which).
    Unopened,
    // A FIFO, a socket or a device.
    NotPlain,
    // Larger than the bound when it was opened.
    TooLarge,
    // It grew while it was read.
    Grew,
    // A read failed (errno says why).
    Failed
};

// The file at path opened for reading, in blocking mode, with its size then; -1 with the reason in
// status otherwise.
int openPlainFile(const char* path, PlainRead& status, off_t* size = nullptr);

// Up to count bytes from fd, fewer only at the end of the file; -1 on a read error.
ssize_t readUpTo(int fd, char* buffer, size_t count);

// The whole plain file at path, at most bound bytes.
PlainRead readPlainFile(const std::string& path, size_t bound, std::string& bytes);

} // namespace filesave

#endif

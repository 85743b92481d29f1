#include "PeerProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZevrinDevice/TcpTable.h"

namespace PeerProcess {

uint64_t inodeFromTcpTable(const std::string& table, const std::string& localHex, const std::string& remoteHex)
{
    zv::TcpTable::Entry entry;
    return zv::TcpTable::find(table, localHex, remoteHex, entry) ? entry.inode : 0;
}

uint64_t peerSocketInode(int fd)
{
    zv::TcpTable::Entry entry;
    return zv::TcpTable::peerOf(fd, entry) ? entry.inode : 0;
}

bool processHoldsSocket(pid_t pid, uint64_t inode)
{
    return socketHolding(pid, inode) == Holding::Holds;
}

Holding socketHolding(pid_t pid, uint64_t inode)
{
    if (pid <= 0 || inode == 0)
        return Holding::DoesNotHold;
    char folder[64];
    std::snprintf(folder, sizeof folder, "/proc/%d/fd", int(pid));
    DIR* dir = opendir(folder);
    if (!dir)
        return errno == EACCES || errno == EPERM ? Holding::CannotTell : Holding::DoesNotHold;
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "socket:[%llu]", static_cast<unsigned long long>(inode));
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        char target[128];
        const ssize_t n = readlinkat(dirfd(dir), entry->d_name, target, sizeof target - 1);
        if (n <= 0)
            continue;
        target[n] = 0;
        if (std::strcmp(target, wanted) == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found ? Holding::Holds : Holding::DoesNotHold;
}

bool parseStat(const std::string& line, pid_t& parent, uint64_t& started)
{
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 > line.size() || line[close + 1] != ' ')
        return false;
    // After the name: state, parent, then 17 more fields up to the start time.
    const char* at = line.c_str() + close + 2;
    const char* const end = line.c_str() + line.size();
    unsigned long long fields[20] = {};
    for (int field = 0; field < 20; ++field) {
        while (at < end && *at == ' ')
            ++at;
        if (at >= end)
            return false;
        if (field == 0) {
            // The state, one letter.
            if (at + 1 >= end || at[1] != ' ')
                return false;
            ++at;
            continue;
        }
        // Some fields are signed (priority, nice); only the parent and the start time are kept.
        const bool negative = *at == '-';
        const char* digits = negative ? at + 1 : at;
        if (digits >= end || *digits < '0' || *digits > '9')
            return false;
        errno = 0;
        char* after = nullptr;
        const unsigned long long value = std::strtoull(digits, &after, 10);
        if (errno == ERANGE || after > end || (after < end && *after != ' ' && *after != '\n'))
            return false;
        fields[field] = negative ? 0 : value;
        at = after;
    }
    if (fields[1] > 0x7fffffffULL)
        return false;
    parent = pid_t(fields[1]);
    started = fields[19];
    return true;
}

bool parseStatusUser(const std::string& text, uid_t& user)
{
    // "Uid:" then the real, effective, saved and file-system users, separated by tabs.
    const size_t line = text.rfind("Uid:", 0) == 0 ? 0 : text.find("\nUid:");
    if (line == std::string::npos)
        return false;
    const char* at = text.c_str() + line + (line == 0 ? 4 : 5);
    unsigned long long ids[2] = {};
    for (unsigned long long& id : ids) {
        while (*at == '\t' || *at == ' ')
            ++at;
        if (*at < '0' || *at > '9')
            return false;
        errno = 0;
        char* after = nullptr;
        id = std::strtoull(at, &after, 10);
        if (errno == ERANGE || id > 0xffffffffULL || (*after != '\t' && *after != ' ' && *after != '\n'))
            return false;
        at = after;
    }
    user = uid_t(ids[1]);
    return true;
}

namespace {

// The text of a small file of a process's /proc folder, at most 4 KiB of it; false when it cannot be
// read, or when whole is asked for and the file fills the buffer.
bool readSmall(int folder, const char* name, bool whole, std::string& out)
{
    const int file = openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char text[4096];
    size_t used = 0;
    for (;;) {
        const ssize_t n = read(file, text + used, sizeof text - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += size_t(n);
        if (used == sizeof text)
            break;
    }
    close(file);
    if (used == 0 || (whole && used == sizeof text))
        return false;
    out.assign(text, used);
    return true;
}

struct Looked {
    pid_t pid = 0;
    pid_t parent = 0;
    uint64_t started = 0;
    uid_t user = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

// One process, read through one handle on its /proc folder: a pid that ends meanwhile and is used
// again cannot mix two processes' fields.
bool look(pid_t pid, Looked& out)
{
    if (pid <= 0)
        return false;
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d", int(pid));
    const int folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat executable { };
    std::string statLine;
    std::string status;
    // Of status only the head is needed: its user line comes early.
    const bool ok = fstatat(folder, "exe", &executable, 0) == 0 && readSmall(folder, "stat", true, statLine)
        && parseStat(statLine, out.parent, out.started) && readSmall(folder, "status", false, status)
        && parseStatusUser(status, out.user);
    close(folder);
    if (!ok)
        return false;
    out.pid = pid;
    out.device = executable.st_dev;
    out.inode = executable.st_ino;
    return true;
}

} // namespace

Program programOf(pid_t pid)
{
    Looked at;
    if (!look(pid, at))
        return Program { pid, 0 };
    for (int up = 0; up < kMaxAncestors && at.parent > 0; ++up) {
        Looked parent;
        // A parent is older than its child: a newer process under the parent's pid is another one.
        if (!look(at.parent, parent) || parent.user != at.user || parent.device != at.device || parent.inode != at.inode
            || parent.started > at.started)
            break;
        at = parent;
    }
    return Program { at.pid, at.started };
}

} // namespace PeerProcess

#include "PeerProcess.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

} // namespace PeerProcess

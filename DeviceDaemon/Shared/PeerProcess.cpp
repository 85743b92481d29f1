#include "PeerProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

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

// One process, read through one handle on its /proc folder: a pid that ends meanwhile and is used
// again cannot mix two processes' fields. Its user is read only when asked: status costs the most.
class Looked {
public:
    explicit Looked(pid_t pid)
    {
        if (pid <= 0)
            return;
        char path[32];
        std::snprintf(path, sizeof path, "/proc/%d", int(pid));
        mFolder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat executable { };
        std::string line;
        mOk = mFolder >= 0 && fstatat(mFolder, "exe", &executable, 0) == 0 && readSmall(mFolder, "stat", true, line)
            && parseStat(line, mParent, mStarted);
        mPid = pid;
        mDevice = executable.st_dev;
        mInode = executable.st_ino;
    }
    ~Looked()
    {
        if (mFolder >= 0)
            close(mFolder);
    }
    Looked(Looked&& other) noexcept { *this = std::move(other); }
    Looked& operator=(Looked&& other) noexcept
    {
        std::swap(mFolder, other.mFolder);
        mOk = other.mOk;
        mPid = other.mPid;
        mParent = other.mParent;
        mStarted = other.mStarted;
        mDevice = other.mDevice;
        mInode = other.mInode;
        mUserRead = other.mUserRead;
        mUserOk = other.mUserOk;
        mUser = other.mUser;
        return *this;
    }
    bool ok() const { return mOk; }
    pid_t pid() const { return mPid; }
    pid_t parent() const { return mParent; }
    uint64_t started() const { return mStarted; }
    bool sameExecutable(const Looked& other) const { return mDevice == other.mDevice && mInode == other.mInode; }
    // Of status only the head is needed: its user line comes early.
    bool user(uid_t& out)
    {
        if (!mUserRead) {
            std::string status;
            mUserRead = true;
            mUserOk = readSmall(mFolder, "status", false, status) && parseStatusUser(status, mUser);
        }
        out = mUser;
        return mUserOk;
    }

private:
    int mFolder = -1;
    bool mOk = false;
    pid_t mPid = 0;
    pid_t mParent = 0;
    uint64_t mStarted = 0;
    dev_t mDevice = 0;
    ino_t mInode = 0;
    bool mUserRead = false;
    bool mUserOk = false;
    uid_t mUser = 0;
};

} // namespace

Program programOf(pid_t pid, pid_t launcher)
{
    Looked at(pid);
    if (!at.ok())
        return Program { pid, 0 };
    for (int up = 0; up < kMaxAncestors && at.parent() > 0 && at.parent() != launcher; ++up) {
        Looked parent(at.parent());
        uid_t childUser = 0;
        uid_t parentUser = 0;
        // A parent is older than its child: a newer process under the parent's pid is another one.
        if (!parent.ok() || !parent.sameExecutable(at) || parent.started() > at.started() || !at.user(childUser)
            || !parent.user(parentUser) || parentUser != childUser)
            break;
        at = std::move(parent);
    }
    return Program { at.pid(), at.started() };
}

} // namespace PeerProcess

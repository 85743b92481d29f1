// Which process holds the other end of a loopback TCP connection: its socket's inode from the kernel's
// socket table, then that inode among the descriptors of a candidate process; and which program that
// process belongs to.
#ifndef ZEVRINDEVICEDAEMON_PEERPROCESS_H
#define ZEVRINDEVICEDAEMON_PEERPROCESS_H

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace PeerProcess {

// The inode of the peer's socket of the connected socket fd; 0 when not found.
uint64_t peerSocketInode(int fd);
// Finds the line of /proc/net/tcp text whose local end is localHex (e.g. "0100007F:1F4A") and remote end
// remoteHex; 0 when none or malformed. Split out so the parser can be fed any text.
uint64_t inodeFromTcpTable(const std::string& table, const std::string& localHex, const std::string& remoteHex);
// Whether process pid has a descriptor on the socket inode.
bool processHoldsSocket(pid_t pid, uint64_t inode);
// As processHoldsSocket, and CannotTell when the process's descriptors are closed to this user (a
// process of root's, seen from a daemon of a user).
enum class Holding { Holds, DoesNotHold, CannotTell };
Holding socketHolding(pid_t pid, uint64_t inode);

// A program: the topmost process reached from one by walking up its parents while each parent runs
// as the same user and the same executable (a fork without exec shares both; a shell or a desktop
// that starts programs does not). Named by that process's pid and start time (in clock ticks after
// boot), so that a pid used again later is another program.
struct Program {
    pid_t pid = 0;
    uint64_t started = 0;
    bool operator==(const Program& other) const { return pid == other.pid && started == other.started; }
    bool operator!=(const Program& other) const { return !(*this == other); }
};
// Parents looked at above a process: each costs a few reads of /proc.
constexpr int kMaxAncestors = 16;
// The program of pid. A process that cannot be looked at (gone, or closed to this user) is its own
// program, and so is one whose parent cannot be. The walk never climbs into launcher: the daemon
// starts its plug-in processes from its own executable, by exec, so each is a program of its own.
Program programOf(pid_t pid, pid_t launcher = 0);
// The parent and start time of a /proc/<pid>/stat line; false when malformed. The command name may
// hold any bytes, parentheses and spaces among them: the fields are counted from its last ')'.
bool parseStat(const std::string& line, pid_t& parent, uint64_t& started);
// The effective user of /proc/<pid>/status text (its "Uid:" line); false when it has none or it is
// malformed.
bool parseStatusUser(const std::string& text, uid_t& user);

} // namespace PeerProcess

#endif

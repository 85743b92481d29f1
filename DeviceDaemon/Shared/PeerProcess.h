// Which process holds the other end of a loopback TCP connection: its socket's inode from the kernel's
// socket table, then that inode among the descriptors of a candidate process.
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

} // namespace PeerProcess

#endif

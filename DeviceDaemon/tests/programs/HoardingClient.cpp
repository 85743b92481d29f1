// A program of the tests that holds as many acknowledged connections to the daemon as it can, in one
// of these shapes: one process naming itself in every Ack; one process's sockets with the Acks naming
// the children it forked (and then, once they have ended, more naming itself); each forked child
// connecting and naming itself. And shapes whose holders do not look like the program's: the Acks
// naming children that exec a shell, grandchildren whose parents have ended, children of a parent
// the daemon cannot look at. And programs of their own one after the other ("programs"), each
// holding its count of connections, as a user's many small programs would: there <children> lists
// the counts, "N" for one program of N and "NxM" for M programs of N, separated by commas.
//
//   HoardingClient <port> <connections>
//                  <self|named-children|named-children-gone|own-children|exec-children|
//                   reparented-grandchildren|undumpable-parent|programs>
//                  <children> <control fd>
//
// Once every connection is taken or refused it writes "served <count>\n" to the control descriptor and
// holds them until it reads a byte back (or the descriptor closes); it exits 0, or 100+ on a fault.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ZevrinDevice/Protocol.h"

namespace {

enum Fault { kBadArguments = 100, kNoConnection = 101, kNoAnswer = 102, kNoChild = 103, kNoControl = 104 };

struct Bytes : Networking::ISocketWriter {
    void write(const void* bytes, size_t length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        if (p)
            out.insert(out.end(), p, p + length);
    }
    std::vector<uint8_t> out;
};

void append(Bytes& b, const std::string& payload, Protocol::Type type, Protocol::Notification notification)
{
    Protocol::WriteToSocket(&b, reinterpret_cast<const uint8_t*>(payload.data()), uint32_t(payload.size()), 3, type,
        notification, uint32_t(getpid()));
}

// An Ack naming pid, a registration and a message of the connection's own, which comes back when served.
std::vector<uint8_t> hello(pid_t pid, int index)
{
    std::string ack(1032, '\0');
    const uint32_t named = uint32_t(pid);
    std::memcpy(&ack[4], &named, 4);
    const std::string identifier = "hoard-" + std::to_string(getpid()) + "-" + std::to_string(index);
    std::memcpy(&ack[8], identifier.data(), identifier.size());
    ack += std::string("hoarder\0", 8);
    Bytes b;
    append(b, ack, Protocol::kProtocolTypeAck, Protocol::kProtocolNotificationNone);
    append(b, std::string(), Protocol::kProtocolTypeRegister, Protocol::kProtocolNotificationMessage);
    append(b, "hoarded " + std::to_string(index) + ";", Protocol::kProtocolTypeData,
        Protocol::kProtocolNotificationMessage);
    return b.out;
}

int connectTo(uint16_t port, bool inherited = false)
{
    const int fd = socket(AF_INET, SOCK_STREAM | (inherited ? 0 : SOCK_CLOEXEC), 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Served, a connection's own message comes back (the hub relays to the sender too); refused, it is
// closed. -1: no answer in time.
int servedCount(const std::vector<int>& fds, int first)
{
    int served = 0;
    for (size_t i = 0; i < fds.size(); ++i) {
        const std::string own = "hoarded " + std::to_string(first + int(i)) + ";";
        std::string heard;
        for (;;) {
            pollfd p { fds[i], POLLIN, 0 };
            char buffer[4096];
            if (poll(&p, 1, 20000) != 1)
                return -1;
            const ssize_t n = recv(fds[i], buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            heard.append(buffer, size_t(n));
            if (heard.find(own) != std::string::npos) {
                ++served;
                break;
            }
        }
    }
    return served;
}

void sendAll(int fd, const std::vector<uint8_t>& bytes)
{
    (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// A forked child: runs body, then holds what it inherited until its parent closes the pipe. Its exit
// status is what body returned.
pid_t forkChild(const int hold[2], int report, const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    close(hold[1]);
    // Ends with its parent, whatever happens to the test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int result = body();
    const unsigned char byte = (unsigned char)std::min(result, 255);
    if (report >= 0)
        (void)!write(report, &byte, 1);
    char c;
    while (read(hold[0], &c, 1) > 0) { }
    _exit(result);
}

// The counts of "programs": "N" or "NxM" items separated by commas; empty when malformed.
std::vector<int> programSizes(const std::string& list)
{
    std::vector<int> sizes;
    size_t at = 0;
    while (at <= list.size()) {
        const size_t end = std::min(list.find(',', at), list.size());
        const std::string item = list.substr(at, end - at);
        const size_t x = item.find('x');
        const int size = std::atoi(item.c_str());
        const int times = x == std::string::npos ? 1 : std::atoi(item.c_str() + x + 1);
        if (size <= 0 || size > 64 || times <= 0 || sizes.size() + size_t(times) > 1024)
            return {};
        sizes.insert(sizes.end(), size_t(times), size);
        at = end + 1;
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
        return kBadArguments;
    const uint16_t port = uint16_t(std::atoi(argv[1]));
    const int connections = std::atoi(argv[2]);
    const std::string shape = argv[3];
    const bool programs = std::string(argv[3]) == "programs";
    const std::vector<int> sizes = programs ? programSizes(argv[4]) : std::vector<int>();
    const int childCount = programs ? int(sizes.size()) : std::atoi(argv[4]);
    const int control = std::atoi(argv[5]);
    if (port == 0 || connections <= 0 || connections > 1024 || childCount < 0 || control < 0
        || (programs ? sizes.empty() : childCount > 64))
        return kBadArguments;
    int hold[2];
    int report[2];
    if (pipe2(hold, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0)
        return kNoChild;
    std::vector<pid_t> children;
    int served = 0;
    if (shape == "self") {
        std::vector<int> fds;
        for (int i = 0; i < connections; ++i) {
            const int fd = connectTo(port);
            if (fd < 0)
                return kNoConnection;
            sendAll(fd, hello(getpid(), i));
            fds.push_back(fd);
        }
        served = servedCount(fds, 0);
    } else if ((shape == "named-children" || shape == "named-children-gone") && childCount > 0) {
        // The sockets first: every child holds each of them.
        std::vector<int> fds;
        for (int i = 0; i < connections; ++i) {
            const int fd = connectTo(port);
            if (fd < 0)
                return kNoConnection;
            fds.push_back(fd);
        }
        close(report[1]);
        for (int k = 0; k < childCount; ++k)
            children.push_back(forkChild(hold, -1, [] { return 0; }));
        const int each = (connections + childCount - 1) / childCount;
        for (int i = 0; i < connections; ++i)
            sendAll(fds[size_t(i)], hello(children[size_t(i / each)], i));
        served = servedCount(fds, 0);
        if (shape == "named-children-gone" && served >= 0) {
            // The children end; the connections their Acks named stay the parent's, and a share more
            // naming the parent itself is refused.
            close(hold[1]);
            hold[1] = -1;
            for (pid_t child : children)
                waitpid(child, nullptr, 0);
            children.clear();
            std::vector<int> more;
            for (int i = 0; i < each; ++i) {
                const int fd = connectTo(port);
                if (fd < 0)
                    return kNoConnection;
                sendAll(fd, hello(getpid(), connections + i));
                more.push_back(fd);
            }
            const int again = servedCount(more, connections);
            served = again < 0 ? -1 : served + again;
        }
    } else if (shape == "own-children" && childCount > 0) {
        const int each = (connections + childCount - 1) / childCount;
        for (int k = 0; k < childCount; ++k) {
            const int first = k * each;
            const int count = std::min(each, connections - first);
            children.push_back(forkChild(hold, report[1], [&]() {
                std::vector<int> fds;
                for (int i = 0; i < count; ++i) {
                    const int fd = connectTo(port);
                    if (fd < 0)
                        return int(kNoConnection);
                    sendAll(fd, hello(getpid(), first + i));
                    fds.push_back(fd);
                }
                const int own = servedCount(fds, first);
                return own < 0 ? int(kNoAnswer) : std::min(own, 99);
            }));
        }
        close(report[1]);
        // Each child tells its count when its connections are settled; they hold them until the end.
        for (int k = 0; k < childCount; ++k) {
            unsigned char count = 0;
            if (read(report[0], &count, 1) != 1 || count >= kBadArguments)
                return kNoChild;
            served += count;
        }
    } else if (programs) {
        // Closed to the daemon, so that each child is a program of its own; a child opens itself again,
        // connects its count and tells how many were served before the next one starts.
        close(report[1]);
        prctl(PR_SET_DUMPABLE, 0);
        int first = 0;
        for (size_t k = 0; k < sizes.size() && first < connections; ++k) {
            const int count = std::min(sizes[k], connections - first);
            int told[2];
            if (pipe2(told, O_CLOEXEC) != 0)
                return kNoChild;
            children.push_back(forkChild(hold, told[1], [&]() {
                if (prctl(PR_SET_DUMPABLE, 1) != 0)
                    return int(kNoChild);
                std::vector<int> fds;
                for (int i = 0; i < count; ++i) {
                    const int fd = connectTo(port);
                    if (fd < 0)
                        return int(kNoConnection);
                    sendAll(fd, hello(getpid(), first + i));
                    fds.push_back(fd);
                }
                const int own = servedCount(fds, first);
                return own < 0 ? int(kNoAnswer) : std::min(own, 99);
            }));
            close(told[1]);
            unsigned char got = 0;
            const bool read1 = read(told[0], &got, 1) == 1;
            close(told[0]);
            if (children.back() <= 0 || !read1 || got >= kBadArguments)
                return kNoChild;
            served += got;
            first += count;
        }
    } else if ((shape == "exec-children" || shape == "reparented-grandchildren" || shape == "undumpable-parent")
        && childCount > 0) {
        // The sockets first, then their holders, which the Acks name.
        const bool exec = shape == "exec-children";
        std::vector<int> fds;
        for (int i = 0; i < connections; ++i) {
            const int fd = connectTo(port, exec);
            if (fd < 0)
                return kNoConnection;
            fds.push_back(fd);
        }
        close(report[1]);
        std::vector<pid_t> holders;
        if (exec) {
            // A shell that holds what it inherited until its standard input ends with this process.
            // Each child's end of execed closes with its exec: the Acks go once every child has become
            // the shell, not while one still is this program.
            int execed[2];
            if (pipe2(execed, O_CLOEXEC) != 0)
                return kNoChild;
            for (int k = 0; k < childCount; ++k) {
                const pid_t pid = fork();
                if (pid == 0) {
                    prctl(PR_SET_PDEATHSIG, SIGKILL);
                    close(control);
                    dup2(hold[0], 0);
                    execl("/bin/sh", "sh", "-c", "read line", static_cast<char*>(nullptr));
                    _exit(127);
                }
                children.push_back(pid);
            }
            close(execed[1]);
            char c;
            while (read(execed[0], &c, 1) > 0) { }
            close(execed[0]);
            holders = children;
        } else if (shape == "reparented-grandchildren") {
            // Each child forks a grandchild and ends; the grandchild tells its pid and holds until
            // this process's end closes the pipe (a grandchild's parent-death signal would come at once).
            int pids[2];
            if (pipe2(pids, O_CLOEXEC) != 0)
                return kNoChild;
            for (int k = 0; k < childCount; ++k) {
                const pid_t child = forkChild(hold, -1, [&]() -> int {
                    if (fork() == 0) {
                        const pid_t own = getpid();
                        (void)!write(pids[1], &own, sizeof own);
                        char c;
                        while (read(hold[0], &c, 1) > 0) { }
                    }
                    _exit(0);
                });
                if (child <= 0 || waitpid(child, nullptr, 0) != child)
                    return kNoChild;
            }
            close(pids[1]);
            for (int k = 0; k < childCount; ++k) {
                pid_t pid = 0;
                if (read(pids[0], &pid, sizeof pid) != ssize_t(sizeof pid) || pid <= 0)
                    return kNoChild;
                holders.push_back(pid);
            }
            close(pids[0]);
        } else {
            // Closed to the daemon; its children open themselves again, as a program they exec would be.
            // Each says so on opened before the Acks name it: the daemon refuses an Ack naming a
            // process it cannot look at yet.
            int opened[2];
            if (pipe2(opened, O_CLOEXEC) != 0)
                return kNoChild;
            prctl(PR_SET_DUMPABLE, 0);
            for (int k = 0; k < childCount; ++k)
                children.push_back(
                    forkChild(hold, opened[1], [] { return prctl(PR_SET_DUMPABLE, 1) == 0 ? 0 : int(kNoChild); }));
            close(opened[1]);
            for (int k = 0; k < childCount; ++k) {
                unsigned char result = 0;
                if (read(opened[0], &result, 1) != 1 || result != 0)
                    return kNoChild;
            }
            close(opened[0]);
            holders = children;
        }
        const int each = (connections + childCount - 1) / childCount;
        for (int i = 0; i < connections; ++i)
            sendAll(fds[size_t(i)], hello(holders[size_t(i / each)], i));
        served = servedCount(fds, 0);
    } else {
        return kBadArguments;
    }
    // Told before the children end: what they hold is held while the test looks.
    const std::string line = "served " + std::to_string(served) + "\n";
    const bool told = send(control, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size());
    char c;
    if (told)
        (void)!recv(control, &c, 1, 0);
    if (hold[1] >= 0)
        close(hold[1]);
    for (pid_t child : children) {
        int status = 0;
        if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) >= 100)
            return kNoChild;
    }
    return told ? 0 : kNoControl;
}

// A listener of another user on a free loopback port: a child process that drops to that user (the
// test runs as root), listens, accepts every connection and counts the bytes its peers send, until
// the test ends it. It stands for another user's program that took the device daemon's port.
#ifndef VELQUOR_TESTSUPPORT_OTHERUSERLISTENER_H
#define VELQUOR_TESTSUPPORT_OTHERUSERLISTENER_H

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

class OtherUserListener {
public:
    explicit OtherUserListener(uid_t uid)
    {
        int control[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, control) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            close(control[0]);
            _exit(serve(uid, control[1]));
        }
        close(control[1]);
        m_control = control[0];
        uint16_t port = 0;
        if (m_child > 0 && receive(&port, sizeof port))
            m_port = port;
    }
    ~OtherUserListener() { heard(); }
    OtherUserListener(const OtherUserListener&) = delete;
    OtherUserListener& operator=(const OtherUserListener&) = delete;

    // 0 when the child could not listen.
    uint16_t port() const { return m_port; }
    // Ends the listener: the bytes its peers sent, or -1 when it failed.
    long heard()
    {
        if (m_child > 0) {
            const char stop = 's';
            uint64_t count = 0;
            const bool told = send(m_control, &stop, 1, MSG_NOSIGNAL) == 1 && receive(&count, sizeof count);
            int status = 0;
            waitpid(m_child, &status, 0);
            m_child = -1;
            m_heard = told && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? long(count) : -1;
        }
        if (m_control >= 0) {
            close(m_control);
            m_control = -1;
        }
        return m_heard;
    }

private:
    bool receive(void* into, size_t length)
    {
        pollfd p { m_control, POLLIN, 0 };
        return poll(&p, 1, 10000) == 1 && recv(m_control, into, length, MSG_WAITALL) == ssize_t(length);
    }

    // In the child: only system calls.
    static int serve(uid_t uid, int control)
    {
        if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0)
            return 2;
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return 3;
        const uint16_t port = ntohs(address.sin_port);
        if (send(control, &port, sizeof port, MSG_NOSIGNAL) != ssize_t(sizeof port))
            return 4;
        constexpr int kMaxPeers = 32;
        pollfd fds[2 + kMaxPeers];
        int count = 0;
        uint64_t heard = 0;
        for (;;) {
            fds[0] = { control, POLLIN, 0 };
            fds[1] = { listener, POLLIN, 0 };
            for (int i = 0; i < count; ++i)
                fds[2 + i].events = POLLIN;
            // A minute without a sign of the test: it is gone, and so is this.
            const int ready = poll(fds, nfds_t(2 + count), 60000);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return 5;
            if (ready == 0)
                return 7;
            if (fds[0].revents)
                break;
            if ((fds[1].revents & POLLIN) && count < kMaxPeers) {
                const int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (peer >= 0)
                    fds[2 + count++] = { peer, POLLIN, 0 };
            }
            for (int i = 0; i < count; ++i) {
                if (!(fds[2 + i].revents & (POLLIN | POLLHUP | POLLERR)) || fds[2 + i].fd < 0)
                    continue;
                char buffer[4096];
                const ssize_t n = recv(fds[2 + i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0)
                    heard += uint64_t(n);
                else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    close(fds[2 + i].fd);
                    fds[2 + i].fd = -1; // poll skips it
                }
            }
        }
        return send(control, &heard, sizeof heard, MSG_NOSIGNAL) == ssize_t(sizeof heard) ? 0 : 6;
    }

    pid_t m_child = -1;
    int m_control = -1;
    uint16_t m_port = 0;
    long m_heard = -1;
};

#endif

// A client of the real daemon speaking the raw packets: Acks, registrations and Data packets written
// by the framework's own framing, bounded waits for what comes back.
#ifndef VELQUOR_TESTSUPPORT_RAWPEER_H
#define VELQUOR_TESTSUPPORT_RAWPEER_H

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DaemonProcess.h"
#include "ZevrinDevice/Protocol.h"

namespace daemontest {

// The pieces of written packets, one after the other.
struct Bytes : Networking::ISocketWriter {
    void write(const void* bytes, size_t length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        if (p)
            out.insert(out.end(), p, p + length);
    }
    std::vector<uint8_t> out;
};

inline std::vector<uint8_t> packet(uint32_t version, Protocol::Type type, Protocol::Notification notification,
    const std::string& payload = std::string())
{
    Bytes b;
    Protocol::WriteToSocket(&b, reinterpret_cast<const uint8_t*>(payload.data()), uint32_t(payload.size()), version,
        type, notification, uint32_t(getpid()));
    return b.out;
}

// An Ack of a client (kind 0) of process pid under the unique identifier.
inline std::vector<uint8_t> ackOf(uint32_t pid, const std::string& identifier, uint32_t version = 3)
{
    std::string payload(1032, '\0');
    std::memcpy(&payload[4], &pid, 4);
    std::memcpy(&payload[8], identifier.data(), std::min<size_t>(identifier.size(), 1023));
    payload += std::string("test\0", 5);
    Bytes b;
    Protocol::WriteToSocket(&b, reinterpret_cast<const uint8_t*>(payload.data()), uint32_t(payload.size()), version,
        Protocol::kProtocolTypeAck, Protocol::kProtocolNotificationNone, pid);
    return b.out;
}

inline std::string nextIdentifier()
{
    static std::atomic<int> count { 0 };
    return "test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
}

inline std::string payloadOf(const Protocol& packet)
{
    return std::string(reinterpret_cast<const char*>(packet.payload()), packet.GetDataLength());
}

class Peer {
public:
    explicit Peer(uint16_t port)
        : m_fd(connectTo(port))
    {
    }
    ~Peer()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    bool connected() const { return m_fd >= 0; }
    // The Ack every client sends first: a connection without one is closed after a few seconds.
    void introduce(uint32_t version = 3, const std::string& identifier = nextIdentifier())
    {
        send(ackOf(uint32_t(getpid()), identifier, version));
    }
    void send(const std::vector<uint8_t>& bytes) { send(bytes.data(), bytes.size()); }
    void send(const uint8_t* bytes, size_t length)
    {
        size_t sent = 0;
        while (sent < length) {
            const ssize_t n = ::send(m_fd, bytes + sent, length - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += size_t(n);
        }
    }
    // The next packet, or null when the connection closes or the bounded wait ends.
    std::unique_ptr<Protocol> receive(int milliseconds = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            if (Protocol* p = Protocol::Create(m_data))
                return std::unique_ptr<Protocol>(p);
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd ready { m_fd, POLLIN, 0 };
            if (left < 0 || poll(&ready, 1, int(left)) == 0)
                return nullptr;
            uint8_t buffer[65536];
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                m_data.append(buffer, size_t(n));
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                return nullptr;
        }
    }
    // The first packet whose payload is payload, the ones before it passed over; null as for receive.
    std::unique_ptr<Protocol> receivePayload(const std::string& payload, int milliseconds = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            std::unique_ptr<Protocol> p = receive(int(std::max<long long>(left, 0)));
            if (!p
                || (p->GetDataLength() == payload.size()
                    && std::memcmp(p->payload(), payload.data(), payload.size()) == 0))
                return p;
        }
    }
    // Whether the daemon closes the connection within the wait (what arrives meanwhile is read, its
    // size in bytes).
    bool closedByPeer(int milliseconds = 5000, size_t* bytes = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        size_t total = 0;
        bool closed = false;
        while (!closed) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd ready { m_fd, POLLIN, 0 };
            if (left < 0 || poll(&ready, 1, int(left)) == 0)
                break;
            uint8_t buffer[65536];
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                total += size_t(n);
            closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
        }
        if (bytes)
            *bytes = total;
        return closed;
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
    Networking::SocketData m_data;
};

// Introduces the peer and registers it; done once the daemon has logged the registration: then its
// client list holds the peer.
inline void registerPeer(
    DaemonProcess& daemon, Peer& peer, uint32_t version, const std::string& identifier = nextIdentifier())
{
    peer.introduce(version, identifier);
    const size_t before = daemon.countInLog("kProtocolTypeRegister");
    peer.send(packet(version, Protocol::kProtocolTypeRegister, Protocol::kProtocolNotificationCommand));
    ASSERT_TRUE(waitUntil([&] { return daemon.countInLog("kProtocolTypeRegister") > before; }));
}

} // namespace daemontest

#endif

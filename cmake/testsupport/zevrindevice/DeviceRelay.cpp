#include "DeviceRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "ZevrinDevice/Protocol.h"

struct DeviceRelay::Client : Networking::ISocketWriter {
    explicit Client(int descriptor)
        : fd(descriptor)
    {
    }
    ~Client() override { close(fd); }
    void write(const void* bytes, size_t length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        if (p)
            pending.insert(pending.end(), p, p + length);
    }
    void flush()
    {
        size_t sent = 0;
        while (sent < pending.size()) {
            const ssize_t n = send(fd, pending.data() + sent, pending.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            sent += size_t(n);
        }
        pending.clear();
    }

    int fd;
    Networking::SocketData received;
    std::vector<uint8_t> pending;
    Peer peer;
    bool closed = false;
};

DeviceRelay::DeviceRelay(uint16_t port)
{
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    if (m_listen >= 0)
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t size = sizeof address;
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(m_listen, 16) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_thread = std::thread([this] { run(); });
}

DeviceRelay::~DeviceRelay()
{
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        while (::write(m_stop, &one, sizeof one) < 0 && errno == EINTR) { }
        m_thread.join();
    }
    m_clients.clear();
    if (m_stop >= 0)
        close(m_stop);
    if (m_listen >= 0)
        close(m_listen);
}

bool DeviceRelay::waitForClients(size_t count, int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
        size_t ready = 0;
        for (const auto& c : m_clients)
            ready += c->peer.acked && c->peer.registrations.size() >= 5 ? 1 : 0;
        return ready >= count;
    });
}

std::vector<DeviceRelay::Peer> DeviceRelay::peers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Peer> all;
    for (const auto& c : m_clients)
        all.push_back(c->peer);
    return all;
}

void DeviceRelay::sendRateLimitNotice(bool start)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& c : m_clients) {
        // Always version 3, whatever the client speaks.
        Protocol::WriteToSocket(c.get(), nullptr, 0, 3,
            start ? Protocol::kProtocolTypeRateLimitStart : Protocol::kProtocolTypeRateLimitStop,
            Protocol::kProtocolNotificationStatus, uint32_t(getpid()));
        c->flush();
    }
}

void DeviceRelay::dropClients()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& c : m_clients)
        shutdown(c->fd, SHUT_RDWR);
}

void DeviceRelay::run()
{
    for (;;) {
        std::vector<pollfd> fds { { m_stop, POLLIN, 0 }, { m_listen, POLLIN, 0 } };
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const auto& c : m_clients)
                fds.push_back({ c->fd, POLLIN, 0 });
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLIN) {
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                const int one = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_clients.push_back(std::make_unique<Client>(fd));
            }
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            for (const auto& c : m_clients) {
                if (c->fd == fds[i].fd)
                    handle(*c);
            }
        }
        m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                            [](const std::unique_ptr<Client>& c) { return c->closed; }),
            m_clients.end());
        m_changed.notify_all();
    }
}

// Under m_mutex.
void DeviceRelay::handle(Client& client)
{
    uint8_t buffer[65536];
    const ssize_t n = recv(client.fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
        if (n == 0 || (errno != EINTR && errno != EAGAIN))
            client.closed = true;
        return;
    }
    client.received.append(buffer, size_t(n));
    while (Protocol* raw = Protocol::Create(client.received)) {
        std::unique_ptr<Protocol> packet(raw);
        client.peer.version = packet->version();
        switch (packet->type()) {
        case Protocol::kProtocolTypeAck: {
            const uint8_t* p = packet->payload();
            const uint32_t length = packet->GetDataLength();
            if (p && length >= 1033) {
                std::memcpy(&client.peer.kind, p, 4);
                std::memcpy(&client.peer.processId, p + 4, 4);
                client.peer.uniqueIdentifier.assign(
                    reinterpret_cast<const char*>(p + 8), strnlen(reinterpret_cast<const char*>(p + 8), 1024));
                client.peer.name.assign(reinterpret_cast<const char*>(p + 1032),
                    strnlen(reinterpret_cast<const char*>(p + 1032), length - 1032));
                client.peer.acked = true;
            }
            break;
        }
        case Protocol::kProtocolTypeRegister:
            client.peer.registrations.push_back(packet->notification());
            break;
        case Protocol::kProtocolTypeData:
            for (const auto& c : m_clients) {
                if (c->closed)
                    continue;
                packet->WriteToSocket(c.get(), c->peer.version);
                c->flush();
            }
            break;
        default:
            break;
        }
    }
}

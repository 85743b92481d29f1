// A loopback stand-in for the device daemon's hub in tests that need to see its peers: it accepts clients on
// 127.0.0.1 (a free port), learns who each is from its Ack, and relays every Data packet to every
// connected client, the sender included, each in the version of the last packet that client sent.
#ifndef VELQUOR_TESTSUPPORT_DEVICERELAY_H
#define VELQUOR_TESTSUPPORT_DEVICERELAY_H

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DeviceRelay {
public:
    struct Peer {
        uint32_t kind = 0;
        uint32_t processId = 0;
        std::string uniqueIdentifier;
        std::string name;
        std::vector<int32_t> registrations;
        uint32_t version = 1;
        bool acked = false;
    };

    // Port 0: a free one.
    explicit DeviceRelay(uint16_t port = 0);
    ~DeviceRelay();
    DeviceRelay(const DeviceRelay&) = delete;
    DeviceRelay& operator=(const DeviceRelay&) = delete;

    // 0 when the relay could not listen.
    uint16_t port() const { return m_port; }
    // Waits until count clients have sent their Ack and their five registrations.
    bool waitForClients(size_t count, int milliseconds);
    std::vector<Peer> peers() const;
    // The daemon's rate-limit notices (type 5 or 6), to every client.
    void sendRateLimitNotice(bool start);
    // Closes every client connection (the relay keeps listening).
    void dropClients();

private:
    struct Client;
    void run();
    void handle(Client& client);

    int m_listen = -1;
    int m_stop = -1;
    uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Client>> m_clients;
    bool m_dropRequested = false;
    std::thread m_thread;
};

#endif

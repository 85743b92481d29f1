// The seam between a center and the bus it speaks on: the in-process hub or the device daemon's TCP
// connection. Both carry the same packets (version 3 Data packets whose payload is a coder dictionary).
#ifndef ZEVRINDEVICE_TRANSPORT_H
#define ZEVRINDEVICE_TRANSPORT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZevrinDevice/Protocol.h"

struct ZVDeviceCenterObject;

namespace zevrin {

class Transport {
public:
    virtual ~Transport() = default;
    // One Data packet to every client of the bus, the sender included; false while there is no
    // connection, and the center then delivers its own posts itself.
    virtual bool sendData(Protocol::Notification notification, const std::vector<uint8_t>& payload) = 0;
    // The client's source name or kind changed: a connected transport introduces it again.
    virtual void identityChanged() { }
    // Whether posts reach the bus now (a TCP transport between connections does not).
    virtual bool connected() const { return true; }
    // Sends of the calling thread wait from holdSends to the matching releaseSends and then leave
    // in one write (a status and the response behind it wake the daemon once). Pairs nest; another
    // thread's send takes what waits with it, in order.
    virtual void holdSends() { }
    virtual void releaseSends() { }
    // The daemon's own centers only: one Data packet to the plug-in process serving path (relayed to
    // all when it has not connected yet).
    virtual bool forwardData(
        Protocol::Notification notification, const std::vector<uint8_t>& payload, const std::string& path)
    {
        (void)path;
        return sendData(notification, payload);
    }
};

enum class TransportKind { None, Hub, Tcp, Server };

// The test selection, else ZV_DEVICE_TRANSPORT ("hub", "tcp" or "none"), else TCP.
TransportKind selectedTransport();
void selectTransport(TransportKind kind);

std::unique_ptr<Transport> makeHubTransport(ZVDeviceCenterObject& client);
std::unique_ptr<Transport> makeTcpTransport(ZVDeviceCenterObject& client);
// Inside the daemon: sends go into its hub's relay, and the hub hands every relayed packet back.
std::unique_ptr<Transport> makeServerTransport(ZVDeviceCenterObject& client);

// The daemon's port: 5454, or ZV_DEVICE_TEST_PORT when it holds a port number.
uint16_t daemonPort();
// From now, for a while, the TCP transport retries a refused connection quickly.
void expectDaemonSoon();
// Connection attempts that found no daemon while one was expected soon, and so said nothing.
long quietRefusedConnects();

} // namespace zevrin

#endif

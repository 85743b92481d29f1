// The discovery advertisement of the daemon's port. The daemon serves the loopback only, so there is
// nothing to advertise: start and stop say so in one line each.
#ifndef ZEVRINDEVICEDAEMON_BONJOURSERVICE_H
#define ZEVRINDEVICEDAEMON_BONJOURSERVICE_H

#include <cstdint>
#include <string>

class BonjourService {
public:
    void setPort(uint16_t port) { mPort = port; }
    void setType(std::string type) { mType = std::move(type); }
    uint16_t port() const { return mPort; }
    const std::string& type() const { return mType; }
    void start();
    // Harmless when not started.
    void stop();

private:
    uint16_t mPort = 0;
    std::string mType;
    bool mStarted = false;
};

#endif

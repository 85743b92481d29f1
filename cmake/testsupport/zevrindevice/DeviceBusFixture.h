// A fixture for tests between the program's center and plug-in-side clients, run on the in-process
// hub, over TCP through the loopback relay, and (where the tests know ZVDD_SERVER_PATH) over TCP
// through the real daemon: it collects what the program hears of "Spectrel" devices and responses,
// and pumps until a condition holds.
#ifndef VELQUOR_TESTSUPPORT_DEVICEBUSFIXTURE_H
#define VELQUOR_TESTSUPPORT_DEVICEBUSFIXTURE_H

#include <poll.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifdef ZVDD_SERVER_PATH
#include "DaemonProcess.h"
#endif
#include "DeviceRelay.h"
#include "FrameworkTestSupport.h"

enum class Bus { Hub, Tcp, Daemon };

inline std::string busName(const ::testing::TestParamInfo<Bus>& info)
{
    return info.param == Bus::Hub ? "InProcessHub" : info.param == Bus::Tcp ? "TcpRelay" : "Daemon";
}

#ifdef ZVDD_SERVER_PATH
#define VELQUOR_TEST_BUSES ::testing::Values(Bus::Hub, Bus::Tcp, Bus::Daemon)
#else
#define VELQUOR_TEST_BUSES ::testing::Values(Bus::Hub, Bus::Tcp)
#endif

struct Seen {
    std::vector<std::pair<ZVDeviceRef, int>> devices;
    std::vector<unsigned int> changes;
    std::vector<Owned<ZVDeviceCommandResponseRef>> responses;

    static void onDevice(void* self, ZVDeviceRef device, ZVDeviceNotificationKind kind)
    {
        auto* s = static_cast<Seen*>(self);
        s->devices.emplace_back(device, kind);
        s->changes.push_back(ZVDeviceGetChanges(device));
    }
    static void onResponse(void* self, ZVDeviceCommandResponseRef response)
    {
        ZVRetain(response);
        static_cast<Seen*>(self)->responses.emplace_back(response);
    }
};

class DeviceBusFixture : public FrameworkTest, public ::testing::WithParamInterface<Bus> {
protected:
    void SetUp() override
    {
        if (GetParam() == Bus::Tcp) {
            m_relay = std::make_unique<DeviceRelay>();
            ASSERT_NE(m_relay->port(), 0);
            setenv("ZV_DEVICE_TEST_PORT", std::to_string(m_relay->port()).c_str(), 1);
            ZVTestSelectTransport(kZVTestTransportTCP);
            ASSERT_TRUE(m_relay->waitForClients(1, 5000));
        }
#ifdef ZVDD_SERVER_PATH
        if (GetParam() == Bus::Daemon) {
            m_daemon = std::make_unique<daemontest::DaemonProcess>();
            ASSERT_TRUE(m_daemon->startServer());
            setenv("ZV_DEVICE_TEST_PORT", std::to_string(m_daemon->port()).c_str(), 1);
            ZVTestSelectTransport(kZVTestTransportTCP);
            ASSERT_TRUE(waitForDaemonClients(1));
        }
#endif
        FrameworkTest::SetUp();
        m_center = ZVDeviceCenterGetDistributedCenter();
        ZVDeviceCenterRegisterDeviceObserver(m_center, &m_seen, kZVDeviceIdentifierSpectrel, &Seen::onDevice);
        ZVDeviceCenterRegisterCommandResponseObserver(
            m_center, &m_seen, kZVDeviceIdentifierSpectrel, &Seen::onResponse, true);
    }
    void TearDown() override
    {
        dropClients();
        pump();
        m_seen = Seen();
        FrameworkTest::TearDown();
        if (GetParam() != Bus::Hub) {
            ZVTestSelectTransport(kZVTestTransportHub);
            m_relay.reset();
#ifdef ZVDD_SERVER_PATH
            if (m_daemon) {
                m_daemon->stop();
                EXPECT_TRUE(WIFEXITED(m_daemon->waitForExit()));
            }
            m_daemon.reset();
#endif
            unsetenv("ZV_DEVICE_TEST_PORT");
        }
    }
    // The test's plug-in-side clients leave the bus (their departures are pumped afterwards).
    virtual void dropClients() { }
    bool transportThreadHoldsObjects() const override { return GetParam() != Bus::Hub; }

    // Over TCP: waits until the relay knows the program and count further clients.
    void expectClients(size_t count)
    {
        if (m_relay) {
            EXPECT_TRUE(m_relay->waitForClients(count + 1, 5000));
        }
#ifdef ZVDD_SERVER_PATH
        if (m_daemon) {
            EXPECT_TRUE(waitForDaemonClients(count + 1));
        }
#endif
    }
#ifdef ZVDD_SERVER_PATH
    // A client is ready once the daemon has taken the last of its five registrations; clients that
    // left are erased.
    bool waitForDaemonClients(size_t count)
    {
        return daemontest::waitUntil([&] {
            const size_t ready
                = m_daemon->countInLog("kProtocolTypeRegister: { notif: kProtocolNotificationDeviceClose }");
            const size_t gone = m_daemon->countInLog("[DeviceServer::didReceiveClientDisconnect] erasing client");
            return ready >= gone && ready - gone >= count;
        });
    }
    std::unique_ptr<daemontest::DaemonProcess> m_daemon;
#endif

    // Passes until the condition holds, waiting on the wake-up descriptor between them.
    bool pumpUntil(const std::function<bool()>& done, int milliseconds = 5000)
    {
        const int fd = ZVDeviceCenterGetWakeUpFileDescriptor(m_center);
        for (int waited = 0; waited <= milliseconds; waited += 5) {
            ZVDeviceCenterRunLoopOnce(m_center);
            if (done())
                return true;
            pollfd p { fd, POLLIN, 0 };
            poll(&p, 1, 5);
        }
        return false;
    }
    void pump()
    {
        // Long enough for what is on its way over the loopback to arrive.
        pumpUntil([] { return false; }, GetParam() != Bus::Hub ? 100 : 0);
    }

    std::unique_ptr<DeviceRelay> m_relay;
    ZVDeviceCenterRef m_center = nullptr;
    Seen m_seen;
};

#endif

// Tests of the client classes against real framework clients on the in-process hub: a fixture that
// pumps the distributed center and checks that the framework's objects balance once the test's
// instruments have gone.
#ifndef ZEVRINDEVICESDK_CLIENTTESTSUPPORT_H
#define ZEVRINDEVICESDK_CLIENTTESTSUPPORT_H

#include <gtest/gtest.h>
#include <poll.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeviceCenter.h"
#include "TestInstrument.h"
#include "ZevrinDevice/ZVTesting.h"
#include "ZevrinDevice/ZevrinDevice.h"

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZevrinDevice::DeviceCenter::defaultCenter();
        m_live = ZVTestGetLiveObjectCount();
    }

    void TearDown() override
    {
        m_instruments.clear();
        pump();
        EXPECT_EQ(ZVTestGetLiveObjectCount(), m_live) << "framework objects leaked";
    }

    TestInstrument& instrument(const std::string& name, const std::string& path)
    {
        m_instruments.push_back(std::make_unique<TestInstrument>(name, path));
        return *m_instruments.back();
    }

    // Unplugs and forgets the instrument.
    void remove(TestInstrument& gone)
    {
        for (auto it = m_instruments.begin(); it != m_instruments.end(); ++it) {
            if (it->get() == &gone) {
                m_instruments.erase(it);
                return;
            }
        }
    }

    static ZVDeviceCenterRef center() { return ZVDeviceCenterGetDistributedCenter(); }

    // Passes until the condition holds, waiting on the wake-up descriptor between them.
    static bool pumpUntil(const std::function<bool()>& done, int milliseconds = 5000)
    {
        const int fd = ZVDeviceCenterGetWakeUpFileDescriptor(center());
        for (int waited = 0; waited <= milliseconds; ++waited) {
            ZVDeviceCenterRunLoopOnce(center());
            if (done())
                return true;
            pollfd p { fd, POLLIN, 0 };
            poll(&p, 1, 1);
        }
        return false;
    }

    // Passes until nothing has arrived for a few milliseconds: commands, their answers and their
    // responses take a pass each.
    static void pump()
    {
        int quiet = 0;
        for (int i = 0; i < 1000 && quiet < 5; ++i) {
            const int delivered = ZVDeviceCenterRunLoopOnce(center());
            quiet = delivered > 0 ? 0 : quiet + 1;
            if (delivered == 0) {
                pollfd p { ZVDeviceCenterGetWakeUpFileDescriptor(center()), POLLIN, 0 };
                poll(&p, 1, 1);
            }
        }
    }

    // Posts a value of any kind as the record's attribute.
    static void postAttribute(TestInstrument& instrument, const char* key, ZVTypeRef value)
    {
        ZVStringRef k = ZVStringCreateWithCString(key);
        ZVDeviceSetAttributeForKey(instrument.record(), k, value);
        ZVRelease(k);
        ZVDevicePostStatus(instrument.record());
    }

private:
    long m_live = 0;
    std::vector<std::unique_ptr<TestInstrument>> m_instruments;
};

#endif

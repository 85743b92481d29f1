#include "LowLevel/USBDevice.h"
#include "LowLevel/USBNotification.h"
#include "SimulatedFixture.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

using namespace SkarnellTest;

namespace {

// The lines the recording logging back end beside this executable wrote.
class LogRecord {
public:
    LogRecord()
        : mPath(privateFolder("log") + "/record.txt")
    {
        ::setenv("SKARNELL_LOG_RECORD", mPath.c_str(), 1);
    }
    ~LogRecord() { ::unsetenv("SKARNELL_LOG_RECORD"); }
    std::string text() const
    {
        std::ifstream in(mPath);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    int count(const std::string& line) const
    {
        const std::string all = text();
        int n = 0;
        for (std::size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + 1))
            ++n;
        return n;
    }

private:
    std::string mPath;
};

class NotificationTest : public SimulatedFixture {
protected:
    void expectCalls(std::size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return calls.size() >= n; });
    }
    USBNotification::EventCallback recorder()
    {
        return [this](const std::string& text, unsigned long value, unsigned long event) {
            std::lock_guard<std::mutex> lock(mutex);
            calls.emplace_back(text, value, event);
            changed.notify_all();
        };
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::tuple<std::string, unsigned long, unsigned long>> calls;
};

} // namespace

TEST_F(NotificationTest, OnlyNewInstrumentsWithTheIdsAreReported)
{
    LogRecord log;
    attach("1-1");
    {
        USBNotification_Linux notifier(kSkarnellVendorId, kSkarnellProductId);
        notifier.SetEventCallback(recorder());
        attach("1-9", 0x6002); // another product: nothing
        attach("1-2");
        expectCalls(1);
        // An event tick passes without a second call: the already attached one was never reported.
        notifier.SetEventCallback(USBNotification::EventCallback());
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], std::make_tuple(std::string(), 0ul, 0x2008ul));

        notifier.SetEventCallback(recorder());
        attach("1-3");
        expectCalls(2);
    } // destroyed armed
    EXPECT_EQ(log.count("USBNotification_MacOSX::RunNotificatorThread - setup"), 2);
    EXPECT_EQ(log.count("USBNotification_MacOSX::RunNotificatorThread - exit"), 1);
    EXPECT_EQ(log.count("USBNotification_MacOSX::Device attached"), 2);
}

TEST_F(NotificationTest, StopBeforeTheLoopEndsTheThread)
{
    USBNotification_Linux notifier(kSkarnellVendorId, kSkarnellProductId);
    notifier.SetEventCallback(USBNotification::EventCallback()); // idle: nothing changes
    EXPECT_FALSE(notifier.IsArmed());
    for (int i = 0; i < 20; ++i) {
        notifier.SetEventCallback(recorder());
        notifier.SetEventCallback(USBNotification::EventCallback());
        EXPECT_FALSE(notifier.IsArmed());
    }
    attach("2-1");
    EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationTest, TransportLogsItsLines)
{
    LogRecord log;
    attach("1-1");
    EXPECT_EQ(USBDevice::GetNumberOfDevices(kSkarnellVendorId, kSkarnellProductId), 1);
    USBDevice_Linux device(kSkarnellVendorId, kSkarnellProductId);
    device.Open(0);
    ByteVector reply(64);
    unsigned long count = 0;
    device.CmdType1({ 0x78, 0x22, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00, 0x02 }, 9, reply, count, kNoTimeout);
    const std::string text = log.text();
    EXPECT_NE(text.find("Tarrok.LowLevel.USBDevice|1|Found 1 device with VendorID 0x"), std::string::npos) << text;
    EXPECT_NE(text.find(" and ProductID 0x6001\n"), std::string::npos);
    EXPECT_NE(text.find("Skarnell.LowLevel.USBDevice|1|Write 9 bytes...\n"), std::string::npos);
    EXPECT_NE(text.find("Skarnell.LowLevel.USBDevice|0|78 22 41 00 42 00 00 00 02 \n"), std::string::npos);
    EXPECT_NE(text.find("|1|Start read 131072 bytes on pipe 1...\n"), std::string::npos);
}

namespace {
// A bus without hot-plug support, as libusb reports on some systems.
class NoHotplugBackend : public SimulatedUsbBackend {
public:
    bool HasHotplug() override { return false; }
};
} // namespace

TEST_F(NotificationTest, WithoutHotplugSupportArmingLogsOnceAndReportsNothing)
{
    LogRecord log;
    auto bus = std::make_shared<NoHotplugBackend>();
    UsbBackend::SetCurrent(bus);
    USBNotification_Linux notifier(kSkarnellVendorId, kSkarnellProductId);
    notifier.SetEventCallback(recorder());
    EXPECT_FALSE(notifier.IsArmed());
    bus->Attach(std::make_shared<SimulatedTk40>("3-1", store + "/3-1"));
    notifier.SetEventCallback(USBNotification::EventCallback());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log.count("Skarnell.LowLevel.USBNotification|0|"), 1);
}

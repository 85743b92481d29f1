// The plug-in base in this process on the in-process bus: the bundle's exported entries, the
// start without a run loop, announcements before attachment, polling timers and the dying guard.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "DevicePlugins/Base/DevicePlugin.h"
#include "FrameworkTestSupport.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVLog.h"

using namespace ZevrinDevice;

namespace {

const std::string kBundle = std::string(PLUGIN_TEST_PLUGINS) + "/Scripted.zvdevice";
constexpr const char* kPresent = "/sim/scripted/7";

typedef int32_t (*EntryFunction)(int32_t, const char**);
typedef ZVDictionaryRef (*CopyInfoFunction)();

void* openBundle()
{
    return dlopen((kBundle + "/Scripted.so").c_str(), RTLD_NOW | RTLD_LOCAL);
}

struct LogCapture {
    std::mutex mutex;
    std::string lines;
    static void sink(void* self, const char*, ZVLogLevel, const char* text)
    {
        auto* c = static_cast<LogCapture*>(self);
        std::lock_guard<std::mutex> hold(c->mutex);
        c->lines += text;
        c->lines += '\n';
    }
    std::string text()
    {
        std::lock_guard<std::mutex> hold(mutex);
        return lines;
    }
};

// A plug-in of this process whose disconnect can be held, to see two deaths meet.
class HeldPlugin : public DevicePlugin {
public:
    HeldPlugin(ZVStringRef path, ZVStringRef bundle)
        : DevicePlugin(path, bundle, nullptr)
    {
    }
    bool disconnect() override
    {
        ++disconnects;
        std::unique_lock<std::mutex> hold(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(hold, [&] { return !holding; });
        return true;
    }
    DevicePluginConnectResult connect() override { return 0; }
    void didPoll() override { ++polls; }

    std::atomic<int> disconnects { 0 };
    std::atomic<int> polls { 0 };
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool entered = false;
};

class InProcessPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELQUOR_SIMULATION", "1", 1);
        ZVHardwareDescriptor d {};
        d.vendor = 0x9E10;
        d.product = 0x7F00;
        std::strcpy(d.name, "Scripted");
        std::strcpy(d.path, kPresent);
        ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "scripted-7"));
        ZVLogSetSink(&LogCapture::sink, &m_log);
        ZVLogSetLevel(kZVLogLevelRuntime);
    }
    void TearDown() override
    {
        ZVLogSetSink(nullptr, nullptr);
        ZVHardwareDescriptorRemove("scripted-7");
    }
    HeldPlugin* makePlugin(const char* path = kPresent)
    {
        return new HeldPlugin(str(path).get(), str(kBundle.c_str()).get());
    }
    LogCapture m_log;
};

} // namespace

TEST_F(InProcessPluginTest, TheEntryWithOneArgumentReturnsOneAndConstructsNothing)
{
    void* bundle = openBundle();
    ASSERT_TRUE(bundle) << dlerror();
    auto entry = reinterpret_cast<EntryFunction>(dlsym(bundle, "DevicePluginEntry"));
    ASSERT_TRUE(entry);
    const long live = ZVTestGetLiveObjectCount();
    const char* args[] = { kPresent, nullptr };
    EXPECT_EQ(entry(1, args), 1);
    EXPECT_EQ(ZVTestGetLiveObjectCount(), live);
    EXPECT_EQ(m_log.text().find("DevicePlugin::DevicePlugin"), std::string::npos);
}

TEST_F(InProcessPluginTest, CopyDeviceInfoGivesAnEmptyDictionaryAndLeavesNothingAlive)
{
    void* bundle = openBundle();
    ASSERT_TRUE(bundle) << dlerror();
    auto copyInfo = reinterpret_cast<CopyInfoFunction>(dlsym(bundle, "DevicePluginCopyDeviceInfo"));
    ASSERT_TRUE(copyInfo);
    const long live = ZVTestGetLiveObjectCount();
    ZVDictionaryRef info = copyInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(ZVDictionaryGetCount(info), 0);
    EXPECT_NE(m_log.text().find("virtual ZevrinDevice::DevicePlugin::~DevicePlugin()"), std::string::npos);
    ZVRelease(info);
    EXPECT_EQ(ZVTestGetLiveObjectCount(), live);
}

TEST_F(InProcessPluginTest, WithoutARunLoopTheEntryAnswersWhetherTheHardwareIsThere)
{
    void* bundle = openBundle();
    ASSERT_TRUE(bundle) << dlerror();
    auto entry = reinterpret_cast<EntryFunction>(dlsym(bundle, "DevicePluginEntry"));
    ASSERT_TRUE(entry);
    struct Row {
        const char* path;
        const char* flag;
        int code;
    };
    for (const Row& row : { Row { kPresent, "-NoRunLoop", 0 }, Row { "/sim/scripted/absent", "-norunloop", -1020 } }) {
        const char* args[] = { row.path, kBundle.c_str(), row.flag, nullptr };
        EXPECT_EQ(entry(3, args), row.code) << row.path;
    }
    EXPECT_NE(m_log.text().find("[DevicePlugin::DevicePlugin] - no plugin info matches the hardware /sim/scripted/absent"),
        std::string::npos);
    EXPECT_NE(m_log.text().find("Device is now available"), std::string::npos);
}

TEST_F(InProcessPluginTest, BeforeAttachmentNothingIsAnnounced)
{
    HeldPlugin* plugin = makePlugin();
    plugin->announceStatus();
    EXPECT_NE(m_log.text().find("[DevicePlugin::announceStatusNoRunLoop] - Cannot annouce status at this time."),
        std::string::npos);
    for (int i = 0; i < 5; ++i)
        ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
    EXPECT_EQ(ZVDeviceCenterGetDeviceByPath(ZVDeviceCenterGetDistributedCenter(), str(kPresent).get()), nullptr);
    EXPECT_FALSE(plugin->isAttached());
}

TEST_F(InProcessPluginTest, StopThenBeginPollingLeavesOneTimerThatPollsAtOnce)
{
    HeldPlugin* plugin = makePlugin();
    const size_t before = RunLoop::main().timerCount();
    plugin->beginPolling();
    plugin->beginPolling();
    EXPECT_EQ(RunLoop::main().timerCount(), before + 1);
    plugin->stopPolling();
    EXPECT_FALSE(plugin->isPolling());
    plugin->beginPolling();
    EXPECT_TRUE(plugin->isPolling());
    EXPECT_EQ(RunLoop::main().timerCount(), before + 1);
    RunLoop::main().runOnce();
    EXPECT_EQ(plugin->polls.load(), 1);
    plugin->stopPolling();
    RunLoop::main().runOnce();
    EXPECT_EQ(RunLoop::main().timerCount(), before);
}

TEST_F(InProcessPluginTest, ASecondDeathWhileTheFirstRunsReturnsAtOnce)
{
    HeldPlugin* plugin = makePlugin();
    plugin->holding = true;
    std::thread first([&] { plugin->die_a_QuickDeath(); });
    {
        std::unique_lock<std::mutex> hold(plugin->mutex);
        plugin->changed.wait(hold, [&] { return plugin->entered; });
    }
    plugin->die_a_QuickDeath();
    EXPECT_EQ(plugin->disconnects.load(), 1);
    {
        std::lock_guard<std::mutex> hold(plugin->mutex);
        plugin->holding = false;
    }
    plugin->changed.notify_all();
    first.join();
    EXPECT_EQ(plugin->disconnects.load(), 1);
    EXPECT_NE(m_log.text().find("[DevicePlugin::die_a_QuickDeath] - OUT"), std::string::npos);
}

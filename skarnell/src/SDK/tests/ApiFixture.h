// The SK API against simulated instruments in the process: a fresh handle table, manager and error
// record for each test, and a collector of device messages that waits on conditions.
#ifndef SKARNELL_SDK_TESTS_APIFIXTURE_H
#define SKARNELL_SDK_TESTS_APIFIXTURE_H

#include "LowLevel/tests/SimulatedFixture.h"
#include "SDK/SkarnellDeviceManager.h"
#include "skarnell/SK_API.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace SkarnellTest {

struct DeviceMessage {
    int message;
    std::string text;
    std::uint32_t value;
    void* context;
};

// A failure guard only: every wait ends as soon as its condition holds.
constexpr std::chrono::seconds kPatience { 60 };

class MessageLog {
public:
    void add(DeviceMessage message)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mMessages.push_back(std::move(message));
        mChanged.notify_all();
    }
    // Waits until count messages arrived; returns them.
    std::vector<DeviceMessage> waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait_for(lock, kPatience, [&] { return mMessages.size() >= count; });
        return mMessages;
    }
    std::vector<DeviceMessage> all()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mMessages;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<DeviceMessage> mMessages;
};

struct ErrorCall {
    std::string function;
    SK_ResultType result;
    std::string message;
};

class ApiFixture : public SimulatedFixture {
protected:
    void SetUp() override
    {
        SimulatedFixture::SetUp();
        SK_GetDeviceCount();
        SK_SetOption("Reset", "All");
    }
    void TearDown() override
    {
        SK_RemoveDeviceMessageHandler(nullptr);
        SK_RemoveErrorHandler(nullptr);
        SK_SetOption("Reset", "All");
        SK_GetDeviceCount();
        SimulatedFixture::TearDown();
    }

    static std::string option(const char* key)
    {
        unsigned char text[4096] = {};
        SK_GetOption(key, text);
        return reinterpret_cast<const char*>(text);
    }
    static std::string lastErrorText() { return option("LastErrorText"); }

    static void collect(SK_DeviceMessage message, const char* text, std::uint32_t value, void* context)
    {
        static_cast<MessageLog*>(context)->add({ message, text ? text : "", value, context });
    }
    static void recordError(const char* function, SK_ResultType result, const char* message, void* context)
    {
        static_cast<std::vector<ErrorCall>*>(context)->push_back({ function, result, message });
    }
};

} // namespace SkarnellTest

#endif

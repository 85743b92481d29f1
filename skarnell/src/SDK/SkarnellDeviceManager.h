// The process-wide owner of the open instruments: one SkarnellDevice per context (the global
// "DeviceType"), opened lazily and reopened after the instrument's removal; the global properties;
// and the device-message thread that hands instrument and attach events to the host's callbacks.
#ifndef SKARNELL_SDK_SKARNELLDEVICEMANAGER_H
#define SKARNELL_SDK_SKARNELLDEVICEMANAGER_H

#include "LowLevel/USBNotification.h"
#include "SDK/SkarnellDevice.h"
#include "SDK/VersionRecord.h"
#include "Utilities/BoostHelpers/BoundedBuffer.h"
#include "Utilities/BoostHelpers/ReadWriteMutex.h"
#include "Utilities/Configuration/Properties.h"
#include "skarnell/SK_API.h"

#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Korvath::DeviceDriver::Skarnell::SDK {

class SkarnellDeviceManager : public std::enable_shared_from_this<SkarnellDeviceManager> {
public:
    using Message = std::pair<SK_DeviceMessage, std::string>;
    using MessageQueue = Korvath::Utilities::BoostHelpers::BoundedBuffer<Message>;

    static constexpr unsigned kMessageQueueCapacity = 50;
    static constexpr const char* kResetTokenText = "LastSkarnellEver";

    static std::shared_ptr<SkarnellDeviceManager> Instance();
    static int Destroy();
    static int Reset();
    static void InitGlobalProperties();
    static std::string USBConnections();
    static std::string PropertiesDump();
    static int Translate(const std::string& text);
    static bool ValidateContextValue(const std::string& text);
    // The device message of an event code; false for a code that is dropped.
    static bool MapEvent(unsigned long code, SK_DeviceMessage& message);

    ~SkarnellDeviceManager();
    SkarnellDeviceManager(const SkarnellDeviceManager&) = delete;
    SkarnellDeviceManager& operator=(const SkarnellDeviceManager&) = delete;

    int GetContext() const;
    // 0 when the instrument of the current context is open (opening it if needed), 40 when its
    // "ChipId" request failed, 2 (or the opening's exception) when it could not be opened.
    int IsActiveDeviceConnected(bool throwOnError);
    // Throws 0x3081 "No device connected" when there is none.
    std::shared_ptr<SkarnellDevice> ActiveDevice();
    void Reset(const std::string& text);

    void EventCallback(const std::string& text, unsigned long value, unsigned long code);
    SK_ResultType AddDeviceMessageHandler(DeviceMessageCallback callback, void* context);
    SK_ResultType RemoveDeviceMessageHandler(DeviceMessageCallback callback);
    void StartMessageThread();
    void StopMessageThread();
    void MessageThread();
    void MessageThreadInternal();

    // For tests: whether the message thread runs, and how many contexts are open.
    bool HasMessageThread();
    std::size_t OpenDeviceCount();

private:
    SkarnellDeviceManager();
    std::shared_ptr<SkarnellDevice> findDevice(int context);

    std::map<DeviceMessageCallback, void*> mMessageHandlers;
    Korvath::Utilities::BoostHelpers::ReadWriteMutex mMessageHandlersLock;
    std::shared_ptr<LowLevel::USBNotification> mUsbNotification;
    std::shared_ptr<boost::thread> mMessageThread;
    boost::mutex mThreadMutex;
    std::atomic<bool> mStopping { false };
    std::shared_ptr<MessageQueue> mMessageQueue;
    std::shared_ptr<Utilities::Configuration::Properties> mManagerProperties;
    std::map<int, std::shared_ptr<SkarnellDevice>> mDevices;
    // Guards mDevices and mManagerProperties: the event threads read, openers and removers write.
    // Never held while a device goes (its event thread may wait for the read side) nor while a
    // message is queued.
    Korvath::Utilities::BoostHelpers::ReadWriteMutex mDevicesLock;

    static std::shared_ptr<SkarnellDeviceManager> mDeviceManager;
};

// The library's termination function.
void LibraryTermFunc();

// The version record routines on the active device of the current context.
SK_ResultType readVersionFromDevice();
SK_ResultType writeVersionToDevice(VersionHelper record);

} // namespace Korvath::DeviceDriver::Skarnell::SDK

#endif

#include "SDK/SkarnellDeviceManager.h"

#include "LowLevel/LowLevelInterface.h"
#include "LowLevel/SkarnellProtocol.h"
#include "SDK/InterfaceLogger.h"
#include "Utilities/SkarnellException.h"

#include <boost/lexical_cast.hpp>

#include <array>
#include <cstdio>
#include <mutex>
#include <vector>

namespace Korvath::DeviceDriver::Skarnell::SDK {

using Korvath::Utilities::BoostHelpers::ReadLock;
using Korvath::Utilities::BoostHelpers::WriteLock;
using Utilities::Configuration::Properties;

namespace {

constexpr const char* kDeviceTypePrefix = "Skarnell";
constexpr unsigned long kEventAttached = 0x2008;
constexpr unsigned long kEventRemoved = 0x2009;

// Instance, Destroy and Reset exchange the one manager under this lock.
std::mutex& managerMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct EventMapping {
    unsigned long first;
    unsigned long last;
    int message;
    int step;
};

// Event codes and the message each gives; a range maps first + n to message + step * n.
constexpr std::array<EventMapping, 27> kEventTable { {
    { 1, 1, eDeviceButtonPressed, 0 },
    { 0x2201, 0x2201, eDeviceButtonPressed, 0 },
    { 0, 0, eDeviceButtonReleased, 0 },
    { 0x2009, 0x2009, eDeviceDisconnected, 0 },
    { 0x2008, 0x2008, eDeviceAttached, 0 },
    { 0x2203, 0x2203, eMeasurementStarted, 0 },
    { 0x2204, 0x2204, eMeasurementDataAvailable, 0 },
    { 0x2206, 0x2206, ePreviewOn, 0 },
    { 0x2207, 0x2207, ePreviewOff, 0 },
    { 11, 11, eEnterBootLoader, 0 },
    { 12, 12, eLeaveBootLoader, 0 },
    { 0x2250, 0x2250, eApertureChanged, 0 },
    { 0x2251, 0x2251, eDeviceModeChanged, 0 },
    { 0x2252, 0x2252, eCalibrationStarted, 0 },
    { 0x2253, 0x2253, eCalibrationFinished, 0 },
    { 0x2254, 0x2254, eCalibrationExpired, 0 },
    { 0x2255, 0x2255, eCalibrationFailed, 0 },
    { 0x2256, 0x2256, eDeviceNotCalibrated, 0 },
    { 0x2257, 0x2257, eAmbientLightDetected, 0 },
    { 0x2258, 0x2258, eWhiteTileNotOpen, 0 },
    { 0x2208, 0x2208, eMeasurementComplete, 0 },
    { 0x2210, 0x2217, 30, 2 },
    { 0x2220, 0x2227, 31, 2 },
    { 99, 99, eUnknownDeviceEvent, 0 },
    { 0x100, 0x100, eUnknownDeviceEvent, 0 },
    { 0x2202, 0x2202, eUnknownDeviceEvent, 0 },
    { 0x2205, 0x2205, eUnknownDeviceEvent, 0 },
} };

} // namespace

std::shared_ptr<SkarnellDeviceManager> SkarnellDeviceManager::mDeviceManager;

namespace {

// Set just before the static above is destroyed at exit, so that the library's termination
// function, which may run after it, never releases the manager a second time.
bool gManagerStaticGone = false;
struct ManagerStaticWatch {
    ~ManagerStaticWatch() { gManagerStaticGone = true; }
} gManagerStaticWatch;

} // namespace

SkarnellDeviceManager::SkarnellDeviceManager()
    : mUsbNotification(LowLevel::USBNotification::Instance())
{
}

SkarnellDeviceManager::~SkarnellDeviceManager()
{
    mStopping = true;
    {
        WriteLock lock(mMessageHandlersLock);
        mMessageHandlers.clear();
    }
    StopMessageThread();
    mUsbNotification.reset();
    std::map<int, std::shared_ptr<SkarnellDevice>> devices;
    {
        WriteLock lock(mDevicesLock);
        devices.swap(mDevices);
    }
    // A device a caller still holds must not call into a manager that is gone.
    for (auto& entry : devices)
        entry.second->Interface().SetEventCallback(LowLevel::LowLevelInterface::EventCallback());
    devices.clear();
    WriteLock lock(mDevicesLock);
    mManagerProperties.reset();
}

std::shared_ptr<SkarnellDeviceManager> SkarnellDeviceManager::Instance()
{
    std::lock_guard<std::mutex> lock(managerMutex());
    if (gManagerStaticGone)
        SKARNELL_THROW(0x3081, "No device connected");
    if (!mDeviceManager) {
        std::shared_ptr<SkarnellDeviceManager> manager(new SkarnellDeviceManager());
        InitGlobalProperties();
        mDeviceManager = std::move(manager);
    }
    return mDeviceManager;
}

int SkarnellDeviceManager::Destroy()
{
    std::shared_ptr<SkarnellDeviceManager> released;
    {
        std::lock_guard<std::mutex> lock(managerMutex());
        if (gManagerStaticGone)
            return 0;
        released.swap(mDeviceManager);
    }
    // The manager goes here when this was its last holder, outside the lock: its destructor waits
    // for threads that may ask for the instance.
    released.reset();
    return 0;
}

int SkarnellDeviceManager::Reset()
{
    return Destroy();
}

void SkarnellDeviceManager::InitGlobalProperties()
{
    const std::shared_ptr<Properties> global = Properties::GlobalProperties();
    const std::string version = "0.1.1  Build 94504  ";
    global->AddProperty<std::string>("SDKVersion", version, true);
    global->AddProperty<std::string>("SDKVersionMajor", "0", true);
    global->AddProperty<std::string>("SDKVersionMinor", "1", true);
    global->AddProperty<std::string>("SDKVersionRevision", "1", true);
    global->AddProperty<std::string>("SDKVersionBuild", "94504", true);
    global->AddProperty<std::string>("SDKVersionSuffix", "", true);
    global->AddProperty<std::string>("UsbConnections", std::function<std::string()>(&USBConnections),
        std::function<void(const std::string&)>(), false);
    global->AddProperty<std::string>("PropertiesDump", std::function<std::string()>(&PropertiesDump),
        std::function<void(const std::string&)>(), false);
    global->AddPropertyWithCheck<std::string>("DeviceType", kDeviceTypePrefix, &ValidateContextValue);
    Utilities::InterfaceLogger logger("Skarnell.SDK.SkarnellDeviceManager");
    logger.LogText("SDKVersion: " + version);
}

std::string SkarnellDeviceManager::USBConnections()
{
    return std::to_string(LowLevel::SkarnellProtocol::GetNumberOfDevices());
}

std::string SkarnellDeviceManager::PropertiesDump()
{
    return Properties::Dump();
}

int SkarnellDeviceManager::Translate(const std::string& text)
{
    const std::string prefix = kDeviceTypePrefix;
    if (text == prefix)
        return 0;
    if (text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0)
        return boost::lexical_cast<int>(text.substr(prefix.size()));
    SKARNELL_THROW(0x3083, "Unsupported device type: " + text);
}

bool SkarnellDeviceManager::ValidateContextValue(const std::string& text)
{
    if (static_cast<unsigned>(Translate(text)) < 128)
        return true;
    SKARNELL_THROW(0x3083, "Unsupported device context: " + text);
}

bool SkarnellDeviceManager::MapEvent(unsigned long code, SK_DeviceMessage& message)
{
    for (const EventMapping& entry : kEventTable) {
        if (code >= entry.first && code <= entry.last) {
            message = static_cast<SK_DeviceMessage>(entry.message + entry.step * static_cast<int>(code - entry.first));
            return true;
        }
    }
    return false;
}

int SkarnellDeviceManager::GetContext() const
{
    return Translate(Properties::GlobalProperties()->GetValue<std::string>("DeviceType"));
}

std::shared_ptr<SkarnellDevice> SkarnellDeviceManager::findDevice(int context)
{
    ReadLock lock(mDevicesLock);
    const auto found = mDevices.find(context);
    return found == mDevices.end() ? nullptr : found->second;
}

int SkarnellDeviceManager::IsActiveDeviceConnected(bool throwOnError)
{
    const int context = GetContext();
    std::shared_ptr<SkarnellDevice> old;
    {
        WriteLock lock(mDevicesLock);
        const auto found = mDevices.find(context);
        if (found != mDevices.end()) {
            if (!found->second->IsDisconnected())
                return 0;
            old = found->second;
            mDevices.erase(found);
        }
    }
    // The removed device goes outside the lock: its event thread may be waiting for the read side.
    old.reset();
    std::shared_ptr<LowLevel::LowLevelInterface> lowLevel;
    std::shared_ptr<Properties> previous;
    int result = 40;
    try {
        // Under the write side: the property sets join groups that the event threads look through.
        WriteLock lock(mDevicesLock);
        lowLevel = std::make_shared<LowLevel::LowLevelInterface>(static_cast<std::uint16_t>(context));
        auto device = std::make_shared<SkarnellDevice>(lowLevel);
        mDevices[context] = device;
        auto managerProperties = std::make_shared<Properties>(&lowLevel->GetProperties(), "SkarnellDeviceManager");
        managerProperties->AddProperty<std::string>("Reset", std::function<std::string()>(),
            std::function<void(const std::string&)>([this](const std::string& text) { Reset(text); }), true);
        previous.swap(mManagerProperties);
        mManagerProperties = managerProperties;
        std::string chipId;
        if (lowLevel->GetInfo("ChipId", chipId) == LowLevel::kStatusSuccess) {
            managerProperties->SetValue("SerialNumber", chipId.c_str());
            result = 0;
        }
    } catch (const SkarnellException&) {
        {
            WriteLock lock(mDevicesLock);
            const auto found = mDevices.find(context);
            if (found != mDevices.end()) {
                old = found->second;
                mDevices.erase(found);
            }
        }
        old.reset();
        lowLevel.reset();
        if (throwOnError)
            throw;
        return SK_RESULT_NO_DEVICE;
    }
    previous.reset();
    // Last: the event thread tags its events with the serial number it finds at its start.
    lowLevel->SetEventCallback([this](const std::string& text, unsigned long value, unsigned long code) {
        EventCallback(text, value, code);
    });
    return result;
}

std::shared_ptr<SkarnellDevice> SkarnellDeviceManager::ActiveDevice()
{
    if (IsActiveDeviceConnected(false) != 0)
        SKARNELL_THROW(0x3081, "No device connected");
    std::shared_ptr<SkarnellDevice> device = findDevice(GetContext());
    if (!device)
        SKARNELL_THROW(0x3081, "No device connected");
    return device;
}

void SkarnellDeviceManager::Reset(const std::string& text)
{
    int context = 0;
    try {
        context = Translate(text);
    } catch (...) {
        SKARNELL_THROW(0x3082, "Unsupported type for option SK_RESET");
    }
    std::shared_ptr<SkarnellDevice> removed;
    {
        WriteLock lock(mDevicesLock);
        const auto found = mDevices.find(context);
        if (found == mDevices.end())
            return;
        removed = found->second;
        mDevices.erase(found);
    }
}

void SkarnellDeviceManager::EventCallback(const std::string& text, unsigned long, unsigned long code)
{
    SK_DeviceMessage message {};
    {
        ReadLock lock(mDevicesLock);
        SkarnellDevice* device = nullptr;
        for (const auto& entry : mDevices) {
            std::string serial;
            try {
                serial = entry.second->GetOption("SerialNumber");
            } catch (...) {
                continue;
            }
            if (serial == text) {
                device = entry.second.get();
                break;
            }
        }
        if (code != kEventAttached && !device)
            return;
        if (code == kEventRemoved)
            device->MarkDisconnected();
    }
    if (!MapEvent(code, message))
        return;
    if (mStopping)
        return;
    // The queue lives while this producer holds it, also when the thread is stopped meanwhile.
    const std::shared_ptr<MessageQueue> queue = std::atomic_load(&mMessageQueue);
    if (queue && !mStopping)
        queue->Push(Message(message, text));
}

SK_ResultType SkarnellDeviceManager::AddDeviceMessageHandler(DeviceMessageCallback callback, void* context)
{
    if (!callback)
        return SK_RESULT_BAD_PARAMETER;
    {
        WriteLock lock(mMessageHandlersLock);
        mMessageHandlers[callback] = context;
    }
    StartMessageThread();
    return SK_SUCCESS;
}

SK_ResultType SkarnellDeviceManager::RemoveDeviceMessageHandler(DeviceMessageCallback callback)
{
    {
        WriteLock lock(mMessageHandlersLock);
        if (callback)
            mMessageHandlers.erase(callback);
        else
            mMessageHandlers.clear();
    }
    bool empty = false;
    {
        ReadLock lock(mMessageHandlersLock);
        empty = mMessageHandlers.empty();
    }
    if (empty)
        StopMessageThread();
    return SK_SUCCESS;
}

void SkarnellDeviceManager::StartMessageThread()
{
    boost::lock_guard<boost::mutex> lock(mThreadMutex);
    if (mMessageThread)
        return;
    mStopping = false;
    std::atomic_store(&mMessageQueue, std::make_shared<MessageQueue>(kMessageQueueCapacity));
    mMessageThread = std::make_shared<boost::thread>([this] { MessageThread(); });
    mUsbNotification->SetEventCallback([this](const std::string& text, unsigned long value, unsigned long code) {
        EventCallback(text, value, code);
    });
}

void SkarnellDeviceManager::StopMessageThread()
{
    boost::lock_guard<boost::mutex> lock(mThreadMutex);
    if (!mMessageThread)
        return;
    mStopping = true;
    if (mUsbNotification)
        mUsbNotification->SetEventCallback(LowLevel::USBNotification::EventCallback());
    const std::shared_ptr<MessageQueue> queue = std::atomic_load(&mMessageQueue);
    if (queue)
        queue->PushResetToken(Message(static_cast<SK_DeviceMessage>(-1), kResetTokenText));
    boost::this_thread::yield();
    if (mMessageThread->get_id() == boost::this_thread::get_id())
        // Stopped from a callback: the loop ends after it without touching the manager again.
        mMessageThread->detach();
    else
        mMessageThread->join();
    mMessageThread.reset();
    std::atomic_store(&mMessageQueue, std::shared_ptr<MessageQueue>());
}

void SkarnellDeviceManager::MessageThread()
{
    try {
        MessageThreadInternal();
    } catch (...) {
    }
}

void SkarnellDeviceManager::MessageThreadInternal()
{
    const std::weak_ptr<SkarnellDeviceManager> self = weak_from_this();
    const std::shared_ptr<MessageQueue> queue = std::atomic_load(&mMessageQueue);
    if (!queue)
        return;
    while (!mStopping) {
        const Message message = queue->Pop();
        if (message.second == kResetTokenText || mStopping)
            return;
        // Held while the callbacks run: a callback that drops the manager's last other holder
        // must not destroy it under this loop.
        std::shared_ptr<SkarnellDeviceManager> keep = self.lock();
        if (!keep)
            return;
        {
            ReadLock lock(mMessageHandlersLock);
            for (const auto& entry : mMessageHandlers) {
                if (mStopping)
                    break;
                if (message.first == eDeviceAttached)
                    entry.first(eDeviceAttached, "unknown", 0, entry.second);
                else
                    entry.first(message.first, message.second.c_str(), 1, entry.second);
            }
        }
        keep.reset();
        // When that was the last holder the manager is gone now and this thread detached.
        if (self.expired())
            return;
    }
}

bool SkarnellDeviceManager::HasMessageThread()
{
    boost::lock_guard<boost::mutex> lock(mThreadMutex);
    return mMessageThread != nullptr;
}

std::size_t SkarnellDeviceManager::OpenDeviceCount()
{
    ReadLock lock(mDevicesLock);
    return mDevices.size();
}

void LibraryTermFunc()
{
    try {
        SkarnellDeviceManager::Reset();
    } catch (...) {
    }
}

SK_ResultType readVersionFromDevice()
{
    return readVersionFromDevice(SkarnellDeviceManager::Instance()->ActiveDevice()->Interface());
}

SK_ResultType writeVersionToDevice(VersionHelper record)
{
    return writeVersionToDevice(SkarnellDeviceManager::Instance()->ActiveDevice()->Interface(), std::move(record));
}

} // namespace Korvath::DeviceDriver::Skarnell::SDK

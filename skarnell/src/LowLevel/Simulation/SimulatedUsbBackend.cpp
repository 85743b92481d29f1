#include "LowLevel/Simulation/SimulatedUsbBackend.h"

#include <ZevrinDevice/ZVHardware.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

namespace {

class SimulatedHandle : public UsbHandle {
public:
    explicit SimulatedHandle(std::shared_ptr<SimulatedTk40> instrument)
        : mInstrument(std::move(instrument))
    {
    }
    ~SimulatedHandle() override { Close(); }

    IOReturnCode SetFirstConfiguration() override
    {
        return mInstrument->Attached() ? kIOReturnSuccess : kIOReturnNotResponding;
    }
    IOReturnCode ClaimInterface() override
    {
        if (!mInstrument->Attached())
            return kIOReturnNotResponding;
        if (!mInstrument->Claim())
            return kIOReturnExclusiveAccess;
        mClaimed = true;
        return kIOReturnSuccess;
    }
    IOReturnCode Control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
        Byte*, std::uint16_t, unsigned, std::size_t& transferred) override
    {
        transferred = 0;
        return mInstrument->Control(requestType, request, value, index);
    }
    IOReturnCode Bulk(int pipe, Byte* data, std::size_t length, unsigned, std::size_t& transferred) override
    {
        transferred = 0;
        if (pipe == 2) {
            const IOReturnCode result = mInstrument->BulkOut(data, length);
            if (result == kIOReturnSuccess)
                transferred = length;
            return result;
        }
        if (pipe == 1)
            return mInstrument->BulkIn(data, length, transferred);
        return kIOReturnBadArgument;
    }
    IOReturnCode InterruptRead(int pipe, Byte* data, std::size_t length, std::size_t& transferred) override
    {
        transferred = 0;
        if (pipe != 3)
            return kIOReturnBadArgument;
        return mInstrument->InterruptRead(data, length, transferred);
    }
    IOReturnCode AbortPipe(int pipe) override
    {
        if (!mInstrument->Attached())
            return kIOReturnNotResponding;
        if (pipe == 3)
            mInstrument->AbortInterrupt();
        return kIOReturnSuccess;
    }
    IOReturnCode ClearHalt(int) override
    {
        if (!mInstrument->Attached())
            return kIOReturnNotResponding;
        mInstrument->ClearHalt();
        return kIOReturnSuccess;
    }
    void Close() override
    {
        if (mClaimed)
            mInstrument->Release();
        mClaimed = false;
    }

private:
    std::shared_ptr<SimulatedTk40> mInstrument;
    bool mClaimed = false;
};

// A descriptor path as one folder name: "/" and leading dots cannot climb out of the store.
std::string storeName(const std::string& path)
{
    std::string name;
    for (char c : path)
        name += (c == '/' || c == '\\') ? '_' : c;
    while (!name.empty() && name.front() == '.')
        name.front() = '_';
    return name.empty() ? "_" : name;
}

// A test's ".control" line "absent": the descriptor is there, the instrument is not.
bool absentInStore(const std::string& store)
{
    std::ifstream control(store + "/.control", std::ios::binary);
    std::string text;
    // A control file is a few lines; a larger one is not a test's.
    char buffer[4096];
    control.read(buffer, sizeof buffer);
    text.assign(buffer, static_cast<std::size_t>(control.gcount()));
    return ParseSimulationControl(text).absent;
}

} // namespace

SimulatedUsbBackend::SimulatedUsbBackend(std::string hardwareFolder, std::string storeFolder)
    : mHardwareFolder(std::move(hardwareFolder))
    , mStoreFolder(std::move(storeFolder))
{
}

void SimulatedUsbBackend::attachLocked(std::shared_ptr<SimulatedTk40> instrument)
{
    for (const auto& [id, registration] : mRegistrations)
        if (registration.vendor == instrument->Vendor() && registration.product == instrument->Product())
            mArrivals.push_back(registration.callback);
    mInstruments.push_back(std::move(instrument));
    mChanged.notify_all();
}

void SimulatedUsbBackend::Attach(std::shared_ptr<SimulatedTk40> instrument)
{
    std::lock_guard<std::mutex> lock(mMutex);
    attachLocked(std::move(instrument));
}

void SimulatedUsbBackend::Detach(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = std::find_if(mInstruments.begin(), mInstruments.end(),
        [&path](const std::shared_ptr<SimulatedTk40>& instrument) { return instrument->Path() == path; });
    if (found == mInstruments.end())
        return;
    (*found)->Detach();
    mInstruments.erase(found);
}

std::shared_ptr<SimulatedTk40> SimulatedUsbBackend::Find(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& instrument : mInstruments)
        if (instrument->Path() == path)
            return instrument;
    return nullptr;
}

void SimulatedUsbBackend::syncWithFolder()
{
    if (mHardwareFolder.empty())
        return;
    std::vector<std::pair<std::string, ZVHardwareDescriptor>> present;
    if (DIR* folder = ::opendir(mHardwareFolder.c_str())) {
        while (dirent* entry = ::readdir(folder)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string file = mHardwareFolder + "/" + entry->d_name;
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0)
                continue;
            struct stat info { };
            char text[kZVHardwareDescriptorMaxBytes + 1];
            ssize_t length = -1;
            if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kZVHardwareDescriptorMaxBytes)
                length = ::read(fd, text, kZVHardwareDescriptorMaxBytes);
            ::close(fd);
            ZVHardwareDescriptor descriptor {};
            if (length >= 0 && ZVHardwareDescriptorParse(text, static_cast<std::size_t>(length), &descriptor)
                && descriptor.vendor == kSkarnellVendorId && descriptor.product == kSkarnellProductId)
                present.emplace_back(descriptor.path, descriptor);
        }
        ::closedir(folder);
    }
    // In path order, whatever order the folder lists them in: an instrument's index stays put.
    std::sort(present.begin(), present.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    std::lock_guard<std::mutex> lock(mMutex);
    std::set<std::string> paths;
    for (const auto& entry : present) {
        const std::string& path = entry.first;
        paths.insert(path);
        const bool known = std::any_of(mInstruments.begin(), mInstruments.end(),
            [&](const std::shared_ptr<SimulatedTk40>& instrument) { return instrument->Path() == path; });
        if (!known && !absentInStore(mStoreFolder + "/" + storeName(path)))
            attachLocked(std::make_shared<SimulatedTk40>(path, mStoreFolder + "/" + storeName(path)));
    }
    for (auto it = mInstruments.begin(); it != mInstruments.end();) {
        if (paths.count((*it)->Path()) == 0 && !(*it)->Lingers()) {
            (*it)->Detach();
            it = mInstruments.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<UsbDeviceEntry> SimulatedUsbBackend::Devices(long vendor, long product)
{
    syncWithFolder();
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<UsbDeviceEntry> found;
    for (const auto& instrument : mInstruments)
        if (instrument->Vendor() == vendor && instrument->Product() == product)
            found.push_back({ instrument->Path(), instrument->Vendor(), instrument->Product() });
    return found;
}

IOReturnCode SimulatedUsbBackend::Open(
    const std::string& path, std::unique_ptr<UsbHandle>& handle, long& vendor, long& product)
{
    const std::shared_ptr<SimulatedTk40> instrument = Find(path);
    if (!instrument)
        return kIOReturnNotResponding;
    vendor = instrument->Vendor();
    product = instrument->Product();
    handle = std::make_unique<SimulatedHandle>(instrument);
    return kIOReturnSuccess;
}

int SimulatedUsbBackend::RegisterArrival(long vendor, long product, ArrivalCallback callback)
{
    syncWithFolder();
    std::lock_guard<std::mutex> lock(mMutex);
    const int id = mNextRegistration++;
    mRegistrations[id] = { vendor, product, std::make_shared<ArrivalCallback>(std::move(callback)) };
    return id;
}

void SimulatedUsbBackend::DeregisterArrival(int id)
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mRegistrations.find(id);
    if (found == mRegistrations.end())
        return;
    const std::shared_ptr<ArrivalCallback> callback = found->second.callback;
    mRegistrations.erase(found);
    mArrivals.erase(std::remove(mArrivals.begin(), mArrivals.end(), callback), mArrivals.end());
}

void SimulatedUsbBackend::HandleEvents(int timeoutMs)
{
    syncWithFolder();
    std::vector<std::shared_ptr<ArrivalCallback>> due;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait_for(
            lock, std::chrono::milliseconds(timeoutMs), [this] { return mInterrupted || !mArrivals.empty(); });
        mInterrupted = false;
        due.assign(mArrivals.begin(), mArrivals.end());
        mArrivals.clear();
    }
    for (const auto& callback : due)
        (*callback)();
}

bool SimulatedUsbBackend::IdentifierReadable(const std::string& path)
{
    const std::shared_ptr<SimulatedTk40> instrument = Find(path);
    return !instrument || instrument->IdentifierReadable();
}

void SimulatedUsbBackend::InterruptEventHandler()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mInterrupted = true;
    mChanged.notify_all();
}

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

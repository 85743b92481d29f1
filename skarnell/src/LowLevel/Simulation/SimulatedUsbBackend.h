// The in-process USB backend: simulated TK40s attached and detached at run time. With a hardware
// folder it follows the daemon's descriptor files there: a descriptor with the instrument's ids is
// an attached instrument, removing it a detach.
#ifndef SKARNELL_LOWLEVEL_SIMULATION_SIMULATEDUSBBACKEND_H
#define SKARNELL_LOWLEVEL_SIMULATION_SIMULATEDUSBBACKEND_H

#include "LowLevel/Simulation/SimulatedTk40.h"
#include "LowLevel/UsbBackend.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

class SimulatedUsbBackend : public UsbBackend {
public:
    SimulatedUsbBackend() = default;
    // Follows the descriptors in hardwareFolder; each instrument keeps its files in
    // storeFolder/<descriptor path>.
    SimulatedUsbBackend(std::string hardwareFolder, std::string storeFolder);

    void Attach(std::shared_ptr<SimulatedTk40> instrument);
    void Detach(const std::string& path);
    std::shared_ptr<SimulatedTk40> Find(const std::string& path);

    std::vector<UsbDeviceEntry> Devices(long vendor, long product) override;
    IOReturnCode Open(
        const std::string& path, std::unique_ptr<UsbHandle>& handle, long& vendor, long& product) override;
    bool HasHotplug() override { return true; }
    int RegisterArrival(long vendor, long product, ArrivalCallback callback) override;
    void DeregisterArrival(int id) override;
    void HandleEvents(int timeoutMs) override;
    void InterruptEventHandler() override;
    bool IdentifierReadable(const std::string& path) override;

private:
    struct Registration {
        long vendor;
        long product;
        std::shared_ptr<ArrivalCallback> callback;
    };
    void syncWithFolder();
    void attachLocked(std::shared_ptr<SimulatedTk40> instrument);

    std::string mHardwareFolder;
    std::string mStoreFolder;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::shared_ptr<SimulatedTk40>> mInstruments;
    std::map<int, Registration> mRegistrations;
    int mNextRegistration = 1;
    std::deque<std::shared_ptr<ArrivalCallback>> mArrivals;
    bool mInterrupted = false;
};

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif

// Simulated pods and adapter cables on the pod transport's USB seam. Under simulation one pod
// stands for each descriptor in the device daemon's simulated hardware folder, under the
// descriptor's sysfs name; writing a descriptor attaches it, removing it detaches it. Tests attach
// pods directly.
#ifndef MERIDEL_SIMULATEDUSBBACKEND_H
#define MERIDEL_SIMULATEDUSBBACKEND_H

#include "SimulatedI2CBus.h"
#include "UsbTransport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace meridel::sim {

// A pod that takes its frame one byte per request and answers in the last request's data stage:
// command 0 with its version text, every other command with its code.
class SimulatedPod {
public:
    explicit SimulatedPod(std::string version = "SIMPOD");
    virtual ~SimulatedPod() = default;
    // One control request of the transport; 8 bytes of data stage.
    int request(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data, uint16_t length);

    int busyClaims = 0; // claims answered busy before one succeeds
    struct Request {
        uint8_t type, request;
        uint16_t value, index;
    };
    std::vector<Request> requests;

protected:
    // The payload (at most 6 bytes) that answers a whole frame.
    virtual std::vector<uint8_t> answer(const std::vector<uint8_t>& frame);

private:
    std::string m_version;
    std::vector<uint8_t> m_frame;
};

// The DDC/CI adapter cable: raw I2C primitives (start, stop, write byte, read byte) on a simulated
// bus, the status command with its type letters and the pass-through mode.
class SimulatedEnableCable : public SimulatedPod {
public:
    explicit SimulatedEnableCable(std::shared_ptr<SimulatedI2CBus> bus, std::string typeLetters = "EnC");
    int passThroughMode = -1;

protected:
    std::vector<uint8_t> answer(const std::vector<uint8_t>& frame) override;

private:
    void finishWrite();
    std::shared_ptr<SimulatedI2CBus> m_bus;
    std::string m_type;
    bool m_expectAddress = false;
    int m_address = -1;
    std::vector<uint8_t> m_written;
    std::vector<uint8_t> m_read;
    size_t m_readAt = 0;
};

class SimulatedUsbBackend : public pod::UsbBackend {
public:
    // With fromHardwareFolder the devices are the descriptors of the daemon's simulated folder.
    explicit SimulatedUsbBackend(bool fromHardwareFolder = false);
    void attach(const pod::UsbDeviceInfo& info, std::shared_ptr<SimulatedPod> pod);
    std::shared_ptr<SimulatedPod> pod(const std::string& sysfsName);

    std::vector<pod::UsbDeviceInfo> devices() override;
    int open(const pod::UsbDeviceInfo& device) override;
    int claimInterface(int handle, int interfaceNumber) override;
    void releaseInterface(int handle, int interfaceNumber) override;
    void close(int handle) override;
    int control(int handle, uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
        uint16_t length, unsigned timeoutMs) override;
    std::string devicePath(const pod::UsbDeviceInfo& device) override;

    int openHandles() const { return static_cast<int>(m_open.size()); }

    // "B-P1.P2" to bus and ports; false for another form.
    static bool parseSysfsName(const std::string& name, pod::UsbDeviceInfo& info);

private:
    void refreshFromFolder();
    bool m_fromFolder;
    std::map<std::string, std::pair<pod::UsbDeviceInfo, std::shared_ptr<SimulatedPod>>> m_devices;
    std::map<int, std::string> m_open;
    int m_next = 1;
};

// The factory the library's simulation registers: the folder-driven backend when simulation is on.
std::shared_ptr<pod::UsbBackend> simulatedUsbBackendWhenOn();

} // namespace meridel::sim

#endif

// A small plug-in-side client for the framework's tests: it publishes a record for one hardware path,
// records the commands it receives and answers them, all through the framework's plug-in calls on a
// client center of its own.
#ifndef VELQUOR_TESTSUPPORT_TESTINSTRUMENT_H
#define VELQUOR_TESTSUPPORT_TESTINSTRUMENT_H

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ZevrinDevice/ZevrinDevice.h"

class TestInstrument {
public:
    struct Received {
        std::string name;
        std::string deviceName;
        std::string devicePath;
        std::vector<std::pair<std::string, std::string>> arguments; // string arguments, in order
        std::string processIdentifier; // of the sender's receipt
    };

    TestInstrument(const std::string& name, const std::string& path);
    ~TestInstrument();
    TestInstrument(const TestInstrument&) = delete;
    TestInstrument& operator=(const TestInstrument&) = delete;

    ZVDeviceCenterRef center() const { return m_center; }
    ZVDeviceRef record() const { return m_device; }

    // Plugging posts the record (kind 1 at the clients), unplugging its departure (kind 2).
    void plug();
    void unplug();
    // Each change posts the record again.
    void setAttribute(const char* key, const char* value);
    void setMode(const char* mode);
    void setModes(const std::vector<std::string>& modes);
    void setCalibrationStatus(int status);
    void setSoftwareMeasurementAvailable(bool available);
    // The instrument's button: a "BeginMeasure" response, then a "Measure" command with "source" =
    // "hardware" to its own record, which it answers like any other.
    void pressMeasureButton();

    std::vector<Received> commands() const;

private:
    static void onCommand(void* observer, ZVDeviceCommandRef command);
    void answer(ZVDeviceCommandRef command);
    void post();

    const std::string m_name;
    const std::string m_path;
    ZVDeviceCenterRef m_center = nullptr;
    ZVDeviceRef m_device = nullptr;
    bool m_plugged = false;
    mutable std::mutex m_mutex;
    std::vector<Received> m_commands;
};

#endif

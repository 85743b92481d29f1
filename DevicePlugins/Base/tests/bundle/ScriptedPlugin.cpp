// A plug-in of the tests on the real base: connect answers what VELQUOR_TEST_CONNECT lists, one
// entry a try ("3,0": not yet, then connected; "throw": an exception); it measures one "XYZ" patch
// once calibrated, and logs when connect begins and ends so tests can see two never overlap.
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "DevicePlugins/Base/DevicePlugin.h"
#include "ZevrinDevice/ZVLog.h"

namespace {

// Splits the variable at its commas; unset counts as "0", connected at the first try. The piece
// after the last comma is always added, so the result has at least one entry, which connect()
// relies on.
std::vector<std::string> script()
{
    std::vector<std::string> out;
    const char* text = std::getenv("VELQUOR_TEST_CONNECT");
    std::string s = text ? text : "0";
    size_t from = 0;
    // The next search starts behind the comma just used. For "3,0" the comma is at 1, "3" is
    // stored, from becomes 2, no further comma is found, and the line after the loop adds "0".
    for (size_t at = s.find(','); at != std::string::npos; at = s.find(',', from)) {
        out.push_back(s.substr(from, at - from));
        from = at + 1;
    }
    out.push_back(s.substr(from));
    return out;
}

// The monotonic clock is common to the processes of one machine and is not moved by time changes,
// so begin and end lines of different plug-in processes can be compared.
long long nowNanoseconds()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

} // namespace

class Scripted : public ZevrinDevice::DevicePlugin {
public:
    Scripted(ZVStringRef devicePath, ZVStringRef bundlePath, ZVStringRef sid)
        : DevicePlugin(devicePath, bundlePath, sid)
    {
    }

    DevicePluginConnectResult connect() override
    {
        const std::vector<std::string> answers = script();
        // Once the script runs out, its last entry repeats: with "3,0" the tries answer 3, 0, 0
        // and so on. Subtracting 1 from the size cannot wrap because script() never returns an
        // empty list.
        const std::string answer = answers[std::min(mTries, answers.size() - 1)];
        ++mTries;
        ZVLogInfo("[Scripted] connect begin %d %lld", int(getpid()), nowNanoseconds());
        // Stretches the time between the two log lines, so that a second connect running alongside
        // would show up as overlapping intervals.
        if (const char* hold = std::getenv("VELQUOR_TEST_CONNECT_HOLD_MS")) {
            timespec t { 0, std::atol(hold) * 1000000L };
            nanosleep(&t, nullptr);
        }
        // Logged before the answer is acted on, so a try that throws still has an end line to
        // match its begin line.
        ZVLogInfo("[Scripted] connect end %d %lld", int(getpid()), nowNanoseconds());
        if (answer == "throw")
            throw std::runtime_error("scripted");
        // The record gets its serial number and modes only on success; a "not yet" answer leaves
        // it untouched for the next try.
        if (answer == "0") {
            device()->setSerialNumber("SCRIPTED-1");
            device()->setModes({ "SingleEmission" });
            device()->setMode("SingleEmission");
        }
        return std::atoi(answer.c_str());
    }
    bool disconnect() override
    {
        ZVLogInfo("[Scripted] disconnect");
        return true;
    }
    // Calibration is what makes the plug-in ready to measure: it sets both the status and the
    // software-measurement flag on the record, and always succeeds.
    Error calibrate() override
    {
        device()->setCalibrationStatus(1);
        device()->setSoftwareMeasurementAvailable(true);
        return 0;
    }
    // Adds one fixed patch to the caller's set. The values are constants, so a test can compare
    // what arrives at the far end with exact numbers.
    Error measure(ZevrinDevice::MutableMeasurementSet& set) override
    {
        ZevrinDevice::Measurement m;
        m.setMode(ZevrinDevice::MeasurementModeEmissive);
        ZevrinDevice::ColorRepresentation xyz;
        xyz.setColorSpace("XYZ");
        const double values[] = { 95.047, 100.0, 108.883 };
        xyz.setValues(values, values + 3);
        m.addColorRepresentation(xyz);
        set.addMeasurement(m);
        return 0;
    }
    // Accepts the one mode that connect() lists and answers 7 for others; it does not change the
    // record itself.
    Error setMode(const string& mode) override { return mode == "SingleEmission" ? 0 : 7; }
    // Lets a test shorten or lengthen the wait for the lock; without the variable the base class's
    // own value stays in force.
    double timeoutForLockInSeconds() override
    {
        const char* seconds = std::getenv("VELQUOR_TEST_LOCK_SECONDS");
        return seconds ? std::atof(seconds) : DevicePlugin::timeoutForLockInSeconds();
    }
    // Test switches for the record's states: "SoftwareMeasurement" and "CalibrationStatus".
    bool processCommand(const ZevrinDevice::Command& command, ZevrinDevice::MutableResponse& response) override
    {
        const std::string key = command.argumentForKey("key");
        const std::string value = command.argumentForKey("value");
        if (std::string(command.name()) != "SetAttribute")
            return false;
        if (key == "SoftwareMeasurement")
            device()->setSoftwareMeasurementAvailable(value == "1");
        else if (key == "CalibrationStatus")
            device()->setCalibrationStatus(std::atoi(value.c_str()));
        else
            return false;
        response.setCode(0);
        return true;
    }
    const char* sdkGetLastError() override { return "scripted failure"; }

private:
    // Counts the tries of this object, so a newly created plug-in starts again at the first entry
    // of the script.
    size_t mTries = 0;
};

ZEVRIN_DEVICE_PLUGIN_ENTRIES(Scripted)

// The TK40's command protocol: one method per instrument command, each a single exchange under the
// protocol's mutex; and the event word of the interrupt pipe.
#ifndef SKARNELL_LOWLEVEL_SKARNELLPROTOCOL_H
#define SKARNELL_LOWLEVEL_SKARNELLPROTOCOL_H

#include "LowLevel/ProtocolTable.h"
#include "LowLevel/USBDevice.h"
#include "Utilities/SkarnellResult.h"

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

using SK_ApertureType = std::uint32_t;
using Lab3 = std::array<float, 3>;

// The colour-difference settings: five floats in this order.
struct sDeltaEData {
    float values[5];
};

constexpr std::uint16_t kStatusSuccess = 0x3301;
constexpr std::uint16_t kStatusSuccessToo = 0x3327;
constexpr std::uint16_t kStatusExchangeFailed = 0x33FF;
constexpr unsigned long kEventChannelLost = 0x2009;

class SkarnellProtocol {
public:
    SkarnellProtocol();
    ~SkarnellProtocol();
    SkarnellProtocol(const SkarnellProtocol&) = delete;
    SkarnellProtocol& operator=(const SkarnellProtocol&) = delete;

    static SK_ResultType getResult(std::uint16_t status);
    // The event of a word read from the interrupt pipe.
    static unsigned long ClassifyEvent(std::uint16_t word);

    static std::int16_t GetNumberOfDevices();
    void OpenDevice(std::uint16_t index);
    USBDevice& Device() { return *mDevice; }

    std::uint16_t DownloadData(unsigned long position, unsigned long length, const ByteVector& bytes);
    std::uint16_t FlashData(std::uint8_t kind, unsigned long value);
    std::uint16_t FileOpen(const std::string& name, int mode);
    std::uint16_t FileClose();
    std::uint16_t FileRead(unsigned long& size, ByteVector& bytes);
    std::uint16_t FileWrite(unsigned long length, const ByteVector& bytes);
    std::uint16_t FileDelete(const std::string& name);
    std::string GenerateInterrupt(std::uint16_t value);
    SK_ResultType GetPreview(ByteVector& bytes);
    SK_ResultType GetLab(Lab3& first, Lab3& second, SK_ApertureType& aperture);
    SK_ResultType CalibrateDevice();
    SK_ResultType GetRecordData(unsigned int index, ByteVector& bytes);
    SK_ResultType GetFandecks(ByteVector& bytes);
    SK_ResultType SetFandeck(const ByteVector& name, std::uint16_t state);
    SK_ResultType GetMultiColor(ByteVector& bytes);
    SK_ResultType SetAperture(std::uint16_t aperture);
    SK_ResultType GetAperture(ByteVector& bytes);
    SK_ResultType GetCalibrationStatus(ByteVector& bytes);
    SK_ResultType SetDeviceMode(std::uint16_t mode);
    SK_ResultType GetDeviceMode(ByteVector& bytes);
    SK_ResultType GetTimeToCalibrate(unsigned long& seconds);
    SK_ResultType GetLanguages(ByteVector& bytes);
    SK_ResultType SetLanguage(std::uint16_t language);
    SK_ResultType DeleteFandeck(const ByteVector& name);
    SK_ResultType DeleteRecordData(std::uint16_t index, bool all, std::uint16_t& remaining);
    SK_ResultType Preview(bool on);
    SK_ResultType TriggerMeasurement(SK_ApertureType aperture);
    SK_ResultType SetDeltaE(sDeltaEData settings);
    SK_ResultType GetDeltaE(ByteVector& bytes);
    SK_ResultType EnableTestFunction(unsigned long function, bool on);
    SK_ResultType DisplayImage(const ByteVector& image);
    SK_ResultType SetDateTime(ByteVector& clock);
    SK_ResultType GetBatteryState(ByteVector& bytes);
    SK_ResultType GetDateTime(ByteVector& bytes);
    SK_ResultType GetDiskSpace(ByteVector& bytes);
    std::uint16_t GetInfo(const std::string& key, std::string& text);

    std::pair<unsigned long, unsigned long> WaitForDeviceEvent(bool abortFirst);

private:
    struct Reply {
        bool received;
        ByteVector bytes; // the command's reply buffer
        unsigned long count; // bytes received, at most the buffer's size
        std::uint16_t status() const;
    };
    Reply exchange(const ByteVector& request, unsigned long length, std::size_t replySize);
    SK_ResultType codeCommand(std::uint16_t code, const ByteVector& parameters, ByteVector* copyTo);
    SK_ResultType singleByteQuery(std::uint16_t code, ByteVector& bytes, bool checkStatus);
    std::uint16_t wordCommand(const ByteVector& request);

    std::shared_ptr<USBDevice> mDevice;
    boost::mutex mMutex;
};

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif

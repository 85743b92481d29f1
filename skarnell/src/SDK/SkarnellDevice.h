// One open instrument as the SK API sees it: its property set, the flag of a removed instrument, and
// the instrument operations, each forwarded unchanged to the low-level interface.
#ifndef SKARNELL_SDK_SKARNELLDEVICE_H
#define SKARNELL_SDK_SKARNELLDEVICE_H

#include "LowLevel/LowLevelInterface.h"
#include "Utilities/Configuration/Properties.h"
#include "skarnell/SK_API.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Korvath::DeviceDriver::Skarnell::SDK {

class SkarnellDevice {
public:
    using ByteVector = LowLevel::ByteVector;
    using Lab3 = LowLevel::Lab3;

    explicit SkarnellDevice(std::shared_ptr<LowLevel::LowLevelInterface> lowLevelInterface);
    ~SkarnellDevice();
    SkarnellDevice(const SkarnellDevice&) = delete;
    SkarnellDevice& operator=(const SkarnellDevice&) = delete;

    SK_ResultType SetOption(const char* key, const char* value);
    std::string GetOption(const char* key) const;
    // The status word, zero-extended; the text (cut to capacity with its terminator) only on success.
    std::uint32_t GetInfo(const char* key, unsigned char* text, std::size_t capacity = 4096);
    int SimulateEvent(int n);

    Utilities::Configuration::Properties& GetProperties() { return *mProperties; }
    bool IsDisconnected() const { return mDisconnected.load(); }
    void MarkDisconnected() { mDisconnected.store(true); }

    SK_ResultType TriggerMeasurement(SK_ApertureType aperture)
    {
        return mLowLevelInterface->TriggerMeasurement(static_cast<LowLevel::SK_ApertureType>(aperture));
    }
    SK_ResultType Preview(bool on) { return mLowLevelInterface->Preview(on); }
    SK_ResultType GetDeviceMode(ByteVector& bytes) { return mLowLevelInterface->GetDeviceMode(bytes); }
    SK_ResultType SetDeviceMode(std::uint16_t mode) { return mLowLevelInterface->SetDeviceMode(mode); }
    SK_ResultType EnableTestFunction(std::uint16_t function, bool on)
    {
        return mLowLevelInterface->EnableTestFunction(function, on);
    }
    SK_ResultType GetAperture(ByteVector& bytes) { return mLowLevelInterface->GetAperture(bytes); }
    SK_ResultType SetAperture(std::uint16_t aperture) { return mLowLevelInterface->SetAperture(aperture); }
    SK_ResultType GetDeltaE(ByteVector& bytes) { return mLowLevelInterface->GetDeltaE(bytes); }
    SK_ResultType SetDeltaE(LowLevel::sDeltaEData settings) { return mLowLevelInterface->SetDeltaE(settings); }
    SK_ResultType GetDiskSpace(ByteVector& bytes) { return mLowLevelInterface->GetDiskSpace(bytes); }
    SK_ResultType GetBatteryState(ByteVector& bytes) { return mLowLevelInterface->GetBatteryState(bytes); }
    SK_ResultType DisplayImage(const ByteVector& image) { return mLowLevelInterface->DisplayImage(image); }
    SK_ResultType GetCalibrationStatus(ByteVector& bytes) { return mLowLevelInterface->GetCalibrationStatus(bytes); }
    SK_ResultType GetTimeToCalibrate(unsigned long& seconds) { return mLowLevelInterface->GetTimeToCalibrate(seconds); }
    SK_ResultType CalibrateDevice() { return mLowLevelInterface->CalibrateDevice(); }
    std::uint16_t DownloadData(unsigned long position, unsigned long length, const ByteVector& bytes)
    {
        return mLowLevelInterface->DownloadData(position, length, bytes);
    }
    std::uint16_t FileOpen(const std::string& name, int mode) { return mLowLevelInterface->FileOpen(name, mode); }
    std::uint16_t FileClose() { return mLowLevelInterface->FileClose(); }
    std::uint16_t FileDelete(const std::string& name) { return mLowLevelInterface->FileDelete(name); }
    std::uint16_t FileRead(unsigned long& size, ByteVector& bytes) { return mLowLevelInterface->FileRead(size, bytes); }
    std::uint16_t FileWrite(unsigned long length, const ByteVector& bytes)
    {
        return mLowLevelInterface->FileWrite(length, bytes);
    }
    std::uint16_t FlashData(std::uint8_t kind, unsigned long value) { return mLowLevelInterface->FlashData(kind, value); }
    SK_ResultType GetPreview(ByteVector& bytes) { return mLowLevelInterface->GetPreview(bytes); }
    SK_ResultType GetLab(Lab3& first, Lab3& second, LowLevel::SK_ApertureType& aperture)
    {
        return mLowLevelInterface->GetLab(first, second, aperture);
    }
    SK_ResultType GetRecordData(unsigned int index, ByteVector& bytes)
    {
        return mLowLevelInterface->GetRecordData(index, bytes);
    }
    SK_ResultType GetMultiColor(ByteVector& bytes) { return mLowLevelInterface->GetMultiColor(bytes); }
    SK_ResultType GetFandecks(ByteVector& bytes) { return mLowLevelInterface->GetFandecks(bytes); }
    SK_ResultType SetFandeck(const ByteVector& name, std::uint16_t state)
    {
        return mLowLevelInterface->SetFandeck(name, state);
    }
    SK_ResultType DeleteFandeck(const ByteVector& name) { return mLowLevelInterface->DeleteFandeck(name); }
    SK_ResultType GetLanguages(ByteVector& bytes) { return mLowLevelInterface->GetLanguages(bytes); }
    SK_ResultType SetLanguage(std::uint16_t language) { return mLowLevelInterface->SetLanguage(language); }
    SK_ResultType GetDateTime(ByteVector& bytes) { return mLowLevelInterface->GetDateTime(bytes); }
    SK_ResultType SetDateTime(ByteVector clock) { return mLowLevelInterface->SetDateTime(std::move(clock)); }
    SK_ResultType DeleteRecordData(std::uint16_t index, bool all, std::uint16_t& remaining)
    {
        return mLowLevelInterface->DeleteRecordData(index, all, remaining);
    }

    // The instrument's own interface, for the version-record routines.
    LowLevel::LowLevelInterface& Interface() { return *mLowLevelInterface; }

private:
    std::unique_ptr<Utilities::Configuration::Properties> mProperties;
    std::atomic<bool> mDisconnected { false };
    std::shared_ptr<LowLevel::LowLevelInterface> mLowLevelInterface;
};

} // namespace Korvath::DeviceDriver::Skarnell::SDK

#endif

// The per-instrument object between the device layer and the protocol: it owns the protocol, is the
// first property set of the instrument's group, and runs the event thread.
#ifndef SKARNELL_LOWLEVEL_LOWLEVELINTERFACE_H
#define SKARNELL_LOWLEVEL_LOWLEVELINTERFACE_H

#include "LowLevel/SkarnellProtocol.h"
#include "Utilities/BoostHelpers/ReadWriteMutex.h"
#include "Utilities/Configuration/Properties.h"

#include <boost/thread/thread.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

// Apart from the event thread, the methods are plain forwards to the protocol: results and output
// parameters are whatever it gives, with no check or lock added here.
class LowLevelInterface : public Utilities::Configuration::Properties {
public:
    using EventCallback = std::function<void(const std::string&, unsigned long, unsigned long)>;

    // Opens the device at once. If that throws, the destructor does not run, but the protocol
    // member is still released and no thread exists yet.
    explicit LowLevelInterface(std::uint16_t index);
    // Blocks until the event thread has joined, so a callback that is still running delays it.
    ~LowLevelInterface() override;

    Properties& GetProperties() { return *this; }
    // Replaces the callback for the running thread or, on the first call, starts it. An empty
    // function is accepted: events are then read and dropped.
    void SetEventCallback(const EventCallback& callback);

    // The methods returning a 16-bit word, from here to FlashData, are those whose rows in
    // kCommandTable have ResultKind::Word.
    std::uint16_t GetInfo(const std::string& key, std::string& text) { return mProtocol->GetInfo(key, text); }
    std::uint16_t DownloadData(unsigned long position, unsigned long length, const ByteVector& bytes)
    {
        return mProtocol->DownloadData(position, length, bytes);
    }
    std::uint16_t FileOpen(const std::string& name, int mode) { return mProtocol->FileOpen(name, mode); }
    std::uint16_t FileClose() { return mProtocol->FileClose(); }
    std::uint16_t FileDelete(const std::string& name) { return mProtocol->FileDelete(name); }
    std::uint16_t FileRead(unsigned long& size, ByteVector& bytes) { return mProtocol->FileRead(size, bytes); }
    std::uint16_t FileWrite(unsigned long length, const ByteVector& bytes)
    {
        return mProtocol->FileWrite(length, bytes);
    }
    std::uint16_t FlashData(std::uint8_t kind, unsigned long value) { return mProtocol->FlashData(kind, value); }
    // From here on the result is an SK_ResultType. A ByteVector reference receives the reply's
    // data as bytes, not as decoded values.
    SK_ResultType GetPreview(ByteVector& bytes) { return mProtocol->GetPreview(bytes); }
    SK_ResultType GetLab(Lab3& first, Lab3& second, SK_ApertureType& aperture)
    {
        return mProtocol->GetLab(first, second, aperture);
    }
    SK_ResultType GetRecordData(unsigned int index, ByteVector& bytes)
    {
        return mProtocol->GetRecordData(index, bytes);
    }
    SK_ResultType TriggerMeasurement(SK_ApertureType aperture) { return mProtocol->TriggerMeasurement(aperture); }
    SK_ResultType Preview(bool on) { return mProtocol->Preview(on); }
    SK_ResultType GetDeviceMode(ByteVector& bytes) { return mProtocol->GetDeviceMode(bytes); }
    SK_ResultType SetDeviceMode(std::uint16_t mode) { return mProtocol->SetDeviceMode(mode); }
    SK_ResultType GetAperture(ByteVector& bytes) { return mProtocol->GetAperture(bytes); }
    SK_ResultType SetAperture(std::uint16_t aperture) { return mProtocol->SetAperture(aperture); }
    SK_ResultType GetDeltaE(ByteVector& bytes) { return mProtocol->GetDeltaE(bytes); }
    SK_ResultType SetDeltaE(sDeltaEData settings) { return mProtocol->SetDeltaE(settings); }
    // Uses the same command code as the serial number request, InfoStrings, so the code alone does
    // not tell the two apart.
    SK_ResultType GetDiskSpace(ByteVector& bytes) { return mProtocol->GetDiskSpace(bytes); }
    SK_ResultType GetBatteryState(ByteVector& bytes) { return mProtocol->GetBatteryState(bytes); }
    SK_ResultType DisplayImage(const ByteVector& image) { return mProtocol->DisplayImage(image); }
    SK_ResultType GetCalibrationStatus(ByteVector& bytes) { return mProtocol->GetCalibrationStatus(bytes); }
    // Unlike its neighbours it hands back a number instead of bytes.
    SK_ResultType GetTimeToCalibrate(unsigned long& seconds) { return mProtocol->GetTimeToCalibrate(seconds); }
    SK_ResultType CalibrateDevice() { return mProtocol->CalibrateDevice(); }
    SK_ResultType GetMultiColor(ByteVector& bytes) { return mProtocol->GetMultiColor(bytes); }
    SK_ResultType GetFandecks(ByteVector& bytes) { return mProtocol->GetFandecks(bytes); }
    SK_ResultType SetFandeck(const ByteVector& name, std::uint16_t state) { return mProtocol->SetFandeck(name, state); }
    SK_ResultType DeleteFandeck(const ByteVector& name) { return mProtocol->DeleteFandeck(name); }
    SK_ResultType GetLanguages(ByteVector& bytes) { return mProtocol->GetLanguages(bytes); }
    SK_ResultType SetLanguage(std::uint16_t language) { return mProtocol->SetLanguage(language); }
    SK_ResultType GetDateTime(ByteVector& bytes) { return mProtocol->GetDateTime(bytes); }
    // The index is 16 bits wide, like the record numbers of the simulated store. Deleting all
    // records is a separate flag, not a special index.
    SK_ResultType DeleteRecordData(std::uint16_t index, bool all, std::uint16_t& remaining)
    {
        return mProtocol->DeleteRecordData(index, all, remaining);
    }
    // The flag selects between two command codes, TestFunctionOn and TestFunctionOff; the function
    // number is only widened here.
    SK_ResultType EnableTestFunction(std::uint16_t function, bool on)
    {
        return mProtocol->EnableTestFunction(static_cast<unsigned long>(function), on);
    }
    SK_ResultType SetDateTime(ByteVector clock) { return mProtocol->SetDateTime(clock); }
    // Only the low 16 bits go on: 65537 arrives as 1. There is no result to look at.
    void GenerateInterrupt(int value) { mProtocol->GenerateInterrupt(static_cast<std::uint16_t>(value)); }

private:
    // The thread's entry point; it keeps exceptions from leaving the thread.
    void EventThreadFunctionLaunch(const std::string& serialNumber);
    void EventThreadFunction(const std::string& serialNumber);

    // Set in the constructor and not replaced afterwards, so the forwards and the event thread use
    // it without a null check.
    std::shared_ptr<SkarnellProtocol> mProtocol;
    // Null until the first SetEventCallback; the destructor takes null to mean that there is
    // nothing to stop.
    std::shared_ptr<boost::thread> mEventThread;
    // Atomic because the destructor writes it while the event thread reads it, partly outside the
    // lock.
    std::atomic<bool> mStopEventThread { false };
    // Guarded by mCallbackLock: written under the write lock, called under the read lock.
    EventCallback mEventCallback;
    // Declared last and so destroyed first; the thread must be joined in the destructor's body,
    // before any member goes.
    Korvath::Utilities::BoostHelpers::ReadWriteMutex mCallbackLock;
};

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif

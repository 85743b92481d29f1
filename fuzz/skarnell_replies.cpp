// The instrument protocol's reply parsers: a reply made of the input is fed to one command method
// (picked by the first byte) through the simulated TK40, and its event word to the event read.
#include "FuzzSupport.h"
#include "LowLevel/LowLevelInterface.h"
#include "LowLevel/Simulation/SimulatedUsbBackend.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Korvath::DeviceDriver::Skarnell::LowLevel;

namespace {

struct Rig {
    Rig()
    {
        store = VelquorFuzz::scratchFolder("skarnell-fuzz");
        backend = std::make_shared<SimulatedUsbBackend>();
        instrument = std::make_shared<SimulatedTk40>("fuzz-1", store);
        backend->Attach(instrument);
        UsbBackend::SetCurrent(backend);
        protocol = std::make_unique<SkarnellProtocol>();
        protocol->OpenDevice(0);
    }
    std::string store;
    std::shared_ptr<SimulatedUsbBackend> backend;
    std::shared_ptr<SimulatedTk40> instrument;
    std::unique_ptr<SkarnellProtocol> protocol;
};

const char* const kKeys[] = { "ChipId", "FirmwareVersion", "BootloaderVersion", "SerialNumber", "InfoStrings",
    "GetBufferSize", "GetNbrOfEntries", "PIPE_On", "PIPE_Off", "EnterBootLoader", "RebootDevice", "Other" };

void run(SkarnellProtocol& p, unsigned selector)
{
    ByteVector small(1), block(64), large(32768);
    Lab3 a {}, b {};
    SK_ApertureType aperture = 0;
    unsigned long size = 1000;
    std::uint16_t remaining = 0;
    std::string text;
    switch (selector % 30) {
    case 0:
        p.DownloadData(0, 4, { 1, 2, 3, 4 });
        break;
    case 1:
        p.FlashData(1, 2);
        break;
    case 2:
        p.FileOpen("a", 1);
        break;
    case 3:
        p.FileRead(size, large);
        break;
    case 4:
        p.FileWrite(2, { 1, 2 });
        break;
    case 5:
        p.GenerateInterrupt(1);
        break;
    case 6:
        p.GetPreview(large);
        break;
    case 7:
        p.GetLab(a, b, aperture);
        break;
    case 8:
        p.GetRecordData(1, large);
        break;
    case 9:
        p.GetFandecks(large);
        break;
    case 10:
        p.SetFandeck({ 'A', 0, 0, 0 }, 1);
        break;
    case 11:
        p.GetMultiColor(large);
        break;
    case 12:
        p.GetAperture(small);
        break;
    case 13:
        p.GetCalibrationStatus(small);
        break;
    case 14:
        p.GetDeviceMode(small);
        break;
    case 15:
        p.GetTimeToCalibrate(size);
        break;
    case 16:
        p.GetLanguages(large);
        break;
    case 17:
        p.DeleteRecordData(1, false, remaining);
        break;
    case 18:
        p.GetDeltaE(block);
        break;
    case 19:
        p.GetBatteryState(block);
        break;
    case 20:
        p.GetDateTime(large);
        break;
    case 21:
        p.GetDiskSpace(large);
        break;
    case 22:
        p.FileClose();
        break;
    default:
        p.GetInfo(kKeys[selector % std::size(kKeys)], text);
        break;
    }
}

const std::uint16_t kCodes[] = { Command::DownloadData, Command::FlashData, Command::FileOpen, Command::FileRead,
    Command::FileWrite, Command::GenerateInterrupt, Command::GetPreview, Command::GetLab, Command::GetRecordData,
    Command::GetFandecks, Command::SetFandeck, Command::GetMultiColor, Command::GetAperture,
    Command::GetCalibrationStatus, Command::GetDeviceMode, Command::GetTimeToCalibrate, Command::GetLanguages,
    Command::DeleteRecordData, Command::GetDeltaE, Command::GetBatteryState, Command::GetDateTime, Command::InfoStrings,
    Command::FileClose, Command::ChipId, Command::FirmwareVersion, Command::BootloaderVersion, Command::GetBufferSize,
    Command::GetNbrOfEntries, Command::Pipe, Command::EnterBootLoader, Command::RebootDevice, Command::Unknown };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Rig rig;
    if (size < 3)
        return 0;
    const ByteVector answer(data + 3, data + size);
    for (std::uint16_t code : kCodes)
        rig.instrument->InjectFault(code, { SimulatedTk40::Fault::Reply, 0, answer });
    try {
        run(*rig.protocol, data[0]);
    } catch (const std::exception&) {
    }
    rig.instrument->SendEvent(static_cast<std::uint16_t>(data[1] | (data[2] << 8)));
    rig.protocol->WaitForDeviceEvent(false);
    rig.instrument->ClearFaults();
    rig.instrument->ClearRecorded();
    return 0;
}

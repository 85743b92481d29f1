// The SK functions that read instrument data, driven as the host drives them while the simulated
// instrument answers with fuzzed reply data. The first byte picks the command whose reply is
// replaced; every buffer is a heap block of the size the host passes, so that AddressSanitizer sees
// any read or write past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "LowLevel/ProtocolTable.h"
#include "LowLevel/Simulation/SimulatedUsbBackend.h"
#include "SDK/SkarnellDeviceManager.h"
#include "skarnell/SK_API.h"

using namespace Korvath::DeviceDriver::Skarnell;
using LowLevel::SimulatedTk40;
namespace Command = LowLevel::Command;

namespace {

struct Instrument {
    std::shared_ptr<LowLevel::SimulatedUsbBackend> backend;
    std::shared_ptr<SimulatedTk40> tk40;
    SK_deviceHandleType handle = 0;
};

Instrument& instrument()
{
    static Instrument* made = [] {
        auto* i = new Instrument;
        const std::string store = VelquorFuzz::scratchFolder("skarnell-api-fuzz");
        i->backend = std::make_shared<LowLevel::SimulatedUsbBackend>();
        LowLevel::UsbBackend::SetCurrent(i->backend);
        i->tk40 = std::make_shared<SimulatedTk40>("1-1", store + "/1-1");
        i->backend->Attach(i->tk40);
        SK_GetDeviceCount();
        SK_OpenDevice(0, &i->handle);
        return i;
    }();
    return *made;
}

template <typename T> std::unique_ptr<T[]> block(std::size_t n)
{
    return std::unique_ptr<T[]>(n ? new T[n]() : nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return 0;
    Instrument& i = instrument();
    static const std::uint16_t kCommands[] = { Command::GetMultiColor, Command::GetRecordData, Command::GetFandecks,
        Command::GetLanguages, Command::InfoStrings, Command::GetDateTime, Command::GetDeltaE, Command::GetBatteryState,
        Command::FileRead, Command::GetAperture, Command::GetLab };
    const std::uint16_t code = kCommands[bytes[0] % (sizeof kCommands / sizeof kCommands[0])];
    // A whole reply: two bytes, the success word, then the fuzzed data.
    LowLevel::ByteVector reply { 0, 0, 0x33, 0x01 };
    reply.insert(reply.end(), bytes + 1, bytes + size);
    i.tk40->InjectFault(code, { SimulatedTk40::Fault::Reply, 0, reply });
    const SK_deviceHandleType h = i.handle;

    unsigned int count = 0;
    if (SK_GetMultiColorData(h, &count, nullptr) == SK_SUCCESS) {
        auto entries = block<sMultiColorData>(count);
        SK_GetMultiColorData(h, &count, entries.get());
    }
    auto record = std::make_unique<sRecordData>();
    SK_GetRecordData(h, 1, record.get());
    if (SK_GetSelectedFandeck(h, &count, nullptr) == SK_SUCCESS) {
        auto fandecks = block<sFandeckSelection>(count);
        SK_GetSelectedFandeck(h, &count, fandecks.get());
    }
    auto preferred = block<char>(1024);
    SK_GetPreferredFandeck(h, preferred.get());
    unsigned short languages = 0;
    if (SK_GetLanguages(h, &languages, nullptr) == SK_SUCCESS) {
        auto list = block<sLanguage>(languages);
        SK_GetLanguages(h, &languages, list.get());
    }
    auto clock = std::make_unique<sDeviceClock>();
    SK_GetClock(h, clock.get());
    auto deltaE = std::make_unique<sDeltaEData>();
    SK_GetDeltaE(h, deltaE.get());
    auto space = std::make_unique<sDiskSpace>();
    SK_GetDiskSpace(h, space.get());
    auto battery = std::make_unique<sBatteryState>();
    SK_GetBatteryState(h, battery.get());
    auto aperture = std::make_unique<int>();
    SK_GetAperture(h, aperture.get());
    auto labA = block<float>(3);
    auto labD65 = block<float>(3);
    auto measuredAperture = std::make_unique<SK_ApertureType>();
    SK_GetLab(h, labA.get(), labD65.get(), measuredAperture.get());
    auto text = block<unsigned char>(4096);
    SK_GetInfo(h, "SerialNumber", text.get());
    int versions = 0;
    if (SK_GetVersionInfo(h, &versions, nullptr) == SK_SUCCESS && versions >= 0) {
        auto records = block<sFileMetaData>(static_cast<std::size_t>(versions));
        SK_GetVersionInfo(h, &versions, records.get());
    }
    i.tk40->ClearFaults();
    return 0;
}

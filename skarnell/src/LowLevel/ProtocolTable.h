// The instrument's command set as one table: code, request length rule, reply buffer size and the
// kind of result. The protocol, the simulated instrument and the tests share it.
#ifndef SKARNELL_LOWLEVEL_PROTOCOLTABLE_H
#define SKARNELL_LOWLEVEL_PROTOCOLTABLE_H

#include <cstddef>
#include <cstdint>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

// Follows the return types in LowLevelInterface: Word rows belong to methods returning a 16-bit
// word, Code rows to those returning SK_ResultType. Text and Mode have one row each,
// GenerateInterrupt and GetDeviceMode.
enum class ResultKind { Code, Word, Text, Mode };

// An aggregate of literals, so that the table can be constexpr. Rows are initialised by position:
// a field added or moved here changes the meaning of every row.
struct CommandSpec {
    // Not a unique key: EnableTestFunction names two rows.
    const char* method;
    // Not unique either: InfoStrings serves both GetDiskSpace and GetInfo SerialNumber.
    std::uint16_t code;
    // The announced length when fixed; 0 when it depends on the parameters.
    std::size_t length;
    // The reply buffer; 0 for a file read, whose buffer is the requested size plus 112.
    std::size_t replySize;
    ResultKind result;
};

namespace Command {
// An unscoped enum inside a namespace: names need the Command prefix, yet convert to the 16-bit
// code field without a cast. The values are the instrument's own, so they cannot be renumbered.
enum : std::uint16_t {
    FirmwareVersion = 0x7701,
    DownloadData = 0x7712,
    FlashData = 0x7713,
    RebootDevice = 0x7714,
    FileOpen = 0x7720,
    FileClose = 0x7721,
    FileRead = 0x7722,
    FileWrite = 0x7723,
    FileDelete = 0x7725,
    ChipId = 0x7807,
    EnterBootLoader = 0x7810,
    GetBufferSize = 0x7811,
    InfoStrings = 0x7812,
    Pipe = 0x7813,
    GenerateInterrupt = 0x7815,
    GetPreview = 0x7816,
    GetLab = 0x7817,
    CalibrateDevice = 0x7818,
    GetNbrOfEntries = 0x7819,
    GetRecordData = 0x7820,
    GetFandecks = 0x7821,
    SetFandeck = 0x7822,
    GetMultiColor = 0x7823,
    SetAperture = 0x7824,
    GetAperture = 0x7825,
    GetCalibrationStatus = 0x7828,
    SetDeviceMode = 0x7829,
    GetDeviceMode = 0x782A,
    BootloaderVersion = 0x782D,
    GetTimeToCalibrate = 0x782E,
    GetLanguages = 0x7830,
    SetLanguage = 0x7831,
    DeleteFandeck = 0x7832,
    DeleteRecordData = 0x7833,
    Preview = 0x7834,
    TriggerMeasurement = 0x7835,
    SetDeltaE = 0x7836,
    GetDeltaE = 0x7837,
    // On and off are separate commands rather than one with a flag; their rows have equal lengths
    // and reply sizes.
    TestFunctionOff = 0x7900,
    TestFunctionOn = 0x7901,
    DisplayImage = 0x7903,
    SetDateTime = 0x7904,
    GetBatteryState = 0x7905,
    GetDateTime = 0x970A,
    // No row carries this value, so a search of the table for it finds nothing.
    Unknown = 0x0000,
};
}

// Larger than any information request announces: those rows give 2, 3 or 6 bytes, and that length,
// not the buffer's, is what is announced.
constexpr std::size_t kInfoRequestBuffer = 64;
constexpr std::size_t kInfoReplySize = 32768;
constexpr std::size_t kLargeReplySize = 65000;
// Added to the requested size for a file read's reply buffer: asking for 1000 bytes takes a buffer
// of 1112.
constexpr std::size_t kFileReadExtra = 112;
// The image alone. Its row announces 77442, two more for the command code, which no longer fits in
// 16 bits.
constexpr std::size_t kDisplayImageBytes = 77440;
// The announcement before each request: vendor request 0x97, length in value (high) and index (low).
constexpr std::uint8_t kAnnounceRequestType = 0x40;
// The length is split because each setup field holds 16 bits. For DisplayImage, 77442 is 0x12E82,
// so value is 1 and index is 0x2E82.
constexpr std::uint8_t kAnnounceRequest = 0x97;

// Confirmation words the firmware checks before it deletes every record or enters its boot loader.
constexpr std::uint32_t kDeleteAllRecordsConfirmation = 0x5AA5C33Cu;
// Four bytes; with the two of the command code they make the 6 announced by the GetInfo
// EnterBootLoader row.
constexpr std::uint32_t kEnterBootLoaderConfirmation = 0xB007A11Du;

// Lengths include the two bytes of the command code, so 2 means no parameters and SetAperture's 3
// leaves one byte. DeleteRecordData's 8 leaves six, room for a 16-bit index and a 32-bit
// confirmation word. Row order matters where a name repeats: FindCommand("EnableTestFunction")
// gives the TestFunctionOn row, and the TestFunctionOff row has to be found by its code.
constexpr CommandSpec kCommandTable[] = {
    { "DownloadData", Command::DownloadData, 0, 64, ResultKind::Word },
    { "FlashData", Command::FlashData, 7, 64, ResultKind::Word },
    { "FileOpen", Command::FileOpen, 0, 64, ResultKind::Word },
    { "FileClose", Command::FileClose, 2, 64, ResultKind::Word },
    { "FileRead", Command::FileRead, 2, 0, ResultKind::Word },
    { "FileWrite", Command::FileWrite, 0, 64, ResultKind::Word },
    { "FileDelete", Command::FileDelete, 0, 64, ResultKind::Word },
    { "GenerateInterrupt", Command::GenerateInterrupt, 4, 64, ResultKind::Text },
    { "GetPreview", Command::GetPreview, 2, kLargeReplySize, ResultKind::Code },
    { "GetLab", Command::GetLab, 2, 64, ResultKind::Code },
    { "CalibrateDevice", Command::CalibrateDevice, 2, kLargeReplySize, ResultKind::Code },
    { "GetRecordData", Command::GetRecordData, 4, kLargeReplySize, ResultKind::Code },
    { "GetFandecks", Command::GetFandecks, 2, kLargeReplySize, ResultKind::Code },
    { "SetFandeck", Command::SetFandeck, 0, kLargeReplySize, ResultKind::Code },
    { "GetMultiColor", Command::GetMultiColor, 2, kLargeReplySize, ResultKind::Code },
    { "SetAperture", Command::SetAperture, 3, kLargeReplySize, ResultKind::Code },
    { "GetAperture", Command::GetAperture, 2, kLargeReplySize, ResultKind::Code },
    { "GetCalibrationStatus", Command::GetCalibrationStatus, 2, kLargeReplySize, ResultKind::Code },
    { "SetDeviceMode", Command::SetDeviceMode, 3, kLargeReplySize, ResultKind::Code },
    { "GetDeviceMode", Command::GetDeviceMode, 2, kLargeReplySize, ResultKind::Mode },
    { "GetTimeToCalibrate", Command::GetTimeToCalibrate, 2, kLargeReplySize, ResultKind::Code },
    { "GetLanguages", Command::GetLanguages, 2, kLargeReplySize, ResultKind::Code },
    { "SetLanguage", Command::SetLanguage, 4, kLargeReplySize, ResultKind::Code },
    { "DeleteFandeck", Command::DeleteFandeck, 0, kLargeReplySize, ResultKind::Code },
    { "DeleteRecordData", Command::DeleteRecordData, 8, 16, ResultKind::Code },
    { "Preview", Command::Preview, 3, kLargeReplySize, ResultKind::Code },
    { "TriggerMeasurement", Command::TriggerMeasurement, 3, kLargeReplySize, ResultKind::Code },
    { "SetDeltaE", Command::SetDeltaE, 22, kLargeReplySize, ResultKind::Code },
    { "GetDeltaE", Command::GetDeltaE, 2, kLargeReplySize, ResultKind::Code },
    { "EnableTestFunction", Command::TestFunctionOn, 6, kLargeReplySize, ResultKind::Code },
    { "EnableTestFunction", Command::TestFunctionOff, 6, kLargeReplySize, ResultKind::Code },
    { "DisplayImage", Command::DisplayImage, kDisplayImageBytes + 2, kLargeReplySize, ResultKind::Code },
    { "SetDateTime", Command::SetDateTime, 9, kLargeReplySize, ResultKind::Code },
    { "GetBatteryState", Command::GetBatteryState, 2, kLargeReplySize, ResultKind::Code },
    { "GetDateTime", Command::GetDateTime, 2, kLargeReplySize, ResultKind::Code },
    { "GetDiskSpace", Command::InfoStrings, 2, kLargeReplySize, ResultKind::Code },
    // The information requests: a 64-byte request buffer, the announced length as given.
    { "GetInfo ChipId", Command::ChipId, 2, kInfoReplySize, ResultKind::Word },
    { "GetInfo FirmwareVersion", Command::FirmwareVersion, 2, kInfoReplySize, ResultKind::Word },
    { "GetInfo BootloaderVersion", Command::BootloaderVersion, 2, kInfoReplySize, ResultKind::Word },
    { "GetInfo SerialNumber", Command::InfoStrings, 2, kInfoReplySize, ResultKind::Word },
    { "GetInfo GetBufferSize", Command::GetBufferSize, 2, kInfoReplySize, ResultKind::Word },
    { "GetInfo GetNbrOfEntries", Command::GetNbrOfEntries, 2, kInfoReplySize, ResultKind::Word },
    { "GetInfo PIPE", Command::Pipe, 3, kInfoReplySize, ResultKind::Word },
    { "GetInfo EnterBootLoader", Command::EnterBootLoader, 6, kInfoReplySize, ResultKind::Word },
    { "GetInfo RebootDevice", Command::RebootDevice, 2, kInfoReplySize, ResultKind::Word },
};

// The entry of a method (the first with that name), or null.
const CommandSpec* FindCommand(const char* method);

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif

// The SK functions that read and change the instrument's settings and keep it in order.
#include "SDK/ApiFrame.h"
#include "SDK/ApiReplies.h"
#include "SDK/SkarnellDeviceManager.h"

#include <cstring>

namespace Korvath::DeviceDriver::Skarnell::SDK {

double calcJulianDate(sDateTime date)
{
    return calcJulianDate(date.year, date.month, date.day, date.hour, date.minute, date.second);
}

} // namespace Korvath::DeviceDriver::Skarnell::SDK

using namespace Korvath::DeviceDriver::Skarnell::SDK;
using namespace Korvath::DeviceDriver::Skarnell::SDK::Api;
namespace LowLevel = Korvath::DeviceDriver::Skarnell::LowLevel;

namespace {

std::shared_ptr<SkarnellDevice> activeDevice()
{
    return SkarnellDeviceManager::Instance()->ActiveDevice();
}

// Selects the handle's instrument, then runs the operation on it.
template <typename Operation> SK_ResultType selected(SK_deviceHandleType handle, Operation&& operation)
{
    const SK_ResultType result = selectHandle(handle);
    if (result != SK_SUCCESS)
        return result;
    return operation(*activeDevice());
}

// Tests the handle's range only: the operation goes to the instrument that is current.
template <typename Operation> SK_ResultType checked(SK_deviceHandleType handle, Operation&& operation)
{
    if (!handleInRange(handle))
        return SK_RESULT_BAD_HANDLE;
    return operation(*activeDevice());
}

template <typename T> void require(T* pointer, const char* name)
{
    if (!pointer)
        throwBadArgument(std::string(name) + " must not be null");
}

} // namespace

SK_ResultType SK_GetLanguages(SK_deviceHandleType handle, unsigned short* count, sLanguage* languages)
{
    return frame<SK_ResultType>("SK_GetLanguages", [&]() {
        return selected(handle, [&](SkarnellDevice& device) -> SK_ResultType {
            LowLevel::ByteVector bytes(32768, 0);
            const SK_ResultType result = device.GetLanguages(bytes);
            if (result != SK_SUCCESS)
                return result;
            require(count, "xCount");
            std::uint16_t total = 0;
            std::vector<Language> list;
            const SK_ResultType parsed = parseLanguages(bytes.data(), bytes.size(), total, list);
            if (!languages) {
                *count = total;
                return parsed;
            }
            // The count is the array's capacity on entry.
            const std::size_t filled = std::min<std::size_t>(*count, list.size());
            for (std::size_t i = 0; i < filled; ++i) {
                languages[i].identifier = list[i].id;
                copyText(languages[i].name, list[i].name, sizeof languages[i].name);
            }
            *count = static_cast<unsigned short>(filled);
            return parsed;
        });
    });
}

SK_ResultType SK_SetLanguage(SK_deviceHandleType handle, unsigned short index)
{
    return frame<SK_ResultType>(
        "SK_SetLanguage", [&](InterfaceLogger& logger) { addParameter(logger, "index", index, InterfaceLogger::In); },
        [&]() { return selected(handle, [&](SkarnellDevice& device) { return device.SetLanguage(index); }); });
}

SK_ResultType SK_GetClock(SK_deviceHandleType handle, sDeviceClock* clock)
{
    return frame<SK_ResultType>("SK_GetClock", [&]() {
        return selected(handle, [&](SkarnellDevice& device) -> SK_ResultType {
            LowLevel::ByteVector bytes(32768, 0);
            const SK_ResultType result = device.GetDateTime(bytes);
            if (result != SK_SUCCESS)
                return result;
            require(clock, "xClock");
            const Clock c = parseClock(bytes.data(), bytes.size());
            clock->year = c.year;
            clock->month = c.month;
            clock->day = c.day;
            clock->hour = c.hour;
            clock->minute = c.minute;
            clock->second = c.second;
            return SK_SUCCESS;
        });
    });
}

SK_ResultType SK_SetClock(SK_deviceHandleType handle, sDeviceClock clock)
{
    return frame<SK_ResultType>("SK_SetClock", [&]() {
        return selected(handle, [&](SkarnellDevice& device) {
            Clock c;
            c.year = clock.year;
            c.month = clock.month;
            c.day = clock.day;
            c.hour = clock.hour;
            c.minute = clock.minute;
            c.second = clock.second;
            return device.SetDateTime(encodeClock(c));
        });
    });
}

SK_ResultType SK_DeleteRecordData(SK_deviceHandleType handle, unsigned int index, bool all, unsigned short* remaining)
{
    return frame<SK_ResultType>(
        "SK_DeleteRecordData",
        [&](InterfaceLogger& logger) { addParameter(logger, "Index", index, InterfaceLogger::In); },
        [&]() -> SK_ResultType {
            if (!handleInRange(handle))
                return SK_RESULT_BAD_HANDLE;
            // Cut to 16 bits, a larger index would delete another record.
            if (index > 0xFFFF)
                return SK_RESULT_NOT_SUPPORTED;
            return selected(handle, [&](SkarnellDevice& device) {
                std::uint16_t left = 0;
                const SK_ResultType result = device.DeleteRecordData(static_cast<std::uint16_t>(index), all, left);
                if (remaining)
                    *remaining = left;
                return result;
            });
        });
}

SK_ResultType SK_EnablePreview(SK_deviceHandleType handle, bool status)
{
    return frame<SK_ResultType>(
        "SK_EnablePreview",
        [&](InterfaceLogger& logger) { addParameter(logger, "Status", status, InterfaceLogger::In); },
        [&]() { return selected(handle, [&](SkarnellDevice& device) { return device.Preview(status); }); });
}

SK_ResultType SK_TriggerMeasurement(SK_deviceHandleType handle, SK_ApertureType aperture)
{
    return frame<SK_ResultType>("SK_TriggerMeasurement", [&]() {
        return selected(handle, [&](SkarnellDevice& device) { return device.TriggerMeasurement(aperture); });
    });
}

SK_ResultType SK_EnableRefresh(SK_deviceHandleType handle, bool status)
{
    return frame<SK_ResultType>(
        "SK_EnableRefresh",
        [&](InterfaceLogger& logger) { addParameter(logger, "Status", status, InterfaceLogger::In); },
        [&]() {
            return selected(handle, [&](SkarnellDevice& device) { return device.EnableTestFunction(4096, status); });
        });
}

SK_ResultType SK_SetDeviceMode(SK_deviceHandleType deviceHandle, uint16_t mode)
{
    return frame<SK_ResultType>(
        "SK_SetDeviceMode",
        [&](InterfaceLogger& logger) { addParameter(logger, "deviceHandle", deviceHandle, InterfaceLogger::In); },
        [&]() { return checked(deviceHandle, [&](SkarnellDevice& device) { return device.SetDeviceMode(mode); }); });
}

SK_ResultType SK_GetAperture(SK_deviceHandleType deviceHandle, int* aperture)
{
    return frame<SK_ResultType>(
        "SK_GetAperture",
        [&](InterfaceLogger& logger) { addParameter(logger, "deviceHandle", deviceHandle, InterfaceLogger::In); },
        [&]() {
            return checked(deviceHandle, [&](SkarnellDevice& device) {
                LowLevel::ByteVector bytes(1, 0);
                const SK_ResultType result = device.GetAperture(bytes);
                require(aperture, "xAperture");
                *aperture = bytes[0];
                return result;
            });
        });
}

SK_ResultType SK_SetAperture(SK_deviceHandleType deviceHandle, uint16_t aperture)
{
    return frame<SK_ResultType>(
        "SK_SetAperture",
        [&](InterfaceLogger& logger) { addParameter(logger, "deviceHandle", deviceHandle, InterfaceLogger::In); },
        [&]() { return checked(deviceHandle, [&](SkarnellDevice& device) { return device.SetAperture(aperture); }); });
}

SK_ResultType SK_GetDeltaE(SK_deviceHandleType deviceHandle, sDeltaEData* settings)
{
    return frame<SK_ResultType>(
        "SK_GetDeltaE",
        [&](InterfaceLogger& logger) { addParameter(logger, "deviceHandle", deviceHandle, InterfaceLogger::In); },
        [&]() {
            return checked(deviceHandle, [&](SkarnellDevice& device) {
                LowLevel::ByteVector bytes(64, 0);
                const SK_ResultType result = device.GetDeltaE(bytes);
                require(settings, "xSettings");
                const std::array<float, 5> values = parseDeltaE(bytes.data(), bytes.size());
                settings->MatchPerformance = values[0];
                settings->PriorityOffset = values[1];
                settings->WeightL = values[2];
                settings->WeightC = values[3];
                settings->WeightH = values[4];
                return result;
            });
        });
}

SK_ResultType SK_SetDeltaE(SK_deviceHandleType deviceHandle, sDeltaEData settings)
{
    return frame<SK_ResultType>(
        "SK_SetDeltaE",
        [&](InterfaceLogger& logger) { addParameter(logger, "deviceHandle", deviceHandle, InterfaceLogger::In); },
        [&]() {
            return checked(deviceHandle, [&](SkarnellDevice& device) {
                LowLevel::sDeltaEData values {};
                static_assert(sizeof values == sizeof settings, "the same five floats");
                std::memcpy(&values, &settings, sizeof values);
                return device.SetDeltaE(values);
            });
        });
}

SK_ResultType SK_GetCalibrationStatus(SK_deviceHandleType deviceHandle, bool* calibrated)
{
    return frame<SK_ResultType>(
        "SK_GetCalibrationStatus",
        [&](InterfaceLogger& logger) { addParameter(logger, "deviceHandle", deviceHandle, InterfaceLogger::In); },
        [&]() {
            return checked(deviceHandle, [&](SkarnellDevice& device) {
                LowLevel::ByteVector bytes(1, 0);
                const SK_ResultType result = device.GetCalibrationStatus(bytes);
                require(calibrated, "xCalibrated");
                *calibrated = bytes[0] != 0;
                return result;
            });
        });
}

SK_ResultType SK_CalibrateDevice(SK_deviceHandleType deviceHandle)
{
    return frame<SK_ResultType>(
        "SK_CalibrateDevice",
        [&](InterfaceLogger& logger) { addParameter(logger, "deviceHandle", deviceHandle, InterfaceLogger::In); },
        [&]() { return checked(deviceHandle, [&](SkarnellDevice& device) { return device.CalibrateDevice(); }); });
}

SK_ResultType SK_DisplayImage(SK_deviceHandleType deviceHandle, const unsigned char* image)
{
    return frame<SK_ResultType>(
        "SK_DisplayImage",
        [&](InterfaceLogger& logger) { addParameter(logger, "deviceHandle", deviceHandle, InterfaceLogger::In); },
        [&]() {
            return checked(deviceHandle, [&](SkarnellDevice& device) {
                constexpr std::size_t kImageBytes = 77440;
                require(image, "xImage");
                return device.DisplayImage(LowLevel::ByteVector(image, image + kImageBytes));
            });
        });
}

SK_ResultType SK_GetTimeToCalibrate(SK_deviceHandleType deviceHandle, long* time)
{
    return frame<SK_ResultType>(
        "SK_GetTimeToCalibrate",
        [&](InterfaceLogger& logger) { addParameter(logger, "deviceHandle", deviceHandle, InterfaceLogger::In); },
        [&]() {
            return checked(deviceHandle, [&](SkarnellDevice& device) {
                require(time, "xTime");
                unsigned long seconds = static_cast<unsigned long>(*time);
                const SK_ResultType result = device.GetTimeToCalibrate(seconds);
                if (result == SK_SUCCESS)
                    *time = static_cast<long>(seconds);
                return result;
            });
        });
}

SK_ResultType SK_GetDiskSpace(SK_deviceHandleType deviceHandle, sDiskSpace* space)
{
    return frame<SK_ResultType>(
        "SK_GetDiskSpace",
        [&](InterfaceLogger& logger) { addParameter(logger, "deviceHandle", deviceHandle, InterfaceLogger::In); },
        [&]() {
            return checked(deviceHandle, [&](SkarnellDevice& device) {
                LowLevel::ByteVector bytes(4096, 0);
                const SK_ResultType result = device.GetDiskSpace(bytes);
                require(space, "xSpace");
                DiskFigures figures;
                figures.total = space->total;
                figures.used = space->used;
                figures.free = space->free;
                const SK_ResultType parsed = parseDiskSpace(bytes.data(), bytes.size(), figures);
                space->total = figures.total;
                space->used = figures.used;
                space->free = figures.free;
                return result != SK_SUCCESS ? result : parsed;
            });
        });
}

SK_ResultType SK_GetBatteryState(SK_deviceHandleType deviceHandle, sBatteryState* state)
{
    return frame<SK_ResultType>(
        "SK_GetBatteryState",
        [&](InterfaceLogger& logger) { addParameter(logger, "deviceHandle", deviceHandle, InterfaceLogger::In); },
        [&]() {
            return checked(deviceHandle, [&](SkarnellDevice& device) {
                LowLevel::ByteVector bytes(4096, 0);
                const SK_ResultType result = device.GetBatteryState(bytes);
                require(state, "xState");
                const Battery battery = parseBattery(bytes.data(), bytes.size());
                state->first = battery.first;
                state->second = battery.second;
                state->third = battery.third;
                return result;
            });
        });
}

SK_ResultType SK_Reboot(unsigned int deviceHandle)
{
    return frame<SK_ResultType>(
        "SK_Reboot",
        [&](InterfaceLogger& logger) { addParameter(logger, "deviceHandle", deviceHandle, InterfaceLogger::In); },
        [&]() -> SK_ResultType {
            if (!handleInRange(deviceHandle))
                return SK_RESULT_BAD_HANDLE;
            int mode = 0;
            SK_ResultType result = SK_GetDeviceMode(deviceHandle, &mode);
            if (result != SK_SUCCESS)
                return result;
            if (mode == eDeviceModeBootLoader) {
                unsigned char serial[kHostTextSize] = {};
                result = SK_GetOption("SerialNumber", serial);
                if (result != SK_SUCCESS)
                    return result;
                copyText(sInfo, reinterpret_cast<const char*>(serial), sizeof sInfo);
                SkarnellDeviceManager::Instance()->EventCallback(
                    reinterpret_cast<const char*>(sInfo), 0, eLeaveBootLoader);
            }
            // The reply text is kept in the API's own 260-byte buffer.
            eResult = static_cast<std::uint16_t>(activeDevice()->GetInfo("RebootDevice", sInfo, sizeof sInfo));
            result = getResult(eResult);
            if (result != SK_SUCCESS)
                return result;
            pacedSleep(500);
            for (int poll = 0; poll < 61; ++poll) {
                pacedSleep(500);
                if (SK_GetDeviceMode(deviceHandle, &mode) == SK_SUCCESS) {
                    pacedSleep(500);
                    result = selectHandle(deviceHandle);
                    pacedSleep(500);
                    return result;
                }
            }
            return SK_RESULT_INTERNAL;
        });
}

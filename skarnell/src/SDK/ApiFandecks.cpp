// The SK functions that list, switch and delete the instrument's fandecks.
#include "SDK/ApiFandecks.h"

#include "SDK/ApiFrame.h"
#include "SDK/ApiReplies.h"
#include "SDK/SkarnellDeviceManager.h"

#include <cctype>
#include <cstring>

using namespace Korvath::DeviceDriver::Skarnell::SDK;
using namespace Korvath::DeviceDriver::Skarnell::SDK::Api;
namespace LowLevel = Korvath::DeviceDriver::Skarnell::LowLevel;

namespace {

std::shared_ptr<SkarnellDevice> activeDevice()
{
    return SkarnellDeviceManager::Instance()->ActiveDevice();
}

// The instrument's fandeck list, after selecting the handle's instrument.
SK_ResultType readFandecks(SK_deviceHandleType handle, std::vector<FandeckListEntry>& entries, SK_ResultType& parsed)
{
    const SK_ResultType selected = selectHandle(handle);
    if (selected != SK_SUCCESS)
        return selected;
    LowLevel::ByteVector bytes(32768, 0);
    const SK_ResultType result = activeDevice()->GetFandecks(bytes);
    if (result != SK_SUCCESS)
        return result;
    parsed = parseFandeckList(bytes.data(), bytes.size(), entries);
    return SK_SUCCESS;
}

// Fills at most *count records (the capacity) or, for a null array, counts.
template <typename Record, typename Fill>
SK_ResultType fillFandecks(SK_deviceHandleType handle, unsigned int* count, Record* records, Fill&& fill)
{
    std::vector<FandeckListEntry> entries;
    SK_ResultType parsed = SK_SUCCESS;
    const SK_ResultType result = readFandecks(handle, entries, parsed);
    if (result != SK_SUCCESS)
        return result;
    if (!count)
        throwBadArgument("xCount must not be null");
    if (!records) {
        *count = static_cast<unsigned int>(entries.size());
        return parsed;
    }
    const std::size_t filled = std::min<std::size_t>(*count, entries.size());
    for (std::size_t i = 0; i < filled; ++i)
        fill(records[i], entries[i]);
    *count = static_cast<unsigned int>(filled);
    return parsed;
}

SK_ResultType setState(SK_deviceHandleType handle, const unsigned char* fandeck, std::uint16_t state)
{
    if (!handleInRange(handle))
        return SK_RESULT_BAD_HANDLE;
    const SK_ResultType selected = selectHandle(handle);
    if (selected != SK_SUCCESS)
        return selected;
    std::vector<std::uint8_t> name;
    const SK_ResultType encoded = encodeFandeckName(fandeck, name);
    if (encoded != SK_SUCCESS)
        return encoded;
    return activeDevice()->SetFandeck(name, state);
}

} // namespace

namespace Korvath::DeviceDriver::Skarnell::SDK {

SK_ResultType SK_GetFandeckVersion(unsigned int handle, unsigned int* count, sFandeckVersion* versions)
{
    return frame<SK_ResultType>("SK_GetFandeckVersion", [&]() {
        return fillFandecks(handle, count, versions, [](sFandeckVersion& v, const FandeckListEntry& e) {
            copyText(v.name, e.name, sizeof v.name);
            v.enabled = e.state != 0;
            char* const fields[] = { v.version, v.text1, v.text2, v.text3, v.fileId, v.sku, v.fileUrl };
            for (std::size_t t = 0; t < e.texts.size(); ++t)
                copyText(fields[t], e.texts[t], kTextField);
            v.byteLength = e.byteLength;
        });
    });
}

} // namespace Korvath::DeviceDriver::Skarnell::SDK

SK_ResultType SK_GetSelectedFandeck(SK_deviceHandleType handle, unsigned int* count, sFandeckSelection* fandecks)
{
    return frame<SK_ResultType>("SK_GetSelectedFandeck", [&]() {
        return fillFandecks(handle, count, fandecks, [](sFandeckSelection& s, const FandeckListEntry& e) {
            copyText(s.name, e.name, sizeof s.name);
            s.enabled = e.state != 0;
        });
    });
}

SK_ResultType SK_GetPreferredFandeck(SK_deviceHandleType handle, char* name)
{
    return frame<SK_ResultType>("SK_GetPreferredFandeck", [&]() -> SK_ResultType {
        std::vector<FandeckListEntry> entries;
        SK_ResultType parsed = SK_SUCCESS;
        const SK_ResultType result = readFandecks(handle, entries, parsed);
        if (result != SK_SUCCESS)
            return result;
        // The last preferred entry wins; without one the buffer stays as it was.
        for (const FandeckListEntry& entry : entries)
            if (entry.state == 2 && name)
                copyText(name, entry.name, kTextField);
        return parsed;
    });
}

SK_ResultType SK_EnableFandeck(SK_deviceHandleType handle, const unsigned char* fandeck, bool status)
{
    const char* text = reinterpret_cast<const char*>(fandeck);
    return frame<SK_ResultType>(
        "SK_EnableFandeck",
        [&](InterfaceLogger& logger) {
            addParameter(logger, "xFandeck", text, InterfaceLogger::In);
            addParameter(logger, "xStatus", status, InterfaceLogger::In);
        },
        [&]() { return setState(handle, fandeck, status ? 1 : 0); });
}

SK_ResultType SK_SetPreferredFandeck(SK_deviceHandleType handle, const unsigned char* fandeck)
{
    const char* text = reinterpret_cast<const char*>(fandeck);
    return frame<SK_ResultType>(
        "SK_SetPreferredFandeck",
        [&](InterfaceLogger& logger) { addParameter(logger, "xFandeck", text, InterfaceLogger::In); },
        [&]() { return setState(handle, fandeck, 2); });
}

SK_ResultType SK_DeleteFandeck(SK_deviceHandleType handle, const unsigned char* fandeck, const char* fileId)
{
    const char* text = reinterpret_cast<const char*>(fandeck);
    return frame<SK_ResultType>(
        "SK_DeleteFandeck",
        [&](InterfaceLogger& logger) { addParameter(logger, "xFandeck", text, InterfaceLogger::In); },
        [&]() -> SK_ResultType {
            if (!handleInRange(handle))
                return SK_RESULT_BAD_HANDLE;
            const SK_ResultType selected = selectHandle(handle);
            if (selected != SK_SUCCESS)
                return selected;
            std::vector<std::uint8_t> name;
            SK_ResultType result = encodeFandeckName(fandeck, name);
            if (result != SK_SUCCESS)
                return result;
            result = activeDevice()->DeleteFandeck(name);
            if (result != SK_SUCCESS)
                return result;
            const SK_ResultType read = readVersionFromDevice();
            if (read != SK_SUCCESS && read != 34)
                return read;
            const std::string id = fileId ? fileId : "";
            const VersionHelper kept = keepEntries(
                Versions, [&](std::uint16_t type, const std::string& entryId) { return type == 7 && entryId == id; });
            if (kept.bytes.empty() && read == SK_SUCCESS && !Versions.bytes.empty()) {
                // The instrument had a record and nothing is left of it: an empty file, not the
                // old one that still lists the fandeck.
                result = writeEmptyVersionFile();
            } else {
                result = writeVersionToDevice(kept);
            }
            if (result != SK_SUCCESS)
                return result;
            return lastError();
        });
}

SK_ResultType SK_DeleteCSVFile(SK_deviceHandleType handle, const unsigned char* csvFile)
{
    const char* text = reinterpret_cast<const char*>(csvFile);
    return frame<SK_ResultType>(
        "SK_DeleteCSVFile",
        [&](InterfaceLogger& logger) { addParameter(logger, "xCSVFile", text, InterfaceLogger::In); },
        [&]() -> SK_ResultType {
            if (!handleInRange(handle))
                return SK_RESULT_BAD_HANDLE;
            const SK_ResultType selected = selectHandle(handle);
            if (selected != SK_SUCCESS)
                return selected;
            const std::string name = csvFile ? reinterpret_cast<const char*>(csvFile) : "";
            if (name.size() < 3)
                return SK_RESULT_NOT_SUPPORTED;
            std::string ending = name.substr(name.size() - 3);
            for (char& c : ending)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (ending != "CSV")
                return SK_RESULT_NOT_SUPPORTED;
            return getResult(activeDevice()->FileDelete(name));
        });
}

namespace Korvath::DeviceDriver::Skarnell::SDK {

SK_ResultType writeEmptyVersionFile()
{
    LowLevel::LowLevelInterface& device = SkarnellDeviceManager::Instance()->ActiveDevice()->Interface();
    SK_ResultType result = getResult(eResult = device.FileOpen(kVersionFileName, 2));
    if (result != SK_SUCCESS)
        return result;
    return getResult(eResult = device.FileClose());
}

} // namespace Korvath::DeviceDriver::Skarnell::SDK

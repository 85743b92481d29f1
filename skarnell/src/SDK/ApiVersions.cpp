// SK_GetVersionInfo: the instrument's version record brought up to date with what the instrument
// reports about itself and handed to the host, or cleaned up.
#include "SDK/ApiFandecks.h"
#include "SDK/ApiFrame.h"
#include "SDK/ApiReplies.h"
#include "SDK/SkarnellDeviceManager.h"

#include <memory>

using namespace Korvath::DeviceDriver::Skarnell::SDK;
using namespace Korvath::DeviceDriver::Skarnell::SDK::Api;

namespace {

// The instrument's version text of a key, through the text buffer of the API.
std::function<bool(const char*, std::string&)> versionInfo(SK_deviceHandleType handle)
{
    return [handle](const char* key, std::string& text) {
        unsigned char reply[kHostTextSize] = {};
        if (SK_GetInfo(handle, key, reply) != SK_SUCCESS)
            return false;
        copyText(sInfo, reinterpret_cast<const char*>(reply), sizeof sInfo);
        text = reinterpret_cast<const char*>(sInfo);
        return true;
    };
}

// The fandecks in the instrument's order; false when the list cannot be read.
bool fandeckList(SK_deviceHandleType handle, std::vector<FandeckListEntry>& entries)
{
    unsigned int n = 0;
    if (SK_GetFandeckVersion(handle, &n, nullptr) != SK_SUCCESS)
        return false;
    std::vector<sFandeckVersion> versions(n);
    if (n > 0 && SK_GetFandeckVersion(handle, &n, versions.data()) != SK_SUCCESS)
        return false;
    entries.clear();
    for (unsigned int i = 0; i < n && i < versions.size(); ++i) {
        const sFandeckVersion& v = versions[i];
        FandeckListEntry e;
        e.name = v.name;
        e.state = v.enabled ? 1 : 0;
        e.texts = { v.version, v.text1, v.text2, v.text3, v.fileId, v.sku, v.fileUrl };
        e.byteLength = static_cast<std::uint32_t>(v.byteLength);
        entries.push_back(std::move(e));
    }
    return true;
}

} // namespace

SK_ResultType SK_GetVersionInfo(SK_deviceHandleType handle, int* count, sFileMetaData* records)
{
    return frame<SK_ResultType>("SK_GetVersionInfo", [&]() -> SK_ResultType {
        Versions.bytes.clear();
        Versions.position = 0;
        SK_ResultType result = readVersionFromDevice();
        if (result != SK_SUCCESS && result != 34)
            return result;
        const auto info = versionInfo(handle);
        if (!count)
            return writeVersionToDevice(cleanVersionRecord(Versions, info));

        std::vector<FandeckListEntry> fandecks;
        const bool haveFandecks = fandeckList(handle, fandecks);
        result = writeVersionToDevice(rebuildVersionRecord(Versions, info, haveFandecks ? &fandecks : nullptr));
        if (result != SK_SUCCESS)
            return result;
        Versions.bytes.clear();
        result = readVersionFromDevice();
        if (result != SK_SUCCESS && result != 34)
            return result;
        // The count is the array's capacity on entry.
        const std::size_t capacity = records ? static_cast<std::size_t>(std::max(*count, 0)) : 0;
        std::size_t total = 0;
        std::size_t filled = 0;
        const SK_ResultType parsed = fillFileMetaData(Versions, capacity, records, total, filled);
        *count = static_cast<int>(records ? filled : total);
        return parsed != SK_SUCCESS ? parsed : result;
    });
}

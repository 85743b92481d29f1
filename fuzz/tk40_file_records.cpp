// The TK40 plug-in's readers of outside data: the file records the driver hands over from the
// instrument (text fields not necessarily terminated) become the "GetFiles" list, and a client's
// upload arguments become the record written to the instrument.
//
// Input: the first byte gives the length of the argument text that follows ("key=value" lines);
// the rest is read as file records.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DevicePlugins/tk40/tk40.h"
#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVCoder.h"
#include "ZevrinDevice/ZVDictionary.h"
#include "ZevrinDevice/ZVLog.h"
#include "ZevrinDevice/ZVString.h"

namespace {

void dropLine(void*, const char*, ZVLogLevel, const char*) { }

void checkUpload(const std::string& text)
{
    ZVMutableDictionaryRef arguments = ZVDictionaryCreate();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            ZVStringRef key = ZVStringCreateWithCString(line.substr(0, equals).c_str());
            ZVStringRef value = ZVStringCreateWithCString(line.substr(equals + 1).c_str());
            if (key && value)
                ZVDictionarySetObjectForKey(arguments, value, key);
            if (key)
                ZVRelease(key);
            if (value)
                ZVRelease(value);
        }
        start = end + 1;
    }
    sFileMetaData metadata;
    std::memset(&metadata, 0x5A, sizeof metadata);
    tk40::fillUploadMetaData(arguments, metadata);
    for (const char(*field)[SK_TEXT_FIELD] :
        { &metadata.FileID, &metadata.SKU, &metadata.Description, &metadata.VersionString }) {
        if ((*field)[SK_TEXT_FIELD - 1] != 0)
            __builtin_trap();
    }
    // An upload never names the instrument's own file or a location.
    if (metadata.DeviceFileID[0] != 0 || metadata.FileURL[0] != 0)
        __builtin_trap();
    if (metadata.FileType < -1 || metadata.FileType > 21)
        __builtin_trap();
    if (arguments)
        ZVRelease(arguments);
}

void checkFileList(const uint8_t* data, size_t size)
{
    const size_t count = size / sizeof(sFileMetaData);
    std::vector<sFileMetaData> records(count);
    if (count)
        std::memcpy(records.data(), data, count * sizeof(sFileMetaData));
    ZVMutableArrayRef list = tk40::copyFileList(records.data(), int(count));
    if (!list)
        return;
    if (size_t(ZVArrayGetCount(list)) > count)
        __builtin_trap();
    // What a client decodes: an array of dictionaries of strings, each with its type and length.
    ZVDataRef encoded = ZVCoderCopyEncodedDataWithRootObject(list);
    if (encoded) {
        ZVTypeRef decoded = ZVCoderCopyDecodedObjectFromData(encoded);
        if (!decoded || ZVGetTypeID(decoded) != ZVArrayGetTypeID())
            __builtin_trap();
        ZVArrayRef array = static_cast<ZVArrayRef>(decoded);
        for (ZVIndex i = 0; i < ZVArrayGetCount(array); ++i) {
            ZVTypeRef entry = ZVArrayGetValueAtIndex(array, i);
            if (ZVGetTypeID(entry) != ZVDictionaryGetTypeID())
                __builtin_trap();
            ZVDictionaryRef dictionary = static_cast<ZVDictionaryRef>(entry);
            ZVStringRef type = ZVStringCreateWithCString("FileType");
            ZVStringRef length = ZVStringCreateWithCString("ByteLength");
            if (ZVGetTypeID(ZVDictionaryGetObjectForKey(dictionary, type)) != ZVStringGetTypeID()
                || ZVGetTypeID(ZVDictionaryGetObjectForKey(dictionary, length)) != ZVStringGetTypeID())
                __builtin_trap();
            ZVRelease(type);
            ZVRelease(length);
        }
        ZVRelease(decoded);
        ZVRelease(encoded);
    }
    ZVRelease(list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZVLogSetSink(&dropLine, nullptr);
    if (size == 0)
        return 0;
    const size_t textLength = std::min<size_t>(data[0], size - 1);
    checkUpload(std::string(reinterpret_cast<const char*>(data + 1), textLength));
    checkFileList(data + 1 + textLength, size - 1 - textLength);
    return 0;
}

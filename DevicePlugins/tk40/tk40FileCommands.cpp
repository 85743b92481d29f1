// The fandeck and file commands: fandecks switched on and off, the preferred fandeck, files
// downloaded, uploaded, listed and deleted, and the wipe of every fandeck and the recorder file.
#include "DevicePlugins/tk40/tk40.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVCoder.h"
#include "ZevrinDevice/ZVData.h"
#include "ZevrinDevice/ZVDictionary.h"
#include "ZevrinDevice/ZVLog.h"
#include "ZevrinDevice/ZVString.h"

using namespace ZevrinDevice;

namespace {

const char* const kRecorderFile = "MeasurementRecorder.csv";

struct KindName {
    int kind;
    const char* name;
};

const KindName kKindNames[] = {
    { 1, "Bootloader" },
    { 2, "Firmware" },
    { 6, "WelcomeScreen" },
    { 7, "Fandeck" },
    { 8, "DataFile" },
    { 9, "Preview" },
    { 10, "Sound" },
    { 12, "MeasurementScreen" },
    { 13, "StartSound" },
    { 14, "EndSound" },
    { 15, "MulticolorSound" },
    { 17, "BinaryFandeck" },
    { 18, "SyncImage" },
    { 19, "DeviceSettings" },
    { 20, "InversionMatrix" },
    { 21, "CSVFile" },
};

const char* kindName(int kind)
{
    for (const KindName& entry : kKindNames)
        if (entry.kind == kind)
            return entry.name;
    return "Unknown";
}

// The kind an upload's "FileType" names; -1 for any other text.
int kindForFileType(const char* text)
{
    if (std::strcmp(text, "Fan deck") == 0)
        return 7;
    for (const KindName& entry : kKindNames) {
        const int kind = entry.kind;
        const bool uploadable = kind != 8 && kind != 9 && kind != 10 && kind != 17 && kind != 18;
        if (uploadable && std::strcmp(text, entry.name) == 0)
            return kind;
    }
    return -1;
}

bool listedByGetFiles(int kind)
{
    return kind != 8 && kind != 9 && kind != 10 && kind != 11 && kind != 17 && kind != 18;
}

// A text field of a driver record, up to its terminator or its end.
std::string fieldText(const char (&field)[SK_TEXT_FIELD])
{
    return std::string(field, strnlen(field, sizeof field));
}

void copyField(char (&field)[SK_TEXT_FIELD], const char* text)
{
    std::strncpy(field, text, sizeof field - 1);
    field[sizeof field - 1] = 0;
}

// The first blank-separated piece that reads as a number other than 0; "" when there is none.
std::string versionNumber(const std::string& text)
{
    std::string::size_type start = 0;
    while (true) {
        const std::string::size_type blank = text.find(' ', start);
        const std::string piece = text.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        if (std::atof(piece.c_str()) != 0)
            return piece;
        if (blank == std::string::npos)
            return std::string();
        start = blank + 1;
    }
}

const unsigned char* bytesOf(const char* text)
{
    return reinterpret_cast<const unsigned char*>(text);
}

void setStringEntry(ZVMutableDictionaryRef dictionary, const char* key, const std::string& value)
{
    ZVStringRef string = ZVStringCreateWithCString(value.c_str());
    if (!string)
        return;
    ZVDictionarySetObjectForKey(dictionary, string, ZVConstStringCreateWithCString(key));
    ZVRelease(string);
}

// The response's data: the object as the framework's coder writes it.
void setEncodedData(MutableResponse& response, ZVTypeRef root)
{
    ZVDataRef encoded = ZVCoderCopyEncodedDataWithRootObject(root);
    if (!encoded)
        return;
    response.setData(encoded);
    ZVRelease(encoded);
}

ZVMutableDictionaryRef fileEntry(const sFileMetaData& record)
{
    ZVMutableDictionaryRef entry = ZVDictionaryCreate();
    if (!entry)
        return nullptr;
    const auto textEntry = [entry](const char* key, const std::string& value) {
        if (!value.empty())
            setStringEntry(entry, key, value);
    };
    textEntry("SKU", fieldText(record.SKU));
    textEntry("DeviceFileID", fieldText(record.DeviceFileID));
    textEntry("Description", fieldText(record.Description));
    const std::string version = fieldText(record.VersionString);
    if (!version.empty())
        setStringEntry(entry, "VersionString", versionNumber(version));
    textEntry("FileID", fieldText(record.FileID));
    textEntry("FileURL", fieldText(record.FileURL));
    setStringEntry(entry, "FileType", kindName(record.FileType));
    setStringEntry(entry, "ByteLength", std::to_string(int32_t(uint32_t(uint64_t(record.ByteLength)))));
    return entry;
}

} // namespace

ZVMutableArrayRef tk40::copyFileList(const sFileMetaData* records, int count)
{
    ZVMutableArrayRef files = ZVArrayCreate();
    for (int i = 0; files && records && i < count; ++i) {
        if (!listedByGetFiles(records[i].FileType))
            continue;
        if (ZVMutableDictionaryRef entry = fileEntry(records[i])) {
            ZVArrayAppendValue(files, entry);
            ZVRelease(entry);
        }
    }
    return files;
}

void tk40::fillUploadMetaData(ZVDictionaryRef arguments, sFileMetaData& metadata)
{
    std::memset(&metadata, 0, sizeof metadata);
    if (!arguments)
        return;
    ZVArrayRef keys = ZVDictionaryCopyAllKeys(arguments);
    for (ZVIndex i = 0, n = ZVArrayGetCount(keys); i < n; ++i) {
        ZVTypeRef key = ZVArrayGetValueAtIndex(keys, i);
        if (ZVGetTypeID(key) != ZVStringGetTypeID())
            continue;
        const char* keyText = ZVStringGetCString(static_cast<ZVStringRef>(key));
        ZVTypeRef value = ZVDictionaryGetObjectForKey(arguments, key);
        const char* text
            = ZVGetTypeID(value) == ZVStringGetTypeID() ? ZVStringGetCString(static_cast<ZVStringRef>(value)) : nullptr;
        if (!keyText || !text)
            continue;
        if (std::strcmp(keyText, "Description") == 0)
            copyField(metadata.Description, text);
        else if (std::strcmp(keyText, "VersionString") == 0)
            copyField(metadata.VersionString, text);
        else if (std::strcmp(keyText, "FileID") == 0)
            copyField(metadata.FileID, text);
        else if (std::strcmp(keyText, "SKU") == 0)
            copyField(metadata.SKU, text);
        else if (std::strcmp(keyText, "FileType") == 0)
            metadata.FileType = kindForFileType(text);
        else if (std::strcmp(keyText, "ByteLength") == 0)
            metadata.ByteLength = int64_t(std::atoi(text));
    }
    if (keys)
        ZVRelease(keys);
}

bool tk40::processFileCommand(const std::string& name, const Command& command, MutableResponse& response)
{
    const SK_deviceHandleType handle = mDeviceHandle;

    if (name == "EnableFandeck" || name == "DisableFandeck") {
        const bool enable = name == "EnableFandeck";
        const char* id = command.argumentForKey("DeviceFileID");
        ZVLogInfo(enable ? "EnableFandeck, DeviceFileID=%s\n" : "DisableFandeck, DeviceFileID=%s\n", id);
        const SK_ResultType result = SK_EnableFandeck(handle, bytesOf(id), enable);
        logIfError("SK_EnableFandeck", result);
        response.setCode(sdkError2Error(result));
        return true;
    }

    if (name == "GetPreferredFandeck") {
        char preferred[1024] = {};
        const SK_ResultType result = SK_GetPreferredFandeck(handle, preferred);
        logIfError("SK_GetPreferredFandeck", result);
        response.setCode(sdkError2Error(result));
        if (result != SK_SUCCESS)
            return true;
        preferred[sizeof preferred - 1] = 0;
        if (ZVStringRef string = ZVStringCreateWithCString(preferred)) {
            setEncodedData(response, string);
            ZVRelease(string);
        }
        return true;
    }

    if (name == "SetPreferredFandeck") {
        const char* id = command.argumentForKey("DeviceFileID");
        ZVLogInfo("SetPreferredFandeck, DeviceFileID=%s\n", id);
        const SK_ResultType result = SK_SetPreferredFandeck(handle, bytesOf(id));
        logIfError("SK_SetPreferredFandeck", result);
        response.setCode(sdkError2Error(result));
        return true;
    }

    if (name == "Download") {
        const char* file = command.argumentForKey("filename");
        ZVLogInfo("Download { filename: %s }\n", file);
        Data data;
        data.mObject.adopt(ZVDataCreate(), false);
        const SK_ResultType result = readFile(file, data);
        logIfError("readFile", result);
        if (result == SK_SUCCESS)
            response.setData(data.handle());
        response.setCode(sdkError2Error(result));
        return true;
    }

    if (name == "Upload") {
        Data data;
        command.data(data);
        sFileMetaData metadata;
        fillUploadMetaData(ZVDeviceCommandGetArgumentDictionary(command.handle()), metadata);
        ZVLogInfo("Upload: %s\n", kindName(metadata.FileType));
        ZVLogInfo("Description: %s\n", metadata.Description);
        ZVLogInfo("VersionString: %s\n", metadata.VersionString);
        ZVLogInfo("FileID: %s\n", metadata.FileID);
        ZVLogInfo("SKU: %s\n", metadata.SKU);
        ZVLogInfo("ByteLength: %d\n", int(metadata.ByteLength));
        if (!data.handle()) {
            response.setCode(-1);
            return true;
        }
        const SK_ResultType result = writeFile(metadata, data);
        logIfError("writeFile", result);
        if (result == SK_SUCCESS)
            updateDiskSpace();
        response.setCode(sdkError2Error(result));
        return true;
    }

    if (name == "GetFiles") {
        int count = 0;
        SK_ResultType result = SK_GetVersionInfo(handle, &count, nullptr);
        logIfError("SK_GetVersionInfo", result);
        if (result != SK_SUCCESS) {
            response.setCode(sdkError2Error(result));
            return true;
        }
        if (count < 0)
            count = 0;
        std::unique_ptr<sFileMetaData[]> records(new (std::nothrow) sFileMetaData[size_t(count)]());
        if (!records)
            return false;
        result = SK_GetVersionInfo(handle, &count, records.get());
        logIfError("SK_GetVersionInfo", result);
        if (result != SK_SUCCESS) {
            response.setCode(sdkError2Error(result));
            return true;
        }
        ZVMutableArrayRef files = copyFileList(records.get(), count);
        if (files) {
            setEncodedData(response, files);
            ZVRelease(files);
        }
        response.setCode(sdkError2Error(result));
        return true;
    }

    if (name == "DeleteFile") {
        const char* fileId = command.argumentForKey("FileID");
        const char* deviceFileId = command.argumentForKey("DeviceFileID");
        ZVLogInfo("DeleteFile, FileID=%s DeviceFileID=%s\n", fileId, deviceFileId);
        logIfError("SK_EnableFandeck", SK_EnableFandeck(handle, bytesOf(deviceFileId), false));
        const SK_ResultType result = SK_DeleteFandeck(handle, bytesOf(deviceFileId), fileId);
        logIfError("SK_DeleteFandeck", result);
        response.setCode(sdkError2Error(result));
        return true;
    }

    if (name == "HiddenClean") {
        if (mInSyncMode)
            return false;
        ZVLogInfo("Cleaning device...\n");
        // Every deletion is tried; the answer is the first that failed.
        SK_ResultType firstFailure = SK_SUCCESS;
        const auto failed = [&firstFailure](const char* what, const char* file, SK_ResultType result) {
            ZVLogError("[tk40::processCommand] - HiddenClean: %s %s failed, result %d\n", what, file, int(result));
            if (firstFailure == SK_SUCCESS)
                firstFailure = result;
        };
        int count = 0;
        SK_ResultType result = SK_GetVersionInfo(handle, &count, nullptr);
        logIfError("SK_GetVersionInfo", result);
        if (result != SK_SUCCESS) {
            failed("listing", "the fandecks", result);
        } else if (count > 0) {
            std::unique_ptr<sFileMetaData[]> records(new (std::nothrow) sFileMetaData[size_t(count)]());
            if (!records)
                return false;
            result = SK_GetVersionInfo(handle, &count, records.get());
            logIfError("SK_GetVersionInfo", result);
            if (result != SK_SUCCESS)
                failed("listing", "the fandecks", result);
            for (int i = 0; result == SK_SUCCESS && i < count; ++i) {
                const sFileMetaData& record = records[size_t(i)];
                if (record.FileType != 7)
                    continue;
                const std::string deviceFileId = fieldText(record.DeviceFileID);
                const std::string fileId = fieldText(record.FileID);
                logIfError("SK_EnableFandeck", SK_EnableFandeck(handle, bytesOf(deviceFileId.c_str()), false));
                const SK_ResultType deleted = SK_DeleteFandeck(handle, bytesOf(deviceFileId.c_str()), fileId.c_str());
                logIfError("SK_DeleteFandeck", deleted);
                if (deleted != SK_SUCCESS)
                    failed("deleting fandeck", deviceFileId.c_str(), deleted);
            }
        }
        const SK_ResultType csv = SK_DeleteCSVFile(handle, bytesOf(kRecorderFile));
        logIfError("SK_DeleteCSVFile", csv);
        if (csv != SK_SUCCESS)
            failed("deleting", kRecorderFile, csv);
        logIfError("SK_GetVersionInfo", SK_GetVersionInfo(handle, nullptr, nullptr));
        response.setCode(sdkError2Error(firstFailure));
        return true;
    }

    return false;
}

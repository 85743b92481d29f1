// The instrument's files: reading one whole, writing one described by its metadata, and the image
// it shows while it synchronises, all in the chunks the driver gives.
#include "DevicePlugins/tk40/tk40.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ZevrinDevice/ZVLog.h"

using namespace ZevrinDevice;

namespace {

const char* const kSyncImageName = "SyncMode.bmp";

struct KindFile {
    int kind;
    const char* name;
};

// Kind 7 (a fandeck's colour file) is named by its SKU.
const KindFile kKindFiles[] = {
    { 1, "Bootloader.bin" },
    { 2, "Firmware.bin" },
    { 6, "Welcome.bmp" },
    { 12, "Wallpaper.bmp" },
    { 13, "StartSound.wav" },
    { 14, "EndSound.wav" },
    { 15, "Multicolor.wav" },
    { 19, "DeviceConfig.dat" },
    { 20, "InvMatrix_complete.dat" },
};

// The driver takes names as writable bytes.
std::vector<unsigned char> nameBytes(const std::string& name)
{
    std::vector<unsigned char> bytes(name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
}

// Sends the bytes in chunks of at most chunkSize; the first failure, else 0.
template <typename Report>
SK_ResultType writeChunks(
    sFileDescriptor& file, const void* bytes, uint32_t length, unsigned int chunkSize, Report report)
{
    // Counts are signed 32-bit: anything longer cannot be sent.
    if (length > uint32_t(INT32_MAX))
        return SK_RESULT_BAD_PARAMETER;
    auto* data = static_cast<unsigned char*>(const_cast<void*>(bytes));
    const int32_t chunkLimit = chunkSize > unsigned(INT32_MAX) ? INT32_MAX : int32_t(chunkSize);
    int32_t remaining = int32_t(length);
    int32_t offset = 0;
    SK_ResultType result = SK_SUCCESS;
    while (true) {
        const int32_t chunk = remaining < chunkLimit ? remaining : chunkLimit;
        if (chunk <= 0)
            break;
        unsigned int count = unsigned(chunk);
        result = SK_FileWrite(&file, data + offset, &count);
        report(count, result);
        if (result != SK_SUCCESS)
            break;
        // A driver that claims more than it was given moved at most the chunk; one that moved
        // nothing would never finish, and the file is not complete.
        const int32_t moved = count > unsigned(chunk) ? chunk : int32_t(count);
        if (moved == 0) {
            ZVLogError("[tk40] - the driver wrote nothing of %d remaining bytes\n", int(remaining));
            return SK_RESULT_COMMUNICATION;
        }
        offset += moved;
        remaining -= moved;
    }
    return result;
}

} // namespace

bool tk40::fileNameForKind(int kind, const std::string& sku, std::string& name)
{
    if (kind == 7) {
        name = sku + ".cxf";
        return true;
    }
    for (const KindFile& entry : kKindFiles)
        if (entry.kind == kind) {
            name = entry.name;
            return true;
        }
    return false;
}

SK_ResultType tk40::readFile(const char* name, Data& data)
{
    ZVLogRuntime("%s\n", __PRETTY_FUNCTION__);
    std::vector<unsigned char> fileName = nameBytes(name ? name : "");
    sFileDescriptor file {};
    unsigned int chunkSize = 0;
    SK_ResultType result = SK_FileOpen(mDeviceHandle, fileName.data(), eFileModeRead, &chunkSize, &file);
    logIfError("SK_FileOpen", result);
    if (result != SK_SUCCESS)
        return result;

    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[chunkSize ? chunkSize : 1]);
    if (!buffer) {
        SK_FileClose(&file);
        return SK_RESULT_UNKNOWN;
    }
    SK_ResultType readResult = SK_SUCCESS;
    while (true) {
        std::memset(buffer.get(), 0, chunkSize ? chunkSize : 1);
        unsigned int count = chunkSize;
        readResult = SK_FileRead(&file, buffer.get(), &count);
        ZVLogInfo("SK_FileRead read %d bytes with error: %d\n", int(count), int(readResult));
        if (readResult != SK_SUCCESS || count == 0)
            break;
        // Never more than the buffer holds, whatever the driver says.
        data.appendBytes(buffer.get(), count > chunkSize ? chunkSize : count);
    }
    result = SK_FileClose(&file);
    logIfError("SK_FileClose", result);
    // A file cut short by a failed read is no success.
    return readResult != SK_SUCCESS ? readResult : result;
}

SK_ResultType tk40::writeFile(const sFileMetaData& metadata, const Data& data)
{
    ZVLogRuntime("%s\n", __PRETTY_FUNCTION__);
    std::string name;
    if (!fileNameForKind(
            metadata.FileType, std::string(metadata.SKU, strnlen(metadata.SKU, sizeof metadata.SKU)), name))
        return SK_RESULT_BAD_PARAMETER;
    std::vector<unsigned char> fileName = nameBytes(name);

    sFileDescriptor file {};
    file.MetaData = metadata;
    unsigned int chunkSize = 0;
    SK_ResultType result = SK_FileOpen(mDeviceHandle, fileName.data(), eFileModeWrite, &chunkSize, &file);
    logIfError("SK_FileOpen", result);
    if (result != SK_SUCCESS) {
        chunkSize = 0;
        result = SK_FileOpen(mDeviceHandle, fileName.data(), eFileModeWrite, &chunkSize, &file);
        logIfError("SK_FileOpen", result);
        if (result != SK_SUCCESS)
            return result;
    }
    const SK_ResultType written = writeChunks(file, data.bytes(), data.handle() ? data.length() : 0, chunkSize,
        [](unsigned int count, SK_ResultType writeResult) {
            ZVLogInfo("SK_FileWrite wrote %d bytes with error: %d\n", int(count), int(writeResult));
        });
    result = SK_FileClose(&file);
    // A file cut short by a failed write is no success.
    return written != SK_SUCCESS ? written : result;
}

SK_ResultType tk40::writeSyncImageFromBuffer()
{
    ZVLogRuntime("%s\n", __PRETTY_FUNCTION__);
    if (!mSyncImage)
        return SK_RESULT_BAD_PARAMETER;
    std::vector<unsigned char> fileName = nameBytes(kSyncImageName);
    sFileDescriptor file {};
    unsigned int chunkSize = 0;
    SK_ResultType result = SK_FileOpen(mDeviceHandle, fileName.data(), eFileModeWrite, &chunkSize, &file);
    logIfError("SK_FileOpen", result);
    if (result != SK_SUCCESS)
        return result;
    const SK_ResultType written
        = writeChunks(file, mSyncImage->bytes(), mSyncImage->handle() ? mSyncImage->length() : 0, chunkSize,
            [this](unsigned int, SK_ResultType writeResult) { logIfError("SK_FileWrite", writeResult); });
    result = SK_FileClose(&file);
    logIfError("SK_FileClose", result);
    // Back into its sync mode, so that the instrument shows the new image.
    if (mInSyncMode)
        SK_SetDeviceMode(mDeviceHandle, eDeviceModeSync);
    return written != SK_SUCCESS ? written : result;
}

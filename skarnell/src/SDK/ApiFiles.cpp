// The SK functions that move files between the host and the instrument: plain files in blocks,
// boot-loader kinds downloaded and flashed, fandeck colour files built into fandecks at the close;
// each write leaves its entry in the instrument's version record.
#include "SDK/ApiFandecks.h"
#include "SDK/ApiFrame.h"
#include "SDK/ApiReplies.h"
#include "SDK/SkarnellDeviceManager.h"

#include "Fandeck/FandeckBuilder.h"
#include "Fandeck/FandeckDocument.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

using namespace Korvath::DeviceDriver::Skarnell::SDK;
using namespace Korvath::DeviceDriver::Skarnell::SDK::Api;
namespace LowLevel = Korvath::DeviceDriver::Skarnell::LowLevel;

namespace {

std::shared_ptr<SkarnellDevice> activeDevice()
{
    return SkarnellDeviceManager::Instance()->ActiveDevice();
}

// The instrument file a fandeck upload was opened as.
std::string sUploadFile;

bool isBootLoaderKind(int kind)
{
    return kind == 1 || kind == 2 || kind == 6;
}

// Kinds moved in file blocks.
bool isBlockKind(int kind)
{
    return kind == 10 || (kind >= 12 && kind <= 15) || (kind >= 17 && kind <= 21);
}

std::string fieldText(const char* field)
{
    return std::string(field, strnlen(field, kTextField - 1));
}

VersionHelper entryOf(int kind, const sFileMetaData& meta)
{
    return versionEntry(static_cast<std::uint16_t>(kind), fieldText(meta.FileID), "", fieldText(meta.SKU),
        fieldText(meta.Description), fieldText(meta.VersionString), 0xFFFFFFFFu, "");
}

// The record without the entries this file replaces, and with its own entry at the end.
SK_ResultType recordFile(int kind, const sFileMetaData& meta)
{
    const SK_ResultType read = readVersionFromDevice();
    if (read != SK_SUCCESS && read != 34)
        return read;
    const std::string fileId = fieldText(meta.FileID);
    VersionHelper record = keepEntries(Versions,
        [&](std::uint16_t type, const std::string& id) { return type == kind && (kind != 7 || id == fileId); });
    record.addVersion(entryOf(kind, meta));
    return writeVersionToDevice(record);
}

// The instrument switched into its boot loader for a boot loader, firmware or welcome image.
SK_ResultType enterBootLoader(SK_deviceHandleType handle, int kind)
{
    int mode = 0;
    SK_ResultType result = SK_GetDeviceMode(handle, &mode);
    if (result != SK_SUCCESS)
        return result;
    if (mode == eDeviceModeBootLoader)
        return SK_SUCCESS;
    const SK_ResultType read = readVersionFromDevice();
    if (read != SK_SUCCESS && read != 34)
        return read;
    VersionHelper record = keepEntries(Versions, [&](std::uint16_t type, const std::string&) { return type == kind; });
    record.addVersion(entryOf(kind, fd.MetaData));
    result = writeVersionToDevice(record);
    if (result != SK_SUCCESS)
        return result;
    pacedSleep(500);
    unsigned char serial[kHostTextSize] = {};
    SK_GetOption("SerialNumber", serial);
    copyText(sInfo, reinterpret_cast<const char*>(serial), sizeof sInfo);
    SkarnellDeviceManager::Instance()->EventCallback(reinterpret_cast<const char*>(sInfo), 0, eEnterBootLoader);
    result = getResult(static_cast<std::uint16_t>(activeDevice()->GetInfo("EnterBootLoader", sInfo, sizeof sInfo)));
    if (result != SK_SUCCESS)
        return result;
    pacedSleep(500);
    for (int poll = 0; poll < 61; ++poll) {
        pacedSleep(500);
        if (SK_GetDeviceMode(handle, &mode) != SK_SUCCESS)
            continue;
        if (mode != eDeviceModeBootLoader)
            return static_cast<SK_ResultType>(41);
        pacedSleep(500);
        selectHandle(handle);
        pacedSleep(500);
        return SK_SUCCESS;
    }
    return SK_RESULT_INTERNAL;
}

template <typename T> void require(T* pointer, const char* name)
{
    if (!pointer)
        throwBadArgument(std::string(name) + " must not be null");
}

} // namespace

SK_ResultType SK_FileOpen(SK_deviceHandleType handle, unsigned char* name, SK_FileMode mode, unsigned int* blockSize,
    sFileDescriptor* descriptor)
{
    const char* nameText = reinterpret_cast<const char*>(name);
    return frame<SK_ResultType>(
        "SK_FileOpen",
        [&](InterfaceLogger& logger) {
            addParameter(logger, "devHandle", handle, InterfaceLogger::In);
            addParameter(logger, "xName", nameText, InterfaceLogger::In);
            addParameter(logger, "fmode", mode, InterfaceLogger::In);
            addParameter(logger, "bufSize", blockSize, InterfaceLogger::Out);
        },
        [&]() -> SK_ResultType {
            if (!handleInRange(handle) || selectHandle(handle) != SK_SUCCESS)
                return SK_RESULT_BAD_HANDLE;
            require(name, "xName");
            require(blockSize, "bufSize");
            require(descriptor, "xDescriptor");
            const std::string fileName = nameText;
            fd.MetaData = descriptor->MetaData;
            fd.DeviceHandle = handle;
            std::memset(fd.Extension, 0, sizeof fd.Extension);
            if (fileName.size() >= 3)
                std::memcpy(fd.Extension, fileName.data() + fileName.size() - 3, 3);
            const int kind = fileKind(fileName);
            if (kind == 0)
                return SK_RESULT_NOT_SUPPORTED;
            fd.Kind = kind;
            fd.Mode = mode;
            fd.Position = 0;

            unsigned char info[kHostTextSize] = {};
            SK_ResultType result = SK_GetInfo(handle, "GetBufferSize", info);
            if (result != SK_SUCCESS)
                return result;
            copyText(sInfo, reinterpret_cast<const char*>(info), sizeof sInfo);
            unsigned int readBlock = 0;
            unsigned int writeBlock = 0;
            // A block of 0 bytes would never end a fandeck's transfer.
            if (!parseBufferSize(reinterpret_cast<const char*>(sInfo), readBlock, writeBlock))
                return SK_RESULT_UNKNOWN;
            const unsigned int block = mode == eFileModeWrite ? writeBlock : readBlock;
            *blockSize = block;
            fd.BlockSize = static_cast<std::int32_t>(block);

            const bool writing = mode == eFileModeWrite;
            const bool reading = mode == eFileModeRead;
            result = SK_SUCCESS;
            if (!writing && !reading) {
                // nothing is sent for another mode
            } else if ((kind >= 12 && kind <= 15) || (kind >= 17 && kind <= 20)) {
                result = getResult(activeDevice()->FileOpen(fileName, writing ? 2 : 1));
                if (result != SK_SUCCESS)
                    return result;
            } else if (kind == 10 || kind == 21) {
                if (writing)
                    result = SK_RESULT_NOT_SUPPORTED;
                else if ((result = getResult(activeDevice()->FileOpen(fileName, 1))) != SK_SUCCESS)
                    return result;
            } else if (kind == 7) {
                if (reading) {
                    result = SK_RESULT_NOT_SUPPORTED;
                } else {
                    const std::string deviceName = fileName.substr(0, fileName.size() - 3) + "fdk";
                    result = getResult(activeDevice()->FileOpen(deviceName, 2));
                    if (result != SK_SUCCESS)
                        return result;
                    fandeck::cxfData.clear();
                    sUploadFile = deviceName;
                }
            } else if (isBootLoaderKind(kind)) {
                if (reading)
                    result = SK_RESULT_NOT_SUPPORTED;
                else if ((result = enterBootLoader(handle, kind)) != SK_SUCCESS)
                    return result;
            } else {
                result = SK_RESULT_NOT_SUPPORTED; // kind 11
            }
            fd.Result = result;
            *descriptor = fd;
            return result;
        });
}

SK_ResultType SK_FileWrite(sFileDescriptor* descriptor, unsigned char* bytes, unsigned int* length)
{
    unsigned int logged = length ? *length : 0;
    unsigned char* loggedBytes = bytes;
    return frame<SK_ResultType>(
        "SK_FileWrite",
        [&](InterfaceLogger& logger) { addParameter(logger, "xBytes", loggedBytes, InterfaceLogger::In, 0); },
        [&]() -> SK_ResultType {
            require(descriptor, "xDescriptor");
            require(length, "xLength");
            if (descriptor->Mode != eFileModeWrite)
                return static_cast<SK_ResultType>(42);
            const unsigned int n = *length;
            if (n > 0)
                require(bytes, "xBytes");
            const int kind = descriptor->Kind;
            if (isBlockKind(kind)) {
                const LowLevel::ByteVector block(bytes, bytes + n);
                const SK_ResultType result = getResult(eResult = activeDevice()->FileWrite(n, block));
                if (result != SK_SUCCESS)
                    return result;
            } else if (isBootLoaderKind(kind)) {
                const LowLevel::ByteVector block(bytes, bytes + n);
                const SK_ResultType result = getResult(
                    eResult = activeDevice()->DownloadData(static_cast<unsigned long>(descriptor->Position), n, block));
                if (result != SK_SUCCESS)
                    return result;
            } else if (kind == 7) {
                // The colour file is held whole until its close builds the fandeck: no more than
                // any fandeck needs is kept.
                if (n > fandeck::kMaxFandeckBytes - std::min(fandeck::cxfData.size(), fandeck::kMaxFandeckBytes))
                    return SK_RESULT_RESOURCE;
                fandeck::cxfData.append(reinterpret_cast<const char*>(bytes), n);
            } else {
                return SK_RESULT_NOT_SUPPORTED;
            }
            descriptor->Position += static_cast<std::int32_t>(n);
            (void)logged;
            return SK_SUCCESS;
        });
}

SK_ResultType SK_FileRead(sFileDescriptor* descriptor, unsigned char* buffer, unsigned int* length)
{
    unsigned char* loggedBytes = buffer;
    return frame<SK_ResultType>(
        "SK_FileRead",
        [&](InterfaceLogger& logger) { addParameter(logger, "xBytes", loggedBytes, InterfaceLogger::Out, 0); },
        [&]() -> SK_ResultType {
            require(descriptor, "xDescriptor");
            require(length, "xLength");
            const int kind = descriptor->Kind;
            if (kind != 10 && kind != 17 && kind != 21)
                return SK_RESULT_NOT_SUPPORTED;
            const unsigned int capacity = *length;
            unsigned long n = capacity;
            LowLevel::ByteVector block(capacity, 0);
            const SK_ResultType result = getResult(eResult = activeDevice()->FileRead(n, block));
            if (result != SK_SUCCESS)
                return result;
            // Never more than the caller's buffer holds, whatever the instrument said.
            const std::size_t received = std::min<std::size_t>({ n, capacity, block.size() });
            if (received > 0) {
                require(buffer, "xBuffer");
                std::memcpy(buffer, block.data(), received);
            }
            descriptor->Position += static_cast<std::int32_t>(received);
            *length = static_cast<unsigned int>(received);
            return SK_SUCCESS;
        });
}

SK_ResultType SK_FileClose(sFileDescriptor* descriptor)
{
    return frame<SK_ResultType>("SK_FileClose", [&]() -> SK_ResultType {
        require(descriptor, "xDescriptor");
        SK_ResultType result = static_cast<SK_ResultType>(20); // a kind without a close action
        const int kind = descriptor->Kind;
        const auto selectAndClose = [&]() -> SK_ResultType {
            if (!handleInRange(descriptor->DeviceHandle))
                return SK_RESULT_BAD_HANDLE;
            selectHandle(descriptor->DeviceHandle);
            return getResult(eResult = activeDevice()->FileClose());
        };
        if (isBootLoaderKind(kind)) {
            result = getResult(eResult = activeDevice()->FlashData(
                                   static_cast<std::uint8_t>(kind), static_cast<unsigned long>(descriptor->Position)));
            if (result != SK_SUCCESS)
                return result;
            descriptor->DeviceHandle = 0;
            return SK_SUCCESS;
        }
        if (isBlockKind(kind)) {
            result = selectAndClose();
            if (result != SK_SUCCESS)
                return result;
        } else if (kind == 7) {
            if (descriptor->BlockSize <= 0)
                throwBadArgument("The block size must be positive");
            const std::vector<std::uint8_t> built
                = fandeck::DororedOvurera(fieldText(descriptor->MetaData.SKU).c_str());
            fandeck::cxfData.clear();
            if (built.empty()) {
                // Nothing of a fandeck that did not build stays on the instrument: the opened
                // file goes again, and no version entry is made.
                if (handleInRange(descriptor->DeviceHandle)) {
                    selectHandle(descriptor->DeviceHandle);
                    const auto device = activeDevice();
                    device->FileClose();
                    if (!sUploadFile.empty())
                        device->FileDelete(sUploadFile);
                }
                // Carries no number of its own: 16.
                SKARNELL_THROW(-1, "The fandeck could not be built: " + fandeck::lastFandeckBuildError());
            }
            const std::size_t block = static_cast<std::size_t>(descriptor->BlockSize);
            for (std::size_t at = 0; at < built.size(); at += block) {
                const std::size_t n = std::min(block, built.size() - at);
                const LowLevel::ByteVector piece(built.begin() + static_cast<std::ptrdiff_t>(at),
                    built.begin() + static_cast<std::ptrdiff_t>(at + n));
                result = getResult(eResult = activeDevice()->FileWrite(static_cast<unsigned long>(n), piece));
                if (result != SK_SUCCESS)
                    return result; // a fandeck with a missing block is not recorded
            }
            result = selectAndClose();
            if (result != SK_SUCCESS)
                return result;
        }
        if (descriptor->Mode == eFileModeWrite && kind != 18)
            result = recordFile(kind, descriptor->MetaData);
        descriptor->DeviceHandle = 0;
        return result;
    });
}

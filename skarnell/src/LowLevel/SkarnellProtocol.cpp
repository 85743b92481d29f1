#include "LowLevel/SkarnellProtocol.h"
#include "LowLevel/UsbBackend.h"

#include "Utilities/EndianConversion.h"
#include "Utilities/SkarnellException.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

namespace Endian = Korvath::DeviceDriver::Generic::Utilities::EndianConversion;

const CommandSpec* FindCommand(const char* method)
{
    for (const CommandSpec& spec : kCommandTable)
        if (std::strcmp(spec.method, method) == 0)
            return &spec;
    return nullptr;
}

namespace {

void putShort(ByteVector& out, std::uint16_t value)
{
    Byte bytes[2];
    Endian::ShortToByteArray(value, bytes, true);
    out.insert(out.end(), bytes, bytes + 2);
}

void putLong(ByteVector& out, unsigned long value)
{
    Byte bytes[4];
    Endian::LongToByteArray(value, bytes, true);
    out.insert(out.end(), bytes, bytes + 4);
}

void putFloat(ByteVector& out, float value)
{
    Byte bytes[4];
    Endian::FloatToByteArray(value, bytes, true);
    out.insert(out.end(), bytes, bytes + 4);
}

ByteVector request(std::uint16_t code)
{
    ByteVector out;
    putShort(out, code);
    return out;
}

// The zero-terminated text at offset, never read past the received bytes.
std::string textAt(const ByteVector& reply, std::size_t count, std::size_t offset)
{
    std::string text;
    for (std::size_t i = offset; i < count && i < reply.size() && reply[i] != 0; ++i)
        text += static_cast<char>(reply[i]);
    return text;
}

// The data bytes from offset 4 to the end of the received bytes into the front of the caller's
// buffer, no more than it holds.
void copyData(const ByteVector& reply, std::size_t count, ByteVector& to)
{
    if (count <= 4)
        return;
    const std::size_t length = std::min(count - 4, to.size());
    std::copy_n(reply.begin() + 4, length, to.begin());
}

// UTF-16 name bytes up to the first pair of zero bytes.
std::size_t nameLength(const ByteVector& name)
{
    std::size_t n = 0;
    while (n + 1 < name.size() && !(name[n] == 0 && name[n + 1] == 0))
        n += 2;
    return std::min(n, name.size() & ~std::size_t(1));
}

} // namespace

std::uint16_t SkarnellProtocol::Reply::status() const
{
    std::uint16_t word = 0;
    Endian::ByteArrayToShort(bytes.data() + 2, word, true);
    return word;
}

SkarnellProtocol::SkarnellProtocol()
    : mDevice(USBDevice::Instance(kSkarnellVendorId, kSkarnellProductId))
{
}

SkarnellProtocol::~SkarnellProtocol() = default;

SK_ResultType SkarnellProtocol::getResult(std::uint16_t status)
{
    static const int kResults[] = {
        /*0x3301*/ 0,
        21,
        22,
        23,
        24,
        25,
        26,
        27,
        28,
        29,
        34,
        16,
        16,
        16,
        16,
        /*0x3310*/ 30,
        31,
        32,
        33,
        35,
        36,
        37,
        44,
        45,
        46,
        47,
        48,
        49,
        50,
        51,
        52,
        /*0x3320*/ 53,
        54,
        55,
        5,
        56,
        57,
        16,
        0,
    };
    if (status == kStatusExchangeFailed)
        return SK_RESULT_COMMUNICATION;
    if (status < 0x3301 || status > 0x3327)
        return SK_RESULT_UNKNOWN;
    return static_cast<SK_ResultType>(kResults[status - 0x3301]);
}

unsigned long SkarnellProtocol::ClassifyEvent(std::uint16_t word)
{
    if (word == 0)
        return kEventChannelLost;
    if (word == 1 || word == 0x0100)
        return word;
    if (word == 2)
        return 0;
    if ((word >= 0x2201 && word <= 0x2208) || (word >= 0x2210 && word <= 0x2217) || (word >= 0x2220 && word <= 0x2227)
        || (word >= 0x2250 && word <= 0x2258))
        return word;
    return 99;
}

std::int16_t SkarnellProtocol::GetNumberOfDevices()
{
    return USBDevice::GetNumberOfDevices(kSkarnellVendorId, kSkarnellProductId);
}

void SkarnellProtocol::OpenDevice(std::uint16_t index)
{
    mDevice->Open(static_cast<std::int16_t>(index));
}

SkarnellProtocol::Reply SkarnellProtocol::exchange(const ByteVector& req, unsigned long length, std::size_t replySize)
{
    Reply reply { false, ByteVector(replySize, 0), 0 };
    reply.received = mDevice->CmdType1(req, length, reply.bytes, reply.count, kNoTimeout);
    reply.count = std::min<unsigned long>(reply.count, replySize);
    return reply;
}

std::uint16_t SkarnellProtocol::wordCommand(const ByteVector& req)
{
    boost::lock_guard<boost::mutex> lock(mMutex);
    const Reply reply = exchange(req, req.size(), 64);
    return reply.received ? reply.status() : kStatusExchangeFailed;
}

SK_ResultType SkarnellProtocol::codeCommand(std::uint16_t code, const ByteVector& parameters, ByteVector* copyTo)
{
    ByteVector req = request(code);
    req.insert(req.end(), parameters.begin(), parameters.end());
    boost::lock_guard<boost::mutex> lock(mMutex);
    const Reply reply = exchange(req, req.size(), kLargeReplySize);
    if (!reply.received)
        return SK_RESULT_COMMUNICATION;
    const SK_ResultType result = getResult(reply.status());
    if (result == SK_SUCCESS && copyTo)
        copyData(reply.bytes, reply.count, *copyTo);
    return result;
}

SK_ResultType SkarnellProtocol::singleByteQuery(std::uint16_t code, ByteVector& bytes, bool checkStatus)
{
    const ByteVector req = request(code);
    boost::lock_guard<boost::mutex> lock(mMutex);
    const Reply reply = exchange(req, req.size(), kLargeReplySize);
    if (!reply.received)
        return SK_RESULT_COMMUNICATION;
    const SK_ResultType result = checkStatus ? getResult(reply.status()) : SK_SUCCESS;
    if (result == SK_SUCCESS && !bytes.empty())
        bytes[0] = reply.bytes[4];
    return result;
}

std::uint16_t SkarnellProtocol::DownloadData(unsigned long position, unsigned long length, const ByteVector& bytes)
{
    ByteVector req = request(Command::DownloadData);
    putLong(req, position);
    putLong(req, length);
    const std::size_t n = std::min<std::size_t>(length, bytes.size());
    req.insert(req.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    req.resize(length + 10, 0);
    return wordCommand(req);
}

std::uint16_t SkarnellProtocol::FlashData(std::uint8_t kind, unsigned long value)
{
    ByteVector req = request(Command::FlashData);
    req.push_back(kind);
    putLong(req, value);
    return wordCommand(req);
}

std::uint16_t SkarnellProtocol::FileOpen(const std::string& name, int mode)
{
    ByteVector req = request(Command::FileOpen);
    req.push_back(static_cast<Byte>(mode));
    req.insert(req.end(), name.begin(), name.end());
    req.push_back(0);
    return wordCommand(req);
}

std::uint16_t SkarnellProtocol::FileClose()
{
    return wordCommand(request(Command::FileClose));
}

std::uint16_t SkarnellProtocol::FileRead(unsigned long& size, ByteVector& bytes)
{
    const ByteVector req = request(Command::FileRead);
    boost::lock_guard<boost::mutex> lock(mMutex);
    const Reply reply = exchange(req, req.size(), size + kFileReadExtra);
    if (!reply.received)
        return kStatusExchangeFailed;
    const std::uint16_t status = reply.status();
    if (getResult(status) == SK_SUCCESS) {
        // A reply shorter than its 8-byte head delivers nothing.
        const std::size_t data = reply.count > 8 ? reply.count - 8 : 0;
        const std::size_t copied = std::min<std::size_t>({ data, size, bytes.size() });
        std::copy_n(reply.bytes.begin() + 8, copied, bytes.begin());
        size = copied;
    }
    return status;
}

std::uint16_t SkarnellProtocol::FileWrite(unsigned long length, const ByteVector& bytes)
{
    ByteVector req = request(Command::FileWrite);
    putLong(req, length);
    const std::size_t n = std::min<std::size_t>(length, bytes.size());
    req.insert(req.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    req.resize(length + 6, 0);
    return wordCommand(req);
}

std::uint16_t SkarnellProtocol::FileDelete(const std::string& name)
{
    ByteVector req = request(Command::FileDelete);
    req.insert(req.end(), name.begin(), name.end());
    req.push_back(0);
    return wordCommand(req);
}

std::string SkarnellProtocol::GenerateInterrupt(std::uint16_t value)
{
    ByteVector req = request(Command::GenerateInterrupt);
    putShort(req, value);
    boost::lock_guard<boost::mutex> lock(mMutex);
    const Reply reply = exchange(req, req.size(), 64);
    if (!reply.received)
        return "DeviceCommunicationError";
    return textAt(reply.bytes, reply.count, 4);
}

SK_ResultType SkarnellProtocol::GetPreview(ByteVector& bytes)
{
    return codeCommand(Command::GetPreview, {}, &bytes);
}

SK_ResultType SkarnellProtocol::GetLab(Lab3& first, Lab3& second, SK_ApertureType& aperture)
{
    const ByteVector req = request(Command::GetLab);
    boost::lock_guard<boost::mutex> lock(mMutex);
    const Reply reply = exchange(req, req.size(), 64);
    if (!reply.received)
        return SK_RESULT_COMMUNICATION;
    const SK_ResultType result = getResult(reply.status());
    if (result != SK_SUCCESS)
        return result;
    for (int i = 0; i < 3; ++i) {
        Endian::ByteArrayToFloat(reply.bytes.data() + 4 + 4 * i, first[i], true);
        Endian::ByteArrayToFloat(reply.bytes.data() + 16 + 4 * i, second[i], true);
    }
    aperture = reply.bytes[28];
    return result;
}

SK_ResultType SkarnellProtocol::CalibrateDevice()
{
    return codeCommand(Command::CalibrateDevice, {}, nullptr);
}

SK_ResultType SkarnellProtocol::GetRecordData(unsigned int index, ByteVector& bytes)
{
    ByteVector parameters;
    putShort(parameters, static_cast<std::uint16_t>(index & 0xFFFF));
    return codeCommand(Command::GetRecordData, parameters, &bytes);
}

SK_ResultType SkarnellProtocol::GetFandecks(ByteVector& bytes)
{
    return codeCommand(Command::GetFandecks, {}, &bytes);
}

SK_ResultType SkarnellProtocol::SetFandeck(const ByteVector& name, std::uint16_t state)
{
    const std::size_t n = nameLength(name);
    ByteVector parameters(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n));
    parameters.push_back(0);
    parameters.push_back(0);
    parameters.push_back(static_cast<Byte>(state & 0xFF));
    return codeCommand(Command::SetFandeck, parameters, nullptr);
}

SK_ResultType SkarnellProtocol::GetMultiColor(ByteVector& bytes)
{
    return codeCommand(Command::GetMultiColor, {}, &bytes);
}

SK_ResultType SkarnellProtocol::SetAperture(std::uint16_t aperture)
{
    return codeCommand(Command::SetAperture, { static_cast<Byte>(aperture & 0xFF) }, nullptr);
}

SK_ResultType SkarnellProtocol::GetAperture(ByteVector& bytes)
{
    return singleByteQuery(Command::GetAperture, bytes, true);
}

SK_ResultType SkarnellProtocol::GetCalibrationStatus(ByteVector& bytes)
{
    return singleByteQuery(Command::GetCalibrationStatus, bytes, true);
}

SK_ResultType SkarnellProtocol::SetDeviceMode(std::uint16_t mode)
{
    return codeCommand(Command::SetDeviceMode, { static_cast<Byte>(mode & 0xFF) }, nullptr);
}

SK_ResultType SkarnellProtocol::GetDeviceMode(ByteVector& bytes)
{
    return singleByteQuery(Command::GetDeviceMode, bytes, false);
}

SK_ResultType SkarnellProtocol::GetTimeToCalibrate(unsigned long& seconds)
{
    const ByteVector req = request(Command::GetTimeToCalibrate);
    boost::lock_guard<boost::mutex> lock(mMutex);
    const Reply reply = exchange(req, req.size(), kLargeReplySize);
    if (!reply.received)
        return SK_RESULT_COMMUNICATION;
    const SK_ResultType result = getResult(reply.status());
    if (result == SK_SUCCESS)
        Endian::ByteArrayToLong(reply.bytes.data() + 4, seconds, true);
    return result;
}

SK_ResultType SkarnellProtocol::GetLanguages(ByteVector& bytes)
{
    return codeCommand(Command::GetLanguages, {}, &bytes);
}

SK_ResultType SkarnellProtocol::SetLanguage(std::uint16_t language)
{
    ByteVector parameters;
    putShort(parameters, language);
    return codeCommand(Command::SetLanguage, parameters, nullptr);
}

SK_ResultType SkarnellProtocol::DeleteFandeck(const ByteVector& name)
{
    const std::size_t n = nameLength(name);
    ByteVector parameters(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n));
    parameters.push_back(0);
    parameters.push_back(0);
    return codeCommand(Command::DeleteFandeck, parameters, nullptr);
}

SK_ResultType SkarnellProtocol::DeleteRecordData(std::uint16_t index, bool all, std::uint16_t& remaining)
{
    ByteVector req = request(Command::DeleteRecordData);
    putShort(req, all ? 0 : index);
    putLong(req, all ? kDeleteAllRecordsConfirmation : 0);
    boost::lock_guard<boost::mutex> lock(mMutex);
    const Reply reply = exchange(req, req.size(), 16);
    if (!reply.received)
        return SK_RESULT_COMMUNICATION;
    Endian::ByteArrayToShort(reply.bytes.data() + 4, remaining, true);
    return getResult(reply.status());
}

SK_ResultType SkarnellProtocol::Preview(bool on)
{
    return codeCommand(Command::Preview, { static_cast<Byte>(on ? 1 : 0) }, nullptr);
}

SK_ResultType SkarnellProtocol::TriggerMeasurement(SK_ApertureType aperture)
{
    return codeCommand(Command::TriggerMeasurement, { static_cast<Byte>(aperture & 0xFF) }, nullptr);
}

SK_ResultType SkarnellProtocol::SetDeltaE(sDeltaEData settings)
{
    ByteVector parameters;
    for (float value : settings.values)
        putFloat(parameters, value);
    return codeCommand(Command::SetDeltaE, parameters, nullptr);
}

SK_ResultType SkarnellProtocol::GetDeltaE(ByteVector& bytes)
{
    return codeCommand(Command::GetDeltaE, {}, &bytes);
}

SK_ResultType SkarnellProtocol::EnableTestFunction(unsigned long function, bool on)
{
    ByteVector parameters;
    putLong(parameters, function);
    return codeCommand(on ? Command::TestFunctionOn : Command::TestFunctionOff, parameters, nullptr);
}

SK_ResultType SkarnellProtocol::DisplayImage(const ByteVector& image)
{
    ByteVector parameters(kDisplayImageBytes, 0);
    std::copy_n(image.begin(), std::min(image.size(), kDisplayImageBytes), parameters.begin());
    return codeCommand(Command::DisplayImage, parameters, nullptr);
}

SK_ResultType SkarnellProtocol::SetDateTime(ByteVector& clock)
{
    ByteVector parameters(7, 0);
    std::copy_n(clock.begin(), std::min<std::size_t>(clock.size(), 7), parameters.begin());
    return codeCommand(Command::SetDateTime, parameters, nullptr);
}

SK_ResultType SkarnellProtocol::GetBatteryState(ByteVector& bytes)
{
    return codeCommand(Command::GetBatteryState, {}, &bytes);
}

SK_ResultType SkarnellProtocol::GetDateTime(ByteVector& bytes)
{
    return codeCommand(Command::GetDateTime, {}, &bytes);
}

SK_ResultType SkarnellProtocol::GetDiskSpace(ByteVector& bytes)
{
    return codeCommand(Command::InfoStrings, {}, &bytes);
}

std::uint16_t SkarnellProtocol::GetInfo(const std::string& key, std::string& text)
{
    if (key == "KestrixDeviceIdentifier") {
        char path[4096] = {};
        mDevice->GetDevicePath(path, sizeof path);
        if (!UsbBackend::Current()->IdentifierReadable(path))
            return kStatusExchangeFailed;
        text = path;
        return kStatusSuccess;
    }
    std::uint16_t code = Command::Unknown;
    unsigned long length = 2;
    ByteVector req(kInfoRequestBuffer, 0);
    if (key == "ChipId")
        code = Command::ChipId;
    else if (key == "FirmwareVersion")
        code = Command::FirmwareVersion;
    else if (key == "BootloaderVersion")
        code = Command::BootloaderVersion;
    else if (key == "SerialNumber" || key == "InfoStrings")
        code = Command::InfoStrings;
    else if (key == "GetBufferSize")
        code = Command::GetBufferSize;
    else if (key == "GetNbrOfEntries")
        code = Command::GetNbrOfEntries;
    else if (key == "PIPE_On" || key == "PIPE_Off") {
        code = Command::Pipe;
        req[2] = key == "PIPE_On" ? 1 : 0;
        length = 3;
    } else if (key == "EnterBootLoader") {
        code = Command::EnterBootLoader;
        Endian::LongToByteArray(static_cast<unsigned long>(kEnterBootLoaderConfirmation), req.data() + 2, true);
        length = 6;
    } else if (key == "RebootDevice")
        code = Command::RebootDevice;
    Endian::ShortToByteArray(code, req.data(), true);

    boost::lock_guard<boost::mutex> lock(mMutex);
    const Reply reply = exchange(req, length, kInfoReplySize);
    if (!reply.received)
        return kStatusExchangeFailed;
    std::uint16_t status = reply.status();
    if (status == kStatusSuccessToo)
        status = kStatusSuccess;
    if (getResult(status) != SK_SUCCESS)
        return status;
    const ByteVector& r = reply.bytes;
    char hex[40];
    if (key == "ChipId") {
        std::string out;
        if (r[5] == 0x2D) {
            for (int i = 4; i < 12; ++i) {
                std::snprintf(hex, sizeof hex, "%02X", r[i]);
                out += hex;
            }
        } else {
            std::snprintf(hex, sizeof hex, "%02x-", r[4]);
            out += hex;
            for (int i = 5; i < 11; ++i) {
                std::snprintf(hex, sizeof hex, "%02x", r[i]);
                out += hex;
            }
        }
        text = out;
    } else if (key == "FirmwareVersion" || key == "BootloaderVersion") {
        std::string out;
        for (int i = 4; i < 12; ++i) {
            if (r[i] == 0x20)
                break;
            if (r[i] != 0)
                out += static_cast<char>(r[i]);
        }
        text = out;
    } else if (key == "SerialNumber") {
        unsigned long count = 0;
        Endian::ByteArrayToLong(r.data() + 4, count, true);
        text = count == 0 ? std::string() : textAt(r, reply.count, 8);
    } else if (key == "GetBufferSize") {
        unsigned long size = 0;
        Endian::ByteArrayToLong(r.data() + 4, size, true);
        std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>((size - 20) & 0xFFFFFFFFu));
        text = hex;
    } else if (key == "GetNbrOfEntries") {
        std::uint16_t entries = 0;
        Endian::ByteArrayToShort(r.data() + 4, entries, true);
        std::snprintf(hex, sizeof hex, "%08d", entries);
        text = hex;
    } else {
        text = textAt(r, reply.count, 4);
    }
    return status;
}

std::pair<unsigned long, unsigned long> SkarnellProtocol::WaitForDeviceEvent(bool abortFirst)
{
    if (abortFirst)
        mDevice->Abort(3);
    ByteVector word(2, 0);
    try {
        mDevice->Read(3, word, kNoTimeout);
    } catch (...) {
        word.assign(2, 0);
    }
    std::uint16_t value = 0;
    Endian::ByteArrayToShort(word.data(), value, false);
    return { ClassifyEvent(value), 0 };
}

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

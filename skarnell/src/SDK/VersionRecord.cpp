#include "SDK/VersionRecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Korvath::DeviceDriver::Skarnell::SDK {

VersionHelper Versions;
std::uint16_t eResult = 0;

namespace {

// The bytes left from the position (0 when it is past the end or before the start).
std::size_t remaining(const VersionHelper& helper)
{
    if (helper.position < 0 || static_cast<std::uint64_t>(helper.position) >= helper.bytes.size())
        return 0;
    return helper.bytes.size() - static_cast<std::size_t>(helper.position);
}

std::uint32_t littleLong(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

int VersionHelper::getLong(std::int64_t& value)
{
    if (remaining(*this) < 4) {
        value = 0;
        position = static_cast<std::int64_t>(bytes.size());
        return 1;
    }
    value = littleLong(bytes.data() + position);
    position += 4;
    return 0;
}

void VersionHelper::addShort(std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void VersionHelper::addLong(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void VersionHelper::addStrP(const char* text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    const auto count = static_cast<std::uint16_t>(length & 0xFFFF);
    addShort(count);
    bytes.insert(bytes.end(), text, text + count);
}

int VersionHelper::getStrP(std::uint8_t* destination, std::size_t capacity)
{
    if (capacity == 0)
        return 1;
    destination[0] = 0;
    if (remaining(*this) < 2) {
        position = static_cast<std::int64_t>(bytes.size());
        return 1;
    }
    const std::size_t count = bytes[position] | bytes[position + 1] << 8;
    position += 2;
    const std::size_t available = std::min(count, remaining(*this));
    const std::size_t copied = std::min(available, capacity - 1);
    std::memcpy(destination, bytes.data() + position, copied);
    destination[copied] = 0;
    position += static_cast<std::int64_t>(available);
    return copied == count ? 0 : 1;
}

void VersionHelper::addVersion(VersionHelper other)
{
    addLong(static_cast<std::uint32_t>(other.bytes.size()));
    bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
}

int VersionHelper::getVersion(VersionHelper& target)
{
    target.bytes.clear();
    target.position = 0;
    if (remaining(*this) == 0)
        return 0;
    std::int64_t count = 0;
    if (getLong(count) != 0)
        return 1;
    const std::size_t available = std::min<std::size_t>(static_cast<std::size_t>(count), remaining(*this));
    target.bytes.assign(bytes.begin() + position, bytes.begin() + position + static_cast<std::int64_t>(available));
    position += static_cast<std::int64_t>(available);
    return available == static_cast<std::size_t>(count) ? 0 : 1;
}

int getString(const std::uint8_t*& cursor, const std::uint8_t* end, std::string& text)
{
    text.clear();
    const std::uint8_t* zero
        = cursor < end ? static_cast<const std::uint8_t*>(std::memchr(cursor, 0, end - cursor)) : nullptr;
    if (!zero) {
        if (cursor < end)
            text.assign(reinterpret_cast<const char*>(cursor), static_cast<std::size_t>(end - cursor));
        cursor = end > cursor ? end : cursor;
        return 1;
    }
    text.assign(reinterpret_cast<const char*>(cursor), static_cast<std::size_t>(zero - cursor));
    cursor = zero + 1;
    return 0;
}

int getUtf16Line(const std::uint8_t*& cursor, const std::uint8_t* end, std::vector<std::uint16_t>& units)
{
    units.clear();
    while (cursor < end && end - cursor >= 2) {
        const std::uint16_t unit = static_cast<std::uint16_t>(cursor[0] | cursor[1] << 8);
        units.push_back(unit);
        cursor += 2;
        if (unit == 0)
            return 0;
    }
    units.push_back(0);
    if (cursor < end)
        cursor = end;
    return 1;
}

SK_ResultType getResult(std::uint16_t status)
{
    int result = SK_RESULT_UNKNOWN;
    if (status == 0x3301)
        result = 0;
    else if (status >= 0x3302 && status <= 0x330A)
        result = 21 + (status - 0x3302);
    else if (status == 0x330B)
        result = 34;
    else if (status >= 0x3310 && status <= 0x3313)
        result = 30 + (status - 0x3310);
    else if (status >= 0x3314 && status <= 0x3316)
        result = 35 + (status - 0x3314);
    else if (status >= 0x3317 && status <= 0x3322)
        result = 44 + (status - 0x3317);
    else if (status == 0x3323)
        result = 5;
    else if (status == 0x3324)
        result = 56;
    else if (status == 0x3325)
        result = 57;
    else if (status == 0x33FF)
        result = 3;
    return static_cast<SK_ResultType>(result);
}

unsigned long writeBlockSize(LowLevel::LowLevelInterface& device, std::uint16_t& status)
{
    std::string text;
    status = device.GetInfo("GetBufferSize", text);
    if (getResult(status) != SK_SUCCESS)
        return 0;
    char* end = nullptr;
    const unsigned long capacity = std::strtoul(text.c_str(), &end, 16);
    if (text.empty() || *end != '\0' || capacity <= 20)
        return 0;
    return capacity - 20;
}

SK_ResultType writeDeviceFile(
    LowLevel::LowLevelInterface& device, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::uint16_t status = 0;
    const unsigned long block = writeBlockSize(device, status);
    if (block == 0) {
        eResult = status;
        const SK_ResultType result = getResult(status);
        return result != SK_SUCCESS ? result : SK_RESULT_UNKNOWN;
    }
    return writeFileIn(device, name, bytes, block);
}

SK_ResultType readVersionFromDevice(LowLevel::LowLevelInterface& device)
{
    return readVersionFrom(device);
}

SK_ResultType writeVersionToDevice(LowLevel::LowLevelInterface& device, VersionHelper record)
{
    if (record.bytes.empty())
        return SK_SUCCESS;
    return writeDeviceFile(device, kVersionFileName, record.bytes);
}

} // namespace Korvath::DeviceDriver::Skarnell::SDK

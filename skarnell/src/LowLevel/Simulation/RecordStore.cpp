#include "LowLevel/Simulation/RecordStore.h"

#include <cstring>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

namespace {

constexpr char kMagic[] = "TK40REC1";
constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kRecordSize = 34;

void putFloat(std::vector<std::uint8_t>& out, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

float floatAt(const std::uint8_t* in)
{
    const std::uint32_t bits = in[0] | (in[1] << 8) | (in[2] << 16) | (std::uint32_t(in[3]) << 24);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

std::vector<std::uint8_t> EncodeRecords(const std::vector<StoredRecord>& records, std::uint16_t nextNumber)
{
    std::vector<std::uint8_t> out(kMagic, kMagic + kMagicSize);
    out.push_back(static_cast<std::uint8_t>(nextNumber));
    out.push_back(static_cast<std::uint8_t>(nextNumber >> 8));
    for (const StoredRecord& record : records) {
        out.push_back(static_cast<std::uint8_t>(record.number));
        out.push_back(static_cast<std::uint8_t>(record.number >> 8));
        out.insert(out.end(), record.clock.begin(), record.clock.end());
        for (float v : record.labA)
            putFloat(out, v);
        for (float v : record.labD65)
            putFloat(out, v);
        out.push_back(record.aperture);
    }
    return out;
}

bool DecodeRecords(
    const std::uint8_t* data, std::size_t size, std::vector<StoredRecord>& records, std::uint16_t& nextNumber)
{
    if (!data || size < kMagicSize + 2 || std::memcmp(data, kMagic, kMagicSize) != 0)
        return false;
    const std::size_t body = size - kMagicSize - 2;
    if (body % kRecordSize != 0 || body / kRecordSize > 0xFFFF)
        return false;
    std::vector<StoredRecord> read;
    const std::uint8_t* at = data + kMagicSize + 2;
    for (std::size_t i = 0; i < body / kRecordSize; ++i, at += kRecordSize) {
        StoredRecord record;
        record.number = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
        if (record.number == 0)
            return false;
        std::memcpy(record.clock.data(), at + 2, 7);
        for (int c = 0; c < 3; ++c) {
            record.labA[static_cast<std::size_t>(c)] = floatAt(at + 9 + 4 * c);
            record.labD65[static_cast<std::size_t>(c)] = floatAt(at + 21 + 4 * c);
        }
        record.aperture = at[33];
        read.push_back(record);
    }
    records = std::move(read);
    nextNumber = static_cast<std::uint16_t>(data[kMagicSize] | (data[kMagicSize + 1] << 8));
    if (nextNumber == 0)
        nextNumber = 1;
    return true;
}

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

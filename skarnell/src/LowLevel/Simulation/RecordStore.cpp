/*
 * Converts the simulated instrument's records to and from bytes, and Lab colours to sRGB.
 * EncodeRecords writes the second form; DecodeRecords picks a reader by the leading mark and
 * accepts both forms. Each reader starts a record with readMeasured, then the first computes the
 * screen colours through LabToSrgb while the second reads them with the texts. Writer and second
 * reader must keep the same field order.
 */
#include "LowLevel/Simulation/RecordStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

namespace {

constexpr char kMagicFirst[] = "TK40REC1";
constexpr char kMagic[] = "TK40REC2";
// Leaves out the terminating zero that the arrays also hold.
constexpr std::size_t kMagicSize = 8;
// Two bytes of number, 7 of clock, two Labs of 12 and one of aperture.
constexpr std::size_t kMeasuredSize = 34;
// The most that the one-byte length in front of a text can express.
constexpr std::size_t kTextMax = 255;

// Lowest byte first whatever the host's order: 1.0f, 0x3F800000, is written as 00 00 80 3F.
void putFloat(std::vector<std::uint8_t>& out, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

float floatAt(const std::uint8_t* in)
{
    // The top byte is made unsigned before the shift, since as an int it could reach the sign bit.
    const std::uint32_t bits = in[0] | (in[1] << 8) | (in[2] << 16) | (std::uint32_t(in[3]) << 24);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void putText(std::vector<std::uint8_t>& out, const std::string& text)
{
    // Longer texts are cut without notice: 300 bytes are stored as 255.
    const std::size_t n = std::min(text.size(), kTextMax);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

// The 34 bytes every form shares.
bool readMeasured(const std::uint8_t* at, StoredRecord& record)
{
    record.number = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
    // Zero is not a valid record number and fails the whole store.
    if (record.number == 0)
        return false;
    std::memcpy(record.clock.data(), at + 2, 7);
    for (int c = 0; c < 3; ++c) {
        // The offsets follow from the sizes: 2 + 7 = 9, 9 + 12 = 21, and the aperture at 21 + 12 =
        // 33. The caller guarantees 34 bytes.
        record.labA[static_cast<std::size_t>(c)] = floatAt(at + 9 + 4 * c);
        record.labD65[static_cast<std::size_t>(c)] = floatAt(at + 21 + 4 * c);
    }
    record.aperture = at[33];
    return true;
}

bool readFirstForm(const std::uint8_t* body, std::size_t size, std::vector<StoredRecord>& read)
{
    // Records have a fixed size here, so a remainder means a broken store. The count may not
    // exceed what 16-bit numbers can tell apart.
    if (size % kMeasuredSize != 0 || size / kMeasuredSize > 0xFFFF)
        return false;
    for (std::size_t at = 0; at < size; at += kMeasuredSize) {
        StoredRecord record;
        if (!readMeasured(body + at, record))
            return false;
        // This form holds neither screen colours nor texts; colours come from the Labs and the id
        // from the number, so record 7 becomes "M7".
        record.srgbA = LabToSrgb(record.labA);
        record.srgbD65 = LabToSrgb(record.labD65);
        record.colourId = "M" + std::to_string(record.number);
        read.push_back(record);
    }
    return true;
}

bool readSecondForm(const std::uint8_t* body, std::size_t size, std::vector<StoredRecord>& read)
{
    std::size_t at = 0;
    while (at < size) {
        // The 7 are two sRGB triples and the unreadable flag; checking them with the measured part
        // covers the reads up to the first text.
        if (read.size() == 0xFFFF || size - at < kMeasuredSize + 7)
            return false;
        StoredRecord record;
        if (!readMeasured(body + at, record))
            return false;
        at += kMeasuredSize;
        std::copy_n(body + at, 3, record.srgbA.begin());
        std::copy_n(body + at + 3, 3, record.srgbD65.begin());
        if (body[at + 6] > 1)
            return false;
        record.unreadable = body[at + 6] == 1;
        at += 7;
        for (std::string* text : { &record.fileId, &record.colourId, &record.tag, &record.sound }) {
            // The first test keeps the subtraction from wrapping. With at 10 and size 14, a text
            // may have up to 3 bytes.
            if (at >= size || body[at] > size - at - 1)
                return false;
            text->assign(reinterpret_cast<const char*>(body + at + 1), body[at]);
            at += 1 + body[at];
        }
        read.push_back(std::move(record));
    }
    return true;
}

double srgbCurve(double linear)
{
    // Colours outside sRGB are cut to its limits, which also keeps the later cast within a byte.
    linear = std::clamp(linear, 0.0, 1.0);
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

} // namespace

// Callers must keep numbers above zero and at most 65535 records, because DecodeRecords refuses
// anything else. A record takes at least 45 bytes: 34 measured, 7 fixed and four text lengths.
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
        out.insert(out.end(), record.srgbA.begin(), record.srgbA.end());
        out.insert(out.end(), record.srgbD65.begin(), record.srgbD65.end());
        out.push_back(record.unreadable ? 1 : 0);
        for (const std::string* text : { &record.fileId, &record.colourId, &record.tag, &record.sound })
            putText(out, *text);
    }
    return out;
}

bool DecodeRecords(
    const std::uint8_t* data, std::size_t size, std::vector<StoredRecord>& records, std::uint16_t& nextNumber)
{
    // Ten bytes, the mark and the next number, are already a complete store without records.
    if (!data || size < kMagicSize + 2)
        return false;
    const bool first = std::memcmp(data, kMagicFirst, kMagicSize) == 0;
    if (!first && std::memcmp(data, kMagic, kMagicSize) != 0)
        return false;
    std::vector<StoredRecord> read;
    const std::uint8_t* body = data + kMagicSize + 2;
    const std::size_t bodySize = size - kMagicSize - 2;
    if (!(first ? readFirstForm(body, bodySize, read) : readSecondForm(body, bodySize, read)))
        return false;
    // Reached only after every record was read, so a failure leaves both outputs as they were.
    records = std::move(read);
    nextNumber = static_cast<std::uint16_t>(data[kMagicSize] | (data[kMagicSize + 1] << 8));
    // Zero would give the next record a number that readMeasured refuses.
    if (nextNumber == 0)
        nextNumber = 1;
    return true;
}

std::array<std::uint8_t, 3> LabToSrgb(const std::array<float, 3>& lab)
{
    // Lab to XYZ relative to the D65 white, then the sRGB matrix and curve.
    const auto inverse
        = [](double t) { return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29); };
    // For Lab 100, 0, 0 this is 1, so x, y and z equal the white, the linear values come out at
    // about 1 and the result is 255, 255, 255. For 0, 0, 0 it is 4/29, where inverse gives 0,
    // hence black.
    const double fy = (lab[0] + 16.0) / 116.0;
    const double x = 0.95047 * inverse(fy + lab[1] / 500.0);
    const double y = inverse(fy);
    const double z = 1.08883 * inverse(fy - lab[2] / 200.0);
    const double linear[3] = {
        3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
        -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
        0.0556434 * x - 0.2040259 * y + 1.0572252 * z,
    };
    std::array<std::uint8_t, 3> out {};
    for (int c = 0; c < 3; ++c)
        out[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::lround(255.0 * srgbCurve(linear[c])));
    return out;
}

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

// The instrument's version record "Versions.dat" (what was installed on it from a computer), the
// buffer it is read and built in, and the small decoders of instrument replies and status words.
#ifndef SKARNELL_SDK_VERSIONRECORD_H
#define SKARNELL_SDK_VERSIONRECORD_H

#include "LowLevel/LowLevelInterface.h"
#include "Utilities/SkarnellResult.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Korvath::DeviceDriver::Skarnell::SDK {

// The texts of a file description are 260-byte fields: 259 bytes and the terminator.
constexpr std::size_t kTextField = 260;
// The most a version record read asks of the instrument at once.
constexpr unsigned long kVersionReadChunk = 32768;
constexpr const char* kVersionFileName = "Versions.dat";
// More than any version record holds (an entry is at most some 1,600 bytes).
constexpr std::size_t kVersionRecordLimit = 1 << 20;
// The reads a record may take (a whole one in blocks of 4,096 bytes).
constexpr int kVersionReadRounds = 256;

// A byte buffer with a read position. Appending never moves the position; reading advances it.
// The readers stop at the end of the bytes and answer non-zero there: nothing the instrument
// sent is trusted.
class VersionHelper {
public:
    std::vector<std::uint8_t> bytes;
    std::int64_t position = 0;

    // u32 at the position, zero-extended; 0 and non-zero past the end.
    int getLong(std::int64_t& value);
    // u16 byte length (low 16 bits), then the text's bytes, no terminator.
    void addStrP(const char* text);
    // The counted text at the position into a buffer of capacity bytes (at most capacity - 1 of
    // them and a terminator); non-zero when it was cut or ran past the end.
    int getStrP(std::uint8_t* destination, std::size_t capacity = kTextField);
    // u32 byte count of the other, then its bytes.
    void addVersion(VersionHelper other);
    // The next block into target (empty at the end, which ends a walk); non-zero when the count
    // runs past the end (target then holds what there was).
    int getVersion(VersionHelper& target);

    void addShort(std::uint16_t value);
    void addLong(std::uint32_t value);
};

// The record as last read from the instrument, and the last raw status word of the record's file
// operations. No lock: the SDK's file operations on the one active instrument use them in turn.
extern VersionHelper Versions;
extern std::uint16_t eResult;

// The zero-terminated 8-bit text at the cursor; the cursor moves past its terminator. Non-zero
// (cursor at end, the bytes there taken) without a terminator before end.
int getString(const std::uint8_t*& cursor, const std::uint8_t* end, std::string& text);
// The little-endian 16-bit units at the cursor up to and including the first zero unit; the
// vector always ends with a zero unit. Non-zero when end came first.
int getUtf16Line(const std::uint8_t*& cursor, const std::uint8_t* end, std::vector<std::uint16_t>& units);

// The SDK result of an instrument status word (this table maps 0x3327 to 16, unlike the
// protocol's own).
SK_ResultType getResult(std::uint16_t status);

// The block the instrument takes per file write: its "GetBufferSize" less 20. 0 when it does
// not answer; the status word goes to status.
unsigned long writeBlockSize(LowLevel::LowLevelInterface& device, std::uint16_t& status);
// Opens name for writing, writes the bytes in blocks of the instrument's write block, closes.
// Status words in eResult; the first failure is the result.
SK_ResultType writeDeviceFile(
    LowLevel::LowLevelInterface& device, const std::string& name, const std::vector<std::uint8_t>& bytes);

// Fills Versions from the instrument's "Versions.dat" (34 when it has none).
SK_ResultType readVersionFromDevice(LowLevel::LowLevelInterface& device);
// Writes the record as "Versions.dat"; an empty record writes nothing and gives 0.
SK_ResultType writeVersionToDevice(LowLevel::LowLevelInterface& device, VersionHelper record);

// The same steps on any device with FileOpen, FileRead, FileWrite, FileClose and GetInfo.
template <typename Device> SK_ResultType readVersionFrom(Device& device)
{
    Versions.bytes.clear();
    SK_ResultType result = getResult(eResult = device.FileOpen(kVersionFileName, 1));
    if (result != SK_SUCCESS)
        return result;
    LowLevel::ByteVector chunk(kVersionReadChunk);
    for (int round = 0;; ++round) {
        unsigned long size = kVersionReadChunk;
        result = getResult(eResult = device.FileRead(size, chunk));
        if (result != SK_SUCCESS)
            return result;
        if (size == 0)
            break;
        // An instrument that never sends the end would keep the read going for ever.
        if (Versions.bytes.size() >= kVersionRecordLimit || round >= kVersionReadRounds) {
            device.FileClose();
            Versions.bytes.clear();
            return SK_RESULT_UNKNOWN;
        }
        const std::size_t n = std::min<std::size_t>(size, chunk.size());
        Versions.bytes.insert(Versions.bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return getResult(eResult = device.FileClose());
}

template <typename Device>
SK_ResultType writeFileIn(
    Device& device, const std::string& name, const std::vector<std::uint8_t>& bytes, unsigned long block)
{
    SK_ResultType result = getResult(eResult = device.FileOpen(name, 2));
    if (result != SK_SUCCESS)
        return result;
    for (std::size_t at = 0; at < bytes.size(); at += block) {
        const std::size_t n = std::min<std::size_t>(block, bytes.size() - at);
        const LowLevel::ByteVector piece(
            bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        result = getResult(eResult = device.FileWrite(static_cast<unsigned long>(n), piece));
        if (result != SK_SUCCESS)
            return result;
    }
    return getResult(eResult = device.FileClose());
}

} // namespace Korvath::DeviceDriver::Skarnell::SDK

#endif

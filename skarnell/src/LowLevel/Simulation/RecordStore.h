// The simulated TK40's measurement records on disk, so that a relaunched plug-in process finds
// what an earlier one measured. "TK40REC2", the next record number (u16), then per record its 34
// measured bytes, the two sRGB renderings, a flag byte and four short texts (u8 length, bytes).
// Stores of the first form ("TK40REC1", 34 bytes a record) are still read.
#ifndef SKARNELL_LOWLEVEL_SIMULATION_RECORDSTORE_H
#define SKARNELL_LOWLEVEL_SIMULATION_RECORDSTORE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

struct StoredRecord {
    std::uint16_t number = 0;
    std::array<std::uint8_t, 7> clock {}; // year (big-endian), month, day, hour, minute, second
    std::array<float, 3> labA {};
    std::array<float, 3> labD65 {};
    std::uint8_t aperture = 0;
    std::array<std::uint8_t, 3> srgbA {}; // the colour under A (10 degree) as the display shows it
    std::array<std::uint8_t, 3> srgbD65 {}; // under D65 (2 degree)
    bool unreadable = false; // a damaged record: reading it fails
    // The matched fandeck colour, the user's text tag and the recorded sound's name (ASCII, at
    // most 255 bytes each).
    std::string fileId = "Measurement";
    std::string colourId;
    std::string tag;
    std::string sound;
};

std::vector<std::uint8_t> EncodeRecords(const std::vector<StoredRecord>& records, std::uint16_t nextNumber);
// False for anything but a whole store (wrong magic, a cut record, more than 65,535 records, a
// number of 0); records and nextNumber are unchanged then.
bool DecodeRecords(
    const std::uint8_t* data, std::size_t size, std::vector<StoredRecord>& records, std::uint16_t& nextNumber);

// sRGB (0..255) of a Lab whose white is the viewing's own: the display is taken as adapted to it.
std::array<std::uint8_t, 3> LabToSrgb(const std::array<float, 3>& lab);

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif

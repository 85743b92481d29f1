// The simulated TK40's measurement records on disk, so that a relaunched plug-in process finds
// what an earlier one measured: "TK40REC1", the next record number (u16), then 34 bytes a record.
#ifndef SKARNELL_LOWLEVEL_SIMULATION_RECORDSTORE_H
#define SKARNELL_LOWLEVEL_SIMULATION_RECORDSTORE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

struct StoredRecord {
    std::uint16_t number = 0;
    std::array<std::uint8_t, 7> clock {}; // year (big-endian), month, day, hour, minute, second
    std::array<float, 3> labA {};
    std::array<float, 3> labD65 {};
    std::uint8_t aperture = 0;
};

std::vector<std::uint8_t> EncodeRecords(const std::vector<StoredRecord>& records, std::uint16_t nextNumber);
// False for anything but a whole store (wrong magic, a cut record, more than 65,535 records, a
// number of 0); records and nextNumber are unchanged then.
bool DecodeRecords(
    const std::uint8_t* data, std::size_t size, std::vector<StoredRecord>& records, std::uint16_t& nextNumber);

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif

// The simulated TK40's store of measurement records, read when an instrument is made.
#include "LowLevel/Simulation/RecordStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<Korvath::DeviceDriver::Skarnell::LowLevel::StoredRecord> records;
    std::uint16_t next = 1;
    if (Korvath::DeviceDriver::Skarnell::LowLevel::DecodeRecords(data, size, records, next))
        Korvath::DeviceDriver::Skarnell::LowLevel::EncodeRecords(records, next);
    return 0;
}

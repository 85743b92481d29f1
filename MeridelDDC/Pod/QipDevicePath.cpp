#include "QipDevicePath.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "UsbTransport.h"

namespace meridel::pod {

int qipGetDevicePath_M(CaldataBlock* block, char* path, uint32_t capacity)
{
    if (!path || capacity == 0)
        return kPodArgumentOutOfRange;
    path[0] = 0;
    if (!block || !block->transport.interfaceOld)
        return kPodNotOpen;
    const std::string found = IODevicePath(block->transport.interfaceOld);
    const size_t length = std::min<size_t>(found.size(), capacity - 1);
    std::memcpy(path, found.data(), length);
    path[length] = 0;
    return 0;
}

int qipGetCustomerSerialNumber_M(CaldataBlock* block, char* serial)
{
    if (!serial)
        return kPodArgumentOutOfRange;
    serial[0] = 0;
    if (!block || !block->transport.interfaceOld)
        return kPodNotOpen;
    std::snprintf(serial, 1024, "%u", unsigned(block->eeprom.serialNumber));
    return 0;
}

int qipGetDevicePath(char* path, uint32_t capacity)
{
    return qipGetDevicePath_M(&allocatedBlock, path, capacity);
}

int qipGetCustomerSerialNumber(char* serial)
{
    return qipGetCustomerSerialNumber_M(&allocatedBlock, serial);
}

} // namespace meridel::pod

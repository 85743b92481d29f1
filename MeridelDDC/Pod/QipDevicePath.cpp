/*
 * Answers two text queries about the open pod, its device path and its serial number, from what
 * the block already holds. Both treat a recorded USB device as the sign of an open pod, and both
 * empty the caller's buffer before that test, so kPodNotOpen comes with an empty string. The plain
 * forms pass allocatedBlock.
 */
#include "QipDevicePath.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "UsbTransport.h"

namespace meridel::pod {

namespace {

// The open route's device: the time-out route or the plain one, whichever the open took.
const UsbDeviceInterface* openDeviceOf(const CaldataBlock* block)
{
    if (!block)
        return nullptr;
    return block->transport.interfaceTimeout ? block->transport.interfaceTimeout : block->transport.interfaceOld;
}

} // namespace

int qipGetDevicePath_M(CaldataBlock* block, char* path, uint32_t capacity)
{
    if (!path || capacity == 0)
        return kPodArgumentOutOfRange;
    path[0] = 0;
    const UsbDeviceInterface* device = openDeviceOf(block);
    if (!device)
        return kPodNotOpen;
    // The sysfs name ("100-1"): the form of the daemon's hardware paths.
    const std::string& found = device->info.sysfsName;
    // One byte is kept for the terminator: with capacity 4, "100-1" is cut to "100" and the call
    // still returns 0.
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
    if (!openDeviceOf(block))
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

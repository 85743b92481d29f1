// The open pod's hardware path and serial number as text, for the device plug-ins: the path in the
// form the device daemon gives a plug-in process, so the plug-in can tell whether the pod the
// driver opened is the one it was started for.
#ifndef MERIDEL_POD_QIPDEVICEPATH_H
#define MERIDEL_POD_QIPDEVICEPATH_H

#include <cstdint>

#include "CaldataBlock.h"

namespace meridel::pod {

// The path, cut to capacity - 1 characters and terminated. kPodNotOpen without an open pod,
// kPodArgumentOutOfRange for a null buffer or no room.
int qipGetDevicePath_M(CaldataBlock* block, char* path, uint32_t capacity);
// The serial number in decimal, terminated within 1,024 bytes.
int qipGetCustomerSerialNumber_M(CaldataBlock* block, char* serial);

int qipGetDevicePath(char* path, uint32_t capacity);
int qipGetCustomerSerialNumber(char* serial);

} // namespace meridel::pod

#endif

// What the fandeck functions share with the file and version functions.
#ifndef SKARNELL_SDK_APIFANDECKS_H
#define SKARNELL_SDK_APIFANDECKS_H

#include "skarnell/SK_API.h"

namespace Korvath::DeviceDriver::Skarnell::SDK {

// Not exported: the fandecks as the version information lists them. count is the capacity on
// entry when versions is not null.
SK_ResultType SK_GetFandeckVersion(unsigned int handle, unsigned int* count, sFandeckVersion* versions);

// "Versions.dat" written empty on the active instrument.
SK_ResultType writeEmptyVersionFile();

} // namespace Korvath::DeviceDriver::Skarnell::SDK

#endif

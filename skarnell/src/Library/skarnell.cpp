// The shared library skarnell: the SK API of the static driver libraries, exported through
// skarnell.map and nothing else.
#include "SDK/SkarnellDeviceManager.h"

namespace {

// Runs when the library is unloaded or the process ends.
__attribute__((destructor)) void terminateLibrary()
{
    Korvath::DeviceDriver::Skarnell::SDK::LibraryTermFunc();
}

} // namespace

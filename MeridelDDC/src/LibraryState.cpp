// The library's three static objects, in one translation unit so that they are built in this
// order and destroyed in the reverse one: the world's destruction logs through the map and its
// monitors give the null controller back.
#include "LibraryState.h"

#include "Controllers.h"
#include "Diagnostics.h"

namespace meridel {

CNullController nullController;
LogEnableMap enableMap;

namespace {
MeridelDDC_data state;
} // namespace

MeridelDDC_data& libraryState()
{
    return state;
}

} // namespace meridel

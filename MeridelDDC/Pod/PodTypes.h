// Whether a pod's type is one of the types a call serves.
#ifndef MERIDEL_POD_PODTYPES_H
#define MERIDEL_POD_PODTYPES_H

#include "CaldataBlock.h"

#include <cstddef>
#include <cstdint>

namespace meridel::pod {

template <size_t N>
bool inSet(uint32_t type, const uint32_t (&types)[N])
{
    for (uint32_t t : types)
        if (t == type)
            return true;
    return false;
}

// kPodNotOpen for a closed block, kPodNotSupported for a type the call does not serve.
template <size_t N>
int check(const CaldataBlock* block, const uint32_t (&types)[N])
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    return inSet(block->header.calibratorType, types) ? kPodOk : kPodNotSupported;
}

} // namespace meridel::pod

#endif

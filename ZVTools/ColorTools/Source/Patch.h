#pragma once

#include "PatchLocation.h"

namespace ZVCT {
// One patch of a chart or measurement set; here only its place on the chart.
class Patch {
public:
    PatchLocation& location() { return m_location; }
    const PatchLocation& location() const { return m_location; }

private:
    PatchLocation m_location;
};
} // namespace ZVCT

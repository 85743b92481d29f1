// Owners of the engine objects a conversion makes for itself, so that every return path releases
// them. Values keep their own engine colour; these are only for the temporaries around it.
#pragma once

#include <memory>

#include "Kaleon/KLColor.h"
#include "Kaleon/KLColorSpace.h"
#include "Kaleon/KLProfile.h"

namespace ZVCT {
namespace EngineHandles {
struct ColorRelease {
    void operator()(_ZVColor* colour) const { ZVColorRelease(colour); }
};
struct DefinitionRelease {
    void operator()(_ZVColorSpaceDefinition* definition) const { ZVColorSpaceDefinitionRelease(definition); }
};
struct IlluminantRelease {
    void operator()(_ZVIlluminant* illuminant) const { ZVIlluminantRelease(illuminant); }
};
struct TransformRelease {
    void operator()(_ZVTransform* transform) const { ZVTransformRelease(transform); }
};

using Color = std::unique_ptr<_ZVColor, ColorRelease>;
using Definition = std::unique_ptr<_ZVColorSpaceDefinition, DefinitionRelease>;
using Illuminant = std::unique_ptr<_ZVIlluminant, IlluminantRelease>;
using Transform = std::unique_ptr<_ZVTransform, TransformRelease>;

// The colours an engine call returns as an array, released together with the array.
class ColorArray {
public:
    ColorArray(ZVColorRef* colours, unsigned long count)
        : m_colours(colours)
        , m_count(colours ? count : 0)
    {
    }
    ~ColorArray() { ZVColorArrayRelease(m_colours, m_count); }
    ColorArray(const ColorArray&) = delete;
    ColorArray& operator=(const ColorArray&) = delete;

    // Null when the call gave no array.
    _ZVColor* first() const { return m_count > 0 ? m_colours[0] : nullptr; }

private:
    ZVColorRef* m_colours;
    unsigned long m_count;
};
} // namespace EngineHandles
} // namespace ZVCT

// One instrument reading: its mode and its representations, collected in the framework's order.
#ifndef ZEVRINDEVICESDK_MEASUREMENT_H
#define ZEVRINDEVICESDK_MEASUREMENT_H

#include <algorithm>
#include <string>
#include <vector>

#include "MeasurementRep.h"
#include "Type.h"
#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVMeasurement.h"

namespace ZevrinDevice {

class Measurement : public Type {
public:
    Measurement(ZVTypeRef handle, bool owns)
        : Type(handle, owns)
    {
        collectRepresentations();
    }

    Measurement(const Measurement& other)
        : Type(other)
    {
        collectRepresentations();
    }

    Measurement& operator=(const Measurement& other)
    {
        if (this != &other) {
            Type::operator=(other);
            m_representations.clear();
            collectRepresentations();
        }
        return *this;
    }

    // The mode text ("Reflective", "OBC", "Emissive", "Ambient"); empty when the framework gives none.
    std::string mode() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return detail::text(ZVMeasurementGetMode(measurement()));
    }

    size_t representationCount() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return m_representations.size();
    }

    MeasurementRep representationAtIndex(size_t index) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        if (index >= m_representations.size())
            throw ZEVRIN_DEVICE_EXCEPTION("Out of bounds");
        return m_representations[index];
    }

    // The first representation in that colour space.
    MeasurementRep representationForColorspace(const std::string& colorspace) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        const auto name = detail::makeString(colorspace);
        ZVMeasurementColorRef color = ZVMeasurementGetColorForColorSpace(measurement(), name.get());
        if (!color)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        return MeasurementRep(color, false);
    }

    // Every representation in that colour space, in the framework's order.
    std::vector<MeasurementRep> representationsForColorspace(const std::string& colorspace) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        std::vector<MeasurementRep> found;
        for (size_t i = 0; i < representationCount(); ++i) {
            MeasurementRep rep = representationAtIndex(i);
            if (rep.colorspace() == colorspace)
                found.push_back(rep);
        }
        return found;
    }

    // The colour-space names of the representations, each once, in order of first occurrence.
    std::vector<std::string> availableColorspaceRepresentations() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        const detail::Owned<ZVArrayRef> spaces(ZVMeasurementCopyColorSpaces(measurement()));
        if (!spaces)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        std::vector<std::string> names;
        const ZVIndex count = ZVArrayGetCount(spaces.get());
        for (ZVIndex i = 0; i < count; ++i) {
            const char* name = ZVStringGetCString(detail::as<ZVStringRef>(ZVArrayGetValueAtIndex(spaces.get(), i)));
            if (name && std::find(names.begin(), names.end(), name) == names.end())
                names.emplace_back(name);
        }
        return names;
    }

private:
    ZVMeasurementRef measurement() const { return detail::as<ZVMeasurementRef>(typeRef()); }

    void collectRepresentations()
    {
        const ZVIndex count = ZVMeasurementGetColorCount(measurement());
        for (ZVIndex i = 0; i < count; ++i) {
            if (ZVMeasurementColorRef color = ZVMeasurementGetColorAtIndex(measurement(), i))
                m_representations.emplace_back(color, false);
        }
    }

    std::vector<MeasurementRep> m_representations;
};

} // namespace ZevrinDevice

#endif

// One representation of a measurement: the measurement in one colour space ("XYZ", "Lab", "Spectral",
// "yxY", "LUX") with its values and attributes.
#ifndef ZEVRINDEVICESDK_MEASUREMENTREP_H
#define ZEVRINDEVICESDK_MEASUREMENTREP_H

#include <cstdlib>
#include <string>
#include <vector>

#include "Type.h"
#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVMeasurement.h"

namespace ZevrinDevice {

// Wavelengths in nm.
struct SpectralRange {
    double first;
    double last;
    double increment;
};

class MeasurementRep : public Type {
public:
    MeasurementRep(ZVTypeRef handle, bool owns)
        : Type(handle, owns)
    {
    }

    // The values in the framework's order; empty when there are none or the framework cannot give them.
    std::vector<double> values() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        const ZVIndex count = ZVMeasurementColorGetNumberOfValues(color());
        if (count <= 0)
            return {};
        std::vector<double> buffer(size_t(count), 0.0);
        if (!ZVMeasurementColorGetDoubleValues(color(), buffer.data(), count))
            return {};
        return buffer;
    }

    // The attribute's text; empty when the representation has none, or none that is text.
    std::string attributeForKey(const std::string& key) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        const auto name = detail::makeString(key);
        return detail::text(detail::as<ZVStringRef>(ZVMeasurementColorGetAttribute(color(), name.get())));
    }

    // The attribute's decimal value; 0 when absent or not a number.
    int intAttributeForKey(const std::string& key) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return std::atoi(attributeForKey(key).c_str());
    }

    // The colour-space name; empty when the framework gives none.
    std::string colorspace() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return detail::text(ZVMeasurementColorGetColorSpace(color()));
    }

    // First and last wavelength of the spectral data; the instruments sample every 10 nm.
    const SpectralRange spectralRange() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        // The numbers themselves: the framework's number strings round-trip exactly, at the cost
        // of four objects per reading.
        double first = 0.0;
        double last = 0.0;
        if (!ZVMeasurementColorGetSpectralRange(color(), &first, &last, nullptr))
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        return SpectralRange { first, last, 10.0 };
    }

private:
    ZVMeasurementColorRef color() const { return detail::as<ZVMeasurementColorRef>(typeRef()); }
};

} // namespace ZevrinDevice

#endif

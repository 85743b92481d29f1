// Measurement objects: measurements, their colours and measurement sets.
#ifndef ZEVRINDEVICE_MEASUREMENTS_H
#define ZEVRINDEVICE_MEASUREMENTS_H

#include <optional>
#include <vector>

#include "Values.h"
#include "ZevrinDevice/ZVMeasurement.h"

namespace zevrin {

struct SpectralRange {
    double first;
    double last;
    double interval;
};

bool isValidSpectralRange(double first, double last, double interval);

} // namespace zevrin

struct ZVMeasurementColorObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kMeasurementColorType;
    ZVMeasurementColorObject()
        : Object(kType, zevrin::Lifetime::Counted)
    {
    }

    zevrin::Ref<ZVStringObject> space;
    std::vector<double> values;
    zevrin::Ref<ZVDictionaryObject> attributes; // null until the first attribute
    std::optional<zevrin::SpectralRange> range;
};

struct ZVMeasurementObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kMeasurementType;
    ZVMeasurementObject()
        : Object(kType, zevrin::Lifetime::Counted)
    {
    }

    zevrin::Ref<ZVStringObject> mode;
    std::vector<zevrin::Ref<ZVMeasurementColorObject>> colors;
};

struct ZVMeasurementSetObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kMeasurementSetType;
    ZVMeasurementSetObject()
        : Object(kType, zevrin::Lifetime::Counted)
    {
    }

    std::vector<zevrin::Ref<ZVMeasurementObject>> measurements;
};

#endif

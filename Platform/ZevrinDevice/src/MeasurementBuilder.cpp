// The measurement builder: checked steps, the first refusal remembered, checked measurements out.
#include <cmath>
#include <cstring>
#include <string>

#include "Measurements.h"
#include "ZevrinDevice/ZVMeasurementBuilder.h"

using zevrin::Ref;

namespace {

struct ColorDraft {
    Ref<ZVStringObject> space;
    std::vector<double> values;
    std::vector<std::pair<Ref<ZVStringObject>, Ref<ZVStringObject>>> attributes;
    std::optional<zevrin::SpectralRange> range;
};

} // namespace

struct ZVMeasurementBuilderObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kMeasurementBuilderType;
    ZVMeasurementBuilderObject()
        : Object(kType, zevrin::Lifetime::Counted)
    {
    }

    // Keeps the first reason only: later refusals usually follow from it.
    bool refuse(const std::string& reason)
    {
        if (error.empty())
            error = reason;
        return false;
    }
    std::string currentColor() const
    {
        return "colour " + std::to_string(colors.size() - 1) + " (" + colors.back().space->text + ")";
    }

    Ref<ZVStringObject> mode;
    std::vector<ColorDraft> colors;
    std::string error;
};

namespace {

ZVMeasurementBuilderObject* asBuilder(ZVMeasurementBuilderRef b)
{
    return zevrin::asMutable<ZVMeasurementBuilderObject>(b);
}

std::string number(double value)
{
    return zevrin::formatDouble(value);
}

Ref<ZVMeasurementObject> build(const ZVMeasurementBuilderObject& b)
{
    auto measurement = Ref<ZVMeasurementObject>::adopt(new ZVMeasurementObject);
    auto* m = const_cast<ZVMeasurementObject*>(measurement.get());
    m->mode = b.mode;
    for (const ColorDraft& draft : b.colors) {
        auto color = Ref<ZVMeasurementColorObject>::adopt(new ZVMeasurementColorObject);
        auto* c = const_cast<ZVMeasurementColorObject*>(color.get());
        c->space = draft.space;
        c->values = draft.values;
        c->range = draft.range;
        if (!draft.attributes.empty()) {
            auto attributes = Ref<ZVDictionaryObject>::adopt(new ZVDictionaryObject(true));
            for (const auto& [key, value] : draft.attributes)
                const_cast<ZVDictionaryObject*>(attributes.get())->set(value.get(), key.get());
            c->attributes = std::move(attributes);
        }
        m->colors.push_back(std::move(color));
    }
    return measurement;
}

} // namespace

extern "C" {

ZVTypeID ZVMeasurementBuilderGetTypeID(void)
{
    return zevrin::kMeasurementBuilderType;
}

ZVMeasurementBuilderRef ZVMeasurementBuilderCreate(const char* mode)
{
    return zevrin::guarded<ZVMeasurementBuilderRef>(__func__, nullptr, [&] {
        auto* b = new ZVMeasurementBuilderObject;
        if (mode) {
            b->mode = zevrin::makeString(mode, std::strlen(mode));
            if (!b->mode)
                b->refuse("the mode is not UTF-8 text");
        }
        return b;
    });
}

bool ZVMeasurementBuilderAddColor(
    ZVMeasurementBuilderRef builder, const char* colorSpace, const double* values, ZVIndex count)
{
    ZVMeasurementBuilderObject* b = asBuilder(builder);
    if (!b)
        return false;
    return zevrin::guarded(__func__, false, [&] {
        if (b->colors.size() >= size_t(kZVMeasurementMaxColors))
            return b->refuse("more than " + std::to_string(kZVMeasurementMaxColors) + " colours");
        const std::string index = "colour " + std::to_string(b->colors.size());
        if (!colorSpace || !*colorSpace)
            return b->refuse(index + ": no colour-space name");
        Ref<ZVStringObject> space = zevrin::makeString(colorSpace, std::strlen(colorSpace));
        if (!space)
            return b->refuse(index + ": the colour-space name is not UTF-8 text");
        const std::string which = index + " (" + space->text + ")";
        if (count < 0 || count > kZVMeasurementColorMaxValues)
            return b->refuse(which + ": " + std::to_string(count) + " values, allowed are 0 to "
                + std::to_string(kZVMeasurementColorMaxValues));
        if (!values && count > 0)
            return b->refuse(which + ": " + std::to_string(count) + " values announced, none given");
        ColorDraft draft;
        draft.space = std::move(space);
        draft.values.assign(values, values + count);
        b->colors.push_back(std::move(draft));
        return true;
    });
}

bool ZVMeasurementBuilderSetAttribute(ZVMeasurementBuilderRef builder, const char* key, const char* value)
{
    ZVMeasurementBuilderObject* b = asBuilder(builder);
    if (!b)
        return false;
    return zevrin::guarded(__func__, false, [&] {
        if (b->colors.empty())
            return b->refuse("attribute before the first colour");
        if (!key || !*key)
            return b->refuse(b->currentColor() + ": attribute without a key");
        Ref<ZVStringObject> k = zevrin::makeString(key, std::strlen(key));
        if (!k)
            return b->refuse(b->currentColor() + ": an attribute key is not UTF-8 text");
        if (!value)
            return b->refuse(b->currentColor() + ": attribute " + k->text + " without a text value");
        Ref<ZVStringObject> v = zevrin::makeString(value, std::strlen(value));
        if (!v)
            return b->refuse(b->currentColor() + ": the value of attribute " + k->text + " is not UTF-8 text");
        auto& attributes = b->colors.back().attributes;
        for (auto& entry : attributes) {
            if (entry.first->text == k->text) {
                entry.second = std::move(v);
                return true;
            }
        }
        attributes.emplace_back(std::move(k), std::move(v));
        return true;
    });
}

bool ZVMeasurementBuilderSetSpectralRange(ZVMeasurementBuilderRef builder, double first, double last, double interval)
{
    ZVMeasurementBuilderObject* b = asBuilder(builder);
    if (!b)
        return false;
    return zevrin::guarded(__func__, false, [&] {
        if (b->colors.empty())
            return b->refuse("spectral range before the first colour");
        const std::string range = number(first) + " to " + number(last) + " nm every " + number(interval) + " nm";
        if (!zevrin::isValidSpectralRange(first, last, interval))
            return b->refuse(b->currentColor() + ": invalid spectral range " + range);
        ColorDraft& color = b->colors.back();
        const double steps = (last - first) / interval;
        const double rounded = std::round(steps);
        if (std::fabs(steps - rounded) > 1e-6 || rounded + 1.0 != double(color.values.size()))
            return b->refuse(b->currentColor() + ": spectral range " + range + " does not match its "
                + std::to_string(color.values.size()) + " values");
        color.range = zevrin::SpectralRange { first, last, interval };
        return true;
    });
}

ZVMeasurementRef ZVMeasurementBuilderCopyMeasurement(ZVMeasurementBuilderRef builder)
{
    const ZVMeasurementBuilderObject* b = asBuilder(builder);
    if (!b || !b->error.empty())
        return nullptr;
    return zevrin::guarded<ZVMeasurementRef>(
        __func__, nullptr, [&] { return const_cast<ZVMeasurementObject*>(build(*b).leak()); });
}

const char* ZVMeasurementBuilderGetError(ZVMeasurementBuilderRef builder)
{
    const ZVMeasurementBuilderObject* b = asBuilder(builder);
    return b && !b->error.empty() ? b->error.c_str() : nullptr;
}

} // extern "C"

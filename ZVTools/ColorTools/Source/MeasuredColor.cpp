/*
 * Keeps the measured values of a patch as heap objects in a vector and fills it from device
 * measurements. A measurement enters through setMeasuredColorValues, which groups its
 * representations by colour space, gets the condition from illuminationModeForRepresentation, and
 * merges the colour into the value of that condition or makes a new one. Lookup and replacement by
 * condition both rely on positionOf. Because the vector holds owning raw pointers, copying clones
 * the values, and replacing or releasing them deletes the old ones.
 */
#include "MeasuredColor.h"

#include <QVarLengthArray>

#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ColorToolsLog.h"
#include "DeviceConstants.h"
#include "MeasuredColorValue.h"
#include "Measurement.h"
#include "MeasurementRep.h"
#include "ZevrinDevice/ZVDeviceConstants.h"

namespace ZVCT {
// The base starts empty instead of being copied, since copied pointers would end up owned, and
// deleted, by two objects.
MeasuredColor::MeasuredColor(const MeasuredColor& other)
    : QVector<MeasuredColorValue*>()
{
    copy(other);
}

MeasuredColor::~MeasuredColor()
{
    releaseAllMeasuredColors();
}

void MeasuredColor::copy(const MeasuredColor& other)
{
    // The loop below appends to this vector while walking the other, so the two must not be the
    // same.
    if (&other == this)
        return;
    for (const MeasuredColorValue* value : other)
        append(new MeasuredColorValue(*value));
}

MeasuredColor& MeasuredColor::operator=(const MeasuredColor& other)
{
    // Releasing comes first below and would destroy the source of a self-assignment.
    if (&other == this)
        return *this;
    releaseAllMeasuredColors();
    copy(other);
    return *this;
}

MeasuredColor& MeasuredColor::operator=(const MeasuredColorValue* value)
{
    if (value)
        setMeasuredColorValue(new MeasuredColorValue(*value));
    return *this;
}

bool MeasuredColor::setMeasuredColorValue(MeasuredColorValue* value)
{
    if (!value)
        return false;
    // A pointer already held must stop here: the replacement below would delete it and then store
    // it again.
    if (contains(value))
        return true;
    const int index = positionOf(value->measurementCondition());
    if (index < 0) {
        append(value);
    } else {
        // The new value takes over the old position, so with M0, M1 and M2 held, a new M1 lands at
        // index 1 and the order stays.
        delete at(index);
        replace(index, value);
    }
    return true;
}

bool MeasuredColor::measuredColorValue(eIlluminationMode mode, MeasuredColorValue*& out) const
{
    // On failure out is left untouched, unlike in the two lookups below, which set it to null.
    const int index = positionOf(mode);
    if (index < 0)
        return false;
    out = at(index);
    return true;
}

bool MeasuredColor::measuredColorValue(MeasuredColorValue*& out) const
{
    out = isEmpty() ? nullptr : first();
    return out != nullptr;
}

bool MeasuredColor::measuredColorByIndex(unsigned long position, MeasuredColorValue*& out) const
{
    if (position >= static_cast<unsigned long>(size())) {
        out = nullptr;
        return false;
    }
    out = at(int(position));
    return true;
}

void MeasuredColor::releaseAllMeasuredColors()
{
    for (MeasuredColorValue* value : qAsConst(*this))
        delete value;
    clear();
}

void MeasuredColor::setParentPatch(Patch* patch)
{
    for (MeasuredColorValue* value : qAsConst(*this))
        value->setParentPatch(patch);
}

bool MeasuredColor::setMeasuredColorValues(const ZevrinDevice::Measurement& measurement)
{
    // Without a handle this throws as it always did, naming the framework call.
    if (!measurement.typeRef())
        measurement.availableColorspaceRepresentations();
    const std::string mode = measurement.mode();
    // Grouped by colour space in order of first appearance, as the framework lists its spaces;
    // the names are read once, without copying them.
    const size_t count = measurement.representationCount();
    // The representations are kept alongside names, which holds only pointers to text read from
    // them. Up to four of each fit without a heap allocation.
    QVarLengthArray<std::optional<ZevrinDevice::MeasurementRep>, 4> reps;
    QVarLengthArray<const char*, 4> names;
    for (size_t i = 0; i < count; ++i) {
        reps.append(measurement.representationAtIndex(i));
        names.append(ZVStringGetCString(ZVMeasurementColorGetColorSpace(
            static_cast<ZVMeasurementColorRef>(const_cast<void*>(reps.back()->typeRef())))));
    }
    // Null counts as empty text, because strcmp must not be given a null pointer.
    const auto sameName = [](const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; };
    for (int first = 0; first < names.size(); ++first) {
        // Representations without a colour space start no group of their own.
        if (!names[first])
            continue;
        // A space met earlier was handled with its whole group. For XYZ, Lab, XYZ the first pass
        // takes positions 0 and 2, the second takes 1, and the third is skipped.
        bool seen = false;
        for (int k = 0; k < first && !seen; ++k)
            seen = names[k] && sameName(names[k], names[first]);
        if (seen)
            continue;
        for (int k = 0; k < names.size(); ++k) {
            if (!sameName(names[k], names[first]))
                continue;
            const ZevrinDevice::MeasurementRep& rep = *reps[k];
            const int condition = illuminationModeForRepresentation(mode, rep);
            // A representation whose condition is not recognised is passed over and does not fail
            // the measurement.
            if (condition == eIlluminationUnknown)
                continue;
            MeasuredColorValue* held = nullptr;
            // The condition may stem from an earlier representation or from before this call;
            // either way the colour joins the value already held. A failure ends the call but
            // keeps what was stored so far.
            if (measuredColorValue(eIlluminationMode(condition), held)) {
                if (!held->setColorValue(rep)) {
                    logColorError(ZVCT_LOCATION,
                        QStringLiteral("MeasuredColor::setMeasuredColorValues: Unable to convert MeasurementRep into "
                                       "MeasureColorValue"));
                    return false;
                }
                continue;
            }
            // The value joins the vector only after its representation was accepted; until then
            // the smart pointer deletes it on failure or exception. Its patch stays null until
            // setParentPatch is called.
            auto made = std::make_unique<MeasuredColorValue>(eIlluminationMode(condition), nullptr);
            if (!made->setColorValue(rep)) {
                logColorError(ZVCT_LOCATION,
                    QStringLiteral("MeasuredColor::setMeasuredColorValues: Unable to convert MeasurementRep into "
                                   "MeasureColorValue"));
                return false;
            }
            setMeasuredColorValue(made.release());
        }
    }
    return true;
}

int MeasuredColor::illuminationModeForRepresentation(
    const std::string& mode, const ZevrinDevice::MeasurementRep& rep) const
{
    // In these modes the illumination attribute of each representation decides, so one measurement
    // can yield several conditions. In the modes further down the mode alone decides.
    if (mode == "Reflective" || mode == "OBC") {
        // The framework's own key, and its text read in place: a reading makes no string here.
        const char* found = ZVStringGetCString(static_cast<ZVStringRef>(ZVMeasurementColorGetAttribute(
            static_cast<ZVMeasurementColorRef>(const_cast<void*>(rep.typeRef())), ::kZVDeviceAttributeIllumination)));
        const std::string_view illumination = found ? found : "";
        if (illumination == ZevrinDevice::kZVDeviceIlluminationM0)
            return eIlluminationM0;
        if (illumination == ZevrinDevice::kZVDeviceIlluminationM1)
            return eIlluminationM1;
        if (illumination == ZevrinDevice::kZVDeviceIlluminationM2)
            return eIlluminationM2;
        return eIlluminationUnknown;
    }
    if (mode == "Emissive")
        return eIlluminationEmissive;
    if (mode == "Ambient")
        return eIlluminationAmbient;
    // For any other mode setMeasuredColorValues skips the representation and still returns true,
    // so this log line is the only sign of it.
    logColorMessage(QStringLiteral("Unable to create MeasureColorValue from ZVD Measurement for illumination mode [%1]")
                        .arg(QString::fromStdString(mode)));
    return eIlluminationUnknown;
}

int MeasuredColor::positionOf(eIlluminationMode mode) const
{
    for (int i = 0; i < size(); ++i) {
        if (at(i)->measurementCondition() == mode)
            return i;
    }
    return -1;
}
} // namespace ZVCT

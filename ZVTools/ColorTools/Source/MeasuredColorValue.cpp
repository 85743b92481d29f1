/*
 * Holds the colours measured under one condition, reads them from device representations, averages
 * them and converts them to sRGB or Lab. A representation is mapped to a colour space by name,
 * turned into a colour value by the factory, checked, and then handed to the colour list, which
 * replaces the value of the same space. The conversions pick their source from that list in a
 * fixed order of preference. Illuminance and colour temperature are kept beside the list, with
 * -1.0 marking them as undefined.
 */
#include "MeasuredColorValue.h"

#include <memory>
#include <vector>

#include "ColorToolsLog.h"
#include "ColorValue.h"
#include "LabColorValue.h"
#include "Measurement.h"
#include "MeasurementRep.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"

namespace ZVCT {
// Shared by all instances and empty until getColorSpaceMap is first called, so read it through
// that method.
QMap<std::string, ZVColorSpace> MeasuredColorValue::_colorSpaceMap;

MeasuredColorValue::MeasuredColorValue() = default;

MeasuredColorValue::MeasuredColorValue(eIlluminationMode mode, Patch* parent)
    : m_mode(mode)
    , m_parent(parent)
{
}

// A QObject cannot be copied, so the base is built anew and only the measured data is taken over.
MeasuredColorValue::MeasuredColorValue(const MeasuredColorValue& other)
    : QObject()
{
    copy(other);
}

MeasuredColorValue& MeasuredColorValue::operator=(const MeasuredColorValue& other)
{
    // The colours are released before copying, which would empty the source if it were this
    // object.
    if (&other != this) {
        m_colors.releaseAllColors();
        copy(other);
    }
    return *this;
}

MeasuredColorValue::~MeasuredColorValue() = default;

void MeasuredColorValue::copy(const MeasuredColorValue& other)
{
    if (&other == this)
        return;
    m_mode = other.m_mode;
    m_lux = other.m_lux;
    m_colorTemperature = other.m_colorTemperature;
    m_colors = other.m_colors;
    // Assignment passes through here too, so a value that belonged to a patch loses that link and
    // needs setParentPatch again.
    m_parent = nullptr;
}

void MeasuredColorValue::reset()
{
    m_colors.releaseAllColors();
    m_mode = eIlluminationUnknown;
    m_parent = nullptr;
    m_lux = DEFAULT_DOUBLE_VALUE;
    m_colorTemperature = DEFAULT_DOUBLE_VALUE;
}

const QMap<std::string, ZVColorSpace>& MeasuredColorValue::getColorSpaceMap()
{
    // "LUX" has no entry because it is a plain number and not a colour; setColorValue handles it
    // by name.
    if (_colorSpaceMap.isEmpty()) {
        _colorSpaceMap.insert("XYZ", kZVColorSpaceXYZ);
        _colorSpaceMap.insert("Lab", kZVColorSpaceLab);
        _colorSpaceMap.insert("Spectral", kZVColorSpaceSpectral);
        // The framework's own spelling.
        _colorSpaceMap.insert("yxY", kZVColorSpaceYxy);
    }
    return _colorSpaceMap;
}

bool MeasuredColorValue::addColorValue(ColorValue* value)
{
    // The patch is set only once the list has accepted the value, so a refused null is never
    // dereferenced.
    if (!m_colors.addColorValue(value))
        return false;
    value->setParentPatch(m_parent);
    return true;
}

bool MeasuredColorValue::setColorValue(const ZevrinDevice::MeasurementRep& rep)
{
    const std::string name = rep.colorspace();
    // A name without an entry gives the unset space, which is then either the illuminance or left
    // to the factory.
    const ZVColorSpace space = getColorSpaceMap().value(name, kZVColorSpaceUnset);
    if (space == kZVColorSpaceUnset && name == "LUX") {
        const QVector<double> values = ColorValue::measuredValues(rep);
        // A reading without a value leaves the illuminance as it was.
        if (!values.empty())
            m_lux = values.front();
        return true;
    }
    // Until the list takes it over, the smart pointer owns the value, so the failure exits below
    // delete it.
    std::unique_ptr<ColorValue> value(ColorValue::colorValueFactory(space));
    if (!value) {
        logColorMessage(QStringLiteral("Unable to create color value from colorspace [%1]").arg(space));
        return false;
    }
    // Lab, XYZ and Yxy start at (0, 0, 0): a refused representation shows as untouched
    // coordinates that differ from what was delivered.
    const QVector<double> before = value->coordinates();
    const QVector<double> delivered = ColorValue::measuredValues(rep);
    value->assignMeasured(rep, delivered);
    // With delivered coordinates (50, 10, 10) and a value still at (0, 0, 0), the assignment was
    // refused and the call fails. A delivered (0, 0, 0) also leaves the value unchanged but equals
    // the starting point, so a true black passes.
    if (!value->hasCoordinates() || (value->coordinates() == before && delivered != before)) {
        logColorMessage(QStringLiteral("Unable to create color value from ZevrinDevice::Measurement"));
        return false;
    }
    value->setParentPatch(m_parent);
    m_colors.setColorValue(value.release());
    return true;
}

bool MeasuredColorValue::setColorValue(ColorValue* value)
{
    if (!m_colors.setColorValue(value))
        return false;
    value->setParentPatch(m_parent);
    return true;
}

bool MeasuredColorValue::addColorValues(const ZevrinDevice::Measurement& measurement)
{
    // The colours are stored under the condition this object already has; the measurement's mode
    // is not consulted. Colours stored before a failure stay.
    for (const std::string& name : measurement.availableColorspaceRepresentations()) {
        if (!setColorValue(measurement.representationForColorspace(name)))
            return false;
    }
    return true;
}

int MeasuredColorValue::colorValueCount(ZVColorSpace space) const
{
    int count = 0;
    for (const ColorValue* value : m_colors) {
        if (value->colorSpace() == space)
            ++count;
    }
    return count;
}

bool MeasuredColorValue::colorValueByIndex(int position, ColorValue*& out) const
{
    // Out of range leaves out untouched.
    if (position < 0 || position >= m_colors.size())
        return false;
    out = m_colors.at(position);
    return true;
}

bool MeasuredColorValue::lux(double& out) const
{
    // The comparison is exact, so 0 counts as a defined illuminance and only -1.0 does not.
    if (m_lux == DEFAULT_DOUBLE_VALUE) {
        logColorError(ZVCT_LOCATION, QStringLiteral("MeasuredColorValue::lux(): Value not defined."));
        return false;
    }
    out = m_lux;
    return true;
}

bool MeasuredColorValue::colorTemperature(double& out) const
{
    // Device readings through setColorValue fill only the illuminance; the temperature is defined
    // once setColorTemperature was called or a value holding one was copied.
    if (m_colorTemperature == DEFAULT_DOUBLE_VALUE) {
        logColorError(ZVCT_LOCATION, QStringLiteral("MeasuredColorValue::colorTemperature(): Value not defined."));
        return false;
    }
    if (m_mode != eIlluminationAmbient && m_mode != eIlluminationEmissive) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("MeasuredColorValue::colorTemperature(): Measurement condition must be ambient or "
                           "emissive. Found %1.")
                .arg(m_mode));
        return false;
    }
    out = m_colorTemperature;
    return true;
}

// The result still belongs to the colour list, so callers must not delete it. A value of another
// class than T also gives null.
template <typename T> T* MeasuredColorValue::first(ZVColorSpace space) const
{
    ColorValue* value = nullptr;
    if (!m_colors.colorValue(space, value))
        return nullptr;
    return dynamic_cast<T*>(value);
}

bool MeasuredColorValue::convertToSrgb(RgbColorValue& out)
{
    // A spectral value settles the outcome: if its conversion fails, the Lab value is not tried.
    // The Lab conversions below differ, as they go on to the next source.
    if (SpectralColorValue* spectral = first<SpectralColorValue>(kZVColorSpaceSpectral)) {
        if (spectral->convertToSrgb(out))
            return true;
        logColorError(ZVCT_LOCATION, QStringLiteral(" MeasuredColorValue::convertTo(sRGB): spectral-to-srgb failed."));
        return false;
    }
    if (LabColorValue* lab = first<LabColorValue>(kZVColorSpaceLab)) {
        if (lab->convertToSrgb(out))
            return true;
        logColorError(ZVCT_LOCATION, QStringLiteral(" MeasuredColorValue::convertTo(sRGB): lab-to-srgb failed."));
        return false;
    }
    logColorError(
        ZVCT_LOCATION, QStringLiteral(" MeasuredColorValue::convertTo(sRGB): No spectral or lab values found."));
    return false;
}

bool MeasuredColorValue::convertToDefaultLab(LabColorValue& out)
{
    if (XYZColorValue* xyz = first<XYZColorValue>(kZVColorSpaceXYZ)) {
        if (xyz->convertTo(out, kZVIlluminantD50, kZVObserver2Degree))
            return true;
    }
    if (SpectralColorValue* spectral = first<SpectralColorValue>(kZVColorSpaceSpectral)) {
        if (spectral->convertTo(out, kZVIlluminantD50, kZVObserver2Degree))
            return true;
    }
    for (ColorValue* value : m_colors) {
        LabColorValue* lab = nullptr;
        // A stored Lab value is copied as it is, so it must already be for D50 and 2 degrees; one
        // with another illuminant or observer is passed over.
        if (value->toLab(lab) && lab->illuminant() == kZVIlluminantD50 && lab->observer() == kZVObserver2Degree) {
            out = *lab;
            return true;
        }
    }
    return false;
}

bool MeasuredColorValue::convertToCustomLab(
    LabColorValue& out, LightingInfo& lighting, ChromaticAdaptationType adaptation)
{
    if (XYZColorValue* xyz = first<XYZColorValue>(kZVColorSpaceXYZ)) {
        if (xyz->convertTo(out, lighting, adaptation))
            return true;
    }
    if (SpectralColorValue* spectral = first<SpectralColorValue>(kZVColorSpaceSpectral)) {
        if (spectral->convertTo(out, lighting, adaptation))
            return true;
    }
    // The last resort takes the first Lab value whatever its illuminant and observer; the lighting
    // and the adaptation have no effect on it.
    for (ColorValue* value : m_colors) {
        LabColorValue* lab = nullptr;
        if (value->toLab(lab)) {
            out = *lab;
            return true;
        }
    }
    return false;
}

bool MeasuredColorValue::sum(const MeasuredColorValue& other)
{
    // Checked before anything is added, so a mismatch leaves this value unchanged.
    if (m_colors.size() != other.m_colors.size()) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("MeasuredColorValue::sum(): sizes are different: this=%1, mc=%2")
                .arg(m_colors.size())
                .arg(other.m_colors.size()));
        return false;
    }
    // Values are paired by position and not by colour space, so both sides must hold their spaces
    // in the same order. Illuminance and colour temperature are not summed.
    for (int i = 0; i < m_colors.size(); ++i)
        *m_colors[i] += *other.m_colors.at(i);
    return true;
}

bool MeasuredColorValue::divide(int divisor)
{
    // The divisor is the number of readings, including the one the others were summed into: 10, 20
    // and 30 give 60, and dividing by 3 gives 20.
    for (ColorValue* value : qAsConst(m_colors))
        *value /= double(divisor);
    return true;
}

void MeasuredColorValue::setParentPatch(Patch* patch)
{
    // Remembered as well as passed on, so that colours added later get the same patch.
    m_parent = patch;
    m_colors.setParentPatch(patch);
}

QString MeasuredColorValue::mConditionString() const
{
    switch (m_mode) {
    case eIlluminationM0:
        return tr("M0");
    case eIlluminationM1:
        return tr("M1");
    case eIlluminationM2:
        return tr("M2");
    case eIlluminationAmbient:
        return tr("Ambient");
    case eIlluminationEmissive:
        return tr("Emissive");
    // The custom condition has no case of its own and also reads as "Unknown".
    default:
        return tr("Unknown");
    }
}
} // namespace ZVCT

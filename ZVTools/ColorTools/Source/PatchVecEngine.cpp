// The patch list's exchange with engine colour arrays, and the targets built or refreshed for it.
#include "PatchVec.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>
#include <vector>

#include "ColorToolsLog.h"
#include "ColorValue.h"
#include "DisplayProfilesHeld.h"
#include "Kaleon/KLColor.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "SpectralColorValue.h"

namespace ZVCT {
namespace {
constexpr unsigned long kCombinedCoordinates = 72;
constexpr int kSamplesPerMode = 36;

using Values = std::vector<std::unique_ptr<ColorValue>>;

int screenCount()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::screens().size() : 0;
}

void fillDisplayColours(ColorValue& value, int screens)
{
    for (int screen = 0; screen < screens; ++screen)
        value.displayRGB(screen);
}

// A value for every colour, or false at the first colour that makes none; the factory logs why.
bool valuesFrom(_ZVColor* const* colours, unsigned long count, Values& out)
{
    out.reserve(count);
    for (unsigned long i = 0; i < count; ++i) {
        std::unique_ptr<ColorValue> value(ColorValue::colorValueFactory(colours[i]));
        if (!value)
            return false;
        out.push_back(std::move(value));
    }
    return true;
}

// The value's engine colour, brought up to date from its coordinates; a value whose colour cannot
// be made (logged by the value) would hand the engine a null handle, so it stops the collection.
bool appendHandle(ColorValue& value, QVector<_ZVColor*>& out)
{
    _ZVColor* handle = static_cast<_ZVColor*>(value);
    if (!handle)
        return false;
    out.append(handle);
    return true;
}

// A null array has no colours, whatever count says.
unsigned long colourCount(_ZVColor* const* colours, unsigned long count)
{
    return colours ? count : 0;
}
} // namespace

Patch& PatchVec::appendPatch(int number)
{
    m_patches->append(Patch());
    Patch& patch = m_patches->last();
    patch.setPatchNumber(number);
    return patch;
}

bool PatchVec::zvTargets(QVector<_ZVColor*>& out)
{
    for (const Patch& patch : *m_patches) {
        ColorValue* target = nullptr;
        if (!patch.targetColor(target) || !target) {
            logColorError(ZVCT_LOCATION, QStringLiteral("PatchVec::zvTargets(): targetColor() failed."));
            return false;
        }
        if (!appendHandle(*target, out))
            return false;
    }
    return true;
}

bool PatchVec::zvTargets(ZVColorSpace space, QVector<_ZVColor*>& out)
{
    for (const Patch& patch : *m_patches) {
        ColorValue* target = nullptr;
        if (!patch.targetColor(space, target) || !target) {
            logColorError(ZVCT_LOCATION, QStringLiteral("PatchVec::zvTargets(): targetColor() failed."));
            return false;
        }
        if (!appendHandle(*target, out))
            return false;
    }
    return true;
}

bool PatchVec::zvMeasurements(eIlluminationMode mode, ZVColorSpace space, QVector<_ZVColor*>& out)
{
    for (const Patch& patch : *m_patches) {
        MeasuredColorValue* measured = nullptr;
        if (!patch.measuredColor(mode, measured) || !measured) {
            logColorError(ZVCT_LOCATION, QStringLiteral("PatchVec::zvMeasurements(): measuredColor() failed."));
            return false;
        }
        ColorValue* value = nullptr;
        if (!measured->colorValue(space, value) || !value) {
            logColorError(ZVCT_LOCATION, QStringLiteral("PatchVec::zvMeasurements(): colorValue() failed."));
            return false;
        }
        if (!appendHandle(*value, out))
            return false;
    }
    return true;
}

bool PatchVec::zvSetTargets(_ZVColor* const* colours, unsigned long count)
{
    count = colourCount(colours, count);
    if (count != static_cast<unsigned long>(m_patches->size())) {
        logColorError(
            ZVCT_LOCATION, QStringLiteral("Size mismatch (patches=%1, targets=%2).").arg(m_patches->size()).arg(count));
        return false;
    }
    Values values;
    if (!valuesFrom(colours, count, values)) {
        logColorError(ZVCT_LOCATION, QStringLiteral("setTargetColor() failed."));
        return false;
    }
    for (unsigned long i = 0; i < count; ++i) {
        Patch& patch = (*m_patches)[int(i)];
        // A new value is always taken.
        if (patch.addTargetColor(values[i].get()))
            values[i].release();
        patch.location().read(colours[i]);
    }
    return true;
}

bool PatchVec::zvAddTargets(_ZVColor* const* colours, unsigned long count)
{
    count = colourCount(colours, count);
    // A colour that makes no value is refused before any display colour is asked of it.
    Values values;
    if (!valuesFrom(colours, count, values)) {
        logColorError(ZVCT_LOCATION, QStringLiteral("addTargetColor() failed."));
        return false;
    }
    const int screens = screenCount();
    const DisplayProfilesHeld held;
    m_patches->reserve(m_patches->size() + int(count));
    for (unsigned long i = 0; i < count; ++i) {
        Patch& patch = appendPatch(int(i));
        fillDisplayColours(*values[i], screens);
        if (patch.addTargetColor(values[i].get()))
            values[i].release();
        patch.location().read(colours[i]);
    }
    return true;
}

bool PatchVec::zvSetMeasurements(eIlluminationMode mode, _ZVColor* const* colours, unsigned long count)
{
    count = colourCount(colours, count);
    if (count != static_cast<unsigned long>(m_patches->size())) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("PatchVec::zvSetMeasurements(): Size mismatch (patches=%1, targets=%2).")
                .arg(m_patches->size())
                .arg(count));
        return false;
    }
    for (unsigned long i = 0; i < count; ++i) {
        Patch& patch = (*m_patches)[int(i)];
        auto measured = std::make_unique<MeasuredColorValue>(mode, nullptr);
        if (ColorValue* value = ColorValue::colorValueFactory(colours[i]))
            measured->addColorValue(value);
        if (patch.setMeasuredColor(measured.get()))
            measured.release();
        patch.location().read(colours[i]);
    }
    return true;
}

bool PatchVec::zvAddMeasurements(eIlluminationMode mode, _ZVColor* const* colours, unsigned long count)
{
    count = colourCount(colours, count);
    Values values;
    if (!valuesFrom(colours, count, values)) {
        logColorError(ZVCT_LOCATION, QStringLiteral("addMeasuredColor() failed."));
        return false;
    }
    m_patches->reserve(m_patches->size() + int(count));
    for (unsigned long i = 0; i < count; ++i) {
        Patch& patch = appendPatch(int(i));
        if (patch.addMeasuredColor(mode, values[i].get()))
            values[i].release();
        patch.location().read(colours[i]);
    }
    return true;
}

bool PatchVec::zvCombineMeasurements(QVector<_ZVColor*>& out) const
{
    for (const Patch& patch : *m_patches) {
        const int count = patch.measuredColors().size();
        for (int position = 0; position < count; ++position) {
            MeasuredColorValue* measured = nullptr;
            if (!patch.measuredColorByIndex(static_cast<unsigned long>(position), measured) || !measured) {
                logColorError(
                    ZVCT_LOCATION, QStringLiteral("PatchVec::zvCombineMeasurements(): measuredColorByIndex() failed."));
                return false;
            }
            ColorValue* value = nullptr;
            if (!measured->colorValueByIndex(0, value) || !value || !appendHandle(*value, out)) {
                logColorError(ZVCT_LOCATION, QStringLiteral("PatchVec::zvCombineMeasurements(): colorValue() failed."));
                return false;
            }
        }
    }
    return true;
}

bool PatchVec::zvAddCombinedMeasurements(_ZVColor* const* colours, unsigned long count)
{
    count = colourCount(colours, count);
    if (count == 0) {
        logColorError(ZVCT_LOCATION, QStringLiteral("PatchVec::zvAddCombinedMeasurements(): Empty measurements."));
        return false;
    }
    // Every colour is checked and read before a patch is appended: a later colour of another
    // count is refused without reading past its coordinates, and the list stays as it was.
    std::vector<double> coordinates(kCombinedCoordinates * count);
    for (unsigned long i = 0; i < count; ++i) {
        KLStatus status = KL_SUCCESS;
        const unsigned long found = ZVColorGetNumberOfCoordinates(colours[i], &status);
        if (status != KL_SUCCESS || found != kCombinedCoordinates) {
            logColorError(ZVCT_LOCATION,
                QStringLiteral("PatchVec::zvAddCombinedMeasurements(): Unsupported coordinate count (%1); error %2.")
                    .arg(found)
                    .arg(status));
            return false;
        }
        status = KL_SUCCESS;
        ZVColorGetCoordinatesChecked(
            colours[i], coordinates.data() + kCombinedCoordinates * i, kCombinedCoordinates, &status);
        if (status != KL_SUCCESS) {
            logColorError(ZVCT_LOCATION,
                QStringLiteral("PatchVec::zvAddCombinedMeasurements(): ZVColorGetCoordinates() failed; error %1.")
                    .arg(status));
            return false;
        }
    }
    m_patches->reserve(m_patches->size() + int(count));
    for (unsigned long i = 0; i < count; ++i) {
        Patch& patch = appendPatch(int(i));
        const double* first = coordinates.data() + kCombinedCoordinates * i;
        const QVector<double> excluded(first, first + kSamplesPerMode);
        const QVector<double> included(first + kSamplesPerMode, first + 2 * kSamplesPerMode);
        patch.addMeasuredColor(eIlluminationM2, new SpectralColorValue(excluded, eCalibrationStandardZVGA));
        patch.addMeasuredColor(eIlluminationM0, new SpectralColorValue(included, eCalibrationStandardZVGA));
    }
    return true;
}

bool PatchVec::addTargets(const QList<QColor>& colours, DevDependentColorSpace_e space)
{
    // Made first, so that a refused device space leaves the list as it was.
    Values values;
    values.reserve(size_t(colours.size()));
    for (const QColor& colour : colours) {
        std::unique_ptr<ColorValue> value(ColorValue::colorValueFactory(colour, space));
        if (!value) {
            logColorError(ZVCT_LOCATION, QStringLiteral("addTargetColor() failed."));
            return false;
        }
        values.push_back(std::move(value));
    }
    m_patches->clear();
    m_patches->reserve(colours.size());
    const int screens = screenCount();
    const DisplayProfilesHeld held;
    for (size_t i = 0; i < values.size(); ++i) {
        Patch& patch = appendPatch(int(i));
        fillDisplayColours(*values[i], screens);
        if (patch.addTargetColor(values[i].get()))
            values[i].release();
    }
    return true;
}

bool PatchVec::updateTargetRgbDisplay()
{
    const int screens = screenCount();
    const DisplayProfilesHeld held;
    for (const Patch& patch : *m_patches) {
        for (ColorValue* target : patch.targetColors()) {
            if (!target)
                continue;
            target->clearDisplayRGB();
            fillDisplayColours(*target, screens);
        }
    }
    return true;
}

bool PatchVec::updateTargetsWithProfile(const QString& profilePath)
{
    // Every device value is made before one is stored, so a failure leaves all targets as they were.
    Values devices;
    devices.reserve(size_t(m_patches->size()));
    for (const Patch& patch : *m_patches) {
        ColorValue* target = nullptr;
        SpectralColorValue* spectral = nullptr;
        if (!patch.targetColor(kZVColorSpaceSpectral, target) || !target || !target->toSpectral(spectral))
            return false;
        LabColorValue lab;
        if (!spectral->convertTo(lab, kZVIlluminantD50, kZVObserver2Degree))
            return false;
        ColorValue* device = nullptr;
        if (!lab.convertWithProfile(profilePath, device) || !device)
            return false;
        devices.emplace_back(device);
    }
    for (int i = 0; i < m_patches->size(); ++i) {
        if (!(*m_patches)[i].setTargetColor(devices[size_t(i)].get()))
            return false;
    }
    return true;
}
} // namespace ZVCT

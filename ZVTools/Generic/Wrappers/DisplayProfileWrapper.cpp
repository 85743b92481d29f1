#include "DisplayProfileWrapper.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "ColorValue.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "FirstMeasuredValue.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "SpectralColorValue.h"
#include "WrapperSupport.h"

using wrappers::displayLog;

namespace {

const QString kBadParameters = QStringLiteral("Bad Parameters.");

// The engine colour of each flare or patch value's first XYZ or spectral value; false at the first
// value without one.
bool firstDisplayColor(const ZVCT::MeasuredColorValue& measured, QVector<_ZVColor*>& out)
{
    ZVCT::ColorValue* value = nullptr;
    if (!ZVCT::firstMeasuredValueInSpaces(measured, ZVCT::ColorValue::displayMeasurementColorSpaces(), &value)
        || !value)
        return false;
    _ZVColor* handle = static_cast<_ZVColor*>(*value);
    if (!handle)
        return false;
    out.append(handle);
    return true;
}

} // namespace

namespace DisplayProfileWrapper {

ZVDisplayProfileObjectRef createProfileObject(ZVProfileDisplayParamsRef params)
{
    if (!params) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Cannot init display profile object with NULL params reference."));
        return nullptr;
    }
    KLStatus status = KL_FAILURE;
    ZVDisplayProfileObjectRef object = ZVDisplayProfileObjectRefCreate(params, &status);
    if (!object || status != KL_SUCCESS) {
        if (object)
            ZVDisplayProfileObjectRefRelease(object);
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to init display profile object. Error Code: %1").arg(status));
        return nullptr;
    }
    return object;
}

bool modifyParameters(ZVDisplayProfileObjectRef object, ZVProfileDisplayParamsRef params)
{
    if (!object || !params) {
        displayLog()->error(VELQUOR_LOCATION, kBadParameters);
        return false;
    }
    return ZVDisplayProfileObjectModifyParameters(object, params) == KL_SUCCESS;
}

bool getTargetPreview(ZVDisplayProfileObjectRef object, bool selector, QList<ZVCT::Patch>& out)
{
    if (!object) {
        displayLog()->error(VELQUOR_LOCATION, kBadParameters);
        return false;
    }
    long count = -1;
    unsigned long engineCount = 0;
    KLStatus status = KL_FAILURE;
    // The array stays the object's.
    ZVColorRef* colors = ZVDisplayProfileObjectGetTargetPreview(object, &engineCount, selector, &status);
    if (status == KL_SUCCESS)
        count = long(engineCount);
    if (count < 0) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to get display target. Error Code: %1").arg(status));
        return false;
    }
    if (!colors)
        return false;
    ZVCT::PatchVec patches(out);
    if (!patches.zvAddTargets(colors, engineCount)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed append display target"));
        return false;
    }
    return true;
}

QList<ZVCT::Patch> getOptimizedTargets(ZVDisplayProfileObjectRef object, const QList<ZVCT::Patch>& patches)
{
    QList<ZVCT::Patch> result;
    if (!object) {
        displayLog()->error(VELQUOR_LOCATION, kBadParameters);
        return result;
    }
    std::vector<std::unique_ptr<ZVCT::LabColorValue>> labs;
    QVector<_ZVColor*> colors;
    for (const ZVCT::Patch& patch : patches) {
        ZVCT::ColorValue* target = nullptr;
        ZVCT::SpectralColorValue* spectral = nullptr;
        ZVCT::LabColorValue* lab = nullptr;
        auto value = std::make_unique<ZVCT::LabColorValue>();
        if (patch.targetColor(kZVColorSpaceSpectral, target) && target && target->toSpectral(spectral)) {
            if (!spectral->convertTo(*value, kZVIlluminantD50, kZVObserver2Degree)) {
                displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error converting spectral to labs"));
                return result;
            }
        } else if (patch.targetColor(kZVColorSpaceLab, target) && target && target->toLab(lab)) {
            value = std::make_unique<ZVCT::LabColorValue>(*lab);
        } else {
            displayLog()->error(
                VELQUOR_LOCATION, QStringLiteral("No Measurement data available in measurement patches"));
            return result;
        }
        _ZVColor* handle = static_cast<_ZVColor*>(*value);
        if (!handle) {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error converting spectral to labs"));
            return result;
        }
        colors.append(handle);
        labs.push_back(std::move(value));
    }
    KLStatus status = KL_FAILURE;
    ZVColorRef* targets = ZVDisplayProfileObjectGetTargetForColors(
        object, colors.data(), static_cast<unsigned long>(colors.size()), &status);
    if (status != KL_SUCCESS) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to get optimized display target. Error Code: %1").arg(status));
        return result;
    }
    ZVCT::PatchVec out(result);
    if (!out.zvAddTargets(targets, static_cast<unsigned long>(colors.size())))
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error adding optimize display target colors"));
    return result;
}

bool setPatches(ZVDisplayProfileObjectRef object, const QList<ZVCT::Patch>& patches)
{
    if (!object || patches.isEmpty()) {
        displayLog()->error(VELQUOR_LOCATION, kBadParameters);
        return false;
    }
    // The handles stay owned by the values of this copy while the engine reads them.
    QList<ZVCT::Patch> list = patches;
    QVector<_ZVColor*> rgb;
    ZVCT::PatchVec vec(list);
    if (!vec.zvTargets(kZVColorSpaceRGB, rgb)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("No RGB data available in patch list patches"));
        return false;
    }
    QVector<_ZVColor*> measured;
    for (const ZVCT::Patch& patch : list) {
        ZVCT::MeasuredColorValue* value = nullptr;
        if (!patch.measuredColor(eIlluminationEmissive, value) || !value || !firstDisplayColor(*value, measured)) {
            displayLog()->error(
                VELQUOR_LOCATION, QStringLiteral("No XYZ or Spectral data available in measurement patches"));
            return false;
        }
    }
    const KLStatus status
        = ZVDiplayProfileObjectSetPatches(object, rgb.data(), measured.data(), static_cast<unsigned long>(rgb.size()));
    if (status != KL_SUCCESS) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("ZVDiplayProfileObjectSetPatches returned error code: %1").arg(status));
        return false;
    }
    return true;
}

bool addFlareMeasurements(
    ZVDisplayProfileObjectRef object, const QVector<ZVCT::MeasuredColorValue*>& flare, double ambientLightLevel)
{
    if (!object || flare.isEmpty()) {
        displayLog()->error(VELQUOR_LOCATION, kBadParameters);
        return false;
    }
    QVector<_ZVColor*> colors;
    for (const ZVCT::MeasuredColorValue* value : flare) {
        if (!value || !firstDisplayColor(*value, colors)) {
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral(
                    "ZVDiplayProfileObjectAddFlareMeasurements: Not XYZ or Spectral flare measurement found"));
            return false;
        }
    }
    const KLStatus status = ZVDiplayProfileObjectAddFlareMeasurements(
        object, colors.data(), static_cast<unsigned long>(colors.size()), ambientLightLevel);
    if (status != KL_SUCCESS) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("ZVDiplayProfileObjectAddFlareMeasurements returned error code: %1").arg(status));
        return false;
    }
    return true;
}

bool buildProfile(ZVDisplayProfileObjectRef object)
{
    if (!object) {
        displayLog()->error(VELQUOR_LOCATION, kBadParameters);
        return false;
    }
    const KLStatus status = ZVDiplayProfileObjectBuildProfile(object);
    if (status != KL_SUCCESS) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("ZVDiplayProfileObjectBuildProfile returned Error Code: %1").arg(status));
        return false;
    }
    return true;
}

bool saveProfile(ZVDisplayProfileObjectRef object, const QString& cxfText, const QString& path, QString* why)
{
    if (!object) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Bad Parameters. NULL Display profile object."));
        return false;
    }
    wrappers::StringHandle text(toZVUniString(cxfText));
    wrappers::StringHandle file(toZVUniString(path));
    if (!text || !file) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Bad Parameters"));
        return false;
    }
    errno = 0;
    const KLStatus status = ZVDisplayProfileObjectSaveProfile(object, text.get(), file.get());
    const int failure = errno;
    if (status != KL_SUCCESS) {
        const QString reason = (status == KL_FILE_CREATE_ERROR || status == KL_FILE_WRITE_ERROR) && failure != 0
            ? QString::fromLocal8Bit(std::strerror(failure))
            : QString();
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("ZVDisplayProfileObjectSaveProfile returned Error Code: %1%2")
                .arg(status)
                .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1: %2)").arg(path, reason)));
        if (why)
            *why = reason;
        return false;
    }
    return true;
}

void releaseProfileObject(ZVDisplayProfileObjectRef object)
{
    ZVDisplayProfileObjectRefRelease(object);
}

bool loadMeasurementData(DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record, int workflowType)
{
    options.releaseProfileObject();
    bool result = true;
    // A later type's result replaces an earlier one's.
    const QList<int> types = record.measurementTypes();
    for (int type : types) {
        if (!record.hasCompleteMeasurements(type))
            continue;
        ZVDisplayProfileObjectRef object = options.updateProfileObject(workflowType);
        result = setPatches(object, record.measurements(type));
    }
    if (!result)
        return false;
    if (record.hasFlareMeasurements()) {
        ZVDisplayProfileObjectRef object = options.updateProfileObject(workflowType);
        const QVector<ZVCT::MeasuredColorValue*> flare = record.flareMeasurements();
        return addFlareMeasurements(object, flare, options.ambientLux);
    }
    return true;
}

} // namespace DisplayProfileWrapper

// Measured patches into an open CxF3 stream: the colours of one mode, a group's calibration
// standard, and targets with the UV pair or with one condition.
#include "ColorValue.h"
#include "CxfWrapper.h"
#include "Kaleon/KLCxf3Records.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "WrapperSupport.h"

using namespace wrappers;

bool CxfWrapper::measuredColors(const PatchList_t& patches, eIlluminationMode mode, QVector<ZVColorRef>& out)
{
    out.reserve(out.size() + patches.size());
    for (const ZVCT::Patch& patch : patches) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        if (!patch.measuredColor(mode, measured) || !measured)
            return false;
        ZVCT::ColorValue* value = nullptr;
        if (!measured->colorValueByIndex(0, value) || !value)
            return false;
        ZVColorRef colour = static_cast<_ZVColor*>(*value);
        if (!colour)
            return false;
        out.append(colour);
    }
    return true;
}

bool CxfWrapper::setCalibrationStandard(ZVStreamHandle stream, const QString& group, int standard)
{
    int kind = kZVCxf3CalibrationNone;
    const char* name = nullptr;
    switch (standard) {
    case eCalibrationStandardZVGA:
        kind = kZVCxf3CalibrationZVGA;
        break;
    case 2:
        kind = kZVCxf3CalibrationNamed, name = "KVDI";
        break;
    case 3:
        kind = kZVCxf3CalibrationNamed, name = "ZVDI";
        break;
    case 4:
        kind = kZVCxf3CalibrationNamed, name = "NIST";
        break;
    case 5:
        kind = kZVCxf3CalibrationNamed, name = "Reference";
        break;
    default:
        break;
    }
    StringHandle groupName(createZVUniString(group));
    StringHandle standardName(name ? ZVUniStringCreate(name) : nullptr);
    KLStatus status = KL_FAILURE;
    ZVCxf3SetCalibrationStandard(stream, groupName.get(), kind, standardName.get(), &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error setting calibration %1. Error: %2").arg(standard).arg(status));
        return false;
    }
    return true;
}

bool CxfWrapper::writeUVinclUVexclMeasurementsToCxf(ZVStreamHandle stream, PatchList_t& patches,
    ZVNameValueMapRef attributes, ZVProfilePrinterParamsRef params, ZVUniStringRef& errorText)
{
    ZVCT::PatchVec vec(patches);
    const unsigned long count = static_cast<unsigned long>(patches.size());
    QVector<ZVColorRef> targets;
    if (!vec.zvTargets(targets)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CxfWrapper::writeUVinclUVexclMeasurementsToCxf(): Error extracting targets."));
        return false;
    }
    QVector<ZVColorRef> m0;
    if (!measuredColors(patches, eIlluminationM0, m0)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CxfWrapper::writeUVinclUVexclMeasurementsToCxf(): Error extracting M0 measurements."));
        return false;
    }
    QVector<ZVColorRef> m2;
    if (!measuredColors(patches, eIlluminationM2, m2)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CxfWrapper::writeUVinclUVexclMeasurementsToCxf(): Error extracting M2 measurements."));
        return false;
    }
    KLStatus status = KL_FAILURE;
    if (!ZVCxf3AddUvInclUvExclData(stream, count, targets.constData(), m0.constData(), m2.constData(), params,
            attributes, &errorText, &status)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error adding UVIncl/UVExcl data to stream.\n    error: %1\n     code: %2")
                .arg(errorText ? QString::fromUtf8(ZVUniStringToUtf8(errorText)) : QString())
                .arg(status));
        return false;
    }
    return true;
}

bool CxfWrapper::writeMeasurementsToCxf(
    ZVStreamHandle stream, PatchList_t& patches, ZVNameValueMapRef attributes, ZVProfilePrinterParamsRef params)
{
    ZVCT::PatchVec vec(patches);
    const unsigned long count = static_cast<unsigned long>(patches.size());
    QVector<ZVColorRef> targets;
    if (!vec.zvTargets(targets)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("CxfWrapper::writeMeasurementsToCxf(): Error extracting targets."));
        return false;
    }
    QVector<ZVColorRef> m2;
    if (!measuredColors(patches, eIlluminationM2, m2)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CxfWrapper::writeMeasurementsToCxf(): Error extracting M2 measurements."));
        return false;
    }
    ZVUniStringRef errorText = nullptr;
    KLStatus status = KL_FAILURE;
    ZVCxf3AddMeasurementDataWithCustomAttributes(
        stream, count, m2.constData(), targets.constData(), params, attributes, &errorText, &status);
    StringHandle owned(errorText);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, errorText ? QString::fromUtf8(ZVUniStringToUtf8(errorText)) : QString());
        return false;
    }
    return true;
}

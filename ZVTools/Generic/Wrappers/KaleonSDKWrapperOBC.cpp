// Measurements corrected for the paper's optical brighteners.
#include <QVector>

#include "ColorValue.h"
#include "CxfWrapper.h"
#include "IlluminationModeList.h"
#include "Kaleon/KLOpticalBrightener.h"
#include "KaleonSDKWrapper.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchVec.h"
#include "WrapperSupport.h"

using namespace wrappers;

bool KaleonSDKWrapper::getOBCCorrectedMeasurements(const QList<ZVCT::Patch>& measured, const QList<ZVCT::Patch>& greys,
    const int* greyIndexes, int indexCount, QList<ZVCT::Patch>& output)
{
    QVector<ZVColorRef> m0;
    if (!CxfWrapper::measuredColors(measured, eIlluminationM0, m0)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("KaleonSDKWrapper::getOBCCorrectedMeasurements(): Error extracting M0 measurements."));
        return false;
    }
    QVector<ZVColorRef> m2;
    if (!CxfWrapper::measuredColors(measured, eIlluminationM2, m2)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("KaleonSDKWrapper::getOBCCorrectedMeasurements(): Error extracting M2 measurements."));
        return false;
    }

    // The engine colours belong to the values of this list, which outlives the engine call.
    QList<ZVCT::Patch> greyPatches = greys;
    ZVCT::PatchVec greyVec(greyPatches);
    QVector<ZVColorRef> greyColours;
    // The engine reads an M2 and an M0 spectrum per grey patch: any other number of measured values
    // would have it read past the array or pair the wrong spectra.
    if (!greyVec.zvCombineMeasurements(greyColours) || greyColours.isEmpty()
        || greyColours.size() != 2 * greyPatches.size()) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("KaleonSDKWrapper::getOBCCorrectedMeasurements(): Error combining gray measurements."));
        return false;
    }

    ChartArray corrected;
    int count = 0;
    KLStatus status = KL_FAILURE;
    corrected.colors = ZVOpticalBrightenerSpectralValuesCreate(m0.data(), m2.data(), m0.size(), greyPatches.size(),
        greyColours.data(), &count, greyIndexes, indexCount, &status);
    corrected.count = corrected.colors && count > 0 ? (unsigned long)(count) : 0;
    if (status != KL_SUCCESS || !corrected.colors) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "KaleonSDKWrapper::getOBCCorrectedMeasurements(): ZVOpticalBrightenerSpectralValuesCreate() failed. "
                "Error Code: %1")
                .arg(status));
        return false;
    }

    ZVCT::PatchVec out(output);
    out.copyPatches(measured);
    out.clearMeasurements();
    if (!out.zvSetMeasurements(eIlluminationM2, corrected.colors, corrected.count)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "KaleonSDKWrapper::getOBCCorrectedMeasurements(): Error extracting corrected measurements."));
        return false;
    }
    return true;
}

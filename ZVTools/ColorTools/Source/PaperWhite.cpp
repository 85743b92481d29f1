/*
 * Finds the patch that shows bare paper, derives densities from spectral measurements and maps
 * illumination modes to measurement types. The paper search first trusts the target colours and
 * turns to the measurements only when no paper target was found, taking the patch with the highest
 * Lab lightness. Both that fallback and the density lookup read spectral values only.
 */
#include "PaperWhite.h"

#include <QList>
#include <QVector>

#include "ColorValue.h"
#include "DensityColorValue.h"
#include "FirstMeasuredValue.h"
#include "IlluminationModeList.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "SpectralColorValue.h"

namespace {
// No ink at all on a CMYK or extra-ink target, or full white on an RGB target.
bool isPaperTarget(const ZVCT::ColorValue& target)
{
    const QVector<double>& coordinates = target.coordinates();
    const int count = coordinates.size();
    // Only the number of coordinates tells the kind of target: four to eight are read as inks,
    // three as RGB on a scale up to 255.
    if (count >= 4 && count <= 8) {
        for (double ink : coordinates) {
            if (ink > 1e-9)
                return false;
        }
        return true;
    }
    if (count == 3) {
        for (double channel : coordinates) {
            // The margin absorbs rounding, so 255, 255, 255 passes and 255, 255, 254 does not. The
            // negated test also rejects a NaN.
            if (!(channel > 254.9999))
                return false;
        }
        return true;
    }
    return false;
}

// The spectral value of a measured value, or null.
ZVCT::SpectralColorValue* spectralOf(const ZVCT::MeasuredColorValue& measured)
{
    // The pointer returned still belongs to the measured value and is valid only as long as that
    // is.
    ZVCT::ColorValue* value = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    if (!measured.colorValue(kZVColorSpaceSpectral, value) || !value || !value->toSpectral(spectral))
        return nullptr;
    return spectral;
}
} // namespace

bool ZVCT::findPaperWhitePatch(ZVCT::Patch& out, const QList<ZVCT::Patch>& patches)
{
    if (patches.isEmpty()) {
        // Only an empty list resets out; a search that finds nothing in a filled list leaves it
        // untouched.
        out = ZVCT::Patch();
        return false;
    }

    // A patch without a target ends the target pass: its list is no chart with paper targets.
    for (const ZVCT::Patch& patch : patches) {
        ZVCT::ColorValue* target = nullptr;
        if (!patch.targetColor(target) || !target)
            break;
        if (isPaperTarget(*target)) {
            // The first paper target wins, whether or not the patch has been measured.
            out = patch;
            return true;
        }
    }

    const QVector<ZVColorSpace> spectralOnly { kZVColorSpaceSpectral };
    int brightest = -1;
    // Starting at 0 with a strict comparison means a patch with L of 0 is never chosen.
    double largestL = 0.0;
    for (int i = 0; i < patches.size(); ++i) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        if (!ZVCT::firstColorValueInSpaces(patches.at(i), spectralOnly, &measured) || !measured)
            continue;
        const ZVCT::SpectralColorValue* spectral = spectralOf(*measured);
        ZVCT::LabColorValue lab;
        // One illuminant and observer for all patches makes their L values comparable; a patch
        // that cannot be converted is skipped.
        if (!spectral || !spectral->convertTo(lab, kZVIlluminantD50, kZVObserver2Degree))
            continue;
        // Strictly greater: of equally bright patches the earlier one stays.
        if (lab.L() > largestL) {
            largestL = lab.L();
            brightest = i;
        }
    }
    if (brightest < 0)
        return false;
    out = patches.at(brightest);
    return true;
}

bool ZVCT::lookupDensity(const ZVCT::Patch& patch, int illuminationMode, ZVCT::DensityColorValue& density)
{
    // No patch holds a mode outside the known ones.
    if (illuminationMode < eIlluminationUnknown || illuminationMode > eIlluminationEmissive)
        return false;
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!patch.measuredColor(eIlluminationMode(illuminationMode), measured) || !measured)
        return false;
    const ZVCT::SpectralColorValue* spectral = spectralOf(*measured);
    return spectral && spectral->convertTo(density);
}

int measurementTypeForIlluminationMode(unsigned illuminationMode)
{
    // The parameter is unsigned, so the labels are cast to match. Modes not listed, the unknown
    // one included, give -1.
    switch (illuminationMode) {
    case unsigned(eIlluminationM0):
    case unsigned(eIlluminationM1):
    case unsigned(eIlluminationM2):
    case unsigned(eIlluminationCustom):
        return kZVMeasurementReflective;
    case unsigned(eIlluminationAmbient):
    case unsigned(eIlluminationEmissive):
        return kZVMeasurementEmissive;
    default:
        return -1;
    }
}

// What spectral samples become through the colour engine: Lab, densities, XYZ, sRGB, screen
// colours, illuminance and colour temperature.
#include "SpectralColorValue.h"

#include "ColorEngineHandles.h"
#include "ColorToolsLog.h"
#include "DensityColorValue.h"
#include "Kaleon/KLConvert.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "OptionNameTables.h"
#include "RgbColorValue.h"
#include "XYZColorValue.h"

namespace ZVCT {
namespace {
// The engine's definition of each ISO density, by the density value's colour space.
EngineHandles::Definition densityDefinition(ZVColorSpace space, QString& creator)
{
    // The name is stored beside the function pointer so that a failed creation can be logged by
    // name. Only the creator of the matching row is called.
    struct Row {
        ZVColorSpace space;
        ZVColorSpaceDefinitionRef (*create)();
        const char* name;
    };
    static const Row rows[] = {
        { kZVColorSpaceDensityVisual, &ZVCreate_ISO_Density_Visual_ColorSpaceDefinition,
            "ZVCreate_ISO_Density_Visual_ColorSpaceDefinition" },
        { kZVColorSpaceDensityType1, &ZVCreate_ISO_Density_Type1_ColorSpaceDefinition,
            "ZVCreate_ISO_Density_Type1_ColorSpaceDefinition" },
        { kZVColorSpaceDensityType2, &ZVCreate_ISO_Density_Type2_ColorSpaceDefinition,
            "ZVCreate_ISO_Density_Type2_ColorSpaceDefinition" },
        { kZVColorSpaceDensityStatusA, &ZVCreate_ISO_Density_Status_A_ColorSpaceDefinition,
            "ZVCreate_ISO_Density_Status_A_ColorSpaceDefinition" },
        { kZVColorSpaceDensityStatusM, &ZVCreate_ISO_Density_Status_M_ColorSpaceDefinition,
            "ZVCreate_ISO_Density_Status_M_ColorSpaceDefinition" },
        { kZVColorSpaceDensityStatusT, &ZVCreate_ISO_Density_Status_T_ColorSpaceDefinition,
            "ZVCreate_ISO_Density_Status_T_ColorSpaceDefinition" },
        { kZVColorSpaceDensityStatusE, &ZVCreate_ISO_Density_Status_E_ColorSpaceDefinition,
            "ZVCreate_ISO_Density_Status_E_ColorSpaceDefinition" },
        { kZVColorSpaceDensityStatusI, &ZVCreate_ISO_Density_Status_I_ColorSpaceDefinition,
            "ZVCreate_ISO_Density_Status_I_ColorSpaceDefinition" },
    };
    // A space without a row leaves creator untouched and returns an empty definition. If the
    // creator itself yields nothing, its name is already set for the caller's message.
    for (const Row& row : rows) {
        if (row.space == space) {
            creator = QLatin1String(row.name);
            return EngineHandles::Definition(row.create());
        }
    }
    return EngineHandles::Definition();
}

// The engine's 36-sample colour: 380 to 730 nm every 10 nm, the default of its count.
EngineHandles::Color colour36(const QVector<double>& samples)
{
    // Tells the engine 36 whatever the vector holds, so samples must come from samplesFor36(); a
    // shorter vector would be read past its end.
    KLStatus status = KL_SUCCESS;
    EngineHandles::Color colour(ZVColorCreate(samples.constData(), 36, kZVColorSpaceSpectral, nullptr, &status));
    // An error status empties the handle, so callers need to test only the handle and not a status
    // as well.
    if (status != KL_SUCCESS)
        colour.reset();
    return colour;
}
} // namespace

bool SpectralColorValue::convertTo(LabColorValue& lab, ZVIlluminantType illuminant, ZVObserverType observer) const
{
    // The engine call takes the observer as a number of degrees, so the enum is translated here
    // and other observers are refused before any conversion starts.
    int degrees = 0;
    switch (observer) {
    case kZVObserver2Degree:
        degrees = 2;
        break;
    case kZVObserver10Degree:
        degrees = 10;
        break;
    default:
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::convertTo(Lab): Unsupported observer %1.").arg(observer));
        return false;
    }
    // An illuminant missing from the table gives an empty name, which is treated as unsupported
    // and never reaches the engine.
    KaleonString name(illuminantEngineNames().value(illuminant));
    if (name.text.isEmpty()) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::convertTo(Lab): Unsupported illuminant %1.").arg(illuminant));
        return false;
    }
    // The engine call gets a bare pointer and the wavelengths but no count. With 36 samples and a
    // range of 380 to 780 every 10 it would read 41 values, five past the end, so the two must
    // agree first.
    if (!checkEngineSamples(QStringLiteral("SpectralColorValue::convertTo(Lab)")))
        return false;
    KLStatus status = KL_SUCCESS;
    const EngineHandles::Color result(ZVConvertSpectralToLabWithIlluminant(m_coordinates.constData(), name.toUtf8(),
        degrees, int(m_range.first), int(m_range.last), int(m_range.interval), &status));
    if (status != KL_SUCCESS || !result) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::convertTo(Lab): ZVConvertSpectralToLabWithIlluminant() failed. "
                           "Error=%1.")
                .arg(status));
        return false;
    }
    // Has to come before the labels are copied, because this assignment brings the engine's own
    // labels with it.
    lab = result.get();
    // An engine Lab is labelled D50 and 2 degrees; copy() carries only the labels.
    lab.copy(LabColorValue(0.0, 0.0, 0.0, illuminant, observer));
    return true;
}

bool SpectralColorValue::convertTo(
    LabColorValue& lab, const LightingInfo& lighting, ChromaticAdaptationType adaptation) const
{
    const ViewingIlluminant viewing = lighting.viewIlluminant;
    EngineHandles::Definition definition;
    EngineHandles::Illuminant illuminant;
    QString failure;
    // Fills definition and illuminant for the viewing condition or explains in failure why it
    // could not; that text is logged here. Both handles must stay alive until the conversion below
    // has run.
    if (!prepareLightingConversion(
            viewing, QStringLiteral("SpectralColorValue::convertTo()"), definition, illuminant, failure)) {
        logColorError(ZVCT_LOCATION, failure);
        return false;
    }
    KLStatus status = KL_SUCCESS;
    QVector<double> samples;
    // The next step builds a colour from exactly 36 samples in the engine's default layout, so any
    // other range is fitted first or the conversion ends here, already logged.
    if (!samplesFor36(QStringLiteral("SpectralColorValue::convertTo()"), samples))
        return false;
    const EngineHandles::Color colour = colour36(samples);
    if (!colour) {
        logColorError(ZVCT_LOCATION, QStringLiteral("SpectralColorValue::convertTo(): ZVColorCreate() failed."));
        return false;
    }
    // The engine converts arrays of colours, so the single colour is passed as an array of one;
    // the 1 given to the result handle is that same length.
    _ZVColor* colours[1] = { colour.get() };
    const EngineHandles::ColorArray results(
        ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(
            colours, 1, illuminant.get(), definition.get(), chromaticAdaptationFromIndex(adaptation), &status),
        1);
    // Both are tested because a result array may come without a first colour. lab is assigned only
    // after this point and keeps its old value on each failure.
    if (status != KL_SUCCESS || !results.first()) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::convertTo(): "
                           "ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation() failed."));
        return false;
    }
    lab = results.first();
    return true;
}

bool SpectralColorValue::convertTo(DensityColorValue& density) const
{
    QString creator;
    // The density value passed in selects the standard through its colour space, so it must be
    // constructed for the wanted density before the call.
    const ZVColorSpace space = density.colorSpace();
    // Relies on the density spaces being consecutive in the enum, from Visual to Status I. A
    // density added outside that span would be refused here even with a row in the table.
    if (space < kZVColorSpaceDensityVisual || space > kZVColorSpaceDensityStatusI) {
        logColorError(ZVCT_LOCATION, QStringLiteral("SpectralColorValue::convertTo(): Invalid density color space"));
        return false;
    }
    const EngineHandles::Definition definition = densityDefinition(space, creator);
    if (!definition) {
        logColorError(ZVCT_LOCATION, QStringLiteral("SpectralColorValue::convertTo(): %1() failed.").arg(creator));
        return false;
    }
    QVector<double> samples;
    if (!samplesFor36(QStringLiteral("SpectralColorValue::convertTo()"), samples))
        return false;
    // Built without explicit wavelengths, which is right only because samplesFor36() has just
    // delivered the default layout.
    EngineHandles::Color colour = colour36(samples);
    if (!colour) {
        logColorError(ZVCT_LOCATION, QStringLiteral("SpectralColorValue::convertTo(): ZVColorCreate() failed."));
        return false;
    }
    _ZVColor* colours[1] = { colour.get() };
    KLStatus status = KL_SUCCESS;
    const EngineHandles::ColorArray results(
        ZVConvertColorsWithColorSpaceDefinition(colours, 1, definition.get(), &status), 1);
    if (status != KL_SUCCESS || !results.first()) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::convertTo(): ZVConvertColorsWithColorSpaceDefinition() failed."));
        return false;
    }
    density = results.first();
    return true;
}

bool SpectralColorValue::convertTo(XYZColorValue& xyz, ZVMeasurementType measurementType) const
{
    QVector<double> samples;
    // Accepts 31 samples from 400 nm as they are and brings everything else to 36 from 380 nm. The
    // call below receives only the count, not the wavelengths, so no other layout may get through.
    if (!samplesForEngineLayout(QStringLiteral("SpectralColorValue::convertTo()"), samples))
        return false;
    KLStatus status = KL_SUCCESS;
    const EngineHandles::Color result(ZVConvertSpectralToXyz(
        samples.constData(), nullptr, measurementType, static_cast<unsigned long>(samples.size()), &status));
    if (status != KL_SUCCESS || !result) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::convertTo(): ZVConvertSpectralToXyz failed: %1").arg(status));
        return false;
    }
    xyz = result.get();
    return true;
}

bool SpectralColorValue::convertToSrgb(RgbColorValue& out)
{
    // No refitting here: the call takes explicit wavelengths, so a layout of whole nanometres that
    // matches its sample count is converted as it stands.
    if (!checkEngineSamples(QStringLiteral("SpectralColorValue::convertTo(sRGB)")))
        return false;
    KLStatus status = KL_SUCCESS;
    const EngineHandles::Color result(ZVConvertSpectralToSrgb(
        m_coordinates.constData(), "D50", 2, int(m_range.first), int(m_range.last), int(m_range.interval), &status));
    if (status != KL_SUCCESS || !result) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::convertTo(sRGB): ZVConvertSpectralToSrgb() failed. Error=%1.")
                .arg(status));
        return false;
    }
    out = result.get();
    return true;
}

bool SpectralColorValue::convertToSRGB(QColor& out)
{
    const EngineHandles::Definition definition(ZVCreate_sRGB_ColorSpaceDefinition());
    KLStatus status = KL_SUCCESS;
    RgbColorValue rgb;
    // Both methods share this direct conversion. zvUpdate() builds the engine colour afresh, so it
    // reflects the current samples and range.
    if (displayRgbMethod == 1 || displayRgbMethod == 2) {
        const EngineHandles::Color converted(
            ZVConvertColorWithColorSpaceDefinition(zvUpdate(), definition.get(), &status));
        if (status != KL_SUCCESS || !converted) {
            logColorError(ZVCT_LOCATION, QStringLiteral("spectral to sRGB convert failed."));
            return false;
        }
        rgb = converted.get();
    } else {
        // Reached when the method is neither 1 nor 2, which happens only in direct calls, since
        // setDisplayRGB() comes here for those two alone.
        const EngineHandles::Illuminant d65(ZVIlluminantCreateForStandard(kZVIlluminantD65, &status));
        _ZVColor* colours[1] = { zvUpdate() };
        // Seen under D65 and adapted with Bradford.
        const EngineHandles::ColorArray results(ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(colours,
                                                    1, d65.get(), definition.get(), kZVAdaptationBradford, &status),
            1);
        if (status != KL_SUCCESS || !results.first()) {
            logColorError(ZVCT_LOCATION,
                QStringLiteral("SpectralColorValue::convertToSRGB(); Error calling "
                               "ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(). ErrorCode [%1]")
                    .arg(status));
            return false;
        }
        rgb = results.first();
    }
    // Uses the QColor conversion of RgbColorValue, which turns 0..255 into 0..1 and gives an
    // invalid QColor when a component lies outside, for example 260 as about 1.02.
    out = rgb;
    return true;
}

bool SpectralColorValue::setDisplayRGB(int screen, QColor& out)
{
    bool converted = false;
    // Only method 0 depends on the screen; methods 1 and 2 give the same colour for each screen.
    switch (displayRgbMethod) {
    case 0:
        converted = convertToDisplayRGB(screen, out);
        break;
    case 1:
    case 2:
        converted = convertToSRGB(out);
        break;
    default:
        logColorError(ZVCT_LOCATION, QStringLiteral("SpectralColorValue::setDisplayRGB(): unsupported method."));
        break;
    }
    // Overwrites whatever a failed path left in out, so a caller that ignores the result still has
    // a colour to paint.
    if (!converted)
        out = QColor(QRgb(0xFFFFFFFF));
    return converted;
}

bool SpectralColorValue::convertToDisplayRGB(int screen, QColor& out)
{
    LabColorValue lab;
    // D50 and 2 degrees are also the labels an engine Lab carries, so the relabelling inside
    // convertTo() changes nothing on this path.
    if (!convertTo(lab, kZVIlluminantD50, kZVObserver2Degree))
        return false;
    out = lab.displayRGB(screen);
    return true;
}

double SpectralColorValue::lux()
{
    QVector<double> samples;
    // A spectrum that cannot be brought to 31 or 36 samples returns 0.0, the same number as no
    // light at all; only the log tells them apart.
    if (!samplesForEngineLayout(QStringLiteral("SpectralColorValue::lux"), samples))
        return 0.0;
    KLStatus status = KL_SUCCESS;
    const double lux = ZVGetLUXFromEmissiveSpectral31Or36(
        samples.constData(), 1, static_cast<unsigned long>(samples.size()), &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::lux. Failed to convert spectral to LUX. ErrorCode [%1]").arg(status));
    }
    return lux;
}

bool SpectralColorValue::colorTemperature(double& out)
{
    KLStatus status = KL_SUCCESS;
    // out is written before the status is known, so it changes even when the method returns false.
    out = ZVGetColorTempFromSpectralEmissive(zvUpdate(), &status);
    if (status != KL_SUCCESS) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::colorTemperature. Failed to convert spectral to colorTemperature. "
                           "ErrorCode [%1]")
                .arg(status));
        return false;
    }
    return true;
}

bool SpectralColorValue::convertToD50(LabColorValue& lab, XYZColorValue& white, QVector<double>& values)
{
    if (m_coordinates.size() != 31 && m_coordinates.size() != 36) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("This spectral has %1 coordinates. Conversion to Lab D50 is only supported for emissive "
                           "spectrals of 31 or 36 coordinates.")
                .arg(m_coordinates.size()));
    }
    // The engine reads a full 3x3 matrix, or takes none as its own Bradford adaptation.
    if (!values.isEmpty() && values.size() != 9) {
        logColorError(ZVCT_LOCATION,
            QStringLiteral("SpectralColorValue::convertToD50(): Expected 9 adaptation matrix elements, got %1.")
                .arg(values.size()));
        return false;
    }
    // Both engine colours are rebuilt here, this value's and the white's, which is why white is
    // not const. An empty values becomes a null pointer, the engine's sign to use its own
    // adaptation; otherwise the nine elements are passed in place.
    _ZVColor* colours[1] = { zvUpdate() };
    KLStatus status = KL_SUCCESS;
    const EngineHandles::ColorArray results(ZVConvertDisplayMeasurmentsToD50Lab(colours, 1, white.zvUpdate(),
                                                values.isEmpty() ? nullptr : values.data(), &status),
        1);
    // This failure is reported by the return value alone, without a log entry, and lab stays
    // unchanged.
    if (status != KL_SUCCESS || !results.first())
        return false;
    lab = results.first();
    return true;
}
} // namespace ZVCT

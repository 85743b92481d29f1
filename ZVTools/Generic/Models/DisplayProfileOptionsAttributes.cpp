// The record's stored form: the custom attributes and the typed display settings of the engine's
// display-profile parameters, and the metadata the profile carries.
#include "DisplayProfileOptionsInfo.h"

#include "Customization.h"
#include "DisplayColorSpace.h"
#include "Exception.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLString.h"
#include "KaleonUtilities.h"
#include "LightingInfo.h"
#include "Logger.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Six significant digits, a point whatever the locale.
QString general(double v)
{
    return QString::number(v, 'g', 6);
}

QString xyzText(const QList<double>& xyz)
{
    const double x = xyz.size() == 3 ? xyz[0] : 0.0;
    const double y = xyz.size() == 3 ? xyz[1] : 0.0;
    const double z = xyz.size() == 3 ? xyz[2] : 0.0;
    return QStringLiteral("%1|%2|%3").arg(general(x), general(y), general(z));
}

// Adds directly, reporting into status.
void addValue(ZVNameValueMapRef map, const QString& name, const QString& value, KLStatus& status)
{
    const QByteArray n = name.toUtf8();
    const QByteArray v = value.toUtf8();
    ZVUniStringRef key = ZVUniStringCreate(n.constData());
    ZVUniStringRef text = ZVUniStringCreate(v.constData());
    status = key && text ? KL_SUCCESS : KL_MEM_ALLOC_ERROR;
    if (status == KL_SUCCESS)
        ZVNameValueMapAddValue(map, key, text, &status);
    ZVUniStringRelease(key);
    ZVUniStringRelease(text);
}

QString measureModeText(int source)
{
    return luminanceMatchTargetNames(false).value(source);
}

struct MapRelease {
    ZVNameValueMapRef map = nullptr;
    ~MapRelease()
    {
        if (map)
            ZVNameValueMapRelease(map);
    }
};

} // namespace

int DisplayProfileOptionsInfo::attachDisplayProfileMetaData(ZVNameValueMapRef map, int workflowType, int& status) const
{
    if (!map)
        return 0;
    KLStatus st = KL_SUCCESS;
    addValue(map, QStringLiteral("MeasuredAmbient"), general(ambientLux), st);
    if (st == KL_SUCCESS) {
        const bool projector = workflowType == 2 || workflowType == 4;
        addValue(
            map, QStringLiteral("ProjectorProfile"), projector ? QStringLiteral("True") : QStringLiteral("False"), st);
    }
    status = st;
    return st;
}

bool DisplayProfileOptionsInfo::writeCustomAttributes(ZVProfileDisplayParamsRef params) const
{
    KLStatus status = KL_SUCCESS;
    MapRelease attributes;
    attributes.map = ZVProfileDisplayParamsGetCustomAttributes(params, &status);
    if (!attributes.map) {
        status = KL_SUCCESS;
        attributes.map = ZVNameValueMapCreate(&status);
        if (!attributes.map && status == KL_SUCCESS)
            status = KL_MEM_ALLOC_ERROR;
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("ZVNameValueMapCreate() failed, status = %1.").arg(status));
    }
    ZVNameValueMapRef map = attributes.map;
    if (!extractedImageFilePath.isEmpty())
        KaleonUtilities::addNameValue(map, QStringLiteral("ExtractedImageFilePath"), extractedImageFilePath);
    KaleonUtilities::addNameValue(map, QStringLiteral("MeasuredWhiteResult"), xyzText(m_measuredWhiteXyz));
    KaleonUtilities::addNameValue(map, QStringLiteral("MeasuredBlackResult"), xyzText(m_measuredBlackXyz));
    KaleonUtilities::addNameValue(map, QStringLiteral("StandardChartType"), QString::number(patchSetSize));
    const int identifier = colorSpaceIdentifier();
    QString primaries = QString::number(identifier == -1 ? 6 : identifier);
    if (m_colorSpace && m_colorSpace->isCustom)
        primaries
            += QStringLiteral("|%1|%2|%3|%4|%5|%6")
                   .arg(general(m_redPrimary.first), general(m_redPrimary.second), general(m_greenPrimary.first),
                       general(m_greenPrimary.second), general(m_bluePrimary.first), general(m_bluePrimary.second));
    KaleonUtilities::addNameValue(map, QStringLiteral("RGBPrimaries"), primaries);

    addValue(map, QStringLiteral("ContrastRatioType"),
        contrastRatioNames().value(contrastRatioType, QStringLiteral("Unknown")), status);
    if (status != KL_SUCCESS)
        throw Exception(QStringLiteral("ZVNameValueMapAddValue(%1) failed, status = %2.")
                            .arg(QStringLiteral("ContrastRatioType"))
                            .arg(status));

    ZVProfileDisplayParamsSetCustomAttributes(params, map, &status);
    if (status != KL_SUCCESS)
        throw Exception(QStringLiteral("ZVProfileDisplayParamsSetCustomAttributes() failed, status = %1.").arg(status));

    return applyLinearVideoLuts ? writeLutMode(params) : writeNormalMode(params, map);
}

bool DisplayProfileOptionsInfo::writeNormalMode(ZVProfileDisplayParamsRef params, ZVNameValueMapRef map) const
{
    KLStatus status = KL_SUCCESS;
    if (gammaType == CustomGamma)
        ZVProfileDisplayParamsSetCustomGamma(params, gamma, 1.0, 0.0, 0.0, 0.0, &status);
    else if (gammaType == SrgbGamma)
        ZVProfileDisplayParamsSetSRGBGamma(params, &status);
    else
        ZVProfileDisplayParamsSetGamma(params, gamma, &status);
    if (status != KL_SUCCESS) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error setting gamma. Error code: %1").arg(status));
        return false;
    }

    int luminanceStatus = KL_SUCCESS;
    if (!setLuminance(params, map, luminanceStatus) || luminanceStatus != KL_SUCCESS) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to set luminance to the profile params. setLuminance() returned error code: %1")
                .arg(luminanceStatus));
        return false;
    }

    ZVProfileDisplayParamsSetContrastRatio(params, double(contrastRatio), &status);
    if (status != KL_SUCCESS) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to call ZVProfileDisplayParamsSetContrastRatio with error code: %1").arg(status));
        return false;
    }
    addContrastRatioAttributes(map);

    ZVProfileDisplayParamsSetUseCIECAM02(params, useCiecam02 ? 1 : 0, &status);
    if (status != KL_SUCCESS) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to call ZVProfileDisplayParamsSetUseCIECAM02 with error code: %1").arg(status));
        return false;
    }

    int whiteStatus = KL_SUCCESS;
    if (!setWhitePoint(params, map, whiteStatus)) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to set white point to the profile params. setWhitePoint() returned error code: %1")
                .arg(whiteStatus));
        return false;
    }

    KaleonUtilities::addNameValue(
        map, QStringLiteral("Glarion"), flareCompensation ? QStringLiteral("True") : QStringLiteral("False"));

    ZVProfileDisplayParamsSetHasInternalLUTs(params, 0, &status);
    if (status != KL_SUCCESS) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to call ZVProfileDisplayParamsSetHasInternalLUTs with error code: %1").arg(status));
        return false;
    }
    return true;
}

bool DisplayProfileOptionsInfo::writeLutMode(ZVProfileDisplayParamsRef params) const
{
    KLStatus status = KL_SUCCESS;
    // Not examined: the native state is what the display has anyway.
    ZVProfileDisplayParamsSetNativeWhitePoint(params, &status);
    ZVProfileDisplayParamsSetNativeGamma(params, &status);
    ZVProfileDisplayParamsSetUseCIECAM02(params, 0, &status);
    setNativeLuminanceParams(params);
    status = KL_SUCCESS;
    ZVProfileDisplayParamsSetHasInternalLUTs(params, 1, &status);
    if (status != KL_SUCCESS) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to call ZVProfileDisplayParamsSetHasInternalLUTs with error code: %1").arg(status));
        return false;
    }
    ZVProfileDisplayParamsSetApplyLinearVideoLuts(params, 1, &status);
    if (status != KL_SUCCESS) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to call ZVProfileDisplayParamsSetApplyLinearVideoLuts with error code: %1")
                .arg(status));
        return false;
    }
    return true;
}

void DisplayProfileOptionsInfo::setNativeLuminanceParams(ZVProfileDisplayParamsRef params) const
{
    KLStatus status = KL_SUCCESS;
    ZVProfileDisplayParamsSetHitTargetLuminosity(params, 0, &status);
    if (status != KL_SUCCESS)
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("ZVProfileDisplayParamsSetHitTargetLuminosity return error, Error code: %1").arg(status));
    status = KL_SUCCESS;
    ZVProfileDisplayParamsSetLuminanceType(params, 0, &status);
    if (status != KL_SUCCESS)
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("ZVProfileDisplayParamsSetLuminanceType return error, Error code: %1").arg(status));
    status = KL_SUCCESS;
    ZVProfileDisplayParamsSetTargetLuminosity(params, luminance, &status);
    if (status != KL_SUCCESS)
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("ZVProfileDisplayParamsSetTargetLuminosity return error, Error code: %1").arg(status));
}

void DisplayProfileOptionsInfo::addContrastRatioAttributes(ZVNameValueMapRef map) const
{
    KaleonUtilities::addNameValue(map, QStringLiteral("ContrastRatioType"), QString::number(contrastRatioType));
    if (contrastRatioType == FromPrinterProfile)
        KaleonUtilities::addNameValue(map, QStringLiteral("ProfileForContrastRatio"), contrastProfilePath);
}

bool DisplayProfileOptionsInfo::setLuminance(ZVProfileDisplayParamsRef params, ZVNameValueMapRef map, int& status) const
{
    KLStatus st = KL_SUCCESS;
    ZVProfileDisplayParamsSetAmbient(params, ambientLux, &st);
    status = st;
    auto withTarget = [&](int engineType) {
        st = KL_SUCCESS;
        ZVProfileDisplayParamsSetLuminanceType(params, engineType, &st);
        ZVProfileDisplayParamsSetTargetLuminosity(params, luminance, &st);
        status = st;
    };
    switch (m_luminanceType) {
    case StandardLuminance:
    case CustomLuminance:
        withTarget(m_luminanceType);
        if (st != KL_SUCCESS) {
            displayLog()->error(
                VELQUOR_LOCATION, QStringLiteral("Error calling ZVProfileDisplayParamsSetTargetLuminosity()"));
            return false;
        }
        break;
    case SavedLuminanceMeasurement:
        if (!setMeasuredColorParam(params, false))
            return false;
        break;
    case NativeLuminance:
        st = KL_SUCCESS;
        ZVProfileDisplayParamsSetLuminanceType(params, 2, &st);
        status = st;
        hitTargetLuminance = false;
        break;
    case SameAsWhite:
        withTarget(4);
        status = KL_SUCCESS;
        break;
    case LuminanceMeasurement:
        withTarget(5);
        status = KL_SUCCESS;
        KaleonUtilities::addNameValue(
            map, QStringLiteral("Luminance_Measurement_Mode"), measureModeText(luminanceSource));
        break;
    default:
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown luminance source type"));
        return false;
    }
    st = KL_SUCCESS;
    ZVProfileDisplayParamsSetHitTargetLuminosity(params, hitTargetLuminance ? 1 : 0, &st);
    status = st;
    return true;
}

bool DisplayProfileOptionsInfo::setMeasuredColorParam(ZVProfileDisplayParamsRef params, bool white) const
{
    const QString& name = white ? measuredWhiteName : measuredLuminanceName;
    QList<double> values = white ? measuredWhite : measuredLuminance;
    const QByteArray utf8 = name.toUtf8();
    ZVUniStringRef text = ZVUniStringCreate(utf8.constData());
    if (!text) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Got NULL ZVUniStringRef for %1").arg(name));
        return false;
    }
    if (values.isEmpty()) {
        const QList<double> yxy = getWhitePointYxy();
        if (white)
            values = yxy;
        else if (yxy.size() == 3)
            values = { luminance, yxy[1], yxy[2] };
    }
    ZVColorSpace space = kZVColorSpaceUnset;
    if (values.size() == 3)
        space = kZVColorSpaceYxy;
    else if (values.size() == 31 || values.size() == 36)
        space = kZVColorSpaceSpectral;
    else {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Unhandled number of cordinates for ambient measurements : %1").arg(values.size()));
        ZVUniStringRelease(text);
        return false;
    }
    QVector<double> coords = values.toVector();
    KLStatus status = KL_SUCCESS;
    ZVColorRef color
        = ZVColorCreate(coords.constData(), static_cast<unsigned long>(coords.size()), space, nullptr, &status);
    if (!color || status != KL_SUCCESS) {
        if (color)
            ZVColorRelease(color);
        if (!white)
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Error calling ZVColorCreate() while trying to set measured luminance"));
        else
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Error calling ZVColorCreate() while trying to set measured white point"));
        ZVUniStringRelease(text);
        return false;
    }
    status = KL_SUCCESS;
    if (white)
        ZVProfileDisplayParamsSetMeasuredWhitePoint(params, text, color, &status);
    else
        ZVProfileDisplayParamsSetMeasuredLuminance(params, text, color, luminance, &status);
    ZVColorRelease(color);
    ZVUniStringRelease(text);
    if (status != KL_SUCCESS) {
        displayLog()->error(VELQUOR_LOCATION,
            white ? QStringLiteral("Error calling ZVProfileDisplayParamsSetMeasuredWhitePoint()")
                  : QStringLiteral("Error calling ZVProfileDisplayParamsSetMeasuredLuminance()"));
        return false;
    }
    return true;
}

bool DisplayProfileOptionsInfo::setWhitePoint(
    ZVProfileDisplayParamsRef params, ZVNameValueMapRef map, int& status) const
{
    KLStatus st = KL_SUCCESS;
    const QList<double> yxy = getWhitePointYxy();
    auto failed = [&](const char* call) {
        status = st;
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Error calling %1()").arg(QLatin1String(call)));
        return false;
    };
    switch (m_whitePointType) {
    case Daylight:
        ZVProfileDisplayParamsSetWhitePointDaylightTemp(params, m_colorTemperature, &st);
        if (st != KL_SUCCESS)
            return failed("ZVProfileDisplayParamsSetWhitePointDaylightTemp");
        break;
    case CustomXy:
        if (yxy.size() != 3)
            st = KL_BAD_PARAMETER;
        else
            ZVProfileDisplayParamsSetWhiteYxy(params, yxy[0], yxy[1], yxy[2], 3, &st);
        if (st != KL_SUCCESS)
            return failed("ZVProfileDisplayParamsSetWhiteYxy");
        break;
    case CustomUpVp: {
        const QList<double> upvp = getCustomWhitePoint();
        if (yxy.isEmpty() || upvp.size() != 2)
            st = KL_BAD_PARAMETER;
        else
            ZVProfileDisplayParamsSetWhiteYupvp(params, yxy[0], upvp[0], upvp[1], &st);
        if (st != KL_SUCCESS)
            return failed("ZVProfileDisplayParamsSetWhiteYupvp");
        break;
    }
    case StandardIlluminant:
        ZVProfileDisplayParamsSetWhitePointCIEIlluminant(
            params, m_illuminantIndex >= 0 && m_illuminantIndex <= 3 ? m_illuminantIndex : -1, &st);
        if (st != KL_SUCCESS)
            return failed("ZVProfileDisplayParamsSetWhitePointCIEIlluminant");
        break;
    case NativeWhite:
        ZVProfileDisplayParamsSetNativeWhitePoint(params, &st);
        if (st != KL_SUCCESS)
            return failed("ZVProfileDisplayParamsSetNativeWhitePoint");
        break;
    case SavedWhiteMeasurement:
        status = KL_SUCCESS;
        return setMeasuredColorParam(params, true);
    case WhiteMeasurement:
        // Not examined: a kept measurement the engine refuses leaves the white it had.
        if (yxy.size() == 3)
            ZVProfileDisplayParamsSetWhiteYxy(params, yxy[0], yxy[1], yxy[2], 7, &st);
        KaleonUtilities::addNameValue(
            map, QStringLiteral("Whitepoint_Measurement_Mode"), measureModeText(whitePointSource));
        st = KL_SUCCESS;
        break;
    default:
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown Whitepoint type"));
        return false;
    }
    status = st;
    return true;
}

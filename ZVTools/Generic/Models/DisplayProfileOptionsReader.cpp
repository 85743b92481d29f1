// The record restored from stored display-profile parameters. Everything is read into a copy that
// replaces the record only when the whole share was read; the colour space and primaries go
// straight into the record.
#include "DisplayProfileOptionsInfo.h"

#include <QFileInfo>

#include <limits>

#include "Customization.h"
#include "DisplayColorSpace.h"
#include "Exception.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLString.h"
#include "LightingInfo.h"
#include "Logger.h"
#include "OptionTables.h"
#include "SpectralColorValue.h"
#include "WorkflowSettings.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

void logError(const QString& text)
{
    displayLog()->error(VELQUOR_LOCATION, text);
}

struct MapHold {
    ZVNameValueMapRef map = nullptr;
    ~MapHold()
    {
        if (map)
            ZVNameValueMapRelease(map);
    }
};

struct StringHold {
    ZVUniStringRef text = nullptr;
    ~StringHold()
    {
        if (text)
            ZVUniStringRelease(text);
    }
};

struct ColorHold {
    ZVColorRef color = nullptr;
    ~ColorHold()
    {
        if (color)
            ZVColorRelease(color);
    }
};

// A stored number as an int, or fallback for one no int holds: converting that is undefined.
int wholeNumber(double value, int fallback)
{
    return value > double(std::numeric_limits<int>::min()) - 1.0
            && value < double(std::numeric_limits<int>::max()) + 1.0
        ? int(value)
        : fallback;
}

QString textOf(ZVUniStringRef text)
{
    if (!text)
        return {};
    const char* utf8 = ZVUniStringToUtf8(text);
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// One lookup: true with the value when the key has one, false for an absent key; any other
// status is returned for the caller to judge.
bool lookup(ZVNameValueMapRef map, const QString& key, QString& value, KLStatus& status)
{
    value.clear();
    const QByteArray utf8 = key.toUtf8();
    StringHold name { ZVUniStringCreate(utf8.constData()) };
    status = KL_SUCCESS;
    if (!name.text) {
        status = KL_MEM_ALLOC_ERROR;
        return false;
    }
    // Borrowed from the map.
    ZVUniStringRef found = ZVNameValueMapGetValue(map, name.text, &status);
    if (status == KL_NOT_PRESENT) {
        status = KL_SUCCESS;
        return false;
    }
    if (status != KL_SUCCESS || !found)
        return false;
    value = textOf(found);
    return true;
}

// A value, or nothing when the key is absent or the lookup fails.
bool valueOf(ZVNameValueMapRef map, const QString& key, QString& value)
{
    KLStatus status = KL_SUCCESS;
    return lookup(map, key, value, status) && status == KL_SUCCESS;
}

QList<double> coordinatesOf(ZVColorRef color)
{
    QList<double> out;
    if (!color)
        return out;
    KLStatus status = KL_SUCCESS;
    const unsigned long count = ZVColorGetNumberOfCoordinates(color, &status);
    if (status != KL_SUCCESS || count == 0 || count > 1024)
        return out;
    QVector<double> values(int(count), 0.0);
    ZVColorGetCoordinatesChecked(color, values.data(), count, &status);
    if (status != KL_SUCCESS)
        return out;
    for (double v : values)
        out.append(v);
    return out;
}

// The key of the measure-mode text, 0 when none has it.
int measureModeKey(const QString& text)
{
    const QMap<int, QString> names = luminanceMatchTargetNames(false);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (it.value() == text)
            return it.key();
    return 0;
}

bool parseXyz(const QString& text, QList<double>& xyz)
{
    if (text.isEmpty())
        return false;
    const QStringList parts = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return false;
    xyz = { parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble() };
    return true;
}

} // namespace

bool DisplayProfileOptionsInfo::loadFromAttributes(ZVProfileDisplayParamsRef params, int step)
{
    if (!params)
        return false;
    DisplayProfileOptionsInfo copy(*this);
    bool ok = false;
    switch (step) {
    case 16:
        ok = readDisplaySettings(copy, params);
        break;
    case 17:
        ok = readProfileSettings(copy, params);
        break;
    case 18:
        ok = readPatchSetOptions(copy, params);
        break;
    default:
        ok = readDisplaySettings(copy, params) && readProfileSettings(copy, params)
            && readPatchSetOptions(copy, params);
        break;
    }
    if (!ok)
        return false;
    const DisplayProfileOptionsInfo result(copy);
    *this = result;
    return true;
}

bool DisplayProfileOptionsInfo::readDisplaySettings(DisplayProfileOptionsInfo& copy, ZVProfileDisplayParamsRef params)
{
    KLStatus status = KL_SUCCESS;
    MapHold attributes;
    attributes.map = ZVProfileDisplayParamsGetCustomAttributes(params, &status);
    if (!attributes.map || status != KL_SUCCESS) {
        logError(QStringLiteral("Error unmarshaling custom attributes in display options from cxf. Error code: %1")
                     .arg(status));
        return false;
    }
    ZVNameValueMapRef map = attributes.map;
    try {
        if (!readLuminance(copy, params, map))
            return false;
        if (!readRgbPrimaries(map))
            return false;
        status = KL_SUCCESS;
        const int linear = ZVProfileDisplayParamsGetApplyLinearVideoLuts(params, &status);
        if (status != KL_SUCCESS)
            throw Exception(
                QStringLiteral("ZVProfileDisplayParamsGetApplyLinearVideoLuts() failed, error = %1.").arg(status));
        copy.applyLinearVideoLuts = linear != 0;
        if (copy.applyLinearVideoLuts)
            return true;
        if (!readWhitePoint(copy, params, map))
            return false;
        if (!readGamma(copy, params))
            return false;
        readContrastKind(copy, map);
        const double ratio = ZVProfileDisplayParamsGetContrastRatio(params, &status);
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("ZVProfileDisplayParamsGetContrastRatio() failed, error = %1.").arg(status));
        copy.contrastRatio = wholeNumber(ratio, -1);
        const double black = ZVProfileDisplayParamsGetBlackLuminance(params, &status);
        if (status != KL_SUCCESS)
            throw Exception(
                QStringLiteral("ZVProfileDisplayParamsGetBlackLuminance() failed, status = %1.").arg(status));
        if (copy.contrastRatioType == MeasuredBlackPoint)
            copy.measuredBlackLuminance = black;
        else if (copy.contrastRatioType == CustomBlackPoint)
            copy.customBlackLuminance = black;
        const int cam = ZVProfileDisplayParamsGetUseCIECAM02(params, &status);
        if (status != KL_SUCCESS) {
            logError(QStringLiteral("Error calling ZVProfileDisplayParamsGetUseCIECAM02()"));
            return false;
        }
        copy.useCiecam02 = cam != 0;
        QString glare;
        copy.flareCompensation = valueOf(map, QStringLiteral("Glarion"), glare)
            && glare.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
        return true;
    } catch (const Exception& e) {
        logError(e.text());
        return false;
    }
}

bool DisplayProfileOptionsInfo::readLuminance(
    DisplayProfileOptionsInfo& copy, ZVProfileDisplayParamsRef params, ZVNameValueMapRef map)
{
    KLStatus status = KL_SUCCESS;
    // Not examined: an unreadable ambient or type reads as none.
    copy.ambientLux = ZVProfileDisplayParamsGetAmbient(params, &status);
    const int type = ZVProfileDisplayParamsGetLuminanceType(params, &status);
    auto target = [&]() {
        status = KL_SUCCESS;
        const double value = ZVProfileDisplayParamsGetTargetLuminosity(params, &status);
        if (status != KL_SUCCESS) {
            logError(QStringLiteral("Error calling ZVProfileDisplayParamsGetTargetLuminosity()"));
            return false;
        }
        copy.luminance = value;
        return true;
    };
    QString lux;
    switch (type) {
    case 0:
    case 1:
        copy.m_luminanceType = type;
        return target();
    case 2:
        copy.m_luminanceType = NativeLuminance;
        return true;
    case 3: {
        copy.m_luminanceType = SavedLuminanceMeasurement;
        StringHold name;
        ColorHold color;
        double value = 0;
        status = KL_SUCCESS;
        ZVProfileDisplayParamsGetMeasuredLuminance(params, &name.text, &color.color, &value, &status);
        if (status != KL_SUCCESS) {
            logError(QStringLiteral("Error calling ZVProfileDisplayParamsGetMeasuredLuminance()"));
            return false;
        }
        copy.luminance = value;
        copy.measuredLuminanceName = textOf(name.text);
        copy.measuredLuminance = coordinatesOf(color.color);
        return true;
    }
    case 4:
        copy.m_luminanceType = SameAsWhite;
        if (!target())
            return false;
        if (valueOf(map, QStringLiteral("Lux"), lux) && lux.toDouble() > 0)
            copy.ambientLux = lux.toDouble();
        return true;
    case 5: {
        copy.m_luminanceType = LuminanceMeasurement;
        if (!target())
            return false;
        QString mode;
        if (valueOf(map, QStringLiteral("Luminance_Measurement_Mode"), mode))
            copy.luminanceSource = measureModeKey(mode);
        if (copy.luminanceSource == 0 && valueOf(map, QStringLiteral("Lux"), lux))
            copy.ambientLux = lux.toDouble();
        return true;
    }
    default:
        logError(QStringLiteral("unknown luminance type"));
        return false;
    }
}

bool DisplayProfileOptionsInfo::readRgbPrimaries(ZVNameValueMapRef map)
{
    QString value;
    int identifier = 1;
    QStringList parts;
    if (!valueOf(map, QStringLiteral("RGBPrimaries"), value)) {
        setColorSpace(1);
        WorkflowSettings::instance()->setLastRGBPrimary(1);
        m_redPrimary = { 0.64, 0.33 };
        m_greenPrimary = { 0.3, 0.6 };
        m_bluePrimary = { 0.15, 0.06 };
        return true;
    }
    if (value.contains(QLatin1Char('|'))) {
        parts = value.split(QLatin1Char('|'), Qt::KeepEmptyParts);
        if (parts.size() != 7)
            return false;
        identifier = wholeNumber(parts[0].toDouble(), 0);
    } else {
        identifier = wholeNumber(value.toDouble(), 0);
    }
    DisplayColorSpace* space = setColorSpace(identifier);
    WorkflowSettings::instance()->setLastRGBPrimary(identifier);
    if (space && space->isCustom && parts.size() == 7) {
        m_redPrimary = { parts[1].toDouble(), parts[2].toDouble() };
        m_greenPrimary = { parts[3].toDouble(), parts[4].toDouble() };
        m_bluePrimary = { parts[5].toDouble(), parts[6].toDouble() };
    }
    return true;
}

bool DisplayProfileOptionsInfo::readWhitePoint(
    DisplayProfileOptionsInfo& copy, ZVProfileDisplayParamsRef params, ZVNameValueMapRef map)
{
    KLStatus status = KL_SUCCESS;
    const int type = ZVProfileDisplayParamsGetWhitePointType(params, &status);
    if (status != KL_SUCCESS) {
        logError(QStringLiteral("Error calling ZVProfileDisplayParamsGetWhitePointType()"));
        return false;
    }
    static const int kKinds[8] = { StandardIlluminant, NativeWhite, -1, CustomXy, CustomUpVp, Daylight,
        SavedWhiteMeasurement, WhiteMeasurement };
    copy.m_whitePointType = type >= 0 && type <= 7 ? kKinds[type] : -1;
    double Y = 0, x = 0, y = 0;
    switch (type) {
    case 0: {
        const int index = ZVProfileDisplayParamsGetWhitePointCIEIlluminant(params, &status);
        if (status != KL_SUCCESS) {
            logError(QStringLiteral("Error calling ZVProfileDisplayParamsGetWhitePointCIEIlluminant()"));
            return false;
        }
        copy.m_illuminantIndex = index >= 0 && index <= 3 ? index : -1;
        return true;
    }
    case 1:
        return true;
    case 3:
    case 7:
        ZVProfileDisplayParamsGetWhiteYxy(params, &Y, &x, &y, &status);
        if (status != KL_SUCCESS) {
            logError(QStringLiteral("Error calling ZVProfileDisplayParamsGetWhiteYxy()"));
            return false;
        }
        copy.m_whitePointYxy = { Y, x, y };
        if (type == 7) {
            QString mode;
            if (valueOf(map, QStringLiteral("Whitepoint_Measurement_Mode"), mode))
                copy.whitePointSource = measureModeKey(mode);
        }
        return true;
    case 4: {
        // Read back as the u'v' kind it was written from.
        double up = 0, vp = 0;
        ZVProfileDisplayParamsGetWhiteYupvp(params, &Y, &up, &vp, &status);
        if (status != KL_SUCCESS) {
            logError(QStringLiteral("Error calling ZVProfileDisplayParamsGetWhiteYupvp()"));
            return false;
        }
        copy.m_whitePointUpVp = { up, vp };
        if (copy.m_whitePointYxy.size() == 3)
            copy.m_whitePointYxy[0] = Y;
        else
            copy.m_whitePointYxy = { Y, 0.313, 0.329 };
        return true;
    }
    case 5: {
        const double kelvin = ZVProfileDisplayParamsGetWhitePointDaylightTemp(params, &status);
        if (status != KL_SUCCESS) {
            logError(QStringLiteral("Error calling ZVProfileDisplayParamsGetWhitePointDaylightTemp()"));
            return false;
        }
        copy.m_colorTemperature = wholeNumber(kelvin, copy.m_colorTemperature);
        return true;
    }
    case 6: {
        StringHold name;
        ColorHold color;
        ZVProfileDisplayParamsGetMeasuredWhitePoint(params, &name.text, &color.color, &status);
        if (status != KL_SUCCESS) {
            logError(QStringLiteral("Error calling ZVProfileDisplayParamsGetMeasuredWhitePoint()"));
            return false;
        }
        copy.measuredWhiteName = textOf(name.text);
        const QList<double> coords = coordinatesOf(color.color);
        ZVColorSpace space = kZVColorSpaceUnset;
        if (color.color)
            space = ZVColorGetColorSpace(color.color, &status);
        if (space == kZVColorSpaceSpectral) {
            copy.measuredWhite = coords;
            ZVCT::SpectralColorValue spectral(coords.toVector(), eCalibrationStandardZVGA);
            ZVCT::XYZColorValue xyz;
            ZVCT::YxyColorValue yxy;
            if (spectral.convertTo(xyz, kZVMeasurementEmissive) && xyz.convertTo(yxy))
                copy.m_whitePointYxy = { yxy.Y(), yxy.x(), yxy.y() };
        } else if (space == kZVColorSpaceYxy && coords.size() == 3) {
            copy.m_whitePointYxy = coords;
        }
        return true;
    }
    default:
        logError(QStringLiteral("Unknown  ZVWhitepoint type"));
        return false;
    }
}

bool DisplayProfileOptionsInfo::readGamma(DisplayProfileOptionsInfo& copy, ZVProfileDisplayParamsRef params)
{
    KLStatus status = KL_SUCCESS;
    const int type = ZVProfileDisplayParamsGetGammaType(params, &status);
    if (status != KL_SUCCESS) {
        logError(QStringLiteral("Error calling ZVProfileDisplayParamsGetGammaType()"));
        return false;
    }
    if (type == 2) {
        copy.gammaType = SrgbGamma;
        return true;
    }
    double value = 0;
    if (type == 1) {
        double curve[5] = { 0, 0, 0, 0, 0 };
        ZVProfileDisplayParamsGetCustomGamma(params, curve, &status);
        value = curve[0];
    } else {
        value = ZVProfileDisplayParamsGetGamma(params, &status);
    }
    if (status != KL_SUCCESS) {
        logError(QStringLiteral("Error calling ZVProfileDisplayParamsGet%1Gamma()")
                     .arg(type == 1 ? QStringLiteral("Custom") : QString()));
        return false;
    }
    copy.gammaType = type == 0 || type == 1 ? type : -1;
    copy.gamma = value;
    return true;
}

void DisplayProfileOptionsInfo::readContrastKind(DisplayProfileOptionsInfo& copy, ZVNameValueMapRef map)
{
    auto fetch = [&](const QString& key, QString& value) {
        KLStatus status = KL_SUCCESS;
        const bool has = lookup(map, key, value, status);
        if (status != KL_SUCCESS)
            throw Exception(QStringLiteral("ZVNameValueMapGetValue(%1) failed, status = %2.").arg(key).arg(status));
        return has;
    };
    QString value;
    int kind = CustomContrast;
    if (fetch(QStringLiteral("ContrastRatioType"), value) && !value.isEmpty()) {
        const QMap<int, QString>& names = contrastRatioNames();
        const QMap<int, QString>& numbers = contrastRatioNumbers();
        if (names.key(value, -2) != -2)
            kind = names.key(value);
        else if (numbers.key(value, -2) != -2)
            kind = numbers.key(value);
        // The writer stores the number last, so kinds 4 and 5 come back as numbers.
        else if (value == QLatin1String("4") || value == QLatin1String("5"))
            kind = value.toInt();
    }
    if (kind == FromPrinterProfile) {
        QString path;
        const bool has = fetch(QStringLiteral("ProfileForContrastRatio"), path);
        const QFileInfo file(path);
        if (has && !path.isEmpty() && file.exists() && file.isFile())
            copy.contrastProfilePath = path;
        else
            kind = CustomContrast;
    }
    copy.contrastRatioType = kind;
}

bool DisplayProfileOptionsInfo::readPatchSetOptions(DisplayProfileOptionsInfo& copy, ZVProfileDisplayParamsRef params)
{
    KLStatus status = KL_SUCCESS;
    MapHold attributes;
    attributes.map = ZVProfileDisplayParamsGetCustomAttributes(params, &status);
    if (!attributes.map || status != KL_SUCCESS) {
        logError(QStringLiteral("Error unmarshaling custom attributes in patch set options from cxf. Error code: %1")
                     .arg(status));
        return false;
    }
    ZVNameValueMapRef map = attributes.map;
    QString value;
    copy.extractedImageFilePath = valueOf(map, QStringLiteral("ExtractedImageFilePath"), value) ? value : QString();
    QString white;
    QString black;
    valueOf(map, QStringLiteral("MeasuredWhiteResult"), white);
    valueOf(map, QStringLiteral("MeasuredBlackResult"), black);
    QList<double> whiteXyz;
    QList<double> blackXyz;
    if (parseXyz(white, whiteXyz) && parseXyz(black, blackXyz)) {
        copy.m_measuredWhiteXyz = whiteXyz;
        copy.m_measuredBlackXyz = blackXyz;
    } else {
        copy.m_measuredWhiteXyz.clear();
        copy.m_measuredBlackXyz.clear();
    }
    QString size;
    copy.patchSetSize = valueOf(map, QStringLiteral("StandardChartType"), size) ? wholeNumber(size.toDouble(), 0) : 0;
    return true;
}

bool DisplayProfileOptionsInfo::readProfileSettings(DisplayProfileOptionsInfo& copy, ZVProfileDisplayParamsRef params)
{
    KLStatus status = KL_SUCCESS;
    const int version = ZVProfileDisplayParamsGetProfileVersion(params, &status);
    if (status != KL_SUCCESS) {
        logError(QStringLiteral("Error calling ZVProfileDisplayParamsGetProfileVersion()"));
        return false;
    }
    copy.profileVersion = version == 4 ? 1 : version == 2 ? 0 : -1;
    const int adaptation = ZVProfileDisplayParamsGetChromaticAdaptation(params, &status);
    if (status != KL_SUCCESS) {
        logError(QStringLiteral("Error calling ZVProfileDisplayParamsGetChromaticAdaptation()"));
        return false;
    }
    copy.chromaticAdaptation = chromaticAdaptationIndex(adaptation);
    const int type = ZVProfileDisplayParamsGetProfileType(params, &status);
    if (status != KL_SUCCESS) {
        logError(QStringLiteral("Error calling ZVProfileDisplayParamsGetProfileType()"));
        return false;
    }
    copy.profileType = type == 0 || type == 1 ? type : -1;
    return true;
}

#include "ProfileSettingsInfo.h"

#include <QStringList>

#include <algorithm>

#include "KaleonEngine.h"
#include "OptionNameTables.h"
#include "PlusNColorInfo.h"
#include "PrinterOptionTables.h"

namespace {
constexpr double kMinimumInkLimit = 120.0;
constexpr double kUnsetWhitePoint = -999.0;

const QString kTableTypeKey = QStringLiteral("TableType");
const QString kPerceptualTypeKey = QStringLiteral("PerceptualType");
const QString kProfileFilenameKey = QStringLiteral("ProfileFilename");
const QString kWhitePointTypeKey = QStringLiteral("ProfileWhitePointType");
const QString kWhitePointLKey = QStringLiteral("ProfileWhitePoint_L");
const QString kWhitePointAKey = QStringLiteral("ProfileWhitePoint_a");
const QString kWhitePointBKey = QStringLiteral("ProfileWhitePoint_b");

// RGB 300, CMYK 400, and 100 more for each extra ink.
double inkLimitBound(int colorSpace)
{
    return 300.0 + 100.0 * colorSpace;
}

int keyOfText(const QMap<int, QString>& table, const QString& text)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value() == text)
            return it.key();
    }
    return 0;
}
} // namespace

ProfileSettingsInfo::ProfileSettingsInfo()
    : m_profileWhitePoint(0.0, 0.0, 0.0, kZVIlluminantD50, kZVObserver2Degree)
{
    // setDefaults marks the white point unset; the checked constructor would log that mark as a bad colour.
    m_plusNColorInfo = new PlusNColorInfo(-1);
    m_ownsPlusNColorInfo = true;
    m_embedCxfData = true;
    m_profileFilename.clear();
    setDefaults(true);
}

ProfileSettingsInfo::~ProfileSettingsInfo()
{
    if (m_ownsPlusNColorInfo)
        delete m_plusNColorInfo;
}

void ProfileSettingsInfo::setDefaults(bool resetWhitePoint)
{
    m_colorSpace = -1;
    m_neutralizeGray = 0.0;
    m_saturation = 50.0;
    m_smoothness = 50.0;
    m_contrast = 50.0;
    m_useIntelligentBlack = true;
    useMaximumBlack = false;
    m_maxBlack = 100.0;
    m_inkLimit = 300.0;
    m_blackStart = 30;
    m_blackWidth = 50;
    m_geometry = 45.0;
    m_iccVersion = 4;
    if (resetWhitePoint) {
        m_profileWhitePointType = 0;
        m_profileWhitePoint.setL(kUnsetWhitePoint);
        m_profileWhitePoint.setA(kUnsetWhitePoint);
        m_profileWhitePoint.setB(kUnsetWhitePoint);
    }
    m_bitDepth = 16;
    m_aToBTableSize = 1;
    m_bToATableSize = 1;
    m_tableType = 0;
    m_perceptualType = 0;
    m_blackType = 0;
    m_blackCurveType = 4;
    m_blackCoordinates.clear();
    m_blackCoordinates = KaleonEngine::presetBlackCurve(int(m_maxBlack), double(m_blackStart), 4);
    m_chromaticAdaptation = 0;
}

void ProfileSettingsInfo::setColorSpace(int colorSpace)
{
    if (colorSpace == m_colorSpace)
        return;
    m_colorSpace = colorSpace;
    m_inkLimit = std::max(kMinimumInkLimit, inkLimitBound(colorSpace));
}

void ProfileSettingsInfo::setInkLimit(double inkLimit)
{
    if (m_colorSpace != -1)
        inkLimit = std::min(inkLimit, inkLimitBound(m_colorSpace));
    m_inkLimit = std::max(kMinimumInkLimit, inkLimit);
}

void ProfileSettingsInfo::onInkLimitUpdated(int inkLimit)
{
    setInkLimit(double(inkLimit));
}

void ProfileSettingsInfo::setPlusNColorInfo(PlusNColorInfo* info, bool owned)
{
    if (!info)
        return;
    // Handing back the set already held must not delete it.
    if (info != m_plusNColorInfo && m_ownsPlusNColorInfo)
        delete m_plusNColorInfo;
    m_plusNColorInfo = info;
    m_ownsPlusNColorInfo = owned;
}

void ProfileSettingsInfo::copyPlusNColorInfo(const PlusNColorInfo* info)
{
    if (!info)
        return;
    // Copied first: info may be the set about to be deleted.
    PlusNColorInfo* copy = new PlusNColorInfo(*info);
    if (m_ownsPlusNColorInfo)
        delete m_plusNColorInfo;
    m_plusNColorInfo = copy;
    m_ownsPlusNColorInfo = true;
}

PlusNColor ProfileSettingsInfo::plusNColor(int ink) const
{
    return m_plusNColorInfo->plusNColor(ink);
}

bool ProfileSettingsInfo::setPlusNColor(int ink, const PlusNColor& color)
{
    return m_plusNColorInfo->setPlusNColor(ink, color);
}

template <typename Change> void ProfileSettingsInfo::changePlusNColor(int ink, Change change)
{
    PlusNColor color = plusNColor(ink);
    change(color);
    setPlusNColor(ink, color);
}

int ProfileSettingsInfo::plusNInkGenerationType(int ink) const
{
    return plusNColor(ink).inkGenerationType;
}

void ProfileSettingsInfo::setPlusNInkGenerationType(int ink, int type)
{
    if (type < 0)
        type = 2;
    else if (type > 3)
        type = 3;
    changePlusNColor(ink, [type](PlusNColor& color) { color.inkGenerationType = type; });
}

bool ProfileSettingsInfo::plusNPreserveGamut(int ink) const
{
    return plusNColor(ink).preserveGamut;
}

void ProfileSettingsInfo::setPlusNPreserveGamut(int ink, bool preserve)
{
    changePlusNColor(ink, [preserve](PlusNColor& color) { color.preserveGamut = preserve; });
}

double ProfileSettingsInfo::plusNNeutralAmount(int ink) const
{
    return plusNColor(ink).neutralAmount;
}

void ProfileSettingsInfo::setPlusNNeutralAmount(int ink, double amount)
{
    changePlusNColor(ink, [amount](PlusNColor& color) { color.neutralAmount = amount; });
}

double ProfileSettingsInfo::plusNHueLikeness(int ink) const
{
    return plusNColor(ink).hueLikeness;
}

void ProfileSettingsInfo::setPlusNHueLikeness(int ink, double likeness)
{
    changePlusNColor(ink, [likeness](PlusNColor& color) { color.hueLikeness = likeness; });
}

QString ProfileSettingsInfo::plusNColorToString(const PlusNColor& color)
{
    return PlusNColorInfo::toString(color);
}

PlusNColor ProfileSettingsInfo::plusNColorFromString(const QString& text)
{
    return PlusNColorInfo::fromString(text);
}

QString ProfileSettingsInfo::blackCoordinatesToString() const
{
    QString text = QString::number(m_blackCoordinates.size());
    if (m_blackCoordinates.isEmpty())
        return text;
    QStringList points;
    for (const BlackCoordinate& point : m_blackCoordinates)
        points << QString::number(point.x(), 'f', 2) + QLatin1Char(',') + QString::number(point.y(), 'f', 2);
    return text + QStringLiteral("::") + points.join(QLatin1Char('|'));
}

QList<BlackCoordinate> ProfileSettingsInfo::blackCoordinatesFromString(const QString& text)
{
    const QStringList parts = text.split(QStringLiteral("::"), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return {};
    const int count = parts.at(0).toInt();
    QList<BlackCoordinate> points;
    for (const QString& piece : parts.at(1).split(QLatin1Char('|'), Qt::KeepEmptyParts)) {
        const QStringList values = piece.split(QLatin1Char(','), Qt::KeepEmptyParts);
        points.append(BlackCoordinate(values.value(0).toDouble(), values.value(1).toDouble()));
    }
    if (points.size() != count)
        return {};
    return points;
}

QMap<QString, QString> ProfileSettingsInfo::toAttributeMap() const
{
    QMap<QString, QString> attributes;
    attributes.insert(kTableTypeKey, profileSizeOptionNames().value(m_tableType));
    attributes.insert(kPerceptualTypeKey, perceptualTypeNames().value(m_perceptualType));
    attributes.insert(kWhitePointTypeKey, QString::number(m_profileWhitePointType));
    if (m_profileWhitePointType > 0) {
        attributes.insert(kWhitePointLKey, QString::number(m_profileWhitePoint.L(), 'f', 4));
        attributes.insert(kWhitePointAKey, QString::number(m_profileWhitePoint.a(), 'f', 4));
        attributes.insert(kWhitePointBKey, QString::number(m_profileWhitePoint.b(), 'f', 4));
    }
    return attributes;
}

void ProfileSettingsInfo::fromAttributeMap(const QMap<QString, QString>& attributes, bool readWhitePoint)
{
    // Key order puts the white point type before its coordinates.
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        const QString& key = it.key();
        const QString& value = it.value();
        if (key == kTableTypeKey) {
            m_tableType = keyOfText(profileSizeOptionNames(), value);
        } else if (key == kPerceptualTypeKey) {
            m_perceptualType = keyOfText(perceptualTypeNames(), value);
        } else if (key == kProfileFilenameKey) {
            m_profileFilename = value;
        } else if (!readWhitePoint) {
            continue;
        } else if (key == kWhitePointTypeKey) {
            bool ok = false;
            const int type = value.toInt(&ok);
            if (ok)
                m_profileWhitePointType = type;
        } else if (key == kWhitePointLKey || key == kWhitePointAKey || key == kWhitePointBKey) {
            bool ok = false;
            const double coordinate = value.toDouble(&ok);
            if (!ok || m_profileWhitePointType <= 0)
                continue;
            if (key == kWhitePointLKey)
                m_profileWhitePoint.setL(coordinate);
            else if (key == kWhitePointAKey)
                m_profileWhitePoint.setA(coordinate);
            else
                m_profileWhitePoint.setB(coordinate);
        }
    }
}

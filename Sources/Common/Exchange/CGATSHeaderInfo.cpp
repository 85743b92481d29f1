#include "CGATSHeaderInfo.h"

#include <QRegularExpression>

#include "AttributePair.h"

bool CGATSHeaderInfo::parseGapToPatchRatio(const QStringList& headerLines)
{
    hasGapToPatchRatio = false;
    for (const QString& line : headerLines) {
        if (line.startsWith(QLatin1String("GAPTOPATCHRATIO"))) {
            hasGapToPatchRatio = true;
            break;
        }
    }
    return hasGapToPatchRatio;
}

bool CGATSHeaderInfo::parseInfoLine(const QStringList& headerLines)
{
    hasInfoLine = false;
    const QString* infoLine = nullptr;
    for (const QString& line : headerLines) {
        if (line.startsWith(QLatin1String("Sheetra_INFO"))) {
            infoLine = &line;
            break;
        }
    }
    if (!infoLine)
        return false;
    hasInfoLine = true;

    static const QRegularExpression separators(QStringLiteral("[\\s+\"]"));
    QStringList parts = infoLine->split(separators, Qt::SkipEmptyParts);
    if (!parts.isEmpty())
        parts.removeFirst();

    auto toFloat = [](const QString& text) {
        bool ok = false;
        const float value = text.toFloat(&ok);
        return ok ? value : 0.0f;
    };
    struct FloatKey {
        const char* name;
        float CGATSHeaderInfo::*field;
    };
    static const FloatKey floatKeys[] = {
        { "ChartSizeX", &CGATSHeaderInfo::chartSizeX },
        { "BarSizeX", &CGATSHeaderInfo::barSizeX },
        { "BarSizeY", &CGATSHeaderInfo::barSizeY },
        { "DistancePaperEdgeToBar", &CGATSHeaderInfo::distancePaperEdgeToBar },
        { "DistBarToFirstLine", &CGATSHeaderInfo::distBarToFirstLine },
        { "MarkersDistance", &CGATSHeaderInfo::markersDistance },
        { "PatchSizeX", &CGATSHeaderInfo::patchSizeX },
        { "PatchSizeY", &CGATSHeaderInfo::patchSizeY },
        { "MarkerPatchDistance", &CGATSHeaderInfo::markerPatchDistance },
    };
    struct TextKey {
        const char* name;
        QString CGATSHeaderInfo::*field;
    };
    static const TextKey textKeys[] = {
        { "ColorSpace", &CGATSHeaderInfo::colorSpace },
        { "DensityStandard", &CGATSHeaderInfo::densityStandard },
        { "Illumination", &CGATSHeaderInfo::illumination },
        { "Observer", &CGATSHeaderInfo::observer },
        { "Type", &CGATSHeaderInfo::type },
    };

    for (const QString& part : parts) {
        AttributePair pair;
        if (!pair.parse(part))
            continue;
        const QString& name = pair.key;
        if (name.compare(QLatin1String("NumberOfRows"), Qt::CaseInsensitive) == 0) {
            numberOfRows = pair.value.toInt(); // 0 when it is no number
            continue;
        }
        if (name.compare(QLatin1String("NumberOfColumns"), Qt::CaseInsensitive) == 0) {
            numberOfColumns = pair.value.toInt();
            continue;
        }
        bool matched = false;
        for (const FloatKey& key : floatKeys) {
            if (name.compare(QLatin1String(key.name), Qt::CaseInsensitive) == 0) {
                this->*key.field = toFloat(pair.value);
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        for (const TextKey& key : textKeys) {
            if (name.compare(QLatin1String(key.name), Qt::CaseInsensitive) == 0) {
                this->*key.field = pair.value;
                break;
            }
        }
    }
    return true;
}

#include "LinkProfileInfo.h"

#include "WorkflowModel.h"

const QString LinkProfileInfo::kWorkflowType = QStringLiteral("WorkflowType");
const QString LinkProfileInfo::kWorkflowStep = QStringLiteral("WorkflowStep");
const QString LinkProfileInfo::kLinkProfileName = QStringLiteral("LinkProfileName");
const QString LinkProfileInfo::kSourceProfileName = QStringLiteral("SourceProfileName");
const QString LinkProfileInfo::kDestinationProfileName = QStringLiteral("DestinationProfileName");
const QString LinkProfileInfo::kSourceColorSpace = QStringLiteral("SourceColorSpace");
const QString LinkProfileInfo::kDestinationColorSpace = QStringLiteral("DestinationColorSpace");
const QString LinkProfileInfo::kProfileVersion = QStringLiteral("ProfileVersion");
const QString LinkProfileInfo::kColorMapping = QStringLiteral("ColorMapping");
const QString LinkProfileInfo::kLinkBlackGenerationType = QStringLiteral("LinkBlackGenerationType");
const QString LinkProfileInfo::kBlackStart = QStringLiteral("BlackStart");
const QString LinkProfileInfo::kBlackWidth = QStringLiteral("BlackWidth");
const QString LinkProfileInfo::kMaxBlack = QStringLiteral("MaxBlack");
const QString LinkProfileInfo::kBlackCurve = QStringLiteral("BlackCurve");
const QString LinkProfileInfo::kTotalInkCoverage = QStringLiteral("TotalInkCoverage");
const QString LinkProfileInfo::kSourceSmoothing = QStringLiteral("SourceSmoothing");
const QString LinkProfileInfo::kDestinationSmoothing = QStringLiteral("DestinationSmoothing");
const QString LinkProfileInfo::kLinkTableSize = QStringLiteral("LinkTableSize");
const QString LinkProfileInfo::kMaximumBlack = QStringLiteral("MaximumBlack");
const QString LinkProfileInfo::kIntelligentBlack = QStringLiteral("IntelligentBlack");

namespace {

const char* const kChannelNames[] = { "Cyan", "Magenta", "Yellow", "Black", "Red", "Green", "Blue" };

// Base 10; text that is no number reads 0.
int toInt(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// QString::toDouble reads the C locale whatever the user's is.
double toDouble(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString LinkProfileInfo::channelName(int channel)
{
    return channel >= 0 && channel < ChannelCount ? QLatin1String(kChannelNames[channel]) : QString();
}

LinkProfileInfo::LinkProfileInfo()
{
    setDefaults();
}

void LinkProfileInfo::setDefaults()
{
    step = eStepSelectSourceProfile;
    linkProfileName = QStringLiteral("DeviceLinkProfile");
    sourceProfile.clear();
    destinationProfile.clear();
    sourceColorSpace = 29;
    destinationColorSpace = 29;
    profileVersion = 1;
    colorMapping = 0;
    linkBlackGenerationType = 1;
    solidInkMapping.fill(0);
    solidInkMapping[Black] = 1;
    preserve.fill(false);
    toneRange.fill(0);
    colorRange.fill(0);
    blackStart = 30;
    blackWidth = 100;
    maxBlack = 100;
    blackCurve = 0;
    totalInkCoverage = 400;
    linkTableSize = 2;
    maximumBlack = false;
    intelligentBlack = true;
    sourceSmoothing = 100.0;
    destinationSmoothing = 100.0;
}

void LinkProfileInfo::toWorkflowMap(QMap<QString, QString>& map) const
{
    map.insert(kWorkflowType, WorkflowModel::workflowTypeName(eWorkflowDeviceLinkProfile));
    map.insert(kWorkflowStep, WorkflowModel::workflowStepName(step));
    map.insert(kLinkProfileName, linkProfileName);
    map.insert(kSourceProfileName, sourceProfile);
    map.insert(kDestinationProfileName, destinationProfile);
    map.insert(kSourceColorSpace, QString::number(sourceColorSpace));
    map.insert(kDestinationColorSpace, QString::number(destinationColorSpace));
}

void LinkProfileInfo::toLinkSettingsMap(QMap<QString, QString>& map) const
{
    map.insert(kProfileVersion, QString::number(profileVersion));
    map.insert(kColorMapping, QString::number(colorMapping));
    map.insert(kLinkBlackGenerationType, QString::number(linkBlackGenerationType));
    for (int c = 0; c < ChannelCount; ++c)
        map.insert(QStringLiteral("SolidInkMapping") + channelName(c), QString::number(solidInkMapping[size_t(c)]));
    for (int c = 0; c < ChannelCount; ++c)
        map.insert(QStringLiteral("Preserve") + channelName(c), flag(preserve[size_t(c)]));
    for (int c = 0; c < ChannelCount; ++c)
        map.insert(QStringLiteral("ToneRange") + channelName(c), QString::number(toneRange[size_t(c)]));
    for (int c = 0; c < ChannelCount; ++c)
        map.insert(QStringLiteral("ColorRange") + channelName(c), QString::number(colorRange[size_t(c)]));
    map.insert(kBlackStart, QString::number(blackStart));
    map.insert(kBlackWidth, QString::number(blackWidth));
    map.insert(kMaxBlack, QString::number(maxBlack));
    map.insert(kBlackCurve, QString::number(blackCurve));
    map.insert(kTotalInkCoverage, QString::number(totalInkCoverage));
    map.insert(kLinkTableSize, QString::number(linkTableSize));
    map.insert(kSourceSmoothing, QString::number(sourceSmoothing, 'f', 6));
    map.insert(kDestinationSmoothing, QString::number(destinationSmoothing, 'f', 6));
    map.insert(kMaximumBlack, flag(maximumBlack));
    map.insert(kIntelligentBlack, flag(intelligentBlack));
}

bool LinkProfileInfo::fromWorkflowMap(const QMap<QString, QString>& map)
{
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString& key = it.key();
        if (key == kWorkflowStep)
            step = WorkflowModel::workflowStepFromName(it.value());
        else if (key == kLinkProfileName)
            linkProfileName = it.value();
        else if (key == kSourceProfileName)
            sourceProfile = it.value();
        else if (key == kDestinationProfileName)
            destinationProfile = it.value();
        else if (key == kSourceColorSpace)
            sourceColorSpace = toInt(it.value());
        else if (key == kDestinationColorSpace)
            destinationColorSpace = toInt(it.value());
    }
    return true;
}

bool LinkProfileInfo::fromLinkSettingsMap(const QMap<QString, QString>& map)
{
    QMap<QString, int*> ints { { kProfileVersion, &profileVersion }, { kColorMapping, &colorMapping },
        { kLinkBlackGenerationType, &linkBlackGenerationType }, { kBlackStart, &blackStart },
        { kBlackWidth, &blackWidth }, { kMaxBlack, &maxBlack }, { kBlackCurve, &blackCurve },
        { kTotalInkCoverage, &totalInkCoverage }, { kLinkTableSize, &linkTableSize } };
    QMap<QString, bool*> flags { { kMaximumBlack, &maximumBlack }, { kIntelligentBlack, &intelligentBlack } };
    for (int c = 0; c < ChannelCount; ++c) {
        ints.insert(QStringLiteral("SolidInkMapping") + channelName(c), &solidInkMapping[size_t(c)]);
        ints.insert(QStringLiteral("ToneRange") + channelName(c), &toneRange[size_t(c)]);
        ints.insert(QStringLiteral("ColorRange") + channelName(c), &colorRange[size_t(c)]);
        flags.insert(QStringLiteral("Preserve") + channelName(c), &preserve[size_t(c)]);
    }
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (int* field = ints.value(it.key()))
            *field = toInt(it.value());
        else if (bool* on = flags.value(it.key()))
            *on = toInt(it.value()) != 0;
        else if (it.key() == kSourceSmoothing)
            sourceSmoothing = toDouble(it.value());
        else if (it.key() == kDestinationSmoothing)
            destinationSmoothing = toDouble(it.value());
    }
    return true;
}

bool LinkProfileInfo::operator==(const LinkProfileInfo& o) const
{
    return step == o.step && linkProfileName == o.linkProfileName && sourceProfile == o.sourceProfile
        && destinationProfile == o.destinationProfile && sourceColorSpace == o.sourceColorSpace
        && destinationColorSpace == o.destinationColorSpace && profileVersion == o.profileVersion
        && colorMapping == o.colorMapping && linkBlackGenerationType == o.linkBlackGenerationType
        && solidInkMapping == o.solidInkMapping && preserve == o.preserve && toneRange == o.toneRange
        && colorRange == o.colorRange && blackStart == o.blackStart && blackWidth == o.blackWidth
        && maxBlack == o.maxBlack && blackCurve == o.blackCurve && totalInkCoverage == o.totalInkCoverage
        && linkTableSize == o.linkTableSize && maximumBlack == o.maximumBlack && intelligentBlack == o.intelligentBlack
        && sourceSmoothing == o.sourceSmoothing && destinationSmoothing == o.destinationSmoothing;
}

/*
 * Holds the settings of a device link and carries them to and from two string maps, one for the
 * workflow state and one for the link settings. Reading works key by key: a good value is stored
 * at once, a bad one leaves its field alone and is reported, and an unknown key is skipped. A key
 * absent from the map keeps the field's present value, so the result depends on what the object
 * held before; call setDefaults first when reading into a used object.
 */
#include "LinkProfileInfo.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

#include "WorkflowModel.h"

// Writers and readers share these texts. If one changes, a map saved under the old text is not
// refused: its key counts as unknown and the field silently keeps its value.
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
// Not to be confused with MaxBlack: this key holds a 0 or 1 flag, MaxBlack a number from 0 to 100.
const QString LinkProfileInfo::kMaximumBlack = QStringLiteral("MaximumBlack");
const QString LinkProfileInfo::kIntelligentBlack = QStringLiteral("IntelligentBlack");

namespace {

// Indexed by channel number, so the order must follow the channel constants and there must be a
// name for every index below ChannelCount. The names are also the tails of the per-channel map
// keys, so they are not free to be translated or reworded.
const char* const kChannelNames[] = { "Cyan", "Magenta", "Yellow", "Black", "Red", "Green", "Blue" };

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString LinkProfileInfo::channelName(int channel)
{
    // An index outside the range gives an empty string instead of reading past the array.
    return channel >= 0 && channel < ChannelCount ? QLatin1String(kChannelNames[channel]) : QString();
}

LinkProfileInfo::LinkProfileInfo()
{
    setDefaults();
}

// Sets every field that operator== compares. The defaults for the link settings lie inside the
// ranges fromLinkSettingsMap accepts, so a freshly written map reads back without refusals; keep
// that true when changing either side.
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

// Entries already in the map under other keys stay; those under these keys are replaced. The step
// goes out as a name, not a number, and the workflow type is written but not read back by
// fromWorkflowMap.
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
    // Key and channel name are joined, so index 0 gives SolidInkMappingCyan. The reader builds its
    // keys the same way.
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

namespace {

// A whole number in [low, high]; anything else leaves target and is named in refused.
bool takeInt(const QString& key, const QString& text, int low, int high, int& target, QStringList& refused)
{
    // Surrounding spaces are allowed, so " 30 " reads as 30. Empty text, "3.5" and numbers too
    // large for an int all clear ok. The two-argument arg fills both places in one pass, so a %1
    // inside the value is left as text, and the cut to 40 characters keeps the report short.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok || value < low || value > high) {
        refused << QStringLiteral("%1=\"%2\"").arg(key, text.left(40));
        return false;
    }
    target = value;
    return true;
}

bool takeFlag(const QString& key, const QString& text, bool& target, QStringList& refused)
{
    // Read into a local first, so target changes only after the check. "true" and "2" are both
    // refused; the accepted forms are those flag writes.
    int value = 0;
    if (!takeInt(key, text, 0, 1, value, refused))
        return false;
    target = value != 0;
    return true;
}

// The engine's colour-space codes a side can have: RGB, CMYK, CMYK with 1 to 4 extra inks, none.
bool isSideColorSpace(int code)
{
    // 29 has to pass because it is the default for both sides. Neighbours such as 12 and 17 are
    // refused.
    return code == 5 || code == 9 || (code >= 13 && code <= 16) || code == 29;
}

// The link-name rule: what may become a file name.
bool passesLinkNameRule(const QString& name)
{
    // The \A and \z anchors make the whole text match; $ would let a trailing newline through.
    // Path separators and an empty name fail. The expression is static, so it is built once.
    static const QRegularExpression rule(QStringLiteral("\\A[A-Za-z0-9 ._+,-]{1,60}\\z"));
    return rule.match(name).hasMatch();
}

} // namespace

bool LinkProfileInfo::fromWorkflowMap(const QMap<QString, QString>& map, QStringList* refusedKeys)
{
    // Collected locally so that the result speaks for this call alone, even if the caller's list
    // already holds refusals from an earlier one.
    QStringList refused;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString& key = it.key();
        if (key == kWorkflowStep) {
            const eWorkflowStep read = WorkflowModel::workflowStepFromName(it.value());
            // A name can resolve to a step outside 42 to 45; that is refused and the present step
            // stays.
            if (read >= 42 && read <= 45)
                step = read;
            else
                refused << QStringLiteral("%1=\"%2\"").arg(key, it.value().left(40));
        } else if (key == kLinkProfileName) {
            if (passesLinkNameRule(it.value()))
                linkProfileName = it.value();
            else
                refused << QStringLiteral("%1=\"%2\"").arg(key, it.value().left(40));
        } else if (key == kSourceProfileName) {
            // Taken as it stands, empty included, since empty is what setDefaults leaves for a
            // profile not yet chosen.
            sourceProfile = it.value();
        } else if (key == kDestinationProfileName) {
            destinationProfile = it.value();
        } else if (key == kSourceColorSpace || key == kDestinationColorSpace) {
            bool ok = false;
            const int code = it.value().trimmed().toInt(&ok, 10);
            // The conditional picks the field itself, not a copy, so one check serves both sides.
            if (ok && isSideColorSpace(code))
                (key == kSourceColorSpace ? sourceColorSpace : destinationColorSpace) = code;
            else
                refused << QStringLiteral("%1=\"%2\"").arg(key, it.value().left(40));
        }
    }
    // Appended, not replaced, so one list can gather the refusals of both readers.
    if (refusedKeys)
        *refusedKeys << refused;
    return refused.isEmpty();
}

// A refusal does not stop the loop or undo earlier values. With BlackStart "20" and
// TotalInkCoverage "900" on a default object, blackStart becomes 20, totalInkCoverage stays 400
// and the result is false. A caller that wants all or nothing should read into a copy and assign
// it on success.
bool LinkProfileInfo::fromLinkSettingsMap(const QMap<QString, QString>& map, QStringList* refusedKeys)
{
    struct Range {
        int* field;
        int low;
        int high;
    };
    // Each row points at a field of this object, so the tables serve this call alone. Both ends of
    // a range are allowed. A new whole-number setting needs a row here, a line in
    // toLinkSettingsMap, a default and a term in operator==.
    QMap<QString, Range> ints { { kProfileVersion, { &profileVersion, 0, 1 } },
        { kColorMapping, { &colorMapping, 0, 3 } }, { kLinkBlackGenerationType, { &linkBlackGenerationType, 0, 5 } },
        { kBlackStart, { &blackStart, 0, 90 } }, { kBlackWidth, { &blackWidth, 0, 100 } },
        { kMaxBlack, { &maxBlack, 0, 100 } }, { kBlackCurve, { &blackCurve, 0, 2 } },
        { kTotalInkCoverage, { &totalInkCoverage, 140, 800 } }, { kLinkTableSize, { &linkTableSize, 0, 4 } } };
    QMap<QString, bool*> flags { { kMaximumBlack, &maximumBlack }, { kIntelligentBlack, &intelligentBlack } };
    // SolidInkMappingBlack accepts "2", while SolidInkMappingCyan refuses it.
    for (int c = 0; c < ChannelCount; ++c) {
        // "Preserve Text" is Black's alone.
        ints.insert(
            QStringLiteral("SolidInkMapping") + channelName(c), { &solidInkMapping[size_t(c)], 0, c == Black ? 2 : 1 });
        ints.insert(QStringLiteral("ToneRange") + channelName(c), { &toneRange[size_t(c)], 0, 100 });
        ints.insert(QStringLiteral("ColorRange") + channelName(c), { &colorRange[size_t(c)], 0, 100 });
        flags.insert(QStringLiteral("Preserve") + channelName(c), &preserve[size_t(c)]);
    }
    QStringList refused;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // An unknown key gives constEnd here and a null pointer from flags.value, so it falls
        // through both tests without adding a row.
        const auto range = ints.constFind(it.key());
        if (range != ints.constEnd()) {
            takeInt(it.key(), it.value(), range->low, range->high, *range->field, refused);
        } else if (bool* on = flags.value(it.key())) {
            takeFlag(it.key(), it.value(), *on, refused);
        } else if (it.key() == kSourceSmoothing || it.key() == kDestinationSmoothing) {
            bool ok = false;
            const double value = it.value().trimmed().toDouble(&ok);
            if (ok && std::isfinite(value) && value >= 0.0 && value <= 100.0)
                (it.key() == kSourceSmoothing ? sourceSmoothing : destinationSmoothing) = value;
            else
                refused << QStringLiteral("%1=\"%2\"").arg(it.key(), it.value().left(40));
        }
    }
    if (refusedKeys)
        *refusedKeys << refused;
    return refused.isEmpty();
}

// Smoothing values are compared exactly, so one with more than six decimals no longer equals its
// original after a trip through the map. A field left out here would change without being noticed
// by a comparison.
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

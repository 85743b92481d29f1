// The device-link settings record: the step reached, the link profile's name, both printer
// profiles with their colour spaces and every link parameter. A plain value, converted to and from
// the workflow map and the link-settings map that the settings files and link metadata carry.
#ifndef VELQUOR_LINKPROFILEINFO_H
#define VELQUOR_LINKPROFILEINFO_H

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

#include "WorkflowTypes.h"

class LinkProfileInfo {
public:
    // Channels of the per-ink fields.
    enum Channel { Cyan = 0, Magenta, Yellow, Black, Red, Green, Blue, ChannelCount };

    static const QString kWorkflowType;
    static const QString kWorkflowStep;
    static const QString kLinkProfileName;
    static const QString kSourceProfileName;
    static const QString kDestinationProfileName;
    static const QString kSourceColorSpace;
    static const QString kDestinationColorSpace;
    static const QString kProfileVersion;
    static const QString kColorMapping;
    static const QString kLinkBlackGenerationType;
    static const QString kBlackStart;
    static const QString kBlackWidth;
    static const QString kMaxBlack;
    static const QString kBlackCurve;
    static const QString kTotalInkCoverage;
    static const QString kSourceSmoothing;
    static const QString kDestinationSmoothing;
    static const QString kLinkTableSize;
    static const QString kMaximumBlack;
    static const QString kIntelligentBlack;
    // "Cyan" ... "Blue" by channel.
    static QString channelName(int channel);

    LinkProfileInfo();

    void setDefaults();
    // The seven workflow keys; entries under other keys stay.
    void toWorkflowMap(QMap<QString, QString>& map) const;
    // The 41 link keys; entries under other keys stay.
    void toLinkSettingsMap(QMap<QString, QString>& map) const;
    // Known keys only; missing keys leave their fields. A value outside its choices or limits (or
    // no number) leaves its field too: false, with "key=\"value\"" of each in refusedKeys.
    bool fromWorkflowMap(const QMap<QString, QString>& map, QStringList* refusedKeys = nullptr);
    bool fromLinkSettingsMap(const QMap<QString, QString>& map, QStringList* refusedKeys = nullptr);

    bool operator==(const LinkProfileInfo& other) const;
    bool operator!=(const LinkProfileInfo& other) const { return !(*this == other); }

    eWorkflowStep step;
    QString linkProfileName;
    QString sourceProfile;
    QString destinationProfile;
    int sourceColorSpace;
    int destinationColorSpace;
    int profileVersion;
    int colorMapping;
    int linkBlackGenerationType;
    std::array<int, ChannelCount> solidInkMapping;
    std::array<bool, ChannelCount> preserve;
    std::array<int, ChannelCount> toneRange;
    std::array<int, ChannelCount> colorRange;
    int blackStart;
    int blackWidth;
    int maxBlack;
    int blackCurve;
    int totalInkCoverage;
    int linkTableSize;
    bool maximumBlack;
    bool intelligentBlack;
    double sourceSmoothing;
    double destinationSmoothing;
};

#endif

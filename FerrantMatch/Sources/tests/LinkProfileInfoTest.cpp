#include "LinkProfileInfo.h"
#include "LinkProfileWorkflow.h"

#include <gtest/gtest.h>

#include <functional>

#include "Customization.h"

namespace {

TEST(LinkProfileInfoTest, DefaultMapsHoldTheDocumentedValues)
{
    const LinkProfileInfo info;
    QMap<QString, QString> settings;
    info.toLinkSettingsMap(settings);
    EXPECT_EQ(settings.size(), 41);
    const QMap<QString, QString> expected { { "ProfileVersion", "1" }, { "LinkBlackGenerationType", "1" },
        { "SolidInkMappingBlack", "1" }, { "SolidInkMappingCyan", "0" }, { "BlackStart", "30" },
        { "TotalInkCoverage", "400" }, { "LinkTableSize", "2" }, { "IntelligentBlack", "1" }, { "MaximumBlack", "0" },
        { "SourceSmoothing", "100.000000" }, { "DestinationSmoothing", "100.000000" }, { "PreserveRed", "0" } };
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        EXPECT_EQ(settings.value(it.key()), it.value()) << it.key().toStdString();

    QMap<QString, QString> workflow;
    info.toWorkflowMap(workflow);
    EXPECT_EQ(workflow,
        (QMap<QString, QString> { { "WorkflowType", "DeviceLinkProfile" }, { "WorkflowStep", "SelectSourceProfile" },
            { "LinkProfileName", "DeviceLinkProfile" }, { "SourceProfileName", "" }, { "DestinationProfileName", "" },
            { "SourceColorSpace", "29" }, { "DestinationColorSpace", "29" } }));
}

TEST(LinkProfileInfoTest, ReadingChangesOnlyTheNamedFields)
{
    struct Case {
        const char* name;
        QMap<QString, QString> map;
        std::function<void(LinkProfileInfo&)> expect;
        bool read;
    };
    const Case cases[] = {
        { "ink only", { { "TotalInkCoverage", "320" } }, [](LinkProfileInfo& i) { i.totalInkCoverage = 320; }, true },
        { "smoothing", { { "DestinationSmoothing", "12.5" } },
            [](LinkProfileInfo& i) { i.destinationSmoothing = 12.5; }, true },
        { "keys are case-sensitive", { { "totalinkcoverage", "1" }, { "WorkflowStep", "x" } }, [](LinkProfileInfo&) {},
            true },
        { "Preserve Text for Black", { { "SolidInkMappingBlack", "2" } },
            [](LinkProfileInfo& i) { i.solidInkMapping[LinkProfileInfo::Black] = 2; }, true },
        // Out of range or no number: the field keeps its value, the others still load.
        { "flag 2", { { "PreserveRed", "2" } }, [](LinkProfileInfo&) {}, false },
        { "no number", { { "BlackStart", "many" } }, [](LinkProfileInfo&) {}, false },
        { "table size 9 with a good ink", { { "LinkTableSize", "9" }, { "TotalInkCoverage", "300" } },
            [](LinkProfileInfo& i) { i.totalInkCoverage = 300; }, false },
        { "black start above 90", { { "BlackStart", "91" } }, [](LinkProfileInfo&) {}, false },
        { "ink below 140", { { "TotalInkCoverage", "139" } }, [](LinkProfileInfo&) {}, false },
        { "intent 4", { { "ColorMapping", "4" } }, [](LinkProfileInfo&) {}, false },
        { "link type 6", { { "LinkBlackGenerationType", "6" } }, [](LinkProfileInfo&) {}, false },
        { "Preserve Text for Cyan", { { "SolidInkMappingCyan", "2" } }, [](LinkProfileInfo&) {}, false },
        { "range 101", { { "ToneRangeGreen", "101" } }, [](LinkProfileInfo&) {}, false },
        { "smoothing not finite", { { "SourceSmoothing", "nan" } }, [](LinkProfileInfo&) {}, false },
        { "smoothing above 100", { { "SourceSmoothing", "100.5" } }, [](LinkProfileInfo&) {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkProfileInfo read;
        QStringList refused;
        EXPECT_EQ(read.fromLinkSettingsMap(c.map, &refused), c.read);
        EXPECT_EQ(refused.isEmpty(), c.read);
        LinkProfileInfo expected;
        c.expect(expected);
        EXPECT_TRUE(read == expected);
    }
}

TEST(LinkProfileInfoTest, WorkflowValuesOutsideTheirChoicesKeepTheirFields)
{
    LinkProfileInfo info;
    EXPECT_TRUE(info.fromWorkflowMap({ { "WorkflowStep", "DeviceLinkProfileSettings" } }));
    EXPECT_EQ(info.step, eStepDeviceLinkProfileSettings);
    EXPECT_FALSE(info.fromWorkflowMap({ { "WorkflowStep", "NoSuchStep" } }));
    EXPECT_EQ(info.step, eStepDeviceLinkProfileSettings);
    const LinkProfileInfo before = info;
    for (const QMap<QString, QString>& map : std::initializer_list<QMap<QString, QString>> {
             { { "SourceColorSpace", "7" } }, { { "DestinationColorSpace", "x" } }, { { "LinkProfileName", "../x" } },
             { { "LinkProfileName", QString(61, QLatin1Char('n')) } }, { { "LinkProfileName", "" } },
             { { "WorkflowStep", "DisplayProfileLink" } } }) {
        SCOPED_TRACE(map.firstKey().toStdString());
        EXPECT_FALSE(info.fromWorkflowMap(map));
        EXPECT_TRUE(info == before);
    }
    EXPECT_TRUE(info.fromWorkflowMap({ { "SourceColorSpace", "13" }, { "LinkProfileName", "Press to Proof" } }));
    EXPECT_EQ(info.sourceColorSpace, 13);
    EXPECT_EQ(info.linkProfileName, QStringLiteral("Press to Proof"));
}

TEST(LinkProfileInfoTest, BothMapsReproduceEveryField)
{
    LinkProfileInfo changed;
    changed.step = eStepSelectDestinationProfile;
    changed.linkProfileName = QStringLiteral("Press to proof");
    changed.sourceProfile = QStringLiteral("/p/a b.icc");
    changed.destinationProfile = QStringLiteral("/p/c.icc");
    changed.sourceColorSpace = 9;
    changed.destinationColorSpace = 14;
    changed.profileVersion = 0;
    changed.colorMapping = 3;
    changed.linkBlackGenerationType = 4;
    for (int c = 0; c < LinkProfileInfo::ChannelCount; ++c) {
        changed.solidInkMapping[size_t(c)] = c == LinkProfileInfo::Black ? 2 : c % 2;
        changed.preserve[size_t(c)] = c % 2 == 0;
        changed.toneRange[size_t(c)] = 10 + c;
        changed.colorRange[size_t(c)] = 3 * c;
    }
    changed.blackStart = 12;
    changed.blackWidth = 55;
    changed.maxBlack = 90;
    changed.blackCurve = 2;
    changed.totalInkCoverage = 310;
    changed.linkTableSize = 4;
    changed.maximumBlack = true;
    changed.intelligentBlack = false;
    changed.sourceSmoothing = 33.25;
    changed.destinationSmoothing = 0.5;
    QMap<QString, QString> map;
    changed.toWorkflowMap(map);
    changed.toLinkSettingsMap(map);
    LinkProfileInfo read;
    EXPECT_TRUE(read.fromWorkflowMap(map));
    EXPECT_TRUE(read.fromLinkSettingsMap(map));
    EXPECT_TRUE(read == changed);
}

class PlainEdition : public Customization { };

class LinkProfileWorkflowTest : public ::testing::Test {
protected:
    void SetUp() override { Customization::setInstanceForTests(new PlainEdition); }
    void TearDown() override { Customization::resetForTests(); }
};

TEST_F(LinkProfileWorkflowTest, GridPointsAndInkBoundFollowTheSpaces)
{
    LinkProfileWorkflow workflow(eWorkflowDeviceLinkProfile);
    EXPECT_EQ(workflow.linkGridPoints(), 0) << "unset destination";
    EXPECT_EQ(workflow.maximumInkCoverage(), 400);
    workflow.setColorSpace(1, 9);
    EXPECT_EQ(workflow.linkGridPoints(), 17);
    workflow.setColorSpace(1, 5);
    EXPECT_EQ(workflow.linkGridPoints(), 33);
    LinkProfileInfo info = workflow.linkProfileInfo();
    info.linkTableSize = 5;
    workflow.setLinkProfileInfo(info);
    EXPECT_EQ(workflow.linkGridPoints(), 0);
    workflow.setColorSpace(0, 9);
    workflow.setColorSpace(1, 14);
    EXPECT_EQ(workflow.maximumInkCoverage(), 600);
}

TEST_F(LinkProfileWorkflowTest, SideAndChannelAccessorsIgnoreOtherIndexes)
{
    LinkProfileWorkflow workflow(eWorkflowDeviceLinkProfile);
    workflow.setProfilePath(2, QStringLiteral("/x"));
    workflow.setSmoothing(-1, 5.0);
    workflow.setPreserveChannel(7, true);
    EXPECT_TRUE(workflow.linkProfileInfo() == LinkProfileInfo());
    EXPECT_EQ(workflow.testChartInfo(2), nullptr);
    int space = -5;
    EXPECT_FALSE(workflow.colorSpace(0, space)) << "unset";
    EXPECT_FALSE(workflow.colorSpace(3, space));
    workflow.setSolidInkMapping(LinkProfileInfo::Blue, 2);
    workflow.setPerceptualContrast(1, 44.0);
    EXPECT_EQ(workflow.linkProfileInfo().solidInkMapping[LinkProfileInfo::Blue], 2);
    EXPECT_EQ(workflow.perceptualContrast(1), 44.0);
    EXPECT_EQ(workflow.perceptualContrast(0), 0.0);
    EXPECT_EQ(LinkProfileWorkflow::dataSetIndex(1), 1);
    EXPECT_EQ(LinkProfileWorkflow::dataSetIndex(5), 0);
}

} // namespace

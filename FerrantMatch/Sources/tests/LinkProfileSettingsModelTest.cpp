// The settings model's black curve and proposed link name on a real device-link workflow.
#include "LinkProfileSettingsModel.h"

#include <gtest/gtest.h>

#include "Customization.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "LinkProfileWorkflow.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

namespace {

class LinkEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override
    {
        if (type == eWorkflowDeviceLinkProfile)
            return new LinkProfileWorkflow(type);
        return new WorkFlow(type);
    }
};

class LinkProfileSettingsModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Customization::setInstanceForTests(new LinkEdition);
        WorkflowModel::resetForTests();
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowDeviceLinkProfile));
        workflow = WorkFlow::getLinkProfileWorkflow();
        ASSERT_TRUE(workflow);
    }
    void TearDown() override
    {
        delete WorkFlow::getInstance();
        Customization::resetForTests();
        WorkflowModel::resetForTests();
    }
    QList<BlackCoordinate> curveOf(int blackStart, int maxBlack)
    {
        LinkProfileInfo info = workflow->linkProfileInfo();
        info.blackStart = blackStart;
        info.maxBlack = maxBlack;
        workflow->setLinkProfileInfo(info);
        LinkProfileSettingsModel model;
        QList<BlackCoordinate> curve;
        QObject::connect(
            &model, &LinkProfileSettingsModel::sgUpdateCurve, [&](const QList<BlackCoordinate>& c) { curve = c; });
        model.updateBlackCurve();
        return curve;
    }
    LinkProfileWorkflow* workflow = nullptr;
};

TEST_F(LinkProfileSettingsModelTest, TheCurveHasTwoHundredPointsOnWholePositions)
{
    for (int start : { 0, 30 }) {
        SCOPED_TRACE(start);
        const QList<BlackCoordinate> curve = curveOf(start, 95);
        ASSERT_EQ(curve.size(), 200);
        EXPECT_EQ(curve[0].y(), 0.0);
        EXPECT_EQ(curve[1].y(), 0.0);
        EXPECT_EQ(curve[199].y(), 99.0);
        EXPECT_GT(curve[199].x(), curve[100].x()) << "black rises toward the shadows";
    }
}

TEST_F(LinkProfileSettingsModelTest, NoPresetPointsGiveAZeroCurve)
{
    KLTestFailNextCall("ZVBlackGenerationGetPresetBlackCurve", KL_FAILURE);
    const QList<BlackCoordinate> curve = curveOf(30, 95);
    ASSERT_EQ(curve.size(), 200);
    for (const BlackCoordinate& p : curve)
        ASSERT_EQ(p.x(), 0.0);
}

TEST_F(LinkProfileSettingsModelTest, ComposedNamesPassTheNameRule)
{
    struct Case {
        QString source, destination;
        QString name;
        bool answer;
    };
    const QString longName = QString(80, QLatin1Char('p'));
    const Case cases[] = {
        { "/p/Press.icc", "/p/Proof.icc", "Press_Proof", true },
        { "", "", "Source_Destination", true },
        { "/p/Same.icc", "/p/Same.icc", "Same_Same", false },
        { "/p/Dr\u00fcck (neu)/x&y.icc", "/q/" + longName + ".icm", "x_y_" + QString(29, QLatin1Char('p')), true },
    };
    LinkProfileSettingsModel model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        workflow->setProfilePath(0, c.source);
        workflow->setProfilePath(1, c.destination);
        EXPECT_EQ(model.composeLinkProfileName(), c.answer);
        const QString name = workflow->linkProfileInfo().linkProfileName;
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(LinkProfileSettingsModel::passesNameRule(name));
    }
    for (const char* bad : { "", "../x", "a/b" })
        EXPECT_FALSE(LinkProfileSettingsModel::passesNameRule(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(LinkProfileSettingsModel::passesNameRule(QString(61, QLatin1Char('a'))));
    EXPECT_TRUE(LinkProfileSettingsModel::passesNameRule(QStringLiteral("Press to Proof")));
}

} // namespace

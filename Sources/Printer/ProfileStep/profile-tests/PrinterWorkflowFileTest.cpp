// The printer workflow file (".pwxf") through the installed CxF3 file classes: a save and a load
// into fresh models restore chart, measurements, settings, lighting and attributes.
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "CreateProfileWorkflowModel.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "PrinterProfileFixture.h"
#include "PrinterQAInfo.h"

namespace {

// Target coordinates, then each measurement's Lab coordinates.
QVector<double> patchValues(const ZVCT::Patch& patch)
{
    QVector<double> out;
    ZVCT::ColorValue* target = nullptr;
    if (patch.targetColor(target) && target)
        out += target->coordinates();
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* lab = nullptr;
    if (patch.measuredColor(eIlluminationM2, measured) && measured && measured->colorValue(kZVColorSpaceLab, lab)
        && lab)
        out += lab->coordinates();
    return out;
}

} // namespace

TEST_F(PrinterProfileTest, AWorkflowFileRestoresTheWholePrinterWorkflow)
{
    measureCmykChart(chart, 120);
    settings.setSaturation(61);
    settings.setBlackCurveType(6);
    settings.setInkLimit(320);
    settings.setProfileFilename(QStringLiteral("Satin.icc"));
    lighting.setStandardIlluminant(kZVIlluminantD65);
    CreateProfileWorkflowModel saver(&chart, &obc, &settings, &lighting, measurement.get(), CxfWrapper::getInstance());
    QMap<QString, QString> attributes { { "WorkflowType", "6" }, { "WorkflowStep", "13" } };
    const QString file = path(QStringLiteral("Satin Workflow.pwxf"));
    ASSERT_TRUE(saver.saveWorkflow(file, attributes)) << logged().toStdString();
    EXPECT_EQ(attributes.value(QStringLiteral("ProfileFilename")), QStringLiteral("Satin.icc"));

    // Fresh models, registered as the program's.
    TestChartInfo freshChart;
    OBCInfo freshObc;
    ProfileSettingsInfo freshSettings;
    LightingInfo freshLighting;
    MeasurementModel freshMeasurement(nullptr, &freshChart);
    // A generator of its own: the one of the fixture keeps its reference greys past the count.
    TestChartWrapper freshGenerator;
    OBCParametersModel freshObcModel(CxfWrapper::getInstance(), &freshGenerator, &freshChart, &freshObc);
    WorkflowPages::instance().measurementModel = &freshMeasurement;
    WorkflowPages::instance().measurementChart = &freshChart;
    WorkflowPages::instance().obcParametersModel = &freshObcModel;
    CreateProfileWorkflowModel loader(
        &freshChart, &freshObc, &freshSettings, &freshLighting, &freshMeasurement, CxfWrapper::getInstance());
    QSignalSpy titles(&loader, &CreateProfileWorkflowModel::sgUpdateIndependentTitleString);
    QSignalSpy views(&loader, &CreateProfileWorkflowModel::sgUpdateView);
    PrinterQAInfo qa;
    QMap<QString, QString> read;
    ASSERT_TRUE(loader.loadWorkflow(file, &qa, read)) << logged().toStdString();
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.at(0).at(0).toString(), QStringLiteral("Satin Workflow"));
    EXPECT_EQ(views.count(), 1);
    EXPECT_EQ(read.value(QStringLiteral("WorkflowStep")), QStringLiteral("13"));
    EXPECT_EQ(read.value(QStringLiteral("ProfileFilename")), QStringLiteral("Satin.icc"));
    EXPECT_EQ(loader.measurementDevice(), chart.measurementDevice());

    ASSERT_EQ(freshChart.patches().size(), chart.patches().size());
    for (int i = 0; i < chart.patches().size(); ++i) {
        const QVector<double> a = patchValues(chart.patches().at(i));
        const QVector<double> b = patchValues(freshChart.patches().at(i));
        ASSERT_EQ(a.size(), b.size()) << i;
        ASSERT_EQ(a.size(), 7) << i;
        for (int k = 0; k < a.size(); ++k)
            EXPECT_NEAR(a[k], b[k], 1e-9) << i << " " << k;
    }
    EXPECT_EQ(freshSettings.saturation(), 61);
    EXPECT_EQ(freshSettings.blackCurveType(), 6);
    EXPECT_EQ(freshSettings.inkLimit(), 320);
    EXPECT_EQ(freshSettings.colorSpace(), 1);
    EXPECT_EQ(freshSettings.blackCoordinatesToString(), settings.blackCoordinatesToString());
    EXPECT_EQ(freshLighting.toAttributeMap(), lighting.toAttributeMap());
    WorkflowPages::instance().measurementModel = measurement.get();
    WorkflowPages::instance().measurementChart = &chart;
    WorkflowPages::instance().obcParametersModel = obcModel.get();
}

TEST_F(PrinterProfileTest, AFileNeitherRoadReadsAnnouncesNothing)
{
    const QString file = path(QStringLiteral("broken.pwxf"));
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"><cc:Obj");
    broken.close();
    CreateProfileWorkflowModel loader(&chart, &obc, &settings, &lighting, measurement.get(), CxfWrapper::getInstance());
    QSignalSpy titles(&loader, &CreateProfileWorkflowModel::sgUpdateIndependentTitleString);
    QSignalSpy views(&loader, &CreateProfileWorkflowModel::sgUpdateView);
    PrinterQAInfo qa;
    QMap<QString, QString> read;
    EXPECT_FALSE(loader.loadWorkflow(file, &qa, read));
    EXPECT_EQ(titles.count(), 0);
    EXPECT_EQ(views.count(), 0);

    // Without the installed file classes the three operations refuse with one line each.
    CreateProfileWorkflowModel::installWorkflowFiles(PrinterWorkflowFiles());
    const LogFileWatch mainLog;
    QMap<QString, QString> attributes;
    EXPECT_FALSE(loader.saveWorkflow(path(QStringLiteral("x.pwxf")), attributes));
    EXPECT_FALSE(loader.saveQAWorkflow(path(QStringLiteral("x.pwxf")), &qa, attributes));
    EXPECT_FALSE(loader.loadWorkflow(file, &qa, read));
    EXPECT_EQ(mainLog.errors().size(), 3);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.pwxf"))));
}

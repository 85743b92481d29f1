// "Save Workflow" and "Load Workflow" of a printer workflow through the main window, the file
// dialog scripted: the measured chart, its title and the settings come back.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "CmykColorValue.h"
#include "CxfWrapper.h"
#include "FileChoiceService.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MainFrameFixture.h"
#include "MeasurementModel.h"
#include "ProfileSettingsInfo.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowButton.h"
#include "WorkflowView.h"

namespace {

class OneFile : public FileChoiceService {
public:
    OneFile() { FileChoiceService::setInstance(this); }
    ~OneFile() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return answer; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return answer; }
    QString answer;
};

// A small CMYK chart with M2 Lab measurements of a made-up printer.
QList<ZVCT::Patch> measuredPatches()
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < 24; ++i) {
        const QVector<double> cmyk { (i % 4) * 33.0, (i / 4 % 3) * 50.0, (i / 12) * 100.0, (i % 5) * 20.0 };
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
        const double L = 95 - 0.2 * (cmyk[0] + cmyk[1] + cmyk[2]) - 0.3 * cmyk[3];
        patch.addMeasuredColor(eIlluminationM2,
            new ZVCT::LabColorValue(
                L, 0.3 * (cmyk[1] - cmyk[0]), 0.3 * (cmyk[2] - cmyk[1]), kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    return patches;
}

} // namespace

TEST_F(MainFrameTest, APrinterWorkflowSavedAndLoadedThroughTheWindowComesBack)
{
    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    CxfWrapper::setCalibrationDialogStep([](const CxfWrapper::CalibrationDialogRequest&, int&, int&) { return true; });
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("Satin.pwxf"));
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.startWorkflow(eWorkflowType(6), 1);
        ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
        TestChartInfo* chart = factory.testChartInfo();
        chart->setColorSpace(TestChartColorSpaceCMYK);
        chart->setMeasurementDevice(1);
        chart->setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfilePro);
        chart->setSelectedMeasurementCondition(eIlluminationM2);
        chart->setPatches(measuredPatches(), QStringLiteral("All"));
        ProfileSettingsInfo* settings = factory.profileSettingsInfo();
        settings->setSaturation(64);
        settings->setProfileFilename(QStringLiteral("Satin.icc"));
        // The viewing light the lighting step gives.
        factory.lightingInfo()->setStandardIlluminant(kZVIlluminantD50);

        OneFile files;
        files.answer = file;
        QSignalSpy saved(window.workflowModel(), &WorkflowModel::sgWorkflowSaved);
        const LogFileWatch log;
        window.onSaveWorkFlowButtonClicked();
        ASSERT_EQ(saved.count(), 1);
        EXPECT_TRUE(saved.at(0).at(0).toBool()) << log.added().toStdString();
        ASSERT_TRUE(QFileInfo::exists(file));

        chart->setPatches({}, QStringLiteral("All"));
        settings->setSaturation(50);
        settings->setProfileFilename(QString());
        WorkflowButton* printed = window.ui._workflowFrame->getTestChartButton();
        printed->setIsGreen(false);
        QSignalSpy loaded(window.workflowModel(), &WorkflowModel::sgWorkflowLoaded);
        window.onLoadWorkFlowButtonClicked();
        ASSERT_EQ(loaded.count(), 1);
        EXPECT_TRUE(loaded.at(0).at(0).toBool());
        EXPECT_TRUE(printed->isGreen()) << "the measured chart of the file was printed";
        EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
        ASSERT_EQ(factory.testChartInfo()->patches().size(), 24);
        EXPECT_TRUE(factory.testChartInfo()->hasMeasurementsForCondition(eIlluminationM2));
        EXPECT_EQ(factory.testChartInfo()->titleString(), QStringLiteral("Satin"));
        EXPECT_EQ(settings->saturation(), 64);
        // The profile name follows the restored chart's title, as after any new chart, with its
        // extension.
        EXPECT_EQ(settings->profileFilename(), QStringLiteral("Satin.icc"));
    }
    CxfWrapper::setCalibrationDialogStep(nullptr);
    delete factory.getMeasurementModel();
}

// The models of the run's instruction, maximum-contrast and ambient light pages.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

#include "ColorValue.h"
#include "DeviceProfileRecord.h"
#include "DeviceProfileRecordManager.h"
#include "DisplayAmbientPageModel.h"
#include "DisplayFlarePageModel.h"
#include "DisplayInstructionPageModel.h"
#include "DisplayMaxContrastPageModel.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAReferenceInfo.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

namespace {

ZVCT::MeasuredColorValue readingOfY(double y)
{
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    value.addColorValue(new ZVCT::XYZColorValue(0.95 * y, y, 1.08 * y));
    return value;
}

class DisplayRunPageModelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        WorkflowModel::setCurrentWorkflowType(1, -1);
    }
    void TearDown() override
    {
        ZVCT::XYZColorValue::resetWhitePointsForTests();
        WorkflowModel::setCurrentWorkflowType(0, -1);
        DisplayProfileOptionsInfo::resetInstance();
    }
    DisplayProfileOptionsInfo* options = nullptr;
    DisplayQAReferenceInfo qaReference;
};

// White must read more than 10 cd/m2 above black; exactly 10 is not enough.
TEST_F(DisplayRunPageModelsTest, DeviceOnScreenTest)
{
    struct Case {
        const char* name;
        double black;
        double white;
        bool recordLuminance;
        bool onScreen;
        int luminance;
    };
    const Case cases[] = {
        { "difference exactly 10", 0.5, 10.5, true, false, -1 },
        { "clearly brighter", 0.2, 120.7, true, true, 120 },
        { "uniformity run keeps the luminance", 0.2, 120.7, false, true, -1 },
    };
    for (const Case& c : cases) {
        options->measuredWhiteLuminance = -1;
        options->nativeLuminance = -1;
        ZVCT::XYZColorValue::resetWhitePointsForTests();
        DisplayInstructionPageModel model(options, &qaReference);
        model.setRecordLuminance(c.recordLuminance);
        QSignalSpy answer(&model, &DisplayInstructionPageModel::sgDeviceOnScreen);
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));

        model.prepareDeviceOnScreenTest();
        EXPECT_EQ(model.currentPatchColor(), QColor(Qt::black)) << c.name;
        EXPECT_TRUE(model.addMeasurement(readingOfY(c.black))) << c.name;
        EXPECT_EQ(model.currentPatchColor(), QColor(Qt::white)) << c.name;
        EXPECT_FALSE(model.addMeasurement(readingOfY(c.white))) << c.name << ": the test is complete";
        EXPECT_EQ(model.currentIndex(), 0) << c.name;
        ASSERT_EQ(answer.count(), 1) << c.name;
        EXPECT_EQ(answer[0][0].toBool(), c.onScreen) << c.name;
        EXPECT_EQ(options->measuredWhiteLuminance, c.luminance) << c.name;
        EXPECT_EQ(options->nativeLuminance, c.luminance) << c.name << ": the native luminance of the run";
        EXPECT_NEAR(ZVCT::XYZColorValue::whitePoint(ZVCT::ColorValue::currentDisplay())->Y(), c.white, 1e-9)
            << c.name << ": the white point is kept either way";
        EXPECT_TRUE(log.contains(
            QStringLiteral("Puck on screen test: Black Y = %1, White Y = %2, Delta = ").arg(c.black).arg(c.white)))
            << c.name;
    }
}

TEST_F(DisplayRunPageModelsTest, ReadingsWithoutXyzOrSpectrumStopTheTest)
{
    DisplayInstructionPageModel model(options, &qaReference);
    ZVCT::MeasuredColorValue lab(eIlluminationEmissive, nullptr);
    lab.addColorValue(new ZVCT::LabColorValue(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    EXPECT_FALSE(model.addMeasurement(lab)) << "no test prepared";
    model.prepareDeviceOnScreenTest();
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(model.addMeasurement(lab));
    EXPECT_TRUE(log.contains(QStringLiteral("Data measurement data not contain any XYZ or spectral data")));
    EXPECT_EQ(model.currentIndex(), 0);
}

TEST_F(DisplayRunPageModelsTest, DisplayControlsAreKeptInTheDisplaysRecord)
{
    options->displayName = QStringLiteral("Desk Display");
    DisplayInstructionPageModel model(options, &qaReference);
    model.setBrightnessAdjustable(false);
    model.setContrastAdjustable(false);
    model.setRGBGainsAdjustable(true);
    model.saveDisplayControls();
    const DeviceProfileRecord record
        = DeviceProfileRecordManager::instance()->deviceRecord(0, QStringLiteral("Desk Display"));
    EXPECT_FALSE(record.brightness);
    EXPECT_FALSE(record.contrast);
    EXPECT_TRUE(record.rgbGains);

    model.setContrastAdjustable(true);
    model.loadDisplayControls();
    EXPECT_FALSE(model.isContrastAdjustable()) << "read back from the record";
    EXPECT_TRUE(model.isRGBGainsAdjustable());

    options->isAppleDisplay = true;
    model.setBrightnessAdjustable(false);
    EXPECT_TRUE(model.isBrightnessAdjustable()) << "an Apple display always has a brightness control";
}

TEST_F(DisplayRunPageModelsTest, TheQaWorkflowsMeasureTheReferencesDisplay)
{
    options->setDisplayId(1);
    qaReference.displayIndex = 2;
    DisplayInstructionPageModel model(options, &qaReference);
    for (const auto& [type, display] : { std::pair { 1, 1 }, { 10, 2 }, { 12, 2 }, { 2, 1 } }) {
        WorkflowModel::setCurrentWorkflowType(type, -1);
        EXPECT_EQ(model.displayId(), display) << type;
    }
}

TEST_F(DisplayRunPageModelsTest, MaximumContrastPageOnlyWhenItHelps)
{
    struct Case {
        const char* name;
        bool preCalibration;
        bool ddcFailed;
        bool clipPassed;
        bool contrastControl;
        bool needed;
    };
    const Case cases[] = {
        { "pre-calibration, clip test failed, contrast control", true, false, false, true, true },
        { "neither pre-calibration nor a failed DDC", false, false, false, true, false },
        { "DDC failed, no contrast control", false, true, false, false, false },
        { "DDC failed, contrast control", false, true, false, true, true },
        { "clip test passed", true, false, true, true, false },
    };
    DisplayMaxContrastPageModel model(options);
    for (const Case& c : cases) {
        options->performPreCalibration = c.preCalibration;
        options->ddcCalibrationFailed = c.ddcFailed;
        options->contrastClipTestPassed = c.clipPassed;
        options->hasContrastControl = c.contrastControl;
        EXPECT_EQ(model.isPageNeeded(), c.needed) << c.name;
    }
}

TEST_F(DisplayRunPageModelsTest, AmbientReadingWithoutIlluminanceKeepsTheOldValue)
{
    DisplayAmbientPageModel model(options);
    ZVCT::MeasuredColorValue reading(eIlluminationAmbient, nullptr);
    reading.setLux(312.5);
    EXPECT_TRUE(model.processAmbientMeasurement(reading));
    EXPECT_DOUBLE_EQ(options->ambientLux, 312.5);

    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    reading.setLux(-1);
    EXPECT_FALSE(model.processAmbientMeasurement(reading));
    EXPECT_DOUBLE_EQ(options->ambientLux, 312.5);
    EXPECT_TRUE(log.contains(QStringLiteral("Data measurement data not contain any LUX data")));
}

// Six readings of a black screen: five are kept, the sixth closes the measurement.
TEST_F(DisplayRunPageModelsTest, FlareTakesFiveReadings)
{
    DisplayMeasurementInfo record;
    {
        DisplayFlarePageModel model(options, &record);
        QList<QPair<int, int>> progress;
        QObject::connect(&model, &DisplayFlarePageModel::sgMeasureInProgress, [&progress](int done, int wanted) {
            progress.append({ done, wanted });
        });
        QSignalSpy completed(&model, &DisplayFlarePageModel::sgFlareMeasurementCompleted);
        int commands = 1;
        while (model.processFlareMeasurement(readingOfY(0.3)))
            ++commands;
        EXPECT_EQ(commands, 6);
        EXPECT_EQ(progress, (QList<QPair<int, int>> { { 0, 5 }, { 1, 5 }, { 2, 5 }, { 3, 5 }, { 4, 5 } }));
        ASSERT_EQ(completed.count(), 1);
        EXPECT_TRUE(completed[0][0].toBool());
        ASSERT_EQ(record.flareMeasurements().size(), 5);
        EXPECT_EQ(model.count(), 0);

        // A new run starts from nothing; the record keeps the earlier readings until replaced.
        const QVector<ZVCT::MeasuredColorValue*> earlier = record.flareMeasurements();
        model.reset();
        EXPECT_TRUE(model.processFlareMeasurement(readingOfY(0.4)));
        EXPECT_EQ(record.flareMeasurements(), earlier);
        EXPECT_EQ(record.flareMeasurements()[0]->colorValueCount(), 1);

        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        ZVCT::MeasuredColorValue lab(eIlluminationEmissive, nullptr);
        lab.addColorValue(new ZVCT::LabColorValue(1, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
        EXPECT_FALSE(model.processFlareMeasurement(lab));
        EXPECT_TRUE(log.contains(QStringLiteral("Data measurement data not contain any XYZ or spectral data")));
        EXPECT_EQ(completed.count(), 1);
    }
    EXPECT_TRUE(record.flareMeasurements().isEmpty()) << "no pointers to the model's deleted readings";
}

} // namespace

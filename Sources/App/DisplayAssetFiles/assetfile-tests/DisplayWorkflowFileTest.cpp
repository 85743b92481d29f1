// Display workflow files through the display workflow model with the program's real file access:
// saved, changed, opened back; a file the loader refuses changes nothing and announces nothing.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ColorToolsLogger.h"
#include "Cxf3DisplayMeasurementFile.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayWorkflowModel.h"
#include "Kaleon/KLTesting.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "QtTestApplication.h"
#include "RgbColorValue.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

namespace {

const auto* const environment = addQtApplication<QCoreApplication>("DisplayAssetFiles_tests");

QList<ZVCT::Patch> measuredPatches(int n)
{
    QList<ZVCT::Patch> out;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        const double v = 255.0 * i / (n - 1);
        patch.addTargetColor(new ZVCT::RgbColorValue(v, (i % 2) * v, (i % 3) * v / 2));
        patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(1 + v / 3, 1 + v / 2.5, 1 + v / 2));
        out << patch;
    }
    return out;
}

class DisplayWorkflowFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KLTestSetHostDisplays(nullptr, nullptr, 1);
        WorkflowModel::setCurrentWorkflowType(1, 0);
        DisplayMeasurementFileAccess access;
        access.saveWorkflow = [](const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record,
                                  const QMap<QString, QString>& attributes, const QString& path) {
            Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
            return file.saveDisplayMeasurements(options, record, attributes, path, true);
        };
        access.loadWorkflow = [](const QString& path, DisplayProfileOptionsInfo& options,
                                  DisplayMeasurementInfo& record, QMap<QString, QString>& attributes) {
            Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
            return file.loadDisplayMeasurements(path, options, record, attributes, 39);
        };
        DisplayMeasurementModel::setFileAccess(access);
        measurement.setMeasurements(0, measuredPatches(11));
        measurement.setMeasurements(1, measuredPatches(8));
    }
    void TearDown() override
    {
        options.releaseProfileObject();
        qDeleteAll(measurement.flareMeasurements());
        measurement.setFlareMeasurements({});
        measurement.clearPatchLists();
        DisplayMeasurementModel::setFileAccess({});
        KLTestSetHostDisplays(nullptr, nullptr, -1);
    }

    QTemporaryDir folder;
    DisplayProfileOptionsInfo options;
    DisplayMeasurementInfo measurement;
    DisplayWorkflowModel model { nullptr, &options, &measurement };
};

TEST_F(DisplayWorkflowFileTest, ASavedWorkflowOpensBackWithItsOptionsAndMeasurements)
{
    options.gamma = 2.4;
    options.patchSetSize = 1;
    options.setColorSpace(3);
    const QString path = folder.filePath(QStringLiteral("Office Monitor.dwxf"));
    ASSERT_TRUE(model.saveWorkflow(path, { { QStringLiteral("WorkflowType"), QStringLiteral("1") } }));

    options.gamma = 1.8;
    options.patchSetSize = 0;
    options.setColorSpace(0);
    measurement.clearPatchLists();
    QStringList order;
    QObject::connect(&model, &DisplayWorkflowModel::sgUpdateIndependentTitleString,
        [&](const QString& title) { order << QStringLiteral("title ") + title; });
    QObject::connect(&model, &DisplayWorkflowModel::sgWorkflowDropped, [&] { order << QStringLiteral("dropped"); });
    QMap<QString, QString> attributes;
    ASSERT_TRUE(model.onWorkflowDropped(path, attributes));
    EXPECT_EQ(order, (QStringList { QStringLiteral("title Office Monitor"), QStringLiteral("dropped") }));
    EXPECT_EQ(options.settingsName(), QStringLiteral("Office Monitor"));
    EXPECT_EQ(options.gamma, 2.4);
    EXPECT_EQ(options.patchSetSize, 1);
    EXPECT_EQ(options.colorSpaceIdentifier(), 3);
    EXPECT_EQ(measurement.measurements(0).size(), 11);
    EXPECT_EQ(measurement.measurements(1).size(), 8);
    EXPECT_EQ(attributes.value(QStringLiteral("WorkflowType")), QStringLiteral("1"));
    EXPECT_TRUE(options.profileObject()) << "the engine object is made from the loaded measurements";

    // A projector workflow file is opened the same way.
    const QString projector = folder.filePath(QStringLiteral("Hall.pjxf"));
    ASSERT_TRUE(model.saveWorkflow(projector, {}));
    ASSERT_TRUE(model.loadWorkflow(projector, attributes));
    EXPECT_EQ(options.settingsName(), QStringLiteral("Hall"));
}

TEST_F(DisplayWorkflowFileTest, AFileRefusedHalfwayLeavesBothRecordsAndSaysNothing)
{
    options.gamma = 2.4;
    const QString path = folder.filePath(QStringLiteral("Broken.dwxf"));
    ASSERT_TRUE(model.saveWorkflow(path, {}));
    options.gamma = 1.9;
    options.setSettingsName(QStringLiteral("Current"));
    int announced = 0;
    QObject::connect(&model, &DisplayWorkflowModel::sgUpdateIndependentTitleString, [&] { ++announced; });
    QObject::connect(&model, &DisplayWorkflowModel::sgWorkflowDropped, [&] { ++announced; });
    // The measurements are read, then the options' profile settings fail.
    KLTestFailNextCall("ZVProfileDisplayParamsGetProfileVersion", KL_ICC_ERROR);
    QMap<QString, QString> attributes;
    EXPECT_FALSE(model.onWorkflowDropped(path, attributes));
    KLTestClearFailures();
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(options.gamma, 1.9);
    EXPECT_EQ(options.settingsName(), QStringLiteral("Current"));
    EXPECT_EQ(measurement.measurements(0).size(), 11);

    QFile damaged(folder.filePath(QStringLiteral("Damaged.dwxf")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<cc:CxF");
    damaged.close();
    EXPECT_FALSE(model.onWorkflowDropped(damaged.fileName(), attributes));
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(options.gamma, 1.9);
}

// A file whose measurements the engine refuses is not loaded: the engine's error is in the display
// log, and the workflow that was open keeps its options, measurements and engine object.
TEST_F(DisplayWorkflowFileTest, MeasurementsTheEngineRefusesLeaveTheOpenWorkflow)
{
    measurement.clearPatchLists();
    measurement.setMeasurements(0, measuredPatches(11));
    options.gamma = 2.4;
    const QString refused = folder.filePath(QStringLiteral("Refused.dwxf"));
    ASSERT_TRUE(model.saveWorkflow(refused, {}));
    options.gamma = 1.8;
    const QString open = folder.filePath(QStringLiteral("Open.dwxf"));
    ASSERT_TRUE(model.saveWorkflow(open, {}));
    QMap<QString, QString> attributes;
    ASSERT_TRUE(model.onWorkflowDropped(open, attributes));
    const ZVDisplayProfileObjectRef object = options.profileObject();
    ASSERT_TRUE(object);

    int announced = 0;
    QObject::connect(&model, &DisplayWorkflowModel::sgUpdateIndependentTitleString, [&] { ++announced; });
    QObject::connect(&model, &DisplayWorkflowModel::sgWorkflowDropped, [&] { ++announced; });
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    LogFileWatch main;
    KLTestFailNextCall("ZVDiplayProfileObjectSetPatches", KL_FAILURE);
    EXPECT_FALSE(model.onWorkflowDropped(refused, attributes));
    KLTestClearFailures();
    EXPECT_TRUE(display.errors().contains(QStringLiteral("ZVDiplayProfileObjectSetPatches returned error code: 1")))
        << display.added().toStdString();
    EXPECT_TRUE(main.contains(QStringLiteral("The display workflow %1 was not loaded").arg(refused)))
        << main.added().toStdString();
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(options.gamma, 1.8);
    EXPECT_EQ(options.settingsName(), QStringLiteral("Open"));
    EXPECT_EQ(options.profileObject(), object);
    EXPECT_EQ(measurement.measurements(0).size(), 11);
}

} // namespace

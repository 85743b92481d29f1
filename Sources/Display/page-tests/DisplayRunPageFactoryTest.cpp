// The model factory's run-page models: one of each, kept by the factory, and the flare model's
// engine object no longer used once the patch-loop model that holds it is gone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "DisplayAmbientPageModel.h"
#include "DisplayContrastClipTestModel.h"
#include "DisplayFlarePageModel.h"
#include "DisplayInstructionPageModel.h"
#include "DisplayMaxContrastPageModel.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayUniformityInfo.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "QtTestApplication.h"
#include "XYZColorValue.h"

namespace {

const auto* const application = addQtApplication<QApplication>("DisplayPages_tests");

TEST(DisplayModelFactoryRunPages, OneModelOfEachKeptByTheFactory)
{
    DisplayMeasurementInfo measurement;
    DisplayQAReferenceInfo qaReference;
    DisplayUniformityInfo uniformity;
    QPointer<QObject> models[5];
    {
        DisplayModelFactory factory(DisplayProfileOptionsInfo::getInstance(), &measurement, &qaReference, &uniformity);
        models[0] = factory.getInstructionPageModel();
        models[1] = factory.getMaxContrastPageModel();
        models[2] = factory.getAmbientPageModel();
        models[3] = factory.getFlarePageModel();
        models[4] = factory.getContrastClipTestModel();
        EXPECT_EQ(models[0], factory.getInstructionPageModel());
        EXPECT_EQ(models[1], factory.getMaxContrastPageModel());
        EXPECT_EQ(models[2], factory.getAmbientPageModel());
        EXPECT_EQ(models[3], factory.getFlarePageModel());
        EXPECT_EQ(models[4], factory.getContrastClipTestModel());
        for (const QPointer<QObject>& model : models)
            EXPECT_EQ(model->parent(), &factory);
        delete factory.getMeasureTestPatchesModel();
    }
    for (const QPointer<QObject>& model : models)
        EXPECT_TRUE(model.isNull()) << "gone with the factory";
}

TEST(DisplayModelFactoryRunPages, FlareModelLetsGoOfADeletedEngineObject)
{
    DisplayMeasurementInfo measurement;
    DisplayQAReferenceInfo qaReference;
    DisplayUniformityInfo uniformity;
    DisplayModelFactory factory(DisplayProfileOptionsInfo::getInstance(), &measurement, &qaReference, &uniformity);
    DisplayFlarePageModel* flare = factory.getFlarePageModel();
    delete factory.getMeasureTestPatchesModel();

    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    ZVCT::MeasuredColorValue reading(eIlluminationEmissive, nullptr);
    reading.addColorValue(new ZVCT::XYZColorValue(0.3, 0.3, 0.3));
    flare->reset();
    while (flare->processFlareMeasurement(reading)) { }
    EXPECT_TRUE(log.contains(QStringLiteral("no display profile object")));
    EXPECT_EQ(measurement.flareMeasurements().size(), DisplayFlarePageModel::kReadings);

    // A new patch-loop model gives the flare model its engine object again.
    DisplayMeasureTestPatchesModel* loop = factory.getMeasureTestPatchesModel();
    EXPECT_EQ(factory.getFlarePageModel(), flare);
    delete loop;
}

} // namespace

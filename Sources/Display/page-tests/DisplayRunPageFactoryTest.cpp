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
#include "Kaleon/KLTesting.h"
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

TEST(DisplayModelFactoryRunPages, FlareReadingsGoToTheRecordsEngineObject)
{
    KLTestSetHostDisplays(nullptr, nullptr, 1);
    DisplayProfileOptionsInfo options;
    DisplayMeasurementInfo measurement;
    DisplayQAReferenceInfo qaReference;
    DisplayUniformityInfo uniformity;
    DisplayModelFactory factory(&options, &measurement, &qaReference, &uniformity);
    DisplayFlarePageModel* flare = factory.getFlarePageModel();
    // The patch-loop model going changes nothing: the object is the record's.
    delete factory.getMeasureTestPatchesModel();

    ZVCT::MeasuredColorValue reading(eIlluminationEmissive, nullptr);
    reading.addColorValue(new ZVCT::XYZColorValue(0.3, 0.3, 0.3));
    flare->reset();
    while (flare->processFlareMeasurement(reading)) { }
    EXPECT_TRUE(options.profileObject());
    EXPECT_EQ(measurement.flareMeasurements().size(), DisplayFlarePageModel::kReadings);
    EXPECT_EQ(factory.getFlarePageModel(), flare);
    options.releaseProfileObject();
    KLTestSetHostDisplays(nullptr, nullptr, -1);
}

} // namespace

// The patch-by-patch measuring model: colours handed out, readings stored per patch, the end of
// the list, cancels, single mode and refused readings.
#include <gtest/gtest.h>

#include <QApplication>

#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "PatchesMeasurementModel.h"
#include "QtTestApplication.h"
#include "RgbColorValue.h"
#include "XYZColorValue.h"

namespace {

// This initialiser runs before main, so the application is registered before gtest starts any test
// body. The pointer itself is not used again; what matters is the call.
const auto* const application = addQtApplication<QApplication>("DisplayPages_tests");

// Red rises by 10 and blue falls by 1 per patch, so neighbours can be told apart by colour: patch
// 0 is (0, 100, 255) and patch 1 is (10, 100, 254). Red stays within 255 up to n = 26.
PatchList_t rgbPatches(int n)
{
    PatchList_t list;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(ZVCT::RgbColorValue(10.0 * i, 100, 255 - i));
        list << patch;
    }
    return list;
}

// X and Z follow Y in fixed ratios, so Y alone identifies a reading later: reading(10) holds about
// (9.5, 10, 10.8).
ZVCT::MeasuredColorValue reading(double Y)
{
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    value.addColorValue(new ZVCT::XYZColorValue(Y * 0.95, Y, Y * 1.08));
    return value;
}

// Gives -1 when the patch has no emissive reading or the reading has no XYZ. The tests use
// positive Y values, so -1 cannot be mistaken for one. The order of the two lookups matters,
// because measured is dereferenced by the second.
double measuredY(const ZVCT::Patch& patch)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured->colorValue(kZVColorSpaceXYZ, value))
        return -1;
    return value->coordinates().at(1);
}

// The lambdas capture this, so a Spy must stay where it was built, and the model must send nothing
// once the spy is gone. The tests declare the spy after its model.
struct Spy {
    explicit Spy(PatchesMeasurementModel& model)
    {
        QObject::connect(&model, &PatchesMeasurementModel::sgDisplayColor, [this](QColor c) { colours << c; });
        QObject::connect(&model, &PatchesMeasurementModel::sgMeasurementsSuccessful,
            [this](PatchList_t patches) { lists << patches; });
        QObject::connect(&model, &PatchesMeasurementModel::sgSingleMeasurementsSuccessful,
            [this](ZVCT::MeasuredColorValue) { ++singles; });
        QObject::connect(&model, &PatchesMeasurementModel::sgMeasurementError, [this] { ++errors; });
    }
    QList<QColor> colours;
    QList<PatchList_t> lists;
    int singles = 0;
    int errors = 0;
};

} // namespace

TEST(PatchesMeasurementModel, FreshModelPaintsWhiteAndStoresNothing)
{
    PatchesMeasurementModel model;
    Spy spy(model);
    // Index -1 stands for no patch. The colour getter then answers black, while showing the
    // current patch sends white, so the two must not be taken as the same value.
    EXPECT_EQ(model.currentIndex(), -1);
    EXPECT_EQ(model.currentPatchColor(), QColor(Qt::black));
    model.showCurrentPatch(false);
    EXPECT_TRUE(spy.colours.isEmpty());
    model.showCurrentPatch(true);
    ASSERT_EQ(spy.colours.size(), 1);
    EXPECT_EQ(spy.colours.first(), QColor(Qt::white));
    // A reading with no patch to take it is dropped rather than stored out of range.
    EXPECT_FALSE(model.processMeasurement(reading(50)));
    // An explicitly empty list behaves like no list: the reading is refused and no finished list
    // is reported.
    model.setPatches({});
    EXPECT_FALSE(model.processMeasurement(reading(50)));
    EXPECT_TRUE(spy.lists.isEmpty());
}

TEST(PatchesMeasurementModel, MeasuresTheListInOrderAndReportsIt)
{
    PatchesMeasurementModel model;
    Spy spy(model);
    model.setPatches(rgbPatches(3));
    EXPECT_EQ(model.currentIndex(), 0);
    EXPECT_EQ(model.currentPatchColor(), QColor(0, 100, 255));
    // The return value tells whether another patch is waiting. With three patches it is true,
    // true, false, and the last false means finished, not failed.
    EXPECT_TRUE(model.processMeasurement(reading(10)));
    EXPECT_EQ(model.currentPatchColor(), QColor(10, 100, 254));
    model.showCurrentPatch(true);
    EXPECT_EQ(spy.colours.last(), QColor(10, 100, 254));
    EXPECT_TRUE(model.processMeasurement(reading(20)));
    EXPECT_FALSE(model.processMeasurement(reading(30)));
    ASSERT_EQ(spy.lists.size(), 1);
    const PatchList_t& done = spy.lists.first();
    ASSERT_EQ(done.size(), 3);
    // Y values of 10, 20 and 30 must sit on patches 0, 1 and 2, which shows that each reading went
    // to the patch that was current when it arrived.
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(measuredY(done.at(i)), 10.0 * (i + 1)) << i;
    // Finishing rewinds the index to the first patch, so the list is ready to be measured again.
    EXPECT_EQ(model.currentIndex(), 0);
    EXPECT_EQ(spy.errors, 0);
}

TEST(PatchesMeasurementModel, CancelEndsAtTheNextReadingButNotOnTheLastPatch)
{
    struct Case {
        int patches;
        int readingsBeforeCancel;
        int lists, errors;
    };
    // With three patches and two readings taken, the reading after the cancel completes the list,
    // so it is reported without an error. With none or one taken, patches would remain and the run
    // ends in an error. A list of one patch is on its last patch from the start.
    const Case cases[] = { { 3, 0, 0, 1 }, { 3, 1, 0, 1 }, { 3, 2, 1, 0 }, { 1, 0, 1, 0 } };
    for (const Case& c : cases) {
        PatchesMeasurementModel model;
        Spy spy(model);
        model.setPatches(rgbPatches(c.patches));
        for (int i = 0; i < c.readingsBeforeCancel; ++i)
            ASSERT_TRUE(model.processMeasurement(reading(1)));
        model.cancel();
        EXPECT_FALSE(model.processMeasurement(reading(2)));
        EXPECT_EQ(spy.lists.size(), c.lists) << c.patches << "/" << c.readingsBeforeCancel;
        EXPECT_EQ(spy.errors, c.errors) << c.patches << "/" << c.readingsBeforeCancel;
        // The request is used up in both outcomes, so it cannot end the next run.
        EXPECT_FALSE(model.isCancelRequested());
    }

    // Skipping patches follows the same rules.
    PatchesMeasurementModel model;
    Spy spy(model);
    model.setPatches(rgbPatches(2));
    EXPECT_TRUE(model.nextPatch());
    EXPECT_FALSE(model.nextPatch());
    ASSERT_EQ(spy.lists.size(), 1);
    // A skipped patch is still part of the reported list, but carries no reading.
    EXPECT_EQ(measuredY(spy.lists.first().first()), -1);
    model.setPatches(rgbPatches(2));
    model.cancel();
    EXPECT_FALSE(model.nextPatch());
    EXPECT_EQ(spy.errors, 1);
}

TEST(PatchesMeasurementModel, SingleModeReportsEveryReadingAndRefusesLabOnly)
{
    PatchesMeasurementModel model;
    Spy spy(model);
    model.setPatches(rgbPatches(2));
    model.startSingleMeasurement();
    EXPECT_TRUE(model.isSingleMode());
    // False here means that no next patch follows; the reading was still accepted, as the signal
    // count shows.
    EXPECT_FALSE(model.processMeasurement(reading(5)));
    EXPECT_FALSE(model.processMeasurement(reading(7)));
    EXPECT_EQ(spy.singles, 2);
    ZVCT::ColorValue* value = nullptr;
    ASSERT_TRUE(model.singleMeasurement().colorValue(kZVColorSpaceXYZ, value));
    // The second reading replaces the first, so 7 remains and not 5.
    EXPECT_DOUBLE_EQ(value->coordinates().at(1), 7);
    for (const ZVCT::Patch& patch : model.patches())
        EXPECT_EQ(measuredY(patch), -1);

    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    ZVCT::MeasuredColorValue labOnly(eIlluminationEmissive, nullptr);
    labOnly.addColorValue(
        new ZVCT::LabColorValue(50, 0, 0, ZVIlluminantType(kZVIlluminantD50), ZVObserverType(kZVObserver2Degree)));
    EXPECT_FALSE(model.processMeasurement(labOnly));
    EXPECT_TRUE(log.contains(QStringLiteral("XYZ or Spectral data not available.")));
    EXPECT_EQ(spy.singles, 2);
    // The pointer is looked up again after the refusal. The stored value must still be 7, so a
    // refused reading does not overwrite the last good one.
    ASSERT_TRUE(model.singleMeasurement().colorValue(kZVColorSpaceXYZ, value));
    EXPECT_DOUBLE_EQ(value->coordinates().at(1), 7);

    // setPatches leaves single mode.
    model.setPatches(rgbPatches(1));
    EXPECT_FALSE(model.isSingleMode());
    EXPECT_FALSE(model.processMeasurement(reading(9)));
    EXPECT_EQ(spy.lists.size(), 1);
}

// The QA patch loop's model over a real display profile on disk: the colours handed out, the
// remaining time, the conversion to Lab D50 with the profile's white and adaptation, the dump,
// and the stops that leave the measured list empty.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <lcms2.h>

#include "DeviceSettings.h"
#include "DisplayMeasureQAPatchesModel.h"
#include "DisplayQAReferenceInfo.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "PromptService.h"
#include "QtTestApplication.h"
#include "RgbColorValue.h"
#include "XYZColorValue.h"

namespace {

// Takes the model through whole runs using only its public calls: the page is shown, then one
// reading is handed over for each reference patch. The reference list, profile path and results
// sit in an info struct that the tests and the model share by pointer, so the tests set up a run
// and read its outcome there. onPageShown() has to come first, because it loads the patches and
// empties the measured list. addMeasurement() returns false both when a run completes and when it
// stops early, so the tests tell these apart by the measured list, the log and the recorded boxes.
const auto* const application = addQtApplication<QApplication>("DisplayPages_tests");

// Records the boxes instead of showing them.
struct RecordedBoxes : MessageBoxPromptService {
    // Becomes the prompt service for the whole process while it lives, so it must be created
    // before the calls that may prompt.
    RecordedBoxes() { PromptService::setInstance(this); }
    ~RecordedBoxes() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        icons << icon;
        // Answering at once keeps a test from waiting on a modal box.
        return QMessageBox::Ok;
    }
    QStringList texts;
    QList<QMessageBox::Icon> icons;
};

// An sRGB display profile with a luminance tag of (95.05, 100, 108.9) cd/m2 and an identity 'chad'.
QString writeDisplayProfile(const QString& folder)
{
    const QString path = folder + QStringLiteral("/display.icc");
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsCIEXYZ luminance = { 95.05, 100.0, 108.9 };
    cmsWriteTag(profile, cmsSigLuminanceTag, &luminance);
    // An identity matrix leaves XYZ unchanged, so the expected L* follows from the reading's Y and
    // the white's Y of 100 alone.
    cmsFloat64Number identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    cmsWriteTag(profile, cmsSigChromaticAdaptationTag, identity);
    // Must come before the close, which releases the handle and the tags held in it.
    cmsSaveProfileToFile(profile, path.toLocal8Bit().constData());
    cmsCloseProfile(profile);
    return path;
}

PatchList_t references(int n)
{
    // Each patch gets its own colours so that a row or a shown colour can be traced to its index:
    // i = 2 gives RGB 235, 128, 20 and Lab 88, 2, -2. Red and blue stay within 0 to 255 only up to
    // i = 25; the longer lists serve the time estimate, where just the count matters.
    PatchList_t list;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(ZVCT::RgbColorValue(255 - 10 * i, 128, 10 * i));
        patch.addTargetColor(new ZVCT::LabColorValue(
            90 - i, i, -i, ZVIlluminantType(kZVIlluminantD50), ZVObserverType(kZVObserver2Degree)));
        patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(1, 1, 1)); // cleared by the run
        list << patch;
    }
    return list;
}

ZVCT::MeasuredColorValue xyzReading(double X, double Y, double Z)
{
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    value.addColorValue(new ZVCT::XYZColorValue(X, Y, Z));
    return value;
}

double measuredL(const ZVCT::Patch& patch)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    // The emissive lookup must succeed before its pointer is used for the Lab lookup. A miss gives
    // -1, which is outside the L* range and so fails the comparisons instead of passing as black.
    if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured->colorValue(kZVColorSpaceLab, value))
        return -1;
    return value->coordinates().at(0);
}

} // namespace

TEST(DisplayMeasureQAPatchesModel, RunConvertsWithTheProfileWhiteAndDumps)
{
    QTemporaryDir folder;
    DisplayQAReferenceInfo info;
    info.profilePath = writeDisplayProfile(folder.path());
    info.referencePatches = references(3);
    // A leftover result from an earlier run, there to show that onPageShown() drops it.
    info.measurementPatches = references(1);
    DisplayMeasureQAPatchesModel model(&info);
    QStringList messages;
    QObject::connect(&model, &DisplayMeasureQAPatchesModel::sgStatusMessage, [&](const QString& m) { messages << m; });

    model.onPageShown();
    EXPECT_TRUE(info.measurementPatches.isEmpty());
    ASSERT_EQ(model.patches().size(), 3);
    ZVCT::MeasuredColorValue* measured = nullptr;
    EXPECT_FALSE(model.patches().first().measuredColor(eIlluminationEmissive, measured));
    EXPECT_EQ(model.nextPatchColor(), QColor(255, 128, 0));

    // Opened before the first reading so that the dump written at the end of the run falls within
    // what it reports.
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    // The white itself, a mid grey, and a reading brighter than the white (L* clamped to 100).
    EXPECT_TRUE(model.addMeasurement(xyzReading(95.05, 100, 108.9)));
    EXPECT_EQ(model.nextPatchColor(), QColor(245, 128, 10));
    EXPECT_TRUE(model.addMeasurement(xyzReading(19.0, 20.0, 21.8)));
    // False because this third reading fills the last of three patches; the conversion has run by
    // the time the call returns.
    EXPECT_FALSE(model.addMeasurement(xyzReading(114.06, 120, 130.68)));

    ASSERT_EQ(info.measurementPatches.size(), 3);
    EXPECT_NEAR(measuredL(info.measurementPatches.at(0)), 100.0, 0.05);
    // Y / Yn = 20 / 100 = 0.2, whose cube root is 0.5848, and 116 * 0.5848 - 16 = 51.84.
    EXPECT_NEAR(measuredL(info.measurementPatches.at(1)), 51.84, 0.2);
    // Unclamped, Y / Yn = 1.2 would give about 107.3. The clamp yields 100 itself, hence the exact
    // comparison.
    EXPECT_DOUBLE_EQ(measuredL(info.measurementPatches.at(2)), 100.0);
    ASSERT_EQ(info.profileWhite.size(), 3);
    EXPECT_NEAR(info.profileWhite[1], 100.0, 0.01);
    EXPECT_EQ(info.chromaticAdaptation.size(), 9);
    // Two messages: the last reading ends the run instead.
    EXPECT_EQ(messages.size(), 2);

    const QString dump = log.added();
    for (const char* header : { "----------Reference Labs------------------- \n",
             "----------Reference RGBS------------------- \n", "----------Measured XYZ values------------------- \n",
             "----------Measured lab values------------------- \n",
             "----------Measured RGB values------------------- \n" })
        EXPECT_TRUE(dump.contains(QLatin1String(header))) << header;
    // Rows are numbered from 0, so row 2 is the third patch.
    EXPECT_TRUE(dump.contains(QStringLiteral("2\t235\t128\t20\n")));
    EXPECT_TRUE(dump.contains(QStringLiteral("1\t19\t20\t21.8\n")));
    EXPECT_TRUE(dump.contains(QStringLiteral("2\t88\t2\t-2\n")));

    // A reading after the end, or with no reference patches, belongs to no patch.
    info.referencePatches.clear();
    model.onPageShown();
    EXPECT_FALSE(model.addMeasurement(xyzReading(1, 1, 1)));
    EXPECT_TRUE(info.measurementPatches.isEmpty());
    LogFileWatch empty(QStringLiteral("DisplayLogger.txt"));
    // With no patch to show, the colour falls back to black and the log says why.
    EXPECT_EQ(model.nextPatchColor(), QColor(Qt::black));
    EXPECT_TRUE(empty.contains(QStringLiteral("Not enough patches in the list or the index is wrong.")));
}

TEST(DisplayMeasureQAPatchesModel, RemainingTimeByInstrumentEstimate)
{
    struct Case {
        const char* instrument;
        int patches;
        QString first;
    };
    // The first reading leaves n - 1 patches to time. With 4 patches on the 900 ms instrument that
    // is 3 * 900 = 2700 ms, well under a minute. The unknown device has no estimate, so even 399
    // remaining patches report less than a minute.
    const Case cases[] = {
        { "Lumivar", 4, QStringLiteral("Less than 1 minute remaining...") },
        { "Spectrel", 40, QStringLiteral("Approximately 2 minutes remaining...") },
        { "Lumivar", 200, QStringLiteral("Approximately 3 minutes remaining...") }, // 199 * 900 / 60000 = 2.98
        { "Unknown device", 400, QStringLiteral("Less than 1 minute remaining...") },
    };
    for (const Case& c : cases) {
        DeviceSettings::resetForTests();
        // Set before the model is constructed, so the name is in place whenever the model looks it
        // up.
        DeviceSettings::instance()->setDefaultDisplayDeviceName(QLatin1String(c.instrument));
        DisplayQAReferenceInfo info;
        info.referencePatches = references(c.patches);
        DisplayMeasureQAPatchesModel model(&info);
        QStringList messages;
        QObject::connect(
            &model, &DisplayMeasureQAPatchesModel::sgStatusMessage, [&](const QString& m) { messages << m; });
        model.onPageShown();
        ASSERT_TRUE(model.addMeasurement(xyzReading(10, 10, 10)));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first(), c.first) << c.instrument << " " << c.patches;
    }
    // The settings are a shared instance; without this the last device name would carry over into
    // later tests.
    DeviceSettings::resetForTests();
}

TEST(DisplayMeasureQAPatchesModel, StopsLeaveTheMeasuredListEmpty)
{
    QTemporaryDir folder;
    RecordedBoxes boxes;
    DisplayQAReferenceInfo info;
    info.referencePatches = references(2);
    DisplayMeasureQAPatchesModel model(&info);

    // No profile to read: one critical box, nothing converted.
    info.profilePath = folder.path() + QStringLiteral("/missing.icc");
    model.onPageShown();
    model.addMeasurement(xyzReading(95, 100, 108));
    // The second of two readings ends the run, and only then is the profile needed for the
    // conversion.
    EXPECT_FALSE(model.addMeasurement(xyzReading(95, 100, 108)));
    // Must be an ASSERT, since first() below may not be called on an empty list.
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.icons.first(), QMessageBox::Critical);
    EXPECT_TRUE(
        boxes.texts.first().startsWith(QStringLiteral("Failed to read the Luminance tag from the display profile")));
    EXPECT_TRUE(info.measurementPatches.isEmpty());

    // A reading with neither XYZ nor spectral values stops the conversion.
    info.profilePath = writeDisplayProfile(folder.path());
    model.onPageShown();
    // A usable reading comes first, to show that one bad reading discards the whole run and not
    // just its own patch.
    model.addMeasurement(xyzReading(95, 100, 108));
    ZVCT::MeasuredColorValue labOnly(eIlluminationEmissive, nullptr);
    labOnly.addColorValue(
        new ZVCT::LabColorValue(50, 0, 0, ZVIlluminantType(kZVIlluminantD50), ZVObserverType(kZVObserver2Degree)));
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(model.addMeasurement(labOnly));
    EXPECT_TRUE(log.contains(QStringLiteral("Neither spectrals nor XYZ data available")));
    // The stop comes before the dump, so not even the reference table is written.
    EXPECT_FALSE(log.contains(QStringLiteral("----------Reference Labs")));
    EXPECT_TRUE(info.measurementPatches.isEmpty());
    // Still the single box from the missing profile: this stop is reported in the log only.
    EXPECT_EQ(boxes.texts.size(), 1);
}

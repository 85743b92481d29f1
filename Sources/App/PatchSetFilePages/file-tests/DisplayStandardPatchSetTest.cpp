/*
 * Tests how a display standard's patch set is filled from the built-in chart, a chart file, a
 * reference measurement or a user's CGATS data set, and how a control wedge is matched to measured
 * patches. The tests share one generator of CMYK patches: charts keep its order while references
 * and data sets are written reversed, so a match by position would give the wrong colours. The
 * fixture opens a logging session and a display QA workflow before each test, then removes the
 * chart files and ends the session. Failures are checked through return values, log lines and the
 * reason text meant for the user.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "AssetFileTestSession.h"
#include "CmykColorValue.h"
#include "Cxf3MeasurementFile1_1.h"
#include "DataAnalysisModel.h"
#include "DisplayStandardPatchSetModel.h"
#include "KaleonString.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "MeasuredColorValue.h"
#include "OkPrompts.h"
#include "PrinterOptionTables.h"
#include "QtTestApplication.h"
#include "ReaderWarmUp.h"
#include "ReferenceQASettingsModel.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "SyntheticPrint.h"
#include "TestChartInfo.h"
#include "WorkflowPages.h"
#include "WorkspaceUtilities.h"

namespace {

// The initialiser runs during static initialisation, ahead of the tests; nothing here reads the
// pointer afterwards.
const auto* const environment = addQtApplication<QApplication>("PatchSetFilePages_tests");

QString displayProfile()
{
    // The directory macro must expand to a string literal, since it is joined to the file name at
    // compile time.
    return QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc");
}

// A control strip of n CMYK patches.
QList<ZVCT::Patch> stripPatches(int n)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        // 101 is prime and divides none of the factors 17, 7 and 29, so each of the first three
        // inks stays distinct over 101 patches and a CMYK target names exactly one patch. Patch 3,
        // for example, is 51, 21, 87, 3.
        patch.addTargetColor(new ZVCT::CmykColorValue(
            QVector<double> { double((i * 17) % 101), double((i * 7) % 101), double((i * 29) % 101), double(i % 5) }));
        patches.append(patch);
    }
    return patches;
}

// Gives strip patch i a curve of 36 samples between 0.06 and 0.86. The patch index shifts the
// cosine, so a measurement handed to the wrong patch can be told by its colour. For i = 0 the
// first sample is 0.06 + 0.8 * cos(0.25), about 0.835.
QVector<double> spectrum(int i)
{
    QVector<double> samples(36);
    for (int k = 0; k < 36; ++k)
        samples[k] = 0.06 + 0.8 * std::fabs(std::cos(0.25 * (i + 1) + 0.04 * k));
    return samples;
}

class DisplayStandardPatchSetTest : public ::testing::Test {
protected:
    // The handle count is taken after the warm-up, so that the handle the reader keeps is part of
    // the baseline passed on in TearDown. A failed assertion here skips the test body, yet
    // TearDown still runs.
    void SetUp() override
    {
        log = AssetFileTestSession::begin(lines, prompts);
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowDisplayQA));
        ASSERT_TRUE(warmUpMeasurementReader());
        handles = KLTestLiveHandleCount();
        WorkflowPages::instance().dataAnalysisModel = &analysis;
    }
    void TearDown() override
    {
        // The pages object outlives the fixture, so its pointer to the member analysis is cleared
        // before that member is destroyed.
        WorkflowPages::instance().dataAnalysisModel = nullptr;
        // The tests write charts for types 0 and 1. A chart 0 left behind would break the test
        // that expects it to be missing.
        for (int type : { 0, 1 })
            QFile::remove(DisplayStandardPatchSetModel::standardChartPath(type));
        AssetFileTestSession::end(log, lines, handles);
    }

    // The standard's chart file of n patches, as the patch-set writer leaves it.
    void writeStandardChart(int n, int type = 0)
    {
        // A failed assertion leaves only this helper, not the calling test, so the callers assert
        // on the load that follows.
        Cxf3PatchSetFile1_1 writer(ZVCT::ColorToolsLogger::getStream(0));
        QList<ZVCT::Patch> patches = stripPatches(n);
        KaleonString target(Cxf3PatchSetFile::kTarget);
        ASSERT_TRUE(writer.addTargetColors(target, kZVColorSpaceCMYK, patches));
        ASSERT_TRUE(writer.write(DisplayStandardPatchSetModel::standardChartPath(type)));
    }

    // A reference measurement of the strip's patches in reverse order, measured under M1.
    void writeReference(const QString& name, int n)
    {
        TestChartInfo chart;
        chart.setColorSpace(TestChartColorSpaceCMYK);
        chart.setMeasurementDevice(1);
        chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowDisplayQA);
        QList<ZVCT::Patch> patches = stripPatches(n);
        std::reverse(patches.begin(), patches.end());
        // After the reversal, position i holds strip patch n - 1 - i, so the spectrum is chosen by
        // that index: with 50 patches, position 0 holds strip patch 49 and gets spectrum(49).
        for (int i = 0; i < patches.size(); ++i)
            addSpectrum(patches[i], eIlluminationM1, spectrum(n - 1 - i));
        chart.setPatches(patches, QStringLiteral("All"));
        std::unique_ptr<Cxf3MeasurementFile> out(
            Cxf3MeasurementFile::createForSave(DisplayStandardPatchSetModel::referenceFilePath(name), true, 3));
        // The cast gives null both for no file and for another file class, so one check covers
        // both.
        auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
        ASSERT_TRUE(writer && writer->saveChartAndWrite(chart, {}));
    }

    LogStream* log = nullptr;
    LogLines lines;
    OkPrompts prompts;
    long handles = 0;
    // A new fixture is made for each test, so no condition selected by an earlier test carries
    // over.
    DataAnalysisModel analysis { nullptr, nullptr, nullptr, nullptr };
};

// Both type numbers load the same built-in chart without a reference, so hasReferences must turn
// from true to false and the page is told at once, with a single signal.
TEST_F(DisplayStandardPatchSetTest, TheBuiltInChartGivesTwentyFourEmissiveReferencesWithDisplayTargets)
{
    for (int type : { 4, 5 }) {
        DisplayStandardPatchSetModel model;
        model.setTargetColorProfilePath(displayProfile());
        QSignalSpy changed(&model, &BasePatchSetModel::sgPatchesChanged);
        bool hasReferences = true;
        ASSERT_TRUE(model.loadStandardFile(type, hasReferences)) << type;
        EXPECT_FALSE(hasReferences);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(model.patchSetName(), QStringLiteral("Mosaix\u00AE 24 Patch"));
        ASSERT_EQ(model.patches().size(), 24);
        for (const ZVCT::Patch& patch : model.patches()) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            ASSERT_TRUE(patch.measuredColor(eIlluminationEmissive, measured) && measured);
            ZVCT::ColorValue* value = nullptr;
            EXPECT_TRUE(measured->colorValue(kZVColorSpaceSpectral, value) && value);
            EXPECT_TRUE(measured->colorValue(kZVColorSpaceLab, value) && value);
            // There is one target, and the next check shows that it is RGB: the Lab values sit in
            // the emissive measurement, not in a second target.
            EXPECT_EQ(patch.targetColors().size(), 1);
            EXPECT_TRUE(patch.targetColor(kZVColorSpaceRGB, value) && value);
        }
        // Resource order: the white patch (19th) is the lightest, the black (24th) the darkest.
        auto lightness = [&](int i) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            ZVCT::ColorValue* lab = nullptr;
            model.patches()[i].measuredColor(eIlluminationEmissive, measured);
            measured->colorValue(kZVColorSpaceLab, lab);
            return lab->coordinates().value(0);
        };
        // Indices count from 0, so 18 and 23 are the 19th and 24th patches. The tolerance of 3
        // accepts L* from 92 to 98 and from 17 to 23.
        EXPECT_NEAR(lightness(18), 95.0, 3.0);
        EXPECT_NEAR(lightness(23), 20.0, 3.0);
        EXPECT_EQ(analysis.getSelectedMeasurementCondition(2), eIlluminationEmissive);
    }
}

// Covers both an unset profile path and one whose file does not exist.
TEST_F(DisplayStandardPatchSetTest, WithoutADisplayProfileNoStreamIsOpenedAndTheListIsEmpty)
{
    for (const QString& profile : { QString(), QStringLiteral("/nowhere/display.icc") }) {
        DisplayStandardPatchSetModel model;
        // Two patches are put in first, so an empty list afterwards shows that the failed load
        // cleared them.
        model.setPatches(stripPatches(2), QStringLiteral("before"));
        model.setTargetColorProfilePath(profile);
        LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
        // Counted once the model exists, so that only handles left open by the load can change the
        // number.
        const long before = KLTestLiveHandleCount();
        EXPECT_FALSE(model.loadCheckerChart());
        EXPECT_EQ(KLTestLiveHandleCount(), before);
        EXPECT_TRUE(model.patches().isEmpty());
        EXPECT_EQ(displayLog.errors(),
            QStringList { QStringLiteral("No display profile active for DisplayName: %1").arg(profile) });
    }
}

// A profile the chart's Lab values cannot be converted through (here an abstract Lab profile, no
// display's): no patches, and the reason the page tells the user names the profile.
TEST_F(DisplayStandardPatchSetTest, AProfileTheChartCannotBeConvertedThroughIsToldToTheUser)
{
    const QString abstract = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/Lab-Profile.icm");
    DisplayStandardPatchSetModel model;
    model.setTargetColorProfilePath(abstract);
    LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
    // Starts as true, so the false expected below must have been written by the load even though
    // it fails.
    bool hasReferences = true;
    QString reason;
    EXPECT_FALSE(model.loadStandardFile(DisplayStandardPatchSetModel::kMosaixStandard, hasReferences, &reason));
    EXPECT_FALSE(hasReferences);
    EXPECT_TRUE(model.patches().isEmpty());
    EXPECT_EQ(reason,
        QStringLiteral("The colours of the chart cannot be converted through the display's profile %1, so the "
                       "display cannot be checked with it.")
            .arg(abstract));
    EXPECT_EQ(displayLog.errors(),
        QStringList { QStringLiteral("Error converting Lab to device: %1; ProfileName: %2")
                          .arg(DisplayStandardPatchSetModel::kMosaixResource, abstract) });
}

// A refused number is still remembered as the standard type and reports hasReferences as true,
// until resetStandard puts the built-in standard back.
TEST_F(DisplayStandardPatchSetTest, StandardNumbersOutsideTheTableAreRefused)
{
    DisplayStandardPatchSetModel model;
    for (int type : { 6, -1 }) {
        LogFileWatch mainLog;
        bool hasReferences = false;
        EXPECT_FALSE(model.loadStandardFile(type, hasReferences));
        EXPECT_TRUE(hasReferences);
        EXPECT_EQ(model.standardType(), type);
        EXPECT_EQ(mainLog.errors(), QStringList { QStringLiteral("Unsupported standardPatchSetType") });
    }
    model.resetStandard();
    EXPECT_EQ(model.standardType(), DisplayStandardPatchSetModel::kMosaixStandard);
}

// The signal count tells the stages apart: 1 after a reference without a chart, still 1 after the
// chart alone, 2 after the match and 3 after a match that fails.
TEST_F(DisplayStandardPatchSetTest, AStandardsChartWaitsForItsReferenceBeforeThePageSeesIt)
{
    DisplayStandardPatchSetModel model;
    model.setTargetColorProfilePath(displayProfile());
    QSignalSpy changed(&model, &BasePatchSetModel::sgPatchesChanged);
    bool hasReferences = false;

    LogFileWatch missing;
    // No chart file has been written yet. The load fails with a log line and no prompt, but
    // hasReferences still becomes true, because this type takes its colours from a reference.
    EXPECT_FALSE(model.loadStandardFile(0, hasReferences));
    EXPECT_TRUE(hasReferences);
    EXPECT_EQ(missing.errors(),
        QStringList { QStringLiteral("Error opening stream from file: %1")
                          .arg(DisplayStandardPatchSetModel::standardChartPath(0)) });
    EXPECT_TRUE(prompts.texts.isEmpty());

    // Before any chart the match fails, and the page is still told.
    writeReference(QStringLiteral("Strip Reference"), 50);
    EXPECT_FALSE(model.loadReferenceFile(QStringLiteral("Strip Reference")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model.patches().isEmpty());

    writeStandardChart(50);
    ASSERT_TRUE(model.loadStandardFile(0, hasReferences));
    EXPECT_EQ(model.standardPatches().size(), 50);
    // The chart is held apart in standardPatches and does not reach patches until a reference is
    // matched to it.
    EXPECT_TRUE(model.patches().isEmpty());
    EXPECT_EQ(changed.count(), 1);

    ASSERT_TRUE(model.loadReferenceFile(QStringLiteral("Strip Reference")));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.patchSetName(), QStringLiteral("Strip Reference"));
    ASSERT_EQ(model.patches().size(), 50);
    // Each standard patch got its partner's measurement, whatever the reference's order.
    for (int i = 0; i < 50; ++i) {
        const ZVCT::Patch& patch = model.patches()[i];
        ZVCT::ColorValue* cmyk = nullptr;
        ZVCT::ColorValue* rgb = nullptr;
        ZVCT::MeasuredColorValue* measured = nullptr;
        ASSERT_TRUE(patch.targetColor(kZVColorSpaceCMYK, cmyk) && cmyk);
        ASSERT_TRUE(patch.targetColor(kZVColorSpaceRGB, rgb) && rgb);
        ASSERT_TRUE(patch.measuredColor(eIlluminationM1, measured) && measured);
        ZVCT::LabColorValue lab;
        ASSERT_TRUE(measured->convertToDefaultLab(lab));
        // The expected colour is built from the strip index, not read back from the reference. The
        // 36 samples start at 380 in steps of 10, so the last is at 730. A lightness equal within
        // 0.01 ties patch i to its own spectrum.
        ZVCT::SpectralColorValue expected(spectrum(i), ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA);
        ZVCT::LabColorValue expectedLab;
        ASSERT_TRUE(expected.convertTo(expectedLab, kZVIlluminantD50, kZVObserver2Degree));
        EXPECT_NEAR(lab.coordinates()[0], expectedLab.coordinates()[0], 0.01) << i;
    }
    // Data set B takes the reference's condition.
    EXPECT_NE(analysis.getSelectedMeasurementCondition(2), eIlluminationUnknown);

    // A reference that lacks a patch of the chart leaves the shown set as it was.
    writeReference(QStringLiteral("Short Reference"), 49);
    // The short reference holds strip patches 0 to 48, so the chart's patch 49 finds no partner.
    // The old name and patches stay, but the signal is still sent.
    EXPECT_FALSE(model.loadReferenceFile(QStringLiteral("Short Reference")));
    EXPECT_EQ(model.patchSetName(), QStringLiteral("Strip Reference"));
    EXPECT_EQ(model.patches().size(), 50);
    EXPECT_EQ(changed.count(), 3);
}

// A printing condition's data set as its user brings it: the strip's n patches in reverse order,
// each with L* 20 + its strip index; source the measurement-source line, or none.
QByteArray conditionDataSet(int n, const char* source)
{
    QByteArray text = "CGATS.17\nORIGINATOR \"Press room\"\n";
    if (source)
        text += QByteArray("MEASUREMENT_SOURCE \"") + source + "\"\n";
    // The nine fields are two sample labels, four CMYK and three Lab columns; each row below must
    // fill them in this order.
    text += "NUMBER_OF_FIELDS 9\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A "
            "LAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS "
        + QByteArray::number(n) + "\nBEGIN_DATA\n";
    const QList<ZVCT::Patch> strip = stripPatches(n);
    // Walks from the last strip patch to the first while the sample numbers rise. For n = 50 the
    // first row is patch 49: 1 A1 25 40 7 4 69 1.5 -2.
    for (int i = n - 1; i >= 0; --i) {
        ZVCT::ColorValue* cmyk = nullptr;
        strip[i].targetColorByIndex(0, cmyk);
        text += QByteArray::number(n - i) + " A" + QByteArray::number(n - i);
        for (double v : cmyk->coordinates())
            text += ' ' + QByteArray::number(v);
        text += ' ' + QByteArray::number(20 + i) + " 1.5 -2\n";
    }
    return text + "END_DATA\n";
}

// The printing conditions whose data this build does not carry: the user's CGATS data set of the
// condition's name in the reference folder stands in, and every refusal says what is missing or
// wrong.
TEST_F(DisplayStandardPatchSetTest, AConditionWithoutBuiltInDataTakesTheUsersCgatsDataSet)
{
    DisplayStandardPatchSetModel model;
    model.setTargetColorProfilePath(displayProfile());
    writeStandardChart(50, 1);
    bool hasReferences = false;
    ASSERT_TRUE(model.loadStandardFile(1, hasReferences));
    const QString folder = WorkspaceUtilities::getReferenceMeasurementsFolder(TestChartColorSpaceCMYK);
    const QString dataSet = folder + QStringLiteral("FOGRA51.txt");
    ASSERT_EQ(
        DisplayStandardPatchSetModel::userReferenceFileName(QStringLiteral("FOGRA51")), QStringLiteral("FOGRA51.txt"));
    // The data set stands in only for a missing measurement file, so a file of the condition's
    // name would keep the cases below from testing it.
    ASSERT_FALSE(QFileInfo::exists(DisplayStandardPatchSetModel::referenceFilePath(QStringLiteral("FOGRA51"))));
    const char* const d50 = "Illumination=D50 ObserverAngle=2 WhiteBase=Abs Filter=no";
    // The 49-row set leaves out strip patch 49. The value that is no number lands in every row,
    // because replace changes all matches.
    const struct {
        const char* what;
        QByteArray text; // empty: no file
        bool accepted;
        QString reason;
    } cases[] = {
        { "no data set", {}, false,
            QStringLiteral("The reference data of FOGRA51 does not come with this program: place its CGATS data set "
                           "\"FOGRA51.txt\" in the folder %1.")
                .arg(QDir::toNativeSeparators(folder)) },
        { "the chart's patches", conditionDataSet(50, d50), true, QString() },
        { "a patch of the chart missing", conditionDataSet(49, d50), false,
            QStringLiteral("The CGATS data set %1 of FOGRA51 does not hold every patch of the chart.").arg(dataSet) },
        { "a value that is no number", conditionDataSet(50, d50).replace(" 1.5 -2\n", " x -2\n"), false,
            QStringLiteral("The CGATS data set %1 of FOGRA51 cannot be read.").arg(dataSet) },
        { "no measurement condition", conditionDataSet(50, nullptr), false,
            QStringLiteral("The CGATS data set %1 of FOGRA51 does not state its measurement condition.").arg(dataSet) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears any earlier file, so that a case with empty text really runs without one.
        QFile::remove(dataSet);
        if (!c.text.isEmpty()) {
            // The file object ends with this block, which flushes and closes it before the model
            // reads the data set.
            QFile file(dataSet);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.text);
        }
        // A marker value: a refusal has to overwrite it and a success has to leave it alone.
        QString reason = QStringLiteral("unset");
        EXPECT_EQ(model.loadReferenceFile(QStringLiteral("FOGRA51"), &reason), c.accepted);
        EXPECT_EQ(reason, c.accepted ? QStringLiteral("unset") : c.reason);
        if (!c.accepted)
            continue;
        EXPECT_EQ(model.patchSetName(), QStringLiteral("FOGRA51"));
        ASSERT_EQ(model.patches().size(), 50);
        // Each patch of the chart took its partner's Lab, whatever the data set's order.
        for (int i : { 0, 17, 49 }) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            ZVCT::LabColorValue lab;
            // The D50 source line without a filter must be found under M0, with the Lab value as
            // written: patch 17 carries L* 37.
            ASSERT_TRUE(model.patches()[i].measuredColor(eIlluminationM0, measured) && measured);
            ASSERT_TRUE(measured->convertToDefaultLab(lab));
            EXPECT_NEAR(lab.coordinates()[0], 20 + i, 1e-6) << i;
        }
    }
    QFile::remove(dataSet);

    // A name that is none of the standard's conditions is never looked for as a data set.
    QFile mine(folder + QStringLiteral("Mine.txt"));
    // The content is the same as in the accepted case, so the refusal comes from the name. The
    // reason stays empty and the log names the measurement file instead.
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write(conditionDataSet(50, d50));
    // Closed before the load, so that the text is on disk and not still in the write buffer.
    mine.close();
    LogFileWatch mainLog;
    QString reason;
    EXPECT_FALSE(model.loadReferenceFile(QStringLiteral("Mine"), &reason));
    EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
    EXPECT_EQ(mainLog.errors(),
        QStringList { QStringLiteral("Error opening stream from file: %1")
                          .arg(DisplayStandardPatchSetModel::referenceFilePath(QStringLiteral("Mine"))) });
    QFile::remove(mine.fileName());
}

TEST_F(DisplayStandardPatchSetTest, OutsideTheQAWorkflowsTheDataAnalysisIsLeftAlone)
{
    // The fixture started a display QA workflow. After this switch the same load still succeeds
    // but selects no condition for data set B.
    WorkflowModel::setCurrentWorkflowType(eWorkflowDisplayProfile, 0);
    DisplayStandardPatchSetModel model;
    model.setTargetColorProfilePath(displayProfile());
    ASSERT_TRUE(model.loadCheckerChart());
    EXPECT_EQ(analysis.getSelectedMeasurementCondition(2), eIlluminationUnknown);
}

// Checks the minimum size, then the kind of target, then the search that gives each wedge patch
// its partner's measurement.
TEST_F(DisplayStandardPatchSetTest, TheWedgeMatchFindsPartnersByCmykTargetAndGoesOnPastAMissingOne)
{
    ReferenceQASettingsModel reference(nullptr, nullptr, nullptr);
    QList<ZVCT::Patch> measured = stripPatches(50);
    for (int i = 0; i < measured.size(); ++i)
        addSpectrum(measured[i], eIlluminationM2, spectrum(i));

    {
        LogFileWatch mainLog;
        // 47 patches alone would meet the minimum of 46; the two skipped ones bring the wedge
        // below it.
        QList<ZVCT::Patch> small = stripPatches(47);
        // With two patches skipped 45 are left: too few to tell anything.
        EXPECT_FALSE(reference.matchWedgeToReference(small, measured, { { 0, 0 }, { 1, 1 } }));
        EXPECT_EQ(mainLog.errors(),
            QStringList {
                QStringLiteral("Control wedge (45 patches) is smaller than the minimum required (46 patches).") });
    }
    {
        LogFileWatch mainLog;
        // 48 patches pass the size check, so it is the RGB target on the last one that makes the
        // match fail.
        QList<ZVCT::Patch> wedge = stripPatches(48);
        wedge[47].clearTargets();
        wedge[47].addTargetColor(new ZVCT::RgbColorValue(1, 2, 3));
        EXPECT_FALSE(reference.matchWedgeToReference(wedge, measured));
        EXPECT_EQ(mainLog.errors(), QStringList { QStringLiteral("Target is not CMYK.") });
    }
    QList<ZVCT::Patch> wedge = stripPatches(48);
    // No strip patch has the new target: the only one with cyan 1 is patch 6, which is 1, 42, 73,
    // 1.
    wedge[3].clearTargets();
    wedge[3].addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 1, 2, 3, 4 }));
    LogFileWatch mainLog;
    EXPECT_FALSE(reference.matchWedgeToReference(wedge, measured));
    // The line counts the misses (this is the first), whatever the wedge index.
    EXPECT_TRUE(mainLog.contains(QStringLiteral(": 1. Control wedge patch not found in reference. Target: 1 2 3 4.")));
    ZVCT::MeasuredColorValue* taken = nullptr;
    // A patch without a partner gets no measurement, and that one miss makes the whole call return
    // false.
    EXPECT_FALSE(wedge[3].measuredColor(eIlluminationM2, taken));
    // The walk went on past the missing patch.
    EXPECT_TRUE(wedge[47].measuredColor(eIlluminationM2, taken) && taken);
    // Skipping patch 3 leaves 47 patches, still enough, and with the only miss left out the same
    // wedge matches.
    EXPECT_TRUE(reference.matchWedgeToReference(wedge, measured, { { 3, 3 } }));
}

} // namespace

// The input-profile build on a synthetic scan: the written profile as LittleCMS reads it, the
// version choice, the patch table in the scanner log, the engine's failures, the figures and the
// scan-quality verdicts.
#include <algorithm>
#include <string>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>

#include <lcms2.h>

#include "Kaleon/KLTesting.h"
#include "LogFileWatch.h"
#include "RgbColorValue.h"
#include "ScannerIccProfileView.h"
#include "ScannerProfileWorkflow.h"
#include "ScannerWorkflowSupport.h"
#include "VelquorSettings.h"

using namespace ScannerTest;

namespace {
// Initialised at namespace scope, so the application is registered before any test body runs. It
// is a QApplication because one test builds a widget page, and Qt widgets cannot exist without
// one.
const auto* const environment = addQtApplication<QApplication>("ScannerWorkflows_tests");

// Adds a common starting point to the extraction fixture: a scan whose patches already have their
// reference values, ready to build from.
class ScannerProfileBuildTest : public ExtractedScanFixture {
protected:
    void TearDown() override
    {
        // GoogleTest runs TearDown even after an ASSERT has left the test early, so a failure
        // armed but not yet used up is dropped here rather than met by a later test.
        KLTestClearFailures();
        ExtractedScanFixture::TearDown();
    }
    // Extraction has to come first, because loading a reference pairs its values with the patches
    // already in the workflow. The result is a bool since ASSERT macros need a void function;
    // callers wrap the call in ASSERT_TRUE.
    bool pairedScan()
    {
        SyntheticScan::Options options;
        SyntheticScan::Scan scan;
        if (!extract(options, scan))
            return false;
        // The reference is written from the values of the scan just made, as kind 2, the kind a
        // default scan has. The && chain stops at the first failure, so a file that was not
        // written is never loaded.
        const QString reference = dir.filePath(QStringLiteral("reference.txt"));
        QString error;
        return SyntheticScan::writeReference(reference, 2, scan)
            && workflow->referenceModel.loadReferenceFile(reference, error) && workflow->isReadyToBuildProfile();
    }
};

} // namespace

TEST_F(ScannerProfileBuildTest, BuildsAnInputProfileOfTheChosenVersion)
{
    ASSERT_TRUE(pairedScan());
    struct Row {
        const char* setting;
        double version;
    };
    // No setting, or a text without a "2", builds version 4.
    for (const Row& row : { Row { nullptr, 4.3 }, Row { "Version 2", 2.1 }, Row { "Version 4 (default)", 4.3 } }) {
        SCOPED_TRACE(row.setting ? row.setting : "(none)");
        if (row.setting)
            VelquorSettings::instance()->setValue(QStringLiteral("Scanner Icc Version"), QLatin1String(row.setting));
        else
            VelquorSettings::instance()->remove(QStringLiteral("Scanner Icc Version"));
        // Runs after the setting is changed, so the row's version is in place before the build.
        // The patches were paired once before the loop and have to survive this call, as no row
        // pairs them again.
        workflow->initialize();
        const QString path = dir.filePath(QStringLiteral("Scanner.icc"));
        LogFileWatch log(QStringLiteral("ScannerLogger.txt"));
        int status = -1;
        ASSERT_TRUE(workflow->createInputProfile(path, status)) << log.added().toStdString();
        // A build that returns true may leave 0 or 79 here, so the return value, not a zero
        // status, tells whether a profile was made. The starting -1 shows that the status was
        // written.
        EXPECT_TRUE(status == 0 || status == 79) << status;
        EXPECT_TRUE(workflow->inputProfile);
        EXPECT_TRUE(log.contains(QStringLiteral("ID\tR\tG\tB\t\tL\ta\tb\t\tRow\tColumn")));
        EXPECT_TRUE(log.contains(QStringLiteral("(0)\t")));
        // In the header a double tab stands before Row, so this matches a line with -2 as both its
        // row and its column.
        EXPECT_TRUE(log.contains(QStringLiteral("\t\t-2\t-2")));

        cmsHPROFILE profile = cmsOpenProfileFromFile(path.toUtf8().constData(), "r");
        ASSERT_TRUE(profile);
        EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigInputClass);
        EXPECT_EQ(cmsGetColorSpace(profile), cmsSigRgbData);
        EXPECT_EQ(cmsGetPCS(profile), cmsSigLabData);
        // The tolerance is narrow enough to tell 4.3 from 4.2 or 4.4.
        EXPECT_NEAR(cmsGetProfileVersion(profile), row.version, 0.01);
        // The next row writes to the same path, so the file must be closed first. The checks since
        // the open are EXPECTs, which let a failing row still get here.
        cmsCloseProfile(profile);

        double figure = -1;
        // Called through a local copy: GCC's vptr check misreads a member-pointer call made
        // through a member of the fixture and reports a sound call as an invalid object.
        ScannerProfileWorkflow* const built = workflow;
        // The braced list compiles only while these getters share one signature. percentInGamut
        // must stay last: figure keeps its value after the loop, where the upper limit of 100 is
        // checked, and that limit makes sense only for a percentage.
        for (auto get : { &ScannerProfileWorkflow::averageDeltaEAll, &ScannerProfileWorkflow::averageDeltaECMC,
                 &ScannerProfileWorkflow::averageDeltaEInGamut, &ScannerProfileWorkflow::averageDeltaECMCInGamut,
                 &ScannerProfileWorkflow::percentInGamut }) {
            // Reset for each getter, so one that returns true without writing a figure fails the
            // check below instead of passing on its predecessor's value.
            figure = -1;
            EXPECT_TRUE((built->*get)(figure));
            EXPECT_GE(figure, 0);
        }
        EXPECT_LE(figure, 100);
        // A clean scan of a matching reference is judged sound.
        QString message;
        EXPECT_FALSE(workflow->scanQualityWarning(message));
        EXPECT_TRUE(message.isEmpty());
    }
}

// The build writes a file of a temporary name; the profile's description is the name the user
// gave it (without its suffix), read back by LittleCMS; without a name it is the generic one.
TEST_F(ScannerProfileBuildTest, TheProfilesDescriptionIsTheNameTheUserGave)
{
    ASSERT_TRUE(pairedScan());
    const struct {
        const char* given;
        const wchar_t* description;
    } cases[] = {
        { "Flatbed Ümit 2.icc", L"Flatbed Ümit 2" },
        { "Studio scanner.ICM", L"Studio scanner" },
        { "No suffix", L"No suffix" },
        { "", L"Scanner profile" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // The name reaches the build through this field alone. The path is the same in each case,
        // so a description taken from the file name would read velquor-build-XXXXXX and fail.
        workflow->profileName = QString::fromUtf8(c.given);
        workflow->prepareInputProfile();
        const QString path = dir.filePath(QStringLiteral("velquor-build-XXXXXX.icc"));
        int status = -1;
        ASSERT_TRUE(workflow->createInputProfile(path, status));
        cmsHPROFILE profile = cmsOpenProfileFromFile(path.toUtf8().constData(), "r");
        ASSERT_TRUE(profile);
        wchar_t text[256] = {};
        const cmsUInt32Number length
            = cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", text, sizeof text / sizeof text[0]);
        // The text is already copied into the local buffer, so the profile can be closed before
        // the checks.
        cmsCloseProfile(profile);
        EXPECT_GT(length, 0u);
        EXPECT_EQ(std::wstring(text), std::wstring(c.description));
    }
}

// The steps depend on their order: the first needs a workflow that has built nothing, the failed
// builds must come before the first success so that inputProfile is still null, and the last needs
// a finished profile.
TEST_F(ScannerProfileBuildTest, EngineFailuresAndMissingInputs)
{
    // Before any build the figures have no profile.
    LogFileWatch log(QStringLiteral("ScannerLogger.txt"));
    // An arbitrary value that the failed getter must leave alone.
    double value = 7;
    EXPECT_FALSE(workflow->averageDeltaEAll(value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(log.contains(QStringLiteral("No scanner profile.")));
    // A patch without its reference value: false and the status untouched.
    ZVCT::Patch scanned;
    scanned.addTargetColor(ZVCT::RgbColorValue(QVector<double> { 10, 20, 30 }));
    workflow->patches = { scanned };
    int status = 42;
    EXPECT_FALSE(workflow->createInputProfile(dir.filePath(QStringLiteral("x.icc")), status));
    EXPECT_EQ(status, 42);

    // Extraction replaces the hand-made patch, which would otherwise stop the build before it
    // reached the engine.
    ASSERT_TRUE(pairedScan());
    const QString path = dir.filePath(QStringLiteral("Scanner.icc"));
    // Makes the next call of the named engine function fail with 5, which must come back as the
    // status. The failure is used up by that call, so nothing has to be disarmed before the next
    // build.
    KLTestFailNextCall("ZVProfileInputParamsCreate", 5);
    EXPECT_FALSE(workflow->createInputProfile(path, status));
    EXPECT_EQ(status, 5);
    EXPECT_TRUE(log.contains(QStringLiteral("Error calling ZVProfileInputParamsCreate(): 5")));
    EXPECT_FALSE(workflow->inputProfile);

    // Parameter creation succeeds this time, so the build gets as far as the profile call and
    // reports with a different log text.
    KLTestFailNextCall("ZVProfileScannerCreate", 7);
    EXPECT_FALSE(workflow->createInputProfile(path, status));
    EXPECT_EQ(status, 7);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to create profile. Error = 7")));

    // Two builds in a row: the second handle replaces the first, which is released (LSan).
    ASSERT_TRUE(workflow->createInputProfile(path, status));
    ZVInputProfileRef first = workflow->inputProfile;
    ASSERT_TRUE(workflow->createInputProfile(path, status));
    EXPECT_TRUE(workflow->inputProfile);
    EXPECT_NE(workflow->inputProfile, nullptr);
    (void)first;

    // The profile from the build above is needed here; without one the getter would stop at "No
    // scanner profile." and not reach the engine.
    KLTestFailNextCall("ZVInputProfileGetAverageDeltaECMC", 3);
    EXPECT_FALSE(workflow->averageDeltaECMC(value));
    EXPECT_TRUE(log.contains(QStringLiteral("ZVInputProfileGetAverageDeltaECMC() failed. Error = 3.")));
}

TEST_F(ScannerProfileBuildTest, ScanQualityVerdictsInTheirOrder)
{
    QCoreApplication::setApplicationName(QStringLiteral("Velquor"));
    struct Row {
        double highlight, shadow, bumps, initial, maximum;
        const char* start;
    };
    // The first row sits exactly on the limits, 10, 17, 6, 6 and 45, and gives no verdict, so a
    // value must exceed its limit. Three rows break two limits to fix the order: shadow 17.5 wins
    // over 7 bumps, 7 bumps over an initial 7, and an initial 6.5 over a maximum of 50. Negative
    // values raise nothing.
    const Row rows[] = {
        { 10.0, 17, 6, 6, 45, nullptr },
        { 10.01, 0, 0, 0, 0, "Velquor has detected a problem in your scan's highlight areas." },
        { 0, 17.5, 7, 0, 0, "Velquor has detected a problem in your scan's shadow areas." },
        { 0, 0, 7, 7, 0, "Velquor has detected a problem in your scan. Please check the orientation" },
        { 0, 0, 0, 6.5, 50, "Velquor has detected a problem with your scan's color accuracy." },
        { 0, 0, 0, 0, 45.5, "Velquor has detected a color accuracy problem with one or more of your IT8 patches." },
        { -1, -1, -1, -1, -1, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start ? row.start : "none");
        workflow->highlightClipPercent = row.highlight;
        workflow->shadowClipPercent = row.shadow;
        workflow->neutralRampBumps = row.bumps;
        workflow->initialDeltaE = row.initial;
        workflow->maximumInitialDeltaE = row.maximum;
        // Without a verdict the caller's text must stay as it was, which an empty starting string
        // could not show.
        QString message = QStringLiteral("kept");
        EXPECT_EQ(workflow->scanQualityWarning(message), row.start != nullptr);
        if (row.start)
            EXPECT_TRUE(message.startsWith(QLatin1String(row.start))) << message.toStdString();
        else
            EXPECT_EQ(message, QStringLiteral("kept"));
    }
    // The verdicts so far are only returned as text; none of them may open a box.
    EXPECT_TRUE(prompts.texts.isEmpty());
    // Over-exposure alone: its own box, and no verdict for the result page.
    workflow->overexposed = true;
    QString message;
    EXPECT_FALSE(workflow->scanQualityWarning(message));
    // An ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(prompts.texts.size(), 1);
    EXPECT_TRUE(prompts.texts.first().startsWith(QStringLiteral("Velquor has detected that the scanned target might be overexposed.")));
}

// Takes each defect the whole way, from a synthetic image through extraction, pairing and build to
// the text on the result page, where the previous test sets the measured figures by hand.
TEST_F(ScannerProfileBuildTest, EachScanDefectShowsItsOwnMessage)
{
    QCoreApplication::setApplicationName(QStringLiteral("Velquor"));
    enum Defect { None, Highlights, Shadows, Ramp, WrongReference, Damaged };
    struct Row {
        Defect defect;
        const char* start;
    };
    const Row rows[] = {
        { None, nullptr },
        { Highlights, "Velquor has detected a problem in your scan's highlight areas." },
        { Shadows, "Velquor has detected a problem in your scan's shadow areas." },
        { Ramp, "Velquor has detected a problem in your scan. Please check the orientation" },
        { WrongReference, "Velquor has detected a problem with your scan's color accuracy." },
        { Damaged, "Velquor has detected a color accuracy problem with one or more of your IT8 patches." },
    };
    ScannerIccProfileView page(&workflow->scannerProfileModel);
    auto* shown = page.findChild<QLabel*>(QStringLiteral("lblScanResults"));
    auto* box = page.findChild<QWidget*>(QStringLiteral("scanResultsWidget"));
    ASSERT_TRUE(shown && box);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start ? row.start : "clean");
        // Fresh options for each row, so a defect does not carry over into the next scan.
        SyntheticScan::Options options;
        if (row.defect == Highlights)
            options.whitePoint = 185;
        if (row.defect == Shadows)
            options.blackPoint = 75;
        // The scanned ramp's steps out of their reference's order.
        if (row.defect == Ramp)
            options.swappedRampSteps = true;
        // A dark patch near the end of the grid, scratched white.
        if (row.defect == Damaged)
            options.damagedPatch = 250;
        SyntheticScan::Scan scan;
        const QString name = QStringLiteral("defect-%1.tif").arg(int(row.defect));
        ASSERT_TRUE(extract(options, scan, name));
        // A copy, so that only the written reference is rotated. Patch 0 gets the value of patch
        // 37 and patch 227 that of patch 0, while 264 onwards keep theirs: a disturbed ramp would
        // give the orientation verdict, which comes before colour accuracy.
        SyntheticScan::Scan referenceOf = scan;
        // Another chart's values: the colours shifted along the grid, the ramp kept.
        if (row.defect == WrongReference)
            std::rotate(referenceOf.referenceLab.begin(), referenceOf.referenceLab.begin() + 37,
                referenceOf.referenceLab.begin() + 264);
        const QString reference = dir.filePath(QStringLiteral("defect-%1.txt").arg(int(row.defect)));
        ASSERT_TRUE(SyntheticScan::writeReference(reference, 2, referenceOf));
        QString error;
        ASSERT_TRUE(workflow->referenceModel.loadReferenceFile(reference, error)) << error.toStdString();
        ASSERT_TRUE(workflow->isReadyToBuildProfile());
        int status = -1;
        // The build must succeed for the defective scans too; a defect leads to a warning, not a
        // refusal.
        ASSERT_TRUE(workflow->createInputProfile(dir.filePath(QStringLiteral("Scanner.icc")), status));
        // Drops earlier prompts, so the loop at the end sees only boxes opened by the page.
        prompts.texts.clear();
        page.onProfileCreationFinish(true, QString(), status);
        if (row.start) {
            // The page itself is never shown, so isVisible() would be false in either case;
            // isHidden() reports the widget's own state.
            EXPECT_FALSE(box->isHidden());
            EXPECT_TRUE(shown->text().startsWith(QLatin1String(row.start))) << shown->text().toStdString();
        } else {
            EXPECT_TRUE(box->isHidden()) << shown->text().toStdString();
            // Stricter than the version test: a clean scan must end with 0, and 79 is not
            // accepted.
            EXPECT_EQ(status, 0);
        }
        // Only the over-exposure verdict comes as a box of its own.
        for (const QString& text : qAsConst(prompts.texts))
            EXPECT_TRUE(text.contains(QStringLiteral("overexposed"))) << text.toStdString();
    }
}

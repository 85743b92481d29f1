// The ICC Profile step's model without a build (names, completeness, results, reminder choices,
// a failing install), the quit handler, the LUT error box and the display name button.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <utility>

#include <lcms2.h>

#include "BaseDisplayController.h"
#include "ChromaticityWidget.h"
#include "CreateProfileThread.h"
#include "Customization.h"
#include "DeviceProfileRecordManager.h"
#include "DisplayIccProfileModel.h"
#include "DisplayIccProfileView.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayNameButtonWidget.h"
#include "DisplayProfileOptionsInfo.h"
#include "LogFileWatch.h"
#include "LutsErrorView.h"
#include "Patch.h"
#include "QuitDisplayHandler.h"
#include "RgbColorValue.h"
#include "ScriptedDialogs.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"

namespace {

// Makes a patch with an 8-bit target colour and one emissive measurement. The XYZ values need no
// scaling, as chromaticity depends on their ratios alone: 41, 20, 1 gives x = 41/62 = 0.661 and y
// = 20/62 = 0.323.
ZVCT::Patch primaryPatch(int r, int g, int b, double X, double Y, double Z)
{
    ZVCT::Patch patch;
    ZVCT::RgbColorValue rgb(r, g, b);
    patch.setTargetColor(&rgb);
    patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(X, Y, Z));
    return patch;
}

// Makes a grey patch from a luminance alone, with X and Z in a fixed ratio to it: 120 becomes 114,
// 120, 129.6. The target colour is the same for every luminance.
ZVCT::Patch measuredPatch(double y)
{
    ZVCT::Patch patch;
    ZVCT::RgbColorValue rgb(128, 128, 128);
    patch.setTargetColor(&rgb);
    patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(y * 0.95, y, y * 1.08));
    return patch;
}

// The model with its boxes recorded instead of shown.
class RecordingModel : public DisplayIccProfileModel {
public:
    using DisplayIccProfileModel::DisplayIccProfileModel;
    // Holds the messages in the order they were raised. Tests compare the whole list, which checks
    // the number of boxes along with their text.
    QStringList installErrors;
    using IccProfileModel::setCurrentProfilePath;

protected:
    void showInstallError(const QString& error) override { installErrors << error; }
    // Swallowed without a record. The test of a failing serialisation looks at the finish signal
    // instead.
    void showSerializationError() override { }
};

// The model is given pointers to the options and to the measurement record, so tests change those
// two directly and then ask the model for names, completeness or result texts.
class DisplayIccProfileStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DisplayProfileOptionsInfo::resetInstance();
        // Fetched after the reset, because the pointer has to be the instance the new model works
        // with.
        options = DisplayProfileOptionsInfo::getInstance();
        model = std::make_unique<RecordingModel>(options, &record);
        DeviceProfileRecordManager::resetForTests();
    }
    void TearDown() override
    {
        // Released before the options are reset, since the model was constructed with a pointer to
        // them.
        model.reset();
        DisplayProfileOptionsInfo::resetInstance();
        // The workflow type is static state that would otherwise carry over into the next test.
        WorkflowModel::setCurrentWorkflowType(0, 0);
    }

    DisplayProfileOptionsInfo* options = nullptr;
    // Declared before the model, so that it is destroyed after the model that points to it.
    DisplayMeasurementInfo record;
    std::unique_ptr<RecordingModel> model;
};

TEST_F(DisplayIccProfileStepTest, TheProfileNameComesFromTheDisplay)
{
    options->displayName = QStringLiteral("Studio Display");
    EXPECT_EQ(model->getProfileName(), QStringLiteral("Studio Display.icc"));
    // Forgets the name made so far, so that the next request derives one from the changed display
    // name.
    model->resetProfileName();
    // A display's name is outside input: the name the step uses is the cleaned one.
    options->displayName = QStringLiteral("a/b:c");
    const QString made = model->getProfileName();
    // Asking for the name also stores it in the options. The characters that cannot stand in a
    // file name are dropped, not replaced: "a/b:c" becomes "abc".
    EXPECT_EQ(made, options->profileName());
    EXPECT_EQ(made, QStringLiteral("abc.icc"));

    // Choosing the display on the Settings step names the profile after it.
    model->onDisplayNameChanged(QStringLiteral("Studio Display"));
    EXPECT_EQ(options->profileName(), QStringLiteral("Studio Display.icc"));

    // A projector on the same output gets a name of its own, not the display's profile, also when
    // the display is chosen on the projector's Settings step.
    for (int type : { 2, 4 }) {
        // Both workflow types take the projector branch, which adds "Projector" to the display's
        // name.
        WorkflowModel::setCurrentWorkflowType(type, 0);
        model->resetProfileName();
        options->displayName = QStringLiteral("Studio Display");
        EXPECT_EQ(model->getProfileName(), QStringLiteral("Studio Display Projector.icc")) << type;
        model->resetProfileName();
        options->displayName.clear();
        // Without a display name the word stands alone, with no leading space.
        EXPECT_EQ(model->getProfileName(), QStringLiteral("Projector.icc")) << type;
        // No reset here: choosing a display has to replace the stored "Projector.icc" by itself.
        model->onDisplayNameChanged(QStringLiteral("Studio Display"));
        EXPECT_EQ(model->getProfileName(), QStringLiteral("Studio Display Projector.icc")) << type;
    }
}

// A new run names its profile so that Create replaces no earlier profile, in whichever folder a
// build may write it; a reopened workflow makes the name it made before.
TEST_F(DisplayIccProfileStepTest, ANewRunOffersANameNoEarlierProfileHas)
{
    const QString user = WorkspaceUtilities::getUserProfilesFolder();
    const QString system = WorkspaceUtilities::getLocalProfilesFolder();
    // The test writes into both folders. An empty path would lead to the current directory, and
    // two equal paths would make the cases for the separate folders prove nothing.
    ASSERT_FALSE(user.isEmpty());
    ASSERT_FALSE(system.isEmpty());
    ASSERT_NE(QDir::cleanPath(user), QDir::cleanPath(system));
    struct Case {
        const char* name;
        int type;
        bool newRun;
        QStringList userFiles;
        QStringList systemFiles;
        const char* offered;
    };
    // The number is the first one free across both folders together: with "Studio" and "Studio 2"
    // in one and "Studio 3" in the other, 4 is offered. Profiles under another name do not count,
    // so "Office.icc" leaves "Studio.icc" free, and "Studio.icc" does not take a number from the
    // projector's series.
    const Case cases[] = {
        { "no earlier profile", 1, true, {}, {}, "Studio.icc" },
        { "one in the user folder", 1, true, { "Studio.icc" }, {}, "Studio 2.icc" },
        { "one in the computer's folder", 1, true, {}, { "Studio.icc" }, "Studio 2.icc" },
        { "the names of both folders count", 1, true, { "Studio.icc", "Studio 2.icc" }, { "Studio 3.icc" },
            "Studio 4.icc" },
        { "another display's profile", 1, true, { "Office.icc" }, {}, "Studio.icc" },
        { "the projector's own name", 2, true, { "Studio.icc", "Studio Projector.icc" }, {}, "Studio Projector 2.icc" },
        { "a reopened workflow, as a new run", 1, false, { "Studio.icc" }, {}, "Studio 2.icc" },
    };
    options->displayName = QStringLiteral("Studio");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkflowModel::setCurrentWorkflowType(c.type, 0);
        QStringList made;
        // Pairs each folder with its files, so that one loop prepares both.
        for (const auto& [folder, files] :
            { std::make_pair(user, c.userFiles), std::make_pair(system, c.systemFiles) }) {
            for (const QString& file : files) {
                QFile profile(QDir(folder).filePath(file));
                ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
                profile.write("an earlier profile");
                // Keeps the full path for the removal at the end of the case.
                made << profile.fileName();
            }
        }
        model->startWorkflow(c.newRun);
        if (!c.newRun)
            model->resetProfileName(); // a later start: the options hold no name yet
        // Compared as std::string, which gtest prints as readable text when the names differ.
        EXPECT_EQ(model->getProfileName().toStdString(), std::string(c.offered));
        // Choosing the display on the Settings step offers the same name.
        model->onDisplayNameChanged(QStringLiteral("Studio"));
        EXPECT_EQ(model->getProfileName().toStdString(), std::string(c.offered));
        // Every file has to go before the next case. A "Studio.icc" left behind would turn the
        // offer in the case of another display's profile into "Studio 2.icc".
        for (const QString& path : made)
            EXPECT_TRUE(QFile::remove(path));
    }
    // A new run forgets the last run's results.
    options->setMeasuredWhiteXyz({ 95.05, 100, 108.9 });
    ASSERT_TRUE(model->computeResults());
    model->setCurrentProfilePath(QStringLiteral("/profiles/Studio.icc"));
    model->startWorkflow(true);
    EXPECT_EQ(model->achievedLuminanceText(), QStringLiteral("n/a"));
    EXPECT_TRUE(model->getCurrentProfilePath().isEmpty());
}

// Builds up the data piece by piece: nothing, then list 0 alone, then both lists, then the options
// that also ask for ambient light.
TEST_F(DisplayIccProfileStepTest, DataIsCompleteWithBothPatchTypesAndTheAmbientItNeeds)
{
    EXPECT_FALSE(model->isDataComplete());
    // Two patches in the first list are still not enough, because the second list is empty.
    record.setMeasurements(0, { measuredPatch(0.3), measuredPatch(120) });
    EXPECT_FALSE(model->isDataComplete());
    record.setMeasurements(1, { measuredPatch(60) });
    EXPECT_TRUE(model->isDataComplete());
    EXPECT_EQ(model->getPatchCount(), model->getPatches().size());
    // Exactly one of the two options is on in each round, so each must ask for the ambient light
    // by itself. A value of -1 counts as missing and 200 completes the data.
    for (bool flare : { true, false }) {
        options->flareCompensation = flare;
        options->useCiecam02 = !flare;
        options->ambientLux = -1;
        EXPECT_FALSE(model->isDataComplete()) << flare;
        options->ambientLux = 200;
        EXPECT_TRUE(model->isDataComplete()) << flare;
    }
}

// Goes from achieved texts through target misses to target texts on one model, so settings made
// for one part stay in force until a later part changes them.
TEST_F(DisplayIccProfileStepTest, ResultTexts)
{
    struct Case {
        double whiteY;
        QList<double> black;
        const char* luminance;
        const char* ratio;
    };
    // Luminance is rounded to the nearest whole number, so 120.4 gives 120 and 120.5 gives 121.
    // The contrast divides by the middle black value, its Y, and drops the fraction: 150 / 0.52 =
    // 288.46 gives 288, and 150 / 0.5214 = 287.69 gives 287, not 288. A black of zero or none at
    // all gives "n/a" instead of a division by zero.
    const Case cases[] = {
        { 120.4, { 0.1, 0.2, 0.2 }, "120 cd/m\u00b2", "602" },
        { 120.5, { 0.1, 0.2, 0.2 }, "121 cd/m\u00b2", "602" },
        { 150, { 0.5, 0.52, 0.5 }, "150 cd/m\u00b2", "288" },
        { 150, { 0.5, 0.5214, 0.5 }, "150 cd/m\u00b2", "287" },
        { 150, { 0, 0, 0 }, "150 cd/m\u00b2", "n/a" },
        { 150, {}, "150 cd/m\u00b2", "n/a" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whiteY);
        // Scales one D65 white by the luminance. Its chromaticity is the same in every case, and
        // so the x and y checked after the loop do not depend on which case ran last.
        options->setMeasuredWhiteXyz({ 0.9505 * c.whiteY, c.whiteY, 1.089 * c.whiteY });
        options->setMeasuredBlackXyz(c.black);
        ASSERT_TRUE(model->computeResults());
        EXPECT_EQ(model->achievedLuminanceText(), QString::fromUtf8(c.luminance));
        EXPECT_EQ(model->achievedContrastRatio(), QString::fromLatin1(c.ratio));
    }
    QString cct, xy, uv;
    // Taken from the last case, a white of 150. The colour temperature text is checked only
    // further down, and has to be checked before the target texts overwrite the same variable.
    model->achievedWhitePointTexts(cct, xy, uv);
    EXPECT_EQ(xy, QStringLiteral("x: 0.313, y: 0.329"));

    // A measured white that misses the target white or luminance is named, as measured.
    struct Miss {
        double x, y, Y;
        const char* text;
    };
    // The luminance may miss a little without a word: 123.5 against 120 is +2.9 % and stays
    // silent, while 116 is -3.3 % and is named. When both miss, the white comes first and a line
    // break separates the two.
    const Miss misses[] = {
        { 0.3127, 0.3290, 120, "" },
        { 0.3127, 0.3290, 123.5, "" },
        { 0.3127, 0.3290, 116, "The luminance misses the target by -3.3 %." },
        { 0.350, 0.358, 120, "The white misses the target by 13.6 \u0394E00." },
        { 0.350, 0.358, 116,
            "The white misses the target by 13.6 \u0394E00.\nThe luminance misses the target by -3.3 %." },
    };
    // Sets the target that the misses are measured against. Illuminant index 2 is D65, as the
    // target text near the end of this test confirms.
    options->setWhitePointType(DisplayProfileOptionsInfo::StandardIlluminant);
    options->setIlluminantIndex(2);
    options->setLuminanceType(DisplayProfileOptionsInfo::CustomLuminance);
    options->luminance = 120;
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.text);
        // Converts x, y and luminance to XYZ: X = x / y * Y and Z = (1 - x - y) / y * Y. For
        // 0.3127, 0.3290 and 120 that makes X about 114.05.
        options->setMeasuredWhiteXyz({ m.x / m.y * m.Y, m.Y, (1 - m.x - m.y) / m.y * m.Y });
        ASSERT_TRUE(model->computeResults());
        EXPECT_EQ(model->targetMissText().toStdString(), std::string(m.text));
    }
    // A native luminance has no target to miss.
    options->setLuminanceType(DisplayProfileOptionsInfo::NativeLuminance);
    // The custom value of 120 is still in the options. If it were used, 80 would be reported as a
    // miss of a third, so the empty text shows that the type decides.
    options->setMeasuredWhiteXyz({ 0.9505 * 80, 80, 1.089 * 80 });
    ASSERT_TRUE(model->computeResults());
    EXPECT_EQ(model->targetMissText().toStdString(), std::string());
    double kelvin = 0;
    ASSERT_TRUE(ZVCT::XYZColorValue(0.9505 * 150, 150, 1.089 * 150).colorTemperature(kelvin));
    // The expected number comes from the colour class, rounded to the nearest kelvin, so the test
    // fixes the rounding and the wording but no temperature of its own.
    EXPECT_EQ(cct, QStringLiteral("CCT: %1 K").arg(long(std::floor(kelvin + 0.5))));

    options->setWhitePointType(DisplayProfileOptionsInfo::NativeWhite);
    EXPECT_TRUE(model->targetWhitePointTexts(cct, xy, uv));
    EXPECT_EQ(cct, QStringLiteral("CCT: Native"));
    EXPECT_EQ(xy, QStringLiteral("x: Native, y: Native"));
    options->setWhitePointType(DisplayProfileOptionsInfo::Daylight);
    options->setColorTemperature(6500);
    model->targetWhitePointTexts(cct, xy, uv);
    // A daylight target is labelled "CT", whereas the measured white and the standard illuminant
    // are labelled "CCT".
    EXPECT_EQ(cct, QStringLiteral("CT: 6500 K"));
    options->setWhitePointType(DisplayProfileOptionsInfo::StandardIlluminant);
    options->setIlluminantIndex(2);
    model->targetWhitePointTexts(cct, xy, uv);
    EXPECT_EQ(cct, QStringLiteral("CCT: CIE Illuminant D65"));
    options->setLuminanceType(DisplayProfileOptionsInfo::CustomLuminance);
    options->luminance = 80.25;
    // The target keeps its decimals, unlike the achieved luminance, which is rounded to a whole
    // number.
    EXPECT_EQ(model->targetLuminanceText(), QStringLiteral("80.25 cd/m\u00b2"));
}

TEST_F(DisplayIccProfileStepTest, AFailedInstallShowsItsErrorAndRecordsNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Studio.icc"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a profile file");
    // Closed before the install is tried, so that the content is on the disk by then.
    file.close();
    options->displayName = QStringLiteral("Studio");
    // A marker: had the failed install stored its own path, this value would be gone.
    options->installedProfilePath = QStringLiteral("/earlier.icc");
    model->setCurrentProfilePath(path);
    EXPECT_FALSE(model->saveAndInstallProfile());
    EXPECT_EQ(model->installErrors,
        QStringList { QStringLiteral("Failed to install profile: %1 on display index: 0. Error Code: 76").arg(path) });
    EXPECT_EQ(options->installedProfilePath, QStringLiteral("/earlier.icc"));
    // Looks the display up by index and name. The kind of -1 shows that the failed install entered
    // nothing for it.
    EXPECT_EQ(DeviceProfileRecordManager::instance()->deviceRecord(0, QStringLiteral("Studio")).deviceKind, -1);
}

TEST_F(DisplayIccProfileStepTest, AFailingSerialisationFinishesTheBuildWith53)
{
    installProfileBuild();
    WorkflowModel::setCurrentWorkflowType(1, 0);
    // An empty file access leaves the measurements with no way to be written, which makes the
    // serialisation fail before a build can run.
    DisplayMeasurementModel::setFileAccess({});
    options->displayName = QStringLiteral("Studio");
    // The spy has to exist before the start, because the finish signal is sent from within
    // startProfileCreation and no event loop runs here.
    QSignalSpy finished(model.get(), &IccProfileModel::sgProfileCreationFinish);
    EXPECT_FALSE(model->startProfileCreation());
    ASSERT_EQ(finished.size(), 1);
    // The signal's first argument is the result and its third the status code.
    EXPECT_FALSE(finished.first().at(0).toBool());
    EXPECT_EQ(finished.first().at(2).toInt(), 53);
    // A failed start must also clear the running state, or the step would look busy with no build
    // behind it.
    EXPECT_FALSE(model->isProfilingRunning());
}

TEST(QuitDisplayHandlerTest, OnlyDisplayWorkflowsReinstallAProfile)
{
    QTemporaryDir folder;
    const QString before = folder.filePath(QStringLiteral("before.icc"));
    QFile file(before);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    DisplayProfileOptionsInfo options;
    // A path that is never created, whereas the earlier profile exists as a file. The log line has
    // to name the earlier one.
    options.installedProfilePath = folder.filePath(QStringLiteral("never-made.icc"));
    options.beforeProfilePath = before;
    QuitDisplayHandler handler(&options);
    struct Case {
        int type;
        bool logged;
    };
    // Of the four types only type 1 may reinstall. The others must return without writing the
    // line.
    for (const Case c : { Case { 0, false }, Case { 6, false }, Case { 10, false }, Case { 1, true } }) {
        SCOPED_TRACE(c.type);
        WorkflowModel::setCurrentWorkflowType(c.type, 0);
        // A new watch is set up before each call, so that every round looks for the line written
        // by its own call.
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        handler.aboutToQuit();
        // No display in this process: the install fails, which only the line tells.
        EXPECT_EQ(
            log.contains(QStringLiteral("Installing and Loading profile with name [ %1 ] with result [0]").arg(before)),
            c.logged);
    }
    // The workflow type is still 1 from the last round, so the empty path alone is the reason that
    // nothing is installed.
    options.beforeProfilePath.clear();
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    handler.aboutToQuit();
    EXPECT_FALSE(log.contains(QStringLiteral("Installing and Loading")));
    // There is no fixture here to restore the static workflow type, so the test does it itself.
    WorkflowModel::setCurrentWorkflowType(0, 0);
}

TEST(LutsErrorViewTest, AnOkOnlyBoxWithThePlainMessage)
{
    QWidget parent;
    LutsErrorView view(&parent, QStringLiteral("<b>Failed</b> to install"));
    EXPECT_EQ(view.size(), QSize(303, 137));
    EXPECT_FALSE(view.windowTitle().isEmpty());
    auto* label = view.findChild<QLabel*>(QStringLiteral("lblMsg"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("<b>Failed</b> to install"));
    // With plain text the tags in the message appear as typed characters and are not applied as
    // formatting.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    auto* buttons = view.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    // Equality with a single flag also rules out any further standard button.
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok);
}

// The widget is itself a button with another button inside. The inner click has to be passed on
// exactly once: no signal would leave it dead, and two would run a connected slot twice.
TEST(DisplayNameButtonWidgetTest, OneInnerClickIsOneClick)
{
    DisplayNameButtonWidget button;
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    auto* inner = button.findChild<QPushButton*>(QStringLiteral("displayButton"));
    ASSERT_NE(inner, nullptr);
    inner->click();
    EXPECT_EQ(clicked.count(), 1);
    button.setDisplayName(QStringLiteral("Studio"));
    // Rendering the widget runs its layout and painting before the label is read.
    button.grab();
    EXPECT_EQ(button.findChild<QLabel*>(QStringLiteral("displayNameLabel"))->text(), QStringLiteral("Studio"));
}

} // namespace

namespace {

// A display profile with a 'vcgt' of gamma 0.8, made with LittleCMS.
QString writeVcgtProfile(const QString& path)
{
    cmsCIExyY d65 { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    // The same curve serves all three channels. The array only repeats the pointer, so the curve
    // is freed once.
    cmsToneCurve* curves[3] = { curve, curve, curve };
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
    // The ramp lifts the middle and leaves the ends alone: 0.5 becomes about 0.57, while 0 stays 0
    // and 1 stays 1. The page test relies on that last point when it expects 255 at the end of the
    // red curve.
    cmsToneCurve* ramp = cmsBuildGamma(nullptr, 0.8);
    const cmsToneCurve* ramps[3] = { ramp, ramp, ramp };
    cmsWriteTag(profile, cmsSigVcgtTag, ramps);
    // The encoded name is a temporary that lives until the end of this statement, long enough for
    // the call to use its pointer.
    cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    cmsFreeToneCurve(ramp);
    cmsFreeToneCurve(curve);
    cmsCloseProfile(profile);
    return path;
}

// The results diagram: the two whites, the measured gamut from the full red, green and blue patches
// and the target colour space's gamut where the target is not the display's own.
TEST_F(DisplayIccProfileStepTest, TheResultsDiagramShowsTheGamuts)
{
    // Every case gets its own model and page, so nothing drawn for one case can pass for the
    // result of the next.
    WorkflowModel::setCurrentWorkflowType(1, 0);
    // Red, green and blue of a wide display, as XYZ, and a white.
    const QList<ZVCT::Patch> all = { primaryPatch(255, 0, 0, 41.0, 20.0, 1.0), primaryPatch(0, 255, 0, 30.0, 70.0, 10.0),
        primaryPatch(0, 0, 255, 18.0, 7.0, 95.0), primaryPatch(255, 255, 255, 95.0, 100.0, 108.0) };
    // The x and y of red, green and blue in turn, each the share of X or Y in the sum: 41 + 20 + 1
    // = 62 for red, 110 for green and 120 for blue.
    const QList<double> measured = { 41.0 / 62, 20.0 / 62, 30.0 / 110, 70.0 / 110, 18.0 / 120, 7.0 / 120 };
    const QList<double> srgb = { 0.64, 0.33, 0.30, 0.60, 0.15, 0.06 };
    struct Case {
        const char* name;
        int colorSpace;
        bool withBlue;
        QList<double> target;
        QList<double> gamut;
    };
    // The measured gamut needs all three primaries. Without blue it is empty rather than partial,
    // while the target's triangle still appears. A native target has no triangle of its own.
    const Case cases[] = {
        { "native target", DisplayProfileOptionsInfo::kNativeDisplayColorSpace, true, {}, measured },
        { "sRGB target", 1, true, srgb, measured },
        { "blue not measured", 1, false, srgb, {} },
    };
    // Starts as a null image, so the first case differs from it without further conditions.
    QImage previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options->setColorSpace(c.colorSpace);
        QList<ZVCT::Patch> patches = all;
        // Index 2 is blue, as the list runs red, green, blue, white.
        if (!c.withBlue)
            patches.removeAt(2);
        record.setMeasurements(0, patches);
        options->setMeasuredWhiteXyz({ 95.0, 100.0, 108.0 });
        DisplayIccProfileModel plain(options, &record);
        ASSERT_TRUE(plain.computeResults());
        // Declared after the model and so destroyed before it, as the page holds on to the model
        // it shows.
        DisplayIccProfileView page(&plain);
        page.resize(1100, 760);
        page.show();
        page.findChild<QPushButton*>(QStringLiteral("resultsButton"))->click();
        auto* diagram = page.findChild<ChromaticityWidget*>(QStringLiteral("chromaticityWidget"));
        ASSERT_NE(diagram, nullptr);
        // The sizes must agree before the loop reads both lists by index.
        ASSERT_EQ(diagram->measuredGamut.size(), c.gamut.size());
        for (int i = 0; i < c.gamut.size(); ++i)
            EXPECT_NEAR(diagram->measuredGamut.at(i), c.gamut.at(i), 1e-9) << i;
        EXPECT_EQ(diagram->targetGamut, c.target);
        EXPECT_TRUE(diagram->showAchieved) << "the achieved white stays";
        const QImage shown = diagram->xyImageLabel->pixmap(Qt::ReturnByValue).toImage();
        ASSERT_FALSE(shown.isNull());
        EXPECT_NE(shown, previous) << "each case draws its own triangles";
        previous = shown;
        // The measured red corner carries the achieved colour.
        if (!c.gamut.isEmpty()) {
            // Uses the widget's own mapping with the size of the drawn image, so the expected
            // corner follows any change in scale.
            const QPoint red = ChromaticityWidget::xyToPixel(c.gamut[0], c.gamut[1], shown.width(), shown.height());
            bool reddish = false;
            // Searches the 5 by 5 pixels around the corner, because rounding and smoothed edges
            // can shift the colour by a pixel or two. Both loops end at the first match.
            for (int dx = -2; dx <= 2 && !reddish; ++dx)
                for (int dy = -2; dy <= 2 && !reddish; ++dy) {
                    const QColor px = shown.pixelColor(red + QPoint(dx, dy));
                    reddish = px.red() > 150 && px.green() < 90 && px.blue() < 90;
                }
            EXPECT_TRUE(reddish);
        }
        // Only this case has both triangles, so it supplies the pictures. The diagram is resized
        // after the pixel checks, which have already used their own copy of the image.
        if (c.colorSpace == 1 && c.withBlue) {
            const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
            QDir().mkpath(folder);
            EXPECT_TRUE(shown.save(folder + QStringLiteral("/display-results-gamut.png")));
            diagram->resize(560, 520);
            EXPECT_TRUE(diagram->grab().save(folder + QStringLiteral("/display-results-diagram.png")));
        }
    }
}

// An sRGB-primaried profile of a display whose greys follow a power curve.
QString writeGammaProfile(const QString& path, double gamma)
{
    cmsCIExyY d65 { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    // One curve for all channels makes the greys follow the same power: at 2.2 an input of 0.5
    // gives about 0.218. It is freed once, after the profile has been saved.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = { curve, curve, curve };
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    cmsFreeToneCurve(curve);
    cmsCloseProfile(profile);
    return path;
}

// The results page after a run: the gamma the new profile's greys show beside the target's, a
// warning when it misses by more than 0.05, and the primaries the monitor's own calibration of this
// run could only come near.
TEST_F(DisplayIccProfileStepTest, TheResultsShowTheMeasuredGammaAndThePrimariesTheMonitorCameNear)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // One model and one page serve all the cases, so the labels must be updated in place. The
    // count of gamma labels after the loop depends on this.
    DisplayIccProfileModel plain(options, &record);
    DisplayIccProfileView page(&plain);
    page.resize(900, 700);
    options->setWhitePointType(DisplayProfileOptionsInfo::StandardIlluminant);
    options->setIlluminantIndex(2);
    options->setLuminanceType(DisplayProfileOptionsInfo::CustomLuminance);
    options->luminance = 120;
    // The measured white meets the target in colour and in luminance, so the miss label can hold
    // nothing but the line about gamma.
    options->setMeasuredWhiteXyz({ 0.9505 * 120, 120, 1.089 * 120 });
    // The page at the end of a build (whose install fails here, without a display).
    WorkflowModel::setCurrentWorkflowType(1, 0);
    // Must be in place before the signal below, because the failing install opens a box and this
    // accepts it.
    ScriptedDialogs dialogs([](QDialog&) { return int(QDialog::Accepted); });
    plain.setCurrentProfilePath(writeGammaProfile(folder.filePath(QStringLiteral("built.icc")), 2.2));
    emit plain.sgProfileCreationFinish(true, QString(), 0);
    const struct {
        double shown;
        int gammaType;
        double gamma;
        // The list of limited primaries counts only when the monitor was calibrated in this run.
        // The fourth case has the same value as the second but no calibration, and expects no
        // text.
        bool calibrated;
        // A bit for each primary: 1 for red, 2 for green and 4 for blue. The value 5 is therefore
        // red and blue, which also switches the sentence to the plural.
        int limited;
        const char* target;
        const char* achieved;
        const char* miss;
        const char* gamut;
    } cases[] = {
        { 2.2, DisplayProfileOptionsInfo::StandardGamma, 2.2, false, 0, "2.20", "2.20", "", "" },
        { 2.5, DisplayProfileOptionsInfo::CustomGamma, 2.4, true, 2, "2.40", "2.50",
            "The gamma misses the target by 0.10.",
            "The panel cannot show the target's green primary, so the monitor shows it as near as the panel's "
            "gamut allows." },
        { 2.33, DisplayProfileOptionsInfo::CustomGamma, 2.4, true, 0, "2.40", "2.33",
            "The gamma misses the target by -0.07.", "" },
        { 2.43, DisplayProfileOptionsInfo::CustomGamma, 2.4, false, 2, "2.40", "2.43", "", "" },
        { 2.4, DisplayProfileOptionsInfo::SrgbGamma, 2.2, true, 5, "sRGB", "2.40", "",
            "The panel cannot show the target's red and blue primaries, so the monitor shows them as near as the "
            "panel's gamut allows." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The shown gamma is part of the file name, so each case reads a new file and never one
        // overwritten in place.
        plain.setCurrentProfilePath(
            writeGammaProfile(folder.filePath(QStringLiteral("gamma-%1.icc").arg(c.shown)), c.shown));
        // The type decides what counts as the target. With the sRGB type the label reads "sRGB",
        // the stored gamma of 2.2 is ignored and an achieved 2.40 is not called a miss.
        options->gammaType = c.gammaType;
        options->gamma = c.gamma;
        options->ddcCalibrated = c.calibrated;
        options->ddcLimitedPrimaries = c.limited;
        ASSERT_TRUE(plain.computeResults());
        page.on_resultsButton_clicked();
        auto* target = page.findChild<QLabel*>(QStringLiteral("lblTargetGamma"));
        auto* achieved = page.findChild<QLabel*>(QStringLiteral("lblAchievedGamma"));
        auto* miss = page.findChild<QLabel*>(QStringLiteral("targetMissLabel"));
        auto* gamut = page.findChild<QLabel*>(QStringLiteral("gamutLimitLabel"));
        ASSERT_TRUE(target && achieved && miss && gamut);
        EXPECT_EQ(target->text().toStdString(), std::string(c.target));
        EXPECT_EQ(achieved->text().toStdString(), std::string(c.achieved));
        EXPECT_EQ(miss->text().toStdString(), std::string(c.miss));
        // The page is never shown in this test, so isVisible would be false for every label.
        // isHidden tells whether the label itself was hidden. The expected side tests the first
        // character, which is zero for an empty text.
        EXPECT_EQ(!miss->isHidden(), *c.miss != 0);
        EXPECT_EQ(gamut->text().toStdString(), std::string(c.gamut));
        EXPECT_EQ(!gamut->isHidden(), *c.gamut != 0);
        // Two cases have the value 2, and the calibration flag selects the one that shows the
        // sentence.
        if (c.limited == 2 && c.calibrated) {
            const QString out = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
            QDir().mkpath(out);
            EXPECT_TRUE(page.grab().save(out + QStringLiteral("/display-icc-profile-results-gamut.png")));
        }
    }
    // One gamma row however often the page is shown.
    EXPECT_EQ(page.findChildren<QLabel*>(QStringLiteral("lblAchievedGamma")).size(), 1);
    // Without a profile there is no gamma to report nor to miss.
    plain.setCurrentProfilePath(QString());
    // Computing the results still succeeds without a profile; only the gamma is left out.
    ASSERT_TRUE(plain.computeResults());
    EXPECT_EQ(plain.achievedGammaText(), QStringLiteral("n/a"));
    EXPECT_EQ(plain.targetMissText(), QString());
}

TEST_F(DisplayIccProfileStepTest, ThePageShowsTheEndOfABuild)
{
    QTemporaryDir folder;
    const QString path = writeVcgtProfile(folder.filePath(QStringLiteral("Studio.icc")));
    WorkflowModel::setCurrentWorkflowType(1, 0);
    options->displayName = QStringLiteral("Studio");
    QStringList boxes;
    // Answers each dialog that opens and notes the message of the install error box alone. It has
    // to be declared before the first signal, or the box would wait for a user.
    ScriptedDialogs dialogs([&](QDialog& dialog) {
        if (auto* error = qobject_cast<LutsErrorView*>(&dialog))
            boxes << error->message();
        return int(QDialog::Accepted);
    });
    DisplayIccProfileModel plain(options, &record);
    DisplayIccProfileView page(&plain);
    page.resize(900, 700);
    QSignalSpy green(&page, &DisplayIccProfileView::sgWorkflowStepSetGreen);
    QSignalSpy rebuilt(&page, &DisplayIccProfileView::sgRebuildAssetView);

    struct Case {
        bool result;
        int status;
        bool success;
    };
    // A build counts as a success only when the result is true and the status is 0 or 53. A true
    // result with status 1 fails, and so does a false result with status 0.
    for (const Case c :
        { Case { true, 1, false }, Case { false, 0, false }, Case { true, 53, true }, Case { true, 0, true } }) {
        SCOPED_TRACE(c.status);
        // Spies and boxes collect over all rounds, so they are emptied to make the counts below
        // belong to one signal.
        green.clear();
        rebuilt.clear();
        boxes.clear();
        plain.setCurrentProfilePath(path);
        emit plain.sgProfileCreationFinish(c.result, QString(), c.status);
        // No display in this process: the install fails and says so in its box, and the step is not
        // done without an installed profile.
        ASSERT_EQ(green.size(), 1);
        EXPECT_FALSE(green.first().at(1).toBool());
        // The view is rebuilt after a successful build even though the install then fails, so this
        // signal depends on the build alone.
        EXPECT_EQ(rebuilt.size(), c.success ? 1 : 0);
        // The install is tried only after a successful build, so a failed one must open no box at
        // all.
        EXPECT_EQ(boxes,
            c.success
                ? QStringList { QStringLiteral("Failed to install profile: %1 on display index: 0. Error Code: 76")
                                    .arg(path) }
                : QStringList());
    }
    const QString folderOut = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    QDir().mkpath(folderOut);
    page.on_resultsButton_clicked();
    EXPECT_TRUE(page.grab().save(folderOut + QStringLiteral("/display-icc-profile-results.png")));
    page.on_lutsButton_clicked();
    EXPECT_TRUE(page.grab().save(folderOut + QStringLiteral("/display-icc-profile-luts.png")));
    double red[256], green8[256], blue[256];
    // Reads the curves from the profile's calibration ramp, scaled so that full output is 255.
    ASSERT_TRUE(plain.lutCurves(red, green8, blue));
    EXPECT_EQ(red[255], 255);
}

} // namespace

namespace {

// A monitor controller that keeps calibrations, recording what it is asked to store.
class KeepingController : public BaseDisplayController {
public:
    // Passes no options to the base, since the overrides below use only their own two lists.
    KeepingController()
        : BaseDisplayController(nullptr)
    {
    }
    bool attach() override { return true; }
    void startCalibration() override { }
    // Saving is reported as supported, so an empty list of saved profiles means that the build was
    // not kept, not that the monitor cannot keep it.
    bool isSaveCalibrationSupported() const override { return true; }
    bool setCalibrationPath(const QString& folder) override
    {
        folders << folder;
        return true;
    }
    bool saveCalibration(const QString& profilePath) override
    {
        saved << profilePath;
        return true;
    }
    QStringList folders;
    QStringList saved;
};

// Only borrows the controller, which has to outlive it.
class KeepingEdition : public Customization {
public:
    explicit KeepingEdition(BaseDisplayController* controller)
        : m_controller(controller)
    {
    }
    BaseDisplayController* getDisplayController(PreCalBaseModel*) override { return m_controller; }

private:
    BaseDisplayController* m_controller;
};

// The step supplies the page base's calibration store: the display's monitor controller keeps the
// calibration of every build that is not native throughout.
TEST_F(DisplayIccProfileStepTest, ACalibratedBuildIsKeptByTheMonitorController)
{
    KeepingController controller;
    Customization::setInstanceForTests(new KeepingEdition(&controller));
    // Restores the customization on every way out of the test, also when an assertion returns
    // early. Being declared after the controller, it runs first, so the edition is gone before the
    // controller it points to.
    struct EditionBack {
        ~EditionBack() { Customization::resetForTests(); }
    } editionBack;
    DisplayIccProfileModel plain(options, &record);
    plain.setCurrentProfilePath(QStringLiteral("/profiles/Studio.icc"));
    struct Case {
        int whitePoint;
        int colorSpace;
        int luminance;
        bool kept;
    };
    const int native = DisplayProfileOptionsInfo::kNativeDisplayColorSpace;
    // With the native colour space throughout, the first case is native in all three settings and
    // is not kept. Changing the luminance alone or the white alone is enough to have the
    // calibration stored.
    for (const Case c : { Case { 4, native, 3, false }, Case { 4, native, 0, true }, Case { 3, native, 3, true } }) {
        // Makes a different label for each case: 43, 40 and 33.
        SCOPED_TRACE(c.whitePoint * 10 + c.luminance);
        controller.saved.clear();
        options->setWhitePointType(c.whitePoint);
        options->setColorSpace(c.colorSpace);
        options->setLuminanceType(c.luminance);
        // Having nothing to keep is no failure: the call returns true in the native case as well.
        EXPECT_TRUE(plain.saveCalibrationData());
        EXPECT_EQ(controller.saved, c.kept ? QStringList { QStringLiteral("/profiles/Studio.icc") } : QStringList());
    }
    // value(0) gives an empty string if no folder was ever set, so the check fails cleanly instead
    // of reading past the list.
    EXPECT_EQ(controller.folders.value(0), WorkspaceUtilities::getCalibrationsFolder());
}

} // namespace

// The display Measurement step's model over the shared options and measurement record.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "Customization.h"
#include "DDCBlockedDisplays.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "LogFileWatch.h"
#include "OrdvaneCustomization.h"
#include "Patch.h"
#include "PathUtilities.h"
#include "RgbColorValue.h"
#include "WorkflowSettings.h"
#include "XYZColorValue.h"

namespace {

// The base edition: hardware calibration is not the default there.
class BaseEdition : public Customization {
public:
    // Adds nothing of its own, so the rows that install it show how the model behaves on the
    // defaults of the base class.
    BaseEdition() = default;
};

// Builds a patch with a mid-grey target and one emissive reading whose Y is the argument. X and Z
// are scaled from it, so measuredPatch(100) reads about 95, 100, 108. The tests only count patches
// or check that there are some, so the exact colour does not matter to them.
ZVCT::Patch measuredPatch(double y)
{
    ZVCT::Patch patch;
    ZVCT::RgbColorValue rgb(128, 128, 128);
    patch.setTargetColor(&rgb);
    patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(y * 0.95, y, y * 1.08));
    return patch;
}

// Each test gets its own record and model, but the options come from a singleton and the block
// list from a file on disk. Both outlast a test, so SetUp and TearDown reset them on either side.
// The record is a member declared before the model that points at it.
class DisplayMeasurementModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pointer is fetched only after the reset, so that options and the model both refer to
        // the instance this test works on.
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        model = std::make_unique<DisplayMeasurementModel>(options, &record);
        QFile::remove(DDCBlockedDisplays::filePath());
    }
    void TearDown() override
    {
        // The model goes first, because it was given the options instance that is reset two lines
        // below.
        model.reset();
        Customization::resetForTests();
        DisplayProfileOptionsInfo::resetInstance();
        // The file access is set on the class, not on one model, so it would outlast the test that
        // installed it, along with lambdas that capture that test's locals by reference.
        DisplayMeasurementModel::setFileAccess({});
        QFile::remove(DDCBlockedDisplays::filePath());
    }

    // Writes a block list with another display on the first line, so a match has to look past that
    // line. Opening for writing truncates the file, so a second call replaces the list instead of
    // adding to it. A failed ASSERT_TRUE leaves only this helper, not the test that called it.
    void block(const QString& name)
    {
        // QFile::open creates a file but not its folder, which may not exist yet on a fresh
        // machine.
        QDir().mkpath(PathUtilities::applicationSupportFolder());
        QFile file(DDCBlockedDisplays::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        // The file is flushed and closed by its destructor on return, so the model reads the
        // complete list afterwards.
        file.write(("Other Display\n" + name + "\n").toUtf8());
    }

    DisplayMeasurementInfo record;
    DisplayProfileOptionsInfo* options = nullptr;
    std::unique_ptr<DisplayMeasurementModel> model;
};

// Hardware calibration (DDC) and manual pre-calibration, by edition, display and target.
TEST_F(DisplayMeasurementModelTest, ChoicesWhenThePageIsShown)
{
    // The fields up to storedPreCal are what is set up. The last four are the values and locks
    // expected from the model.
    struct Case {
        const char* name;
        bool hardwareEdition;
        bool blocked;
        bool apple;
        int whitePoint;
        int luminance;
        int colorSpace;
        bool storedDDC;
        bool storedPreCal;
        bool ddc;
        bool ddcLocked;
        bool preCal;
        bool preCalLocked;
    };
    // A lock goes with a value that the user may not change. In the blocked row a stored DDC of
    // true becomes false and locked, while pre-calibration keeps its true. In the first hardware
    // edition row DDC goes from false to true and pre-calibration from true to false, both locked.
    // The two Apple rows differ only in luminance: with 3 pre-calibration is forced off, with 1
    // both stored choices stay and remain free.
    const Case cases[] = {
        { "base edition keeps the choices", false, false, false, 3, 0, 0, true, true, true, false, true, false },
        { "base edition, nothing chosen", false, false, false, 3, 0, 0, false, false, false, false, false, false },
        { "blocked display", false, true, false, 3, 0, 0, true, true, false, true, true, false },
        { "hardware edition", true, false, false, 3, 0, 0, false, true, true, true, false, true },
        { "hardware edition, native target", true, false, false, 3, 3, 6, true, false, false, true, false, true },
        { "hardware edition, blocked", true, true, false, 3, 0, 0, false, false, false, true, false, true },
        { "native white and luminance", false, false, false, 4, 3, 0, true, true, true, true, false, true },
        { "apple display, native luminance", false, false, true, 3, 3, 0, true, true, true, true, false, true },
        { "apple display, custom luminance", false, false, true, 3, 1, 0, true, true, true, false, true, false },
    };
    for (const Case& c : cases) {
        // The cast gives both branches of the conditional a common type; two unrelated pointers to
        // derived classes would not compile.
        Customization::setInstanceForTests(
            c.hardwareEdition ? static_cast<Customization*>(new OrdvaneCustomization) : new BaseEdition);
        options->displayName = QStringLiteral("My Display");
        // Every row uses the same display name, so a list left by an earlier row would block this
        // one too unless it is removed.
        if (c.blocked)
            block(options->displayName);
        else
            QFile::remove(DDCBlockedDisplays::filePath());
        options->isAppleDisplay = c.apple;
        options->setWhitePointType(c.whitePoint);
        options->setLuminanceType(c.luminance);
        options->setColorSpace(c.colorSpace);
        // The stored choices are set again for each row because onPageShown writes its results
        // back into these same two fields.
        options->performDdc = c.storedDDC;
        options->performPreCalibration = c.storedPreCal;

        // The spies live for one row only, so a count of 1 means that this row's onPageShown
        // emitted the signal exactly once.
        QSignalSpy ddc(model.get(), &DisplayMeasurementModel::sgDDC);
        QSignalSpy preCal(model.get(), &DisplayMeasurementModel::sgPreCal);
        model->onPageShown();
        ASSERT_EQ(ddc.count(), 1) << c.name;
        ASSERT_EQ(preCal.count(), 1) << c.name;
        // In both signals the first argument is the choice and the second tells whether it is
        // locked.
        EXPECT_EQ(ddc[0][0].toBool(), c.ddc) << c.name;
        EXPECT_EQ(ddc[0][1].toBool(), c.ddcLocked) << c.name;
        EXPECT_EQ(preCal[0][0].toBool(), c.preCal) << c.name;
        EXPECT_EQ(preCal[0][1].toBool(), c.preCalLocked) << c.name;
        // The result has to reach the options as well as the page: in the first hardware edition
        // row performDdc was stored as false and must now be true.
        EXPECT_EQ(options->performDdc, c.ddc) << c.name;
        EXPECT_EQ(options->performPreCalibration, c.preCal) << c.name;
        // By now the options hold the results, so this also shows that applying the rule a second
        // time changes nothing.
        EXPECT_EQ(model->updatePerformDDC(), c.ddc) << c.name << ": the same rule before a run";
        EXPECT_EQ(model->updatePerformPreCal(), c.preCal) << c.name;
        Customization::resetForTests();
    }
}

// The display name changes while the file stays the same, so the answer has to follow the current
// options. "Studio" is only the beginning of a listed line and "Studio 27 " has an extra space at
// the end; neither counts as a match.
TEST_F(DisplayMeasurementModelTest, BlockListMatchesWholeLinesOnly)
{
    block(QStringLiteral("Studio 27"));
    options->displayName = QStringLiteral("Studio 27");
    EXPECT_TRUE(model->isDisplayBlockedForDDC());
    options->displayName = QStringLiteral("Studio");
    EXPECT_FALSE(model->isDisplayBlockedForDDC());
    options->displayName = QStringLiteral("Studio 27 ");
    EXPECT_FALSE(model->isDisplayBlockedForDDC());
}

TEST_F(DisplayMeasurementModelTest, StartingARunWithoutAmbientMeasurementDropsTheAmbientOptions)
{
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    // The record is filled first, since an empty one would answer false below whether or not the
    // run had cleared it.
    record.setMeasurements(0, { measuredPatch(100), measuredPatch(50) });
    options->flareCompensation = true;
    options->useCiecam02 = true;
    options->setDisplayId(0);
    model->onStartMeasure(true);
    EXPECT_TRUE(options->flareCompensation);
    EXPECT_TRUE(options->useCiecam02);
    EXPECT_FALSE(record.hasCompleteMeasurements(0)) << "the record is emptied for the run";
    EXPECT_TRUE(log.contains(QStringLiteral("DisplayMeasurementModel::onStartMeasure ===========")));
    EXPECT_TRUE(log.contains(QStringLiteral("Zevrin_LinearProfile.icc")))
        << "without a display in this process the linear profile install fails with its reason";

    // Both options are still true at this point, so it is this second call, with false for the
    // ambient measurement, that turns them off.
    model->onStartMeasure(false);
    EXPECT_FALSE(options->flareCompensation);
    EXPECT_FALSE(options->useCiecam02);
}

// A successful end keeps the patches and signals the update; a failed end clears them and signals
// nothing, which is why the spy's count stays at 1.
TEST_F(DisplayMeasurementModelTest, AFailedRunLeavesTheRecordEmpty)
{
    // Fills both sets that hasMeasurements asks for. It is a lambda because the failed run empties
    // the record and the last part needs it full again.
    auto fill = [this] {
        record.setMeasurements(0, { measuredPatch(100), measuredPatch(50) });
        record.setMeasurements(1, { measuredPatch(20) });
    };
    fill();
    EXPECT_TRUE(model->hasMeasurements());
    // A before profile that does not exist is only logged: the successful end still goes on to the
    // linear LUTs and the update signal.
    options->beforeProfilePath = QStringLiteral("/no/such/profile.icc");

    QSignalSpy updated(model.get(), &DisplayMeasurementModel::sgDisplayMeasurementsUpdated);
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    model->onMeasurementsDone(true);
    EXPECT_TRUE(model->hasMeasurements());
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated[0][0].toString(), QStringLiteral("Default Measurement"));
    EXPECT_TRUE(log.contains(QStringLiteral("Before profile: /no/such/profile.icc does not exist")));
    EXPECT_TRUE(log.contains(QStringLiteral("INFO  Setting linear luts...")));

    model->onMeasurementsDone(false);
    EXPECT_FALSE(model->hasMeasurements());
    EXPECT_EQ(updated.count(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("onMeasurementsDone(0): clearMeasurements")));

    fill();
    record.setMeasurements(1, {});
    EXPECT_FALSE(model->hasMeasurements()) << "the optimisation patches are needed too";
    // Set 0 still holds two patches, set 1 is now empty and set 3 gets one, so all sets together
    // give 3.
    record.setMeasurements(3, { measuredPatch(10) });
    EXPECT_EQ(model->allMeasuredPatches().size(), 3);
}

TEST_F(DisplayMeasurementModelTest, AmbientWarningNamesTheOptionsItDisables)
{
    // The text is filled beforehand to show that an answer of false leaves the caller's string as
    // it was.
    QString text = QStringLiteral("unchanged");
    EXPECT_FALSE(model->ambientWarning(text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));

    options->useCiecam02 = true;
    ASSERT_TRUE(model->ambientWarning(text));
    EXPECT_EQ(text,
        QStringLiteral("The device in use does not support ambient measurements. As a result, the following "
                       "option(s) will be disabled: \nAmbient Light Smart Control\n"));
    // This option was turned on second but is listed first, so the order of the names is fixed by
    // the model. The newline in front of the first name is the one that ends the introduction, so
    // no other line stands between them.
    options->flareCompensation = true;
    ASSERT_TRUE(model->ambientWarning(text));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nHaloquell\nAmbient Light Smart Control\n")));
}

TEST_F(DisplayMeasurementModelTest, AcceleratedModeIsAWorkflowSetting)
{
    model->setAcceleratedMode(true);
    EXPECT_TRUE(WorkflowSettings::instance()->fastModeOn());
    EXPECT_TRUE(model->isAcceleratedMode());
    // The fixture does not reset the workflow settings, so this also leaves the mode off for the
    // tests that follow.
    model->setAcceleratedMode(false);
    EXPECT_FALSE(model->isAcceleratedMode());
}

TEST_F(DisplayMeasurementModelTest, LoadingNamesTheSettingsAfterTheFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("My Display.dmxf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is irrelevant, because the load function installed below never reads the file it
    // is given.
    file.write("stand-in");
    file.close();
    DisplayMeasurementFileAccess access;
    QString loadedFrom;
    // Keeps the path it was called with and puts one patch into the record, which is enough to
    // count as a successful load.
    access.load = [&](QFile&, const QString& from, DisplayProfileOptionsInfo&, DisplayMeasurementInfo& into) {
        loadedFrom = from;
        into.setMeasurements(0, { measuredPatch(100) });
        return true;
    };
    access.loadFromProfile = [](const QString&, DisplayProfileOptionsInfo&, DisplayMeasurementInfo&) { return false; };
    DisplayMeasurementModel::setFileAccess(access);

    QList<int> animated;
    // The steps are collected as integers in the order of their signals, so one comparison checks
    // both the values and their sequence.
    QObject::connect(model.get(), &DisplayMeasurementModel::sgAnimateUpdate,
        [&animated](eWorkflowStep step) { animated.append(int(step)); });
    QSignalSpy title(model.get(), &DisplayMeasurementModel::sgUpdateIndependentTitleString);
    QSignalSpy updated(model.get(), &DisplayMeasurementModel::sgDisplayMeasurementsUpdated);
    QSignalSpy view(model.get(), &DisplayMeasurementModel::sgUpdateView);
    ASSERT_TRUE(model->loadMeasurements(path));
    EXPECT_EQ(loadedFrom, path);
    EXPECT_EQ(animated, QList<int>({ 16, 17, 18, 19 }));
    // The settings take the file's name without folder or suffix: "My Display.dmxf" gives "My
    // Display".
    EXPECT_EQ(options->settingsName(), QStringLiteral("My Display"));
    ASSERT_EQ(title.count(), 1);
    EXPECT_EQ(title[0][0].toString(), QStringLiteral("My Display"));
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(view.count(), 1);

    // A profile that is there but holds nothing readable: the steps were announced, nothing else.
    animated.clear();
    title.clear();
    // The measurement file can serve as the profile here, since it only has to exist: the four
    // steps are announced before the installed function answers false.
    EXPECT_FALSE(model->loadMeasurementsFromProfile(path));
    EXPECT_EQ(animated.count(), 4);
    EXPECT_EQ(title.count(), 0);

    // A missing profile announces nothing.
    animated.clear();
    EXPECT_FALSE(model->loadMeasurementsFromProfile(folder.filePath(QStringLiteral("gone.icc"))));
    EXPECT_EQ(animated.count(), 0);
}

// No file access is set in this test, so saving and loading each return false and write one error
// line, which makes 2. A failed save must not leave an empty file behind either.
TEST_F(DisplayMeasurementModelTest, FilesFailClearlyWhileNoneIsInstalled)
{
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    QTemporaryDir folder;
    EXPECT_FALSE(model->saveMeasurements(folder.filePath(QStringLiteral("a.dmxf"))));
    EXPECT_FALSE(model->loadMeasurements(folder.filePath(QStringLiteral("a.dmxf"))));
    EXPECT_EQ(log.errors().size(), 2);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("a.dmxf"))));
}

} // namespace

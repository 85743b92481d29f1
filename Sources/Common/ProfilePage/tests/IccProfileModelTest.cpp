/*
 * Runs a page model through the end of a profile build and compares what is then on disk,
 * signalled and prompted. Most tests follow one path: prepareBuild puts a temporary profile in
 * place, onProfilingThreadFinished takes the worker's result and status, and the destination
 * files, the signals, the prompt texts and the sound value are read back. The status that goes in
 * need not be the one that comes out, since a copy or a calibration that fails can change it.
 * Workflow type, save levels and display options are shared by the whole process, so the tests set
 * them before a build that depends on them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <lcms2.h>

#include "DisplayProfileOptionsInfo.h"
#include "LogFileWatch.h"
#include "Logger.h"
#include "PromptService.h"
#include "TestPageModel.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// Says that it can save a calibration but turns down the folder, so the build gets as far as the
// calibration step and fails there. saveCalibration would succeed, which leaves the refused folder
// as the one cause of the status the test expects.
class RefusingStore : public CalibrationStore {
public:
    bool supportsSavingCalibration() const override { return true; }
    bool setCalibrationPath(const QString&) override { return false; }
    bool saveCalibration(const QString&) override { return true; }
};

// Keeps the calibration of every profile it is asked to.
class RecordingStore : public CalibrationStore {
public:
    bool supportsSavingCalibration() const override { return true; }
    bool setCalibrationPath(const QString& folder) override
    {
        calibrationFolder = folder;
        return true;
    }
    bool saveCalibration(const QString& profilePath) override
    {
        // Appending, not overwriting, makes a second save for the same build visible: the list
        // would then differ from the single path it is compared with.
        saved << profilePath;
        return true;
    }
    QString calibrationFolder;
    QStringList saved;
};

// Returns an empty array when the file cannot be opened, so a missing file looks like an empty one
// and two missing files compare equal. A comparison says something only if one side is known to
// hold data.
QByteArray bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Goes further than an existence check: lcms2 returns a handle only after it has read the
// profile's header. It takes a narrow string, so the path is put into the file system's encoding
// first.
bool opensAsProfile(const QString& path)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r");
    if (profile)
        cmsCloseProfile(profile);
    // The handle is closed by now; the pointer is only compared with null and not used again.
    return profile != nullptr;
}

// Gives each test a model with three destinations: a temporary hot folder and the system and user
// profile folders, both levels switched on. The hot folder goes with the fixture, but tests that
// need a file to be absent from a level folder remove it themselves.
class IccProfileModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hot.isValid());
        // The type influences names, as type 7 shows in CompleteAndFileNames, so each test starts
        // from a known one.
        WorkflowModel::setCurrentWorkflowType(1, 0);
        WorkflowSettings::instance()->setSaveToSystemFolder(true);
        WorkflowSettings::instance()->setSaveToUserFolder(true);
        model.hotFolder = hot.path();
        model.name = QStringLiteral("Screen");
        systemFolder = WorkspaceUtilities::getLocalProfilesFolder();
        userFolder = WorkspaceUtilities::getUserProfilesFolder();
    }
    void TearDown() override
    {
        WorkflowModel::resetForTests();
        DisplayProfileOptionsInfo::resetInstance();
    }

    // Callers rely on the order: 0 is the hot folder, 1 the system level, 2 the user level. The
    // paths are worked out at each call from the model's present file name.
    QList<QString> destinations() const
    {
        const QString file = model.getProfileFileName();
        return { QDir(hot.path()).filePath(file), QDir(systemFolder).filePath(file), QDir(userFolder).filePath(file) };
    }

    QTemporaryDir hot;
    TestPageModel model;
    QString systemFolder;
    QString userFolder;
};

TEST_F(IccProfileModelTest, FinishedBuildLandsAtEveryDestination)
{
    model.prepareBuild();
    const QString temporary = model.getTempProfilePath();
    // absolutePath gives the folder in a normalised form without a trailing separator, so the
    // prefix comparison does not hang on how the folder was written.
    EXPECT_TRUE(temporary.startsWith(QDir(Utilities::temporaryFolder()).absolutePath()));
    // Read now, because finishing the build removes the temporary file, as checked at the end of
    // the test.
    const QByteArray built = bytes(temporary);
    ASSERT_FALSE(built.isEmpty());

    // A spy counts only what is emitted after its creation, so both are made just before the call
    // whose signals matter.
    QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
    QSignalSpy loaded(&model, &IccProfileModel::sgProfileLoaded);
    model.onProfilingThreadFinished(true, 0);

    for (const QString& path : destinations()) {
        EXPECT_EQ(bytes(path), built) << path.toStdString();
        EXPECT_TRUE(opensAsProfile(path)) << path.toStdString();
    }
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toBool(), true);
    // Argument 2 is the final status of the build. It can differ from the status passed in: other
    // tests pass 0 and get 1 or 53.
    EXPECT_EQ(finished.at(0).at(2).toInt(), 0);
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(model.sounds, 1);
    EXPECT_FALSE(QFileInfo::exists(temporary));
    // With all three destinations reached, the user level's copy becomes the current profile.
    EXPECT_EQ(model.getCurrentProfilePath(), destinations().at(2));
}

// Takes one model through three failures: a blocked hot folder, a blocked system level and an
// unreadable temporary file. The blocks are folders standing where a file belongs. Prompts are
// cleared between the steps so that index 0 is the newest message.
TEST_F(IccProfileModelTest, FailedCopiesKeepOldFilesAndAreReported)
{
    RecordingPrompts prompts;
    // A folder of the profile's name in the hot folder: the copy fails even for root. The profile is
    // saved at its levels all the same: a build that succeeded, whose box says only the copy failed.
    model.prepareBuild();
    const QString blocked = destinations().at(0);
    ASSERT_TRUE(QDir().mkpath(blocked));
    QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
    QSignalSpy loaded(&model, &IccProfileModel::sgProfileLoaded);
    model.onProfilingThreadFinished(true, 0);
    ASSERT_EQ(prompts.texts.size(), 1);
    EXPECT_EQ(prompts.texts.at(0),
        QStringLiteral("The profile was saved to %1, but it could not be copied to the hot folder:\n%2\n")
            .arg(destinations().at(2), blocked));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(2).toInt(), 0);
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(model.getCurrentProfilePath(), destinations().at(2));
    // The hot folder's failure does not reach the levels: both hold the same bytes.
    EXPECT_EQ(bytes(destinations().at(2)), bytes(destinations().at(1)));
    // A folder left here would block the hot folder's copy again, and the last step needs a build
    // that reaches all three destinations.
    QDir(blocked).removeRecursively();

    // A level the profile did not reach is a failed build, whatever other level it reached: no
    // profile stays current for the page to show or compare.
    prompts.texts.clear();
    finished.clear();
    loaded.clear();
    model.prepareBuild();
    const QString blockedLevel = destinations().at(1);
    // The first build left its file here, and mkpath cannot make a folder where a file stands.
    QFile::remove(blockedLevel);
    ASSERT_TRUE(QDir().mkpath(blockedLevel));
    model.onProfilingThreadFinished(true, 0);
    ASSERT_EQ(prompts.texts.size(), 1);
    EXPECT_EQ(prompts.texts.at(0), QStringLiteral("Error saving the profile to:\n%1\n").arg(blockedLevel));
    ASSERT_EQ(finished.count(), 1);
    // The worker reported 0; the level that was missed turns it into 1.
    EXPECT_EQ(finished.at(0).at(2).toInt(), 1);
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_TRUE(model.getCurrentProfilePath().isEmpty()) << model.getCurrentProfilePath().toStdString();
    QDir(blockedLevel).removeRecursively();

    // A worker output that cannot be read leaves what is already at the destinations.
    model.prepareBuild();
    // A normal build gives the three destinations known content, which the failing build after it
    // has to leave alone.
    model.onProfilingThreadFinished(true, 0);
    const QByteArray good = bytes(destinations().at(1));
    prompts.texts.clear();
    model.prepareBuild();
    // With a folder in its place the temporary profile exists but cannot be read as a file, so
    // this is a failed read, not a failed write.
    QFile::remove(model.getTempProfilePath());
    ASSERT_TRUE(QDir().mkpath(model.getTempProfilePath()));
    model.onProfilingThreadFinished(true, 0);
    for (const QString& path : destinations()) {
        EXPECT_EQ(bytes(path), good) << path.toStdString();
        // value(0) yields an empty string when no prompt came, so the check fails with the path in
        // its message instead of reading past the list. One message has to name all three
        // destinations.
        EXPECT_TRUE(prompts.texts.value(0).contains(path)) << path.toStdString();
    }
    QDir(model.getTempProfilePath()).removeRecursively();
}

// A hot folder removed after it was chosen (an unmounted share) is a destination the profile did not
// reach. Alone, the build fails and the built profile is kept in the workspace, the box naming the
// folder; beside the user's folder the profile is saved there, the build succeeds and the box says
// the hot folder's copy failed.
TEST_F(IccProfileModelTest, AHotFolderRemovedAfterItWasChosenIsAFailedDestination)
{
    const QString keptFolder = WorkspaceUtilities::getWorkspaceRoot() + QStringLiteral("Unsaved Profiles");
    // The loop variable hides the fixture's folder of the same name; destinations() is a member
    // function and still reads the folder.
    for (const bool userFolder : { false, true }) {
        SCOPED_TRACE(userFolder ? "beside the user's folder" : "the only destination");
        RecordingPrompts prompts;
        WorkflowSettings::instance()->setSaveToSystemFolder(false);
        WorkflowSettings::instance()->setSaveToUserFolder(userFolder);
        QTemporaryDir chosen;
        ASSERT_TRUE(chosen.isValid());
        model.hotFolder = chosen.path();
        // The temporary folder serves to get a unique path that existed once. It is removed before
        // the build, so the model holds a path with nothing behind it.
        ASSERT_TRUE(chosen.remove());
        model.prepareBuild();
        // Put together here because destinations() uses the fixture's hot folder, which the model
        // no longer points to.
        const QString missing = QDir(chosen.path()).filePath(model.getProfileFileName());
        const QString temporary = model.getTempProfilePath();
        const QByteArray built = bytes(temporary);
        ASSERT_FALSE(built.isEmpty());
        QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
        QSignalSpy loaded(&model, &IccProfileModel::sgProfileLoaded);
        model.onProfilingThreadFinished(true, 0);

        ASSERT_EQ(prompts.texts.size(), 1);
        const QString said = userFolder
            ? QStringLiteral("The profile was saved to %1, but it could not be copied to the hot folder:\n%2\n")
                  .arg(destinations().at(2), missing)
            : QStringLiteral("Error saving the profile to:\n%1\n").arg(missing);
        // Compared by its start only, since the failed build's message goes on to name the folder
        // where the profile was kept. That end is checked further down.
        EXPECT_TRUE(prompts.texts.at(0).startsWith(said)) << prompts.texts.at(0).toStdString();
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(2).toInt(), userFolder ? 0 : 1);
        EXPECT_EQ(loaded.count(), userFolder ? 1 : 0);
        // Sound 1 goes with the build that ends in status 0, sound 3 with the failed one.
        EXPECT_EQ(model.sounds, userFolder ? 1 : 3);
        EXPECT_FALSE(QFileInfo::exists(temporary));
        EXPECT_FALSE(QFileInfo::exists(chosen.path())) << "nothing makes the removed folder again";
        const QString kept = QDir(keptFolder).filePath(model.getProfileFileName());
        if (userFolder) {
            EXPECT_EQ(bytes(destinations().at(2)), built);
            EXPECT_EQ(model.getCurrentProfilePath(), destinations().at(2));
            EXPECT_FALSE(QFileInfo::exists(kept));
        } else {
            EXPECT_EQ(bytes(kept), built);
            EXPECT_TRUE(opensAsProfile(kept));
            EXPECT_TRUE(prompts.texts.at(0).endsWith(
                QStringLiteral("The built profile was kept in the folder %1.").arg(QDir::toNativeSeparators(keptFolder))))
                << prompts.texts.at(0).toStdString();
            // Qt keeps owner, user, group and other permissions in one hexadecimal digit each, so
            // 0x0077 picks group and other. 0x7700 gives 0 and passes; 0x7755 gives 0x0055 and
            // fails.
            EXPECT_EQ(int(QFileInfo(keptFolder).permissions()) & 0x0077, 0) << "only the user enters it";
        }
        // Model and kept folder are shared by both passes. A leftover file would upset the check
        // that the second pass keeps nothing.
        model.sounds = 0;
        QDir(keptFolder).removeRecursively();
    }

    // A second profile kept under the same name keeps the first.
    RecordingPrompts prompts;
    // The system level is still off and the hot folder still names the removed one, so without the
    // user level both builds below have nowhere to go and are kept.
    WorkflowSettings::instance()->setSaveToUserFolder(false);
    for (int build = 0; build < 2; ++build) {
        model.prepareBuild();
        model.onProfilingThreadFinished(true, 0);
    }
    // The number goes in front of the last suffix: Screen.icc is followed by Screen 2.icc.
    // completeBaseName cuts only that last suffix, so a.b.icc would become a.b 2.icc.
    const QFileInfo name(model.getProfileFileName());
    EXPECT_TRUE(QFileInfo::exists(QDir(keptFolder).filePath(model.getProfileFileName())));
    EXPECT_TRUE(QFileInfo::exists(
        QDir(keptFolder).filePath(name.completeBaseName() + QStringLiteral(" 2.") + name.suffix())));
    QDir(keptFolder).removeRecursively();
}

// Four builds share one spy that is not cleared, so finished.at(n) belongs to build n: 0 has the
// refusing store, 1 the native display, 2 status 79 and 3 the failed worker.
TEST_F(IccProfileModelTest, CalibrationSaveAndStatuses)
{
    RefusingStore store;
    model.store = &store;
    const LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
    model.prepareBuild();
    QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
    model.onProfilingThreadFinished(true, 0);
    // The profile files are in place all the same; 53 tells only that the calibration was not
    // stored. It counts as a success below, although the sound is the one of a failure.
    EXPECT_EQ(finished.at(0).at(2).toInt(), 53);
    EXPECT_EQ(model.sounds, 3);
    EXPECT_TRUE(QFileInfo::exists(destinations().at(2)));
    EXPECT_TRUE(displayLog.contains(QStringLiteral("Failed to set calibration directory path '%1'.")
                                        .arg(WorkspaceUtilities::getCalibrationsFolder())));
    EXPECT_TRUE(IccProfileModel::isProfileCreationSuccessful(53));

    // A native display: nothing to save, success.
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    // The refusing store is still attached, so the status of 0 shows that its refusal has no
    // effect once all three options are native.
    options->setWhitePointType(DisplayProfileOptionsInfo::kNativeWhitePointType);
    options->setColorSpace(DisplayProfileOptionsInfo::kNativeDisplayColorSpace);
    options->setLuminanceType(DisplayProfileOptionsInfo::kNativeLuminanceType);
    model.sounds = 0;
    model.prepareBuild();
    model.onProfilingThreadFinished(true, 0);
    EXPECT_TRUE(displayLog.contains(QStringLiteral("Calibration is NATIVE; no calibration data to save.")));
    EXPECT_EQ(finished.at(1).at(2).toInt(), 0);
    EXPECT_EQ(model.sounds, 1);

    // 79: saved, reported as it came, the page is not loaded.
    QSignalSpy loaded(&model, &IccProfileModel::sgProfileLoaded);
    model.prepareBuild();
    model.onProfilingThreadFinished(true, 79);
    EXPECT_EQ(finished.at(2).at(2).toInt(), 79);
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_FALSE(IccProfileModel::isProfileCreationSuccessful(79));

    // A failed build copies nothing.
    QFile::remove(destinations().at(2));
    model.sounds = 0;
    model.prepareBuild();
    model.onProfilingThreadFinished(false, 128);
    EXPECT_EQ(finished.at(3).at(2).toInt(), 128);
    EXPECT_FALSE(QFileInfo::exists(destinations().at(2)));
    EXPECT_EQ(model.sounds, 3);
}

TEST_F(IccProfileModelTest, CalibrationIsSavedUnlessTheDisplayStaysNative)
{
    // Indexed in the order of the flags in Case: white point, colour space, luminance.
    const int native[] = { DisplayProfileOptionsInfo::kNativeWhitePointType,
        DisplayProfileOptionsInfo::kNativeDisplayColorSpace, DisplayProfileOptionsInfo::kNativeLuminanceType };
    struct Case {
        int workflowType;
        // White-point kind, colour space and luminance kind: native or not.
        bool whitePoint, colorSpace, luminance;
        // False leaves the model without a store, which has to end in status 0 as well.
        bool withStore;
    };
    // Only a display native in all three has nothing to store; the workflow type decides nothing.
    const Case cases[] = {
        { 3, false, false, false, true },
        { 4, false, false, false, true },
        { 1, true, false, false, true },
        { 2, false, true, false, true },
        { 3, false, false, true, true },
        { 4, true, true, false, true },
        { 1, true, true, true, true },
        { 6, false, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.workflowType << " native " << c.whitePoint << c.colorSpace
                                        << c.luminance);
        WorkflowModel::setCurrentWorkflowType(c.workflowType, 0);
        // Starts each row from fresh options, so nothing native carries over from the row before.
        DisplayProfileOptionsInfo::resetInstance();
        DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
        options->setWhitePointType(c.whitePoint ? native[0] : 0);
        options->setColorSpace(c.colorSpace ? native[1] : 0);
        options->setLuminanceType(c.luminance ? native[2] : 0);
        RecordingStore store;
        model.store = c.withStore ? &store : nullptr;
        // A new watch for each row: the all-native row logs the line, and the row after it expects
        // not to find it.
        const LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
        model.prepareBuild();
        QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
        model.onProfilingThreadFinished(true, 0);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(2).toInt(), 0);

        const bool allNative = c.whitePoint && c.colorSpace && c.luminance;
        EXPECT_EQ(
            displayLog.contains(QStringLiteral("Calibration is NATIVE; no calibration data to save.")), allNative);
        // One option that is not native is enough for a save: row { 4, true, true, false } expects
        // exactly one path in the list, row { 1, true, true, true } an empty list.
        if (c.withStore && !allNative) {
            EXPECT_EQ(store.saved, QStringList { model.getCurrentProfilePath() });
            EXPECT_EQ(store.calibrationFolder, WorkspaceUtilities::getCalibrationsFolder());
        } else {
            EXPECT_TRUE(store.saved.isEmpty());
        }
    }
    // The stores lived inside the loop and the model outlives them, so it must not keep a pointer
    // to one, whichever row comes last.
    model.store = nullptr;
}

TEST_F(IccProfileModelTest, ExistingProfilesCountOnlyWhereTheBuildWouldSave)
{
    // Without a hot folder the rows below depend on the two levels alone.
    model.hotFolder.clear();
    model.name = QStringLiteral("Exists");
    const QString file = QStringLiteral("Exists.icc");
    // Removes the file before it may create it, so each row gets exactly the files it asks for. An
    // empty file will do, since only its presence counts. A failed assertion leaves this lambda,
    // not the test.
    const auto place = [&](const QString& folder, bool present) {
        const QString target = QDir(folder).filePath(file);
        QFile::remove(target);
        if (present) {
            QFile out(target);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        }
    };
    struct Case {
        // The first two tell where the file lies, the next two which levels are on. In { true,
        // false, false, true, false } the file is at the system level while only the user level is
        // on, so it does not count.
        bool inSystem, inUser, saveSystem, saveUser, exists;
    };
    const Case cases[] = {
        { true, false, true, false, true },
        { true, false, false, true, false },
        { false, true, false, true, true },
        { false, true, true, false, false },
        { true, true, false, false, false },
        { false, false, true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inSystem << c.inUser << c.saveSystem << c.saveUser);
        place(systemFolder, c.inSystem);
        place(userFolder, c.inUser);
        WorkflowSettings::instance()->setSaveToSystemFolder(c.saveSystem);
        WorkflowSettings::instance()->setSaveToUserFolder(c.saveUser);
        EXPECT_EQ(model.profileExists(), c.exists);
    }
    // The last row left both levels on, so they have to be empty for the check below to depend on
    // the hot folder alone.
    place(systemFolder, false);
    place(userFolder, false);

    // The hot folder counts while it is used.
    model.hotFolder = hot.path();
    place(hot.path(), true);
    EXPECT_TRUE(model.profileExists());
}

TEST(IccProfileNames, CompleteAndFileNames)
{
    struct Case {
        int type;
        // complete is what completeProfileName returns, where the workflow type can add _opt; file
        // is what safeProfileFileName makes of the bare name. Type 7 with b gives b_opt.icc and
        // b.icc. An empty complete leaves that check out.
        QString name, complete, file;
    };
    const Case cases[] = {
        { 1, "", "Default Profile Name.icc", "" },
        { 7, "", "Default Profile Name_opt.icc", "" },
        { 7, "b", "b_opt.icc", "b.icc" },
        { 1, "a.ICM", "a.ICM", "a.ICM" },
        { 1, "a.tif", "a.tif", "a.tif.icc" },
        // Names from profiles and the name field never pick a folder.
        { 1, "../../escape", "../../escape.icc", "escape.icc" },
        { 1, "a/b", "a/b.icc", "ab.icc" },
        { 1, " ..", "", "" },
    };
    for (const Case& c : cases) {
        WorkflowModel::setCurrentWorkflowType(c.type, 0);
        TestPageModel model;
        model.name = c.name;
        if (!c.complete.isEmpty()) {
            EXPECT_EQ(model.completeProfileName(), c.complete) << c.name.toStdString();
        }
        // The leading dots and the slashes go, so ../../escape becomes escape.icc. A profile
        // suffix stays as typed, as in a.ICM, while a.tif gains .icc. Of a space and two dots
        // nothing is left, and the result is empty.
        EXPECT_EQ(IccProfileModel::safeProfileFileName(c.name), c.file) << c.name.toStdString();
    }
    WorkflowModel::resetForTests();
}

// Takes two names from CompleteAndFileNames through whole builds, to show that the shortened file
// name is the one used for writing at all three destinations.
TEST_F(IccProfileModelTest, HostileDescriptionsStayInsideTheFolders)
{
    for (const QString& name : { QStringLiteral("../../escape"), QStringLiteral("a/b") }) {
        model.name = name;
        model.prepareBuild();
        model.onProfilingThreadFinished(true, 0);
    }
    for (const QString& folder : { hot.path(), systemFolder, userFolder }) {
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("escape.icc"))) << folder.toStdString();
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("ab.icc"))) << folder.toStdString();
        // One and two folders up are checked; two up is where ../../escape would land if it were
        // joined to the folder unchanged.
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("../escape.icc")));
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("../../escape.icc")));
    }
}

} // namespace

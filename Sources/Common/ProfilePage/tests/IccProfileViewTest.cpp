/*
 * Drives the profile page's widget over a test model and reads back its buttons, pages, gamut
 * meshes, prompts and log lines. A test sets the model's profile, name or save level, calls the
 * handler that a button or signal would reach, and checks the view; the results of builds are
 * handed in directly as a flag and a status. The window is really shown, since button visibility
 * and the redrawing of the graph depend on it. The workflow type is shared by the process and
 * decides titles, help keys and the meaning of a status, so it is set before such checks and reset
 * after each test.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <lcms2.h>

#include "EditProfileList.h"
#include "GamutDescription.h"
#include "GamutWindow.h"
#include "IccProfileView.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "TestPageModel.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// Gives a light and a dark neutral and six strong colours around them, so the points spread in all
// three Lab directions. The graph test expects one vertex for each patch.
PatchList_t measuredPatches()
{
    PatchList_t patches;
    const double labs[][3] = { { 95, 0, 0 }, { 10, 0, 0 }, { 50, 60, 40 }, { 60, -50, 50 }, { 40, 20, -60 },
        { 80, -10, 80 }, { 55, 70, -20 }, { 65, -40, -30 } };
    for (const auto& lab : labs) {
        ZVCT::Patch patch;
        patch.addMeasuredColor(
            eIlluminationM2, new ZVCT::LabColorValue(lab[0], lab[1], lab[2], kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    return patches;
}

// A page kind whose loaded profiles join the comparison with the page's own patches.
class TestPageView : public IccProfileView {
public:
    explicit TestPageView(TestPageModel* model)
        : IccProfileView(model)
        , kind(model)
    {
    }
    // Passes the answer of addProfileGamut on, so the caller learns when a profile could not join.
    // The second argument has no effect for this kind.
    bool addProfileToGamutView(const QString& path, bool) override
    {
        return addProfileGamut(kind->patches, true, path, false);
    }
    using IccProfileView::_titleLabel;
    using IccProfileView::cancelProfileButton;
    using IccProfileView::compareProfileButton;
    using IccProfileView::createProfileButton;
    using IccProfileView::label;
    using IccProfileView::on_profileNameLineEdit_editingFinished;
    using IccProfileView::onCreateAndSaveProfile;
    using IccProfileView::optionsPage;
    using IccProfileView::profileGenPage;
    using IccProfileView::profileNameLineEdit;
    using IccProfileView::profileNotGenPage;
    using IccProfileView::profileViewStackedWidget;
    using IccProfileView::userLevelCheckBox;
    using IccProfileView::userLevelWarning;
    // The same model that the base class got, kept under its test type so that patches can be
    // reached. The fixture owns it.
    TestPageModel* kind;
};

// Holds one shown page over one model and two profile files: srgb, whose gamut can be drawn, and
// link, whose gamut cannot.
class IccProfileViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The view is a member and was constructed before this line, so type 5 holds for what the
        // page does from here on, not for its construction.
        WorkflowModel::setCurrentWorkflowType(5, 0);
        model.patches = measuredPatches();
        srgb = dir.filePath("srgb.icc");
        cmsHPROFILE profile = cmsCreate_sRGBProfile();
        ASSERT_TRUE(cmsSaveProfileToFile(profile, QFile::encodeName(srgb).constData()));
        cmsCloseProfile(profile);
        // A device link: the engine cannot sample its gamut.
        link = dir.filePath("link.icc");
        cmsHPROFILE a = cmsCreate_sRGBProfile();
        cmsHPROFILE b = cmsCreateLab4Profile(nullptr);
        cmsHTRANSFORM t = cmsCreateTransform(a, TYPE_RGB_8, b, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
        // The link is made while the transform still exists, since its content is taken from it;
        // 4.3 is the profile version asked for. The handles have no destructors, so each is
        // released by hand below.
        cmsHPROFILE deviceLink = cmsTransform2DeviceLink(t, 4.3, 0);
        ASSERT_TRUE(cmsSaveProfileToFile(deviceLink, QFile::encodeName(link).constData()));
        cmsCloseProfile(deviceLink);
        cmsDeleteTransform(t);
        cmsCloseProfile(a);
        cmsCloseProfile(b);
        // The tab test measures the title bar at this size.
        view.resize(1076, 628);
        view.show();
        // show only asks for the window; the window system exposes it later, through the event
        // loop.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void TearDown() override { WorkflowModel::resetForTests(); }

    QTemporaryDir dir;
    QString srgb;
    QString link;
    // Declared before view, which takes its address, so it is constructed first and destroyed
    // last.
    TestPageModel model;
    TestPageView view { &model };
};

TEST_F(IccProfileViewTest, GamutGraphShowsTheProfileOrTheMeasurements)
{
    model.setCurrentProfilePath(srgb);
    view.onUpdateGamutGraph();
    ASSERT_EQ(view.gamutDescriptions().size(), 1);
    EXPECT_EQ(view.gamutDescriptions().at(0)->drawFlags, 5);
    // A sampled profile has a surface made of faces, unlike the plain points of the measurements
    // below.
    EXPECT_GT(view.gamutDescriptions().at(0)->faceCount, 0);

    // Without a current profile the graph falls back to the measured patches.
    model.setCurrentProfilePath(QString());
    view.onUpdateGamutGraph();
    ASSERT_EQ(view.gamutDescriptions().size(), 1);
    EXPECT_EQ(view.gamutDescriptions().at(0)->drawFlags, 8);
    EXPECT_EQ(view.gamutDescriptions().at(0)->vertexCount, model.patches.size());

    // The mesh is compared by address. A hidden view leaves its graph alone, so the same object
    // has to be there still, although the model has a profile again by then.
    GamutDescription* shown = view.gamutDescriptions().at(0);
    view.hide();
    model.setCurrentProfilePath(srgb);
    view.onUpdateGamutGraph();
    ASSERT_EQ(view.gamutDescriptions().size(), 1);
    EXPECT_EQ(view.gamutDescriptions().at(0), shown);
}

// Brings the same device link in by three ways: the graph update, a loaded profile and a direct
// add. The log has to show three errors for the three calls, and the page has to stay open.
TEST_F(IccProfileViewTest, UnsampleableProfileIsLoggedAndLeavesTheViewEmpty)
{
    const LogFileWatch mainLog;
    model.setCurrentProfilePath(link);
    view.onUpdateGamutGraph();
    EXPECT_TRUE(view.gamutDescriptions().isEmpty());
    view.onProfileLoaded();
    EXPECT_TRUE(view.gamutDescriptions().isEmpty());
    EXPECT_FALSE(view.addProfileGamut(model.patches, true, link, false));
    EXPECT_EQ(mainLog.errors().size(), 3) << mainLog.added().toStdString();
    EXPECT_TRUE(view.isVisible());
}

TEST_F(IccProfileViewTest, FourProfilesCompareInTheirSlots)
{
    RecordingPrompts prompts;
    // The first four passes fill slots 0 to 3; the fifth is over the limit, brings the prompt and
    // leaves the count at 4. The file is the same each time, so a duplicate takes a slot of its
    // own.
    for (int i = 0; i < 5; ++i) {
        model.setCurrentProfilePath(srgb);
        view.onProfileLoaded();
    }
    ASSERT_EQ(prompts.texts.size(), 1);
    EXPECT_EQ(
        prompts.texts.at(0), QStringLiteral("At most 4 profiles are allowed to load: delete profiles before loading."));
    EXPECT_EQ(prompts.titles.at(0), QStringLiteral("Add profile error"));
    ASSERT_EQ(view.gamutDescriptions().size(), 4);
    for (int slot = 0; slot < 4; ++slot) {
        const GamutDescription* mesh = view.gamutDescriptions().at(slot);
        EXPECT_EQ(mesh->drawFlags, 7) << slot;
        // The colour belongs to the slot, not to the profile: all four meshes come from the same
        // file.
        EXPECT_EQ(mesh->surfaceColor, GamutDescription::gamutSurfacePalette.value(slot)) << slot;
        EXPECT_TRUE(view.inkButtons().at(slot)->isEnabled()) << slot;
    }
    EXPECT_TRUE(view.compareProfileButton->isEnabled());

    // This button belongs to slot 1. Unchecking it hides the mesh without removing it, so the list
    // keeps its length and the other slots their places.
    view.findChild<QAbstractButton*>("_magentaButton")->setChecked(false);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(view.gamutDescriptions().at(slot)->visible, slot != 1) << slot;

    // The main window's type change reaches the page through the model.
    QSignalSpy iterative(&view, &IccProfileView::sgEnableIterativeWorkflow);
    model.resetForWorkflowType();
    EXPECT_TRUE(model.getCurrentProfilePath().isEmpty());
    ASSERT_EQ(iterative.size(), 1);
    EXPECT_FALSE(iterative.at(0).at(0).toBool());
    EXPECT_EQ(view.profileViewStackedWidget->currentWidget(), view.profileNotGenPage);
    // What is left is the new type's view: the measured patches as points, no compared profile.
    ASSERT_EQ(view.gamutDescriptions().size(), 1);
    EXPECT_EQ(view.gamutDescriptions().at(0)->drawFlags, 8);
    // The slots have to be given up as well; otherwise the next comparison would start further
    // along or meet the limit early.
    EXPECT_EQ(view.profileList()->firstFreeSlot(), 0);
    for (QAbstractButton* button : view.inkButtons())
        EXPECT_FALSE(button->isEnabled());
}

// The compared gamuts' tabs in the printer pages' title bar: a tab for each used slot, named after
// its profile, four long names each wholly inside the bar at the page's width, a freed slot's tab gone.
TEST_F(IccProfileViewTest, TheGamutTabsNameTheirProfilesAndFitTheTitleBar)
{
    // Hiding the page's other tabs leaves their room in the bar to the tabs of the compared
    // gamuts.
    for (const char* tab : { "gamutButton", "resultsButton", "lutsButton", "baButton" })
        view.findChild<QWidget*>(tab)->hide();
    view.setInkButtonsVisible(true);
    for (QAbstractButton* ink : view.inkButtons())
        EXPECT_TRUE(ink->isHidden()) << "no gamut, no tab";
    QStringList names;
    for (int i = 0; i < 4; ++i) {
        // The names differ in one digit and are too long to stand side by side in full, so each
        // tab has to shorten its own.
        names << QStringLiteral("Coated press %1 on the glossy stock, second run.icc").arg(i + 1);
        ASSERT_TRUE(QFile::copy(srgb, dir.filePath(names.last())));
        model.setCurrentProfilePath(dir.filePath(names.last()));
        view.onProfileLoaded();
    }
    // Layouts are settled by posted events; until those have run, the buttons' geometry need not
    // be final.
    QApplication::processEvents();
    auto* bar = view.findChild<QWidget*>(QStringLiteral("titleBarWidget"));
    ASSERT_NE(bar, nullptr);
    for (int slot = 0; slot < 4; ++slot) {
        QAbstractButton* ink = view.inkButtons().at(slot);
        EXPECT_TRUE(ink->isVisible()) << slot;
        EXPECT_FALSE(ink->text().isEmpty()) << slot;
        // The shortened text is only for display. The full name has to remain readable in the tool
        // tip, which the next line checks.
        EXPECT_NE(ink->text(), names.at(slot)) << "elided to share the bar";
        EXPECT_EQ(ink->toolTip(), names.at(slot));
        // geometry() is given in the parent's coordinates, so it can be held against the bar's
        // rect as long as the bar is the button's parent.
        EXPECT_TRUE(bar->rect().contains(ink->geometry())) << slot;
        // The text has to fit the width the tab really got; a wider text would be cut off by the
        // button without an ellipsis.
        EXPECT_GE(ink->width(), ink->fontMetrics().horizontalAdvance(ink->text())) << slot;
    }
    // Cleared and one loaded again: its whole name.
    view.clearGamutView();
    EXPECT_TRUE(view.inkButtons().at(1)->isHidden());
    model.setCurrentProfilePath(srgb);
    view.onProfileLoaded();
    EXPECT_EQ(view.inkButtons().at(0)->text(), QStringLiteral("srgb.icc"));
    for (int slot = 1; slot < 4; ++slot)
        EXPECT_TRUE(view.inkButtons().at(slot)->isHidden()) << slot;
}

// One prompt list is read by index throughout: 0 is the illegal characters and 1 the missing name.
// 2 is first the name of dots and then, once that is removed, the overwrite question.
TEST_F(IccProfileViewTest, NameChecksAndOverwriteQuestion)
{
    RecordingPrompts prompts;
    model.name = QStringLiteral("kept");
    // A name the page showed, not typed, is not the user's when the field loses the keyboard.
    view.profileNameLineEdit->setText(QStringLiteral("Shown before.icc"));
    view.on_profileNameLineEdit_editingFinished();
    EXPECT_EQ(model.name, QStringLiteral("kept"));
    EXPECT_TRUE(prompts.texts.isEmpty());
    view.profileNameLineEdit->setText(QStringLiteral("a:b"));
    // setText clears the modified flag, which is why the first text counted as shown by the page.
    // Setting the flag by hand makes this one count as typed.
    view.profileNameLineEdit->setModified(true);
    view.on_profileNameLineEdit_editingFinished();
    EXPECT_EQ(model.name, QStringLiteral("kept"));
    ASSERT_EQ(prompts.texts.size(), 1);
    EXPECT_EQ(prompts.texts.at(0),
        QStringLiteral("Filename contains one or more of the following illegal characters: <>:|\"/\\?*"));
    view.profileNameLineEdit->setText(QStringLiteral("Typed.icc"));
    view.profileNameLineEdit->setModified(true);
    view.on_profileNameLineEdit_editingFinished();
    EXPECT_EQ(model.name, QStringLiteral("Typed.icc"));
    // Taking the name over clears the flag, so leaving the field again without typing does not
    // take it over twice.
    EXPECT_FALSE(view.profileNameLineEdit->isModified());
    EXPECT_EQ(prompts.texts.size(), 1);

    model.name.clear();
    view.onStartProfileCreation(false);
    EXPECT_EQ(prompts.texts.value(1), QStringLiteral("Profile file name is missing."));

    // A name of dots says why and leaves the profile built before as the page's.
    model.setSaveToUserFolder(true);
    model.setCurrentProfilePath(srgb);
    view.profileViewStackedWidget->setCurrentWidget(view.optionsPage);
    view.profileNameLineEdit->setText(QStringLiteral("..."));
    EXPECT_FALSE(view.onCreateAndSaveProfile());
    ASSERT_EQ(prompts.texts.size(), 3);
    EXPECT_EQ(prompts.texts.at(2),
        QStringLiteral("\"...\" cannot be a profile's file name: nothing is left of it without its leading dots and "
                       "spaces and the characters <>:|\"/\\?*. Please enter another name."));
    EXPECT_EQ(model.getCurrentProfilePath(), srgb);
    EXPECT_EQ(view.profileViewStackedWidget->currentWidget(), view.optionsPage);
    // The rejected name is left selected, so that typing replaces it at once.
    EXPECT_EQ(view.profileNameLineEdit->selectedText(), QStringLiteral("..."));
    // Drops the third message so that the overwrite question arrives at index 2.
    prompts.texts.removeLast();
    model.setCurrentProfilePath(QString());

    // An existing file and the answer No start nothing and hand the name back for editing.
    model.name = QStringLiteral("x.icc");
    QFile existing(QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath("x.icc"));
    // Opening for writing is enough to create the file; the question depends on its presence, not
    // on its content.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    view.profileViewStackedWidget->setCurrentWidget(view.optionsPage);
    view.profileNameLineEdit->setText(model.name);
    QSignalSpy timer(&view, &IccProfileView::sgRunProgressTimer);
    view.onStartProfileCreation(false);
    EXPECT_EQ(prompts.texts.value(2), QStringLiteral("<x.icc> already exists.\nOverwrite?"));
    // No timer signal and the options page still in front show together that nothing was started.
    EXPECT_EQ(timer.count(), 0);
    EXPECT_EQ(view.profileViewStackedWidget->currentWidget(), view.optionsPage);
    EXPECT_EQ(view.profileNameLineEdit->selectedText(), QStringLiteral("x.icc"));

    // With true the same existing file raises no question: the build page opens, the timer starts
    // and the prompt count stays at 3.
    view.onStartProfileCreation(true);
    EXPECT_EQ(view.profileViewStackedWidget->currentWidget(), view.profileGenPage);
    ASSERT_EQ(timer.count(), 1);
    EXPECT_TRUE(timer.at(0).at(0).toBool());
    EXPECT_EQ(prompts.texts.size(), 3);
}

TEST_F(IccProfileViewTest, FinishPicksTheResultPage)
{
    // The kind decides: for the engine-built kinds 53 is the engine's stop and 79 a profile made;
    // for the display kinds 53 is a saved profile whose calibration was not stored.
    struct Case {
        int type;
        bool result;
        int status;
        bool success;
    };
    // Neither value decides alone: the last row has status 0 and fails because the result is
    // false, while type 5 with 79 succeeds although the status is not 0.
    for (const Case& c : { Case { 5, true, 0, true }, Case { 5, true, 53, false }, Case { 5, true, 79, true },
             Case { 5, false, 128, false }, Case { 20, true, 53, false }, Case { 1, true, 53, true },
             Case { 1, true, 79, false }, Case { 1, false, 0, false } }) {
        WorkflowModel::setCurrentWorkflowType(c.type, 0);
        SCOPED_TRACE(c.type);
        // A new spy for each row, so index 0 is that row's signal.
        QSignalSpy iterative(&view, &IccProfileView::sgEnableIterativeWorkflow);
        // Both buttons start disabled, so one that is enabled afterwards was switched on by the
        // finish handler.
        view.createProfileButton->setEnabled(false);
        view.compareProfileButton->setEnabled(false);
        view.onProfileCreationFinish(c.result, c.status);
        EXPECT_EQ(view.profileViewStackedWidget->currentWidget(), c.success ? view.optionsPage : view.profileNotGenPage)
            << c.status;
        EXPECT_EQ(view.compareProfileButton->isEnabled(), c.success) << c.status;
        EXPECT_EQ(view.createProfileButton->isEnabled(), !c.success) << c.status;
        EXPECT_FALSE(view.cancelProfileButton->isVisible());
        // Stricter than success: type 5 with 79 and type 1 with 53 both succeed, yet only a true
        // result with status 0 enables the iterative workflow.
        EXPECT_EQ(iterative.at(0).at(0).toBool(), c.result && c.status == 0) << c.status;
    }
    // Status 128 has a text of its own that replaces the engine's; another status, such as 3,
    // passes the engine's text on.
    EXPECT_EQ(IccProfileView::profileCreationErrorText("engine text", 128),
        QStringLiteral("Error creating profile.\n\nThe gamut of this device is not supported."));
    EXPECT_EQ(IccProfileView::profileCreationErrorText("engine text", 3),
        QStringLiteral("Error creating profile.\n\nengine text"));
}

TEST_F(IccProfileViewTest, TitlesAndHelpKeysFollowTheWorkflow)
{
    struct Case {
        int type;
        // Picks the expected title and, the other way round, whether the label is visible. It is
        // set for types 3 and 5 only.
        bool easy;
        const char* key;
    };
    for (const Case& c : { Case { 1, false, "displayprofilename" }, Case { 3, true, "displayprofilename" },
             Case { 5, true, "profilename" }, Case { 6, false, "profilename" },
             Case { 16, false, "scannerprofilename" }, Case { 17, false, "scannerprofilename" } }) {
        WorkflowModel::setCurrentWorkflowType(c.type, 0);
        // The page takes up the new type when it is shown, so changing the type alone would leave
        // the old title and key.
        view.hide();
        view.show();
        EXPECT_EQ(view._titleLabel->text(),
            c.easy ? QStringLiteral("Name and save your profile") : QStringLiteral("Standard profile distribution"))
            << c.type;
        EXPECT_EQ(view.label->isVisible(), !c.easy) << c.type;
        EXPECT_EQ(view.profileNameLineEdit->whatsThis(), QLatin1String(c.key)) << c.type;
    }
    model.name = QStringLiteral("My Screen");
    // The workflow type is still 17 from the last row, whose title was the fixed one; after the
    // reset the model's name takes its place.
    view.onResetView();
    EXPECT_EQ(view._titleLabel->text(), QStringLiteral("My Screen"));
}

TEST_F(IccProfileViewTest, BaseHandlersAndAMissingBuildFailClearly)
{
    const LogFileWatch mainLog;
    // These are object names and have to match the form letter by letter, odd spelling included,
    // because findChild returns null for any other.
    for (const char* name : { "btnHotFolferPlus", "btnHotFolferMinus", "createProfileButton", "cancelProfileButton" }) {
        auto* button = view.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        // click() does nothing on a disabled button, so each is enabled first, whatever state the
        // page left it in.
        button->setVisible(true);
        button->setEnabled(true);
        button->click();
    }
    // The hot-folder list reaches its slot by name too.
    auto* hotFolder = view.findChild<QComboBox*>("cbHotFolder");
    ASSERT_NE(hotFolder, nullptr);
    // The text form of the signal, which the slot's name picks, is deprecated in Qt 5.15.
    QMetaObject::invokeMethod(hotFolder, "activated", Q_ARG(QString, QStringLiteral("None")));
    // Three because the plus button, the minus button and the list's signal each end in the same
    // base handler. A count also shows a slot that is not connected, or connected twice, where a
    // mere search would miss the second.
    EXPECT_EQ(mainLog.count("Derived class (using the hot folder needs to implement this.)"), 3);
    EXPECT_EQ(mainLog.count("Derived class (creating profiles needs to implement this.)"), 1);
    EXPECT_EQ(mainLog.count("Derived class (cancelling profiles needs to implement this.)"), 1);

    // The list of compared profiles opens from "Edit".
    auto* edit = view.findChild<QAbstractButton*>("_openEditGamutListButton");
    edit->setVisible(true);
    edit->click();
    EXPECT_TRUE(view.profileList()->isVisible());
    view.profileList()->hide();

    // No profile build can run yet: the page says so in the log and goes back to the start.
    model.name = QStringLiteral("fresh");
    view.profileNameLineEdit->setText(model.name);
    EXPECT_FALSE(view.onCreateAndSaveProfile());
    EXPECT_TRUE(mainLog.contains("CreateProfileThread"));
    // The started mark has to be taken back too, since the page would otherwise go on as if a
    // build were running.
    EXPECT_FALSE(view.isProfileCreationStarted());
    EXPECT_EQ(view.profileViewStackedWidget->currentWidget(), view.profileNotGenPage);
    EXPECT_TRUE(view.createProfileButton->isEnabled());
}

// However a build ends, the next is offered: a page reset while the profile has nowhere to go
// hides Create, and the first place to save it brings Create back.
TEST_F(IccProfileViewTest, AfterAnyEndOfABuildCreateComesBackForTheNext)
{
    struct End {
        const char* name;
        bool started; // false: the kind could not start the build
        bool result;
        int status;
    };
    // Statuses are read for type 5, set by the fixture, where 53 is a stop by the engine and
    // therefore not a success.
    const End ends[] = { { "not started", false, false, 0 }, { "made", true, true, 0 }, { "failed", true, false, 128 },
        { "stopped", true, true, 53 } };
    model.name = QStringLiteral("fresh");
    view.profileNameLineEdit->setText(model.name);
    for (const End& end : ends) {
        SCOPED_TRACE(end.name);
        // With the system level off, the user level alone decides here whether the profile has a
        // place to go, so switching that one level takes Create away and brings it back.
        model.setSaveToSystemFolder(false);
        model.setSaveToUserFolder(true);
        ASSERT_TRUE(view.createProfileButton->isVisible());
        if (end.started) {
            // True skips the question about an existing file, so the start does not depend on what
            // lies in the user folder.
            view.onStartProfileCreation(true);
            EXPECT_FALSE(view.createProfileButton->isVisible());
            EXPECT_TRUE(view.cancelProfileButton->isVisible());
            view.onProfileCreationFinish(end.result, end.status);
        } else {
            // No finish is handed in on this branch, so the failed start has to put the buttons
            // back itself.
            EXPECT_FALSE(view.onCreateAndSaveProfile());
        }
        EXPECT_TRUE(view.createProfileButton->isVisible());
        EXPECT_FALSE(view.cancelProfileButton->isVisible());
        EXPECT_FALSE(view.isProfileCreationStarted());

        model.setSaveToUserFolder(false);
        view.onResetView();
        EXPECT_FALSE(view.createProfileButton->isVisible());
        model.setSaveToUserFolder(true);
        // No second reset is called here: the change of the level in the model has to reach the
        // page and show Create by itself.
        EXPECT_TRUE(view.createProfileButton->isVisible());
        EXPECT_TRUE(view.createProfileButton->isEnabled());
    }
}

TEST_F(IccProfileViewTest, UnwritableUserFolderTurnsItsLevelOff)
{
    const QString folder = WorkspaceUtilities::getUserProfilesFolder();
    // The folder gives way to a plain file of the same name. Nothing can be created below a file,
    // even by root, whom permission bits would not stop.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // cleanPath takes off a trailing separator, with which the path could not be opened as a file.
    QFile plain(QDir::cleanPath(folder));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The level is switched on first, so that the update has something to switch off.
    WorkflowSettings::instance()->setSaveToUserFolder(true);
    view.updateSaveLevelWritability();
    EXPECT_FALSE(view.userLevelCheckBox->isEnabled());
    EXPECT_FALSE(view.userLevelCheckBox->isChecked());
    // The stored setting has to follow the check box, because the setting decides where a build
    // saves.
    EXPECT_FALSE(WorkflowSettings::instance()->saveToUserFolder());
    // isHidden asks for the label's own state and does not depend on whether the page around it is
    // showing.
    EXPECT_FALSE(view.userLevelWarning->isHidden());
    // Puts a real folder back, because other tests in the process save to it and look for files
    // there.
    QFile::remove(QDir::cleanPath(folder));
    QDir().mkpath(folder);
}

} // namespace

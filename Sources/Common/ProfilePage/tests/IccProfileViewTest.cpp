#include <gtest/gtest.h>

#include <QAbstractButton>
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

namespace {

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
    bool addProfileToGamutView(const QString& path, bool) override
    {
        return addProfileGamut(kind->patches, true, path, false);
    }
    using IccProfileView::compareProfileButton;
    TestPageModel* kind;
};

class IccProfileViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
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
        cmsHPROFILE deviceLink = cmsTransform2DeviceLink(t, 4.3, 0);
        ASSERT_TRUE(cmsSaveProfileToFile(deviceLink, QFile::encodeName(link).constData()));
        cmsCloseProfile(deviceLink);
        cmsDeleteTransform(t);
        cmsCloseProfile(a);
        cmsCloseProfile(b);
        view.resize(1076, 628);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void TearDown() override { WorkflowModel::resetForTests(); }

    QTemporaryDir dir;
    QString srgb;
    QString link;
    TestPageModel model;
    TestPageView view { &model };
};

TEST_F(IccProfileViewTest, GamutGraphShowsTheProfileOrTheMeasurements)
{
    model.setCurrentProfilePath(srgb);
    view.onUpdateGamutGraph();
    ASSERT_EQ(view.gamutDescriptions().size(), 1);
    EXPECT_EQ(view.gamutDescriptions().at(0)->drawFlags, 5);
    EXPECT_GT(view.gamutDescriptions().at(0)->faceCount, 0);

    model.setCurrentProfilePath(QString());
    view.onUpdateGamutGraph();
    ASSERT_EQ(view.gamutDescriptions().size(), 1);
    EXPECT_EQ(view.gamutDescriptions().at(0)->drawFlags, 8);
    EXPECT_EQ(view.gamutDescriptions().at(0)->vertexCount, model.patches.size());

    GamutDescription* shown = view.gamutDescriptions().at(0);
    view.hide();
    model.setCurrentProfilePath(srgb);
    view.onUpdateGamutGraph();
    ASSERT_EQ(view.gamutDescriptions().size(), 1);
    EXPECT_EQ(view.gamutDescriptions().at(0), shown);
}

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
        EXPECT_EQ(mesh->surfaceColor, GamutDescription::gamutSurfacePalette.value(slot)) << slot;
        EXPECT_TRUE(view.inkButtons().at(slot)->isEnabled()) << slot;
    }
    EXPECT_TRUE(view.compareProfileButton->isEnabled());

    view.findChild<QAbstractButton*>("_magentaButton")->setChecked(false);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(view.gamutDescriptions().at(slot)->visible, slot != 1) << slot;

    view.onWorkFlowTypeChanged();
    EXPECT_TRUE(view.gamutDescriptions().isEmpty());
    EXPECT_EQ(view.profileList()->firstFreeSlot(), 0);
    for (QAbstractButton* button : view.inkButtons())
        EXPECT_FALSE(button->isEnabled());
}

} // namespace

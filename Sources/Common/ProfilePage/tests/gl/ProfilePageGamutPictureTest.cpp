// The profile page with its gamut comparison drawn, on a real OpenGL context (Xvfb with Mesa's
// software renderer): the built profile's gamut and three compared profiles in their slots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStackedWidget>
#include <QTest>

#include <dlfcn.h>

#include <memory>

#include <lcms2.h>

#include "DrawnGlFrame.h"
#include "GamutDescription.h"
#include "GamutWindow.h"
#include "IccProfileView.h"
#include "LabColorValue.h"
#include "TestPageModel.h"
#include "WorkflowModel.h"

namespace {

class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Kept mapped, as in the viewer's own drawing tests, so the sanitizer can name its allocations.
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
        static int argc = 1;
        static char name[] = "ProfilePage_gl_tests";
        static char* argv[] = { name, nullptr };
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

::testing::Environment* const gl = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

class ComparingView : public IccProfileView {
public:
    using IccProfileView::IccProfileView;
    bool addProfileToGamutView(const QString& path, bool) override
    {
        // The gamut comes from the profile; the patches only have to be measured.
        PatchList_t patches;
        ZVCT::Patch patch;
        patch.addMeasuredColor(
            eIlluminationM2, new ZVCT::LabColorValue(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
        return addProfileGamut(patches, true, path, false);
    }
};

TEST(ProfilePageGamutPicture, ComparedProfilesInTheirSlots)
{
    WorkflowModel::setCurrentWorkflowType(6, 0);
    QFile sheet(QStringLiteral(VELQUOR_STYLE_SHEET));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));

    const QString profiles = QStringLiteral(VELQUOR_BUILD_DIR "/Profiles/");
    const QString srgb = QDir::home().filePath(QStringLiteral("srgb.icc"));
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    ASSERT_TRUE(cmsSaveProfileToFile(profile, QFile::encodeName(srgb).constData()));
    cmsCloseProfile(profile);

    TestPageModel model;
    model.name = QStringLiteral("Coated press");
    ComparingView view(&model);
    view.resize(1076, 628);
    view.setInkButtonsVisible(true);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* viewer = view.findChild<GamutWindow*>(QStringLiteral("gamutWidget"));
    auto* views = view.findChild<QStackedWidget*>(QStringLiteral("viewStackedWidget"));
    ASSERT_NE(viewer, nullptr);
    views->setCurrentIndex(0);
    for (const QString& path : { profiles + "CMYK-Profile.icc", srgb, profiles + "CMYK_2-Profile.icc" }) {
        model.setCurrentProfilePath(path);
        view.onProfileLoaded();
    }
    QApplication::processEvents();
    if (!viewer->isValid())
        GTEST_SKIP() << "no OpenGL context on this display";
    ASSERT_EQ(view.gamutDescriptions().size(), 3);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(view.inkButtons().at(slot)->isEnabled()) << slot;
    EXPECT_FALSE(view.inkButtons().at(3)->isEnabled());

    QImage frame;
    ASSERT_TRUE(drawngl::readDrawnFrame(*viewer, frame));
    // The viewer is a window of its own: its frame goes over the page's picture.
    QImage page = view.grab().toImage();
    {
        QPainter painter(&page);
        painter.drawImage(viewer->mapTo(&view, QPoint(0, 0)) * page.devicePixelRatio(), frame);
    }
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    ASSERT_TRUE(page.save(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/profile-page-gamut-comparison.png")));
    // Something other than the background was drawn in the middle of the view.
    int drawn = 0;
    for (int y = frame.height() / 4; y < frame.height() * 3 / 4; y += 4)
        for (int x = frame.width() / 4; x < frame.width() * 3 / 4; x += 4)
            drawn += frame.pixelColor(x, y) != QColor(128, 128, 128) ? 1 : 0;
    EXPECT_GT(drawn, 50);
    qApp->setStyleSheet(QString());
}

} // namespace

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QSignalSpy>

#include <memory>

#include "ChromaticityWidget.h"
#include "DisplayProfileOptionsInfo.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "ProfilePage_tests";
        static char* argv[] = { name, nullptr };
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

TEST(ChromaticityMapping, PicturesPlaceChromaticities)
{
    struct Xy {
        double x, y;
        QPoint pixel;
    };
    for (const Xy& c : { Xy { 0, 0, { 62, 967 } }, Xy { 0.5, 0.5, { 528, 484 } } })
        EXPECT_EQ(ChromaticityWidget::xyToPixel(c.x, c.y, 1000, 1000), c.pixel) << c.x;
    struct Uv {
        double u, v;
        QPointF point;
    };
    for (const Uv& c : { Uv { 0, 0, { 18, 333 } }, Uv { 1, 0, { 568, 333 } } })
        EXPECT_EQ(ChromaticityWidget::uvToPixel(c.u, c.v, 365, 350), c.point) << c.u;
}

TEST(ChromaticityWidget, ReadoutsAndSwitching)
{
    ChromaticityWidget w;
    w.resize(570, 451);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Form");

    w.setIlluminance(0, 100);
    EXPECT_EQ(w.lblLuminance->text(), QStringLiteral("Illuminance:  0.000 lx  =>  Luminance:  100 cd/m\u00B2"));
    w.setIlluminance(-1, 100);
    EXPECT_EQ(w.lblLuminance->text(), QStringLiteral("Luminance: 100.000 cd/m\u00B2"));
    w.setNativeLuminance();
    EXPECT_EQ(w.lblLuminance->text(), "Luminance:  Native");

    w.setWhitePoint(0.3127, 0.329, Qt::black);
    EXPECT_EQ(w.lblWhitePoint->text(), "White Point: x: 0.313  y: 0.329");
    DisplayProfileOptionsInfo::getInstance()->setWhitePointType(DisplayProfileOptionsInfo::kNativeWhitePointType);
    w.updateWhitePointText();
    EXPECT_EQ(w.lblWhitePoint->text(), "White Point: Native");
    DisplayProfileOptionsInfo::resetInstance();
    w.updateWhitePointText();
    EXPECT_EQ(w.lblWhitePoint->text(), "White Point: x: 0.313  y: 0.329");

    QSignalSpy spy(&w, &ChromaticityWidget::sgShoeSoleViewChanged);
    w.btnUPrimeVPrime->click();
    EXPECT_EQ(w.stackedWidget->currentWidget(), w.page_uv);
    w.setWhitePoint(0.3127, 0.329, Qt::black);
    EXPECT_EQ(w.lblWhitePoint->text(), "White Point: u': 0.198, v': 0.468");
    w.btnXYZ->click();
    EXPECT_EQ(w.stackedWidget->currentWidget(), w.page_xy);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toBool(), true);
    EXPECT_EQ(spy.at(1).at(0).toBool(), false);

    EXPECT_FALSE(w.legendWidget->isVisible());
    w.setAchievedWhitePoint(0.32, 0.33, Qt::red);
    EXPECT_TRUE(w.legendWidget->isVisible());
    w.setCustomPrimaries(0.64, 0.33, 0.3, 0.6, 0.15, 0.06);
    ASSERT_FALSE(w.xyImageLabel->pixmap(Qt::ReturnByValue).isNull());
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    w.grab().save(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/chromaticity-widget.png"));
}

TEST(ChromaticityWidget, PicturesExist)
{
    ChromaticityWidget w;
    for (const char* path : { ":/ShoeSole.png", ":/uprimevprime.png", ":/blackReticle.png", ":/redReticle.png" })
        EXPECT_FALSE(QPixmap(QLatin1String(path)).isNull()) << path;
}

} // namespace

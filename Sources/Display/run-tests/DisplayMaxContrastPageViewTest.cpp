// The maximum-contrast page: shown only when the run adjusts a contrast that did not pass the clip
// test, and otherwise passed over in the direction the run came.
#include "InstrumentControllerTestSupport.h"

#include <QLabel>
#include <QPushButton>

#include "DisplayMaxContrastPageModel.h"
#include "DisplayMaxContrastPageView.h"
#include "DisplayProfileOptionsInfo.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "RunPageTestSupport.h"
#include "ScreenPatchesPainter.h"

namespace {

using namespace RunPageTesting;

class DisplayMaxContrastPageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ControllerTesting::application();
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
    }
    void TearDown() override { DisplayProfileOptionsInfo::resetInstance(); }
    DisplayProfileOptionsInfo* options = nullptr;
};

TEST_F(DisplayMaxContrastPageViewTest, ShowsItselfOnlyWhenNeeded)
{
    struct Case {
        const char* name;
        bool preCalibration;
        bool ddcFailed;
        bool clipPassed;
        bool contrastControl;
        ePageAction entering;
        bool shown;
    };
    const Case cases[] = {
        { "pre-calibration, clip failed, contrast control", true, false, false, true, ePageActionNext, true },
        { "nothing adjusted", false, false, false, true, ePageActionNext, false },
        { "nothing adjusted, coming back", false, false, false, true, ePageActionPrevious, false },
        { "DDC failed, no contrast control", false, true, false, false, ePageActionNext, false },
        { "DDC failed, contrast control", false, true, false, true, ePageActionNext, true },
        { "clip test passed", true, false, true, true, ePageActionNext, false },
    };
    for (const Case& c : cases) {
        options->performPreCalibration = c.preCalibration;
        options->ddcCalibrationFailed = c.ddcFailed;
        options->contrastClipTestPassed = c.clipPassed;
        options->hasContrastControl = c.contrastControl;
        DisplayMaxContrastPageModel model(options);
        ScreenPatchesPainter painter;
        DisplayMaxContrastPageView page(&model, &painter);
        EXPECT_TRUE(page.isHidden()) << c.name;
        std::vector<int> actions;
        recordActions(page, actions);
        page.showPage(c.entering);
        EXPECT_EQ(page.isVisible(), c.shown) << c.name;
        if (!c.shown) {
            EXPECT_EQ(actions, std::vector<int>({ int(c.entering) })) << c.name << ": passed over at once";
            continue;
        }
        EXPECT_TRUE(actions.empty()) << c.name;
        EXPECT_TRUE(page.indicatorWindow()->isVisible()) << c.name;
        EXPECT_EQ(page.indicatorWindow()->pos(), QPoint(0, 0)) << c.name;
    }
}

TEST_F(DisplayMaxContrastPageViewTest, ButtonsLeaveAtOnce)
{
    options->performPreCalibration = true;
    options->hasContrastControl = true;
    DisplayMaxContrastPageModel model(options);
    ScreenPatchesPainter painter;
    DisplayMaxContrastPageView page(&model, &painter);
    std::vector<int> actions;
    recordActions(page, actions);

    page.showPage(ePageActionNext);
    page.resize(640, 400);
    EXPECT_TRUE(saveArtifact(page, QStringLiteral("max-contrast-page.png")));
    page.indicatorWindow()->nextButton()->click();
    EXPECT_EQ(actions, std::vector<int>({ 0 }));
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(page.indicatorWindow()->isVisible());

    page.showPage(ePageActionNext);
    page.indicatorWindow()->previousButton()->click();
    EXPECT_EQ(actions, std::vector<int>({ 0, 1 }));
    EXPECT_FALSE(page.isVisible());
}

} // namespace

// The glossy button's slots, timers and painting, and the expander panel and splitter.

#include <gtest/gtest.h>

#include <QPainter>
#include <QPropertyAnimation>

#include "UiTestSupport.h"
#include "ZVGlossyButton.h"
#include "ZVShrinkWidget.h"
#include "ZVSplitter.h"

namespace {

// Counts each paint event and then lets the base class paint as usual. GlossyButton::repaints()
// compares the counter before and after a call, so the counter has to go up on every event that
// arrives here.
class CountingGlossyButton : public ZVGlossyButton {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        ZVGlossyButton::paintEvent(event);
    }
};

// The application exists before the fixture's button.
struct ApplicationFirst {
    ApplicationFirst() { UiTest::ensureApplication(); }
};

// C++ builds base classes before members, so ApplicationFirst has made sure of the application by
// the time the button member is constructed. SetUp() would be too late for that, because the
// button already exists when it runs, and a QWidget cannot be built without a QApplication.
class GlossyButton : public ::testing::Test, private ApplicationFirst {
protected:
    void SetUp() override
    {
        button.resize(90, 90);
        // A hidden widget gets no paint events, so without this repaints() would report false for
        // every call.
        button.show();
        // The check mark grows once at construction; end it so repaints come only from the test.
        button.checkAnimation()->setCurrentTime(button.checkAnimation()->duration());
        settle();
    }
    // Runs several rounds so that events posted while others are being handled, such as a repaint
    // request, are delivered as well before the counter is read.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Whether the call scheduled a repaint.
    bool repaints(const std::function<void()>& call)
    {
        // Paints still pending from earlier calls are delivered first, or they would be counted as
        // the work of this call. The second settle() is needed because update() merely posts its
        // request. Several repaints from one call still give a plain true.
        settle();
        const int before = button.paints;
        call();
        settle();
        return button.paints > before;
    }
    CountingGlossyButton button;
};

} // namespace

TEST_F(GlossyButton, ProgressValueIsClampedAndOnlyRepaintsFromMinusOne)
{
    struct Case {
        int value;
        int stored;
        bool repaint;
    };
    // The cases share one button and run in this order, so each starts from the value the one
    // before it left. The upper side is clamped, 150 being stored as 100, while negative values
    // are stored as given. The step from 40 to -1 still repaints, which clears what 40 showed; the
    // step from -1 to -5 does not.
    for (const Case& c :
        { Case { 150, 100, true }, Case { 40, 40, true }, Case { -1, -1, true }, Case { -5, -5, false } }) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(repaints([&] { button.onUpdateProgressValue(c.value); }), c.repaint);
        EXPECT_EQ(button.progressValue(), c.stored);
    }
}

// The timer slots are called by hand and the test itself runs no event loop, so the steps counted
// are those made here and the result does not depend on the speed of the machine.
TEST_F(GlossyButton, WheelsRunTheirFramesAndTheUpdateWheelStopsOnTime)
{
    QList<int> frames;
    for (int i = 0; i < 13; ++i) {
        // The frame is read before the step, so the list starts at 0. Thirteen readings cover the
        // twelve frames 0 to 11 and the wrap back to 0.
        frames << button.spinFrame();
        button.timesupForProgressTimer();
    }
    EXPECT_EQ(frames, (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0 }));

    button.startUpdateAnimation(1200);
    EXPECT_TRUE(button.isUpdateRunning());
    // With 1200 passed in, ticks 1 to 13 leave the wheel running and the fourteenth, after the
    // loop, stops it and sets the tick back to 0.
    for (int tick = 1; tick <= 13; ++tick) {
        button.timesupForUpdateTimer();
        ASSERT_TRUE(button.isUpdateRunning()) << tick;
    }
    button.timesupForUpdateTimer();
    EXPECT_FALSE(button.isUpdateRunning());
    EXPECT_EQ(button.updateTick(), 0);
}

TEST_F(GlossyButton, StoppingTheSpinEmptiesTheBadgeAndKeepsTheFrame)
{
    button.onRunProgressTimer(true);
    button.onUpdateMetaInfo(QStringLiteral("7"));
    // Two steps take the frame from 0 to 2. Stopping must leave it at 2, although the same call
    // empties the badge text.
    button.timesupForProgressTimer();
    button.timesupForProgressTimer();
    button.onRunProgressTimer(false);
    EXPECT_TRUE(button.metaInfo().isEmpty());
    EXPECT_FALSE(button.isSpinRunning());
    EXPECT_EQ(button.spinFrame(), 2);
}

TEST_F(GlossyButton, HoverAnimatesOnlyWhenAllowedAndSizeHintIsFixed)
{
    EXPECT_EQ(button.sizeHint(), QSize(100, 100));
    button.setDoMouseHover(false);
    QEvent enter(QEvent::Enter);
    // sendEvent() delivers at once and without the real cursor, so hovering does not depend on
    // where the mouse happens to be.
    QApplication::sendEvent(&button, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.hoverAnimation()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(button.backColorLimit(), 0.0);

    button.setDoMouseHover(true);
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.hoverAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(button.hoverAnimation()->endValue().toDouble(), 1.0);
    // Moves the animation's clock instead of waiting. setCurrentTime() stops at the duration, so a
    // hover animation of 300 ms or less is at its end value here.
    button.hoverAnimation()->setCurrentTime(300);
    EXPECT_DOUBLE_EQ(button.backColorLimit(), 1.0);
}

TEST_F(GlossyButton, CheckMarkAnimationRestartsOnlyOnAChange)
{
    QPropertyAnimation* grow = button.checkAnimation();
    EXPECT_EQ(grow->duration(), 300);
    EXPECT_EQ(grow->startValue().toDouble(), 0.0);
    EXPECT_EQ(grow->endValue().toDouble(), 28.0);
    EXPECT_EQ(grow->easingCurve().type(), QEasingCurve::InBack);

    // Both flags are put to false first, so that the setUseCheck(true) below is certain to be a
    // change. These two calls themselves must leave the animation stopped.
    button.setUseCheck(false);
    button.setIsGreen(false);
    EXPECT_EQ(grow->state(), QAbstractAnimation::Stopped);
    button.setUseCheck(true);
    EXPECT_EQ(grow->state(), QAbstractAnimation::Running);
    // At the full duration the easing has reached 1, so the size is exactly 28, even though an
    // InBack curve dips below its start value early on.
    grow->setCurrentTime(300);
    EXPECT_DOUBLE_EQ(button.iconCheckSize(), 28.0);
    button.setIsGreen(true);
    EXPECT_EQ(grow->state(), QAbstractAnimation::Running);
    // A time below 300 shows that the growth began again from the start instead of staying at the
    // end of the previous run.
    EXPECT_LT(grow->currentTime(), 300);
}

TEST_F(GlossyButton, CheckMarkShowsADoneStepOnly)
{
    struct Case {
        bool useCheck;
        bool done;
        bool marked;
    };
    const Case cases[] = {
        { true, true, true },
        { true, false, false },
        { false, true, false },
        { false, false, false },
    };
    for (const Case& c : cases) {
        button.setUseCheck(c.useCheck);
        button.setIsGreen(c.done);
        // Ends the growth that a changed flag may have started; otherwise the mark would be
        // rendered at a size near 0 and a marked case would look unmarked.
        button.checkAnimation()->setCurrentTime(300);
        const QImage image = UiTest::rendered(button);
        // The grown mark is 28 pixels wide and sits in the bottom right corner of the 90 pixel
        // button, covering 62 to 89 both ways. Its centre is therefore 62 + 14 = 76.
        EXPECT_EQ(qAlpha(image.pixel(76, 76)) > 200, c.marked) << c.useCheck << " " << c.done;
    }
}

TEST_F(GlossyButton, CheckMarkIsAllThisEditionPaintsAndTheUpdateWheelHidesIt)
{
    button.setUseCheck(true);
    button.setIsGreen(true);
    button.checkAnimation()->setCurrentTime(300);
    const QImage image = UiTest::rendered(button);
    const QImage mark(QStringLiteral(":/glossycheckdone.png"));
    ASSERT_FALSE(mark.isNull());
    // The mark is centred 14 pixels from the right and bottom edges, green.
    const QColor painted = image.pixelColor(76, 76);
    // Pixel (14, 14) of the scaled picture falls on (76, 76) of the button. The tolerance of 40
    // below leaves room for a different smoothing when the button scales it.
    const QColor expected = mark.scaled(28, 28).pixelColor(14, 14);
    EXPECT_NEAR(painted.green(), expected.green(), 40);
    EXPECT_GT(painted.green(), painted.red());
    EXPECT_GT(painted.alpha(), 200);
    // No body or background: everything outside the mark's square stays transparent.
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 90; ++x) {
            if (x >= 62 && y >= 62)
                continue;
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
        }
    }

    // While the update wheel turns the mark is not drawn: the picture is the one without it.
    button.startUpdateAnimation(1200);
    // Both pictures are taken with the update wheel on and differ in the check setting alone, so
    // being equal means that the setting has no effect while the wheel turns.
    const QImage turning = UiTest::rendered(button);
    button.setUseCheck(false);
    EXPECT_EQ(turning, UiTest::rendered(button));
}

TEST_F(GlossyButton, BaseEditionPaintsItsBodyAndBackground)
{
    QImage image(90, 90, QImage::Format_ARGB32_Premultiplied);
    // A QImage built from a size has undefined pixels, so the alpha checks below would mean
    // nothing without this.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        button.paintButton(painter, true);
    }
    EXPECT_GT(qAlpha(image.pixel(45, 45)), 200);
    EXPECT_GT(qAlpha(image.pixel(12, 12)), 0);
}

TEST(ShrinkWidget, ExpandRestoresTheLargestSizeEverSeen)
{
    UiTest::ensureApplication();
    QWidget page;
    page.resize(400, 400);
    page.show();
    auto* panel = new ZVShrinkWidget(&page);
    // No size has been seen yet, so the first expand() gives an empty panel and not the default
    // size of a new widget.
    panel->expand();
    QApplication::processEvents();
    EXPECT_EQ(panel->size(), QSize(0, 0));

    panel->move(10, 20);
    panel->resize(200, 150);
    QApplication::processEvents();
    panel->collapse();
    QApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());
    // Collapsing keeps the position and the width and takes just the height to 0. The 150 survives
    // in largestHeight(), from which the next expand() gets the height back.
    EXPECT_EQ(panel->geometry(), QRect(10, 20, 200, 0));
    EXPECT_EQ(panel->largestHeight(), 150);
    panel->expand();
    QApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(10, 20, 200, 150));
}

TEST(Splitter, RatioSetsTheFirstPaneAndAnimates)
{
    UiTest::ensureApplication();
    ZVSplitter splitter;
    splitter.setOrientation(Qt::Horizontal);
    // With no handle between them the two panes share the full 500 pixels, so their sizes add up
    // exactly.
    splitter.setHandleWidth(0);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.resize(500, 100);
    splitter.show();
    QApplication::processEvents();

    // The ratio is a width in pixels, not a fraction. It is kept as 120.7, while the panes get
    // whole pixels: 120 for the first and 500 - 120 = 380 for the second.
    splitter.setRatio(120.7);
    EXPECT_DOUBLE_EQ(splitter.ratio(), 120.7);
    EXPECT_EQ(splitter.sizes(), (QList<int> { 120, 380 }));

    splitter.animateSizes({ 300, 1 });
    QPropertyAnimation* move = splitter.ratioAnimation();
    EXPECT_EQ(move->duration(), 800);
    EXPECT_EQ(move->easingCurve().type(), QEasingCurve::InOutCubic);
    // The animation starts from the pane's real width of 120, not from the stored ratio of 120.7.
    EXPECT_EQ(move->startValue().toDouble(), 120.0);
    move->setCurrentTime(800);
    EXPECT_DOUBLE_EQ(splitter.ratio(), 300.0);
    EXPECT_EQ(splitter.sizes().first(), 300);
}

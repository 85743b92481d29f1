/*
 * Checks a stacked widget that slides its pages in: which page an index leads to, from which side
 * it enters, and that positions and visibility are right at the end. The fixture shows a stack of
 * three pages. A slide advances in the event loop, so a test starts it, can check the starting
 * position at once, and then calls finishSlide() to wait for the end.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>

#include "ShellTestSupport.h"
#include "SlidingStackedWidget.h"

namespace {

using namespace ShellTesting;

class SlidingStackedWidgetTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        for (int i = 0; i < 3; ++i)
            stack.addWidget(new QWidget);
        // The size gives the starting offsets that the tests expect: 300 for a sideways slide, 200
        // for a vertical one.
        stack.resize(300, 200);
        stack.setSpeed(30);
        stack.show();
    }

    // Waits for the slide to end; false when none ran.
    bool finishSlide()
    {
        // The spy may be made after the slide has started, because the end comes only once wait()
        // runs the event loop. Asking isSliding() first avoids a wait of 5 seconds when no slide
        // runs.
        QSignalSpy finished(&stack, &SlidingStackedWidget::animationFinished);
        return stack.isSliding() && finished.wait(5000) && !stack.isSliding();
    }

    SlidingStackedWidget stack;
};

TEST_F(SlidingStackedWidgetTest, IndexPastEitherEndWrapsAndEntersFromThatSide)
{
    struct Case {
        const char* label;
        int from;
        int index;
        int to;
        int enteringX; // where the incoming page starts
    };
    // The side follows the index as given, the page follows the index wrapped into 0 to 2. From
    // page 0, index -5 is lower, so the page enters from the left, and it is page 1, as -5 + 2 * 3
    // = 1.
    const Case cases[] = {
        { "the next page comes from the right", 0, 1, 1, 300 },
        { "the previous page comes from the left", 2, 1, 1, -300 },
        { "past the last page: page 0 from the right", 1, 3, 0, 300 },
        { "before the first page: the last from the left", 0, -1, 2, -300 },
        { "far before the first page", 0, -5, 1, -300 },
    };
    for (const Case& c : cases) {
        stack.setCurrentIndex(c.from);
        stack.slideInIdx(c.index);
        EXPECT_EQ(stack.widget(c.to)->x(), c.enteringX) << c.label;
        ASSERT_TRUE(finishSlide()) << c.label;
        EXPECT_EQ(stack.currentIndex(), c.to) << c.label;
        EXPECT_EQ(stack.widget(c.to)->pos(), QPoint(0, 0)) << c.label;
        EXPECT_TRUE(stack.widget(c.from)->isHidden()) << c.label;
        EXPECT_EQ(stack.widget(c.from)->pos(), QPoint(0, 0)) << c.label << ": the outgoing page is put back";
    }
}

TEST_F(SlidingStackedWidgetTest, VerticalModeSlidesDownToLaterPagesAndUpToEarlierOnes)
{
    stack.setVerticalMode(true);
    stack.slideInIdx(1);
    EXPECT_EQ(stack.widget(1)->pos(), QPoint(0, -200));
    ASSERT_TRUE(finishSlide());
    // Index -1 wraps to page 2 but still counts as earlier than page 1, so the page starts below,
    // at y = 200.
    stack.slideInIdx(-1);
    EXPECT_EQ(stack.widget(2)->pos(), QPoint(0, 200));
    ASSERT_TRUE(finishSlide());
    EXPECT_EQ(stack.currentIndex(), 2);
}

TEST_F(SlidingStackedWidgetTest, SlideToTheCurrentPageDoesNothing)
{
    stack.setCurrentIndex(1);
    stack.slideInIdx(1);
    EXPECT_FALSE(stack.isSliding());
    EXPECT_EQ(stack.currentIndex(), 1);
}

TEST_F(SlidingStackedWidgetTest, RequestDuringASlideIsIgnored)
{
    stack.slideInIdx(1);
    // No event loop has run since the first request, so the slide to page 1 is still under way.
    stack.slideInIdx(2);
    ASSERT_TRUE(finishSlide());
    EXPECT_EQ(stack.currentIndex(), 1);
    EXPECT_FALSE(stack.widget(2)->isVisible());
}

TEST_F(SlidingStackedWidgetTest, NextAndPreviousStopAtTheEndsUnlessWrapping)
{
    stack.setCurrentIndex(2);
    stack.slideInNext();
    EXPECT_FALSE(stack.isSliding());
    stack.setCurrentIndex(0);
    stack.slideInPrev();
    EXPECT_FALSE(stack.isSliding());

    stack.setWrap(true);
    stack.setCurrentIndex(2);
    stack.slideInNext();
    ASSERT_TRUE(finishSlide());
    EXPECT_EQ(stack.currentIndex(), 0);
    stack.slideInPrev();
    ASSERT_TRUE(finishSlide());
    EXPECT_EQ(stack.currentIndex(), 2);
}

TEST_F(SlidingStackedWidgetTest, EmptyStackIgnoresSlides)
{
    SlidingStackedWidget empty;
    empty.slideInIdx(0);
    empty.slideInNext();
    empty.slideInPrev();
    EXPECT_FALSE(empty.isSliding());
}

TEST_F(SlidingStackedWidgetTest, PageRemovedDuringTheSlideLeavesTheStackUsable)
{
    QWidget* incoming = stack.widget(1);
    stack.slideInIdx(1);
    // The page is taken out and deleted in mid-slide; the slide must still announce its end, as
    // finishSlide() waits for that.
    stack.removeWidget(incoming);
    delete incoming;
    ASSERT_TRUE(finishSlide());
    // With the old page 1 gone, index 1 now means the page that was at index 2.
    stack.slideInIdx(1);
    ASSERT_TRUE(finishSlide());
    EXPECT_EQ(stack.currentIndex(), 1);
}

} // namespace

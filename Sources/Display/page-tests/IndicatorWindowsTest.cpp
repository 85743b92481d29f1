// The quality indicators, the indicator and placement windows and the full-screen page helpers:
// thumb positions, the marks at their thresholds, the window's column order and placement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include "DisplayMeasurePatchesUtility.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "QtTestApplication.h"
#include "QualityIndicator.h"

namespace {

// Initialised at namespace scope, so the call is made before a test body runs; QWidget objects
// cannot be constructed without a QApplication. The pointer itself is not read in the tests below.
const auto* const application = addQtApplication<QApplication>("DisplayPages_tests");

// The macro has to expand to a string literal, because the path is joined to "/" at compile time.
QString artifact(const char* name)
{
    // Saving a picture does not create missing folders, so the folder is made first; mkpath also
    // succeeds when it already exists.
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    return QStringLiteral(VELQUOR_TEST_ARTIFACTS "/") + QLatin1String(name);
}

// Which of a widget's marks show, by object name.
QString visibleMarks(QWidget* widget, const QStringList& names)
{
    // The result follows the order of the names passed in, not the widget's own order, so callers
    // can compare it with a fixed string.
    QStringList shown;
    for (const QString& name : names) {
        auto* label = widget->findChild<QLabel*>(name);
        // isHidden() rather than isVisible(): most widgets here are tested without being shown,
        // and a child of an unshown parent is never visible, while isHidden() still tells whether
        // the mark itself was hidden. A name without a label is left out like a hidden mark.
        if (label && !label->isHidden())
            shown << name;
    }
    return shown.join(QLatin1Char(' '));
}

} // namespace

TEST(QualityIndicator, BarThumbFollowsTheClampedLevel)
{
    QualityIndicator_IndicatorV bar;
    ASSERT_EQ(bar.size(), QSize(40, 200));
    EXPECT_FALSE(bar.isShown());
    struct Case {
        // The level passed in, and the one level() must return after clamping to -1..1.
        double level, stored;
        int y;
    };
    // Travel (200 - 15) / 2 = 92.
    const Case cases[] = { { 0, 0, 92 }, { 0.5, 0.5, 46 }, { 1, 1, 0 }, { -1, -1, 184 }, { 5, 1, 0 }, { -5, -1, 184 },
        { -0.25, -0.25, 115 } };
    // The middle is y = 92 and a positive level moves the thumb up: -0.25 gives 92 + 0.25 * 92 =
    // 115, while 5 is stored as 1 and gives 0.
    for (const Case& c : cases) {
        bar.setQualityLevel(c.level);
        EXPECT_TRUE(bar.isShown());
        EXPECT_EQ(bar.thumbY(), c.y) << c.level;
        EXPECT_EQ(bar.level(), c.stored) << c.level;
    }
    // A level that is not a number paints as on target instead of at an undefined place.
    bar.setQualityLevel(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(bar.thumbY(), 92);
    bar.clearIndicator();
    EXPECT_FALSE(bar.isShown());
}

// The tolerance of 0.1 is inclusive on both sides. Beyond it the arrow points back towards the
// target: a level too high shows the down arrow, one too low the up arrow.
TEST(QualityIndicator, VerticalMarksAtTheirThreshold)
{
    QualityIndicatorV indicator;
    const QStringList marks = { QStringLiteral("upArrow"), QStringLiteral("downArrow"), QStringLiteral("okMark") };
    EXPECT_EQ(visibleMarks(&indicator, marks), QString());
    struct Case {
        double level;
        const char* shown;
    };
    const Case cases[] = { { 0.1, "okMark" }, { 0.1000001, "downArrow" }, { -0.1, "okMark" }, { -0.1000001, "upArrow" },
        { 0, "okMark" }, { 3, "downArrow" } };
    // One indicator serves all cases, so each step also checks that the previous mark was taken
    // away; a leftover would add a second name to the string.
    for (const Case& c : cases) {
        indicator.setQualityLevel(c.level);
        EXPECT_EQ(visibleMarks(&indicator, marks), QLatin1String(c.shown)) << c.level;
    }
    EXPECT_TRUE(indicator.bar()->isShown());
    // Hiding the indicator also clears its bar, so an old thumb does not return with the next
    // showing.
    indicator.hide();
    EXPECT_FALSE(indicator.bar()->isShown());
    EXPECT_TRUE(indicator.isHidden());

    // The pictures beside the bar come from resource paths.
    indicator.setIndicatorImages(QStringLiteral(":/Arrow1_UP.png"), QStringLiteral(":/OK2.png"));
    auto* upper = indicator.findChild<QLabel*>(QStringLiteral("upperImage"));
    // Stops the test here if the label is missing, since the next line dereferences it.
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->pixmap(Qt::ReturnByValue).size(), QSize(24, 24));
}

// Each channel has two separate effects: the thumb is updated only when the level differs from the
// bar's stored one, the marks on every call. The tolerance is 0.02, inclusive.
TEST(QualityIndicator, ChannelsMoveOnlyForANewLevelButAlwaysMark)
{
    QualityIndicatorRGB indicator;
    const QStringList red = { QStringLiteral("rUpArrow"), QStringLiteral("rDownArrow"), QStringLiteral("rOkMark") };
    const QStringList blue = { QStringLiteral("bUpArrow"), QStringLiteral("bDownArrow"), QStringLiteral("bOkMark") };
    // The bar's current level (0 at first): the thumb stays hidden, the marks still show.
    indicator.setRedLevel(0);
    EXPECT_FALSE(indicator.redBar()->isShown());
    EXPECT_EQ(visibleMarks(&indicator, red), QStringLiteral("rOkMark"));

    struct Case {
        double level;
        const char* red;
    };
    const Case cases[] = { { 0.02, "rOkMark" }, { -0.02, "rOkMark" }, { 0.0201, "rDownArrow" }, { -0.03, "rUpArrow" } };
    // The order matters: the last case leaves -0.03 stored in the red bar, and the repeat after
    // hide() relies on that value.
    for (const Case& c : cases) {
        indicator.setRedLevel(c.level);
        EXPECT_EQ(visibleMarks(&indicator, red), QLatin1String(c.red)) << c.level;
    }
    EXPECT_TRUE(indicator.redBar()->isShown());
    // Blue has had no level yet, so setting red must not have touched its marks.
    EXPECT_EQ(visibleMarks(&indicator, blue), QString());

    // After hide, the same level again leaves the thumb hidden.
    indicator.hide();
    indicator.setRedLevel(-0.03);
    EXPECT_FALSE(indicator.redBar()->isShown());
    EXPECT_EQ(visibleMarks(&indicator, red), QStringLiteral("rUpArrow"));
    // Blue still stores 0, so 0.5 counts as new and brings its thumb out even after hide().
    indicator.setBlueLevel(0.5);
    EXPECT_TRUE(indicator.blueBar()->isShown());
    EXPECT_DOUBLE_EQ(indicator.blueBar()->level(), 0.5);
}

TEST(MonitorCalibrationIndicatorWindow, ColumnOrderButtonsAndIndicators)
{
    QWidget page;
    page.resize(1200, 800);
    // Created with the page as parent, which deletes it when the page goes out of scope.
    auto* window = new MonitorCalibrationIndicatorWindow(&page);
    EXPECT_EQ(window->width(), 300);
    EXPECT_EQ(window->nextButton()->text(), QStringLiteral("Next  "));
    EXPECT_EQ(window->nextButton()->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(window->nextButton()->isDefault());
    EXPECT_TRUE(window->progressBar()->isHidden());
    EXPECT_TRUE(window->qualityIndicator()->isHidden());
    EXPECT_TRUE(window->rgbIndicator()->isHidden());

    int next = 0;
    int previous = 0;
    QObject::connect(window, &MonitorCalibrationIndicatorWindow::sgNextPageClicked, [&] { ++next; });
    QObject::connect(window, &MonitorCalibrationIndicatorWindow::sgPreviousPageClicked, [&] { ++previous; });

    auto* added = new QLabel(QStringLiteral("Luminance: 120 cd/m2"));
    window->addWidget(added);
    window->setTitle(QStringLiteral("Adjust Brightness"));
    window->setImage(DisplayMeasurePatchesUtility::getInstance()->monitorImage());
    window->setTask(DisplayMeasurePatchesUtility::getInstance()->createTaskPixmap(QStringLiteral("Turn it down")));
    page.show();
    window->show();
    QApplication::processEvents();

    // The added widget sits after the stretch and before the buttons, which come last.
    QVBoxLayout* column = window->column();
    // indexOf() gives -1 for a widget that is not in the layout, hence the check before the index
    // is used.
    const int addedAt = column->indexOf(added);
    ASSERT_GE(addedAt, 0);
    EXPECT_EQ(column->itemAt(addedAt - 1)->spacerItem() != nullptr, true);
    ASSERT_EQ(column->itemAt(column->count() - 1)->widget(), window->nextButton()->parentWidget());
    // Showing the window a second time must neither append the buttons again nor shift the added
    // widget.
    window->hide();
    window->show();
    EXPECT_EQ(column->itemAt(column->count() - 1)->widget(), window->nextButton()->parentWidget());
    EXPECT_EQ(column->indexOf(added), addedAt);

    window->nextButton()->click();
    window->previousButton()->click();
    // click() on a disabled button emits nothing, so the second click on Next leaves its count at
    // 1.
    window->setNextButtonEnabled(false);
    window->nextButton()->click();
    EXPECT_EQ(next, 1);
    EXPECT_EQ(previous, 1);

    // Only the first showing fixes the indicator's width.
    window->setQualityIndicatorVisible(true);
    EXPECT_EQ(window->qualityIndicator()->minimumWidth(), 200);
    // A width other than 200 makes a repeated setup noticeable: if the second showing fixed the
    // width again, the minimum would fall back from 260 to 200.
    window->qualityIndicator()->setFixedWidth(260);
    window->setQualityIndicatorVisible(true);
    EXPECT_EQ(window->qualityIndicator()->minimumWidth(), 260);
    window->setQualityLevel(0.4);
    EXPECT_FALSE(window->qualityIndicator()->isHidden());
    // Setting the levels is enough to reveal the RGB indicator, which has been hidden until now.
    window->setRGBIndicators(0.3, 0, -0.5);
    EXPECT_FALSE(window->rgbIndicator()->isHidden());
    QApplication::processEvents();
    window->grab().save(artifact("MonitorCalibrationIndicatorWindow.png"));
    window->setQualityIndicatorVisible(false);
    window->setRGBIndicatorVisible(false);
    EXPECT_TRUE(window->qualityIndicator()->isHidden());
    EXPECT_TRUE(window->rgbIndicator()->isHidden());
}

TEST(MonitorCalibrationIndicatorWindow, PlacementAwayFromARectangleAndInTheCorner)
{
    QWidget page;
    // Declared after the page, so it is destroyed first and has left its parent by the time the
    // page deletes its children.
    MonitorCalibrationIndicatorWindow window(&page);
    const QRect screen(0, 0, 1920, 1080);
    // Avoided centre in the left top: the right bottom corner.
    window.placeAwayFrom(screen, QRect(100, 100, 200, 200));
    // QRect::right() is left + width - 1, hence 1919 for the screen and 299 for the 300 wide
    // window: x = 1610, with a margin of 10. The height depends on the contents and is read from
    // the window.
    EXPECT_EQ(window.x(), 1919 - 299 - 10);
    EXPECT_EQ(window.y(), 1079 - (window.height() - 1) - 20);
    // In the right bottom: the left top.
    window.placeAwayFrom(screen, QRect(1500, 800, 200, 200));
    EXPECT_EQ(window.pos(), QPoint(10, 35));

    DisplayMeasurePatchesUtility* utility = DisplayMeasurePatchesUtility::getInstance();
    EXPECT_EQ(utility, DisplayMeasurePatchesUtility::getInstance());
    // With false the window stays where the last placement put it; a null window is accepted and
    // ignored.
    utility->placeIndicatorWindow(&window, 0, false);
    EXPECT_EQ(window.pos(), QPoint(10, 35));
    utility->placeIndicatorWindow(nullptr, 0, true);
    utility->placeIndicatorWindow(&window, 3, true);
    EXPECT_EQ(window.pos(), QPoint(0, 0));
}

TEST(DisplayMeasurePatchesUtility, TaskLineAndPictures)
{
    DisplayMeasurePatchesUtility* utility = DisplayMeasurePatchesUtility::getInstance();
    const QImage empty = utility->createTaskPixmap(QString()).toImage();
    ASSERT_EQ(empty.size(), QSize(282, 34));
    // Without text the picture must be nothing but background; the scan stops at the first pixel
    // that differs.
    bool plain = true;
    for (int y = 0; y < empty.height() && plain; ++y)
        for (int x = 0; x < empty.width() && plain; ++x)
            plain = empty.pixelColor(x, y) == QColor(100, 100, 100);
    EXPECT_TRUE(plain);
    const QImage text = utility->createTaskPixmap(QStringLiteral("Measuring white")).toImage();
    // The background's lightness is 100, so one pixel above 200 can only come from the text.
    // Looking for a single one keeps the check independent of the font.
    bool white = false;
    for (int y = 8; y < 34 && !white; ++y)
        for (int x = 0; x < 282 && !white; ++x)
            white = text.pixelColor(x, y).lightness() > 200;
    EXPECT_TRUE(white);
    text.save(artifact("TaskPixmap.png"));
    EXPECT_FALSE(utility->monitorImage().isNull());
    EXPECT_FALSE(utility->monitorUniformityImage().isNull());
    EXPECT_FALSE(utility->projectorImage().isNull());
}

TEST(PlaceDeviceInCenterWindow, CentresItsPicture)
{
    QWidget page;
    page.resize(800, 600);
    PlaceDeviceInCenterWindow window(&page);
    window.showPlacementImage(QPoint(400, 300), true);
    ASSERT_EQ(window.imageLabel()->size(), QSize(120, 90));
    // The top left corner is the given point less half the picture: 400 - 60 = 340 and 300 - 45 =
    // 255. The flag does not change this, as the second call shows: 101 - 60 = 41 and 101 - 45 =
    // 56.
    EXPECT_EQ(window.pos(), QPoint(340, 255));
    window.showPlacementImage(QPoint(101, 101), false);
    EXPECT_EQ(window.pos(), QPoint(41, 56));
}

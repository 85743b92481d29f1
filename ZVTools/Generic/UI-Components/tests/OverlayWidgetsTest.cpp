// The reflection container, the drop mask, the top label, the lock switch and the proxy style.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDropEvent>
#include <QLayout>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOption>

#include <cmath>

#include "QBrenloCheckableButton.h"
#include "QOcProxyStyle.h"
#include "ReflectionContainerWidget.h"
#include "ReflectionWidget.h"
#include "UiTestSupport.h"
#include "WidgetMask.h"
#include "WidgetTopLabel.h"

// Checks the widgets that lie over others or decorate them, several of them by rendering to an
// image and reading single pixels at worked-out places. Each test first makes sure of the
// application, since widgets and styles depend on it. The mask tests do not wait for time to pass:
// they move the fade with setCurrentTime() and turn the wheel with timesup(). Tests share nothing
// but the application, and the last one, which swaps the application's style, puts one of the same
// name back.
TEST(ReflectionContainer, SecondWidgetReplacesTheFirstInTheLayoutOnly)
{
    UiTest::ensureApplication();
    ReflectionContainerWidget container;
    EXPECT_EQ(container.objectName(), QStringLiteral("ReflectionContainerWidget"));
    auto* first = new QWidget;
    auto* second = new QWidget;
    container.setWidget(first);
    container.setWidget(second);
    QLayout* layout = container.mainWidget()->layout();
    EXPECT_EQ(first->parentWidget(), container.mainWidget());
    EXPECT_EQ(layout->indexOf(first), -1);
    EXPECT_EQ(layout->indexOf(second), 0);
    EXPECT_EQ(layout->count(), 1);
    EXPECT_EQ(container.widget(), second);
}

// An unset reflection must paint nothing at all, which is checked over every pixel before a source
// is given to the same widget.
TEST(ReflectionContainer, ReflectionMirrorsTheLowerPartOfItsSourceFadingOut)
{
    UiTest::ensureApplication();
    ReflectionWidget reflection;
    reflection.resize(50, 100);
    QImage empty = UiTest::rendered(reflection);
    for (int y = 0; y < empty.height(); ++y) {
        for (int x = 0; x < empty.width(); ++x)
            ASSERT_EQ(qAlpha(empty.pixel(x, y)), 0);
    }

    QWidget source;
    source.resize(50, 100);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0, 200, 0));
    source.setPalette(palette);
    source.setAutoFillBackground(true);
    // The source's top and bottom differ, so the mirror shows.
    auto* band = new QWidget(&source);
    // Rows 90 to 99 of the source are blue and the rest green. With equal heights, row y of the
    // reflection shows source row 99 - y, so row 0 shows blue row 99 and row 20 shows green row
    // 79.
    band->setGeometry(0, 90, 50, 10);
    QPalette bandPalette;
    bandPalette.setColor(QPalette::Window, QColor(0, 0, 220));
    band->setPalette(bandPalette);
    // A plain child widget fills its background just when this is set; without it the band would
    // show the green of its parent.
    band->setAutoFillBackground(true);
    reflection.setWidget(&source);

    const QImage image = UiTest::rendered(reflection);
    // The source's bottom row is the reflection's top row, at alpha 128.
    const QColor top = image.pixelColor(25, 0);
    EXPECT_NEAR(top.alpha(), 128, 6);
    EXPECT_GT(top.blue(), top.green());
    // Halfway down the fade the source's green shows, fainter.
    const QColor middle = image.pixelColor(25, 20);
    // A straight fade from 128 at row 0 to 0 at row 40 gives 64 at row 20; the limits of 30 and
    // 100 leave room around that.
    EXPECT_GT(middle.alpha(), 30);
    EXPECT_LT(middle.alpha(), 100);
    EXPECT_GT(middle.green(), middle.blue());
    // Below 40 % of the height nothing is left.
    EXPECT_EQ(image.pixelColor(25, 45).alpha(), 0);
    EXPECT_EQ(image.pixelColor(25, 90).alpha(), 0);
}

TEST(DropMask, FadesInRaisedAndEmptiesOnlyAfterAFadeOutEnds)
{
    UiTest::ensureApplication();
    QWidget panel;
    panel.resize(400, 200);
    auto* mask = new WidgetMask(&panel);
    new QWidget(&panel); // a later sibling the mask must rise above
    QPropertyAnimation* fade = mask->opacityAnimation();
    EXPECT_EQ(fade->duration(), 250);
    EXPECT_EQ(fade->easingCurve().type(), QEasingCurve::OutCubic);
    EXPECT_TRUE(mask->spinnerTimer()->isActive());
    EXPECT_EQ(mask->spinnerTimer()->interval(), 75);

    const QRect area(5, 6, 300, 150);
    mask->showMask(area);
    EXPECT_EQ(mask->geometry(), area);
    // Raising a widget moves it to the end of its parent's child list, so the last child is the
    // topmost one. Without the later sibling the mask would be last anyway.
    EXPECT_EQ(panel.children().last(), mask);
    EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
    EXPECT_EQ(fade->endValue().toInt(), 150);

    // 100 of 250 ms leaves the fade-in unfinished, so that hideMask() has to turn round an
    // animation that is still running.
    fade->setCurrentTime(100);
    const int halfway = mask->opacity();
    EXPECT_GT(halfway, 0);
    mask->hideMask();
    EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
    EXPECT_EQ(fade->endValue().toInt(), 0);
    // The mask keeps its area while it fades out; emptying it in hideMask() would make it vanish
    // at once.
    EXPECT_EQ(mask->geometry(), area);
    // Reaching the end finishes the animation, and that is when the geometry is emptied and the
    // spinner timer stopped.
    fade->setCurrentTime(fade->duration());
    EXPECT_EQ(mask->opacity(), 0);
    EXPECT_EQ(mask->geometry(), QRect(0, 0, 0, 0));
    EXPECT_FALSE(mask->spinnerTimer()->isActive());

    // The same animation also ends after a fade-in, and the mask must then keep its area. This
    // second round shows that the emptying belongs to the fade-out alone and that the timer is
    // started again.
    mask->showMask(area);
    fade->setCurrentTime(fade->duration());
    EXPECT_EQ(mask->opacity(), 150);
    EXPECT_EQ(mask->geometry(), area);
    EXPECT_TRUE(mask->spinnerTimer()->isActive());
    EXPECT_EQ(mask->spinnerFrame(), 0);
}

TEST(DropMask, PaintsTheFillAndTheTurningWaitWheel)
{
    UiTest::ensureApplication();
    WidgetMask mask;
    // The timer is stopped so that timesup() alone moves the wheel from frame to frame.
    mask.spinnerTimer()->stop();
    mask.resize(200, 200);
    mask.setOpacity(150);
    QImage plain = UiTest::rendered(mask);
    // The fill is one flat colour, so every seventh pixel is enough.
    for (int y = 0; y < 200; y += 7) {
        for (int x = 0; x < 200; x += 7) {
            const QColor c = plain.pixelColor(x, y);
            ASSERT_EQ(c.alpha(), 150);
            ASSERT_EQ(c.red(), 0);
        }
    }

    mask.setShowWaitCursor(true);
    // The point 33 pixels out on spoke i of a wheel centred at (99, 99), turned 22 degrees a spoke.
    const auto spokeGrey = [](const QImage& image, int spoke) {
        const double angle = spoke * 22 * M_PI / 180.0;
        return image.pixelColor(qRound(99 + 33 * std::sin(angle) - 0.5), qRound(99 - 33 * std::cos(angle)));
    };
    for (int frame = 0; frame <= 2; ++frame) {
        SCOPED_TRACE(frame);
        const QImage image = UiTest::rendered(mask);
        if (frame == 0)
            UiTest::saveArtifact(image, QStringLiteral("drop-mask-wait-wheel.png"));
        // The spoke after the frame is the brightest, the one after that the darkest.
        EXPECT_EQ(spokeGrey(image, frame + 1).red(), 255);
        EXPECT_EQ(spokeGrey(image, frame + 1).alpha(), 255);
        // The divisions are whole-number ones: 255 - 255 / 16 is 240, and 255 - 15 * 255 / 16 is
        // 255 - 239 = 16. At frame 0 that makes spoke 1 white, spoke 0 grey 240 and spoke 2 nearly
        // black, so the brightness falls off behind the leading spoke.
        EXPECT_EQ(spokeGrey(image, frame).red(), 255 - 255 / 16);
        EXPECT_EQ(spokeGrey(image, frame + 2).red(), 255 - 15 * 255 / 16);
        mask.timesup();
    }
    EXPECT_EQ(mask.spinnerFrame(), 3);
}

TEST(DropMask, SpinnerFramesRunOneToSixteen)
{
    UiTest::ensureApplication();
    WidgetMask mask;
    QList<int> frames;
    for (int i = 0; i < 17; ++i) {
        mask.timesup();
        frames << mask.spinnerFrame();
    }
    EXPECT_EQ(frames.first(), 1);
    // Index 15 is the sixteenth step and gives frame 16. The seventeenth wraps to 1, not to the 0
    // a new mask starts with.
    EXPECT_EQ(frames.at(15), 16);
    EXPECT_EQ(frames.last(), 1);
}

// The drop is handed to the label as a QObject because event() is public there but protected in
// QWidget; being virtual, the call still reaches the label's own handler.
TEST(TopLabel, ShowsTheGuideAndPassesDropsOn)
{
    UiTest::ensureApplication();
    WidgetTopLabel label;
    EXPECT_EQ(label.objectName(), QStringLiteral("widgetTop"));
    EXPECT_TRUE(label.acceptDrops());
    const QPixmap guide = label.pixmap(Qt::ReturnByValue);
    EXPECT_EQ(guide.size(), QSize(104, 104));
    // Comparing two QImages also compares their formats, so the file's picture is first converted
    // to that of the pixmap.
    EXPECT_EQ(guide.toImage(),
        QImage(QStringLiteral(":/Ordvane/EZ-Mode-Guide-90-104x104.png")).convertToFormat(guide.toImage().format()));

    // The signal carries a bare pointer, which stays valid here because the event is a local of
    // this test.
    QList<QDropEvent*> drops;
    QObject::connect(&label, &WidgetTopLabel::sgDropFile, [&](QDropEvent* event) { drops << event; });
    QMimeData data;
    data.setText(QStringLiteral("x"));
    // The event points to the mime data without owning it, so the data is declared first and
    // outlives it.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Offscreen has no drag manager: the event goes to the label's handler directly.
    static_cast<QObject&>(label).event(&drop);
    ASSERT_EQ(drops.count(), 1);
    EXPECT_EQ(drops.at(0), &drop);
}

TEST(LockSwitch, KnobSidesWithTheStateAndShowsPushedOnlyWhileHovered)
{
    UiTest::ensureApplication();
    QBrenloCheckableButton button;
    button.setFixedSize(35, 16);
    EXPECT_TRUE(button.isCheckable());
    EXPECT_TRUE(button.useLockIcon());
    const QImage knob(QStringLiteral(":/q5g2style/brenlocheckablebutton/Lock-state-button-14x14.png"));
    const QImage pushed(QStringLiteral(":/q5g2style/brenlocheckablebutton/Lock-state-button-pushed-14x14.png"));
    // If the two pictures had the same centre pixel, the comparison below could not tell a pushed
    // knob from a normal one.
    ASSERT_NE(knob.pixelColor(7, 7), pushed.pixelColor(7, 7));

    struct Case {
        bool checked;
        bool hovered;
        int knobCentreX;
        const QImage* image;
    };
    // The knob is 14 pixels wide and its pixel (7, 7) is compared. A centre at x = 26 puts its
    // left edge at 19, one at x = 10 puts it at 3, and y = 8 puts the top at 1.
    for (const Case& c : { Case { true, false, 26, &knob }, Case { false, false, 10, &knob },
             Case { true, true, 26, &pushed }, Case { false, true, 10, &pushed } }) {
        SCOPED_TRACE(testing::Message() << c.checked << c.hovered);
        button.setChecked(c.checked);
        // This attribute is what underMouse() reads, so setting it stands in for a hovering
        // cursor.
        button.setAttribute(Qt::WA_UnderMouse, c.hovered);
        const QImage image = UiTest::rendered(button);
        EXPECT_EQ(image.pixelColor(c.knobCentreX, 8), c.image->pixelColor(7, 7));
        if (!c.hovered)
            UiTest::saveArtifact(
                image, c.checked ? QStringLiteral("lock-switch-on.png") : QStringLiteral("lock-switch-off.png"));
    }
}

TEST(ProxyStyle, FourHintsAreOffWhateverIsPassedAndTheRestIsNative)
{
    UiTest::ensureApplication();
    QOcProxyStyle style;
    QComboBox combo;
    QStyleOptionComboBox option;
    for (QStyle::StyleHint hint : { QStyle::SH_Menu_SubMenuPopupDelay, QStyle::SH_ComboBox_Popup,
             QStyle::SH_Menu_SloppySubMenus, QStyle::SH_UnderlineShortcut }) {
        EXPECT_EQ(style.styleHint(hint), 0) << hint;
        EXPECT_EQ(style.styleHint(hint, &option, &combo), 0) << hint;
    }
    // A separate style of the same name as the application's serves for comparison. The factory
    // hands ownership to the caller, hence the delete at the end.
    QStyle* native = QStyleFactory::create(QApplication::style()->objectName());
    for (QStyle::StyleHint hint : { QStyle::SH_EtchDisabledText, QStyle::SH_ScrollBar_MiddleClickAbsolutePosition,
             QStyle::SH_Menu_Scrollable, QStyle::SH_ToolTipLabel_Opacity, QStyle::SH_DialogButtonLayout })
        EXPECT_EQ(style.styleHint(hint, &option, &combo), native->styleHint(hint, &option, &combo)) << hint;
    delete native;
}

TEST(ProxyStyle, ComboBoxesDropAListBelowThemselves)
{
    UiTest::ensureApplication();
    // The name is kept and not the pointer, because setStyle() deletes the style it replaces.
    const QString before = QApplication::style()->objectName();
    QApplication::setStyle(new QOcProxyStyle);
    {
        // The inner scope destroys the window and its combo box before the style is changed back.
        QWidget window;
        window.resize(300, 300);
        auto* combo = new QComboBox(&window);
        combo->setGeometry(10, 100, 150, 24);
        combo->addItems({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") });
        // A popup laid over the box would put the current item on top of it. With the last of four
        // items current, such a popup would begin well above the box and fail the position check.
        combo->setCurrentIndex(3);
        window.show();
        QApplication::processEvents();
        combo->showPopup();
        QApplication::processEvents();
        ASSERT_NE(qobject_cast<QListView*>(combo->view()), nullptr);
        QWidget* popup = combo->view()->window();
        ASSERT_TRUE(popup->isVisible());
        // The popup's top is compared with the bottom edge of the box in screen coordinates, with
        // one pixel allowed for an overlapping frame.
        EXPECT_GE(popup->geometry().top(), combo->mapToGlobal(QPoint(0, combo->height())).y() - 1);
        combo->hidePopup();
    }
    QApplication::setStyle(QStyleFactory::create(before));
}

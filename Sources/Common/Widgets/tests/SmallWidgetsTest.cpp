// The image button with caption, the navigation button, the clickable container and the lock label.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "ClickableWidget.h"
#include "DemoWorkflowButton.h"
#include "LockLabel.h"
#include "iPhotoButton.h"

namespace {

// Widgets need a QApplication, so each test calls this first; the first call creates it and later
// ones return early.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QApplication keeps a reference to argc and the argv pointer, so both must live as long as it
    // does.
    static int argc = 1;
    static char name[] = "CommonWidgets_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

// Goes through sendEvent, and so through QWidget's normal event dispatch, unlike
// iPhotoButton::click(), which calls its handler directly.
void sendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button)
{
    QMouseEvent event(type, QPointF(5, 5), button, button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Renders without the window background flag onto a transparent image, so a pixel with alpha above
// zero was painted by the widget itself or a child.
QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The area must lie inside the image. QRect's bottom() and right() are inclusive, hence the <=: a
// rectangle at y 37 with height 8 covers rows 37 to 44.
bool isBlank(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

const QString normalImage = QStringLiteral(":/q5g2style/glossybutton/Button-enabled.png");
const QString pressedImage = QStringLiteral(":/q5g2style/glossybutton/Button-pushed.png");

} // namespace

// The first click comes before the button was ever shown, the second after hide() and the third
// after disabling, so three signals are expected.
TEST(PhotoButton, ClickEmitsWithoutAPressAndOnAHiddenOrDisabledButton)
{
    ensureApplication();
    iPhotoButton button(nullptr, normalImage, pressedImage, QStringLiteral("Help"), false);
    EXPECT_TRUE(button.imageLabel()->styleSheet().isEmpty());
    EXPECT_EQ(button.captionLabel()->styleSheet(), QStringLiteral("font: 10px;"));
    EXPECT_EQ(button.captionLabel()->text(), QStringLiteral("Help"));
    QSignalSpy clicks(&button, &iPhotoButton::sgClicked);
    button.click();
    button.hide();
    button.click();
    // QWidget drops mouse events sent to a disabled widget; click() still counts because it
    // bypasses that dispatch.
    button.setEnabled(false);
    button.click();
    EXPECT_EQ(clicks.count(), 3);
}

TEST(PhotoButton, OnlyTheLeftButtonCountsAndAPressShowsThePressedImage)
{
    ensureApplication();
    iPhotoButton button(nullptr, normalImage, pressedImage, QStringLiteral("Home"), false);
    QSignalSpy clicks(&button, &iPhotoButton::sgClicked);
    // Taken before any event, as the picture that ignored buttons must leave alone and a left
    // release must bring back.
    const QImage normal = button.imageLabel()->pixmap(Qt::ReturnByValue).toImage();
    for (Qt::MouseButton other : { Qt::RightButton, Qt::MiddleButton }) {
        sendMouse(button, QEvent::MouseButtonPress, other);
        sendMouse(button, QEvent::MouseButtonRelease, other);
        EXPECT_EQ(button.imageLabel()->pixmap(Qt::ReturnByValue).toImage(), normal);
    }
    EXPECT_EQ(clicks.count(), 0);

    sendMouse(button, QEvent::MouseButtonPress, Qt::LeftButton);
    // Converted to the label image's format first, so that a mere difference in pixel format does
    // not make the comparison fail.
    EXPECT_EQ(button.imageLabel()->pixmap(Qt::ReturnByValue).toImage(),
        QImage(pressedImage).convertToFormat(normal.format()));
    sendMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(button.imageLabel()->pixmap(Qt::ReturnByValue).toImage(), normal);
    EXPECT_EQ(clicks.count(), 1);
    // A double click counts as one more release.
    sendMouse(button, QEvent::MouseButtonDblClick, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
}

// Covers one full toggle cycle, then a button outside toggle mode, then one built by the short
// constructor.
TEST(PhotoButton, ToggleModeAlternatesTheToggledLook)
{
    ensureApplication();
    iPhotoButton button(nullptr, normalImage, pressedImage, QStringLiteral("Assets"), true);
    QSignalSpy clicks(&button, &iPhotoButton::sgClicked);
    button.click();
    EXPECT_TRUE(button.isToggled());
    EXPECT_EQ(button.imageLabel()->styleSheet(), QStringLiteral("imgReleased"));
    EXPECT_EQ(button.captionLabel()->styleSheet(), QStringLiteral("txtReleased"));
    // The second release finds the flag set and goes back to the plain look; both releases emit,
    // which gives the count of 2.
    button.click();
    EXPECT_FALSE(button.isToggled());
    EXPECT_EQ(button.captionLabel()->styleSheet(), QStringLiteral("font: 10px;"));
    EXPECT_EQ(clicks.count(), 2);

    iPhotoButton never(nullptr, normalImage, pressedImage, QStringLiteral("Save"), false);
    // Clearing a flag that is already clear still restyles the caption: 9px from the setter, then
    // 10px again after the next click.
    never.setToggled(false);
    EXPECT_EQ(never.captionLabel()->styleSheet(), QStringLiteral("font: 9px;"));
    EXPECT_TRUE(never.imageLabel()->styleSheet().isEmpty());
    never.click();
    EXPECT_EQ(never.captionLabel()->styleSheet(), QStringLiteral("font: 10px;"));

    // The short constructor sets no image or caption, so these values come from the form itself.
    iPhotoButton bare;
    EXPECT_EQ(bare.objectName(), QStringLiteral("iPhotoButton"));
    EXPECT_EQ(bare.imageLabel()->text(), QStringLiteral("IMAGE"));
    EXPECT_EQ(bare.captionLabel()->styleSheet(), QStringLiteral("font: 12px;"));
    EXPECT_TRUE(bare.image().isNull());
}

// The layout offers the button far more height than it takes, which shows that its height is fixed
// at 21 and does not follow the window.
TEST(NavigationButton, StaysTwentyOnePixelsHighAndKeepsItsOwnText)
{
    ensureApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new DemoWorkflowButton(&window);
    layout->addWidget(button, 1);
    window.resize(300, 400);
    // Showing the window and running pending events lets the layout settle before the height is
    // read.
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(button->height(), 21);
    EXPECT_EQ(button->label()->text(), QStringLiteral("WorkflowType"));
    EXPECT_EQ(button->label()->styleSheet(), QStringLiteral("advanced_mode_button"));
    // The push button's text and the inner label's are set to different values to prove that
    // neither setter touches the other.
    button->setText(QStringLiteral("own"));
    button->setLabelText(QStringLiteral("Display Profiling"));
    EXPECT_EQ(button->label()->text(), QStringLiteral("Display Profiling"));
    EXPECT_EQ(button->text(), QStringLiteral("own"));
}

// Compares the count before and after each event, so a click emitted on the press would be told
// apart from one emitted on the release.
TEST(ClickableContainer, EveryReleaseClicksAndPressesDoNot)
{
    ensureApplication();
    QWidget parent;
    auto* area = new ClickableWidget(&parent);
    QSignalSpy clicks(area, &ClickableWidget::sgClicked);
    for (Qt::MouseButton button : { Qt::LeftButton, Qt::RightButton, Qt::MiddleButton }) {
        const int before = clicks.count();
        sendMouse(*area, QEvent::MouseButtonPress, button);
        EXPECT_EQ(clicks.count(), before);
        sendMouse(*area, QEvent::MouseButtonRelease, button);
        EXPECT_EQ(clicks.count(), before + 1);
    }
    EXPECT_EQ(clicks.count(), 3);
}

// Goes from blank to letter to letter over lock, rendering again after each change because the
// setters do no more than schedule a repaint.
TEST(LockLabel, DrawsItsOwnTextOverTheOptionalLock)
{
    ensureApplication();
    LockLabel label;
    label.resize(45, 45);
    EXPECT_TRUE(isBlank(rendered(label), QRect(0, 0, 45, 45)));

    // Text set through QLabel must leave the picture empty, as paintEvent skips QLabel's own
    // drawing.
    label.setText(QStringLiteral("QLabel text"));
    EXPECT_TRUE(isBlank(rendered(label), QRect(0, 0, 45, 45)));

    label.setLockText(QStringLiteral("C"));
    const QImage unlocked = rendered(label);
    // The middle area, columns 15 to 29 and rows 12 to 32, must hold some of the centred letter.
    EXPECT_FALSE(isBlank(unlocked, QRect(15, 12, 15, 21)));
    // Only the centred letter: the corners and edges stay empty.
    EXPECT_TRUE(isBlank(unlocked, QRect(0, 0, 45, 8)));
    EXPECT_TRUE(isBlank(unlocked, QRect(0, 37, 45, 8)));
    EXPECT_TRUE(isBlank(unlocked, QRect(0, 0, 8, 45)));

    label.setLocked(true);
    const QImage locked = rendered(label);
    // Loaded straight from the resource at its own size; the label is 45 by 45 to match, so pixels
    // compare one to one without scaling.
    const QImage lock(QStringLiteral(":/Lock_White_45x45.png"));
    // Away from the letter the picture is the lock image itself.
    for (const QPoint& p : { QPoint(22, 40), QPoint(10, 30), QPoint(2, 2) })
        EXPECT_EQ(locked.pixelColor(p), lock.pixelColor(p)) << p.x() << "," << p.y();
    // Guards against a lock image that failed to load: the lower rows must hold painted pixels.
    EXPECT_FALSE(isBlank(locked, QRect(0, 30, 45, 15)));

    // Keeps the picture for viewing by eye; the results of mkpath and save do not affect the test.
    QDir folder(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    folder.mkpath(QStringLiteral("."));
    locked.save(folder.filePath(QStringLiteral("lock-label-locked.png")));
}

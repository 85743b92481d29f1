/*
 * Drives a ScreenPatchesPainter through its setters and checks two results: the pixels grabbed
 * from the window, and the entry for display 0 in the scene file that the instruments read. The
 * scene tests set an environment variable before they build the painter, read the file back after
 * a setter call and clear the variable at the end. The other tests cover a patch changed from
 * inside its parent page's paint event, and setters that only store. All of them call
 * ensureApplication() first, because a QWidget needs a running QApplication, and they share the
 * one it leaves behind.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTest>
#include <QtGlobal>

#include "Instruments/VirtualScene.h"
#include "NativeViewsTestSupport.h"
#include "ScreenPatchesPainter.h"

namespace {

// Counts the paint events that reach the widget it is installed on. Returning false passes each
// event on, so the widget still paints as usual while it is being counted.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Reads the colour published for display 0 afresh from the file on each call. A failure gives -1
// in every component, which no colour in the range 0 to 1 can equal, so an unreadable scene fails
// the comparison instead of passing as black.
std::array<double, 3> shownOnDisplay0()
{
    QFile file(QString::fromStdString(Instruments::sceneFilePath()));
    if (!file.open(QIODevice::ReadOnly))
        return { -1, -1, -1 };
    const QByteArray bytes = file.readAll();
    Instruments::Scene scene;
    std::string error;
    if (!Instruments::decodeScene(bytes.constData(), size_t(bytes.size()), scene, error) || !scene.display(0))
        return { -1, -1, -1 };
    return scene.display(0)->shown;
}

TEST(ScreenPatchesPainterTest, PaintsTheWholeWindowOrTheOriginQuarterOnlyOnceStarted)
{
    NativeViewsTest::ensureApplication();
    qputenv("VELQUOR_SIMULATION", "1");
    ScreenPatchesPainter painter;
    EXPECT_TRUE(painter.windowState() & Qt::WindowFullScreen);
    painter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&painter));
    const int w = painter.width(), h = painter.height();
    ASSERT_GT(w, 10);
    const QColor orange(255, 128, 0);

    painter.setColorToDraw(orange);
    QImage before = painter.grab().toImage();
    // The colour is set but painting has not started, so the centre must not show it yet.
    EXPECT_NE(before.pixelColor(w / 2, h / 2), orange);

    painter.setStartPainting(true);
    QImage whole = painter.grab().toImage();
    // Points at or near all four corners show that the colour reaches every edge, not just the
    // quarter at the origin.
    for (QPoint p : { QPoint(0, 0), QPoint(w - 1, h - 1), QPoint(w - 5, 5), QPoint(5, h - 5) })
        EXPECT_EQ(whole.pixelColor(p), orange) << p.x() << "," << p.y();
    // Components are published as fractions of 255, so 128 becomes about 0.502. The comparison has
    // no tolerance: the value has to come back from the file exactly as it was written.
    EXPECT_EQ(shownOnDisplay0(), (std::array<double, 3> { 1.0, 128 / 255.0, 0.0 }));

    PaintCounter counter;
    painter.installEventFilter(&counter);
    painter.setNpcSupported(true);
    // No event loop runs between these calls, so only painting done inside a setter is counted.
    // Switching the quarter on paints nothing by itself, while the colour change below must have
    // painted before it returns. Both counts are read before grab(), which makes the widget paint
    // too.
    EXPECT_EQ(counter.paints, 0);
    painter.setColorToDraw(QColor(0, 0, 255));
    EXPECT_GE(counter.paints, 1);
    QImage quarter = painter.grab().toImage();
    EXPECT_EQ(quarter.pixelColor(0, 0), QColor(0, 0, 255));
    // The last pixel inside the quarter and the first one outside it pin the edge down: in a
    // window 800 wide, x = 399 is painted and x = 400 is not.
    EXPECT_EQ(quarter.pixelColor(w / 2 - 1, h / 2 - 1), QColor(0, 0, 255));
    EXPECT_NE(quarter.pixelColor(w / 2, h / 2), QColor(0, 0, 255));
    EXPECT_NE(quarter.pixelColor(w - 5, 5), QColor(0, 0, 255));

    painter.setStartPainting(false);
    // Stopping publishes black, so the instruments no longer read the last patch colour.
    EXPECT_EQ(shownOnDisplay0(), (std::array<double, 3> { 0.0, 0.0, 0.0 }));
    painter.removeEventFilter(&counter);
    qunsetenv("VELQUOR_SIMULATION");
}

// The area another page left in the scene (a uniformity cell in a corner) is not where the patches
// are: once painting, the window's own area is what the instruments read, so a profile is measured
// at the screen's centre.
TEST(ScreenPatchesPainterTest, PaintingTellsTheSceneItsOwnAreaOverAnotherPagesCell)
{
    NativeViewsTest::ensureApplication();
    qputenv("VELQUOR_SIMULATION", "1");
    // Gives the published area as left, top, width and height in fractions of the display, or -1
    // throughout when the scene cannot be read.
    const auto shownArea = [] {
        Instruments::Scene scene;
        std::string error;
        if (!Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error) || !scene.display(0))
            return std::array<double, 4> { -1, -1, -1, -1 };
        return scene.display(0)->shownArea;
    };
    // The bottom right cell of a three by three grid: it starts two thirds across and down and is
    // one third wide and high, so it ends exactly at 1.
    const std::array<double, 4> corner { 2 / 3.0, 2 / 3.0, 1 / 3.0, 1 / 3.0 };
    // Plays the part of the other page by writing its cell straight into the scene file, without
    // going through the painter.
    const auto leaveCorner = [&] {
        return Instruments::SceneWriter().update(
            [&](Instruments::Scene& scene) { scene.displayForUpdate(0).shownArea = corner; });
    };
    ASSERT_TRUE(leaveCorner());
    {
        ScreenPatchesPainter painter;
        painter.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&painter));
        // Shown but not painting: the scene keeps what it has.
        EXPECT_EQ(shownArea(), corner);
        painter.setColorToDraw(Qt::white);
        painter.setStartPainting(true);
        EXPECT_EQ(shownArea(), (std::array<double, 4> { 0, 0, 1, 1 }));
        painter.setNpcSupported(true);
        // The area is read after a colour change because setNpcSupported() alone does not paint at
        // once.
        painter.setColorToDraw(Qt::gray);
        const std::array<double, 4> quarter = shownArea();
        EXPECT_EQ(quarter[0], 0);
        EXPECT_EQ(quarter[1], 0);
        // Half of an odd width is not a whole number of pixels, so one pixel of error is allowed:
        // 682 of 1365 is 0.4996, which is off by less than 1/1365.
        EXPECT_NEAR(quarter[2], 0.5, 1.0 / painter.width());
        EXPECT_NEAR(quarter[3], 0.5, 1.0 / painter.height());
        painter.setNpcSupported(false);
        painter.setStartPainting(false);

        // Painting again after another page's run: the whole window again, though it published it
        // before.
        ASSERT_TRUE(leaveCorner());
        painter.setStartPainting(true);
        EXPECT_EQ(shownArea(), (std::array<double, 4> { 0, 0, 1, 1 }));
        painter.setStartPainting(false);
    }
    qunsetenv("VELQUOR_SIMULATION");
}

// A run page as the display road has them: the patch window is its child, and the page sets the
// patch's colour and starts it from its own paint event.
class PageSettingItsPatchWhilePainting : public QWidget {
public:
    // The patch is created as a child of the page, so Qt deletes it together with the page.
    PageSettingItsPatchWhilePainting()
        : patch(new ScreenPatchesPainter(this))
    {
    }
    QColor colour { Qt::black };
    ScreenPatchesPainter* patch;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Both checks let the page settle: once the patch is painting in the page's colour,
        // further paint events call no setter. Without them every paint would change the patch
        // again.
        if (!patch->isPainting())
            patch->setStartPainting(true);
        if (patch->colorToDraw() != colour)
            patch->setColorToDraw(colour);
    }
};

// Kept at file level because qInstallMessageHandler() takes a plain function pointer, which cannot
// carry a capture.
QStringList s_warnings;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Debug and info messages are dropped; warnings and anything more serious are collected.
    if (type != QtDebugMsg && type != QtInfoMsg)
        s_warnings << text;
}

TEST(ScreenPatchesPainterTest, APageThatSetsItsPatchWhileItPaintsCausesNoRecursiveRepaint)
{
    NativeViewsTest::ensureApplication();
    s_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    {
        // The page lives in an inner scope, so warnings raised while it is destroyed still reach
        // the handler.
        PageSettingItsPatchWhilePainting page;
        page.resize(200, 150);
        page.patch->setGeometry(page.rect());
        page.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
        // Each colour differs from the one before it, beginning with the patch's black, so both
        // rounds make the page call setColorToDraw() from inside its paint event.
        for (const QColor& colour : { QColor(255, 128, 0), QColor(0, 0, 255) }) {
            page.colour = colour;
            // The page is painted at once, as a run page is when its patch changes.
            page.repaint();
            // The patch may repaint only after the page has finished, so its centre pixel is
            // polled for up to five seconds while events are processed.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return page.patch->grab().toImage().pixelColor(100, 75) == colour; }, 5000))
                << colour.name().toStdString();
        }
    }
    // The earlier handler comes back before the check, so messages from later tests do not end up
    // in this list.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(s_warnings.filter(QStringLiteral("Recursive repaint")).isEmpty())
        << s_warnings.join('\n').toStdString();
}

TEST(ScreenPatchesPainterTest, MessageAndRefreshOnlyStore)
{
    NativeViewsTest::ensureApplication();
    ScreenPatchesPainter painter;
    painter.setMessage(QStringLiteral("Measuring"));
    EXPECT_TRUE(painter.messageShown());
    EXPECT_EQ(painter.message(), QStringLiteral("Measuring"));
    painter.hideMessage();
    EXPECT_FALSE(painter.messageShown());
    // Red is passed in, yet the colour must still be the initial black afterwards.
    painter.refresh(1, Qt::red, 0, true);
    EXPECT_EQ(painter.colorToDraw(), QColor(Qt::black));
}

} // namespace

/*
 * Checks the mask and the three callouts that RailvoPatchGridScene lays over a drawn page, and how
 * RailvoIndicatorItem places and paints its text. The scene tests fill a chart, wrap it in a
 * MeasurementModel and draw a page before they show a helper. The text tests paint an item into an
 * image and examine the pixels, so they need no visible window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsRectItem>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "MeasurementModel.h"
#include "Patch.h"
#include "PatchControlItem.h"
#include "RailvoPatchGridScene.h"
#include "TestChartInfo.h"

using namespace ZVCT;

namespace {

// Pixmaps and fonts need an application object, and a process may hold just one. QApplication
// keeps references to argc and argv, hence the statics.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "PatchGraphics_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

// One page of 3 rows and 4 columns; the last row holds lastRow patches.
void fillChart(TestChartInfo& chart, int lastRow)
{
    // Pages 1 and 2 are filled alike: with lastRow 3 each gets 4 + 4 + 3 = 11 patches. The stored
    // rows and columns count from 0.
    chart.setNumberPatchColumns(4);
    chart.setRowsPerPage({ 3, 3, 0 });
    for (int page : { 1, 2 })
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < (row == 2 ? lastRow : 4); ++column) {
                Patch patch;
                patch.location().page = page;
                patch.location().row = row;
                patch.location().column = column;
                chart.patches().append(patch);
            }
}

// Row and column count from 1 here, unlike the stored locations: patchPos(3, 4) is (390, 290).
QPointF patchPos(int row, int column)
{
    return QPointF(90 + 100 * (column - 1), 90 + 100 * (row - 1));
}

TEST(RailvoPatchGridSceneTest, CalloutsGoToTheCornerPatches)
{
    ensureApplication();
    struct Case {
        int lastRow;
        QPointF bottomRight;
    };
    // The bottom right callout hangs on the last patch of the last row, even when that row is
    // short. Three patches give (290 - 1610, 290 - 310) = (-1320, -20), four give (390 - 1730,
    // -20) = (-1340, -20).
    const Case cases[] = {
        { 3, patchPos(3, 3) + QPointF(-(1880 - 270), -310) },
        { 4, patchPos(3, 4) + QPointF(-1730, -310) },
    };
    for (const Case& c : cases) {
        TestChartInfo chart;
        fillChart(chart, c.lastRow);
        MeasurementModel model(nullptr, &chart);
        RailvoPatchGridScene scene;
        scene.drawPage(&model, 1);

        ASSERT_TRUE(scene.mask());
        // The mask covers the full grid of 4 by 3 cells of 100 units, also when the last row is
        // short.
        EXPECT_EQ(scene.mask()->rect(), QRectF(90, 90, 400, 300));
        EXPECT_DOUBLE_EQ(scene.mask()->opacity(), 0.5);
        EXPECT_EQ(scene.mask()->brush().color(), QColor(Qt::white));
        for (int kind : { 0, 1, 2 }) {
            ASSERT_TRUE(scene.callout(kind));
            EXPECT_FALSE(scene.callout(kind)->isVisible());
            EXPECT_EQ(scene.callout(kind)->boundingRect(), QRectF(0, 0, 1880, 584));
        }
        EXPECT_FALSE(scene.mask()->isVisible());

        scene.showBottomRightHelper();
        EXPECT_TRUE(scene.mask()->isVisible());
        EXPECT_TRUE(scene.callout(1)->isVisible());
        EXPECT_FALSE(scene.callout(0)->isVisible());
        EXPECT_EQ(scene.callout(1)->pos(), c.bottomRight) << c.lastRow;

        // Switching helpers without hiding first must leave just the new callout visible.
        scene.showTopLeftHelper();
        EXPECT_EQ(scene.callout(0)->pos(), patchPos(1, 1) + QPointF(-50, -120));
        EXPECT_FALSE(scene.callout(1)->isVisible());
        scene.showBottomLeftHelper();
        EXPECT_EQ(scene.callout(2)->pos(), patchPos(3, 1) + QPointF(-50, -310));
        EXPECT_TRUE(scene.callout(2)->isVisible());

        scene.hidePositioningHelpers();
        EXPECT_FALSE(scene.mask()->isVisible());
        EXPECT_FALSE(scene.callout(2)->isVisible());
        // Drawing another page after a clear must again leave the mask and callouts hidden until a
        // helper is asked for.
        scene.clear();
        scene.drawPage(&model, 2);
        EXPECT_FALSE(scene.mask()->isVisible());
        for (int kind : { 0, 1, 2 })
            EXPECT_FALSE(scene.callout(kind)->isVisible());
    }
}

TEST(RailvoPatchGridSceneTest, ShowBeforeAPageAndAfterClearingDoesNothing)
{
    ensureApplication();
    RailvoPatchGridScene scene;
    scene.showTopLeftHelper();
    scene.hidePositioningHelpers();
    EXPECT_TRUE(scene.items().isEmpty());
    TestChartInfo chart;
    fillChart(chart, 4);
    MeasurementModel model(nullptr, &chart);
    scene.drawPage(&model, 1);
    scene.clear();
    // Clearing a scene deletes its items, so a mask pointer kept across it would dangle. Null also
    // marks the state in which showing a helper must add nothing.
    EXPECT_EQ(scene.mask(), nullptr);
    scene.showBottomRightHelper();
    EXPECT_TRUE(scene.items().isEmpty());
}

TEST(RailvoPatchGridSceneTest, InstructionTextStartsOrEnds350UnitsInside)
{
    ensureApplication();
    const QString text = QStringLiteral("aim here");
    RailvoIndicatorItem left(QPixmap(1880, 584), text, 0);
    RailvoIndicatorItem right(QPixmap(1880, 584), text, 1);
    // The 350 unit inset is on the left for kind 0 and on the right for kind 1, where the text
    // ends at 50 + 1480 = 1530. The other three sides keep 50 units.
    EXPECT_EQ(left.textRect(), QRectF(350, 50, 1480, 484));
    EXPECT_EQ(right.textRect(), QRectF(50, 50, 1480, 484));
    // The right-aligned text ends 350 units inside: nothing is drawn in the last 350 columns.
    QPixmap blank(1880, 584);
    blank.fill(Qt::white);
    RailvoIndicatorItem drawn(blank, text, 1);
    QImage image(1880, 584, QImage::Format_ARGB32);
    QPainter painter(&image);
    drawn.paint(&painter, nullptr, nullptr);
    painter.end();
    bool inked = false;
    for (int x = 0; x < 1880 - 350 && !inked; ++x)
        for (int y = 50; y < 584 && !inked; y += 2)
            inked = image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(inked);
    // Starts at column 1531, just past the text's right edge at 1530, and samples every fourth
    // row.
    for (int x = 1880 - 349; x < 1880; ++x)
        for (int y = 0; y < 584; y += 4)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

// The callouts the page shows: they name only the table, and their whole text is drawn dark on
// the light picture inside its place, also where the view's palette writes white.
TEST(RailvoPatchGridSceneTest, CalloutTextNamesTheTableAndIsDrawnWholeAndDark)
{
    ensureApplication();
    TestChartInfo chart;
    fillChart(chart, 4);
    MeasurementModel model(nullptr, &chart);
    RailvoPatchGridScene scene;
    scene.drawPage(&model, 1);
    for (int kind : { 0, 1, 2 }) {
        SCOPED_TRACE(kind);
        RailvoIndicatorItem* callout = scene.callout(kind);
        ASSERT_TRUE(callout);
        EXPECT_TRUE(callout->text().contains(QStringLiteral("Railvo")));
        EXPECT_FALSE(callout->text().contains(QStringLiteral("Spectrel")));
        const QRectF place = callout->textRect();
        EXPECT_TRUE(callout->boundingRect().contains(place));
        // The rectangle needed can be larger than the one passed in, so comparing the two reveals
        // text that would overflow its place.
        const QRectF needed = QFontMetricsF(callout->textFont()).boundingRect(place, callout->textFlags(), callout->text());
        EXPECT_LE(needed.width(), place.width());
        EXPECT_LE(needed.height(), place.height());
        EXPECT_GE(callout->textFont().pointSize(), 24) << "readable in the view's scale";

        QImage image(callout->boundingRect().size().toSize(), QImage::Format_ARGB32);
        // A sampled pixel that differs from this exact colour counts as drawn, so white text would
        // be noticed too, but not counted as dark.
        const QColor cream(245, 245, 235);
        image.fill(cream);
        QPainter painter(&image);
        // Stands in for a palette that writes white: text painted with the inherited pen would
        // fail the dark count.
        painter.setPen(Qt::white);
        callout->paint(&painter, nullptr, nullptr);
        painter.end();
        int dark = 0, outside = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel == cream)
                    continue;
                dark += pixel.lightness() < 100 ? 1 : 0;
                // Two units of tolerance around the place allow for glyph edges.
                outside += place.adjusted(-2, -2, 2, 2).contains(x, y) ? 0 : 1;
            }
        EXPECT_GT(dark, 500);
        EXPECT_EQ(outside, 0);
    }
}

} // namespace

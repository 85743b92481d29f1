/*
 * Exercises a scene that draws one chart page as a grid of patch items, and the item that paints a
 * single patch. The scene tests share a fixture whose chart and model are rebuilt for each test; a
 * test draws a page, drives the scene through calls or synthetic mouse events, and checks
 * selection, highlight pictures and emitted signals. The item tests paint straight into small
 * images and compare pixels, so they need no scene or view. The last tests join both halves: they
 * change a patch after it was drawn and check which items notice and what the view then shows.
 * Order matters in most tests, because a spy only counts what is emitted after its construction
 * and many highlight checks need a drawn page.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>

#include "FirstMeasuredValue.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailModel.h"
#include "MeasurementModel.h"
#include "Patch.h"
#include "PatchControlItem.h"
#include "PatchGridScene.h"
#include "RgbColorValue.h"
#include "TestChartInfo.h"
#include "XYZColorValue.h"

using namespace ZVCT;

namespace {

// Called before any test creates graphics objects, since pixmaps and widgets need a running
// QApplication. Calling it again is harmless: the first call creates the application and later
// ones return early.
void ensureApplication()
{
    // Qt allows one application object per process, so an instance created elsewhere is reused.
    if (QCoreApplication::instance())
        return;
    // QApplication keeps a reference to argc and uses argv for its whole life, so these must be
    // static; plain locals would dangle once this function returned.
    static int argc = 1;
    static char name[] = "PatchGraphics_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

// A chart of 4 columns: page 1 has 4 rows with a hole at (2, 3), page 2 has 3 rows whose last
// row holds 3 patches.
class PatchGridSceneTest : public ::testing::Test {
protected:
    // Builds 15 patches for page 1 and 11 for page 2. Pages count from 1 while rows and columns in
    // a patch location count from 0, unlike the scene's selection, which counts both from 1.
    void SetUp() override
    {
        ensureApplication();
        m_chart.setNumberPatchColumns(4);
        m_chart.setRowsPerPage({ 4, 3, 0 });
        // Must stay a reference: the patches have to land in the chart's own list, which the model
        // reads through its pointer to the chart.
        QList<Patch>& patches = m_chart.patches();
        auto add = [&patches](int page, int row, int column) {
            Patch patch;
            patch.location().page = page;
            patch.location().row = row;
            patch.location().column = column;
            // The colour follows the position, so patches on one page differ: row 2, column 3
            // gives (80, 120, 100).
            patch.addTargetColor(new RgbColorValue(40 * row, 40 * column, 100));
            patches.append(patch);
        };
        // Row by row, left to right, so list indexes can be worked out: 0 to 3 are the first row,
        // and index 5 is location row 1, column 1. Later tests rely on that index.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                if (!(row == 1 && column == 2))
                    add(1, row, column);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < (row == 2 ? 3 : 4); ++column)
                add(2, row, column);
    }

    // Puts a page on the scene the way all tests do. Clearing first removes the items of the last
    // page, but the selected row outlives it, which the kept-row test depends on. The 800 by 800
    // rectangle leaves free space right of and below the grid, which ends at x = 490 for 4 columns
    // of 100 starting at 90.
    void draw(PatchGridScene& scene, int page)
    {
        scene.clear();
        scene.setSceneRect(0, 0, 800, 800);
        scene.drawPage(&m_model, page);
    }

    // Declared before the model because the model is constructed with its address; members are
    // built in this order and destroyed in reverse.
    TestChartInfo m_chart;
    MeasurementModel m_model { nullptr, &m_chart };
};

using Selection = std::pair<int, int>;

// Row and column count from 1, and -1 stands for no selection in that direction. A whole row is
// therefore (2, -1), a whole column (-1, 2) and a single patch (2, 2).
Selection selectionOf(const PatchGridScene& scene)
{
    return { scene.selectedRowIndex(), scene.selectedColumnIndex() };
}

// Uses page 2 because its 3 rows and its short last row bring out the edge cases: an odd row count
// for the mode that moves two rows at a time, and a missing last patch for the mode that goes
// patch by patch.
TEST_F(PatchGridSceneTest, SelectNextWalksEachModeAndWraps)
{
    struct Case {
        int mode;
        std::vector<Selection> walk; // after highlightFirst, then after each selectNext
    };
    // Mode 0 steps by row, mode 1 by two rows, mode 2 by column and mode 3 by patch. In mode 1 the
    // walk goes from row 1 to row 3 and then wraps, although row 3 has no partner. In mode 3 it
    // goes from (3, 3) to (1, 1), as there is no patch at (3, 4).
    const Case cases[] = {
        { 0, { { 1, -1 }, { 2, -1 }, { 3, -1 }, { 1, -1 } } },
        { 1, { { 1, -1 }, { 3, -1 }, { 1, -1 } } },
        { 2, { { -1, 1 }, { -1, 2 }, { -1, 3 }, { -1, 4 }, { -1, 1 } } },
        { 3,
            { { 1, 1 }, { 1, 2 }, { 1, 3 }, { 1, 4 }, { 2, 1 }, { 2, 2 }, { 2, 3 }, { 2, 4 }, { 3, 1 }, { 3, 2 },
                { 3, 3 }, { 1, 1 } } },
    };
    for (const Case& c : cases) {
        PatchGridScene scene;
        scene.setHighlightMode(c.mode);
        draw(scene, 2);
        // Created after the drawing, so signals from drawing the page are not recorded.
        QSignalSpy selected(&scene, &PatchGridScene::sgColorSelected);
        scene.highlightFirst();
        EXPECT_EQ(selectionOf(scene), c.walk.front()) << c.mode;
        for (size_t i = 1; i < c.walk.size(); ++i) {
            // Emptied before every step so that the count below belongs to one call of selectNext.
            selected.clear();
            scene.selectNext();
            EXPECT_EQ(selectionOf(scene), c.walk[i]) << "mode " << c.mode << " step " << i;
            // Stops the test here on an empty spy; otherwise the loop over the emissions would
            // pass without checking anything.
            ASSERT_FALSE(selected.isEmpty());
            // Every emission carries the final selection; the hole before the wrap emits twice.
            for (const QList<QVariant>& args : selected)
                EXPECT_EQ(Selection(args[0].toInt(), args[1].toInt()), c.walk[i]);
            // In mode 3 the only step that lands on (1, 1) is the wrap past the empty place at (3,
            // 4), so two emissions are expected there and one everywhere else.
            EXPECT_EQ(selected.size(), c.mode == 3 && c.walk[i] == Selection(1, 1) ? 2 : 1) << c.mode << " " << i;
        }
    }
}

// Page 1 has its gap in the middle of a row, where the walk has to go on in the same row and not
// wrap.
TEST_F(PatchGridSceneTest, ModeThreeSkipsHolesInsideAPage)
{
    PatchGridScene scene;
    scene.setHighlightMode(3);
    draw(scene, 1);
    scene.highlightFirst();
    std::vector<Selection> seen;
    // Page 1 has 4 * 4 - 1 = 15 patches, so 15 steps from the first patch visit the others and
    // come back to it.
    for (int i = 0; i < 15; ++i) {
        scene.selectNext();
        seen.push_back(selectionOf(scene));
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Selection(2, 3)), 0) << "the hole is never selected";
    // The steps after (1, 1) are (1, 2), (1, 3), (1, 4), (2, 1), (2, 2) and then, as the sixth,
    // (2, 4): the gap costs no step of its own.
    EXPECT_EQ(seen[5], Selection(2, 4));
    EXPECT_EQ(seen.back(), Selection(1, 1));
}

// Without a drawn page there is nothing to move to, yet a listener still gets one signal per call,
// carrying -1 for both indexes.
TEST_F(PatchGridSceneTest, BeforeTheFirstPageNothingChangesAndTheSelectionIsReported)
{
    for (int mode : { 0, 1, 2, 3 }) {
        PatchGridScene scene;
        scene.setHighlightMode(mode);
        QSignalSpy selected(&scene, &PatchGridScene::sgColorSelected);
        scene.selectNext();
        EXPECT_EQ(selectionOf(scene), Selection(-1, -1));
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected[0][0].toInt(), -1);
        EXPECT_EQ(selected[0][1].toInt(), -1);
        EXPECT_FALSE(scene.hasSelection());
    }
}

// Covers both outcomes of drawing a page while a row is selected. Row 4 exists on page 1 but not
// on page 2, so the selection falls back to row 1 and is announced once; row 3 exists on page 2,
// so it stays and no signal is sent.
TEST_F(PatchGridSceneTest, AKeptRowSurvivesAPageThatHasItElseRowOneIsSelectedOnce)
{
    PatchGridScene scene;
    draw(scene, 1);
    scene.selectRow(4);
    // Set up after selectRow so that only the signal caused by the drawing is counted.
    QSignalSpy selected(&scene, &PatchGridScene::sgColorSelected);
    draw(scene, 2);
    EXPECT_EQ(scene.selectedRowIndex(), 1);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0][0].toInt(), 1);
    ASSERT_TRUE(scene.rowHighlight());
    EXPECT_TRUE(scene.rowHighlight()->isVisible());
    // The bar starts 10 left of the grid, at 90 - 10 = 80, and its top is the top of the row: 90 +
    // (row - 1) * 100, thus 90 for row 1 and 290 for row 3.
    EXPECT_EQ(scene.rowHighlight()->pos(), QPointF(80, 90));

    scene.selectRow(3);
    selected.clear();
    draw(scene, 2);
    EXPECT_EQ(scene.selectedRowIndex(), 3);
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_TRUE(scene.rowHighlight()->isVisible());
    EXPECT_EQ(scene.rowHighlight()->pos(), QPointF(80, 290));
}

// The steps share scenes and build on each other: the pictures are checked while hidden, then
// placed, then moved, and at the end the scene is emptied.
TEST_F(PatchGridSceneTest, HighlightPicturesAreSizedPlacedShadowedAndAnimated)
{
    PatchGridScene scene;
    draw(scene, 2);
    struct Case {
        PixmapItem* item;
        QSize size;
    };
    // The bars cover the 4 columns or the 3 rows and reach 10 past each end.
    const Case cases[] = {
        { scene.rowHighlight(), QSize(420, 105) },
        { scene.doubleRowHighlight(), QSize(420, 210) },
        { scene.patchHighlight(), QSize(100, 100) },
        { scene.columnHighlight(), QSize(105, 320) },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.item);
        EXPECT_EQ(c.item->pixmap().size(), c.size);
        // Drawing creates all four pictures but shows none as long as nothing is selected.
        EXPECT_FALSE(c.item->isVisible());
        // The cast gives null both for a missing effect and for an effect of another kind, so the
        // assertion below covers both.
        auto* shadow = dynamic_cast<QGraphicsDropShadowEffect*>(c.item->graphicsEffect());
        ASSERT_TRUE(shadow);
        EXPECT_DOUBLE_EQ(shadow->blurRadius(), 5.0);
        EXPECT_EQ(shadow->offset(), QPointF(3.0, 3.0));
    }

    // A hidden highlight jumps; a visible one (the new mode shows its picture) moves in 100 ms.
    scene.highlightFirst();
    // Checked without waiting, which would fail if the first placement were animated.
    EXPECT_EQ(scene.rowHighlight()->pos(), QPointF(80, 90));
    scene.setHighlightMode(2);
    EXPECT_TRUE(scene.columnHighlight()->isVisible());
    EXPECT_FALSE(scene.rowHighlight()->isVisible());
    scene.highlightFirst();
    // An animation only advances while events are processed, so the position is polled for up to a
    // second; the limit is generous to allow for slow machines.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scene.columnHighlight()->pos() == QPointF(90, 80); }, 1000));
    scene.selectNext();
    // Straight after the step the picture is still at the old column, which proves that the move
    // is animated and not a jump. Column 2 starts at 90 + 100 = 190.
    EXPECT_EQ(scene.columnHighlight()->pos(), QPointF(90, 80));
    EXPECT_TRUE(QTest::qWaitFor([&] { return scene.columnHighlight()->pos() == QPointF(190, 80); }, 1000));

    // Mode 0 to 3 keeps the row and shows its first patch, without a signal.
    PatchGridScene rows;
    // A second scene, in the default mode 0, so that nothing from the steps above affects the mode
    // change.
    draw(rows, 2);
    rows.selectRow(2);
    QSignalSpy selected(&rows, &PatchGridScene::sgColorSelected);
    rows.setHighlightMode(3);
    EXPECT_EQ(selectionOf(rows), Selection(2, 1));
    EXPECT_TRUE(rows.patchHighlight()->isVisible());
    EXPECT_FALSE(rows.rowHighlight()->isVisible());
    // The patch picture has no overhang: (2, 1) starts at x = 90 and y = 90 + 100 = 190.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows.patchHighlight()->pos() == QPointF(90, 190); }, 1000));
    EXPECT_TRUE(selected.isEmpty());

    // Once the owner cleared the scene only the stored values change.
    rows.clear();
    // Clearing destroys the highlight items, so the scene has to give up its pointers to them. The
    // two calls that follow would otherwise touch deleted items.
    EXPECT_EQ(rows.patchHighlight(), nullptr);
    rows.clearHighlight();
    rows.setHighlightMode(0);
    EXPECT_EQ(rows.highlightMode(), 0);
    EXPECT_EQ(selectionOf(rows), Selection(-1, -1));
}

// The mode is set before drawing because that is when the source picture is picked. Mode 2 uses
// the vertical picture for all four highlights, even the row bars; the other modes use the
// horizontal one.
TEST_F(PatchGridSceneTest, HighlightPicturesComeFromTheModesPictureWhenThePageIsDrawn)
{
    const QPixmap horizontal(QStringLiteral(":/q5g2style/Monster-slider-1000-80.png"));
    const QPixmap vertical(QStringLiteral(":/q5g2style/Vertical-slider-1000-80.png"));
    // A resource that is not found gives a null pixmap of size 0 x 0, so this stops the test
    // before it compares pictures with nothing.
    ASSERT_EQ(horizontal.size(), QSize(1000, 80));
    ASSERT_EQ(vertical.size(), QSize(80, 1000));
    for (int mode : { 0, 1, 2, 3 }) {
        PatchGridScene scene;
        scene.setHighlightMode(mode);
        draw(scene, 2);
        const QPixmap& source = mode == 2 ? vertical : horizontal;
        for (PixmapItem* item :
            { scene.rowHighlight(), scene.doubleRowHighlight(), scene.patchHighlight(), scene.columnHighlight() }) {
            ASSERT_TRUE(item);
            const QSize size = item->pixmap().size();
            // The expected picture is scaled the same way, ignoring the aspect ratio and without
            // smoothing. The comparison is exact, so a different transformation mode in the scene
            // would fail it.
            EXPECT_EQ(
                item->pixmap().toImage(), source.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).toImage())
                << "mode " << mode << " " << size.width() << "x" << size.height();
        }
    }
}

// Sends the event directly to the scene, which handles it before this returns, so no view or event
// loop is needed. Only the scene position is filled in; code that reads the item or screen
// position of the event would see default values.
void mouse(PatchGridScene& scene, QEvent::Type type, QPointF at)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setButton(Qt::LeftButton);
    // buttons() is the state after the event, so on a release the left button is no longer among
    // them while button() still names it.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    QApplication::sendEvent(&scene, &event);
}

// Selecting on release is off until it is switched on: the same release first changes nothing and
// then selects.
TEST_F(PatchGridSceneTest, ReleaseAndDoubleClickSelectThePatchUnderThePointer)
{
    PatchGridScene scene;
    draw(scene, 2);
    QSignalSpy selected(&scene, &PatchGridScene::sgColorSelected);
    // The grid starts at (90, 90) with patches of 100. An offset of 250 is in the third column and
    // one of 150 in the second row, which gives (2, 3).
    const QPointF rowTwoColumnThree(90 + 250, 90 + 150);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, rowTwoColumnThree);
    EXPECT_EQ(selectionOf(scene), Selection(-1, -1));
    EXPECT_TRUE(selected.isEmpty());
    scene.setSelectOnRelease(true);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, rowTwoColumnThree);
    EXPECT_EQ(selectionOf(scene), Selection(2, 3));
    EXPECT_EQ(selected.size(), 1);

    int viewerAsked = 0;
    QObject viewerWindow;
    // The source is static and so shared by all patches, and this one captures a local object. It
    // is reset at the end of the test; the checks in between are EXPECTs, as a failed ASSERT would
    // return before the reset.
    Patch::setPatchViewerWindowSource([&viewerWindow] { return &viewerWindow; });
    for (Patch& patch : m_chart.patches())
        QObject::connect(&patch, &Patch::sgShowPatchViewerDialog, [&viewerAsked](int) { ++viewerAsked; });
    scene.doubleClickEnabled = false;
    selected.clear();
    // Aims at patch (1, 1), not the selected (2, 3), so a double click that was handled by mistake
    // would show up as a changed selection.
    mouse(scene, QEvent::GraphicsSceneMouseDoubleClick, QPointF(90 + 50, 90 + 50));
    EXPECT_EQ(scene.highlightMode(), 0);
    EXPECT_EQ(selectionOf(scene), Selection(2, 3));
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_EQ(viewerAsked, 0);
    Patch::setPatchViewerWindowSource({});
}

// A click is the user's pick; a double click reports itself once its own selection is made, and the
// release that ends it picks nothing again; the next click picks as before.
TEST_F(PatchGridSceneTest, ClicksAreReportedAsPicksAndADoubleClickOnce)
{
    PatchGridScene scene;
    draw(scene, 2);
    scene.setSelectOnRelease(true);
    QSignalSpy picked(&scene, &PatchGridScene::sgPatchPicked);
    QSignalSpy doubleClicked(&scene, &PatchGridScene::sgDoubleClicked);
    QSignalSpy selected(&scene, &PatchGridScene::sgColorSelected);
    const QPointF rowTwoColumnThree(90 + 250, 90 + 150);
    mouse(scene, QEvent::GraphicsSceneMousePress, rowTwoColumnThree);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, rowTwoColumnThree);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first(), (QList<QVariant> { 2, 3 }));
    EXPECT_EQ(selected.size(), 1);
    EXPECT_TRUE(doubleClicked.isEmpty());

    // From here on counts are compared with a baseline, so that each event is judged by what it
    // adds.
    int picksBefore = picked.size();
    mouse(scene, QEvent::GraphicsSceneMouseDoubleClick, rowTwoColumnThree);
    EXPECT_EQ(doubleClicked.size(), 1);
    EXPECT_EQ(picked.size(), picksBefore + 1) << "the double click's own selection";
    picksBefore = picked.size();
    mouse(scene, QEvent::GraphicsSceneMouseRelease, rowTwoColumnThree);
    EXPECT_EQ(picked.size(), picksBefore) << "the release that ends the double click";

    // Starts again without a selection; the next press and release must pick, which shows that
    // ignoring a release lasted for one release only.
    scene.clearHighlight();
    mouse(scene, QEvent::GraphicsSceneMousePress, rowTwoColumnThree);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, rowTwoColumnThree);
    EXPECT_EQ(picked.size(), picksBefore + 1);
    EXPECT_EQ(doubleClicked.size(), 1);
}

// A move over empty space or over an ordinary patch must not report a hover. Only an item that
// carries a comparison model under data key 2 does, with the row taken from key 3.
TEST_F(PatchGridSceneTest, HoverReportsOnlyItemsThatCarryAModel)
{
    PatchGridScene scene;
    draw(scene, 2);
    std::vector<std::pair<const QAbstractItemModel*, int>> hover;
    QObject::connect(&scene, &PatchGridScene::sgPatchMouseHover,
        [&hover](const QAbstractItemModel* m, int row) { hover.emplace_back(m, row); });
    QSignalSpy exits(&scene, &PatchGridScene::sgPatchMouseExit);
    // (700, 700) is outside the grid and (140, 140) is in the middle of patch (1, 1). The two
    // moves together give a single exit signal.
    mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(700, 700));
    mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(140, 140));
    EXPECT_EQ(exits.size(), 1);
    EXPECT_TRUE(hover.empty());

    // Data 2 must hold a comparison model; another item model is no comparison.
    QStandardItemModel plain(3, 1);
    auto* other = scene.addRect(0, 0, 20, 20);
    other->setPos(720, 0);
    // Stored as a QObject pointer to a model of another class, so the scene has to check the real
    // type and not just that a pointer is there.
    other->setData(2, QVariant::fromValue<QObject*>(&plain));
    other->setData(3, 1);
    mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(730, 10));
    EXPECT_TRUE(hover.empty());

    MeasurementDetailModel model(QList<QList<Patch>>({ {} }));
    auto* item = scene.addRect(0, 0, 20, 20);
    // The rectangle covers x from 750 to 770 and y from 0 to 20, clear of the grid and of the
    // first rectangle, so the point (760, 10) hits this item alone.
    item->setPos(750, 0);
    item->setData(2, QVariant::fromValue(&model));
    item->setData(3, 2);
    mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(760, 10));
    ASSERT_EQ(hover.size(), 1);
    EXPECT_EQ(hover[0].first, &model);
    EXPECT_EQ(hover[0].second, 2);
}

// Paints the item unscaled with a margin of one pixel, so the outline on the right and bottom
// edges still fits. Item position (x, y) is found at image pixel (x + 1, y + 1). The item gets no
// style option and no widget, so its paint must not rely on them.
QImage painted(PatchControlItem& item)
{
    QImage image(102, 102, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(1, 1);
    item.paint(&painter, nullptr, nullptr);
    return image;
}

// Follows one patch through its looks: no colour is white with a black outline, a target alone
// fills the square, a measurement takes the lower right half, and showMeasured gives it the whole
// square.
TEST(PatchControlItemTest, EmptyTargetOnlyMeasuredAndShowMeasured)
{
    ensureApplication();
    Patch empty;
    PatchControlItem blank(&empty, 100, 100);
    QImage image = painted(blank);
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1, 50), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(3, 50), QColor(Qt::white)) << "a one-pixel outline";

    Patch patch;
    patch.addTargetColor(new RgbColorValue(200, 100, 50));
    PatchControlItem item(&patch, 100, 100);
    ColorValue* target = nullptr;
    patch.targetColor(target);
    const QColor targetShown = target->displayRGB(-1);
    image = painted(item);
    EXPECT_EQ(image.pixelColor(30, 30), targetShown);
    EXPECT_EQ(image.pixelColor(70, 70), targetShown);

    patch.addMeasuredColor(eIlluminationM1, new LabColorValue(60, -30, 40, kZVIlluminantD50, kZVObserver2Degree));
    MeasuredColorValue* measured = nullptr;
    ColorValue* value = nullptr;
    patch.measuredColor(eIlluminationM1, measured);
    measured->colorValueByIndex(0, value);
    const QColor measuredShown = value->displayRGB(-1);
    // If both colours came out equal, the pixel checks below could not tell the halves apart.
    ASSERT_NE(measuredShown, targetShown);
    image = painted(item);
    EXPECT_EQ(image.pixelColor(30, 30), targetShown);
    EXPECT_EQ(image.pixelColor(70, 70), measuredShown);
    item.showMeasured = true;
    image = painted(item);
    EXPECT_EQ(image.pixelColor(30, 30), measuredShown);
    EXPECT_EQ(image.pixelColor(70, 70), measuredShown);
}

// The item painted into a transparent square as the chart view paints it: antialiased, smooth
// pixmaps, at that place; whether the painter still antialiases afterwards.
QImage paintedAt(PatchControlItem& item, const QTransform& placed, int side, bool* antialiased = nullptr)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(placed);
    item.paint(&painter, nullptr, nullptr);
    // Has to be asked while the painter is still active and after the item has painted, as it
    // checks that the item restored the hint.
    if (antialiased)
        *antialiased = painter.testRenderHint(QPainter::Antialiasing);
    return image;
}

// At the chart view's small scales and odd offsets the halves and the outline stay on the pixel
// grid: every pixel is the outline, a colour of the patch or untouched, whatever the view's hints.
TEST(PatchControlItemTest, PaintsOnThePixelGridAndLeavesThePaintersHintsAsTheyWere)
{
    ensureApplication();
    Patch patch;
    patch.addTargetColor(new RgbColorValue(200, 100, 50));
    ColorValue* target = nullptr;
    patch.targetColor(target);
    PatchControlItem item(&patch, 100, 100);
    // The order counts: the measurement is added to the same patch in the second round, so the
    // target-only round must come first.
    for (bool measured : { false, true }) {
        if (measured)
            patch.addMeasuredColor(
                eIlluminationM1, new LabColorValue(60, -30, 40, kZVIlluminantD50, kZVObserver2Degree));
        MeasuredColorValue* reading = nullptr;
        ColorValue* value = nullptr;
        const QColor measuredShown
            = patch.measuredColor(eIlluminationM1, reading) && reading->colorValueByIndex(0, value)
            ? value->displayRGB(-1)
            : QColor();
        // The last entry, 0, is an untouched transparent pixel. Without a measurement the default
        // QColor has the value of opaque black, which is allowed already, so it lets no extra
        // colour through.
        const QSet<QRgb> allowed { QColor(Qt::black).rgba(), target->displayRGB(-1).rgba(), measuredShown.rgba(), 0u };
        // Both scales give edges that fall between pixels: at 0.153 the patch runs from x = 0.3 to
        // 15.6. Antialiasing would blend colours there, and a blended pixel is not in the allowed
        // set.
        for (const QTransform& placed :
            { QTransform(0.153, 0, 0, 0.153, 0.3, 0.6), QTransform(0.26, 0, 0, 0.26, 0.5, 0.1) }) {
            bool antialiased = false;
            const QImage image = paintedAt(item, placed, 30, &antialiased);
            EXPECT_TRUE(antialiased);
            int blended = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    blended += allowed.contains(image.pixel(x, y)) ? 0 : 1;
            EXPECT_EQ(blended, 0) << (measured ? "measured" : "target only") << " at scale " << placed.m11();
        }
    }
}

// At the chart view's scales the item blits a picture of itself: its outline takes the pixels a
// cosmetic pen takes, and a new look or a new size on screen is drawn again, not the last picture.
TEST(PatchControlItemTest, ASmallPatchShowsItsCurrentLookWithThePensOutline)
{
    ensureApplication();
    Patch patch;
    patch.addTargetColor(new RgbColorValue(200, 100, 50));
    ColorValue* target = nullptr;
    patch.targetColor(target);
    const QColor targetShown = target->displayRGB(-1);
    // One item serves every scale below, so a picture kept from the previous size would be caught.
    PatchControlItem item(&patch, 100, 100);
    const auto paint = [&item](const QTransform& placed) { return paintedAt(item, placed, 40); };
    for (const QTransform& placed : { QTransform(0.153, 0, 0, 0.153, 0.3, 0.6), QTransform(0.26, 0, 0, 0.26, 2, 3),
             QTransform(0.2, 0, 0, 0.31, 1.7, 0.2), QTransform(0.125, 0, 0, 0.125, 5.5, 7.25) }) {
        QImage expected(40, 40, QImage::Format_ARGB32);
        expected.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is compared. It draws without
            // antialiasing, as the item is expected to do even though its own painter has the hint
            // set.
            QPainter painter(&expected);
            painter.setTransform(placed);
            painter.fillRect(QRectF(0, 0, 100, 100), targetShown);
            QPen pen(Qt::black, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            pen.setCosmetic(true);
            painter.setPen(pen);
            painter.drawRect(QRectF(0, 0, 100, 100));
        }
        EXPECT_EQ(paint(placed), expected) << "at scale " << placed.m11() << " x " << placed.m22();
    }

    // At scale 0.2 and offset 1 the patch covers pixels 1 to 21. Pixel (15, 5) is near item point
    // (70, 20), (5, 5) near (20, 20), (15, 15) near (70, 70) and (11, 11) near the centre, on the
    // line between the halves.
    const QTransform placed(0.2, 0, 0, 0.2, 1, 1);
    EXPECT_EQ(paint(placed).pixelColor(15, 5), targetShown);
    patch.addMeasuredColor(eIlluminationM1, new LabColorValue(60, -30, 40, kZVIlluminantD50, kZVObserver2Degree));
    MeasuredColorValue* reading = nullptr;
    ColorValue* value = nullptr;
    ASSERT_TRUE(patch.measuredColor(eIlluminationM1, reading) && reading->colorValueByIndex(0, value));
    const QColor measuredShown = value->displayRGB(-1);
    QImage image = paint(placed);
    EXPECT_EQ(image.pixelColor(5, 5), targetShown);
    EXPECT_EQ(image.pixelColor(15, 15), measuredShown);
    EXPECT_EQ(image.pixelColor(11, 11), QColor(Qt::black)) << "the diagonal";
    // With the measurement over the whole square there are no halves to separate, so the diagonal
    // disappears too.
    item.showMeasured = true;
    image = paint(placed);
    EXPECT_EQ(image.pixelColor(5, 5), measuredShown);
    EXPECT_EQ(image.pixelColor(11, 11), measuredShown);
    // At 0.3 the right side moves from pixel 21 to 31. Pixel (25, 20) lay outside the smaller
    // patch, so it only has the measured colour if the picture was drawn again.
    image = paint(QTransform(0.3, 0, 0, 0.3, 1, 1));
    EXPECT_EQ(image.pixelColor(31, 20), QColor(Qt::black)) << "the right side at the new size";
    EXPECT_EQ(image.pixelColor(25, 20), measuredShown);
}

// The XYZ value comes first but is not among the requested spaces, so it is passed over and the
// Lab value is found. That no spectral value exists does not stop the search.
TEST(PatchControlItemTest, FirstMeasuredValueFollowsTheValuesOwnOrder)
{
    MeasuredColorValue measured;
    measured.addColorValue(new XYZColorValue(40, 42, 30));
    measured.addColorValue(new LabColorValue(70, 5, 5, kZVIlluminantD50, kZVObserver2Degree));
    ColorValue* found = nullptr;
    ASSERT_TRUE(firstMeasuredValueInSpaces(measured, { kZVColorSpaceSpectral, kZVColorSpaceLab }, &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->colorSpace(), kZVColorSpaceLab);
    EXPECT_EQ(makeIndexVector(12), QVector<ZVColorSpace>({ 12 }));
}

} // namespace

// Tells apart two kinds of change: a new measurement leaves the drawn page valid and marks one
// item as changed, while a new patch list, a new highlight mode or a cleared scene makes the page
// need drawing again.
TEST_F(PatchGridSceneTest, APageDrawnAgainKeepsItsItemsAndPaintsOnlyPatchesThatChanged)
{
    PatchGridScene scene;
    draw(scene, 1);
    EXPECT_TRUE(scene.showsPage(&m_model, 1));
    EXPECT_FALSE(scene.showsPage(&m_model, 2));
    // The image is never read. Rendering makes the items paint once, which gives looksChanged a
    // last look to compare with.
    QImage image(200, 200, QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        scene.render(&painter);
    }
    const int screen = ColorValue::currentDisplay();
    Patch& measured = m_chart.patches()[5];
    measured.addMeasuredColor(eIlluminationM1, new LabColorValue(60, -30, 40, kZVIlluminantD50, kZVObserver2Degree));
    // Still the same items, and only the measured one would paint otherwise.
    EXPECT_TRUE(scene.showsPage(&m_model, 1));
    int changed = 0;
    for (QGraphicsItem* item : scene.items())
        if (auto* patchItem = dynamic_cast<PatchControlItem*>(item))
            if (patchItem->looksChanged(screen)) {
                ++changed;
                // The item points at the patch in the chart's list and holds no copy, so addresses
                // can be compared.
                EXPECT_EQ(patchItem->patch(), &measured);
            }
    EXPECT_EQ(changed, 1);

    // Another patch list, or another highlight mode, asks for a new drawing.
    QList<Patch> copy = m_chart.patches();
    // The content stays equal, yet the page no longer counts as shown. QList shares its elements
    // between copies until one is written to, so the patches can move to new addresses; the
    // reference taken above is not used after this.
    m_chart.patches() = copy;
    EXPECT_FALSE(scene.showsPage(&m_model, 1));
    draw(scene, 1);
    EXPECT_TRUE(scene.showsPage(&m_model, 1));
    // The highlight pictures depend on the mode in force when the page is drawn, so those on the
    // scene no longer fit mode 2.
    scene.setHighlightMode(2);
    EXPECT_FALSE(scene.showsPage(&m_model, 1));
    scene.clear();
    EXPECT_FALSE(scene.showsPage(&m_model, 1));
}

// The patch items keep their last paint in the view: each way the page tells a patch its look
// changed shows the new look in the next picture of the view.
TEST_F(PatchGridSceneTest, EveryLookChangeOfAKeptPaintReachesTheView)
{
    Patch& patch = m_chart.patches()[5]; // page 1, row 1, column 2
    ASSERT_EQ(patch.location().row, 1);
    ASSERT_EQ(patch.location().column, 1);
    ColorValue* target = nullptr;
    ASSERT_TRUE(patch.targetColor(target));
    const int screen = ColorValue::currentDisplay();
    const QColor targetShown = target->displayRGB(screen);
    auto measure = [&patch] {
        patch.addMeasuredColor(eIlluminationM1, new LabColorValue(60, -30, 40, kZVIlluminantD50, kZVObserver2Degree));
    };
    // Gives an invalid colour when there is no reading, which does not equal a grabbed pixel, so a
    // missing measurement fails the comparison.
    auto measuredShown = [&patch, screen] {
        MeasuredColorValue* measured = nullptr;
        ColorValue* value = nullptr;
        return patch.measuredColor(eIlluminationM1, measured) && measured->colorValueByIndex(0, value) && value
            ? value->displayRGB(screen)
            : QColor();
    };
    struct Case {
        const char* what;
        bool measuredBefore;
        std::function<void(PatchGridScene&)> change;
        bool measuredAfter;
    };
    // Each case starts from one look, changes the patch without telling the scene, and then uses
    // one way of refreshing. refreshPatchAt(1, 1) counts from 0, as patch locations do.
    const Case cases[] = {
        { "a stored reading, its place repainted", false, [](PatchGridScene& scene) { scene.refreshPatchAt(1, 1); },
            true },
        { "a stored reading, the changed patches repainted", false,
            [](PatchGridScene& scene) { scene.refreshChangedPatches(); }, true },
        { "cleared readings, the changed patches repainted", true,
            [](PatchGridScene& scene) { scene.refreshChangedPatches(); }, false },
    };
    for (const Case& c : cases) {
        // The patch belongs to the fixture and still has the readings of the previous case.
        patch.clearMeasurements();
        if (c.measuredBefore)
            measure();
        PatchGridScene scene;
        // Declared after the scene, so it is destroyed first and does not outlive what it shows.
        QGraphicsView view(&scene);
        view.resize(500, 500);
        draw(scene, 1);
        // Comes after the drawing, because that is where the scene rectangle is set.
        view.fitInView(scene.sceneRect(), Qt::KeepAspectRatio);
        view.show();
        // Lets the view paint the starting look, so that there is an old paint which a missed
        // refresh would leave on screen.
        QApplication::processEvents();
        PatchControlItem* item = nullptr;
        for (QGraphicsItem* candidate : scene.items())
            if (auto* patchItem = dynamic_cast<PatchControlItem*>(candidate))
                if (patchItem->patch() == &patch)
                    item = patchItem;
        ASSERT_TRUE(item);
        // The lower right triangle shows the measurement, else the target.
        const QPoint inLowerRight = view.mapFromScene(item->mapToScene(75, 75));
        auto shown = [&view, inLowerRight] { return view.viewport()->grab().toImage().pixelColor(inLowerRight); };
        ASSERT_EQ(shown(), c.measuredBefore ? measuredShown() : targetShown) << c.what;

        if (c.measuredAfter)
            measure();
        else
            patch.clearMeasurements();
        c.change(scene);
        // The refresh only schedules repainting, which is carried out when events are processed.
        QApplication::processEvents();
        EXPECT_EQ(shown(), c.measuredAfter ? measuredShown() : targetShown) << c.what;
    }
    patch.clearMeasurements();
}

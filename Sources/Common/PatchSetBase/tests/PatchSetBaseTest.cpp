/*
 * Checks the patch-set model, the grid its view draws, and distinctEntries. The view tests connect
 * a GenericPatchSetView to a model and then call setPatches, which redraws before it returns, so
 * the scene can be read at once without an event loop. The model test counts signals and hook
 * calls instead.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <algorithm>
#include <vector>

#include "BasePatchSetModel.h"
#include "ColorChart.h"
#include "DistinctEntries.h"
#include "GenericPatchSetView.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "RgbColorValue.h"

using namespace ZVCT;

namespace {

// Widgets need a QApplication, and a process may hold just one. It keeps references to argc and
// argv, so both are static.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "PatchSetBase_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

PatchList_t rgbPatches(int count, int withoutTarget = -1)
{
    PatchList_t list;
    for (int i = 0; i < count; ++i) {
        Patch patch;
        // The remainders keep channels within 0 to 255 for long lists: i = 300 gives 44, 52 and
        // 211.
        if (i != withoutTarget)
            patch.addTargetColor(new RgbColorValue(i % 256, (7 * i) % 256, 255 - i % 256));
        list.append(patch);
    }
    return list;
}

// Ordered by y and then x, which is reading order. Positions are whole multiples of the side, so
// exact comparison works.
struct Cell {
    double x;
    double y;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y; }
    bool operator<(const Cell& o) const { return y < o.y || (y == o.y && x < o.x); }
};

// Other items are left out, so a difference from the scene's item count reveals leftovers.
std::vector<Cell> cells(QGraphicsScene* scene)
{
    std::vector<Cell> out;
    for (QGraphicsItem* item : scene->items()) {
        auto* sample = dynamic_cast<ColorSample*>(item);
        if (sample)
            out.push_back({ sample->pos().x(), sample->pos().y() });
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Makes the protected profile hook observable by counting its calls.
class CountingModel : public BasePatchSetModel {
public:
    int profileUpdates = 0;

protected:
    void updatePatchesForProfile() override { ++profileUpdates; }
};

TEST(PatchSetBaseTest, TheGridHasOneColumnMoreThanTheSquareRootAndSkipsPatchesWithoutTarget)
{
    ensureApplication();
    struct Case {
        int count;
        int withoutTarget;
        int side;
        int columns;
        int rows;
    };
    // Four patches have root 2, so 3 columns of 10000 / 3 = 3333 and 2 rows. The side and columns
    // come from the full count, the rows from the patches that can be drawn. For 0 patches the
    // columns are never used as a divisor, because the position loop does not run.
    const Case cases[] = {
        { 0, -1, 5000, 0, 0 },
        { 1, -1, 5000, 2, 1 },
        { 3, -1, 5000, 2, 2 },
        { 4, -1, 3333, 3, 2 },
        { 100, -1, 909, 11, 10 },
        { 2033, -1, 217, 46, 45 },
        // The skipped patch leaves no hole: 4 drawable of 5 fill 3 columns like 4 patches would.
        { 5, 1, 3333, 3, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        BasePatchSetModel model;
        GenericPatchSetView view(&model, nullptr);
        view.scene()->addRect(0, 0, 1, 1); // an old item that a redraw must remove
        QStringList shown;
        const PatchList_t* shownList = nullptr;
        QObject::connect(&view, &BasePatchSetView::sgViewPatchesChanged, [&](QString name, PatchList_t& list) {
            shown.append(name);
            shownList = &list;
        });
        LogFileWatch log;
        model.setPatches(rgbPatches(c.count, c.withoutTarget), QStringLiteral("Set %1").arg(c.count));

        // Comparing the whole list also proves that the signal came exactly once.
        EXPECT_EQ(shown, QStringList { QStringLiteral("Set %1").arg(c.count) });
        // The signal must carry the model's own list, not a copy, so the addresses are compared.
        EXPECT_EQ(shownList, &model.patches());
        const std::vector<Cell> drawn = cells(view.scene());
        EXPECT_EQ(int(view.scene()->items().size()), int(drawn.size()));
        const int drawable = c.count - (c.withoutTarget >= 0 ? 1 : 0);
        ASSERT_EQ(int(drawn.size()), drawable);
        for (int k = 0; k < drawable; ++k) {
            // Cells in reading order: column k mod columns, row k div columns.
            const Cell expected { double((k % c.columns) * c.side), double((k / c.columns) * c.side) };
            ASSERT_EQ(drawn[size_t(k)], expected) << k;
        }
        if (drawable > 0) {
            // The swatch's outline adds a little to its side.
            const QRectF bounds = view.scene()->items().first()->boundingRect();
            EXPECT_NEAR(bounds.width(), c.side, 20.0);
            // For 100 patches the last one is k = 99, in row 99 / 11 = 9, at y = 9 * 909 = 8181.
            EXPECT_EQ(drawn.back().y, double((c.rows - 1) * c.side));
            EXPECT_LE(drawn.back().x + c.side, BasePatchSetView::kSceneSide);
            EXPECT_LE(drawn.back().y + c.side, BasePatchSetView::kSceneSide);
        }
        if (c.withoutTarget >= 0)
            EXPECT_EQ(log.count(QStringLiteral("BasePatchSetView::drawPatches(): Couldn't set target color %1.")
                                    .arg(c.withoutTarget)),
                1);
        else
            EXPECT_TRUE(log.lines().isEmpty());
    }
}

TEST(PatchSetBaseTest, TheViewDrawsOnlyTheFirstTargetAndIsSavedAsAPicture)
{
    ensureApplication();
    BasePatchSetModel model;
    PatchList_t list = rgbPatches(24);
    // A second target on the first patch shows that the swatch takes over just one.
    list[0].addTargetColor(new LabColorValue(50, 0, 0, ZVIlluminantType(1), ZVObserverType(0)));
    GenericPatchSetView view(&model, nullptr);
    view.resize(300, 300);
    model.setPatches(list, QStringLiteral("Grid"));
    for (QGraphicsItem* item : view.scene()->items()) {
        auto* sample = dynamic_cast<ColorSample*>(item);
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->patch().targetColors().size(), 1);
        EXPECT_TRUE(sample->patch().measuredColors().isEmpty());
    }

    QImage picture(300, 300, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    view.scene()->render(&painter);
    painter.end();
    // Saving an image does not create missing directories.
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    EXPECT_TRUE(picture.save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/patch-set-grid.png")));
}

TEST(PatchSetBaseTest, SetAndClearAnnounceAsAskedAndTheProfileHookRunsEveryTime)
{
    ensureApplication();
    CountingModel model;
    QSignalSpy changed(&model, &BasePatchSetModel::sgPatchesChanged);

    model.setPatches(rgbPatches(3), QStringLiteral("First"));
    // This copy shares its data with the model's list, so the next call skips the assignment but
    // must still rename and announce.
    const PatchList_t held = model.patches();
    model.setPatches(held, QStringLiteral("Renamed"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.patchSetName(), QStringLiteral("Renamed"));
    EXPECT_EQ(model.patches().size(), 3);

    model.clearPatches(false);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(model.patches().isEmpty());
    EXPECT_TRUE(model.patchSetName().isEmpty());
    model.setPatches(rgbPatches(2), QStringLiteral("Again"));
    model.clearPatches(true);
    // Two from the calls above, one from setting the list again and one from the clear with
    // notify; the silent clear adds none.
    EXPECT_EQ(changed.count(), 4);

    // The same path again still asks the subclass to re-derive, and announces nothing.
    Patch measured;
    measured.addTargetColor(new RgbColorValue(1, 2, 3));
    // A measured colour makes the profile change go through its cache-clearing loop, and the empty
    // log below shows that the lookup succeeded.
    measured.addMeasuredColor(eIlluminationM0, new LabColorValue(40, 10, 10, ZVIlluminantType(1), ZVObserverType(0)));
    model.setPatches(PatchList_t { measured }, QString());
    changed.clear();
    LogFileWatch log;
    model.setTargetColorProfilePath(QStringLiteral("/profiles/a.icc"));
    model.setTargetColorProfilePath(QStringLiteral("/profiles/a.icc"));
    EXPECT_EQ(model.profileUpdates, 2);
    EXPECT_EQ(model.targetColorProfilePath(), QStringLiteral("/profiles/a.icc"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(PatchSetBaseTest, DistinctEntriesKeepTheFirstAppearanceOrder)
{
    EXPECT_EQ(distinctEntries(QVector<int> { 12, 1, 12, 1 }), (QVector<int> { 12, 1 }));
    EXPECT_EQ(distinctEntries(QVector<int> {}), QVector<int> {});
    EXPECT_EQ(distinctEntries(QVector<int> { 3, 3, 3, 2, 9, 2 }), (QVector<int> { 3, 2, 9 }));
    int a = 0;
    int b = 0;
    // Pointers are compared by address: a and b both hold 0 but stay two entries.
    EXPECT_EQ(distinctEntries(QVector<int*> { &b, &a, &b }), (QVector<int*> { &b, &a }));
}

} // namespace

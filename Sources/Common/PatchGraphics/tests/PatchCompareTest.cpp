/*
 * Checks the comparison picture of PatchGridScene and the PatchCompareItem objects it is made of.
 * Helpers build patches at chosen places, pair them into a two-column model and read the drawn
 * items back by model row, so most tests compare positions, reported size and logged errors with
 * values worked out by hand. Other tests render single items to an image and probe pixels, or send
 * mouse events and annotation changes to the scene. Workflow state is global to the process, so
 * the fixture resets it around each test. Two tests also save pictures for a person to look at.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <utility>

#include "AnnotationData.h"
#include "DataAnalysisModel.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailModel.h"
#include "Patch.h"
#include "PatchCompareItem.h"
#include "PatchGridScene.h"
#include "ReferenceQASettingsModel.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "XYZColorValue.h"

using namespace ZVCT;

namespace {

// Fonts, pixmaps and scenes need an application object. QApplication keeps references to argc and
// argv, so these are static and outlive this call. An instance that already exists is used as it
// is.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "PatchGraphics_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

// Pages count from 1, rows and columns from 0. Without Lab values the patch stays unmeasured,
// which is enough for the layout tests; with them it carries one M2 measurement.
Patch located(int page, int row, int column, const QVector<double>& lab = {})
{
    Patch patch;
    patch.location().page = page;
    patch.location().row = row;
    patch.location().column = column;
    if (!lab.isEmpty())
        patch.addMeasuredColor(eIlluminationM2, new LabColorValue(lab, kZVIlluminantD50, kZVObserver2Degree));
    return patch;
}

// Chart pages of columns × rows patches, page after page.
QList<Patch> pages(const std::vector<std::pair<int, int>>& sizes)
{
    // In each pair the column count comes first. The sizes { { 4, 3 } } give twelve patches on
    // page 1, row by row, so index 5 is row 1, column 1.
    QList<Patch> list;
    for (size_t p = 0; p < sizes.size(); ++p)
        for (int row = 0; row < sizes[p].second; ++row)
            for (int column = 0; column < sizes[p].first; ++column)
                list << located(int(p) + 1, row, column);
    return list;
}

// The comparison model as the detail table fills it: data set A in column 0, B in column 1.
std::unique_ptr<MeasurementDetailModel> comparison(const QList<Patch>& a, const QList<Patch>& b)
{
    // b must be at least as long as a, since it is read at the indexes of a.
    auto model = std::make_unique<MeasurementDetailModel>(QList<QList<Patch>>({ a, b }));
    for (int j = 0; j < a.size(); ++j)
        model->appendRow({ MeasurementDetailModel::makeItem(a[j]), MeasurementDetailModel::makeItem(b[j]) });
    // Set explicitly, so that a model without rows has its two columns as well.
    model->setColumnCount(2);
    return model;
}

std::unique_ptr<MeasurementDetailModel> comparison(const QList<Patch>& both)
{
    // Pairs every patch with itself, for tests in which only the places matter.
    return comparison(both, both);
}

// The items' positions by model row.
std::vector<QPointF> positions(PatchGridScene& scene)
{
    // items() answers in stacking order, so the positions are sorted by model row before they can
    // be compared with a list.
    std::vector<std::pair<int, QPointF>> byRow;
    for (QGraphicsItem* item : scene.items())
        if (auto* compare = dynamic_cast<PatchCompareItem*>(item))
            byRow.emplace_back(compare->row(), compare->pos());
    std::sort(byRow.begin(), byRow.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<QPointF> at;
    for (const auto& entry : byRow)
        at.push_back(entry.second);
    return at;
}

// Expected positions of a picture filled line by line at a pitch of 25. With 4 per line, item 6
// has along 2 and across 1: it lies at (50, 25) when filled by row and at (25, 50) when filled by
// column.
std::vector<QPointF> fill(int count, int perLine, bool byRow)
{
    std::vector<QPointF> at;
    for (int i = 0; i < count; ++i) {
        const int along = i % perLine, across = i / perLine;
        at.emplace_back(25.0 * (byRow ? along : across), 25.0 * (byRow ? across : along));
    }
    return at;
}

// The analysis model is a member, and googletest builds a new fixture for each test, so a changed
// illumination mode does not reach the next test.
class PatchCompareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        WorkflowModel::resetForTests();
        WorkflowPages::resetForTests();
    }
    void TearDown() override
    {
        // The printer QA tests register a model that lives on their own stack, so the global state
        // is reset after the test body as well as before it.
        WorkflowModel::resetForTests();
        WorkflowPages::resetForTests();
    }
    DataAnalysisModel data { nullptr, nullptr, nullptr, nullptr };
};

} // namespace

TEST_F(PatchCompareTest, PageRectanglesLieSideBySideFiftyUnitsApart)
{
    PatchGridScene scene;
    QVector<QRect> rects;
    ASSERT_TRUE(scene.computePageRects(pages({ { 4, 3 } }), rects, false));
    ASSERT_EQ(rects.size(), 1);
    // Four columns and three rows of 25 units each.
    EXPECT_EQ(rects[0], QRect(0, 0, 100, 75));

    // Page 2 empty: it keeps width 0 and only adds its gap.
    QList<Patch> withGap = pages({ { 4, 2 } });
    withGap << located(3, 0, 0);
    rects.clear();
    ASSERT_TRUE(scene.computePageRects(withGap, rects, false));
    ASSERT_EQ(rects.size(), 3);
    // Page 1 ends at 100 and the gap of 50 puts page 2 at 150; with no width of its own, page 2
    // puts page 3 at 150 + 0 + 50 = 200.
    EXPECT_EQ(rects[1].left(), 150);
    EXPECT_EQ(rects[1].width(), 0);
    EXPECT_EQ(rects[2].left(), 200);

    // One page for all when asked.
    rects.clear();
    ASSERT_TRUE(scene.computePageRects(pages({ { 2, 2 }, { 3, 1 } }), rects, true));
    ASSERT_EQ(rects.size(), 1);
    // The single rectangle covers both pages laid over each other: three columns from the second
    // and two rows from the first.
    EXPECT_EQ(rects[0], QRect(0, 0, 75, 50));

    struct Bad {
        Patch patch;
        QString line;
    };
    const Bad bad[] = {
        { located(0, 1, 1), QStringLiteral("PatchGridScene::computePageRects(): bad page location 0.") },
        { located(1, -1, 1), QStringLiteral("PatchGridScene::computePageRects(): bad row location -1.") },
        { located(1, 1, -2), QStringLiteral("PatchGridScene::computePageRects(): bad column location -2.") },
    };
    for (const Bad& b : bad) {
        // A new watch for each case, so the list compared below holds that case's lines alone.
        LogFileWatch log;
        rects.clear();
        // The bad patch stands between two good ones, to show that what came before it is kept and
        // that the walk stops there.
        EXPECT_FALSE(
            scene.computePageRects(QList<Patch>({ located(1, 0, 2), b.patch, located(1, 5, 5) }), rects, false));
        EXPECT_EQ(log.errors(), QStringList(b.line));
        ASSERT_EQ(rects.size(), 1) << "left partly filled";
        // The partly filled rectangle still counts columns, not scene units: the patch in column 2
        // makes it 3 wide, not 75.
        EXPECT_EQ(rects[0].width(), 3);
    }
}

TEST_F(PatchCompareTest, LayoutsPlaceOneItemPerRowAndReportTheirSize)
{
    struct Case {
        const char* name;
        QList<Patch> patches;
        int kind;
        int value;
        std::vector<QPointF> expected; // empty: only the size is checked
        QSizeF size;
        QString logged;
    };
    QList<Patch> twoPages = pages({ { 4, 2 }, { 4, 2 } });
    std::vector<QPointF> twoPagesAt;
    // Page 2 starts at 100 + 50 = 150, so its patch in row 1, column 3 is expected at (225, 25).
    for (const Patch& p : twoPages)
        twoPagesAt.emplace_back(150.0 * (p.location().page - 1) + 25 * p.location().column, 25.0 * p.location().row);
    QList<Patch> pageZero = pages({ { 5, 2 } });
    // One bad page number is enough to give up the chart places for the whole picture: all ten
    // patches go into columns of int(sqrt(10)) = 3.
    pageZero[3].location().page = 0;
    // At chart places the expected width is one unit short of the columns: 99 for four, and 150 +
    // 100 - 1 = 249 for two pages. The line-filled cases expect a square, so ten items in rows of
    // 4 report 100 by 100. Kind 1 outside printer QA makes rows of int(sqrt(10)) + 1 = 4, and a
    // value of 0 counts as 1 per row.
    const Case cases[] = {
        { "one page", pages({ { 4, 3 } }), 0, 0, fill(12, 4, true), QSizeF(99, 75), QString() },
        { "two pages", twoPages, 0, 0, twoPagesAt, QSizeF(249, 50), QString() },
        { "page 0", pageZero, 0, 0, fill(10, 3, false), QSizeF(75, 75),
            QStringLiteral("PatchGridScene::computePageRects(): bad page location 0.") },
        { "rows of 4", pages({ { 10, 1 } }), 2, 4, fill(10, 4, true), QSizeF(100, 100), QString() },
        { "columns of 4", pages({ { 10, 1 } }), 3, 4, fill(10, 4, false), QSizeF(100, 100), QString() },
        { "kind 1 elsewhere", pages({ { 10, 1 } }), 1, 0, fill(10, 4, true), QSizeF(100, 100), QString() },
        { "rows of 0", pages({ { 3, 1 } }), 2, 0, fill(3, 1, true), QSizeF(75, 75), QString() },
    };
    for (const Case& c : cases) {
        PatchGridScene scene;
        auto model = comparison(c.patches);
        LogFileWatch log;
        // Starts away from the origin with a size no case expects, so the check shows that width
        // and height are written and x and y are left alone.
        QRectF size(7, 8, 1, 1);
        scene.drawPatches(c.patches, model.get(), &data, 2, c.kind, c.value, size);
        EXPECT_EQ(positions(scene), c.expected) << c.name;
        EXPECT_EQ(size, QRectF(QPointF(7, 8), c.size)) << c.name << ": x and y stay";
        EXPECT_EQ(log.errors(), c.logged.isEmpty() ? QStringList() : QStringList(c.logged)) << c.name;
    }

    // Two chart pages, for a person to look at.
    PatchGridScene scene;
    QList<Patch> coloured = pages({ { 6, 4 }, { 6, 3 } });
    QList<Patch> measuredA, measuredB;
    // The 42 patches run from Lab 35, 40, -20 to about 88, -42, 42. Set B differs from A by -6 in
    // a and +8 in b, a distance of 10 that makes the two halves of an item distinguishable.
    for (int i = 0; i < coloured.size(); ++i) {
        const Patch& p = coloured[i];
        measuredA << located(p.location().page, p.location().row, p.location().column,
            { 35.0 + 1.3 * i, 40.0 - 2 * i, -20.0 + 1.5 * i });
        measuredB << located(p.location().page, p.location().row, p.location().column,
            { 35.0 + 1.3 * i, 34.0 - 2 * i, -12.0 + 1.5 * i });
    }
    auto model = comparison(measuredA, measuredB);
    QRectF size;
    scene.drawPatches(coloured, model.get(), &data, 2, 0, 0, size);
    // Two pages of six columns: 150 + 50 + 150 - 1 = 349; the taller page has four rows, hence
    // 100.
    ASSERT_EQ(size.size(), QSizeF(349, 100));
    // Four pixels per scene unit; the null target rectangle in render() below stands for the whole
    // image.
    QImage picture(int(size.width()) * 4, int(size.height()) * 4, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    scene.render(&painter, QRectF(), QRectF(0, 0, size.width(), size.height()));
    painter.end();
    // QImage::save() does not create directories, so the folder has to exist first.
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    EXPECT_TRUE(picture.save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/comparison-layout.png")));
}

TEST_F(PatchCompareTest, AnEmptyModelOrAnInvalidIndexKeepsWhatIsThere)
{
    PatchGridScene scene;
    const QList<Patch> ten = pages({ { 10, 1 } });
    auto model = comparison(ten);
    QRectF size;
    scene.drawPatches(ten, model.get(), &data, 2, 2, 4, size);
    // The baseline: without ten items here, the checks that they stay would prove nothing.
    ASSERT_EQ(positions(scene).size(), 10u);

    auto empty = comparison({});
    QRectF emptySize(1, 2, 30, 40);
    scene.drawPatches(ten, empty.get(), &data, 2, 2, 4, emptySize);
    // An empty model still writes a size of zero but keeps the position.
    EXPECT_EQ(emptySize, QRectF(1, 2, 0, 0));
    EXPECT_EQ(positions(scene).size(), 10u) << "the previous picture stays";
    scene.drawPatches(ten, nullptr, &data, 2, 2, 4, emptySize);
    EXPECT_EQ(positions(scene).size(), 10u);

    // Row 5 has no valid index: five items stay and the size is not written.
    class HoleAtRowFive : public MeasurementDetailModel {
    public:
        using MeasurementDetailModel::MeasurementDetailModel;
        // Overrides the virtual index(), so the scene meets the hole through the ordinary model
        // interface while rowCount() still reports all ten rows.
        QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
        {
            return row == 5 ? QModelIndex() : MeasurementDetailModel::index(row, column, parent);
        }
    };
    HoleAtRowFive holed(QList<QList<Patch>>({ ten }));
    for (const Patch& p : ten)
        holed.appendRow({ MeasurementDetailModel::makeItem(p), MeasurementDetailModel::makeItem(p) });
    LogFileWatch log;
    QRectF kept(0, 0, 33, 44);
    scene.drawPatches(ten, &holed, &data, 2, 2, 4, kept);
    // The ten items of the earlier drawing are gone; these are rows 0 to 4, added before the
    // invalid index ended the drawing.
    EXPECT_EQ(positions(scene).size(), 5u);
    EXPECT_EQ(kept, QRectF(0, 0, 33, 44));
    EXPECT_EQ(
        log.errors(), QStringList(QStringLiteral("PatchGridScene::drawPatches(): index(row=5, col=0) is invalid.")));
}

TEST_F(PatchCompareTest, PrinterQAPlacesAtTheReferenceChartUnlessItIsShorter)
{
    installReferenceQAChartSource();
    WorkflowModel::setCurrentWorkflowType(eWorkflowType(13), 1);
    // The reference chart is the QA model's own, not the printer pages' chart.
    TestChartInfo shared;
    ReferenceQASettingsModel qa(nullptr, &shared, nullptr);
    TestChartInfo& reference = *qa.referenceChart();
    reference.patches() = pages({ { 3, 2 } });
    // Reversed so that list order and reading order differ: item 0 must land at the last place,
    // (50, 25). A layout that simply filled rows would fail here.
    std::reverse(reference.patches().begin(), reference.patches().end());
    WorkflowPages::instance().referenceQASettingsModel = &qa;

    // Compared patches whose places fold onto each other on one page: the reference's places,
    // and a picture as large as they are.
    QList<Patch> compared = pages({ { 2, 1 }, { 2, 1 }, { 2, 1 } });
    auto model = comparison(compared);
    PatchGridScene scene;
    QRectF size;
    LogFileWatch log;
    scene.drawPatches(compared, model.get(), &data, 2, 1, 0, size);
    std::vector<QPointF> expected;
    for (const Patch& p : reference.patches())
        expected.emplace_back(25.0 * p.location().column, 25.0 * p.location().row);
    EXPECT_EQ(positions(scene), expected);
    // The reference's three columns and two rows give 75 - 1 and 50; the compared patches' own
    // extent would be only two columns by one row.
    EXPECT_EQ(size.size(), QSizeF(74, 50));
    EXPECT_TRUE(log.errors().isEmpty());

    // Seven rows against six reference places: one line, then columns of int(sqrt(7)) = 2.
    QList<Patch> longer = compared;
    longer << located(4, 0, 0);
    auto longerModel = comparison(longer);
    // A second watch, so the fallback's line is counted apart from the first drawing, which had to
    // log nothing.
    LogFileWatch shortLog;
    scene.drawPatches(longer, longerModel.get(), &data, 2, 1, 0, size);
    EXPECT_EQ(positions(scene), fill(7, 2, false));
    EXPECT_EQ(size.size(), QSizeF(75, 75));
    EXPECT_EQ(shortLog.errors().size(), 1);

    // A chart-location comparison whose own list is shorter than the model falls back alike.
    auto shorterList = comparison(longer);
    LogFileWatch kindZero;
    // Six patches against a model of seven rows: the last row has no patch to take a place from,
    // so the whole picture falls back, as it did for the short reference.
    scene.drawPatches(compared, shorterList.get(), &data, 2, 0, 0, size);
    EXPECT_EQ(positions(scene), fill(7, 2, false));
    EXPECT_EQ(kindZero.errors().size(), 1);
}

// A wedge judged against a reference data set that has no layout of its own (every patch of it in
// one place, as a standard's characterisation data comes): the picture shows the wedge at its own
// places, every patch apart, whatever reference it is judged against. Before, every item lay at the
// reference's one place: one black patch, or a sliver at the picture's left edge.
TEST_F(PatchCompareTest, PrinterQAShowsTheWedgeAtItsOwnPlacesAgainstAReferenceWithoutALayout)
{
    installReferenceQAChartSource();
    WorkflowModel::setCurrentWorkflowType(eWorkflowType(13), 1);
    TestChartInfo shared;
    ReferenceQASettingsModel qa(nullptr, &shared, nullptr);
    WorkflowPages::instance().referenceQASettingsModel = &qa;
    // A strip of 2 rows of 27, as the hand-held's wedge is printed, coloured along its length.
    QList<Patch> wedge;
    // Lightness falls from 95 to 17 along the 27 columns and b rises from -27 to 25, while a is
    // -60 in the first row and 60 in the second. Both ends and both rows can thus be told apart in
    // the picture.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 27; ++column)
            wedge << located(1, row, column, { 95.0 - 3.0 * column, 60.0 * (row ? 1 : -1), 2.0 * column - 27.0 });
    struct Case {
        const char* name;
        QList<Patch> reference;
    };
    // The last reference has 1640 patches, each in a place of its own, and could hold the whole
    // wedge. The wedge's own places must win even then, because its 54 patches do not overlap.
    const Case cases[] = {
        { "a data set without places", QVector<Patch>(1617, located(1, 0, 0)).toList() },
        { "the measurement's own reference", wedge },
        { "a chart of another layout", pages({ { 40, 41 } }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qa.referenceChart()->patches() = c.reference;
        auto model = comparison(wedge);
        PatchGridScene scene;
        QRectF size;
        LogFileWatch log;
        scene.drawPatches(wedge, model.get(), &data, 2, 1, 0, size);
        std::vector<QPointF> expected;
        for (const Patch& p : wedge)
            expected.emplace_back(25.0 * p.location().column, 25.0 * p.location().row);
        EXPECT_EQ(positions(scene), expected);
        // 27 columns of 25 units less one, 674, and two rows.
        EXPECT_EQ(size.size(), QSizeF(27 * 25 - 1, 50));
        EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
        // Only the case without places saves a picture; its patch count tells it from the other
        // two.
        if (c.reference.size() == 1617) {
            // One pixel per scene unit; the added one brings the width to the full 675 units of
            // the 27 columns.
            QImage picture(int(size.width()) + 1, int(size.height()) + 1, QImage::Format_ARGB32);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            scene.render(&painter, QRectF(), QRectF(0, 0, size.width() + 1, size.height() + 1));
            painter.end();
            QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
            EXPECT_TRUE(
                picture.save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/printer-qa-wedge-against-a-data-set.png")));
            // Drawn across its whole length: the first and the last patch each show their colour.
            EXPECT_NE(picture.pixelColor(12, 12), picture.pixelColor(int(size.width()) - 12, 12));
        }
    }
}

namespace {
// Opens the protected hover handler to the test. It passes a null event, so the handler must not
// read its argument.
class HoverableCompareItem : public PatchCompareItem {
public:
    using PatchCompareItem::PatchCompareItem;
    void hoverIn() { hoverEnterEvent(nullptr); }
};

QImage rendered(PatchCompareItem& item)
{
    // The factor 4 spreads the 25-unit item over all 100 pixels, so a probed pixel divided by 4
    // gives item coordinates: pixel 62 is at 15.5 units. The black background shows where nothing
    // was painted.
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.scale(4, 4);
    item.paint(&painter, nullptr, nullptr);
    return image;
}
} // namespace

TEST_F(PatchCompareTest, CompareItemDrawsBothSetsAndItsFrames)
{
    // Opposite signs of a make one set reddish and the other greenish, so swapped halves cannot
    // pass unnoticed.
    const QList<Patch> a = { located(1, 0, 0, { 50, 60, 40 }) };
    const QList<Patch> b = { located(1, 0, 0, { 60, -50, 30 }) };
    auto model = comparison(a, b);
    HoverableCompareItem item(25, 25);
    item.setModelRow(model.get(), &data, 0);
    EXPECT_EQ(item.data(2).value<MeasurementDetailModel*>(), model.get());
    EXPECT_EQ(item.data(3).toInt(), 0);

    QImage image = rendered(item);
    // The halves share the diagonal where x + y = 24.375. triangleA() is the upper-left one, and
    // the pixels below show data set B's colour in it, so the letters of the triangles do not
    // match those of the data sets.
    const QPolygonF expectA({ QPointF(2.625, 2.625), QPointF(2.625, 21.75), QPointF(21.75, 2.625) });
    const QPolygonF expectB({ QPointF(2.625, 21.75), QPointF(21.75, 2.625), QPointF(21.75, 21.75) });
    EXPECT_EQ(item.triangleA(), expectA);
    EXPECT_EQ(item.triangleB(), expectB);
    // Both frames are centred in the 25 units: 25 - 2 * 2.375 = 20.25 and 25 - 2 * 0.875 = 23.25.
    EXPECT_EQ(item.hoverFrame(), QRectF(2.375, 2.375, 20.25, 20.25));
    EXPECT_EQ(item.annotationFrame(), QRectF(0.875, 0.875, 23.25, 23.25));

    // Data set A (column 0) fills the lower-right triangle, B the upper-left one.
    ColorValue* labA = nullptr;
    ColorValue* labB = nullptr;
    MeasuredColorValue* measured = nullptr;
    ASSERT_TRUE(model->patchAt(model->index(0, 0))->measuredColor(eIlluminationM2, measured));
    ASSERT_TRUE(measured->colorValue(kZVColorSpaceLab, labA));
    ASSERT_TRUE(model->patchAt(model->index(0, 1))->measuredColor(eIlluminationM2, measured));
    ASSERT_TRUE(measured->colorValue(kZVColorSpaceLab, labB));
    // Pixel 62 is at 15.5 units and 15.5 + 15.5 lies beyond the diagonal, in the lower-right half;
    // pixel 36 is at 9, and 9 + 9 lies before it.
    EXPECT_EQ(image.pixelColor(62, 62), labA->displayRGB(-1));
    EXPECT_EQ(image.pixelColor(36, 36), labB->displayRGB(-1));
    EXPECT_EQ(image.pixelColor(14, 50), labB->displayRGB(-1)) << "no frame yet";

    // A converter of another condition finds no measurement: white.
    data.getLabConverter(1).setIlluminationMode(eIlluminationM0);
    EXPECT_EQ(rendered(item).pixelColor(62, 62), QColor(Qt::white));
    // Must be put back before the frame checks: with no measurement found the halves are white,
    // and the white hover frame expected below could not be told from them.
    data.getLabConverter(1).setIlluminationMode(eIlluminationM2);

    // Hovered and annotated: the wide frame in the annotation colour inside the thin one.
    item.setAnnotationColor(QColor(255, 0, 255));
    item.setAnnotated(true);
    item.hoverIn();
    image = rendered(item);
    // A pen of 4 centred at 2.375 covers 0.375 to 4.375 units, which includes pixel 14 at 3.5.
    // Pixel 0 lies outside it and is reached only by the annotation frame, whose pen of 2 covers
    // up to 1.875.
    EXPECT_EQ(image.pixelColor(14, 50), QColor(255, 0, 255)) << "hover frame, pen 4 at inset 2.375";
    EXPECT_EQ(image.pixelColor(0, 50), QColor(255, 0, 255)) << "annotation frame, pen 2 at inset 0.875";
    // No leave event was sent, so the item still counts as hovered and only the colour of its
    // frame changes.
    item.setAnnotated(false);
    image = rendered(item);
    EXPECT_EQ(image.pixelColor(14, 50), QColor(Qt::white)) << "hover frame of an unannotated item";
    EXPECT_EQ(image.pixelColor(0, 50), QColor(Qt::black)) << "no annotation frame";
}

// A display's reading holds its spectrum and XYZ as absolute radiance before the Lab that the QA
// loop adds relative to the display's white: only the Lab is a colour to draw.
TEST_F(PatchCompareTest, AnEmissiveReadingIsDrawnByItsLab)
{
    Patch patch = located(1, 0, 0);
    // Three values go into the same emissive measurement, the Lab last, so the item has a choice
    // of what to draw from.
    patch.addMeasuredColor(eIlluminationEmissive,
        new SpectralColorValue(QVector<double>(36, 0.004), eCalibrationStandardUnknown));
    patch.setMeasuredColor(eIlluminationEmissive, new XYZColorValue(91, 96, 104));
    patch.setMeasuredColor(
        eIlluminationEmissive, new LabColorValue(QVector<double> { 70, 40, -20 }, kZVIlluminantD50, kZVObserver2Degree));
    auto model = comparison({ patch }, { located(1, 0, 0, { 60, -50, 30 }) });
    data.getLabConverter(1).setIlluminationMode(eIlluminationEmissive);
    PatchCompareItem item(25, 25);
    item.setModelRow(model.get(), &data, 0);
    MeasuredColorValue* measured = nullptr;
    ColorValue* lab = nullptr;
    ASSERT_TRUE(model->patchAt(model->index(0, 0))->measuredColor(eIlluminationEmissive, measured));
    ASSERT_TRUE(measured->colorValue(kZVColorSpaceLab, lab));
    // This pixel is in the half of data set A. The other patch has only an M2 measurement and
    // plays no part in the check.
    const QColor drawn = rendered(item).pixelColor(62, 62);
    EXPECT_EQ(drawn, lab->displayRGB(-1));
    // An absolute check beside the comparison: a spectrum of 0.004 throughout would come out
    // nearly black, while a Lab lightness of 70 with a positive a has a strong red.
    EXPECT_GT(drawn.red(), 150) << "drawn from the radiance";
    data.getLabConverter(1).setIlluminationMode(eIlluminationM2);
}

TEST_F(PatchCompareTest, HoverReportsTheRowAndAnnotationsFollowTheModel)
{
    const QList<Patch> four = pages({ { 4, 1 } });
    auto model = comparison(four);
    PatchGridScene scene;
    QRectF size;
    scene.drawPatches(four, model.get(), &data, 2, 2, 4, size);

    std::vector<std::pair<const QAbstractItemModel*, int>> hover;
    QObject::connect(&scene, &PatchGridScene::sgPatchMouseHover,
        [&hover](const QAbstractItemModel* m, int row) { hover.emplace_back(m, row); });
    QSignalSpy exits(&scene, &PatchGridScene::sgPatchMouseExit);
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    // Four items in one row start at x 0, 25, 50 and 75, so x 60 falls on the third, model row 2.
    move.setScenePos(QPointF(60, 10));
    // Sent straight to the scene, so no view is needed, and handled before the call returns, so
    // the signals can be checked at once.
    QApplication::sendEvent(&scene, &move);
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_EQ(hover[0].first, model.get());
    EXPECT_EQ(hover[0].second, 2);
    // Outside the picture, whose items end at x 100 and y 25: leaving an item must report one
    // exit.
    move.setScenePos(QPointF(300, 300));
    QApplication::sendEvent(&scene, &move);
    EXPECT_EQ(exits.size(), 1);

    // Hands out the pointer held in the model. Writing through it emits no model signal, so the
    // test has to call the scene's slot itself.
    auto annotationOf = [&model](int row) {
        return model->data(model->index(row, 0), MeasurementDetailModel::kAnnotationRole).value<AnnotationData*>();
    };
    // Looks the item up anew each time, because another drawing replaces the items and a kept
    // pointer would dangle. Null if no item has that row.
    auto itemOf = [&scene](int row) -> PatchCompareItem* {
        for (QGraphicsItem* item : scene.items())
            if (auto* compare = dynamic_cast<PatchCompareItem*>(item))
                if (compare->row() == row)
                    return compare;
        return nullptr;
    };
    annotationOf(1)->highlighted = true;
    annotationOf(1)->color = QColor(0, 200, 0);
    annotationOf(3)->color = QColor(200, 0, 0); // colour without the flag
    scene.onModelAnnotationsChanged();
    ASSERT_TRUE(itemOf(1) && itemOf(3));
    EXPECT_TRUE(itemOf(1)->isAnnotated());
    EXPECT_EQ(itemOf(1)->annotationColor(), QColor(0, 200, 0));
    // The flag alone decides whether an item is marked; a colour without it has no effect.
    EXPECT_FALSE(itemOf(3)->isAnnotated());

    annotationOf(1)->highlighted = false;
    scene.onModelAnnotationsChanged();
    EXPECT_FALSE(itemOf(1)->isAnnotated());

    // A marked row is drawn marked from the start.
    annotationOf(2)->highlighted = true;
    annotationOf(2)->color = QColor(0, 0, 200);
    // The slot is not called this time, so the drawing itself has to carry the annotation over to
    // the new items.
    scene.drawPatches(four, model.get(), &data, 2, 2, 4, size);
    EXPECT_TRUE(itemOf(2)->isAnnotated());
    EXPECT_EQ(itemOf(2)->annotationColor(), QColor(0, 0, 200));
}

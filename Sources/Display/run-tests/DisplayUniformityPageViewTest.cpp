// The full-screen uniformity run: the cells of the screen, their order, the grey levels each cell
// shows, the stored cells and what the page does when a reading cannot be used.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>

#include <algorithm>

#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityPageModel.h"
#include "DisplayUniformityPageView.h"
#include "GridWidget.h"
#include "LogFileWatch.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "QtTestApplication.h"
#include "RunPageTestSupport.h"
#include "WorkflowModel.h"

using namespace RunPageTesting;

namespace {

const auto* const application = addQtApplication<QApplication>("DisplayRunPages_tests");

struct UniformityRun {
    explicit UniformityRun(int kind)
        : model(&info)
        , page(&model, nullptr, std::string())
    {
        info.setGridKind(kind);
        info.buildGrid(1);
        QObject::connect(&page, QOverload<ePageAction, eWorkflowType>::of(&DisplayUniformityPageView::sgChangePage),
            [this](ePageAction action, eWorkflowType) { actions.push_back(int(action)); });
    }
    void start()
    {
        page.showPage(ePageActionNext);
        // An indicator window over the top-left cell only.
        page.indicatorWindow()->setMinimumSize(0, 0);
        page.indicatorWindow()->resize(300, 200);
        page.indicatorWindow()->move(0, 0);
        page.setGeometry(0, 0, 1366, 768);
    }
    void next() { QMetaObject::invokeMethod(&page, "onNextPageClicked", Qt::DirectConnection); }
    // The colour the page fills the cell being measured with.
    QColor shownInCell(int index)
    {
        const QImage picture = page.grab().toImage();
        return picture.pixelColor(page.cells()[index].rect.center());
    }
    void read(double Y)
    {
        ReadingParts parts;
        parts.Y = Y;
        page.deviceControllerDidReceiveMeasurement(nullptr, one(parts));
    }

    DisplayUniformityInfo info;
    DisplayUniformityPageModel model;
    SpectrelDisplayUniformityPageView page;
    std::vector<int> actions;
};

QString rowsAndColumns(const QList<UniformityCellRect>& cells)
{
    QStringList out;
    for (const UniformityCellRect& cell : cells)
        out << QStringLiteral("(%1, %2)").arg(cell.row).arg(cell.column);
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(DisplayUniformityPageView, CellsCoverTheScreenInASerpentineWithTheCoveredCellsLast)
{
    WorkflowModel::setCurrentWorkflowType(11, 0);
    UniformityRun three(1);
    three.start();
    ASSERT_EQ(three.page.cells().size(), 9);
    EXPECT_EQ(three.page.cells().first().rect.size(), QSize(455, 256));
    const QRect indicator(QPoint(0, 0), three.page.indicatorWindow()->frameGeometry().size());
    ASSERT_LT(indicator.width(), 455) << "the indicator covers more than the first cell";
    ASSERT_LT(indicator.height(), 256);
    EXPECT_EQ(rowsAndColumns(three.page.cells()), "(0, 1) (0, 2) (1, 2) (1, 1) (1, 0) (2, 0) (2, 1) (2, 2) (0, 0)");
    saveArtifact(three.page, QStringLiteral("uniformity-run-wait.png"));

    UniformityRun five(2);
    five.start();
    ASSERT_EQ(five.page.cells().size(), 25);
    EXPECT_EQ(five.page.cells().first().rect.size(), QSize(273, 153));
    int rightmost = 0;
    for (const UniformityCellRect& cell : five.page.cells())
        rightmost = std::max(rightmost, cell.rect.right());
    // The last pixel column belongs to no cell.
    EXPECT_EQ(rightmost, 1364);
    // The indicator touches the first two cells of the two top rows: they come last, in path order.
    EXPECT_TRUE(rowsAndColumns(five.page.cells()).endsWith("(4, 4) (0, 0) (0, 1) (1, 1) (1, 0)"))
        << rowsAndColumns(five.page.cells()).toStdString();
    five.page.hidePage();
    three.page.hidePage();
}

namespace {

// The pixels of a cell in the ring's own colour.
int ringPixels(const QImage& picture, const QRect& cell)
{
    int count = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            count += picture.pixelColor(x, y) == DisplayUniformityPageView::placementRingColor();
    return count;
}

} // namespace

// The instruction names an orange ring: the cell waiting for the instrument draws one around its
// centre and no other cell does; a cell being measured shows its grey alone.
TEST(DisplayUniformityPageView, TheWaitingCellDrawsTheOrangeRingTheInstructionNames)
{
    WorkflowModel::setCurrentWorkflowType(11, 0);
    UniformityRun run(1);
    run.start();
    QApplication::processEvents();
    EXPECT_TRUE(run.page.instructionLabel()->text().contains(QStringLiteral("orange ring")))
        << run.page.instructionLabel()->text().toStdString();
    const QImage picture = run.page.grab().toImage();
    const QList<UniformityCellRect> cells = run.page.cells();
    ASSERT_EQ(cells.size(), 9);
    const QRect waiting = cells[run.page.cellIndex()].rect;
    EXPECT_GT(ringPixels(picture, waiting), 100);
    // A ring: its centre, where the instrument's sensor goes, is not painted over.
    EXPECT_NE(picture.pixelColor(waiting.center()), DisplayUniformityPageView::placementRingColor());
    for (const UniformityCellRect& cell : cells) {
        if (cell.rect != waiting) {
            EXPECT_EQ(ringPixels(picture, cell.rect), 0) << cell.row << ", " << cell.column;
        }
    }
    saveArtifact(run.page, QStringLiteral("uniformity-run-ring.png"));
    run.next();
    ASSERT_TRUE(run.page.isMeasuring());
    const QImage measuring = run.page.grab().toImage();
    for (const UniformityCellRect& cell : run.page.cells()) {
        EXPECT_EQ(ringPixels(measuring, cell.rect), 0) << cell.row << ", " << cell.column;
    }
    run.page.hidePage();
}

TEST(DisplayUniformityPageView, MeasuresEveryLevelOfEveryCellAndGoesOn)
{
    WorkflowModel::setCurrentWorkflowType(11, 0);
    UniformityRun run(1);
    run.start();
    const QList<UniformityCellRect> order = run.page.cells();
    for (int cell = 0; cell < order.size(); ++cell) {
        run.next();
        ASSERT_TRUE(run.page.isMeasuring());
        // Keys are ignored while a cell is measured.
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(&run.page, &left);
        EXPECT_EQ(run.page.cellIndex(), cell + 1);
        for (int level : { 255, 127, 63 }) {
            EXPECT_EQ(run.shownInCell(cell), QColor(level, level, level)) << cell;
            if (cell == 4 && level == 127)
                saveArtifact(run.page, QStringLiteral("uniformity-run-measure.png"));
            run.read(100.0 * level / 255.0 * (cell == 8 ? 0.88 : 1.0));
        }
        if (cell + 1 < order.size()) {
            EXPECT_FALSE(run.page.isMeasuring());
            EXPECT_TRUE(run.actions.empty());
        }
    }
    EXPECT_EQ(run.actions, std::vector<int> { 0 });
    EXPECT_TRUE(run.info.allMeasured());
    EXPECT_FALSE(run.page.isVisible());
}

TEST(DisplayUniformityPageView, AReadingThatCannotBeUsedLeavesThePageWaitingAtTheCell)
{
    WorkflowModel::setCurrentWorkflowType(11, 0);
    UniformityRun run(1);
    run.start();
    run.next();
    run.read(100);
    // An instrument error, then a reading without colour: both times the cell waits again.
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    run.page.onMeasureError(nullptr, 42);
    EXPECT_TRUE(log.contains("Error measuring with device. Error code : [42]"));
    EXPECT_FALSE(run.page.isMeasuring());
    EXPECT_EQ(run.page.cellIndex(), 0);
    EXPECT_EQ(run.page.levelIndex(), 0);
    EXPECT_TRUE(run.page.instructionLabel()->text().contains("42"));
    // Readings without XYZ or a spectrum cannot be used: the cell waits again.
    run.next();
    ReadingParts labOnly;
    labOnly.L = 50;
    for (int level = 0; level < 3; ++level)
        run.page.deviceControllerDidReceiveMeasurement(nullptr, one(labOnly));
    EXPECT_FALSE(run.page.isMeasuring());
    EXPECT_EQ(run.page.cellIndex(), 0);
    // Nothing of the dropped cell reached the grid, and Space starts it again.
    EXPECT_FALSE(run.info.allMeasured());
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&run.page, &space);
    EXPECT_TRUE(run.page.isMeasuring());
    EXPECT_EQ(run.page.cellIndex(), 1);
    // Previous at the first cell leaves the run backwards.
    run.page.onMeasureError(nullptr, 1);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&run.page, &left);
    EXPECT_EQ(run.actions, std::vector<int> { 1 });
}

TEST(DisplayUniformityPageView, LastCellOfAProfilingRunStartsTheCorrection)
{
    WorkflowModel::setCurrentWorkflowType(1, 0);
    UniformityRun run(1);
    DisplayMeasureTestPatchesModel patches(nullptr, nullptr);
    patches.setUniformityCorrection(true);
    run.page.setTestPatchesModel(&patches);
    QSignalSpy started(&run.page, &DisplayUniformityPageView::sgUniformityCorrectionStart);
    QSignalSpy message(&run.page, &DisplayUniformityPageView::sgShowMessage);
    QSignalSpy complete(&run.page, &DisplayUniformityPageView::sgUniformityCorrectionComplete);
    run.start();
    for (int cell = 0; cell < 9; ++cell) {
        run.next();
        for (int level = 0; level < 3; ++level)
            run.read(80);
    }
    EXPECT_TRUE(run.actions.empty());
    EXPECT_EQ(started.count(), 1);
    ASSERT_EQ(message.count(), 1);
    EXPECT_EQ(message.at(0).at(0).toString(), QStringLiteral("Applying uniformity correction..."));
    // No controller for the record's display: the correction ends as failed, once.
    ASSERT_TRUE(complete.wait(5000));
    EXPECT_FALSE(complete.at(0).at(0).toBool());
    WorkflowModel::setCurrentWorkflowType(0, 0);
}

// The full-screen page and the Measurement step's grid show a cell's luminance as one whole figure,
// rounded alike, for the same readings.
TEST(DisplayUniformityPageView, ThePageAndTheGridShowTheSameRoundedLuminance)
{
    WorkflowModel::setCurrentWorkflowType(11, 0);
    UniformityRun run(1);
    run.start();
    const struct {
        double white;
        const char* shown;
    } cells[] = { { 119.6, "120" }, { 115.5, "116" }, { 111.7, "112" } };
    for (const auto& c : cells) {
        run.next();
        for (double level : { 1.0, 0.5, 0.25 })
            run.read(c.white * level);
    }
    saveArtifact(run.page, QStringLiteral("uniformity-run-rounded-luminance.png"));
    GridWidget grid(nullptr, &run.info.grid);
    grid.setResultKinds({ Luminance });
    grid.populate();
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(cells[index].shown);
        const UniformityCellRect& place = run.page.cells()[index];
        const auto measured
            = std::find_if(run.info.grid.cbegin(), run.info.grid.cend(), [&place](const QMap<int, ZVCT::Patch>& cell) {
                  return cell.value(0).location().row == place.row && cell.value(0).location().column == place.column;
              });
        ASSERT_NE(measured, run.info.grid.cend());
        const QList<QPair<QString, QString>> onThePage = DisplayUniformityPageView::cellReadings(*measured);
        ASSERT_EQ(onThePage.size(), 3);
        EXPECT_EQ(onThePage[0].first, QStringLiteral("Luminance:   %1 cd/m2").arg(QLatin1String(cells[index].shown)));
        QLayoutItem* item = grid.gridLayout()->itemAtPosition(place.row, place.column);
        ASSERT_TRUE(item && item->widget());
        QStringList inTheGrid;
        for (const QLabel* label : item->widget()->findChildren<QLabel*>())
            inTheGrid << label->text();
        EXPECT_EQ(inTheGrid, QStringList({ QStringLiteral("Luminance:"), QLatin1String(cells[index].shown) }));
    }
}

/*
 * Builds grids from made-up uniformity records and reads back what populate produced. cellAt
 * fetches the frame at a grid position and texts lists its label texts; the tests compare these
 * and the frame's style sheet with the expected rows and tints. They cover the centre reference,
 * the limits, missing readings and, on a page that is really shown, the contrast of the texts.
 * Grey level, limits and kinds are set before populate, which reads them only while it runs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QDir>
#include <QLabel>

#include "GridWidget.h"
#include "QtTestApplication.h"
#include "ReadableText.h"
#include "UniformityTestGrid.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("DisplayUniformity_tests");

QFrame* cellAt(GridWidget& grid, int row, int column)
{
    QLayoutItem* item = grid.gridLayout()->itemAtPosition(row, column);
    return item ? qobject_cast<QFrame*>(item->widget()) : nullptr;
}

// Children are listed in the order they were created, so each label is followed by its value, and
// the rows keep the label order of addCell.
QStringList texts(QFrame* frame)
{
    QStringList out;
    for (QLabel* label : frame->findChildren<QLabel*>())
        out << label->text();
    return out;
}

} // namespace

TEST(GridWidget, CentreIsTheReferenceOfBothGridSizes)
{
    for (int size : { 3, 5 }) {
        DisplayUniformityInfo info;
        // The centre alone reads 100 %, all others 90 %.
        const int centre = (size * size - 1) / 2;
        buildMeasuredGrid(info, size, [centre](int i) { return i == centre ? 1.0 : 0.9; });
        GridWidget grid(nullptr, &info.grid);
        grid.setResultKinds({ Luminance, LuminanceDifference });
        grid.luminanceThreshold = 10;
        grid.populate();
        QFrame* middle = cellAt(grid, size / 2, size / 2);
        ASSERT_NE(middle, nullptr) << size;
        EXPECT_EQ(middle->styleSheet(), UniformityStyle::pass());
        EXPECT_TRUE(texts(middle).contains(QStringLiteral("120"))) << texts(middle).join("|").toStdString();
        QFrame* corner = cellAt(grid, 0, 0);
        ASSERT_NE(corner, nullptr);
        // 108 against 120 is 12 / 120, exactly 10 %. The percentage row comes first because its
        // label sorts before the plain one.
        EXPECT_EQ(texts(corner), (QStringList { QString::fromUtf8("Luminance % ∆:"), "10%", "Luminance:", "108" }));
        // 10 % against a limit of 10 passes.
        EXPECT_EQ(corner->styleSheet(), UniformityStyle::pass());
    }
}

TEST(GridWidget, JudgesLuminanceDifferencesAndColourDifferences)
{
    DisplayUniformityInfo info;
    // Luminances are rounded to whole numbers first: cell 0 reads 871 against 1000, 12.9 % less.
    info.reset();
    info.setGridKind(1);
    info.buildGrid(0);
    for (int i = 0; i < info.grid.size(); ++i) {
        const double y = i == 0 ? 871.4 : 1000.0;
        auto* reading = new ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
        // Cell 2 keeps the luminance of the centre but has less Z, so it differs from it in colour
        // only.
        reading->addColorValue(new ZVCT::XYZColorValue(0.9505 * y, y, (i == 2 ? 0.95 : 1.089) * y));
        info.grid[i][0].addMeasuredColor(reading);
    }
    struct Case {
        QList<UniformityResultKind> kinds;
        int limit;
        int row, column;
        QString style;
        QString shown;
    };
    // The first two cases lie on either side of 12.9 %: both show 12%, yet a limit of 12 fails and
    // 13 passes. The third has no judging kind and keeps the plain style even at a limit of 0. The
    // last is the centre, which differs from itself by 0 and passes.
    const Case cases[] = {
        { { Luminance, LuminanceDifference }, 12, 0, 0, UniformityStyle::fail(), "12%" },
        { { Luminance, LuminanceDifference }, 13, 0, 0, UniformityStyle::pass(), "12%" },
        { { Luminance, DeltaE }, 0, 0, 0, UniformityStyle::cell(), "871" },
        { { DeltaE, DeltaEJudgement }, 1, 0, 2, UniformityStyle::fail(), QString() },
        { { DeltaE, DeltaEJudgement }, 50, 0, 2, UniformityStyle::pass(), QString() },
        { { DeltaEab, DeltaEabJudgement }, 0, 1, 1, UniformityStyle::pass(), "0" },
    };
    for (const Case& c : cases) {
        GridWidget grid(nullptr, &info.grid);
        grid.setResultKinds(c.kinds);
        // A case judges by one kind at most, so the same limit can go to all three.
        grid.luminanceThreshold = grid.deltaEThreshold = grid.deltaEabThreshold = c.limit;
        grid.populate();
        QFrame* cell = cellAt(grid, c.row, c.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->styleSheet(), c.style) << texts(cell).join("|").toStdString();
        if (!c.shown.isEmpty()) {
            EXPECT_TRUE(texts(cell).contains(c.shown)) << texts(cell).join("|").toStdString();
        }
    }
}

TEST(GridWidget, MissingReadingsShowNotAvailable)
{
    DisplayUniformityInfo info;
    info.reset();
    info.setGridKind(1);
    info.buildGrid(0);
    // The centre reads below one candela: no percentage is worked out from it.
    for (int i = 0; i < info.grid.size(); ++i) {
        // 0.5 would round to 1 and serve as a reference if the unrounded reading were not tested
        // first.
        const double y = i == 4 ? 0.5 : 50.0;
        auto* reading = new ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
        reading->addColorValue(new ZVCT::XYZColorValue(0.95 * y, y, 1.09 * y));
        // Cell 8 keeps its patch but gets no reading. The spare one has not been handed to a
        // patch, so it is deleted here.
        if (i != 8)
            info.grid[i][0].addMeasuredColor(reading);
        else
            delete reading;
    }
    GridWidget grid(nullptr, &info.grid);
    grid.setResultKinds({ Luminance, LuminanceDifference });
    grid.luminanceThreshold = 10;
    grid.populate();
    EXPECT_TRUE(texts(cellAt(grid, 0, 0)).contains("n/a"));
    // Cell 0 has a luminance but no percentage, so no verdict is reached and the plain tint stays.
    EXPECT_EQ(cellAt(grid, 0, 0)->styleSheet(), UniformityStyle::cell());
    // The cell is still built because its patch exists; both of its rows just lack a value.
    EXPECT_EQ(texts(cellAt(grid, 2, 2)), (QStringList { QString::fromUtf8("Luminance % ∆:"), "n/a", "Luminance:", "n/a" }));

    QList<QMap<int, ZVCT::Patch>> empty;
    GridWidget none(nullptr, &empty);
    none.populate();
    EXPECT_EQ(none.gridLayout()->count(), 0);
    // Four maps take index 1 as the centre; a grey level the maps lack gives no cells.
    QList<QMap<int, ZVCT::Patch>> four = info.grid.mid(0, 4);
    GridWidget small(nullptr, &four);
    small.greyLevel = 2;
    small.populate();
    EXPECT_EQ(small.gridLayout()->count(), 0);
}

// Every text of a judged grid stands out from its cell at 4.5:1, in each state a cell can take
// (passed, failed, not judged), whatever ground the page gives the grid.
TEST(GridWidget, TextsOfPassedFailedAndPlainCellsCanBeRead)
{
    DisplayUniformityInfo info;
    // The corner cells read 20 % less than the centre, the edge cells 5 % less.
    buildMeasuredGrid(info, 3, [](int i) { return i == 4 ? 1.0 : i % 2 == 0 ? 0.8 : 0.95; });
    struct Case {
        const char* name;
        QList<UniformityResultKind> kinds;
        QString style;
        int row, column;
    };
    // At a limit of 10 the edge cell at (0, 1), 5 % down, passes and the corner at (0, 0), 20 %
    // down, fails. DeltaEab lists a value without judging it, so the same corner stays plain in
    // the last case.
    const Case cases[] = {
        { "passed", { Luminance, LuminanceDifference }, UniformityStyle::pass(), 0, 1 },
        { "failed", { Luminance, LuminanceDifference }, UniformityStyle::fail(), 0, 0 },
        { "plain", { Luminance, DeltaEab }, UniformityStyle::cell(), 0, 0 },
    };
    const QColor grounds[] = { QColor(255, 255, 255), QColor(128, 128, 128), QColor(40, 40, 40) };
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    for (const QColor& ground : grounds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + ground.name().toStdString());
            QWidget page;
            // The selector names the page alone, so the ground colour is not applied to the cells
            // and labels inside it.
            page.setStyleSheet(QStringLiteral("QWidget#page { background-color: %1; }").arg(ground.name()));
            page.setObjectName(QStringLiteral("page"));
            page.setAttribute(Qt::WA_StyledBackground);
            page.resize(600, 420);
            auto* layout = new QGridLayout(&page);
            // Declared after the page, so it is destroyed first and leaves the page's children
            // before the page would delete them.
            GridWidget grid(&page, &info.grid);
            layout->addWidget(&grid);
            grid.setResultKinds(c.kinds);
            grid.luminanceThreshold = 10;
            grid.populate();
            page.show();
            // Lets the pending layout and paint events run before the labels are measured.
            QApplication::processEvents();
            QFrame* cell = cellAt(grid, c.row, c.column);
            ASSERT_NE(cell, nullptr);
            // Stops if the cell is not in the state the case is named after, as its contrast would
            // then prove nothing about that state.
            ASSERT_EQ(cell->styleSheet(), c.style) << texts(cell).join("|").toStdString();
            int read = 0;
            for (QLabel* label : cell->findChildren<QLabel*>()) {
                const ReadableText::ShownText shown = ReadableText::shownText(label);
                if (shown.text.isEmpty())
                    continue;
                ++read;
                const ReadableText::TextContrast contrast = ReadableText::measureText(label, shown);
                EXPECT_TRUE(ReadableText::shortfall(contrast).isEmpty())
                    << shown.text.toStdString() << ReadableText::shortfall(contrast).toStdString();
            }
            // Without this, a cell with no visible text would pass unmeasured.
            EXPECT_GT(read, 0);
            // Saved for the grey ground alone: the file name holds only the case, so pictures of
            // the other grounds would overwrite it.
            if (ground == grounds[1])
                page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/uniformity-grid-%1.png").arg(c.name));
        }
    }
}

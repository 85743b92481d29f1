// The three steps of the display uniformity workflow: the select page's grid, the measurement
// page's stored and imported files, and the results page's choice of file and its thresholds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

#include <cmath>

#include "BrenloStyleSliderWidget.h"
#include "ColorChart.h"
#include "Customization.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityMeasurementModel.h"
#include "DisplayUniformityMeasurementView.h"
#include "DisplayUniformityResult3DView.h"
#include "DisplayUniformityResultsModel.h"
#include "DisplayUniformityResultsView.h"
#include "DisplayUniformitySelectModel.h"
#include "DisplayUniformitySelectView.h"
#include "GridWidget.h"
#include "MeasuredColorValue.h"
#include "QtTestApplication.h"
#include "WorkFlow.h"
#include "WorkflowFactory.h"
#include "WorkflowModel.h"
#include "WorkspaceHooksInstall.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"
#include "ui_DisplayUniformityResultsForm.h"

void installProfileBuild();

namespace {

const auto* const application = addQtApplication<QApplication>("DisplayPages_tests");

void measureGrid(DisplayUniformityInfo& info, double corner)
{
    for (int i = 0; i < info.grid.size(); ++i) {
        const bool isCorner = i == 0;
        for (auto it = info.grid[i].begin(); it != info.grid[i].end(); ++it) {
            const double y = (it.key() == 0 ? 120.0 : it.key() == 1 ? 25.0 : 5.0) * (isCorner ? corner : 1.0);
            auto* reading = new ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
            reading->addColorValue(new ZVCT::XYZColorValue(0.9505 * y, y, 1.089 * y));
            reading->setColorTemperature(6504);
            it->addMeasuredColor(reading);
        }
    }
}

double whiteY(const QMap<int, ZVCT::Patch>& cell)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    // The patch is kept: the values read below belong to it.
    const ZVCT::Patch patch = cell.value(0);
    if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured
        || !measured->colorValue(kZVColorSpaceXYZ, value) || !value->toXYZ(xyz))
        return -1;
    return xyz->Y();
}

} // namespace

TEST(DisplayUniformitySteps, SelectPageOffersTheEditionsGridsAndDrawsTheirSquares)
{
    DisplayUniformityInfo info;
    DisplayUniformitySelectModel model(&info);
    DisplayUniformitySelectView page(&model);
    page.resize(888, 452);
    page.show();
    auto* grids = page.findChild<QComboBox*>(QStringLiteral("cbGridType"));
    ASSERT_NE(grids, nullptr);
    ASSERT_EQ(grids->count(), 2);
    EXPECT_EQ(grids->itemText(0), QStringLiteral("3x3 Grid"));
    EXPECT_EQ(grids->itemText(1), QStringLiteral("5x5 Grid"));
    // Right after a reset the record names no kind: the box starts at three by three, the
    // record's size, and the record takes that kind.
    EXPECT_EQ(grids->currentText(), QStringLiteral("3x3 Grid"));
    EXPECT_EQ(info.gridKind, 1);
    EXPECT_EQ(info.gridSize, 3);
    EXPECT_EQ(page.scene()->items().size(), 9);
    // As a user's choice: the box moves, then tells.
    grids->setCurrentIndex(1);
    QMetaObject::invokeMethod(&page, "on_cbGridType_activated", Q_ARG(int, 1));
    EXPECT_EQ(info.gridKind, 2);
    EXPECT_EQ(info.gridSize, 5);
    EXPECT_EQ(info.grid.size(), 25);
    EXPECT_EQ(page.scene()->items().size(), 25);
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/uniformity-select.png"));

    QList<QPair<int, bool>> green;
    QObject::connect(&page, &DisplayUniformitySelectView::sgWorkflowStepSetGreen,
        [&green](eWorkflowStep step, bool done) { green << qMakePair(int(step), done); });
    DisplayEntry display;
    display.name = QStringLiteral("Studio 27");
    display.displayId = 0;
    QMetaObject::invokeMethod(&page, "on_multipleDisplayWidget_displaySelected", Q_ARG(DisplayEntry, display));
    EXPECT_EQ(info.displayName, QStringLiteral("Studio 27"));
    EXPECT_EQ(green, (QList<QPair<int, bool>> { { 29, true } }));
}

// The picker takes the display of the page's screen as the page opens; the user then picks the other
// display: the select page and the results page are headed with the display picked, the one measured.
TEST(DisplayUniformitySteps, ThePagesAreHeadedWithTheDisplayPickedOnTheSelectPage)
{
    DisplayUniformityInfo info;
    DisplayUniformitySelectModel model(&info);
    DisplayEntry virtualDisplay;
    virtualDisplay.name = QStringLiteral("Velquor Virtual 24");
    virtualDisplay.displayId = 1;
    DisplayUniformitySelectView page(&model);
    page.resize(888, 452);
    page.show();
    auto* title = page.findChild<QLabel*>(QStringLiteral("displayNameTitleLabel"));
    ASSERT_NE(title, nullptr);
    // The display the picker took for the page's screen.
    ASSERT_FALSE(info.displayName.isEmpty());
    ASSERT_NE(info.displayName, virtualDisplay.name);
    EXPECT_EQ(title->text(), info.displayName);
    QMetaObject::invokeMethod(&page, "on_multipleDisplayWidget_displaySelected", Q_ARG(DisplayEntry, virtualDisplay));
    EXPECT_EQ(info.displayIndex, 1);
    EXPECT_EQ(title->text(), virtualDisplay.name);
    page.hide();

    DisplayUniformityResultsModel results(&info);
    DisplayUniformityResultsView resultsPage(&results);
    resultsPage.resize(1280, 662);
    resultsPage.show();
    auto* heading = resultsPage.findChild<QLabel*>(QStringLiteral("_displayNameLabel"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), virtualDisplay.name);
}

TEST(DisplayUniformitySteps, NewestFileOfTheDisplayByTheStampInItsName)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("uniformity-newest"));
    struct Case {
        QStringList names;
        QString prefix;
        QString newest;
    };
    const Case cases[] = {
        { { "uni_Display 1_20240305_140709.duxf", "uni_Display 1_20231231_235959.duxf" }, "uni_Display 1_",
            "uni_Display 1_20240305_140709.duxf" },
        // Listed newest last or first: the stamp decides.
        { { "uni_A_20240101_000001.duxf", "uni_A_20240101_000000.duxf" }, "uni_A_", "uni_A_20240101_000001.duxf" },
        { { "uni_Display 10_20250101_000000.duxf" }, "uni_Display 1_", QString() },
        { { "uni_Display 1_extra_20250101_000000.duxf", "uni_Display 1_2025.duxf" }, "uni_Display 1_", QString() },
        { {}, "uni_A_", QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayUniformityResultsModel::newestMeasurementFile(folder, c.names, c.prefix), c.newest)
            << c.names.join(",").toStdString();
}

TEST(DisplayUniformitySteps, MeasuredGridIsStoredReloadedAndJudgedWithThePersistedThresholds)
{
    installProfileBuild();
    // The uniformity file asks the active workflow.
    installWorkflowFactory();
    installWorkspaceHooks();
    WorkFlow::createInstance(eWorkflowType(11));
    WorkflowModel::setCurrentWorkflowType(11, 0);
    {
        QSettings settings(
            Customization::getInstance()->organizationName(), Customization::getInstance()->applicationName());
        settings.remove(QStringLiteral("UniformityThresholdDeltaL"));
    }
    DisplayUniformityInfo info;
    info.displayName = QStringLiteral("Studio 27");
    info.setGridKind(1);
    info.buildGrid(1);
    DisplayUniformityMeasurementModel measurement(&info);
    DisplayUniformityMeasurementView page(&measurement, nullptr);
    QList<QPair<int, bool>> green;
    QObject::connect(&page, &DisplayUniformityMeasurementView::sgWorkflowStepSetGreen,
        [&green](eWorkflowStep step, bool done) { green << qMakePair(int(step), done); });
    int rebuilt = 0;
    QObject::connect(&page, &DisplayUniformityMeasurementView::sgRebuildAssetView, [&rebuilt] { ++rebuilt; });

    // An incomplete grid writes nothing.
    page.onMeasurementsDone(true);
    EXPECT_EQ(green, (QList<QPair<int, bool>> { { 30, false } }));
    measureGrid(info, 0.88);
    page.onMeasurementsDone(true);
    EXPECT_EQ(green, (QList<QPair<int, bool>> { { 30, false }, { 30, true } }));
    EXPECT_EQ(rebuilt, 1);
    const QString folder = WorkspaceUtilities::getUniformityMeasurementFilePath(3);
    const QStringList stored = QDir(folder).entryList({ QStringLiteral("uni_Studio 27_*.duxf") }, QDir::Files);
    ASSERT_EQ(stored.size(), 1) << folder.toStdString();

    // A cancelled run leaves an empty grid of the same size.
    info.setGridKind(1);
    page.onMeasurementsDone(false);
    EXPECT_EQ(info.grid.size(), 9);
    EXPECT_EQ(whiteY(info.grid[0]), -1);

    DisplayUniformityResultsModel results(&info);
    DisplayUniformityResultsView::setMeasurementModel(&measurement);
    {
        DisplayUniformityResultsView view(&results);
        EXPECT_EQ(view.luminanceThreshold(), 10);
        view.resize(1280, 662);
        view.show();
        EXPECT_EQ(view.loadedFile(), stored.first());
        EXPECT_NEAR(whiteY(info.grid[0]), 120 * 0.88, 1e-3);
        EXPECT_NEAR(whiteY(info.grid[4]), 120, 1e-3);
        ASSERT_NE(view.gridWidget(), nullptr);
        // A grid added to the shown page appears once the queued show has run.
        QApplication::processEvents();
        EXPECT_TRUE(view.gridWidget()->isVisible());
        view.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/uniformity-results-luminance.png"));
        // The file slider stands at the loaded file; the numeric grid is shown, the surface only
        // through its slot, and the numeric button brings the grid back.
        Ui::DisplayUniformityResultsForm* form = view.form();
        EXPECT_EQ(form->_loadFileZid->lowerLimit(), 1);
        EXPECT_EQ(form->_loadFileZid->upperLimit(), 1);
        EXPECT_EQ(form->_loadFileZid->data(), 1);
        EXPECT_FALSE(form->_selectMeasurementWidget->isVisible());
        EXPECT_FALSE(form->_dataGrid3DButton->isVisible());
        EXPECT_EQ(form->_stackedWidget->currentWidget(), form->_dataGridPage);
        view.on__dataGrid3DButton_toggled(true);
        EXPECT_EQ(form->_stackedWidget->currentWidget(), form->_dataGrid3DPage);
        view.on__dataGridButton_toggled(true);
        EXPECT_EQ(form->_stackedWidget->currentWidget(), form->_dataGridPage);
        EXPECT_EQ(form->_deltaLThresholdSlider->upperLimit(), 40);
        EXPECT_EQ(form->_deltaEabThresholdSlider->upperLimit(), 20);
        // Each tolerance and result type names the formula its cells are judged by: CIEDE2000 for
        // the cells' "∆E", CIE 1976 for their "∆Eab".
        EXPECT_EQ(form->label_2->text(), QString::fromUtf8("∆E (2000):"));
        EXPECT_EQ(form->label_3->text(), QString::fromUtf8("∆Eab (1976):"));
        QStringList types;
        for (int i = 0; i < form->_cbResultsType->count(); ++i)
            types << form->_cbResultsType->itemText(i);
        EXPECT_EQ(
            types, (QStringList { "Luminance", QString::fromUtf8("∆E (2000)"), QString::fromUtf8("∆Eab (1976)") }));
        view.onDeltaLThresholdChanged(15);
    }
    DisplayUniformityResultsView again(&results);
    EXPECT_EQ(again.luminanceThreshold(), 15);
    // No stored file of another display: the slider has nothing to choose from.
    info.displayName = QStringLiteral("Studio 2");
    again.show();
    EXPECT_TRUE(again.loadedFile().isEmpty());
    EXPECT_EQ(again.form()->_loadFileZid->lowerLimit(), 0);
    EXPECT_EQ(again.form()->_loadFileZid->upperLimit(), 0);
    // The advanced section folds with its button, whose arrow points down while it is open.
    QPushButton* advanced = again.form()->_advancedSettingsButton;
    const QImage open = QIcon(QStringLiteral(":/Expert open.png")).pixmap(16).toImage();
    const QImage closed = QIcon(QStringLiteral(":/Expert close.png")).pixmap(16).toImage();
    ASSERT_NE(open, closed);
    EXPECT_TRUE(advanced->isChecked());
    EXPECT_TRUE(again.form()->_advancedSettingsWidget->isVisible());
    EXPECT_EQ(advanced->icon().pixmap(16).toImage(), open);
    advanced->click();
    EXPECT_FALSE(again.form()->_advancedSettingsWidget->isVisible());
    EXPECT_EQ(advanced->icon().pixmap(16).toImage(), closed);
    advanced->click();
    EXPECT_TRUE(again.form()->_advancedSettingsWidget->isVisible());
    DisplayUniformityResultsView::setMeasurementModel(nullptr);
    delete WorkFlow::getInstance();
    WorkflowModel::setCurrentWorkflowType(0, 0);
}

TEST(DisplayUniformitySteps, SurfaceColoursFollowTheThresholdAndTheDeviation)
{
    DisplayUniformityInfo info;
    info.setGridKind(1);
    info.buildGrid(1);
    measureGrid(info, 0.88);
    DisplayUniformityResultsModel results(&info);
    DisplayUniformityResult3DView view;
    double luminance = 10, deltaE = 10;
    view.luminanceThreshold = &luminance;
    view.deltaEThreshold = &deltaE;
    // Before any data the whole scale is within the threshold.
    EXPECT_EQ(view.colorForHeight(40), QColor(158, 154, 200));
    view.setModel(&results);
    view.setGridSize(3);
    view.updateSurfaces();
    const auto& surface = view.currentSurface();
    ASSERT_EQ(surface.size(), 83);
    ASSERT_EQ(surface.first().size(), 83);
    EXPECT_NEAR(surface[41][41], 0, 1e-9);
    EXPECT_NEAR(surface[0][0], -50, 1e-9);
    EXPECT_NEAR(view.maximumDeviation(0), 120 * 0.12, 1e-6);
    // A threshold of 10 cd/m2 against a deviation of 14.4: the corner lies beyond it.
    EXPECT_EQ(view.colorForHeight(0), QColor(158, 154, 200));
    EXPECT_EQ(view.colorForHeight(-50), QColor(63, 0, 125));
    luminance = 20;
    EXPECT_EQ(view.colorForHeight(-50), QColor(158, 154, 200));
    EXPECT_NEAR(view.valueFromHeight(50), 120 + 14.4, 1e-6);

    // The corner drifts to a bluer white: the colour temperature set follows it on its own scale.
    ZVCT::MeasuredColorValue* corner = nullptr;
    ASSERT_TRUE(info.grid[0][0].measuredColor(eIlluminationEmissive, corner) && corner);
    corner->setColorTemperature(7000);
    view.updateSurfaces();
    EXPECT_EQ(view.centerValue(1), 6504);
    EXPECT_NEAR(view.maximumDeviation(1), 496, 1e-9);
    view.resultKind = 1;
    EXPECT_NEAR(view.currentSurface()[0][0], 50, 1e-9);
    EXPECT_NEAR(view.currentSurface()[41][41], 0, 1e-9);
    EXPECT_NEAR(view.valueFromHeight(-50), 6504 - 496, 1e-6);
    // No threshold of its own: the whole scale takes the table's middle colour.
    EXPECT_EQ(view.colorForHeight(50), QColor(0, 255, 0));
    view.resultKind = 0;
    EXPECT_NEAR(view.maximumDeviation(0), 120 * 0.12, 1e-6);
    // The chromaticity surface is the u'v' distance: a corner only darker keeps the centre's
    // chromaticity, while its colour differences grow.
    EXPECT_NEAR(view.maximumDeviation(8), 0.0, 1e-12);
    EXPECT_GT(view.maximumDeviation(6), 1.0);

    // All cells alike: a flat surface, no division by zero.
    DisplayUniformityInfo flat;
    flat.setGridKind(2);
    flat.buildGrid(1);
    measureGrid(flat, 1.0);
    DisplayUniformityResultsModel flatResults(&flat);
    view.setModel(&flatResults);
    view.setGridSize(5);
    view.updateSurfaces();
    ASSERT_EQ(view.currentSurface().size(), 165);
    for (const QVector<double>& row : view.currentSurface())
        for (double z : row)
            ASSERT_EQ(z, 0.0);
    for (int kind : { 1, 6, 8 }) {
        view.resultKind = kind;
        EXPECT_EQ(view.maximumDeviation(kind), 0.0) << kind;
        EXPECT_FALSE(std::isnan(view.currentSurface()[80][80])) << kind;
    }
}

// A screen whose white drifts in chromaticity as well as in luminance: the cells' u'v' distances
// from the centre are the results model's, cell by cell, and no colour difference stands in for them.
TEST(DisplayUniformitySteps, TheChromaticitySurfaceDrawsTheModelsUVDistance)
{
    struct Case {
        int kind;
        int size;
    };
    for (const Case& c : { Case { 1, 3 }, Case { 2, 5 } }) {
        SCOPED_TRACE(c.size);
        DisplayUniformityInfo info;
        info.setGridKind(c.kind);
        info.buildGrid(1);
        ASSERT_EQ(info.gridSize, c.size);
        const int n = info.gridSize;
        for (int i = 0; i < info.grid.size(); ++i) {
            // Bluer to the right, greener downwards, darker away from the centre.
            const double dx = i % n - n / 2, dy = i / n - n / 2;
            const double fall = 1.0 - 0.04 * (std::abs(dx) + std::abs(dy));
            for (auto it = info.grid[i].begin(); it != info.grid[i].end(); ++it) {
                const double y = (it.key() == 0 ? 120.0 : it.key() == 1 ? 25.0 : 5.0) * fall;
                auto* reading = new ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
                reading->addColorValue(
                    new ZVCT::XYZColorValue((0.9505 - 0.01 * dx) * y, (1.0 + 0.004 * dy) * y, (1.089 + 0.03 * dx) * y));
                reading->setColorTemperature(6504);
                it->addMeasuredColor(reading);
            }
        }
        DisplayUniformityResultsModel results(&info);
        DisplayUniformityResult3DView view;
        double luminance = 10, deltaE = 10;
        view.luminanceThreshold = &luminance;
        view.deltaEThreshold = &deltaE;
        view.setModel(&results);
        view.setGridSize(n);
        view.resultKind = 8;
        EXPECT_EQ(DisplayUniformityResult3DView::quantityLabel(8), QString::fromUtf8("Δu′v′"));
        for (int key : { 0, 1, 2 }) {
            SCOPED_TRACE(key);
            view.patchKey = key;
            view.updateSurfaces();
            const auto& surface = view.currentSurface();
            const int steps = (surface.size() - 1) / (n - 1);
            ASSERT_EQ(surface.size(), (n - 1) * steps + 1);
            double largest = 0;
            for (int cell = 0; cell < n * n; ++cell) {
                double expected = -1;
                ASSERT_TRUE(results.deltaUVAt(cell, key, expected)) << cell;
                largest = std::max(largest, expected);
                const double drawn = view.valueFromHeight(surface[cell / n * steps][cell % n * steps]);
                EXPECT_NEAR(drawn, expected, 1e-9) << cell;
            }
            EXPECT_GT(largest, 0.002);
            EXPECT_NEAR(view.centerValue(8), 0.0, 1e-12);
            EXPECT_NEAR(view.maximumDeviation(8), largest, 1e-12);
            // Not a colour difference in disguise: the CIEDE2000 surface has other heights.
            EXPECT_GT(view.maximumDeviation(6), 100 * largest);
            // No u'v' threshold on the page: the greys run from white at the centre's 0 to the
            // darkest at the largest distance, and nothing lies below 0.
            EXPECT_EQ(view.colorForHeight(0), QColor(255, 255, 255));
            EXPECT_EQ(view.colorForHeight(50), QColor(25, 25, 25));
            EXPECT_EQ(view.colorForHeight(-50), view.colorForHeight(0));
        }
    }
}

// Display uniformity as a new user runs it in the real program (program_main) on an X server of the
// test's own at 1366 x 768, with the simulated colorimeter or the simulated spectrophotometer and a
// virtual display whose light falls off toward the corners: the select page, the measuring page,
// the full-screen run from Start to its stored file, and the results page.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>

#include <cmath>
#include <memory>

#include <lcms2.h>

#include "ColorChart.h"
#include "DeviceSettings.h"
#include "Cxf3UniformityFile.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityMeasurementModel.h"
#include "DisplayUniformityMeasurementView.h"
#include "DisplayUniformityPageView.h"
#include "DisplayUniformityResultsView.h"
#include "DisplayUniformitySelectView.h"
#include "GridWidget.h"
#include "Host/HostScene.h"
#include "Instruments/MeasurementModels.h"
#include "Instruments/VirtualScene.h"
#include "LogFileWatch.h"
#include "MainFrame.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "ProgramMain.h"
#include "ProgramSimulation.h"
#include "Instruments/InstrumentClient.h"
#include "ProgramRun.h"
#include "PromptService.h"
#include "ReadableText.h"
#include "WorkflowSettings.h"
#include "WorkflowTypes.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"
#include "XvfbServer.h"

namespace {

using namespace ProgramRun;

// The last step-green signal of the spy for the step; -1 when there was none.
int lastGreen(const QSignalSpy& spy, int step)
{
    for (int i = spy.count() - 1; i >= 0; --i) {
        if (*static_cast<const int*>(spy.at(i).at(0).constData()) == step)
            return spy.at(i).at(1).toBool() ? 1 : 0;
    }
    return -1;
}

QFrame* cellAt(GridWidget& grid, int row, int column)
{
    QLayoutItem* item = grid.gridLayout()->itemAtPosition(row, column);
    return item ? qobject_cast<QFrame*>(item->widget()) : nullptr;
}

QStringList texts(QWidget* widget)
{
    QStringList out;
    if (widget)
        for (QLabel* label : widget->findChildren<QLabel*>())
            out << label->text();
    return out;
}

DisplayUniformityPageView* runPage()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* page = qobject_cast<DisplayUniformityPageView*>(widget); page && page->isVisible())
            return page;
    return nullptr;
}

// The Y of the cell's measured XYZ for the grey level (0: white); -1 when there is none.
double measuredY(const QMap<int, ZVCT::Patch>& cell, int greyLevel)
{
    const auto found = cell.constFind(greyLevel);
    ZVCT::MeasuredColorValue* color = nullptr;
    ZVCT::ColorValue* raw = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    if (found == cell.constEnd() || !found->measuredColor(eIlluminationEmissive, color) || !color
        || !color->colorValue(kZVColorSpaceXYZ, raw) || !raw || !raw->toXYZ(xyz) || !xyz)
        return -1;
    return xyz->Y();
}

// The value text after a row's label in a grid cell (labels and values alternate); empty when absent.
QString valueAfter(const QStringList& shown, const QString& label)
{
    const int at = shown.indexOf(label);
    return at >= 0 && at + 1 < shown.size() ? shown[at + 1] : QString();
}

// Lab as the results page works it out for an emissive reading: its XYZ in cd/m2 on a D50 white of
// 100, without adaptation.
cmsCIELab pageLab(const Instruments::Vec3& xyz)
{
    const cmsCIEXYZ scaled { xyz[0] / 100, xyz[1] / 100, xyz[2] / 100 };
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &scaled);
    return lab;
}

// What the scene's response makes of the display's white at the centre of the cell's rectangle on
// a page of that size: the luminance falls by falloff and the chromaticity moves by the drift, both
// in proportion to the squared distance from the centre over that of a corner.
Instruments::Vec3 expectedWhite(
    const Instruments::Vec3& truth, const Instruments::SpatialResponse& response, const QRect& cell, const QSize& page)
{
    const double x = (cell.x() + cell.width() / 2.0) / page.width();
    const double y = (cell.y() + cell.height() / 2.0) / page.height();
    const double r = ((x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5)) / 0.5;
    const double sum = truth[0] + truth[1] + truth[2];
    const double Y = truth[1] * (1 - response.falloff * r);
    const double cx = truth[0] / sum + response.driftX * r;
    const double cy = truth[1] / sum + response.driftY * r;
    return { Y * cx / cy, Y, Y * (1 - cx - cy) / cy };
}

// Every text of the grid's cells in view is shown whole and stands out from its cell at 4.5:1; one
// line per text that is not.
QStringList unreadableCells(GridWidget& grid)
{
    QStringList faults;
    int read = 0;
    for (QLabel* label : grid.findChildren<QLabel*>()) {
        const ReadableText::ShownText shown = ReadableText::shownText(label);
        // A cell scrolled out of the page's view is read once it is scrolled in.
        if (shown.text.isEmpty() || !label->isVisible() || label->visibleRegion().isEmpty())
            continue;
        ++read;
        const QSize needed(label->fontMetrics().horizontalAdvance(shown.text), label->fontMetrics().height());
        const QSize given = label->contentsRect().size();
        if (given.width() < needed.width() || given.height() < needed.height())
            faults << shown.text
                    + QStringLiteral(": cut to %1 x %2 of %3 x %4 pixels")
                          .arg(given.width())
                          .arg(given.height())
                          .arg(needed.width())
                          .arg(needed.height());
        const QString fault = ReadableText::shortfall(ReadableText::measureText(label, shown));
        if (!fault.isEmpty())
            faults << shown.text + fault;
    }
    if (read == 0)
        faults << QStringLiteral("no text is shown");
    return faults;
}

// The commands the simulated instrument received, one a line, for a failure's message.
std::string commandsOf(const char* identifier)
{
    std::string out;
    if (Instruments::InstrumentClient* simulated = simulatedInstrument(identifier))
        for (const Instruments::SimCommand& command : simulated->instrument().receivedCommands()) {
            out += command.name;
            for (const auto& [key, value] : command.arguments)
                out += " " + key + "=" + value;
            out += "\n";
        }
    return out;
}

// The user answers the instrument's placement question with OK; other dialogs are written down.
class PlacingPrompts : public RecordingPrompts {
public:
    int exec(QDialog& dialog) override
    {
        if (qobject_cast<QMessageBox*>(&dialog)) {
            questions << static_cast<QMessageBox&>(dialog).text();
            return int(QMessageBox::Ok);
        }
        return RecordingPrompts::exec(dialog);
    }
    QStringList questions;
};

// The corner cells' centres lie 4/9 of the way (in squared distance) from the screen's centre to its
// corners: a fall-off of 0.29 gives them 12.9 % less light than the centre cell.
constexpr double kFalloff = 0.29;
constexpr double kCornerShare = 1 - kFalloff * 4 / 9;

// The default display instrument of the run, and where its pictures go (test-artifacts itself for
// the colorimeter).
struct Instrument {
    const char* identifier;
    const char* pictures;
    // The spectrophotometer is calibrated on its page of the measurement step first.
    bool calibratesOnThePage;
    // The cell whose first reading fails (the sensor off the screen); -1: none.
    int failingCell = -1;
    // The display keeps the scene's own response; otherwise its light falls off by kFalloff.
    bool sceneResponse = false;
    // After the stored run the user starts another, measures two cells and leaves it with Escape,
    // looks back at the select step, then picks the other display there.
    bool cancelsASecondRun = false;
};

void runFromStart(const Instrument& instrument)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why, { QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1366x768x24") }))
        << why.toStdString();
    const OnXServer onServer(server.displayName());
    FreshHome home;
    ASSERT_TRUE(home.isValid());
    PlacingPrompts prompts;
    PromptService::setInstance(&prompts);
    qRegisterMetaType<eWorkflowStep>("eWorkflowStep");

    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [&] {
        WorkflowSettings::instance()->setCheckUpdatesAtStartup(false);
        DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QString::fromLatin1(instrument.identifier));
    };
    const QString pictures = QString::fromLatin1(instrument.pictures);
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        [&] {
            auto* select = qobject_cast<DisplayUniformitySelectView*>(
                window.stepPage(QStringLiteral("DisplayUniformitySelectView")));
            auto* measure = qobject_cast<DisplayUniformityMeasurementView*>(
                window.stepPage(QStringLiteral("DisplayUniformityMeasurementView")));
            auto* results = qobject_cast<DisplayUniformityResultsView*>(
                window.stepPage(QStringLiteral("DisplayUniformityResultsView")));
            ASSERT_TRUE(select && measure && results);
            const char* green = SIGNAL(sgWorkflowStepSetGreen(eWorkflowStep, bool));
            QSignalSpy selectSteps(select, green);
            QSignalSpy measureSteps(measure, green);

            // The whole screen, as a user gives the window before a look at the grid.
            window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
            // The select step: both grid sizes, the white squares of the chosen one, the display.
            window.on_btnDisplayUniformity_clicked();
            ASSERT_TRUE(waitFor([&] { return window.currentStep() == 29 && select->isVisible(); }))
                << int(window.currentStep());
            ASSERT_TRUE(waitFor([&] { return lastGreen(selectSteps, 29) == 1; }));
            auto* kinds = select->findChild<QComboBox*>(QStringLiteral("cbGridType"));
            ASSERT_NE(kinds, nullptr);
            ASSERT_EQ(kinds->count(), 2);
            EXPECT_EQ(kinds->itemText(0), QStringLiteral("3x3 Grid"));
            EXPECT_EQ(kinds->itemText(1), QStringLiteral("5x5 Grid"));
            // A new user's record names no grid kind yet: the box starts at 3 x 3, as the preview.
            EXPECT_EQ(kinds->currentText(), QStringLiteral("3x3 Grid"));
            EXPECT_EQ(select->scene()->items().size(), 9);
            for (const auto& [index, squares] : { std::pair { 1, 25 }, std::pair { 0, 9 } }) {
                kinds->setCurrentIndex(index);
                ASSERT_TRUE(QMetaObject::invokeMethod(select, "on_cbGridType_activated", Q_ARG(int, index)));
                EXPECT_EQ(select->scene()->items().size(), squares);
            }
            DisplayUniformityInfo* info = measure->model()->uniformityInfo();
            ASSERT_NE(info, nullptr);
            EXPECT_FALSE(info->displayName.isEmpty());
            EXPECT_EQ(select->findChild<QLabel*>(QStringLiteral("displayNameTitleLabel"))->text(), info->displayName);
            EXPECT_EQ(select->findChild<QLabel*>(QStringLiteral("displayProfileLabel"))->text(),
                QFileInfo(info->displayProfilePath).fileName());
            savePicture(window, artifactPath(pictures, QStringLiteral("uniformity-select.png")));

            // The virtual display's light falls off toward the corners.
            const QString scenePath = Host::HostScene::sceneFilePath();
            ASSERT_FALSE(scenePath.isEmpty());
            if (!instrument.sceneResponse) {
                ASSERT_TRUE(Instruments::SceneWriter(scenePath.toStdString()).update([&](Instruments::Scene& scene) {
                    scene.displayForUpdate(info->displayIndex).response.falloff = kFalloff;
                }));
            }

            // The measurement step: the instrument's page until it is calibrated, then the grid.
            window.onWorkflowButtonPressed(eWorkflowStep(30));
            ASSERT_TRUE(waitFor([&] { return measure->isVisible(); })) << int(window.currentStep());
            auto* gridStack = measure->findChild<QStackedWidget*>(QStringLiteral("colorGridStackWidget"));
            ASSERT_NE(gridStack, nullptr);
            if (instrument.calibratesOnThePage) {
                // Until the instrument is calibrated the step shows its page; the user calibrates it.
                QPushButton* calibrate = nullptr;
                ASSERT_TRUE(waitFor([&] {
                    calibrate = measure->findChild<QPushButton*>(QStringLiteral("calibrateButton"));
                    return calibrate && calibrate->isVisible() && calibrate->isEnabled();
                }, 60000)) << gridStack->currentWidget()->objectName().toStdString();
                EXPECT_EQ(gridStack->currentWidget()->objectName(), QStringLiteral("deviceCalibrationPage"));
                savePicture(window, artifactPath(pictures, QStringLiteral("uniformity-calibration.png")));
                click(calibrate);
            }
            ASSERT_TRUE(waitFor([&] { return gridStack->currentWidget()->objectName() == QLatin1String("ColorGridPage"); },
                60000))
                << gridStack->currentWidget()->objectName().toStdString() << " "
                << prompts.boxes.join(QLatin1Char('|')).toStdString();
            savePicture(window, artifactPath(pictures, QStringLiteral("uniformity-measurement.png")));

            // Start: the full-screen run; the user starts each cell with Next.
            prompts.boxes.clear();
            LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
            click(measure->findChild<QPushButton*>(QStringLiteral("btnStartMeasurement")));
            DisplayUniformityPageView* page = nullptr;
            ASSERT_TRUE(waitFor([&] { return (page = runPage()) != nullptr; }));
            EXPECT_EQ(page->geometry().size(), QSize(1366, 768));
            ASSERT_EQ(page->cells().size(), 9);
            EXPECT_EQ(page->cells().first().rect.size(), QSize(455, 256));
            const QList<UniformityCellRect> cellRects = page->cells();
            const QSize pageSize = page->size();
            bool waitPicture = false, measurePicture = false;
            int started = 0;
            Instruments::SimulatedInstrument* simulated = nullptr;
            if (Instruments::InstrumentClient* client = simulatedInstrument(instrument.identifier))
                simulated = &client->instrument();
            ASSERT_NE(simulated, nullptr);
            const Instruments::SensorPlacement onScreen = simulated->placement();
            bool failing = false;
            QString failure;
            const bool ended = waitFor(
                [&] {
                    if (!page->isVisible())
                        return true;
                    QPushButton* next = page->indicatorWindow()->nextButton();
                    if (failing && !page->isMeasuring() && next->isEnabled() && page->cellIndex() == started - 1) {
                        // The failed cell waits for Next again; the sensor is back on the screen.
                        failing = false;
                        failure = page->instructionLabel()->text();
                        simulated->placeSensor(onScreen);
                        --started;
                        return false;
                    }
                    if (page->isMeasuring()) {
                        if (!measurePicture && page->cellIndex() == 5 && page->levelIndex() == 1) {
                            measurePicture = true;
                            savePicture(*page, artifactPath(pictures, QStringLiteral("uniformity-run-measure.png")));
                        }
                    } else if (next->isVisible() && next->isEnabled() && started == page->cellIndex()) {
                        if (!waitPicture) {
                            waitPicture = true;
                            savePicture(*page, artifactPath(pictures, QStringLiteral("uniformity-run-wait.png")));
                        }
                        if (started == instrument.failingCell && failure.isEmpty()) {
                            Instruments::SensorPlacement elsewhere = onScreen;
                            elsewhere.display = 7;
                            simulated->placeSensor(elsewhere);
                            failing = true;
                        }
                        ++started;
                        next->click();
                    }
                    return false;
                },
                180000);
            ASSERT_TRUE(ended) << page->metaObject()->className() << " next " << page->indicatorWindow()->nextButton()->isVisible()
                               << page->indicatorWindow()->nextButton()->isEnabled() << " questions "
                               << prompts.questions.join('|').toStdString() << " cell " << page->cellIndex() << " level " << page->levelIndex() << ": "
                               << page->instructionLabel()->text().toStdString();
            EXPECT_EQ(started, 9) << displayLog.added().right(3000).toStdString() << commandsOf(instrument.identifier);
            EXPECT_TRUE(waitPicture && measurePicture);
            if (instrument.failingCell >= 0) {
                EXPECT_TRUE(failure.contains(QStringLiteral("The instrument reported an error")))
                    << failure.toStdString();
            }

            // The stored file, the green step, the measured values as the scene gives them.
            ASSERT_TRUE(waitFor([&] { return lastGreen(measureSteps, 30) != -1; }));
            EXPECT_EQ(lastGreen(measureSteps, 30), 1) << prompts.boxes.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join(QLatin1Char('|')).toStdString();
            ASSERT_TRUE(info->allMeasured());
            const QDir folder(WorkspaceUtilities::getDisplayUniformityMeasurementsFolder() + QStringLiteral("3_3"));
            const QStringList stored = folder.entryList({ QStringLiteral("uni_*.duxf") }, QDir::Files);
            ASSERT_EQ(stored.size(), 1) << folder.path().toStdString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^uni_.+_\\d{8}_\\d{6}\\.duxf$")).match(stored.first()).hasMatch())
                << stored.first().toStdString();
            Instruments::Scene scene;
            std::string error;
            ASSERT_TRUE(Instruments::readSceneFile(scenePath.toStdString(), scene, error)) << error;
            const double white = scene.display(info->displayIndex) ? scene.display(info->displayIndex)->luminance : -1.0;
            const QList<QMap<int, ZVCT::Patch>> grid = info->grid;
            ASSERT_EQ(grid.size(), 9);
            EXPECT_NEAR(measuredY(grid[4], 0), white, 0.01 * white);
            if (!instrument.sceneResponse) {
                for (int corner : { 0, 2, 6, 8 })
                    EXPECT_NEAR(measuredY(grid[corner], 0) / measuredY(grid[4], 0), kCornerShare, 0.01) << corner;
            }
            // What each cell should read: the display's white through the scene's own response at
            // the centre of the cell the run showed it in.
            const Instruments::SceneDisplay* shownOn = scene.display(info->displayIndex);
            ASSERT_NE(shownOn, nullptr);
            Instruments::Vec3 truth {};
            {
                Instruments::DisplayColorimeter colorimeter;
                ASSERT_TRUE(colorimeter.measure(*shownOn, { 1, 1, 1 }, truth, error)) << error;
            }
            if (instrument.sceneResponse) {
                EXPECT_FALSE(shownOn->response.isNeutral());
            }
            QMap<QPair<int, int>, Instruments::Vec3> expected;
            for (const UniformityCellRect& cell : cellRects)
                expected.insert({ cell.row, cell.column }, expectedWhite(truth, shownOn->response, cell.rect, pageSize));
            ASSERT_EQ(expected.size(), 9);
            const cmsCIELab centreLab = pageLab(expected.value({ 1, 1 }));
            int version = 0;
            const QString storedPath = folder.filePath(stored.first());
            std::unique_ptr<Cxf3UniformityFile1_1> reopened(Cxf3UniformityFile1_1::open(storedPath, version));
            ASSERT_TRUE(reopened && reopened->readFile(storedPath));
            for (int testPatch : { 0, 1, 2 }) {
                QList<ZVCT::Patch> group;
                ASSERT_TRUE(reopened->getMeasuredColors(testPatch, group)) << testPatch;
                EXPECT_EQ(group.size(), 9) << testPatch;
            }

            if (instrument.cancelsASecondRun) {
                // The display is even now, so the second run's readings differ from the first's;
                // Escape after two cells gives the step back the stored run's readings, still ticked,
                // and stores nothing.
                QList<double> first;
                for (const auto& cell : info->grid)
                    first << measuredY(cell, 0);
                ASSERT_TRUE(Instruments::SceneWriter(scenePath.toStdString()).update([&](Instruments::Scene& scene) {
                    scene.displayForUpdate(info->displayIndex).response.falloff = 0;
                }));
                const int greens = measureSteps.size();
                click(measure->findChild<QPushButton*>(QStringLiteral("btnStartMeasurement")));
                DisplayUniformityPageView* again = nullptr;
                ASSERT_TRUE(waitFor([&] { return (again = runPage()) != nullptr; }));
                int pressed = 0;
                ASSERT_TRUE(waitFor(
                    [&] {
                        QPushButton* next = again->indicatorWindow()->nextButton();
                        if (again->isMeasuring() || !next->isEnabled() || again->cellIndex() != pressed)
                            return false;
                        if (pressed == 2)
                            return true;
                        ++pressed;
                        next->click();
                        return false;
                    },
                    120000))
                    << "cell " << again->cellIndex() << " measuring " << again->isMeasuring();
                // Among the stored run's readings, the second run's of the even display.
                int changed = 0;
                for (int cell = 0; cell < first.size() && cell < info->grid.size(); ++cell)
                    changed += std::abs(measuredY(info->grid[cell], 0) - first[cell]) > 0.01 * first[cell];
                EXPECT_GE(changed, 1);
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(again, &escape);
                ASSERT_TRUE(waitFor([&] { return runPage() == nullptr && measureSteps.size() > greens; }));
                EXPECT_EQ(lastGreen(measureSteps, 30), 1);
                EXPECT_TRUE(info->allMeasured());
                ASSERT_EQ(info->grid.size(), first.size());
                for (int cell = 0; cell < first.size(); ++cell)
                    EXPECT_DOUBLE_EQ(measuredY(info->grid[cell], 0), first[cell]) << "cell " << cell;
                EXPECT_EQ(folder.entryList({ QStringLiteral("uni_*.duxf") }, QDir::Files), stored);
                EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join(QLatin1Char('|')).toStdString();

                // Back on the select step and on again, nothing changed: the readings stay, ticked.
                const int selectGreens = selectSteps.size();
                window.onWorkflowButtonPressed(eWorkflowStep(29));
                ASSERT_TRUE(waitFor([&] { return select->isVisible(); }));
                window.onWorkflowButtonPressed(eWorkflowStep(30));
                ASSERT_TRUE(waitFor([&] { return measure->isVisible(); }));
                EXPECT_TRUE(info->allMeasured());
                ASSERT_EQ(info->grid.size(), first.size());
                for (int cell = 0; cell < first.size(); ++cell)
                    EXPECT_DOUBLE_EQ(measuredY(info->grid[cell], 0), first[cell]) << "cell " << cell;
                for (int signal = selectGreens; signal < selectSteps.size(); ++signal)
                    EXPECT_FALSE(*static_cast<const int*>(selectSteps.at(signal).at(0).constData()) == 30
                        && !selectSteps.at(signal).at(1).toBool());
                // The other display: its grid is unmeasured and the step says so.
                window.onWorkflowButtonPressed(eWorkflowStep(29));
                ASSERT_TRUE(waitFor([&] { return select->isVisible(); }));
                QAbstractButton* other = nullptr;
                for (QAbstractButton* button : select->findChildren<QAbstractButton*>())
                    if (button->group() && button->isVisible() && button->objectName() != info->displayName)
                        other = button;
                ASSERT_NE(other, nullptr);
                const QString measuredOn = info->displayName;
                other->click();
                ASSERT_TRUE(waitFor([&] { return info->displayName != measuredOn; }));
                EXPECT_EQ(lastGreen(selectSteps, 30), 0);
                EXPECT_FALSE(info->allMeasured());
                return;
            }

            // Judged against 10 the corners fail, against 15 they pass.
            for (const auto& [threshold, style] :
                { std::pair { 10, UniformityStyle::fail() }, std::pair { 15, UniformityStyle::pass() } }) {
                if (instrument.sceneResponse)
                    break;
                GridWidget judged(nullptr, &info->grid);
                judged.setResultKinds({ Luminance, LuminanceDifference });
                judged.luminanceThreshold = threshold;
                judged.populate();
                QFrame* corner = cellAt(judged, 2, 2);
                ASSERT_NE(corner, nullptr);
                EXPECT_EQ(corner->styleSheet(), style) << threshold;
                EXPECT_TRUE(texts(corner).contains(QStringLiteral("12%"))) << texts(corner).join('|').toStdString();
            }

            // The results step loads that file and shows each result type.
            window.onWorkflowButtonPressed(eWorkflowStep(31));
            ASSERT_TRUE(waitFor([&] { return results->isVisible(); })) << int(window.currentStep());
            EXPECT_EQ(QFileInfo(results->loadedFile()).fileName(), stored.first());
            ASSERT_NE(results->gridWidget(), nullptr);
            auto* types = results->findChild<QComboBox*>(QStringLiteral("_cbResultsType"));
            ASSERT_NE(types, nullptr);
            ASSERT_EQ(types->count(), 3);
            for (int index = 0; index < types->count(); ++index) {
                types->setCurrentIndex(index);
                ASSERT_TRUE(QMetaObject::invokeMethod(results, "on__cbResultsType_activated", Q_ARG(int, index)));
                ASSERT_NE(results->gridWidget(), nullptr);
                // The new grid shows once the queued show and its layout have run.
                ASSERT_TRUE(waitFor([&] {
                    GridWidget* shownGrid = results->gridWidget();
                    if (!shownGrid->isVisible())
                        return false;
                    const QList<QLabel*> labels = shownGrid->findChildren<QLabel*>();
                    return !labels.isEmpty() && !labels.first()->visibleRegion().isEmpty();
                }));
                QFrame* corner = cellAt(*results->gridWidget(), 0, 0);
                ASSERT_NE(corner, nullptr);
                if (index == 0 && !instrument.sceneResponse) {
                    EXPECT_EQ(corner->styleSheet(), UniformityStyle::fail()) << texts(corner).join('|').toStdString();
                }
                // Each cell reports what the scene gives there, within 1 %.
                const int kind = types->itemData(index).toInt();
                for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
                    const auto [row, column] = it.key();
                    SCOPED_TRACE(QStringLiteral("type %1 cell %2,%3").arg(kind).arg(row).arg(column).toStdString());
                    QFrame* frame = cellAt(*results->gridWidget(), row, column);
                    ASSERT_NE(frame, nullptr);
                    const QStringList shown = texts(frame);
                    const cmsCIELab lab = pageLab(it.value());
                    bool read = false;
                    if (kind == 0) {
                        // Whole candelas, as the page writes them.
                        const double luminance = valueAfter(shown, QStringLiteral("Luminance:")).toDouble(&read);
                        EXPECT_TRUE(read) << shown.join('|').toStdString();
                        EXPECT_NEAR(luminance, it.value()[1], 0.01 * it.value()[1]) << shown.join('|').toStdString();
                    } else if (row != 1 || column != 1) {
                        const bool ciede2000 = kind == 6;
                        const double deltaE
                            = valueAfter(shown, ciede2000 ? QString::fromUtf8("∆E:") : QString::fromUtf8("∆Eab:"))
                                  .toDouble(&read);
                        const double want
                            = ciede2000 ? cmsCIE2000DeltaE(&centreLab, &lab, 1, 1, 1) : cmsDeltaE(&centreLab, &lab);
                        EXPECT_TRUE(read) << shown.join('|').toStdString();
                        EXPECT_GT(want, 0.1);
                        EXPECT_NEAR(deltaE, want, 0.01 * want) << shown.join('|').toStdString();
                    }
                }
                const QStringList unreadable = unreadableCells(*results->gridWidget());
                EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join('\n').toStdString();
                savePicture(window,
                    artifactPath(pictures,
                        QStringLiteral("uniformity-results-%1.png").arg(types->itemData(index).toInt())));
            }
            EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join(QLatin1Char('|')).toStdString();
        }();
        QApplication::quit();
    };
    EXPECT_EQ(runProgram(hooks), 0);
    EXPECT_TRUE(shown);
    PromptService::setInstance(nullptr);
}

TEST(UniformityProgram, ARunFromStartIsStoredAndJudgedOnTheResultsPage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the X platform's OpenGL driver under the leak checker";
#endif
    runFromStart({ "lm3", "", false });
}

// The spectrophotometer keeps the calibration it was given on the measurement step through the
// whole run: every cell is measured.
TEST(UniformityProgram, ARunWithTheSpectrophotometerIsStoredAndJudgedOnTheResultsPage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the X platform's OpenGL driver under the leak checker";
#endif
    runFromStart({ "Spectrel", "uniformity-spectrophotometer", true });
}

// A reading the instrument cannot take leaves the run waiting at that cell; Next measures it again
// and the run goes on to its end.
TEST(UniformityProgram, AnInstrumentErrorLeavesTheSpectrophotometerRunWaitingAtTheCell)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the X platform's OpenGL driver under the leak checker";
#endif
    runFromStart({ "Spectrel", "uniformity-instrument-error", true, 3 });
}

// The first simulated run's display as it comes: its light falls off and its white drifts toward the
// corners as the scene file says, and every cell of the results reads that.
TEST(UniformityProgram, EveryCellReportsTheScenesOwnResponse)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the X platform's OpenGL driver under the leak checker";
#endif
    runFromStart({ "lm3", "uniformity-scene-response", false, -1, true });
}

// The stored run's readings stay through a second run left halfway with Escape and a look back at the
// select step; picking the other display there leaves an unmeasured grid, unticked.
TEST(UniformityProgram, TheStoredRunsReadingsStayUntilAnotherDisplayIsPicked)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the X platform's OpenGL driver under the leak checker";
#endif
    runFromStart({ "lm3", "uniformity-second-run-left", false, -1, false, true });
}

TEST(UniformityProgram, AnInstrumentErrorLeavesTheColorimeterRunWaitingAtTheCell)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the X platform's OpenGL driver under the leak checker";
#endif
    runFromStart({ "lm3", "uniformity-instrument-error", false, 3 });
}

} // namespace

// A new start of the program with the home of an earlier run, which it inherits with the
// environment: the user starts printer profiling, opens the saved workflow file with "Load
// Workflow" and creates the profile again. The printer road's test starts this program and
// compares the profile with its own.
#include "PrinterRoad.h"

TEST(PrinterWorkflowReopen, TheSavedWorkflowComesBackInANewStart)
{
    const QString workflowFile = qEnvironmentVariable("VELQUOR_E2E_WORKFLOW");
    const QString profileName = qEnvironmentVariable("VELQUOR_E2E_PROFILE_NAME");
    ASSERT_FALSE(workflowFile.isEmpty() || profileName.isEmpty()) << "started by the printer road's test";
    Customization::setInstanceForTests(new PrinterGroupEdition);
    RoadPrompts prompts;
    PromptService::setInstance(&prompts);
    ChartFiles files;
    files.workflow = workflowFile;
    FileChoiceService::setInstance(&files);

    RoadRun run;
    run.prompts = &prompts;
    // Its pictures follow the first run's.
    run.picture = 20;
    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        run.window = &window;
        QString written;
        const std::function<void()> steps[] = {
            [&] { startPrinterProfiling(run); },
            [&] { loadTheWorkflow(run, files); },
            [&] { expectTheVirtualPrintersColours(); },
            [&] { createTheProfile(run, written, profileName); },
        };
        for (const auto& step : steps) {
            step();
            if (::testing::Test::HasFatalFailure())
                break;
        }
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    EXPECT_TRUE(shown);
    FileChoiceService::setInstance(nullptr);
    PromptService::setInstance(nullptr);
}

namespace {

// The first value the workflow file gives the chart attribute.
QString chartAttribute(const QByteArray& file, const char* name)
{
    const QRegularExpression attribute(
        QStringLiteral("Name=\"%1\" Value=\"([^\"]*)\"").arg(QRegularExpression::escape(QLatin1String(name))));
    return attribute.match(QString::fromUtf8(file)).captured(1);
}

// The page of the step shown (the road) before the file is read.
void showTheStep(RoadRun& run, const char* button)
{
    click(run.window->findChild<QAbstractButton*>(QLatin1String(button)));
    ASSERT_TRUE(waitFor([&run, button] {
        return QLatin1String(button) == QLatin1String("_testChartButton") ? shown<TestChartView>(run) != nullptr
                                                                          : shown<PatchSetView>(run) != nullptr;
    })) << button;
}

// The chart of the file as the Test Chart step lays it out and the Measurement step takes it after
// "Load Workflow": the file's pages, grid and orientation; every patch where the print put it (when
// the printer road wrote down the places of its print beside the file); ticked and measurable as the
// file says it was printed.
void expectTheChartAsSaved(RoadRun& run, ChartFiles& files, const QString& path, const QString& road, bool fromMenu)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray text = file.readAll();
    const bool printed = chartAttribute(text, "TestChartPrinted") == QLatin1String("True");
    const int pages = chartAttribute(text, "NumberPatchPages").toInt();
    const int rows = chartAttribute(text, "NumberPatchRows").toInt();
    const int columns = chartAttribute(text, "NumberPatchColumns").toInt();
    const int orientation = chartAttribute(text, "PaperOrientation") == QLatin1String("Landscape") ? 1 : 0;
    ASSERT_GT(pages * rows * columns, 0) << path.toStdString();

    files.workflow = path;
    WorkflowModel* workflow = run.window->workflowModel();
    QSignalSpy loaded(workflow, &WorkflowModel::sgWorkflowLoaded);
    if (fromMenu) {
        QAction* load = run.window->menuAction(QStringLiteral("actionLoadWorkflow"));
        ASSERT_NE(load, nullptr);
        load->trigger();
    } else {
        pressBarButton(run, QStringLiteral("Load Workflow"));
    }
    ASSERT_TRUE(waitFor([&loaded] { return !loaded.isEmpty(); }, 60000));
    ASSERT_TRUE(loaded.at(0).at(0).toBool());
    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    run.prompts->boxes.clear();
    // The file was saved on the Test Chart step: it opens there.
    ASSERT_TRUE(waitFor([&run] { return shown<TestChartView>(run) != nullptr; }));
    TestChartView* page = shown<TestChartView>(run);
    TestChartModel* model = page->model();
    TestChartInfo* chart = model->testChartInfo();
    TestChartWrapper* generator = model->testChartWrapper();
    const auto layout = [](int pageCount, int rowCount, int columnCount, int turned) {
        return QStringLiteral("%1 pages of %2 x %3, %4")
            .arg(pageCount)
            .arg(rowCount)
            .arg(columnCount)
            .arg(turned == 1 ? QStringLiteral("landscape") : QStringLiteral("portrait"))
            .toStdString();
    };
    const std::string saved = layout(pages, rows, columns, orientation);
    // For its own instrument, as the page names it.
    const QString instrument = chartAttribute(text, "MeasurementDevice");
    EXPECT_EQ(allMeasurementDeviceNames().value(chart->measurementDevice()), instrument);
    EXPECT_EQ(page->form()->deviceTypeComboBox->currentText(), instrument);
    EXPECT_EQ(layout(chart->numberPatchPages(), chart->numberPatchRows(), chart->numberPatchColumns(),
                  chart->paperOrientation()),
        saved);
    EXPECT_EQ(layout(generator->getNumberOfPages(), generator->getNumberOfRows(), generator->getNumberOfColumns(),
                  generator->getPaperOrientation()),
        saved);
    // The preview is the page as it prints: landscape is wider than high.
    EXPECT_EQ(generator->getAbsolutePaperWidth() > generator->getAbsolutePaperHeight(), orientation == 1);
    EXPECT_TRUE(page->form()->_pageLabel->text().endsWith(QStringLiteral(" of %1").arg(pages)))
        << page->form()->_pageLabel->text().toStdString();
    const QString places = path + QStringLiteral(".places");
    if (QFileInfo::exists(places)) {
        QFile printedPlaces(places);
        ASSERT_TRUE(printedPlaces.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList want
            = QString::fromUtf8(printedPlaces.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The reopened layout in the scene beside the printed one, each patch's page, row and column.
        const QString check = QStringLiteral("reopened %1").arg(QFileInfo(path).completeBaseName());
        ASSERT_TRUE(generator->placeChartInScene(check));
        const QStringList got = scenePlaces(check);
        ASSERT_EQ(got.size(), want.size());
        int moved = 0;
        for (int i = 0; i < got.size(); ++i)
            moved += got[i] != want[i] ? 1 : 0;
        EXPECT_EQ(moved, 0) << "patches not where the print put them";
    }
    const auto* step = run.window->findChild<ZVGlossyButton*>(QStringLiteral("_testChartButton"));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->isGreen(), printed);
    EXPECT_EQ(model->sheetsPrinted(), printed);
    picture(run, QStringLiteral("%1-%2").arg(QFileInfo(path).completeBaseName(), road));

    // The Measurement step hosts the instrument's page, which measures a printed chart at once.
    click(run.window->findChild<QAbstractButton*>(QStringLiteral("_measurementButton")));
    ASSERT_TRUE(waitFor([&run] { return shown<MeasurementWidgetForm>(run) != nullptr; }));
    MeasurementWidgetForm* measuring = shown<MeasurementWidgetForm>(run);
    ASSERT_TRUE(waitFor([measuring] { return measuring->hostedPage() && measuring->hostedPage()->isVisible(); }));
    auto* message = measuring->hostedPage()->findChild<QLabel*>(QStringLiteral("_messageLabel"));
    ASSERT_NE(message, nullptr);
    if (printed) {
        EXPECT_NE(message->text(),
            QStringLiteral(
                "This test chart layout has not been printed yet. Please print the chart first, then measure it."));
    }
    EXPECT_EQ(layout(chart->numberPatchPages(), chart->numberPatchRows(), chart->numberPatchColumns(),
                  chart->paperOrientation()),
        saved)
        << "on the Measurement step";
    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    run.prompts->boxes.clear();
}

} // namespace

// The workflow files VELQUOR_E2E_CHARTS names (separated by ';'), each saved on the Test Chart step
// before any reading, opened one after another in a new start: first each with the Test Chart page
// shown (opened by the bar's Load Workflow), then each with the Patch Set page shown (by File > Load
// Workflow).
TEST(PrinterWorkflowReopen, TheSavedChartsComeBackAsSaved)
{
    const QStringList charts = qEnvironmentVariable("VELQUOR_E2E_CHARTS").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    ASSERT_FALSE(charts.isEmpty()) << "started by the printer road's test";
    Customization::setInstanceForTests(new PrinterGroupEdition);
    RoadPrompts prompts;
    PromptService::setInstance(&prompts);
    ChartFiles files;
    FileChoiceService::setInstance(&files);
    RoadRun run;
    run.prompts = &prompts;
    run.picture = 40;
    run.pictureSteps = QStringLiteral("reopened-");
    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        run.window = &window;
        [&] {
            startPrinterProfiling(run);
            ASSERT_NE(nextUntil<TestChartView>(run), nullptr);
            // The bar's Load Workflow, and File > Load Workflow.
            const struct {
                const char* button;
                const char* name;
                bool fromMenu;
            } roads[]
                = { { "_testChartButton", "test-chart-shown", false }, { "_patchSetButton", "patch-set-shown", true } };
            for (const auto& road : roads) {
                for (const QString& chart : charts) {
                    SCOPED_TRACE(QFileInfo(chart).fileName().toStdString() + ", opened with " + road.name);
                    showTheStep(run, road.button);
                    if (::testing::Test::HasFatalFailure())
                        return;
                    expectTheChartAsSaved(run, files, chart, QLatin1String(road.name), road.fromMenu);
                    if (::testing::Test::HasFatalFailure())
                        return;
                }
            }
        }();
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    EXPECT_TRUE(shown);
    FileChoiceService::setInstance(nullptr);
    PromptService::setInstance(nullptr);
}

// Not the test programs' shared main: that one gives each run a home of its own.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

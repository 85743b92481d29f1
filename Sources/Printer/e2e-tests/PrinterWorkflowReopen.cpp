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

// Not the test programs' shared main: that one gives each run a home of its own.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

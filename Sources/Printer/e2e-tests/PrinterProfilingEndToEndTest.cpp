// A new user profiles a CMYK printer in the real program (program_main) on the test's X server with
// the simulation on: the landing page, the patch set, the test chart laid out for the scanning table,
// the chart saved as pages (which places it in the virtual scene), the simulated table measuring it
// page by page, the lighting and profile settings, and the ICC Profile step writing the profile. The
// written profile is read back with LittleCMS and compared with a direct engine build from the same
// measurements. A second chart of 400 random values, loaded on the patch-set page, printed and
// measured the same way, holds the profile out against colprof's of the same measurements. The
// saved workflow file is opened in a new start of the program (a process of its own, as the
// program's singletons live for the process) and creates the same profile.
#include <QProcess>
#include <QScopeGuard>

#include "PrinterRoad.h"

TEST(PrinterProfilingEndToEnd, ANewUserProfilesACmykPrinterWithTheScanningTable)
{
    // The print's page files are looked for in a temporary folder of this test's own.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toUtf8());
    const auto restoreTemporary = qScopeGuard([&savedTemporary] {
        if (savedTemporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemporary);
    });
    // A print service of the test's own, its CMYK PostScript queue the default; without one the
    // chart is saved as page images instead.
    PrivateCups cups;
    QString why;
    const bool scheduler = cups.start(&why) && cups.addChartQueues(&why)
        && cups.setDefaultQueue(QLatin1String(PrivateCups::kCmykQueue), &why);
    if (!scheduler)
        std::cout << "no print scheduler: " << why.toStdString() << std::endl;

    ProgramRun::FreshHome home;
    ASSERT_TRUE(home.isValid());
    Customization::setInstanceForTests(new PrinterGroupEdition);
    RoadPrompts prompts;
    PromptService::setInstance(&prompts);
    ChartFiles files;
    ASSERT_TRUE(files.folder.isValid());
    files.workflow = files.folder.filePath(QStringLiteral("E2E.pwxf"));
    FileChoiceService::setInstance(&files);

    RoadRun run;
    run.prompts = &prompts;
    run.cups = scheduler ? &cups : nullptr;
    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        run.window = &window;
        // The scanning table beside the simulated hand-held, calibrated, on the in-process bus.
        run.table = Instruments::InstrumentClient::create("Railvo", "/sim/e2e/railvo");
        if (run.table) {
            run.table->instrument().setCalibrationStatus(1);
            run.table->instrument().setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
            run.table->instrument().plug();
        }
        // The table's late answers (the rows it scans) leave when it is ticked, as its plug-in does.
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&run] {
            if (run.table)
                run.table->tick();
        });
        ticks.start(5);
        QString title;
        QString written;
        MeasuredChart table;
        // colprof's profile of the training measurements, and the held-out chart as measured.
        QString theirs;
        MeasuredChart heldOut;
        const std::function<void()> steps[] = {
            [&] { ASSERT_NE(run.table, nullptr); },
            [&] { startPrinterProfiling(run); },
            [&] { choosePatchSet(run); },
            [&] { layOutAndPrintTheChart(run, files, title); },
            [&] { measureWithTheTable(run, title); },
            [&] { expectTheVirtualPrintersColours(); },
            [&] { table = measuredChart(); },
            [&] { saveTheMeasurements(run, files); },
            [&] { lightingAndSettings(run); },
            [&] { createTheProfile(run, written); },
            [&] { expectTheEnginesProfile(written); },
            [&] { checkWithOutsideTools(written, files.folder.path(), theirs); },
            [&] { saveTheWorkflow(run, files); },
            [&] { measureAgainWithTheHandHeld(run, files, table); },
            [&] { measureTheHeldOutChart(run, files, heldOut); },
            [&] { expectTheVirtualPrintersColours(); },
            [&] { heldOutAgainstColprof(written, theirs, heldOut); },
        };
        for (const auto& step : steps) {
            step();
            if (::testing::Test::HasFatalFailure())
                break;
        }
        run.table.reset();
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    EXPECT_TRUE(shown);
    FileChoiceService::setInstance(nullptr);
    PromptService::setInstance(nullptr);
    if (::testing::Test::HasFailure())
        return;

    // A new start of the program with the same home opens the saved workflow and creates the
    // profile again: the one the first run wrote.
    QProcess reopen;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELQUOR_E2E_WORKFLOW"), files.workflow);
    environment.insert(QStringLiteral("VELQUOR_E2E_PROFILE_NAME"), QStringLiteral("E2E CMYK reopened"));
    reopen.setProcessEnvironment(environment);
    reopen.setProcessChannelMode(QProcess::MergedChannels);
    reopen.start(QStringLiteral(VELQUOR_REOPEN_PROGRAM), QStringList());
    ASSERT_TRUE(reopen.waitForFinished(180000)) << "the new start did not end";
    EXPECT_TRUE(reopen.exitStatus() == QProcess::NormalExit && reopen.exitCode() == 0)
        << reopen.readAll().toStdString();
    const QDir profiles(WorkspaceUtilities::getUserProfilesFolder());
    const QString again = profiles.filePath(QStringLiteral("E2E CMYK reopened.icc"));
    ASSERT_TRUE(QFileInfo::exists(again)) << again.toStdString();
    EXPECT_LT(worstDifference(profiles.filePath(QStringLiteral("E2E CMYK.icc")), again), 0.001);
}

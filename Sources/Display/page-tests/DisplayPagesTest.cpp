/*
 * Checks which models a factory caches, which it makes anew at each call, and that they share one
 * set of records. The later tests drive models and views obtained from that factory and read the
 * effects back from the records, the workflow settings and the error log. The records belong to
 * each test, but the options and workflow settings are process-wide singletons, so what one test
 * sets there is still set when the next one starts. The factory's end does not delete its models,
 * so a test that wants them gone deletes them itself.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <functional>
#include <optional>

#include "DisplayAmbientPageModel.h"
#include "DisplayContrastClipTestModel.h"
#include "DisplayFlarePageModel.h"
#include "DisplayIccProfileModel.h"
#include "DisplayInstructionPageModel.h"
#include "DisplayMaxContrastPageModel.h"
#include "DisplayMeasurePreCalBrightnessModel.h"
#include "DisplayMeasurePreCalContrastModel.h"
#include "DisplayMeasureQAPatchesModel.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayMeasurementView.h"
#include "DisplayModelFactory.h"
#include "DisplayPatchSetModel.h"
#include "DisplayPatchSetView.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileOptionsModel.h"
#include "DisplayProfileOptionsView.h"
#include "DisplayProfileSettingsModel.h"
#include "DisplayProfileSettingsView.h"
#include "DisplayProjectorAngleFinderPageModel.h"
#include "DisplayQAMeasurementModel.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayQAReferenceModel.h"
#include "DisplayQAReferenceView.h"
#include "DisplayQATrendsModel.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityMeasurementModel.h"
#include "DisplayUniformityResultsModel.h"
#include "DisplayUniformitySelectModel.h"
#include "DisplayWhitePointModel.h"
#include "DisplayWorkflowModel.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "QtTestApplication.h"
#include "WorkflowSettings.h"

namespace {

// Initialised at namespace scope so that the call runs before the first test. Qt widgets cannot be
// constructed until a QApplication exists.
const auto* const application = addQtApplication<QApplication>("DisplayPages_tests");

// One set of records for a test, passed to the factory by address, so that a test can read a
// model's effect directly from here. The options are missing from the members because they are a
// singleton.
struct Records {
    DisplayMeasurementInfo measurement;
    DisplayQAReferenceInfo qaReference;
    DisplayUniformityInfo uniformity;
    // Has to stay the last member: its initializer takes the addresses of the three records above,
    // and members are destroyed in reverse order, so the factory goes before the records it points
    // at.
    DisplayModelFactory factory { DisplayProfileOptionsInfo::getInstance(), &measurement, &qaReference, &uniformity };
};

} // namespace

TEST(DisplayModelFactory, ThePreCalibrationPagesShareTheFactorysCalculators)
{
    Records records;
    DisplayModelFactory& factory = records.factory;
    // The getters return different model types; wrapping them as functions returning QObject* lets
    // one loop check them all.
    const std::function<QObject*()> cached[] = {
        [&] { return factory.getInstructionPageModel(); },
        [&] { return factory.getContrastClipTestModel(); },
        [&] { return factory.getWhitePointModel(); },
        [&] { return factory.getMaxContrastPageModel(); },
        [&] { return factory.getPreCalBrightnessModel(); },
        [&] { return factory.getPreCalContrastModel(); },
        [&] { return factory.getProjectorAngleFinderPageModel(); },
        [&] { return factory.getFlarePageModel(); },
        [&] { return factory.getAmbientPageModel(); },
    };
    for (const auto& get : cached) {
        QObject* first = get();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(get(), first);
    }
    // Both comparisons have the same right-hand side, so the clip test page and the contrast page
    // work on one calculator, and what one of them changes there the other sees.
    EXPECT_EQ(factory.getContrastClipTestModel()->calculator(), factory.preCalContrastModel());
    EXPECT_EQ(factory.getPreCalContrastModel()->calculator(), factory.preCalContrastModel());
}

TEST(DisplayModelFactory, CachedGettersKeepOneModelAndTheOthersMakeANewOne)
{
    Records records;
    DisplayModelFactory& factory = records.factory;
    // QPointer turns null when its object is deleted. The test relies on that further down, where
    // it deletes a cached model and asks for it again.
    QPointer<QObject> testPatches = factory.getMeasureTestPatchesModel();
    QPointer<QObject> qaPatches = factory.getMeasureQAPatchesModel();
    QPointer<QObject> qaMeasurement = factory.getQAMeasurementModel();
    EXPECT_EQ(testPatches, factory.getMeasureTestPatchesModel());
    EXPECT_EQ(qaPatches, factory.getMeasureQAPatchesModel());
    EXPECT_EQ(qaMeasurement, factory.getQAMeasurementModel());

    // Each creating operation twice: two models, both the caller's.
    const std::function<QObject*()> creators[] = {
        [&] { return factory.getDisplayProfileOptionsModel(); },
        [&] { return factory.getDisplayProfileSettingsModel(); },
        [&] { return factory.getDisplayPatchSetModel(); },
        [&] { return factory.createDisplayMeasurementModel(); },
        [&] { return factory.getUniformityMeasurementModel(); },
        [&] { return factory.getDisplayIccProfileModel(); },
        [&] { return factory.getQAReferenceModel(); },
        [&] { return factory.getQATrendsModel(); },
        [&] { return factory.getUniformitySelectModel(); },
        [&] { return factory.getUniformityResultsModel(); },
        [&] { return factory.getDisplayWorkflowModel(nullptr); },
    };
    // Collects both results of each creator in order, so creator number i, counted from 0, fills
    // made[2i] and made[2i + 1]. The checks below pick models by these positions, and a new
    // creator in the middle of the list would shift them.
    QList<QPointer<QObject>> made;
    for (const auto& create : creators) {
        QObject* first = create();
        QObject* second = create();
        // The first object is still alive when the second is made, so two different addresses
        // really do mean two objects.
        EXPECT_NE(first, second);
        made << first << second;
    }

    // The models share the start-up records.
    auto* options = static_cast<DisplayProfileOptionsModel*>(made[0].data());
    // The static_cast above is not checked at run time, so it is right only while the options
    // model stays the first creator.
    EXPECT_EQ(options->options(), DisplayProfileOptionsInfo::getInstance());
    EXPECT_EQ(options->measurement(), &records.measurement);
    // made[8] is the first result of creator 4, the uniformity measurement model.
    EXPECT_EQ(static_cast<DisplayUniformityMeasurementModel*>(made[8].data())->uniformityInfo(), &records.uniformity);
    // made[12] is the first result of creator 6, the QA reference model.
    EXPECT_EQ(static_cast<DisplayQAReferenceModel*>(made[12].data())->info(), &records.qaReference);
    EXPECT_EQ(factory.qaReferenceInfo(), &records.qaReference);

    // A cached model its taker deleted is made afresh rather than handed out dangling.
    delete qaMeasurement.data();
    // The check is only for a non-null result. Comparing with the old address would prove nothing,
    // since the allocator may hand out the same memory again.
    QObject* again = factory.getQAMeasurementModel();
    ASSERT_NE(again, nullptr);
    // The QPointer became null with the delete above and is pointed at the new model, so that the
    // clean-up at the end reaches it.
    qaMeasurement = again;

    // A factory that was never asked for a model has to be destructible as well. It must leave the
    // records alone, since they live in a local variable of this test.
    delete new DisplayModelFactory(
        DisplayProfileOptionsInfo::getInstance(), &records.measurement, &records.qaReference, &records.uniformity);
    // The cached models join the list too, because the factory will not delete them.
    made << testPatches << qaPatches << qaMeasurement;
    {
        // The factory's end deletes none of what it made.
        auto* shortLived = new DisplayModelFactory(
            DisplayProfileOptionsInfo::getInstance(), &records.measurement, &records.qaReference, &records.uniformity);
        // One cached and one freshly made model are watched. Either QPointer would read null after
        // the delete if the factory had taken its models along.
        QPointer<QObject> cached = shortLived->getMeasureQAPatchesModel();
        QPointer<QObject> created = shortLived->getDisplayIccProfileModel();
        delete shortLived;
        EXPECT_FALSE(cached.isNull());
        EXPECT_FALSE(created.isNull());
        made << cached << created;
    }
    // An entry whose object is already gone reads null, and deleting a null pointer does nothing,
    // so no model is deleted twice.
    for (const QPointer<QObject>& model : made)
        delete model.data();
}

TEST(DisplayWorkflowModel, KeepsTheMeasurementModelItBelongsTo)
{
    Records records;
    DisplayMeasurementModel* measurementModel = records.factory.createDisplayMeasurementModel();
    DisplayWorkflowModel* workflow = records.factory.getDisplayWorkflowModel(measurementModel);
    // The workflow model keeps the very measurement model it was given, while its options and
    // record are the ones the factory was built with.
    EXPECT_EQ(workflow->measurementModel(), measurementModel);
    EXPECT_EQ(workflow->options(), DisplayProfileOptionsInfo::getInstance());
    EXPECT_EQ(workflow->measurement(), &records.measurement);
    // The workflow model holds a pointer to the measurement model, so it goes first.
    delete workflow;
    delete measurementModel;
}

// What would deliver data answers false, or nothing, with one error line; a page button of another
// step is none of the page's business.
TEST(DisplayPageStubs, DataOperationsAnswerWithOneErrorLine)
{
    // Declared before the models and views, and therefore destroyed after them, since the models
    // point into these records.
    Records records;
    DisplayModelFactory& factory = records.factory;
    // The getters used here hand over a new model at each call, so the test takes ownership. The
    // views are declared after the models they show and the workflow model after its measurement
    // model, which makes the reverse order of destruction the right one.
    std::unique_ptr<DisplayProfileOptionsModel> optionsModel(factory.getDisplayProfileOptionsModel());
    std::unique_ptr<DisplayProfileSettingsModel> settingsModel(factory.getDisplayProfileSettingsModel());
    std::unique_ptr<DisplayPatchSetModel> patchSetModel(factory.getDisplayPatchSetModel());
    std::unique_ptr<DisplayMeasurementModel> measurementModel(factory.createDisplayMeasurementModel());
    std::unique_ptr<DisplayIccProfileModel> iccModel(factory.getDisplayIccProfileModel());
    std::unique_ptr<DisplayWorkflowModel> workflowModel(factory.getDisplayWorkflowModel(measurementModel.get()));
    DisplayProfileOptionsView options(optionsModel.get());
    DisplayProfileSettingsView settings(settingsModel.get());
    DisplayPatchSetView patchSet(patchSetModel.get(), 0);
    DisplayMeasurementView measurement(measurementModel.get(), nullptr);
    const QString file = QStringLiteral("/tmp/no-such.file");

    // The run function gives no value for an operation that returns nothing. The lines field is
    // the exact number of error lines expected, and subsystem is a text the first of them must
    // contain.
    struct Case {
        const char* name;
        std::function<std::optional<bool>()> run;
        const char* subsystem;
        int lines;
    };
    // Adapts a slot without a result to the type of the run field. The inner lambda copies the
    // function, because the parameter is gone by the time a case runs.
    auto slot = [](std::function<void()> f) {
        return [f]() -> std::optional<bool> {
            f();
            return std::nullopt;
        };
    };
    // Rows with 0 lines require silence: measurement Load on step 18, for example, must be ignored
    // without an error. Only the last row returns an answer, which must be false and come with one
    // error line naming the display workflow.
    const Case cases[] = {
        // The settings step is built: its files are tested with the step (DisplaySettingsPageTest).
        { "options file of no settings kind", slot([&] { options.onLoadInDisplayProfileOptionsPage(file); }), "", 0 },
        { "options Load on step 21", slot([&] { options.onImportButtonPressed(eWorkflowStep(21)); }), "", 0 },
        { "options Load on another step", slot([&] { options.onImportButtonPressed(eWorkflowStep(17)); }), "", 0 },
        // The profile settings step is built: its files are tested with the step (DisplaySettingsModelTest).
        { "profile settings Load on another step", slot([&] { settings.onImportButtonPressed(eWorkflowStep(18)); }), "",
            0 },
        { "profile settings Save on step 22", slot([&] { settings.onSaveButtonPressed(eWorkflowStep(22)); }), "", 0 },
        // The patch set step is built: its files are tested with the step (DisplayPatchSetStepTest).
        { "patch set Load outside display profiling", slot([&] { patchSet.onImportButtonPressed(eWorkflowStep(18)); }),
            "", 0 },
        // The measurement page is built: its files are tested with the page (run-tests).
        { "measurement Load on another step", slot([&] { measurement.onImportButtonPressed(eWorkflowStep(18)); }), "",
            0 },
        { "measurement Save on another step", slot([&] { measurement.onSaveButtonPressed(eWorkflowStep(20)); }), "",
            0 },
        // The ICC profile step is built: its build is tested with the step (DisplayIccProfileStepTest).
        { "display workflow save without its writer",
            [&] { return std::optional<bool>(workflowModel->saveWorkflow(file, {})); }, "display workflow", 1 },
    };
    for (const Case& c : cases) {
        // The watch is set up before the case runs, because the errors read from it afterwards are
        // to be the ones this case wrote.
        LogFileWatch log;
        const std::optional<bool> answer = c.run();
        // This tests whether there is an answer at all, not whether it is true; the value itself
        // is checked through the dereference.
        if (answer) {
            EXPECT_FALSE(*answer) << c.name;
        }
        const QStringList errors = log.errors();
        // An assertion rather than an expectation, because first() below must not be called on an
        // empty list.
        ASSERT_EQ(errors.size(), c.lines) << c.name << ": " << errors.join(QLatin1Char('|')).toStdString();
        if (c.lines) {
            EXPECT_TRUE(errors.first().contains(QLatin1String(c.subsystem), Qt::CaseInsensitive))
                << c.name << ": " << errors.first().toStdString();
        }
    }
}

TEST(DisplayPageStubs, WorkflowStartsReachTheModels)
{
    Records records;
    std::unique_ptr<DisplayPatchSetModel> patchSet(records.factory.getDisplayPatchSetModel());
    // Cleared first, so that the true found below can only come from the reset.
    WorkflowSettings::instance()->setNeedToClearCalibration(false);
    // Either kind of reset requests a cleared calibration, but only the argument true also
    // requests the default patches.
    patchSet->resetForWorkflowType(false);
    EXPECT_FALSE(patchSet->defaultsRequested());
    EXPECT_TRUE(WorkflowSettings::instance()->needToClearCalibration());
    patchSet->resetForWorkflowType(true);
    EXPECT_TRUE(patchSet->defaultsRequested());

    // Only a start that initializes drops the measurements and names the defaults.
    std::unique_ptr<DisplayProfileOptionsModel> options(records.factory.getDisplayProfileOptionsModel());
    ZVCT::MeasuredColorValue flare;
    records.measurement.setFlareMeasurements({ &flare });
    // A name other than the default, so that keeping it and replacing it can be told apart.
    DisplayProfileOptionsInfo::getInstance()->setSettingsName(QStringLiteral("Loaded"));
    options->initiateWorkflow(false);
    EXPECT_TRUE(records.measurement.hasFlareMeasurements());
    EXPECT_EQ(DisplayProfileOptionsInfo::getInstance()->settingsName(), QStringLiteral("Loaded"));
    options->initiateWorkflow(true);
    EXPECT_FALSE(records.measurement.hasFlareMeasurements());
    EXPECT_EQ(DisplayProfileOptionsInfo::getInstance()->settingsName(), QStringLiteral("Default Measurement"));

    // The uniformity record starts over.
    std::unique_ptr<DisplayUniformityMeasurementModel> uniformity(records.factory.getUniformityMeasurementModel());
    // Name, grid kind and grid are all moved away from their starting values, so that each check
    // after the reset shows a real change.
    records.uniformity.displayName = QStringLiteral("Studio 27");
    records.uniformity.setGridKind(2);
    records.uniformity.buildGrid(1);
    // Kind 2 gives 25 cells here. After the reset the grid has 9 and the kind is 0, so the reset
    // builds the starting grid again instead of leaving an empty one.
    ASSERT_EQ(records.uniformity.grid.size(), 25);
    uniformity->reset();
    EXPECT_EQ(records.uniformity.grid.size(), 9);
    EXPECT_EQ(records.uniformity.gridKind, 0);
    EXPECT_TRUE(records.uniformity.displayName.isEmpty());

    // The QA measurement model names the report's reference after the reference page's file.
    DisplayQAMeasurementModel* qa = records.factory.getQAMeasurementModel();
    // The name goes into the shared record exactly as given, with its suffix.
    qa->onReferenceFileSelected(QStringLiteral("Office.mxf"));
    EXPECT_EQ(records.qaReference.referenceName, QStringLiteral("Office.mxf"));
    // The factory caches this model but does not delete it at its end, so the test does.
    delete qa;
}

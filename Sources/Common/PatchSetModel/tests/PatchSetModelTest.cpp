// The printer patch-set model on the real chart-generator wrapper and colour engine.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <QFileInfo>

#include <algorithm>

#include "ChartWrapperTestSupport.h"
#include "LabColorValue.h"
#include "PatchSetModel.h"
#include "ProfilesDirectory.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkflowModel.h"

using namespace ChartWrapperTest;

namespace {

// Registered during static initialisation, so it is in place before the tests run. Googletest
// takes ownership of the object, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Device values of the "Core" group in list order.
QList<QVector<double>> coreTargets(TestChartInfo& chart)
{
    QList<QVector<double>> out;
    for (const ZVCT::Patch& patch : chart.patchGroup(QStringLiteral("Core"))) {
        ZVCT::ColorValue* target = nullptr;
        // A patch without a target colour adds an empty vector instead of being skipped, so an
        // index in the result is still the patch's index in the group.
        out.append(patch.targetColor(target) && target ? target->coordinates() : QVector<double>());
    }
    return out;
}

// Each test gets a fresh wrapper, chart and model, but the workflow type and the preview writer
// are static and outlive the fixture. The model holds the addresses of the wrapper and the chart,
// so both are declared before it and destroyed after it.
class PatchSetModelTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both values are shared by the whole process and would leak into the next test. Resetting
        // them here also covers a test that an ASSERT ends early, when its own writer would still
        // refer to locals that are gone.
        WorkflowModel::resetForTests();
        PatchSetModel::plusNPreviewProfileWriter() = engineWriter;
    }

    // Copied while the fixture is being built, before a test body can replace the writer.
    const PlusNPreviewProfileWriter engineWriter = PatchSetModel::plusNPreviewProfileWriter();

    // Sets the workflow and the chart's colour space together, because the model draws on both. It
    // generates no patches; a test does that through the model.
    void start(int workflowType, int colorSpace)
    {
        WorkflowModel::setCurrentWorkflowType(workflowType, colorSpace);
        chart.setColorSpace(colorSpace);
    }

    TestChartWrapper wrapper;
    TestChartInfo chart;
    PatchSetModel model { &wrapper, nullptr, &chart };
};

TEST_F(PatchSetModelTest, AResetTakesTheDefaultsOfTheWorkflowAndColourSpace)
{
    struct Case {
        int type;
        int space;
        int chartType;
        int inkLimit;
        bool scramble;
        int patches; // numberOfPatches afterwards
        int core; // numberOfCorePatches afterwards
    };
    const Case cases[] = {
        { 6, 1, 14, 400, false, 2033, 2033 },
        { 9, 3, 22, 600, true, 28 * 6 + 1, 28 }, // 28 steps per ink of CMYK+2 and the paper
        { 13, 0, 13, 300, false, 2033, 2033 },
        { 8, 5, 18, 800, false, 2033, 2033 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        start(c.type, c.space);
        // A correction count of 3 and, below, a colour space of -1 are stale values planted on
        // purpose: the checks pass only if the update really overwrites them.
        chart.setColorCorrectionPatchCount(3);
        // The spies are created anew for each case, so the expected count of 1 belongs to this one
        // update.
        QSignalSpy shown(&model, &PatchSetModel::sgUpdateColorPatchesView);
        QSignalSpy typed(&model, &PatchSetModel::sgWorkFlowTypeChanged);
        chart.setColorSpace(-1);
        model.updateColorSpace(true);

        EXPECT_EQ(chart.colorSpace(), c.space);
        EXPECT_EQ(chart.testChartType(), c.chartType);
        EXPECT_EQ(chart.inkLimit(), c.inkLimit);
        EXPECT_EQ(chart.colorCorrectionPatchCount(), 0);
        EXPECT_EQ(chart.scramblePatches(), c.scramble);
        // The two counts differ only for workflow 9: six ramps of 28 steps and the paper make 169
        // patches, while the core count is the 28 steps.
        EXPECT_EQ(model.numberOfPatches(), c.patches);
        EXPECT_EQ(model.numberOfCorePatches(), c.core);
        EXPECT_EQ(chart.titleString(), QStringLiteral("Chart %1 Patches").arg(chart.patchCount()));
        EXPECT_EQ(shown.count(), 1);
        EXPECT_EQ(typed.count(), 1);
    }
    // The generator follows the chart.
    EXPECT_GE(model.numberOfPages(), 1);
}

TEST_F(PatchSetModelTest, AnOptimisationBelowFiftyPatchesKeepsTheCoreGroupAndTitle)
{
    start(7, 1);
    chart.setOptimizeProfile(QStringLiteral("/nowhere/source.icc"));
    chart.setDefaultMeasurementCondition(2);
    chart.setTitleString(QStringLiteral("Kept"));
    // 49 is the largest count below the limit of fifty, so it shows the edge of the rule. The
    // profile, condition and title set above give the reset something to clear or to keep.
    model.resetPatchSet(49);
    // A fresh optimisation: no source profile, no default condition, nothing generated.
    EXPECT_TRUE(chart.optimizeProfile().isEmpty());
    EXPECT_EQ(chart.defaultMeasurementCondition(), -1);
    EXPECT_EQ(chart.testChartType(), 14);
    EXPECT_EQ(chart.colorSpace(), 1);
    EXPECT_EQ(model.numberOfCorePatches(), 0);
    // The request is remembered although no core patch was made for it.
    EXPECT_EQ(model.requestedPatchCount(), 49);

    // The reset has just cleared the profile, so it is set again to show that even with a source
    // profile a count of 49 generates nothing and does not retitle the chart with a zero count.
    chart.setOptimizeProfile(QStringLiteral("/nowhere/source.icc"));
    EXPECT_EQ(model.regeneratePatches(), 0);
    EXPECT_EQ(model.numberOfCorePatches(), 0);
    EXPECT_NE(chart.titleString(), QStringLiteral("Chart 0 Patches"));
    EXPECT_EQ(model.minimumNumberOfPatches(), 0);
}

TEST_F(PatchSetModelTest, ScramblingIsReproducibleAndMovesPatches)
{
    start(6, 1);
    model.resetPatchSet(400);
    const QList<QVector<double>> plain = coreTargets(chart);
    ASSERT_EQ(plain.size(), 400);

    model.setScramblePatches(true);
    const QList<QVector<double>> first = coreTargets(chart);
    // Passing the same value again still regenerates. The order must come out identical, which it
    // would not if the second call went on shuffling the list that the first had shuffled.
    model.setScramblePatches(true);
    const QList<QVector<double>> second = coreTargets(chart);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, plain);
    // Sorting copies of both lists removes the order from the comparison, so a lost, added or
    // duplicated patch shows up as a difference.
    QList<QVector<double>> sortedPlain = plain;
    QList<QVector<double>> sortedFirst = first;
    std::sort(sortedPlain.begin(), sortedPlain.end());
    std::sort(sortedFirst.begin(), sortedFirst.end());
    EXPECT_EQ(sortedFirst, sortedPlain) << "a shuffle loses and adds nothing";
    // The flat list follows the group.
    EXPECT_EQ(chart.patchCount(), 400);
}

TEST_F(PatchSetModelTest, SettersStoreRegenerateAndAnnounceUnlessEasyModeIsStarting)
{
    start(9, 1);
    model.resetPatchSet();
    const int requested = model.requestedPatchCount();
    // Created after the reset, so only the announcements of the setters below are counted.
    QSignalSpy shown(&model, &PatchSetModel::sgUpdateColorPatchesView);
    model.setNumberOfPatches(11);
    // In workflow 9 the number goes to the steps per ink and the requested patch count stays as it
    // was: 11 steps on 4 inks and the paper give 45 patches.
    EXPECT_EQ(chart.numLinearSteps(), 11);
    EXPECT_EQ(model.requestedPatchCount(), requested);
    EXPECT_EQ(model.numberOfPatches(), 11 * 4 + 1) << "four ink ramps and the paper";
    EXPECT_EQ(shown.count(), 1);

    start(6, 1);
    model.resetPatchSet(300);
    // Drops what the reset announced, so the two setters that follow should bring the count to
    // exactly 2.
    shown.clear();
    model.setInkLimit(100);
    EXPECT_EQ(chart.inkLimit(), 140) << "the chart's lowest limit";
    model.setDarkLightRatio(70);
    EXPECT_EQ(model.darkLightRatio(), 70);
    EXPECT_EQ(shown.count(), 2);
    EXPECT_EQ(model.numberOfCorePatches(), 300);

    // With this flag set the setter still stores, regenerates and retitles, but the count of
    // announcements stays at 2.
    model.easyModeStarting = true;
    model.setNumberOfPatches(500);
    EXPECT_EQ(model.numberOfCorePatches(), 500);
    EXPECT_EQ(chart.titleString(), QStringLiteral("Chart 500 Patches"));
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(PatchSetModelTest, EasyProfilingSetsItsCountOnlyWhileStarting)
{
    start(5, 1);
    model.applyColorSpaceDefaults();
    model.setNumberOfPatches(400);
    QSignalSpy shown(&model, &PatchSetModel::sgUpdateColorPatchesView);
    // Outside the start of easy mode the 900 is ignored and the 400 already requested is
    // generated, scrambled and announced once.
    model.initializePatchSet(900);
    EXPECT_EQ(model.requestedPatchCount(), 400) << "the count is the selection page's";
    EXPECT_EQ(model.numberOfCorePatches(), 400);
    EXPECT_TRUE(chart.scramblePatches());
    EXPECT_EQ(shown.count(), 1);

    // While starting, the same call takes the 900 over and generates it without a further
    // announcement, hence the count still at 1.
    model.easyModeStarting = true;
    model.initializePatchSet(900);
    EXPECT_EQ(model.requestedPatchCount(), 900);
    EXPECT_EQ(model.numberOfCorePatches(), 900);
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(PatchSetModelTest, OnlyNoneOrAValidResultBecomesTheLinearizationFile)
{
    start(6, 1);
    RecordedPrompts prompts;
    QSignalSpy views(&model, &PatchSetModel::sgUpdateView);
    chart.setLinearMeasurements(QStringLiteral("before"));

    EXPECT_TRUE(model.setLinearizationFile(QObject::tr("None")));
    EXPECT_EQ(model.linearizationFile(), QObject::tr("None"));
    EXPECT_TRUE(prompts.boxes().isEmpty());

    EXPECT_FALSE(model.setLinearizationFile(QStringLiteral("missing")));
    // A refused name must leave the earlier choice standing.
    EXPECT_EQ(model.linearizationFile(), QObject::tr("None"));
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes().first().title, QStringLiteral("Invalid linearization file"));
    EXPECT_EQ(prompts.boxes().first().text,
        QStringLiteral("The linearization file selected is invalid. Please recreate the linearization file for your "
                       "printer and try again."));

    // Dropped files: only ".rxf" in any case is looked at.
    model.loadLinearizationFile(QStringLiteral("/drop/press.cxf"));
    EXPECT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(views.count(), 0);
    // The upper-case suffix and the extra dot in the name still count as ".rxf", so the file is
    // tried, refused with a second prompt, and the view is updated all the same.
    model.loadLinearizationFile(QStringLiteral("/drop/press.v2.RXF"));
    EXPECT_EQ(prompts.boxes().size(), 2);
    EXPECT_EQ(views.count(), 1);
    model.selectLinearizationFile(QObject::tr("None"));
    EXPECT_EQ(views.count(), 2);
    EXPECT_EQ(prompts.boxes().size(), 2);
}

TEST_F(PatchSetModelTest, WriteProtectionIsAnnouncedWithTheLockAndStoredWhateverTheLock)
{
    chart.setLockWriteProtection(true);
    // Set directly on the chart and before the spy exists, so the single signal below comes from
    // the model's setter.
    chart.setWriteProtected(true);
    QSignalSpy spy(&model, &PatchSetModel::sgUpdateWriteProtection);
    model.setWriteProtected(false);
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the lock first and the new protection second. The lock is only reported:
    // the protection changes from true to false in spite of it.
    EXPECT_EQ(spy.first().at(0).toBool(), true);
    EXPECT_EQ(spy.first().at(1).toBool(), false);
    EXPECT_FALSE(model.writeProtected());
    EXPECT_TRUE(model.lockWriteProtection());
}

TEST_F(PatchSetModelTest, CountsAndTablesOfTheAccessors)
{
    EXPECT_EQ(model.numberOfImageColors(), 20);
    start(9, 4);
    EXPECT_EQ(model.numberOfPatches(), 0) << "nothing generated yet";

    struct MinimumCase {
        int type;
        int space;
        int minimum;
    };
    const MinimumCase minima[] = { { 5, 5, 1000 }, { 6, 4, 600 }, { 6, 1, 400 }, { 7, 2, 0 }, { 8, 1, 1400 },
        { 8, 0, 729 }, { 8, -1, 729 }, { 9, 0, 28 }, { 13, 5, 400 } };
    for (const MinimumCase& c : minima) {
        // Only the workflow changes here while the chart stays at colour space 4, so the minimum
        // has to come from the workflow's own colour space.
        WorkflowModel::setCurrentWorkflowType(c.type, c.space);
        EXPECT_EQ(model.minimumNumberOfPatches(), c.minimum) << c.type << " " << c.space;
    }

    // The index does not follow from simple ranges: 12 and 14 give 1 but 13 between them gives 0.
    // Values outside the table, such as 19 and -1, give -1.
    const int typeToIndex[][2]
        = { { 0, 0 }, { 3, 0 }, { 4, 1 }, { 12, 1 }, { 13, 0 }, { 14, 1 }, { 18, 5 }, { 19, -1 }, { -1, -1 } };
    for (const auto& c : typeToIndex)
        EXPECT_EQ(PatchSetModel::chartTypeColorSpaceIndex(c[0]), c[1]) << c[0];

    // An unknown colour space: no chart type, the chart's lowest ink limit.
    WorkflowModel::setCurrentWorkflowType(6, -1);
    model.applyColorSpaceDefaults();
    EXPECT_EQ(chart.testChartType(), -1);
    EXPECT_EQ(chart.inkLimit(), 140);

    EXPECT_FALSE(model.hasSourceProfile());
    EXPECT_FALSE(model.hasImage());
    QList<PlusNColor> inks;
    EXPECT_FALSE(model.plusNColorsFromProfile(QStringLiteral("/nowhere/p.icc"), inks));
    EXPECT_TRUE(inks.isEmpty());
    // A missing ink is returned as a colour with number -1, so callers have to test the number.
    EXPECT_EQ(model.plusNColor(5).number(), -1);
}

TEST_F(PatchSetModelTest, ExtraInkSpacesRebuildThePreviewFromPrimariesAndTheirInks)
{
    QList<ZVCT::Patch> handed;
    int handedInks = -1;
    int calls = 0;
    PatchSetModel::plusNPreviewProfileWriter() = [&](const QList<ZVCT::Patch>& patches, int inks, QString&) {
        handed = patches;
        handedInks = inks;
        ++calls;
        return true;
    };
    QSignalSpy shown(&model, &PatchSetModel::sgUpdateColorPatchesView);

    start(6, 1);
    // Colour space 1 has no extra inks, so neither the writer nor the announcement is reached even
    // though true is passed.
    model.updateDisplayColors(true);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(shown.count(), 0);

    start(6, 4);
    model.updateDisplayColors(true);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(handedInks, 3);
    // Five fixed colours come first and the three extra inks of colour space 4 follow, which makes
    // 8 patches.
    ASSERT_EQ(handed.size(), 8);
    const double fixed[5][3] = { { 95, 0, 0 }, { 60, -57, -36 }, { 53, 72, -52 }, { 94, 4, 79 }, { 5, 0, 1 } };
    for (int i = 0; i < 8; ++i) {
        ZVCT::ColorValue* target = nullptr;
        ASSERT_TRUE(handed[i].targetColor(target) && target) << i;
        const QVector<double> lab = target->coordinates();
        ASSERT_EQ(lab.size(), 3);
        // Extra inks are numbered from 1, so patch 5 is compared with ink 1 and patch 7 with ink
        // 3.
        const QVector<double> expected = i < 5 ? QVector<double> { fixed[i][0], fixed[i][1], fixed[i][2] }
                                               : model.plusNColor(i - 4).lab.coordinates();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(lab[k], expected[k], 1e-9) << i << " " << k;
    }

    // Without a writer the display colours are still recomputed, and the gap is logged.
    PatchSetModel::plusNPreviewProfileWriter() = nullptr;
    MainLogLines log;
    model.onTestChartInfoUpdated();
    // Still the one announcement from before: this path recomputes the colours without sending the
    // signal again.
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(log.contains(
        QStringLiteral("PatchSetModel::updateDisplayColors(): no extra-ink preview profile writer is installed.")));
}

TEST_F(PatchSetModelTest, AColourSpaceChangeWithoutResetKeepsTheLoadedGroups)
{
    start(6, 1);
    fillChart(chart, 12);
    chart.setTestChartType(3);
    model.onInitializePatches(false);
    QSignalSpy typed(&model, &PatchSetModel::sgWorkFlowTypeChanged);
    WorkflowModel::setCurrentWorkflowType(6, 2);
    // With false only the colour space is taken over, here 2. Chart type 3 and the 12 loaded
    // patches stay, where a reset would replace them with defaults.
    model.updateColorSpace(false);
    EXPECT_FALSE(model.initializePatches());
    EXPECT_EQ(chart.colorSpace(), 2);
    EXPECT_EQ(chart.testChartType(), 3);
    EXPECT_EQ(model.numberOfCorePatches(), 12);
    EXPECT_EQ(typed.count(), 1);

    // A chart update from another page takes the loaded count as the requested one.
    QSignalSpy views(&model, &PatchSetModel::sgUpdateView);
    model.onTestChartInfoUpdated();
    EXPECT_EQ(views.count(), 1);
    EXPECT_EQ(model.requestedPatchCount(), 12);
}

} // namespace

TEST_F(PatchSetModelTest, TheEngineWritesTheExtraInkPreviewProfile)
{
    // CMYK+2: the preview profile the swatches are shown through is written by the engine.
    start(6, 3);
    const QString path = ProfilesDirectory::instance()->cmyk2ProfilePath();
    // Any profile left by an earlier run is removed first, so a size above zero proves that this
    // call wrote the file.
    QFile::remove(path);
    MainLogLines log;
    model.updateDisplayColors(false);
    EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(QFileInfo(path).size(), 0);
}

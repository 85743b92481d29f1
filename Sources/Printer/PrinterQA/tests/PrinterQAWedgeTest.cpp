// The QA reference model's wedges (recognition, layout, pairing, masks) and the control-wedge page,
// offscreen, on the real wedge tables.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QGraphicsItem>
#include <QLabel>

#include <cmath>
#include <memory>

#include "ChartWrapperTestSupport.h"
#include "CmykColorValue.h"
#include "ColorChart.h"
#include "LabColorValue.h"
#include "MeasurementModel.h"
#include "MeasuredColorValue.h"
#include "OptionTables.h"
#include "PatchWedgeView.h"
#include "PrinterQAInfo.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "ui_PatchWedgeForm.h"

using namespace ChartWrapperTest;

namespace {

// Registration happens while the static objects are initialised, before any test runs. Google Test
// takes ownership of the environment, so nothing here may delete it; the constant exists only to
// give the call a place at namespace scope.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Creates the folder on each call, which does no harm when it is already there. The path is built
// by joining adjacent string literals, so VELQUOR_BUILD_DIR has to be defined as a quoted literal.
QString artifactPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    return QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/") + name;
}

// Each patch gets a target colour and no measured one, so what a test sees in the measured colours
// of a wedge or reference must have been added separately.
QList<ZVCT::Patch> cmykPatches(const QList<QVector<double>>& values)
{
    QList<ZVCT::Patch> patches;
    for (const QVector<double>& v : values) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(v));
        patches << patch;
    }
    return patches;
}

// A patch without a CMYK target gives an empty vector. Comparing that with four expected values
// fails the check instead of dereferencing a null pointer.
QVector<double> cmykOf(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* value = nullptr;
    return patch.targetColor(kZVColorSpaceCMYK, value) && value ? value->coordinates() : QVector<double>();
}

// Google Test builds a new fixture for each test, so a wedge chosen in one does not carry over to
// the next. The model is given the addresses of the other three members and must stay declared
// last: members are constructed in order of declaration and destroyed in reverse, so it never
// outlives what it points to.
class PrinterQAWedgeTest : public ::testing::Test {
protected:
    TestChartInfo shared;
    PrinterQAInfo info;
    TestChartWrapper wrapper;
    ReferenceQASettingsModel model { &wrapper, &shared, &info };
};

// Recognition depends on the patches, on the instrument and, for some wedges, on the order of the
// patches. The table varies one of these at a time.
TEST_F(PrinterQAWedgeTest, RecognitionTable)
{
    const QList<ZVCT::Patch> strip2009 = ReferenceQASettingsModel::wedgePatches(0);
    const QList<ZVCT::Patch> japan = ReferenceQASettingsModel::wedgePatches(11);
    const QList<ZVCT::Patch> lfp = ReferenceQASettingsModel::wedgePatches(10);
    const QList<ZVCT::Patch> wedge2013 = ReferenceQASettingsModel::wedgePatches(1);
    QList<ZVCT::Patch> otherOrder = lfp;
    // Moves the first patch behind the last of 72. The colours stay the same and only their order
    // changes, which is enough to turn the answer from type 10 into type 8.
    otherOrder.move(0, 71);
    struct Case {
        const char* what;
        QList<ZVCT::Patch> patches;
        int device;
        // The expected wedge type, with -1 for patches that are not recognised on that instrument.
        int type;
    };
    // The same patches can lead to different types: the Japan strip is 11 on device 0, 12 on
    // device 2 and unknown on device 5. The last row has 300 patches, as many as type 5, so a
    // matching count alone must not be accepted.
    const QList<Case> cases {
        { "46 patches", ReferenceQASettingsModel::wedgePatches(6), 0, 6 },
        { "2009 strip", strip2009, 5, 0 },
        { "Japan strip, hand-held", japan, 0, 11 },
        { "Japan strip, scanning table", japan, 2, 12 },
        { "Japan strip, chart reader", japan, 5, -1 },
        { "V3 in LFP order", lfp, 0, 10 },
        { "V3 in another order", otherOrder, 0, 8 },
        { "2013 wedge, hand-held", wedge2013, 3, 1 },
        { "2013 wedge, compatibility table", wedge2013, 4, -1 },
        { "2013 wedge, chart reader", wedge2013, 7, 2 },
        { "nothing known", cmykPatches({ { 1, 2, 3, 4 } }), 0, -1 },
        { "P2P25Xa", ReferenceQASettingsModel::wedgePatches(5), 5, 5 },
        { "IT8.7/4", ReferenceQASettingsModel::wedgePatches(4), 5, 4 },
        { "TC2011", ReferenceQASettingsModel::wedgePatches(3), 5, 3 },
        { "Japan proof, scanning table", ReferenceQASettingsModel::wedgePatches(13), 2, 13 },
        { "Japan proof, chart reader", ReferenceQASettingsModel::wedgePatches(14), 5, 14 },
        { "300 patches of another chart", cmykPatches(QVector<QVector<double>>(300, { 1, 2, 3, 4 }).toList()), 5, -1 },
    };
    // EXPECT lets the loop go on after a mismatch, and the streamed name tells which row of the
    // table failed.
    for (const Case& c : cases)
        EXPECT_EQ(model.identifyControlWedge(c.patches, MeasurementDevice(c.device)), c.type) << c.what;
    EXPECT_EQ(ReferenceQASettingsModel::wedgePatches(8).size(), 72);
    EXPECT_EQ(wedge2013.size(), 84);
}

// With 1617 patches the foreign chart is as large as the type 4 table, so its size does not rule
// it out and its colours have to be compared. Ten misses are logged one by one and the rest appear
// only in the total, which keeps a wrong chart from flooding the log.
TEST_F(PrinterQAWedgeTest, AForeignChartOfAProofChartsSizeLogsASummary)
{
    MainLogLines log;
    EXPECT_EQ(model.identifyControlWedge(cmykPatches(QVector<QVector<double>>(1617, { 1, 2, 3, 4 }).toList()),
                  MeasurementDevice(5)),
        -1);
    // The colon and space before the number are part of the search, so a line numbered 110 could
    // not pass for number 10.
    EXPECT_TRUE(log.contains(QStringLiteral(": 10. Control wedge patch not found in reference.")));
    EXPECT_FALSE(log.contains(QStringLiteral(": 11. Control wedge patch not found in reference.")));
    EXPECT_TRUE(log.contains(QStringLiteral(": 1617 control wedge patches not found in reference.")));
}

// The first argument is the wedge type and the second the kind of mask. A type without masks, such
// as 3, and an unknown kind, such as 5, both give an empty set.
TEST_F(PrinterQAWedgeTest, MasksOfTheJapanProofCharts)
{
    // These are positions in the patch list, counted from zero. Type 13 runs 54 patches down each
    // column over its two pages, so 647 = 11 * 54 + 53 is the last patch of column 11; 755 and 863
    // end columns 13 and 15.
    EXPECT_EQ(ReferenceQASettingsModel::patchIndexMask(13, 4), (QSet<int> { 647, 755, 863 }));
    EXPECT_TRUE(ReferenceQASettingsModel::patchIndexMask(3, 0).isEmpty());
    EXPECT_TRUE(ReferenceQASettingsModel::patchIndexMask(13, 5).isEmpty());
    EXPECT_EQ(ReferenceQASettingsModel::patchIndexMask(13, 0).size(), 35);
    EXPECT_EQ(ReferenceQASettingsModel::patchIndexMask(14, 0).size(), 41);
    EXPECT_EQ(ReferenceQASettingsModel::patchIndexMask(14, 3).size(), 22);
    EXPECT_EQ(ReferenceQASettingsModel::patchIndexMask(13, 3).size(), 22);
    // Masks of different kinds may overlap: these three positions belong to both kind 1 and kind
    // 3, so code using the masks cannot assume that a patch has a single role.
    for (int index : { 215, 323, 431 }) {
        EXPECT_TRUE(ReferenceQASettingsModel::patchIndexMask(13, 1).contains(index));
        EXPECT_TRUE(ReferenceQASettingsModel::patchIndexMask(13, 3).contains(index));
    }
}

// Matching works by target colour and writes the reference's measured values into the wedge passed
// in. Each reference patch carries its own index as its L value, so the value found in the wedge
// afterwards tells which reference patch was taken.
TEST_F(PrinterQAWedgeTest, PairingToleratesRoundingAndTakesTheFirstOccurrence)
{
    MainLogLines log;
    QList<ZVCT::Patch> wedge = ReferenceQASettingsModel::wedgePatches(1);
    // The reference writes 66.1 where the wedge has 66.12, and holds paper white twice.
    QList<ZVCT::Patch> reference;
    for (int i = 0; i < wedge.size(); ++i) {
        // Rounding to one decimal moves 66.12 to 66.1, a difference of 0.02 that the match must
        // still accept. An exact comparison would miss such patches.
        QVector<double> cmyk = cmykOf(wedge[i]);
        for (double& v : cmyk)
            v = std::round(v * 10) / 10;
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
        patch.addMeasuredColor(eIlluminationM1, new ZVCT::LabColorValue(double(i), 0, 0, kZVIlluminantD50, kZVObserver2Degree));
        reference << patch;
    }
    // Appended behind the 84 regular patches with an L of 99. If a later duplicate won, the check
    // below would read 99 instead of 43.
    ZVCT::Patch secondWhite;
    secondWhite.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 0, 0, 0, 0 }));
    secondWhite.addMeasuredColor(eIlluminationM1, new ZVCT::LabColorValue(99, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    reference << secondWhite;
    // A fatal check, because the lines below read the colours that a successful match leaves in
    // the wedge.
    ASSERT_TRUE(model.matchWedgeToReference(wedge, reference));
    const int white = 43; // 0/0/0/0 in the 2013 wedge
    ASSERT_EQ(cmykOf(wedge[white]), (QVector<double> { 0, 0, 0, 0 }));
    ZVCT::MeasuredColorValue* measured = nullptr;
    ASSERT_TRUE(wedge[white].measuredColorByIndex(0, measured) && measured);
    ZVCT::ColorValue* lab = nullptr;
    ASSERT_TRUE(measured->colorValue(kZVColorSpaceLab, lab) && lab);
    EXPECT_DOUBLE_EQ(lab->coordinates().value(0), double(white)) << "the first occurrence";

    // Misses are counted in the lines; a 45-patch wedge is too small.
    QList<ZVCT::Patch> partial = reference.mid(0, 82);
    // A fresh copy is needed, since the first wedge already holds measured colours from the match
    // above. The shortened reference ends before patches 82 and 83, which accounts for the two
    // numbered misses expected in the log.
    QList<ZVCT::Patch> again = ReferenceQASettingsModel::wedgePatches(1);
    EXPECT_FALSE(model.matchWedgeToReference(again, partial));
    EXPECT_TRUE(log.contains(QStringLiteral(": 1. Control wedge patch not found in reference.")));
    EXPECT_TRUE(log.contains(QStringLiteral(": 2. Control wedge patch not found in reference.")));
    // One patch below the minimum of 46. The reference passed with it is the full one, so the
    // refusal comes from the size and not from a missing colour.
    QList<ZVCT::Patch> small = again.mid(0, 45);
    EXPECT_FALSE(model.matchWedgeToReference(small, reference));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Control wedge (45 patches) is smaller than the minimum required (46 patches).")));
}

// The reference side holds the reference's values only: a wedge measured in a condition the
// reference lacks is never judged against itself, and choosing a condition before a reference is
// paired hands nothing to judge.
TEST_F(PrinterQAWedgeTest, TheReferenceSideHoldsOnlyTheReferencesValues)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("Reference.mxf"));
    {
        // The file stays empty and only has to exist, because the reference patches are put on the
        // chart directly further down. The inner scope closes it before the model is asked to load
        // it.
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::WriteOnly));
    }
    // Has to come before the reference is filled, because choosing a wedge empties the reference
    // chart.
    model.setControlWedgeType(8, false);
    PatchList_t measured = model.wedgeChart()->patches();
    QList<ZVCT::Patch> reference = ReferenceQASettingsModel::wedgePatches(8);
    ASSERT_EQ(measured.size(), reference.size());
    for (int i = 0; i < measured.size(); ++i) {
        measured[i].addMeasuredColor(
            eIlluminationM2, new ZVCT::LabColorValue(40 + 0.5 * i, 1, 1, kZVIlluminantD50, kZVObserver2Degree));
        reference[i].addMeasuredColor(
            eIlluminationM0, new ZVCT::LabColorValue(60, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    }
    QList<QList<ZVCT::Patch>> judged;
    QList<int> conditions;
    // Records what is handed over for judging at each emission. The patches are copied, so later
    // changes to the model's charts do not alter what was recorded.
    QObject::connect(&model, &ReferenceQASettingsModel::sgQAReferenceFileSelected, [&](const TestChartInfo& chart) {
        judged << chart.patchListCopy();
        conditions << chart.selectedMeasurementCondition();
    });

    model.onControlWedgeMeasurementDropped(ControlWedgeType(8), measured);
    // No reference has been loaded at this point, so the choice of a condition must not emit
    // anything, even though a measurement is present.
    model.setActiveIllumination(eIlluminationM0);
    EXPECT_TRUE(judged.isEmpty()) << "the measurement was handed over as its own reference";

    model.referenceChart()->setPatches(reference, QStringLiteral("Core"));
    model.referenceChart()->setSelectedMeasurementCondition(eIlluminationM0);
    // Loading pairs the wedge and emits once; choosing the condition again below emits a second
    // time. That makes the two records expected afterwards.
    ASSERT_TRUE(model.loadReferenceFile(file));
    // Chosen again on the page: paired again, from the reference.
    model.setActiveIllumination(eIlluminationM0);
    ASSERT_EQ(judged.size(), 2);
    for (int k = 0; k < judged.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(conditions[k], int(eIlluminationM0));
        ASSERT_EQ(judged[k].size(), reference.size());
        for (const ZVCT::Patch& patch : judged[k]) {
            // The list must be exactly M0. An M2 entry left on a patch would mean that the wedge's
            // own measurement had reached the reference side.
            ASSERT_EQ(patch.mConditionList(), ZVCT::IlluminationModeList { eIlluminationM0 });
            ZVCT::MeasuredColorValue* value = nullptr;
            ZVCT::ColorValue* lab = nullptr;
            ASSERT_TRUE(patch.measuredColor(eIlluminationM0, value) && value);
            ASSERT_TRUE(value->colorValue(kZVColorSpaceLab, lab) && lab);
            EXPECT_DOUBLE_EQ(lab->coordinates().value(0), 60.0);
        }
    }
    // The measurement stays as measured.
    ASSERT_EQ(info.controlWedgePatches.size(), measured.size());
    EXPECT_EQ(info.controlWedgePatches.first().mConditionList(), ZVCT::IlluminationModeList { eIlluminationM2 });
}

TEST_F(PrinterQAWedgeTest, ChoosingAWedgeLaysOutBothChartsAndEmptiesTheReference)
{
    int resets = 0;
    QObject::connect(&model, &ReferenceQASettingsModel::sgResetReferenceChart, [&] { ++resets; });
    // One patch is put in first, so that the count of zero checked later proves the chart was
    // emptied and not just unused.
    model.referenceChart()->setPatches(cmykPatches({ { 0, 0, 0, 0 } }), QStringLiteral("Core"));
    // With false the instrument is set to the one belonging to the wedge, here device 0. With
    // true, as used for type 12 below, the instrument already chosen is kept.
    model.setControlWedgeType(8, false);
    EXPECT_EQ(info.controlWedgeType, 8);
    EXPECT_EQ(model.wedgeChart()->patchCount(), 72);
    EXPECT_EQ(shared.patchCount(), 72);
    EXPECT_EQ(shared.numberPatchRows(), 3);
    EXPECT_EQ(shared.numberPatchColumns(), 24);
    EXPECT_EQ(shared.measurementDevice(), 0);
    // Column by column: patch k in row k mod 3, column k div 3.
    EXPECT_EQ(model.wedgeChart()->patches().at(4).location().row, 1);
    EXPECT_EQ(model.wedgeChart()->patches().at(4).location().column, 1);
    EXPECT_EQ(model.referenceChart()->patchCount(), 0);
    EXPECT_EQ(resets, 1);

    shared.setMeasurementDevice(3);
    model.setControlWedgeType(12, true);
    EXPECT_EQ(shared.measurementDevice(), 3) << "the instrument kept";
    // Type 6 can be recognised but is not laid out here: the wedge chart ends up empty. The reset
    // signal is still sent, so listeners drop the old reference, whereas -1 sends nothing.
    model.setControlWedgeType(6, false);
    EXPECT_EQ(model.wedgeChart()->patchCount(), 0);
    EXPECT_EQ(resets, 3);
    model.setControlWedgeType(-1, false);
    EXPECT_EQ(resets, 3) << "no wedge: nothing emitted";
    MainLogLines log;
    model.setControlWedgeType(4, false);
    EXPECT_EQ(resets, 4);
    EXPECT_FALSE(log.contains(QStringLiteral("is not available"))) << log.added().toStdString();
}

// The sheet-fed charts and the Japan Color proof charts: their tables and layouts.
TEST_F(PrinterQAWedgeTest, SheetFedAndProofChartsLayOutFromTheirTables)
{
    struct Case {
        int type;
        int patches;
        QVector<double> first;
        QVector<double> last;
        int rows;
        int columns;
        int pages;
        int device;
    };
    // Rows times columns times pages gives the patch count in each row, for example 27 * 31 * 2 =
    // 1674 and 35 * 24 * 2 = 1680. Rows are counted per page, while columns are the same on both
    // pages.
    const QList<Case> cases {
        { 3, 1650, { 0, 0, 0, 0 }, { 100, 80, 80, 0 }, 50, 33, 1, 5 },
        { 4, 1617, { 0, 0, 0, 0 }, { 100, 100, 0, 10 }, 49, 33, 1, 5 },
        { 5, 300, { 4, 0, 0, 0 }, { 100, 100, 100, 100 }, 25, 12, 1, 5 },
        { 13, 1674, { 30, 55, 85, 0 }, { 0, 0, 0, 0 }, 27, 31, 2, 2 },
        { 14, 1680, { 0, 40, 70, 10 }, { 0, 0, 0, 0 }, 35, 24, 2, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A new log for each chart, so that a message about one type cannot be charged to the
        // next.
        MainLogLines log;
        model.setControlWedgeType(c.type, false);
        EXPECT_FALSE(log.contains(QStringLiteral("is not available"))) << log.added().toStdString();
        const QList<ZVCT::Patch>& patches = model.wedgeChart()->patches();
        // Fatal, because first(), last() and the positions read below need a filled list.
        ASSERT_EQ(patches.size(), c.patches);
        EXPECT_EQ(cmykOf(patches.first()), c.first);
        EXPECT_EQ(cmykOf(patches.last()), c.last);
        EXPECT_EQ(shared.patchCount(), c.patches);
        EXPECT_EQ(shared.numberPatchRows(), c.rows);
        EXPECT_EQ(shared.numberPatchColumns(), c.columns);
        EXPECT_EQ(shared.numberPatchPages(), c.pages);
        EXPECT_EQ(shared.measurementDevice(), c.device);
        // Down the columns; the proof charts' lines run on to the second page.
        const int lines = c.pages == 1 ? c.rows : c.patches / c.columns;
        // The patch one column and one row in from the start. For type 3 that is index 51, after a
        // column of 50; for type 13 a column runs on for 54 patches over both pages, so it is
        // index 55. Index 27 is then the first patch of page 2.
        const ZVCT::Patch& probe = patches.at(lines + 1);
        EXPECT_EQ(probe.location().column, 1);
        EXPECT_EQ(probe.location().row, 1);
        EXPECT_EQ(probe.location().page, 1);
        if (c.pages == 2) {
            EXPECT_EQ(patches.at(c.rows).location().page, 2);
            EXPECT_EQ(patches.at(c.rows).location().row, 0);
        }
    }
}

TEST_F(PrinterQAWedgeTest, ThePrintersGeometriesOfTheSheetFedCharts)
{
    const ChartGeometry p2p = ReferenceQASettingsModel::wedgeGeometry(5);
    EXPECT_EQ(p2p.numberOfRows, 25);
    EXPECT_EQ(p2p.numberOfColumns, 12);
    EXPECT_FLOAT_EQ(p2p.patchSizeX, 7.5f);
    EXPECT_FLOAT_EQ(p2p.patchSizeY, 9.f);
    EXPECT_FLOAT_EQ(p2p.chartSizeX, 132.6f);
    EXPECT_FLOAT_EQ(p2p.distancePaperEdgeToBar, 34.8f);
    EXPECT_FLOAT_EQ(p2p.markerPatchDistance, 18.5f);
    EXPECT_EQ(ReferenceQASettingsModel::wedgeGeometry(3).numberOfRows, 50);
    EXPECT_EQ(ReferenceQASettingsModel::wedgeGeometry(4).numberOfRows, 49);
    EXPECT_FLOAT_EQ(ReferenceQASettingsModel::wedgeGeometry(4).markersDistance, 209.f);
    // The TC2011 and IT8.7/4 files carry no geometry line.
    ChartGeometry none;
    // The geometry is an output argument, and a table without a geometry line must leave it marked
    // as not present. The ":/" path is read from the Qt resources, which have to be linked into
    // the test program.
    EXPECT_EQ(ReferenceQASettingsModel::loadReferenceTable(
                  QStringLiteral(":/q5g2style/printerqa/IT874R.txt"), none).size(), 1617);
    EXPECT_FALSE(none.isPresent());
}

TEST_F(PrinterQAWedgeTest, TheJapanProofTablesHoldTheirInvariants)
{
    const QVector<double> white { 0, 0, 0, 0 };
    for (int type : { 13, 14 }) {
        SCOPED_TRACE(type);
        const QList<ZVCT::Patch> table = ReferenceQASettingsModel::wedgePatches(type);
        ASSERT_FALSE(table.isEmpty());
        for (int kind : { 0, 1 })
            for (int index : ReferenceQASettingsModel::patchIndexMask(type, kind))
                EXPECT_EQ(cmykOf(table.at(index)), white) << index;
        for (int index : ReferenceQASettingsModel::patchIndexMask(type, 2))
            EXPECT_EQ(cmykOf(table.at(index)), (QVector<double> { 100, 100, 100, 0 }));
        // Listed as cyan, magenta, yellow to suit the three checks below. For type 13 the
        // positions are those of mask kind 4, in descending order.
        const QList<int> primaries = type == 13 ? QList<int> { 863, 755, 647 } : QList<int> { 1663, 1665, 1667 };
        EXPECT_EQ(cmykOf(table.at(primaries[0])), (QVector<double> { 100, 0, 0, 0 }));
        EXPECT_EQ(cmykOf(table.at(primaries[1])), (QVector<double> { 0, 100, 0, 0 }));
        EXPECT_EQ(cmykOf(table.at(primaries[2])), (QVector<double> { 0, 0, 100, 0 }));
        QSet<QString> distinct;
        for (const ZVCT::Patch& patch : table) {
            QStringList parts;
            for (double v : cmykOf(patch))
                parts << QString::number(v);
            // The four values are joined into a key such as "100/0/0/0", so equal colours fall
            // together in the set. Both tables hold 1593 different colours: 81 of the 1674 patches
            // of type 13 are repeats, and 87 of the 1680 of type 14.
            distinct << parts.join(QLatin1Char('/'));
        }
        EXPECT_EQ(distinct.size(), 1593);
    }
    // The fillers are left out of the match: a proof chart whose fillers were measured as anything
    // is still recognised.
    QList<ZVCT::Patch> measured = ReferenceQASettingsModel::wedgePatches(14);
    for (int index : ReferenceQASettingsModel::patchIndexMask(14, 0))
        measured[index] = cmykPatches({ { 1, 2, 3, 4 } }).first();
    EXPECT_EQ(model.identifyControlWedge(measured, MeasurementDevice(5)), 14);
    // Patch 0 is 0/40/70/10 in the table and so not one of the white fillers. A single wrong patch
    // outside the mask is enough for the chart to be refused.
    measured[0] = cmykPatches({ { 1, 2, 3, 4 } }).first();
    EXPECT_EQ(model.identifyControlWedge(measured, MeasurementDevice(5)), -1);
}

TEST(ReferenceTableFiles, BrokenFilesReadAsNoTable)
{
    // The tables are read by the program's CGATS reader: NUMBER_OF_SETS rows are read, each with the
    // fields of the format line.
    const auto table = [](int sets, const char* rows) {
        // The announced number of sets and the rows are passed separately, so that a case can make
        // them disagree.
        return QByteArray("CGATS.17\nNUMBER_OF_FIELDS 6\nBEGIN_DATA_FORMAT\nSampleID SAMPLE_NAME CMYK_C CMYK_M CMYK_Y "
                          "CMYK_K\nEND_DATA_FORMAT\nNUMBER_OF_SETS ")
            + QByteArray::number(sets) + "\nBEGIN_DATA\n" + rows + "END_DATA\n";
    };
    const struct {
        const char* what;
        QByteArray text;
        // Zero means that the whole table is refused. Two good rows under an announced count of
        // three give no patches at all, not two.
        int patches;
    } cases[] = {
        { "whole", table(2, "1 A1 10 20 30 40\n2 A2 0 0 0 0\n"), 2 },
        { "fewer rows than announced", table(3, "1 A1 10 20 30 40\n2 A2 0 0 0 0\n"), 0 },
        { "cut before END_DATA", table(2, "1 A1 10 20 30 40\n").replace("END_DATA\n", ""), 0 },
        { "a value missing", table(2, "1 A1 10 20 30\n2 A2 0 0 0 0\n"), 0 },
        { "not a number", table(1, "1 A1 10 x 30 40\n"), 0 },
        { "not finite", table(1, "1 A1 10 nan 30 40\n"), 0 },
        // The reader numbers rows without an id field itself; the values are what the table needs.
        { "no sample id",
            "BEGIN_DATA_FORMAT\nSAMPLE_NAME CMYK_C CMYK_M CMYK_Y CMYK_K\nEND_DATA_FORMAT\nNUMBER_OF_SETS 1\n"
            "BEGIN_DATA\nA1 1 2 3 4\nEND_DATA\n",
            1 },
        { "no CMYK",
            "BEGIN_DATA_FORMAT\nSAMPLE_ID LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\n"
            "1 50 0 0\nEND_DATA\n",
            0 },
        { "RGB targets",
            "BEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\n"
            "1 10 20 30\nEND_DATA\n",
            0 },
        { "lone carriage returns", table(1, "1 A1 10 20 30 40\n").replace('\n', '\r'), 0 },
        { "no data format", "CGATS.17\nNUMBER_OF_SETS 1\nBEGIN_DATA\n1 A1 10 20 30 40\nEND_DATA\n", 0 },
        { "empty", "", 0 },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("table.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        // Closing flushes the buffered text to disk; the loader opens the file by its path and
        // could otherwise find it incomplete. All cases reuse that path, hence the truncation on
        // opening.
        file.close();
        ChartGeometry geometry;
        EXPECT_EQ(ReferenceQASettingsModel::loadReferenceTable(path, geometry).size(), c.patches) << c.what;
        EXPECT_FALSE(geometry.isPresent()) << c.what;
    }
    // A missing file is reported in the same way as a broken one, by an empty table.
    ChartGeometry geometry;
    EXPECT_TRUE(ReferenceQASettingsModel::loadReferenceTable(dir.filePath(QStringLiteral("missing.txt")), geometry)
                    .isEmpty());
}

TEST(ReferenceTableFiles, TheValuesAndTheInfoLineComeInFileOrder)
{
    // The sample ids run 3, 1, 2, so sorting by id anywhere in the loader would show up as a
    // different order of values.
    const QByteArray text = "CGATS.17\nSheetra_INFO NumberOfRows=1 NumberOfColumns=3 PatchSizeX=7.5 ChartSizeX=132.6\n"
                            "NUMBER_OF_FIELDS 6\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME CMYK_C CMYK_M CMYK_Y CMYK_K\n"
                            "END_DATA_FORMAT\nNUMBER_OF_SETS 3\nBEGIN_DATA\n3 A3 0 0 0 100\n1 A1 66.12 0 0 0\n"
                            "2 A2 0 50 0 0\nEND_DATA\n";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("table.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    ChartGeometry geometry;
    const QList<QVector<double>> table = ReferenceQASettingsModel::loadReferenceTable(path, geometry);
    EXPECT_EQ(table, (QList<QVector<double>> { { 0, 0, 0, 100 }, { 66.12, 0, 0, 0 }, { 0, 50, 0, 0 } }));
    EXPECT_EQ(geometry.numberOfRows, 1);
    EXPECT_EQ(geometry.numberOfColumns, 3);
    EXPECT_FLOAT_EQ(geometry.patchSizeX, 7.5f);
    EXPECT_FLOAT_EQ(geometry.chartSizeX, 132.6f);
}

// The slots are called directly, as the page would be driven by a user, and the signals are
// collected as text: "7:0" stands for step 7 not being green.
TEST_F(PrinterQAWedgeTest, TheWedgePageShowsTheChosenWedge)
{
    PatchWedgeView page(&model, nullptr, nullptr);
    QStringList steps;
    QStringList meta;
    QObject::connect(&page, &PatchWedgeView::sgWorkflowStepSetGreen,
        [&](eWorkflowStep step, bool on) { steps << QStringLiteral("%1:%2").arg(int(step)).arg(on); });
    QObject::connect(&page, &PatchWedgeView::sgUpdateMetaInfo, [&](const QString& text) { meta << text; });
    page.reset();
    // Nothing is printed yet: the wedge's step waits for its print.
    EXPECT_EQ(steps, (QStringList { "7:0", "8:0", "9:0" }));
    page.fillControlWedgeTypes();
    QComboBox* box = page.form()->_controlWedgeComboBox;
    ASSERT_EQ(box->count(), 13);
    QList<int> types;
    for (int i = 0; i < box->count(); ++i)
        types << box->itemData(i).toInt();
    // Types 6 and 7 are not offered, so from there on the position in the box and the type differ:
    // type 8 sits at index 6. The type has to be read from the item data and never from the index.
    EXPECT_EQ(types, (QList<int> { 0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14 }));

    // A 54-patch wedge: side 7, cell 1250, rows of 8.
    steps.clear();
    const int strip = page.indexOfType(0);
    // Setting the index in code does not emit the activated signal of QComboBox, so the slot is
    // called by hand on the next line.
    box->setCurrentIndex(strip);
    page.on__controlWedgeComboBox_activated(strip);
    EXPECT_EQ(steps, (QStringList { "7:0", "8:0", "9:0" }));
    EXPECT_EQ(meta.last(), QStringLiteral("54"));
    // Each patch is one scene item. With 8 to a row, 54 patches fill six rows and put 6 in a
    // seventh, so x goes up to 7 * 1250 and the last row starts at 6 * 1250.
    const QList<QGraphicsItem*> items = page.scene()->items();
    ASSERT_EQ(items.size(), 54);
    qreal lastRow = 0;
    for (QGraphicsItem* item : items) {
        EXPECT_EQ(int(item->pos().x()) % 1250, 0);
        EXPECT_LE(item->pos().x(), 7 * 1250);
        lastRow = std::max(lastRow, item->pos().y());
    }
    EXPECT_EQ(lastRow, 6 * 1250) << "7 rows, the last holding 6";
    EXPECT_TRUE(shared.isControlWedge());
    EXPECT_EQ(shared.titleString(), controlWedgeNames().value(0));

    // The same wedge again changes nothing but the flag.
    steps.clear();
    // Cleared so that the check can tell that choosing the wedge sets the flag again, even when
    // the type is unchanged and no step signal is sent.
    shared.setControlWedge(false);
    page.on__controlWedgeComboBox_activated(strip);
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(shared.isControlWedge());

    // A dropped layout keeps the instrument.
    const int aed = page.indexOfType(8);
    page.on__controlWedgeComboBox_activated(aed);
    ASSERT_EQ(page.scene()->items().size(), 72);
    // Set after the wedge was chosen from the box, because that choice may replace the instrument.
    // The drop that follows must leave the 3 in place.
    shared.setMeasurementDevice(3);
    info.controlWedgeType = 9;
    // The drop carries a wedge type but no patches, and the page still has to switch its selection
    // to type 9.
    PatchList_t none;
    page.onControlWedgeDropped(ControlWedgeType(9), none);
    EXPECT_EQ(page.selectedWedgeType(), 9);
    EXPECT_EQ(shared.measurementDevice(), 3);

    page.on__controlWedgeComboBox_activated(aed);
    page.resize(900, 600);
    page.show();
    // Lets the pending show, layout and paint events run before the page is grabbed.
    QCoreApplication::processEvents();
    const QImage picture = page.grab().toImage();
    // The grabbed image is measured in device pixels, so the sizes are equal at a device pixel
    // ratio of 1.
    EXPECT_EQ(picture.size(), page.size());
    picture.save(artifactPath(QStringLiteral("printer-qa-wedge-page.png")));
}

} // namespace

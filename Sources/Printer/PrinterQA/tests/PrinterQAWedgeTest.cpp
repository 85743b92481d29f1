// The QA reference model's wedges (recognition, layout, pairing, masks) and the control-wedge page,
// offscreen, on the real wedge tables.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QGraphicsItem>
#include <QLabel>

#include <cmath>
#include <memory>

#include "ChartWrapperTestSupport.h"
#include "CmykColorValue.h"
#include "ColorChart.h"
#include "LabColorValue.h"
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

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

QString artifactPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    return QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/") + name;
}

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

QVector<double> cmykOf(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* value = nullptr;
    return patch.targetColor(kZVColorSpaceCMYK, value) && value ? value->coordinates() : QVector<double>();
}

class PrinterQAWedgeTest : public ::testing::Test {
protected:
    TestChartInfo shared;
    PrinterQAInfo info;
    TestChartWrapper wrapper;
    ReferenceQASettingsModel model { &wrapper, &shared, &info };
};

TEST_F(PrinterQAWedgeTest, RecognitionTable)
{
    const QList<ZVCT::Patch> strip2009 = ReferenceQASettingsModel::wedgePatches(0);
    const QList<ZVCT::Patch> japan = ReferenceQASettingsModel::wedgePatches(11);
    const QList<ZVCT::Patch> lfp = ReferenceQASettingsModel::wedgePatches(10);
    const QList<ZVCT::Patch> wedge2013 = ReferenceQASettingsModel::wedgePatches(1);
    QList<ZVCT::Patch> otherOrder = lfp;
    otherOrder.move(0, 71);
    struct Case {
        const char* what;
        QList<ZVCT::Patch> patches;
        int device;
        int type;
    };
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.identifyControlWedge(c.patches, MeasurementDevice(c.device)), c.type) << c.what;
    EXPECT_EQ(ReferenceQASettingsModel::wedgePatches(8).size(), 72);
    EXPECT_EQ(wedge2013.size(), 84);
}

TEST_F(PrinterQAWedgeTest, MasksOfTheJapanProofCharts)
{
    EXPECT_EQ(ReferenceQASettingsModel::patchIndexMask(13, 4), (QSet<int> { 647, 755, 863 }));
    EXPECT_TRUE(ReferenceQASettingsModel::patchIndexMask(3, 0).isEmpty());
    EXPECT_TRUE(ReferenceQASettingsModel::patchIndexMask(13, 5).isEmpty());
    EXPECT_EQ(ReferenceQASettingsModel::patchIndexMask(13, 0).size(), 35);
    EXPECT_EQ(ReferenceQASettingsModel::patchIndexMask(14, 0).size(), 41);
    EXPECT_EQ(ReferenceQASettingsModel::patchIndexMask(14, 3).size(), 22);
    EXPECT_EQ(ReferenceQASettingsModel::patchIndexMask(13, 3).size(), 22);
    for (int index : { 215, 323, 431 }) {
        EXPECT_TRUE(ReferenceQASettingsModel::patchIndexMask(13, 1).contains(index));
        EXPECT_TRUE(ReferenceQASettingsModel::patchIndexMask(13, 3).contains(index));
    }
}

TEST_F(PrinterQAWedgeTest, PairingToleratesRoundingAndTakesTheFirstOccurrence)
{
    MainLogLines log;
    QList<ZVCT::Patch> wedge = ReferenceQASettingsModel::wedgePatches(1);
    // The reference writes 66.1 where the wedge has 66.12, and holds paper white twice.
    QList<ZVCT::Patch> reference;
    for (int i = 0; i < wedge.size(); ++i) {
        QVector<double> cmyk = cmykOf(wedge[i]);
        for (double& v : cmyk)
            v = std::round(v * 10) / 10;
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
        patch.addMeasuredColor(eIlluminationM1, new ZVCT::LabColorValue(double(i), 0, 0, kZVIlluminantD50, kZVObserver2Degree));
        reference << patch;
    }
    ZVCT::Patch secondWhite;
    secondWhite.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 0, 0, 0, 0 }));
    secondWhite.addMeasuredColor(eIlluminationM1, new ZVCT::LabColorValue(99, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    reference << secondWhite;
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
    QList<ZVCT::Patch> again = ReferenceQASettingsModel::wedgePatches(1);
    EXPECT_FALSE(model.matchWedgeToReference(again, partial));
    EXPECT_TRUE(log.contains(QStringLiteral(": 1. Control wedge patch not found in reference.")));
    EXPECT_TRUE(log.contains(QStringLiteral(": 2. Control wedge patch not found in reference.")));
    QList<ZVCT::Patch> small = again.mid(0, 45);
    EXPECT_FALSE(model.matchWedgeToReference(small, reference));
    EXPECT_TRUE(log.contains(QStringLiteral("Control wedge (45 patches) is smaller than the minimum required (46 patches).")));
}

TEST_F(PrinterQAWedgeTest, ChoosingAWedgeLaysOutBothChartsAndEmptiesTheReference)
{
    int resets = 0;
    QObject::connect(&model, &ReferenceQASettingsModel::sgResetReferenceChart, [&] { ++resets; });
    model.referenceChart()->setPatches(cmykPatches({ { 0, 0, 0, 0 } }), QStringLiteral("Core"));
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
    model.setControlWedgeType(6, false);
    EXPECT_EQ(model.wedgeChart()->patchCount(), 0);
    EXPECT_EQ(resets, 3);
    model.setControlWedgeType(-1, false);
    EXPECT_EQ(resets, 3) << "no wedge: nothing emitted";
    MainLogLines log;
    model.setControlWedgeType(4, false);
    EXPECT_EQ(resets, 3);
    EXPECT_TRUE(log.contains(QStringLiteral("The control wedge 4 is not available")));
}

TEST_F(PrinterQAWedgeTest, TheWedgePageShowsTheChosenWedge)
{
    PatchWedgeView page(&model, nullptr, nullptr);
    QStringList steps;
    QStringList meta;
    QObject::connect(&page, &PatchWedgeView::sgWorkflowStepSetGreen,
        [&](eWorkflowStep step, bool on) { steps << QStringLiteral("%1:%2").arg(int(step)).arg(on); });
    QObject::connect(&page, &PatchWedgeView::sgUpdateMetaInfo, [&](const QString& text) { meta << text; });
    page.reset();
    EXPECT_EQ(steps, (QStringList { "7:1", "8:0", "9:0" }));
    page.fillControlWedgeTypes();
    QComboBox* box = page.form()->_controlWedgeComboBox;
    ASSERT_EQ(box->count(), 13);
    QList<int> types;
    for (int i = 0; i < box->count(); ++i)
        types << box->itemData(i).toInt();
    EXPECT_EQ(types, (QList<int> { 0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14 }));

    // A 54-patch wedge: side 7, cell 1250, rows of 8.
    steps.clear();
    const int strip = page.indexOfType(0);
    box->setCurrentIndex(strip);
    page.on__controlWedgeComboBox_activated(strip);
    EXPECT_EQ(steps, (QStringList { "7:1", "8:0", "9:0" }));
    EXPECT_EQ(meta.last(), QStringLiteral("54"));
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
    shared.setControlWedge(false);
    page.on__controlWedgeComboBox_activated(strip);
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(shared.isControlWedge());

    // A dropped layout keeps the instrument.
    const int aed = page.indexOfType(8);
    page.on__controlWedgeComboBox_activated(aed);
    ASSERT_EQ(page.scene()->items().size(), 72);
    shared.setMeasurementDevice(3);
    info.controlWedgeType = 9;
    PatchList_t none;
    page.onControlWedgeDropped(ControlWedgeType(9), none);
    EXPECT_EQ(page.selectedWedgeType(), 9);
    EXPECT_EQ(shared.measurementDevice(), 3);

    page.on__controlWedgeComboBox_activated(aed);
    page.resize(900, 600);
    page.show();
    QCoreApplication::processEvents();
    const QImage picture = page.grab().toImage();
    EXPECT_EQ(picture.size(), page.size());
    picture.save(artifactPath(QStringLiteral("printer-qa-wedge-page.png")));
}

} // namespace

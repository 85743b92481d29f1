#include <gtest/gtest.h>

#include "DisplayMeasurementInfo.h"
#include "DisplayModelsTestSupport.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"

using ZVCT::MeasuredColorValue;
using ZVCT::Patch;
using ZVCT::RgbColorValue;
using ZVCT::XYZColorValue;

namespace {

// Target patches numbered 0, 1, ... with a grey RGB target each.
QList<Patch> targetPatches(int count)
{
    QList<Patch> patches;
    for (int i = 0; i < count; ++i) {
        Patch patch;
        patch.setPatchNumber(i);
        patch.addTargetColor(new RgbColorValue(10.0 * i, 10.0 * i, 10.0 * i));
        patches.append(patch);
    }
    return patches;
}

QList<Patch> measuredPatches(int count)
{
    QList<Patch> patches;
    for (int i = 0; i < count; ++i)
        patches.append(patchMeasuredAs(new XYZColorValue(1.0 + i, 2.0, 3.0)));
    return patches;
}

ZVCT::ColorValue* valueIn(ZVColorSpace space)
{
    switch (space) {
    case kZVColorSpaceXYZ:
        return new XYZColorValue(1, 2, 3);
    case kZVColorSpaceLab:
        return new ZVCT::LabColorValue(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree);
    case kZVColorSpaceSpectral:
        return new ZVCT::SpectralColorValue(QVector<double>(36, 0.5), eCalibrationStandardZVGA);
    default:
        return new RgbColorValue(1, 2, 3);
    }
}

bool hasEmissive(const Patch& patch, double* x = nullptr)
{
    MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* xyz = nullptr;
    if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured->colorValue(kZVColorSpaceXYZ, xyz))
        return false;
    if (x)
        *x = static_cast<XYZColorValue*>(xyz)->X();
    return true;
}

} // namespace

TEST(DisplayMeasurementInfoTest, NewRecordHoldsTheFourEmptyTypesAndAskedTypesJoinTheClears)
{
    DisplayMeasurementInfo info;
    for (int type = 0; type < 4; ++type) {
        EXPECT_TRUE(info.measurements(type).isEmpty()) << type;
        EXPECT_FALSE(info.hasCompleteMeasurements(type)) << type;
    }
    EXPECT_FALSE(info.hasFlareMeasurements());

    info.measurements(7) = targetPatches(2);
    info.measurements(7)[0].addMeasuredColor(eIlluminationEmissive, new XYZColorValue(1, 2, 3));
    info.clearAllMeasurements();
    ASSERT_EQ(info.measurements(7).size(), 2);
    EXPECT_FALSE(hasEmissive(info.measurements(7)[0]));
    info.clearPatchLists();
    EXPECT_TRUE(info.measurements(7).isEmpty());

    // Type 7 lies outside the four that allPatches gathers.
    info.setMeasurements(7, targetPatches(1));
    info.setMeasurements(2, targetPatches(3));
    info.setMeasurements(0, targetPatches(1));
    QList<Patch> all { Patch() };
    info.allPatches(all);
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[1].patchNumber(), 0);
    EXPECT_EQ(all[4].patchNumber(), 2);
}

TEST(DisplayMeasurementInfoTest, SetDisplayMeasurementsCopiesEmissiveReadingsPositionByPosition)
{
    DisplayMeasurementInfo info;
    info.setMeasurements(1, targetPatches(3));
    const LogLines log("DisplayLogger.txt");
    const MeasuredDisplay second
        = MeasuredDisplay::of(QStringLiteral("Velquor Virtual 24"), QStringLiteral("VLQ2400001"), 1);

    // One patch short: refused, nothing changed.
    EXPECT_FALSE(info.setDisplayMeasurements(1, measuredPatches(2), second));
    EXPECT_EQ(info.measuredOn().kind, MeasuredDisplay::Kind::Selected);
    for (const Patch& patch : info.measurements(1))
        EXPECT_FALSE(hasEmissive(patch));

    QList<Patch> measured = measuredPatches(3);
    EXPECT_TRUE(info.setDisplayMeasurements(1, measured, second));
    // The readings are of the display they were measured on, until they are cleared.
    EXPECT_EQ(info.measuredOn().kind, MeasuredDisplay::Kind::Recorded);
    EXPECT_EQ(info.measuredOn().describe(), QStringLiteral("Velquor Virtual 24 (serial VLQ2400001)"));
    EXPECT_EQ(info.measuredOn().index, 1);
    double x = 0;
    ASSERT_TRUE(hasEmissive(info.measurements(1)[2], &x));
    EXPECT_DOUBLE_EQ(x, 3.0);
    EXPECT_TRUE(info.hasCompleteMeasurements(1));
    // The stored readings are copies: the given list may go away.
    measured.clear();
    EXPECT_TRUE(hasEmissive(info.measurements(1)[0]));
    // Targets stay.
    EXPECT_EQ(info.measurements(1)[1].targetColors().size(), 1);

    // A stored patch that already holds an emissive reading keeps it.
    const QList<Patch> again { patchMeasuredAs(new XYZColorValue(40, 2, 3)),
        patchMeasuredAs(new XYZColorValue(50, 2, 3)), patchMeasuredAs(new XYZColorValue(60, 2, 3)) };
    EXPECT_TRUE(info.setDisplayMeasurements(1, again, second));
    ASSERT_TRUE(hasEmissive(info.measurements(1)[0], &x));
    EXPECT_DOUBLE_EQ(x, 1.0);

    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].endsWith("INFO  DisplayMeasurementInfo::setDisplayMeasurements() ----"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[2].endsWith("DisplayMeasurementInfo::setDisplayMeasurements() success: type = 1, patches = 3."))
        << lines[2].toStdString();
}

TEST(DisplayMeasurementInfoTest, SetDisplayMeasurementsStopsAtTheFirstPatchWithoutAnEmissiveReading)
{
    DisplayMeasurementInfo info;
    info.setMeasurements(0, targetPatches(4));
    QList<Patch> measured = measuredPatches(4);
    measured[2].clearMeasurements();
    measured[2].addMeasuredColor(eIlluminationM0, new XYZColorValue(1, 1, 1));

    EXPECT_FALSE(info.setDisplayMeasurements(0, measured, MeasuredDisplay()));
    EXPECT_TRUE(hasEmissive(info.measurements(0)[0]));
    EXPECT_TRUE(hasEmissive(info.measurements(0)[1]));
    EXPECT_FALSE(hasEmissive(info.measurements(0)[2]));
    EXPECT_FALSE(hasEmissive(info.measurements(0)[3]));
    EXPECT_FALSE(info.hasCompleteMeasurements(0));
}

TEST(DisplayMeasurementInfoTest, CompleteMeasurementsNeedXyzLabOrSpectralInEveryPatch)
{
    // The last patch's emissive reading holds one value of the space.
    const QList<QPair<ZVColorSpace, bool>> cases { { kZVColorSpaceXYZ, true }, { kZVColorSpaceLab, true },
        { kZVColorSpaceSpectral, true }, { kZVColorSpaceRGB, false } };
    for (const auto& c : cases) {
        DisplayMeasurementInfo info;
        QList<Patch> patches = measuredPatches(2);
        patches.append(patchMeasuredAs(valueIn(c.first)));
        info.setMeasurements(3, patches);
        EXPECT_EQ(info.hasCompleteMeasurements(3), c.second) << c.first;
    }

    DisplayMeasurementInfo info;
    info.setMeasurements(3, { patchMeasuredAs(new XYZColorValue(1, 2, 3)), Patch() });
    EXPECT_FALSE(info.hasCompleteMeasurements(3));
}

TEST(DisplayMeasurementInfoTest, ClearsLogAndKeepPatchesOrEmptyLists)
{
    DisplayMeasurementInfo info;
    info.setMeasurements(2, measuredPatches(2));
    MeasuredColorValue flare;
    info.setFlareMeasurements({ &flare });
    EXPECT_TRUE(info.hasFlareMeasurements());
    const LogLines log("DisplayLogger.txt");

    info.clearAllMeasurements();
    EXPECT_FALSE(info.hasFlareMeasurements());
    ASSERT_EQ(info.measurements(2).size(), 2);
    EXPECT_FALSE(hasEmissive(info.measurements(2)[0]));
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[2].endsWith("INFO  DisplayMeasurementInfo::clearMeasurements(2) ------------------------"))
        << lines[2].toStdString();

    // Flare readings are not ours: clearing the record leaves them alive.
    info.setFlareMeasurements({ &flare });
    info.clearPatchLists();
    EXPECT_FALSE(info.hasFlareMeasurements());
    EXPECT_TRUE(info.measurements(2).isEmpty());
    EXPECT_EQ(flare.measurementCondition(), eIlluminationUnknown);
}

TEST(DisplayMeasurementInfoTest, RunPatchesAreReplacedByCopies)
{
    DisplayMeasurementInfo info;
    EXPECT_TRUE(info.setRunPatches(targetPatches(2)));
    EXPECT_EQ(info.runPatches().size(), 2);
    EXPECT_FALSE(info.setRunPatches({}));
    EXPECT_TRUE(info.runPatches().isEmpty());
}

TEST(DisplayMeasurementInfoTest, HandingBackTheHeldListKeepsItsPatches)
{
    DisplayMeasurementInfo info;
    info.setMeasurements(2, targetPatches(3));
    info.setMeasurements(2, info.measurements(2));
    ASSERT_EQ(info.measurements(2).size(), 3);
    EXPECT_EQ(info.measurements(2)[2].patchNumber(), 2);

    ASSERT_TRUE(info.setRunPatches(targetPatches(2)));
    EXPECT_TRUE(info.setRunPatches(info.runPatches()));
    EXPECT_EQ(info.runPatches().size(), 2);
}

TEST(DisplayMeasurementInfoTest, NameTablesAndProfileTypeConversions)
{
    const QMap<int, QString> sizes { { 0, "Small" }, { 1, "Medium" }, { 2, "Large" } };
    EXPECT_EQ(displayPatchSizeNames(), sizes);
    EXPECT_EQ(displayPatchSizeNames(), sizes);
    const QMap<int, QString> types { { 0, "Table based" }, { 1, "Matrix based (default)" } };
    EXPECT_EQ(displayProfileTypeNames(), types);
    const QMap<int, QString> patches { { 0, "White(255, 255, 255)" }, { 1, "Gray(127, 127, 127)" },
        { 2, "Dark Gray(63, 63, 63)" } };
    EXPECT_EQ(uniformityPatchNames(), patches);
    const QString delta(QChar(0x2206));
    const QMap<int, QString> metrics { { 0, "Luminance" }, { 6, delta + "E (2000)" }, { 8, delta + "Eab (1976)" } };
    EXPECT_EQ(uniformityMetricNames(), metrics);

    for (int type : { -1, 0, 1, 2 }) {
        const int expected = type == 0 || type == 1 ? type : -1;
        EXPECT_EQ(displayProfileTypeToEngine(type), expected) << type;
        EXPECT_EQ(displayProfileTypeFromEngine(type), expected) << type;
    }
}

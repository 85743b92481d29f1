// Patch lists to and from engine colour arrays, and targets built or refreshed for them.
#include <gmock/gmock.h>

#include <QGuiApplication>
#include <QList>

#include <memory>
#include <utility>
#include <vector>

#include "CmykColorValue.h"
#include "ColorToolsTestSupport.h"
#include "Kaleon/KLColor.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchLocation.h"
#include "PatchVec.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZVCT;

namespace {
using PatchVecEngineTest = ColorToolsTest;
using Coordinates = std::vector<double>;

// Engine colours owned by the test, handed to the patch vector as one array.
class Colours {
public:
    // The raw handle is taken before the move, because the moved-from owner can't be relied on to
    // still give it. Both vectors grow together, so handle i belongs to owner i.
    void add(EngineColor colour)
    {
        m_handles.push_back(colour.get());
        m_owned.push_back(std::move(colour));
    }
    void add(const Coordinates& coordinates, ZVColorSpace space) { add(engineColor(coordinates, space)); }
    // The pointer goes straight into m_handles, so a later add() may reallocate the vector and
    // leave it dangling. Finish adding before handing the array out.
    _ZVColor* const* data() const { return m_handles.data(); }
    unsigned long size() const { return m_handles.size(); }
    _ZVColor* at(size_t i) const { return m_handles.at(i); }

private:
    // Keeps the engine colours alive for as long as the handles are used. A Colours object
    // therefore has to outlive the calls that read its array.
    std::vector<EngineColor> m_owned;
    std::vector<_ZVColor*> m_handles;
};

// The colours differ in every coordinate, so a swapped or shifted entry shows up: labColours(2,
// 70.0) gives {70, 0, 0} and {71, 1, -1}.
Colours labColours(int count, double level = 50.0)
{
    Colours colours;
    for (int i = 0; i < count; ++i)
        colours.add({ level + i, double(i), -double(i) }, kZVColorSpaceLab);
    return colours;
}

PatchLocation makeLocation(int page, int row, int column, int sampleId, const QString& name)
{
    PatchLocation location;
    location.page = page;
    location.row = row;
    location.column = column;
    location.sampleId = sampleId;
    location.sampleName = name;
    return location;
}

// Flattens the location to strings so that one matcher can check numbers and name together, in the
// order page, row, column, sample id, name. A patch whose location was never set reads "-1", "-1",
// "-1", "-1", "".
std::vector<QString> locationFields(const PatchLocation& location)
{
    return { QString::number(location.page), QString::number(location.row), QString::number(location.column),
        QString::number(location.sampleId), location.sampleName };
}

// Per patch: its number, then the coordinates of every target in order.
std::vector<std::vector<Coordinates>> targetsOf(const QList<Patch>& patches)
{
    std::vector<std::vector<Coordinates>> all;
    for (const Patch& patch : patches) {
        // The patch number is wrapped as a one-element coordinate list so that it fits the same
        // type as the targets. Patch 0 with targets {30, 1, 2} and {70, 0, 0} becomes { {0}, {30,
        // 1, 2}, {70, 0, 0} }.
        std::vector<Coordinates> entry { { double(patch.patchNumber()) } };
        for (const ColorValue* value : patch.targetColors())
            entry.push_back(toStd(value->coordinates()));
        all.push_back(entry);
    }
    return all;
}

// Per patch: per measured value its mode, then the coordinates of each of its values.
std::vector<std::vector<Coordinates>> measurementsOf(const QList<Patch>& patches)
{
    std::vector<std::vector<Coordinates>> all;
    for (const Patch& patch : patches) {
        std::vector<Coordinates> entry { { double(patch.patchNumber()) } };
        for (const MeasuredColorValue* measured : patch.measuredColors()) {
            // The mode gets its own entry even when the measured value holds no colour values, so
            // an empty value differs from a missing one. An empty M0 value on patch 1 reads { {1},
            // {0} }, and no measured value at all reads { {1} }.
            entry.push_back({ double(measured->measurementCondition()) });
            for (const ColorValue* value : measured->colorValues())
                entry.push_back(toStd(value->coordinates()));
        }
        all.push_back(entry);
    }
    return all;
}

// Every patch gets one Lab target and one M0 value in XYZ, and its index as its number. For level
// 40, patch 2 has the target {42, 1, 2} and the measurement {40, 41, 44}. The index enters the
// first target coordinate and the last measured one, so a patch in the wrong place is noticed.
QList<Patch> labTargetList(int count, double level)
{
    QList<Patch> patches;
    for (int i = 0; i < count; ++i) {
        Patch patch;
        patch.setPatchNumber(i);
        patch.addTargetColor(new LabColorValue(level + i, 1.0, 2.0, kZVIlluminantD50, kZVObserver2Degree));
        patch.addMeasuredColor(eIlluminationM0, new XYZColorValue(level, level + 1.0, level + 2.0 + i));
        patches.append(patch);
    }
    return patches;
}

// Stand-alone sample curve with a step of 0.01: rising(36, 0.2) runs from 0.20 to 0.55.
Coordinates rising(int count, double level)
{
    Coordinates values;
    for (int i = 0; i < count; ++i)
        values.push_back(level + 0.01 * i);
    return values;
}

// One combined colour: the M2 samples, then the M0 samples.
Coordinates combined(double excluded, double included)
{
    // The order of the two halves is what the split is tested on. combined(0.20, 0.50) holds 72
    // numbers: 0.20 to 0.55 in the first 36, then 0.50 to 0.85.
    Coordinates values = rising(36, excluded);
    const Coordinates uv = rising(36, included);
    values.insert(values.end(), uv.begin(), uv.end());
    return values;
}

// A value that notes each display colour it is asked to compute.
class RecordingRgb : public RgbColorValue {
public:
    using RgbColorValue::setDisplayRGB;

    // Keeps a reference to the caller's list, so the list has to outlive the value.
    RecordingRgb(QStringList& seen, double r, double g, double b)
        : RgbColorValue(r, g, b)
        , m_seen(seen)
    {
    }
    // Notes the screen and then lets the base class do the real work, so the caching around it
    // behaves as for an ordinary RGB value. The using-declaration above keeps other base overloads
    // of the name visible, which this override would otherwise hide.
    bool setDisplayRGB(int screen, QColor& out) override
    {
        m_seen << QString::number(screen);
        return RgbColorValue::setDisplayRGB(screen, out);
    }

private:
    QStringList& m_seen;
};
} // namespace

// Follows patches out through zvTargets() and zvMeasurements() and back in through zvAddTargets()
// and zvAddMeasurements(). Numbers, coordinates and locations have to survive the round trip.
TEST_F(PatchVecEngineTest, TargetsAndMeasurementsTravelThroughEngineArrays)
{
    QList<Patch> source = labTargetList(3, 40.0);
    // Set before any handle is collected, so that the location can travel with the engine colours.
    // Just the middle patch gets one, which shows that a location stays with its own patch and
    // does not spread to its neighbours.
    source[1].location() = makeLocation(1, 2, 3, -1, QStringLiteral("A3"));
    PatchVec sourceVec(source);

    QVector<_ZVColor*> targets;
    ASSERT_TRUE(sourceVec.zvTargets(targets));
    QVector<_ZVColor*> labTargets;
    ASSERT_TRUE(sourceVec.zvTargets(kZVColorSpaceLab, labTargets));
    QVector<_ZVColor*> measurements;
    ASSERT_TRUE(sourceVec.zvMeasurements(eIlluminationM0, kZVColorSpaceXYZ, measurements));
    ASSERT_EQ(targets.size(), 3);
    ASSERT_EQ(measurements.size(), 3);

    // Into a list that already holds two patches: the new ones are numbered from 0.
    QList<Patch> copied = labTargetList(2, 90.0);
    // The patch vector works on the caller's list and not on a copy, so what is added through
    // copiedVec is read back from copied.
    PatchVec copiedVec(copied);
    ASSERT_TRUE(copiedVec.zvAddTargets(labTargets.constData(), static_cast<unsigned long>(labTargets.size())));
    ASSERT_EQ(copied.size(), 5);
    // The new targets' display colours were computed on the way in.
    EXPECT_THAT(ColorValue::cachedTransformKeys(), testing::Contains(int(kZVColorSpaceLab)));
    const auto sourceTargets = targetsOf(source);
    const auto copiedTargets = targetsOf(copied);
    // Skips the two patches already held. The comparison includes the patch numbers, so it also
    // proves that the added patches count 0, 1, 2 and not 2, 3, 4.
    EXPECT_EQ(std::vector<std::vector<Coordinates>>(copiedTargets.begin() + 2, copiedTargets.end()), sourceTargets);
    EXPECT_THAT(locationFields(copied[3].location()), ElementsAre("1", "2", "3", "-1", "A3"));
    EXPECT_THAT(locationFields(copied[2].location()), ElementsAre("-1", "-1", "-1", "-1", ""));

    QList<Patch> measured = labTargetList(5, 10.0);
    PatchVec measuredVec(measured);
    // The colours were collected from M0 values but are stored as M2: the mode comes from the
    // argument, not from the engine colours.
    ASSERT_TRUE(
        measuredVec.zvAddMeasurements(eIlluminationM2, measurements.constData(), unsigned(measurements.size())));
    ASSERT_EQ(measured.size(), 8);
    for (int i = 0; i < 3; ++i) {
        // Has to be a reference into the list. The parent check below compares addresses, and a
        // local copy would have a different one.
        const Patch& patch = measured.at(5 + i);
        EXPECT_EQ(patch.patchNumber(), i);
        EXPECT_EQ(patch.mConditionString(), QStringLiteral("M2"));
        MeasuredColorValue* m2 = nullptr;
        ASSERT_TRUE(patch.measuredColor(eIlluminationM2, m2));
        EXPECT_EQ(toStd(m2->colorValues().at(0)->coordinates()), (Coordinates { 40.0, 41.0, 42.0 + i }));
        EXPECT_EQ(m2->parentPatch(), &patch);
    }
    // Index 6 is the second added patch, after the five held ones. Its location shows that
    // measurements carry the location just as targets do.
    EXPECT_THAT(locationFields(measured.at(6).location()), ElementsAre("1", "2", "3", "-1", "A3"));
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(PatchVecEngineTest, SetTargetsAddsBesideHeldTargetsAndReadsLocations)
{
    QList<Patch> patches = labTargetList(2, 30.0);
    Colours colours = labColours(2, 70.0);
    PatchLocation location = makeLocation(1, 2, 3, -1, QStringLiteral("A3"));
    // Writes the location into the second engine colour alone. zvSetTargets() then has to read it
    // back into patch 1.
    ASSERT_TRUE(location.write(colours.at(1)));

    PatchVec vec(patches);
    ASSERT_TRUE(vec.zvSetTargets(colours.data(), colours.size()));
    // The new target goes behind the held one and does not replace it, even though both are Lab:
    // patch 1 keeps {31, 1, 2} and gains {71, 1, -1}. No patch is added and the numbers stay.
    EXPECT_EQ(targetsOf(patches),
        (std::vector<std::vector<Coordinates>> {
            { { 0 }, { 30, 1, 2 }, { 70, 0, 0 } }, { { 1 }, { 31, 1, 2 }, { 71, 1, -1 } } }));
    EXPECT_THAT(locationFields(patches[1].location()), ElementsAre("1", "2", "3", "-1", "A3"));
    // Covers the held targets as well as the new ones, so storing a second target must leave the
    // parent of the first one intact.
    for (const Patch& patch : patches) {
        for (const ColorValue* value : patch.targetColors())
            EXPECT_EQ(value->parentPatch(), &patch);
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(PatchVecEngineTest, SetMeasurementsReplacesTheWholeValueOfTheMode)
{
    QList<Patch> patches = labTargetList(2, 30.0);
    // Puts a Lab value into the M0 measurement, so the engine call has more than an XYZ value to
    // drop. Patch 0 has to end with {1, 2, 3} alone.
    patches[0].setMeasuredColor(eIlluminationM0, new LabColorValue(5, 5, 5, kZVIlluminantD50, kZVObserver2Degree));
    Colours colours;
    colours.add({ 1, 2, 3 }, kZVColorSpaceXYZ);
    // xy colours make no value: the new measured value of the mode stays empty.
    colours.add({ 0.31, 0.33 }, kZVColorSpacexy);

    PatchVec vec(patches);
    // Succeeds although the second colour makes no value. zvSetTargets(), zvAddTargets() and
    // zvAddMeasurements() refuse such a colour, as the next test shows.
    ASSERT_TRUE(vec.zvSetMeasurements(eIlluminationM0, colours.data(), colours.size()));
    EXPECT_EQ(measurementsOf(patches),
        (std::vector<std::vector<Coordinates>> { { { 0 }, { 0 }, { 1, 2, 3 } }, { { 1 }, { 0 } } }));
}

TEST_F(PatchVecEngineTest, RefusedArraysLeaveTheListUnchanged)
{
    // Twenty patches match the twenty Lab colours used further down, so those calls get past the
    // size check and fail on the colour itself. The 24 colours are there for the size check.
    QList<Patch> patches = labTargetList(20, 30.0);
    const auto targetsBefore = targetsOf(patches);
    const auto measurementsBefore = measurementsOf(patches);
    PatchVec vec(patches);

    Colours many = labColours(24);
    EXPECT_FALSE(vec.zvSetTargets(many.data(), many.size()));
    EXPECT_FALSE(vec.zvSetMeasurements(eIlluminationM0, many.data(), many.size()));
    EXPECT_THAT(log.take(),
        ElementsAre("Size mismatch (patches=20, targets=24).",
            "PatchVec::zvSetMeasurements(): Size mismatch (patches=20, targets=24)."));

    // A colour that makes no value is refused before anything is stored or shown.
    EngineColor xy = engineColor({ 0.31, 0.33 }, kZVColorSpacexy);
    Colours lab = labColours(20);
    // The unusable colour comes last, behind 19 good ones. An implementation that stored values as
    // it went would have changed 19 patches by then, and the comparison at the end would show it.
    std::vector<_ZVColor*> lastUnmade(lab.data(), lab.data() + lab.size());
    lastUnmade.back() = xy.get();
    EXPECT_FALSE(vec.zvSetTargets(lastUnmade.data(), lastUnmade.size()));
    EXPECT_THAT(log.take(), testing::Contains("setTargetColor() failed."));
    EXPECT_FALSE(vec.zvAddTargets(lastUnmade.data(), lastUnmade.size()));
    EXPECT_THAT(log.take(), testing::Contains("addTargetColor() failed."));
    EXPECT_FALSE(vec.zvAddMeasurements(eIlluminationM1, lastUnmade.data(), lastUnmade.size()));
    EXPECT_THAT(log.take(), testing::Contains("addMeasuredColor() failed."));

    // Compared once after all the refusals, so a single partial store or appended patch in any of
    // the five calls fails here.
    EXPECT_EQ(targetsOf(patches), targetsBefore);
    EXPECT_EQ(measurementsOf(patches), measurementsBefore);
}

TEST_F(PatchVecEngineTest, CollectionStopsAtThePatchWithoutTheValue)
{
    QList<Patch> patches = labTargetList(4, 30.0);
    // The two gaps sit at different positions, so the number of handles collected tells which gap
    // ended the call: two before patch 2 for targets, one before patch 1 for measurements.
    patches[2].clearTargets();
    patches[1].clearMeasurements();
    PatchVec vec(patches);

    QVector<_ZVColor*> handles;
    EXPECT_FALSE(vec.zvTargets(handles));
    // A failed call leaves the handles gathered before the gap in the output. Callers must go by
    // the return value and not by whether the vector is empty.
    EXPECT_EQ(handles.size(), 2);
    EXPECT_EQ(coordinatesOf(handles.at(1)), (Coordinates { 31, 1, 2 }));
    handles.clear();
    // No patch has an RGB target, so the search ends at patch 0 with nothing collected.
    EXPECT_FALSE(vec.zvTargets(kZVColorSpaceRGB, handles));
    EXPECT_THAT(handles, IsEmpty());
    EXPECT_FALSE(vec.zvMeasurements(eIlluminationM0, kZVColorSpaceXYZ, handles));
    EXPECT_EQ(handles.size(), 1);
    handles.clear();
    // Patch 0 does have an M0 value, but without Lab in it. That gives the colorValue() text,
    // while a patch lacking the mode altogether gives the measuredColor() text of the call before.
    EXPECT_FALSE(vec.zvMeasurements(eIlluminationM0, kZVColorSpaceLab, handles));
    EXPECT_THAT(log.take(),
        ElementsAre("PatchVec::zvTargets(): targetColor() failed.", "PatchVec::zvTargets(): targetColor() failed.",
            "PatchVec::zvMeasurements(): measuredColor() failed.", "PatchVec::zvMeasurements(): colorValue() failed."));

    // A value whose engine colour cannot be made hands out no null handle.
    handles.clear();
    // Lets the next ZVColorCreate() fail. Patch 0 was collected before without trouble, yet this
    // call has to reach the creation again and stop there.
    KLTestFailNextCall("ZVColorCreate", KL_BUFFER_TOO_SMALL);
    EXPECT_FALSE(vec.zvTargets(kZVColorSpaceLab, handles));
    EXPECT_THAT(handles, IsEmpty());
    EXPECT_THAT(log.take(),
        ElementsAre(
            QStringLiteral("ColorValue::zvUpdate(): ZVColorCreate() failed. Error=%1.").arg(KL_BUFFER_TOO_SMALL)));
}

TEST_F(PatchVecEngineTest, CombinedMeasurementsSplitIntoM2ThenM0)
{
    QList<Patch> patches = labTargetList(1, 30.0);
    Colours colours;
    colours.add(combined(0.20, 0.50), kZVColorSpaceSpectral);
    colours.add(combined(0.30, 0.60), kZVColorSpaceSpectral);

    PatchVec vec(patches);
    // Each colour becomes one new patch with two measured values, appended behind the held patch.
    // The new patches are numbered from 0 regardless of their place in the list, hence index 1 + i
    // below.
    ASSERT_TRUE(vec.zvAddCombinedMeasurements(colours.data(), colours.size()));
    ASSERT_EQ(patches.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const Patch& patch = patches.at(1 + i);
        EXPECT_EQ(patch.patchNumber(), i);
        EXPECT_EQ(patch.mConditionString(), QStringLiteral("M2/M0"));
        // The levels follow the order of the two halves: for i = 1 the M2 samples start at 0.30
        // and the M0 samples at 0.60.
        for (const auto& expected :
            { std::make_pair(eIlluminationM2, 0.20 + 0.1 * i), std::make_pair(eIlluminationM0, 0.50 + 0.1 * i) }) {
            MeasuredColorValue* measured = nullptr;
            ASSERT_TRUE(patch.measuredColor(expected.first, measured));
            ASSERT_EQ(measured->colorValueCount(), 1);
            auto* spectral = dynamic_cast<SpectralColorValue*>(measured->colorValues().at(0));
            ASSERT_NE(spectral, nullptr);
            // The test passes no calibration standard, so this is the one the split itself
            // assigns.
            EXPECT_EQ(spectral->calibrationStandard(), eCalibrationStandardZVGA);
            const Coordinates samples = toStd(spectral->coordinates());
            const Coordinates wanted = rising(36, expected.second);
            ASSERT_EQ(samples.size(), wanted.size());
            // Compared with a tolerance because the expected level is summed: 0.20 + 0.1 is not
            // exactly 0.30 in binary floating point. The size check above keeps the index inside
            // both lists.
            for (size_t s = 0; s < samples.size(); ++s)
                EXPECT_NEAR(samples[s], wanted[s], 1e-12) << "mode " << expected.first << " sample " << s;
        }
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(PatchVecEngineTest, CombinedMeasurementsRefuseOtherCountsAndEmptyArrays)
{
    QList<Patch> patches = labTargetList(2, 30.0);
    const auto before = measurementsOf(patches);
    PatchVec vec(patches);

    Colours single;
    single.add(rising(36, 0.2), kZVColorSpaceSpectral);
    EXPECT_FALSE(vec.zvAddCombinedMeasurements(single.data(), single.size()));
    // Every colour is checked, not just the first.
    Colours mixed;
    // The first colour has the supported 72 coordinates and the second has 31. The call has to
    // refuse before a patch is made from the first one.
    mixed.add(combined(0.2, 0.5), kZVColorSpaceSpectral);
    mixed.add(rising(31, 0.2), kZVColorSpaceSpectral);
    EXPECT_FALSE(vec.zvAddCombinedMeasurements(mixed.data(), mixed.size()));
    // A count of 0 with a real array and a null array with a count of 3 are both treated as empty.
    // The second must be caught before the array is read.
    EXPECT_FALSE(vec.zvAddCombinedMeasurements(mixed.data(), 0));
    EXPECT_FALSE(vec.zvAddCombinedMeasurements(nullptr, 3));
    EXPECT_THAT(log.take(),
        ElementsAre("PatchVec::zvAddCombinedMeasurements(): Unsupported coordinate count (36); error 0.",
            "PatchVec::zvAddCombinedMeasurements(): Unsupported coordinate count (31); error 0.",
            "PatchVec::zvAddCombinedMeasurements(): Empty measurements.",
            "PatchVec::zvAddCombinedMeasurements(): Empty measurements."));

    // A null handle has no readable count, so the text reports 0 together with an engine error.
    // The checks pin down that the error is not 0, unlike for a readable but unsupported count,
    // and leave its number open.
    std::vector<_ZVColor*> withNull { mixed.at(0), nullptr };
    EXPECT_FALSE(vec.zvAddCombinedMeasurements(withNull.data(), withNull.size()));
    const QStringList nullLines = log.take();
    ASSERT_EQ(nullLines.size(), 1);
    EXPECT_TRUE(nullLines[0].startsWith(
        QStringLiteral("PatchVec::zvAddCombinedMeasurements(): Unsupported coordinate count (0); error ")))
        << nullLines[0].toStdString();
    EXPECT_FALSE(nullLines[0].endsWith(QStringLiteral("error 0.")));

    // With a size of 1 just the valid colour of mixed is passed. Its count is accepted, and the
    // failure then comes from reading the coordinates, which has its own text.
    KLTestFailNextCall("ZVColorGetCoordinates", KL_BUFFER_TOO_SMALL);
    EXPECT_FALSE(vec.zvAddCombinedMeasurements(mixed.data(), 1));
    EXPECT_THAT(log.take(),
        ElementsAre(QStringLiteral("PatchVec::zvAddCombinedMeasurements(): ZVColorGetCoordinates() failed; error %1.")
                        .arg(KL_BUFFER_TOO_SMALL)));
    EXPECT_EQ(measurementsOf(patches), before);
}

TEST_F(PatchVecEngineTest, ScreenColoursReplaceTheListAsDeviceTargets)
{
    QList<Patch> patches = labTargetList(3, 30.0);
    PatchVec vec(patches);
    // Unlike zvAddTargets(), addTargets() replaces the list: three patches go in and two come out,
    // numbered from 0, without the old measurements.
    ASSERT_TRUE(vec.addTargets({ QColor(255, 0, 0), QColor(10, 20, 30) }, DevDependentRGB));
    EXPECT_EQ(targetsOf(patches),
        (std::vector<std::vector<Coordinates>> { { { 0 }, { 255, 0, 0 } }, { { 1 }, { 10, 20, 30 } } }));
    // The display colours were computed on the way in: the RGB transform of screen 0 is cached.
    EXPECT_THAT(ColorValue::cachedTransformKeys(), testing::Contains(int(kZVColorSpaceRGB)));

    ASSERT_TRUE(vec.addTargets({ QColor::fromCmykF(0.0, 0.5, 1.0, 0.25) }, DevDependentCMYK));
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches.at(0).targetColors().at(0)->colorSpace(), kZVColorSpaceCMYK);

    // The value 3 makes no target. The CMYK patch from the call before has to survive, so the old
    // list may be dropped only once the new targets exist.
    EXPECT_FALSE(vec.addTargets({ QColor(1, 2, 3) }, DevDependentColorSpace_e(3)));
    EXPECT_THAT(log.take(), testing::Contains("addTargetColor() failed."));
    EXPECT_EQ(patches.size(), 1);

    // An empty colour list is valid input, and it empties the patch list.
    EXPECT_TRUE(vec.addTargets({}, DevDependentRGB));
    EXPECT_THAT(patches, IsEmpty());
}

TEST_F(PatchVecEngineTest, RefreshedDisplayColoursAreComputedAgain)
{
    // Declared before the patches so that it is destroyed after them; the recording value holds a
    // reference to it.
    QStringList seen;
    QList<Patch> patches;
    patches.append(Patch());
    patches[0].addTargetColor(new RecordingRgb(seen, 200, 100, 50));
    // Computes the colour for screen 0 in advance. A refresh that trusted an already computed
    // colour would add nothing for that screen.
    patches[0].targetColors().at(0)->displayRGB(0);
    ASSERT_THAT(seen, ElementsAre("0"));

    PatchVec vec(patches);
    ASSERT_TRUE(vec.updateTargetRgbDisplay());
    // The first "0" is from the call above, the rest from the refresh. With one screen the list is
    // "0", "0".
    QStringList expected { QStringLiteral("0") };
    for (int screen = 0; screen < QGuiApplication::screens().size(); ++screen)
        expected << QString::number(screen);
    EXPECT_EQ(seen, expected);
}

TEST_F(PatchVecEngineTest, DeviceTargetsThroughAProfileFromSpectralTargets)
{
    const QString profile = programProfile("CMYK-Profile.icc");
    const auto spectralTargets = [] {
        QList<Patch> patches;
        for (double level : { 0.2, 0.8 }) {
            Patch patch;
            // Easily recognised starting numbers: finding {1, 2, 3, 4} afterwards would mean that
            // the device target was never computed.
            patch.addTargetColor(new CmykColorValue(QVector<double> { 1, 2, 3, 4 }));
            patch.addTargetColor(new SpectralColorValue(QVector<double>(36, level), eCalibrationStandardZVGA));
            patches.append(patch);
        }
        return patches;
    };
    QList<Patch> patches = spectralTargets();
    PatchVec vec(patches);
    ASSERT_TRUE(vec.updateTargetsWithProfile(profile));

    for (const Patch& patch : patches) {
        ASSERT_EQ(patch.targetColors().size(), 2);
        // Repeats the conversion by hand from the spectral target kept at index 1: spectral to Lab
        // for D50 and the 2 degree observer, then through the profile. The same steps give the
        // same numbers, so the comparison can be exact.
        SpectralColorValue* spectral = nullptr;
        ASSERT_TRUE(patch.targetColors().at(1)->toSpectral(spectral));
        LabColorValue lab;
        ASSERT_TRUE(spectral->convertTo(lab, kZVIlluminantD50, kZVObserver2Degree));
        QVector<double> expected;
        ASSERT_TRUE(lab.convertWithProfile(profile, expected));
        const ColorValue* device = patch.targetColors().at(0);
        EXPECT_EQ(device->colorSpace(), kZVColorSpaceCMYK);
        EXPECT_EQ(device->coordinates(), expected);
        EXPECT_NE(device->coordinates(), (QVector<double> { 1, 2, 3, 4 }));
        EXPECT_EQ(device->parentPatch(), &patch);
    }

    // A patch without a spectral target ends the call, and no target has changed.
    QList<Patch> partial = spectralTargets();
    // The patch without a spectral target comes last, behind two that could be converted. They
    // must stay unchanged too, so the call may not store results patch by patch.
    partial.append(Patch());
    partial.last().addTargetColor(new CmykColorValue(QVector<double> { 5, 6, 7, 8 }));
    const auto before = targetsOf(partial);
    PatchVec partialVec(partial);
    EXPECT_FALSE(partialVec.updateTargetsWithProfile(profile));
    EXPECT_EQ(targetsOf(partial), before);

    QList<Patch> none;
    // With no patches there is nothing to convert, and that counts as success.
    EXPECT_TRUE(PatchVec(none).updateTargetsWithProfile(profile));
}

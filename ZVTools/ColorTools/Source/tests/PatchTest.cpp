// Patches with their target and measured values, and patch locations on engine colours.
#include <gmock/gmock.h>

#include <QApplication>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "CmykColorValue.h"
#include "ColorToolsTestSupport.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLString.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchLocation.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZVCT;

namespace {

using PatchLocationTest = ColorToolsTest;
using PatchTest = ColorToolsTest;

// Lets a unique_ptr give the map back through the engine's own release function. The pointer does
// not call it for null, so a failed or missing map needs no extra check.
struct MapRelease {
    void operator()(_ZVNameValueMap* map) const { ZVNameValueMapRelease(map); }
};
using EngineMap = std::unique_ptr<_ZVNameValueMap, MapRelease>;

// The caller owns the returned map. The status is not passed on; a colour without a location shows
// as a null pointer, which is what the tests compare with.
EngineMap locationMap(_ZVColor* colour)
{
    KaleonString name(QStringLiteral("Location"));
    KLStatus status = KL_SUCCESS;
    return EngineMap(ZVColorGetUserMap(colour, name.toUniString(), &status));
}

// The keys of the colour's "Location" map in the order they were added, each with its text.
QStringList locationEntries(_ZVColor* colour)
{
    EngineMap map = locationMap(colour);
    if (!map)
        return {};
    KLStatus status = KL_SUCCESS;
    unsigned long count = 0;
    // The array of names is a separate allocation that must be released together with its count,
    // while the values are looked up in the map, which stays alive until this function returns.
    ZVUniStringRef* names = ZVNameValueMapGetNames(map.get(), &count, &status);
    QStringList entries;
    for (unsigned long i = 0; i < count; ++i) {
        const ZVUniStringRef value = ZVNameValueMapGetValue(map.get(), names[i], &status);
        entries << KaleonString(names[i]).text + QLatin1Char('=') + KaleonString(value).text;
    }
    ZVNameValueMapNamesRelease(names, count);
    return entries;
}

// Attaches a "Location" map holding exactly these entries, as another program might write it.
void attachLocation(_ZVColor* colour, const std::vector<std::pair<QString, QString>>& entries)
{
    KLStatus status = KL_SUCCESS;
    EngineMap map(ZVNameValueMapCreate(&status));
    // An ASSERT returns from the function it stands in, so a failure here ends this helper and
    // marks the test as failed, but the calling test goes on.
    ASSERT_EQ(status, KL_SUCCESS);
    for (const auto& entry : entries) {
        KaleonString key(entry.first);
        KaleonString value(entry.second);
        ZVNameValueMapAddValue(map.get(), key.toUniString(), value.toUniString(), &status);
        ASSERT_EQ(status, KL_SUCCESS);
    }
    KaleonString name(QStringLiteral("Location"));
    // The local handle is released when map goes out of scope, yet the tests read the entries
    // afterwards, so the colour does not depend on that handle.
    ZVColorAddUserMap(colour, name.toUniString(), map.get(), &status);
    ASSERT_EQ(status, KL_SUCCESS);
}

// The position is not a parameter and keeps its default; a test that needs one sets it afterwards.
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

// Leaves the position out on purpose of the comparison, since it does not travel with a colour;
// tests that care about it check it separately.
void expectSameFields(const PatchLocation& actual, const PatchLocation& expected)
{
    EXPECT_EQ(actual.page, expected.page);
    EXPECT_EQ(actual.row, expected.row);
    EXPECT_EQ(actual.column, expected.column);
    EXPECT_EQ(actual.sampleId, expected.sampleId);
    EXPECT_EQ(actual.sampleName, expected.sampleName);
}

TEST_F(PatchLocationTest, WrittenLocationReadsBackTheSame)
{
    // The cases cover a sample id of -1 and another negative one, all zeros with an empty name,
    // characters outside ASCII, and spaces around the name that must not be trimmed.
    const PatchLocation cases[] = {
        makeLocation(1, 2, 3, -1, QStringLiteral("A3")),
        makeLocation(0, 0, 0, 0, QString()),
        makeLocation(12, 40, 7, 1234, QStringLiteral("Röt 7 – blau")),
        makeLocation(1, 1, 1, -25, QStringLiteral(" spaced ")),
    };
    for (const PatchLocation& written : cases) {
        SCOPED_TRACE(written.sampleName.toStdString());
        EngineColor colour = engineColor({ 10, 20, 30 }, kZVColorSpaceRGB);
        ASSERT_TRUE(written.write(colour.get()));

        // The constructor and read() are two ways to the same fields, so both are checked against
        // what was written.
        const PatchLocation constructed(colour.get());
        expectSameFields(constructed, written);

        PatchLocation read;
        // Setting a position before reading shows that read() leaves it alone instead of resetting
        // the whole location.
        read.position = QPointF(4.5, 6.5);
        ASSERT_TRUE(read.read(colour.get()));
        expectSameFields(read, written);
        EXPECT_EQ(read.position, QPointF(4.5, 6.5)) << "the view position is not stored on colours";
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(PatchLocationTest, WrittenMapHoldsTextsInItsKeyOrder)
{
    EngineColor colour = engineColor({ 10, 20, 30 }, kZVColorSpaceRGB);
    // The written order is row, column, page, then the sample, which differs from the argument
    // order page, row, column. A sample id of -1 is still written, as only page, row and column
    // decide whether a location counts as present.
    ASSERT_TRUE(makeLocation(1, 2, 3, -1, QStringLiteral("A3")).write(colour.get()));
    EXPECT_THAT(
        locationEntries(colour.get()), ElementsAre("Row=2", "Column=3", "Page=1", "SampleID=-1", "SampleName=A3"));
}

TEST_F(PatchLocationTest, LocationWithoutPageRowOrColumnWritesNothing)
{
    const PatchLocation cases[] = {
        makeLocation(-1, 2, 3, 4, QStringLiteral("page")),
        makeLocation(1, -1, 3, 4, QStringLiteral("row")),
        makeLocation(1, 2, -1, 4, QStringLiteral("column")),
    };
    for (const PatchLocation& location : cases) {
        EngineColor colour = engineColor({ 10, 20, 30 }, kZVColorSpaceRGB);
        // Having nothing to write counts as success, so the result is true although no map is
        // attached. One -1 among page, row and column is enough for that.
        EXPECT_TRUE(location.write(colour.get())) << location.sampleName.toStdString();
        EXPECT_EQ(locationMap(colour.get()), nullptr) << location.sampleName.toStdString();
    }
}

TEST_F(PatchLocationTest, SecondWriteReplacesTheFirstMap)
{
    EngineColor colour = engineColor({ 10, 20, 30 }, kZVColorSpaceRGB);
    ASSERT_TRUE(makeLocation(1, 2, 3, 4, QStringLiteral("first")).write(colour.get()));
    // Every field differs from the first write, so an entry surviving from the old map, or a
    // second map hiding behind it, would show in the list below.
    ASSERT_TRUE(makeLocation(5, 6, 7, 8, QStringLiteral("second")).write(colour.get()));
    EXPECT_THAT(
        locationEntries(colour.get()), ElementsAre("Row=6", "Column=7", "Page=5", "SampleID=8", "SampleName=second"));
}

TEST_F(PatchLocationTest, ColourWithoutLocationLeavesTheFields)
{
    EngineColor colour = engineColor({ 10, 20, 30 }, kZVColorSpaceRGB);
    PatchLocation location = makeLocation(1, 2, 3, 4, QStringLiteral("kept"));
    location.position = QPointF(1, 2);
    // A colour without a map is no error: read() returns true and changes nothing, so the result
    // does not tell whether a location was there.
    EXPECT_TRUE(location.read(colour.get()));
    expectSameFields(location, makeLocation(1, 2, 3, 4, QStringLiteral("kept")));

    // Assigning a colour behaves like read(). If it went through a temporary PatchLocation built
    // from the colour, the fields would fall back to their defaults and the position would be
    // lost.
    location = colour.get();
    expectSameFields(location, makeLocation(1, 2, 3, 4, QStringLiteral("kept")));
    EXPECT_EQ(location.position, QPointF(1, 2));

    // Constructed from such a colour, it is the default location.
    expectSameFields(PatchLocation(colour.get()), PatchLocation());
    EXPECT_TRUE(location.read(nullptr));
    expectSameFields(location, makeLocation(1, 2, 3, 4, QStringLiteral("kept")));
}

TEST_F(PatchLocationTest, MapTextsBecomeNumbers)
{
    EngineColor colour = engineColor({ 10, 20, 30 }, kZVColorSpaceRGB);
    attachLocation(colour.get(),
        { { QStringLiteral("Row"), QStringLiteral("3") }, { QStringLiteral("Column"), QString() },
            { QStringLiteral("Page"), QStringLiteral("1") } });
    // The nines make it visible that, once a map exists, every stored field is overwritten. The
    // absent SampleID and the empty Column text both become -1 and the absent name becomes empty;
    // none of them keeps its old value.
    PatchLocation location = makeLocation(9, 9, 9, 9, QStringLiteral("old"));
    EXPECT_TRUE(location.read(colour.get()));
    expectSameFields(location, makeLocation(1, 3, -1, -1, QString()));

    EngineColor other = engineColor({ 10, 20, 30 }, kZVColorSpaceRGB);
    attachLocation(other.get(),
        { { QStringLiteral("Row"), QStringLiteral("x") }, { QStringLiteral("Column"), QStringLiteral("-2") },
            { QStringLiteral("Page"), QStringLiteral("007") }, { QStringLiteral("SampleID"), QStringLiteral("12") },
            { QStringLiteral("SampleName"), QStringLiteral("B1") } });
    EXPECT_TRUE(location.read(other.get()));
    // Text that is not a number gives 0, unlike empty text, which gives -1. So "x" becomes row 0,
    // "-2" stays negative, and "007" is read as decimal 7.
    expectSameFields(location, makeLocation(7, 0, -2, 12, QStringLiteral("B1")));
}

TEST_F(PatchLocationTest, FailedWriteIsLoggedAndAttachesNothing)
{
    struct Case {
        const char* function;
        const char* text;
    };
    // The cases follow the steps of a write: create the map, fill it, attach it. The second one
    // names the row because that is the first entry added.
    const Case cases[] = {
        { "ZVNameValueMapCreate", "PatchLocation::addLocation(): ZVNameValueMapCreate() failed. Error=26." },
        { "ZVNameValueMapAddValue", "PatchLocation::addLocation(): ZVNameValueMapAddValue(row) failed. Error=26." },
        { "ZVColorAddUserMap", "PatchLocation::addLocation(): ZVColorAddUserMap() failed. Error=26." },
    };
    for (const Case& c : cases) {
        EngineColor colour = engineColor({ 10, 20, 30 }, kZVColorSpaceRGB);
        // Arms a failure for the next call of the named engine function only. The colour must be
        // made before this, so that the failure meets the write and not the set-up.
        KLTestFailNextCall(c.function, KL_MEM_ALLOC_ERROR);
        EXPECT_FALSE(makeLocation(1, 2, 3, 4, QStringLiteral("A3")).write(colour.get())) << c.function;
        // Clearing comes before the map is read back, so that a failure still armed cannot disturb
        // the check itself.
        KLTestClearFailures();
        EXPECT_EQ(locationMap(colour.get()), nullptr) << c.function;
        // Taking the texts also empties the log; otherwise the second case would see the first
        // one's message too and the exact match would fail.
        EXPECT_THAT(log.take(), ElementsAre(c.text));
    }
}

// The patch each value held by the patch points back to, target values first.
std::vector<const Patch*> backPointers(const Patch& patch)
{
    std::vector<const Patch*> pointers;
    for (const ColorValue* value : patch.targetColors())
        pointers.push_back(value->parentPatch());
    for (const MeasuredColorValue* measured : patch.measuredColors()) {
        // A measured value has a parent of its own besides those of the colours inside it, so both
        // levels are collected; one that was missed while adopting a value would stay unnoticed
        // otherwise.
        pointers.push_back(measured->parentPatch());
        for (const ColorValue* value : measured->colorValues())
            pointers.push_back(value->parentPatch());
    }
    return pointers;
}

void expectAllPointTo(const Patch& patch, const Patch* expected)
{
    const std::vector<const Patch*> pointers = backPointers(patch);
    // Without this check a patch that stored nothing would pass, since the loop below would have
    // nothing to compare.
    EXPECT_FALSE(pointers.empty());
    for (const Patch* pointer : pointers)
        EXPECT_EQ(pointer, expected);
}

// Makes a measured value on the heap holding the given colours in the given order. It takes over
// the colours and the receiving patch or MeasuredColor takes over the result, so the tests delete
// neither.
MeasuredColorValue* measured(eIlluminationMode mode, std::initializer_list<ColorValue*> values)
{
    auto made = new MeasuredColorValue(mode, nullptr);
    for (ColorValue* value : values)
        made->addColorValue(value);
    return made;
}

TEST_F(PatchTest, DefaultPatchIsEmptyWithoutNumber)
{
    Patch patch;
    EXPECT_EQ(patch.patchNumber(), -1);
    EXPECT_EQ(patch.location().row, -1);
    // The pointer starts at a real value to show that a failed look-up sets it to null, so that
    // callers do not go on using an old target.
    RgbColorValue stale(1, 2, 3);
    ColorValue* target = &stale;
    EXPECT_FALSE(patch.targetColor(target));
    EXPECT_EQ(target, nullptr);
    EXPECT_FALSE(patch.targetColor(kZVColorSpaceLab, target));
    MeasuredColorValue* value = nullptr;
    EXPECT_FALSE(patch.measuredColor(eIlluminationM0, value));
    EXPECT_EQ(patch.mConditionString(), QString());
    EXPECT_TRUE(patch.mConditionList().isEmpty());

    patch.setPatchNumber(8);
    // init() brings a used patch back to the state of a new one, number included.
    patch.init();
    EXPECT_EQ(patch.patchNumber(), -1);
}

TEST_F(PatchTest, EveryStoredValuePointsBackToThePatch)
{
    struct Case {
        const char* name;
        std::function<bool(Patch&)> store;
    };
    // Each entry stores through a different overload, because each has to set the parent itself.
    // The values are checked only after the lambda has returned, so anything kept from a local
    // object instead of copied would already be gone.
    const Case cases[] = {
        { "addTargetColor(pointer)", [](Patch& p) { return p.addTargetColor(new RgbColorValue(1, 2, 3)); } },
        { "addTargetColor(reference)", [](Patch& p) { return p.addTargetColor(RgbColorValue(1, 2, 3)); } },
        { "setTargetColor",
            [](Patch& p) {
                // This value dies with the lambda, so the patch can only hold a copy of it.
                const RgbColorValue rgb(1, 2, 3);
                return p.setTargetColor(&rgb);
            } },
        { "addMeasuredColor(value)",
            [](Patch& p) { return p.addMeasuredColor(measured(eIlluminationM0, { new XYZColorValue(1, 2, 3) })); } },
        { "setMeasuredColor(value)",
            [](Patch& p) { return p.setMeasuredColor(measured(eIlluminationM1, { new XYZColorValue(1, 2, 3) })); } },
        { "addMeasuredColor(mode, colour)",
            [](Patch& p) { return p.addMeasuredColor(eIlluminationM2, new XYZColorValue(1, 2, 3)); } },
        { "setMeasuredColor(mode, colour) new mode",
            [](Patch& p) { return p.setMeasuredColor(eIlluminationM2, new XYZColorValue(1, 2, 3)); } },
        { "setMeasuredColor(mode, colour) held mode",
            [](Patch& p) {
                // The mode already exists here, so the Lab value joins the XYZ in the held
                // measurement; the new value must get its parent on this path as well.
                return p.addMeasuredColor(eIlluminationM0, new XYZColorValue(1, 2, 3))
                    && p.setMeasuredColor(
                        eIlluminationM0, new LabColorValue(50, 1, 2, kZVIlluminantD50, kZVObserver2Degree));
            } },
        { "setMeasuredColor(colour)",
            [](Patch& p) {
                // The local colour and its two measured values are destroyed on return, leaving
                // the patch with its own copies of both modes.
                MeasuredColor colour;
                colour.setMeasuredColorValue(measured(eIlluminationM0, { new XYZColorValue(1, 2, 3) }));
                colour.setMeasuredColorValue(measured(eIlluminationM2, { new XYZColorValue(4, 5, 6) }));
                return p.setMeasuredColor(colour);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Patch patch;
        ASSERT_TRUE(c.store(patch));
        expectAllPointTo(patch, &patch);
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(PatchTest, TargetsOfOneSpaceAreAddedBesideEachOther)
{
    Patch patch;
    // The pointer overload takes over the object itself, which is why the same address is expected
    // in the list below; the reference overload used for the second target stores a copy.
    auto* first = new LabColorValue(50, 1, 2, kZVIlluminantD50, kZVObserver2Degree);
    ASSERT_TRUE(patch.addTargetColor(first));
    const LabColorValue second(60, 3, 4, kZVIlluminantD50, kZVObserver2Degree);
    ASSERT_TRUE(patch.addTargetColor(second));
    ASSERT_EQ(patch.targetColors().size(), 2);
    EXPECT_EQ(patch.targetColors().at(0), first);
    EXPECT_NE(patch.targetColors().at(1), &second) << "a reference is copied";
    EXPECT_THAT(toStd(patch.targetColors().at(1)->coordinates()), ElementsAre(60, 3, 4));
    // Copying must not touch the original: it has no parent before or after, as the patch does not
    // own it.
    EXPECT_EQ(second.parentPatch(), nullptr);

    ColorValue* found = nullptr;
    EXPECT_TRUE(patch.targetColor(kZVColorSpaceLab, found));
    // With two Lab targets a search by space gives the one added first; the later one is reached
    // only by its index.
    EXPECT_EQ(found, first);
    EXPECT_TRUE(patch.targetColorByIndex(1, found));
    EXPECT_EQ(found, patch.targetColors().at(1));
    EXPECT_FALSE(patch.targetColorByIndex(2, found));
    // An index past the end clears the pointer left over from the successful look-up.
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(patch.targetColor(kZVColorSpaceRGB, found));

    // Holding one object twice would delete it twice.
    EXPECT_FALSE(patch.addTargetColor(first));
    // The cast picks the pointer overload, as a bare null would not say which one is meant.
    EXPECT_FALSE(patch.addTargetColor(static_cast<ColorValue*>(nullptr)));
    EXPECT_EQ(patch.targetColors().size(), 2);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(PatchTest, TargetThatCannotBeCopiedIsRefused)
{
    Patch patch;
    // A value in the xy space can exist but the factory has no class to copy it into. It lives on
    // the stack, so the patch must neither keep nor delete it.
    ProfileValue xy(kZVColorSpacexy, { 0.3, 0.3 }, {});
    EXPECT_FALSE(patch.addTargetColor(xy));
    EXPECT_FALSE(patch.setTargetColor(&xy));
    // Null is turned down before any copy is tried, so only the two calls above leave a line in
    // the log.
    EXPECT_FALSE(patch.setTargetColor(nullptr));
    EXPECT_TRUE(patch.targetColors().isEmpty());
    EXPECT_EQ(xy.parentPatch(), nullptr);
    EXPECT_THAT(log.texts(),
        ElementsAre("ColorValue::factoryHelper(): Create class failed for colorspace 18.",
            "ColorValue::factoryHelper(): Create class failed for colorspace 18."));
}

TEST_F(PatchTest, SetTargetReplacesTheTargetOfItsSpaceWithACopy)
{
    Patch patch;
    // The RGB target stands in front of the Lab one to show that replacing works in place: it
    // stays at index 0 and the new Lab takes over index 1.
    auto* rgb = new RgbColorValue(1, 2, 3);
    patch.addTargetColor(rgb);
    patch.addTargetColor(new LabColorValue(50, 1, 2, kZVIlluminantD50, kZVObserver2Degree));

    LabColorValue given(70, 5, 6, kZVIlluminantD50, kZVObserver2Degree);
    ASSERT_TRUE(patch.setTargetColor(&given));
    ASSERT_EQ(patch.targetColors().size(), 2);
    EXPECT_EQ(patch.targetColors().at(0), rgb);
    const ColorValue* stored = patch.targetColors().at(1);
    EXPECT_NE(stored, &given);
    EXPECT_THAT(toStd(stored->coordinates()), ElementsAre(70, 5, 6));
    EXPECT_EQ(stored->parentPatch(), &patch);
    EXPECT_EQ(given.parentPatch(), nullptr) << "the caller's value is not the patch's";

    // The caller's value can be set again since the patch only holds a copy; it replaces that copy
    // and the count stays at 2.
    ASSERT_TRUE(patch.setTargetColor(&given));
    EXPECT_EQ(patch.targetColors().size(), 2);
    const XYZColorValue xyz(1, 2, 3);
    // A space that no target has yet is appended at the end instead of replacing anything.
    ASSERT_TRUE(patch.setTargetColor(&xyz));
    EXPECT_EQ(patch.targetColors().size(), 3);
    EXPECT_EQ(patch.targetColors().at(2)->colorSpace(), kZVColorSpaceXYZ);
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(PatchTest, DeviceDependentTargetsAreCountedAndCleared)
{
    Patch patch;
    patch.addTargetColor(new RgbColorValue(1, 2, 3));
    patch.addTargetColor(new LabColorValue(50, 1, 2, kZVIlluminantD50, kZVObserver2Degree));
    patch.addTargetColor(new CmykColorValue(QVector<double> { 10, 20, 30, 40 }));
    patch.addTargetColor(new XYZColorValue(1, 2, 3));
    // RGB and CMYK depend on a device, Lab and XYZ do not, so two of the four count.
    EXPECT_EQ(patch.deviceDependentCount(), 2);
    patch.clearTargets();
    EXPECT_TRUE(patch.targetColors().isEmpty());
    EXPECT_EQ(patch.deviceDependentCount(), 0);
}

TEST_F(PatchTest, AddReplacesAWholeModeAndSetOnlyItsSpace)
{
    struct Case {
        const char* name;
        // The type of this member picks the overload that takes a mode and a colour; both
        // functions also have others, so their bare names would be ambiguous.
        bool (Patch::*store)(eIlluminationMode, ColorValue*);
        std::vector<ZVColorSpace> spaces;
    };
    const Case cases[] = {
        { "addMeasuredColor", &Patch::addMeasuredColor, { kZVColorSpaceXYZ } },
        { "setMeasuredColor", &Patch::setMeasuredColor, { kZVColorSpaceXYZ, kZVColorSpaceLab } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Patch patch;
        // M2 goes in first so that M0 is second; removing M0 and appending it again would look
        // right if M0 were the last of a single entry, so the order is compared as text below.
        patch.addMeasuredColor(measured(eIlluminationM2, { new XYZColorValue(9, 9, 9) }));
        patch.addMeasuredColor(measured(eIlluminationM0,
            { new XYZColorValue(1, 1, 1), new LabColorValue(50, 1, 2, kZVIlluminantD50, kZVObserver2Degree) }));

        auto* xyz = new XYZColorValue(2, 3, 4);
        ASSERT_TRUE((patch.*c.store)(eIlluminationM0, xyz));
        EXPECT_EQ(patch.mConditionString(), QStringLiteral("M2/M0")) << "the mode keeps its position";
        MeasuredColorValue* m0 = nullptr;
        ASSERT_TRUE(patch.measuredColor(eIlluminationM0, m0));
        std::vector<ZVColorSpace> spaces;
        for (const ColorValue* value : m0->colorValues())
            spaces.push_back(value->colorSpace());
        EXPECT_EQ(spaces, c.spaces);
        // The given object itself is stored, not a copy, and it stands where the old XYZ stood.
        EXPECT_EQ(m0->colorValues().at(0), xyz);
        expectAllPointTo(patch, &patch);
    }
}

TEST_F(PatchTest, NullMeasurementsChangeNothing)
{
    Patch patch;
    patch.addMeasuredColor(eIlluminationM0, new XYZColorValue(1, 1, 1));

    // The overloads differ for null: adding a null measured value counts as success, setting one
    // fails, and a null colour for a mode fails both ways. None of them may remove the M0 value or
    // create an empty M1.
    EXPECT_TRUE(patch.addMeasuredColor(static_cast<MeasuredColorValue*>(nullptr)));
    EXPECT_FALSE(patch.setMeasuredColor(static_cast<MeasuredColorValue*>(nullptr)));
    EXPECT_FALSE(patch.addMeasuredColor(eIlluminationM0, nullptr));
    EXPECT_FALSE(patch.addMeasuredColor(eIlluminationM1, nullptr));
    EXPECT_FALSE(patch.setMeasuredColor(eIlluminationM0, nullptr));
    EXPECT_FALSE(patch.setMeasuredColor(eIlluminationM1, nullptr));

    EXPECT_EQ(patch.mConditionString(), QStringLiteral("M0"));
    MeasuredColorValue* m0 = nullptr;
    ASSERT_TRUE(patch.measuredColorByIndex(0, m0));
    EXPECT_EQ(m0->colorValueCount(), 1);
    EXPECT_FALSE(patch.measuredColorByIndex(1, m0));
    EXPECT_EQ(m0, nullptr);
}

TEST_F(PatchTest, MeasuredValueReplacesTheOneOfItsMode)
{
    Patch patch;
    ASSERT_TRUE(patch.addMeasuredColor(measured(eIlluminationM0, { new XYZColorValue(1, 1, 1) })));
    ASSERT_TRUE(patch.addMeasuredColor(measured(eIlluminationM2, { new XYZColorValue(2, 2, 2) })));
    // The pointer is kept in order to check its identity later; after the call it belongs to the
    // patch.
    MeasuredColorValue* replacement = measured(eIlluminationM0, { new XYZColorValue(3, 3, 3) });
    ASSERT_TRUE(patch.setMeasuredColor(replacement));
    // Replacing the value of the same mode would delete the very object being stored, so the patch
    // has to notice that it already holds it.
    ASSERT_TRUE(patch.addMeasuredColor(replacement)) << "storing a held value again changes nothing";
    ASSERT_EQ(patch.measuredColors().size(), 2);
    EXPECT_EQ(patch.measuredColors().at(0), replacement);
    EXPECT_EQ(patch.mConditionString(), QStringLiteral("M0/M2"));

    patch.clearMeasurements();
    EXPECT_TRUE(patch.measuredColors().isEmpty());
    EXPECT_EQ(patch.mConditionString(), QString());
}

TEST_F(PatchTest, ConditionsAreListedInMeasurementOrder)
{
    Patch patch;
    // The modes are added out of numeric order, so a list sorted by mode would give M0/M1/M2 and
    // fail.
    for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2, eIlluminationM1 })
        patch.addMeasuredColor(mode, new XYZColorValue(1, 1, 1));
    EXPECT_THAT(patch.mConditionList(), ElementsAre(eIlluminationM0, eIlluminationM2, eIlluminationM1));
    EXPECT_EQ(patch.mConditionString(), QStringLiteral("M0/M2/M1"));
}

TEST_F(PatchTest, MeasuredColourIsStoredAsDeepCopies)
{
    MeasuredColor source;
    source.setMeasuredColorValue(measured(eIlluminationM1, { new XYZColorValue(1, 2, 3) }));
    Patch patch;
    // The whole measured colour is replaced, so this M0, which the source does not have, must
    // disappear.
    patch.addMeasuredColor(eIlluminationM0, new XYZColorValue(9, 9, 9));

    ASSERT_TRUE(patch.setMeasuredColor(source));
    EXPECT_EQ(patch.mConditionString(), QStringLiteral("M1"));
    ASSERT_EQ(patch.measuredColors().size(), 1);
    // Copying must reach both levels: the measured value and the colours in it are new objects,
    // and those of the source remain without a parent.
    EXPECT_NE(patch.measuredColors().at(0), source.at(0));
    EXPECT_NE(patch.measuredColors().at(0)->colorValues().at(0), source.at(0)->colorValues().at(0));
    EXPECT_EQ(source.at(0)->parentPatch(), nullptr);
    EXPECT_EQ(source.at(0)->colorValues().at(0)->parentPatch(), nullptr);

    // A patch given its own measured colour keeps it.
    ASSERT_TRUE(patch.setMeasuredColor(patch.measuredColors()));
    // The argument above holds the patch's own values, so deleting them before they were copied
    // would leave nothing to store.
    EXPECT_EQ(patch.mConditionString(), QStringLiteral("M1"));
    expectAllPointTo(patch, &patch);
}

// A patch with a number, a location, two targets and two measured values.
void fill(Patch& patch)
{
    patch.setPatchNumber(5);
    patch.location() = makeLocation(1, 2, 3, 4, QStringLiteral("C3"));
    // Set apart from makeLocation, which has no position. Copying a patch keeps the position,
    // unlike writing a location to a colour and reading it back.
    patch.location().position = QPointF(10, 20);
    patch.addTargetColor(new RgbColorValue(1, 2, 3));
    patch.addTargetColor(new LabColorValue(50, 1, 2, kZVIlluminantD50, kZVObserver2Degree));
    patch.addMeasuredColor(measured(eIlluminationM0,
        { new XYZColorValue(1, 1, 1), new LabColorValue(40, 0, 0, kZVIlluminantD50, kZVObserver2Degree) }));
    patch.addMeasuredColor(eIlluminationM2, new XYZColorValue(2, 2, 2));
}

TEST_F(PatchTest, CopiesAreDeepAndPointToThemselves)
{
    // What an assigned patch held before goes.
    const auto heldBefore = [] {
        // Neither the XYZ target nor the M1 mode occurs in fill(), so a leftover would show as a
        // third target or as an extra mode in the condition text.
        auto patch = std::make_unique<Patch>();
        patch->addTargetColor(new XYZColorValue(7, 7, 7));
        patch->addMeasuredColor(eIlluminationM1, new XYZColorValue(7, 7, 7));
        return patch;
    };
    struct Case {
        const char* name;
        // The copy is returned by pointer so that it stays at one address; its values are compared
        // with exactly that address later.
        std::function<std::unique_ptr<Patch>(const Patch& source)> make;
    };
    const Case cases[] = {
        { "copy constructor", [](const Patch& source) { return std::make_unique<Patch>(source); } },
        { "assignment",
            [&](const Patch& source) {
                auto copy = heldBefore();
                *copy = source;
                return copy;
            } },
        { "copy",
            [&](const Patch& source) {
                auto copy = heldBefore();
                copy->copy(source);
                return copy;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Patch source;
        fill(source);
        const std::unique_ptr<Patch> copy = c.make(source);

        EXPECT_EQ(copy->patchNumber(), 5);
        expectSameFields(copy->location(), source.location());
        EXPECT_EQ(copy->location().position, QPointF(10, 20));
        ASSERT_EQ(copy->targetColors().size(), 2);
        for (int i = 0; i < 2; ++i) {
            // Different addresses with equal coordinates: the copy has its own objects holding the
            // same colours.
            EXPECT_NE(copy->targetColors().at(i), source.targetColors().at(i));
            EXPECT_EQ(copy->targetColors().at(i)->coordinates(), source.targetColors().at(i)->coordinates());
        }
        EXPECT_EQ(copy->mConditionString(), QStringLiteral("M0/M2"));
        EXPECT_NE(copy->measuredColors().at(0), source.measuredColors().at(0));
        EXPECT_EQ(copy->measuredColors().at(0)->colorValueCount(), 2);
        expectAllPointTo(*copy, copy.get());
        // The source is checked too, because moving its values across, or changing their parent
        // while copying, would damage it.
        expectAllPointTo(source, &source);

        // Changes made to the copy must stay there. Its M0 is now a single XYZ, while the source
        // still has two targets and two colours in M0.
        copy->clearTargets();
        copy->addMeasuredColor(eIlluminationM0, new XYZColorValue(8, 8, 8));
        EXPECT_EQ(source.targetColors().size(), 2);
        EXPECT_EQ(source.measuredColors().at(0)->colorValueCount(), 2);
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(PatchTest, SelfAssignmentKeepsTheValues)
{
    Patch patch;
    fill(patch);
    // The address is remembered because clearing first and then copying from itself would lose the
    // targets, and making new ones would still change the address.
    const ColorValue* target = patch.targetColors().at(0);
    Patch& same = patch;
    patch = same;
    patch.copy(same);
    ASSERT_EQ(patch.targetColors().size(), 2);
    EXPECT_EQ(patch.targetColors().at(0), target);
    EXPECT_EQ(patch.mConditionString(), QStringLiteral("M0/M2"));
    expectAllPointTo(patch, &patch);
}

TEST_F(PatchTest, PatchesOfACopiedListPointIntoTheirOwnList)
{
    QList<Patch> original;
    original.append(Patch());
    fill(original[0]);
    // Appending copies the patch, so the values of the second entry must point to that entry and
    // not to the first.
    original.append(original.at(0));

    QList<Patch> copied = original;
    // QList shares its data until one side is written to. The non-const access detaches the copied
    // list, which copies its patches; a shallow patch copy would leave their values pointing into
    // the original.
    copied[1].addTargetColor(new XYZColorValue(3, 3, 3));
    EXPECT_EQ(copied.at(1).targetColors().size(), 3);
    EXPECT_EQ(original.at(1).targetColors().size(), 2);
    for (const QList<Patch>* list : { &original, &copied }) {
        for (const Patch& patch : *list)
            expectAllPointTo(patch, &patch);
    }
}

TEST_F(PatchTest, LocationTravelsOnTheEngineColoursOfItsValues)
{
    Patch patch;
    fill(patch);
    ColorValue* target = nullptr;
    // Without a space the look-up gives a target of whatever kind is there, which is enough since
    // each value's engine colour should carry the location.
    ASSERT_TRUE(patch.targetColor(target));
    // The cast asks the value for its engine colour. The location is then read from that colour
    // alone, as code knowing nothing of the patch would do.
    const PatchLocation read(static_cast<_ZVColor*>(*target));
    expectSameFields(read, patch.location());

    MeasuredColorValue* m2 = nullptr;
    ASSERT_TRUE(patch.measuredColor(eIlluminationM2, m2));
    expectSameFields(PatchLocation(static_cast<_ZVColor*>(*m2->colorValues().at(0))), patch.location());
}

// A value that notes each display colour it is asked to compute.
template <typename Base> class Recording : public Base {
public:
    using Base::setDisplayRGB;

    // The first two arguments are for the recording and the rest go on to the constructor of the
    // base, so one template serves RGB, Lab and XYZ with their different parameters.
    template <typename... Args>
    Recording(QStringList& seen, QString tag, Args&&... args)
        : Base(std::forward<Args>(args)...)
        , m_seen(seen)
        , m_tag(std::move(tag))
    {
    }
    bool setDisplayRGB(int screen, QColor& out) override
    {
        // The call is noted before the base does the work, so it is recorded whatever the result.
        // Tag and screen are joined as in "lab@0".
        m_seen << QStringLiteral("%1@%2").arg(m_tag).arg(screen);
        return Base::setDisplayRGB(screen, out);
    }

private:
    // Held by reference, so the list must outlive the value; the test declares it before the patch
    // for that reason.
    QStringList& m_seen;
    QString m_tag;
};

TEST_F(PatchTest, DisplayColoursOfEveryValueOnEveryScreenLastFirst)
{
    QStringList seen;
    Patch patch;
    patch.addTargetColor(new Recording<RgbColorValue>(seen, QStringLiteral("rgb"), 200, 100, 50));
    patch.addTargetColor(
        new Recording<LabColorValue>(seen, QStringLiteral("lab"), 50, 10, -10, kZVIlluminantD50, kZVObserver2Degree));
    auto* m0 = new MeasuredColorValue(eIlluminationM0, nullptr);
    m0->addColorValue(new Recording<XYZColorValue>(seen, QStringLiteral("m0 xyz"), 30, 30, 30));
    m0->addColorValue(
        new Recording<LabColorValue>(seen, QStringLiteral("m0 lab"), 40, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    patch.addMeasuredColor(m0);
    patch.addMeasuredColor(eIlluminationM2, new Recording<XYZColorValue>(seen, QStringLiteral("m2 xyz"), 9, 9, 9));
    patch.createAllRGB();

    QStringList expected;
    const int screens = QGuiApplication::screens().size();
    // Without a screen the expected list would be empty and the comparison would prove nothing.
    ASSERT_GT(screens, 0);
    // Screens form the outer loop. Within one, the targets come before the measurements and each
    // group runs backwards, the colours inside a measured value too: lab@0, rgb@0, m2 xyz@0, m0
    // lab@0, m0 xyz@0, then the same for screen 1.
    for (int screen = 0; screen < screens; ++screen) {
        for (const char* tag : { "lab", "rgb", "m2 xyz", "m0 lab", "m0 xyz" })
            expected << QStringLiteral("%1@%2").arg(QLatin1String(tag)).arg(screen);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_THAT(log.texts(), IsEmpty());

    // After clearing, any new entry would mean that a colour was computed a second time.
    seen.clear();
    patch.createAllRGB();
    EXPECT_THAT(seen, IsEmpty()) << "the colours are cached";
}

} // namespace

// Stands in for the main window: it has the slot the patch connects to by its signature.
class PatchViewerWindow : public QWidget {
    Q_OBJECT

public:
    // Collects the numbers in the order they arrive, so a request delivered twice would show as
    // two entries.
    std::vector<int> shown;

public slots:
    // The name and the int parameter are matched as text at run time: after a rename the code
    // still compiles but the dialog is no longer reached. The Q_OBJECT class sits in a .cpp, which
    // is why the .moc file is included at the end.
    void onShowPatchViewerDialog(int number) { shown.push_back(number); }
};

namespace {

// The window is active while the test runs and no longer afterwards.
class ActiveWindow {
public:
    // Must be declared after its window, so that it is destroyed first and the application lets go
    // of the window while it still exists.
    explicit ActiveWindow(QWidget* window) { QApplication::setActiveWindow(window); }
    ~ActiveWindow() { QApplication::setActiveWindow(nullptr); }
    ActiveWindow(const ActiveWindow&) = delete;
    ActiveWindow& operator=(const ActiveWindow&) = delete;
};

// What the main window installs: the active window shows the patch viewer.
class MainWindowSource {
public:
    MainWindowSource()
    {
        // The source is shared by all patches. It is a function and not a window, so the active
        // window is looked up anew at the moment a patch asks for it.
        Patch::setPatchViewerWindowSource([] { return QApplication::activeWindow(); });
    }
    // An empty function takes the source away again; the test that expects no source would
    // otherwise depend on which tests ran before it.
    ~MainWindowSource() { Patch::setPatchViewerWindowSource({}); }
    MainWindowSource(const MainWindowSource&) = delete;
    MainWindowSource& operator=(const MainWindowSource&) = delete;
};

TEST_F(PatchTest, PatchViewerIsAskedForNumberedPatchesOnly)
{
    struct Case {
        int number;
        std::vector<int> shown;
    };
    // Patch number 0 is a real number and is shown; only -1, the mark of a patch without a number,
    // is held back.
    const Case cases[] = { { 4, { 4 } }, { 0, { 0 } }, { -1, {} } };
    MainWindowSource source;
    for (const Case& c : cases) {
        PatchViewerWindow window;
        ActiveWindow active(&window);
        ASSERT_EQ(QApplication::activeWindow(), &window);
        Patch patch;
        patch.setPatchNumber(c.number);
        patch.triggerPatchViewerDialog();
        EXPECT_EQ(window.shown, c.shown) << c.number;

        // Emitting the signal by hand shows whether the slot is still connected. A connection left
        // behind would add the 9 here, and would make every later request arrive more than once.
        emit patch.sgShowPatchViewerDialog(9);
        EXPECT_EQ(window.shown, c.shown) << "the connection is undone afterwards";
    }
}

TEST_F(PatchTest, PatchViewerWaitsForTheMainWindowsSource)
{
    PatchViewerWindow window;
    ActiveWindow active(&window);
    Patch patch;
    patch.setPatchNumber(5);
    patch.triggerPatchViewerDialog();
    EXPECT_TRUE(window.shown.empty()) << "no source installed yet";
    // Installed after the first request, which stays lost: the window gets a single 5, from the
    // request that follows.
    MainWindowSource source;
    patch.triggerPatchViewerDialog();
    EXPECT_EQ(window.shown, std::vector<int> { 5 });
}

TEST_F(PatchTest, PatchViewerNeedsAWindowWithTheSlot)
{
    MainWindowSource source;
    Patch patch;
    patch.setPatchNumber(3);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    // The source is installed but returns null as no window is active, so the patch has to do
    // without a receiver.
    patch.triggerPatchViewerDialog();

    QWidget plain;
    ActiveWindow active(&plain);
    // This window exists but lacks the slot, so the connection cannot be made; the request must
    // simply come to nothing and leave the window active.
    patch.triggerPatchViewerDialog();
    EXPECT_EQ(QApplication::activeWindow(), &plain);
}

} // namespace

#include "PatchTest.moc"

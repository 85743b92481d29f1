// The colour value base: coordinates and engine colour in step, comparison, matching, arithmetic.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "CmykColorValue.h"
#include "ColorToolsTestSupport.h"
#include "ExtraInkColorValues.h"
#include "Patch.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZVCT;

namespace {

using ColorValueTest = ColorToolsTest;

// Exercises the colour value base through CMYK, RGB and six-colour values, and through
// ProfileValue where any coordinates must be accepted. A value keeps its own coordinates:
// converting it to an engine handle builds a fresh engine colour from them, while assigning an
// engine handle reads colour space and coordinates back in. Refusals and engine errors show up as
// lines in the fixture's log, which take() empties between cases. Tests that force an engine
// failure arm it just before the conversion or assignment under test. The fixture's handle count
// at the end of a test backs up the ownership checks.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(ColorValueTest, EmptyValueConvertsToAnEngineColourOfZeroCoordinates)
{
    // Having no coordinates is a valid state and not a failure: the conversion still yields a
    // handle in the class's own colour space and logs nothing. A null handle therefore does not
    // signal an empty value; hasCoordinates does.
    CmykColorValue value;
    EXPECT_FALSE(value.hasCoordinates());
    _ZVColor* colour = value;
    ASSERT_NE(colour, nullptr);
    KLStatus status = -1;
    EXPECT_EQ(ZVColorGetColorSpace(colour, &status), kZVColorSpaceCMYK);
    EXPECT_THAT(coordinatesOf(colour), IsEmpty());
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ColorValueTest, EngineColourIsRebuiltFromTheCoordinatesAtEachConversion)
{
    CmykColorValue value(QVector<double> { 10, 20, 30, 40 });
    EXPECT_THAT(coordinatesOf(value), ElementsAre(10, 20, 30, 40));
    // Counted after the first conversion, so the engine colour the value already holds is part of
    // the baseline. The next conversion must release that one when it creates its successor, or
    // the count would end one higher.
    const long handles = KLTestLiveHandleCount();

    ASSERT_TRUE(value.setCoordinates({ 1, 2, 3, 4 }));
    EXPECT_THAT(coordinatesOf(value), ElementsAre(1, 2, 3, 4));
    // The value keeps one engine colour, replaced rather than piled up.
    EXPECT_EQ(KLTestLiveHandleCount(), handles);

    // The 300 is out of range for CMYK, so the call returns false and the earlier 1 2 3 4 stays.
    // The message counts from 1: index 2 is reported as coordinate 3 of 4.
    EXPECT_FALSE(value.setCoordinates({ 1, 2, 300, 4 }));
    EXPECT_THAT(toStd(value.coordinates()), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(log.texts(), ElementsAre("Bad CMYK value in coordinate 3 of 4: (1 2 300 4)."));
}

TEST_F(ColorValueTest, ValueTakesOverOrCopiesEngineColours)
{
    // The constructor and the base's init take the handle; the caller must not release it.
    CmykColorValue taken(engineColor({ 5, 6, 7, 8 }, kZVColorSpaceCMYK).release());
    EXPECT_EQ(taken.colorSpace(), kZVColorSpaceCMYK);
    EXPECT_THAT(toStd(taken.coordinates()), ElementsAre(5, 6, 7, 8));

    const long handles = KLTestLiveHandleCount();
    // release() makes the unique_ptr give up the handle before init takes it. With get() the
    // temporary would free the same handle at the end of the statement.
    static_cast<ColorValue&>(taken).init(engineColor({ 1, 1, 1, 1 }, kZVColorSpaceCMYK).release());
    EXPECT_THAT(toStd(taken.coordinates()), ElementsAre(1, 1, 1, 1));
    EXPECT_EQ(KLTestLiveHandleCount(), handles) << "the first colour is released, the second is not copied";

    // Assignment copies; the caller keeps its colour.
    EngineColor mine = engineColor({ 9, 9, 9, 9 }, kZVColorSpaceCMYK);
    taken = mine.get();
    EXPECT_THAT(toStd(taken.coordinates()), ElementsAre(9, 9, 9, 9));
    EXPECT_THAT(coordinatesOf(mine.get()), ElementsAre(9, 9, 9, 9));

    // A value reassigned its own engine colour keeps a good copy of it.
    taken = static_cast<_ZVColor*>(taken);
    // The handle assigned here is the one the value itself owns, so the assignment has to copy or
    // read it before letting the old colour go.
    EXPECT_THAT(toStd(taken.coordinates()), ElementsAre(9, 9, 9, 9));

    taken = static_cast<_ZVColor*>(nullptr);
    // Assigning null resets the value without a log line: the CMYK space is lost along with the
    // coordinates.
    EXPECT_EQ(taken.colorSpace(), kZVColorSpaceUnset);
    EXPECT_FALSE(taken.hasCoordinates());
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ColorValueTest, FailedEngineReadsLeaveTheValueAndAreLogged)
{
    struct Case {
        const char* function;
        // Both colours are CMYK, so only a failed read of the space shows up here: it leaves the
        // value unset, yet with its old coordinates. The two later reads fail with the space
        // already known.
        ZVColorSpace spaceAfter;
        const char* text;
    };
    const Case cases[] = {
        { "ZVColorGetColorSpace", kZVColorSpaceUnset,
            "ColorValue::update(): ZVColorGetColorSpace() failed. Error=21." },
        { "ZVColorGetNumberOfCoordinates", kZVColorSpaceCMYK,
            "ColorValue::update(): ZVColorGetNumberOfCoordinates() failed. Error=21." },
        { "ZVColorGetCoordinates", kZVColorSpaceCMYK,
            "ColorValue::update(): ZVColorGetCoordinates() failed. Error=21." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        CmykColorValue value(QVector<double> { 1, 2, 3, 4 });
        EngineColor other = engineColor({ 50, 50, 50, 50 }, kZVColorSpaceCMYK);
        // Armed once both colours exist, so the failure strikes the read inside the assignment and
        // not the setup. The value must then keep 1 2 3 4 and take none of the 50s.
        KLTestFailNextCall(c.function, KL_INVALID_HANDLE);
        value = other.get();
        EXPECT_EQ(value.colorSpace(), c.spaceAfter);
        EXPECT_THAT(toStd(value.coordinates()), ElementsAre(1, 2, 3, 4));
        EXPECT_THAT(log.take(), ElementsAre(c.text));
        // Drops a failure that was armed but not used up, which would otherwise hit the next case.
        KLTestClearFailures();
    }
}

TEST_F(ColorValueTest, FailedEngineColourCreationGivesNullAndIsLogged)
{
    CmykColorValue value(QVector<double> { 1, 2, 3, 4 });
    KLTestFailNextCall("ZVColorCreate", KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(static_cast<_ZVColor*>(value), nullptr);
    EXPECT_THAT(log.take(), ElementsAre("ColorValue::zvUpdate(): ZVColorCreate() failed. Error=26."));

    // A count the engine refuses fails the same way; the coordinates stay as given.
    CmykColorValue five(std::vector<double> { 1, 2, 3, 4, 5 }.data(), 5);
    // Empties the log of anything the constructor said about five coordinates, so the next check
    // sees the conversion's message alone.
    log.take();
    EXPECT_EQ(static_cast<_ZVColor*>(five), nullptr);
    EXPECT_THAT(log.take(), ElementsAre("ColorValue::zvUpdate(): ZVColorCreate() failed. Error=17."));
    EXPECT_EQ(five.coordinates().size(), 5);
}

TEST_F(ColorValueTest, ToleranceIsABoxOfStrictDifferences)
{
    struct Case {
        QVector<double> a, b;
        double tolerance;
        bool within;
    };
    // A difference must be smaller than the tolerance, so equal values fail at tolerance 0. Three
    // differences of 0.09 pass at 0.1 although their Euclidean distance is about 0.156. A NaN
    // difference does not count as outside, and two values without coordinates have nothing that
    // could differ.
    const Case cases[] = {
        { { 50.0, 0, 0 }, { 50.1, 0, 0 }, 0.1, false },
        { { 50.0, 0, 0 }, { 50.09, 0, 0 }, 0.1, true },
        { { 50.0, 0, 0 }, { 49.91, 0, 0 }, 0.1, true },
        { { 50.0, 0, 0 }, { 50.0, 0, 0 }, 0.0, false },
        // Each coordinate on its own: no colour difference is formed.
        { { 50.0, 50.0, 50.0 }, { 50.09, 50.09, 50.09 }, 0.1, true },
        { { 50.0, 0, kNaN }, { 50.0, 0, 3 }, 0.1, true },
        { {}, {}, 0.0, true },
    };
    for (const Case& c : cases) {
        ProfileValue a(kZVColorSpaceLab, c.a, {});
        ProfileValue b(kZVColorSpaceLab, c.b, {});
        EXPECT_EQ(a.withinTolerance(&b, c.tolerance), c.within) << toStd(c.a)[0] << " vs " << toStd(c.b)[0];
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ColorValueTest, IncompatibleValuesAreNeverWithinTolerance)
{
    // The tolerance of 1000 is far above any difference between these numbers, so false can only
    // come from the mismatch. The empty RGB value shares the space, 5, and is refused for its
    // size, 3 against 0.
    RgbColorValue rgb(1, 2, 3);
    CmykColorValue cmyk(QVector<double> { 1, 2, 3, 4 });
    RgbColorValue empty;
    EXPECT_FALSE(rgb.withinTolerance(&cmyk, 1000));
    EXPECT_FALSE(rgb.withinTolerance(&empty, 1000));
    EXPECT_FALSE(rgb.withinTolerance(nullptr, 1000));
    EXPECT_THAT(log.texts(),
        ElementsAre("ColorValue::withinTolerance(): Attempted to compare incompatible ColorValues (colorspace1=5, "
                    "colorspace2=9) (size1=3, size2=4).",
            "ColorValue::withinTolerance(): Attempted to compare incompatible ColorValues (colorspace1=5, "
            "colorspace2=5) (size1=3, size2=0).",
            "ColorValue::withinTolerance(): No ColorValue to compare with."));
}

TEST_F(ColorValueTest, MatchComparesTruncatedFourDecimals)
{
    struct Case {
        double value, colour;
        bool matches;
    };
    // Digits after the fourth decimal are cut off, not rounded: 0.12345 and 0.12349 both become
    // 0.1234 and match, while 0.1234 and 0.1235 differ. Cutting goes towards zero, so -0.00009 and
    // 0.00009 both become 0 and match although they lie on either side of it. NaN does not match a
    // number.
    const Case cases[] = {
        { 0.12345, 0.12349, true },
        { 0.1234, 0.1235, false },
        { -0.00009, 0.00009, true },
        { 12.5, 12.5001, false },
        { 200.0, 200.0, true },
        { kNaN, 1.0, false },
    };
    for (const Case& c : cases) {
        RgbColorValue value(c.value, 0, 0);
        log.take();
        EngineColor colour = engineColor({ c.colour, 0, 0 }, kZVColorSpaceRGB);
        EXPECT_EQ(value.match(colour.get()), c.matches) << c.value << " vs " << c.colour;
    }
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ColorValueTest, MatchRefusesOtherSpacesMissingCoordinatesAndNull)
{
    RgbColorValue rgb(1, 2, 3);
    EngineColor cmyk = engineColor({ 1, 2, 3, 4 }, kZVColorSpaceCMYK);
    EXPECT_FALSE(rgb.match(cmyk.get()));
    EXPECT_THAT(
        log.take(), ElementsAre("RgbColorValue::checkColorSpace(): ZVColorRef must be RGB (found colorspace=9)."));

    RgbColorValue empty;
    EngineColor three = engineColor({ 1, 2, 3 }, kZVColorSpaceRGB);
    EXPECT_FALSE(empty.match(three.get()));
    // Matching is not symmetric. An empty value refuses a colour with three coordinates, but a
    // colour of the right space without coordinates matches a value holding 1 2 3, since it offers
    // nothing to compare. Of the refusals here only the wrong space is logged.
    EngineColor none = engineColor({}, kZVColorSpaceRGB);
    EXPECT_TRUE(rgb.match(none.get()));
    EXPECT_FALSE(rgb.match(nullptr));
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ColorValueTest, MatchReadsColoursOfAnyLength)
{
    QVector<double> samples(150);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = 0.001 * i;
    ProfileValue value(kZVColorSpaceSpectral, samples, {});
    std::vector<double> same = toStd(samples);
    EXPECT_TRUE(value.match(engineColor(same, kZVColorSpaceSpectral).get()));
    std::vector<double> changed = same;
    // Sample 140 goes from 0.14 to 0.15, far more than the four decimals match compares. Placed
    // near the end of 150 samples, it is missed by any comparison that stops at a shorter fixed
    // length.
    changed[140] += 0.01;
    EXPECT_FALSE(value.match(engineColor(changed, kZVColorSpaceSpectral).get()));
}

TEST_F(ColorValueTest, AdditionAndDivisionAverageInPlace)
{
    CmykColorValue sum(QVector<double> { 10, 20, 30, 40 });
    CmykColorValue other(QVector<double> { 30, 40, 50, 60 });
    sum += other;
    EXPECT_THAT(toStd(sum.coordinates()), ElementsAre(40, 60, 80, 100));
    sum /= 2.0;
    EXPECT_THAT(toStd(sum.coordinates()), ElementsAre(20, 30, 40, 50));
    // The operand is the value being changed. The sum must still double the old numbers, 20 to 40
    // and 50 to 100, so no coordinate may be read again after it was written.
    sum += sum;
    EXPECT_THAT(toStd(sum.coordinates()), ElementsAre(40, 60, 80, 100));
    // 0.0001 is still accepted as a divisor, while the next test has 0.00005 refused. The results,
    // such as 40 / 0.0001 = 400000, lie far outside the CMYK range, yet arithmetic neither checks
    // nor logs them.
    sum /= 0.0001;
    EXPECT_THAT(toStd(sum.coordinates()), ElementsAre(400000, 600000, 800000, 1000000));
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ColorValueTest, RefusedArithmeticLeavesTheValueAndIsLogged)
{
    CmykColorValue value(QVector<double> { 10, 20, 30, 40 });
    RgbColorValue rgb(1, 2, 3);
    CmykColorValue empty;
    value += rgb;
    value += empty;
    // Divisors very close to zero, of either sign, are treated as zero, and so is NaN. The value
    // stays as it was, so a caller learns of the refusal from the log alone.
    value /= 0.00005;
    value /= -0.00005;
    value /= kNaN;
    EXPECT_THAT(toStd(value.coordinates()), ElementsAre(10, 20, 30, 40));
    EXPECT_THAT(log.texts(),
        ElementsAre("ColorValue::operator+=(): colorspace mismatch (9, 5).",
            "ColorValue::operator+=(): coordinate length mismatch (4, 0).",
            "ColorValue::operator/=(): Attempted to divide by zero.",
            "ColorValue::operator/=(): Attempted to divide by zero.",
            "ColorValue::operator/=(): Attempted to divide by zero."));
}

TEST_F(ColorValueTest, DeviceDependenceByColourSpace)
{
    struct Case {
        ZVColorSpace space;
        bool dependent;
        bool logged;
    };
    const Case cases[] = {
        { kZVColorSpaceRGB, true, false },
        { kZVColorSpaceCMYK, true, false },
        { kZVColorSpace5Color, true, false },
        { kZVColorSpace8Color, true, false },
        { kZVColorSpaceXYZ, false, false },
        { kZVColorSpaceLab, false, false },
        { kZVColorSpaceYxy, false, false },
        { kZVColorSpaceSpectral, false, false },
        { kZVColorSpaceLCh, false, false },
        { kZVColorSpacexy, false, true },
        { kZVColorSpaceDensityStatusT, false, true },
        { kZVColorSpaceUnset, false, true },
    };
    for (const Case& c : cases) {
        // The value has no coordinates, so the answer rests on the colour space alone. An unknown
        // space also answers false, just as Lab does, and only the log line tells the two apart.
        ProfileValue value(c.space, {}, {});
        EXPECT_EQ(value.isDeviceDependentColorSpace(), c.dependent) << c.space;
        const QStringList expected = c.logged
            ? QStringList { QStringLiteral("ColorValue::isDeviceDependentColorSpace(): Unknown colorSpace %1.")
                                .arg(c.space) }
            : QStringList {};
        EXPECT_EQ(log.take(), expected) << c.space;
    }
}

TEST_F(ColorValueTest, CoordinateCountOfASpaceComesFromTheEngine)
{
    EXPECT_EQ(ColorValue::colorSpaceCoordinateCount(kZVColorSpaceCMYK), 4);
    EXPECT_EQ(ColorValue::colorSpaceCoordinateCount(kZVColorSpace7Color), 7);
    // Zero is the answer for a space without a known count, so a caller sizing a buffer by it has
    // to handle 0.
    EXPECT_EQ(ColorValue::colorSpaceCoordinateCount(kZVColorSpaceUnset), 0);
    EXPECT_THAT(log.texts(), ElementsAre("ColorValue::colorSpaceCoordinateCount(): Unsupported ZV ColorSpace 29."));
}

TEST_F(ColorValueTest, DowncastsFollowTheClassNotTheColour)
{
    SixColorValue six({ 1, 2, 3, 4, 5, 6 });
    CmykColorValue* cmyk = nullptr;
    EXPECT_TRUE(six.toCmyk(cmyk));
    EXPECT_EQ(cmyk, &six);
    // The pointer starts out non-null to show that a failed downcast clears it and does not leave
    // the old target behind. The Lab case below does the same with the pointer the six-colour
    // value has just set.
    RgbColorValue unrelated;
    RgbColorValue* rgb = &unrelated;
    EXPECT_FALSE(six.toRgb(rgb));
    EXPECT_EQ(rgb, nullptr);
    DeviceDependentColorValue* device = nullptr;
    EXPECT_TRUE(six.toDeviceDependent(device));

    ProfileValue lab(kZVColorSpaceLab, { 50, 0, 0 }, {});
    EXPECT_FALSE(lab.toDeviceDependent(device));
    EXPECT_EQ(device, nullptr);
}

// Reads one value of the "Location" map of a colour; "<none>" when it is missing.
QString locationValue(_ZVColor* colour, const char* key)
{
    KLStatus status = -1;
    ZVUniStringRef name = ZVUniStringCreate("Location");
    ZVNameValueMapRef map = ZVColorGetUserMap(colour, name, &status);
    ZVUniStringRelease(name);
    if (!map)
        return QStringLiteral("<none>");
    ZVUniStringRef keyString = ZVUniStringCreate(key);
    ZVUniStringRef value = ZVNameValueMapGetValue(map, keyString, &status);
    // fromUtf8 copies the text, which has to happen before the map holding the value is released.
    // The value itself is not released here.
    const QString text = value ? QString::fromUtf8(ZVUniStringToUtf8(value)) : QStringLiteral("<none>");
    ZVUniStringRelease(keyString);
    ZVNameValueMapRelease(map);
    return text;
}

TEST_F(ColorValueTest, EngineColoursOfAPatchValueCarryItsLocation)
{
    Patch patch;
    patch.location().page = 1;
    patch.location().row = 2;
    patch.location().column = 3;
    patch.location().sampleName = QStringLiteral("A3");

    RgbColorValue value(10, 20, 30);
    EXPECT_EQ(value.patchLocation().row, -1);
    value.setParentPatch(&patch);
    // The same address, not just equal content: the value refers to the patch's own location, so
    // later edits of the patch reach the next conversion.
    EXPECT_EQ(&value.patchLocation(), &patch.location());

    _ZVColor* colour = value;
    EXPECT_EQ(locationValue(colour, "Row"), "2");
    EXPECT_EQ(locationValue(colour, "Column"), "3");
    EXPECT_EQ(locationValue(colour, "Page"), "1");
    EXPECT_EQ(locationValue(colour, "SampleID"), "-1");
    EXPECT_EQ(locationValue(colour, "SampleName"), "A3");

    // No call on the value is needed after this edit. The conversion in the next line builds a new
    // engine colour from the current location, and a row of -1 is not written, unlike the sample
    // ID, which appears as "-1".
    patch.location().row = -1;
    EXPECT_EQ(locationValue(value, "Row"), "<none>");
    EXPECT_THAT(log.texts(), IsEmpty());
}

TEST_F(ColorValueTest, CopiesAndEngineAssignmentsLeaveThePatch)
{
    Patch patch;
    RgbColorValue value(10, 20, 30);
    value.setParentPatch(&patch);
    // The link to the patch belongs to the one value that was given it: a copy takes the
    // coordinates only. Assigning an engine colour also cuts the link, so setParentPatch has to be
    // called again if the value still belongs to the patch.
    RgbColorValue copied(value);
    EXPECT_EQ(copied.parentPatch(), nullptr);
    EXPECT_THAT(toStd(copied.coordinates()), ElementsAre(10, 20, 30));

    EngineColor colour = engineColor({ 1, 2, 3 }, kZVColorSpaceRGB);
    value = colour.get();
    EXPECT_EQ(value.parentPatch(), nullptr);
}

TEST_F(ColorValueTest, FailedLocationWriteKeepsTheColourAndIsLogged)
{
    Patch patch;
    patch.location().page = 1;
    patch.location().row = 1;
    patch.location().column = 1;
    RgbColorValue value(10, 20, 30);
    value.setParentPatch(&patch);

    struct Case {
        const char* function;
        const char* text;
    };
    // One row for each step of writing a location: create the map, add the row as its first value,
    // attach the map to the colour. A failure at any of them gives exactly one line.
    const Case cases[] = {
        { "ZVNameValueMapCreate", "PatchLocation::addLocation(): ZVNameValueMapCreate() failed. Error=26." },
        { "ZVNameValueMapAddValue", "PatchLocation::addLocation(): ZVNameValueMapAddValue(row) failed. Error=26." },
        { "ZVColorAddUserMap", "PatchLocation::addLocation(): ZVColorAddUserMap() failed. Error=26." },
    };
    for (const Case& c : cases) {
        KLTestFailNextCall(c.function, KL_MEM_ALLOC_ERROR);
        // Each pass converts the same value again and so gets a new engine colour. The location is
        // an extra: failing to write it must not cost the caller the colour.
        _ZVColor* colour = value;
        ASSERT_NE(colour, nullptr) << c.function;
        EXPECT_EQ(locationValue(colour, "Row"), "<none>") << c.function;
        EXPECT_THAT(log.take(), ElementsAre(c.text));
        KLTestClearFailures();
    }
}

} // namespace

// The target sources of the profiling loop: what the engine's display profile object proposes
// before and after measurements, its failures, the uniformity patches and the fixed test colours.
#include <gtest/gtest.h>

#include <QApplication>

#include <vector>

#include "Kaleon/KLColor.h"
#include "Kaleon/KLTesting.h"
#include "KaleonTarget.h"
#include "LogFileWatch.h"
#include "QtTestApplication.h"
#include "RgbColorValue.h"

namespace {

// Drives two patch sources, KaleonTarget and TestTarget, with no measuring loop around them: the
// test itself asks for patches and decides what was measured. ProfileObject owns an engine profile
// object and feeds it computed readings, so the next request to KaleonTarget depends on what
// measure was given before. The target gets just the handle through setProfileObject, which has to
// come before nextList. rgbOf turns patches into plain numbers for comparing. Engine failures are
// armed by function name and cleared again after the call under test.
const auto* const application = addQtApplication<QApplication>("DisplayPages_tests");

// Gives an empty vector when the patch has no RGB target, so an unset patch can be told from
// black, which gives { 0, 0, 0 }.
QVector<double> rgbOf(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* target = nullptr;
    if (!patch.targetColor(kZVColorSpaceRGB, target) || !target)
        return {};
    return target->coordinates();
}

// A display profile object with 11 initial patches and a 2-point grid.
struct ProfileObject {
    ProfileObject()
    {
        KLStatus status = KL_SUCCESS;
        params = ZVProfileDisplayParamsCreate(&status);
        // This count is what the first nextList delivers while nothing has been measured.
        ZVProfileDisplayParamsSetNumInitialPatchSet(params, 11, &status);
        // Two points per channel, 0 and 255, make a grid of 2 x 2 x 2 = 8 corners, few enough for
        // a test to measure completely.
        ZVProfileDisplayParamsSetNumIterativeGridPoints(params, 2, &status);
        object = ZVDisplayProfileObjectRefCreate(params, &status);
    }
    ~ProfileObject()
    {
        // Released in the reverse order of creation: the object was made from the params.
        ZVDisplayProfileObjectRefRelease(object);
        ZVProfileDisplayParamsRelease(params);
    }
    // Adds readings for RGB targets (0..255), with a plausible XYZ.
    void measure(const std::vector<QVector<double>>& rgbs)
    {
        std::vector<ZVColorRef> rgb;
        std::vector<ZVColorRef> xyz;
        KLStatus status = KL_SUCCESS;
        for (const auto& c : rgbs) {
            rgb.push_back(ZVColorCreate(c.constData(), 3, kZVColorSpaceRGB, nullptr, &status));
            // Red { 255, 0, 0 } gives X = 0.4 * 255 + 0.1 = 102.1, Y = 51.1 and Z = 5.2. The added
            // 0.1 keeps black above zero.
            const double v[3] = { 0.4 * c[0] + 0.35 * c[1] + 0.18 * c[2] + 0.1,
                0.2 * c[0] + 0.7 * c[1] + 0.07 * c[2] + 0.1, 0.02 * c[0] + 0.12 * c[1] + 0.95 * c[2] + 0.1 };
            xyz.push_back(ZVColorCreate(v, 3, kZVColorSpaceXYZ, nullptr, &status));
        }
        // The two arrays run in parallel: xyz[i] is the reading of rgb[i], and one count serves
        // both.
        EXPECT_EQ(ZVDiplayProfileObjectSetPatches(object, rgb.data(), xyz.data(), rgb.size()), KL_SUCCESS);
        for (size_t i = 0; i < rgb.size(); ++i) {
            ZVColorRelease(rgb[i]);
            ZVColorRelease(xyz[i]);
        }
    }
    ZVProfileDisplayParamsRef params = nullptr;
    ZVDisplayProfileObjectRef object = nullptr;
};

} // namespace

TEST(KaleonTarget, NeedsItsProfileObjectAndReportsEngineFailures)
{
    KaleonTarget target;
    QList<ZVCT::Patch> patches;
    {
        // The watch has its own block, so it is gone before the second one opens on the same log.
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        EXPECT_FALSE(target.nextList(patches));
        EXPECT_TRUE(log.contains(QStringLiteral("Must setProfileObject(ZVDisplayProfileObjectRef) first.")));
    }
    ProfileObject engine;
    target.setProfileObject(engine.object);
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    // The profile object is set by now, so the false below comes from the engine call and not from
    // the missing object.
    KLTestFailNextCall("ZVDisplayProfileObjectGetNextTarget", KL_BAD_PARAMETER);
    EXPECT_FALSE(target.nextList(patches));
    KLTestClearFailures();
    EXPECT_TRUE(log.contains(
        QStringLiteral("ZVDisplayProfileObjectGetNextTarget failed. Error Code: %1.").arg(KL_BAD_PARAMETER)));
    EXPECT_TRUE(patches.isEmpty());
}

TEST(KaleonTarget, InitialPatchesThenTheUnmeasuredOnes)
{
    ProfileObject engine;
    KaleonTarget target;
    target.setProfileObject(engine.object);

    // Appended after what the list holds.
    QList<ZVCT::Patch> patches { ZVCT::Patch() };
    ASSERT_TRUE(target.nextList(patches));
    // The one patch already there plus the 11 initial ones.
    ASSERT_EQ(patches.size(), 12);
    // The placeholder is still first and still without a target, so it was neither replaced nor
    // moved.
    EXPECT_TRUE(rgbOf(patches.at(0)).isEmpty());
    EXPECT_EQ(rgbOf(patches.at(1)), QVector<double>({ 0, 0, 0 }));
    EXPECT_EQ(rgbOf(patches.at(2)), QVector<double>({ 255, 255, 255 }));
    for (int i = 1; i < patches.size(); ++i)
        EXPECT_EQ(rgbOf(patches.at(i)).size(), 3) << i;

    // Measured: the grid corners that no reading covered.
    engine.measure({ { 0, 0, 0 }, { 255, 255, 255 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 } });
    // nextList appends, so without this the earlier patches would be compared as well.
    patches.clear();
    ASSERT_TRUE(target.nextList(patches));
    QList<QVector<double>> next;
    for (const auto& patch : patches)
        next << rgbOf(patch);
    // Black, white and the three primaries cover five of the eight corners; cyan, magenta and
    // yellow remain. The comparison fixes their order too.
    EXPECT_EQ(next, QList<QVector<double>>({ { 0, 255, 255 }, { 255, 0, 255 }, { 255, 255, 0 } }));

    // Everything measured: true with nothing added.
    engine.measure({ { 0, 255, 255 }, { 255, 0, 255 }, { 255, 255, 0 } });
    patches.clear();
    EXPECT_TRUE(target.nextList(patches));
    EXPECT_TRUE(patches.isEmpty());
}

TEST(KaleonTarget, UniformityPatchesReplaceTheList)
{
    KaleonTarget target;
    QList<ZVCT::Patch> patches { ZVCT::Patch(), ZVCT::Patch(), ZVCT::Patch() };
    ASSERT_TRUE(target.getUniformityPatches(patches));
    // Appending to the three placeholders would give 8.
    ASSERT_EQ(patches.size(), 5);
    EXPECT_EQ(rgbOf(patches.first()), QVector<double>({ 255, 255, 255 }));
    EXPECT_EQ(rgbOf(patches.last()), QVector<double>({ 0, 0, 0 }));

    KLTestFailNextCall("ZVDisplayUniformityGetPrimaryTarget", KL_BAD_PARAMETER);
    // The list still holds the five patches of the first call, so its being empty afterwards shows
    // that a failure clears it too.
    EXPECT_FALSE(target.getUniformityPatches(patches));
    KLTestClearFailures();
    EXPECT_TRUE(patches.isEmpty());
}

TEST(TestTarget, FiveFixedColoursAppendedEachTime)
{
    // The engine's default RGB space, read from the program's profiles on first use, stays for the run.
    {
        TestTarget warmUp;
        QList<ZVCT::Patch> patches;
        warmUp.nextList(patches);
        warmUp.getUniformityPatches(patches);
    }
    const long before = KLTestLiveHandleCount();
    {
        // The inner block destroys the target and its patches before the handles are counted
        // again.
        TestTarget target;
        QList<ZVCT::Patch> patches;
        ASSERT_TRUE(target.nextList(patches));
        ASSERT_TRUE(target.nextList(patches));
        ASSERT_EQ(patches.size(), 10);
        const QList<QVector<double>> colours
            = { { 0, 128, 128 }, { 220, 210, 0 }, { 100, 0, 0 }, { 90, 90, 255 }, { 255, 255, 255 } };
        // The second round repeats the first: patch 7 is compared with colour 7 % 5 = 2, { 100, 0,
        // 0 }.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(rgbOf(patches.at(i)), colours.at(i % 5)) << i;
        // The uniformity list is the same colours, appended too.
        ASSERT_TRUE(target.getUniformityPatches(patches));
        EXPECT_EQ(patches.size(), 15);
    }
    EXPECT_EQ(KLTestLiveHandleCount(), before);
}

/*
 * Checks how a patch vector sums, averages, compares, searches and edits the patch list it is
 * given. Most tests build small lists from a level number, call the patch vector and compare a
 * snapshot of the list with one built by hand or taken before the call. The log and the prompt
 * service are recorded, so a test can also tell whether a refusal was logged, returned as text or
 * shown to the user. Taking the log empties it, which lets each case check its own lines alone.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QCursor>
#include <QList>
#include <QString>

#include <vector>

#include "ColorToolsTestSupport.h"
#include "FirstMeasuredValue.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "WhitePointPrompt.h"
#include "XYZColorValue.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZVCT;

namespace {
class PatchVecTest : public ColorToolsTest { };

using Coordinates = std::vector<double>;
// Per patch, per measured value: its mode, then the coordinates of each colour value in order.
using Snapshot = std::vector<std::vector<std::vector<double>>>;

// Entries lie flat within a patch. Two modes with XYZ and Lab give six: mode at 0, XYZ at 1, Lab
// at 2, then mode at 3, XYZ at 4, Lab at 5. Patch numbers, targets and locations are left out, so
// a change in those does not show here.
Snapshot snapshot(const QList<Patch>& patches)
{
    Snapshot all;
    for (const Patch& patch : patches) {
        std::vector<std::vector<double>> values;
        for (const MeasuredColorValue* measured : patch.measuredColors()) {
            values.push_back({ double(measured->measurementCondition()) });
            for (const ColorValue* value : measured->colorValues())
                values.push_back(toStd(value->coordinates()));
        }
        all.push_back(values);
    }
    return all;
}

// Level 3 gives XYZ {3, 4, 5} and Lab {3, 0.3, -0.3}. Every coordinate is a straight-line function
// of the level, so the mean of several such values equals the value made from the mean level; the
// averaging tests rest on this. The result has no parent and belongs to the caller until a patch
// takes it.
MeasuredColorValue* measuredXyzLab(eIlluminationMode mode, double level)
{
    auto made = new MeasuredColorValue(mode, nullptr);
    made->addColorValue(new XYZColorValue(level, level + 1.0, level + 2.0));
    made->addColorValue(new LabColorValue(
        QVector<double> { level, level / 10.0, -level / 10.0 }, kZVIlluminantD50, kZVObserver2Degree));
    return made;
}

// count patches measured in the given modes; the levels differ by set, patch and mode.
QList<Patch> measuredSet(int count, const std::vector<eIlluminationMode>& modes, double setLevel)
{
    // With set level 10, patch 2 gets level 12 in M0 and 13 in M2, since M2 adds 0.5 * 2.
    QList<Patch> patches;
    for (int i = 0; i < count; ++i) {
        Patch patch;
        patch.setPatchNumber(i);
        for (eIlluminationMode mode : modes)
            patch.addMeasuredColor(measuredXyzLab(mode, setLevel + i + 0.5 * int(mode)));
        patches.append(patch);
    }
    return patches;
}

// Sizes are asserted at each depth before indexing, so lists of different shape fail cleanly
// instead of being read past their end. A failed ASSERT leaves just this helper, and the calling
// test carries on.
void expectNear(const Snapshot& found, const Snapshot& expected)
{
    ASSERT_EQ(found.size(), expected.size());
    for (size_t p = 0; p < found.size(); ++p) {
        ASSERT_EQ(found[p].size(), expected[p].size()) << "patch " << p;
        for (size_t v = 0; v < found[p].size(); ++v) {
            ASSERT_EQ(found[p][v].size(), expected[p][v].size()) << "patch " << p << " entry " << v;
            for (size_t c = 0; c < found[p][v].size(); ++c)
                EXPECT_NEAR(found[p][v][c], expected[p][v][c], 1e-9) << "patch " << p << " entry " << v;
        }
    }
}

// Each entry needs three coordinates, as they are read without a check. The patches get no
// measurements and no number.
QList<Patch> targetSet(const std::vector<Coordinates>& xyz)
{
    QList<Patch> patches;
    for (const Coordinates& c : xyz) {
        Patch patch;
        patch.addTargetColor(new XYZColorValue(c[0], c[1], c[2]));
        patches.append(patch);
    }
    return patches;
}
} // namespace

TEST_F(PatchVecTest, ThreeSummedSetsDividedByThreeHoldTheirMean)
{
    const std::vector<eIlluminationMode> modes { eIlluminationM0, eIlluminationM2 };
    const std::vector<double> levels { 10.0, 25.0, 70.0 };
    // Starts empty, so the first sum fills the list and the two after it add to it.
    QList<Patch> average;
    PatchVec vec(average);
    for (double level : levels) {
        // Filled beforehand to show that a successful sum clears the text and does not merely
        // leave it alone.
        QString error = QStringLiteral("stale");
        EXPECT_TRUE(vec.sumMeasurements(measuredSet(10, modes, level), error));
        EXPECT_EQ(error, QString());
    }
    // The patch vector is told how many sets went in; the caller has to count them. For patch 0 in
    // M0, X is 10 + 25 + 70 = 105, and 105 / 3 = 35.
    EXPECT_TRUE(vec.divideMeasurements(3));

    // The expected list is built directly from the mean level 35. Rounding in the sums and the
    // division can differ from that, hence the tolerance.
    expectNear(snapshot(average), snapshot(measuredSet(10, modes, (10.0 + 25.0 + 70.0) / 3.0)));
    EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(PatchVecTest, RefusedSumsLeaveTheDataUnchangedWithTheirText)
{
    const QString conditions = QStringLiteral("All files must contain the same set of measurement conditions.\n\n");
    struct Case {
        const char* name;
        QList<Patch> other;
        QString text;
    };
    // One case differs in patch count and two in conditions. The last has as many conditions as
    // expected but not the same ones, so comparing their number would not be enough.
    const Case cases[] = {
        { "ten into twelve", measuredSet(10, { eIlluminationM0, eIlluminationM2 }, 5.0),
            QStringLiteral("All files must have the same number of patches.\n\nExpected: 12\nFound: 10") },
        { "fewer conditions", measuredSet(12, { eIlluminationM0 }, 5.0),
            conditions + QStringLiteral("Expected: M0/M2\nFound: M0") },
        { "other conditions", measuredSet(12, { eIlluminationM1, eIlluminationM2 }, 5.0),
            conditions + QStringLiteral("Expected: M0/M2\nFound: M1/M2") },
    };
    for (const Case& c : cases) {
        // Built anew for each case, so a change made by one refusal could not hide in the next
        // comparison.
        QList<Patch> patches = measuredSet(12, { eIlluminationM0, eIlluminationM2 }, 1.0);
        const Snapshot before = snapshot(patches);
        PatchVec vec(patches);
        QString error;
        EXPECT_FALSE(vec.sumMeasurements(c.other, error)) << c.name;
        EXPECT_EQ(error, c.text) << c.name;
        EXPECT_EQ(snapshot(patches), before) << c.name;
    }
    // These refusals are reported through the error text alone; nothing goes to the log.
    EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(PatchVecTest, EmptySetsAddNothingAndAnEmptyListTakesTheFirstSet)
{
    QList<Patch> patches = measuredSet(4, { eIlluminationM0 }, 2.0);
    const Snapshot before = snapshot(patches);
    PatchVec vec(patches);
    QString error = QStringLiteral("stale");
    // An empty set passes although its patch count differs from 4. The count check that refuses 10
    // patches against 12 does not apply to it.
    EXPECT_TRUE(vec.sumMeasurements(QList<Patch>(), error));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(snapshot(patches), before);

    QList<Patch> empty;
    PatchVec first(empty);
    // An empty list has no count or conditions to match, so it takes over the set as it is.
    EXPECT_TRUE(first.sumMeasurements(patches, error));
    EXPECT_EQ(snapshot(empty), before);
    // The first set is copied, not shared.
    EXPECT_NE(empty[0].measuredColors().first(), patches[0].measuredColors().first());
}

TEST_F(PatchVecTest, DivisionByOneOrZeroLeavesTheDataUnchanged)
{
    struct Case {
        int divisor;
        bool result;
        QStringList texts;
    };
    // Dividing by 1 succeeds silently. Dividing by 0 fails with a log line and must not touch a
    // single value, so the sums can still be used afterwards.
    const Case cases[] = {
        { 1, true, {} },
        { 0, false,
            { QStringLiteral(
                "PatchVec::divideMeasurements(): Attempted to divide by zero (ignored; data not changed).") } },
    };
    for (const Case& c : cases) {
        QList<Patch> patches = measuredSet(3, { eIlluminationM0, eIlluminationM2 }, 9.0);
        const Snapshot before = snapshot(patches);
        PatchVec vec(patches);
        EXPECT_EQ(vec.divideMeasurements(c.divisor), c.result) << c.divisor;
        EXPECT_EQ(snapshot(patches), before) << c.divisor;
        EXPECT_EQ(log.take(), c.texts) << c.divisor;
    }
}

TEST_F(PatchVecTest, EqualTargetsAgainstOtherLists)
{
    const QString missing = QStringLiteral("PatchVec::hasEqualTargets(): ColorValue not found for colorspace 0.");
    struct Case {
        const char* name;
        QList<Patch> other;
        bool result;
        QStringList texts;
    };
    // The tolerance is 0.1: a coordinate off by 0.05 passes, and 6 against 7 fails. The index in
    // the log text counts from 0. A list that is too short fails as a missing value, while extra
    // patches at the end of the other list are not looked at, so swapping the two lists can change
    // the answer.
    const Case cases[] = {
        { "same", targetSet({ { 1, 2, 3 }, { 4, 5, 6 } }), true, {} },
        { "within tolerance", targetSet({ { 1.05, 2, 3 }, { 4, 5, 6.05 } }), true, {} },
        { "second differs", targetSet({ { 1, 2, 3 }, { 4, 5, 7 } }), false,
            { QStringLiteral("PatchVec::hasEqualTargets(): Target [1] not equal.") } },
        { "shorter", targetSet({ { 1, 2, 3 } }), false, { missing } },
        { "empty", QList<Patch>(), false, { missing } },
        { "longer", targetSet({ { 1, 2, 3 }, { 4, 5, 6 }, { 9, 9, 9 } }), true, {} },
    };
    for (const Case& c : cases) {
        QList<Patch> patches = targetSet({ { 1, 2, 3 }, { 4, 5, 6 } });
        PatchVec vec(patches);
        EXPECT_EQ(vec.hasEqualTargets(c.other, kZVColorSpaceXYZ, 0.1), c.result) << c.name;
        EXPECT_EQ(log.take(), c.texts) << c.name;
    }
    QList<Patch> none;
    // With no patches of its own the vector has nothing to compare, so it equals any list.
    EXPECT_TRUE(PatchVec(none).hasEqualTargets(targetSet({ { 1, 2, 3 } }), kZVColorSpaceXYZ, 0.1));
}

TEST_F(PatchVecTest, FirstMeasuredValueFollowsTheValueOrder)
{
    // No patch takes this value, so the test has to own it.
    std::unique_ptr<MeasuredColorValue> measured(measuredXyzLab(eIlluminationM0, 3.0));
    struct Case {
        QVector<ZVColorSpace> spaces;
        bool found;
        ZVColorSpace space;
    };
    // The order of the values inside the measurement decides, not the order of the requested
    // spaces. XYZ was added first, so asking for {Lab, XYZ} finds XYZ.
    const Case cases[] = {
        { { kZVColorSpaceLab, kZVColorSpaceXYZ }, true, kZVColorSpaceXYZ },
        { { kZVColorSpaceLab }, true, kZVColorSpaceLab },
        { { kZVColorSpaceSpectral }, false, kZVColorSpaceUnset },
        { {}, false, kZVColorSpaceUnset },
    };
    for (const Case& c : cases) {
        // Starts as null and has to stay null when nothing is found; the check below maps null to
        // the unset space.
        ColorValue* out = nullptr;
        EXPECT_EQ(firstMeasuredValueInSpaces(*measured, c.spaces, &out), c.found);
        EXPECT_EQ(out ? out->colorSpace() : kZVColorSpaceUnset, c.space);
    }
}

TEST_F(PatchVecTest, QueriesOnMissingMeasurements)
{
    QList<Patch> patches = measuredSet(2, { eIlluminationM0 }, 1.0);
    // Leaves a gap in the middle, between two measured patches. Looking at the first or last patch
    // alone would miss it.
    patches[1].clearMeasurements();
    patches.append(measuredSet(1, { eIlluminationM0 }, 1.0));
    PatchVec vec(patches);
    const ByFirstColorSpace lab { { kZVColorSpaceLab } };
    // The three queries differ in scope: one patch without a value makes the list incomplete, all
    // patches need one for hasMeasuredColor(), and one is enough for the last.
    EXPECT_TRUE(vec.hasIncompleteMeasuredColor(lab));
    EXPECT_FALSE(vec.hasMeasuredColor(lab));
    EXPECT_TRUE(vec.hasAtLeastOneMeasuredColor(lab));

    QList<Patch> mixed = measuredSet(3, { eIlluminationM0 }, 1.0);
    // M1 is now on one patch of three. A condition counts for the list when all patches have it,
    // so M0 is reported and M1 is not.
    mixed[1].addMeasuredColor(measuredXyzLab(eIlluminationM1, 2.0));
    PatchVec modes(mixed);
    EXPECT_TRUE(modes.hasMeasurementCondition(eIlluminationM0));
    EXPECT_FALSE(modes.hasMeasurementCondition(eIlluminationM1));
    // Asking for no conditions is true for a list with patches, but false for an empty list, as
    // checked at the end.
    EXPECT_TRUE(modes.hasMeasurementConditions({}));
    EXPECT_TRUE(modes.hasMeasuredColor(lab, eIlluminationM0));
    EXPECT_FALSE(modes.hasMeasuredColor(lab, eIlluminationM1));
    EXPECT_FALSE(modes.hasMeasuredColor(ByFirstColorSpace { { kZVColorSpaceSpectral } }, eIlluminationM0));
    IlluminationModeList conditions;
    EXPECT_TRUE(modes.getMeasurementConditions(conditions));
    EXPECT_EQ(conditions, IlluminationModeList { eIlluminationM0 });
    modes.clearMeasurements();
    EXPECT_FALSE(modes.getMeasurementConditions(conditions));
    EXPECT_FALSE(modes.hasAtLeastOneMeasuredColor(lab));

    QList<Patch> empty;
    PatchVec none(empty);
    // Filled beforehand to show that a failed query leaves the caller's list of conditions as it
    // was.
    IlluminationModeList out { eIlluminationM2 };
    EXPECT_FALSE(none.hasMeasuredColor(lab));
    EXPECT_FALSE(none.hasAtLeastOneMeasuredColor(lab));
    EXPECT_FALSE(none.hasMeasurementConditions({}));
    EXPECT_FALSE(none.getMeasurementConditions(out));
    EXPECT_EQ(out, IlluminationModeList { eIlluminationM2 });
}

namespace {
// Answers every box with OK and keeps what it was asked, with the cursor shown over the box.
class RecordingPrompts : public PromptService {
public:
    // Registers itself for the whole process and unregisters on destruction, so one object at a
    // time may exist: destroying a second would also remove the first. That is also why copying is
    // deleted. Create it before the code that may open a box.
    RecordingPrompts() { PromptService::setInstance(this); }
    ~RecordingPrompts() override { PromptService::setInstance(nullptr); }
    RecordingPrompts(const RecordingPrompts&) = delete;
    RecordingPrompts& operator=(const RecordingPrompts&) = delete;

    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) override
    {
        icons.push_back(icon);
        titles << title;
        texts << text;
        buttonSets.push_back(buttons);
        // Null means that no override cursor is set, recorded as -1. The shape has to be read
        // here, while the box would be open, since the caller changes the cursor again afterwards.
        const QCursor* cursor = QApplication::overrideCursor();
        cursors.push_back(cursor ? int(cursor->shape()) : -1);
        return QMessageBox::Ok;
    }

    // The five lists grow together, one entry per box, so the same index describes the same box.
    std::vector<QMessageBox::Icon> icons;
    QStringList titles;
    QStringList texts;
    std::vector<QMessageBox::StandardButtons> buttonSets;
    std::vector<int> cursors;
};

// A grey target with equal R, G and B. Each level adds one M1 measurement, and an empty list
// leaves the patch unmeasured.
Patch rgbPatch(double level, std::initializer_list<double> xyzLevels)
{
    Patch patch;
    patch.addTargetColor(new RgbColorValue(QVector<double> { level, level, level }));
    for (double x : xyzLevels)
        patch.addMeasuredColor(measuredXyzLab(eIlluminationM1, x));
    return patch;
}
} // namespace

TEST_F(PatchVecTest, WhitePointIsTheMeanOfTheWhitePatches)
{
    RecordingPrompts prompts;
    // The three patches with 255 are white; the one with 128 is not, and its level 50 would move
    // the mean if it were counted. (3 + 6 + 12) / 3 = 7.
    QList<Patch> patches { rgbPatch(255, { 3.0 }), rgbPatch(128, { 50.0 }), rgbPatch(255, { 6.0 }),
        rgbPatch(255, { 12.0 }) };
    Patch out;
    // An old measurement in another mode. It has to be gone from the result, which holds M1 at
    // level 7 alone.
    out.addMeasuredColor(measuredXyzLab(eIlluminationM0, 99.0));
    EXPECT_TRUE(PatchVec(patches).averageWhitePoint(out, kZVColorSpaceRGB));
    // The 0 passed as target level has no effect, because the snapshot ignores targets.
    expectNear(snapshot({ out }), snapshot({ rgbPatch(0, { 7.0 }) }));
    EXPECT_EQ(out.targetColors().size(), 0);
    // averageWhitePoint() itself asks nothing. The box belongs to averageWhitePointTellingUser(),
    // tested next.
    EXPECT_TRUE(prompts.texts.isEmpty());
    EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(PatchVecTest, WhitePointWithoutWhitePatchesAsksAndLeavesTheCursorsBalanced)
{
    RecordingPrompts prompts;
    QList<Patch> patches { rgbPatch(128, { 3.0 }), rgbPatch(0, { 4.0 }) };
    Patch out;
    // The caller's own wait cursor, as callers hold one around the call.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PatchVec list(patches);
    EXPECT_FALSE(averageWhitePointTellingUser(list, out, kZVColorSpaceRGB));
    // Override cursors form a stack. The caller's wait cursor has to be back on top after the
    // call, although the box was shown with an arrow.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    // Removing the test's own cursor must empty the stack. A cursor left behind by the call would
    // still be found here, even if it had the same shape.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    ASSERT_EQ(prompts.texts, QStringList { QStringLiteral("No white patches found.") });
    EXPECT_EQ(prompts.icons, std::vector<QMessageBox::Icon> { QMessageBox::Critical });
    EXPECT_EQ(prompts.buttonSets, std::vector<QMessageBox::StandardButtons> { QMessageBox::Ok });
    EXPECT_EQ(prompts.cursors, std::vector<int> { int(Qt::ArrowCursor) });
    EXPECT_FALSE(prompts.titles.first().isEmpty());
    EXPECT_EQ(out.measuredColors().size(), 0);
}

TEST_F(PatchVecTest, WhitePointFailsOnAPatchWithoutATargetOfTheSpace)
{
    RecordingPrompts prompts;
    QList<Patch> patches { rgbPatch(255, {}), rgbPatch(255, {}) };
    Patch out;
    // White is judged by the target alone. White patches without measurements still count as
    // found, so the call succeeds with an empty result.
    EXPECT_TRUE(PatchVec(patches).averageWhitePoint(out, kZVColorSpaceRGB));
    EXPECT_EQ(out.measuredColors().size(), 0);
    // The patches have RGB targets and no XYZ ones. That is a failure with a log line, not the
    // same as finding no white patch.
    EXPECT_FALSE(PatchVec(patches).averageWhitePoint(out, kZVColorSpaceXYZ));
    EXPECT_THAT(log.take(), ElementsAre(QStringLiteral("Target from colorspace 0 not found.")));
    EXPECT_TRUE(prompts.texts.isEmpty());
}

TEST_F(PatchVecTest, FailedSumKeepsTheSumsMadeBeforeIt)
{
    QList<Patch> patches = measuredSet(2, { eIlluminationM0, eIlluminationM2 }, 1.0);
    // Patch 1 loses its M2 value while patch 0 keeps both modes. The sum gets past the checks made
    // before adding and fails midway, with a text of its own.
    patches[1].clearMeasurements();
    patches[1].addMeasuredColor(measuredXyzLab(eIlluminationM0, 4.0));
    const QList<Patch> other = measuredSet(2, { eIlluminationM0, eIlluminationM2 }, 10.0);
    QString error;
    EXPECT_FALSE(PatchVec(patches).sumMeasurements(other, error));
    EXPECT_EQ(error, QStringLiteral("Expected measurement condition not found at index 1."));

    // No rollback takes place: what was added before the gap stays added. After this kind of
    // failure the list is a mix of summed and unsummed values, unlike after the refusals tested
    // above.
    const Snapshot found = snapshot(patches);
    ASSERT_EQ(found.size(), 2u);
    // Levels 1 + 10 in M0 and 2 + 11 in M2 for the first patch, 4 + 11 in M0 for the second.
    EXPECT_EQ(found[0][1], (Coordinates { 11.0, 13.0, 15.0 }));
    // Entry 4 is the XYZ value of M2, behind the M0 mode, its two values and the M2 mode.
    EXPECT_EQ(found[0][4], (Coordinates { 13.0, 15.0, 17.0 }));
    EXPECT_EQ(found[1][1], (Coordinates { 15.0, 17.0, 19.0 }));
    // Mode, XYZ and Lab of M0. The M2 value missing from patch 1 was not taken from the other
    // list.
    EXPECT_EQ(found[1].size(), 3u);
}

TEST_F(PatchVecTest, NewAndCopiedPatchLists)
{
    QList<Patch> patches = measuredSet(2, { eIlluminationM0 }, 1.0);
    PatchVec vec(patches);
    // Replaces the two measured patches with three empty ones and does not append.
    EXPECT_TRUE(vec.newPatches(3));
    ASSERT_EQ(patches.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(patches[i].patchNumber(), i);
        EXPECT_EQ(patches[i].measuredColors().size(), 0);
    }
    const QList<Patch> source = measuredSet(2, { eIlluminationM2 }, 4.0);
    EXPECT_TRUE(vec.copyPatches(source));
    EXPECT_EQ(snapshot(patches), snapshot(source));
    // Indexing gives the element in the caller's list itself, so changes made through it reach the
    // list.
    EXPECT_EQ(&vec[1], &patches[1]);
    // The source is the vector's own list. Clearing the list before reading the source would lose
    // everything here.
    EXPECT_TRUE(vec.copyPatches(patches));
    EXPECT_EQ(snapshot(patches), snapshot(source));
}

TEST_F(PatchVecTest, TargetsAreFoundFromTheStartPosition)
{
    QList<Patch> patches = targetSet({ { 1, 2, 3 }, { 4, 5, 6 }, { 1, 2, 3 } });
    PatchVec vec(patches);
    const XYZColorValue wanted(1.05, 2, 3);
    struct Case {
        int start;
        int found;
    };
    // The search includes the start position: from 1 it passes the second target and finds the
    // third, and from 2 it finds that one at once. A start at the end of the list or below 0 gives
    // -1 instead of reading outside it.
    const Case cases[] = { { 0, 0 }, { 1, 2 }, { 2, 2 }, { 3, -1 }, { -1, -1 } };
    for (const Case& c : cases)
        EXPECT_EQ(vec.indexOfTarget(&wanted, c.start), c.found) << c.start;
    // The call takes its default tolerance, which has to lie between the 0.05 accepted above and
    // the 0.2 refused here.
    const XYZColorValue far(1.2, 2, 3);
    EXPECT_EQ(vec.indexOfTarget(&far, 0), -1);
    EXPECT_EQ(vec.targetColorSpace(), kZVColorSpaceXYZ);
    EXPECT_TRUE(vec.hasTargetColor(kZVColorSpaceXYZ));
    EXPECT_FALSE(vec.hasTargetColor(kZVColorSpaceLab));
    vec.clearTargets();
    EXPECT_FALSE(vec.hasTargetColor(kZVColorSpaceXYZ));
    EXPECT_EQ(vec.targetColorSpace(), kZVColorSpaceUnset);
    QList<Patch> empty;
    EXPECT_EQ(PatchVec(empty).targetColorSpace(), kZVColorSpaceUnset);
    EXPECT_FALSE(PatchVec(empty).hasTargetColor(kZVColorSpaceXYZ));
}

TEST_F(PatchVecTest, WhiteTargetPatchIsCopiedOut)
{
    QList<Patch> patches { rgbPatch(10, {}), rgbPatch(255, { 5.0 }) };
    // A number unlike the position, so the copy is seen to keep the patch's own number and not its
    // index.
    patches[1].setPatchNumber(7);
    Patch out;
    EXPECT_TRUE(PatchVec(patches).hasTargetWhitePatch(&out));
    EXPECT_EQ(out.patchNumber(), 7);
    EXPECT_EQ(snapshot({ out }), snapshot({ patches[1] }));
    // The output is optional; null just asks whether there is a white patch.
    EXPECT_TRUE(PatchVec(patches).hasTargetWhitePatch(nullptr));

    QList<Patch> grey { rgbPatch(10, {}) };
    EXPECT_FALSE(PatchVec(grey).hasTargetWhitePatch(&out));
    // A patch without any target ends the search with a log line, whereas a list that simply has
    // no white patch gives false without one.
    grey.append(Patch());
    EXPECT_FALSE(PatchVec(grey).hasTargetWhitePatch(&out));
    EXPECT_THAT(log.take(), ElementsAre(QStringLiteral("PatchVec::hasTargetWhitePatch(): targetColor() failed.")));
}

TEST_F(PatchVecTest, RowsAndColumnsAndZeroOrigin)
{
    QList<Patch> patches(targetSet({ { 1, 1, 1 }, { 2, 2, 2 }, { 3, 3, 3 } }));
    // The counts are the highest row and column found, not the number of different ones: rows 1, 4
    // and 2 give 4.
    const int rows[] = { 1, 4, 2 };
    const int columns[] = { -1, 2, 6 };
    for (int i = 0; i < 3; ++i) {
        patches[i].location().row = rows[i];
        patches[i].location().column = columns[i];
    }
    PatchVec vec(patches);
    EXPECT_EQ(vec.rowCount(), 4);
    EXPECT_EQ(vec.columnCount(), 6);
    // Takes one off every row and column, including the -1, which becomes -2. The counts still
    // report the highest value, so rows 0, 3 and 1 now give 3. A second call would shift
    // everything again.
    vec.convertToZeroOrigin();
    EXPECT_EQ(vec.rowCount(), 3);
    EXPECT_EQ(vec.columnCount(), 5);
    EXPECT_EQ(patches[0].location().column, -2);
    QList<Patch> empty;
    EXPECT_EQ(PatchVec(empty).rowCount(), 0);
}

TEST_F(PatchVecTest, MeasurementsAreHandedToThePatchesByPosition)
{
    QList<Patch> patches = measuredSet(2, { eIlluminationM0, eIlluminationM2 }, 1.0);
    PatchVec vec(patches);
    // The call is refused for its length, 1 against 2, and must not take over the value, so the
    // test keeps ownership. The successful call below hands its values to the patches.
    std::unique_ptr<MeasuredColorValue> single(measuredXyzLab(eIlluminationM2, 50.0));
    EXPECT_FALSE(vec.setMeasurements({ single.get() }));
    EXPECT_THAT(log.take(), ElementsAre(QStringLiteral("PatchVec::setMeasurements(): patch length mismatch (1, 2).")));

    EXPECT_TRUE(vec.setMeasurements({ measuredXyzLab(eIlluminationM2, 50.0), measuredXyzLab(eIlluminationM1, 60.0) }));
    EXPECT_EQ(patches[0].mConditionString(), QStringLiteral("M0/M2"));
    // A mode already present is replaced in its place, and a new one goes to the end; the order
    // follows insertion, not the mode number.
    EXPECT_EQ(patches[1].mConditionString(), QStringLiteral("M0/M2/M1"));
    MeasuredColorValue* m2 = nullptr;
    ASSERT_TRUE(patches[0].measuredColor(eIlluminationM2, m2));
    EXPECT_EQ(toStd(m2->colorValues().first()->coordinates()), (Coordinates { 50.0, 51.0, 52.0 }));
}

TEST_F(PatchVecTest, CalibrationIsDeclaredOrConvertedOnSpectralValues)
{
    QVector<double> samples;
    for (int i = 0; i < 36; ++i)
        samples << 0.2 + 0.01 * i;
    QList<Patch> patches;
    for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 }) {
        Patch patch;
        auto measured = new MeasuredColorValue(mode, nullptr);
        measured->addColorValue(new SpectralColorValue(samples, eCalibrationStandardZVGA));
        measured->addColorValue(new XYZColorValue(1, 2, 3));
        // Each patch uses another mode, so the standard has to change whatever the mode. The XYZ
        // value beside the spectral one has to be passed over.
        patch.addMeasuredColor(measured);
        patches.append(patch);
    }
    const Snapshot before = snapshot(patches);
    PatchVec vec(patches);
    // Reads the current standards at each call, as it captures the list by reference. The
    // static_cast is valid because the value was requested by the spectral space.
    auto standards = [&] {
        std::vector<int> found;
        for (const Patch& patch : patches) {
            ColorValue* value = nullptr;
            patch.measuredColors().first()->colorValue(kZVColorSpaceSpectral, value);
            found.push_back(int(static_cast<SpectralColorValue*>(value)->calibrationStandard()));
        }
        return found;
    };
    EXPECT_TRUE(vec.convertCalibration(eCalibrationStandardNIST));
    // In this test both calls change the recorded standard alone: the spectral samples and the XYZ
    // values compare exactly equal to those before.
    EXPECT_EQ(snapshot(patches), before);
    EXPECT_EQ(standards(), (std::vector<int> { 1, 1 }));
    EXPECT_TRUE(vec.declareCalibration(eCalibrationStandardKVDI));
    EXPECT_EQ(snapshot(patches), before);
    EXPECT_EQ(standards(), (std::vector<int> { 2, 2 }));
}

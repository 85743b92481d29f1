/*
 * Checks what a QA record keeps and what it drops. One helper fills a record, another checks that
 * it is back at its starting values, and the tests put reset, clearPatches or a copy between the
 * two. The last test works on the shared WorkflowSettings instance and leaves fast mode off.
 */
#include <gtest/gtest.h>

#include "DisplayQAReferenceInfo.h"
#include "WorkflowSettings.h"

namespace {

ZVCT::Patch numberedPatch(int number)
{
    ZVCT::Patch patch;
    patch.setPatchNumber(number);
    return patch;
}

// Gives each field that expectFresh looks at something other than its starting value, so that a
// field reset forgets would show.
void chooseDisplay(DisplayQAReferenceInfo& info)
{
    info.canQA = true;
    info.referencePatches = { numberedPatch(1), numberedPatch(2) };
    info.measurementPatches = { numberedPatch(11) };
    info.displayIndex = 2;
    info.displayName = QStringLiteral("Studio 27");
    info.displayHardwareId = QStringLiteral("hw-42");
    info.displaySerialNumber = QStringLiteral("SN1");
    info.displayManufacturer = QStringLiteral("ACM");
    info.profilePath = QStringLiteral("/tmp/studio.icc");
    info.referenceName = QStringLiteral("Checker");
}

// Leaves out displayHardwareId, which reset keeps; the callers check it themselves.
void expectFresh(const DisplayQAReferenceInfo& info)
{
    EXPECT_FALSE(info.canQA);
    EXPECT_TRUE(info.referencePatches.isEmpty());
    EXPECT_TRUE(info.measurementPatches.isEmpty());
    EXPECT_EQ(info.displayIndex, -1);
    EXPECT_TRUE(info.displayName.isEmpty());
    EXPECT_TRUE(info.displaySerialNumber.isEmpty());
    EXPECT_TRUE(info.displayManufacturer.isEmpty());
    EXPECT_TRUE(info.profilePath.isEmpty());
    EXPECT_TRUE(info.referenceName.isEmpty());
}

} // namespace

TEST(DisplayQAReferenceInfo, ResetKeepsOnlyTheHardwareId)
{
    DisplayQAReferenceInfo info;
    expectFresh(info);
    EXPECT_TRUE(info.displayHardwareId.isEmpty());

    chooseDisplay(info);
    info.reset();
    expectFresh(info);
    EXPECT_EQ(info.displayHardwareId, QStringLiteral("hw-42"));

    // clearPatches empties both patch lists and no more: the display chosen before it is still
    // there.
    chooseDisplay(info);
    info.clearPatches();
    EXPECT_TRUE(info.referencePatches.isEmpty());
    EXPECT_TRUE(info.measurementPatches.isEmpty());
    EXPECT_EQ(info.displayIndex, 2);
}

TEST(DisplayQAReferenceInfo, ACopyOwnsItsPatches)
{
    DisplayQAReferenceInfo source;
    chooseDisplay(source);
    DisplayQAReferenceInfo copy(source);
    EXPECT_EQ(copy.displayHardwareId, source.displayHardwareId);
    EXPECT_EQ(copy.profilePath, source.profilePath);
    // An ASSERT, since the index 0 used below needs a list that is not empty.
    ASSERT_EQ(copy.referencePatches.size(), 2);

    // The copy is changed in both ways, an element in place and a whole list, and the source must
    // show neither.
    copy.referencePatches[0].setPatchNumber(99);
    copy.measurementPatches.clear();
    EXPECT_EQ(source.referencePatches[0].patchNumber(), 1);
    EXPECT_EQ(source.measurementPatches.size(), 1);
}

TEST(DisplayQAReferenceInfo, FastModeLivesInTheWorkflowSettings)
{
    DisplayQAReferenceInfo info;
    info.setFastMode(true);
    EXPECT_TRUE(WorkflowSettings::instance()->fastModeOn());
    // A record made on the spot sees the value set through another one, which shows that it is not
    // held in the record.
    EXPECT_TRUE(DisplayQAReferenceInfo().isFastMode());
    info.setFastMode(false);
    EXPECT_FALSE(DisplayQAReferenceInfo().isFastMode());
}

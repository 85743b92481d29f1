/*
 * Checks how a patch collection keeps named groups, three stored counts and one flattened list in
 * step. Setting the whole list cuts it into Core, Image and Spot by the counts, while changing a
 * group rebuilds the flattened list in key order. Patches carry running numbers here, so a list of
 * numbers shows at once which patch landed where. The counts must be set before the whole list,
 * because the split reads them at that moment.
 */
#include <gtest/gtest.h>

#include "PatchCollection.h"

using ZVCT::Patch;
using ZVCT::PatchCollection;

namespace {

// Patches numbered first, first + 1, ...
QList<Patch> numberedPatches(int count, int first = 1)
{
    QList<Patch> patches;
    for (int i = 0; i < count; ++i) {
        Patch patch;
        patch.setPatchNumber(first + i);
        patches.append(patch);
    }
    return patches;
}

QList<int> numbers(const QList<Patch>& patches)
{
    QList<int> result;
    for (const Patch& patch : patches)
        result.append(patch.patchNumber());
    return result;
}

void setCounts(PatchCollection& collection, int core, int image, int spot)
{
    // These only store numbers; the groups change when setAllPatches is called afterwards.
    collection.setCoreCount(core);
    collection.setImageCount(image);
    collection.setSpotCount(spot);
}

} // namespace

TEST(PatchCollectionTest, NewAndResetCollectionsHoldTheFourEmptyBuiltInGroups)
{
    PatchCollection collection;
    const QStringList builtIn = { "Chromavel", "Core", "Image", "Spot" };
    EXPECT_EQ(collection.groups().keys(), builtIn);
    for (const auto& list : collection.groups())
        EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(collection.allPatches().isEmpty());

    setCounts(collection, 1, 1, 1);
    collection.setGroup("Extra", numberedPatches(2));
    // With counts of 1, 1 and 1 each of the three patches lands in its own group, so reset has
    // groups, counts and an added name to undo.
    collection.setAllPatches(numberedPatches(3));
    collection.reset();
    EXPECT_EQ(collection.groups().keys(), builtIn);
    EXPECT_TRUE(collection.allPatches().isEmpty());
    EXPECT_EQ(collection.coreCount() + collection.imageCount() + collection.spotCount(), 0);
}

TEST(PatchCollectionTest, SetAllPatchesSplitsByTheCounts)
{
    struct Case {
        // The counts are what is asked for, listSize is what is there. With 3/2/1 and four
        // patches, Core takes 1 to 3, Image gets only 4 and Spot stays empty.
        int core, image, spot, listSize;
        QList<int> coreNumbers, imageNumbers, spotNumbers;
    };
    const Case cases[] = {
        { 3, 2, 1, 10, { 1, 2, 3 }, { 4, 5 }, { 6 } },
        { 3, 2, 1, 4, { 1, 2, 3 }, { 4 }, {} },
        { 3, 2, 1, 2, { 1, 2 }, {}, {} },
        { 0, 2, 1, 5, {}, { 1, 2 }, { 3 } },
        // Counts from a damaged file: a negative count takes nothing, no patch lands twice.
        { -1, 2, 1, 5, {}, { 1, 2 }, { 3 } },
        { 1, 2147483647, 2147483647, 3, { 1 }, { 2, 3 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.core << "/" << c.image << "/" << c.spot << " of " << c.listSize);
        PatchCollection collection;
        setCounts(collection, c.core, c.image, c.spot);
        collection.setAllPatches(numberedPatches(c.listSize));
        EXPECT_EQ(numbers(collection.group("Core")), c.coreNumbers);
        EXPECT_EQ(numbers(collection.group("Image")), c.imageNumbers);
        EXPECT_EQ(numbers(collection.group("Spot")), c.spotNumbers);
        // The three groups joined equal the flattened list, so patches beyond the counts are gone
        // from it too: 3/2/1 of 10 keeps 6.
        EXPECT_EQ(numbers(collection.allPatches()), c.coreNumbers + c.imageNumbers + c.spotNumbers);
        // The stored counts stay as they were set, even where negative or larger than the list, so
        // they can differ from the group sizes.
        EXPECT_EQ(collection.coreCount(), c.core);
        EXPECT_EQ(collection.imageCount(), c.image);
        EXPECT_EQ(collection.spotCount(), c.spot);
    }
}

TEST(PatchCollectionTest, SetAllPatchesWithoutCountsPutsAllIntoCoreAndCountsThem)
{
    PatchCollection collection;
    collection.setGroup("Image", numberedPatches(1, 100));
    collection.setAllPatches(numberedPatches(5));
    // All three counts were 0, so the call took the whole list as Core and stored its size, which
    // then governs the next call.
    EXPECT_EQ(collection.coreCount(), 5);
    EXPECT_EQ(numbers(collection.group("Core")), QList<int>({ 1, 2, 3, 4, 5 }));
    // Image is left as it was.
    EXPECT_EQ(numbers(collection.group("Image")), QList<int>({ 100 }));
    EXPECT_EQ(numbers(collection.allPatches()), QList<int>({ 1, 2, 3, 4, 5, 100 }));

    // The count now cuts a longer list; the remainder is dropped.
    collection.setAllPatches(numberedPatches(8, 11));
    // Counts are now 5/0/0: 11 to 15 go to Core, 16 to 18 are dropped, and Image loses its patch
    // 100 because this call does split.
    EXPECT_EQ(numbers(collection.group("Core")), QList<int>({ 11, 12, 13, 14, 15 }));
    EXPECT_TRUE(collection.group("Image").isEmpty());
    EXPECT_TRUE(collection.group("Spot").isEmpty());
    EXPECT_EQ(collection.allPatches().size(), 5);
}

TEST(PatchCollectionTest, FlattenedListFollowsPlainKeyOrderAfterEveryChange)
{
    PatchCollection collection;
    collection.setGroup("Spot", numberedPatches(1, 30));
    collection.setGroup("Core", numberedPatches(2, 10));
    collection.appendToGroup("Image", numberedPatches(1, 20));
    // Code-unit order: upper case before lower case.
    collection.appendToGroup("alpha", numberedPatches(1, 90));
    collection.setGroup("Alpha", numberedPatches(1, 1));
    // The groups were filled out of order, but the list runs Alpha, Core, Image, Spot, alpha.
    // Chromavel is empty and adds nothing.
    EXPECT_EQ(numbers(collection.allPatches()), QList<int>({ 1, 10, 11, 20, 30, 90 }));

    collection.appendToGroup("Core", numberedPatches(1, 12));
    EXPECT_EQ(numbers(collection.allPatches()), QList<int>({ 1, 10, 11, 12, 20, 30, 90 }));

    collection.removeGroup("Alpha");
    collection.removeGroup("missing");
    EXPECT_EQ(numbers(collection.allPatches()), QList<int>({ 10, 11, 12, 20, 30, 90 }));

    // A change through the reference shows in the flattened list only after a rebuild.
    collection.group("Spot").clear();
    // Still 6, as patch 30 remains in the list although its group is already empty.
    EXPECT_EQ(collection.allPatches().size(), 6);
    collection.rebuildAll();
    EXPECT_EQ(numbers(collection.allPatches()), QList<int>({ 10, 11, 12, 20, 90 }));
}

TEST(PatchCollectionTest, GroupInsertsAMissingNameButGroupSizeDoesNot)
{
    PatchCollection collection;
    // The size has to be asked first, since the group call below creates the name and would hide
    // an insert made here.
    EXPECT_EQ(collection.groupSize("Gamut"), 0);
    EXPECT_FALSE(collection.groups().contains("Gamut"));
    EXPECT_TRUE(collection.group("Gamut").isEmpty());
    EXPECT_TRUE(collection.groups().contains("Gamut"));
}

TEST(PatchCollectionTest, CopyTakesGroupsAndCountsFromTheGroupSizes)
{
    PatchCollection source;
    setCounts(source, 3, 2, 1);
    source.setAllPatches(numberedPatches(4));
    source.setGroup("Extra", numberedPatches(2, 50));

    const PatchCollection copy(source);
    EXPECT_EQ(copy.parent(), nullptr);
    // The source was set to 3/2/1 but held only four patches, so the copy's counts become 3/1/0,
    // the real group sizes.
    EXPECT_EQ(copy.coreCount(), 3);
    EXPECT_EQ(copy.imageCount(), 1);
    EXPECT_EQ(copy.spotCount(), 0);
    // Extra sorts between Core and Image, which puts 50 and 51 ahead of patch 4.
    EXPECT_EQ(numbers(copy.allPatches()), QList<int>({ 1, 2, 3, 50, 51, 4 }));

    PatchCollection assigned;
    assigned.setGroup("Stale", numberedPatches(1, 99));
    assigned = source;
    EXPECT_FALSE(assigned.groups().contains("Stale"));
    EXPECT_EQ(numbers(assigned.allPatches()), numbers(source.allPatches()));
    EXPECT_EQ(assigned.imageCount(), 1);

    // Patches are copies: changing the copy leaves the source alone.
    assigned.group("Core")[0].setPatchNumber(777);
    EXPECT_EQ(source.group("Core")[0].patchNumber(), 1);

    // Going through a reference assigns the object to itself; clearing the target before reading
    // the source would leave Core empty.
    PatchCollection& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.groupSize("Core"), 3);
}

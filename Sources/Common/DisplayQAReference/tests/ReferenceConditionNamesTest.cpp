/*
 * Checks how many conditions each standard's index offers and that they come in the table's order.
 */
#include <gtest/gtest.h>

#include "ReferenceConditionNames.h"

TEST(ReferenceConditionNamesTest, EachStandardOffersItsConditionsInKeyOrder)
{
    struct Case {
        int standard;
        int count;
    };
    // 4 and -1 lie just outside the known indexes and must give an empty map.
    for (const Case c :
        { Case { 0, 3 }, Case { 1, 26 }, Case { 2, 3 }, Case { 3, 26 }, Case { 4, 0 }, Case { -1, 0 } }) {
        SCOPED_TRACE(c.standard);
        EXPECT_EQ(referenceConditionNames(c.standard).size(), c.count);
    }
    // QMap hands out its values in key order, so a position in this list equals the key.
    const QStringList all = referenceConditionNames(1).values();
    ASSERT_EQ(all.size(), 26);
    EXPECT_EQ(all.mid(0, 4),
        (QStringList { "GRACoL 2006 Coated 1", "SWOP 2006 Coated 3", "SWOP 2006 Coated 5", "FOGRA31L" }));
    EXPECT_EQ(all.indexOf("FOGRA9S"), all.indexOf("FOGRA47L") + 1);
    EXPECT_EQ(all.indexOf("FOGRA48L"), all.indexOf("FOGRA9S") + 1);
    EXPECT_EQ(referenceConditionNames(2).values(), all.mid(0, 3));
}

/*
 * Feeds header lines to CGATSHeaderInfo and checks which members they change. Two parsers are
 * covered: one takes geometry and measurement attributes from the info line, the other looks for
 * the gap keyword. Both return whether they found their line and set the matching flag to the same
 * answer, so a repeated call can also clear it.
 */
#include <gtest/gtest.h>

#include "CGATSHeaderInfo.h"
#include "LogFileWatch.h"

namespace {

TEST(CGATSHeaderInfoTest, InfoLineSetsOnlyTheValuesItNames)
{
    CGATSHeaderInfo header;
    EXPECT_TRUE(header.parseInfoLine({ QStringLiteral("NUMBER_OF_SETS 96"),
        QStringLiteral("Sheetra_INFO NumberOfRows=12 NumberOfColumns=8 PatchSizeX=6.5") }));
    EXPECT_TRUE(header.hasInfoLine);
    EXPECT_EQ(header.numberOfRows, 12);
    EXPECT_EQ(header.numberOfColumns, 8);
    EXPECT_FLOAT_EQ(header.patchSizeX, 6.5f);
    EXPECT_FLOAT_EQ(header.patchSizeY, 0.0f);
    EXPECT_FLOAT_EQ(header.chartSizeX, 0.0f);
    EXPECT_TRUE(header.colorSpace.isEmpty());
}

TEST(CGATSHeaderInfoTest, InfoLinePairsAreReadCaseBlindAndQuotesAndPlusSignsSeparate)
{
    LogFileWatch log;
    CGATSHeaderInfo header;
    // The plus sign splits CMYK+1 into the value CMYK and a lone 1, which has no equals sign and
    // is logged. Unknown=7 is a well-formed pair and passes without an error.
    header.parseInfoLine({ QStringLiteral("Sheetra_INFO numberofrows=abc markersdistance=2.25 Unknown=7 "
                                          "ColorSpace=CMYK+1 \"Illumination=D50\" Type=Reflective"),
        QStringLiteral("Sheetra_INFO NumberOfRows=99 Observer=10") });
    EXPECT_EQ(header.numberOfRows, 0); // not a number
    EXPECT_FLOAT_EQ(header.markersDistance, 2.25f);
    EXPECT_EQ(header.colorSpace, QStringLiteral("CMYK"));
    EXPECT_EQ(header.illumination, QStringLiteral("D50"));
    EXPECT_EQ(header.type, QStringLiteral("Reflective"));
    EXPECT_TRUE(header.observer.isEmpty()); // only the first info line counts
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("Error parsing attribute '1'.") });
}

TEST(CGATSHeaderInfoTest, WithoutInfoLineTheGeometryStays)
{
    CGATSHeaderInfo header;
    header.numberOfRows = 5;
    header.hasInfoLine = true;
    // Unlike the attribute names, the keyword at the start of the line is case-sensitive.
    EXPECT_FALSE(header.parseInfoLine({ QStringLiteral("sheetra_INFO NumberOfRows=12") }));
    EXPECT_FALSE(header.hasInfoLine);
    EXPECT_EQ(header.numberOfRows, 5);
}

TEST(CGATSHeaderInfoTest, GapToPatchRatioOnlyRaisesTheFlag)
{
    CGATSHeaderInfo header;
    EXPECT_TRUE(
        header.parseGapToPatchRatio({ QStringLiteral("CGATS.17"), QStringLiteral("GAPTOPATCHRATIO nonsense") }));
    EXPECT_TRUE(header.hasGapToPatchRatio);
    // A leading blank is enough to miss the keyword, and the flag set by the previous call drops
    // again.
    EXPECT_FALSE(header.parseGapToPatchRatio({ QStringLiteral(" GAPTOPATCHRATIO 0.5") }));
    EXPECT_FALSE(header.hasGapToPatchRatio);
}

} // namespace

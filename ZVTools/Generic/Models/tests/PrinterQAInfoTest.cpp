/*
 * Checks the printer QA settings as they go to and from a text map, through assignment and through
 * reset, and then the shared tables of printer option texts. The wedge is an int in the model but
 * a name in the map, so the names table links the two directions. The patch lists have no place in
 * the map and travel by assignment only.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QString>

#include "ChartTestSupport.h"
#include "OptionTables.h"
#include "PrinterQAInfo.h"
#include "PrinterTypes.h"

namespace {

using Attributes = QMap<QString, QString>;

TEST(PrinterQAInfoTest, FreshModelWritesBothKeysEmpty)
{
    const PrinterQAInfo info;
    EXPECT_EQ(info.toAttributeMap(),
        (Attributes {
            { QStringLiteral("ControlWedgeType"), QString() }, { QStringLiteral("ReferenceFileName"), QString() } }));
}

TEST(PrinterQAInfoTest, MapRoundTripsWedgeByItsNameAndUnknownNamesReadAsZero)
{
    PrinterQAInfo written;
    written.controlWedgeType = 9;
    written.referenceFileName = QStringLiteral("/data/reference.cxf");
    const Attributes map = written.toAttributeMap();
    // The map holds the name and not "9", so a changed name in the table makes maps written
    // earlier read as wedge 0.
    EXPECT_EQ(map.value(QStringLiteral("ControlWedgeType")), controlWedgeNames().value(9));

    PrinterQAInfo read;
    EXPECT_TRUE(read.fromAttributeMap(map));
    EXPECT_EQ(read.controlWedgeType, 9);
    EXPECT_EQ(read.referenceFileName, written.referenceFileName);

    // A text no wedge has, and the empty text written for "none", both read as wedge 0.
    for (const QString& text : { QStringLiteral("No such wedge"), QString() }) {
        PrinterQAInfo other;
        // The call still returns true with an unknown wedge and an unrelated key, so its result
        // does not tell whether the name was recognised.
        EXPECT_TRUE(other.fromAttributeMap({ { QStringLiteral("ControlWedgeType"), text },
            { QStringLiteral("Unrelated"), QStringLiteral("ignored") } }));
        EXPECT_EQ(other.controlWedgeType, 0);
        EXPECT_TRUE(other.referenceFileName.isEmpty());
    }
}

TEST(PrinterQAInfoTest, ResetAndAssignmentCoverAllFourFields)
{
    PrinterQAInfo info;
    info.controlWedgeType = 3;
    info.referenceFileName = QStringLiteral("ref.txt");
    info.controlWedgePatches = ChartTest::numberedPatches(2);
    // Numbers from 10 keep this list apart from the wedge patches, so swapped lists would show in
    // the copy.
    info.referencePatches = ChartTest::numberedPatches(3, 10);

    PrinterQAInfo copy;
    copy = info;
    EXPECT_EQ(copy.controlWedgeType, 3);
    EXPECT_EQ(copy.referenceFileName, QStringLiteral("ref.txt"));
    EXPECT_EQ(ChartTest::numbersOf(copy.controlWedgePatches), (QList<int> { 1, 2 }));
    EXPECT_EQ(ChartTest::numbersOf(copy.referencePatches), (QList<int> { 10, 11, 12 }));

    info.reset();
    // Reset gives -1, while an unknown name read from a map gives 0; code testing for no wedge
    // meets both values.
    EXPECT_EQ(info.controlWedgeType, -1);
    EXPECT_TRUE(info.referenceFileName.isEmpty());
    EXPECT_TRUE(info.controlWedgePatches.isEmpty());
    EXPECT_TRUE(info.referencePatches.isEmpty());
    // The copy was made before the reset and keeps its three patches, so the two models do not
    // share their lists.
    EXPECT_EQ(copy.referencePatches.size(), 3);
}

TEST(PrinterTypesTest, TablesAreBuiltOnceWithTheirExactTexts)
{
    // The instance is shared by the whole process, so it is reset first to have the tables built
    // within this test.
    PrinterTypes::resetForTests();
    PrinterTypes* types = PrinterTypes::getInstance();
    EXPECT_EQ(PrinterTypes::getInstance(), types);

    const QMap<int, QString>& media = types->mediaTypes();
    // Comparing addresses shows that a second call hands out the same map and does not build
    // another.
    EXPECT_EQ(&types->mediaTypes(), &media);
    EXPECT_EQ(media.keys(), (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }));
    // The texts are compared exactly because their spelling is uneven: this one has a capital S in
    // Specified, the technology default below a small one.
    EXPECT_EQ(media.value(0), QStringLiteral("Not Specified (default)"));
    EXPECT_EQ(media.value(1), QStringLiteral("Photo paper | glossy"));
    EXPECT_EQ(media.value(9), QStringLiteral("Light weight coated(LWC) | matte"));
    EXPECT_EQ(media.value(13), QStringLiteral("Machine finished coated(MFC)"));
    EXPECT_EQ(media.value(14), QStringLiteral("Super calandered(SC) | uncoated"));

    const QMap<int, QString>& technologies = types->printerTechnologies();
    EXPECT_EQ(technologies.size(), 12);
    EXPECT_EQ(technologies.value(0), QStringLiteral("Not specified (default)"));
    EXPECT_EQ(technologies.value(9), QStringLiteral("Screen Printing"));
    EXPECT_EQ(technologies.value(11), QStringLiteral("Flexographic printing"));
}

} // namespace

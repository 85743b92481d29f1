/*
 * Checks two sources of display vocabulary: the RGB primaries with their table of names, and the
 * texts held by StringsFactory. An RGBPrimaries object takes and returns chromaticities only when
 * built with one of the two custom kinds, and reports refusal through its return value.
 * StringsFactory texts start empty and are filled by initStrings. Its shared instance outlives a
 * single test, so the test that uses it resets it before and after.
 */
#include <gtest/gtest.h>

#include "RGBPrimaries.h"
#include "StringsFactory.h"

TEST(RGBPrimariesTest, OnlyCustomKindsKeepPrimaries)
{
    RGBPrimaries standard(1);
    EXPECT_FALSE(standard.isCustom());
    EXPECT_FALSE(standard.setCustomPrimaries(0.64, 0.33, 0.3, 0.6, 0.15, 0.06));
    // The -1 values are markers: a refused read must leave the caller's arrays untouched, which
    // the checks after the call confirm.
    double red[2] = { -1, -1 };
    double green[2] = { -1, -1 };
    double blue[2] = { -1, -1 };
    EXPECT_FALSE(standard.customPrimaries(red, green, blue));
    EXPECT_EQ(red[0], -1);
    EXPECT_EQ(blue[1], -1);

    // Kinds 7 and 8 are the two entries whose names start with "Custom" in the name table tested
    // below.
    for (int kind : { 7, 8 }) {
        RGBPrimaries custom(kind);
        EXPECT_TRUE(custom.isCustom());
        ASSERT_TRUE(custom.customPrimaries(red, green, blue));
        // A new custom object reads as zero. On the second pass red[0] still holds 0.451 from kind
        // 7, so getting 0 also shows that kind 8 starts with its own values.
        EXPECT_EQ(red[0], 0);
        ASSERT_TRUE(custom.setCustomPrimaries(0.451, 0.523, 0.125, 0.562, 0.175, 0.158));
        ASSERT_TRUE(custom.customPrimaries(red, green, blue));
        // Exact comparison is intended: the doubles come back unchanged, for kind 8 as well as
        // kind 7, so no conversion is applied on the way in or out.
        EXPECT_EQ(red[0], 0.451);
        EXPECT_EQ(red[1], 0.523);
        EXPECT_EQ(green[0], 0.125);
        EXPECT_EQ(green[1], 0.562);
        EXPECT_EQ(blue[0], 0.175);
        EXPECT_EQ(blue[1], 0.158);
    }
}

TEST(RGBPrimariesTest, NamesCoverKindsZeroToTen)
{
    const QStringList names { "AdobeRGB", "sRGB", "Rec. 601", "Rec. 709", "DCI-P3 Emulation", "SMPTE-C", "Native",
        "Custom xy...", "Custom u'v'...", "NTSC", "PAL/SECAM" };
    // QMap keeps its keys sorted, so values() comes out in kind order and can be compared with the
    // list by position. Inserting a name in the middle of that list would shift every later kind.
    const QMap<int, QString>& table = rgbPrimariesNames();
    ASSERT_EQ(table.size(), 11);
    EXPECT_EQ(table.keys(), QList<int>({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_EQ(table.values(), names);
    // Comparing addresses shows that each call returns the same table and does not build a new
    // one.
    EXPECT_EQ(&rgbPrimariesNames(), &table);
}

TEST(StringsFactoryTest, TextsAreEmptyUntilInitialised)
{
    // An earlier test in the same process may have created and filled the instance, so it is reset
    // before the empty state is checked.
    StringsFactory::resetForTests();
    StringsFactory* strings = StringsFactory::getInstance();
    EXPECT_EQ(StringsFactory::getInstance(), strings);
    EXPECT_TRUE(strings->patchSetsText.isEmpty());
    EXPECT_TRUE(strings->blankText.isEmpty());
    EXPECT_TRUE(strings->noneText.isEmpty());
    StringsFactory::resetForTests();
}

TEST(StringsFactoryTest, EveryAssetKindAndHintHasItsText)
{
    // A local object is filled by an explicit initStrings call, so this test does not depend on
    // the state of the shared instance.
    StringsFactory strings;
    strings.initStrings();
    // The list holds pointers to members, so it is valid only while strings exists. Several
    // members share a text on purpose of the table: "Profile Settings" appears three times,
    // "Measurements" and "Patch Sets" twice each. The blank text is one space, not an empty
    // string.
    const QList<QPair<const QString*, const char*>> texts {
        { &strings.patchSetsText, "Patch Sets" },
        { &strings.testChartsText, "Test Charts" },
        { &strings.measurementDataText, "Measurement Data" },
        { &strings.measureChartText, "Measure Chart" },
        { &strings.measureReferenceText, "Measure Reference" },
        { &strings.iccProfilesText, "ICC Profiles" },
        { &strings.blankText, " " },
        { &strings.mosaixText, "Mosaix" },
        { &strings.dataAnalysisText, "Data Analysis" },
        { &strings.displayProfilesText, "Display Profiles" },
        { &strings.rgbPrinterProfilesText, "RGB Printer Profiles" },
        { &strings.cmykPrinterProfilesText, "CMYK Printer Profiles" },
        { &strings.fiveColorPrinterProfilesText, "5 Color Printer Profiles" },
        { &strings.sixColorPrinterProfilesText, "6 Color Printer Profiles" },
        { &strings.sevenColorPrinterProfilesText, "7 Color Printer Profiles" },
        { &strings.eightColorPrinterProfilesText, "8 Color Printer Profiles" },
        { &strings.printerProfileSettingsText, "Profile Settings" },
        { &strings.deviceLinkProfilesText, "Device Link Profiles" },
        { &strings.savedWorkflowsText, "Saved Workflows" },
        { &strings.displaySettingsText, "Display Settings" },
        { &strings.displayProfileSettingsText, "Profile Settings" },
        { &strings.displayPatchSetsText, "Patch Sets" },
        { &strings.displayMeasurementsText, "Measurements" },
        { &strings.referencePatchSetsText, "Reference Patch Sets" },
        { &strings.uniformityMeasurementsText, "Uniformity Measurements" },
        { &strings.controlWedgeText, "Control Wedge" },
        { &strings.wedgeLayoutText, "Wedge Layout" },
        { &strings.projectorSettingsText, "Projector Settings" },
        { &strings.projectorProfileSettingsText, "Profile Settings" },
        { &strings.projectorMeasurementsText, "Measurements" },
        { &strings.geometryText, "45 : 0" },
        { &strings.dragDataHint,
            "Drag the file %1 to the desired workflow button below or double click on it to load the data " },
        { &strings.dragWorkflowHint,
            "Drag the file %1 to any workflow button below or double click on it to load the workflow " },
        { &strings.selectWorkflowTypeHint, "Click here to select this workflow type" },
        { &strings.loadWorkflowHint, "Click on the file %1 to load the workflow data" },
        { &strings.noneText, "None" },
    };
    for (const auto& text : texts)
        EXPECT_EQ(*text.first, QString::fromUtf8(text.second));
    // Filling %1 keeps the trailing space that both drag hints end with.
    EXPECT_EQ(strings.dragDataHint.arg("a.pxf"),
        "Drag the file a.pxf to the desired workflow button below or double click on it to load the data ");
}

/*
 * Checks the settings kept in the platform's native file through the VelquorSettings singleton.
 * The fixture removes files and singletons around each test, so a test first prepares the file if
 * it needs one and only then calls instance(), which loads it and adds missing setup keys. Results
 * are checked twice, through the getters and through the raw bytes on disk. The node tests also
 * depend on the current workflow held by WorkflowModel, which has to be set before a node is read
 * or written.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SettingsTestSupport.h"

using ::testing::HasSubstr;
using namespace SettingsTesting;

namespace {

using VelquorSettingsTest = SettingsTest;

TEST_F(VelquorSettingsTest, FirstUseWritesOnlyTheTwoSetupKeys)
{
    VelquorSettings* settings = VelquorSettings::instance();
    const QMap<QString, QString> expected {
        { "Last%20Device%20Selection%20Index", "0" },
        { "Scanner%20Target%20Type", "-1" },
    };
    // The whole map is compared before any getter runs, so one extra key written by instance()
    // would fail here.
    EXPECT_EQ(iniEntries(nativeSettingsPath()), expected);
    EXPECT_EQ(settings->fileName(), nativeSettingsPath());

    EXPECT_EQ(settings->lastDeviceSelectionIndex(), 0);
    EXPECT_EQ(settings->scannerTargetType(), -1);
    EXPECT_EQ(settings->selectedDensityType(), "Status T");
    EXPECT_TRUE(settings->displayProfilingMenuExpanded());
    EXPECT_TRUE(settings->projectorProfilingMenuExpanded());
    EXPECT_TRUE(settings->printerProfilingMenuExpanded());
    EXPECT_TRUE(settings->scannerProfilingMenuExpanded());
    EXPECT_TRUE(settings->toolsMenuExpanded());
    EXPECT_TRUE(settings->uniformityCalibration());
    EXPECT_FALSE(settings->minusPaper());
    EXPECT_FALSE(settings->includeDensity());
    // The caller passes the fallback, and it comes back unchanged while no path is stored.
    EXPECT_EQ(settings->scannerTargetPath("/targets/default.tif"), "/targets/default.tif");
}

TEST_F(VelquorSettingsTest, PresentSetupKeyIsLeftAlone)
{
    // Only one of the two setup keys is present, so the test shows both sides: 3 survives and the
    // missing index is added as 0.
    writeFile(nativeSettingsPath(), "[General]\nScanner%20Target%20Type=3\n");
    EXPECT_EQ(VelquorSettings::instance()->scannerTargetType(), 3);
    // The singleton is dropped before the bytes are read, so the entries are those a next start
    // would find.
    VelquorSettings::resetForTests();
    const QMap<QString, QString> entries = iniEntries(nativeSettingsPath());
    EXPECT_EQ(entries.value("Scanner%20Target%20Type"), "3");
    EXPECT_EQ(entries.value("Last%20Device%20Selection%20Index"), "0");
}

TEST_F(VelquorSettingsTest, EachReferenceFileHasItsOwnKey)
{
    VelquorSettings* settings = VelquorSettings::instance();
    settings->setHctReflectiveReferenceFile("/refs/hct-r.txt");
    EXPECT_EQ(settings->hctReflectiveReferenceFile("none"), "/refs/hct-r.txt");
    // "none" coming back proves that the value stored for the reflective file is not shared with
    // its neighbours.
    EXPECT_EQ(settings->hctTransmissiveReferenceFile("none"), "none");
    EXPECT_EQ(settings->hctTransmissive35mmReferenceFile("none"), "none");
    EXPECT_EQ(settings->mosaix24ReferenceFile("/built-in/mosaix24.txt"), "/built-in/mosaix24.txt");
    // contains() takes the key with plain spaces; the %20 form exists only in the file.
    EXPECT_TRUE(settings->contains("HutchColor HCT Reflective Reference File"));
}

TEST_F(VelquorSettingsTest, NodeKeysNameWorkflowStepAndColorSpace)
{
    struct Case {
        int workflowType;
        int colorSpace;
        int step;
        const char* key;
    };
    // A key joins workflow, step and colour space texts before "node". An empty part leaves its
    // blank behind, hence the two spaces in "Display Measurements  node". With workflow 0 and step
    // 99 only the colour space remains: "8COLOR node". The spelling and spacing must stay exact,
    // or states already stored under these keys are no longer found.
    const Case cases[] = {
        { 1, 0, 19, "Display Measurements  node" },
        { 6, 1, 8, "Pro Measurements CMYK node" },
        { 6, 0, 8, "Pro Measurements RGB node" },
        { 12, 1, 8, "Projector QAMeasurements  node" },
        { 26, 3, 6, "PatchSetEditor Patchsets 6COLOR node" },
        { 15, 2, 99, "DA  node" },
        { 0, 5, 99, "8COLOR node" },
        { 8, -1, 52, "OBC 8ColorPrinterLink  node" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case starts from nothing, so a key left by the case before cannot satisfy it.
        resetSettingsState();
        removeSettingsFiles();
        WorkflowModel::setCurrentWorkflowType(c.workflowType, c.colorSpace);
        EXPECT_FALSE(VelquorSettings::nodeExpanded(c.step));
        VelquorSettings::setNodeExpanded(c.step, true);
        EXPECT_TRUE(VelquorSettings::instance()->contains(c.key));
        EXPECT_TRUE(VelquorSettings::nodeExpanded(c.step));

        // Another workflow, or another colour space where it counts, has its own node.
        WorkflowModel::setCurrentWorkflowType(c.workflowType == 7 ? 8 : 7, c.colorSpace);
        EXPECT_FALSE(VelquorSettings::nodeExpanded(c.step));
    }
    resetSettingsState();
    // Same workflow and step with colour space 1 and then 2: the state stored for CMYK must not
    // show for the other space.
    WorkflowModel::setCurrentWorkflowType(6, 1);
    VelquorSettings::setNodeExpanded(8, true);
    WorkflowModel::setCurrentWorkflowType(6, 2);
    EXPECT_FALSE(VelquorSettings::nodeExpanded(8));
}

TEST_F(VelquorSettingsTest, CorruptNativeFileIsLeftUntouched)
{
    // The last line has no equals sign, while the entry above it is valid and must still be read.
    const QByteArray bytes("[General]\nMinus%20Paper=true\nnot an entry\n");
    writeFile(nativeSettingsPath(), bytes);
    const LogWatch log("Logger.txt");

    VelquorSettings* settings = VelquorSettings::instance();
    EXPECT_TRUE(settings->minusPaper());
    // The setup default holds in memory although it may not be written to such a file.
    EXPECT_EQ(settings->scannerTargetType(), -1);
    settings->setSelectedDensityType("Status E");
    // A change works for the running session, yet the byte comparison after the reset shows that
    // it is never saved.
    EXPECT_EQ(settings->selectedDensityType(), "Status E");
    VelquorSettings::resetForTests();

    EXPECT_EQ(readFile(nativeSettingsPath()), bytes);
    // The expected text fixes the file name with the .conf ending that QSettings uses on Unix, so
    // it depends on the platform and on the application name.
    EXPECT_THAT(log.added().toStdString(),
        HasSubstr("Tonemill.conf is left untouched because it has lines that are not INI entries"));
}

} // namespace

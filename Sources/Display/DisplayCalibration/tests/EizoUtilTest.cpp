// The Eizo monitor service against the simulated Eizo monitor of the scene, as the interface
// library drives it: settings snapshots, their restore from restoreDisplayLuts, and a profile's
// display LUTs loaded into the monitor.
#include <gtest/gtest.h>

#include <Instruments/VirtualScene.h>

#include <QApplication>
#include <QTemporaryDir>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DisplayProfileUtil.h"
#include "EizoUtil.h"
#include "Kaleon/KLDisplayProfile.h"
#include "LogFileWatch.h"
#include "QtTestApplication.h"
#include "ScopedEnv.h"

namespace {

// Defined for the effect of its initializer, which runs while the file's statics are initialized;
// no test reads the pointer.
const auto* const environment = addQtApplication<QApplication>("DisplayCalibration_tests");

// The colour mode in which these tests expect LUT writes to succeed. The last test uses mode 1 as
// the counterpart that refuses them.
constexpr int kCalibrationMode = 7;

// Display 0 of the scene is an Eizo monitor, or not.
bool setEizoMonitor(bool eizo)
{
    std::string error;
    if (!Instruments::ensureDefaultScene(error))
        return false;
    return Instruments::SceneWriter().update([eizo](Instruments::Scene& scene) {
        auto& controls = scene.displayForUpdate(0).controls;
        // Erasing before adding keeps at most one "eizo" entry however often the tests switch: two
        // calls with true still leave one. With false the missing entry is what makes the display
        // an ordinary one.
        controls.erase(
            std::remove_if(controls.begin(), controls.end(), [](const auto& c) { return c.first == "eizo"; }),
            controls.end());
        if (eizo)
            controls.emplace_back("eizo", "1");
    });
}

// A profile carrying the display LUT the monitor loads itself: values red, green, blue.
QString writeProfile(const QString& path, const std::vector<uint16_t>& lut)
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    std::vector<uint8_t> raw;
    // Appends the most significant byte first, as ICC data is stored whatever the host's byte
    // order: 768 (0x00000300) becomes 00 00 03 00.
    auto put32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            raw.push_back(uint8_t(v >> shift));
    };
    // The raw tag is three 32-bit words (signature, zero, number of entries) followed by the
    // 16-bit entries. A full table of 768 entries therefore takes 12 + 1536 = 1548 bytes.
    put32(KL_DISPLAY_LUT_TAG_SIGNATURE);
    put32(0);
    put32(uint32_t(lut.size()));
    for (uint16_t v : lut) {
        raw.push_back(uint8_t(v >> 8));
        raw.push_back(uint8_t(v));
    }
    // A raw write stores the bytes as they are, without an lcms type handler, so the header built
    // above has to be part of the buffer.
    cmsWriteRawTag(profile, cmsTagSignature(KL_DISPLAY_LUT_TAG_SIGNATURE), raw.data(), cmsUInt32Number(raw.size()));
    cmsSaveProfileToFile(profile, path.toLocal8Bit().constData());
    cmsCloseProfile(profile);
    return path;
}

// The interface is a process-wide singleton, so it is dropped both before and after a test;
// otherwise one test would inherit the enumeration of another.
class EizoUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        resetInterface();
    }
    void TearDown() override { resetInterface(); }

    // The interface as a DDC controller leaves it: made and enumerated.
    void enumerate(bool eizo)
    {
        // The scene must be settled before EizoIF_Init, whose result is expected to tell whether
        // an Eizo monitor was found. A failed ASSERT here leaves only this helper; the calling
        // test goes on.
        ASSERT_TRUE(setEizoMonitor(eizo));
        resetInterface();
        Kplx_EizoIF_mac::m_instance = new Kplx_EizoIF_mac;
        EXPECT_EQ(Kplx_EizoIF_mac::m_instance->EizoIF_Init(), eizo);
    }
    // Deleted as what it is, which it always is here (the interface has no virtual destructor).
    static void resetInterface()
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
        // Deleting a null pointer does nothing, so a reset without an interface, or two in a row,
        // is fine.
        delete Kplx_EizoIF_mac::m_instance;
#pragma GCC diagnostic pop
        // Cleared so that the next reset does not delete the same object again.
        Kplx_EizoIF_mac::m_instance = nullptr;
    }
    // Puts the monitor into a colour mode, with a brightness and LUTs of the given top value.
    static void setMonitor(int colorMode, int brightness, uint16_t top)
    {
        ZV_EIZO_SETTINGS settings;
        settings.colorMode = colorMode;
        settings.brightnessValid = true;
        settings.brightness = brightness;
        // The colour mode goes in ahead of the tables because whether LUTs are accepted depends on
        // it.
        ASSERT_TRUE(Kplx_EizoIF_mac::m_instance->RestoreSettings(0, &settings));
        // A top of 0 means "leave the LUTs alone", not "write zeros". The last test relies on this
        // to change modes and still find the tables written earlier.
        if (top == 0)
            return;
        unsigned short tables[3][256];
        for (auto& table : tables)
            for (int i = 0; i < 256; ++i)
                table[i] = uint16_t(i * top / 255);
        ASSERT_TRUE(Kplx_EizoIF_mac::m_instance->SetInternalLUTs(0, tables[0], tables[1], tables[2]));
    }
    static ZV_EIZO_SETTINGS monitorSettings()
    {
        // SaveSettings copies the monitor's present state into the struct, so the tests use it to
        // read back what was really written.
        ZV_EIZO_SETTINGS settings;
        EXPECT_TRUE(Kplx_EizoIF_mac::m_instance->SaveSettings(0, &settings));
        return settings;
    }

    // Members are constructed before SetUp and destroyed after TearDown, so both variables are set
    // for the whole life of the interface in a test.
    ScopedEnv simulation { "VELQUOR_SIMULATION", "1" };
    ScopedEnv pacing { "VELQUOR_PACING", "0" };
    QTemporaryDir folder;
};

// First in the file: nothing has been saved yet in this process. Display 0 is the default scene's
// edition monitor, here also an Eizo monitor.
TEST_F(EizoUtilTest, AMonitorWithoutSavedSettingsFailsTheRestoreOfItsLuts)
{
    enumerate(true);
    struct Case {
        bool before;
        const char* slot;
        const char* error;
    };
    for (const Case c : { Case { true, "original", "Before settings are not valid hence not being restored." },
             Case { false, "new", "After settings are not valid hence not being restored." } }) {
        // Opened anew for each slot, so the comparison below demands exactly one error from this
        // call.
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        QString error;
        EXPECT_FALSE(restoreDisplayLuts(QString(), 0, c.before, error));
        // Two messages run together without a separator: the failed LUT restore does not end the
        // call, which goes on to the empty profile name and fails there as well.
        EXPECT_EQ(error,
            QStringLiteral("Failed to restore the %1 display LUTs for display: 0").arg(QLatin1String(c.slot))
                + QStringLiteral("Empty profile name. Unable to install and activate"));
        EXPECT_EQ(log.errors(), QStringList { QLatin1String(c.error) });
    }
}

TEST_F(EizoUtilTest, AnyOtherDisplayPassesThrough)
{
    struct Case {
        const char* what;
        bool eizoInScene;
        bool enumerated;
    };
    for (const Case c : { Case { "another maker's monitor", false, true },
             Case { "an Eizo monitor before a DDC controller enumerated it", true, false } }) {
        SCOPED_TRACE(c.what);
        // Drops the interface that the previous case enumerated; the second case depends on there
        // being none.
        resetInterface();
        if (c.enumerated) {
            enumerate(c.eizoInScene);
        } else {
            ASSERT_TRUE(setEizoMonitor(c.eizoInScene));
        }
        EizoUtil* eizo = EizoUtil::getInstance();
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        EXPECT_FALSE(eizo->isEizoDisplay(3));
        EXPECT_EQ(eizo->getEizoDisplayIndex(), -1);
        // For a display that is not an Eizo, saving and restoring count as success, so callers
        // need no special case.
        EXPECT_TRUE(eizo->saveSettings(3, true));
        EXPECT_TRUE(eizo->restoreSettings(3, false));
        EXPECT_TRUE(log.contains(QStringLiteral("Save Settings for a non-eizo pass through for monitor index: 3")));
        EXPECT_TRUE(log.contains(QStringLiteral("Restore Settings for a non-eizo pass through for monitor index: 3")));
        QString message = QStringLiteral("left from before");
        const QString profile = writeProfile(folder.filePath(QStringLiteral("p.icc")), std::vector<uint16_t>(768, 100));
        // Loading LUTs does return false here, but with the message cleared. The empty message is
        // what tells "not handled" from a real failure.
        EXPECT_FALSE(eizo->setDisplayLutsFromProfile(3, profile, message));
        EXPECT_TRUE(message.isEmpty());
        QString error;
        EXPECT_FALSE(restoreDisplayLuts(QString(), 3, true, error));
        // Just the profile name is complained about: the pass-through adds no LUT error in front
        // of it.
        EXPECT_EQ(error, QStringLiteral("Empty profile name. Unable to install and activate"));
        EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join('\n').toStdString();
    }
}

TEST_F(EizoUtilTest, EachSnapshotBringsBackTheSettingsSavedIntoIt)
{
    enumerate(true);
    EizoUtil* eizo = EizoUtil::getInstance();
    EXPECT_TRUE(eizo->isEizoDisplay(0));
    EXPECT_EQ(eizo->getEizoDisplayIndex(), 0);

    // Before the calibration, and after the measurement with other settings.
    setMonitor(kCalibrationMode, 75, 4095);
    ASSERT_TRUE(eizo->saveSettings(0, true));
    setMonitor(kCalibrationMode, 40, 2000);
    ASSERT_TRUE(eizo->saveSettings(0, false));
    // A third state, equal to neither snapshot, so that a restore that did nothing could not pass.
    setMonitor(kCalibrationMode, 10, 500);

    struct Case {
        bool before;
        int brightness;
        uint16_t top;
    };
    // The first snapshot is restored twice, with the other in between, to show that restoring
    // neither uses up nor overwrites a snapshot.
    for (const Case c : { Case { true, 75, 4095 }, Case { false, 40, 2000 }, Case { true, 75, 4095 } }) {
        ASSERT_TRUE(eizo->restoreSettings(0, c.before)) << c.before;
        const ZV_EIZO_SETTINGS now = monitorSettings();
        EXPECT_EQ(now.colorMode, kCalibrationMode);
        EXPECT_EQ(now.brightness, c.brightness) << c.before;
        EXPECT_EQ(now.redLut[255], c.top) << c.before;
        // Repeats the integer ramp of setMonitor: for top 2000, entry 128 is 256000 / 255 = 1003.
        EXPECT_EQ(now.blueLut[128], uint16_t(128 * c.top / 255)) << c.before;
        // The light follows the monitor's brightness.
        Instruments::Scene scene;
        std::string error;
        ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
        const auto& controls = scene.display(0)->controls;
        // The scene holds controls as pairs of text, so a brightness of 75 is looked up as "75".
        EXPECT_NE(std::find(controls.begin(), controls.end(),
                      std::pair<std::string, std::string>("vcp:10", std::to_string(c.brightness))),
            controls.end());
    }
    // The saved snapshot restores through restoreDisplayLuts too.
    setMonitor(kCalibrationMode, 10, 0);
    QString error;
    // The call still reports the empty profile name, but no LUT failure before it; the brightness
    // of 40 below proves the restore took place.
    restoreDisplayLuts(QString(), 0, false, error);
    EXPECT_EQ(error, QStringLiteral("Empty profile name. Unable to install and activate"));
    EXPECT_EQ(monitorSettings().brightness, 40);
}

TEST_F(EizoUtilTest, AProfilesLutsAreScaledIntoTheMonitorAndCommitted)
{
    enumerate(true);
    setMonitor(kCalibrationMode, 75, 4095);
    EizoUtil* eizo = EizoUtil::getInstance();
    // The channels differ in shape and height, so a swapped channel or a factor per channel would
    // show: red and blue end at 65535, green at 255 * 200 = 51000.
    std::vector<uint16_t> lut(768);
    for (int i = 0; i < 256; ++i) {
        lut[size_t(i)] = uint16_t(i * 257);
        lut[size_t(256 + i)] = uint16_t(i * 200);
        lut[size_t(512 + i)] = uint16_t(std::lround(65535 * std::pow(i / 255.0, 1.2)));
    }
    const QString profile = writeProfile(folder.filePath(QStringLiteral("calibrated.icc")), lut);
    QString message = QStringLiteral("left from before");
    ASSERT_TRUE(eizo->setDisplayLutsFromProfile(0, profile, message));
    EXPECT_TRUE(message.isEmpty());
    const ZV_EIZO_SETTINGS now = monitorSettings();
    // The largest last entry meets the monitor's top value; the others keep their share.
    const double factor = 4095.0 / 65535.0;
    // One factor for all channels keeps their balance, and the product is cut, not rounded:
    // green's last entry becomes 51000 * 4095 / 65535 = 3186.77, stored as 3186.
    const uint16_t* tables[3] = { now.redLut, now.greenLut, now.blueLut };
    for (int c = 0; c < 3; ++c)
        for (int i : { 0, 1, 64, 128, 200, 255 })
            EXPECT_EQ(tables[c][i], uint16_t(lut[size_t(c * 256 + i)] * factor)) << c << " " << i;
    EXPECT_EQ(now.redLut[255], 4095);

    // What the monitor or the file refuses keeps the LUTs written last.
    struct Case {
        const char* what;
        QString path;
        int colorMode;
        const char* message;
    };
    // 767 is one entry short of three channels of 256, so the tag is present but unusable.
    const Case cases[] = {
        { "a missing file", folder.filePath(QStringLiteral("missing.icc")), kCalibrationMode,
            "Failed to extract the Display LUTs from the profile %1" },
        { "767 entries", writeProfile(folder.filePath(QStringLiteral("short.icc")), std::vector<uint16_t>(767, 9)),
            kCalibrationMode, "Failed to extract the Display LUTs from the profile %1" },
        { "a colour mode without LUTs", profile, 1, "Failed to set the Display LUTs from the profile %1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setMonitor(c.colorMode, 75, 0);
        EXPECT_FALSE(eizo->setDisplayLutsFromProfile(0, c.path, message));
        EXPECT_EQ(message, QString::fromLatin1(c.message).arg(c.path));
        // Back in the calibration mode, without writing tables, to read the LUTs that the refused
        // load must have left in place.
        setMonitor(kCalibrationMode, 75, 0);
        EXPECT_EQ(monitorSettings().redLut[128], now.redLut[128]);
    }
}

} // namespace

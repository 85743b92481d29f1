// Installing display profiles through the install library, and the video LUTs of profiles made
// here with LittleCMS. The test process has no X server and no simulation: the registry lists no
// display, so every real install is refused by the library.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <lcms2.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "DisplayProfileUtil.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLTesting.h"
#include "LogFileWatch.h"

namespace {

// LittleCMS profile handles are plain void pointers, so the unique_ptr needs this to close them
// when it goes out of scope.
struct ProfileClose {
    void operator()(void* p) const { cmsCloseProfile(p); }
};

// A display profile; a 'vcgt' of all 0xFFFF when full, of the power given otherwise (none for 0);
// its 'meta' holds "CreatorApp" when creator is given.
QString writeProfile(const QString& path, double vcgtGamma, const char* creator = nullptr, bool full = false)
{
    cmsCIExyY d65 { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = { curve, curve, curve };
    std::unique_ptr<void, ProfileClose> profile(cmsCreateRGBProfile(&d65, &primaries, curves));
    // All three entries of the array are the same curve, so it is freed once. LittleCMS keeps its
    // own copy in the profile.
    cmsFreeToneCurve(curve);
    // With a gamma of 0 and full not set, no 'vcgt' is written at all; the tests use that as the
    // profile without a LUT.
    if (vcgtGamma > 0 || full) {
        // Two equal entries are enough for a constant curve, since values between table entries
        // are interpolated.
        cmsUInt16Number top[2] = { 0xFFFF, 0xFFFF };
        cmsToneCurve* ramp = full ? cmsBuildTabulatedToneCurve16(nullptr, 2, top) : cmsBuildGamma(nullptr, vcgtGamma);
        // For this tag LittleCMS expects an array of three curve pointers, one for each channel.
        const cmsToneCurve* ramps[3] = { ramp, ramp, ramp };
        EXPECT_TRUE(cmsWriteTag(profile.get(), cmsSigVcgtTag, ramps));
        cmsFreeToneCurve(ramp);
    }
    if (creator) {
        cmsHANDLE dict = cmsDictAlloc(nullptr);
        // The dictionary stores wide strings. Widening character by character is correct for the
        // plain ASCII names used here.
        const std::wstring value(creator, creator + std::strlen(creator));
        cmsDictAddEntry(dict, L"CreatorApp", value.c_str(), nullptr, nullptr);
        EXPECT_TRUE(cmsWriteTag(profile.get(), cmsSigMetaTag, dict));
        cmsDictFree(dict);
    }
    EXPECT_TRUE(cmsSaveProfileToFile(profile.get(), QFile::encodeName(path).constData()));
    return path;
}

class DisplayProfileUtilTest : public ::testing::Test {
protected:
    // An armed failure that no call used up would otherwise hit a later test.
    void TearDown() override { KLTestClearFailures(); }
    QTemporaryDir m_folder;
    QString file(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }
};

TEST_F(DisplayProfileUtilTest, InstallAnswers)
{
    const QString present = writeProfile(file("present.icc"), 1.0);
    struct Case {
        const char* what;
        QString path;
        int display;
        bool result;
        QString error;
    };
    // An empty path counts as success, since there is nothing to do. The last row uses a file that
    // exists, so its error has to come from the library and carries the library's code.
    const Case cases[] = {
        { "nothing to install", QString(), 0, true, QString() },
        { "a missing file", file("missing.icc"), 0, false,
            QStringLiteral("Error trying to install profile %1. File does not exist.").arg(file("missing.icc")) },
        { "a refusing library", present, 1, false,
            QStringLiteral("Failed to install profile: %1 on display index: 1. Error Code: 76").arg(present) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled beforehand so that the success row proves the text is cleared, not merely left
        // alone.
        QString error = QStringLiteral("left from before");
        EXPECT_EQ(DisplayProfileUtil::installProfile(c.path, c.display, error), c.result);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(DisplayProfileUtilTest, TheVideoLutIsTheVcgt)
{
    DisplayProfileUtil::LutVector lut;
    ASSERT_TRUE(DisplayProfileUtil::extractLutData(writeProfile(file("gamma.icc"), 0.8), lut));
    // Three channels of 256 entries each; the indices 0, 128 and 255 below all lie in the first
    // channel.
    ASSERT_EQ(lut.size(), 768);
    EXPECT_EQ(lut[0], 0);
    EXPECT_EQ(lut[255], 65535);
    // At 128 the ramp is 65535 * 0.502^0.8, about 37758. The tolerance of 2 allows for rounding
    // inside the curve.
    EXPECT_NEAR(lut[128], 65535 * std::pow(128 / 255.0, 0.8), 2);

    ASSERT_TRUE(DisplayProfileUtil::extractLutData(writeProfile(file("full.icc"), 0, nullptr, true), lut));
    // Only the high byte is compared, so small deviations below full scale pass. The vector still
    // held the gamma ramp, which starts at 0, so every entry must have been overwritten.
    for (std::uint16_t v : lut)
        EXPECT_EQ(v >> 8, 255);

    DisplayProfileUtil::LutVector untouched { 1, 2, 3 };
    EXPECT_FALSE(DisplayProfileUtil::extractLutData(writeProfile(file("none.icc"), 0), untouched));
    EXPECT_FALSE(DisplayProfileUtil::extractLutData(file("missing.icc"), untouched));
    // This file does hold a 'vcgt', as read above, and extractDisplayLuts still answers false.
    // Like the other two failures it must leave the caller's vector as it was.
    EXPECT_FALSE(DisplayProfileUtil::extractDisplayLuts(file("gamma.icc"), untouched));
    EXPECT_EQ(untouched, (DisplayProfileUtil::LutVector { 1, 2, 3 }));
}

TEST_F(DisplayProfileUtilTest, AShortLutNeverReachesTheEngine)
{
    // The return value alone cannot show whether the engine was called, since false is expected
    // either way. So a failure is armed for the next ZVSetLUTs, and the direct call further down
    // must still receive it.
    KLTestFailNextCall("ZVSetLUTs", KL_SYSTEM_ERROR);
    EXPECT_FALSE(DisplayProfileUtil::setDisplayLuts(0, DisplayProfileUtil::LutVector(767, 0)));
    // The armed failure is still waiting for its call.
    KLStatus status = KL_SUCCESS;
    std::uint16_t ramp[768] = {};
    // This call uses up the armed failure, so the refusal of the full LUT below is the engine's
    // own.
    ZVSetLUTs(0, ramp, 768, &status);
    EXPECT_EQ(status, KL_SYSTEM_ERROR);
    // No display in this process: the engine refuses a whole LUT too.
    EXPECT_FALSE(DisplayProfileUtil::setDisplayLuts(0, DisplayProfileUtil::LutVector(768, 0)));
}

// A true result does not mean that a LUT was loaded. The display refuses every LUT in this
// process, so true shows that it was left alone, and false that a load was tried or that there was
// no LUT to load.
TEST_F(DisplayProfileUtilTest, OnlyOurProfilesHaveTheirLutsLoaded)
{
    // Another program's profile is left alone: true without touching the display.
    EXPECT_TRUE(DisplayProfileUtil::loadCreatedProfileLuts(writeProfile(file("foreign.icc"), 0.8), 0));
    EXPECT_TRUE(DisplayProfileUtil::loadCreatedProfileLuts(file("missing.icc"), 0));
    // Ours is loaded, whatever the letter case of the creator: here the display refuses it.
    EXPECT_FALSE(DisplayProfileUtil::loadCreatedProfileLuts(writeProfile(file("ours.icc"), 0.8, "velquor"), 0));
    // Ours without a LUT cannot be loaded.
    EXPECT_FALSE(DisplayProfileUtil::loadCreatedProfileLuts(writeProfile(file("ours-flat.icc"), 0, "Velquor"), 0));
}

TEST_F(DisplayProfileUtilTest, AFailedLinearInstallIsLogged)
{
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(DisplayProfileUtil::installLinearProfile(0));
    EXPECT_TRUE(log.contains(QStringLiteral("Zevrin_LinearProfile.icc")));
    // The profile's name alone could appear with other failures too, so this reason is ruled out
    // separately.
    EXPECT_FALSE(log.contains(QStringLiteral("not part of this build")));
}

} // namespace

// Refuses for every display, whatever the arguments, so that the failure texts of the LUT restore
// can be tested.
bool refusingRestore(int, bool)
{
    return false;
}

// The restore's texts follow one another without a separator; the install's own reason stays in.
TEST_F(DisplayProfileUtilTest, RestoreReportsEveryFailureInOrder)
{
    const QString present = writeProfile(file("present.icc"), 1.0);
    const QString missing = file("missing.icc");
    const QString empty = QStringLiteral("Empty profile name. Unable to install and activate");
    const QString notInstalled = QStringLiteral("Failed to install and active profile: %1");
    struct Case {
        const char* what;
        bool monitorRestores;
        QString path;
        int display;
        bool before;
        QString error;
    };
    // The before flag selects the word "original" or "new". In the last row the restore fails, the
    // install is still tried and refused, and the summary follows, so three texts are joined. A
    // failed restore therefore does not stop the install.
    const Case cases[] = {
        { "an empty path", true, QString(), 0, true, empty },
        { "a missing file", true, missing, 0, true,
            QStringLiteral("Error trying to install profile %1. File does not exist.").arg(missing)
                + notInstalled.arg(missing) },
        { "a failed restore before the calibration and no path", false, QString(), 1, true,
            QStringLiteral("Failed to restore the original display LUTs for display: 1") + empty },
        { "a failed restore after the calibration and a refused install", false, present, 1, false,
            QStringLiteral("Failed to restore the new display LUTs for display: 1")
                + QStringLiteral("Failed to install profile: %1 on display index: 1. Error Code: 76").arg(present)
                + notInstalled.arg(present) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With a null handler the first two rows must report no restore failure; the refusing one
        // adds its text in front of the install's.
        setMonitorSettingsRestore(c.monitorRestores ? nullptr : &refusingRestore);
        QString error = QStringLiteral("left from before");
        // Starts as true, so that the function has to write false itself.
        bool installed = true;
        EXPECT_FALSE(restoreDisplayLuts(c.path, c.display, c.before, error, &installed));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(installed);
    }
    // The handler is set globally and would otherwise stay in force after this test.
    setMonitorSettingsRestore(nullptr);
}

// Gamma ramps and _ICC_PROFILE on an X server of the test's own, the virtual scene's ramps, and the
// per-user record of current profiles.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include <sys/stat.h>

#include "Host/DisplayActivation.h"
#include "Host/HostDisplays.h"
#include "Instruments/VirtualScene.h"
#include "ScopedEnv.h"
#include "XvfbServer.h"

namespace {

std::vector<uint16_t> powerRamp(double exponent)
{
    std::vector<uint16_t> ramp(Host::kGammaRampValues);
    for (size_t c = 0; c < 3; ++c)
        for (size_t i = 0; i < 256; ++i)
            ramp[c * 256 + i]
                = uint16_t(std::lround(65535.0 * std::pow(double(i) / 255.0, exponent + 0.1 * double(c))));
    return ramp;
}

class XDisplayActivationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(m_server.start(&why)) << "no Xvfb: " << why.toStdString();
        m_display.emplace("DISPLAY", m_server.displayName().toLatin1().constData());
        Host::setHostDisplaysForTests(std::nullopt);
        ASSERT_EQ(Host::hostDisplays().size(), 1u);
    }

    const ScopedEnv m_noSimulation { "VELQUOR_SIMULATION", nullptr };
    XvfbServer m_server;
    std::optional<ScopedEnv> m_display;
};

TEST_F(XDisplayActivationTest, TheRampReachesTheOutputsCrtc)
{
    const std::vector<uint16_t> ramp = powerRamp(0.8);
    std::string why;
    ASSERT_TRUE(Host::setDisplayGammaRamp(0, ramp.data(), ramp.size(), &why)) << why;
    std::vector<uint16_t> back;
    ASSERT_TRUE(Host::readDisplayGammaRamp(0, back));
    ASSERT_EQ(back.size(), ramp.size());
    // Within one step of the CRTC's own size.
    for (size_t i = 0; i < ramp.size(); ++i)
        EXPECT_NEAR(double(back[i]), double(ramp[i]), 65535.0 / 255.0) << i;
    EXPECT_FALSE(Host::setDisplayGammaRamp(1, ramp.data(), ramp.size(), &why));
    EXPECT_FALSE(Host::setDisplayGammaRamp(0, ramp.data(), ramp.size() - 1, &why));
}

TEST_F(XDisplayActivationTest, TheProfileBytesGoIntoIccProfileProperties)
{
    const std::vector<uint8_t> bytes { 1, 2, 3, 250, 0, 7 };
    std::string why;
    ASSERT_TRUE(Host::setDisplayIccProfileProperty(0, bytes, &why)) << why;
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
        { QStringLiteral("-display"), m_server.displayName(), QStringLiteral("-root"),
            QStringLiteral("_ICC_PROFILE") });
    ASSERT_TRUE(xprop.waitForStarted(10000)) << "no xprop";
    ASSERT_TRUE(xprop.waitForFinished(10000));
    EXPECT_EQ(QString::fromLatin1(xprop.readAllStandardOutput()).trimmed(),
        QStringLiteral("_ICC_PROFILE(CARDINAL) = 1, 2, 3, 250, 0, 7"));
}

// A run installs its linear profile over what the display had; the state taken before puts the
// record, both properties and the ramp back, also when the display had no profile at all.
TEST_F(XDisplayActivationTest, TheStateTakenBeforeARunComesBackWhole)
{
    struct Case {
        const char* what;
        std::string recorded; // empty: no profile before the run
        std::vector<uint8_t> property;
        double exponent;
    };
    const Case cases[] = {
        { "no profile installed", "", {}, 1.0 },
        { "a profile installed", "/icc/earlier.icc", { 9, 8, 7, 0, 255 }, 0.7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        ASSERT_TRUE(Host::forgetDisplayProfile(0, &why)) << why;
        ASSERT_TRUE(Host::removeDisplayIccProfileProperty(0, &why)) << why;
        const std::vector<uint16_t> before = powerRamp(c.exponent);
        ASSERT_TRUE(Host::setDisplayGammaRamp(0, before.data(), before.size(), &why)) << why;
        if (!c.recorded.empty()) {
            ASSERT_TRUE(Host::recordDisplayProfile(0, c.recorded, &why)) << why;
            ASSERT_TRUE(Host::setDisplayIccProfileProperty(0, c.property, &why)) << why;
        }
        const Host::DisplayProfileState state = Host::displayProfileState(0);
        ASSERT_TRUE(state.taken && state.onX && state.hasRamp);

        // What the run puts on the display meanwhile.
        ASSERT_TRUE(Host::recordDisplayProfile(0, "/icc/linear.icc", &why)) << why;
        ASSERT_TRUE(Host::setDisplayIccProfileProperty(0, { 1, 2, 3 }, &why)) << why;
        const std::vector<uint16_t> linear = powerRamp(2.0);
        ASSERT_TRUE(Host::setDisplayGammaRamp(0, linear.data(), linear.size(), &why)) << why;

        ASSERT_TRUE(Host::restoreDisplayProfileState(0, state, &why)) << why;
        EXPECT_EQ(Host::recordedDisplayProfile(0), c.recorded);
        Host::IccProfileProperty output, root;
        ASSERT_TRUE(Host::readDisplayIccProfileProperties(0, output, root));
        EXPECT_EQ(output.present, !c.recorded.empty());
        EXPECT_EQ(root.present, !c.recorded.empty());
        EXPECT_EQ(output.bytes, c.property);
        EXPECT_EQ(root.bytes, c.property);
        std::vector<uint16_t> back;
        ASSERT_TRUE(Host::readDisplayGammaRamp(0, back));
        EXPECT_EQ(back, state.ramp);
    }
    EXPECT_FALSE(Host::restoreDisplayProfileState(0, Host::DisplayProfileState {}, nullptr));
}

std::vector<uint16_t> linearRamp()
{
    std::vector<uint16_t> ramp(Host::kGammaRampValues);
    for (size_t c = 0; c < 3; ++c)
        for (size_t i = 0; i < 256; ++i)
            ramp[c * 256 + i] = uint16_t(i * 65535 / 255);
    return ramp;
}

// A ramp no display shows (a fresh Xvfb's CRTC holds zeros, one after a server reset heap
// remnants) is not put back as it was read: the linear ramp stands for it, and the state says why.
TEST_F(XDisplayActivationTest, ARampNoDisplayShowsIsNotPutBackAsItWasRead)
{
    std::vector<uint16_t> fresh;
    ASSERT_TRUE(Host::readDisplayGammaRamp(0, fresh));
    std::printf("[ramp] a fresh server's CRTC: %s\n", Host::isDisplayRamp(fresh) ? "a display's ramp" : "no display's");
    std::vector<uint16_t> remnants(Host::kGammaRampValues);
    for (size_t i = 0; i < remnants.size(); ++i)
        remnants[i] = uint16_t((i * 40503u) & 0xffff);
    std::vector<uint16_t> falling = linearRamp();
    std::reverse(falling.begin(), falling.begin() + 256);
    struct Case {
        const char* what;
        std::vector<uint16_t> ramp;
        const char* why;
    };
    const Case cases[] = {
        { "all zeros", std::vector<uint16_t>(Host::kGammaRampValues, 0), "all zeros" },
        { "heap remnants", remnants, "not rising" },
        { "a falling red", falling, "not rising" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        ASSERT_TRUE(Host::setDisplayGammaRamp(0, c.ramp.data(), c.ramp.size(), &why)) << why;
        const Host::DisplayProfileState state = Host::displayProfileState(0);
        ASSERT_TRUE(state.hasRamp);
        EXPECT_TRUE(state.rampReplaced);
        EXPECT_NE(state.rampWhy.find(c.why), std::string::npos) << state.rampWhy;
        EXPECT_EQ(state.ramp, linearRamp());
        const std::vector<uint16_t> run = powerRamp(2.0);
        ASSERT_TRUE(Host::setDisplayGammaRamp(0, run.data(), run.size(), &why)) << why;
        ASSERT_TRUE(Host::restoreDisplayProfileState(0, state, &why)) << why;
        std::vector<uint16_t> back;
        ASSERT_TRUE(Host::readDisplayGammaRamp(0, back));
        ASSERT_EQ(back.size(), state.ramp.size());
        for (size_t i = 0; i < back.size(); ++i)
            ASSERT_NEAR(double(back[i]), double(state.ramp[i]), 65535.0 / 255.0) << i;
    }
    // A display's ramp is taken as it is.
    const std::vector<uint16_t> shown = powerRamp(0.8);
    std::string why;
    ASSERT_TRUE(Host::setDisplayGammaRamp(0, shown.data(), shown.size(), &why)) << why;
    EXPECT_FALSE(Host::displayProfileState(0).rampReplaced);
}

// A display of the scene without an X output: its ramp is the scene's, taken before the run and
// put back after it.
TEST(DisplayActivationTest, ASceneDisplayWithoutAnOutputHasItsRampTakenAndPutBack)
{
    const ScopedEnv noX("DISPLAY", nullptr);
    const ScopedEnv simulation("VELQUOR_SIMULATION", "1");
    std::string error;
    ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
    Host::HostDisplay display;
    display.withoutOutput = true;
    display.simulated = true;
    Host::setHostDisplaysForTests(std::vector<Host::HostDisplay> { display });
    struct Restore {
        ~Restore() { Host::setHostDisplaysForTests(std::nullopt); }
    } restore;
    const std::vector<uint16_t> before = powerRamp(0.9);
    std::string why;
    ASSERT_TRUE(Host::setDisplayGammaRamp(0, before.data(), before.size(), &why)) << why;
    const Host::DisplayProfileState state = Host::displayProfileState(0);
    ASSERT_TRUE(state.taken);
    ASSERT_TRUE(state.hasRamp);
    EXPECT_FALSE(state.rampReplaced);
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_NEAR(double(state.ramp[i]), double(before[i]), 1.0) << i;
    // The run's calibration ramp goes away at its end.
    const std::vector<uint16_t> run = powerRamp(2.0);
    ASSERT_TRUE(Host::setDisplayGammaRamp(0, run.data(), run.size(), &why)) << why;
    ASSERT_TRUE(Host::restoreDisplayProfileState(0, state, &why)) << why;
    Instruments::Scene scene;
    ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    ASSERT_TRUE(scene.display(0));
    const auto& shown = scene.display(0)->ramp;
    for (size_t c = 0; c < 3; ++c) {
        ASSERT_EQ(shown[c].size(), 256u);
        for (size_t i = 0; i < 256; ++i)
            ASSERT_NEAR(shown[c][i] * 65535.0, double(before[c * 256 + i]), 1.0) << c << " " << i;
    }
}

TEST(DisplayActivationTest, WithoutXAndSimulationNothingTakesTheRamp)
{
    const ScopedEnv noX("DISPLAY", nullptr);
    const ScopedEnv noSimulation("VELQUOR_SIMULATION", nullptr);
    Host::setHostDisplaysForTests(std::vector<Host::HostDisplay> { { QStringLiteral("DP-1"), {}, true } });
    const std::vector<uint16_t> ramp = powerRamp(1.0);
    std::string why;
    EXPECT_FALSE(Host::setDisplayGammaRamp(0, ramp.data(), ramp.size(), &why));
    EXPECT_FALSE(why.empty());
    Host::setHostDisplaysForTests(std::nullopt);
}

TEST(DisplayActivationTest, TheRecordKeepsOneProfilePerDisplay)
{
    Host::setHostDisplaysForTests(std::vector<Host::HostDisplay> {
        { QStringLiteral("DP-1"), QByteArray(128, 'a'), true }, { QStringLiteral("HDMI-1"), {}, false } });
    QFile::remove(QString::fromStdString(Host::displayProfileRecordPath()));
    std::string why;
    EXPECT_TRUE(Host::recordDisplayProfile(0, "/icc/first.icc", &why)) << why;
    EXPECT_TRUE(Host::recordDisplayProfile(1, "/icc/second.icc", &why)) << why;
    EXPECT_TRUE(Host::recordDisplayProfile(0, "/icc/newer.icc", &why)) << why;
    EXPECT_FALSE(Host::recordDisplayProfile(0, "relative.icc", &why));
    EXPECT_FALSE(Host::recordDisplayProfile(2, "/icc/none.icc", &why));
    EXPECT_EQ(Host::recordedDisplayProfile(0), "/icc/newer.icc");
    EXPECT_EQ(Host::recordedDisplayProfile(1), "/icc/second.icc");
    EXPECT_EQ(Host::recordedDisplayProfile(2), "");
    const auto parsed = Host::parseDisplayProfileRecord("k\t/a\n\t/b\nx\trel\nnotab\nk2\t/c");
    EXPECT_EQ(parsed, (std::map<std::string, std::string> { { "k", "/a" }, { "k2", "/c" } }));

    // The record names the user's profiles: a new one, and the folders made for it, are the user's alone.
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    const QString home = state.filePath(QStringLiteral("new/state"));
    const ScopedEnv stateHome("XDG_STATE_HOME", home.toUtf8().constData());
    ASSERT_TRUE(Host::recordDisplayProfile(0, "/icc/first.icc", &why)) << why;
    EXPECT_EQ(Host::recordedDisplayProfile(0), "/icc/first.icc");
    for (const auto& [path, mode] : { std::pair { home, 0700 }, std::pair { home + QStringLiteral("/Velquor"), 0700 },
             std::pair { QString::fromStdString(Host::displayProfileRecordPath()), 0600 } }) {
        struct stat status { };
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
        EXPECT_EQ(status.st_mode & 0777, mode_t(mode)) << path.toStdString();
    }
    Host::setHostDisplaysForTests(std::nullopt);
}

} // namespace

// The end of a measuring run on an X server of the test's own: whatever way the run ends, the
// display gets back what it had before its Start, also when it had no profile at all (the record
// names none, the output has no _ICC_PROFILE, the ramp is the one it had), and the log says so
// without an error line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileUtil.h"
#include "Host/DisplayActivation.h"
#include "Host/HostDisplays.h"
#include "LogFileWatch.h"
#include "RampedProfile.h"
#include "ScopedEnv.h"
#include "XvfbServer.h"

namespace {

std::vector<uint16_t> powerRamp(double exponent)
{
    std::vector<uint16_t> ramp(Host::kGammaRampValues);
    for (size_t c = 0; c < 3; ++c)
        for (size_t i = 0; i < Host::kGammaRampEntries; ++i)
            ramp[c * Host::kGammaRampEntries + i] = uint16_t(std::lround(65535.0 * std::pow(double(i) / 255.0, exponent)));
    return ramp;
}

class DisplayRunEndXvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(server.start(&why)) << "no Xvfb: " << why.toStdString();
        server.setOutput(QStringLiteral("screen"), QByteArray(), true);
        // The install tool is a process of its own: it finds the server through the environment.
        display.emplace("DISPLAY", server.displayName().toUtf8().constData());
        // The widgets are offscreen: the registry is the X server's output, as the install tool sees it.
        Host::setHostDisplaysForTests(std::vector<Host::HostDisplay> { { QStringLiteral("screen"), {}, true } });
        ASSERT_TRUE(folder.isValid());
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        options->setDisplayId(0);
        model = std::make_unique<DisplayMeasurementModel>(options, &record);
    }
    void TearDown() override
    {
        model.reset();
        DisplayProfileOptionsInfo::resetInstance();
        std::string why;
        if (display) {
            Host::forgetDisplayProfile(0, &why);
            Host::setHostDisplaysForTests(std::nullopt);
        }
        display.reset();
    }

    XvfbServer server;
    const ScopedEnv noSimulation { "VELQUOR_SIMULATION", nullptr };
    std::optional<ScopedEnv> display;
    QTemporaryDir folder;
    DisplayMeasurementInfo record;
    DisplayProfileOptionsInfo* options = nullptr;
    std::unique_ptr<DisplayMeasurementModel> model;
};

TEST_F(DisplayRunEndXvfbTest, TheDisplayGetsBackWhatItHadBeforeTheRun)
{
    struct Case {
        const char* what;
        bool withProfile; // an earlier profile of the tests' own, else none at all
        bool success;
        bool rampAfterProfile = false; // the ramp was changed after the profile was installed
    };
    const Case cases[] = {
        { "no profile, the run failed", false, false },
        { "no profile, the run completed", false, true },
        { "an earlier profile, the run failed", true, false },
        // The profile's own 'vcgt' is not what the display had: the ramp it had comes back.
        { "an earlier profile and a ramp of another's, the run failed", true, false, true },
        { "an earlier profile and a ramp of another's, the run completed", true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        ASSERT_TRUE(Host::forgetDisplayProfile(0, &why)) << why;
        ASSERT_TRUE(Host::removeDisplayIccProfileProperty(0, &why)) << why;
        const std::vector<uint16_t> ramp = powerRamp(1.3);
        ASSERT_TRUE(Host::setDisplayGammaRamp(0, ramp.data(), ramp.size(), &why)) << why;
        QString earlier;
        if (c.withProfile) {
            earlier = writeRampedProfile(folder.filePath(QStringLiteral("Earlier.icc")), 0.9);
            QString error;
            ASSERT_TRUE(DisplayProfileUtil::installProfile(earlier, 0, error)) << error.toStdString();
            earlier = QString::fromStdString(Host::recordedDisplayProfile(0));
            ASSERT_FALSE(earlier.isEmpty());
        }
        if (c.rampAfterProfile) {
            const std::vector<uint16_t> other = powerRamp(0.8);
            ASSERT_TRUE(Host::setDisplayGammaRamp(0, other.data(), other.size(), &why)) << why;
        }
        const Host::DisplayProfileState before = Host::displayProfileState(0);
        ASSERT_TRUE(before.taken && before.onX && before.hasRamp);

        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        model->onStartMeasure(true);
        // Measured through the linear profile.
        EXPECT_TRUE(QString::fromStdString(Host::recordedDisplayProfile(0)).endsWith(QLatin1String("LinearProfile.icc")));
        // The run loads ramps of its own (a software calibration's, the patches' linear ones).
        const std::vector<uint16_t> runs = powerRamp(2.0);
        ASSERT_TRUE(Host::setDisplayGammaRamp(0, runs.data(), runs.size(), &why)) << why;
        model->onMeasurementsDone(c.success);

        EXPECT_EQ(QString::fromStdString(Host::recordedDisplayProfile(0)), earlier);
        Host::IccProfileProperty output, root;
        ASSERT_TRUE(Host::readDisplayIccProfileProperties(0, output, root));
        EXPECT_EQ(output.present, c.withProfile);
        EXPECT_EQ(output.bytes, before.outputProperty.bytes);
        EXPECT_EQ(root.bytes, before.rootProperty.bytes);
        std::vector<uint16_t> back;
        ASSERT_TRUE(Host::readDisplayGammaRamp(0, back));
        EXPECT_EQ(back, before.ramp);
        EXPECT_EQ(log.count(QStringLiteral("ERROR")), 0) << log.added().toStdString();
        if (!c.withProfile) {
            EXPECT_TRUE(log.contains(QStringLiteral(
                "Display 0 had no profile before the run: its record, _ICC_PROFILE and ramp are as they were.")))
                << log.added().toStdString();
        }
    }
}

// An X server's CRTC may hold a ramp no display shows (Xvfb's is all zeros until set): the run's
// end does not put it back, the display gets the linear ramp or its installed profile's, and the
// display log says so.
TEST_F(DisplayRunEndXvfbTest, ARampNoDisplayShowsIsNotWhatTheRunPutsBack)
{
    struct Case {
        const char* what;
        bool withProfile;
        const char* line;
    };
    const Case cases[] = {
        { "no profile", false,
            "Display 0 had no profile before the run: its record and _ICC_PROFILE are as they were, and it has the "
            "linear ramp" },
        { "an earlier profile", true, "Display 0 gets the ramp of its installed profile" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        ASSERT_TRUE(Host::forgetDisplayProfile(0, &why)) << why;
        ASSERT_TRUE(Host::removeDisplayIccProfileProperty(0, &why)) << why;
        std::vector<uint16_t> expected(Host::kGammaRampValues);
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = uint16_t((i % 256) * 65535 / 255);
        if (c.withProfile) {
            QString error;
            ASSERT_TRUE(DisplayProfileUtil::installProfile(
                writeRampedProfile(folder.filePath(QStringLiteral("Earlier.icc")), 0.9), 0, error))
                << error.toStdString();
            ASSERT_TRUE(Host::readDisplayGammaRamp(0, expected));
        }
        const std::vector<uint16_t> zeros(Host::kGammaRampValues, 0);
        ASSERT_TRUE(Host::setDisplayGammaRamp(0, zeros.data(), zeros.size(), &why)) << why;

        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        model->onStartMeasure(true);
        const std::vector<uint16_t> runs = powerRamp(2.0);
        ASSERT_TRUE(Host::setDisplayGammaRamp(0, runs.data(), runs.size(), &why)) << why;
        model->onMeasurementsDone(false);

        std::vector<uint16_t> back;
        ASSERT_TRUE(Host::readDisplayGammaRamp(0, back));
        ASSERT_EQ(back.size(), expected.size());
        for (size_t i = 0; i < back.size(); ++i)
            ASSERT_NEAR(double(back[i]), double(expected[i]), 65535.0 / 255.0) << i;
        EXPECT_TRUE(log.contains(QStringLiteral("was all zeros, which no display shows"))) << log.added().toStdString();
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.line))) << log.added().toStdString();
        EXPECT_EQ(log.count(QStringLiteral("ERROR")), 0) << log.added().toStdString();
    }
}

} // namespace

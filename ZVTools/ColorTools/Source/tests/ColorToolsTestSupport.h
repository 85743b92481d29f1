// What the colour model's tests share: a GUI application on the offscreen platform, the lines of
// stream 0, owned engine handles, and a fixture that checks no engine handle is left behind.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "ColorToolsLogger.h"
#include "ColorValue.h"
#include "ILogMessageObserver.h"
#include "Kaleon/KLTesting.h"
#include "Kaleon/Kaleon.h"
#include "LogStream.h"
#include "ProfilesDirectory.h"
#include "RgbColorValue.h"

// One application for the whole test program: screens need it, and the patch viewer asks for
// the active window, which only a widget application has.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QCoreApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // ctest sets it; by hand the build folder holds the profiles as well.
        if (qEnvironmentVariableIsEmpty("VELQUOR_APP_DIR"))
            qputenv("VELQUOR_APP_DIR", QByteArray(VELQUOR_BUILD_PROFILES_DIR "/.."));
        static int argc = 1;
        static char name[] = "ColorTools_tests";
        static char* argv[] = { name, nullptr };
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

// The error texts written to stream 0, without the "ERROR <file>:<line> : " part.
class StreamCapture : public ILogMessageObserver {
public:
    StreamCapture()
    {
        ZVCT::ColorToolsLogger::getInstance();
        m_stream = ZVCT::ColorToolsLogger::getStream(0);
        if (m_stream)
            m_stream->attach(this);
    }
    ~StreamCapture() override
    {
        if (m_stream)
            m_stream->detach(this);
    }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    void update(const std::string& text) override { m_lines << QString::fromStdString(text); }
    void updateStatus(int) override { }

    const QStringList& lines() const { return m_lines; }
    QStringList texts() const
    {
        QStringList texts;
        for (const QString& line : m_lines) {
            const int split = line.indexOf(QLatin1String(" : "));
            texts << (split < 0 ? line : line.mid(split + 3));
        }
        return texts;
    }
    // The texts so far, and a fresh start.
    QStringList take()
    {
        const QStringList taken = texts();
        m_lines.clear();
        return taken;
    }

private:
    LogStream* m_stream = nullptr;
    QStringList m_lines;
};

struct ColorRelease {
    void operator()(_ZVColor* colour) const { ZVColorRelease(colour); }
};
using EngineColor = std::unique_ptr<_ZVColor, ColorRelease>;

inline EngineColor engineColor(const std::vector<double>& coordinates, ZVColorSpace space)
{
    KLStatus status = -1;
    EngineColor colour(ZVColorCreate(coordinates.data(), coordinates.size(), space, nullptr, &status));
    EXPECT_EQ(status, KL_SUCCESS) << "colour space " << space;
    return colour;
}

inline std::vector<double> coordinatesOf(_ZVColor* colour)
{
    KLStatus status = -1;
    std::vector<double> values(ZVColorGetNumberOfCoordinates(colour, &status));
    ZVColorGetCoordinatesChecked(colour, values.data(), values.size(), &status);
    EXPECT_EQ(status, KL_SUCCESS);
    return values;
}

inline std::vector<double> toStd(const QVector<double>& values)
{
    return std::vector<double>(values.begin(), values.end());
}

inline QString programProfile(const char* name)
{
    return ProfilesDirectory::programProfilesFolder() + QLatin1String(name);
}

// A value of any colour space seen through a given profile: it stands in for the value classes
// whose colour space has no class of its own here.
class ProfileValue : public ZVCT::ColorValue {
public:
    using ZVCT::ColorValue::setDisplayRGB;

    ProfileValue(ZVColorSpace space, const QVector<double>& coordinates, QString profile)
        : ZVCT::ColorValue(space, coordinates)
        , m_profile(std::move(profile))
    {
    }

    QString inputProfile() const override { return m_profile; }
    bool setDisplayRGB(_ZVTransform* transform, ZVCT::RgbColorValue& out) override
    {
        KLStatus status = KL_SUCCESS;
        EngineColor result(ZVTransformDoTransform(transform, zvUpdate(), &status));
        if (!result || status != KL_SUCCESS)
            return false;
        out = result.get();
        return true;
    }
    bool checkColorSpace(ZVColorSpace space) const override { return space == colorSpace(); }
    bool checkCoordinates(const QVector<double>&) const override { return true; }

private:
    QString m_profile;
};

// Every test starts with an empty transform cache and ends with the engine handles it began with.
class ColorToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KLTestClearFailures();
        ZVCT::ColorValue::resetTransformsForTests();
        m_handles = KLTestLiveHandleCount();
    }
    void TearDown() override
    {
        KLTestClearFailures();
        ZVCT::ColorValue::resetTransformsForTests();
        EXPECT_EQ(KLTestLiveHandleCount(), m_handles) << "engine handles leaked";
    }

    StreamCapture log;

private:
    long m_handles = 0;
};

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

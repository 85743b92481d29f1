// The backlight service over a fake sysfs root.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>

#include "Host/HostBacklight.h"
#include "ScopedEnv.h"

namespace {

class HostBacklightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        env = std::make_unique<ScopedEnv>("VELQUOR_SYSFS_ROOT", root.path().toLocal8Bit().constData());
    }
    void addDevice(const QString& name, const QByteArray& brightness, const QByteArray& maximum)
    {
        const QString folder = root.filePath(QStringLiteral("class/backlight/") + name);
        ASSERT_TRUE(QDir().mkpath(folder));
        write(folder + QStringLiteral("/brightness"), brightness);
        write(folder + QStringLiteral("/max_brightness"), maximum);
    }
    static void write(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QByteArray read(const QString& relative) const
    {
        QFile file(root.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir root;
    std::unique_ptr<ScopedEnv> env;
};

TEST(HostBacklightParseTest, OnlyADecimalValueReads)
{
    struct Case {
        QByteArray text;
        bool ok;
        long value;
    };
    const Case cases[] = { { "937\n", true, 937 }, { "0", true, 0 }, { "", false, 0 }, { "\n", false, 0 },
        { "-5\n", false, 0 }, { "12 \n", false, 0 }, { "0x10", false, 0 }, { "99999999999999999999", false, 0 },
        { "7\n\n", false, 0 } };
    for (const Case& c : cases) {
        long value = -1;
        EXPECT_EQ(Host::parseBacklightValue(c.text, value), c.ok) << c.text.constData();
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(HostBacklightTest, BrightnessIsTheShareOfTheMaximum)
{
    addDevice(QStringLiteral("test0"), "300\n", "1200\n");
    addDevice(QStringLiteral("broken"), "garbage", "100\n");
    addDevice(QStringLiteral("dark"), "0\n", "0\n");
    EXPECT_EQ(Host::backlightDevices(), QStringList({ "broken", "dark", "test0" }));
    double brightness = -1;
    ASSERT_TRUE(Host::backlightBrightness(QStringLiteral("test0"), brightness));
    EXPECT_DOUBLE_EQ(brightness, 0.25);
    EXPECT_FALSE(Host::backlightBrightness(QStringLiteral("broken"), brightness));
    EXPECT_FALSE(Host::backlightBrightness(QStringLiteral("dark"), brightness));
    EXPECT_FALSE(Host::backlightBrightness(QStringLiteral("missing"), brightness));
    EXPECT_FALSE(Host::backlightBrightness(QStringLiteral("../backlight/test0"), brightness));
}

TEST_F(HostBacklightTest, AWriteIsRoundedAndClampedIntoTheDevicesRange)
{
    addDevice(QStringLiteral("test0"), "0\n", "1200\n");
    struct Case {
        double brightness;
        QByteArray written;
    };
    for (const Case& c : { Case { 0.5, "600\n" }, Case { 0.3333, "400\n" }, Case { 1.7, "1200\n" },
             Case { -0.2, "0\n" } }) {
        int error = -1;
        ASSERT_TRUE(Host::setBacklightBrightness(QStringLiteral("test0"), c.brightness, error)) << c.brightness;
        EXPECT_EQ(error, 0);
        EXPECT_EQ(read(QStringLiteral("class/backlight/test0/brightness")), c.written) << c.brightness;
    }
}

TEST_F(HostBacklightTest, ARefusedWriteGivesItsCode)
{
    addDevice(QStringLiteral("test0"), "10\n", "100\n");
    const QString node = root.filePath(QStringLiteral("class/backlight/test0/brightness"));
    ASSERT_EQ(::chmod(node.toLocal8Bit().constData(), 0444), 0);
    if (QFileInfo(node).isWritable())
        GTEST_SKIP() << "running as a user who may write anything";
    int error = 0;
    EXPECT_FALSE(Host::setBacklightBrightness(QStringLiteral("test0"), 0.5, error));
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(read(QStringLiteral("class/backlight/test0/brightness")), QByteArray("10\n"));
    EXPECT_FALSE(Host::setBacklightBrightness(QStringLiteral("missing"), 0.5, error));
    EXPECT_EQ(error, ENODEV);
}

TEST_F(HostBacklightTest, ANodeThatCannotBeWrittenLosesNothing)
{
    // A kernel that offers no writable attribute: the write fails and max_brightness stays.
    const QString folder = root.filePath(QStringLiteral("class/backlight/test0"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/brightness")));
    write(folder + QStringLiteral("/max_brightness"), "100\n");
    int error = 0;
    EXPECT_FALSE(Host::setBacklightBrightness(QStringLiteral("test0"), 0.5, error));
    EXPECT_NE(error, 0);
    EXPECT_EQ(read(QStringLiteral("class/backlight/test0/max_brightness")), QByteArray("100\n"));
}

TEST_F(HostBacklightTest, TheConnectorsOwnDeviceIsChosen)
{
    EXPECT_TRUE(Host::backlightForConnector(QStringLiteral("card0-eDP-1")).isEmpty());
    addDevice(QStringLiteral("acpi_video0"), "1\n", "10\n");
    addDevice(QStringLiteral("intel_backlight"), "1\n", "10\n");
    const QString connector = root.filePath(QStringLiteral("devices/card0-eDP-1"));
    ASSERT_TRUE(QDir().mkpath(connector));
    ASSERT_TRUE(QFile::link(connector, root.filePath(QStringLiteral("class/backlight/intel_backlight/device"))));
    EXPECT_EQ(Host::backlightForConnector(QStringLiteral("card0-eDP-1")), QStringLiteral("intel_backlight"));
    EXPECT_EQ(Host::backlightForConnector(QStringLiteral("card0-HDMI-A-1")), QStringLiteral("acpi_video0"));
}

} // namespace

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <thread>

#include "Host/HostDisplays.h"
#include "XvfbServer.h"

namespace {

using Host::HostDisplay;

std::vector<QString> names(const std::vector<HostDisplay>& displays)
{
    std::vector<QString> result;
    for (const HostDisplay& d : displays)
        result.push_back(d.outputName);
    return result;
}

// Points $DISPLAY at a server for the scope, then puts back what was there.
class ScopedDisplay {
public:
    explicit ScopedDisplay(const QByteArray& display)
        : m_had(qEnvironmentVariableIsSet("DISPLAY"))
        , m_saved(qgetenv("DISPLAY"))
    {
        qputenv("DISPLAY", display);
    }
    ~ScopedDisplay()
    {
        if (m_had)
            qputenv("DISPLAY", m_saved);
        else
            qunsetenv("DISPLAY");
    }
    ScopedDisplay(const ScopedDisplay&) = delete;
    ScopedDisplay& operator=(const ScopedDisplay&) = delete;

private:
    bool m_had;
    QByteArray m_saved;
};

// A base EDID block of 128 bytes; the seed makes two monitors differ.
QByteArray edidBlock(char seed)
{
    QByteArray edid(128, seed);
    const char header[] = { 0, char(0xff), char(0xff), char(0xff), char(0xff), char(0xff), char(0xff), 0 };
    edid.replace(0, 8, QByteArray(header, 8));
    return edid;
}

TEST(HostDisplaysTest, PrimaryComesFirstOthersKeepTheirOrder)
{
    struct Case {
        std::vector<HostDisplay> given;
        std::vector<QString> expected;
    };
    const QString a = QStringLiteral("DP-1"), b = QStringLiteral("HDMI-1"), c = QStringLiteral("DP-2");
    const Case cases[] = {
        { {}, {} },
        { { { a, {}, false }, { b, {}, false }, { c, {}, false } }, { a, b, c } },
        { { { a, {}, false }, { b, {}, false }, { c, {}, true } }, { c, a, b } },
        { { { a, {}, true }, { b, {}, false } }, { a, b } },
    };
    for (const Case& cs : cases)
        EXPECT_EQ(names(Host::primaryFirst(cs.given)), cs.expected);
}

TEST(HostDisplaysTest, EdidChecksumIsTheDaemonsLowercaseMd5)
{
    EXPECT_EQ((HostDisplay { QStringLiteral("DP-1"), QByteArray("abc"), false }.edidMd5()),
        QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_TRUE((HostDisplay { QStringLiteral("DP-1"), {}, false }.edidMd5().isEmpty()));
}

TEST(HostDisplaysTest, TestDisplaysReplaceTheSystemsUntilReset)
{
    Host::setHostDisplaysForTests(std::vector<HostDisplay> { { QStringLiteral("DP-7"), {}, true } });
    std::vector<HostDisplay> seen;
    std::thread([&] { seen = Host::hostDisplays(); }).join();
    EXPECT_EQ(names(seen), std::vector<QString> { QStringLiteral("DP-7") });
    Host::setHostDisplaysForTests(std::nullopt);
    const ScopedDisplay none(":");
    EXPECT_TRUE(Host::hostDisplays().empty());
}

TEST(HostDisplaysTest, NoServerOrNoRandRMeansNoOutputs)
{
    EXPECT_TRUE(Host::xrandrDisplays(":").empty());
    XvfbServer server;
    QString why;
    if (!server.start(&why, { QStringLiteral("-extension"), QStringLiteral("RANDR") }))
        GTEST_SKIP() << why.toStdString();
    EXPECT_TRUE(Host::xrandrDisplays(server.displayName().toLatin1().constData()).empty());
}

// The real X server's output, its EDID property and the primary flag, and the Qt screen on it.
class HostDisplaysOnXvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        if (!m_server.start(&why))
            GTEST_SKIP() << why.toStdString();
        m_display = m_server.displayName().toLatin1();
    }
    XvfbServer m_server;
    QByteArray m_display;
};

TEST_F(HostDisplaysOnXvfbTest, OutputNameEdidAndPrimaryFromTheServer)
{
    const QByteArray edid = edidBlock(0x11) + edidBlock(0x22);
    ASSERT_TRUE(m_server.setOutput(QStringLiteral("screen"), edid, true));
    std::vector<HostDisplay> displays = Host::xrandrDisplays(m_display.constData());
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].outputName, QStringLiteral("screen"));
    EXPECT_EQ(displays[0].edid, edid);
    EXPECT_TRUE(displays[0].primary);

    ASSERT_TRUE(m_server.setOutput(QStringLiteral("screen"), {}, false));
    displays = Host::xrandrDisplays(m_display.constData());
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_TRUE(displays[0].edid.isEmpty());
    EXPECT_FALSE(displays[0].primary);
}

TEST_F(HostDisplaysOnXvfbTest, WithoutAGuiTheRegistryIsTheServerInDisplay)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ASSERT_TRUE(m_server.setOutput(QStringLiteral("screen"), edidBlock(0x33), true));
    std::vector<HostDisplay> displays;
    {
        const ScopedDisplay server(m_display);
        std::thread([&] { displays = Host::hostDisplays(); }).join();
    }
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].outputName, QStringLiteral("screen"));
    EXPECT_EQ(displays[0].edid, edidBlock(0x33));
}

// The program on X11: each display is the Qt screen of the same output name.
TEST_F(HostDisplaysOnXvfbTest, DisplaysMatchTheQtScreensOnX11)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    int argc = 3;
    char name[] = "HostDisplays_tests";
    char platform[] = "-platform";
    char xcb[] = "xcb";
    char* argv[] = { name, platform, xcb, nullptr };
    const ScopedDisplay server(m_display);
    {
        QGuiApplication app(argc, argv);
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const std::vector<HostDisplay> displays = Host::hostDisplays();
        ASSERT_EQ(displays.size(), 1u);
        QScreen* screen = Host::hostScreenForDisplay(displays[0]);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->name(), displays[0].outputName);
        EXPECT_EQ(Host::hostScreenForDisplay({ QStringLiteral("DP-9"), {}, false }), nullptr);

        // Screens belong to the GUI thread.
        QScreen* offThread = screen;
        std::thread([&] { offThread = Host::hostScreenForDisplay(displays[0]); }).join();
        EXPECT_EQ(offThread, nullptr);
    }
}

// On another Qt platform the Qt screens are the displays, even with an X server in $DISPLAY.
TEST_F(HostDisplaysOnXvfbTest, OffscreenGuiUsesItsOwnScreens)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    int argc = 3;
    char name[] = "HostDisplays_tests";
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    char* argv[] = { name, platform, offscreen, nullptr };
    const ScopedDisplay server(m_display);
    {
        QGuiApplication app(argc, argv);
        const std::vector<HostDisplay> displays = Host::hostDisplays();
        ASSERT_EQ(displays.size(), size_t(QGuiApplication::screens().size()));
        for (const HostDisplay& display : displays)
            EXPECT_NE(Host::hostScreenForDisplay(display), nullptr);
        std::vector<HostDisplay> offThread { { QStringLiteral("x"), {}, false } };
        std::thread([&] { offThread = Host::hostDisplays(); }).join();
        EXPECT_TRUE(offThread.empty());
    }
}

} // namespace

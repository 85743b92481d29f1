#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <thread>

#include <unistd.h>

#include "Host/Edid.h"
#include "Host/HostDisplays.h"
#include "Instruments/VirtualScene.h"
#include "XvfbServer.h"

#include <Host/XrandrOutputs.h>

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

QByteArray bytesOf(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

// Simulation on and the scene file of the test process; both go at the end, as the test displays.
class SimulatedDisplaysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("VELQUOR_SIMULATION", "1");
        m_path = Instruments::sceneFilePath();
        ASSERT_FALSE(m_path.empty());
        m_scene = Instruments::defaultScene(Instruments::sceneFolder());
    }
    void TearDown() override
    {
        qunsetenv("VELQUOR_SIMULATION");
        ::unlink(m_path.c_str());
        Host::setHostDisplaysForTests(std::nullopt);
    }
    void writeScene(const Instruments::Scene& scene) { ASSERT_TRUE(Instruments::writeSceneFile(m_path, scene)); }
    const Instruments::SceneIdentity& identity(int number) const { return *m_scene.display(number)->identity; }

    std::string m_path;
    Instruments::Scene m_scene;
};

// One line per display: output, primary, identity, whether it has an output.
std::vector<std::string> summary(const std::vector<HostDisplay>& displays)
{
    std::vector<std::string> lines;
    for (const HostDisplay& d : displays)
        lines.push_back((d.outputName + (d.primary ? " primary " : " - ") + d.name + (d.withoutOutput ? " none" : ""))
                            .toStdString());
    return lines;
}

TEST_F(SimulatedDisplaysTest, SceneDisplaysComeFirstWithTheirIdentityAndEdid)
{
    writeScene(m_scene);
    const HostDisplay other { QStringLiteral("DP-2"), edidBlock(0x11), false };
    const HostDisplay primary { QStringLiteral("screen"), edidBlock(0x22), true };
    Host::setHostDisplaysForTests(std::vector<HostDisplay> { other, primary });
    std::vector<HostDisplay> displays;
    std::thread([&] { displays = Host::hostDisplays(); }).join();
    ASSERT_EQ(displays.size(), 3u);

    const HostDisplay& monitor = displays[0];
    EXPECT_EQ(monitor.outputName, QStringLiteral("screen"));
    EXPECT_TRUE(monitor.primary);
    EXPECT_FALSE(monitor.withoutOutput);
    EXPECT_EQ(monitor.edid, bytesOf(Instruments::makeEdid(identity(0))));
    EXPECT_EQ(monitor.edid.size(), 128);
    EXPECT_EQ(monitor.name, QStringLiteral("Ordvane OA2512"));
    EXPECT_EQ(monitor.manufacturerCode, QStringLiteral("ODV"));
    EXPECT_EQ(monitor.productCode, 0x2512);
    EXPECT_EQ(monitor.serialText, QStringLiteral("SIM2512001"));
    EXPECT_EQ(Host::Edid::parse(monitor.edid).serialNumber(), 2512001u);

    const HostDisplay& generic = displays[1];
    EXPECT_TRUE(generic.outputName.isEmpty());
    EXPECT_FALSE(generic.primary);
    EXPECT_TRUE(generic.withoutOutput);
    EXPECT_EQ(generic.name, QStringLiteral("Velquor Virtual 24"));
    EXPECT_EQ(generic.manufacturerCode, QStringLiteral("VLQ"));
    EXPECT_EQ(Host::Edid::parse(generic.edid).manufacturerCode(), QStringLiteral("VLQ"));
    EXPECT_EQ(Host::hostScreenForDisplay(generic), nullptr);

    EXPECT_EQ(displays[2].outputName, QStringLiteral("DP-2"));
    EXPECT_EQ(displays[2].edid, edidBlock(0x11));
    EXPECT_FALSE(displays[2].primary);

    // With simulation off the scene is not read: the outputs as they are.
    qunsetenv("VELQUOR_SIMULATION");
    EXPECT_EQ(summary(Host::hostDisplays()), (std::vector<std::string> { "DP-2 - ", "screen primary " }));
}

TEST_F(SimulatedDisplaysTest, WhereTheSceneDisplaysStand)
{
    const HostDisplay a { QStringLiteral("DP-1"), {}, false };
    const HostDisplay b { QStringLiteral("DP-2"), {}, true };
    const HostDisplay c { QStringLiteral("DP-3"), {}, false };
    const auto change = [this](int number, const std::function<void(Instruments::SceneDisplay&)>& apply) {
        Instruments::Scene scene = m_scene;
        apply(scene.displayForUpdate(number));
        return scene;
    };
    struct Case {
        const char* what;
        Instruments::Scene scene;
        std::vector<HostDisplay> outputs;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { "on the primary output", m_scene, { a, b },
            { "DP-2 primary Ordvane OA2512", " - Velquor Virtual 24 none", "DP-1 - " } },
        // Xvfb and many desktops set no primary output: the first is the one Qt calls primary.
        { "no primary output", m_scene, { a, c },
            { "DP-1 primary Ordvane OA2512", " - Velquor Virtual 24 none", "DP-3 - " } },
        { "no output at all", m_scene, {}, { " primary Ordvane OA2512 none", " - Velquor Virtual 24 none" } },
        { "on an output of that name", change(1, [](Instruments::SceneDisplay& d) { d.identity->output = "DP-3"; }),
            { a, b, c }, { "DP-2 primary Ordvane OA2512", "DP-3 - Velquor Virtual 24", "DP-1 - " } },
        { "two on the primary output", change(1, [](Instruments::SceneDisplay& d) { d.identity->output = "primary"; }),
            { a, b }, { "DP-2 primary Ordvane OA2512", " - Velquor Virtual 24 none", "DP-1 - " } },
        { "the numbers stop at the first display without an identity",
            change(1, [](Instruments::SceneDisplay& d) { d.identity.reset(); }), { a },
            { "DP-1 primary Ordvane OA2512" } },
        { "a scene without identities", change(0, [](Instruments::SceneDisplay& d) { d.identity.reset(); }), { a, b },
            { "DP-1 - ", "DP-2 primary " } },
    };
    for (const Case& cs : cases) {
        writeScene(cs.scene);
        Host::setHostDisplaysForTests(cs.outputs);
        EXPECT_EQ(summary(Host::hostDisplays()), cs.expected) << cs.what;
    }

    // The scene file is read again when it changes: without one, no displays of it.
    writeScene(m_scene);
    Host::setHostDisplaysForTests(std::vector<HostDisplay> { a, c });
    EXPECT_EQ(Host::hostDisplays().size(), 3u);
    ::unlink(m_path.c_str());
    EXPECT_EQ(summary(Host::hostDisplays()), (std::vector<std::string> { "DP-1 - ", "DP-3 - " }));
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
    ASSERT_TRUE(server.start(&why, { QStringLiteral("-extension"), QStringLiteral("RANDR") })) << why.toStdString();
    EXPECT_TRUE(Host::xrandrDisplays(server.displayName().toLatin1().constData()).empty());
}

// The real X server's output, its EDID property and the primary flag, and the Qt screen on it.
class HostDisplaysOnXvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(m_server.start(&why)) << why.toStdString();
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

TEST_F(HostDisplaysOnXvfbTest, RawOutputsAreTheRegistrysListWithTheirDesktopBounds)
{
    const QByteArray edid = edidBlock(0x44);
    ASSERT_TRUE(m_server.setOutput(QStringLiteral("screen"), edid, true));
    const std::vector<Host::XrandrOutput> raw = Host::xrandrOutputsRaw(m_display.constData());
    const std::vector<HostDisplay> displays = Host::xrandrDisplays(m_display.constData());
    ASSERT_EQ(raw.size(), 1u);
    ASSERT_EQ(displays.size(), raw.size());
    EXPECT_EQ(QString::fromStdString(raw[0].name), displays[0].outputName);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(raw[0].edid.data()), int(raw[0].edid.size())), edid);
    EXPECT_TRUE(raw[0].primary);
    EXPECT_EQ(raw[0].x, 0);
    EXPECT_EQ(raw[0].y, 0);
    EXPECT_GT(raw[0].width, 0);
    EXPECT_GT(raw[0].height, 0);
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

// A real output's identity comes from its EDID.
TEST_F(HostDisplaysOnXvfbTest, TheIdentityOfARealOutputIsItsEdids)
{
    Instruments::SceneIdentity monitor = *Instruments::defaultScene("/f").display(0)->identity;
    ASSERT_TRUE(m_server.setOutput(QStringLiteral("screen"), bytesOf(Instruments::makeEdid(monitor)), false));
    std::vector<HostDisplay> displays = Host::xrandrDisplays(m_display.constData());
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].name, QStringLiteral("Ordvane OA251"));
    EXPECT_EQ(displays[0].manufacturerCode, QStringLiteral("ODV"));
    EXPECT_EQ(displays[0].productCode, 0x2512);
    EXPECT_EQ(displays[0].serialText, QStringLiteral("SIM2512001"));

    ASSERT_TRUE(m_server.setOutput(QStringLiteral("screen"), edidBlock(0x44), false));
    displays = Host::xrandrDisplays(m_display.constData());
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_TRUE(displays[0].name.isEmpty());
    EXPECT_TRUE(displays[0].manufacturerCode.isEmpty());
    EXPECT_EQ(displays[0].productCode, -1);
}

// With simulation on, the simulated monitor stands on Xvfb's one output and its Qt screen; the
// generic display has none.
TEST_F(HostDisplaysOnXvfbTest, TheSimulatedMonitorStandsOnTheServersOutput)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    qputenv("VELQUOR_SIMULATION", "1");
    const std::string path = Instruments::sceneFilePath();
    ASSERT_TRUE(Instruments::writeSceneFile(path, Instruments::defaultScene(Instruments::sceneFolder())));
    int argc = 3;
    char name[] = "HostDisplays_tests";
    char platform[] = "-platform";
    char xcb[] = "xcb";
    char* argv[] = { name, platform, xcb, nullptr };
    {
        const ScopedDisplay server(m_display);
        QGuiApplication app(argc, argv);
        std::vector<HostDisplay> displays = Host::hostDisplays();
        ASSERT_EQ(displays.size(), 2u);
        EXPECT_EQ(displays[0].outputName, QStringLiteral("screen"));
        EXPECT_EQ(displays[0].name, QStringLiteral("Ordvane OA2512"));
        EXPECT_EQ(displays[0].edid.size(), 128);
        QScreen* screen = Host::hostScreenForDisplay(displays[0]);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen, QGuiApplication::primaryScreen());
        EXPECT_EQ(displays[1].name, QStringLiteral("Velquor Virtual 24"));
        EXPECT_EQ(Host::hostScreenForDisplay(displays[1]), nullptr);

        // Simulation off: the XRandR list of the server, unchanged.
        qunsetenv("VELQUOR_SIMULATION");
        displays = Host::hostDisplays();
        ASSERT_EQ(displays.size(), 1u);
        EXPECT_EQ(displays[0].outputName, QStringLiteral("screen"));
        EXPECT_TRUE(displays[0].edid.isEmpty());
        EXPECT_TRUE(displays[0].name.isEmpty());
    }
    ::unlink(path.c_str());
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

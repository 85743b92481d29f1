// The monitor profile lookup: the test override, bad indices, a machine without the colour daemon,
// and the daemon's device of each display found by output name and EDID.
#include <QCoreApplication>

#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "ColordStandIn.h"
#include "EngineTestSupport.h"
#include "Host/HostDisplays.h"
#include "PrivateSessionBus.h"
#include "ScopedEnv.h"
#include "XvfbServer.h"

namespace {

// The environment overrides are members, so they are in place before SetUp() runs and go away
// after TearDown(). An override made inside a test body ends before them, so it can cover one of
// these values for the length of that test.
class DisplayProfileTest : public EngineTest {
protected:
    // No system bus at all, whatever this machine has.
    ScopedEnv noBus { "DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kaleon-test/system_bus_socket" };
    // A profile variable set in the developer's own shell would be returned for its monitor and
    // break the tests that expect no profile for indices 0 and 1.
    ScopedEnv noOverride0 { "KALEON_DISPLAY_PROFILE_0", nullptr };
    ScopedEnv noOverride1 { "KALEON_DISPLAY_PROFILE_1", nullptr };
};

TEST_F(DisplayProfileTest, VariableNamesTheProfileOfItsMonitorOnly)
{
    ScopedEnv second("KALEON_DISPLAY_PROFILE_1", "/profiles/Second Monitor ä.icc");
    // Starting from -1 instead of KL_SUCCESS makes the check below depend on what the call itself
    // writes.
    KLStatus status = -1;
    String path(ZVDisplayProfileGetPathWithMonitorIndex(1, &status));
    EXPECT_EQ(status, KL_SUCCESS);
    ASSERT_TRUE(path);
    // The space and the non-ASCII letter must come back byte for byte in UTF-8.
    EXPECT_STREQ(ZVUniStringToUtf8(path.get()), "/profiles/Second Monitor ä.icc");

    status = -1;
    // Monitor 0 has neither a variable nor a bus to ask, so the variable of monitor 1 must not
    // leak into its answer.
    EXPECT_EQ(ZVDisplayProfileGetPathWithMonitorIndex(0, &status), nullptr);
    EXPECT_EQ(status, KL_NO_COLORGROUP_FOR_COLORSPEC);

    // An empty value is no override.
    ScopedEnv empty("KALEON_DISPLAY_PROFILE_1", "");
    // The previous call left exactly the status expected next, so without this reset a call that
    // wrote nothing would pass.
    status = -1;
    EXPECT_EQ(ZVDisplayProfileGetPathWithMonitorIndex(1, &status), nullptr);
    EXPECT_EQ(status, KL_NO_COLORGROUP_FOR_COLORSPEC);
}

TEST_F(DisplayProfileTest, NegativeIndexIsBadParameter)
{
    // This is the name the lookup would form from -1. If the index were checked after the
    // environment, the path here would be returned instead of a refusal.
    ScopedEnv trap("KALEON_DISPLAY_PROFILE_-1", "/profiles/negative.icc");
    for (int index : { -1, INT_MIN }) {
        KLStatus status = -1;
        EXPECT_EQ(ZVDisplayProfileGetPathWithMonitorIndex(index, &status), nullptr) << index;
        EXPECT_EQ(status, KL_BAD_PARAMETER) << index;
    }
}

TEST_F(DisplayProfileTest, NoBusMeansNoProfile)
{
    // INT_MAX is a valid parameter that names no monitor, so it gives "no profile" and not
    // KL_BAD_PARAMETER as a negative index does.
    for (int index : { 0, 1, INT_MAX }) {
        KLStatus status = -1;
        EXPECT_EQ(ZVDisplayProfileGetPathWithMonitorIndex(index, &status), nullptr) << index;
        EXPECT_EQ(status, KL_NO_COLORGROUP_FOR_COLORSPEC) << index;
    }
}

// The real system bus: without the colour daemon or a display device the answer is "none".
TEST_F(DisplayProfileTest, ThisMachine)
{
    // Covers the dead address of the fixture for this one test.
    ScopedEnv realBus("DBUS_SYSTEM_BUS_ADDRESS", nullptr);
    for (int index : { 0, 1000 }) {
        KLStatus status = -1;
        String path(ZVDisplayProfileGetPathWithMonitorIndex(index, &status));
        // The result depends on the machine, so the test accepts both answers and checks that path
        // and status agree: a non-empty path with KL_SUCCESS, or null with the "none" status.
        if (path) {
            EXPECT_EQ(status, KL_SUCCESS) << index;
            EXPECT_STRNE(ZVUniStringToUtf8(path.get()), "") << index;
        } else {
            EXPECT_EQ(status, KL_NO_COLORGROUP_FOR_COLORSPEC) << index;
        }
    }
}

TEST_F(DisplayProfileTest, InjectedFailureComesFirst)
{
    ScopedEnv first("KALEON_DISPLAY_PROFILE_0", "/profiles/first.icc");
    // The override above would make this call succeed. Getting 76 and no path shows that the
    // failure switch is asked before the environment.
    KLTestFailNextCall("ZVDisplayProfileGetPathWithMonitorIndex", 76);
    KLStatus status = -1;
    EXPECT_EQ(ZVDisplayProfileGetPathWithMonitorIndex(0, &status), nullptr);
    EXPECT_EQ(status, 76);

    // Only the next call fails.
    String path(ZVDisplayProfileGetPathWithMonitorIndex(0, &status));
    // The status still held 76 from the failed call, so KL_SUCCESS here was written by the second
    // one.
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_TRUE(path);
}

// The daemon's devices, listed in another order than the displays, and monitors that are not
// connected among them.
class DisplayProfileFromDaemonTest : public DisplayProfileTest {
protected:
    static void SetUpTestSuite()
    {
        // The stand-in's bus connection wants an application object.
        if (!QCoreApplication::instance()) {
            // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
            // these are static and not locals of this function.
            static int argc = 1;
            static char name[] = "Kaleon_tests";
            static char* argv[] = { name, nullptr };
            s_app = new QCoreApplication(argc, argv);
        }
    }
    static void TearDownTestSuite()
    {
        // When another suite already owned an application, s_app is null and the delete does
        // nothing. Clearing the pointer keeps a repeated run of the suite from deleting it twice.
        delete s_app;
        s_app = nullptr;
    }
    void TearDown() override
    {
        // The display list is set through a free function and outlives the fixture object, so it
        // is put back here or the next test would see these monitors.
        Host::setHostDisplaysForTests(std::nullopt);
        DisplayProfileTest::TearDown();
    }

    // The daemon with these devices on a bus of the test's own, which the engine takes for the
    // system bus; false with the reason when no bus can be started.
    bool startDaemon(std::vector<ColordDevice> devices)
    {
        QString why;
        // The daemon needs the address of a running bus, so it starts second. The short circuit
        // leaves in "why" the reason of the step that failed.
        if (!m_bus.start(&why) || !m_daemon.start(m_bus.address(), std::move(devices), &why)) {
            m_why = why.toStdString();
            return false;
        }
        // Set after both have started, so the engine is never pointed at a bus without its daemon.
        // The address is known only now, hence the optional.
        m_systemBus.emplace("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address().toUtf8().constData());
        return true;
    }

    // Turns the answer into a plain string that tests can compare, with "(none)" for null, and
    // checks on the way that the status fits the answer.
    static std::string profileOf(int index)
    {
        KLStatus status = -1;
        String path(ZVDisplayProfileGetPathWithMonitorIndex(index, &status));
        if (!path) {
            EXPECT_EQ(status, KL_NO_COLORGROUP_FOR_COLORSPEC) << index;
            return "(none)";
        }
        EXPECT_EQ(status, KL_SUCCESS) << index;
        // The text is copied into the returned std::string before "path" releases the handle it
        // belongs to.
        return ZVUniStringToUtf8(path.get());
    }

    // One byte repeated is enough here: different seeds give different hashes, and the same seed
    // ties a display to its device.
    static QByteArray edid(char seed) { return QByteArray(128, seed); }
    static QString md5(char seed) { return Host::HostDisplay { {}, edid(seed), false }.edidMd5(); }

    std::string m_why;

private:
    static QCoreApplication* s_app;
    // Members are destroyed in reverse order: first the environment override, then the daemon,
    // then the bus it is connected to. Keep this order.
    PrivateSessionBus m_bus;
    ColordStandIn m_daemon;
    std::optional<ScopedEnv> m_systemBus;
};
QCoreApplication* DisplayProfileFromDaemonTest::s_app = nullptr;

TEST_F(DisplayProfileFromDaemonTest, EachDisplayGetsItsOwnDevicesProfile)
{
    const QString dp = QStringLiteral("DP-1"), hdmi = QStringLiteral("HDMI-1");
    // The position in this list is the monitor index, so DP-1 is 0 and HDMI-1 is 1.
    Host::setHostDisplaysForTests(
        std::vector<Host::HostDisplay> { { dp, edid('a'), true }, { hdmi, edid('b'), false } });
    // Registered in the order the monitors were first plugged: the second display first.
    ASSERT_TRUE(startDaemon({ { hdmi, md5('b'), QStringLiteral("/profiles/hdmi.icc") },
            { dp, md5('a'), QStringLiteral("/profiles/dp.icc") } })) << m_why;
    // Taking devices by position would give the HDMI profile here, since that device was
    // registered first.
    EXPECT_EQ(profileOf(0), "/profiles/dp.icc");
    EXPECT_EQ(profileOf(1), "/profiles/hdmi.icc");
    EXPECT_EQ(profileOf(2), "(none)");
}

TEST_F(DisplayProfileFromDaemonTest, NameAndEdidDecideTogether)
{
    const QString dp = QStringLiteral("DP-1"), hdmi = QStringLiteral("HDMI-1"), old = QStringLiteral("DP-3");
    struct Case {
        const char* what;
        std::vector<Host::HostDisplay> displays;
        std::vector<ColordDevice> devices;
        // The profile expected for monitor index 1, the one display that the cases vary.
        std::string second;
    };
    const std::vector<Host::HostDisplay> twoWithEdid { { dp, edid('a'), true }, { hdmi, edid('b'), false } };
    const std::vector<Host::HostDisplay> secondWithoutEdid { { dp, edid('a'), true }, { hdmi, {}, false } };
    Host::HostDisplay simulated { {}, {}, false };
    // Its name is empty, and so is the name of the device in the last case. A bare comparison of
    // names would match the two.
    simulated.withoutOutput = true;
    const std::vector<Host::HostDisplay> secondWithoutOutput { { dp, edid('a'), true }, simulated };
    // Monitor 1 is HDMI-1, with EDID 'b' in most rows. A device of that name with hash 'c' is
    // passed over, and one named DP-3 with hash 'b' is taken. The name alone decides when the
    // display or the device has no EDID.
    const Case cases[] = {
        { "a monitor no longer connected held the connector: the EDID finds the one there now", twoWithEdid,
            { { hdmi, md5('c'), "/profiles/unplugged.icc" }, { old, md5('b'), "/profiles/moved.icc" } },
            "/profiles/moved.icc" },
        { "another monitor's device under the name and none with the EDID", twoWithEdid,
            { { hdmi, md5('c'), "/profiles/unplugged.icc" } }, "(none)" },
        { "a device that records no EDID is the output's", twoWithEdid, { { hdmi, {}, "/profiles/named.icc" } },
            "/profiles/named.icc" },
        { "an output without an EDID is found by its name", secondWithoutEdid,
            { { old, md5('b'), "/profiles/other.icc" }, { hdmi, md5('c'), "/profiles/named.icc" } },
            "/profiles/named.icc" },
        { "no device for the output at all", twoWithEdid, { { old, md5('c'), "/profiles/other.icc" } }, "(none)" },
        { "the device has no profile", twoWithEdid, { { hdmi, md5('b'), {} } }, "(none)" },
        { "a simulated display without an output has no device by name", secondWithoutOutput,
            { { QString(), {}, "/profiles/unnamed.icc" } }, "(none)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host::setHostDisplaysForTests(c.displays);
        // A fresh bus and daemon for each case keep the devices of an earlier case from answering.
        PrivateSessionBus bus;
        ColordStandIn daemon;
        QString why;
        ASSERT_TRUE(bus.start(&why) && daemon.start(bus.address(), c.devices, &why)) << why.toStdString();
        const ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8().constData());
        EXPECT_EQ(profileOf(1), c.second);
    }
}

// No test displays: the registry reads the X server's output and its EDID.
TEST_F(DisplayProfileFromDaemonTest, TheXServersOutputFindsItsDevice)
{
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    ASSERT_TRUE(server.setOutput(QStringLiteral("screen"), edid('s'), true));
    const ScopedEnv display("DISPLAY", server.displayName().toLatin1().constData());
    // The first device matches neither the name nor the EDID of the server's output, so taking the
    // first one listed would fail.
    ASSERT_TRUE(startDaemon({ { QStringLiteral("HDMI-2"), md5('u'), QStringLiteral("/profiles/unplugged.icc") },
            { QStringLiteral("screen"), md5('s'), QStringLiteral("/profiles/screen.icc") } })) << m_why;
    EXPECT_EQ(profileOf(0), "/profiles/screen.icc");
    EXPECT_EQ(profileOf(1), "(none)");
}

} // namespace

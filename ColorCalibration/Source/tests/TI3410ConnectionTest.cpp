// Run-time loading of the adapter library and the TUSB3410 transport over the stand-in adapter
// library, whose I2C slave is the simulated edition monitor of the scene.
#include <gtest/gtest.h>

#include <Instruments/VirtualScene.h>

#include <QDir>
#include <QFileInfo>

#include "DynamicLibrary.h"
#include "EditionBridge.h"
#include "TI3410DisplayConnection.h"

using namespace ColorCalibration;

namespace {

// Records the pauses instead of sleeping, which keeps the tests quick and lets them check how long
// the transport would have waited.
class PacedTI3410 : public TI3410DisplayConnection {
public:
    void settle(unsigned int ms) override { pauses.push_back(ms); }
    // One entry per settle() call, in milliseconds and in order. Tests clear it before the step
    // they examine.
    std::vector<unsigned> pauses;
};

class TI3410Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        Logger::getInstance()->attach(&log);
        // The environment has to be in place before a test creates a connection, as it decides
        // where the adapter library is looked for and that the simulated scene is used.
        qputenv("VELQUOR_APP_DIR", VELQUOR_TUSB_PROGRAM_DIR);
        QDir().mkpath(VELQUOR_TUSB_PROGRAM_DIR);
        qputenv("VELQUOR_SIMULATION", "1");
        std::string error;
        ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
    }
    void TearDown() override
    {
        // Unloading everything gives the next test a fresh registry. The count of one "Loading
        // library" line depends on it, since an already registered library is not loaded again.
        DynamicLibrary::freeAll();
        qunsetenv("VELQUOR_APP_DIR");
        qunsetenv("VELQUOR_SIMULATION");
        Logger::getInstance()->detach(&log);
    }
    calibtest::PhaseRecorder log;
};

TEST_F(TI3410Test, ALibraryIsLoadedOncePerPathAndItsFunctionsCached)
{
    const QString module = QStringLiteral(VELQUOR_TUSB_MODULE);
    DynamicLibrary* first = DynamicLibrary::getInstance(module);
    ASSERT_NE(first, nullptr);
    // The second request returns the same object, and the single log line confirms that nothing
    // was loaded twice.
    EXPECT_EQ(DynamicLibrary::getInstance(module), first);
    EXPECT_EQ(log.count(QStringLiteral("Loading library %1...").arg(module)), 1);

    int (*available)() = nullptr;
    ASSERT_TRUE(first->loadFunction(QStringLiteral("AvailableDevices"), available));
    EXPECT_NE(available, nullptr);
    // Starts from a non-null value, so the null afterwards can only come from the failed lookup
    // clearing it.
    int (*missing)(int) = reinterpret_cast<int (*)(int)>(1);
    EXPECT_FALSE(first->loadFunction(QStringLiteral("NoSuchFunction"), missing));
    EXPECT_EQ(missing, nullptr);
    int (*again)() = nullptr;
    EXPECT_TRUE(first->loadFunction(QStringLiteral("AvailableDevices"), again));
    EXPECT_EQ(again, available);

    // Freed: no address survives the library.
    first->freeLib();
    EXPECT_FALSE(first->isLoaded());
    // `again` still holds the valid address from above. The failed lookup must overwrite it, or a
    // caller could jump into an unloaded library.
    EXPECT_FALSE(first->loadFunction(QStringLiteral("AvailableDevices"), again));
    EXPECT_EQ(again, nullptr);

    // Freeing a path that was not registered is accepted without effect.
    DynamicLibrary::freeInstance(QStringLiteral("/not/registered.so"));
    // After this, `first` is no longer used. The next getInstance() has to load anew, which the
    // cleared log shows as exactly one loading line.
    DynamicLibrary::freeAll();
    log.lines.clear();
    ASSERT_NE(DynamicLibrary::getInstance(module), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Loading library %1...").arg(module)), 1);

    // One absolute path that does not exist and one bare file name: both give null, with a line
    // from the load and another from the caller.
    for (const QString& bad : { QStringLiteral("/no/such/libAdapter.so"), QStringLiteral("libTUSB3x10_I2C_API.so") }) {
        log.lines.clear();
        EXPECT_EQ(DynamicLibrary::getInstance(bad), nullptr) << bad.toStdString();
        EXPECT_TRUE(log.has(QStringLiteral("Library load(%1) failed.").arg(bad)));
        EXPECT_TRUE(log.has(QStringLiteral("Failed to load library '%1'.").arg(bad)));
    }
}

TEST_F(TI3410Test, TheAdapterLibraryComesFromTheInstallation)
{
    PacedTI3410 connection;
    const QString path = connection.libraryPath();
    EXPECT_TRUE(QDir::isAbsolutePath(path));
    EXPECT_EQ(path, QFileInfo(QStringLiteral(VELQUOR_TUSB_MODULE)).canonicalFilePath());

    // Missing: every operation fails and says so.
    qputenv("VELQUOR_APP_DIR", "/nonexistent/bin");
    PacedTI3410 absent;
    std::vector<unsigned short> indexes;
    // Zero is a valid index, so finding NOT_AN_INDEX afterwards proves that the failed open()
    // wrote it.
    unsigned short opened = 0;
    std::vector<unsigned char> reply(4);
    EXPECT_FALSE(absent.scan(indexes));
    EXPECT_FALSE(absent.open(0, opened));
    EXPECT_EQ(opened, DisplayConnection::NOT_AN_INDEX);
    EXPECT_FALSE(absent.read(0x6F, reply, "r", true));
    EXPECT_FALSE(absent.writeLiteral({ 0x6E, 0x51 }, "w", true));
    // Four operations, four lines: each call tries to initialise again and reports for itself.
    EXPECT_EQ(log.countContaining("Could not initialize RealTek display connection.", FileObserver::LOG_DEFAULT), 4);
    EXPECT_EQ(absent.i2cError(), "I2C_LIB_NOT_LOADED");
}

TEST_F(TI3410Test, CommandsReachTheSimulatedMonitor)
{
    PacedTI3410 connection;
    std::vector<unsigned short> indexes;
    ASSERT_TRUE(connection.scan(indexes));
    EXPECT_EQ(indexes, (std::vector<unsigned short> { 0 }));
    EXPECT_TRUE(log.has("Found monitor at index 0."));

    unsigned short opened = 0;
    EXPECT_FALSE(connection.open(2, opened)); // above the count: refused quietly
    // The absence of this line shows that index 2 is turned down before the library is called,
    // unlike index 1 below.
    EXPECT_FALSE(log.has("_fnOpen(2) failed."));
    EXPECT_FALSE(connection.open(1, opened)); // equal to the count: the library refuses it
    EXPECT_TRUE(log.has("_fnOpen(1) failed."));
    ASSERT_TRUE(connection.open(0, opened));
    EXPECT_EQ(opened, 0);
    // Opening twice is refused but leaves the first connection usable, as the writes below need
    // it.
    EXPECT_FALSE(connection.open(0, opened));
    EXPECT_TRUE(log.has("Monitor at index 0 is already open."));

    // Drops pauses made while scanning and opening, so only those of the writes are compared.
    connection.pauses.clear();
    // The value is the byte before the last, 0x46 = 70. The last byte is the exclusive or of all
    // the others, here 0xEE, and has to be recomputed if the value is changed.
    ASSERT_TRUE(connection.writeLiteral({ 0x6E, 0x51, 0x84, 0x03, 0x10, 0x00, 0x46, 0xEE }, "sendBrightness(70)", true));
    EXPECT_EQ(connection.pauses, (std::vector<unsigned> { 1000 }));
    // A delay of 2500 is recorded as one pause of 2000, and 800 further down as none, so both come
    // out as whole thousands.
    ASSERT_TRUE(connection.writeLiteralWithDelay({ 0x6E, 0x51, 0x82, 0x01, 0x10, 0xAC }, "receiveBrightness WRITE", 2500, true));
    EXPECT_EQ(connection.pauses, (std::vector<unsigned> { 1000, 2000 }));
    EXPECT_TRUE(log.has("1 TI3410DisplayConnection::writeLiteralWithDelay status"));
    std::vector<unsigned char> reply(11);
    ASSERT_TRUE(connection.read(0x6F, reply, "receiveBrightness READ", true));
    EXPECT_EQ(reply[0], 0x6E);
    // The current value comes as high byte and low byte: 0 * 256 + 70.
    EXPECT_EQ(reply[8] * 256 + reply[9], 70);
    EXPECT_TRUE(log.has("TI3410DisplayConnection::read reply returned status: 1"));

    // The library's length is one byte: 300 bytes asked are 44 read, the rest left as it was.
    std::vector<unsigned char> big(300, 0xAB);
    // The request is sent again because a read returns the reply to a preceding request.
    ASSERT_TRUE(connection.writeLiteral({ 0x6E, 0x51, 0x82, 0x01, 0x10, 0xAC }, "receiveBrightness WRITE", false));
    ASSERT_TRUE(connection.read(0x6F, big, "long read", false));
    EXPECT_EQ(big.size(), 300u);
    EXPECT_EQ(big[0], 0x6E);
    EXPECT_EQ(big[43], 0xFF); // past the reply: the bus reads high
    EXPECT_EQ(big[44], 0xAB);

    // A message the monitor ignores still goes out; a short delay takes no pause.
    connection.pauses.clear();
    EXPECT_TRUE(connection.writeLiteralWithDelay({ 0x6E }, "address only", 800, false));
    EXPECT_TRUE(connection.pauses.empty());
    EXPECT_FALSE(connection.writeLiteral({}, "empty", false));
    EXPECT_TRUE(log.has("Command is empty."));

    EXPECT_TRUE(connection.closeDevice());
    EXPECT_TRUE(log.has("Connection closed."));
    // A second close is reported as a failure, with both an error name and a log line.
    EXPECT_FALSE(connection.closeDevice());
    EXPECT_EQ(connection.i2cError(), "I2C_CONNECTION_NOT_OPEN");
    EXPECT_TRUE(log.has("Connection not open."));

    // The brightness reached the scene display the monitor drives.
    Instruments::Scene scene;
    std::string error;
    // The scene is read back from its file, which shows that the value left the connection and was
    // stored.
    ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    const Instruments::SceneDisplay* display = scene.display(0);
    ASSERT_NE(display, nullptr);
    bool found = false;
    for (const auto& control : display->controls)
        found = found || (control.first == "vcp:10" && control.second == "70");
    EXPECT_TRUE(found);
}

} // namespace

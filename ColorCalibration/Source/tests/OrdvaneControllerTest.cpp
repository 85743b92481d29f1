// The edition monitor's command set against the simulated monitor behind the simulated bridge:
// golden messages, queries and their reply checks, opening by serial number, the LUT and matrix
// transfer with its verification and retries, and the picture controls.
#include "EditionBridge.h"

#include <algorithm>

#include "OrdvaneDisplayController.h"
#include "SimulatedMonitor.h"

using namespace ColorCalibration;
using calibtest::PacedConnection;

namespace {

using Bytes = std::vector<unsigned char>;

// Base for the tests on the simulated bridge. Each test gets a closed controller over a
// PacedConnection whose recorded pauses can be compared, while the fixture's bridge keeps the
// messages written and the simulated monitor's state. A test opens the controller itself, so that
// opening can be tested too.
class OrdvaneControllerTest : public calibtest::EditionBridgeFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so its bridge is there for as long
        // as the controller may talk to it.
        EditionBridgeFixture::SetUp();
        auto owned = std::make_unique<PacedConnection>();
        // The raw pointer has to be taken before the move, because afterwards owned is empty and
        // the controller holds the connection.
        connection = owned.get();
        controller = std::make_unique<OrdvaneDisplayController>(std::move(owned));
    }
    void TearDown() override
    {
        // The controller goes while the simulated bridge still stands. From here on the connection
        // pointer dangles, since the controller owned its target.
        controller.reset();
        EditionBridgeFixture::TearDown();
    }
    // The cast selects opening by index rather than by serial number. A failing ASSERT leaves only
    // this helper, so the calling test carries on with a closed controller.
    void openFirst() { ASSERT_TRUE(controller->open((unsigned short)0)); }
    // Gives an empty message when nothing was written, so a comparison with a golden message fails
    // instead of reading past an empty list.
    Bytes lastWrite() const
    {
        const auto writes = bridge->writes();
        return writes.empty() ? Bytes() : writes.back();
    }

    // Not owned: the controller holds the object, and this pointer only gives the tests access to
    // the recorded pauses.
    PacedConnection* connection = nullptr;
    std::unique_ptr<OrdvaneDisplayController> controller;
};

// Compares whole messages byte by byte. The third byte is 0x80 plus the payload length, and the
// last is the XOR of all bytes before it: for the lock, 0x6E ^ 0x51 ^ 0x82 ^ 0xF0 ^ 0x55 = 0x18.
TEST_F(OrdvaneControllerTest, CommandsAreTheGoldenMessages)
{
    openFirst();
    // Locking first matters for the last case of the table: sendEnableControls writes its message
    // only when the controls are locked.
    ASSERT_TRUE(controller->sendDisableControls());
    EXPECT_EQ(lastWrite(), (Bytes { 0x6E, 0x51, 0x82, 0xF0, 0x55, 0x18 }));
    // The cases capture these by reference, so the firmware numbers can be checked once the loop
    // has run.
    unsigned char major = 0, minor = 0;
    std::vector<double> matrix;
    struct Case {
        const char* name;
        std::function<bool()> run;
        Bytes golden;
    };
    // The order counts: the colour state is opened, applied and closed in turn, and the unlock
    // comes last. In the matrix message 0x96 announces 22 payload bytes, 0x12 is the 18 bytes of
    // nine entries, and each 1.0 is 0x0400 sent low byte first, as 0x00 0x04.
    const Case cases[] = {
        { "ready query", [&] { return controller->isReadyToReceive(); }, { 0x6E, 0x51, 0x82, 0xF1, 0x50, 0x1C } },
        { "firmware", [&] { return controller->firmwareVersion(major, minor); }, { 0x6E, 0x51, 0x82, 0xF9, 0x00, 0x44 } },
        { "first calibration preset",
            [&] {
                controller->setCurrentPreset(ColorCalibrator::PRESET_CAL1);
                return controller->sendCurrentPreset();
            },
            { 0x6E, 0x51, 0x83, 0xF0, 0x22, 0x01, 0x6F } },
        { "brightness 50", [&] { return controller->sendBrightness(50); }, { 0x6E, 0x51, 0x84, 0x03, 0x10, 0x00, 0x32, 0x9A } },
        { "matrix read-back", [&] { return controller->receiveColorMatrix(matrix); }, { 0x6E, 0x51, 0x82, 0xF1, 0x20, 0x6C } },
        { "identity matrix", [&] { return controller->sendColorMatrix({ 1, 0, 0, 0, 1, 0, 0, 0, 1 }, {}, {}); },
            { 0x6E, 0x51, 0x96, 0xF0, 0x20, 0x12, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00,
                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x6F } },
        { "open colour state", [&] { return controller->sendInitializeColorState(); }, { 0x6E, 0x51, 0x83, 0xF0, 0x60, 0x00, 0x2C } },
        { "apply colour state", [&] { return controller->sendApplyColorState(); }, { 0x6E, 0x51, 0x83, 0xF0, 0x60, 0xFF, 0xD3 } },
        { "close colour state", [&] { return controller->sendCloseColorState(); }, { 0x6E, 0x51, 0x82, 0xF0, 0x66, 0x2B } },
        { "unlock", [&] { return controller->sendEnableControls(); }, { 0x6E, 0x51, 0x82, 0xF0, 0x56, 0x1B } },
    };
    for (const Case& c : cases) {
        // Without clearing, a command that wrote nothing would be compared with the message of the
        // case before it.
        bridge->clearWrites();
        EXPECT_TRUE(c.run()) << c.name;
        EXPECT_EQ(lastWrite(), c.golden) << c.name;
    }
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);
    // Holds only because the unlock is the last case; the lock from the start of the test would
    // still be in force otherwise.
    EXPECT_FALSE(bridge->monitor().controlsLocked);
}

// The controller remembers whether it has locked the monitor. A repeated lock and an unlock
// without a lock both succeed without any message.
TEST_F(OrdvaneControllerTest, ControlsAreLockedOnceAndUnlockedOnlyWhenLocked)
{
    openFirst();
    EXPECT_TRUE(controller->sendEnableControls());
    EXPECT_TRUE(log.has("controls already enabled"));
    EXPECT_TRUE(bridge->writes().empty());
    // Drops the pauses made while opening, so the exact list below covers the two lock calls
    // alone.
    connection->pauses.clear();
    EXPECT_TRUE(controller->sendDisableControls());
    EXPECT_TRUE(controller->sendDisableControls());
    // One message for two calls. The second call adds no pause either, as the two-entry list below
    // shows.
    EXPECT_EQ(bridge->writes().size(), 1u);
    // The command's own pause, then the monitor's time to lock.
    EXPECT_EQ(connection->pauses, (std::vector<unsigned> { 100, 4000 }));
    EXPECT_TRUE(controller->controlsDisabled());
    // Closing unlocks.
    controller->close();
    EXPECT_FALSE(bridge->monitor().controlsLocked);
    EXPECT_FALSE(controller->isOpen());
}

// The first two calibration presets have codes of their own, 1 and 2. The third falls back to code
// 1 with a log line and still counts as sent, whereas no preset at all is a failure.
TEST_F(OrdvaneControllerTest, PresetsMapToTheMonitorsCodes)
{
    openFirst();
    struct Case {
        ColorCalibrator::eDisplayPreset preset;
        int code;
        bool unknown;
    };
    for (const Case& c : { Case { ColorCalibrator::PRESET_CAL1, 1, false }, Case { ColorCalibrator::PRESET_CAL2, 2, false },
             Case { ColorCalibrator::PRESET_CAL3, 1, true } }) {
        // Each case checks whether the warning is present or absent, so lines from the previous
        // case must not linger.
        log.lines.clear();
        controller->setCurrentPreset(c.preset);
        EXPECT_TRUE(controller->sendCurrentPreset());
        EXPECT_EQ(bridge->monitor().preset, c.code);
        EXPECT_EQ(log.has(QStringLiteral("Unknown preset code %1. Using 1.").arg(int(c.preset))), c.unknown);
    }
    controller->setCurrentPreset(ColorCalibrator::PRESET_NONE);
    EXPECT_FALSE(controller->sendCurrentPreset());
    EXPECT_TRUE(log.has("No preset selected."));
}

// Each query has its own answer to a bad reply: the serial number is tried seven times, the
// firmware version twice, and the ready status once per call. Outputs keep their old value when
// the query fails.
TEST_F(OrdvaneControllerTest, QueriesCheckTheirReplies)
{
    openFirst();
    QString serial;
    ASSERT_TRUE(controller->getSerialNumber(serial));
    // The trailing space belongs to the serial number as the controller returns it, and the tests
    // that open by serial number pass it as well.
    EXPECT_EQ(serial, "SIM2512001 ");

    // A 16-byte serial reply: every attempt fails, the output is untouched.
    bridge->setFaults(faults([](D2XX::BridgeFaults& f) {
        f.shortReplies = 100;
        f.shortBy = 2;
    }));
    serial = "kept";
    EXPECT_FALSE(controller->getSerialNumber(serial));
    EXPECT_EQ(serial, "kept");
    // One line per attempt, seven in all, and the same text goes to the connection log. The 100
    // short replies set above outlast the seven attempts, so none can succeed.
    EXPECT_EQ(log.countContaining("Bad serial number reply: expected 17 bytes, got 16.", FileObserver::LOG_DEFAULT), 7);
    EXPECT_EQ(log.countContaining("Bad serial number reply: expected 17 bytes, got 16.", FileObserver::LOG_CONNECTION), 7);

    // A short firmware reply fails both attempts.
    log.lines.clear();
    // Setting new faults also replaces what is left of the 100 short replies. Two are just enough
    // to spoil both firmware attempts.
    bridge->setFaults(faults([](D2XX::BridgeFaults& f) { f.shortReplies = 2; }));
    unsigned char major = 9, minor = 9;
    EXPECT_FALSE(controller->firmwareVersion(major, minor));
    EXPECT_EQ(log.countContaining("Bad firmwareVersion reply: expected 6 bytes, got 5.", FileObserver::LOG_CONNECTION), 2);
    EXPECT_EQ(major, 9);

    // Not ready.
    log.lines.clear();
    // Two refusals cover exactly the next two calls, one query each. The third call finds the
    // monitor ready, which shows that neither call repeats the query by itself.
    bridge->setFaults(faults([](D2XX::BridgeFaults& f) { f.notReadyQueries = 2; }));
    unsigned char checksum = 0;
    EXPECT_FALSE(controller->sendGetReadyToReceiveStatus(checksum));
    EXPECT_TRUE(log.has("sendGetReadyToReceiveStatus: not ready yet."));
    EXPECT_FALSE(controller->isReadyToReceive());
    EXPECT_TRUE(controller->isReadyToReceive());

    // Hue and saturation come back in reply order.
    EXPECT_TRUE(controller->sendHue(ColorCalibrator::AXIS_2, 0x70));
    EXPECT_TRUE(controller->sendSaturation(ColorCalibrator::AXIS_5, 0x90));
    std::vector<unsigned char> values;
    ASSERT_TRUE(controller->getHueSaturation(values));
    // The other axes stay at the middle, 50, where the monitor comes from the factory.
    EXPECT_EQ(values, (Bytes { 50, 50, 0x70, 50, 50, 50, 50, 50, 50, 50, 50, 0x90 }));
}

// Looks through the displays for a matching serial number and keeps only the match open. The
// handle counts show that displays which do not match are closed again, also when the whole search
// fails.
TEST_F(OrdvaneControllerTest, OpenBySerialNumberScansEveryBridge)
{
    auto second = D2XX::addSimulatedBridge("SIM2512002");
    EXPECT_TRUE(controller->open(QStringLiteral("SIM2512002 ")));
    // The fixture's own bridge, SIM2512001, does not match, so its handle must be back at zero
    // while the second stays open.
    EXPECT_EQ(bridge->openHandles(), 0);
    EXPECT_EQ(second->openHandles(), 1);
    controller->close();

    log.lines.clear();
    EXPECT_FALSE(controller->open(QStringLiteral("SN-NONE")));
    EXPECT_TRUE(log.has("No Ordvane display has a serial number matching 'SN-NONE': Checked { 'SIM2512001 ', 'SIM2512002 ' }."));
    EXPECT_EQ(bridge->openHandles() + second->openHandles(), 0);

    // With no bridge left there is nothing to check, and the message differs from the one for a
    // serial number that was not found.
    D2XX::removeSimulatedBridges();
    log.lines.clear();
    EXPECT_FALSE(controller->open(QStringLiteral("SIM2512001 ")));
    EXPECT_TRUE(log.has("No Ordvane displays available."));
}

// Checks how a chunk is laid out: opcode, colour subcode, number of data bytes, a two-byte offset
// and then the encoded entries, low byte first. The data checksum handed back is the XOR of the
// data bytes alone, apart from the message's own checksum.
TEST_F(OrdvaneControllerTest, LutChunksAreTheGoldenMessages)
{
    openFirst();
    ASSERT_TRUE(controller->sendDisableControls());
    std::vector<unsigned short> ramp;
    // Gives 16 entries, 0 to 61440, which is the most one chunk may carry.
    for (unsigned v = 0; v <= 61440; v += 4096)
        ramp.push_back((unsigned short)v);
    unsigned char dataChecksum = 0;
    bridge->clearWrites();
    ASSERT_TRUE(controller->sendGammaCommand(OrdvaneDisplayController::OPCODE_PRELUT, OrdvaneDisplayController::SUBCODE_RED,
        0, ramp, "send Red PreLUT", 1, dataChecksum));
    // 0x20 announces 32 data bytes for 16 entries. The entry 4096 becomes 4096 * 4094 / 65535 =
    // 255, sent as 0xFF 0x00; from 32768 * 4094 / 65535 = 2047 the next entry drops to 2303 - 1 =
    // 0x08FE.
    const Bytes pre { 0x6E, 0x51, 0xA6, 0xF0, 0x34, 0x10, 0x20, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x01, 0xFF, 0x02, 0xFF,
        0x03, 0xFF, 0x04, 0xFF, 0x05, 0xFF, 0x06, 0xFF, 0x07, 0xFE, 0x08, 0xFE, 0x09, 0xFE, 0x0A, 0xFE, 0x0B, 0xFE, 0x0C, 0xFE,
        0x0D, 0xFE, 0x0E, 0x9C };
    EXPECT_EQ(lastWrite(), pre);
    // Eight low bytes of 0xFF cancel out, seven of 0xFE leave 0xFE, and the high bytes 0x00 to
    // 0x0E give 0x0F, so the result is 0xFE ^ 0x0F = 0xF1. The monitor must reach the same value
    // for the chunk to verify.
    EXPECT_EQ(dataChecksum, 0xF1);
    EXPECT_EQ(bridge->monitor().dataChecksum, 0xF1);

    // The offset is given in entries but sent in bytes: entry 16 becomes 0x20 0x00. 65535 is
    // scaled to 16383 (0xFF 0x3F), 32768 to 8191 (0xFF 0x1F), and 1 is cut down to 0.
    ASSERT_TRUE(controller->sendGammaCommand(OrdvaneDisplayController::OPCODE_POSTLUT,
        OrdvaneDisplayController::SUBCODE_BLUE, 16, { 0, 65535, 32768, 1 }, "send Blue PostLUT", 2, dataChecksum));
    EXPECT_EQ(lastWrite(), (Bytes { 0x6E, 0x51, 0x8E, 0xF0, 0x30, 0x12, 0x08, 0x20, 0x00, 0x00, 0x00, 0xFF, 0x3F, 0xFF, 0x1F,
                               0x00, 0x00, 0x6B }));
    EXPECT_EQ(dataChecksum, 0x20);

    // One entry above the limit of 16. The command refuses the table instead of cutting it short.
    std::vector<unsigned short> tooLong(17, 0);
    EXPECT_FALSE(controller->sendGammaCommand(OrdvaneDisplayController::OPCODE_POSTLUT,
        OrdvaneDisplayController::SUBCODE_GREEN, 0, tooLong, "long", 1, dataChecksum));
    EXPECT_TRUE(log.has("sendGammaCommand(0x30, 0x11): LUT size of 17 exceeds max."));
}

// Sends complete tables and a matrix between opening and applying the colour state, then compares
// every value the monitor has in force. This covers the splitting into chunks, their offsets, the
// colour channels and the scaling together.
TEST_F(OrdvaneControllerTest, TablesAndMatrixArriveInTheMonitor)
{
    openFirst();
    std::vector<unsigned short> pre[3], post[3];
    // Every channel gets a different curve, so swapped colours would show. The pre-LUT ends at
    // 32767, 49151 and 65535 for channels 0, 1 and 2, while the post-LUT falls as the index rises.
    for (int c = 0; c < 3; ++c) {
        for (unsigned i = 0; i < 256; ++i)
            pre[c].push_back((unsigned short)((i * 257 * (c + 2)) / 4 % 65536));
        for (unsigned i = 0; i < 1024; ++i)
            post[c].push_back((unsigned short)(65535 - (i * 64 + c * 11) % 65536));
    }
    // Includes negative entries, a zero and values above 1, so that sign, order and range are all
    // put to use.
    const std::vector<double> matrix { 0.9, -0.05, 0.02, 0.01, 1.1, -0.25, -1.0, 0.0, 1.5 };
    ASSERT_TRUE(controller->sendInitializeColorState());
    ASSERT_TRUE(controller->sendRedPreLUT(pre[0]) && controller->sendGreenPreLUT(pre[1]) && controller->sendBluePreLUT(pre[2]));
    ASSERT_TRUE(controller->sendColorMatrix(matrix, {}, {}));
    ASSERT_TRUE(controller->sendRedPostLUT(post[0]) && controller->sendGreenPostLUT(post[1])
        && controller->sendBluePostLUT(post[2]));
    // Nothing changes on screen before the colour state is applied.
    EXPECT_NE(bridge->monitor().active().postLut[2][5], (unsigned short)(post[2][5] * 16383UL / 65535UL));
    ASSERT_TRUE(controller->sendApplyColorState());
    // Applying also ends the open colour state in the controller.
    EXPECT_FALSE(controller->isColorStateOpen());

    const D2XX::MonitorPipeline p = bridge->monitor().active();
    for (int c = 0; c < 3; ++c) {
        // Integer division cuts the fraction off, as the controller's own scaling does, so the
        // comparison can be exact.
        for (size_t i = 0; i < 256; ++i)
            ASSERT_EQ(p.preLut[c][i], (unsigned short)(pre[c][i] * 4094UL / 65535UL)) << c << " " << i;
        for (size_t i = 0; i < 1024; ++i)
            ASSERT_EQ(p.postLut[c][i], (unsigned short)(post[c][i] * 16383UL / 65535UL)) << c << " " << i;
    }
    for (size_t i = 0; i < 9; ++i) {
        unsigned short encoded = 0;
        // The expected value comes from the controller's own encoding, so this checks the transfer
        // and the order of entries; the encoding itself is checked against fixed numbers in the
        // OrdvaneEncodings test.
        controller->encode(matrix[i], encoded);
        EXPECT_EQ(p.matrix[i], encoded) << i;
    }
    // Starts at 1 so that the 0 expected after the finished transfer must have been written by the
    // call.
    float progress = 1;
    EXPECT_TRUE(controller->lutProgress(progress));
    EXPECT_EQ(progress, 0.0f);
}

// A chunk counts as sent only when the monitor's checksum matches. A mismatch sends it again, up
// to a limit, after which the whole table fails.
TEST_F(OrdvaneControllerTest, AChunkIsRetriedUntilTheMonitorConfirmsIt)
{
    openFirst();
    std::vector<unsigned short> table(16);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = (unsigned short)(i * 4000);
    // Two bad checksums mean three sends: the chunk and status lines appear three times, the retry
    // line only twice.
    bridge->setFaults(faults([](D2XX::BridgeFaults& f) { f.badChunkChecksums = 2; }));
    ASSERT_TRUE(controller->sendRedPreLUT(table));
    EXPECT_EQ(log.phase(FileObserver::LOG_PRELUT).size(), 32);
    EXPECT_EQ(log.count("Gamma Chunk : 1 of 1 (size = 16) -------------", FileObserver::LOG_DEFAULT), 3);
    EXPECT_EQ(log.count("retry ------------------------", FileObserver::LOG_DEFAULT), 2);
    EXPECT_EQ(log.count("retry ------------------------", FileObserver::LOG_CONNECTION), 2);
    EXPECT_EQ(log.count("Status code IMessageObserver::CAL_LUT_DATA_BLOCK.", FileObserver::LOG_DEFAULT), 3);

    log.lines.clear();
    // Fifty bad checksums use up all the tries. The connection is reset just once along the way,
    // not at every retry.
    bridge->setFaults(faults([](D2XX::BridgeFaults& f) { f.badChunkChecksums = 50; }));
    EXPECT_FALSE(controller->sendRedPreLUT(table));
    EXPECT_TRUE(log.has("Gamma chunk failed to verify after 50 retries."));
    EXPECT_EQ(log.count("Connection reset; try again.", FileObserver::LOG_CONNECTION), 1);

    // An empty table locks (already locked) and writes nothing; 20 entries go as 16 and 4.
    bridge->clearWrites();
    EXPECT_TRUE(controller->sendGreenPostLUT({}));
    EXPECT_TRUE(bridge->writes().empty());
    log.lines.clear();
    EXPECT_TRUE(controller->sendGreenPostLUT(std::vector<unsigned short>(20, 100)));
    EXPECT_EQ(log.count("Gamma Chunk : 1 of 1 (size = 16) -------------", FileObserver::LOG_DEFAULT), 1);
    EXPECT_EQ(log.count("Gamma Chunk : 2 of 1 (size = 4) -------------", FileObserver::LOG_DEFAULT), 1);
}

// Checks the number formats without opening a connection. Matrix entries are scaled by 1024 and
// take 13 bits, while LUT entries are scaled from 65535 to 4094 or 16383 with the fraction cut
// off.
TEST(OrdvaneEncodings, FixedPointAndLutScales)
{
    OrdvaneDisplayController controller(std::make_unique<PacedConnection>());
    struct Case {
        OrdvaneDisplayController::eOrdvaneDataEncoding encoding;
        double value;
        unsigned short expected;
    };
    // In two's complement, -0.25 is 0x2000 - 0x100 = 0x1F00; with sign and magnitude it is 0x1000
    // + 0x100 = 0x1100. -0.0005 * 1024 is about -0.5 and is cut to 0, so it does not become -1.
    const Case cases[] = {
        { OrdvaneDisplayController::ENCODING_TWOS_COMPLEMENT, 1.0, 0x0400 },
        { OrdvaneDisplayController::ENCODING_TWOS_COMPLEMENT, -1.0, 0x1C00 },
        { OrdvaneDisplayController::ENCODING_TWOS_COMPLEMENT, -0.25, 0x1F00 },
        { OrdvaneDisplayController::ENCODING_TWOS_COMPLEMENT, -0.0005, 0 },
        { OrdvaneDisplayController::ENCODING_SIGN_MAGNITUDE, -1.0, 0x1400 },
        { OrdvaneDisplayController::ENCODING_SIGN_MAGNITUDE, -0.25, 0x1100 },
        { OrdvaneDisplayController::ENCODING_SIGN_MAGNITUDE, 0.5, 0x0200 },
        { OrdvaneDisplayController::ENCODING_PRELUT, 65535, 4094 },
        { OrdvaneDisplayController::ENCODING_PRELUT, 32768, 2047 },
        { OrdvaneDisplayController::ENCODING_PRELUT, 61440, 3838 },
        { OrdvaneDisplayController::ENCODING_POSTLUT, 65535, 16383 },
        { OrdvaneDisplayController::ENCODING_POSTLUT, 65534, 16382 },
        { OrdvaneDisplayController::ENCODING_POSTLUT, 1, 0 },
    };
    for (const Case& c : cases) {
        // Starts from a value no case expects, so an output left unwritten is noticed.
        unsigned short out = 0xFFFF;
        EXPECT_TRUE(controller.encode(c.encoding, c.value, out));
        EXPECT_EQ(out, c.expected) << int(c.encoding) << " " << c.value;
    }
    // Written as one product, the encoding gives the same LUT values for every input.
    for (unsigned v = 0; v <= 65535; ++v) {
        unsigned short pre = 0, post = 0;
        controller.encodePreLUT((unsigned short)v, pre);
        controller.encodePostLUT((unsigned short)v, post);
        ASSERT_EQ(pre, (unsigned short)(v * 0.003904402227817197 * 16)) << v;
        ASSERT_EQ(post, (unsigned short)(v * 0.003906071183337148 * 64)) << v;
    }
    unsigned short out = 0;
    // Number 3 is not an encoding. Matrix encoding then fails as well, until a valid one is
    // selected; number 1 gives the sign and magnitude form, -1.0 as 0x1400.
    EXPECT_FALSE(controller.testSetEncoding(3));
    EXPECT_FALSE(controller.encodeMatrix(1.0, out));
    EXPECT_TRUE(controller.testSetEncoding(1));
    EXPECT_TRUE(controller.testMatrixEncode(-1.0, out));
    EXPECT_EQ(out, 0x1400);
    EXPECT_EQ(controller.lutCount(DisplayController::PRE_LUT), 256u);
    EXPECT_EQ(controller.lutCount(DisplayController::POST_LUT), 1024u);
}

// With read commands off, the verifying calls send the setting and report success without asking
// the monitor. With them on, one good read is enough.
TEST_F(OrdvaneControllerTest, WritesAreReadBackOnlyWhileReadCommandsAreOn)
{
    openFirst();
    EXPECT_TRUE(controller->readCommandsEnabled());
    struct Case {
        bool reads;
        int readsPerWrite;
    };
    for (const Case& c : { Case { true, 1 }, Case { false, 0 } }) {
        SCOPED_TRACE(c.reads);
        controller->enableReadCommands(c.reads);
        bridge->clearWrites();
        EXPECT_TRUE(controller->sendBrightnessAndVerify(70));
        EXPECT_TRUE(controller->sendContrastAndVerify(55));
        EXPECT_EQ(bridge->monitor().brightness, 70);
        const auto writes = bridge->writes();
        // message() adds addresses, length and checksum to a payload, so the count finds exactly
        // the read request for this setting among all the writes.
        EXPECT_EQ(std::count(writes.begin(), writes.end(), controller->message({ 0x01, 0x10 })), c.readsPerWrite)
            << "brightness reads";
        EXPECT_EQ(std::count(writes.begin(), writes.end(), controller->message({ 0x01, 0x12 })), c.readsPerWrite)
            << "contrast reads";
    }
}

// Separates the two retry loops: a garbled reply repeats the read, not the setting. It also pins
// down a difference between the settings, the extra wait before the brightness is read.
TEST_F(OrdvaneControllerTest, AReadBackWaitsTheCommandDelayAndRetriesOnlyTheRead)
{
    openFirst();
    // A delay of its own, so the waits of that kind can be counted among the bus pauses.
    ASSERT_TRUE(controller->setCommandDelay(ColorCalibrator::DELAY_0, 777));
    // Locked once here, so the first exchange below carries no lock of its own.
    ASSERT_TRUE(controller->sendDisableControls());
    // Counts only pauses of 777 ms. Every pause that uses the command delay is among them, so a
    // single count means little and only the difference between two counts is used.
    const auto waits = [&] { return std::count(connection->pauses.begin(), connection->pauses.end(), 777u); };
    for (int garbled : { 0, 2 }) {
        SCOPED_TRACE(garbled);
        // Index 0 is for brightness and index 1 for contrast, both measured under the same number
        // of garbled replies.
        long busWaits[2] = { 0, 0 };
        for (bool brightness : { true, false }) {
            SCOPED_TRACE(brightness ? "brightness" : "contrast");
            bridge->setFaults(faults([&](D2XX::BridgeFaults& f) { f.corruptReplies = garbled; }));
            bridge->clearWrites();
            connection->pauses.clear();
            log.lines.clear();
            const unsigned char code = brightness ? 0x10 : 0x12;
            const unsigned char value = brightness ? 70 : 55;
            EXPECT_TRUE(
                brightness ? controller->sendBrightnessAndVerify(value) : controller->sendContrastAndVerify(value));
            const auto writes = bridge->writes();
            EXPECT_EQ(std::count(writes.begin(), writes.end(), controller->message({ 0x03, code, 0x00, value })), 1)
                << "a bad reply does not send the setting again";
            // One read plus one more for each garbled reply: 1 for none, 3 for two.
            EXPECT_EQ(std::count(writes.begin(), writes.end(), controller->message({ 0x01, code })), 1 + garbled);
            const QString retry = brightness ? "receiveBrightnessAndRetry() retry --------------"
                                             : "receiveContrastAndRetry() retry --------------";
            EXPECT_EQ(log.count(retry), garbled);
            // The outer loop, which would send the setting again, must not have run a second time.
            EXPECT_EQ(log.countContaining("AndVerify(" + QString::number(value) + ") retry"), 0);
            busWaits[brightness ? 0 : 1] = waits();
        }
        // The same bus traffic; only the brightness waits for the monitor before it reads back.
        EXPECT_EQ(busWaits[0], busWaits[1] + 1);
    }
}

// Reading stops after seven failed attempts. Setting with verification wraps that in seven
// attempts of its own, so one setting that cannot be verified costs 7 * 7 = 49 reads.
TEST_F(OrdvaneControllerTest, ReadingBackGivesUpAfterTheRetryCount)
{
    openFirst();
    ASSERT_TRUE(controller->sendBrightnessAndVerify(40));
    double value = -2;
    EXPECT_TRUE(controller->receiveBrightnessAndRetry(value));
    EXPECT_EQ(value, 40);
    EXPECT_TRUE(controller->receiveContrastAndRetry(value));
    EXPECT_EQ(value, bridge->monitor().contrast);

    // Far more bad replies than the 7 + 49 = 56 reads made below, so none of them gets through.
    bridge->setFaults(faults([](D2XX::BridgeFaults& f) { f.corruptReplies = 1000; }));
    bridge->clearWrites();
    log.lines.clear();
    value = -2;
    EXPECT_FALSE(controller->receiveBrightnessAndRetry(value));
    EXPECT_EQ(value, -2) << "a failed read leaves the value";
    // The line follows every failed read, the last included, which makes seven for seven reads.
    EXPECT_EQ(log.count("receiveBrightnessAndRetry() retry --------------"), 7);
    auto writes = bridge->writes();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), controller->message({ 0x01, 0x10 })), 7);

    // Seven attempts of seven reads each, then the setting is given up.
    bridge->clearWrites();
    log.lines.clear();
    EXPECT_FALSE(controller->sendBrightnessAndVerify(60));
    writes = bridge->writes();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), controller->message({ 0x03, 0x10, 0x00, 60 })), 7);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), controller->message({ 0x01, 0x10 })), 49);
    EXPECT_EQ(log.count("sendBrightnessAndVerify(60): receiveBrightnessAndRetry() failed.\n"), 7);
    // Unlike the read loop, this one logs a retry only between attempts, hence six lines for
    // seven.
    EXPECT_EQ(log.count("sendBrightnessAndVerify(60) retry --------------"), 6);
}

// A contrast of 10 ends up as 25 in the monitor, and the verification has to accept that instead
// of retrying. With contrast adjustment switched off, both calls fail before anything reaches the
// bus.
TEST_F(OrdvaneControllerTest, ContrastBelowTheLowestSettingVerifiesAndAnOffSwitchSendsNothing)
{
    openFirst();
    bridge->clearWrites();
    EXPECT_TRUE(controller->sendContrastAndVerify(10));
    auto writes = bridge->writes();
    // A single read shows that 25 was accepted at the first try.
    EXPECT_EQ(std::count(writes.begin(), writes.end(), controller->message({ 0x01, 0x12 })), 1);
    EXPECT_EQ(bridge->monitor().contrast, 25);

    controller->setUsingContrastAdjustment(false);
    bridge->clearWrites();
    double value = -2;
    EXPECT_FALSE(controller->receiveContrastAndRetry(value));
    EXPECT_FALSE(controller->sendContrastAndVerify(40));
    EXPECT_EQ(value, -2);
    EXPECT_TRUE(bridge->writes().empty());
    EXPECT_EQ(log.count("Error Receiving Contrast - Contrast setting not supported by this display"), 1);
    EXPECT_EQ(log.count("Error Setting Contrast - Contrast setting not supported by this display"), 1);
}

// Covers the picture settings and the timing calls, with the pauses each one makes.
TEST_F(OrdvaneControllerTest, BrightnessContrastAndUniformity)
{
    openFirst();
    EXPECT_TRUE(controller->sendBrightnessAndVerify(80));
    EXPECT_EQ(bridge->monitor().brightness, 80);
    EXPECT_TRUE(controller->sendContrastAndVerify(60));
    unsigned short value = 0;
    EXPECT_TRUE(controller->receiveContrast(value));
    EXPECT_EQ(value, 60);
    EXPECT_TRUE(log.has("receiveContrast(60)"));

    // The factory default is set with a long command pause that is restored afterwards.
    connection->pauses.clear();
    EXPECT_TRUE(controller->sendFactoryDefaultLuminance());
    EXPECT_EQ(bridge->monitor().brightness, 50);
    // The first pause is the long one. The delay read back below is 100 again, so later commands
    // are not slowed down.
    EXPECT_EQ(connection->pauses.front(), 3000u);
    int ms = 0;
    EXPECT_TRUE(controller->commandDelay(ColorCalibrator::DELAY_0, ms));
    EXPECT_EQ(ms, 100);

    struct Case {
        bool on;
        unsigned char byte;
    };
    for (const Case& c : { Case { true, 0xA5 }, Case { false, 0xFF } }) {
        ASSERT_TRUE(controller->setUniformity(c.on));
        bridge->clearWrites();
        connection->pauses.clear();
        EXPECT_TRUE(controller->sendUniformity());
        EXPECT_EQ(lastWrite(), controller->message({ 0xF0, 0x28, c.byte }));
        // The command's own pause followed by two waits of 4000 ms, the same whether uniformity is
        // switched on or off.
        EXPECT_EQ(connection->pauses, (std::vector<unsigned> { 100, 4000, 4000 }));
        EXPECT_EQ(bridge->monitor().uniformity, c.on);
    }
    bridge->clearWrites();
    // Succeeds without sending a message, so it leaves the monitor's uniformity as it was.
    EXPECT_TRUE(controller->initializeUniformity());
    EXPECT_TRUE(bridge->writes().empty());

    // Timing hooks reach the FTDI connection.
    EXPECT_TRUE(controller->setByteDelay(1200));
    int states = 0;
    EXPECT_TRUE(controller->byteDelay(states));
    EXPECT_EQ(states, 1200);
    EXPECT_TRUE(controller->sendClockSpeedI2C(60));
    EXPECT_EQ(bridge->divisors().back(), 499);
    int kHz = 0;
    EXPECT_TRUE(controller->clockSpeedI2C(kHz));
    EXPECT_EQ(kHz, 60);
}

// While a loopback observer is attached, commands go to it as text and not to the bridge, and
// connection settings such as the byte delay are refused.
TEST_F(OrdvaneControllerTest, TheLoopbackTakesTheCommandsWhileAttached)
{
    openFirst();
    calibtest::RecordingMessageObserver echo;
    ASSERT_TRUE(controller->attachLoopback(&echo));
    EXPECT_TRUE(controller->sendDisableControls());
    EXPECT_TRUE(bridge->writes().empty());
    EXPECT_TRUE(echo.lines.contains("0x6e 0x51 0x82 0xf0 0x55 <cksum>")) << echo.lines.join('\n').toStdString();
    EXPECT_FALSE(controller->setByteDelay(100));
    ASSERT_TRUE(controller->detachLoopback(&echo));
    EXPECT_TRUE(controller->setByteDelay(100));
    // The controller counts the lock sent into the loopback as done, so this unlock does write its
    // message although the monitor itself was never locked.
    EXPECT_TRUE(controller->sendEnableControls());
    EXPECT_EQ(bridge->writes().size(), 1u);
}

// Checks the protocol numbers that the messages are built from, and that an open connection cannot
// be replaced by a null one. Scanning for displays still works while one is open.
TEST_F(OrdvaneControllerTest, TheBaseHoldsTheProtocolValuesAndTheConnection)
{
    // Holds a reference, not a copy, so the keys must outlive the table; the static members used
    // here do.
    struct Value {
        const QString& key;
        unsigned short value;
    };
    const Value values[] = { { DisplayController::datHostAddress, 0x51 }, { DisplayController::datMonitorAddress, 0x6E },
        { DisplayController::datPacketSizeBaseValue, 0x80 }, { DisplayController::datCommand0, 0xF0 },
        { DisplayController::datCommand1, 0xF1 }, { DisplayController::datBrightness, 0x10 },
        { DisplayController::datContrast, 0x12 }, { DisplayController::datVCPSet, 0x03 },
        { DisplayController::datVCPGet, 0x01 } };
    for (const Value& v : values)
        EXPECT_EQ(controller->datValue(v.key), v.value) << v.key.toStdString();

    EXPECT_EQ(controller->displayConnection(), connection);
    EXPECT_FALSE(controller->isOpen());
    openFirst();
    EXPECT_TRUE(controller->isOpen());
    EXPECT_FALSE(controller->setDisplayConnection(nullptr));
    EXPECT_TRUE(controller->isOpen());
    std::vector<unsigned short> indexes;
    EXPECT_TRUE(controller->scan(indexes));
    EXPECT_FALSE(indexes.empty());
    ASSERT_TRUE(controller->sendDisableControls());
    bridge->clearWrites();
    // Closing gives the monitor its controls back first.
    controller->close();
    EXPECT_EQ(lastWrite(), controller->message({ 0xF0, 0x56 }));
    EXPECT_FALSE(controller->isOpen());
}

// Both factories return objects the caller has to delete, hence the unique_ptr. The connection
// factory finds the edition's code inside a longer name and regardless of case, as in xODVy.
TEST(OrdvaneFactories, TheEditionGetsItsControllerAndConnection)
{
    std::unique_ptr<DisplayController> controller(DisplayController::createController("odv"));
    EXPECT_NE(dynamic_cast<OrdvaneDisplayController*>(controller.get()), nullptr);
    std::unique_ptr<DisplayConnection> connection(DisplayConnection::factory("xODVy"));
    EXPECT_NE(dynamic_cast<OrdvaneDisplayConnection*>(connection.get()), nullptr);
}

} // namespace

// The edition monitor's transport over the simulated bridge: bring-up, the I2C byte stream, replies
// and their checks, clock settings and close inhibition.
#include "EditionBridge.h"

#include <D2XX/ftd2xx.h>

#include <algorithm>

using namespace ColorCalibration;
using calibtest::PacedConnection;

namespace {

// The base fixture supplies the simulated bridge, the log and the fault helper. The connection
// under test starts closed, and each test opens it when it needs to.
class OrdvaneConnectionTest : public calibtest::EditionBridgeFixture {
protected:
    bool openConnection()
    {
        // 99 is a marker: open has to store index 0 itself, since an untouched value makes this
        // helper return false.
        unsigned short opened = 99;
        const bool ok = connection.open(0, opened);
        return ok && opened == 0;
    }
    static bool contains(const std::vector<unsigned char>& haystack, const std::vector<unsigned char>& needle)
    {
        return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
    }
    PacedConnection connection;
};

TEST_F(OrdvaneConnectionTest, OpenBringsTheBridgeUpAtTheStoredClock)
{
    ASSERT_TRUE(openConnection());
    EXPECT_TRUE(connection.isOpen());
    EXPECT_TRUE(log.has("Opened index(0)."));
    EXPECT_EQ(log.count("open retry -----------------"), 0);
    // Configured at 10 kHz first, then the stored 100 kHz.
    EXPECT_EQ(bridge->divisors(), (std::vector<uint16_t> { 2999, 299 }));

    std::vector<unsigned short> indexes { 5 };
    EXPECT_TRUE(connection.scan(indexes));
    // scan appends to the list and keeps what is there, so the 5 stays in front. Callers wanting a
    // fresh list clear it first, as is done below.
    EXPECT_EQ(indexes, (std::vector<unsigned short> { 5, 0 }));
    EXPECT_TRUE(log.has("Found display at index 0 { available=yes, flags=0x00, type=0x06, locID=0x100, "
                        "id=0x4037a58, sn='ODVSIM2512001', desc='Ordvane Monitor Bridge' }."));

    // A bridge another process holds is listed all the same, as not available.
    D2XX::addSimulatedBridge("SIM2512002")->setHeldElsewhere(true);
    indexes.clear();
    EXPECT_TRUE(connection.scan(indexes));
    EXPECT_EQ(indexes, (std::vector<unsigned short> { 0, 1 }));
    EXPECT_TRUE(log.has("Found display at index 1 { available=no, flags=0x01"));
}

// Each failed attempt logs one retry line and asks for one pause of 1000, hence seven of both
// before open gives up.
TEST_F(OrdvaneConnectionTest, ABridgeThatNeverEchoesFailsSevenBringUps)
{
    bridge->setFaults(faults([](D2XX::BridgeFaults& f) { f.noEcho = true; }));
    EXPECT_FALSE(openConnection());
    EXPECT_EQ(log.count("open retry -----------------"), 7);
    EXPECT_EQ(std::count(connection.pauses.begin(), connection.pauses.end(), 1000u), 7);
    EXPECT_TRUE(log.has("Bad command 0xaa: readAny() failed."));
    // Left open, as a failed bring-up does; the next close releases it.
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(bridge->openHandles(), 1);
    connection.close();
    EXPECT_EQ(bridge->openHandles(), 0);
}

TEST_F(OrdvaneConnectionTest, AMissingBridgeIsNotOpened)
{
    D2XX::removeSimulatedBridges();
    std::vector<unsigned short> indexes;
    // Finding no device is not an error: scan returns true and leaves the list empty.
    EXPECT_TRUE(connection.scan(indexes));
    EXPECT_TRUE(indexes.empty());
    EXPECT_FALSE(openConnection());
    EXPECT_TRUE(log.has("FT_Open(0) failed."));
    EXPECT_TRUE(log.has("FTDI error = FT_DEVICE_NOT_FOUND."));
    // Here FT_Open itself failed, so there is no handle to release, unlike after a bring-up that
    // fails on an opened device.
    EXPECT_FALSE(connection.isOpen());
}

TEST_F(OrdvaneConnectionTest, ALockCommandIsTheGoldenByteStream)
{
    ASSERT_TRUE(openConnection());
    // Recording starts after open, and the pauses are cleared, so bring-up traffic stays out of
    // the comparisons.
    bridge->recordWire(true);
    connection.pauses.clear();
    // The last byte is the XOR of the five before it: 6E, 51, 82, F0 and 55 combine to 18.
    // writeLiteral sends the bytes as given, so the caller must supply a correct checksum.
    const std::vector<unsigned char> lock { 0x6E, 0x51, 0x82, 0xF0, 0x55, 0x18 };
    ASSERT_TRUE(connection.writeLiteral(lock, "sendDisableControls", false));
    EXPECT_EQ(bridge->wire(), calibtest::goldenWrite(lock));
    ASSERT_EQ(bridge->writes().size(), 1u);
    EXPECT_EQ(bridge->writes()[0], lock);
    EXPECT_TRUE(bridge->monitor().controlsLocked);
    EXPECT_EQ(connection.pauses, (std::vector<unsigned> { 100 }));
    EXPECT_EQ(connection.busState(), OrdvaneDisplayConnection::BUS_FREE);
    EXPECT_TRUE(log.has("writeLiteral(6 byte command) - sendDisableControls ------------------"));
}

TEST_F(OrdvaneConnectionTest, ANakEndsTheCommandWithAStopAndTheLongPause)
{
    ASSERT_TRUE(openConnection());
    // The fault index counts from zero, so the third byte, 0x82, is the one not acknowledged.
    bridge->setFaults(faults([](D2XX::BridgeFaults& f) { f.nakAtByte = 2; }));
    bridge->recordWire(true);
    connection.pauses.clear();
    EXPECT_FALSE(connection.writeLiteral({ 0x6E, 0x51, 0x82, 0xF0, 0x55, 0x18 }, "lock", false));
    EXPECT_TRUE(log.has("sendBytesI2C: Bad ACK byte (1) while sending command[2] = 0x82."));
    EXPECT_TRUE(log.has("lock - sendBytesI2C failed.."));
    EXPECT_EQ(connection.pauses, (std::vector<unsigned> { 1000 }));
    const std::vector<unsigned char> wire = bridge->wire();
    // Each command byte travels as 0x11, a two-byte length of zero, which means one byte, and then
    // the byte itself. The two bytes before the failure are on the wire, and 0xF0, which follows
    // it, must not be.
    EXPECT_TRUE(contains(wire, { 0x11, 0x00, 0x00, 0x6E }));
    EXPECT_TRUE(contains(wire, { 0x11, 0x00, 0x00, 0x51 }));
    EXPECT_FALSE(contains(wire, { 0x11, 0x00, 0x00, 0xF0 }));
    std::vector<unsigned char> stop;
    calibtest::appendStates(stop, 400, 0x01);
    calibtest::appendStates(stop, 400, 0x03);
    // Compared from the back, because the stop has to be the very last thing sent. In it bit 1
    // rises while bit 0 stays high, which releases the bus after the failure.
    EXPECT_TRUE(std::equal(stop.rbegin(), stop.rend(), wire.rbegin()));
    EXPECT_TRUE(bridge->writes().empty());
    EXPECT_FALSE(bridge->monitor().controlsLocked);
}

TEST_F(OrdvaneConnectionTest, AnEmptyCommandSendsNothing)
{
    ASSERT_TRUE(openConnection());
    bridge->recordWire(true);
    connection.pauses.clear();
    // Refused before the bus is touched, so neither the short pause after a command nor the long
    // one after a failure is taken.
    EXPECT_FALSE(connection.writeLiteral({}, "nothing", false));
    EXPECT_TRUE(log.has("nothing - Command is empty."));
    EXPECT_TRUE(bridge->wire().empty());
    EXPECT_TRUE(connection.pauses.empty());
    EXPECT_EQ(connection.busState(), OrdvaneDisplayConnection::BUS_FREE);
}

TEST_F(OrdvaneConnectionTest, RepliesAreCheckedByTheirChecksum)
{
    ASSERT_TRUE(openConnection());
    struct Case {
        std::vector<unsigned char> frame;
        bool ok;
        const char* failure;
    };
    // The checksum starts from 0x50: 50 ^ 6E ^ 81 ^ 00 = BF. The third frame's checksum is
    // correct, 50 ^ 6E ^ 80 = BE, so it is refused purely for announcing no data.
    const Case cases[] = {
        { { 0x6E, 0x81, 0x00, 0xBF }, true, nullptr },
        { { 0x6E, 0x81, 0x00, 0xBE }, false, "readReply: checksum mismatch (expected 0xbf, got 0xbe)." },
        { { 0x6E, 0x80, 0xBE }, false, "readReply: empty reply." },
    };
    for (const Case& c : cases) {
        log.lines.clear();
        bridge->setReply(c.frame);
        // Filled beforehand to show that read replaces old content on success and empties the
        // vector on failure.
        std::vector<unsigned char> reply { 1, 2, 3 };
        EXPECT_EQ(connection.read(0x6E, reply, "probe", true), c.ok);
        if (c.ok) {
            EXPECT_EQ(reply, c.frame);
            EXPECT_TRUE(log.has("read(4 byte reply) - probe ------------------"));
        } else {
            EXPECT_TRUE(reply.empty());
            EXPECT_TRUE(log.has(c.failure)) << c.failure;
            EXPECT_TRUE(log.has("read: readReply() failed."));
        }
        EXPECT_EQ(connection.busState(), OrdvaneDisplayConnection::BUS_FREE);
    }
    // Not open: nothing read, nothing logged.
    connection.close();
    log.lines.clear();
    std::vector<unsigned char> reply;
    EXPECT_FALSE(connection.read(0x6E, reply, "closed", true));
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(OrdvaneConnectionTest, ClockSettingsTakeEffectAtTheNextOpen)
{
    struct Case {
        int kHz;
        bool ok;
        int after;
    };
    // The rows build on each other: the refused 50 leaves the earlier 100 in place, and the final
    // 200 is the speed that the open below uses.
    for (const Case& c : { Case { 0, true, 100 }, Case { 50, false, 100 }, Case { 60, true, 60 }, Case { 10, true, 10 },
             Case { 200, true, 200 } }) {
        log.lines.clear();
        EXPECT_EQ(connection.setClockSpeedI2C(c.kHz), c.ok) << c.kHz;
        EXPECT_EQ(connection.clockSpeedI2C(), c.after) << c.kHz;
        EXPECT_EQ(log.has(QStringLiteral("I2C speed %1 is not currently supported.").arg(c.kHz)), !c.ok);
    }
    bridge->recordWire(true);
    ASSERT_TRUE(openConnection());
    // The last divisor is checked because bring-up sets a slower clock first. 145 is 0x91, sent
    // low byte first after 0x86.
    EXPECT_EQ(bridge->divisors().back(), 145);
    const std::vector<unsigned char> wire = bridge->wire();
    EXPECT_TRUE(contains(wire, { 0x86, 0x91, 0x00 }));

    // Zero and negative values are accepted but read back as 16, while a positive value such as 2
    // is kept.
    for (int ms : { 0, -3 }) {
        EXPECT_TRUE(connection.setLatencyTimer(ms));
        EXPECT_EQ(connection.latencyTimer(), 16);
    }
    EXPECT_TRUE(connection.setLatencyTimer(2));
    EXPECT_EQ(connection.latencyTimer(), 2);
}

TEST_F(OrdvaneConnectionTest, AByteDelayAboveTheSharedBufferIsClamped)
{
    ASSERT_TRUE(openConnection());
    // Set after open and still effective, unlike the clock speed. The limit shows on the wire,
    // which matches a golden stream built with kMaxDelayStates and not with 9000.
    connection.setByteDelay(9000);
    bridge->recordWire(true);
    const std::vector<unsigned char> unlock { 0x6E, 0x51, 0x82, 0xF0, 0x56, 0x1B };
    ASSERT_TRUE(connection.writeLiteral(unlock, "unlock", false));
    EXPECT_EQ(bridge->wire(), calibtest::goldenWrite(unlock, int(OrdvaneDisplayConnection::kMaxDelayStates)));
    EXPECT_FALSE(bridge->monitor().controlsLocked);
}

TEST_F(OrdvaneConnectionTest, CommandDelaysAndCloseInhibition)
{
    ASSERT_TRUE(openConnection());
    connection.pauses.clear();
    EXPECT_TRUE(connection.writeLiteralWithDelay({ 0x6E, 0x51, 0x82, 0xF0, 0x55, 0x18 }, "lock", 500, false));
    EXPECT_TRUE(connection.writeLiteral({ 0x6E, 0x51, 0x82, 0xF0, 0x56, 0x1B }, "unlock", false));
    EXPECT_TRUE(connection.writeLiteralWithDelay({ 0x6E, 0x51, 0x82, 0xF0, 0x55, 0x18 }, "lock", -1, false));
    // A delay given with one command stays in force: the plain write after it also waits 500.
    // Passing -1 brings back the default of 100.
    EXPECT_EQ(connection.pauses, (std::vector<unsigned> { 500, 500, 100 }));

    // Close while inhibited is deferred, and carried out by closeInhibited.
    connection.inhibitClose(true);
    connection.close();
    EXPECT_TRUE(connection.isOpen());
    // State 2 means that a close was requested while inhibited and is still pending.
    EXPECT_EQ(connection.closeInhibitState(), 2);
    connection.closeInhibited();
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(connection.closeInhibitState(), 0);

    // Cancelled in between: the device stays open.
    ASSERT_TRUE(openConnection());
    connection.inhibitClose(true);
    connection.close();
    // Lifting the inhibition drops the pending request, so closeInhibited then has nothing to
    // carry out.
    connection.inhibitClose(false);
    connection.closeInhibited();
    EXPECT_TRUE(connection.isOpen());
    EXPECT_TRUE(connection.closeDevice());
    // The return value tells whether a device was closed, so a second call gives false.
    EXPECT_FALSE(connection.closeDevice());
}

TEST_F(OrdvaneConnectionTest, ADestroyedConnectionClosesItsDevice)
{
    {
        // The inner scope ends the connection's life before the last check. The fixture's own
        // connection is never opened here, so the handle counted belongs to this one.
        PacedConnection other;
        unsigned short opened = 0;
        ASSERT_TRUE(other.open(0, opened));
        EXPECT_EQ(bridge->openHandles(), 1);
    }
    EXPECT_EQ(bridge->openHandles(), 0);
}

TEST(OrdvaneConnectionHelpers, StatusNamesAndReplyChecksum)
{
    struct Case {
        unsigned code;
        const char* name;
    };
    for (const Case& c : { Case { 0, "FT_OK" }, Case { 2, "FT_DEVICE_NOT_FOUND" }, Case { 4, "FT_IO_ERROR" },
             Case { 19, "FT_DEVICE_LIST_NOT_READY" }, Case { 20, "UNKNOWN FT_STATUS CODE" } })
        EXPECT_EQ(FTStatus::msg(c.code), QLatin1String(c.name)) << c.code;

    // The last byte is the checksum's own place and is left out, so a single byte gives the same
    // starting value, 0x50, as an empty reply.
    EXPECT_EQ(OrdvaneDisplayConnection::checksumReply({ 0x6E }), 0x50);
    EXPECT_EQ(OrdvaneDisplayConnection::checksumReply({}), 0x50);
    EXPECT_EQ(OrdvaneDisplayConnection::checksumReply({ 0x6E, 0x81, 0x00, 0x00 }), 0xBF);
}

TEST(FTDIBufferTest, AppendsAreRefusedWholeWhenTheyDoNotFit)
{
    // Five bytes of room: the clocked byte takes four, the pin command does not fit in the one
    // left, and the single-byte send fills it exactly. A refused append leaves the fill at 4.
    FTDIBuffer small(5);
    EXPECT_TRUE(small.addClockByteOut(0x6E));
    EXPECT_FALSE(small.addSetDataLowByte(0, 3));
    EXPECT_EQ(small.fill(), 4u);
    EXPECT_TRUE(small.addSendImmediate());
    EXPECT_FALSE(small.addSendImmediate());
    EXPECT_EQ(small.bytes(), (std::vector<unsigned char> { 0x11, 0x00, 0x00, 0x6E, 0x87 }));

    FTDIBuffer delay(24000);
    // A delay state takes three bytes, so 8000 states fill 24000 exactly, and 8001 are refused
    // without writing a part of them.
    EXPECT_TRUE(delay.addBusDelay(8000));
    EXPECT_FALSE(delay.addBusDelay(1));
    delay.clear();
    EXPECT_FALSE(delay.addBusDelay(8001));
    EXPECT_EQ(delay.fill(), 0u);

    FTDIBuffer stop(3599);
    EXPECT_FALSE(stop.addStop());
    EXPECT_EQ(stop.fill(), 0u);
    FTDIBuffer speed(8192);
    EXPECT_TRUE(speed.addSetSpeed(FTDIBuffer::I2C_200KHZ));
    EXPECT_EQ(speed.bytes(), (std::vector<unsigned char> { 0x86, 0x91, 0x00 }));
}

} // namespace

// The plug-in's own commands through the real daemon: refusals, the clock, synchronisation,
// colour-difference settings, the sync image's refusal and the reboot.
#include "Tk40Fixture.h"

#include <sstream>

#include "ZevrinDevice/ZVDevice.h"

using namespace tk40test;

namespace {

// The order fixes the positions in the vectors that deltaE() returns, so the expected lists below
// must follow it.
const char* const kDeltaEKeys[]
    = { "MatchPerformanceTolerance", "PriorityFandeckOffset", "DEWeightFactorL", "DEWeightFactorC", "DEWeightFactorH" };

// Adds two views of the same traffic: the requests the simulated instrument wrote to its journal,
// and the five settings as the device record shows them.
class Tk40DispatcherTest : public Tk40Fixture {
public:
    // The requests of one command code the instrument received, as hex lines, in order.
    std::vector<std::string> journalOf(const std::string& code) const
    {
        // Matches on the start of a line, where the command code stands, so the same digits in a
        // request's data are not counted. Empty when nothing was journalled.
        std::vector<std::string> out;
        std::istringstream lines(readStoreFile(".journal"));
        for (std::string line; std::getline(lines, line);)
            if (line.compare(0, code.size(), code) == 0)
                out.push_back(line);
        return out;
    }
    std::vector<std::string> deltaE() const
    {
        std::vector<std::string> out;
        for (const char* key : kDeltaEKeys)
            out.push_back(attribute(key));
        return out;
    }
};

// Names are case-sensitive: "reboot" gets 15 while "Reboot" is answered. SetDeviceSettings gets 15
// as well although GetCommands lists it, and its arguments must leave the settings as they were.
TEST_F(Tk40DispatcherTest, NamesItDoesNotAnswerGet15AndChangeNothing)
{
    ASSERT_TRUE(writeControl("journal\n"));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    const std::vector<std::string> before = deltaE();
    struct Row {
        const char* name;
        Arguments arguments;
    };
    const Row rows[] = {
        { "reboot", {} },
        { "getfiles", {} },
        { "SetDeviceSettings",
            { { "MatchPerformanceTolerance", "9" }, { "DEWeightFactorL", "7.5" }, { "DEWeightFactorH", "3" } } },
        { "SetAttribute", { { "key", "Preview" }, { "value", "true" } } },
        { "SetAttribute", { { "key", "ModelName" }, { "value", "other" } } },
        { "NoSuchCommand", {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Connecting may already have filled the journal, so the row compares sizes before and
        // after instead of expecting an empty file.
        const size_t requests = readStoreFile(".journal").size();
        EXPECT_EQ(send(row.name, row.arguments).code, 15);
        // No driver call reached the instrument.
        EXPECT_EQ(readStoreFile(".journal").size(), requests);
    }
    EXPECT_EQ(deltaE(), before);
    // The text attribute() gives for a key that is absent: the refused SetAttribute did not create
    // it.
    EXPECT_EQ(attribute("Preview"), "<null>");
    EXPECT_EQ(attribute("ModelName"), "TK40");
    // 7836 is the request that writes the settings; SetDeltaE is the command that causes it.
    EXPECT_TRUE(journalOf("7836").empty());
    EXPECT_NE(pluginLog().find("SkarnellDeviceService::processCommand() SetDeviceSettings, device Handle: 1"),
        std::string::npos);
}

// Fields are cut to their width without an error. The year keeps 16 bits, so 70000 - 65536 = 4464
// is sent as 1170; the other fields keep 8, so minute 300 becomes 44, or 2C.
TEST_F(Tk40DispatcherTest, SetClockSendsTheLowBitsOfEachFieldWithoutARangeTest)
{
    ASSERT_TRUE(writeControl("journal\n"));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    struct Row {
        Arguments arguments;
        const char* request; // code, year (two bytes), month, day, hour, minute, second
    };
    // Text is read up to the first character that is not part of a number, after leading spaces: "
    // 2027xyz" is 2027, or 07EB. A missing field and "abc" both give zero.
    const Row rows[] = {
        { { { "Year", "70000" }, { "Month", "2" }, { "Day", "29" }, { "Hour", "23" }, { "Minute", "59" },
              { "Second", "58" } },
            "7904" "1170" "02" "1D" "17" "3B" "3A" },
        { {}, "7904" "0000" "00" "00" "00" "00" "00" },
        { { { "Year", " 2027xyz" }, { "Month", "13" }, { "Hour", "25" }, { "Minute", "300" }, { "Second", "abc" } },
            "7904" "07EB" "0D" "00" "19" "2C" "00" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        EXPECT_EQ(send("SetClock", row.arguments).code, 0);
        // The journal still holds the requests of earlier rows, so only the last one belongs to
        // this row.
        const std::vector<std::string> sent = journalOf("7904");
        ASSERT_FALSE(sent.empty());
        // Only the expected length is compared, so anything the journal line carries after the
        // seconds does not matter.
        EXPECT_EQ(sent.back().substr(0, std::strlen(row.request)), row.request);
    }
}

TEST_F(Tk40DispatcherTest, SyncModeFollowsWhatTheInstrumentAccepted)
{
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    ASSERT_EQ(ZVDeviceGetCalibrationStatus(record()), 1);
    struct Step {
        const char* control;
        const char* command;
        bool accepted;
        const char* inSync;
    };
    // The rows depend on each other: the third puts the instrument in sync so that the refused
    // BeginSync after it starts from that state. An empty control text lifts the fault again.
    const Step steps[] = {
        { "", "BeginSync", true, "true" },
        { "", "EndSync", true, "false" },
        { "", "BeginSync", true, "true" },
        // Refused while in sync: out of it all the same.
        { "fault 7829 3302\n", "BeginSync", false, "false" },
        { "fault 7829 3302\n", "EndSync", false, "false" },
        { "", "EndSync", true, "false" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.command) + " " + step.control);
        ASSERT_TRUE(writeControl(step.control));
        const Reply reply = send(step.command);
        ASSERT_TRUE(reply.received) << diagnostics();
        // A refusal must carry the driver's own error: not 15, which is for names without an
        // answer, and not -1. The exact number is left open.
        if (step.accepted)
            EXPECT_EQ(reply.code, 0);
        else
            EXPECT_TRUE(reply.code != 0 && reply.code != -1 && reply.code != 15) << reply.code;
        EXPECT_EQ(attribute("IsInSync"), step.inSync);
        // Availability is always the opposite of the sync flag, while the calibration status stays
        // 1 throughout, even after a refusal.
        EXPECT_EQ(ZVDeviceGetSoftwareMeasureAvailable(record()), std::string(step.inSync) == "false");
        EXPECT_EQ(ZVDeviceGetCalibrationStatus(record()), 1);
    }
    // In sync the base refuses a software measurement, and calibration is refused.
    ASSERT_TRUE(writeControl(""));
    // Needs the fault lifted first, since the steps above end with the instrument out of sync.
    ASSERT_EQ(send("BeginSync").code, 0);
    EXPECT_EQ(send("Measure").code, 13);
    EXPECT_EQ(send("Calibrate").code, 5);
    EXPECT_EQ(send("EndSync").code, 0);
}

TEST_F(Tk40DispatcherTest, SetDeltaEWritesTheFiveFieldsAndShowsWhatTheInstrumentKept)
{
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    // All five fields are written each time, so the four that were not given are set to zero and
    // do not keep their old values.
    EXPECT_EQ(send("SetDeltaE", { { "DEWeightFactorL", "1.5" } }).code, 0);
    EXPECT_EQ(deltaE(), (std::vector<std::string> { "0.000000", "0.000000", "1.500000", "0.000000", "0.000000" }));
    // The same lenient reading as for the clock, but for decimals: " 2.25" is 2.25, "-1e1" is -10,
    // "0.5x" is 0.5 and "abc" is 0. The record then shows each with six decimals.
    EXPECT_EQ(send("SetDeltaE",
                  { { "MatchPerformanceTolerance", " 2.25" }, { "PriorityFandeckOffset", "-1e1" },
                      { "DEWeightFactorL", "abc" }, { "DEWeightFactorC", "0.5x" }, { "DEWeightFactorH", "3" } })
                  .code,
        0);
    const std::vector<std::string> kept { "2.250000", "-10.000000", "0.000000", "0.500000", "3.000000" };
    EXPECT_EQ(deltaE(), kept);
    // A refused write: the record still shows what the instrument has.
    ASSERT_TRUE(writeControl("fault 7836 3302\n"));
    // With 7836 refused, the 4 never reaches the record, because the attributes come from what the
    // instrument reports and not from the arguments.
    const Reply refused = send("SetDeltaE", { { "DEWeightFactorL", "4" } });
    EXPECT_TRUE(refused.code != 0 && refused.code != -1) << refused.code;
    EXPECT_EQ(deltaE(), kept);
}

TEST_F(Tk40DispatcherTest, SetSyncImageWithoutDataAnswersMinusTwo)
{
    ASSERT_TRUE(writeControl("journal\n"));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    // The baseline after connecting; its equality at the end shows that the refusal came before
    // any driver request.
    const size_t requests = readStoreFile(".journal").size();
    // Passed by pointer to tell empty data from no data at all. Both get the same answer.
    const std::string empty;
    EXPECT_EQ(send("SetSyncImage").code, -2);
    EXPECT_EQ(send("SetSyncImage", {}, &empty).code, -2);
    EXPECT_EQ(readStoreFile(".journal").size(), requests);
}

TEST_F(Tk40DispatcherTest, RebootAnswersOnceTheInstrumentIsBack)
{
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    // Kept for the last check: the same process has to survive the reboot and reach the instrument
    // again, not be replaced by a new one.
    const pid_t pid = pluginPid();
    const Reply rebooted = send("Reboot", {}, nullptr, kPath, 60000);
    ASSERT_TRUE(rebooted.received) << diagnostics();
    EXPECT_EQ(rebooted.code, 0);
    EXPECT_NE(pluginLog().find("Rebooting device..."), std::string::npos);
    EXPECT_EQ(send("GetCommands").code, 0);
    // GetCommands alone could be answered without the instrument. SetClock sends a request to it,
    // so code 0 here shows that the connection works again.
    EXPECT_EQ(send("SetClock").code, 0);
    EXPECT_EQ(pluginPid(), pid);
}

} // namespace

// The simulated instruments as clients of their own on the device bus, seen from the program's
// center: once on the in-process hub, once over TCP through the loopback relay.
#include "DeviceBusFixture.h"
#include "Instruments/InstrumentClient.h"
#include "SimulatorTestSupport.h"

using namespace Instruments;
namespace V = Instruments::Vocabulary;

namespace {

class SimulatorBusTest : public DeviceBusFixture {
protected:
    void SetUp() override
    {
        warmUp();
        DeviceBusFixture::SetUp();
    }
    void dropClients() override { m_clients.clear(); }

    SimulatedInstrument& plugged(const char* name, const char* path, int calibration = 1)
    {
        m_clients.push_back(InstrumentClient::create(name, path));
        InstrumentClient& client = *m_clients.back();
        client.instrument().useScene(testScene());
        expectClients(m_clients.size());
        client.instrument().plug();
        client.instrument().setCalibrationStatus(calibration);
        return client.instrument();
    }
    ZVDeviceRef recordOf(const char* path)
    {
        const auto record = str(path);
        EXPECT_TRUE(pumpUntil([&] {
            ZVDeviceRef r = ZVDeviceCenterGetDeviceByPath(m_center, record.get());
            return r && ZVDeviceGetCalibrationStatus(r) == 1;
        }));
        return ZVDeviceCenterGetDeviceByPath(m_center, record.get());
    }

    // The framework keeps the constant strings of keys and names for the process: made once before
    // any test counts its objects.
    static void warmUp()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        RecordingSink quiet;
        SimulatedSpectrel spectrel("/warm/1", &quiet);
        spectrel.useScene(testScene());
        spectrel.plug();
        spectrel.setCalibrationStatus(1);
        spectrel.handleCommand(command(V::kMeasure, "/warm/1"));
        SimulatedLm3 lm3("/warm/2", &quiet);
        lm3.useScene(testScene());
        lm3.plug();
        lm3.handleCommand(command(V::kMeasure, "/warm/2"));
    }

    std::vector<std::unique_ptr<InstrumentClient>> m_clients;
};

} // namespace

TEST_P(SimulatorBusTest, ASimulatedDeviceAppearsChangesAndGoes)
{
    m_clients.push_back(InstrumentClient::create(V::kSpectrel, "/sim/spectrel/1"));
    expectClients(1);
    SimulatedInstrument& spectrel = m_clients.back()->instrument();
    spectrel.plug();
    EXPECT_TRUE(m_seen.devices.empty()) << "nothing arrives outside a pass";
    ASSERT_TRUE(pumpUntil([&] { return m_seen.devices.size() == 1; }));
    EXPECT_EQ(m_seen.devices[0].second, kZVDeviceNotificationAppeared);
    ZVDeviceRef record = m_seen.devices[0].first;
    EXPECT_EQ(record, ZVDeviceCenterGetDeviceByPath(m_center, str("/sim/spectrel/1").get()));
    EXPECT_EQ(text(ZVDeviceGetAttributeForKeyAsString(record, str(V::kAttrHardwareRevision).get())), "E");
    // Numbers stay numbers through the coder.
    EXPECT_TRUE(ZVDynamicCastHelper(ZVDeviceGetAttribute(record, kZVDeviceAttributeIlluminationMode), "ZVNumberRef"));

    struct Step {
        const char* name;
        std::function<void()> change;
        unsigned int bits;
    };
    const Step steps[] = {
        { "attribute", [&] { spectrel.setAttribute(V::kAttrIsBlackCalibrated, SimValue::ofText(V::kTrue)); }, 0x400 },
        { "mode", [&] { spectrel.setMode(V::kModeSpotEmission); }, 4 },
        { "mode list",
            [&] {
                spectrel.setModes({ V::kModeSpotReflectance, V::kModeSpotEmission });
            },
            8 },
        { "calibration status", [&] { spectrel.setCalibrationStatus(-1); }, 1 },
        { "software measurement", [&] { spectrel.setSoftwareMeasurementAvailable(false); }, 0x100 },
    };
    for (const Step& step : steps) {
        const size_t before = m_seen.devices.size();
        step.change();
        ASSERT_TRUE(pumpUntil([&] { return m_seen.devices.size() == before + 1; })) << step.name;
        EXPECT_EQ(m_seen.devices.back().first, record) << step.name;
        EXPECT_EQ(m_seen.devices.back().second, kZVDeviceNotificationChanged) << step.name;
        EXPECT_EQ(m_seen.changes.back(), step.bits) << step.name;
    }
    EXPECT_EQ(text(ZVDeviceGetAttributeForKeyAsString(record, str(V::kAttrIsBlackCalibrated).get())), "true");
    EXPECT_EQ(text(ZVDeviceGetMode(record)), V::kModeSpotEmission);
    EXPECT_EQ(ZVArrayGetCount(ZVDeviceGetModes(record)), 2);
    EXPECT_EQ(ZVDeviceGetCalibrationStatus(record), -1);
    EXPECT_FALSE(ZVDeviceGetSoftwareMeasureAvailable(record));

    spectrel.unplug();
    ASSERT_TRUE(pumpUntil([&] { return m_seen.devices.back().second == kZVDeviceNotificationDisappeared; }));
    EXPECT_EQ(m_seen.devices.back().first, record);
    EXPECT_EQ(ZVDeviceCenterGetDeviceByPath(m_center, str("/sim/spectrel/1").get()), nullptr);
    auto all = own(ZVDeviceCenterCopyDevicesWithName(m_center, kZVDeviceIdentifierSpectrel));
    EXPECT_EQ(ZVArrayGetCount(all.get()), 0);
}

TEST_P(SimulatorBusTest, AMeasureReachesEveryObserverWithAMeasurementSet)
{
    SimulatedInstrument& spectrel = plugged(V::kSpectrel, "/sim/spectrel/1");
    ZVDeviceRef record = recordOf("/sim/spectrel/1");
    ASSERT_TRUE(record);
    Seen other;
    ZVDeviceCenterRegisterCommandResponseObserver(
        m_center, &other, kZVDeviceIdentifierSpectrel, &Seen::onResponse, true);

    auto measure = own(ZVDeviceCommandCreate(kZVDeviceCommandMeasure));
    ZVDeviceCommandSetArgument(measure.get(), str("Purpose").get(), str("test").get());
    ZVDeviceCommandSetArgument(measure.get(), kZVDeviceCommandArgSource, str("software").get());
    ZVReceiptRef receipt = ZVDeviceSendCommand(record, measure.get());
    ASSERT_TRUE(receipt);
    ASSERT_TRUE(pumpUntil([&] { return !m_seen.responses.empty() && !other.responses.empty(); }));

    ASSERT_EQ(spectrel.receivedCommands().size(), 1u);
    const SimCommand& received = spectrel.receivedCommands()[0];
    EXPECT_EQ(received.name, "Measure");
    EXPECT_EQ(received.deviceName, "Spectrel");
    EXPECT_EQ(received.devicePath, "/sim/spectrel/1");
    EXPECT_EQ(received.arguments,
        (SimArguments { { "Purpose", "test" }, { "source", "software" }, { "Device", "Spectrel" } }));
    // The sender's unique id is the process identifier of its receipts, and what its Ack carried.
    EXPECT_EQ(received.sender, text(ZVDeviceCenterGetUniqueIdentifier(m_center)));
    if (m_relay) {
        for (const auto& peer : m_relay->peers()) {
            if (peer.kind == 0) {
                EXPECT_EQ(peer.uniqueIdentifier, received.sender);
            } else {
                EXPECT_EQ(peer.kind, 2u);
                EXPECT_EQ(peer.name, "/sim/spectrel/1");
            }
        }
    }

    for (Seen* observer : { &m_seen, &other }) {
        ASSERT_EQ(observer->responses.size(), 1u);
        ZVDeviceCommandResponseRef response = observer->responses[0].get();
        auto answered = own(ZVDeviceCommandResponseCopyCommand(response));
        EXPECT_TRUE(ZVEqual(ZVDeviceCommandGetReceipt(answered.get()), receipt));
        EXPECT_EQ(ZVDeviceCommandResponseGetCode(response), 0);
        EXPECT_TRUE(ZVDeviceCommandResponseContainsMeasurementSet(response));
        EXPECT_EQ(text(ZVDeviceCommandResponseGetSourceDeviceName(response)), "Spectrel");
        auto set = own(ZVDeviceCommandResponseCopyMeasurementSet(response));
        ASSERT_EQ(ZVMeasurementSetGetCount(set.get()), 1);
        ZVMeasurementRef measurement = ZVMeasurementSetGetMeasurementAtIndex(set.get(), 0);
        EXPECT_EQ(text(ZVMeasurementGetMode(measurement)), "Reflective");
        auto spectral = own(ZVMeasurementCopyColorValuesForColorSpace(measurement, kZVMeasurementColorSpaceSpectral));
        EXPECT_EQ(ZVArrayGetCount(spectral.get()), 36);
    }
    auto unsent = own(ZVReceiptCreate(str("").get()));
    EXPECT_FALSE(ZVEqual(unsent.get(), receipt));
    ZVDeviceCenterUnregisterObserver(m_center, &other);
}

TEST_P(SimulatorBusTest, AButtonPressGivesBeginMeasureThenAHardwareMeasure)
{
    SimulatedInstrument& spectrel = plugged(V::kSpectrel, "/sim/spectrel/1");
    ZVDeviceRef record = recordOf("/sim/spectrel/1");
    ASSERT_TRUE(record);
    // The receipt is borrowed from a command that lives only until the pass ends: keep it.
    const ZVReceiptRef programs = ZVDeviceSendMeasureCommand(record);
    ZVRetain(programs);
    auto held = own(programs);
    ASSERT_TRUE(pumpUntil([&] { return m_seen.responses.size() == 1; }));

    spectrel.pressMeasureButton();
    ASSERT_TRUE(pumpUntil([&] { return m_seen.responses.size() == 3; }));
    pump();
    ASSERT_EQ(m_seen.responses.size(), 3u) << "the instrument's own command is not answered twice";
    auto begin = own(ZVDeviceCommandResponseCopyCommand(m_seen.responses[1].get()));
    auto measure = own(ZVDeviceCommandResponseCopyCommand(m_seen.responses[2].get()));
    EXPECT_EQ(text(ZVDeviceCommandGetCommandName(begin.get())), "BeginMeasure");
    EXPECT_EQ(text(ZVDeviceCommandGetCommandName(measure.get())), "Measure");
    EXPECT_EQ(text(ZVDeviceCommandGetArgument(measure.get(), kZVDeviceCommandArgSource)), "hardware");
    EXPECT_TRUE(ZVDeviceCommandResponseContainsMeasurementSet(m_seen.responses[2].get()));
    for (ZVDeviceCommandRef made : { begin.get(), measure.get() })
        EXPECT_FALSE(ZVEqual(ZVDeviceCommandGetReceipt(made), programs));
    // The measurement's receipt is the instrument's client's own.
    EXPECT_EQ(text(ZVReceiptGetProcessIdentifier(ZVDeviceCommandGetReceipt(measure.get()))),
        text(ZVDeviceCenterGetUniqueIdentifier(m_clients.back()->center())));
}

TEST_P(SimulatorBusTest, TwoInstrumentsOfOneNameAnswerOnlyTheirOwnPath)
{
    SimulatedInstrument& first = plugged(V::kSpectrel, "/sim/spectrel/1");
    SimulatedInstrument& second = plugged(V::kSpectrel, "/sim/spectrel/2");
    ASSERT_TRUE(recordOf("/sim/spectrel/1"));
    ZVDeviceRef target = recordOf("/sim/spectrel/2");
    ASSERT_TRUE(target);
    auto both = own(ZVDeviceCenterCopyDevicesWithName(m_center, kZVDeviceIdentifierSpectrel));
    ASSERT_EQ(ZVArrayGetCount(both.get()), 2);
    ZVDeviceSendMeasureCommand(target);
    ASSERT_TRUE(pumpUntil([&] { return m_seen.responses.size() == 1; }));
    pump();
    EXPECT_EQ(m_seen.responses.size(), 1u);
    EXPECT_TRUE(first.receivedCommands().empty());
    ASSERT_EQ(second.receivedCommands().size(), 1u);
    EXPECT_EQ(second.receivedCommands()[0].devicePath, "/sim/spectrel/2");
}

TEST_P(SimulatorBusTest, TheColorimetersCalibrationsArriveAsCoderData)
{
    plugged(V::kLm3, "/sim/lm3/1");
    Seen lm3;
    const auto name = str(V::kLm3);
    ZVDeviceCenterRegisterDeviceObserver(m_center, &lm3, name.get(), &Seen::onDevice);
    ZVDeviceCenterRegisterCommandResponseObserver(m_center, &lm3, name.get(), &Seen::onResponse, true);
    ASSERT_TRUE(pumpUntil([&] { return !lm3.devices.empty(); }));
    auto get = own(ZVDeviceCommandCreate(kZVDeviceLumivar3CommandGetCalibrations));
    ASSERT_TRUE(ZVDeviceSendCommand(lm3.devices[0].first, get.get()));
    ASSERT_TRUE(pumpUntil([&] { return !lm3.responses.empty(); }));
    auto decoded = own(ZVCoderCopyDecodedObjectFromData(ZVDeviceCommandResponseGetData(lm3.responses[0].get())));
    auto list = static_cast<ZVArrayRef>(ZVDynamicCastHelper(decoded.get(), "ZVArrayRef"));
    ASSERT_TRUE(list);
    ASSERT_GT(ZVArrayGetCount(list), 0);
    for (ZVIndex i = 0; i < ZVArrayGetCount(list); ++i) {
        auto entry
            = static_cast<ZVDictionaryRef>(ZVDynamicCastHelper(ZVArrayGetValueAtIndex(list, i), "ZVDictionaryRef"));
        ASSERT_TRUE(entry) << i;
        EXPECT_TRUE(ZVDynamicCastHelper(ZVDictionaryGetObjectForKey(entry, str("Type").get()), "ZVStringRef")) << i;
    }
    lm3 = Seen();
    ZVDeviceCenterUnregisterObserver(m_center, &lm3);
}

INSTANTIATE_TEST_SUITE_P(Buses, SimulatorBusTest, VELQUOR_TEST_BUSES, busName);

// "Measure" through the daemon and the tk40 plug-in on the simulated TK40 sitting on a patch of a
// printed chart of the virtual scene, with a fandeck of the test's own colours on the instrument.
#include "Tk40Fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Instruments/MeasurementModels.h"
#include "Instruments/SpectralModel.h"
#include "Instruments/VirtualScene.h"
#include "TestFolder.h"

#include <fcntl.h>
#include <unistd.h>

using namespace tk40test;

namespace {

constexpr const char* kChart = "tk40";
const char* const kProfile = VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc";
// The printed patches: the instrument sits on one of them.
// The last is a grey of the three inks.
const std::vector<std::vector<double>> kPatchValues
    = { { 60, 10, 0, 0 }, { 0, 70, 50, 0 }, { 20, 20, 60, 10 }, { 25, 18, 18, 0 } };

struct DeckColour {
    std::string name;
    Instruments::Vec3 lab;
};
// Spread over the colour space, so that every measurement matches three of them.
const std::vector<DeckColour> kDeck = {
    { "Sky", { 62, -12, -30 } },
    { "Coral", { 58, 45, 22 } },
    { "Olive", { 70, 2, 40 } },
    { "Slate", { 45, -3, -10 } },
    { "Pearl", { 90, 0, 3 } },
};

void u16(std::string& out, unsigned v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void u32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}
void f32(std::string& out, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(out, bits);
}
void line(std::string& out, const std::string& text)
{
    u16(out, unsigned(text.size() * 2));
    for (char c : text)
        u16(out, static_cast<unsigned char>(c));
}
void sized(std::string& out, const std::string& section)
{
    u32(out, uint32_t(section.size()));
    out += section;
}

// A binary fandeck in the form the fandeck builder writes for the instrument.
std::string fandeckImage(const std::string& name, const std::vector<DeckColour>& colours)
{
    std::string identification;
    for (const char* text : { "2nd", "Maker", "{guid}", "v1", "SKU-1", "short" }) {
        if (identification.empty())
            line(identification, name);
        line(identification, text);
    }
    u16(identification, 0);
    u16(identification, 0);
    std::string table;
    for (uint32_t v : { uint32_t(colours.size()), 0u, 0u, uint32_t(colours.size()), uint32_t(colours.size()), 4u })
        u32(table, v);
    for (uint32_t pair : { 0x00010001u, 0x00020001u, 0x00000000u, 0x00000064u })
        u32(table, pair);
    for (const DeckColour& colour : colours) {
        std::string record;
        for (int i = 0; i < 3; ++i)
            f32(record, float(colour.lab[size_t(i)]) + 1.0f);
        for (double v : colour.lab)
            f32(record, float(v));
        record += char(0);
        line(record, colour.name);
        sized(table, record);
    }
    std::string image = std::string("fndk\0\0\2\0", 8);
    sized(image, identification);
    sized(image, std::string());
    sized(image, table);
    return image;
}

// LittleCMS's Lab of device values through the printer profile, absolute colorimetric, to a Lab
// profile with the D65 white.
bool transiccLabD65(const std::vector<double>& values, Instruments::Vec3& lab)
{
    const VelquorTest::TestFolder folder("tk40-transicc");
    const std::string input = folder.filePath("values.txt");
    const int fd = folder.isValid() ? open(input.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600) : -1;
    if (fd < 0)
        return false;
    char text[128];
    const int n = std::snprintf(text, sizeof text, "%g %g %g %g\n", values[0], values[1], values[2], values[3]);
    const bool written = write(fd, text, size_t(n)) == n;
    close(fd);
    const std::string command
        = std::string("transicc -t3 -n -i '") + kProfile + "' -o '*LabD65' < " + input + " 2>/dev/null";
    FILE* pipe = written ? popen(command.c_str(), "r") : nullptr;
    bool found = false;
    if (pipe) {
        char out[256];
        while (std::fgets(out, sizeof out, pipe))
            if (std::sscanf(out, "%lf %lf %lf", &lab[0], &lab[1], &lab[2]) == 3)
                found = true;
        pclose(pipe);
    }
    return found;
}

class Tk40MeasurementTest : public Tk40Fixture {
protected:
    void SetUp() override
    {
        Tk40Fixture::SetUp();
        if (HasFatalFailure())
            return;
        Instruments::Scene scene;
        scene.printerProfiles["CMYK"] = m_daemon.reachable(kProfile);
        Instruments::SceneChart chart;
        chart.name = kChart;
        chart.colorSpace = "CMYK";
        for (size_t i = 0; i < kPatchValues.size(); ++i)
            chart.patches.push_back({ 1, 0, int(i), kPatchValues[i] });
        scene.placeChart(chart);
        m_scene = scene;
        // The scene beside the instrument's store, owned as the plug-in process's runtime folder.
        ASSERT_TRUE(writeStoreFile("../../VirtualScene", Instruments::encodeScene(scene)));
    }

    // The instrument on patch column (row 0), with this aperture.
    // More control lines (faults) may follow.
    bool place(int column, int aperture = 2, bool slow = false, const std::string& more = std::string())
    {
        char text[128];
        std::snprintf(text, sizeof text, "patch %s 1 0 %d\naperture %d\n%s", kChart, column, aperture,
            slow ? "measurement slow\n" : "");
        return writeControl(text + more);
    }

    // What the instrument's optics see on the patch: its Lab under the illuminant, 10 degree observer.
    Instruments::Vec3 patchLab(int column, Instruments::ReflectanceIlluminant illuminant)
    {
        Instruments::VirtualPrinter printer;
        Instruments::PatchReading reading;
        std::string error;
        const Instruments::SceneChart& chart = m_scene.charts.back();
        EXPECT_TRUE(printer.measure(
            m_scene, chart, chart.patches[size_t(column)], Instruments::Illumination::M2, reading, error))
            << error;
        return Instruments::reflectanceLab(
            reading.reflectance, illuminant, Instruments::ReflectanceObserver::TenDegree);
    }

    // Sends without waiting; the ticket of the command.
    std::string sendOnly(const std::string& name, const Arguments& arguments = {})
    {
        auto command = own(ZVDeviceCommandCreate(str(name.c_str()).get()));
        for (const auto& [key, value] : arguments)
            ZVDeviceCommandSetArgument(command.get(), str(key.c_str()).get(), str(value.c_str()).get());
        return text(ZVReceiptGetTicket(ZVDeviceSendCommand(record(), command.get())));
    }
    // Where in the heard responses the answer to that ticket is; -1 when none came.
    int answerIndex(const std::string& ticket) const
    {
        for (size_t i = 0; i < m_responses.size(); ++i) {
            Owned<ZVDeviceCommandRef> c = own(ZVDeviceCommandResponseCopyCommand(m_responses[i].get()));
            if (text(ZVReceiptGetTicket(ZVDeviceCommandGetReceipt(c.get()))) == ticket)
                return int(i);
        }
        return -1;
    }

    Instruments::Scene m_scene;
};

Instruments::Vec3 labOf(const Colour& colour)
{
    return { colour.values.at(0), colour.values.at(1), colour.values.at(2) };
}

} // namespace

// Three matched colours give three measurements; only the first carries the measured colour, under A
// then D65, as the instrument's optics see the printed patch.
TEST_F(Tk40MeasurementTest, ASoftwareMeasureAnswersWithTheMatchedColoursOnceTheInstrumentCompletes)
{
    ASSERT_TRUE(writeStoreFile("Deck.fdk", fandeckImage("Deck", kDeck)));
    ASSERT_TRUE(place(0));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();

    const Reply reply = send("Measure");
    ASSERT_TRUE(reply.received) << diagnostics();
    ASSERT_EQ(reply.code, 0) << reply.message << diagnostics();
    // The answer waited for the instrument's message.
    const std::string log = pluginLog();
    const size_t completed = log.find("deviceMessageFunction 22 ( eMeasurementComplete )");
    ASSERT_NE(completed, std::string::npos) << log;
    EXPECT_NE(log.find("SkarnellDeviceService::processMeasurementCallback", completed), std::string::npos);

    const auto measurements = coloursOf(reply.measurements.get());
    ASSERT_EQ(measurements.size(), 3u);
    ASSERT_EQ(measurements[0].size(), 3u);
    for (size_t m = 0; m < 3; ++m)
        EXPECT_EQ(ZVStringGetCString(ZVMeasurementGetMode(
                      ZVMeasurementSetGetMeasurementAtIndex(reply.measurements.get(), ZVIndex(m)))),
            std::string("Reflective"));
    const Instruments::ReflectanceIlluminant illuminants[]
        = { Instruments::ReflectanceIlluminant::A, Instruments::ReflectanceIlluminant::D65 };
    for (size_t c = 0; c < 2; ++c) {
        const Colour& lab = measurements[0][c];
        EXPECT_EQ(lab.space, "Lab");
        ASSERT_EQ(lab.values.size(), 3u);
        const std::vector<std::pair<std::string, std::string>> attributes
            = { { "Ill", c == 0 ? "A" : "D65" }, { "Obs", "10" }, { "Aperture", "Auto" } };
        EXPECT_EQ(lab.attributes, attributes);
        const Instruments::Vec3 expected = patchLab(0, illuminants[c]);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(lab.values[k], expected[k], 1e-3) << lab.attribute("Ill");
    }

    // The three nearest deck colours, nearest first, each in its own measurement's one ColorInfo.
    const Instruments::Vec3 measured = labOf(measurements[0][1]);
    std::vector<std::pair<double, std::string>> ranked;
    for (const DeckColour& colour : kDeck)
        ranked.push_back({ Instruments::deltaE2000(measured, colour.lab), colour.name });
    std::sort(ranked.begin(), ranked.end());
    for (size_t m = 0; m < 3; ++m) {
        const Colour& info = measurements[m].back();
        EXPECT_EQ(measurements[m].size(), m == 0 ? 3u : 1u);
        EXPECT_EQ(info.space, "ColorInfo");
        EXPECT_TRUE(info.values.empty());
        const std::vector<std::pair<std::string, std::string>> attributes
            = { { "DeviceFileID", "Deck.fdk" }, { "ColorId", ranked[m].second } };
        EXPECT_EQ(info.attributes, attributes) << "measurement " << m;
    }
    EXPECT_EQ(attribute("Measuring"), "false");
}

// The D65 Lab of the grey patch agrees with LittleCMS for the same device values and profile. (On
// a coloured patch the D65, 10 degree Lab parts from the profile's D50 one by more than this.)
TEST_F(Tk40MeasurementTest, TheD65LabOfTheGreyPatchAgreesWithLittleCms)
{
    ASSERT_TRUE(writeStoreFile("Deck.fdk", fandeckImage("Deck", kDeck)));
    ASSERT_TRUE(place(3));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    const Reply reply = send("Measure");
    ASSERT_EQ(reply.code, 0) << reply.message << diagnostics();
    const auto measurements = coloursOf(reply.measurements.get());
    ASSERT_FALSE(measurements.empty());
    ASSERT_EQ(measurements[0].size(), 3u);
    ASSERT_EQ(measurements[0][1].attribute("Ill"), "D65");
    const Instruments::Vec3 measured = labOf(measurements[0][1]);
    Instruments::Vec3 reference {};
    ASSERT_TRUE(transiccLabD65(kPatchValues[3], reference));
    EXPECT_LE(Instruments::deltaE2000(measured, reference), 0.5)
        << measured[0] << " " << measured[1] << " " << measured[2] << " against " << reference[0] << " " << reference[1]
        << " " << reference[2];
}

// The aperture the instrument reports names both Lab representations.
TEST_F(Tk40MeasurementTest, TheApertureIsTheOneTheInstrumentReports)
{
    ASSERT_TRUE(writeStoreFile("Deck.fdk", fandeckImage("Deck", kDeck)));
    ASSERT_TRUE(place(1, 0));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    const std::pair<int, const char*> rows[] = { { 0, "Small" }, { 1, "Medium" }, { 2, "Auto" }, { 7, "Unknown" } };
    for (const auto& [aperture, name] : rows) {
        ASSERT_TRUE(place(1, aperture));
        const Reply reply = send("Measure");
        ASSERT_EQ(reply.code, 0) << aperture << diagnostics();
        const auto measurements = coloursOf(reply.measurements.get());
        ASSERT_FALSE(measurements.empty());
        ASSERT_EQ(measurements[0].size(), 3u);
        EXPECT_EQ(measurements[0][0].attribute("Aperture"), name) << aperture;
        EXPECT_EQ(measurements[0][1].attribute("Aperture"), name) << aperture;
    }
}

// Without a fandeck nothing matches: code 0 and an empty set. A trigger the instrument refuses
// (no patch under it) answers its result without a set and leaves nothing pending.
TEST_F(Tk40MeasurementTest, NoMatchAnswersAnEmptySetAndAFailedTriggerItsResult)
{
    ASSERT_TRUE(place(2));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    Reply reply = send("Measure");
    ASSERT_TRUE(reply.received) << diagnostics();
    EXPECT_EQ(reply.code, 0);
    ASSERT_TRUE(reply.measurements.get());
    EXPECT_EQ(ZVMeasurementSetGetCount(reply.measurements.get()), 0);

    ASSERT_TRUE(place(9));
    reply = send("Measure");
    ASSERT_TRUE(reply.received) << diagnostics();
    EXPECT_NE(reply.code, 0);
    EXPECT_FALSE(reply.measurements.get());
    EXPECT_NE(pluginLog().find("func: SK_TriggerMeasurement"), std::string::npos);

    // Nothing was left pending: the next measurement triggers the instrument again.
    ASSERT_TRUE(writeStoreFile("Deck.fdk", fandeckImage("Deck", kDeck)));
    ASSERT_TRUE(place(2));
    reply = send("Measure");
    EXPECT_EQ(reply.code, 0) << diagnostics();
    EXPECT_EQ(coloursOf(reply.measurements.get()).size(), 3u);
}

// A matched-colour read the instrument refuses answers the driver's result without a set; a refused
// Lab read leaves the first measurement with its ColorInfo only.
TEST_F(Tk40MeasurementTest, RefusedReadsOfTheResult)
{
    ASSERT_TRUE(writeStoreFile("Deck.fdk", fandeckImage("Deck", kDeck)));
    ASSERT_TRUE(place(0, 2, false, "fault 7823 3302\n")) << "matched colours refused";
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    Reply reply = send("Measure");
    ASSERT_TRUE(reply.received) << diagnostics();
    EXPECT_EQ(reply.code, 21);
    EXPECT_FALSE(reply.measurements.get());

    ASSERT_TRUE(place(0, 2, false, "fault 7817 3302\n")) << "Lab refused";
    reply = send("Measure");
    ASSERT_EQ(reply.code, 0) << diagnostics();
    const auto measurements = coloursOf(reply.measurements.get());
    ASSERT_EQ(measurements.size(), 3u);
    ASSERT_EQ(measurements[0].size(), 1u);
    EXPECT_EQ(measurements[0][0].space, "ColorInfo");
    EXPECT_NE(pluginLog().find("func: SK_GetLab"), std::string::npos);
}

// While a software measurement waits for the instrument, a second "Measure" is answered at once
// with what the instrument has; the first follows when the instrument completes.
TEST_F(Tk40MeasurementTest, ASecondMeasureWhileOneIsPendingIsAnsweredFirst)
{
    ASSERT_TRUE(writeStoreFile("Deck.fdk", fandeckImage("Deck", kDeck)));
    ASSERT_TRUE(place(0, 2, true));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();

    const std::string first = sendOnly("Measure");
    ASSERT_TRUE(waitForPluginLog("deviceMessageFunction 6 ( eMeasurementStarted )")) << diagnostics();
    ASSERT_TRUE(pumpUntil([&] { return attribute("Measuring") == "true"; })) << diagnostics();
    EXPECT_EQ(answerIndex(first), -1);
    const std::string second = sendOnly("Measure");
    ASSERT_TRUE(pumpUntil([&] { return answerIndex(first) >= 0 && answerIndex(second) >= 0; })) << diagnostics();
    EXPECT_LT(answerIndex(second), answerIndex(first));
    for (const std::string& ticket : { first, second }) {
        ZVDeviceCommandResponseRef response = m_responses[size_t(answerIndex(ticket))].get();
        EXPECT_EQ(ZVDeviceCommandResponseGetCode(response), 0);
        Owned<ZVMeasurementSetRef> set = own(ZVDeviceCommandResponseCopyMeasurementSet(response));
        EXPECT_EQ(coloursOf(set.get()).size(), 3u);
    }
    EXPECT_TRUE(pumpUntil([&] { return attribute("Measuring") == "false"; }));
}

// A measurement started with the instrument's button: "BeginMeasure", then the base's "Measure" with
// source "hardware", answered at once with what the instrument has, reach the clients.
TEST_F(Tk40MeasurementTest, AButtonMeasurementIsAnnouncedAndAnswered)
{
    ASSERT_TRUE(writeStoreFile("Deck.fdk", fandeckImage("Deck", kDeck)));
    ASSERT_TRUE(place(0));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    const Reply software = send("Measure");
    ASSERT_EQ(software.code, 0) << diagnostics();
    const size_t heard = m_responses.size();

    ASSERT_TRUE(sendEvents("2203 2208")) << diagnostics();
    ASSERT_TRUE(pumpUntil([&] { return codesHeardFor("Measure").size() == 2; })) << diagnostics();
    EXPECT_EQ(codesHeardFor("BeginMeasure"), std::vector<int> { 0 });
    EXPECT_EQ(codesHeardFor("Measure"), (std::vector<int> { 0, 0 }));
    ZVDeviceCommandResponseRef button = nullptr;
    for (size_t i = heard; i < m_responses.size(); ++i) {
        Owned<ZVDeviceCommandRef> c = own(ZVDeviceCommandResponseCopyCommand(m_responses[i].get()));
        if (text(ZVDeviceCommandGetCommandName(c.get())) == "Measure") {
            EXPECT_EQ(text(ZVDeviceCommandGetArgument(c.get(), str("source").get())), "hardware");
            button = m_responses[i].get();
        }
    }
    ASSERT_TRUE(button);
    Owned<ZVMeasurementSetRef> set = own(ZVDeviceCommandResponseCopyMeasurementSet(button));
    const auto measurements = coloursOf(set.get());
    ASSERT_EQ(measurements.size(), 3u);
    EXPECT_EQ(measurements[0][1].values, coloursOf(software.measurements.get())[0][1].values);
    const std::string log = pluginLog();
    EXPECT_NE(log.find("SkarnellDeviceService::advancedMeasure, source: \n"), std::string::npos);
    EXPECT_NE(log.find("SkarnellDeviceService::advancedMeasure, source: hardware\n"), std::string::npos);
    EXPECT_TRUE(pumpUntil([&] { return attribute("Measuring") == "false"; }));
}

// In the instrument's synchronisation mode software measurement is off: the base refuses a software
// "Measure" with 13; one the instrument's button started is refused with 5.
TEST_F(Tk40MeasurementTest, InSyncModeMeasuringIsRefused)
{
    ASSERT_TRUE(writeStoreFile("Deck.fdk", fandeckImage("Deck", kDeck)));
    ASSERT_TRUE(place(0, 2, false, "journal\n"));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    ASSERT_EQ(codeOf("BeginSync"), 0) << diagnostics();
    EXPECT_EQ(codeOf("Measure"), 13);
    EXPECT_EQ(codeOf("Measure", { { "source", "hardware" } }), 5);
    // Neither reached the instrument: no trigger, no read of a result.
    const std::string journal = readStoreFile(".journal");
    EXPECT_EQ(journal.find("\n7835"), std::string::npos);
    EXPECT_EQ(journal.find("\n7823"), std::string::npos);
    ASSERT_EQ(codeOf("EndSync"), 0);
    EXPECT_EQ(codeOf("Measure"), 0);
}

// A software measurement still pending when the instrument goes into synchronisation mode is
// answered, when the instrument completes, with 6 and no set.
TEST_F(Tk40MeasurementTest, APendingMeasurementCompletedInSyncModeFails)
{
    ASSERT_TRUE(writeStoreFile("Deck.fdk", fandeckImage("Deck", kDeck)));
    ASSERT_TRUE(place(0, 2, true));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    const std::string pending = sendOnly("Measure");
    ASSERT_TRUE(waitForPluginLog("deviceMessageFunction 6 ( eMeasurementStarted )")) << diagnostics();
    // The mode change is the instrument's next request: the measurement completes behind it.
    ASSERT_EQ(codeOf("BeginSync"), 0) << diagnostics();
    ASSERT_TRUE(pumpUntil([&] { return answerIndex(pending) >= 0; })) << diagnostics();
    ZVDeviceCommandResponseRef response = m_responses[size_t(answerIndex(pending))].get();
    EXPECT_EQ(ZVDeviceCommandResponseGetCode(response), 6);
    EXPECT_FALSE(ZVDeviceCommandResponseContainsMeasurementSet(response));
}

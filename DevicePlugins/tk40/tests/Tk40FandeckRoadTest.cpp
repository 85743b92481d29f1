// The fandeck road through the plug-in process and the driver's simulated TK40: a CxF3 fandeck of
// our own twelve colours uploaded, built by the driver into the instrument's fandeck and version
// record, listed, switched, preferred, deleted, and wiped with the recorder file.
#include "ColourFile.h"
#include "EntityBombs.h"
#include "Tk40FileSupport.h"

#include "Instruments/MeasurementModels.h"
#include "Instruments/SpectralModel.h"
#include "Instruments/VirtualScene.h"

using namespace tk40test;

namespace {

// Generates a twelve-colour CxF3 file in memory, sends it as an "Upload" command and checks the
// outcome from two sides: what the client is answered and what lies in the instrument's store
// folder. The fixture's helpers wrap the commands the tests repeat, and the SKU given to an upload
// decides the stored name, so "ABC123" becomes "ABC123.fdk". A test that needs a scene or a
// recorder file writes it to the store before plugging in. Refused uploads are judged by the
// reply, the store, the list and the used disk space together.
struct Lab {
    double L, a, b;
};

// Our own colours; the test puts the seventh near the printed patch under the instrument.
const Lab kColours[12] = {
    { 32.0, 18.5, -41.0 },
    { 45.5, 52.0, 30.5 },
    { 61.0, -38.0, 22.0 },
    { 84.5, 3.0, 71.0 },
    { 25.0, 2.5, -3.0 },
    { 55.0, 12.0, 12.0 },
    { 76.0, 0.0, 0.0 },
    { 68.0, -12.0, -28.0 },
    { 40.0, 35.0, -12.0 },
    { 90.0, -2.0, 6.0 },
    { 50.0, -20.0, 40.0 },
    { 70.0, 25.0, 45.0 },
};

// The CxF3 fandeck file a client uploads: one object per colour with its Lab under both viewings,
// and the fandeck description with the version text given.
std::string fandeckFile(const std::string& name, const std::string& version, const Lab (&lab)[12] = kColours)
{
    // Name and version go into the markup unescaped, so callers must pass text without characters
    // such as < or &. The ids count from 1 and tie the parts together: sample 7 refers to colour
    // "C7" and object "O7".
    std::string colours, samples;
    for (int i = 1; i <= 12; ++i) {
        const std::string n = std::to_string(i);
        colours += "<Color Id=\"C" + n + "\">" + name + " " + n + "</Color>";
        samples += "<Sample ColorId=\"C" + n + "\" Row=\"A\" Column=\"" + n + "\" ObjectId=\"O" + n + "\"/>";
    }
    return FandeckTest::colourFile(
        12,
        [&lab](cc::Object& o, int n) {
            // n indexes the array directly and so runs from 0 to 11, one behind the ids: lab[6] is
            // the colour named "Harbour 7" when the fandeck is "Harbour".
            const Lab& c = lab[n];
            FandeckTest::addInstrumentLab(o, c.L, c.a, c.b);
        },
        FandeckTest::fandeckElement("<Identification><Name>" + name + "</Name><Version>" + version
            + "</Version></Identification><Colors>" + colours + "</Colors><Pages><Page Name=\"1\">" + samples
            + "</Page></Pages>"));
}

// Helpers that return a value check with EXPECT, because GoogleTest's ASSERT macros only work in
// functions returning void. A failed check in them is recorded and the test goes on with whatever
// was decoded.
class Tk40FandeckRoadTest : public Tk40Fixture {
protected:
    std::vector<ListedFile> fandecks()
    {
        const Reply reply = send("GetFiles");
        EXPECT_EQ(reply.code, 0) << reply.message;
        std::vector<ListedFile> listed;
        EXPECT_TRUE(listedFiles(reply, listed));
        return ofType(listed, "Fandeck");
    }
    std::string preferred()
    {
        // An instrument with no preferred fandeck still answers code 0 with an empty string. A
        // reply of another type gives a marker text that equals neither "" nor a fandeck's name,
        // so the caller's comparison fails instead of misreading the object.
        const Reply reply = send("GetPreferredFandeck");
        EXPECT_EQ(reply.code, 0) << reply.message;
        Owned<ZVTypeRef> name = decoded(reply);
        if (!name || ZVGetTypeID(name.get()) != ZVStringGetTypeID())
            return "<not a string>";
        return text(name.get());
    }
    // A chart of one printed patch, the instrument sitting on it; the D65, 10 degree Lab its optics see.
    Lab placeOnPrintedPatch()
    {
        Instruments::Scene scene;
        scene.printerProfiles["CMYK"] = m_daemon.reachable(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");
        Instruments::SceneChart chart;
        chart.name = "fandeck-road";
        chart.colorSpace = "CMYK";
        // The leading 1, 0, 0 identify the patch and must agree with the "patch fandeck-road 1 0
        // 0" line written to .control below, as must the chart's name; otherwise the instrument
        // would not sit on this patch.
        chart.patches.push_back({ 1, 0, 0, { 10, 55, 40, 0 } });
        scene.placeChart(chart);
        EXPECT_TRUE(writeStoreFile("../../VirtualScene", Instruments::encodeScene(scene)));
        EXPECT_TRUE(writeStoreFile(".control", "patch fandeck-road 1 0 0\n"));
        Instruments::VirtualPrinter printer;
        Instruments::PatchReading reading;
        std::string error;
        // The same scene is measured here in the test process, so the expected colour comes from
        // the printer model and not from a constant that a changed profile would make stale.
        EXPECT_TRUE(printer.measure(
            scene, scene.charts.back(), scene.charts.back().patches[0], Instruments::Illumination::M2, reading, error))
            << error;
        const Instruments::Vec3 lab = Instruments::reflectanceLab(
            reading.reflectance, Instruments::ReflectanceIlluminant::D65, Instruments::ReflectanceObserver::TenDegree);
        return { lab[0], lab[1], lab[2] };
    }
    Reply upload(
        const std::string& sku, const std::string& name, const std::string& version, const Lab (&lab)[12] = kColours)
    {
        // The version travels twice, inside the colour file and as the VersionString argument. No
        // DeviceFileID is sent.
        const std::string file = fandeckFile(name, version, lab);
        return send("Upload",
            { { "FileType", "Fan deck" }, { "SKU", sku }, { "FileID", sku + "-id" }, { "VersionString", version },
                { "Description", name + " colours" }, { "Edition", "First" } },
            &file);
    }
};

TEST_F(Tk40FandeckRoadTest, UploadedFandeckIsListedSwitchedAndDeleted)
{
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    // The empty state is checked first, so that what the list and the preference show later can
    // only come from this upload.
    EXPECT_EQ(preferred(), "");
    EXPECT_TRUE(fandecks().empty());

    const Reply uploaded = upload("ABC123", "Harbour", "v 0.9 beta");
    ASSERT_TRUE(uploaded.received) << diagnostics();
    ASSERT_EQ(uploaded.code, 0) << uploaded.message << diagnostics();
    // The driver built the instrument's fandeck from the colour file and recorded it.
    const std::string image = readStoreFile("ABC123.fdk");
    // Only a lower bound, 36 bytes for twelve colours; the exact content is compared below with
    // what "Download" returns.
    EXPECT_GT(image.size(), 12u * 3u);
    EXPECT_FALSE(readStoreFile("Versions.dat").empty());
    // The built fandeck comes back as the instrument holds it.
    const Reply downloaded = send("Download", { { "filename", "ABC123.fdk" } });
    EXPECT_EQ(downloaded.code, 0) << downloaded.message;
    EXPECT_TRUE(downloaded.data == image) << downloaded.data.size() << " of " << image.size();

    std::vector<ListedFile> listed = fandecks();
    ASSERT_EQ(listed.size(), 1u);
    const ListedFile deck = listed[0];
    // The list shows a number picked out of the version text, not the text itself: "v 0.9 beta"
    // becomes "0.9".
    EXPECT_EQ(deck["VersionString"], "0.9");
    EXPECT_EQ(deck["SKU"], "ABC123");
    // The upload gave the SKU and a FileID but no DeviceFileID, so this name was taken from the
    // colour file. The fandeck commands below address the deck by it.
    EXPECT_EQ(deck["DeviceFileID"], "Harbour");
    EXPECT_EQ(deck["ByteLength"], std::to_string(image.size()));
    ASSERT_TRUE(deck.has("FileID"));
    const std::string id = deck["DeviceFileID"];

    // Disabling comes before enabling, so the deck is enabled again when it is made preferred. An
    // unknown name and a missing argument must both be refused.
    EXPECT_EQ(codeOf("DisableFandeck", { { "DeviceFileID", id } }), 0);
    EXPECT_EQ(codeOf("EnableFandeck", { { "DeviceFileID", id } }), 0);
    EXPECT_NE(codeOf("EnableFandeck", { { "DeviceFileID", "Nowhere" } }), 0);
    EXPECT_NE(codeOf("EnableFandeck"), 0);
    // Enabling a fandeck doesn't make it the preferred one; that takes its own command.
    EXPECT_EQ(preferred(), "");
    EXPECT_EQ(codeOf("SetPreferredFandeck", { { "DeviceFileID", id } }), 0);
    EXPECT_EQ(preferred(), id);

    EXPECT_EQ(codeOf("DeleteFile", { { "FileID", deck["FileID"] }, { "DeviceFileID", id } }), 0);
    EXPECT_TRUE(storeFiles(storeFolder()).count("ABC123.fdk") == 0);
    EXPECT_TRUE(fandecks().empty());
    // Deleting the preferred fandeck also clears the preference, which would otherwise name a deck
    // that is gone.
    EXPECT_EQ(preferred(), "");
    // The same deletion again has to fail, as the file no longer exists.
    EXPECT_NE(codeOf("DeleteFile", { { "FileID", deck["FileID"] }, { "DeviceFileID", id } }), 0);
}

TEST_F(Tk40FandeckRoadTest, MeasureMatchesAnUploadedColour)
{
    Lab colours[12];
    std::copy(std::begin(kColours), std::end(kColours), colours);
    const Lab patch = placeOnPrintedPatch();
    // Close to the patch, not on it.
    colours[6] = { patch.L + 0.4, patch.a - 0.3, patch.b + 0.2 };
    for (int i = 0; i < 12; ++i)
        if (i != 6) {
            const Lab& c = colours[i];
            // Guards the premise of the test: with the other eleven more than 5.0 away, the
            // seventh is the one clear match. If a new profile moves the patch near one of them,
            // this stops the test here and prints that colour's index, instead of a puzzling wrong
            // name later.
            ASSERT_GT(Instruments::deltaE2000({ patch.L, patch.a, patch.b }, { c.L, c.a, c.b }), 5.0) << i;
        }
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    ASSERT_EQ(upload("ABC123", "Harbour", "1.0", colours).code, 0) << diagnostics();

    const Reply reply = send("Measure");
    ASSERT_TRUE(reply.received) << diagnostics();
    ASSERT_EQ(reply.code, 0) << reply.message << diagnostics();
    const auto measurements = coloursOf(reply.measurements.get());
    ASSERT_FALSE(measurements.empty());
    // The match is the last entry of the first measurement, hence back(), and it is marked by the
    // space "ColorInfo".
    const Colour& info = measurements[0].back();
    EXPECT_EQ(info.space, "ColorInfo");
    EXPECT_EQ(info.attribute("ColorId"), "Harbour 7");
    // In a match DeviceFileID holds the stored file name, whereas the file list gives "Harbour"
    // under the same key.
    EXPECT_EQ(info.attribute("DeviceFileID"), "ABC123.fdk");
}

TEST_F(Tk40FandeckRoadTest, AFandeckThatDoesNotBuildLeavesNothing)
{
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    // Read before the upload, so the comparison at the end shows that the failed build gave back
    // any space it took.
    const std::string used = attribute("UsedDiskSpace");
    const std::string notCxf = "<CxF>twelve colours, honestly</CxF>";
    const Reply reply = send("Upload", { { "FileType", "Fandeck" }, { "SKU", "ABC123" } }, &notCxf);
    ASSERT_TRUE(reply.received);
    EXPECT_EQ(reply.code, 16);
    // The driver's own words reach the client.
    EXPECT_NE(reply.message.find("The fandeck could not be built"), std::string::npos) << reply.message;
    EXPECT_EQ(storeFiles(storeFolder()).count("ABC123.fdk"), 0u);
    EXPECT_TRUE(fandecks().empty());
    EXPECT_EQ(attribute("UsedDiskSpace"), used);
}

TEST_F(Tk40FandeckRoadTest, AColourFileDeclaringEntitiesIsRefusedByName)
{
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    const std::string used = attribute("UsedDiskSpace");
    // "MARK" is handed to withEntityBomb below and must therefore occur in the file; as the
    // fandeck's name it also starts each of the twelve colour names.
    const std::string good = fandeckFile("MARK", "1.0");
    for (const VelquorTest::EntityBomb& bomb : VelquorTest::entityBombs("cc:CxF")) {
        SCOPED_TRACE(bomb.what);
        const std::string file = VelquorTest::withEntityBomb(good, "MARK", bomb);
        const Reply reply = send("Upload",
            { { "FileType", "Fan deck" }, { "SKU", "ABC123" }, { "FileID", "ABC123-id" }, { "VersionString", "1.0" } },
            &file);
        ASSERT_TRUE(reply.received) << diagnostics();
        EXPECT_EQ(reply.code, 16);
        EXPECT_NE(reply.message.find("The fandeck could not be built"), std::string::npos) << reply.message;
        // The reply must quote the offending item of this particular row, so a build that fails
        // for some other reason doesn't pass.
        EXPECT_NE(
            reply.message.find("'" + std::string(bomb.item) + "'-Markup beyond the reader's bounds"), std::string::npos)
            << reply.message;
        EXPECT_EQ(storeFiles(storeFolder()).count("ABC123.fdk"), 0u);
    }
    EXPECT_TRUE(fandecks().empty());
    // Compared once after all rows: they share a SKU, and space left behind by any of them would
    // show here.
    EXPECT_EQ(attribute("UsedDiskSpace"), used);
}

TEST_F(Tk40FandeckRoadTest, VersionNumberOfEachFandeck)
{
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    struct Case {
        const char* sku;
        const char* name;
        const char* version;
        const char* listed;
    };
    // "0.0.1" is a version the list can't show as a number, so its entry stays in the list with an
    // empty VersionString.
    const Case cases[] = {
        { "ABC123", "Harbour", "v 0.9 beta", "0.9" },
        { "DEF456", "Meadow", "0.0.1", "" },
        { "GHI789", "Dune", "Version 2.10 (build 7)", "2.10" },
    };
    for (const Case& c : cases)
        ASSERT_EQ(upload(c.sku, c.name, c.version).code, 0) << c.sku << diagnostics();
    const std::vector<ListedFile> listed = fandecks();
    // With the counts equal and the three SKUs different, finding each SKU below proves a
    // one-to-one match without relying on the list's order.
    ASSERT_EQ(listed.size(), std::size(cases));
    for (const Case& c : cases) {
        bool found = false;
        for (const ListedFile& deck : listed) {
            if (deck["SKU"] != c.sku)
                continue;
            found = true;
            EXPECT_EQ(deck["DeviceFileID"], c.name);
            EXPECT_EQ(deck["VersionString"], c.listed) << c.sku;
        }
        EXPECT_TRUE(found) << c.sku;
    }
}

TEST_F(Tk40FandeckRoadTest, HiddenCleanRemovesEveryFandeckAndTheRecorderFile)
{
    ASSERT_TRUE(writeStoreFile("MeasurementRecorder.csv", "Index;L;a;b\n1;50;0;0\n"));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    ASSERT_EQ(upload("ABC123", "Harbour", "1.0").code, 0) << diagnostics();
    ASSERT_EQ(upload("DEF456", "Meadow", "1.1").code, 0);
    ASSERT_EQ(fandecks().size(), 2u);

    // In sync mode: refused, nothing deleted.
    ASSERT_EQ(codeOf("BeginSync"), 0);
    // Sync mode has its own refusal code, 15. EndSync must succeed before the second attempt, or
    // that one would be refused too.
    EXPECT_EQ(codeOf("HiddenClean"), 15);
    EXPECT_EQ(fandecks().size(), 2u);
    EXPECT_TRUE(storeFiles(storeFolder()).count("MeasurementRecorder.csv") == 1);
    ASSERT_EQ(codeOf("EndSync"), 0);

    EXPECT_EQ(codeOf("HiddenClean"), 0) << pluginLog();
    const std::set<std::string> left = storeFiles(storeFolder());
    EXPECT_EQ(left.count("ABC123.fdk") + left.count("DEF456.fdk") + left.count("MeasurementRecorder.csv"), 0u);
    EXPECT_TRUE(fandecks().empty());
    // A failed deletion logs a line with this prefix, as the next test shows, so none may appear
    // after a complete clean.
    EXPECT_EQ(occurrences(pluginLog(), "HiddenClean: "), 0u);
}

TEST_F(Tk40FandeckRoadTest, HiddenCleanAnswersAFailedDeletionAfterTryingEveryOne)
{
    // No recorder file: its deletion fails, and that is the answer; the fandecks still go.
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    ASSERT_EQ(upload("ABC123", "Harbour", "1.0").code, 0) << diagnostics();
    const Reply reply = send("HiddenClean");
    ASSERT_TRUE(reply.received);
    // The error code alone doesn't mean that nothing was deleted: the fandeck is gone although the
    // command reports a failure.
    EXPECT_NE(reply.code, 0);
    EXPECT_TRUE(storeFiles(storeFolder()).count("ABC123.fdk") == 0);
    EXPECT_TRUE(fandecks().empty());
    EXPECT_EQ(occurrences(pluginLog(), "HiddenClean: deleting MeasurementRecorder.csv failed"), 1u) << pluginLog();
}

} // namespace

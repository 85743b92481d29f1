// The monitor definition file reader on our own fixture and on malformed texts.
#include "Controllers.h"
#include "DdcTestRig.h"
#include "DefinitionFile.h"

using namespace meridel;

namespace {

// Uses EXPECT rather than ASSERT because a fatal assertion needs a function returning void. If the
// load fails, the parser is still returned and the caller's own checks fail after it.
CMDFParser fixture()
{
    CMDFParser parser;
    EXPECT_TRUE(parser.LoadFromFile(std::string(VELQUOR_TEST_DATA) + "/L2410_AC10A0C6.xml"));
    return parser;
}

} // namespace

TEST(DefinitionFile, TheFixtureGivesItsFields)
{
    const CMDFParser parser = fixture();
    // Lookups take the cursor by reference and move it on. It goes back to 0 before each new kind
    // of element, so the checks do not depend on the order of the elements in the file.
    size_t cursor = 0;
    int version = 0;
    EXPECT_EQ(parser.GetIntegerValue(cursor, "MDFFileVersion", &version), 2);
    EXPECT_EQ(version, 0x12);
    cursor = 0;
    std::string source;
    EXPECT_EQ(parser.GetStringValue(cursor, "MDFSource", source), 2);
    EXPECT_EQ(source, "Velquor test fixture");

    cursor = 0;
    CMDFParser::VCPInfoStruct vcp;
    ASSERT_EQ(parser.GetVCPCommand(cursor, vcp), 2);
    EXPECT_EQ(vcp.code, 0x10);
    EXPECT_EQ(vcp.stringName, "Brightness");
    EXPECT_EQ(vcp.minimum, 0);
    EXPECT_EQ(vcp.maximum, 100);
    // The cursor is deliberately not reset: this call continues behind the first block, and a
    // third finds none left and gives -3.
    ASSERT_EQ(parser.GetVCPCommand(cursor, vcp), 2) << "the second in file order, children in any order";
    // 16 is 0x10 again, so two entries for one control code are both handed out, neither merged
    // nor skipped.
    EXPECT_EQ(vcp.code, 16);
    EXPECT_EQ(vcp.minimum, 5);
    EXPECT_EQ(vcp.maximum, 255) << "Max defaults to 255";
    EXPECT_EQ(parser.GetVCPCommand(cursor, vcp), -3);

    cursor = 0;
    CMDFParser::VCPExInfoStruct ex;
    ASSERT_EQ(parser.GetVCPExCommand(cursor, ex), 2);
    EXPECT_EQ(ex.code, 0xF5);
    EXPECT_EQ(ex.controlType, 2);

    cursor = 0;
    // Rows are red, green, blue and white, columns x and y: [0][0] is red's x and [3][1] is
    // white's y.
    CMDFParser::Chromaticities chroma {};
    ASSERT_EQ(parser.GetChromaticityValues(cursor, chroma), 2);
    EXPECT_FLOAT_EQ(chroma[0][0], 0.640f);
    EXPECT_FLOAT_EQ(chroma[3][1], 0.3290f);

    cursor = 0;
    MAX_GAIN_BIAS_DATA gains;
    ASSERT_EQ(parser.GetColorPresetInfo(cursor, gains), 2);
    EXPECT_EQ(gains.values[0], 0x0B);
    EXPECT_EQ(gains.values[1], 255);
    EXPECT_EQ(gains.values[5], 240);
    EXPECT_EQ(gains.values[9], 250);
    EXPECT_EQ(gains.values[16], 128);
}

TEST(DefinitionFile, ItsOffsetAndMappingActOnTheWire)
{
    meridel::testing::DdcRig rig;
    rig.monitor->features[0x13] = { 0, 100, 20, true, 1 };
    const CMDFParser parser = fixture();
    CMacDDCCIController controller;
    controller.SetBusPath(rig.busPath());
    VESAMonitorContext context;
    ASSERT_TRUE(controller.OpenDevice(context, 0));
    size_t cursor = 0;
    int command = 0, offset = 0, oldControl = 0, newControl = 0;
    ASSERT_EQ(parser.GetDDCCommandOffset(cursor, &command, &offset), 2);
    cursor = 0;
    ASSERT_EQ(parser.GetDDCMapping(cursor, &oldControl, &newControl), 2);
    // Parsing alone changes nothing on the bus; the values read from the file take effect once
    // they are handed to the controller.
    controller.SetDMCOffset(command, static_cast<int16_t>(offset));
    controller.SetMappedControl(oldControl, newControl);
    ASSERT_EQ(controller.SetVCPFeature(context, 0x10, 60), 0);
    // Offset and mapping act together: 60 asked of control 0x10 arrives as 50 at control 0x13.
    EXPECT_EQ(rig.monitor->writes.back(), std::make_pair(0x13, 50));
    EXPECT_EQ(rig.monitor->features[0x13].current, 50);
    EXPECT_EQ(rig.monitor->features[0x10].current, 75) << "brightness itself untouched";
}

TEST(DefinitionFile, MalformedTexts)
{
    struct Case {
        const char* what;
        std::string text;
        int status;
    };
    // The expected -3 is also what the fixture test gets when no block is left, so a caller cannot
    // tell a malformed block from a missing one by the status.
    const Case cases[] = {
        { "a tag with a trailing blank does not match", "<VCP ><stringName>a</stringName><code>1</code></VCP >", -3 },
        { "never closed", "<VCP><stringName>a</stringName><code>1</code>", -3 },
        { "required code missing", "<VCP><stringName>a</stringName></VCP>", -3 },
        { "a token over 256 characters", "<VCP><stringName>" + std::string(300, 'n') + "</stringName><code>1</code></VCP>", -3 },
        { "empty", "", -3 },
    };
    for (const Case& c : cases) {
        CMDFParser parser;
        parser.setText(c.text);
        size_t cursor = 0;
        CMDFParser::VCPInfoStruct vcp;
        EXPECT_EQ(parser.GetVCPCommand(cursor, vcp), c.status) << c.what;
    }
    // Without a White block the call fails, yet the rows already read stay in the output, so a
    // negative status does not mean the array is untouched.
    CMDFParser noWhite;
    noWhite.setText("<Chromaticity><Color>Red</Color><x>0.6</x><y>0.3</y></Chromaticity>"
                    "<Chromaticity><Color>Green</Color><x>0.3</x><y>0.6</y></Chromaticity>"
                    "<Chromaticity><Color>Blue</Color><x>0.15</x><y>0.06</y></Chromaticity>");
    size_t cursor = 0;
    CMDFParser::Chromaticities chroma {};
    EXPECT_LT(noWhite.GetChromaticityValues(cursor, chroma), 0);
    EXPECT_FLOAT_EQ(chroma[2][0], 0.15f) << "the three colours were stored";

    CMDFParser numbers;
    numbers.setText("<a>0x10</a><b>16</b>");
    // The two statuses are not checked; starting from 0 makes a failed lookup show up as a wrong
    // value below. The cursor left behind <a> is where the search for <b> starts.
    int a = 0, b = 0;
    cursor = 0;
    numbers.GetIntegerValue(cursor, "a", &a);
    numbers.GetIntegerValue(cursor, "b", &b);
    EXPECT_EQ(a, 16);
    EXPECT_EQ(b, 16);
}

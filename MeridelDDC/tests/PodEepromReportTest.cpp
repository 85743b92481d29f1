// The EEPROM report of simulated pods: every field as a person reads it, against a golden file,
// and where the type and capabilities put the values.
#include "PodEepromReport.h"
#include "PodRig.h"
#include "QipFrame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

using namespace meridel;
using podtest::PodRig;

namespace {

// Dates are shown in local time: the golden file is written for UTC.
struct UtcZone {
    // Copies the old value before setenv, which may invalidate the pointer from getenv. tzset
    // makes the C library take up the new zone, since localtime_r is not required to reread TZ by
    // itself.
    UtcZone()
    {
        if (const char* tz = std::getenv("TZ"))
            saved = tz, had = true;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ~UtcZone()
    {
        if (had)
            ::setenv("TZ", saved.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    std::string saved;
    // Tells an unset TZ from an empty one, so the destructor can remove the variable instead of
    // setting it to empty text.
    bool had = false;
};

std::string name(const char* n)
{
    // A full four-byte name has no terminating zero, so the length is capped at 4; a shorter name
    // ends at its zero.
    return std::string(n, strnlen(n, 4));
}

std::string matrix(const double m[9])
{
    std::ostringstream out;
    // The classic locale keeps the decimal point whatever the global locale is. The default six
    // significant digits also hide float noise: 0.1f widened to double prints as 0.1.
    out.imbue(std::locale::classic());
    for (int i = 0; i < 9; ++i)
        out << (i ? " " : "") << m[i];
    return out.str();
}

// Builds the text that is compared with the golden file character for character, so a changed
// label, order or number format here needs the same change in that file.
std::string printed(const pod::PodEEPROMReport& r)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "Serial number: " << r.serialNumber << '\n'
        << "Pod id: " << int(r.podId) << '\n'
        << "Structure version: " << r.structureVersion << '\n'
        << "Tick seconds: " << r.tickSeconds << '\n'
        << "Integration tick seconds: " << r.integrationTickSeconds << '\n'
        << "Reference scale: " << r.referenceScale << '\n'
        << "Reference integration: " << r.refIntegration[0] << ' ' << r.refIntegration[1] << ' ' << r.refIntegration[2] << '\n'
        << "Dark signal: " << r.darkSignal[0] << ' ' << r.darkSignal[1] << ' ' << r.darkSignal[2] << '\n'
        << "Calibration 0: " << name(r.calName0) << ", " << r.calDate0Text << ", " << matrix(r.calMatrix0) << '\n'
        << "Calibration 1: " << name(r.calName1) << ", " << r.calDate1Text << ", " << matrix(r.calMatrix1) << '\n'
        << "Calibration 2: " << name(r.calName2) << ", " << r.calDate2Text << ", " << matrix(r.calMatrix2) << '\n'
        << "Calibration 3: " << name(r.calName3) << ", " << r.calDate3Text << ", " << matrix(r.calMatrix3) << '\n';
    return out.str();
}

std::shared_ptr<sim::SimulatedColorimeterPod> namedPod(PodRig& rig)
{
    auto chip = rig.attach("5.05");
    const float m[9] = { 0.5f, 0.25f, 0.125f, 1, 2, 3, 4, 5, 6 };
    chip->program(123456, 'A', 32, m);
    chip->putFloat(94, 3.3333333e-7f);
    chip->putFloat(103, 0.5f);
    const char* names[4] = { "USR1", "FACT", "USR2", "USR3" };
    // Each name slot is four bytes without a terminator; the one at 144 is read back as calName1.
    const unsigned at[4] = { 144, 148, 204, 248 };
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            chip->eeprom[at[i] + k] = static_cast<uint8_t>(names[i][k]);
    // Nine four-byte floats take 36 bytes: 168 to 203 and 212 to 247. With the names at 204 and
    // 248 and the longs at 208 and 252 they fill the area up to byte 255 without overlap.
    for (unsigned i = 0; i < 9; ++i) {
        chip->putFloat(168 + 4 * i, 0.1f * i);
        chip->putFloat(212 + 4 * i, 0.2f * i);
    }
    chip->putLong(50, 1700000000);
    chip->putLong(90, 1600000000);
    chip->putLong(208, 1750000000);
    chip->putLong(252, 0xFFFFFFFF);
    return chip;
}

} // namespace

TEST(PodEepromReport, EveryFieldMatchesTheGoldenFile)
{
    UtcZone utc;
    PodRig rig;
    auto chip = namedPod(rig);
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    // Capability 8 brings in calibrations 2 and 3; without it those parts of the report would keep
    // their zeros and the text would differ.
    ASSERT_EQ(pod::qipSupportsFunction_M(&block, 8), 1);
    pod::PodEEPROMReport report {};
    ASSERT_EQ(pod::ChromaReadEEPROMStruct_M(&block, &report), 0);
    const std::string shown = printed(report);

    std::ifstream golden(std::string(VELQUOR_TEST_DATA) + "/pod-eeprom-report.txt");
    ASSERT_TRUE(golden.good());
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(shown, expected.str());

    // The raw copy decodes to the same report.
    uint8_t raw[pod::kRawEepromSize];
    // Copies the chip's whole EEPROM, so raw must be at least that large.
    std::copy(chip->eeprom.begin(), chip->eeprom.end(), raw);
    pod::PodEEPROMReport parsed {};
    ASSERT_EQ(pod::ChromaParseExtendedEEPROMStruct_M(&block, raw, &parsed), 0);
    EXPECT_EQ(printed(parsed), shown);

    // The extended memory belongs to types 10 to 12: the base fields are filled first.
    pod::PodEEPROMReport extended {};
    // A report that comes back with kPodNotSupported is therefore partly filled, not empty.
    EXPECT_EQ(pod::ChromaReadExtendedEEPROMStruct_M(&block, &extended), pod::kPodNotSupported);
    EXPECT_EQ(extended.serialNumber, 123456u);
    pod::qipCloseCalibrator_M(&block);
}

TEST(PodEepromReport, TypeAndCapabilityDecideWhereValuesGo)
{
    struct Case {
        const char* version;
        uint16_t structure;
        bool darkInRegisters;
        bool names;
    } cases[] = {
        { "3.10", 13, true, false },
        { "6.05", 13, false, false },
        { "5.05", 31, false, false },
        { "5.05", 32, false, true },
    };
    // 3.10 is the row with dark values in registers, and structure versions 31 and 32 stand on
    // either side of the point from which names are read.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " v" + std::to_string(c.structure));
        PodRig rig;
        auto chip = rig.attach(c.version);
        chip->program(9, 'A', c.structure);
        // 0x3FC00000 is the bit pattern of 1.5f, so the same four bytes read as an integer
        // register or as a dark signal of 1.5, and the result shows which way was taken.
        chip->putLong(103, 0x3FC00000);
        std::memcpy(&chip->eeprom[144], "NAME", 4);
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
        pod::PodEEPROMReport report {};
        // The z characters here and the 42 below survive only if the read leaves those fields
        // alone.
        std::memset(report.calName1, 'z', sizeof report.calName1);
        report.calMatrix2[0] = 42;
        ASSERT_EQ(pod::ChromaReadEEPROMStruct_M(&block, &report), 0);
        EXPECT_EQ(report.darkRegister[0], c.darkInRegisters ? 0x3FC00000u : 0u);
        EXPECT_EQ(report.darkSignal[0], c.darkInRegisters ? 0.0 : 1.5);
        EXPECT_EQ(name(report.calName1), c.names ? "NAME" : "zzzz");
        // Compares two truth values: 42 must still be there exactly when the row expects no names.
        EXPECT_EQ(report.calMatrix2[0] == 42, !c.names) << "without capability 8 calibrations 2 and 3 stay untouched";
        pod::qipCloseCalibrator_M(&block);
    }
}

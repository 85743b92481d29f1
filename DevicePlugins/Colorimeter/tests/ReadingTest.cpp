// What the colorimeter plug-ins make of a driver reading, one row a case.
#include <gtest/gtest.h>

#include "DevicePlugins/Colorimeter/ColorimeterDriver.h"

namespace {

struct ReadingCase {
    const char* what;
    const char* mode;
    // The brightness comes first here, as representationsFor takes it, while the expected "yxY"
    // values run the other way: y, x, then Y.
    double Y, x, y;
    bool valid;
    // For Emissive, X = x * Y / y and Z = (1 - x - y) * Y / y: 0.3127 * 10 / 0.329 gives 9.5046
    // and 0.3583 * 10 / 0.329 gives 10.8906.
    std::vector<colorimeter::Representation> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const ReadingCase& c, std::ostream* out)
{
    *out << c.what;
}

class ReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadingTest, GivesItsRepresentations)
{
    const ReadingCase& c = GetParam();
    std::vector<colorimeter::Representation> out;
    EXPECT_EQ(colorimeter::representationsFor(c.mode, c.Y, c.x, c.y, out), c.valid);
    // Sizes are asserted, not just expected, because the loops below index both vectors by the
    // length of the first.
    ASSERT_EQ(out.size(), c.expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].space, c.expected[i].space);
        ASSERT_EQ(out[i].values.size(), c.expected[i].values.size());
        for (size_t v = 0; v < out[i].values.size(); ++v)
            EXPECT_NEAR(out[i].values[v], c.expected[i].values[v], 5e-5) << out[i].space << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Readings, ReadingTest,
    ::testing::Values(
        ReadingCase { "D65 white of 10 cd/m2", "Emissive", 10, 0.3127, 0.329, true,
            { { "yxY", { 0.329, 0.3127, 10 } }, { "XYZ", { 9.5046, 10, 10.8906 } } } },
        ReadingCase { "ambient light", "Ambient", 250, 0.3457, 0.3585, true,
            { { "yxY", { 0.3585, 0.3457, 250 } }, { "LUX", { 250 } } } },
        ReadingCase { "unknown mode", "Unknown", 10, 0.3, 0.3, true, {} },
        ReadingCase { "no light", "Emissive", 0, 0, 0, false, {} },
        ReadingCase { "negative y", "Emissive", 1, 0.3, -0.1, false, {} }),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a case name, so "ambient
        // light" becomes "ambient_light". Two rows whose names differ only in punctuation would
        // collide.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "EngineTestSupport.h"

namespace {

using ColorDataTest = EngineTest;

std::vector<unsigned char> bytesOf(ZVColorRef color)
{
    KLStatus st = -1;
    std::vector<unsigned char> bytes(ZVColorWriteData(color, nullptr, 0, &st));
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(ZVColorWriteData(color, bytes.data(), bytes.size(), &st), bytes.size());
    EXPECT_EQ(st, KL_SUCCESS);
    return bytes;
}

void putU32(std::vector<unsigned char>& bytes, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

void putDouble(std::vector<unsigned char>& bytes, size_t at, double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i)
        bytes[at + i] = static_cast<unsigned char>(bits >> (8 * i));
}

TEST_F(ColorDataTest, WrittenColoursReadBackWithSpaceCoordinatesRangeAndWhite)
{
    std::vector<double> spectrum(31);
    for (size_t i = 0; i < spectrum.size(); ++i)
        spectrum[i] = 0.02 * double(i);
    struct Case {
        std::vector<double> coords;
        ZVColorSpace space;
    };
    const Case cases[] = {
        { { 50.5, -10.25, 20 }, kZVColorSpaceLab },
        { { 255, 128, 0 }, kZVColorSpaceRGB },
        { { 1, 2, 3, 4, 5, 6, 7 }, kZVColorSpace7Color },
        { {}, kZVColorSpaceXYZ },
        { spectrum, kZVColorSpaceSpectral },
        { {}, kZVColorSpaceSpectral },
    };
    for (const Case& c : cases) {
        Color color = makeColor(c.coords, c.space);
        const double white[3] = { 96.42, 100, 82.49 };
        KLStatus st = -1;
        if (c.space == kZVColorSpaceRGB) {
            ZVColorSetWhitePoint(color.get(), white, &st);
            ZVColorSetEmmisive(color.get(), true, &st);
        }
        const std::vector<unsigned char> bytes = bytesOf(color.get());
        EXPECT_EQ(bytes.size(), kZVColorDataHeaderSize + 8 * c.coords.size());
        Color back(ZVColorCreateWithData(bytes.data(), bytes.size(), &st));
        ASSERT_EQ(st, KL_SUCCESS) << c.space;
        EXPECT_EQ(ZVColorGetColorSpace(back.get(), &st), c.space);
        EXPECT_EQ(coordsOf(back.get()), c.coords);
        // What was read writes the same bytes again: range, white point and emissive flag came along.
        EXPECT_EQ(bytesOf(back.get()), bytes) << c.space;
        if (c.space == kZVColorSpaceSpectral && !c.coords.empty()) {
            double first = 0, last = 0, interval = 0;
            ZVColorGetSpectralParams(back.get(), &first, &last, &interval, &st);
            EXPECT_EQ(first, 400);
            EXPECT_EQ(last, 700);
            EXPECT_EQ(interval, 10);
        }
    }
}

TEST_F(ColorDataTest, ShortOversizedOrInconsistentBytesAreRefused)
{
    Color lab = makeColor({ 50, 10, -10 }, kZVColorSpaceLab);
    const std::vector<unsigned char> good = bytesOf(lab.get());
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> change;
        KLStatus expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { "empty", [](auto& b) { b.clear(); }, KL_BAD_VALUE },
        { "header cut", [](auto& b) { b.resize(63); }, KL_BAD_VALUE },
        { "coordinate cut", [](auto& b) { b.pop_back(); }, KL_BAD_VALUE },
        { "trailing byte", [](auto& b) { b.push_back(0); }, KL_BAD_VALUE },
        { "magic", [](auto& b) { b[0] = 'X'; }, KL_BAD_VALUE },
        { "version", [](auto& b) { putU32(b, 4, 2); }, KL_BAD_VALUE },
        { "unknown flag", [](auto& b) { putU32(b, 12, 4); }, KL_BAD_VALUE },
        { "reserved", [](auto& b) { putU32(b, 20, 1); }, KL_BAD_VALUE },
        { "unknown space", [](auto& b) { putU32(b, 8, 2); }, KL_COLORSPACE_NOTSUPPORTED },
        { "negative space", [](auto& b) { putU32(b, 8, 0xFFFFFFFFu); }, KL_COLORSPACE_NOTSUPPORTED },
        { "count against the space", [](auto& b) { putU32(b, 16, 4); }, KL_NUM_COORDS_MISMATCH },
        { "count beyond the limit",
            [](auto& b) {
                putU32(b, 8, kZVColorSpaceSpectral);
                putU32(b, 16, kZVColorDataMaxCoordinates + 1);
            },
            KL_NUM_COORDS_MISMATCH },
        { "count of all ones",
            [](auto& b) {
                putU32(b, 8, kZVColorSpaceSpectral);
                putU32(b, 16, 0xFFFFFFFFu);
            },
            KL_NUM_COORDS_MISMATCH },
        { "count beyond the bytes",
            [](auto& b) {
                putU32(b, 8, kZVColorSpaceSpectral);
                putU32(b, 16, 36);
                putDouble(b, 32, 10);
            },
            KL_BAD_VALUE },
        { "spectral step 0",
            [](auto& b) {
                putU32(b, 8, kZVColorSpaceSpectral);
                putDouble(b, 32, 0);
            },
            KL_SPECTRAL_PARAMS_MISMATCH },
        { "coordinate not a number", [nan](auto& b) { putDouble(b, 64, nan); }, KL_BAD_VALUE },
        { "white not a number",
            [nan](auto& b) {
                putU32(b, 12, 2);
                putDouble(b, 48, nan);
            },
            KL_BAD_VALUE },
        // Bytes the writer would not write back: a white point without its flag, a range without
        // spectral coordinates.
        { "white without its flag", [](auto& b) { b[61] = 0xFF; }, KL_BAD_VALUE },
        { "range of a Lab colour", [](auto& b) { putDouble(b, 24, 380); }, KL_BAD_VALUE },
        { "step of a Lab colour", [](auto& b) { putDouble(b, 32, -0.0); }, KL_BAD_VALUE },
        { "range of an empty spectrum",
            [](auto& b) {
                putU32(b, 8, kZVColorSpaceSpectral);
                putU32(b, 16, 0);
                b.resize(kZVColorDataHeaderSize);
                putDouble(b, 32, 10);
            },
            KL_BAD_VALUE },
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good;
        c.change(bytes);
        // An exact-size heap copy, so a read past the end shows under the sanitizer.
        std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size() + 1]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        KLStatus st = KL_SUCCESS;
        EXPECT_EQ(ZVColorCreateWithData(exact.get(), bytes.size(), &st), nullptr) << c.what;
        EXPECT_EQ(st, c.expected) << c.what;
    }
    KLStatus st = KL_SUCCESS;
    EXPECT_EQ(ZVColorCreateWithData(nullptr, 64, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_PTR);
}

TEST_F(ColorDataTest, WriterWritesNothingIntoTooLittleRoomAndBothCallsTakeInjectedFailures)
{
    Color lab = makeColor({ 50, 10, -10 }, kZVColorSpaceLab);
    std::vector<unsigned char> room(40, 0xAB);
    KLStatus st = -1;
    EXPECT_EQ(ZVColorWriteData(lab.get(), room.data(), room.size(), &st), 88u);
    EXPECT_EQ(st, KL_BUFFER_TOO_SMALL);
    EXPECT_EQ(room, std::vector<unsigned char>(40, 0xAB));
    EXPECT_EQ(ZVColorWriteData(nullptr, nullptr, 0, &st), 0u);
    EXPECT_EQ(st, KL_INVALID_HANDLE);

    const std::vector<unsigned char> bytes = bytesOf(lab.get());
    KLTestFailNextCall("ZVColorCreateWithData", KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(ZVColorCreateWithData(bytes.data(), bytes.size(), &st), nullptr);
    EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
    KLTestFailNextCall("ZVColorWriteData", KL_FAILURE);
    EXPECT_EQ(ZVColorWriteData(lab.get(), nullptr, 0, &st), 0u);
    EXPECT_EQ(st, KL_FAILURE);
    Color again(ZVColorCreateWithData(bytes.data(), bytes.size(), &st));
    EXPECT_EQ(st, KL_SUCCESS);
}

} // namespace

// Draws the display profile step's preview images at build time: small 8-bit RGB TIFFs, each with
// an embedded sRGB profile, so the before/after preview has something to convert.
#include <lcms2.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kWidth = 480;
constexpr std::uint32_t kHeight = 320;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b; // 0 to 1
};

using Painter = std::function<Rgb(double x, double y)>; // x, y from 0 to 1

// Clamping comes before the cast, so a value out of range cannot wrap: 1.2 gives 255, not a small
// number. Rounding takes 0.5, which is 127.5, to 128.
std::uint8_t byte(double v)
{
    return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// Converts hue, saturation and value to RGB, with the hue in turns: 0 and 1 are both red. It must
// not be negative, as fmod keeps the sign. For h 0.25 with s and v at 1, hp is 1.5, c is 1 and x
// is 0.5, which gives { 0.5, 1, 0 }.
Rgb hue(double h, double s, double v)
{
    const double c = v * s;
    const double hp = std::fmod(h, 1.0) * 6.0;
    const double x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0));
    Rgb out { 0, 0, 0 };
    if (hp < 1)
        out = { c, x, 0 };
    else if (hp < 2)
        out = { x, c, 0 };
    else if (hp < 3)
        out = { 0, c, x };
    else if (hp < 4)
        out = { 0, x, c };
    else if (hp < 5)
        out = { x, 0, c };
    else
        out = { c, 0, x };
    // Lifts the channels so that the largest equals v: with s 0.5 and v 0.95, c and m are both
    // 0.475 and the channels run from 0.475 to 0.95.
    const double m = v - c;
    return { out.r + m, out.g + m, out.b + m };
}

// Red, green, blue and grey ramps, one band each.
Rgb gradients(double x, double y)
{
    // For y of 0.3 the product is 1.2, so band 1, green. The minimum keeps y of exactly 1 in the
    // last band.
    const int band = std::min(3, int(y * 4));
    switch (band) {
    case 0:
        return { x, 0, 0 };
    case 1:
        return { 0, x, 0 };
    case 2:
        return { 0, 0, x };
    default:
        return { x, x, x };
    }
}

// Hue around, saturation outwards, on a mid grey.
Rgb hueWheel(double x, double y)
{
    // The image is 1.5 times as wide as high, so dx is scaled by that to make the wheel a circle.
    // At x 0.7 and y 0.5, dx is 0.3 and the radius 0.3 / 0.45, about two thirds of the way out.
    const double dx = (x - 0.5) * double(kWidth) / double(kHeight);
    const double dy = y - 0.5;
    const double radius = std::sqrt(dx * dx + dy * dy) / 0.45;
    if (radius > 1.0)
        return { 0.5, 0.5, 0.5 };
    // Brings the range from minus pi to pi to 0 to 1. The right side gives 0.5, cyan; the left
    // side is where the ends meet, and no seam shows because hue treats 0 and 1 alike.
    const double angle = (std::atan2(dy, dx) + kPi) / (2.0 * kPi);
    return hue(angle, radius, 1.0);
}

// Six by four patches: hues in two rows, a grey scale and skin, sky and foliage tones.
Rgb patches(double x, double y)
{
    static const Rgb kTones[6] = {
        { 0.45, 0.32, 0.26 },
        { 0.76, 0.58, 0.50 },
        { 0.38, 0.48, 0.61 },
        { 0.35, 0.42, 0.26 },
        { 0.51, 0.50, 0.69 },
        { 0.40, 0.74, 0.67 },
    };
    const int column = std::min(5, int(x * 6));
    const int row = std::min(3, int(y * 4));
    // A thin dark frame between the patches.
    const double fx = x * 6 - column;
    const double fy = y * 4 - row;
    // A patch is 80 by 80 pixels, so the frame takes 3 pixels at its left and right edges and 4 at
    // its top and bottom.
    if (fx < 0.04 || fx > 0.96 || fy < 0.05 || fy > 0.95)
        return { 0.1, 0.1, 0.1 };
    switch (row) {
    case 0:
        return kTones[column];
    case 1:
        return hue(column / 6.0, 0.85, 0.85);
    case 2:
        // One twelfth is half the step between columns, so these hues fall midway between those of
        // the row above.
        return hue(column / 6.0 + 1.0 / 12.0, 0.5, 0.95);
    default: {
        // Runs from 0.95 in the first column down to 0.05 in the last, in steps of 0.18.
        const double v = 0.05 + 0.9 * (5 - column) / 5.0;
        return { v, v, v };
    }
    }
}

bool writeImage(const std::string& path, const Painter& paint, const std::vector<std::uint8_t>& profile)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
    // TIFFSetField takes variable arguments, so the compiler cannot convert a value to the type a
    // tag expects; the casts state it. The tags must be set before the first row is written.
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(8));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(3));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, std::uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(t, TIFFTAG_COMPRESSION, std::uint16_t(COMPRESSION_LZW));
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::uint32_t(16));
    TIFFSetField(t, TIFFTAG_ICCPROFILE, std::uint32_t(profile.size()), profile.data());
    std::vector<std::uint8_t> row(std::size_t(kWidth) * 3);
    bool ok = true;
    for (std::uint32_t y = 0; y < kHeight && ok; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            // Samples the centre of the pixel, so the coordinates stay strictly between 0 and 1.
            const Rgb c = paint((x + 0.5) / kWidth, (y + 0.5) / kHeight);
            row[x * 3] = byte(c.r);
            row[x * 3 + 1] = byte(c.g);
            row[x * 3 + 2] = byte(c.b);
        }
        // Rows go in order from the top, as compressed strips need. A failed row ends the loop,
        // and the file is still closed below.
        ok = TIFFWriteScanline(t, row.data(), y, 0) == 1;
    }
    TIFFClose(t);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    std::vector<std::uint8_t> profile;
    // The first call has no buffer and only reports the size; the second, after the resize, fills
    // the memory.
    if (!srgb || !cmsSaveProfileToMem(srgb, nullptr, &size) || size == 0) {
        std::fprintf(stderr, "LittleCMS made no sRGB profile\n");
        return 1;
    }
    profile.resize(size);
    cmsSaveProfileToMem(srgb, profile.data(), &size);
    cmsCloseProfile(srgb);

    const struct {
        const char* name;
        Painter paint;
    } images[] = {
        { "Gradients.tif", gradients },
        { "Hue Wheel.tif", hueWheel },
        { "Patches.tif", patches },
    };
    for (const auto& image : images) {
        const std::string path = folder + "/" + image.name;
        // The first image that fails ends the run with code 1, so a build step can notice it;
        // wrong arguments give 2.
        if (!writeImage(path, image.paint, profile)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

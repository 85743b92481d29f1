/*
 * Converts a Lab point through XYZ to gamma-encoded sRGB and clips colours outside the screen's
 * range.
 */
#include "GamutColor.h"

#include <algorithm>
#include <cmath>

void labToDisplayRgb(float L, float a, float b, double& red, double& green, double& blue)
{
    const float fy = (L + 16.0f) / 116.0f;
    const float fx = a / 500.0f + fy;
    const float fz = fy - b / 200.0f;
    auto inverse = [](float t) {
        // At L = 0, t is 16/116 and the linear branch gives 0, hence black.
        const float cube = t * t * t;
        return cube > 0.008856f ? cube : (t - 16.0f / 116.0f) / 7.787f;
    };
    const float X = 0.95047f * inverse(fx), Y = inverse(fy), Z = 1.08883f * inverse(fz);
    float rgb[3] = { 3.2406f * X - 1.5372f * Y - 0.4986f * Z, -0.9689f * X + 1.8758f * Y + 0.0415f * Z,
        0.0557f * X - 0.2040f * Y + 1.0570f * Z };
    for (float& c : rgb) {
        // Clipping first bounds the result: L = 100 with a = b = 0 gives about 255 per channel.
        c = std::min(std::max(c, 0.0f), 1.0f);
        c = c > 0.0031308f ? 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f : 12.92f * c;
    }
    red = double(rgb[0]) * 255.0;
    green = double(rgb[1]) * 255.0;
    blue = double(rgb[2]) * 255.0;
}

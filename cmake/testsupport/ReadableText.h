// Whether a text can be read in a picture of it: the relative luminance and contrast ratio of two
// colours, the face of an area (its most frequent colour) and the colour of the text standing on it.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QtGlobal>

#include <cmath>

namespace ReadableText {

inline double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double relativeLuminance(QRgb color)
{
    return 0.2126 * channel(qRed(color)) + 0.7152 * channel(qGreen(color)) + 0.0722 * channel(qBlue(color));
}

inline double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The colour most pixels of an area have: a face, under the few pixels of its text.
inline QRgb mostFrequent(const QImage& picture, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

// A text's colour: among an area's pixels the one farthest in luminance from the face (the glyphs'
// cores; their smoothed edges lie between).
inline QRgb textColor(const QImage& picture, const QRect& area, QRgb face)
{
    const double faceLuminance = relativeLuminance(face);
    QRgb text = face;
    double farthest = -1;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y) | 0xff000000u;
            const double distance = std::abs(relativeLuminance(pixel) - faceLuminance);
            if (distance > farthest) {
                farthest = distance;
                text = pixel;
            }
        }
    }
    return text;
}

} // namespace ReadableText

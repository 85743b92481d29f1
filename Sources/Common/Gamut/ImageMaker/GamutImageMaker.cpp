// Draws the pictures of the gamut viewer and the chromaticity diagram at build time: the a*b*
// disc texture, the xy and u'v' diagrams with the spectral locus, and the two marker reticles.
//
// GamutImageMaker <folder> <name>... writes <folder>/<name>.png for each name it knows.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <functional>

#include "GamutColor.h"
#include "SpectralData.h"

namespace {

// The spectral locus as chromaticities, 380..700 nm.
QVector<QPointF> locusXy()
{
    // Each row holds the three observer sums for one wavelength, at first + i * step nm.
    const auto& cmf = kaleon::data::cie1931Observer();
    QVector<QPointF> points;
    for (int i = 0; i < cmf.count; ++i) {
        const int nm = cmf.first + i * cmf.step;
        if (nm < 380 || nm > 700)
            continue;
        const double* r = cmf.rows[i];
        const double sum = r[0] + r[1] + r[2];
        // A row that sums to zero has no chromaticity, and dividing by it would put NaN points
        // into the outline.
        if (sum > 0)
            points.append(QPointF(r[0] / sum, r[1] / sum));
    }
    return points;
}

// The CIE 1976 u'v' projection. White at xy (0.3127, 0.3290) gives d = 6.3226 and so u'v' (0.198,
// 0.468). With x up to 1 and y from 0 up, d stays at 1 or more.
QPointF toUv(const QPointF& xy)
{
    const double d = -2 * xy.x() + 12 * xy.y() + 3;
    return QPointF(4 * xy.x() / d, 9 * xy.y() / d);
}

// The colour of chromaticity (x, y) at a comfortable lightness, for the filled locus.
QColor chromaticityColour(double x, double y)
{
    // The next line divides by y, so the bottom edge of the diagram is cut off here.
    if (y <= 1e-6)
        return Qt::black;
    // Y is fixed at 1, which is why the middle matrix coefficients below stand without a factor.
    const double X = x / y, Z = (1 - x - y) / y;
    double r = 3.2406 * X - 1.5372 - 0.4986 * Z;
    double g = -0.9689 * X + 1.8758 + 0.0415 * Z;
    double b = 0.0557 * X - 0.2040 + 1.0570 * Z;
    // The largest channel is scaled to 1, so every hue comes out as bright as it can. The 1e-6
    // keeps the divisor positive.
    const double m = std::max({ r, g, b, 1e-6 });
    auto encode = [&](double c) {
        // Colours outside sRGB have a negative channel, which is cut to 0 here.
        c = std::clamp(c / m, 0.0, 1.0);
        c = c > 0.0031308 ? 1.055 * std::pow(c, 1 / 2.4) - 0.055 : 12.92 * c;
        // The cast truncates: linear 0.5 encodes to 187.5 and is stored as 187.
        return int(c * 255);
    };
    return QColor(encode(r), encode(g), encode(b));
}

// A diagram: the locus filled pixel by pixel, its outline, and the axes with tenth ticks.
QImage diagram(int w, int h, const std::function<QPointF(QPointF)>& toPixel,
    const std::function<QPointF(QPointF)>& fromPixel, const QVector<QPointF>& locus, double axisMax)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(40, 40, 40));
    QPolygonF outline;
    for (const QPointF& p : locus)
        outline << toPixel(p);
    // Joining the last point to the first draws the straight purple edge. The locus must hold at
    // least one point.
    outline << outline.first();
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            if (outline.containsPoint(QPointF(px + 0.5, py + 0.5), Qt::OddEvenFill)) {
                // Sampled at the pixel centre. fromPixel has to return xy whatever plane toPixel
                // draws in, because the colour is worked out from xy.
                const QPointF c = fromPixel(QPointF(px + 0.5, py + 0.5));
                const QPointF xy = c;
                image.setPixelColor(px, py, chromaticityColour(xy.x(), xy.y()));
            }
    // Painting starts after the fill so that the outline and axes lie on top of it.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(230, 230, 230), 1.5));
    painter.drawPolygon(outline);
    painter.setPen(QPen(QColor(170, 170, 170), 1));
    const QPointF origin = toPixel(QPointF(0, 0));
    painter.drawLine(origin, toPixel(QPointF(axisMax, 0)));
    painter.drawLine(origin, toPixel(QPointF(0, axisMax)));
    // The 1e-9 saves the last tick: 6 * 0.1 is slightly more than 0.6 in doubles.
    for (int i = 1; i * 0.1 <= axisMax + 1e-9; ++i) {
        const QPointF tx = toPixel(QPointF(i * 0.1, 0)), ty = toPixel(QPointF(0, i * 0.1));
        painter.drawLine(tx, tx + QPointF(0, 4));
        painter.drawLine(ty, ty - QPointF(4, 0));
    }
    return image;
}

QImage shoeSole()
{
    const int w = 480, h = 480;
    // The same placement the chromaticity widget maps with.
    auto toPixel = [&](QPointF xy) {
        // y is flipped because pixel rows grow downwards. The xy origin lands at pixel (29.76,
        // 464.25).
        return QPointF(xy.x() * 0.9333333373069763 * w + w * 0.062, h * 0.9671875 - xy.y() * 0.9670138955116272 * h);
    };
    auto fromPixel = [&](QPointF p) {
        return QPointF(
            (p.x() - w * 0.062) / (0.9333333373069763 * w), (h * 0.9671875 - p.y()) / (0.9670138955116272 * h));
    };
    return diagram(w, h, toPixel, fromPixel, locusXy(), 0.9);
}

QImage uPrimeVPrime()
{
    const int w = 365, h = 350;
    QVector<QPointF> locus;
    for (const QPointF& p : locusXy())
        locus << toUv(p);
    auto toPixel = [](QPointF uv) { return QPointF(uv.x() * 550 + 18, uv.y() * -527 + 333); };
    // Pixels to u'v' and on to xy, for the fill colour.
    auto fromPixel = [](QPointF p) {
        // Undoes toPixel first; the next two lines are the inverse of toUv.
        const double u = (p.x() - 18) / 550, v = (333 - p.y()) / 527;
        const double d = 6 * u - 16 * v + 12;
        return QPointF(9 * u / d, 4 * v / d);
    };
    return diagram(w, h, toPixel, fromPixel, locus, 0.6);
}

QImage abTexture()
{
    const int size = 256;
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0;
            // L* is fixed at 70. a* runs from -128 to 127 left to right and b* from 128 down to
            // -127, so neutral sits at pixel (128, 128).
            labToDisplayRgb(70.0f, float(x - 128), float(128 - y), r, g, b);
            image.setPixelColor(x, y, QColor(int(r), int(g), int(b)));
        }
    return image;
}

QImage reticle(const QColor& colour)
{
    QImage image(13, 13, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.5));
    painter.drawEllipse(QRectF(3, 3, 7, 7));
    // The centre is 6.5 on both axes, the middle of 13 pixels. With the pen's square caps the line
    // covers 0.25 to 12.75 and is not clipped.
    painter.drawLine(QPointF(1, 6.5), QPointF(12, 6.5));
    painter.drawLine(QPointF(6.5, 1), QPointF(6.5, 12));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is built, so this has to come
    // first. Offscreen lets the tool run on a build machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: GamutImageMaker <folder> <name>...\n");
        return 2;
    }
    const QDir folder(args.at(1));
    QDir().mkpath(folder.path());
    for (int i = 2; i < args.size(); ++i) {
        const QString& name = args.at(i);
        QImage image;
        if (name == QLatin1String("ABTexture"))
            image = abTexture();
        else if (name == QLatin1String("ShoeSole"))
            image = shoeSole();
        else if (name == QLatin1String("uprimevprime"))
            image = uPrimeVPrime();
        else if (name == QLatin1String("blackReticle"))
            image = reticle(Qt::black);
        else if (name == QLatin1String("redReticle"))
            image = reticle(Qt::red);
        // An unknown name leaves the image null and ends the run like a failed save. Pictures
        // written before it stay on disk.
        if (image.isNull() || !image.save(folder.filePath(name + QStringLiteral(".png")))) {
            std::fprintf(stderr, "GamutImageMaker: cannot make %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}

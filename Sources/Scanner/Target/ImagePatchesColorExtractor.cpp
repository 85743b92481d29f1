#include "ImagePatchesColorExtractor.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <memory>
#include <vector>

#include "ImageProcessor.h"
#include "PatchGrid.h"
#include "ScannerLog.h"

namespace {
ShortPoint toShort(const QPoint& p)
{
    ShortPoint s;
    s.v = std::int16_t(p.y());
    s.h = std::int16_t(p.x());
    return s;
}
} // namespace

ImagePatchesColorExtractor& ImagePatchesColorExtractor::instance()
{
    static ImagePatchesColorExtractor extractor;
    return extractor;
}

void ImagePatchesColorExtractor::setupGrid(int rows, int columns, const QPoint& c0, const QPoint& c1, const QPoint& c2,
    const QPoint& c3, PatchGrid& grid, bool fixedInset) const
{
    if (rows <= 0 || columns <= 0)
        return;
    if (fixedInset)
        grid.AddRegion(-0.01, -0.01, 1.02, 1.01, rows, columns);
    else
        grid.AddRegion(0.5 / (rows + 1), 0.5 / (columns + 1), (rows + 0.5) / (rows + 1),
            (columns + 0.5) / (columns + 1), rows, columns);
    std::vector<ShortRect> boxes(std::size_t(rows) * std::size_t(columns));
    grid.SetCorners(toShort(c0), toShort(c1), toShort(c2), toShort(c3), boxes.data());
}

QList<QColor> ImagePatchesColorExtractor::extractColors(int rows, int columns, const QPoint& c0, const QPoint& c1,
    const QPoint& c2, const QPoint& c3, ImageProcessor* processor) const
{
    QList<QColor> colours;
    if (!processor)
        return colours;
    PatchGrid grid;
    setupGrid(rows, columns, c0, c1, c2, c3, grid, processor->fixedInset);
    const int n = grid.PatchCount();
    const unsigned maximum = processor->maximumValue();
    colours.reserve(n);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<PixelSampler> sampler(grid.GetPixelSampler(i));
        if (!sampler) {
            scannerLog()->error(VELQUOR_LOCATION, QStringLiteral("Error getting Pixel Sampler at pixel %1").arg(i));
            return {};
        }
        sampler->SetRejectOutliers(true);
        const int count = sampler->PixelCount();
        for (int k = 0; k < count; ++k) {
            ShortPoint pixel;
            sampler->GetPixel(unsigned(k), pixel);
            unsigned r = 0, g = 0, b = 0;
            // A pixel outside the image reads as black.
            processor->pixelValues(pixel.h, pixel.v, r, g, b);
            sampler->AddSample(r, g, b, maximum);
        }
        double red = 0, green = 0, blue = 0;
        if (!sampler->GetPatchRGB(red, green, blue)) {
            scannerLog()->error(
                VELQUOR_LOCATION, QStringLiteral("Error extracting color patches. [GetPatchRGB returns false]"));
            return {};
        }
        colours.append(QColor::fromRgbF(red, green, blue, 1.0));
    }
    return colours;
}

QList<QPoint> ImagePatchesColorExtractor::patchCorners(int rows, int columns, const QPoint& c0, const QPoint& c1,
    const QPoint& c2, const QPoint& c3, bool fixedInset) const
{
    QList<QPoint> points;
    if (rows <= 0 || columns <= 0)
        return points;
    PatchGrid grid;
    setupGrid(rows, columns, c0, c1, c2, c3, grid, fixedInset);
    const int cells = rows * columns;
    points.reserve(cells * 4);
    for (int i = 0; i < cells; ++i) {
        std::unique_ptr<PixelSampler> sampler(i < grid.PatchCount() ? grid.GetPixelSampler(i) : nullptr);
        double corners[8] = { 0, 0, 0, 0, 0, 0, 0, 0 };
        if (sampler)
            sampler->GetImageCorners(corners);
        for (int k = 0; k < 4; ++k)
            points.append(QPoint(int(std::trunc(corners[2 * k])), int(std::trunc(corners[2 * k + 1]))));
    }
    return points;
}

GridItem::GridItem(QGraphicsItem* parent)
    : QGraphicsItem(parent)
{
    setZValue(1);
}

void GridItem::setPoints(const QList<QPoint>& points)
{
    prepareGeometryChange();
    if (m_points.isSharedWith(points))
        return;
    m_points = points;
}

QRectF GridItem::boundingRect() const
{
    if (m_points.isEmpty())
        return QRectF(0, 0, 0, 0);
    int minX = m_points.first().x(), maxX = minX, minY = m_points.first().y(), maxY = minY;
    for (const QPoint& p : m_points) {
        minX = qMin(minX, p.x());
        maxX = qMax(maxX, p.x());
        minY = qMin(minY, p.y());
        maxY = qMax(maxY, p.y());
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

void GridItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(Qt::green, 1));
    for (int i = 0; i + 3 < m_points.size(); i += 4) {
        QPolygon square;
        square << m_points[i] << m_points[i + 1] << m_points[i + 3] << m_points[i + 2];
        painter->drawPolygon(square, Qt::OddEvenFill);
    }
}

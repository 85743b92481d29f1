// Every image the code and the forms name is compiled in, at the size its name or its user gives.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTextStream>

#include "VelquorImages.h"

namespace {

struct NamedImage {
    QString path;
    int width = 0;
    int height = 0;
    bool layer = false;
};

QList<NamedImage> namedImages()
{
    QList<NamedImage> rows;
    QFile file(QStringLiteral(VELQUOR_TEST_DATA "/named-images.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        rows.append({ fields.value(0), fields.value(1).toInt(), fields.value(2).toInt(),
            fields.value(3) == QLatin1String("layer") });
    }
    return rows;
}

} // namespace

TEST(NamedImages, EveryNamedPathIsCompiledInAtItsSize)
{
    ensureVelquorImages();
    const QList<NamedImage> rows = namedImages();
    ASSERT_FALSE(rows.isEmpty());
    for (const NamedImage& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        ASSERT_TRUE(QFile::exists(row.path));
        const QImage image(row.path);
        ASSERT_FALSE(image.isNull());
        if (row.width > 0) {
            EXPECT_EQ(image.width(), row.width);
            EXPECT_EQ(image.height(), row.height);
        }
        int solid = 0;
        int clear = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                solid += alpha > 128 ? 1 : 0;
                clear += alpha == 0 ? 1 : 0;
            }
        }
        if (row.layer) {
            // A layer paints its own part solidly and leaves most of the canvas clear for the
            // pictures beneath it.
            EXPECT_GE(solid, 100);
            EXPECT_GE(clear * 2, image.width() * image.height());
        } else {
            // A drawing, not a canvas left (nearly) empty: a tenth of it at least is solidly painted.
            EXPECT_GE(solid * 10, image.width() * image.height());
        }
    }
}

// The angle finder tells the user which way to move the instrument: each arrow's head, its brightest
// part, lies in the quadrants its name gives.
TEST(NamedImages, AngleFinderArrowsPointTheWayTheirNamesSay)
{
    ensureVelquorImages();
    enum Quadrant { TopLeft, TopRight, BottomLeft, BottomRight };
    const struct {
        const char* path;
        QList<int> towards;
    } arrows[] = { { ":/Projector/up.png", { TopLeft, TopRight } },
        { ":/Projector/down.png", { BottomLeft, BottomRight } }, { ":/Projector/left.png", { TopLeft, BottomLeft } },
        { ":/Projector/right.png", { TopRight, BottomRight } }, { ":/Projector/topLeft.png", { TopLeft } },
        { ":/Projector/topRight.png", { TopRight } }, { ":/Projector/bottomLeft.png", { BottomLeft } },
        { ":/Projector/bottomRight.png", { BottomRight } } };
    for (const auto& arrow : arrows) {
        SCOPED_TRACE(arrow.path);
        const QImage image = QImage(QString::fromLatin1(arrow.path)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        // Brightness over black: what the arrow adds, its clear parts adding nothing.
        double quadrant[4] = {};
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                const double luma = 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
                const int at = (y * 2 < image.height() ? 0 : 2) + (x * 2 < image.width() ? 0 : 1);
                quadrant[at] += luma * qAlpha(pixel) / 255.0;
            }
        }
        double weakestTowards = 1e300;
        double strongestAway = 0;
        for (int q = 0; q < 4; ++q) {
            if (arrow.towards.contains(q))
                weakestTowards = qMin(weakestTowards, quadrant[q]);
            else
                strongestAway = qMax(strongestAway, quadrant[q]);
        }
        EXPECT_GT(weakestTowards, strongestAway * 1.2);
    }
}

// A step button's picture says what the step is, not that it failed: the Printer step of the basic
// printer road does not wear the cross of a failed check, which a user reads as the step's verdict.
TEST(NamedImages, ThePrinterStepDoesNotWearTheFailureCross)
{
    ensureVelquorImages();
    const QImage printer = QImage(QStringLiteral(":/PrinterIconSmall.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage failed = QImage(QStringLiteral(":/q5g2style/printerqa/Failed-Icon-Large-29x29.png"))
                              .scaled(printer.size())
                              .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(printer.isNull());
    ASSERT_FALSE(failed.isNull());
    // The longest white run along either diagonal's middle half, as a share of it: a cross's
    // strokes run the whole way, other marks only cross it.
    const auto crossShare = [](const QImage& image) {
        const int n = image.width();
        int longest = 0;
        for (const bool falling : { true, false }) {
            int run = 0;
            for (int i = n / 4; i < n * 3 / 4; ++i) {
                const int y = i * image.height() / n;
                const QRgb pixel = image.pixel(falling ? i : n - 1 - i, y);
                const bool white = qAlpha(pixel) > 128 && qMin(qRed(pixel), qMin(qGreen(pixel), qBlue(pixel))) > 200;
                run = white ? run + 1 : 0;
                longest = qMax(longest, run);
            }
        }
        return double(longest) / (n * 3 / 4 - n / 4);
    };
    EXPECT_GT(crossShare(failed), 0.5) << "the check finds the failure's cross";
    EXPECT_LT(crossShare(printer), 0.2);
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    printer.save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/printer-step-picture.png"));
}

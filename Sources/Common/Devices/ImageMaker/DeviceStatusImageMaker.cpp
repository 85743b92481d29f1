// Draws the device status panels' pictures: 332 x 92 layers with transparency, one above the other,
// each with its own drawing in its own place, and the resource list that names them. No text, so no
// fonts are needed at build time.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

// Each picture is drawn at the full strip size, so the coordinates below are places on the strip
// and the layers line up when stacked at the same origin.
constexpr int kWidth = 332;
constexpr int kHeight = 92;

using Drawing = std::function<void(QPainter&)>;

// One layer: the name serves as file name in the output folder and as alias in the resource list,
// so it must equal the string the panels pass to picture().
struct Picture {
    const char* name;
    Drawing draw;
};

// The instrument's body on the left of the strip.
Drawing instrument(QColor body, int shape)
{
    // Captured by value, because the drawing runs later from main, when the arguments are gone.
    return [body, shape](QPainter& p) {
        p.setPen(QPen(body.darker(160), 2));
        p.setBrush(body);
        switch (shape) {
        case 0: // hand-held: a rounded body with a measuring window
            // Covers x 12 to 56, so the window at x 34 sits in the middle.
            p.drawRoundedRect(QRectF(12, 18, 44, 62), 14, 14);
            p.setBrush(Qt::black);
            p.drawEllipse(QPointF(34, 66), 6, 6);
            break;
        case 1: // colorimeter: a puck on a cable
            // The circle's top is at 52 - 24 = 28, where the cable starts.
            p.drawEllipse(QPointF(36, 52), 24, 24);
            p.drawLine(QPointF(36, 28), QPointF(36, 6));
            break;
        case 2: // scanning table: a flat table with an arm
            p.drawRect(QRectF(6, 56, 62, 18));
            // The arm ends at y 58, two below the table's top edge at 56, so no gap shows between
            // them.
            p.drawRect(QRectF(28, 20, 8, 38));
            break;
        case 3: // chart reader: a box with a slot
            p.drawRoundedRect(QRectF(8, 30, 58, 40), 6, 6);
            p.setPen(QPen(Qt::black, 3));
            p.drawLine(QPointF(16, 40), QPointF(58, 40));
            break;
        case 4: // large chart reader
            // The box of shape 3 grown by 4 on each side, which keeps both readers on the same
            // centre.
            p.drawRoundedRect(QRectF(4, 26, 66, 48), 6, 6);
            p.setPen(QPen(Qt::black, 3));
            p.drawLine(QPointF(10, 36), QPointF(64, 36));
            break;
        // Reached with shape -1. The outline is that of the hand-held body, but unfilled and in
        // the plain colour instead of the darker one.
        default: // no device: a dashed outline
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(body, 2, Qt::DashLine));
            p.drawRoundedRect(QRectF(12, 18, 44, 62), 14, 14);
            break;
        }
    };
}

// A small round badge at a place of the bottom row.
Drawing badge(QColor color, int slot, int mark)
{
    return [color, slot, mark](QPainter& p) {
        // Slots are 26 apart: slot 0 is centred at x 96, slot 2 at 148, slot 3 at 174. With radius
        // 9 neighbours keep 8 free between them, less the outline. Badges of the same slot cover
        // each other, so they suit states shown one at a time.
        const QPointF centre(96 + slot * 26, 78);
        p.setPen(QPen(color.darker(150), 1.5));
        p.setBrush(color);
        p.drawEllipse(centre, 9, 9);
        p.setPen(QPen(Qt::white, 2));
        switch (mark) {
        case 0: // tick
            // In slot 0 the tick runs through (92, 78), (95, 82) and (101, 74).
            p.drawPolyline(QPolygonF({ centre + QPointF(-4, 0), centre + QPointF(-1, 4), centre + QPointF(5, -4) }));
            break;
        case 1: // cross
            p.drawLine(centre + QPointF(-4, -4), centre + QPointF(4, 4));
            p.drawLine(centre + QPointF(-4, 4), centre + QPointF(4, -4));
            break;
        case 2: // bars
            for (int i = -1; i <= 1; ++i)
                p.drawLine(centre + QPointF(i * 3, -4), centre + QPointF(i * 3, 4));
            break;
        case 3: // dot
            p.setBrush(Qt::white);
            p.drawEllipse(centre, 3, 3);
            break;
        default: // ring
            // Without a brush the badge's own colour stays visible inside the ring.
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(centre, 5, 5);
            break;
        }
    };
}

// The panels' pictures by name. The badges' slots group them: 0 calibration, 1 kind of
// measurement, 2 filter or illumination, 3 standard. A new entry reaches the resource list by
// itself, as main writes one line per element.
const Picture kPictures[] = {
    { "Device-Status-Disp-332x92.png",
        [](QPainter& p) {
            QLinearGradient g(0, 0, 0, kHeight);
            g.setColorAt(0, QColor(250, 250, 252));
            g.setColorAt(1, QColor(226, 228, 234));
            p.setPen(QPen(QColor(180, 182, 190), 1));
            p.setBrush(g);
            // The half-pixel inset puts the middle of the 1 wide outline on pixel centres, so it
            // stays sharp and is not cut off at the image edge.
            p.drawRoundedRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1), 8, 8);
        } },
    { "DSD-Page-332x92.png",
        [](QPainter& p) {
            p.setPen(QPen(QColor(110, 110, 120), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(280, 70, 11, 15));
        } },
    { "DSD-Sheetra-Barcode-332x92.png",
        [](QPainter& p) {
            // Nine bars 2.5 apart from x 74 to 95; numbers 0, 3 and 6 are 2 wide, the others 1,
            // which gives the uneven look of a barcode.
            for (int i = 0; i < 9; ++i)
                p.fillRect(QRectF(74 + i * 2.5, 8, i % 3 ? 1 : 2, 14), Qt::black);
        } },
    { "DSD-CALstate-true-332x92.png", badge(QColor(40, 160, 70), 0, 0) },
    { "DSD-CALstate-false-332x92.png", badge(QColor(210, 140, 20), 0, 1) },
    { "DSD-nodevice-332x92.png", instrument(QColor(150, 150, 160), -1) },
    { "DSD-Mode-UVincluded-332x92.png", badge(QColor(120, 60, 200), 2, 3) },
    { "DSD-Mode-M0M2-332x92.png", badge(QColor(60, 90, 200), 2, 2) },
    { "DSD-Mode-UVcut-332x92.png", badge(QColor(120, 60, 200), 2, 1) },
    { "DSD-Mode-OBC-332x92.png", badge(QColor(0, 150, 160), 2, 4) },
    { "DSD-Dual-Scan-332x92.png", badge(QColor(30, 110, 180), 1, 2) },
    { "DSD-Mode-M012-332x92.png", badge(QColor(60, 90, 200), 2, 0) },
    { "DSD-Spectrel-Spot-332x92.png", badge(QColor(30, 110, 180), 1, 3) },
    { "DSD-Screen-332x92.png", badge(QColor(30, 110, 180), 1, 4) },
    { "DSD-Mode-Ambient-332x92.png", badge(QColor(230, 180, 0), 1, 3) },
    { "DSD-Single-Scan-332x92.png", badge(QColor(30, 110, 180), 1, 1) },
    { "DSD-ZVGA-332x92.png", badge(QColor(90, 90, 100), 3, 0) },
    { "DSD-Error-332x92.png",
        [](QPainter& p) {
            p.setPen(QPen(QColor(150, 20, 20), 1.5));
            p.setBrush(QColor(220, 40, 40));
            // In the top row, clear of the badges, which start near y 69.
            p.drawPolygon(QPolygonF({ QPointF(60, 6), QPointF(72, 28), QPointF(48, 28) }));
            p.setPen(QPen(Qt::white, 2.5));
            p.drawLine(QPointF(60, 13), QPointF(60, 21));
        } },
    { "DSD-Lumivar3-332x92.png", instrument(QColor(70, 70, 80), 1) },
    { "DSD-Railvo-332x92.png", instrument(QColor(200, 200, 210), 2) },
    { "DSD-Sheetra-332x92.png", instrument(QColor(60, 120, 190), 3) },
    { "DSD-SheetraXL-332x92.png", instrument(QColor(60, 120, 190), 4) },
    { "DSD-Spectrel2-332x92.png", instrument(QColor(40, 40, 48), 0) },
    { "DSD-Spectrel-332x92.png", instrument(QColor(235, 235, 240), 0) },
};

} // namespace

// Draws each picture, saves it and collects its resource entry; the list is written last. Returns
// 0 when all is written, 2 for wrong arguments and 1 when a folder or file cannot be written, so a
// build step can stop on it.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: DeviceStatusImageMaker <picture folder> <resource list>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Also succeeds when the folder is already there, so the tool can run again over its own
    // output.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    // Collected in memory, so a picture that fails leaves an earlier list on disk untouched.
    QString list;
    QTextStream qrc(&list);
    // Prefix and alias together form the path the panels load, such as
    // ":/q5g2style/Devices/DSD-Error-332x92.png", wherever the picture folder is.
    qrc << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/q5g2style/Devices\">\n";
    for (const Picture& picture : kPictures) {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; clearing them lets the lower layers show through.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.draw(painter);
        // Painting has to be finished before the image is read for saving.
        painter.end();
        // Keeps the folder as it was given; the resource compiler looks up a relative path from
        // the list's own folder.
        const QString path = QDir(folder).filePath(QString::fromLatin1(picture.name));
        if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        qrc << "  <file alias=\"" << picture.name << "\">" << path << "</file>\n";
    }
    qrc << "</qresource>\n</RCC>\n";
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    // The written count is compared in UTF-8 bytes, not characters. QSaveFile replaces the target
    // only in commit(), so a failure before it keeps the old list.
    if (!out.open(QIODevice::WriteOnly) || out.write(list.toUtf8()) != list.toUtf8().size() || !out.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

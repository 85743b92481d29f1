// Draws the program's images from a text manifest and writes them with a resource collection file
// that lists each under its resource path. Run at build time; every picture is our own drawing.
//
// usage: VelquorImageMaker <manifest> <output folder> <collection file name>
// Manifest lines: "<resource path>|<width>|<height>|<kind> [arguments]"; '#' starts a comment.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include "FileSave/SaveFile.h"
#include <QStringList>
#include <QTextStream>
#include <QtMath>

#include <cstdio>

namespace {

QColor colorArg(const QStringList& args, int first, const QColor& fallback)
{
    if (args.size() < first + 3)
        return fallback;
    const int alpha = args.size() > first + 3 ? args.at(first + 3).toInt() : 255;
    return QColor(args.at(first).toInt(), args.at(first + 1).toInt(), args.at(first + 2).toInt(), alpha);
}

void drawCheck(QPainter& p, const QRectF& r, const QColor& disc)
{
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
    QPen pen(Qt::white, qMax(1.5, r.width() / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(r.left() + r.width() * 0.27, r.top() + r.height() * 0.52);
    tick.lineTo(r.left() + r.width() * 0.44, r.top() + r.height() * 0.70);
    tick.lineTo(r.left() + r.width() * 0.74, r.top() + r.height() * 0.32);
    p.drawPath(tick);
}

// A check box's tick alone, on a clear ground: the box's face is the style sheet's.
void drawTick(QPainter& p, const QRectF& r, const QColor& ink)
{
    QPen pen(ink, qMax(1.5, r.width() / 6.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(r.left() + r.width() * 0.20, r.top() + r.height() * 0.52);
    tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.76);
    tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.24);
    p.drawPath(tick);
}

void drawWheel(QPainter& p, const QRectF& r, int lit, int spokes)
{
    p.translate(r.center());
    const double outer = qMin(r.width(), r.height()) / 2.0 - 0.5;
    for (int i = 0; i < spokes; ++i) {
        const int distance = (i - lit + spokes) % spokes;
        const int grey = 240 - distance * 160 / spokes;
        QPen pen(QColor(grey, grey, grey, 255 - distance * 12), qMax(1.5, outer / 4.5), Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer * 0.92));
        p.rotate(360.0 / spokes);
    }
}

void drawUpdateWheel(QPainter& p, const QRectF& r, int frame)
{
    p.translate(r.center());
    p.rotate(frame * 60.0);
    const double radius = qMin(r.width(), r.height()) / 2.0 - 3;
    QPen pen(QColor(70, 150, 230), qMax(2.0, radius / 3.5), Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    const QRectF ring(-radius, -radius, 2 * radius, 2 * radius);
    p.drawArc(ring, 20 * 16, 140 * 16);
    p.drawArc(ring, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 150, 230));
    for (int half = 0; half < 2; ++half) {
        QPolygonF head;
        head << QPointF(radius - 3.5, -1) << QPointF(radius + 3.5, -1) << QPointF(radius, 4);
        p.save();
        p.rotate(-20 + half * 180.0);
        p.drawPolygon(head);
        p.restore();
    }
}

void drawPadlock(QPainter& p, const QRectF& r, const QColor& color, bool outlined)
{
    const double w = r.width();
    const double h = r.height();
    QRectF body(r.left() + w * 0.18, r.top() + h * 0.45, w * 0.64, h * 0.48);
    QPen shackle(color, qMax(1.0, w * 0.09));
    p.setPen(shackle);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(r.left() + w * 0.30, r.top() + h * 0.10, w * 0.40, h * 0.62), 0, 180 * 16);
    p.drawLine(QPointF(r.left() + w * 0.30, r.top() + h * 0.41), QPointF(r.left() + w * 0.30, r.top() + h * 0.47));
    p.drawLine(QPointF(r.left() + w * 0.70, r.top() + h * 0.41), QPointF(r.left() + w * 0.70, r.top() + h * 0.47));
    p.setPen(outlined ? QPen(color.darker(160), 1) : Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(body, w * 0.06, w * 0.06);
}

// The device status panels' pictures are layers of one 332 x 92 strip, stacked on one another:
// each draws only its own part and leaves the rest transparent. No text, so no fonts are needed.

// The instrument's body on the left of the strip.
bool drawInstrument(QPainter& p, const QColor& body, const QString& shape)
{
    p.setPen(QPen(body.darker(160), 2));
    p.setBrush(body);
    if (shape == QLatin1String("handheld")) { // a rounded body with a measuring window
        p.drawRoundedRect(QRectF(12, 18, 44, 62), 14, 14);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(34, 66), 6, 6);
    } else if (shape == QLatin1String("puck")) { // a colorimeter on its cable
        p.drawEllipse(QPointF(36, 52), 24, 24);
        p.drawLine(QPointF(36, 28), QPointF(36, 6));
    } else if (shape == QLatin1String("table")) { // a flat table with an arm
        p.drawRect(QRectF(6, 56, 62, 18));
        p.drawRect(QRectF(28, 20, 8, 38));
    } else if (shape == QLatin1String("reader") || shape == QLatin1String("largereader")) { // a box with a slot
        const bool large = shape == QLatin1String("largereader");
        p.drawRoundedRect(large ? QRectF(4, 26, 66, 48) : QRectF(8, 30, 58, 40), 6, 6);
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(large ? QLineF(10, 36, 64, 36) : QLineF(16, 40, 58, 40));
    } else if (shape == QLatin1String("none")) { // no device: a dashed outline
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(body, 2, Qt::DashLine));
        p.drawRoundedRect(QRectF(12, 18, 44, 62), 14, 14);
    } else {
        return false;
    }
    return true;
}

// A small round badge at a place (0 to 3) of the strip's bottom row.
bool drawPanelBadge(QPainter& p, const QColor& color, int slot, const QString& mark)
{
    const QPointF centre(96 + slot * 26, 78);
    p.setPen(QPen(color.darker(150), 1.5));
    p.setBrush(color);
    p.drawEllipse(centre, 9, 9);
    p.setPen(QPen(Qt::white, 2));
    if (mark == QLatin1String("tick")) {
        p.drawPolyline(QPolygonF({ centre + QPointF(-4, 0), centre + QPointF(-1, 4), centre + QPointF(5, -4) }));
    } else if (mark == QLatin1String("cross")) {
        p.drawLine(centre + QPointF(-4, -4), centre + QPointF(4, 4));
        p.drawLine(centre + QPointF(-4, 4), centre + QPointF(4, -4));
    } else if (mark == QLatin1String("bars")) {
        for (int i = -1; i <= 1; ++i)
            p.drawLine(centre + QPointF(i * 3, -4), centre + QPointF(i * 3, 4));
    } else if (mark == QLatin1String("dot")) {
        p.setBrush(Qt::white);
        p.drawEllipse(centre, 3, 3);
    } else if (mark == QLatin1String("ring")) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 5, 5);
    } else {
        return false;
    }
    return true;
}

bool drawPanelLayer(QPainter& p, const QRectF& r, const QString& kind, const QStringList& args)
{
    if (kind == QLatin1String("panelbackground")) {
        QLinearGradient g(0, 0, 0, r.height());
        g.setColorAt(0, QColor(250, 250, 252));
        g.setColorAt(1, QColor(226, 228, 234));
        p.setPen(QPen(QColor(180, 182, 190), 1));
        p.setBrush(g);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    } else if (kind == QLatin1String("panelpage")) {
        p.setPen(QPen(QColor(110, 110, 120), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(280, 70, 11, 15));
    } else if (kind == QLatin1String("panelbarcode")) {
        for (int i = 0; i < 9; ++i)
            p.fillRect(QRectF(74 + i * 2.5, 8, i % 3 ? 1 : 2, 14), Qt::black);
    } else if (kind == QLatin1String("panelerror")) {
        p.setPen(QPen(QColor(150, 20, 20), 1.5));
        p.setBrush(QColor(220, 40, 40));
        p.drawPolygon(QPolygonF({ QPointF(60, 6), QPointF(72, 28), QPointF(48, 28) }));
        p.setPen(QPen(Qt::white, 2.5));
        p.drawLine(QPointF(60, 13), QPointF(60, 21));
    } else if (kind == QLatin1String("panelbadge")) {
        // arguments: R G B slot mark
        bool slotOk = false;
        const int slot = args.value(3).toInt(&slotOk);
        return args.size() == 5 && slotOk && slot >= 0 && slot <= 3
            && drawPanelBadge(p, colorArg(args.mid(0, 3), 0, Qt::gray), slot, args.at(4));
    } else if (kind == QLatin1String("panelinstrument")) {
        // arguments: R G B shape
        return args.size() == 4 && drawInstrument(p, colorArg(args.mid(0, 3), 0, Qt::gray), args.at(3));
    } else {
        return false;
    }
    return true;
}

// The eight directions of the arrows, as angles in degrees, counter-clockwise from pointing right.
bool directionAngle(const QString& direction, double& angle)
{
    static const struct {
        const char* name;
        double angle;
    } directions[] = { { "right", 0 }, { "topRight", 45 }, { "up", 90 }, { "topLeft", 135 }, { "left", 180 },
        { "bottomLeft", 225 }, { "down", 270 }, { "bottomRight", 315 } };
    for (const auto& d : directions) {
        if (direction == QLatin1String(d.name)) {
            angle = d.angle;
            return true;
        }
    }
    return false;
}

// A block arrow from the centre outwards: a broad head and a short shaft, with a dark rim so that it
// reads on any patch colour it is drawn over.
void drawArrow(QPainter& p, const QRectF& r, double angle, const QColor& color)
{
    const double s = qMin(r.width(), r.height());
    // Pointing right, its head past the centre: the head is the greater part of the arrow's side.
    QPainterPath arrow;
    arrow.moveTo(-0.34 * s, -0.09 * s);
    arrow.lineTo(0.10 * s, -0.09 * s);
    arrow.lineTo(0.10 * s, -0.24 * s);
    arrow.lineTo(0.46 * s, 0);
    arrow.lineTo(0.10 * s, 0.24 * s);
    arrow.lineTo(0.10 * s, 0.09 * s);
    arrow.lineTo(-0.34 * s, 0.09 * s);
    arrow.closeSubpath();
    p.translate(r.center());
    p.rotate(-angle);
    QLinearGradient fill(0, -0.24 * s, 0, 0.24 * s);
    fill.setColorAt(0, color.lighter(125));
    fill.setColorAt(1, color.darker(115));
    p.setPen(QPen(color.darker(260), qMax(1.0, s / 40), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawPath(arrow);
}

// The scroll bars of the dark pages: a groove, a capsule handle and the end buttons. Vertical pieces
// run along y; the groove and the handle's middle are the same all along, since they are tiled and
// stretched.
void drawScrollGroove(QPainter& p, const QRectF& r, bool vertical)
{
    QLinearGradient groove(0, 0, vertical ? r.width() : 0, vertical ? 0 : r.height());
    groove.setColorAt(0, QColor(22, 22, 22));
    groove.setColorAt(0.5, QColor(44, 44, 44));
    groove.setColorAt(1, QColor(22, 22, 22));
    p.fillRect(r, groove);
}

void drawScrollHandle(QPainter& p, const QRectF& r, bool vertical)
{
    const double across = vertical ? r.width() : r.height();
    const double inset = across * 0.22;
    const QRectF body = vertical ? r.adjusted(inset, 1.5, -inset, -1.5) : r.adjusted(1.5, inset, -1.5, -inset);
    const double radius = (across - 2 * inset) / 2;
    QLinearGradient fill(0, 0, vertical ? r.width() : 0, vertical ? 0 : r.height());
    fill.setColorAt(0, QColor(150, 150, 154));
    fill.setColorAt(1, QColor(100, 100, 104));
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(fill);
    p.drawRoundedRect(body, radius, radius);
}

void drawScrollButton(QPainter& p, const QRectF& r, double angle)
{
    const bool vertical = angle == 90 || angle == 270;
    drawScrollGroove(p, r, vertical);
    const double s = qMin(r.width(), r.height());
    p.translate(r.center());
    p.rotate(-angle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(175, 175, 180));
    p.drawPolygon(QPolygonF({ QPointF(0.22 * s, 0), QPointF(-0.16 * s, -0.24 * s), QPointF(-0.16 * s, 0.24 * s) }));
}

// The extra-ink editor's frame, a callout pointing up at the ink's tile: the four ink tiles follow the
// four process tiles in a row of 45-pixel tiles.
void drawCallout(QPainter& p, const QRectF& r, int ink)
{
    const double notch = 10;
    const double x = 22.5 + (3 + ink) * 51.0;
    QPainterPath frame;
    frame.addRoundedRect(r.adjusted(1, notch, -1, -1), 8, 8);
    QPainterPath point;
    point.moveTo(x - notch, notch + 1);
    point.lineTo(x, 1);
    point.lineTo(x + notch, notch + 1);
    point.closeSubpath();
    frame = frame.united(point);
    QLinearGradient fill(0, 0, 0, r.height());
    fill.setColorAt(0, QColor(104, 104, 108));
    fill.setColorAt(1, QColor(78, 78, 82));
    p.setPen(QPen(QColor(160, 160, 165), 1.5));
    p.setBrush(fill);
    p.drawPath(frame);
}

// Three overlapping ink patches: where a colour may be dropped.
void drawPatches(QPainter& p, const QRectF& r)
{
    const double side = qMin(r.width(), r.height()) * 0.62;
    const QColor inks[] = { QColor(0, 160, 230), QColor(230, 0, 140), QColor(250, 220, 0) };
    for (int i = 0; i < 3; ++i) {
        const QRectF patch(r.left() + 2 + i * (r.width() - side - 4) / 2,
            r.top() + 2 + (2 - i) * (r.height() - side - 4) / 2, side, side);
        p.setPen(QPen(QColor(245, 245, 245), 1.5));
        p.setBrush(inks[i]);
        p.drawRoundedRect(patch, 2, 2);
    }
}

// The reference checker chart, 6 x 4 patches on a dark frame with a drop shadow, a transparent
// round hole in every patch: laid over a printed proof it shows each proof colour in its patch.
void drawHoledChecker(QPainter& p, const QRectF& r)
{
    static const int colours[24][3] = { { 115, 82, 68 }, { 194, 150, 130 }, { 98, 122, 157 }, { 87, 108, 67 },
        { 133, 128, 177 }, { 103, 189, 170 }, { 214, 126, 44 }, { 80, 91, 166 }, { 193, 90, 99 }, { 94, 60, 108 },
        { 157, 188, 64 }, { 224, 163, 46 }, { 56, 61, 150 }, { 70, 148, 73 }, { 175, 54, 60 }, { 231, 199, 31 },
        { 187, 86, 149 }, { 8, 133, 161 }, { 243, 243, 242 }, { 200, 200, 200 }, { 160, 160, 160 }, { 122, 122, 121 },
        { 85, 85, 85 }, { 52, 52, 52 } };
    const QRectF frame = r.adjusted(r.width() * 0.06, r.height() * 0.08, -r.width() * 0.06, -r.height() * 0.08);
    for (int i = 8; i > 0; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 14));
        p.drawRoundedRect(frame.translated(i * 1.5, i * 1.5).adjusted(-i, -i, i, i), 12, 12);
    }
    p.setBrush(QColor(28, 28, 30));
    p.drawRoundedRect(frame, 10, 10);
    const double gap = frame.width() * 0.02;
    const double w = (frame.width() - 7 * gap) / 6, h = (frame.height() - 5 * gap) / 4;
    for (int i = 0; i < 24; ++i) {
        const QRectF patch(frame.left() + gap + (i % 6) * (w + gap), frame.top() + gap + (i / 6) * (h + gap), w, h);
        p.setBrush(QColor(colours[i][0], colours[i][1], colours[i][2]));
        p.drawRoundedRect(patch, 4, 4);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        const double radius = qMin(w, h) * 0.3;
        p.drawEllipse(patch.center(), radius, radius);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

// A circular arrow: start again.
void drawRefresh(QPainter& p, const QRectF& r, const QColor& color)
{
    const double s = qMin(r.width(), r.height());
    const double radius = s * 0.32;
    p.translate(r.center());
    p.setPen(QPen(color, qMax(1.5, s / 8), Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-radius, -radius, 2 * radius, 2 * radius), 60 * 16, 280 * 16);
    // The head at the arc's open end, pointing on round the circle into the gap.
    const double a = qDegreesToRadians(60.0);
    const QPointF at(radius * qCos(a), -radius * qSin(a));
    const QPointF along(qSin(a), qCos(a));
    const QPointF across(-along.y(), along.x());
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({ at + along * (s * 0.24), at - along * (s * 0.06) + across * (s * 0.22),
        at - along * (s * 0.06) - across * (s * 0.22) }));
}

// A folder: a tab and a body.
void drawFolder(QPainter& p, const QRectF& r, const QColor& color)
{
    const double w = r.width();
    const double h = r.height();
    p.setPen(QPen(color.darker(170), 1));
    p.setBrush(color.darker(115));
    p.drawRoundedRect(QRectF(r.left() + 0.5, r.top() + h * 0.15, w * 0.45, h * 0.3), 1.5, 1.5);
    QLinearGradient fill(0, r.top() + h * 0.3, 0, r.bottom());
    fill.setColorAt(0, color.lighter(120));
    fill.setColorAt(1, color);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(r.left() + 0.5, r.top() + h * 0.3, w - 1, h * 0.62), 1.5, 1.5);
}

// The brightness pictures: a sun, bright with long rays or dim with short ones.
void drawSun(QPainter& p, const QRectF& r, bool bright)
{
    const double s = qMin(r.width(), r.height());
    const QColor color = bright ? QColor(255, 210, 60) : QColor(140, 120, 70);
    p.translate(r.center());
    p.setPen(QPen(color, s / 14, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        p.drawLine(QPointF(0, -s * 0.30), QPointF(0, -s * (bright ? 0.46 : 0.36)));
        p.rotate(45);
    }
    QRadialGradient disc(QPointF(-s * 0.06, -s * 0.06), s * 0.26);
    disc.setColorAt(0, color.lighter(bright ? 130 : 110));
    disc.setColorAt(1, color);
    p.setPen(QPen(color.darker(150), 1));
    p.setBrush(disc);
    p.drawEllipse(QPointF(0, 0), s * 0.22, s * 0.22);
}

// The contrast pictures: a disc of a light and a dark half, far apart or close together.
void drawContrast(QPainter& p, const QRectF& r, bool high)
{
    const double s = qMin(r.width(), r.height());
    const QRectF disc(r.center().x() - s * 0.40, r.center().y() - s * 0.40, s * 0.80, s * 0.80);
    p.setPen(Qt::NoPen);
    p.setBrush(high ? QColor(250, 250, 250) : QColor(150, 150, 150));
    p.drawPie(disc, 90 * 16, 180 * 16);
    p.setBrush(high ? QColor(10, 10, 10) : QColor(105, 105, 105));
    p.drawPie(disc, 270 * 16, 180 * 16);
    p.setPen(QPen(QColor(200, 200, 200), qMax(1.0, s / 32)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc);
}

// A cable's plug in front of the computer's port: connect the instrument.
void drawUsbConnect(QPainter& p, const QRectF& r)
{
    const double w = r.width();
    const double h = r.height();
    const double y = h * 0.5;
    // The computer's side with its port.
    p.setPen(QPen(QColor(30, 30, 34), 2));
    p.setBrush(QColor(120, 122, 128));
    p.drawRoundedRect(QRectF(w * 0.70, h * 0.12, w * 0.26, h * 0.76), 8, 8);
    p.setBrush(QColor(25, 25, 28));
    p.drawRect(QRectF(w * 0.70, y - h * 0.09, w * 0.08, h * 0.18));
    // The cable and the plug, short of the port.
    p.setPen(QPen(QColor(150, 150, 156), h * 0.07, Qt::SolidLine, Qt::RoundCap));
    QPainterPath cable;
    cable.moveTo(w * 0.04, h * 0.82);
    cable.cubicTo(w * 0.18, h * 0.82, w * 0.16, y, w * 0.30, y);
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
    QLinearGradient body(0, y - h * 0.13, 0, y + h * 0.13);
    body.setColorAt(0, QColor(215, 215, 220));
    body.setColorAt(1, QColor(150, 150, 158));
    p.setPen(QPen(QColor(40, 40, 44), 1.5));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(w * 0.28, y - h * 0.13, w * 0.20, h * 0.26), 5, 5);
    p.setBrush(QColor(190, 192, 198));
    p.drawRect(QRectF(w * 0.48, y - h * 0.08, w * 0.12, h * 0.16));
    // An arrow above, towards the port.
    const double a = h * 0.26;
    p.setPen(QPen(QColor(90, 170, 250), h * 0.035, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.36, y - a), QPointF(w * 0.58, y - a));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 170, 250));
    p.drawPolygon(QPolygonF(
        { QPointF(w * 0.64, y - a), QPointF(w * 0.57, y - a - h * 0.06), QPointF(w * 0.57, y - a + h * 0.06) }));
}

bool drawImage(QImage& image, const QString& kind, const QStringList& args)
{
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, image.width(), image.height());
    if (kind == QLatin1String("fill")) {
        p.fillRect(r, colorArg(args, 0, Qt::gray));
    } else if (kind == QLatin1String("check")) {
        drawCheck(p, r, colorArg(args, 0, QColor(205, 40, 40)));
    } else if (kind == QLatin1String("tick")) {
        drawTick(p, r, colorArg(args, 0, Qt::white));
    } else if (kind == QLatin1String("badge")) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(QColor(200, 30, 30));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.height() / 2 - 1, r.height() / 2 - 1);
    } else if (kind == QLatin1String("button") || kind == QLatin1String("buttonpushed")) {
        const bool pushed = kind == QLatin1String("buttonpushed");
        QLinearGradient fill(0, 0, 0, r.height());
        fill.setColorAt(0, pushed ? QColor(90, 90, 96) : QColor(235, 235, 240));
        fill.setColorAt(1, pushed ? QColor(50, 50, 56) : QColor(170, 170, 178));
        p.setPen(QPen(QColor(60, 60, 60, 180), 1));
        p.setBrush(fill);
        p.drawRoundedRect(r.adjusted(8, 8, -8, -8), r.width() / 10, r.width() / 10);
    } else if (kind == QLatin1String("spin")) {
        drawWheel(p, r, args.value(0).toInt(), 12);
    } else if (kind == QLatin1String("update")) {
        drawUpdateWheel(p, r, args.value(0).toInt());
    } else if (kind == QLatin1String("triangle")) {
        // arguments: direction (down, right, left, up) and a colour
        const QString direction = args.value(0);
        p.setPen(Qt::NoPen);
        p.setBrush(colorArg(args, 1, QColor(220, 220, 220)));
        QPolygonF shape;
        const double w = r.width();
        const double h = r.height();
        if (direction == QLatin1String("down"))
            shape << QPointF(w * 0.1, h * 0.25) << QPointF(w * 0.9, h * 0.25) << QPointF(w * 0.5, h * 0.8);
        else if (direction == QLatin1String("up"))
            shape << QPointF(w * 0.1, h * 0.75) << QPointF(w * 0.9, h * 0.75) << QPointF(w * 0.5, h * 0.2);
        else if (direction == QLatin1String("left"))
            shape << QPointF(w * 0.85, h * 0.1) << QPointF(w * 0.85, h * 0.9) << QPointF(w * 0.1, h * 0.5);
        else
            shape << QPointF(w * 0.15, h * 0.1) << QPointF(w * 0.15, h * 0.9) << QPointF(w * 0.9, h * 0.5);
        p.drawPolygon(shape);
    } else if (kind == QLatin1String("well") || kind == QLatin1String("welllock")) {
        p.setPen(QPen(QColor(30, 30, 30), 1));
        QLinearGradient fill(0, 0, 0, r.height());
        fill.setColorAt(0, QColor(60, 60, 64));
        fill.setColorAt(1, QColor(110, 110, 116));
        p.setBrush(fill);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2 - 1, r.height() / 2 - 1);
        if (kind == QLatin1String("welllock"))
            drawPadlock(p, QRectF(r.width() / 2 - 6, 2, 12, r.height() - 4), QColor(200, 200, 200), false);
    } else if (kind == QLatin1String("knob") || kind == QLatin1String("knobpushed")) {
        QRadialGradient fill(r.center() - QPointF(2, 2), r.width() * 0.7);
        fill.setColorAt(0, kind == QLatin1String("knob") ? QColor(250, 250, 250) : QColor(190, 200, 230));
        fill.setColorAt(1, kind == QLatin1String("knob") ? QColor(170, 170, 175) : QColor(110, 125, 170));
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(fill);
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (kind == QLatin1String("guide")) {
        p.setPen(QPen(colorArg(args, 0, QColor(250, 200, 60)), 4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 12, 12);
    } else if (kind == QLatin1String("warning")) {
        QPolygonF triangle;
        triangle << QPointF(r.width() / 2, 2) << QPointF(r.width() - 2, r.height() - 2) << QPointF(2, r.height() - 2);
        p.setPen(QPen(QColor(120, 80, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(250, 195, 40));
        p.drawPolygon(triangle);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 30, 0));
        const double x = r.width() / 2;
        p.drawRoundedRect(QRectF(x - 2.5, r.height() * 0.32, 5, r.height() * 0.36), 2, 2);
        p.drawEllipse(QPointF(x, r.height() * 0.80), 3, 3);
    } else if (kind == QLatin1String("bar")) {
        // A vertical gradient with a dark edge: segmented buttons and combo box frames.
        // arguments: top R G B, bottom R G B
        QLinearGradient fill(0, 0, 0, r.height());
        fill.setColorAt(0, colorArg(args.mid(0, 3), 0, QColor(200, 200, 200)));
        fill.setColorAt(1, colorArg(args.mid(3, 3), 0, QColor(120, 120, 120)));
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(fill);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else if (kind == QLatin1String("sign")) {
        // A plus or minus on a disc. arguments: plus|minus, disc R G B
        const QColor disc = colorArg(args, 1, QColor(120, 120, 120));
        p.setPen(QPen(disc.darker(160), 1));
        p.setBrush(disc);
        p.drawEllipse(r.adjusted(2, 2, -2, -2));
        p.setPen(QPen(Qt::white, qMax(2.0, r.width() / 9.0), Qt::SolidLine, Qt::FlatCap));
        const QPointF c = r.center();
        const double arm = r.width() * 0.22;
        p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
        if (args.value(0) == QLatin1String("plus"))
            p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    } else if (kind == QLatin1String("patch")) {
        // An ink patch with a thin frame. arguments: R G B
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(20, 20, 20), 1));
        p.setBrush(colorArg(args, 0, Qt::gray));
        p.drawRect(r.adjusted(1, 1, -2, -2));
    } else if (kind == QLatin1String("divider")) {
        // A groove: a dark line over a light one, fading out at both ends.
        QLinearGradient dark(0, 0, r.width(), 0);
        dark.setColorAt(0, QColor(30, 30, 30, 0));
        dark.setColorAt(0.15, QColor(30, 30, 30, 220));
        dark.setColorAt(0.85, QColor(30, 30, 30, 220));
        dark.setColorAt(1, QColor(30, 30, 30, 0));
        QLinearGradient light(0, 0, r.width(), 0);
        light.setColorAt(0, QColor(140, 140, 140, 0));
        light.setColorAt(0.15, QColor(140, 140, 140, 200));
        light.setColorAt(0.85, QColor(140, 140, 140, 200));
        light.setColorAt(1, QColor(140, 140, 140, 0));
        const double middle = r.height() / 2;
        p.fillRect(QRectF(0, middle - 1, r.width(), 1), dark);
        p.fillRect(QRectF(0, middle, r.width(), 1), light);
    } else if (kind == QLatin1String("dropzone")) {
        // Where an image may be dropped: a dashed frame with an arrow into it.
        p.setPen(QPen(QColor(90, 90, 90), 2, Qt::DashLine));
        p.setBrush(QColor(210, 210, 210, 170));
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 90));
        const double x = r.width() / 2;
        QPolygonF arrow;
        arrow << QPointF(x - 4, 8) << QPointF(x + 4, 8) << QPointF(x + 4, r.height() / 2)
              << QPointF(x + 10, r.height() / 2) << QPointF(x, r.height() - 8) << QPointF(x - 10, r.height() / 2)
              << QPointF(x - 4, r.height() / 2);
        p.drawPolygon(arrow);
    } else if (kind == QLatin1String("lock")) {
        drawPadlock(p, r, colorArg(args, 0, Qt::white), true);
    } else if (kind == QLatin1String("arrow")) {
        // arguments: direction (up, down, left, right, topLeft, topRight, bottomLeft, bottomRight), colour
        double angle = 0;
        if (!directionAngle(args.value(0), angle))
            return false;
        drawArrow(p, r, angle, colorArg(args, 1, QColor(250, 180, 40)));
    } else if (kind == QLatin1String("scrollgroove") || kind == QLatin1String("scrollhandle")) {
        // arguments: vertical or horizontal
        const QString orientation = args.value(0);
        if (orientation != QLatin1String("vertical") && orientation != QLatin1String("horizontal"))
            return false;
        if (kind == QLatin1String("scrollgroove"))
            drawScrollGroove(p, r, orientation == QLatin1String("vertical"));
        else
            drawScrollHandle(p, r, orientation == QLatin1String("vertical"));
    } else if (kind == QLatin1String("scrollbutton")) {
        // arguments: the direction its arrow points (up, down, left, right)
        double angle = 0;
        if (!directionAngle(args.value(0), angle) || int(angle) % 90 != 0)
            return false;
        drawScrollButton(p, r, angle);
    } else if (kind == QLatin1String("callout")) {
        // arguments: the extra ink (1 to 4) pointed at
        bool inkOk = false;
        const int ink = args.value(0).toInt(&inkOk);
        if (!inkOk || ink < 1 || ink > 4)
            return false;
        drawCallout(p, r, ink);
    } else if (kind == QLatin1String("patches")) {
        drawPatches(p, r);
    } else if (kind == QLatin1String("holedchecker")) {
        drawHoledChecker(p, r);
    } else if (kind == QLatin1String("refresh")) {
        drawRefresh(p, r, colorArg(args, 0, QColor(50, 50, 50)));
    } else if (kind == QLatin1String("folder")) {
        drawFolder(p, r, colorArg(args, 0, QColor(220, 180, 70)));
    } else if (kind == QLatin1String("sun")) {
        // arguments: bright or dim
        if (args.value(0) != QLatin1String("bright") && args.value(0) != QLatin1String("dim"))
            return false;
        drawSun(p, r, args.value(0) == QLatin1String("bright"));
    } else if (kind == QLatin1String("contrast")) {
        // arguments: high or low
        if (args.value(0) != QLatin1String("high") && args.value(0) != QLatin1String("low"))
            return false;
        drawContrast(p, r, args.value(0) == QLatin1String("high"));
    } else if (kind == QLatin1String("usbconnect")) {
        drawUsbConnect(p, r);
    } else if (kind == QLatin1String("icon")) {
        // A rounded tile with a simple mark: the step buttons' and the panel's pictures.
        // arguments: R G B [mark], mark one of none, ring, dot, bars, grid, cross, wave, expand
        const QColor tile = colorArg(args.mid(0, 3), 0, QColor(90, 110, 160));
        const QString mark = args.value(3);
        QLinearGradient fill(0, 0, 0, r.height());
        fill.setColorAt(0, tile.lighter(135));
        fill.setColorAt(1, tile.darker(125));
        p.setPen(QPen(tile.darker(170), 1));
        p.setBrush(fill);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.width() / 7, r.width() / 7);
        p.setPen(QPen(QColor(255, 255, 255, 220), qMax(1.0, r.width() / 16)));
        p.setBrush(Qt::NoBrush);
        const QRectF inner = r.adjusted(r.width() * 0.25, r.height() * 0.25, -r.width() * 0.25, -r.height() * 0.25);
        if (mark == QLatin1String("ring")) {
            p.drawEllipse(inner);
        } else if (mark == QLatin1String("dot")) {
            p.setBrush(QColor(255, 255, 255, 220));
            p.drawEllipse(
                inner.adjusted(inner.width() / 4, inner.height() / 4, -inner.width() / 4, -inner.height() / 4));
        } else if (mark == QLatin1String("bars")) {
            for (int i = 0; i < 3; ++i) {
                const double x = inner.left() + inner.width() * (0.15 + 0.35 * i);
                p.drawLine(QPointF(x, inner.bottom()), QPointF(x, inner.bottom() - inner.height() * (0.4 + 0.3 * i)));
            }
        } else if (mark == QLatin1String("grid")) {
            for (int i = 0; i <= 3; ++i) {
                p.drawLine(QPointF(inner.left() + inner.width() * i / 3, inner.top()),
                    QPointF(inner.left() + inner.width() * i / 3, inner.bottom()));
                p.drawLine(QPointF(inner.left(), inner.top() + inner.height() * i / 3),
                    QPointF(inner.right(), inner.top() + inner.height() * i / 3));
            }
        } else if (mark == QLatin1String("cross")) {
            p.drawLine(inner.topLeft(), inner.bottomRight());
            p.drawLine(inner.topRight(), inner.bottomLeft());
        } else if (mark == QLatin1String("expand")) {
            // Four corners pointing outwards: full screen.
            const double arm = qMin(inner.width(), inner.height()) * 0.4;
            const QPointF corners[] = { inner.topLeft(), inner.topRight(), inner.bottomRight(), inner.bottomLeft() };
            for (int i = 0; i < 4; ++i) {
                const QPointF c = corners[i];
                const double dx = (i == 0 || i == 3) ? arm : -arm;
                const double dy = (i < 2) ? arm : -arm;
                p.drawPolyline(QPolygonF({ c + QPointF(dx, 0), c, c + QPointF(0, dy) }));
            }
        } else if (mark == QLatin1String("wave")) {
            QPainterPath wave;
            wave.moveTo(inner.left(), inner.center().y());
            wave.cubicTo(inner.left() + inner.width() / 3, inner.top(), inner.left() + inner.width() * 2 / 3,
                inner.bottom(), inner.right(), inner.center().y());
            p.drawPath(wave);
        }
    } else {
        return drawPanelLayer(p, r, kind, args);
    }
    return true;
}

// The collection file names a picture by a plain file name and gives its resource path as alias.
QString xmlEscaped(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: VelquorImageMaker <manifest> <output folder> <collection file name>\n");
        return 2;
    }
    const QString manifestPath = QString::fromLocal8Bit(argv[1]);
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QString collectionName = QString::fromLocal8Bit(argv[3]);
    QFile manifest(manifestPath);
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "VelquorImageMaker: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!output.mkpath(QStringLiteral("png"))) {
        std::fprintf(stderr, "VelquorImageMaker: cannot make %s/png\n", argv[2]);
        return 1;
    }

    QString collection;
    QTextStream xml(&collection);
    xml << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    QStringList seen;
    int lineNumber = 0;
    int count = 0;
    QTextStream in(&manifest);
    while (!in.atEnd()) {
        ++lineNumber;
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        const QString resourcePath = fields.value(0).trimmed();
        bool widthOk = false;
        bool heightOk = false;
        const int width = fields.value(1).trimmed().toInt(&widthOk);
        const int height = fields.value(2).trimmed().toInt(&heightOk);
        QStringList drawing = fields.value(3).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() != 4 || !resourcePath.startsWith(QLatin1String(":/")) || !widthOk || !heightOk || width < 1
            || height < 1 || width > 2048 || height > 2048 || drawing.isEmpty() || seen.contains(resourcePath)) {
            std::fprintf(stderr, "%s:%d: bad or repeated entry\n", argv[1], lineNumber);
            return 1;
        }
        seen << resourcePath;
        const QString kind = drawing.takeFirst();
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        if (!drawImage(image, kind, drawing)) {
            std::fprintf(stderr, "%s:%d: unknown drawing '%s'\n", argv[1], lineNumber, qPrintable(kind));
            return 1;
        }
        const QString fileName = QStringLiteral("png/%1.png").arg(++count, 4, 10, QLatin1Char('0'));
        filesave::SaveFile png(output.filePath(fileName));
        if (!png.open(QIODevice::WriteOnly) || !image.save(&png, "PNG") || !png.commit()) {
            std::fprintf(stderr, "VelquorImageMaker: cannot write %s\n", qPrintable(png.fileName()));
            return 1;
        }
        xml << "  <file alias=\"" << xmlEscaped(resourcePath.mid(2)) << "\">" << fileName << "</file>\n";
    }
    xml << "</qresource>\n</RCC>\n";
    xml.flush();

    filesave::SaveFile qrc(output.filePath(collectionName));
    if (!qrc.open(QIODevice::WriteOnly) || qrc.write(collection.toUtf8()) < 0 || !qrc.commit()) {
        std::fprintf(stderr, "VelquorImageMaker: cannot write %s\n", qPrintable(qrc.fileName()));
        return 1;
    }
    return 0;
}

#include "ChromaticityWidget.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <cmath>

#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "UVPrimeColorValue.h"
#include "Utilities.h"

namespace {

void xyMarker(QPainter& p, const QPoint& at, const QColor& colour)
{
    p.setPen(colour);
    p.drawEllipse(QRect(QPoint(at.x() - 3, at.y() - 3), QPoint(at.x() + 3, at.y() + 3)));
    p.drawLine(at.x() - 3, at.y(), at.x() + 3, at.y());
    p.drawLine(at.x(), at.y() - 3, at.x(), at.y() + 3);
}

void uvMarker(QPainter& p, const QPointF& at, const QColor& colour)
{
    p.setPen(colour);
    const int x0 = int(at.x() - 3), y0 = int(at.y() - 3);
    p.drawEllipse(QRect(QPoint(x0, y0), QPoint(x0 + 6, y0 + 6)));
    p.drawLine(x0, int(at.y()), int(at.x() + 3), int(at.y()));
    p.drawLine(int(at.x()), y0, int(at.x()), int(at.y() + 3));
}

} // namespace

ChromaticityWidget::ChromaticityWidget(QWidget* parent)
    : QWidget(parent)
{
    // The pictures live in this static library's resources.
    Q_INIT_RESOURCE(chromaticity_qrc);
    setupUi(this);
    xyImageLabel = new QLabel(this);
    xyImageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    reflectionContainerWidgetImage->setWidget(xyImageLabel);
    uvImageLabel = new QLabel(this);
    uvImageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    reflectionContainerWidgetImageUV->setWidget(uvImageLabel);
    btnXYZ->setVisible(Customization::isVelquorEdition());
}

QPoint ChromaticityWidget::xyToPixel(double x, double y, int w, int h)
{
    // The picture's axes sit at fixed fractions of its size, computed in single precision.
    const int offsetX = int(float(w) * 0.062f);
    const int baseY = int(float(h) * 0.9671875f);
    return QPoint(int(x * 0.9333333373069763 * w) + offsetX, baseY - int(y * 0.9670138955116272 * h));
}

QPointF ChromaticityWidget::uvToPixel(double u, double v, int w, int h)
{
    const double sx = w / 365.0, sy = h / 350.0;
    return QPointF((u * 550 + 18) * sx, (v * -527 + 333) * sy);
}

void ChromaticityWidget::setWhitePoint(double x, double y, const QColor& colour)
{
    whitePointX = x;
    whitePointY = y;
    whitePointColor = colour;
    updateWhitePointText();
    updatePlot();
}

void ChromaticityWidget::setChromaticity(double x, double y, const QColor& colour)
{
    setWhitePoint(x, y, colour);
}

void ChromaticityWidget::setAchievedWhitePoint(double x, double y, const QColor& colour)
{
    achievedX = x;
    achievedY = y;
    ZVCT::UVPrimeColorValue uv;
    if (uv.fromxy(x, y)) {
        achievedU = uv.u();
        achievedV = uv.v();
    }
    achievedColor = colour;
    showAchieved = true;
    updatePlot();
}

void ChromaticityWidget::clearAchievedWhitePoint()
{
    showAchieved = false;
    updatePlot();
}

void ChromaticityWidget::setCustomPrimaries(double rx, double ry, double gx, double gy, double bx, double by)
{
    redX = rx;
    redY = ry;
    greenX = gx;
    greenY = gy;
    blueX = bx;
    blueY = by;
    useCustomPrimaries = true;
    updateWhitePointText();
    updatePlot();
}

void ChromaticityWidget::setGamuts(const QList<double>& target, const QList<double>& measured)
{
    targetGamut = target.size() == 6 ? target : QList<double>();
    measuredGamut = measured.size() == 6 ? measured : QList<double>();
    updatePlot();
}

void ChromaticityWidget::setLuminance(double luminance)
{
    lblLuminance->setText(tr("Luminance: ") + QStringLiteral("%1 cd/m").arg(luminance, 0, 'f', 3) + kSuperscriptTwo);
}

void ChromaticityWidget::setNativeLuminance()
{
    lblLuminance->setText(tr("Luminance:  Native"));
}

void ChromaticityWidget::setIlluminance(double illuminance, double luminance)
{
    if (illuminance < 0) {
        setLuminance(luminance);
        return;
    }
    lblLuminance->setText(
        tr("Illuminance:  %1 lx  =>  Luminance:  %2 cd/m").arg(illuminance, 0, 'f', 3).arg(luminance, 0, 'g', 6)
        + kSuperscriptTwo);
}

void ChromaticityWidget::updateWhitePointText()
{
    QString text;
    if (DisplayProfileOptionsInfo::getInstance()->isNativeWhitePoint()) {
        text = tr("White Point: Native");
    } else if (btnUPrimeVPrime->isChecked()) {
        ZVCT::UVPrimeColorValue uv;
        if (uv.fromxy(whitePointX, whitePointY)) {
            whitePointU = uv.u();
            whitePointV = uv.v();
        }
        text = tr("White Point: ")
            + QStringLiteral("u': %1, v': %2").arg(whitePointU, 0, 'f', 3).arg(whitePointV, 0, 'f', 3);
    } else {
        text = tr("White Point: ")
            + QStringLiteral("x: %1  y: %2").arg(whitePointX, 0, 'f', 3).arg(whitePointY, 0, 'f', 3);
    }
    lblWhitePoint->setText(text);
}

QPixmap ChromaticityWidget::drawXy() const
{
    QPixmap picture
        = QPixmap(QStringLiteral(":/ShoeSole.png"))
              .scaled(reflectionContainerWidgetImage->mainWidgetSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (picture.isNull())
        return picture;
    const int w = picture.width(), h = picture.height();
    QPainter p(&picture);
    xyMarker(p, xyToPixel(whitePointX, whitePointY, w, h), whitePointColor);
    if (showAchieved)
        xyMarker(p, xyToPixel(achievedX, achievedY, w, h), achievedColor);
    if (useCustomPrimaries) {
        p.setPen(Qt::white);
        const QPoint r = xyToPixel(redX, redY, w, h), g = xyToPixel(greenX, greenY, w, h),
                     b = xyToPixel(blueX, blueY, w, h);
        p.drawLine(r, g);
        p.drawLine(g, b);
        p.drawLine(b, r);
    }
    auto triangle = [&](const QList<double>& g, const QColor& colour) {
        if (g.size() != 6)
            return;
        p.setPen(QPen(colour, 1.5));
        p.drawPolygon(QPolygon({ xyToPixel(g[0], g[1], w, h), xyToPixel(g[2], g[3], w, h),
            xyToPixel(g[4], g[5], w, h) }));
    };
    triangle(targetGamut, Qt::white);
    triangle(measuredGamut, achievedColor);
    return picture;
}

QPixmap ChromaticityWidget::drawUv() const
{
    QPixmap picture = QPixmap(QStringLiteral(":/uprimevprime.png"))
                          .scaled(reflectionContainerWidgetImageUV->mainWidgetSize(), Qt::KeepAspectRatio,
                              Qt::SmoothTransformation);
    if (picture.isNull())
        return picture;
    const int w = picture.width(), h = picture.height();
    QPainter p(&picture);
    uvMarker(p, uvToPixel(whitePointU, whitePointV, w, h), whitePointColor);
    if (showAchieved)
        uvMarker(p, uvToPixel(achievedU, achievedV, w, h), achievedColor);
    if (useCustomPrimaries) {
        p.setPen(Qt::white);
        const double sx = w / 365.0, sy = h / 350.0;
        auto end = [&](double p1, double p2) { return QPoint(int((p1 * 550 + 18) * sx), int((333 - p2 * 527) * sy)); };
        const QPoint r = end(redX, redY), g = end(greenX, greenY), b = end(blueX, blueY);
        p.drawLine(r, g);
        p.drawLine(g, b);
        p.drawLine(b, r);
    }
    auto triangle = [&](const QList<double>& g, const QColor& colour) {
        QPolygonF corners;
        for (int i = 0; i + 1 < g.size(); i += 2) {
            ZVCT::UVPrimeColorValue uv;
            if (!uv.fromxy(g[i], g[i + 1]))
                return;
            corners << uvToPixel(uv.u(), uv.v(), w, h);
        }
        if (corners.size() != 3)
            return;
        p.setPen(QPen(colour, 1.5));
        p.drawPolygon(corners);
    };
    triangle(targetGamut, Qt::white);
    triangle(measuredGamut, achievedColor);
    return picture;
}

void ChromaticityWidget::updatePlot()
{
    legendWidget->setVisible(showAchieved);
    xyImageLabel->setPixmap(drawXy());
    uvImageLabel->setPixmap(drawUv());
}

void ChromaticityWidget::on_btnXYZ_toggled(bool isXYZ)
{
    if (isXYZ) {
        emit sgShoeSoleViewChanged(false);
        stackedWidget->setCurrentWidget(page_xy);
    } else {
        stackedWidget->setCurrentWidget(page_uv);
    }
    const QSignalBlocker a(btnXYZ), b(btnUPrimeVPrime);
    btnXYZ->setChecked(isXYZ);
    btnUPrimeVPrime->setChecked(!isXYZ);
    updatePlot();
}

void ChromaticityWidget::on_btnUPrimeVPrime_toggled(bool isUprimeVprime)
{
    if (isUprimeVprime) {
        emit sgShoeSoleViewChanged(true);
        stackedWidget->setCurrentWidget(page_uv);
    } else {
        stackedWidget->setCurrentWidget(page_xy);
    }
    const QSignalBlocker a(btnXYZ), b(btnUPrimeVPrime);
    btnXYZ->setChecked(!isUprimeVprime);
    btnUPrimeVPrime->setChecked(isUprimeVprime);
    updatePlot();
}

void ChromaticityWidget::setCoordinateButtonsVisible(bool visible)
{
    btnXYZ->setVisible(visible);
    btnUPrimeVPrime->setVisible(visible);
}

void ChromaticityWidget::hideReadouts()
{
    lumLabelWidget->hide();
    wpLabelWidget->hide();
}

void ChromaticityWidget::hideCoordinateButtonsAndLuminance()
{
    btnXYZ->hide();
    btnUPrimeVPrime->hide();
    lblLuminance->hide();
}

void ChromaticityWidget::setUvBackgroundGradient()
{
    reflectionContainerWidgetImageUV->setStyleSheet(QStringLiteral(
        "background-color: qlineargradient(spread:pad, x1:0, y1:1, x2:0, y2:0, stop:0 rgba(189, 189, 189, 255), "
        "stop:1 rgba(115, 115, 115, 255));"));
}

void ChromaticityWidget::resizeEvent(QResizeEvent*)
{
    updatePlot();
}

// A chromaticity diagram, CIE 1931 xy or CIE 1976 u'v', over a picture of the spectral locus, with
// markers for the white point and the achieved white point, the triangle of custom (target)
// primaries, the triangle of the measured primaries, and the luminance and white-point readouts.
#ifndef VELQUOR_CHROMATICITYWIDGET_H
#define VELQUOR_CHROMATICITYWIDGET_H

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QWidget>

#include "ui_ChromaticityWidget.h"

class QLabel;

class ChromaticityWidget : public QWidget, public Ui::ChromaticityWidget {
    Q_OBJECT

public:
    explicit ChromaticityWidget(QWidget* parent = nullptr);

    void setWhitePoint(double x, double y, const QColor& colour);
    void setChromaticity(double x, double y, const QColor& colour);
    void setAchievedWhitePoint(double x, double y, const QColor& colour);
    // No achieved white drawn (nothing measured for a profile yet).
    void clearAchievedWhitePoint();
    // In the coordinates of the diagram shown now.
    void setCustomPrimaries(double redX, double redY, double greenX, double greenY, double blueX, double blueY);
    // The target's gamut (white) and the display's measured one (the achieved colour), each as xy of
    // red, green and blue whatever the diagram shows; a list not of six values draws no triangle.
    void setGamuts(const QList<double>& target, const QList<double>& measured);
    void setLuminance(double luminance);
    void setNativeLuminance();
    void setIlluminance(double illuminance, double luminance);
    void updateWhitePointText();
    void updatePlot();
    void setCoordinateButtonsVisible(bool visible);
    void hideReadouts();
    void hideCoordinateButtonsAndLuminance();
    void setUvBackgroundGradient();

    // The pixel of chromaticity (x, y) on an xy picture of w x h.
    static QPoint xyToPixel(double x, double y, int w, int h);
    // The point of (u', v') on a u'v' picture of w x h.
    static QPointF uvToPixel(double u, double v, int w, int h);

    double whitePointX = -1, whitePointY = -1;
    double whitePointU = -1, whitePointV = -1;
    QColor whitePointColor;
    double achievedX = -1, achievedY = -1, achievedU = -1, achievedV = -1;
    QColor achievedColor;
    bool showAchieved = false;
    bool useCustomPrimaries = false;
    double redX = 0, redY = 0, greenX = 0, greenY = 0, blueX = 0, blueY = 0;
    QList<double> targetGamut;
    QList<double> measuredGamut;
    QLabel* xyImageLabel = nullptr;
    QLabel* uvImageLabel = nullptr;

signals:
    void sgShoeSoleViewChanged(bool isUPrimeVPrime);

public slots:
    void on_btnXYZ_toggled(bool isXYZ);
    void on_btnUPrimeVPrime_toggled(bool isUprimeVprime);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap drawXy() const;
    QPixmap drawUv() const;
};

#endif

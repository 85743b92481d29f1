// The plot of measured and illuminant spectra, 380 to 730 nm, on a black canvas.
#ifndef VELQUOR_SPECTRALCURVEPLOT_H
#define VELQUOR_SPECTRALCURVEPLOT_H

#include <QList>
#include <QVector>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

class QwtPlotGrid;
class QwtPlotMarker;

class SpectralCurve : public QwtPlotCurve {
public:
    explicit SpectralCurve(const QString& title)
        : QwtPlotCurve(title)
    {
    }
};

class SpectralCurvePlot : public QwtPlot {
    Q_OBJECT
public:
    explicit SpectralCurvePlot(QWidget* parent = nullptr);
    ~SpectralCurvePlot() override;

    // kind 1 and 2 draw steps (illuminants); others fitted reflectance curves 0 to 1.2.
    void initPlot(int kind, bool showLeftAxis);
    void setMaximumValue(double maximum);
    // 36 values at 380 + 10 i nm.
    SpectralCurve* addSpectralCurve(const QVector<double>& values, const QString& name);
    void clearCurves();
    void setUvIndicatorShown(bool shown);

    int plotKind() const { return m_kind; }
    const QList<SpectralCurve*>& curves() const { return m_curves; }
    bool uvIndicatorShown() const { return m_uvMarker != nullptr; }

    bool gradient = false;

private:
    void setColorBar(double maximum);

    QList<SpectralCurve*> m_curves;
    QwtPlotCurve* m_uvCurve = nullptr;
    QwtPlotMarker* m_uvMarker = nullptr;
    QwtPlotGrid* m_grid = nullptr;
    int m_kind = 0;
};

#endif

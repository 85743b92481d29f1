// The black-generation curve (or an extra ink's generation curve): K or ink percent over the
// tone value, 0 to 100 each, on a black canvas with colour bars. The device-link settings page
// draws its curves on it too.
#ifndef VELQUOR_BLACKCURVEPLOT_H
#define VELQUOR_BLACKCURVEPLOT_H

#include <QColor>
#include <QString>

#include <qwt_plot.h>

class QwtPlotCurve;

class BlackCurvePlot : public QwtPlot {
    Q_OBJECT
public:
    explicit BlackCurvePlot(QWidget* parent = nullptr);
    ~BlackCurvePlot() override;

    void setupPlot();
    // "K%" for the black ink, "Ink%" for an extra ink.
    void setYAxisTitle(const QString& title);
    void setCurveColors(const QColor& barColor, const QColor& curveColor);
    void setCurveSamples(const double* x, const double* y, int count);
    void setPointSamples(const double* x, const double* y, int count);

    // The 200 interpolated points and the control points the picker edits.
    QwtPlotCurve* _splineCurve = nullptr;
    QwtPlotCurve* _pointCurve = nullptr;
    // Kept by the picker; -1 for none.
    int _selectedPoint = -1;

signals:
    void sgRemovePoint(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static void setSamples(QwtPlot* plot, QwtPlotCurve* curve, const double* x, const double* y, int count);
};

#endif

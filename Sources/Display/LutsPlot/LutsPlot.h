// The red, green and blue curves of the video lookup tables a display profile loads into the
// graphics card: input level 0..255 across, output level 0..255 up.
#ifndef VELQUOR_LUTSPLOT_H
#define VELQUOR_LUTSPLOT_H

#include <qwt_plot.h>

class QwtPlotCurve;

class LutsPlot : public QwtPlot {
public:
    explicit LutsPlot(QWidget* parent = nullptr);
    ~LutsPlot() override;

    // Once, before any curve is set.
    void setupPlot();
    // The count points (x[i], y[i]) replace the curve's samples; none when count <= 0.
    void setRedCurve(const double* x, const double* y, int count);
    void setGreenCurve(const double* x, const double* y, int count);
    void setBlueCurve(const double* x, const double* y, int count);

    QwtPlotCurve* redCurve() const { return m_red; }
    QwtPlotCurve* greenCurve() const { return m_green; }
    QwtPlotCurve* blueCurve() const { return m_blue; }

protected:
    // Keeps the plot square; a small plot labels the input axis in steps of 64.
    void resizeEvent(QResizeEvent* event) override;

private:
    void setColorBars(const QColor& color);
    void setCurve(QwtPlotCurve* curve, const double* x, const double* y, int count);

    QwtPlotCurve* m_red = nullptr;
    QwtPlotCurve* m_green = nullptr;
    QwtPlotCurve* m_blue = nullptr;
};

#endif

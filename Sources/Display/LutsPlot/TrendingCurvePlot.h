// A display's average colour difference of its QA results over time: one point per day (the day's
// last value) over a background red above the threshold and green below it. A point near the mouse
// is marked; a marked day can be removed after a question, which the owner carries out.
#ifndef VELQUOR_TRENDINGCURVEPLOT_H
#define VELQUOR_TRENDINGCURVEPLOT_H

#include <QDate>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

#include <qwt_plot.h>
#include <qwt_scale_draw.h>

class QAction;
class QwtPlotCurve;
class QwtPlotMarker;

// Scale values are whole days after the base date.
class DateScaleDraw : public QwtScaleDraw {
public:
    explicit DateScaleDraw(const QDate& base);
    QwtText label(double value) const override;

private:
    QDate m_base;
};

class TrendingCurvePlot : public QwtPlot {
    Q_OBJECT
public:
    explicit TrendingCurvePlot(QWidget* parent = nullptr);
    ~TrendingCurvePlot() override;

    // Once, right after construction.
    void initPlot();
    void setThreshold(double threshold);
    // Time stamp ("2015 03 07 - 09:05:02") to value, as the trend file gives them.
    void setTrendData(const QMap<QString, double>& data);
    // Invalid for a text shorter than 11 characters or with fewer than three fields.
    static QDate dateFromString(const QString& timeStamp);
    // Marks the point nearest pos (canvas coordinates) when it is closer than 25 pixels.
    bool selectPointAt(const QPoint& pos);

    double maximum() const { return m_maximum; }
    double threshold() const { return m_threshold; }
    int pointCount() const { return m_x.size(); }
    const QVector<double>& xValues() const { return m_x; }
    const QVector<double>& yValues() const { return m_y; }
    const QStringList& dates() const { return m_dates; }
    int selectedIndex() const { return m_selected; }
    QString toolTipText() const { return m_toolTip; }
    QwtPlotCurve* curve() const { return m_curve; }
    QwtPlotMarker* marker() const { return m_marker; }

signals:
    void sgRemoveDate(const QString& datePrefix);

public slots:
    // Writes the plot as it is shown into a PDF file the user names.
    void onSavePlotAsPDF();
    void showEvent(QShowEvent* event) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void onRemoveDate();
    void onRedrawMarker();

private:
    void clearSelection();
    void setSymbols(int curveSide, int markerSide);

    QAction* m_removeAction = nullptr;
    QwtPlotCurve* m_curve = nullptr;
    QwtPlotMarker* m_marker = nullptr;
    QPoint m_markerScreenPos;
    QPoint m_lastProbe;
    QString m_toolTip;
    QString m_dateToRemove;
    QStringList m_dates;
    double m_maximum = 1.0;
    double m_threshold = 1.0;
    QVector<double> m_x;
    QVector<double> m_y;
    int m_selected = -1;
};

#endif

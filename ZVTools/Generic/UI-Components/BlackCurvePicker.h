// Picks, adds and drags the control points of the black curve on the plot's canvas, and reports
// each change in whole percent (x the tone value, y the K or ink amount).
#ifndef VELQUOR_BLACKCURVEPICKER_H
#define VELQUOR_BLACKCURVEPICKER_H

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QPoint>

class BlackCurvePlot;
class QwtPlotCurve;

class BlackCurvePicker : public QObject {
    Q_OBJECT
public:
    explicit BlackCurvePicker(BlackCurvePlot* plot);

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

    int selectedPoint() const { return _selectedPoint; }
    // Whether the selected point is drawn marked.
    bool isSelectionMarked() const { return m_marked; }

signals:
    void sgPointChanged(int index, int x, int y);
    void sgAddPoint(int x, int y);
    void sgSwitch2CustomMode();

public slots:
    void onSelectKLPoint(int index);

private:
    void markSelectedPoint(bool show);
    void selectPointAt(const QPoint& pos);
    void dragSelectedPointTo(const QPoint& pos);

    BlackCurvePlot* m_plot = nullptr;
    // Compared with what the filter sees without asking the plot, which may be half destroyed then.
    QPointer<QWidget> m_canvas;
    QwtPlotCurve* m_curve = nullptr;
    int _selectedPoint = -1;
    bool m_marked = false;
};

#endif

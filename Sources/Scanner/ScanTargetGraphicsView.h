// The graphics view of the scanner pages: the scan with a step zoom driven by a slider.
#ifndef VELQUOR_SCANTARGETGRAPHICSVIEW_H
#define VELQUOR_SCANTARGETGRAPHICSVIEW_H

#include <QGraphicsView>

class ScanTargetGraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr int minimumZoomStep = -24;
    static constexpr int maximumZoomStep = 24;
    static constexpr double zoomFactor = 1.05;

    explicit ScanTargetGraphicsView(QWidget* parent = nullptr);

    int zoomLevel = 0;

signals:
    // The view is at level 0 and a zoom change begins: the page fits or centres the scan.
    void sgResizeImage();

public slots:
    void onSliderValueChanged(int value);
};

#endif

// A window with the measurement detail table beside a graphics view of a scene its owner gives,
// switches for the column groups under the table and a close button. It owns no data.
#ifndef VELQUOR_MEASUREMENTDETAILVIEW_H
#define VELQUOR_MEASUREMENTDETAILVIEW_H

#include <QSizeF>
#include <QWidget>

class MeasurementDetailControl;
class QGraphicsScene;
class QGraphicsView;
class ZVGlossyButton;

class MeasurementDetailView : public QWidget {
    Q_OBJECT
public:
    explicit MeasurementDetailView(QWidget* parent = nullptr);

    // The scene is not owned; the rectangle (0, 0, width, height) is fitted into the view.
    void setScene(QGraphicsScene* scene, double width, double height);
    // 0 none, 1 CMYK(+N), 2 RGB also set the device-value switch; other kinds reach the table only.
    void setDeviceValueKind(int kind);
    // The five column switches; the close button stays.
    void setColumnButtonsVisible(bool visible);

    MeasurementDetailControl* detailControl() const { return _measurementDetailControl; }
    QGraphicsView* displayView() const { return _displayView; }
    QSizeF sceneSize() const { return m_sceneSize; }

signals:
    void sgCloseMeasurementDetailView();

private slots:
    void on__btn_Done_clicked(bool checked);
    void on__btn_devColor_clicked(bool checked);
    void on__btn_XYZ_clicked(bool checked);
    void on__btn_YXY_clicked(bool checked);
    void on__btn_LAB_clicked(bool checked);
    void on__btn_Spectral_clicked(bool checked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupForm();
    void fitScene();

    MeasurementDetailControl* _measurementDetailControl = nullptr;
    ZVGlossyButton* _btn_Done = nullptr;
    ZVGlossyButton* _btn_devColor = nullptr;
    ZVGlossyButton* _btn_XYZ = nullptr;
    ZVGlossyButton* _btn_YXY = nullptr;
    ZVGlossyButton* _btn_LAB = nullptr;
    ZVGlossyButton* _btn_Spectral = nullptr;
    QGraphicsView* _displayView = nullptr;
    QSizeF m_sceneSize { 0.0, 0.0 };
};

#endif

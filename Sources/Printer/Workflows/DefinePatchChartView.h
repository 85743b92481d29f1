// The define-chart page of the chart-measuring workflows (step 57): the instrument, the patch size
// and the rows and columns of a chart the user already has, with a grid preview. The page keeps no
// chart of its own: it reaches the active workflow's chart definition and measurement model each time.
#ifndef VELQUOR_DEFINEPATCHCHARTVIEW_H
#define VELQUOR_DEFINEPATCHCHARTVIEW_H

#include <QRectF>
#include <QString>
#include <QWidget>

#include "MeasurePrintChartWorkflow.h"
#include "MeasurementDeviceNames.h"
#include "WorkflowTypes.h"

class QGraphicsScene;
namespace Ui {
class DefinePatchChartForm;
}

class DefinePatchChartView : public QWidget {
    Q_OBJECT
public:
    explicit DefinePatchChartView(QWidget* parent = nullptr);
    ~DefinePatchChartView() override;

    Ui::DefinePatchChartForm* form() const { return ui; }
    QGraphicsScene* scene() const { return m_scene; }
    const QRectF& fitRect() const { return m_fitRect; }
    bool chartOptionsVisible() const { return m_optionsVisible; }

    // True: rows, columns and pages as read-only labels; false: the row and column sliders.
    void setChartOptionsVisible(bool visible);
    // The instrument of the chart of the active workflow's measurement model.
    void setDeviceKind(MeasurementDevice kind);

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgRebuildAssetView(eWorkflowType type);

public slots:
    void on__btnPatchLayout_clicked(bool checked);
    void on__btnDeviceSetup_clicked(bool checked);
    void on__ckbUseLegacyCharts_clicked(bool checked);
    void on__zidRowCount_dataChanged(float data);
    void on__zidColCount_dataChanged(float data);
    void on__cbxDeviceType_activated(int idx);
    void on__patchHeightSlider_dataChanged(float data);
    void on__patchWidthSlider_dataChanged(float data);
    void onUpdateView();
    void resizeGrid();
    void onDefineChartDropped(const QString& fileName);
    void onTestChartInfoUpdated();
    void onSetDeviceChoices(MeasurementDeviceMap_t devMap);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    virtual void clearChartGrid();

private:
    void storePatchGeometry();
    void selectDevice(int kind);
    // False, with the box and the sliders back at the workflow's grid, for a grid past the largest chart.
    bool keepsLargestChart(int rows, int columns);

    Ui::DefinePatchChartForm* ui = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QRectF m_fitRect;
    bool m_optionsVisible = false;
};

#endif

// The control-wedge page of printer QA (step 6 in type 13): the wedge to print and measure, and
// its patches. The wedge itself belongs to the QA reference model; the page chooses and shows it.
#ifndef VELQUOR_PATCHWEDGEVIEW_H
#define VELQUOR_PATCHWEDGEVIEW_H

#include <QString>
#include <QWidget>

#include "PatchList.h"
#include "WorkflowTypes.h"

class AssetsModel;
class ColorChart;
class ColorChartView;
class MeasurementModel;
class ReferenceQASettingsModel;
namespace Ui {
class PatchWedgeForm;
}

class PatchWedgeView : public QWidget {
    Q_OBJECT
public:
    // None is owned; the asset browser's model may be null while the browser is not built.
    PatchWedgeView(ReferenceQASettingsModel* reference, AssetsModel* assets, MeasurementModel* measurement,
        QWidget* parent = nullptr);
    ~PatchWedgeView() override;

    ReferenceQASettingsModel* referenceModel() const { return m_reference; }
    AssetsModel* assetsModel() const { return m_assets; }
    MeasurementModel* measurementModel() const { return m_measurement; }
    Ui::PatchWedgeForm* form() const { return ui; }
    ColorChart* scene() const { return m_scene; }
    int selectedWedgeType() const { return m_selectedType; }

    // No wedge selected; step 7 done, steps 8 and 9 not.
    void reset();
    // The wedge names into the combo box, then the model's wedge, keeping the instrument.
    void fillControlWedgeTypes();
    // Applies the wedge of the combo item; an index out of range only clears the chart's flag.
    void selectControlWedge(int index, bool keepInstrument);
    // The combo index of a wedge type; -1 when it is not listed.
    int indexOfType(int type) const;

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgUpdateMetaInfo(const QString& text);

public slots:
    void on__controlWedgeComboBox_activated(int index);
    void onUpdateView();
    void onDrawControlWedgePatches();
    void onControlWedgeDropped(ControlWedgeType type, PatchList_t& patches);
    void onControlWedgeMeasurementDropped(ControlWedgeType type, PatchList_t& patches);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTitle();
    void fitScene();

    Ui::PatchWedgeForm* ui = nullptr;
    ReferenceQASettingsModel* m_reference = nullptr;
    AssetsModel* m_assets = nullptr;
    MeasurementModel* m_measurement = nullptr;
    ColorChart* m_scene = nullptr;
    ColorChartView* m_view = nullptr;
    int m_selectedType = -1;
};

#endif

// The control-wedge page of printer QA (step 6 in type 13). Empty until it is built.
#ifndef VELQUOR_PATCHWEDGEVIEW_H
#define VELQUOR_PATCHWEDGEVIEW_H

#include <QString>
#include <QWidget>

#include "PatchList.h"
#include "WorkflowTypes.h"

class AssetsModel;
class MeasurementModel;
class ReferenceQASettingsModel;

class PatchWedgeView : public QWidget {
    Q_OBJECT
public:
    // None is owned; the asset browser's model may be null while the browser is not built.
    PatchWedgeView(ReferenceQASettingsModel* reference, AssetsModel* assets, MeasurementModel* measurement,
        QWidget* parent = nullptr);

    ReferenceQASettingsModel* referenceModel() const { return m_reference; }
    AssetsModel* assetsModel() const { return m_assets; }
    MeasurementModel* measurementModel() const { return m_measurement; }
    // Before a printer QA run; the page shows no wedge yet, so there is nothing to clear.
    void resetWedges() { }

signals:
    void sgUpdateMetaInfo(const QString& text);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

public slots:
    void onControlWedgeDropped(ControlWedgeType type, PatchList_t& patches);
    void onControlWedgeMeasurementDropped(ControlWedgeType type, PatchList_t& patches);
    void onUpdateView() { }

private:
    ReferenceQASettingsModel* m_reference = nullptr;
    AssetsModel* m_assets = nullptr;
    MeasurementModel* m_measurement = nullptr;
};

#endif

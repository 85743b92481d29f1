// The "Reference" step page of printer QA (step 9). Empty until it is built; its loads say so.
#ifndef VELQUOR_REFERENCEQASETTINGSVIEW_H
#define VELQUOR_REFERENCEQASETTINGSVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class AssetsModel;
class ReferenceQASettingsModel;

class ReferenceQASettingsView : public QWidget {
    Q_OBJECT
public:
    // Neither is owned; the asset browser's model may be null while the browser is not built.
    ReferenceQASettingsView(ReferenceQASettingsModel* model, AssetsModel* assets, QWidget* parent = nullptr);

    ReferenceQASettingsModel* model() const { return m_model; }
    AssetsModel* assetsModel() const { return m_assets; }
    // A reference by its file name; the translated "Select..." entry and an empty name are no
    // request (false without a line).
    bool loadReferenceByName(const QString& name);

signals:
    void sgUpdateMetaInfo(const QString& text);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgRebuildAssetView(eWorkflowType type);
    void sgAnimateUpdate(eWorkflowStep step);
    void sgReferenceFileSelected(const QString& path);

public slots:
    void onImportButtonPressed(eWorkflowStep step);
    bool onMeasurementDropped(const QString& path);
    void onReferenceChartNameChanged(const QString& name);

private:
    ReferenceQASettingsModel* m_model = nullptr;
    AssetsModel* m_assets = nullptr;
};

#endif

// The "Lighting" step page (step 12). Empty until it is built; its loads say so.
#ifndef VELQUOR_LIGHTINGPARAMETERSVIEW_H
#define VELQUOR_LIGHTINGPARAMETERSVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class LightingParametersModel;

class LightingParametersView : public QWidget {
    Q_OBJECT
public:
    // The main window's page is of kind 2.
    LightingParametersView(LightingParametersModel* model, QWidget* parent, int kind);

    LightingParametersModel* model() const { return m_model; }
    int kind() const { return m_kind; }

signals:
    void sgMeasurementInProgress(bool running);
    void sgUpdateWhitePointValues();
    void sgRebuildAssetView(eWorkflowType type);

public slots:
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    bool onIccProfileDropped(const QString& path);
    bool onLightingParametersDropped(const QString& path);
    bool onLoadInLightingParametersPage(const QString& path);
    void onSetLightingParametersTitleString(const QString& title);

private:
    LightingParametersModel* m_model = nullptr;
    int m_kind = 0;
};

#endif

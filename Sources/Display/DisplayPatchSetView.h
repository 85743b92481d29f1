// The display patch set step's page (steps 18 and 23); loads answer with an error line.
#ifndef VELQUOR_DISPLAYPATCHSETVIEW_H
#define VELQUOR_DISPLAYPATCHSETVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class DisplayPatchSetModel;

class DisplayPatchSetView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    DisplayPatchSetView(DisplayPatchSetModel* model, int mode, QWidget* parent = nullptr);

    DisplayPatchSetModel* model() const { return m_model; }
    // The title a model announced for the page.
    QString pageTitle() const { return m_pageTitle; }

signals:
    void sgRebuildAssetView(eWorkflowType type);
    void sgUpdateMetaInfo(const QString& text);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgEnableSaveButton(bool enable);

public slots:
    void onSetPageTitle(const QString& title);
    void onDisplayPatchSetDropped(const QString& path);
    void onIccProfileDropped(const QString& path);
    void onLoadInDisplayPatchSetPage(const QString& path);
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    void onDisplayMeasurementsUpdated(const QString&) { }
    void onWorkflowDropped() { }

private:
    DisplayPatchSetModel* m_model = nullptr;
    int m_mode = 0;
    QString m_pageTitle;
};

#endif

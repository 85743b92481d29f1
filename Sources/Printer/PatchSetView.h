// The "Patch Set" step page of the printer workflows. The page itself comes with the patch-set
// pages; until then it is empty and every load says so.
#ifndef VELQUOR_PATCHSETVIEW_H
#define VELQUOR_PATCHSETVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class PatchSetModel;

class PatchSetView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    explicit PatchSetView(PatchSetModel* model, QWidget* parent = nullptr);

    PatchSetModel* model() const { return m_model; }

signals:
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);
    void sgRebuildAssetView(eWorkflowType type);
    void sgUpdateMetaInfo(const QString& text);
    void sgUpdatePageNumInfo(const QString& text);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

public slots:
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    bool onLoadInPatchSetPage(const QString& path);
    bool onPatchSetDropped(const QString& path);
    bool onProfileDropped(const QString& path);
    void onUpdateView() { }
    void onHelpButtonClicked() { }
    void onUpdateColorGroupsView(bool showSpotColors, bool showImageColors);

private:
    PatchSetModel* m_model = nullptr;
};

#endif

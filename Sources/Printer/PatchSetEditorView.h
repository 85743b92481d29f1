// The page of the patch-set editor (step 58). Empty until the editor is built; its loads say so.
#ifndef VELQUOR_PATCHSETEDITORVIEW_H
#define VELQUOR_PATCHSETEDITORVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class PatchSetEditorModel;

class PatchSetEditorView : public QWidget {
    Q_OBJECT
public:
    explicit PatchSetEditorView(PatchSetEditorModel* model, QWidget* parent = nullptr);

    PatchSetEditorModel* model() const { return m_model; }

signals:
    void sgRebuildAssetView(eWorkflowType type);
    void sgUpdateMetaInfo(const QString& text);
    void sgEnableSaveButton(bool enable);

public slots:
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    bool onPatchSetDropped(const QString& path, const QString& name = QString());
    bool onProfileDropped(const QString& path);
    bool onLoadInPatchSetEditorPage(const QString& path);

private:
    PatchSetEditorModel* m_model = nullptr;
};

#endif

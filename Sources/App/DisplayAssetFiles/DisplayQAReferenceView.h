// The display QA reference step's page (steps 26 and 34): the display under test, its active
// profile, and the reference patches of a standard, spot colours, an image or a measurement file.
#ifndef VELQUOR_DISPLAYQAREFERENCEVIEW_H
#define VELQUOR_DISPLAYQAREFERENCEVIEW_H

#include <QString>
#include <QWidget>

#include <memory>

#include "DisplayEntry.h"
#include "PatchList.h"
#include "WorkflowTypes.h"

class CustomPatchSetModel;
class CustomPatchSetView;
class CxfWrapper;
class DisplayQAReferenceModel;
class DisplayStandardPatchSetModel;
class GenericPatchSetView;
class ImagePatchSetModel;
class ImagePatchSetView;
class QStackedWidget;
class SpotColorPatchSetModel;
class SpotColorPatchSetView;

namespace Ui {
class DisplayQAReferenceForm;
}

class DisplayQAReferenceView : public QWidget {
    Q_OBJECT
public:
    // Neither the model nor the CxF3 wrapper is owned.
    DisplayQAReferenceView(DisplayQAReferenceModel* model, CxfWrapper* cxfWrapper, QWidget* parent = nullptr);
    ~DisplayQAReferenceView() override;

    DisplayQAReferenceModel* model() const { return m_model; }
    Ui::DisplayQAReferenceForm* form() const { return ui.get(); }
    QStackedWidget* stackWidget() const { return _stackWidget; }
    DisplayStandardPatchSetModel* standardModel() const { return m_standardModel; }
    GenericPatchSetView* standardPage() const { return m_standardPage; }
    SpotColorPatchSetModel* spotModel() const { return m_spotModel; }
    // The profile through which every patch set's colours become the display's device values.
    void setTargetColorProfilePath(const QString& profilePath);

signals:
    void sgReferenceFileSelected(const QString& fileName);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgRebuildAssetView(eWorkflowType type);
    void sgAnimateUpdate(eWorkflowStep step);
    void sgUpdateMetaInfo(const QString& text);
    // The chart of the standard and its reference (none for a chart without references) are read
    // and the model's patches are theirs now.
    void sgReferenceRead(int standard, const QString& reference);

public slots:
    void onMeasurementDropped(const QString& fullfilePath);
    void onSaveButtonPressed(eWorkflowStep workflowStep);
    void onImportButtonPressed(eWorkflowStep workflowStep);

private slots:
    // The display picker's choice: the display under test.
    void on_multipleDisplayWidget_displaySelected(DisplayEntry di);
    void on__patchSetTypeComboBox_currentIndexChanged(int patchSetType);
    void on__standardComboBox_activated(int index);
    void loadStandardFile();
    void on__referencesComboBox_activated(const QString& fileName);
    void loadReferenceFile();
    void onUpdateView(bool canQA);
    void onWorkflowChanged(eWorkflowType workflow);
    void onPatchesChanged(QString patchSetName, PatchList_t& patches);
    void onReferencePatchesUpdated();
    void onSpotPatchesChanged();
    void onImagePatchesChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The current workflow's reference and measurement steps.
    eWorkflowStep referenceStep() const;
    eWorkflowStep measurementStep() const;
    void markMeasurementNotDone();

    DisplayQAReferenceModel* m_model = nullptr;
    CxfWrapper* m_cxfWrapper = nullptr;
    std::unique_ptr<Ui::DisplayQAReferenceForm> ui;
    QStackedWidget* _stackWidget = nullptr;
    DisplayStandardPatchSetModel* m_standardModel = nullptr;
    GenericPatchSetView* m_standardPage = nullptr;
    SpotColorPatchSetModel* m_spotModel = nullptr;
    SpotColorPatchSetView* m_spotPage = nullptr;
    ImagePatchSetModel* m_imageModel = nullptr;
    ImagePatchSetView* m_imagePage = nullptr;
    CustomPatchSetModel* m_customModel = nullptr;
    CustomPatchSetView* m_customPage = nullptr;
    // Wait cursors set for a load that has not run yet; a page going away restores them.
    int m_pendingCursors = 0;
    int m_standardIndex = 4;
    QString m_referenceFileName;
    // The last chart refusal the user was told, until a chart loads.
    QString m_toldRefusal;
};

#endif

// The display patch set step's page (steps 18 and 23): the patch-set size, the counts of the four
// lists and a preview of each, the patch-set files of the Import and Save buttons and of drops.
#ifndef VELQUOR_DISPLAYPATCHSETVIEW_H
#define VELQUOR_DISPLAYPATCHSETVIEW_H

#include <QString>
#include <QWidget>

#include <memory>

#include "WorkflowTypes.h"

class BasePatchSetModel;
class QFile;
class DisplayPatchSetModel;
class GenericPatchSetView;
class ImagePatchSetModel;
class ImagePatchSetView;
class SpotColorPatchSetModel;
class SpotColorPatchSetView;
namespace Ui {
class DisplayPatchSetForm;
}

class DisplayPatchSetView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's; the spot option goes to nothing yet.
    DisplayPatchSetView(DisplayPatchSetModel* model, int mode, QWidget* parent = nullptr);
    ~DisplayPatchSetView() override;

    DisplayPatchSetModel* model() const { return m_model; }
    // The title a model announced for the page.
    QString pageTitle() const;
    Ui::DisplayPatchSetForm* ui() const { return m_ui.get(); }
    SpotColorPatchSetModel* spotModel() const { return m_spotModel; }
    ImagePatchSetModel* imageModel() const { return m_imageModel; }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgRebuildAssetView(eWorkflowType type);
    void sgAnimateUpdate(eWorkflowStep step);
    void sgUpdateMetaInfo(const QString& text);
    void sgEnableSaveButton(bool enable);

public slots:
    void onWorkflowDropped();
    void onDisplayPatchSetDropped(const QString& path);
    void onIccProfileDropped(const QString& path);
    void onLoadInDisplayPatchSetPage(const QString& path);
    void onDisplayMeasurementsUpdated(const QString& title);
    void onSetPageTitle(const QString& title);
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on__allBtn_clicked(bool checked);
    void on__genBtn_clicked(bool checked);
    void on__imgBtn_clicked(bool checked);
    void on__spotBtn_clicked(bool checked);
    void on_defaultPatchesBtn_clicked(bool checked);
    void on__defaultOptimizationPatchesComboBox_activated(const QString& text);
    void onWorkflowChanged(eWorkflowType workflow, bool initData);
    void onIterativePatchesLoaded();
    void onIterativePatchesChanged();

private:
    void updatePatchCounts();
    void reloadPatchViews();
    void applyUserPatches();
    void refresh();
    // From file, opened on path by the drop; refusal is the door's sentence when it did not open.
    bool loadDisplayPatchSetFile(const QString& path, QFile& file, const QString& refusal);
    void selectPage(int page);

    std::unique_ptr<Ui::DisplayPatchSetForm> m_ui;
    DisplayPatchSetModel* m_model = nullptr;
    int m_mode = 0;
    bool m_updating = false;
    BasePatchSetModel* m_allModel = nullptr;
    GenericPatchSetView* m_allView = nullptr;
    BasePatchSetModel* m_defaultModel = nullptr;
    GenericPatchSetView* m_defaultView = nullptr;
    SpotColorPatchSetModel* m_spotModel = nullptr;
    SpotColorPatchSetView* m_spotView = nullptr;
    ImagePatchSetModel* m_imageModel = nullptr;
    ImagePatchSetView* m_imageView = nullptr;
};

#endif

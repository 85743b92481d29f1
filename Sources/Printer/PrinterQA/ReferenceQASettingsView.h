// The "Reference" step page of printer QA (step 9): the reference measurement the printed wedge is
// judged against, its printer and paper, its conditions, the QA method of the wedge, and a mosaic
// of the reference patches in which those of the wedge are opaque.
#ifndef VELQUOR_REFERENCEQASETTINGSVIEW_H
#define VELQUOR_REFERENCEQASETTINGSVIEW_H

#include <QString>
#include <QStringList>
#include <QWidget>

#include "IlluminationModeList.h"
#include "WorkflowTypes.h"

class AssetsModel;
class ColorChart;
class ColorChartView;
class ReferenceQASettingsModel;
namespace Ui {
class ReferenceQASettingsForm;
}

class ReferenceQASettingsView : public QWidget {
    Q_OBJECT
public:
    // Neither is owned; the asset browser's model may be null while the browser is not built.
    ReferenceQASettingsView(ReferenceQASettingsModel* model, AssetsModel* assets, QWidget* parent = nullptr);
    ~ReferenceQASettingsView() override;

    ReferenceQASettingsModel* model() const { return m_model; }
    AssetsModel* assetsModel() const { return m_assets; }
    Ui::ReferenceQASettingsForm* form() const { return ui; }
    ColorChart* scene() const { return m_scene; }
    const QString& referenceFileName() const { return m_fileName; }
    // A reference by its file name; the translated "Select..." entry and an empty name are no
    // request (false without a line).
    bool loadReferenceByName(const QString& name);
    // The ".mxf" names of the reference measurements folder.
    static QStringList referenceFiles();

    void fillReferenceComboBox();
    void drawMeasurementFilePatches();

signals:
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgUpdateMetaInfo(const QString& text);
    void sgReferenceFileSelected(const QString& fileName);
    void sgRebuildAssetView(eWorkflowType type);
    void sgAnimateUpdate(eWorkflowStep step);
    // Next waits for a reference: without one the QA report has nothing to hold the wedge against.
    void sgEnableGoNextButton(bool enable);

public slots:
    void on__referenceMeasurementComboBox_currentIndexChanged(const QString& fileName);
    void on_illumWidget_sgActiveIllumination(eIlluminationMode mode);
    bool onMeasurementDropped(const QString& path);
    void onImportButtonPressed(eWorkflowStep step);
    void onReferenceChartNameChanged(const QString& fileName);
    void onResetReferenceChart();

private slots:
    void on__referenceDataButton_clicked(bool checked);
    void on__analysisCriteriaBtn_clicked(bool checked);
    void on_btnMeasurementConditions_clicked(bool checked);
    void onInitializeReferenceFile();
    void onUpdateView();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    virtual void connectModelSignals();
    virtual void disconnectModelSignals();

private:
    void warn(const QString& text);
    void selectFileQuietly(const QString& name);

    Ui::ReferenceQASettingsForm* ui = nullptr;
    ReferenceQASettingsModel* m_model = nullptr;
    AssetsModel* m_assets = nullptr;
    ColorChart* m_scene = nullptr;
    ColorChartView* m_view = nullptr;
    QString m_fileName;
    bool m_refilling = false;
    bool m_modelSignals = false;
};

#endif

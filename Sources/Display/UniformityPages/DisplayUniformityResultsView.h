// The uniformity results step's page (step 31): the newest stored measurement of the selected
// display for the grid size, shown as a grid of cells judged against three thresholds that persist
// in the settings.
#ifndef VELQUOR_DISPLAYUNIFORMITYRESULTSVIEW_H
#define VELQUOR_DISPLAYUNIFORMITYRESULTSVIEW_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "UniformityResultKind.h"
#include "WorkflowTypes.h"

class BrenloStyleSliderWidget;
class DisplayUniformityResult3DView;
class QStackedWidget;
class DisplayUniformityMeasurementModel;
class DisplayUniformityResultsModel;
class GridWidget;
class QComboBox;
class QLabel;

namespace Ui {
class DisplayUniformityResultsForm;
}

class DisplayUniformityResultsView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's. The measurement step's model loads the stored files into the
    // shared record; without one nothing is loaded.
    explicit DisplayUniformityResultsView(DisplayUniformityResultsModel* model, QWidget* parent = nullptr);
    // Writes the three thresholds to the settings.
    ~DisplayUniformityResultsView() override;

    static void setMeasurementModel(DisplayUniformityMeasurementModel* model);

    DisplayUniformityResultsModel* model() const { return m_model; }
    Ui::DisplayUniformityResultsForm* form() const { return m_ui.get(); }
    GridWidget* gridWidget() const { return m_gridWidget; }
    DisplayUniformityResult3DView* surfaceView() const { return m_surface; }
    int viewMode() const { return m_viewMode; }
    const QStringList& fileNames() const { return m_fileNames; }
    QString loadedFile() const { return m_loadedFile; }
    double luminanceThreshold() const { return m_deltaL; }
    double deltaEThreshold() const { return m_deltaE; }
    double deltaEabThreshold() const { return m_deltaEab; }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgRebuildAssetView(eWorkflowType type);

public slots:
    void onUpdateView();
    void onDeltaLThresholdChanged(float value);
    void onDeltaEThresholdChanged(float value);
    void onDeltaEabThresholdChanged(float value);
    void onLoadFileDataChanged(int lastIndex);
    void on__dataGridButton_toggled(bool checked);
    void on__dataGrid3DButton_toggled(bool checked);

private slots:
    void on__cbGreyLevels_activated(int index);
    void on__cbResultsType_activated(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildGrid();
    bool loadFile(const QString& path);
    void updateTitle();
    void showViewMode();

    std::unique_ptr<Ui::DisplayUniformityResultsForm> m_ui;
    DisplayUniformityResultsModel* m_model = nullptr;
    QStringList m_fileNames;
    QString m_loadedFile;
    double m_deltaL = 10;
    double m_deltaE = 10;
    double m_deltaEab = 10;
    int m_greyLevel = 0;
    int m_resultsType = 0;
    QList<UniformityResultKind> m_resultKinds;
    GridWidget* m_gridWidget = nullptr;
    QLabel* m_displayNameLabel = nullptr;
    QComboBox* m_cbGreyLevels = nullptr;
    QComboBox* m_cbResultsType = nullptr;
    BrenloStyleSliderWidget* m_deltaLSlider = nullptr;
    BrenloStyleSliderWidget* m_deltaESlider = nullptr;
    BrenloStyleSliderWidget* m_deltaEabSlider = nullptr;
    QWidget* m_measurementGridWidget = nullptr;
    QStackedWidget* m_stack = nullptr;
    DisplayUniformityResult3DView* m_surface = nullptr;
    int m_viewMode = 0;
};

#endif

// The "OBC" step page of the OBC printer workflow (step 11): loads a measurement with M0 and M2
// data, generates the grey chart, prints or saves it, and takes the letter of the printed grey
// that matches each physical grey standard.
#ifndef VELQUOR_OBCPARAMETERSVIEW_H
#define VELQUOR_OBCPARAMETERSVIEW_H

#include <QString>
#include <QWidget>

#include <memory>

#include "OBCTestChartScene.h"
#include "WorkflowTypes.h"

class MeasurementModel;
class OBCParametersModel;
class QGraphicsView;
class QComboBox;
class QFile;
class QLabel;
namespace Ui {
class OBCParametersForm;
}
class TestCharPrint;

class OBCParametersView : public QWidget {
    Q_OBJECT
public:
    // Neither model is owned.
    OBCParametersView(MeasurementModel* measurement, OBCParametersModel* model, QWidget* parent = nullptr);
    ~OBCParametersView() override;

    MeasurementModel* measurementModel() const { return m_measurement; }
    OBCParametersModel* model() const { return m_model; }
    OBCTestChartScene* scene() const { return m_scene; }
    QGraphicsView* chartView() const { return m_chartView; }
    // The chart image format of a chosen path's last suffix, in any letter case; TIFF when none.
    static int imageFormatOfPath(const QString& path);

signals:
    void sgSetN8Index(int index);
    void sgSetN65Index(int index);
    void sgSetN5Index(int index);
    void sgSetN35Index(int index);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgOBCMeasurementDropped(const QString& path);
    void sgRefreshAssetView(eWorkflowType type, eWorkflowStep step);
    void sgRebuildAssetView(eWorkflowType type);

public slots:
    bool onMeasurementDropped(const QString& fullfilePath);
    bool onProfileDropped(const QString& profilePath);
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    void onUpdateView();

private slots:
    void onOBCGreyChartThreadFinished(bool ok);
    void on__highGlossRadioButton_clicked(bool checked);
    void on__matteRadioButton_clicked(bool checked);
    void on__grayChartTypeComboBox_activated(int index);
    void on__N8ComboBox_activated(int index);
    void setN8MatchingIndex(int index);
    void on__N65ComboBox_activated(int index);
    void setN65MatchingIndex(int index);
    void on__N5ComboBox_activated(int index);
    void setN5MatchingIndex(int index);
    void on__N35ComboBox_activated(int index);
    void setN35MatchingIndex(int index);
    void on__generateGreyChartButton_clicked();
    void on_basicConditionsButton_clicked(bool checked);
    void on_glossLevelButton_clicked(bool checked);
    void on_uvConditionButton_clicked(bool checked);
    void onGrayPatchLetterClicked(const QString& letter, OBCColumnIndex column);
    void on__btnPrint_clicked();
    void on__btnSaveAs_clicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void redrawChart();
    void rebuildScene();
    void updateControls();
    void setMatchingIndex(QComboBox* box, int index, int column);
    void markOBCStep();
    // The button and, while it cannot act, the line under it saying what it waits for.
    void setGenerateEnabled(bool enabled);
    // The OBC chart's letters chosen in a combo box for a column: N8, N6.5, N5, N3.5.
    QComboBox* comboOfColumn(int column) const;
    int storedIndex(int column) const;
    // Opens and loads an ".oxf" file into the model; false when either fails.
    bool loadOBCFile(const QString& path);
    // The same of file, opened through the plain-file door on path: the path is not opened again.
    bool loadOBCFile(QFile& opened, const QString& path);

    std::unique_ptr<Ui::OBCParametersForm> m_ui;
    Ui::OBCParametersForm& m_form;
    QGraphicsView* m_chartView = nullptr;
    OBCParametersModel* m_model = nullptr;
    MeasurementModel* m_measurement = nullptr;
    QLabel* m_generateHint = nullptr;
    OBCTestChartScene* m_scene = nullptr;
    std::unique_ptr<TestCharPrint> m_printer;
};

#endif

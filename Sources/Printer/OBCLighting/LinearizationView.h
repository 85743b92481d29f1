// The "Linearization" step page (step 10) of the printer linearization workflow: writes the
// measured linearization chart as a linearization result (".rxf"), loads earlier results and
// leads on to printer profiling with the last one.
#ifndef VELQUOR_LINEARIZATIONVIEW_H
#define VELQUOR_LINEARIZATIONVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

#include <memory>

class QLabel;
class MeasurementModel;
namespace Ui {
class LinearizationForm;
}

class LinearizationView : public QWidget {
    Q_OBJECT
public:
    explicit LinearizationView(MeasurementModel* measurement, QWidget* parent = nullptr);
    ~LinearizationView() override;

    MeasurementModel* measurementModel() const { return m_measurement; }
    // Whether a name may become a result file of the results folder: a plain base name.
    static bool isPlainResultName(const QString& name);

protected:
    virtual void adjustReflectionWidth();
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

signals:
    void sgEnableIterativeWorkflow(bool enable);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgRebuildAssetView(eWorkflowType type);
    void sgStartIterativeProfileWithProfileName(const QString& profileName, eWorkflowType type);

public slots:
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    bool onLinearizationMeasurementDropped(const QString& path);
    void onIterativeLinearizationClicked();
    void onCreateButtonClicked();
    void onClearLinearizationMessage();
    void onUpdateView();

private slots:
    void on__linearizationNameButton_clicked();

private:
    QString resultsFolder() const;

    std::unique_ptr<Ui::LinearizationForm> ui;
    MeasurementModel* m_measurement = nullptr;
    // Under Create while it cannot act: what it waits for.
    QLabel* m_createHint = nullptr;
    bool m_nameSectionExpanded = true;
};

#endif

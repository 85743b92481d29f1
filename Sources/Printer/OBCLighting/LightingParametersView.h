// The "Lighting" step page (step 12): where the viewing illuminant of printer profiles comes from
// and which one it is, with its spectral curve; lighting files are imported and saved here.
#ifndef VELQUOR_LIGHTINGPARAMETERSVIEW_H
#define VELQUOR_LIGHTINGPARAMETERSVIEW_H

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

#include "SpectralColorValue.h"
#include "WorkflowTypes.h"

class LightingParametersModel;
class QStandardItemModel;
class QComboBox;
class QLabel;
namespace Ui {
class LightingParametersForm;
}
class SpectralCurvePlot;
namespace ZVCT {
class MeasuredColorValue;
}

// The spectrophotometer's illuminant measurement page, which lives with the display pages: start-up
// installs its maker. The page emits sgSavedMeasurements(QString,bool),
// sgMeasurementKept(ZVCT::MeasuredColorValue,bool) and sgCancelled(bool); the lighting page owns
// the page and its status widget once it has them.
struct IlluminantMeasurementPage {
    QWidget* page = nullptr;
    QWidget* status = nullptr;
    std::function<void()> start;
    std::function<void()> stop;
};

class LightingParametersView : public QWidget {
    Q_OBJECT
public:
    // The main window's page is of plot kind 2.
    LightingParametersView(LightingParametersModel* model, QWidget* parent, int kind);
    ~LightingParametersView() override;

    // Pages built afterwards embed what the maker gives; without a maker "Measure..." stays
    // disabled with "Device not connected".
    using IlluminantMeasurementMaker = std::function<IlluminantMeasurementPage()>;
    static void setIlluminantMeasurementMaker(IlluminantMeasurementMaker maker);
    QWidget* measurementPage() const { return m_measurement.page; }

    LightingParametersModel* model() const { return m_model; }
    int kind() const { return m_kind; }
    SpectralCurvePlot* plot() const { return m_plot; }
    QStandardItemModel* sourceTypes() const { return m_sourceTypes; }
    QLabel* lightFigures() const { return m_lightFigures; }
    const Ui::LightingParametersForm& form() const { return m_form; }

signals:
    void sgRefreshAssetView(eWorkflowType type, eWorkflowStep step);
    void sgRebuildAssetView(eWorkflowType type);
    void sgUpdateWhitePointValues();
    void sgMeasurementInProgress(bool shouldLock);

public slots:
    bool onLightingParametersDropped(const QString& fileName);
    bool onIccProfileDropped(const QString& fullfilePath);
    bool onLoadInLightingParametersPage(const QString& filePath);
    void on_cbCieIlluminants_activated(int index);
    void on_colorTempZid_dataChanged(float data);
    void on_removeMeasurementButton_clicked();
    void onIlluminantSaveAsFilename(const QString& illuminantFileName);
    void onSetLightingParametersTitleString(const QString& titleString);
    // A new workflow's lighting is the default one: the headline says so, whatever file was open before.
    void showDefaultTitle();
    void onUpdateView();
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);

private slots:
    void on_cbAmbientMeasurements_activated(const QString& text);
    void onSavedMeasurements(const QString& fileName, bool isWhite);
    void onDone(const ZVCT::MeasuredColorValue& measured, bool isWhite);
    void onDone(bool isWhite);
    void on_cbIlluminantType_activated(int index);

protected:
    virtual void adjustReflectionWidth();
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Only a curve of 36 samples is drawn; negative samples at 0.
    void drawSpectrum(const QVector<double>& samples, const QString& name);
    // The illuminance, correlated colour temperature and chromaticity of a measured light, by
    // which the user checks it is the light the prints are seen in; hidden for other lights.
    void showLightFigures();
    // refusal: the reader's sentence for a file it refused, shown instead of the plain failure.
    void showLoadResult(bool loaded, const QString& path, const QString& refusal = QString());
    // What the headline shows: the title, or the measured light's name under the default title.
    QString headline() const;
    void showSourcePage(QWidget* page);
    void endMeasurement();
    void embedMeasurementPage();
    void linkMeasurementPage();
    void unlinkMeasurementPage();

    SpectralCurvePlot* m_plot = nullptr;
    QLabel* m_lightFigures = nullptr;
    std::unique_ptr<Ui::LightingParametersForm> m_ui;
    Ui::LightingParametersForm& m_form;
    LightingParametersModel* m_model = nullptr;
    QVector<ZVCT::SpectralColorValue> m_droppedSpectra;
    double m_maximum = 0.0;
    bool m_connected = false;
    QString m_title;
    // The title is the page's default, named by no file or workflow.
    bool m_defaultTitle = true;
    QStandardItemModel* m_sourceTypes = nullptr;
    int m_kind = 0;
    IlluminantMeasurementPage m_measurement;
    QList<QMetaObject::Connection> m_measurementLinks;
};

#endif

// The patch viewer of the left page stack: everything known about one patch of the current chart,
// its identity, its target and per measurement condition the swatch, spectrum, Lab or LCh, XYZ or
// xyY with a chromaticity point, and densities.
#ifndef VELQUOR_PATCHVIEWERWIDGET_H
#define VELQUOR_PATCHVIEWERWIDGET_H

#include <QWidget>

#include "IlluminationModeList.h"
#include "Patch.h"
#include "PatchViewerWidgetForm.h"

class LightingParametersModel;

namespace ZVCT {
class LabColorValue;
class SpectralColorValue;
class XYZColorValue;
} // namespace ZVCT

class PatchViewerWidget : public QWidget, private Ui::PatchViewerWidgetForm {
    Q_OBJECT
public:
    // The creating window is not used: the panel becomes a child of the page whose layout takes
    // it. The lighting model is not owned and may be null.
    PatchViewerWidget(QWidget* mainWindow, LightingParametersModel* lightingModel, int plotKind);

    LightingParametersModel* lightingModel() const { return _lightingModel; }
    int plotKind() const { return _plotKind; }

    // Shows the patch: sections by what it holds, its target, identity, values and curves.
    void setPatch(const ZVCT::Patch& patch);

    // For the owner and tests: the form and the display choices.
    const Ui::PatchViewerWidgetForm& form() const { return *this; }
    const ZVCT::Patch& patch() const { return _patch; }
    const ZVCT::Patch& paperPatch() const { return _paperPatch; }
    const ZVCT::IlluminationModeList& shownConditions() const { return _shownConditions; }
    int illuminant() const { return _illuminant; }
    int observer() const { return _observer; }
    int densityStandard() const { return _densityStandard; }
    double spectralMaximum() const { return _spectralMaximum; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on__cbDensityStandards_activated(const QString& densitySelected);
    void on__cbCieIlluminants_activated(int index);
    void on__cbCieObservers_activated(int index);
    void on__cbLabLch_activated(int index);
    void on__cbXYZxyY_activated(int index);
    void on__checkBoxMinusPaper_stateChanged(int state);
    void on__targetButton_clicked(bool checked);
    void on__reflectanceButton_clicked(bool checked);
    void on__cieLabButton_clicked(bool checked);
    void on__cieXYZButton_clicked(bool checked);
    void on__sampleVisualizationButton_clicked(bool checked);
    void on__densityButton_clicked(bool checked);

private:
    // Unknown differs from both real values, so the first patch applies every section.
    enum Availability : signed char { Unknown = -1, No = 0, Yes = 1 };
    struct Flag {
        Availability now = Unknown;
        Availability previous = Unknown;
        bool on() const { return now == Yes; }
        void set(bool value) { now = value ? Yes : No; }
    };

    void updateAvailability();
    void updateSections();
    void updateTargetValues();
    void updateValues();
    void updateSpectralCurves();
    void showChromaticity(eIlluminationMode condition);
    void fillDensityStandards();
    void fitPlot();
    void writeLab(int condition, ZVCT::LabColorValue& lab);
    void writeXyz(int condition, ZVCT::XYZColorValue& xyz);
    void writeDensities(int condition, eIlluminationMode mode, const ZVCT::SpectralColorValue& spectrum);

    LightingParametersModel* _lightingModel = nullptr;
    int _plotKind = 0;
    ZVCT::Patch _patch;
    ZVCT::Patch _paperPatch;
    ZVCT::IlluminationModeList _shownConditions;
    int _illuminant = 1;
    int _observer = 0;
    int _densityStandard = 0;
    double _spectralMaximum = 1.0;
    Flag _hasTarget, _hasMeasurement, _hasSpectral, _hasLab, _hasXYZ, _hasDensity, _hasM0, _hasM1, _hasM2;
};

#endif

/*
 * Shows one patch at a time: setPatch() stores it, derives flags for what it holds, shows or hides
 * the sections to match, then fills in target, identity, values and curves. A new illuminant,
 * observer, density standard or notation runs updateValues() again on the stored patch. The order
 * inside setPatch() matters, because the sections and the target text read the flags and the
 * densities read the paper patch. Measurement conditions are addressed by an index from 0 to 2,
 * which selects both the mode in kConditions and the column in conditions.
 */
#include "PatchViewerWidget.h"

#include <QCoreApplication>

#include "ChromaticityWidget.h"
#include "ColorValue.h"
#include "DensityColorValue.h"
#include "FirstMeasuredValue.h"
#include "LabColorValue.h"
#include "LchColorValue.h"
#include "LightingParametersModel.h"
#include "MeasuredColorValue.h"
#include "OptionNameTables.h"
#include "PlusNColor.h"
#include "SpectralColorValue.h"
#include "SpectralCurvePlot.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "VelquorSettings.h"
#include "ViewingIlluminant.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {

// In this workflow type updateAvailability() leaves the target section out, even if the patch has
// a target colour.
constexpr int kMeasureChartWorkflow = 18;
// The position is the column index: it also picks conditions[0..2], the flags _hasM0 to _hasM2 and
// the curve names. Reordering this array alone would put values under the wrong marker.
const eIlluminationMode kConditions[3] = { eIlluminationM0, eIlluminationM1, eIlluminationM2 };

// Looks texts up in the context the form uses; a plain tr() here would search under this class's
// own name.
QString trForm(const char* text)
{
    return QCoreApplication::translate("PatchViewerWidgetForm", text);
}

// The plain %1 gives a decimal point whatever the system locale, and trailing zeros are kept:
// fixed(0.5, 2) gives "0.50".
QString fixed(double value, int decimals)
{
    return QStringLiteral("%1").arg(value, 0, 'f', decimals);
}

// The spectral value a measured value holds, or null.
ZVCT::SpectralColorValue* spectralOf(ZVCT::MeasuredColorValue* measured)
{
    ZVCT::ColorValue* value = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    if (measured && measured->colorValue(kZVColorSpaceSpectral, value) && value && value->toSpectral(spectral))
        return spectral;
    return nullptr;
}

// Gives the Lab value the measurement itself holds, or null; nothing is calculated from a spectrum
// here. Callers try spectralOf() first.
ZVCT::LabColorValue* labOf(ZVCT::MeasuredColorValue* measured)
{
    ZVCT::ColorValue* value = nullptr;
    ZVCT::LabColorValue* lab = nullptr;
    if (measured && measured->colorValue(kZVColorSpaceLab, value) && value && value->toLab(lab))
        return lab;
    return nullptr;
}

ZVCT::XYZColorValue* xyzOf(ZVCT::MeasuredColorValue* measured)
{
    ZVCT::ColorValue* value = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    if (measured && measured->colorValue(kZVColorSpaceXYZ, value) && value && value->toXYZ(xyz))
        return xyz;
    return nullptr;
}

// Both the result and the pointer are tested, so a hit with a null measurement counts as absent.
bool holdsSpace(const ZVCT::Patch& patch, ZVColorSpace space)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    return ZVCT::firstColorValueInSpaces(patch, { space }, &measured) && measured;
}

} // namespace

// setupUi() has to come first, since it creates the widgets the rest of the constructor fills. The
// stored density standard has to be found before fillDensityStandards() selects it.
PatchViewerWidget::PatchViewerWidget(QWidget*, LightingParametersModel* lightingModel, int plotKind)
    : QWidget(nullptr)
    , _lightingModel(lightingModel)
    , _plotKind(plotKind)
{
    setupUi(this);
    // The settings hold the standard by name, the class works with the map key. A name that is not
    // in the map leaves _densityStandard at its default 0.
    const QString stored = VelquorSettings::instance()->selectedDensityType();
    const QMap<int, QString> standards = densityStatusNames();
    for (auto it = standards.cbegin(); it != standards.cend(); ++it)
        if (it.value() == stored) {
            _densityStandard = it.key();
            break;
        }
    setObjectName(QStringLiteral("_patchViewerWidget"));

    _chromaticityWidget->hideReadouts();
    _chromaticityWidget->hideCoordinateButtonsAndLuminance();

    // The map key travels as item data because the row number need not equal it. Without a
    // lighting model the list stays empty.
    _cbCieIlluminants->clear();
    if (_lightingModel) {
        const QMap<int, ViewingIlluminant>& illuminants = _lightingModel->illuminantMap();
        for (auto it = illuminants.cbegin(); it != illuminants.cend(); ++it)
            _cbCieIlluminants->addItem(it.value().name(), it.key());
    }
    _spectralCurvePlot->initPlot(plotKind, true);
    fillDensityStandards();
}

void PatchViewerWidget::fillDensityStandards()
{
    // Replaces the rows the form set up. The map key is used as the row, which needs keys that run
    // from 0 without gaps: QMap iterates in key order, so key 2 is then the third row.
    _cbDensityStandards->clear();
    for (const QString& name : densityStatusNames())
        _cbDensityStandards->addItem(name);
    _cbDensityStandards->setCurrentIndex(_densityStandard);
}

void PatchViewerWidget::fitPlot()
{
    // The 40 is the sum of the left and right margins of 20 that sectionBody() gives the spectral
    // widget. A section 387 wide gives a plot 347 wide.
    _spectralCurvePlot->resize(_spectralWidget->width() - 40, _spectralWidget->height());
}

void PatchViewerWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _chromaticityWidget->updatePlot();
    fitPlot();
}

void PatchViewerWidget::showEvent(QShowEvent* event)
{
    // Runs the same refresh as a resize, so both plots are also fitted when the panel appears.
    QWidget::showEvent(event);
    _chromaticityWidget->updatePlot();
    fitPlot();
}

void PatchViewerWidget::setPatch(const ZVCT::Patch& patch)
{
    // Comes first because the update methods read the member, not the argument.
    _patch = patch;
    updateAvailability();
    updateSections();
    updateTargetValues();

    // Cleared before the search so that the paper of an earlier chart cannot remain when there is
    // no model or chart.
    _paperPatch = ZVCT::Patch();
    const TestChartInfo* chart = _lightingModel ? _lightingModel->testChartInfo() : nullptr;
    const bool paperFound = chart && Utilities::findPaperWhitePatch(_paperPatch, chart->patches());
    // The search writes to its output argument, so after a failure the patch is emptied again.
    if (!paperFound)
        _paperPatch = ZVCT::Patch();
    // Set before updateValues(), because writeDensities() can disable the box again when the paper
    // patch has no density for a condition.
    _checkBoxMinusPaper->setEnabled(paperFound);

    updateValues();

    const auto& location = _patch.location();
    const QString na = trForm("N/A");
    // A negative id or an empty name shows as N/A. The two-argument arg() replaces both places in
    // one pass, so a sample name that contains "%2" is left as it is.
    _sampleLabel->setText(trForm("ID: %1    Name: %2")
                              .arg(location.sampleId < 0 ? na : QStringLiteral("%1").arg(location.sampleId),
                                  location.sampleName.isEmpty() ? na : location.sampleName));
    // Row and column are stored from 0 and shown from 1, the page is shown as stored: row 0,
    // column 4, page 1 reads as row 1, column 5, page 1.
    _locationLabel->setText(
        trForm("Row: %1    Column: %2    Page:%3").arg(location.row + 1).arg(location.column + 1).arg(location.page));
    updateSpectralCurves();
}

void PatchViewerWidget::updateAvailability()
{
    ZVCT::ColorValue* target = nullptr;
    // A missing target counts as 0 coordinates and so fails the range test. The range 3 to 8 also
    // guards updateTargetValues(), which indexes six kind names with n - 3 and has eight label
    // pairs.
    const int targetCoordinates = _patch.targetColor(target) && target ? target->coordinates().size() : 0;
    _hasTarget.set(WorkflowModel::getCurrentWorkflowType() != kMeasureChartWorkflow && targetCoordinates >= 3
        && targetCoordinates <= 8);
    _hasSpectral.set(holdsSpace(_patch, kZVColorSpaceSpectral));
    // Densities are calculated from the spectrum. Lab and XYZ can be too, so a spectrum switches
    // on their sections even if the patch stores neither value.
    _hasDensity.set(_hasSpectral.on());
    _hasLab.set(holdsSpace(_patch, kZVColorSpaceLab) || _hasSpectral.on());
    _hasXYZ.set(holdsSpace(_patch, kZVColorSpaceXYZ) || _hasSpectral.on());
    Flag* conditionFlags[3] = { &_hasM0, &_hasM1, &_hasM2 };
    for (int c = 0; c < 3; ++c) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        conditionFlags[c]->set(_patch.measuredColor(kConditions[c], measured) && measured);
    }
    _hasMeasurement.set(_hasM0.on() || _hasM1.on() || _hasM2.on());
}

void PatchViewerWidget::updateSections()
{
    // Ties a flag to its toggle and to the widgets that go with it. The Lab and XYZ combo boxes
    // are listed because they sit beside the toggle, outside the section body, and would otherwise
    // stay behind.
    const struct {
        Flag& flag;
        QPushButton* toggle;
        QList<QWidget*> widgets;
    } sections[] = {
        { _hasTarget, _targetButton, { _targetWidget, _lineTarget } },
        { _hasMeasurement, _sampleVisualizationButton, { _sampleVisualizationWidget, _lineSampleVisualization } },
        { _hasSpectral, _reflectanceButton, { _spectralWidget, _lineReflectance } },
        { _hasLab, _cieLabButton, { _cieLabWidget, _cbLabLch, _lineLab } },
        { _hasXYZ, _cieXYZButton, { _cieXYZWidget, _cbXYZxyY, _lineXYZ } },
        { _hasDensity, _densityButton, { _densityWidget, _lineDensity } },
    };
    // A section whose availability did not change keeps what the user made of it.
    for (const auto& section : sections) {
        if (section.flag.now == section.flag.previous)
            continue;
        const bool on = section.flag.on();
        section.toggle->setVisible(on);
        // setChecked() does not emit clicked, so the toggle's slot does not run and the widgets
        // are shown or hidden here directly.
        section.toggle->setChecked(on);
        for (QWidget* widget : section.widgets)
            widget->setVisible(on);
    }

    _shownConditions.clear();
    const Flag* conditionFlags[3] = { &_hasM0, &_hasM1, &_hasM2 };
    for (int c = 0; c < 3; ++c)
        if (conditionFlags[c]->on())
            _shownConditions << kConditions[c];
    _cbCieIlluminants->setEnabled(_hasSpectral.on());
    _cbCieObservers->setEnabled(_hasSpectral.on());
    for (int c = 0; c < 3; ++c)
        for (QWidget* column : { conditions[c]._widgetLab, conditions[c]._widgetXxz, conditions[c]._widgetVisualSample,
                 conditions[c]._widgetDensity })
            column->setVisible(conditionFlags[c]->on());

    // Must stay last: the section loop compares now with previous, and copying earlier would make
    // them equal and skip the changes.
    for (Flag* flag :
        { &_hasTarget, &_hasMeasurement, &_hasSpectral, &_hasLab, &_hasXYZ, &_hasDensity, &_hasM0, &_hasM1, &_hasM2 })
        flag->previous = flag->now;
}

void PatchViewerWidget::updateTargetValues()
{
    if (!_hasTarget.on())
        return;
    ZVCT::ColorValue* target = nullptr;
    if (!_patch.targetColor(target) || !target)
        return;
    const QColor screen = target->displayRGB(-1);
    _targetColorLabel->setStyleSheet(
        QStringLiteral("background-color:rgb(%1, %2, %3);").arg(screen.red()).arg(screen.green()).arg(screen.blue()));

    const QVector<double> values = target->coordinates();
    const int n = values.size();
    static const char* const kinds[6] = { "RGB", "CMYK", "5 Color", "6 Color", "7 Color", "8 Color" };
    // Six names for 3 to 8 coordinates: n = 3 gives "RGB", n = 4 "CMYK", and n = 6 gives kinds[3],
    // "6 Color".
    _targetButton->setText(trForm(kinds[n - 3]));
    QStringList captions;
    if (n == 3)
        captions = QStringList { QStringLiteral("R:"), QStringLiteral("G:"), QStringLiteral("B:") };
    else
        captions
            = QStringList { QStringLiteral("C:"), QStringLiteral("M:"), QStringLiteral("Y:"), QStringLiteral("K:") };
    static const char* const inkNumbers[4] = { "5:", "6:", "7:", "8:" };
    const TestChartInfo* chart = _lightingModel ? _lightingModel->testChartInfo() : nullptr;
    // Inks beyond CMYK are numbered from 1. With n = 6 the loop adds the chart's names for ink 1
    // and 2, or "5:" and "6:" where there is no name. With n = 3 or 4 it does not run.
    for (int ink = 1; ink <= n - 4; ++ink) {
        const QString name = chart ? chart->plusNColor(ink).name() : QString();
        captions << (name.isEmpty() ? trForm(inkNumbers[ink - 1]) : QStringLiteral("%1:").arg(name));
    }
    // Goes over all eight label pairs so that texts from a patch with more channels are cleared.
    for (int i = 0; i < 8; ++i) {
        targetCaption[i]->setText(i < captions.size() ? captions[i] : QString());
        targetValue[i]->setText(i < n ? QStringLiteral("%1").arg(values[i], 4, 'f', 2) : QString());
    }
}

// Both notations share the same labels, so each branch sets the captions as well as the numbers.
void PatchViewerWidget::writeLab(int condition, ZVCT::LabColorValue& lab)
{
    Condition& column = conditions[condition];
    if (_cbLabLch->currentIndex() == 0) {
        const QString captions[3] = { QStringLiteral("L:"), QStringLiteral("a:"), QStringLiteral("b:") };
        const double values[3] = { lab.L(), lab.a(), lab.b() };
        for (int i = 0; i < 3; ++i) {
            column.labCaption[i]->setText(captions[i]);
            column.labValue[i]->setText(fixed(values[i], 2));
        }
    }
    // The swatch does not depend on the notation, so it stands outside the index tests.
    const QColor screen = lab.displayRGB(-1);
    column._visualLabel->setStyleSheet(QStringLiteral("background-color: rgb( %1, %2, %3 );")
                                           .arg(screen.red())
                                           .arg(screen.green())
                                           .arg(screen.blue()));
    ZVCT::LchColorValue lch;
    if (lab.convertTo(lch) && _cbLabLch->currentIndex() == 1) {
        const QString captions[3] = { QStringLiteral("L:"), QStringLiteral("c:"), QStringLiteral("h:") };
        const double values[3] = { lch.L(), lch.c(), lch.h() };
        for (int i = 0; i < 3; ++i) {
            column.labCaption[i]->setText(captions[i]);
            column.labValue[i]->setText(fixed(values[i], 2));
        }
    }
}

// Same pattern as writeLab(), but with three decimals, and with Y second in XYZ and last in xyY.
void PatchViewerWidget::writeXyz(int condition, ZVCT::XYZColorValue& xyz)
{
    Condition& column = conditions[condition];
    if (_cbXYZxyY->currentIndex() == 0) {
        const QString captions[3] = { QStringLiteral("X:"), QStringLiteral("Y:"), QStringLiteral("Z:") };
        for (int i = 0; i < 3; ++i) {
            column.xyzCaption[i]->setText(captions[i]);
            // value(i) yields 0.0 for a missing coordinate instead of reading beyond the end.
            column.xyzValue[i]->setText(fixed(xyz.coordinates().value(i), 3));
        }
    }
    ZVCT::YxyColorValue yxy;
    if (xyz.convertTo(yxy) && _cbXYZxyY->currentIndex() == 1) {
        const QString captions[3] = { QStringLiteral("x:"), QStringLiteral("y:"), QStringLiteral("Y:") };
        const double values[3] = { yxy.x(), yxy.y(), yxy.Y() };
        for (int i = 0; i < 3; ++i) {
            column.xyzCaption[i]->setText(captions[i]);
            column.xyzValue[i]->setText(fixed(values[i], 3));
        }
    }
}

void PatchViewerWidget::writeDensities(int condition, eIlluminationMode mode, const ZVCT::SpectralColorValue& spectrum)
{
    const ZVColorSpace standardSpace = densityStatusToColorSpace(_densityStandard);
    // Paper densities start at 0, so the subtraction below changes nothing while the box is
    // unchecked. A sample of 1.45 then stays 1.45; with a paper of 0.08 it becomes 1.37.
    ZVCT::DensityColorValue paperVisual(0.0, 0.0, 0.0, kZVColorSpaceDensityVisual);
    ZVCT::DensityColorValue paperStandard(0.0, 0.0, 0.0, standardSpace);
    // The refresh started by unchecking comes back here with the box already unchecked and skips
    // this block, so the nesting ends after one level.
    if (_checkBoxMinusPaper->isChecked()) {
        const bool paper = Utilities::lookupDensity(_paperPatch, mode, paperVisual)
            && Utilities::lookupDensity(_paperPatch, mode, paperStandard);
        if (paper) {
            _checkBoxMinusPaper->setEnabled(true);
        } else {
            // Unchecking runs the box's own handler, which refreshes the values once more.
            _checkBoxMinusPaper->setChecked(false);
            _checkBoxMinusPaper->setEnabled(false);
        }
    }
    ZVCT::DensityColorValue sampleVisual(0.0, 0.0, 0.0, kZVColorSpaceDensityVisual);
    ZVCT::DensityColorValue sampleStandard(0.0, 0.0, 0.0, standardSpace);
    if (!spectrum.convertTo(sampleVisual) || !spectrum.convertTo(sampleStandard))
        return;

    Condition& column = conditions[condition];
    // Standards 0 to 4 fill four rows: C is read from the red component, M from green and Y from
    // blue. The visual density is the blue component of its own value.
    if (_densityStandard >= 0 && _densityStandard <= 4) {
        const QString captions[4]
            = { trForm("Visual:"), QStringLiteral("C:"), QStringLiteral("M:"), QStringLiteral("Y:") };
        const double values[4] = { sampleVisual.blue() - paperVisual.blue(), sampleStandard.red() - paperStandard.red(),
            sampleStandard.green() - paperStandard.green(), sampleStandard.blue() - paperStandard.blue() };
        for (int i = 0; i < 4; ++i) {
            column.densityCaption[i]->setText(captions[i]);
            column.densityValue[i]->setText(fixed(values[i], 2));
        }
    } else {
        // The other standards have a single number. The remaining three rows are blanked so that
        // no C, M or Y of an earlier choice stays visible.
        column.densityCaption[0]->setText(_densityStandard == 5 ? trForm("Type 1:") : trForm("Type 2:"));
        column.densityValue[0]->setText(fixed(sampleStandard.blue() - paperStandard.blue(), 2));
        for (int i = 1; i < 4; ++i) {
            column.densityCaption[i]->setText(QString());
            column.densityValue[i]->setText(QString());
        }
    }
}

// Recalculates numbers and swatches from _patch. For each condition a spectrum comes first, as it
// can be converted for the chosen illuminant and observer, then stored Lab, then stored XYZ.
void PatchViewerWidget::updateValues()
{
    bool convertedFromSpectrum = false;
    for (int c = 0; c < 3; ++c) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        if (!_patch.measuredColor(kConditions[c], measured) || !measured)
            continue;
        if (ZVCT::SpectralColorValue* spectrum = spectralOf(measured)) {
            ZVCT::LabColorValue lab;
            ZVCT::XYZColorValue xyz;
            bool xyzValid = false;
            if (spectrum->convertTo(lab, _illuminant, _observer)) {
                // XYZ is derived from the Lab value just calculated, so both sections reflect the
                // same illuminant and observer.
                xyzValid = lab.convertTo(xyz);
                writeLab(c, lab);
                convertedFromSpectrum = true;
            }
            writeDensities(c, kConditions[c], *spectrum);
            if (xyzValid)
                writeXyz(c, xyz);
        } else if (ZVCT::LabColorValue* lab = labOf(measured)) {
            writeLab(c, *lab);
            ZVCT::XYZColorValue xyz;
            if (lab->convertTo(xyz))
                writeXyz(c, xyz);
        } else if (ZVCT::XYZColorValue* measuredXyz = xyzOf(measured)) {
            ZVCT::XYZColorValue xyz(*measuredXyz);
            writeXyz(c, xyz);
        }
    }
    if (convertedFromSpectrum) {
        _cbCieIlluminants->setEnabled(true);
        _cbCieObservers->setEnabled(true);
    } else {
        _cbCieIlluminants->setCurrentIndex(0);
        _cbCieObservers->setCurrentIndex(0);
        _cbCieIlluminants->setEnabled(false);
        _cbCieObservers->setEnabled(false);
    }
    // One point is drawn, for the first condition present: with M1 and M2 measured that is M1.
    if (!_shownConditions.isEmpty())
        showChromaticity(_shownConditions.first());
}

// Reaches the chromaticity by way of Lab, XYZ and Yxy. It needs a spectrum or a stored Lab value;
// without either, or if a conversion fails, it returns without calling the plot.
void PatchViewerWidget::showChromaticity(eIlluminationMode condition)
{
    if (condition != eIlluminationM0 && condition != eIlluminationM1 && condition != eIlluminationM2)
        return;
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!_patch.measuredColor(condition, measured) || !measured)
        return;
    ZVCT::LabColorValue lab;
    if (ZVCT::SpectralColorValue* spectrum = spectralOf(measured)) {
        if (!spectrum->convertTo(lab, _illuminant, _observer))
            return;
    } else if (ZVCT::LabColorValue* measuredLab = labOf(measured)) {
        lab = *measuredLab;
    } else {
        return;
    }
    ZVCT::XYZColorValue xyz;
    ZVCT::YxyColorValue yxy;
    if (lab.convertTo(xyz) && xyz.convertTo(yxy))
        _chromaticityWidget->setChromaticity(yxy.x(), yxy.y(), Qt::black);
}

// Called from setPatch() and not from the display slots, since the curves do not depend on
// illuminant, observer or notation.
void PatchViewerWidget::updateSpectralCurves()
{
    _spectralCurvePlot->setMaximumValue(1.0);
    _spectralCurvePlot->clearCurves();
    for (int c = 0; c < 3; ++c) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        if (!_patch.measuredColor(kConditions[c], measured) || !measured)
            continue;
        const ZVCT::SpectralColorValue* spectrum = spectralOf(measured);
        if (!spectrum || spectrum->coordinates().size() != 36)
            continue;
        QVector<double> curve;
        curve.reserve(36);
        for (double v : spectrum->coordinates()) {
            // The maximum starts at 1.0 and is kept from patch to patch, so the axis can grow but
            // not shrink: a sample of 1.08 raises it to 1.08. Negative samples are drawn as 0.
            _spectralMaximum = qMax(_spectralMaximum, v);
            curve << qMax(v, 0.0);
        }
        _spectralCurvePlot->setMaximumValue(_spectralMaximum);
        _spectralCurvePlot->addSpectralCurve(curve, QStringLiteral("M%1").arg(c));
    }
    if (!_shownConditions.isEmpty())
        showChromaticity(_shownConditions.first());
}

void PatchViewerWidget::on__cbDensityStandards_activated(const QString& densitySelected)
{
    // Fallback for a name that is not in the map.
    _densityStandard = 0;
    const QMap<int, QString> standards = densityStatusNames();
    for (auto it = standards.cbegin(); it != standards.cend(); ++it)
        if (it.value() == densitySelected) {
            _densityStandard = it.key();
            break;
        }
    VelquorSettings::instance()->setSelectedDensityType(densitySelected);
    updateValues();
}

void PatchViewerWidget::on__cbCieIlluminants_activated(int index)
{
    // Reads back the map key stored by the constructor, not the row number.
    _illuminant = _cbCieIlluminants->itemData(index).toInt();
    updateValues();
}

void PatchViewerWidget::on__cbCieObservers_activated(int index)
{
    // Row 1 is the 10 degree observer in the form's list, row 0 the 2 degree one.
    _observer = index == 1 ? 1 : 0;
    updateValues();
}

void PatchViewerWidget::on__cbLabLch_activated(int)
{
    // The index is not needed: writeLab() reads the box itself.
    updateValues();
}

void PatchViewerWidget::on__cbXYZxyY_activated(int)
{
    updateValues();
}

void PatchViewerWidget::on__checkBoxMinusPaper_stateChanged(int state)
{
    // stateChanged is also emitted when code changes the box. If the refresh unchecks it, a nested
    // call of this slot stores false before the line below runs.
    updateValues();
    // Refreshing may have unchecked the box (no paper density): the stored choice follows the box.
    VelquorSettings::instance()->setMinusPaper(state != 0 && _checkBoxMinusPaper->isChecked());
}

void PatchViewerWidget::on__targetButton_clicked(bool checked)
{
    // The toggle itself stays visible, so a folded section can be opened again.
    _targetWidget->setVisible(checked);
    _lineTarget->setVisible(checked);
}

void PatchViewerWidget::on__reflectanceButton_clicked(bool checked)
{
    _spectralWidget->setVisible(checked);
    fitPlot();
}

void PatchViewerWidget::on__cieLabButton_clicked(bool checked)
{
    _cieLabWidget->setVisible(checked);
    fitPlot();
}

void PatchViewerWidget::on__cieXYZButton_clicked(bool checked)
{
    _chromaticityWidget->updatePlot();
    _cieXYZWidget->setVisible(checked);
    fitPlot();
}

void PatchViewerWidget::on__sampleVisualizationButton_clicked(bool checked)
{
    _sampleVisualizationWidget->setVisible(checked);
    fitPlot();
}

void PatchViewerWidget::on__densityButton_clicked(bool checked)
{
    _densityWidget->setVisible(checked);
    fitPlot();
}

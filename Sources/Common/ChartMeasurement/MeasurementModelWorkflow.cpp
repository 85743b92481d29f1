// The measurement model's bookkeeping with the active workflow: the view update, the closing step
// of a measurement, the calibration and illumination selections and the printer and paper lists.
#include "MeasurementModel.h"

#include "Customization.h"
#include "CxfWrapper.h"
#include "LabColorValue.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PrinterTypes.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

namespace {

// One instance serves the whole process. It is built with its defaults on the first call, so the
// callbacks belong to no single MeasurementModel.
MeasurementModelServices& installedServices()
{
    static MeasurementModelServices services;
    return services;
}

Logger* log()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

} // namespace

// Assigns over the shared instance, so a reference obtained earlier from services() sees the new
// callbacks too. A callback may stay unset: the methods here test each one before calling it.
void MeasurementModel::setServices(const MeasurementModelServices& services)
{
    installedServices() = services;
}

const MeasurementModelServices& MeasurementModel::services()
{
    return installedServices();
}

void MeasurementModel::onTestChartInfoUpdated()
{
    updateView(false);
    emit sgTestChartInfoUpdated();
}

void MeasurementModel::onUpdateViewAndControls()
{
    updateView(false);
}

// In printer QA the patches keep the places they have unless force is set. Otherwise they are laid
// out first, so that receivers of sgUpdateView find the new places. The result is true either way.
bool MeasurementModel::updateView(bool force)
{
    if (force || WorkflowModel::getCurrentWorkflowType() != eWorkflowPrinterQA)
        updatePatchLocations();
    emit sgUpdateView();
    return true;
}

bool MeasurementModel::hasMeasurements() const
{
    return m_chart && m_chart->hasMeasurements();
}

bool MeasurementModel::hasIncompleteMeasurements() const
{
    return m_chart && m_chart->hasIncompleteMeasurements();
}

// The first patch stands for the whole chart. The isEmpty() test must come before first(), which
// may not be called on an empty list.
bool MeasurementModel::hasTargetDeviceValues()
{
    return m_chart && !m_chart->patches().isEmpty() && m_chart->patches().first().deviceDependentCount() > 0;
}

bool MeasurementModel::isEasyWorkflow()
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    return type == 5 || type == 22 || type == 23;
}

// Mode 0 goes into the chart and mode 1 into the reference. Callers run this after
// selectWorkflowMode() has succeeded, so the chart ends up with the mode the workflow reports, not
// the one that was asked for.
void MeasurementModel::readBackWorkflowModes(bool withReference)
{
    const MeasurementModelServices& s = services();
    if (!s.workflowMode || !m_chart)
        return;
    m_chart->setSelectedMeasurementCondition(s.workflowMode(0));
    if (withReference && s.setReferenceMode)
        s.setReferenceMode(s.workflowMode(1));
}

// Gives -1 when there is no chart, no recogniser or no match; of these, the missing recogniser is
// logged. Any other type is announced together with a copy of the patch list.
int MeasurementModel::controlWedgeStep()
{
    const MeasurementModelServices& s = services();
    if (!m_chart)
        return -1;
    if (!s.identifyControlWedge) {
        log()->error(VELQUOR_LOCATION, QStringLiteral("MeasurementModel: no control-wedge recognition is installed."));
        return -1;
    }
    const int type = s.identifyControlWedge(m_chart->patches(), m_chart->measurementDevice());
    if (type != -1) {
        PatchList_t copy = m_chart->patchListCopy();
        emit sgControlWedgeMeasurementDropped(ControlWedgeType(type), copy);
    }
    return type;
}

// The requested mode is stored in the chart first and stays there if the workflow refuses it or
// has no callback for it. If it is accepted, the read-back replaces it with the workflow's own
// answer.
void MeasurementModel::setSelectedIlluminationMode(int mode)
{
    if (!m_chart)
        return;
    const MeasurementModelServices& s = services();
    m_chart->setSelectedMeasurementCondition(mode);
    if (s.removeWorkflowMode)
        s.removeWorkflowMode(0);
    if (s.selectWorkflowMode && s.selectWorkflowMode(0, eIlluminationMode(mode)))
        readBackWorkflowModes(true);
    if (WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterQA) {
        // Condition 2 comes from the chart and not from the argument, because the read-back above
        // may have changed it.
        if (s.setDataAnalysisCondition && s.workflowMode) {
            s.setDataAnalysisCondition(1, s.workflowMode(1));
            s.setDataAnalysisCondition(2, m_chart->selectedMeasurementCondition());
        }
        controlWedgeStep();
    }
    emit sgUpdateView();
}

// Gives false without a chart or when the calibration conversion fails. It then leaves before the
// standard is changed, the patches are numbered or a signal is sent.
bool MeasurementModel::finalizeMeasurement(bool /*secondStep*/)
{
    if (!m_chart)
        return false;
    const int type = WorkflowModel::getCurrentWorkflowType();
    const eDeviceCalibrationStandard cur = m_chart->calibrationStandard();
    const eDeviceCalibrationStandard def = m_chart->defaultCalibrationStandard();
    // The conversion is skipped just for printer QA with a default of -1; another workflow passes
    // -1 on to convertCalibration(). The new standard is stored after the values are converted, so
    // a failure leaves the old one in place.
    if (!(def == -1 && type == eWorkflowPrinterQA)) {
        if (!CxfWrapper::convertCalibration(m_chart->patches(), cur, def)) {
            log()->error(VELQUOR_LOCATION,
                QStringLiteral("MeasurementModel::finalizeMeasurement(): convertCalibration from %1 to %2 failed.")
                    .arg(int(cur))
                    .arg(int(def)));
            return false;
        }
        m_chart->setCalibrationStandard(def, type);
        emit sgSetMeasurementCalibration(def);
    }
    // Has to run before the workflow modes are set, since the selection below reads the condition
    // it leaves in the chart.
    m_chart->updateSelectedMeasurementCondition();

    const MeasurementModelServices& s = services();
    QList<ZVCT::Patch>& patches = m_chart->patches();
    if (s.removeWorkflowMode)
        s.removeWorkflowMode(0);
    if (s.setWorkflowModes)
        s.setWorkflowModes(0, patches.isEmpty() ? ZVCT::IlluminationModeList() : patches.first().mConditionList());
    if (s.selectWorkflowMode && s.selectWorkflowMode(0, eIlluminationMode(m_chart->selectedMeasurementCondition())))
        readBackWorkflowModes(true);

    // Numbers follow the list position and start at 0. The same pass gives a Lab value to measured
    // colours that have a spectrum alone.
    for (int i = 0; i < patches.size(); ++i) {
        ZVCT::Patch& patch = patches[i];
        patch.setPatchNumber(i);
        // There is no count to run to: the loop ends at the first index that yields no measured
        // colour.
        for (int m = 0;; ++m) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            if (!patch.measuredColorByIndex(unsigned(m), measured) || !measured)
                break;
            ZVCT::ColorValue* spectral = nullptr;
            ZVCT::ColorValue* lab = nullptr;
            // Without a spectrum there is nothing to convert, and an existing Lab value is kept,
            // so finishing the same measurement twice adds no second one.
            if (!measured->colorValue(kZVColorSpaceSpectral, spectral) || !spectral
                || (measured->colorValue(kZVColorSpaceLab, lab) && lab))
                continue;
            auto* spectrum = dynamic_cast<ZVCT::SpectralColorValue*>(spectral);
            ZVCT::LabColorValue computed;
            if (spectrum && spectrum->convertTo(computed, ZVIlluminantType(1), ZVObserverType(0)))
                measured->addColorValue(new ZVCT::LabColorValue(computed));
        }
    }

    if (type == eWorkflowPrinterQA) {
        if (s.setDataAnalysisCondition)
            s.setDataAnalysisCondition(2, m_chart->selectedMeasurementCondition());
        controlWedgeStep();
    }
    emit sgUpdateView();
    return true;
}

// The old measurements are dropped, not converted, before standard 1 is set. A chart already in
// standard 1 keeps its measurements and no signal is sent.
void MeasurementModel::useDefaultCalibrationStandard()
{
    if (!m_chart || m_chart->calibrationStandard() == 1)
        return;
    m_chart->clearMeasurements();
    noteMeasurementDataReplaced();
    m_chart->setCalibrationStandard(eDeviceCalibrationStandard(1), WorkflowModel::getCurrentWorkflowType());
    emit sgSetMeasurementCalibration(eDeviceCalibrationStandard(1));
    emit sgUpdateView();
}

// Sets the default to -1 as well as the current standard; with that default, finalizeMeasurement()
// skips the conversion in printer QA.
void MeasurementModel::clearCalibrationStandard(bool doIt)
{
    if (!doIt || !m_chart)
        return;
    m_chart->setDefaultCalibrationStandard(eDeviceCalibrationStandard(-1));
    m_chart->setCalibrationStandard(eDeviceCalibrationStandard(-1), WorkflowModel::getCurrentWorkflowType());
    emit sgSetMeasurementCalibration(eDeviceCalibrationStandard(-1));
}

// Appends to the caller's list without clearing it. In the OBC workflow, one or more conditions
// found are reported as the single entry eIlluminationCustom.
void MeasurementModel::measurementConditions(QList<eIlluminationMode>& modes) const
{
    if (!m_chart)
        return;
    ZVCT::IlluminationModeList found;
    m_chart->measurementConditions(found);
    if (WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileOBC && !found.isEmpty()) {
        modes.append(eIlluminationCustom);
        return;
    }
    modes.append(found);
}

// Printers and papers: the lists live in the workflow settings, the chosen names in the chart.

void MeasurementModel::addPrinter(const QString& name)
{
    // The new printer also becomes the chart's choice. The list is not searched first, so adding a
    // name twice stores it twice.
    if (!name.isNull() && m_chart)
        m_chart->setPrinterName(name);
    WorkflowSettings* settings = WorkflowSettings::instance();
    QStringList names = settings->printerNames();
    names.append(name);
    settings->setPrinterNames(names);
    emit sgUpdatePrinterComboBox();
}

// removeOne() takes out one match, so a duplicate survives. The chart then gets the first name
// left, whichever printer it had before; when the list becomes empty, it keeps its name.
void MeasurementModel::removePrinter(const QString& name)
{
    WorkflowSettings* settings = WorkflowSettings::instance();
    QStringList names = settings->printerNames();
    names.removeOne(name);
    settings->setPrinterNames(names);
    if (!names.isEmpty() && !names.first().isNull() && m_chart)
        m_chart->setPrinterName(names.first());
    emit sgUpdatePrinterComboBox();
}

void MeasurementModel::setPrinterName(const QString& name)
{
    if (!name.isNull() && m_chart)
        m_chart->setPrinterName(name);
}

QString MeasurementModel::printerName() const
{
    return m_chart ? m_chart->printerName() : QString();
}

QStringList MeasurementModel::printerNames() const
{
    return WorkflowSettings::instance()->printerNames();
}

// Looks the number up by its text. An unknown text gives -1, for which printerTechnologyName()
// then finds an empty name.
void MeasurementModel::setPrinterTechnology(const QString& text)
{
    if (m_chart)
        m_chart->setPrinterType(PrinterTypes::getInstance()->printerTechnologies().key(text, -1));
}

QString MeasurementModel::printerTechnologyName() const
{
    return m_chart ? PrinterTypes::getInstance()->printerTechnologies().value(m_chart->printerType()) : QString();
}

void MeasurementModel::addPaper(const QString& name)
{
    if (!name.isNull() && m_chart)
        m_chart->setPaper(name);
    WorkflowSettings* settings = WorkflowSettings::instance();
    QStringList names = settings->paperNames();
    names.append(name);
    settings->setPaperNames(names);
    emit sgUpdatePaperComboBox();
}

// Works as removePrinter() does: with Matte and Gloss in the list, removing Matte makes Gloss the
// chart's paper.
void MeasurementModel::removePaper(const QString& name)
{
    WorkflowSettings* settings = WorkflowSettings::instance();
    QStringList names = settings->paperNames();
    names.removeOne(name);
    settings->setPaperNames(names);
    if (!names.isEmpty() && !names.first().isNull() && m_chart)
        m_chart->setPaper(names.first());
    emit sgUpdatePaperComboBox();
}

void MeasurementModel::setPaperName(const QString& name)
{
    if (!name.isNull() && m_chart)
        m_chart->setPaper(name);
}

QString MeasurementModel::paperName() const
{
    return m_chart ? m_chart->paper() : QString();
}

QStringList MeasurementModel::paperNames() const
{
    return WorkflowSettings::instance()->paperNames();
}

// An unknown text falls back to 0 here, not to -1 as for the printer technology.
void MeasurementModel::setMediaType(const QString& text)
{
    if (m_chart)
        m_chart->setPaperType(PrinterTypes::getInstance()->mediaTypes().key(text, 0));
}

QString MeasurementModel::mediaTypeName() const
{
    return m_chart ? PrinterTypes::getInstance()->mediaTypes().value(m_chart->paperType()) : QString();
}

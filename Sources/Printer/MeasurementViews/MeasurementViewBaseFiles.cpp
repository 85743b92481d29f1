// The measurement page's import button, drops and save button.
#include "MeasurementViewBase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <vector>

#include "CGATSOptionsDialog.h"
#include "CGATSOptionsInfo.h"
#include "CGATSWrapper.h"
#include "Customization.h"
#include "CxfIO.h"
#include "Exception.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "KaleonSDKWrapper.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "OverrideCursor.h"
#include "Patch.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "TabDelimitedFileDialog.h"
#include "TabDelimitedInfo.h"
#include "TestChartInfo.h"
#include "VelquorSettings.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ui_MeasurementForm.h"

namespace {

// Takes measurement files into the model and writes them out again for the measurement page. An
// import or a drop opens the file once, lets the model load it from that open, and then brings the
// page up to date: step marks, title, complete-chart state, device view. The drop handlers run
// their loading inside guarded, so an exception there ends the command and not the program. Single
// readings that load turn the Measurement step green and take the tick off this step 11. Saving
// runs the other way: the title proposes the name, the name's extension picks the format, and the
// filter tells the text formats apart.
const eWorkflowStep kProfileStep = eWorkflowStep(11);

QString appName()
{
    return Customization::getInstance()->applicationName();
}

void warn(const QString& text)
{
    PromptService::warning(QApplication::activeWindow(), appName(), text);
}

void inform(const QString& title, const QString& text)
{
    PromptService::information(QApplication::activeWindow(), title, text);
}

Logger* log()
{
    return Logger::getLogger(appName() + QStringLiteral("Logger.txt"));
}

TestChartColorSpace colourSpace()
{
    return TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
}

// Runs a drop's work; an exception cancels the command with a log line only.
template <typename Work> bool guarded(Work work)
{
    // The drop handlers are slots, and Qt does not support exceptions passing through its event
    // loop, so they stop here. Work that returns early still counts as done and gives true.
    try {
        work();
        return true;
    } catch (const Exception&) {
        log()->error(
            QStringLiteral(__FILE__ ":%1").arg(__LINE__), QStringLiteral("CMD caught exception; command canceled."));
    } catch (...) {
        log()->error(QStringLiteral(__FILE__ ":%1").arg(__LINE__),
            QStringLiteral("CMD caught unexpected exception; command canceled."));
    }
    // Work may have thrown with a wait cursor still set. Every override is popped, also one set
    // before the work began, so the user gets the normal pointer back.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    return false;
}

} // namespace

void MeasurementViewBase::onImportButtonPressed(eWorkflowStep step)
{
    // The model is checked here because importCGATSMeasurement uses it without a check of its own.
    if (step != eStepMeasurement || !_model)
        return;
    const int type = WorkflowModel::getCurrentWorkflowType();
    QString folder;
    QString title = tr("Select measurement");
    QString filter;
    // The workflow decides the start folder, the title and the file types offered. The type is
    // kept because it is needed again below, where .cmxf is let through for one workflow only.
    switch (type) {
    case eWorkflowPrinterProfileOptimization:
        folder = WorkspaceUtilities::getOptimizationMeasurementsFolder(colourSpace());
        filter = tr("Measurement Files (*%1)").arg(QStringLiteral(".mxf"));
        break;
    case eWorkflowPrinterProfileOBC:
        folder = WorkspaceUtilities::getMeasurementsFolder(colourSpace());
        filter = tr("Measurement Files (*%1);;Reference Measurement Files (*%2)")
                     .arg(QStringLiteral(".mxf"), QStringLiteral(".rmxf"));
        break;
    case eWorkflowPrinterProfileLinearization:
        folder = WorkspaceUtilities::getLinearizationMeasurementsFolder(colourSpace());
        title = tr("Select linearization measurement");
        filter
            = tr("Linearization Files (*%1);; CGATS Files (*%2)").arg(QStringLiteral(".mxf"), QStringLiteral(".txt"));
        break;
    case eWorkflowPrinterQA:
        folder = WorkspaceUtilities::getQAMeasurementsFolder(colourSpace());
        title = tr("Select QA measurement");
        filter = tr("Measurement Files (*%1)").arg(QStringLiteral(".mxf"));
        break;
    case eWorkflowMeasureChart:
        folder = WorkspaceUtilities::getMeasureChartMeasurementsFolder(colourSpace());
        title = tr("Select measurement-only");
        filter = tr("Measurement-only Files (*%1)").arg(QStringLiteral(".cmxf"));
        break;
    // This workflow imports nothing: the method ends before a file dialog opens.
    case eWorkflowMeasureReferenceChart:
        return;
    default:
        folder = WorkspaceUtilities::getMeasurementsFolder(colourSpace());
        filter
            = tr("Measurement files (*%1);;Reference Measurement Files (*%2);;CGATS files (*%3);;CxF files (*%4)")
                  .arg(QStringLiteral(".mxf"), QStringLiteral(".rmxf"), QStringLiteral(".txt"), QStringLiteral(".cxf"));
        break;
    }
    const QString name = FileChoiceService::getOpenFileName(this, title, folder, filter);
    // The dot is part of each suffix, so "a.cmxf" does not pass as ".mxf", while "A.MXF" does
    // because case is ignored. A cancelled dialog gives an empty name, which matches no suffix, so
    // nothing happens.
    const auto ends = [&name](const char* suffix) { return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive); };
    // onMeasurementDropped is virtual, so a subclass that overrides it handles chosen files as
    // well as dropped ones.
    if (ends(".mxf") || ends(".rmxf") || ends(".cxf"))
        onMeasurementDropped(name);
    else if (ends(".txt"))
        importCGATSMeasurement(name);
    else if (ends(".cmxf") && type == eWorkflowMeasureChart)
        onMeasurementDropped(name);
}

// Expects a model; the import button has checked for one. Unlike a drop, this path does not run
// inside guarded and leaves the page title as it is.
void MeasurementViewBase::importCGATSMeasurement(const QString& fileName)
{
    // The file is read from this one open.
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(opened, fileName, QIODevice::ReadOnly, status)) {
        warn(tr("Unable to load CGATS measurement"));
        return;
    }
    const int result = _model->loadCGATSFile(opened, fileName);
    // For 2 and 3 the model's own reason is shown if it has one, else the general sentence. The
    // step marks stay as they were.
    if (result == 2 || result == 3) {
        warn(_model->cgatsRefusal().isEmpty() ? tr("Invalid CGATS measurement file") : _model->cgatsRefusal());
        return;
    }
    // Only 0 counts as loaded. Other codes end here without a message from this method and without
    // touching the step marks.
    if (result != 0)
        return;
    emit sgWorkflowStepSetGreen(eStepMeasurement, true);
    emit sgWorkflowStepSetGreen(kProfileStep, false);
    _completeChartShown = showCompleteChart();
    QApplication::restoreOverrideCursor();
    // This comes after the load has been accepted: it informs the user, and the imported data
    // stay.
    if (WorkflowModel::getCurrentColorSpace() > 1)
        warn(tr("Importing legacy data sets for CMYK+N will not bring optimal results."));
    emit sgUpdateDeviceView();
}

void MeasurementViewBase::onProfileDropped(const QString& profileName)
{
    if (!_model)
        return;
    guarded([&] {
        // A profile that fails this check is left alone before anything is loaded, and nothing
        // further is said here.
        if (!KaleonSDKWrapper::instance()->checkProfileModifiable(
                profileName, WorkflowModel::getCurrentColorSpace(), WorkflowModel::getCurrentWorkflowType()))
            return;
        bool loaded = false;
        {
            // The inner braces end the life of the wait cursor object before the warning below can
            // open its box.
            OverrideCursor wait(Qt::WaitCursor);
            loaded = _model->loadFromProfile(profileName);
        }
        if (!loaded) {
            // The model may already have told the user why it refused, and then no second box
            // follows. Otherwise its stored reason is shown, or the general sentence when it has
            // none.
            if (!_model->loadRefusalSaid())
                warn(_model->loadRefusal().isEmpty() ? tr("Cannot load measurement data from profile.")
                                                     : _model->loadRefusal());
            return;
        }
        // A loaded profile ticks three steps at once, patch set, test chart and measurement, where
        // a measurement file ticks the last one only.
        for (eWorkflowStep step : { eStepPatchSet, eStepTestChart, eStepMeasurement })
            emit sgWorkflowStepSetGreen(step, true);
        emit sgUpdateDeviceView();
    });
}

void MeasurementViewBase::onMeasurementDropped(const QString& fileName)
{
    if (!_model)
        return;
    guarded([&] { measurementDroppedGuarded(fileName); });
}

// Loads one file by its extension into the model, and touches the assets, title and marks only
// once loaded is true. Expects a model and runs inside guarded. Failures take the tick off the
// Measurement step, except result 1 of a CGATS load, which leaves it alone.
void MeasurementViewBase::measurementDroppedGuarded(const QString& fileName)
{
    OverrideCursor wait(Qt::WaitCursor);
    const QString invalid = tr("Invalid measurement file: \n\n%1\n\n%2");
    QString error;
    // The measurement files are read from this one open.
    QFile opened;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(opened, fileName, QIODevice::ReadOnly, status)) {
        emit sgWorkflowStepSetGreen(eStepMeasurement, false);
        warn(tr("Could not open file: \n\n%1").arg(fileName));
        return;
    }
    // Lets waiting events such as repaints run before the load keeps the event loop busy. Other
    // handlers can run here too, so nothing of the load has been started yet.
    QApplication::processEvents();
    const auto ends
        = [&fileName](const char* suffix) { return fileName.endsWith(QLatin1String(suffix), Qt::CaseInsensitive); };
    const MeasurementModelServices& s = MeasurementModel::services();
    // Passes an opened file to the model and gives it back through releaseFile whether or not the
    // model took it. A null file, from an opener that failed, counts as not loaded. The reason for
    // a refusal lands in error, which the message further down shows.
    const auto loadCxf = [&](Cxf3MeasurementFile* file) {
        if (!file)
            return false;
        const bool loaded = _model->deSerializeAndUpdate(file, error);
        if (s.releaseFile)
            s.releaseFile(file);
        return loaded;
    };
    bool loaded = false;
    if (ends(".txt")) {
        // Result 0 is loaded and 1 ends the drop quietly. With 5 and a chart present, the file is
        // tried as tab delimited text. Whatever else comes back, 2 or 3 for example, falls through
        // to the failure branch with loaded still false.
        const int result = _model->loadCGATSFile(opened, fileName);
        if (result == 1)
            return;
        if (result == 0) {
            loaded = true;
        } else if (result == 5 && _model->testChartInfo()) {
            // The dialog works on a copy, so a refused or abandoned load leaves the model's chart
            // as it was. Only a result of 0 copies the outcome back.
            TestChartInfo copy;
            copy.assignExactly(*_model->testChartInfo());
            TabDelimitedInfo info;
            info.inkColorSpace = copy.colorSpace();
            TabDelimitedFileDialog dialog(&copy, info, QApplication::activeWindow());
            if (dialog.loadFile(opened, fileName, copy, true) == 0) {
                _model->testChartInfo()->assignExactly(copy);
                loaded = true;
            } else {
                error = dialog.refusal();
            }
        }
    } else if (ends(".mxf") || ends(".cxf") || ends(".rmxf")) {
        // The opener is a service that may not be set; the test before the call then makes this a
        // failed load instead of a call to an empty function.
        loaded = s.openOpenedMeasurementFile && loadCxf(s.openOpenedMeasurementFile(opened, fileName));
    } else if (ends(".cmxf")) {
        loaded = s.openMeasurementOnlyFile && loadCxf(s.openMeasurementOnlyFile(opened, fileName));
    } else {
        // An extension outside the known ones takes the tick off without a message.
        emit sgWorkflowStepSetGreen(eStepMeasurement, false);
        return;
    }
    if (!loaded) {
        emit sgWorkflowStepSetGreen(eStepMeasurement, false);
        // One box: a refusal said already is not followed by another.
        if (_model->loadRefusalSaid())
            return;
        // The most specific reason wins: first what was noted on the open file, then the model's
        // refusal, and last the general text with the file name and error. Both are filled in by
        // one arg call, so a "%2" inside a file name is not taken for a place to fill.
        QString refusal = filesave::refusalNoted(opened);
        if (refusal.isEmpty())
            refusal = _model->loadRefusal();
        WorkFlow::showCriticalMessage(refusal.isEmpty() ? invalid.arg(fileName, error) : refusal);
        return;
    }
    if (ends(".mxf") || ends(".cxf") || ends(".rmxf")) {
        // Only what the load took is kept among the assets: the bytes it read.
        QString folder = ends(".rmxf") ? WorkspaceUtilities::getMeasureReferenceMeasurementsFolder(colourSpace())
                                       : WorkspaceUtilities::getMeasurementsFolder(colourSpace());
        // The asset view is rebuilt only when the offer returns true. Text and .cmxf files are not
        // offered for copying.
        if (WorkspaceUtilities::offerCopyToAssets(folder, fileName, filesave::bytesRead(opened)))
            emit sgRebuildAssetView(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
    }
    // The loaded file can bring another measurement mode, so the mode buttons follow the chart now
    // held by the model.
    checkMeasurementModeButton();
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type == eWorkflowPrinterProfileLinearization)
        emit sgEnableIterativeWorkflow(true);
    if (type == eWorkflowPrinterProfileOBC)
        judgeOpticalBrighteners();
    // Only the last extension is dropped: "run.2.mxf" gives "run.2". saveMeasurements later
    // proposes this label as the file name.
    ui->_measurementTitleLabel->setText(QFileInfo(QDir::toNativeSeparators(fileName)).completeBaseName());
    emit sgWorkflowStepSetGreen(eStepMeasurement, true);
    emit sgWorkflowStepSetGreen(kProfileStep, false);
    _completeChartShown = showCompleteChart();
    // Sent last, when the title, the step marks and _completeChartShown already describe the new
    // file.
    emit sgUpdateDeviceView();
}

void MeasurementViewBase::checkMeasurementModeButton()
{
    TestChartInfo* tci = _model ? _model->testChartInfo() : nullptr;
    if (!tci)
        return;
    // setChecked sends Qt's toggled signal but not clicked, so the on_..._clicked slots of the
    // mode buttons do not run as if the user had chosen. A mode outside 1 to 4 leaves the buttons
    // as they are.
    switch (tci->measurementMode()) {
    case 1:
        ui->singleScan->setChecked(true);
        break;
    case 2:
        ui->dualScan->setChecked(true);
        break;
    case 3:
        ui->spotMode->setChecked(true);
        break;
    case 4:
        ui->dualSpotMode->setChecked(true);
        break;
    default:
        break;
    }
}

// Only informs: the loaded file stays accepted whatever is found. The caller has made sure of the
// model.
void MeasurementViewBase::judgeOpticalBrighteners()
{
    TestChartInfo* tci = _model->testChartInfo();
    if (!tci)
        return;
    // M0 is asked for first, so a file without it gets that message alone and the brightener
    // question is not put.
    if (!tci->hasM0Measurements())
        inform(tr("No M0 (UV-included) measurements detected"),
            tr("Please load a measurement file containing M0 and M2 measurements."));
    else if (!_model->isOpticalBrightenerPresent())
        inform(tr("No optical brighteners detected"), tr("OBC is not necessary for this paper."));
}

void MeasurementViewBase::onMeasurementsDropped(const QStringList& fileNameList)
{
    if (fileNameList.isEmpty() || !_model)
        return;
    // QA does not average: the first file is loaded like a single drop and the others are ignored.
    if (WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterQA) {
        onMeasurementDropped(fileNameList.first());
        return;
    }
    // Each file is averaged from the open that checked it.
    std::vector<std::unique_ptr<QFile>> openFiles;
    // Plain pointers for the model, in the order of fileNameList. openFiles owns the files and
    // must outlive the averaging below; since it holds them by pointer, its growth does not move
    // them.
    QList<QFile*> opened;
    for (const QString& name : fileNameList) {
        openFiles.push_back(std::make_unique<QFile>());
        filesave::PlainRead status = filesave::PlainRead::Unopened;
        // One file that cannot be opened stops the whole drop before the model is touched; the
        // files opened so far close as openFiles goes.
        if (!filesave::openPlainFile(*openFiles.back(), name, QIODevice::ReadOnly, status)) {
            warn(tr("Unable to open selected measurement file"));
            return;
        }
        opened << openFiles.back().get();
    }
    guarded([&] {
        OverrideCursor wait(Qt::WaitCursor);
        QApplication::processEvents();
        // A first file that is not .mxf ends the drop without a message, and the step marks stay.
        if (!fileNameList.first().endsWith(QLatin1String(".mxf"), Qt::CaseInsensitive))
            return;
        QString error;
        if (!_model->averageMeasurementFiles(fileNameList, opened, error)) {
            QApplication::restoreOverrideCursor();
            // A refusal the colour-space check said leaves nothing more to say.
            if (!error.isEmpty())
                warn(error);
            return;
        }
        if (WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileLinearization)
            emit sgEnableIterativeWorkflow(true);
        ui->_measurementTitleLabel->setText(tr("Averaged Measurements"));
        emit sgWorkflowStepSetGreen(eStepMeasurement, true);
        emit sgWorkflowStepSetGreen(kProfileStep, false);
    });
    // Runs after the guarded part however it ended, also after a refused averaging or an
    // exception, because the result of guarded is not looked at.
    _model->updatePatchLocations();
}

namespace {

// The number goes into the export options as the CGATS version. The text is both the filter shown
// and the key by which saveMeasurements finds the number again, so no two texts may be alike.
struct CgatsChoice {
    int dialect;
    QString text;
};

// The CGATS dialects a save offers for the first patch's data and the workflow type.
QList<CgatsChoice> cgatsChoices(const ZVCT::Patch& first, int type)
{
    bool lab = false;
    bool spectral = false;
    // A patch can carry several measured values, and a kind counts as soon as one of them holds
    // it. Null entries are skipped.
    for (const ZVCT::MeasuredColorValue* measured : first.measuredColors()) {
        if (!measured)
            continue;
        lab = lab || measured->colorValueCount(kZVColorSpaceLab) > 0;
        spectral = spectral || measured->colorValueCount(kZVColorSpaceSpectral) > 0;
    }
    // Measuring a chart only offers dialect 2 alone. Elsewhere a first patch with Lab but no
    // spectral data gives 1, 2 and 4, and one with spectral data gives all five.
    const bool other = type != eWorkflowMeasureChart;
    QList<CgatsChoice> choices;
    if (other && spectral)
        choices.append({ 0, MeasurementViewBase::tr("Velquor CGATS Spectral (*.txt)") });
    if (other && (lab || spectral))
        choices.append({ 1, MeasurementViewBase::tr("Velquor CGATS CIELab (*.txt)") });
    choices.append({ 2, MeasurementViewBase::tr("Velquor CGATS Custom (*.txt)") });
    if (other && spectral)
        choices.append({ 3, MeasurementViewBase::tr("Formavex5 CGATS Spectral (*.txt)") });
    if (other && (lab || spectral))
        choices.append({ 4, MeasurementViewBase::tr("Formavex5 CGATS CIELab (*.txt)") });
    return choices;
}

// The typed name with the chosen filter's extension when it ends in none of the offered ones: the
// file dialog adds none, and a file without it is neither listed in the assets nor opened again.
QString withChosenExtension(const QString& name, const QStringList& filters, const QString& chosen)
{
    // Captures the extension behind the star, ".mxf" from "(*.mxf)". Translated filter texts must
    // keep that form, or their extension is not found.
    static const QRegularExpression pattern(QStringLiteral("\\*(\\.[A-Za-z0-9]+)"));
    for (const QString& filter : filters) {
        // Any offered extension is accepted, not only the chosen one: "Chart.cxf" stays as typed
        // under the .mxf filter.
        for (auto match = pattern.globalMatch(filter); match.hasNext();)
            if (name.endsWith(match.next().captured(1), Qt::CaseInsensitive))
                return name;
    }
    // "Chart.v2" ends in no offered extension and becomes "Chart.v2.mxf" under the .mxf filter. A
    // chosen text that is not in the list, such as a remembered filter of another workflow, gives
    // way to the first filter.
    const QRegularExpressionMatch first = pattern.match(filters.contains(chosen) ? chosen : filters.value(0));
    return first.hasMatch() ? name + first.captured(1) : name;
}

} // namespace

void MeasurementViewBase::onSaveButtonPressed(eWorkflowStep step)
{
    // saveMeasurements dereferences both the model and its chart, so both are checked here.
    if (step != eStepMeasurement || !_model || !_model->testChartInfo())
        return;
    saveMeasurements();
}

void MeasurementViewBase::saveMeasurements()
{
    TestChartInfo& tci = *_model->testChartInfo();
    WorkflowSettings* settings = WorkflowSettings::instance();
    // Starts as the filter remembered from the last save. The dialog receives its address and
    // leaves the user's choice in it.
    QString selected = settings->measurementFilesFilter();
    if (!tci.hasAnyMeasurement()) {
        warn(tr("There are no measurements available to save."));
        return;
    }
    const int type = WorkflowModel::getCurrentWorkflowType();
    QString folder;
    switch (type) {
    case eWorkflowPrinterProfileOptimization:
        folder = WorkspaceUtilities::getOptimizationMeasurementsFolder(colourSpace());
        break;
    case eWorkflowPrinterProfileLinearization:
        folder = WorkspaceUtilities::getLinearizationMeasurementsFolder(colourSpace());
        break;
    case eWorkflowPrinterQA:
        folder = WorkspaceUtilities::getQAMeasurementsFolder(colourSpace());
        break;
    case eWorkflowMeasureChart:
        folder = WorkspaceUtilities::getMeasureChartMeasurementsFolder(colourSpace());
        break;
    case eWorkflowMeasureReferenceChart:
        folder = WorkspaceUtilities::getMeasureReferenceMeasurementsFolder(colourSpace());
        break;
    default:
        folder = WorkspaceUtilities::getMeasurementsFolder(colourSpace());
        break;
    }
    QString proposed = ui->_measurementTitleLabel->text();
    if (proposed.isEmpty())
        proposed = tr("My measurement");
    // Only the name is sanitized, so the separators in the folder path survive. No separator is
    // added between the two.
    proposed = folder + sanitizeFileName(proposed);

    QStringList filters;
    if (type == eWorkflowMeasureReferenceChart)
        filters << tr("Reference Measurement Files (*%1)").arg(QStringLiteral(".rmxf"));
    else if (type == eWorkflowMeasureChart)
        filters << tr("Measurement-only Files (*%1)").arg(QStringLiteral(".cmxf"));
    else
        filters << tr("Measurement Files (*%1)").arg(QStringLiteral(".mxf"))
                << tr("Reference Measurement Files (*%1)").arg(QStringLiteral(".rmxf"));
    filters << tr("CxF Files (*%1)").arg(QStringLiteral(".cxf")) << tr("Tab Delimited Text files (TDT) (*.txt)");
    const QList<ZVCT::Patch>& patches = _model->patches();
    // cgatsChoices is given the first patch, so an empty list must end here.
    if (patches.isEmpty())
        return;
    const QList<CgatsChoice> choices = cgatsChoices(patches.first(), type);
    for (const CgatsChoice& choice : choices)
        filters << choice.text;

    const QString rawName = FileChoiceService::instance()->saveFileNameWithFilter(
        this, tr("Save measurement"), proposed, filters.join(QStringLiteral(";;")), &selected);
    // Stored before the name is checked, so the filter is remembered even when the dialog is
    // cancelled.
    settings->setMeasurementFilesFilter(selected);
    if (rawName.isEmpty())
        return;
    const QString name = withChosenExtension(rawName, filters, selected);
    // The dialog asked about the typed name only.
    if (name != rawName && QFileInfo::exists(name)
        && !WorkFlow::askQuestion(tr("<%1> already exists.\nOverwrite?").arg(QFileInfo(name).fileName())))
        return;

    bool written = false;
    QString modelRefusal;
    // The extension in the name decides the format, whatever filter was chosen. Only for .txt does
    // the filter matter, since tab delimited text and all CGATS dialects share that extension.
    if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
        // Recognised by "(TDT)" in the filter text, which a translation therefore has to keep.
        if (selected.contains(QLatin1String("(TDT)"), Qt::CaseInsensitive)) {
            // Asked before the dialog object writes anything, so a refused chart leaves the file
            // on disk untouched.
            if (!_model->keepsLargestChart(name)) {
                WorkFlow::showCriticalMessage(_model->saveRefusal());
                return;
            }
            TabDelimitedInfo info;
            info.inkColorSpace = tci.colorSpace();
            TabDelimitedFileDialog tab(&tci, info, QApplication::activeWindow());
            written = tab.saveFile(name);
        } else {
            CGATSOptionsInfo options;
            // Stays 0 when no CGATS text matches, for example when "a.txt" was typed under the
            // .mxf filter.
            int dialect = 0;
            for (const CgatsChoice& choice : choices)
                if (choice.text == selected)
                    dialect = choice.dialect;
            if (dialect == 2) {
                // The stored options come first because the three assignments below replace values
                // among them with the present state of the model and settings. Cancelling the
                // dialog ends the save before anything is stored or exported.
                CGATSWrapper::loadOptions(options);
                options.WriteInkColorValues = _model->hasTargetDeviceValues();
                options.WriteDensity
                    = VelquorSettings::instance()->value(QStringLiteral("Include Density"), false).toBool();
                options.WriteMinusPaper
                    = VelquorSettings::instance()->value(QStringLiteral("Minus Paper"), false).toBool();
                CGATSOptionsDialog custom(&tci, options, QApplication::activeWindow());
                if (PromptService::run(custom) != QDialog::Accepted)
                    return;
                options = custom.options;
                CGATSWrapper::saveOptions(options);
            }
            // Set after the dialog's options were copied over, which would have replaced it.
            options.SelectedCGATSVersion = dialect;
            written = _model->exportCGATS(name, &options);
            modelRefusal = _model->saveRefusal();
        }
    } else {
        written = _model->saveMeasurementFile(name);
        modelRefusal = _model->saveRefusal();
    }
    if (written) {
        emit sgRebuildAssetView(eWorkflowType(type));
        return;
    }
    // A file too large to open again is not written: the box says so.
    QString refusal = CxfIO::takeWriteRefusal();
    // The writer's reason comes before the model's. Without either, as when a tab delimited save
    // fails with nothing noted, the text depends on whether measurements are missing.
    if (refusal.isEmpty())
        refusal = modelRefusal;
    WorkFlow::showCriticalMessage(!refusal.isEmpty() ? refusal
            : _model->hasIncompleteMeasurements()
            ? tr("The measurements are incomplete\n and cannot be saved to a file.")
            : tr("Error saving measurement data to file."));
}

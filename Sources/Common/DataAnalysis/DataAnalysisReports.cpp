// The data-analysis page around a finished comparison: the HTML and PDF reports, the display-QA
// trend entry, clearing the results, and the two QA entry points that start a comparison.
#include "FileSave/SaveFile.h"
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QLabel>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>

#include "ComparisonPicture.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayQATrendingFile.h"
#include "Exception.h"
#include "FileChoiceService.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailControl.h"
#include "MeasurementDetailModel.h"
#include "OptionTables.h"
#include "OverrideCursor.h"
#include "PaperFormats.h"
#include "PrinterQAInfo.h"
#include "PromptService.h"
#include "QADataReportWriter.h"
#include "TestChartInfo.h"
#include "Tolerance.h"
#include "VelquorSettings.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "ui_DataAnalysisForm.h"

namespace {

// A free name beside the wanted one: the name itself when free, else "<base>-<n>.<suffix>".
QString freeName(const QString& wanted)
{
    // With "report.html" taken, the tries are "report-1.html", "report-2.html" and so on up to
    // "report-999.html". If those are taken too the result is empty, which the caller has to
    // check. The test does not reserve the name.
    if (!QFileInfo::exists(wanted))
        return wanted;
    const QFileInfo info(wanted);
    for (int n = 1; n < 1000; ++n) {
        const QString candidate
            = info.dir().filePath(QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

} // namespace

void DataAnalysisView::onSaveAsDataAnalysisButtonPressed()
{
    saveReport(false);
}

void DataAnalysisView::onSaveAsQAReportButtonPressed()
{
    saveReport(true);
}

// Asks for a name, settles the format from the chosen filter and leaves the writing to
// writeReport(). A cancelled dialog ends it without a message or a changed setting.
void DataAnalysisView::saveReport(bool qaReport)
{
    // Without a detail model there are no rows to report, so the user is not asked for a file name
    // at all.
    if (!ui->_measurementDetailControl->detailModel()) {
        mainLog()->error(VELQUOR_LOCATION,
            qaReport
                ? QStringLiteral("DataAnalysisView::onSaveAsQAReportButtonPressed(): getSourceModel() failed.")
                : QStringLiteral("DataAnalysisView::onSaveAsDataAnalysisButtonPressed(): getSourceModel() failed."));
        return;
    }
    // The two kinds of report have a key each, so each remembers its own folder.
    const QString key = qaReport ? QStringLiteral("QAReportPath") : QStringLiteral("DataComparePath");
    QSettings* settings = VelquorSettings::instance();
    QString folder = settings->value(key, QString()).toString();
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString proposed = qaReport ? tr("NewQAReport") : tr("NewDataAnalysisReport");
    QString selectedFilter;
    QString fileName = FileChoiceService::getSaveFileName(this,
        qaReport ? tr("Save QA report as") : tr("Save data analysis report as"), folder + QDir::separator() + proposed,
        tr("HTML (*.html);;PDF (*.pdf)"), &selectedFilter);
    if (fileName.isEmpty())
        return;
    // The filter decides the format, not the typed suffix. "PDF (*.pdf)" ends in ".pdf)"; the HTML
    // filter, or an empty string if the dialog reports none, gives HTML.
    const bool pdf = selectedFilter.endsWith(QLatin1String(".pdf)"));
    const QString suffix = pdf ? QStringLiteral("pdf") : QStringLiteral("html");
    // The suffix is appended, never exchanged: "Report.v2" becomes "Report.v2.html", and
    // "Report.pdf" under the HTML filter becomes "Report.pdf.html". "Report.HTML" is kept, as case
    // does not count.
    if (QFileInfo(fileName).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        fileName += QLatin1Char('.') + suffix;
    // An empty string means success; otherwise it is the text to show.
    const QString failure = writeReport(fileName, pdf);
    if (!failure.isEmpty()) {
        WorkFlow::showCriticalMessage(failure);
        return;
    }
    // Reached after a successful write, so a folder that could not be written to is not proposed
    // next time.
    settings->setValue(key, QFileInfo(fileName).absolutePath());
    settings->sync();
}

// Returns an empty string on success, else a text for the user. HTML goes directly into the save
// file; for a PDF the same HTML is collected in memory first and then converted.
QString DataAnalysisView::writeReport(const QString& fileName, bool pdf)
{
    MeasurementDetailModel* source = ui->_measurementDetailControl->detailModel();
    if (!source)
        return tr("There is no comparison to report.");
    QBuffer html;
    html.open(QIODevice::WriteOnly);
    filesave::SaveFile file(fileName);
    // For a PDF the save file stays unopened here, since convertReportToPdf() opens one of its own
    // on the same name.
    if (!pdf && !file.open(QIODevice::WriteOnly | QIODevice::Text))
        return tr("Unable to write the report:\n\n%1").arg(QDir::toNativeSeparators(fileName));
    // Owns the proxy that written may point to, so it is declared outside the branch that creates
    // it and lives past the write.
    std::unique_ptr<IndexMaskProxyModel> mask;
    try {
        // The casts give both branches the common type QIODevice*, which the conditional operator
        // could not find by itself.
        QTextStream stream(pdf ? static_cast<QIODevice*>(&html) : static_cast<QIODevice*>(&file));
        QADataReportWriter writer(&stream);
        writer._dataModel = _model;
        writer._workflowType = WorkflowModel::getCurrentWorkflowType();
        writer._observerAngle = getObserverAngle();
        writer._illuminantName = getIlluminantName();
        // The mapper follows the formula selected on the page now.
        writer._deltaEMapper = source->getDeltaE(_deltaEType);
        writer._pdfOutput = pdf;
        QAbstractItemModel* written = source;
        if (_pageMode == 1) {
            // Stays -1 without printer QA info, which rules out the masked rows further down.
            const int wedge = _model && _model->printerQAInfo() ? _model->printerQAInfo()->controlWedgeType : -1;
            writer._title = _printerCriteriaActive ? tr("Verification Print") : tr("Verification Display");
            writer._resultText = _criteriaPassed ? QObject::tr("Passed.") : QObject::tr("Failed.");
            writer._criteria = _currentCriteria;
            writer._passed = _criteriaPassed;
            writer._printReport = _printerCriteriaActive;
            writer._qaReport = true;
            // Workflow type 10 gets three device columns whatever the model holds; for other types
            // the number follows from the kind of device values.
            writer._deviceColumns = WorkFlow::workflowType() == 10
                ? 3
                : QADataReportWriter::deviceColumnsForKind(source->deviceValueKind());
            // value() gives an empty name for a wedge that is not in the table, such as -1.
            writer._wedgeName = controlWedgeNames().value(wedge);
            writer._referenceChartName
                = _model && _model->printerQAInfo() ? _model->printerQAInfo()->referenceFileName : QString();
            // The copy kept by onDisplayQAMeasurements() goes before the model's info, because it
            // belongs to the measurements shown on the page.
            const DisplayQAReferenceInfo* display
                = _displayQAInfo ? _displayQAInfo.get() : (_model ? _model->displayQAReferenceInfo() : nullptr);
            if (display) {
                writer._hasDisplayFacts = true;
                writer._manufacturer = display->displayManufacturer;
                writer._displayModel = display->displayName;
                writer._serialNumber = display->displaySerialNumber;
                writer._profileName = QFileInfo(display->profilePath).fileName();
                writer._targetName = ui->_referenceFileLbl->text();
                writer._referenceName = display->referenceName;
            }
            // A tolerance whose criterion counts 0 patches has judged nothing; its kind is handed
            // to the writer as unjudged instead of passing for a result.
            for (auto it = _currentCriteria->tolerances.cbegin(); it != _currentCriteria->tolerances.cend(); ++it)
                if (criterionCount(it.key()) == 0)
                    writer._unjudgedKinds << it.key();
            // The rows are reduced to the wedge's patches when the criteria in use are the ones
            // entered for this very wedge. Otherwise the whole detail model is written.
            if (wedge >= 0 && _japanColorCriteria.value(wedge) == _currentCriteria) {
                mask = std::make_unique<IndexMaskProxyModel>(WorkflowPages::patchIndexMask(wedge, 0));
                mask->setSourceModel(source);
                written = mask.get();
            }
        } else {
            writer._title = tr("Data Analysis");
            writer._summaryLines = summaryLines();
            // The data analysis report has at least one device column: 0 becomes 1, 3 stays 3.
            const int columns = QADataReportWriter::deviceColumnsForKind(source->deviceValueKind());
            writer._deviceColumns = columns == 0 ? 1 : columns;
        }
        writer.write(written);
        // Moves the text still buffered in the stream to the device, before the file is committed
        // or the buffer is read back.
        stream.flush();
    } catch (const Exception& e) {
        // Gives up the partly written file, so an earlier report of that name is not replaced by a
        // fragment.
        file.cancelWriting();
        return e.text();
    } catch (...) {
        file.cancelWriting();
        return tr("Unexpected exception occurred.");
    }
    if (!pdf) {
        if (!file.commit())
            return tr("Unable to write the report:\n\n%1").arg(QDir::toNativeSeparators(fileName));
        return QString();
    }
    // Closing keeps the buffer's bytes; opening it again for reading starts at the first one.
    html.close();
    html.open(QIODevice::ReadOnly);
    QString error;
    if (convertReportToPdf(&html, fileName, &error))
        return QString();
    // The text is not lost: it stays as an HTML file under a free name beside the PDF's.
    const QString kept = freeName(
        QFileInfo(fileName).dir().filePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".html")));
    // The bytes are taken from the buffer as a whole, however far the conversion had read. Even
    // when this copy succeeds the method returns a text, so saveReport() shows it as a failure and
    // does not remember the folder.
    filesave::SaveFile keep(kept);
    if (!kept.isEmpty() && keep.open(QIODevice::WriteOnly) && keep.write(html.data()) == html.size() && keep.commit())
        return tr("%1\n\nThe report was kept as HTML:\n\n%2").arg(error, QDir::toNativeSeparators(kept));
    return error;
}

// Reads the figures back from the page's labels, so numbers, rounding and captions are the ones on
// screen. Two lines with the measurement conditions of the sets follow at the end.
QList<QADataReportWriter::SummaryLine> DataAnalysisView::summaryLines() const
{
    QList<QADataReportWriter::SummaryLine> lines;
    // Before a comparison, and after onClearResults(), the labels hold no results and the list
    // stays empty.
    if (!_analysisDone)
        return lines;
    // The rows are in the order of the report. The group label repeats, because each line carries
    // its own group text. Visibility is asked relative to the page, so a page that is itself
    // hidden at the moment still yields its lines.
    const struct {
        QLabel* group;
        QLabel* caption;
        QLabel* value;
    } shown[] = {
        { ui->label_7, ui->_meanDELabelLine1, ui->_deltaEValLbl },
        { ui->label_7, ui->_meanDELabelLine2, ui->_avgDeltaEPaperValLbl },
        { ui->label_7, ui->_meanDELabelLine3, ui->_avgDeltaEPrimariesValLbl },
        { ui->label_7, ui->_meanDELabelLine4, ui->_avgDeltaEOuterGamutValLbl },
        { ui->label_7, ui->_deltaEBest90Label, ui->_avgDeltaEBest90ValLbl },
        { ui->label_7, ui->_deltaEWorst10Label, ui->_avgDeltaEWorst10ValLbl },
        { ui->label_15, ui->_sdevLabelLine1, ui->_sigmaTotalValLabel },
        { ui->label_15, ui->_sigmaBest90Label, ui->_sigmaBest90ValLabel },
        { ui->label_15, ui->_sigmaWorst10Label, ui->_sigmaWorst10ValLabel },
        { ui->label_19, ui->_maxDELabelLine1, ui->_avgDeltaEMaxValLbl },
        { ui->label_19, ui->_maxBest90Label, ui->_maxBest90ValLbl },
        { ui->label_19, ui->_deMaxLabelLine3, ui->_deMaxLine3ValLbl },
        { ui->_deltaHResultsLbl, ui->_dhLabelLine1, ui->_avgDeltaHValLbl },
        { ui->_deltaHResultsLbl, ui->_dhLabelLine2, ui->_avgDeltaHPrimariesValLbl },
        { ui->_deltaHResultsLbl, ui->_dhLabelLine3, ui->_avgDeltaHGraysValLbl },
    };
    // What the page shows, word for word: a line the page hides is no line of the report.
    for (const auto& line : shown)
        if (line.value->isVisibleTo(this) && line.caption->isVisibleTo(this))
            lines.append({ line.group->text(), line.caption->text(), line.value->text() });
    // The conditions the two sets were compared in: figures of other conditions would differ.
    if (_model)
        for (const DataSetType set : { 1, 2 })
            lines.append({ tr("Measurement conditions"), set == 1 ? tr("Data Set A") : tr("Data Set B"),
                conditionName(_model->getSelectedMeasurementCondition(set)) });
    return lines;
}

QString DataAnalysisView::conditionName(eIlluminationMode mode)
{
    // Treated apart so that an unselected condition reads as a word of its own. Other modes go
    // through a list of one, since the naming belongs to the list class.
    if (mode == eIlluminationUnknown)
        return tr("Unknown");
    return ZVCT::IlluminationModeList { mode }.toString(eIllumStringLong);
}

// Lays the HTML out as a text document and prints it to pdfName. The device must be open for
// reading and at its start. On failure the result is false and the text goes to error, which may
// be null.
bool DataAnalysisView::convertReportToPdf(QIODevice* htmlFile, const QString& pdfName, QString* error)
{
    const auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QTextStream stream(htmlFile);
    // Has to be set before readAll(), which decodes the whole report at once.
    stream.setCodec("UTF-8");
    QTextDocument document;
    document.setHtml(stream.readAll());
    const QFileInfo target(pdfName);
    // Tested first so that a missing folder is reported before the layout is printed.
    if (!target.dir().exists())
        return fail(tr("Unable to write the report:\n\n%1").arg(QDir::toNativeSeparators(pdfName)));
    // Printed into a save file: only a complete PDF takes the target's place, and a print that is
    // cut short leaves no part of itself behind.
    filesave::SaveFile file(pdfName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(tr("Unable to write the PDF report:\n\n%1").arg(QDir::toNativeSeparators(pdfName)));
    {
        // The inner block ends the writer's life before the file is measured and committed, so
        // nothing more is written to it afterwards.
        QPdfWriter writer(&file);
        // At the screen's resolution, on the paper of the user's measurement system.
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen 96 dots per inch are assumed; a fractional value is rounded, as 143.9
        // to 144.
        writer.setResolution(screen ? qRound(screen->logicalDotsPerInchX()) : 96);
        // Formats other than Letter all lead to A4.
        writer.setPageSize(QPageSize(defaultPaperFormat() == kPaperFormatLetter ? QPageSize::Letter : QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setCreator(Customization::getInstance()->organizationName() + QLatin1Char('-')
            + Customization::getInstance()->applicationName());
        document.print(&writer);
    }
    // An empty result counts as a failure just as a failed commit does, and is not put in the
    // target's place.
    if (file.size() <= 0 || !file.commit())
        return fail(tr("Unable to write the PDF report:\n\n%1").arg(QDir::toNativeSeparators(pdfName)));
    return true;
}

void DataAnalysisView::on_btnAddToTrending_clicked()
{
    QString id;
    // The page's own display info is preferred to the model's, as in the report. With neither, the
    // id stays empty and is passed on like that.
    if (_displayQAInfo)
        id = _displayQAInfo->displayHardwareId;
    else if (_model && _model->displayQAReferenceInfo())
        id = _model->displayQAReferenceInfo()->displayHardwareId;
    // Puts an arrow over whatever cursor is in force while the prompts below are open.
    OverrideCursor arrow(Qt::ArrowCursor);
    if (DisplayQATrendingFile::addMeasurement(id, _meanDeltaE)) {
        PromptService::information(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            tr("This measurement was successfully added to the trend file."));
    } else {
        // An empty text means that the bound was not the reason, and the general message is shown.
        const QString beyond = DisplayQATrendingFile::beyondBoundText(id);
        PromptService::warning(QApplication::activeWindow(), QStringLiteral("Error"),
            beyond.isEmpty() ? tr("Unable to add measurement to the trend file.") : beyond);
    }
}

// Brings the page back to its state without a comparison and cuts the criteria off from the detail
// model. The loaded flags are left alone; callers that also give up the data sets reset them
// themselves.
void DataAnalysisView::onClearResults()
{
    const bool qaPage = _pageMode != 0;
    // Tolerances and verdicts belong to the QA pages; in page mode 0 these cells are hidden.
    for (QLabel* cell : { ui->_avgDeltaEBest90TolLbl, ui->_avgDeltaEWorst10TolLbl, ui->_avgDeltaEOuterGamutTolLbl_4,
             ui->_avgDeltaEOuterGamutTolLbl_5, ui->_avgDeltaEOuterGamutTolLbl_6, ui->_avgDeltaEBest90TestLbl,
             ui->_avgDeltaEWorst10TestLbl, ui->_avgDeltaEOuterGamutTestLbl_4, ui->_avgDeltaEOuterGamutTestLbl_5,
             ui->_avgDeltaEOuterGamutTestLbl_6 })
        cell->setVisible(qaPage);
    ui->_deMaxWidgetLine3->hide();
    for (QLabel* label : { ui->_referenceFileLbl, ui->_measurementCompleteLbl, ui->_deltaEValLbl,
             ui->_avgDeltaEPaperValLbl, ui->_avgDeltaEPrimariesValLbl, ui->_avgDeltaEOuterGamutValLbl,
             ui->_avgDeltaEBest90ValLbl, ui->_avgDeltaEWorst10ValLbl, ui->_sigmaTotalValLabel, ui->_sigmaBest90ValLabel,
             ui->_sigmaWorst10ValLabel, ui->_avgDeltaEMaxValLbl, ui->_maxBest90ValLbl, ui->_avgDeltaHValLbl,
             ui->_avgDeltaHPrimariesValLbl, ui->_avgDeltaHGraysValLbl })
        label->setText(_notAvailableText);
    ui->_conditionNoteLbl->clear();
    ui->_conditionNoteLbl->hide();
    // QGraphicsScene::clear() deletes the items, so pointers to them must not be used after this.
    _patchGridScene->scene()->clear();
    // A null pixmap wipes the verdict picture. Being local, it is created at the first call, when
    // the application object that QPixmap needs exists.
    static const QPixmap none;
    for (QLabel* cell : { ui->_deltaETotalTestLbl, ui->_avgDeltaEMaxTestLbl, ui->_deltaEPaperTotalTestLbl,
             ui->_avgDeltaEPrimariesTestLbl, ui->_avgDeltaHTestLbl, ui->_avgDeltaHPrimariesTestLbl,
             ui->_avgDeltaEOuterGamutTestLbl, ui->_avgDeltaHGraysTestLbl })
        cell->setPixmap(none);
    emit sgClearCriteriaResult();
    // Set before the buttons are updated; from here summaryLines() returns nothing.
    _analysisDone = false;
    updateButtonStates();
    // The order matters: tolerances and threshold proxy are detached first, so they do not follow
    // the model while it is being emptied. The tolerances of all known criteria are covered, not
    // just the current ones, as the page may have switched between them.
    if (MeasurementDetailModel* detail = ui->_measurementDetailControl->detailModel()) {
        for (StandardCriteria* criteria : _criteriaLineMaps.keys())
            for (Tolerance* tolerance : criteria->tolerances)
                tolerance->setSourceModel(nullptr);
        _thresholdProxyModel.setSourceModel(nullptr);
        detail->clear();
    }
}

void DataAnalysisView::onClearDisplayQAMeasurements()
{
    // Comes first because it writes its own placeholder into two of the labels that are reset
    // next.
    onClearResults();
    resetDisplayQALabels();
}

void DataAnalysisView::resetDisplayQALabels()
{
    for (QLabel* label :
        { ui->_referenceFileLbl, ui->_measurementCompleteLbl, ui->_deltaETolLbl, ui->_avgDeltaEMaxTolLbl })
        label->setText(tr("N/A"));
    // With both flags down the page counts as having no data; the buttons are brought in line
    // right after.
    _dataSetALoaded = false;
    _dataSetBLoaded = false;
    updateButtonStates();
}

void DataAnalysisView::onDisplayQAMeasurements(const DisplayQAReferenceInfo& displayQAInfo)
{
    OverrideCursor wait(Qt::WaitCursor);
    // The page keeps a copy, so the report and the trend entry can still use it when the caller's
    // object is gone.
    _displayQAInfo = std::make_unique<DisplayQAReferenceInfo>(displayQAInfo);
    const QList<ZVCT::Patch> m = displayQAInfo.measurementPatches;
    const QList<ZVCT::Patch> r = displayQAInfo.referencePatches;
    if (!canCompareDataSets(m, tr("Display measurement"), r, tr("Reference measurement"))) {
        // Lowered before onClearResults(), which updates the buttons as part of its work.
        _dataSetALoaded = false;
        _dataSetBLoaded = false;
        onClearResults();
        return;
    }
    // Both sets get the illumination mode their patches were measured under, so the report never
    // reads a set without one.
    if (_model) {
        // first() needs a patch, so this runs after canCompareDataSets() has accepted both lists.
        // M0 stands in when the first patch has no measured colour; both the return value and the
        // pointer are tested.
        const auto modeOf = [](const QList<ZVCT::Patch>& patches) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            return patches.first().measuredColorByIndex(0, measured) && measured ? measured->measurementCondition()
                                                                                 : eIlluminationM0;
        };
        // Here set 1 is the measurement and set 2 the reference, matching the argument order of
        // runComparison() below. onQAReferenceFileSelected() has them the other way round.
        _model->setSelectedMeasurementCondition(1, modeOf(m));
        _model->setSelectedMeasurementCondition(2, modeOf(r));
    }
    ui->_referenceFileLbl->setText(displayQAInfo.referenceName);
    _dataSetALoaded = true;
    _dataSetBLoaded = true;
    // Chosen before the comparison runs, so that the results are judged by the display criteria.
    selectDisplayQualityCriteria();
    _gridLayoutKind = 1;
    _gridLayoutParameter = 0;
    runComparison(m, r, 2);
}

// Compares the chart's patches, as the reference, with the wedge patches held in the model's
// printer QA info. Without that info the measurement list is empty and the wedge type is -1.
void DataAnalysisView::onQAReferenceFileSelected(const TestChartInfo& chart)
{
    OverrideCursor wait(Qt::WaitCursor);
    const QList<ZVCT::Patch> r = chart.patchListCopy();
    PrinterQAInfo* printerQA = _model ? _model->printerQAInfo() : nullptr;
    const QList<ZVCT::Patch> m = printerQA ? printerQA->controlWedgePatches : QList<ZVCT::Patch>();
    // Precedes the reference name, which it would otherwise overwrite with the placeholder.
    onClearResults();
    const QString referenceName = printerQA ? QFileInfo(printerQA->referenceFileName).fileName() : QString();
    if (!referenceName.isEmpty())
        ui->_referenceFileLbl->setText(referenceName);
    const int wedge = printerQA ? printerQA->controlWedgeType : -1;
    if (wedge != -1) {
        // A wedge without criteria of its own leaves the current ones in force.
        if (StandardCriteria* criteria = criteriaForControlWedge(wedge))
            _currentCriteria = criteria;
        _printerCriteriaActive = true;
        _deltaEExtraStatWidget->show();
        _deltaHExtraStatWidget->show();
    }
    if (!canCompareDataSets(m, tr("Device measurement"), r, tr("Reference measurement"))) {
        _dataSetALoaded = false;
        _dataSetBLoaded = false;
        return;
    }
    if (_model) {
        // Both lists have passed the check above, so first() is valid. The conditions of the first
        // patch stand for the whole set.
        const QualityConditions chosen = chooseQAConditions(r.first().mConditionList(), m.first().mConditionList(),
            eIlluminationMode(chart.selectedMeasurementCondition()));
        // The choice is made here and told on the page; the chooser would ask it again.
        WorkFlow* workflow = WorkFlow::getInstance();
        // Remembered so that the workflow gets back the setting it had, whether the dialog was on
        // or off.
        const bool chooser = workflow->mismatchDialogEnabled;
        workflow->setMismatchDialogEnabled(0, false);
        // The report's set A is the reference, the workflow's first side the measurements: the
        // workflow keeps the sides the reference page gave it, else the next reference's chooser
        // and warning name them swapped.
        const QMap<int, eIlluminationMode> sides = workflow->selectedConditions;
        // These calls also write to the workflow, the reference to side 0 and the measurement to
        // side 1, which is why the sides were copied beforehand.
        _model->setSelectedMeasurementCondition(1, chosen.reference);
        _model->setSelectedMeasurementCondition(2, chosen.measurement);
        // If the workflow held M1 for side 0 and M0 for side 1, it holds exactly that again
        // afterwards. A side that had no entry ends without one, hence the removal before the
        // test.
        for (int side = 0; side < 2; ++side) {
            workflow->removeMeasurementCondition(side);
            if (sides.contains(side))
                workflow->setMeasurementCondition(side, sides.value(side));
        }
        workflow->setMismatchDialogEnabled(0, chooser);
        // The note is empty when one of the condition lists was empty; the label then stays
        // hidden, as onClearResults() left it.
        if (!chosen.note.isEmpty()) {
            ui->_conditionNoteLbl->setText(chosen.note);
            ui->_conditionNoteLbl->show();
        }
        if (!chosen.common)
            mainLog()->info(QStringLiteral("Printer QA: %1").arg(chosen.note));
    }
    _dataSetALoaded = true;
    _dataSetBLoaded = true;
    // The reference goes first here, in line with set 1 being the reference.
    runComparison(r, m, 1);
}

// Picks the condition for each side, if possible one that both have. The note is the text for the
// page, and common tells whether a shared condition was found.
DataAnalysisView::QualityConditions DataAnalysisView::chooseQAConditions(const ZVCT::IlluminationModeList& reference,
    const ZVCT::IlluminationModeList& measurement, eIlluminationMode preferred)
{
    QualityConditions out;
    const auto name
        = [](eIlluminationMode mode) { return ZVCT::IlluminationModeList { mode }.toString(eIllumStringShort); };
    // With one list empty there is nothing to match: that side falls back to M0 and the other
    // takes its first condition, without a note.
    if (reference.isEmpty() || measurement.isEmpty()) {
        out.reference = reference.isEmpty() ? eIlluminationM0 : reference.first();
        out.measurement = measurement.isEmpty() ? eIlluminationM0 : measurement.first();
        return out;
    }
    // The condition the reference states (the chosen one first) in which the wedge was measured too.
    ZVCT::IlluminationModeList order;
    // A preferred condition that the reference does not have is ignored.
    if (reference.contains(preferred))
        order << preferred;
    for (eIlluminationMode mode : reference)
        if (!order.contains(mode))
            order << mode;
    // Takes the first hit in that order. With reference M0, M1, M2, preferred M1 and a wedge in M0
    // and M2, the order is M1, M0, M2: M1 was not measured, so both sides are compared in M0.
    for (eIlluminationMode mode : order) {
        if (measurement.contains(mode)) {
            out.reference = mode;
            out.measurement = mode;
            out.common = true;
            out.note = tr("Compared in %1, the measurement condition of the reference.").arg(name(mode));
            return out;
        }
    }
    // The order is not empty, because the reference is not. It starts with the preferred condition
    // if the reference has it: reference M1 and wedge M0 are compared as M1 against M0.
    out.reference = order.first();
    out.measurement = measurement.first();
    // The note lists all conditions of both sides, not just the two that were picked.
    out.note = tr("The reference is measured in %1, the wedge in %2: they have no measurement condition in common. "
                  "The values are compared as measured, without conversion; on papers with optical brighteners "
                  "the difference includes the brighteners' effect. Measure the wedge in %1 to judge it in the "
                  "reference's condition.")
                   .arg(reference.toString(eIllumStringShort), measurement.toString(eIllumStringShort));
    return out;
}

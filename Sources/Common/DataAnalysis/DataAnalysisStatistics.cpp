// The judging half of the data-analysis page: the statistics of the current standard's criteria
// over their patch subsets, the result lines, the worst-patch marks and the formula choice.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "AnnotationData.h"
#include "CriteriaStatistics.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "DeltaEDataMapper.h"
#include "MainLog.h"
#include "MeasurementDetailControl.h"
#include "MeasurementDetailModel.h"
#include "OptionNameTables.h"
#include "OverrideCursor.h"
#include "PrinterQAInfo.h"
#include "PromptService.h"
#include "Tolerance.h"
#include "WorkFlow.h"
#include "ui_DataAnalysisForm.h"

namespace {

constexpr int kDeltaEColumn = 2;
constexpr int kDeltaHColumn = 3;

// The kinds that split by rank rely on the threshold proxy being the last filter of their
// tolerance. An empty filter list, or a last filter of another class, gives nullptr, which
// computeCriterion reports as an internal error.
ThresholdProxyModel* lastThreshold(Tolerance* tolerance)
{
    return tolerance->filters.isEmpty() ? nullptr : qobject_cast<ThresholdProxyModel*>(tolerance->filters.last());
}

} // namespace

// Runs the detail model through the filters of the tolerance for this kind, reduces the remaining
// rows to one figure and returns it as text. On the way it stores the patch count in
// _criterionCounts and, for most kinds, the figure in tolerance->measured. showCriterionResult and
// the overall verdict read both, so this must run before them for the same kind.
QString DataAnalysisView::computeCriterion(int kind, QAbstractItemModel* model)
{
    Tolerance* tolerance = _currentCriteria->tolerances.value(kind);
    // A kind without a tolerance or outside 1 to 22 has its count removed as well, so that a later
    // lookup yields 0 and the line is not judged.
    if (!tolerance || kind < 1 || kind > 22) {
        _criterionCounts.remove(kind);
        return QStringLiteral("-");
    }
    tolerance->setSourceModel(model);
    QAbstractItemModel* subset = tolerance->filteredModel();
    double value = 0.0;
    int count = subset ? subset->rowCount() : 0;
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        value = columnMean(subset, kDeltaEColumn);
        break;
    case 8:
    case 9:
    case 11:
        value = columnMaximum(subset, kDeltaEColumn);
        break;
    case 14:
    case 15:
    case 16:
        value = columnMean(subset, kDeltaHColumn);
        break;
    case 17:
    case 19:
        value = columnMaximum(subset, kDeltaHColumn);
        break;
    case 20:
        value = columnSpread(subset, kDeltaEColumn);
        break;
    // These two kinds take the mean for each of the three solid colours separately and keep the
    // highest. With means of 1.2, 2.5 and 0.8 the result is 2.5, while count is the sum of the
    // patches in the three groups.
    case 10:
    case 18: {
        const int column = kind == 10 ? kDeltaEColumn : kDeltaHColumn;
        count = 0;
        bool any = false;
        const double solids[3][4] = { { 100, 0, 0, 0 }, { 0, 100, 0, 0 }, { 0, 0, 100, 0 } };
        for (const auto& solid : solids) {
            auto primary = std::make_unique<TargetSetProxyModel>(kZVColorSpaceCMYK);
            primary->addColorValue(solid[0], solid[1], solid[2], solid[3]);
            // The solid's filter is lent to the tolerance for one pass. The source is set again
            // after appending so that the chain takes in the new filter.
            tolerance->filters.append(primary.get());
            tolerance->setSourceModel(model);
            QAbstractItemModel* part = tolerance->filteredModel();
            const int rows = part->rowCount();
            const double mean = columnMean(part, column);
            // The filter must be out of the list and the chain set up without it before the
            // unique_ptr destroys it at the end of this pass; otherwise the tolerance would keep a
            // dangling pointer.
            tolerance->filters.removeLast();
            tolerance->setSourceModel(model);
            count += rows;
            // A solid without patches takes no part in the comparison. The any flag lets the first
            // mean found replace the initial 0.0 whatever its size.
            if (rows > 0 && (!any || mean > value))
                value = mean;
            any = any || rows > 0;
        }
        break;
    }
    case 6:
    case 7:
    case 12:
    case 13:
    case 21:
    case 22: {
        ThresholdProxyModel* threshold = lastThreshold(tolerance);
        if (!threshold) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("%1: internal error.").arg(kind));
            _criterionCounts.remove(kind);
            return QStringLiteral("-");
        }
        // An earlier run leaves its own cut value and direction in this proxy, as the end of this
        // case shows. They are reset first so that n counts the full subset and not the part kept
        // last time.
        threshold->setThreshold(0.0);
        threshold->setAcceptAbove(true);
        threshold->invalidate();
        threshold->sort(kDeltaEColumn, Qt::AscendingOrder);
        const int n = threshold->rowCount();
        if (kind == 12 || kind == 13) {
            // The largest value of the lowest part: never a row past the end.
            const int row = percentileRow(n, kind == 12 ? 0.95 : 0.9);
            value = row < 0 ? 0.0 : threshold->data(threshold->index(row, kDeltaEColumn)).toDouble();
            // The row is zero-based, so the number of patches up to and including it is row + 1.
            // For an empty subset row is negative, the value stays 0.0 and a row of -1 gives a
            // count of 0, which ends as not available.
            count = row + 1;
            break;
        }
        // The lowest 90 % and the highest 10 % by rank: patches of equal difference at the cut fall
        // on either side as the order has them, so that equal differences (a set against itself)
        // leave neither part empty.
        const int k = int(n * 0.9 + 0.5);
        const bool highest = kind == 7 || kind == 22;
        const int first = highest ? k : 0;
        const int end = highest ? n : k;
        count = std::max(0, end - first);
        // Works on the half-open range from first to end in the sorted proxy, so the row at k
        // belongs to the highest part and to that part alone.
        value = (kind == 21 || kind == 22) ? rowsSpread(threshold, kDeltaEColumn, first, end)
                                           : rowsMean(threshold, kDeltaEColumn, first, end);
        const double t = k < n ? threshold->data(threshold->index(k, kDeltaEColumn)).toDouble() : 0.0;
        // The proxy is narrowed to the chosen side only after count and value have been taken,
        // because filtering by value renumbers the rows that first and end refer to.
        threshold->setThreshold(t);
        threshold->setAcceptAbove(highest);
        threshold->invalidate();
        break;
    }
    default:
        _criterionCounts.remove(kind);
        return QStringLiteral("-");
    }
    // The count is stored even when it is 0. A zero keeps the line from being judged as passed or
    // failed.
    _criterionCounts.insert(kind, count);
    if (kind != 21 && kind != 22)
        tolerance->measured = value;
    // A criterion over no patches has no value to judge.
    if (count == 0)
        return _notAvailableText;
    return formatCriterionResult(value, count);
}

// Shows one of three things: an error text when the criteria set has no tolerance for this kind, a
// dash when the tolerance is switched off, or the limit itself.
void DataAnalysisView::showCriterionLimit(QLabel* label, int kind)
{
    Tolerance* tolerance = _currentCriteria->tolerances.value(kind);
    if (!tolerance) {
        label->setText(tr("-error-"));
        return;
    }
    if (!tolerance->enabled) {
        label->setText(QStringLiteral("-"));
        return;
    }
    // The %1 placeholder formats with a point whatever the locale, so the point is then replaced
    // by the system's separator: a limit of 2.5 reads 2,5 where a comma is in use.
    QString text = QStringLiteral("%1").arg(tolerance->limit, 0, 'g', -1);
    label->setText(text.replace(QLatin1Char('.'), QLocale::system().decimalPoint()));
}

// Shows the passed or failed icon if the tolerance is enabled and the last computeCriterion call
// for this kind counted at least one patch. In other cases a dash stands for "not judged".
void DataAnalysisView::showCriterionResult(QLabel* label, int kind)
{
    Tolerance* tolerance = _currentCriteria->tolerances.value(kind);
    if (tolerance && tolerance->enabled && _criterionCounts.value(kind, 0) > 0) {
        label->setPixmap(tolerance->passes() ? _passedPixmap : _failedPixmap);
        return;
    }
    label->setText(QStringLiteral("-"));
}

// Recomputes the whole result panel from the current detail model and criteria set: it fills the
// lines, forms the overall verdict, renews the patch marks and then sends its signals. It is
// called after a comparison and again whenever a formula or a limit changes, so it must be
// repeatable without leftovers from the run before.
void DataAnalysisView::onUpdateStats()
{
    if (!_dataSetALoaded || !_dataSetBLoaded)
        return;
    // Hidden in advance because the loop below only ever shows this container and has no branch
    // that hides it.
    ui->_dhWidgetLine3->hide();
    MeasurementDetailModel* detail = ui->_measurementDetailControl->detailModel();
    if (!detail)
        return;
    _meanDeltaE = columnMean(detail, kDeltaEColumn);
    const int wedge = _model && _model->printerQAInfo() ? _model->printerQAInfo()->controlWedgeType : -1;
    // Affects nothing but the wording of the hue caption further down; the figures come from the
    // kinds in the line map.
    const bool maximumHue = _workflowType == 13 && (wedge == 13 || wedge == 14);
    OverrideCursor wait(Qt::WaitCursor);
    // The map leads from a display line, 1 to 15, to the criterion kind shown there, and each
    // criteria set has its own. A set without a map ends the update before any label or mark is
    // touched and without the closing signals.
    QMap<int, int>* lines = _criteriaLineMaps.value(_currentCriteria);
    if (!lines) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Internal error: current quality standard not found."));
        return;
    }
    // The verdict starts as passed and is turned by the first judged line that has an enabled
    // tolerance, at least one patch and a failed limit. Lines without patches leave it as it is.
    _criteriaPassed = true;
    _criterionCounts.clear();
    struct Line {
        QLabel* caption;
        QLabel* value;
        QLabel* limit;
        QLabel* test;
        bool judged;
        QWidget* container;
        int shownWith;
    };
    // Indexed by line number, so entry 0 is an empty filler and the order of the entries must not
    // change.
    const Line table[16] = {
        {},
        { ui->_meanDELabelLine1, ui->_deltaEValLbl, ui->_deltaETolLbl, ui->_deltaETotalTestLbl, true,
            ui->_deltaETotalLineWidget, 1 },
        { ui->_meanDELabelLine2, ui->_avgDeltaEPaperValLbl, ui->_avgDeltaEPaperTolLbl, ui->_deltaEPaperTotalTestLbl,
            true, nullptr, 0 },
        { ui->_meanDELabelLine3, ui->_avgDeltaEPrimariesValLbl, ui->_avgDeltaEPrimariesTolLbl,
            ui->_avgDeltaEPrimariesTestLbl, true, ui->_avgDeltaEPrimariesWidget, 3 },
        { ui->_meanDELabelLine4, ui->_avgDeltaEOuterGamutValLbl, ui->_avgDeltaEOuterGamutTolLbl,
            ui->_avgDeltaEOuterGamutTestLbl, true, ui->_avgDeltaEOuterGamutWidget, 4 },
        { ui->_deltaEBest90Label, ui->_avgDeltaEBest90ValLbl, ui->_avgDeltaEBest90TolLbl, ui->_avgDeltaEBest90TestLbl,
            true, ui->_avgDeltaE9010Widget, 5 },
        { ui->_deltaEWorst10Label, ui->_avgDeltaEWorst10ValLbl, ui->_avgDeltaEWorst10TolLbl,
            ui->_avgDeltaEWorst10TestLbl, true, nullptr, 5 },
        { ui->_sdevLabelLine1, ui->_sigmaTotalValLabel, ui->_avgDeltaEOuterGamutTolLbl_4,
            ui->_avgDeltaEOuterGamutTestLbl_4, false, nullptr, 0 },
        { ui->_sigmaBest90Label, ui->_sigmaBest90ValLabel, ui->_avgDeltaEOuterGamutTolLbl_5,
            ui->_avgDeltaEOuterGamutTestLbl_5, false, ui->_stdDev9010Widget, 8 },
        { ui->_sigmaWorst10Label, ui->_sigmaWorst10ValLabel, ui->_avgDeltaEOuterGamutTolLbl_6,
            ui->_avgDeltaEOuterGamutTestLbl_6, false, nullptr, 8 },
        { ui->_maxDELabelLine1, ui->_avgDeltaEMaxValLbl, ui->_avgDeltaEMaxTolLbl, ui->_avgDeltaEMaxTestLbl, true,
            nullptr, 0 },
        { ui->_maxBest90Label, ui->_maxBest90ValLbl, ui->_maxBest90TolLbl, ui->_maxBestTestLbl, true,
            ui->_deMaxWidgetLine2, 11 },
        { ui->_deMaxLabelLine3, ui->_deMaxLine3ValLbl, ui->_deMaxLine3TolLbl, ui->_deMaxLine3TestLbl, true,
            ui->_deMaxWidgetLine3, 12 },
        { ui->_dhLabelLine1, ui->_avgDeltaHValLbl, ui->_avgDeltaHTolLbl, ui->_avgDeltaHTestLbl, true,
            ui->_deltaHExtraStatWidget, 13 },
        { ui->_dhLabelLine2, ui->_avgDeltaHPrimariesValLbl, ui->_avgDeltaHPrimariesTolLbl,
            ui->_avgDeltaHPrimariesTestLbl, true, nullptr, 13 },
        { ui->_dhLabelLine3, ui->_avgDeltaHGraysValLbl, ui->_avgDeltaHGraysTolLbl, ui->_avgDeltaHGraysTestLbl, true,
            ui->_dhWidgetLine3, 15 },
    };
    for (int number = 1; number <= 15; ++number) {
        const Line& line = table[number];
        const bool hasKind = lines->contains(line.shownWith);
        // A container is switched by the line that leads its group, the one whose shownWith is its
        // own number, so that followers do not switch it a second time.
        if (line.container && line.shownWith == number) {
            if (number == 15) {
                if (hasKind && lines->contains(13))
                    line.container->show();
            } else {
                line.container->setVisible(hasKind);
            }
        }
        if (number == 13) {
            ui->_deltaHResultsLbl->setText(
                QStringLiteral("%1 \u2206H %2").arg(maximumHue ? tr("Maximum") : tr("Average"), tr("results")));
        }
        const bool processed = line.shownWith == 0 || (hasKind && (number != 15 || lines->contains(13)));
        if (!processed)
            continue;
        // An always-processed line that is missing from the map gets kind 0, for which
        // computeCriterion returns a dash.
        const int kind = lines->value(number, 0);
        Tolerance* tolerance = _currentCriteria->tolerances.value(kind);
        line.caption->setText(tolerance ? tolerance->name : QStringLiteral("<undefined>"));
        // Must come before the two calls below: it sets the measured value and the count on which
        // the icon and the verdict depend.
        line.value->setText(computeCriterion(kind, detail));
        if (!line.judged)
            continue;
        showCriterionLimit(line.limit, kind);
        showCriterionResult(line.test, kind);
        if (_criteriaPassed && tolerance && tolerance->enabled && _criterionCounts.value(kind, 0) > 0
            && !tolerance->passes())
            _criteriaPassed = false;
    }
    clearHighlights(detail);
    if (lines->contains(5))
        highlightHighestTenPercent(detail);
    // Sent after the marks are final, because the patch grid's slot is connected to it and takes
    // up the annotations as they stand.
    emit sgAnnotationsChanged();
    if (_toleranceColumnVisible)
        emit sgSetCriteriaResult(_criteriaPassed);
    emit sgStatisticsUpdated();
}

// Resets the flag through the annotation pointer held in column 0, so the annotation itself is
// changed and not a copy. The colour stays, as highlightHighestTenPercent sets it anew with each
// mark.
void DataAnalysisView::clearHighlights(QAbstractItemModel* model)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        auto* annotation
            = model->data(model->index(row, 0), MeasurementDetailModel::kAnnotationRole).value<AnnotationData*>();
        if (annotation)
            annotation->highlighted = false;
    }
}

// Marks the patches with the highest differences in yellow and the largest in red. It ranks
// through a proxy of its own, so the filter chains of the tolerances are left alone. The cut is
// found by rank but applied by value, which is why equal values at the cut can let too many rows
// through.
void DataAnalysisView::highlightHighestTenPercent(QAbstractItemModel* model)
{
    _thresholdProxyModel.setSourceModel(model);
    _thresholdProxyModel.setThreshold(0.0);
    _thresholdProxyModel.setAcceptAbove(true);
    _thresholdProxyModel.invalidate();
    const int n = _thresholdProxyModel.rowCount();
    _thresholdProxyModel.sort(kDeltaEColumn, Qt::AscendingOrder);
    // With n = 20, k is int(18.5) = 18, so the value in row 18 becomes the cut and two rows are
    // expected to pass it.
    const int k = int(n * 0.9 + 0.5);
    const double t = k < n ? _thresholdProxyModel.data(_thresholdProxyModel.index(k, kDeltaEColumn)).toDouble() : 0.0;
    _thresholdProxyModel.setThreshold(t);
    _thresholdProxyModel.invalidate();
    const int m = _thresholdProxyModel.rowCount();
    const auto annotationAt = [this](int row) {
        return _thresholdProxyModel.data(_thresholdProxyModel.index(row, 0), MeasurementDetailModel::kAnnotationRole)
            .value<AnnotationData*>();
    };
    if (m == 0) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Model index not valid for row %1.").arg(m));
        return;
    }
    // More rows passed than the n - k expected by rank. With n = 20, if rows 17 and 18 hold the
    // same value, three rows pass where two are expected, and nothing is marked. A hidden page
    // keeps the notice in _deltaEWarningPending until showEvent.
    if (m > n - k) {
        if (isVisible())
            QTimer::singleShot(500, this, &DataAnalysisView::onShowDeltaEWarning);
        else
            _deltaEWarningPending = true;
        return;
    }
    for (int row = 0; row < m - 1; ++row) {
        if (AnnotationData* annotation = annotationAt(row)) {
            annotation->color = Qt::yellow;
            annotation->highlighted = true;
        }
    }
    // The proxy is still sorted in ascending order, so its last row holds the largest difference.
    if (AnnotationData* largest = annotationAt(m - 1)) {
        largest->color = Qt::red;
        largest->highlighted = true;
    }
}

// Runs from a timer, so the detail model is fetched again here. Sets of fewer than 10 patches get
// no notice: with five or fewer, k equals n and no row is expected to pass, so even ordinary data
// would trigger it.
void DataAnalysisView::onShowDeltaEWarning()
{
    MeasurementDetailModel* detail = ui->_measurementDetailControl->detailModel();
    if (!detail || detail->rowCount() < 10)
        return;
    OverrideCursor arrow(Qt::ArrowCursor);
    QWidget* parent = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    PromptService::instance()->prompt(parent, QMessageBox::Warning, Customization::getInstance()->applicationName(),
        tr("The highest 10% of DeltaE values\nselected more than 10% of the data set measurements.\n\nDeltaE "
           "highlighting is therefore disabled for this analysis.\n\nThis can occur if the datasets contain multiple "
           "measurements\nwith the same DeltaE value (e.g., if all DeltaE values equal 0.00)."),
        QMessageBox::Ok, QMessageBox::Ok);
}

void DataAnalysisView::fillDeltaETypeBox()
{
    // Filled silently: the box's first insert would otherwise select formula 1 over the preset.
    const QSignalBlocker blocker(ui->_cbxQADeltaE);
    // The code travels as item data, which is what onDeltaESelectionChanged turns back into the
    // formula; the position in the box carries no meaning.
    for (int code : { 1, 4 })
        ui->_cbxQADeltaE->addItem(deltaENames.value(code), code);
    const int index = ui->_cbxQADeltaE->findData(int(_deltaEType));
    if (index < 0) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Current DeltaE type not found; could not set combobox."));
        return;
    }
    ui->_cbxQADeltaE->setCurrentIndex(index);
}

// Stores the chosen formula and, if a comparison exists, recalculates the difference column before
// the statistics, which read that column. Without a detail model the choice is merely kept for
// runComparison.
void DataAnalysisView::onDeltaESelectionChanged(int index)
{
    if (index < 0)
        return;
    bool ok = false;
    const int code = ui->_cbxQADeltaE->itemData(index).toInt(&ok);
    _deltaEType = eDeltaEType(ok ? code : 0);
    MeasurementDetailModel* detail = ui->_measurementDetailControl->detailModel();
    if (!detail)
        return;
    if (auto* mapper = dynamic_cast<AbstractDeltaEDataMapper*>(detail->getDeltaE(_deltaEType)))
        mapper->resetPatchMarks();
    ui->_measurementDetailControl->updateDeltaEColumn(_deltaEType, true, _model);
    onUpdateStats();
}

// Unlike the box on the page, a formula set by the criteria selector does not recalculate; it
// drops the results, and the comparison has to be run again.
void DataAnalysisView::onSetDeltaEType(eDeltaEType deType)
{
    _deltaEType = deType;
    onClearResults();
    updateButtonStates();
}

void DataAnalysisView::selectDisplayQualityCriteria()
{
    _currentCriteria = &_displayQualityCriteria;
    _printerCriteriaActive = false;
    _deltaEExtraStatWidget->hide();
    _deltaHExtraStatWidget->hide();
}

// Wedges 0 to 5, 8 to 10 and 11 to 12 share one member set per range, while 13 and 14 each have
// their own in a map. Other numbers, such as 6, give nullptr. The page keeps ownership; the casts
// are needed because a const method hands out sets whose limits are changeable.
StandardCriteria* DataAnalysisView::criteriaForControlWedge(int wedge) const
{
    if (wedge >= 0 && wedge <= 5)
        return const_cast<StandardCriteria*>(&_ideAllianceCriteria);
    if (wedge >= 8 && wedge <= 10)
        return const_cast<StandardCriteria*>(&_isoCriteria);
    if (wedge == 11 || wedge == 12)
        return const_cast<StandardCriteria*>(&_japanColor54Criteria);
    if (wedge == 13 || wedge == 14)
        return _japanColorCriteria.value(wedge);
    return nullptr;
}

void DataAnalysisView::selectCriteriaForControlWedge()
{
    const int wedge = _model && _model->printerQAInfo() ? _model->printerQAInfo()->controlWedgeType : -1;
    // Without printer information the criteria set and the extra statistics stay as they are.
    if (wedge == -1)
        return;
    if (StandardCriteria* criteria = criteriaForControlWedge(wedge))
        _currentCriteria = criteria;
    _printerCriteriaActive = true;
    _deltaEExtraStatWidget->show();
    _deltaHExtraStatWidget->show();
}

// Derives the buttons from the loaded flags, _analysisDone and _hasTargetColors, so it has to be
// called after any of these change. Analyze is disabled once the current pair has been compared.
void DataAnalysisView::updateButtonStates()
{
    _AnalyzeButton->setEnabled(_dataSetALoaded && _dataSetBLoaded && !_analysisDone);
    ui->btnSaveReport->setEnabled(_analysisDone && _hasTargetColors);
    ui->btnAddToTrending->setEnabled(_analysisDone);
    ui->btnIDEAlliance->setEnabled(_analysisDone && _hasTargetColors);
    ui->btnIDEAlliance->hide();
}

// Keeps the value in two places: the member, which hideEvent saves and showEvent restores, and the
// current criteria set, against which the lines are judged again at once.
void DataAnalysisView::onAverageDeltaEThresholdChanged(float val)
{
    _displayQAAverageDeltaEThreshold = double(val);
    _currentCriteria->setTolerance(AverageDeltaEAll, double(val));
    onUpdateStats();
}

void DataAnalysisView::onMaxDeltaEThresholdChanged(float val)
{
    _displayQAMaxDeltaEThreshold = double(val);
    _currentCriteria->setTolerance(MaximumDeltaEAll, double(val));
    onUpdateStats();
}

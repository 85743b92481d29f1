/*
 * Shows the chart of the active measuring workflow as a patch grid and lets the user change its
 * device, rows, columns and patch size or drop a chart file on it. The view keeps no chart of its
 * own: the slots look up the active workflow or model afresh and cope with there being none. An
 * edit goes to the workflow first, and onUpdateView then reads everything back from it, so the
 * widgets show what the workflow holds. Values written back to the row and column sliders are sent
 * with their signals blocked, or they would count as new edits.
 */
#include "DefinePatchChartView.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QScrollBar>

#include "BrenloStyleSliderWidget.h"
#include "Customization.h"
#include "Exception.h"
#include "FileSave/PlainFileQt.h"
#include "LargestChart.h"
#include "Logger.h"
#include "MainLog.h"
#include "MeasurementModel.h"
#include "OverrideCursor.h"
#include "PromptService.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ui_DefinePatchChartForm.h"

namespace {

// Workflow type numbers. The first goes with ".cmxf" files and the second with ".rmxf" files when
// a dropped chart is offered to the assets.
constexpr int kMeasureChart = 18;
constexpr int kMeasureReference = 19;

// Turns the exception for a missing workflow or model into a null pointer, so that callers need
// only one test.
MeasurementModel* activeMeasurementModel()
{
    try {
        return WorkFlow::getInstance()->getMeasurementModel();
    } catch (const Exception&) {
        return nullptr;
    }
}

TestChartInfo* activeChart()
{
    MeasurementModel* model = activeMeasurementModel();
    return model ? model->testChartInfo() : nullptr;
}

// The slider's value, 0 while it shows its lower limit as zero.
double sliderValue(const BrenloStyleSliderWidget* slider)
{
    return slider->data();
}

} // namespace

DefinePatchChartView::DefinePatchChartView(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DefinePatchChartForm)
    , m_scene(new QGraphicsScene(0, 0, 1000, 1000, this))
{
    // The slots named on_, object name, signal name are connected by name during this call, so
    // renaming a widget in the form silently cuts off its slot.
    ui->setupUi(this);
    ui->_lblRowCount->setText(QStringLiteral("0"));
    ui->_lblColumnCount->setText(QStringLiteral("0"));
    // Rows and columns are whole numbers from 1 to 100, so the slots can cast the float to int
    // without losing a fraction.
    for (BrenloStyleSliderWidget* slider : { ui->_zidRowCount, ui->_zidColCount }) {
        slider->setLowerLimit(1);
        slider->setUpperLimit(100);
        slider->setNumDecimal(0);
    }
    // Patch width and height run from 6.0 to 12.0 with one decimal and start at the smallest size.
    for (BrenloStyleSliderWidget* slider : { ui->_patchWidthSlider, ui->_patchHeightSlider }) {
        slider->setLowerLimit(6.0f);
        slider->setUpperLimit(12.0f);
        slider->setNumDecimal(1);
        slider->setData(6.0f);
    }
    ui->_chartGridView->setScene(m_scene);
    // resizeGrid scales the whole grid into the view, so there is nothing to scroll to.
    ui->_chartGridView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->_chartGridView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setChartOptionsVisible(false);
}

DefinePatchChartView::~DefinePatchChartView()
{
    delete ui;
}

// Switches between two ways to show the grid size: labels that only display it, or sliders that
// edit it. onUpdateView fills only the pair in use, as told by m_optionsVisible.
void DefinePatchChartView::setChartOptionsVisible(bool visible)
{
    m_optionsVisible = visible;
    ui->_lblRowCount->setVisible(visible);
    ui->_lblColumnCount->setVisible(visible);
    ui->_subPageWidget->setVisible(visible);
    ui->_zidRowCount->setVisible(!visible);
    ui->_zidColCount->setVisible(!visible);
}

void DefinePatchChartView::setDeviceKind(MeasurementDevice kind)
{
    if (TestChartInfo* chart = activeChart())
        chart->setMeasurementDevice(kind);
}

// An unknown kind gives index -1 from findData, which leaves the box without a selection. Setting
// the index in code does not emit activated, so this never writes the device back to the chart.
void DefinePatchChartView::selectDevice(int kind)
{
    ui->_cbxDeviceType->setCurrentIndex(ui->_cbxDeviceType->findData(kind));
}

void DefinePatchChartView::onSetDeviceChoices(MeasurementDeviceMap_t devMap)
{
    ui->_cbxDeviceType->clear();
    // The device number is kept as item data; selectDevice searches by it and the activated slot
    // reads it, so neither depends on the position in the list.
    for (auto it = devMap.cbegin(); it != devMap.cend(); ++it)
        ui->_cbxDeviceType->addItem(QIcon(), it.value(), it.key());
    TestChartInfo* chart = activeChart();
    if (!chart) {
        ui->_cbxDeviceType->setCurrentIndex(-1);
        return;
    }
    const int kind = chart->measurementDevice();
    selectDevice(kind);
    // Announces the chart's grey-chart type again.
    chart->setMeasurementDevice(kind);
}

// Brings all widgets in line with the workflow and its chart. Without either it returns early and
// leaves the old display standing.
void DefinePatchChartView::onUpdateView()
{
    MeasurePrintChartWorkflow* workflow = WorkFlow::getMeasurePrintChartWorkflow();
    TestChartInfo* chart = activeChart();
    if (!workflow || !chart)
        return;
    const int kind = chart->measurementDevice();
    selectDevice(kind);
    // The patch layout needs both the right workflow type and a device kind from 5 to 8: kind 7
    // shows it in workflow 18, but kind 9 or another workflow hides it.
    ui->_patchLayoutWidget->setVisible(workflow->type() == kMeasureChart && kind >= 5 && kind <= 8);
    ui->_legacyChartWidget->setVisible(kind == 1 || kind == 3);
    {
        // The inner block ends the wait cursor as soon as the drawing is done.
        OverrideCursor wait(Qt::WaitCursor);
        workflow->drawPatchLayout(m_scene, chart->patches(), m_fitRect);
    }
    ui->_lblTitle->setText(chart->titleString().isEmpty() ? tr("Define Chart") : chart->titleString());
    ui->_patchGridCount->setText(QString::number(chart->patches().size()));
    if (m_optionsVisible) {
        ui->_lblRowCount->setText(QString::number(workflow->numberOfRows()));
        ui->_lblColumnCount->setText(QString::number(workflow->numberOfColumns()));
    } else {
        // Without the blockers the new values could reach the dataChanged slots, which rebuild the
        // patches and call this method again.
        const QSignalBlocker rows(ui->_zidRowCount);
        const QSignalBlocker columns(ui->_zidColCount);
        ui->_zidRowCount->setData(float(workflow->numberOfRows()));
        ui->_zidColCount->setData(float(workflow->numberOfColumns()));
    }
    ui->_lblPageCount->setText(QString::number(workflow->chart().computedPageCount()));
    // Comes after the drawing, because it scales to the m_fitRect that was passed to it.
    resizeGrid();
}

// Does nothing while the rectangle is empty, as before the first drawing, since there is no area
// to scale to. The aspect ratio is kept, so patches are not distorted.
void DefinePatchChartView::resizeGrid()
{
    if (m_fitRect.width() > 0 && m_fitRect.height() > 0)
        ui->_chartGridView->fitInView(m_fitRect, Qt::KeepAspectRatio);
}

// Tells whether a proposed grid may be applied; the row and column slots ask before they change
// the workflow. 40 rows of 50 columns are tested as 2000 patches, multiplied in 64 bits so that
// the product cannot overflow an int. Without a workflow it returns true, as there is no grid to
// protect.
bool DefinePatchChartView::keepsLargestChart(int rows, int columns)
{
    MeasurePrintChartWorkflow* workflow = WorkFlow::getMeasurePrintChartWorkflow();
    if (!workflow || LargestChart::holds(qint64(rows) * columns))
        return true;
    // The slider goes back to the grid the chart keeps.
    const QString refusal = LargestChart::gridRefusal(rows, columns);
    mainLog()->error(VELQUOR_LOCATION, refusal);
    {
        // The workflow still has its old size here, so both sliders return to it. The blockers
        // keep this from starting another edit, and it happens before the warning is shown.
        const QSignalBlocker rowsBlocked(ui->_zidRowCount);
        const QSignalBlocker columnsBlocked(ui->_zidColCount);
        ui->_zidRowCount->setData(float(workflow->numberOfRows()));
        ui->_zidColCount->setData(float(workflow->numberOfColumns()));
    }
    PromptService::warning(QApplication::activeWindow(), Customization::getInstance()->applicationName(), refusal);
    return false;
}

// The order matters: test the size, set it, then rebuild the patches from it. A refused size
// returns before the signal, so the state of the workflow step is left as it was.
void DefinePatchChartView::on__zidRowCount_dataChanged(float data)
{
    if (MeasurePrintChartWorkflow* workflow = WorkFlow::getMeasurePrintChartWorkflow()) {
        if (!keepsLargestChart(int(data), workflow->numberOfColumns()))
            return;
        workflow->setNumberOfRows(int(data));
        workflow->rebuildPatches();
    }
    emit sgWorkflowStepSetGreen(eWorkflowStep(8), false);
    onUpdateView();
}

// Mirrors the row slot, with the new column count tested against the workflow's present rows.
void DefinePatchChartView::on__zidColCount_dataChanged(float data)
{
    if (MeasurePrintChartWorkflow* workflow = WorkFlow::getMeasurePrintChartWorkflow()) {
        if (!keepsLargestChart(workflow->numberOfRows(), int(data)))
            return;
        workflow->setNumberOfColumns(int(data));
        workflow->rebuildPatches();
    }
    emit sgWorkflowStepSetGreen(eWorkflowStep(8), false);
    onUpdateView();
}

// Derives the chart's measures from the two patch sliders and the chart's column count. With
// patches of 6 by 6 and 10 columns the bar is 60 wide, the markers are 74 apart, the chart is 88
// wide and the first line lies 12 from the bar. Without a chart the columns count as 0, which
// leaves only the fixed parts, such as 28 for the chart width.
void DefinePatchChartView::storePatchGeometry()
{
    MeasurementModel* model = activeMeasurementModel();
    if (!model)
        return;
    ChartGeometry geometry;
    // The stored geometry is read first, so that fields not set below keep their values.
    model->chartGeometry(geometry);
    const double width = sliderValue(ui->_patchWidthSlider);
    const double height = sliderValue(ui->_patchHeightSlider);
    const int columns = model->testChartInfo() ? model->testChartInfo()->numberPatchColumns() : 0;
    geometry.chartSizeX = float(28 + width * columns);
    geometry.barSizeX = float(width * columns);
    geometry.barSizeY = 6;
    geometry.distancePaperEdgeToBar = 35;
    geometry.distBarToFirstLine = float(height * 0.5 + 9);
    geometry.markersDistance = float(width * columns + 14);
    geometry.patchSizeX = float(width);
    geometry.patchSizeY = float(height);
    geometry.markerPatchDistance = 10.5f;
    model->storeChartGeometry(geometry);
}

// The new value is ignored because storePatchGeometry reads both sliders itself; the height slot
// does the same.
void DefinePatchChartView::on__patchWidthSlider_dataChanged(float)
{
    storePatchGeometry();
}

void DefinePatchChartView::on__patchHeightSlider_dataChanged(float)
{
    storePatchGeometry();
}

// Runs only when the user picks an entry, not when the list is filled or selected in code.
void DefinePatchChartView::on__cbxDeviceType_activated(int idx)
{
    setDeviceKind(MeasurementDevice(ui->_cbxDeviceType->itemData(idx).toInt()));
}

void DefinePatchChartView::on__ckbUseLegacyCharts_clicked(bool checked)
{
    try {
        WorkFlow::getInstance()->setUseLegacyTestChart(checked);
    } catch (const Exception& error) {
        mainLog()->error(VELQUOR_LOCATION, error.text());
    }
}

void DefinePatchChartView::on__btnPatchLayout_clicked(bool checked)
{
    ui->_rowColWidget->setVisible(checked);
}

void DefinePatchChartView::on__btnDeviceSetup_clicked(bool) { }

void DefinePatchChartView::onTestChartInfoUpdated()
{
    onUpdateView();
}

// Opens the dropped file, lets the workflow load it, refreshes the view and then offers a copy to
// the assets. Files with other endings are ignored without a message. Both endings may be loaded
// in either workflow, but only the matching pair is copied: a ".rmxf" file dropped in workflow 18
// goes to loadChart yet gets no asset folder.
void DefinePatchChartView::onDefineChartDropped(const QString& fileName)
{
    try {
        const bool cmxf = fileName.endsWith(QLatin1String(".cmxf"), Qt::CaseInsensitive);
        const bool rmxf = fileName.endsWith(QLatin1String(".rmxf"), Qt::CaseInsensitive);
        if (!cmxf && !rmxf)
            return;
        // One open: the chart read and the copy in the assets are the same bytes.
        QFile opened;
        filesave::PlainRead status = filesave::PlainRead::Unopened;
        if (!filesave::openPlainFile(opened, fileName, QIODevice::ReadOnly, status)) {
            const QString refusal = filesave::plainFileRefusal(status, fileName);
            // Every failed opening is logged, but the user is warned only when there is a refusal
            // text to show.
            mainLog()->error(VELQUOR_LOCATION,
                refusal.isEmpty() ? QStringLiteral("Could not open the chart file %1.").arg(fileName) : refusal);
            if (!refusal.isEmpty())
                PromptService::warning(
                    QApplication::activeWindow(), Customization::getInstance()->applicationName(), refusal);
            return;
        }
        MeasurePrintChartWorkflow* workflow = WorkFlow::getMeasurePrintChartWorkflow();
        if (!workflow)
            return;
        bool loaded = false;
        {
            OverrideCursor wait(Qt::WaitCursor);
            loaded = workflow->loadChart(opened, fileName);
        }
        if (!loaded)
            return;
        emit sgWorkflowStepSetGreen(eWorkflowStep(8), false);
        onUpdateView();
        // Only what the load took is kept among the assets: the bytes it read.
        const int type = WorkflowModel::getCurrentWorkflowType();
        const auto space = TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
        QString folder;
        if (type == kMeasureChart && cmxf)
            folder = WorkspaceUtilities::getMeasureChartMeasurementsFolder(space);
        else if (type == kMeasureReference && rmxf)
            folder = WorkspaceUtilities::getMeasureReferenceMeasurementsFolder(space);
        // Must follow the load and use the same open file, because the copy is made from what was
        // read of it. The asset view is rebuilt only when the offer returns true.
        if (!folder.isEmpty() && WorkspaceUtilities::offerCopyToAssets(folder, fileName, filesave::bytesRead(opened)))
            emit sgRebuildAssetView(eWorkflowType(type));
    } catch (const Exception& error) {
        mainLog()->error(VELQUOR_LOCATION, error.text());
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught exception; command canceled."));
    } catch (...) {
        // A slot must not let an exception escape into Qt's event handling, so unknown ones also
        // end here.
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("CMD caught unexpected exception; command canceled."));
    }
}

// Deletes the items in the scene, but the scene itself stays and is used for the next drawing.
void DefinePatchChartView::clearChartGrid()
{
    m_scene->clear();
}

// The active workflow may have changed while the view was hidden, so the help topic and the whole
// display are fetched again on each showing.
void DefinePatchChartView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (MeasurePrintChartWorkflow* workflow = WorkFlow::getMeasurePrintChartWorkflow())
        ui->_controlWidget->setWhatsThis(workflow->helpTopic());
    onUpdateView();
}

// A new size only needs a new scale; the patches are not drawn again.
void DefinePatchChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resizeGrid();
}

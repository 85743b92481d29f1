/*
 * Shows one data set as a headline, condition panels and a grid of colour samples, and asks for
 * the file to load. A chosen path leaves by signal; when the model reports its set updated, or the
 * page is shown, onUpdateView() reads the model again and redraws. The form carries panels for
 * both sets, so the helpers take a set number while m_dataSet says which one is displayed. The
 * file name labels double as state: showDataSet() writes them before checkEmptySets() reads them.
 */
#include "DataSetView.h"

#include <QFileInfo>
#include <QtMath>

#include "ColorChart.h"
#include "ConditionWidgets.h"
#include "DataAnalysisModel.h"
#include "Exception.h"
#include "FileChoiceService.h"
#include "Patch.h"
#include "PrinterOptionTables.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ui_DataSetForm.h"

namespace {

// showDataSet() divides the same 10000 units into cells, so the two must change together.
const QRectF kSceneRect(0, 0, 10000, 10000);

// WorkFlow::getInstance() can throw; that becomes a null pointer here, and callers then leave out
// the workflow part.
WorkFlow* activeWorkflow()
{
    try {
        return WorkFlow::getInstance();
    } catch (const Exception&) {
        return nullptr;
    }
}

void setSectionIcon(QPushButton* button)
{
    button->setIcon(
        QIcon(button->isChecked() ? QStringLiteral(":/Expert open.png") : QStringLiteral(":/Expert close.png")));
}

} // namespace

DataSetView::DataSetView(DataAnalysisModel* model, int dataSet, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::DataSetForm>())
    , m_model(model)
    , m_dataSet(dataSet)
{
    // Set before setupUi(), which names the widget only if it has no name yet. Pass 1 or 2 as
    // dataSet: other numbers count as A here, but onUpdateView() would show neither set's panels.
    setObjectName(dataSet == 2 ? QStringLiteral("DataSetViewB") : QStringLiteral("DataSetViewA"));
    m_ui->setupUi(this);
    m_ui->_dataSetTitleLabel->setText(headline());
    m_scene = new ColorChart(this);
    m_scene->setSceneRect(kSceneRect);
    m_scene->setBackgroundBrush(Qt::transparent);
    m_view = new ColorChartView;
    m_view->setInteractive(true);
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setBackgroundBrush(Qt::black);
    m_view->setScene(m_scene);
    m_ui->_reflectionContainerWidget->setWidget(m_view);
    m_ui->measurementConditionAWidget->setMismatchCheckEnabled(false);
    m_ui->measurementConditionBWidget->setMismatchCheckEnabled(false);
    m_ui->illuminationConditionAWidget->setMeasurementConditions({});
    m_ui->illuminationConditionBWidget->setMeasurementConditions({});
    for (QPushButton* section : { m_ui->_dataSetAButton, m_ui->_dataSetBButton }) {
        setSectionIcon(section);
        // The icon follows toggled, which setChecked() fires too; the clicked slots below run only
        // for a click.
        connect(section, &QPushButton::toggled, section, [section] { setSectionIcon(section); });
    }
    if (model) {
        if (dataSet == 2)
            connect(model, &DataAnalysisModel::sgUpdateDataSetB, this, &DataSetView::onUpdateView);
        else
            connect(model, &DataAnalysisModel::sgUpdateDataSetA, this, &DataSetView::onUpdateView);
    }
    connect(m_ui->illuminationConditionAWidget, &IlluminationConditionWidget::sgActiveIllumination, this,
        &DataSetView::onSetIlluminationA);
    connect(m_ui->illuminationConditionBWidget, &IlluminationConditionWidget::sgActiveIllumination, this,
        &DataSetView::onSetIlluminationB);
}

DataSetView::~DataSetView() = default;

QString DataSetView::headline() const
{
    return tr("Please select a measurement file or profile");
}

void DataSetView::clearDataSets()
{
    emit sgWorkflowStepSetGreen(ownStep(), false);
    m_ui->_dataSetTitleLabel->setText(headline());
    m_ui->_dataSetAFileNameLabel->clear();
    m_ui->_dataSetBFileNameLabel->clear();
    m_ui->measurementConditionAWidget->resetDisplay();
    m_ui->measurementConditionBWidget->resetDisplay();
    m_ui->illuminationConditionAWidget->showUnknownCondition();
    m_ui->illuminationConditionBWidget->showUnknownCondition();
}

QString DataSetView::selectMeasurementFile()
{
    const QString folder
        = WorkspaceUtilities::getMeasurementsFolder(TestChartColorSpace(WorkflowModel::getCurrentColorSpace()));
    // The page takes a measurement file or a profile: the dialog opens on every kind it reads.
    const QString filter
        = tr("Measurement files and profiles (%1);;Measurement files (%2);;CGATS files (%3);;ICC Profiles (%4)")
              .arg(QStringLiteral("*.mxf *.cmxf *.rmxf *.txt *.icc *.icm"), QStringLiteral("*.mxf *.cmxf *.rmxf"),
                  QStringLiteral("*.txt"), QStringLiteral("*.icc *.icm"));
    return FileChoiceService::getOpenFileName(this, tr("Select measurement data"), folder, filter);
}

// The step is compared first, so a press meant for another step opens no dialog here. A cancelled
// dialog gives an empty path, and no signal is sent. True means the path was handed on, not that
// it was loaded.
bool DataSetView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != ownStep())
        return false;
    const QString path = selectMeasurementFile();
    if (path.isEmpty())
        return false;
    if (m_dataSet == 2)
        emit sgLoadInDataSetBPage(path);
    else
        emit sgLoadInDataSetAPage(path);
    return true;
}

void DataSetView::onSaveButtonPressed(eWorkflowStep) { }

// Fills the panels of the given set, which need not be the displayed one. Without a model or
// choices the illumination panel keeps its earlier content, though the calibration panel has been
// refreshed by then.
void DataSetView::updateConditions(int set)
{
    MeasurementConditionWidget* calibration
        = set == 2 ? m_ui->measurementConditionBWidget : m_ui->measurementConditionAWidget;
    IlluminationConditionWidget* illumination
        = set == 2 ? m_ui->illuminationConditionBWidget : m_ui->illuminationConditionAWidget;
    calibration->onUpdateWidget();
    ZVCT::IlluminationModeList choices;
    if (!m_model || !m_model->getIlluminationChoices(set, choices))
        return;
    illumination->setMeasurementConditions(choices);
    illumination->setMeasurementConditionSelection(m_model->getSelectedMeasurementCondition(set));
    if (WorkFlow* workflow = activeWorkflow())
        illumination->setWarning(workflow->mismatchWarning, workflow->labelA + QLatin1Char(':'),
            workflow->conditionNameA, workflow->labelB + QLatin1Char(':'), workflow->conditionNameB);
}

void DataSetView::onUpdateView()
{
    // Conditions are updated for both sets on either page. The displayed set's patches and the
    // empty check come after its conditions are filled, since checkEmptySets() may reset those
    // panels again.
    updateConditions(2);
    if (m_dataSet == 2) {
        showDataSet(2);
        checkEmptySets();
    }
    m_ui->dataSetAHeader->setVisible(m_dataSet == 1);
    m_ui->dataSetAWidget->setVisible(m_dataSet == 1);
    m_ui->dataSetBHeader->setVisible(m_dataSet == 2);
    m_ui->dataSetBWidget->setVisible(m_dataSet == 2);
    updateConditions(1);
    if (m_dataSet == 1) {
        showDataSet(1);
        checkEmptySets();
    }
}

void DataSetView::showDataSet(int set)
{
    // Clearing deletes the earlier samples, and comes ahead of the model check so that a page
    // without a model shows an empty chart.
    m_scene->clear();
    if (!m_model)
        return;
    QList<ZVCT::Patch>& patches = set == 2 ? m_model->getDataSetB() : m_model->getDataSetA();
    const int n = patches.size();
    // Sent before the return for an empty set, so a count of 0 is reported too.
    emit sgUpdateMetaInfo(QString::number(n));
    // The headline names the set the page shows; the request stands only while there is none.
    const QString name
        = QFileInfo(set == 2 ? m_model->getDataSetBName() : m_model->getDataSetAName()).completeBaseName();
    m_ui->_dataSetTitleLabel->setText(
        n == 0 || name.isEmpty() ? headline() : (set == 2 ? tr("Data Set B: %1") : tr("Data Set A: %1")).arg(name));
    if (n == 0)
        return;
    m_ui->_dataSetAFileNameLabel->setText(QFileInfo(m_model->getDataSetAName()).fileName());
    if (m_dataSet == 2)
        m_ui->_dataSetBFileNameLabel->setText(QFileInfo(m_model->getDataSetBName()).fileName());
    ZVCT::ColorValue* target = nullptr;
    const ZVCT::Patch& first = patches.first();
    // Judged on the first patch alone and applied to the whole chart: if it has measured colours
    // but no target, every sample gets mode 2, otherwise mode 0.
    const bool measuredOnly = !(first.targetColor(target) && target) && !first.measuredColors().isEmpty();
    // The grid has d + 1 columns, where d is the square root of n rounded down; (d + 1) squared
    // exceeds n, so all patches fit. Ten patches give d = 3 and cells of 10000 / 4 = 2500; patch 9
    // lands in column 1, row 2, at (2500, 5000).
    const int d = int(std::sqrt(double(n)));
    const int cell = 10000 / (d + 1);
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch copy = patches[i];
        auto* sample = new ColorSample(copy, cell);
        sample->colorMode = measuredOnly ? 2 : 0;
        sample->setPos(cell * (i % (d + 1)), cell * (i / (d + 1)));
        m_scene->addItem(sample);
    }
    m_view->fitInView(kSceneRect, Qt::KeepAspectRatio);
    m_ui->_reflectionContainerWidget->repaintReflection();
    if (set == 1)
        m_ui->measurementConditionAWidget->setMeasurementCalibration(m_model->getDataSetACalibrationStandard());
    else
        m_ui->measurementConditionBWidget->setReferenceCalibration(m_model->getDataSetBCalibrationStandard());
}

void DataSetView::checkEmptySets()
{
    if (m_ui->_dataSetAFileNameLabel->text().isEmpty()) {
        m_ui->measurementConditionAWidget->resetDisplay();
        m_ui->illuminationConditionAWidget->showUnknownCondition();
    }
    if (m_ui->_dataSetBFileNameLabel->text().isEmpty()) {
        m_ui->measurementConditionBWidget->resetDisplay();
        m_ui->illuminationConditionBWidget->showUnknownCondition();
    }
}

// The mismatch dialog is switched off around the model change and on again afterwards. The
// workflow is looked up once, so both calls reach the same object; without one the model is still
// changed.
void DataSetView::setIllumination(int set, eIlluminationMode mode)
{
    WorkFlow* workflow = activeWorkflow();
    if (workflow)
        workflow->setMismatchDialogEnabled(0, false);
    if (m_model)
        m_model->setSelectedMeasurementCondition(set, mode);
    if (workflow)
        workflow->setMismatchDialogEnabled(0, true);
}

void DataSetView::onSetIlluminationA(eIlluminationMode mode)
{
    setIllumination(1, mode);
}

void DataSetView::onSetIlluminationB(eIlluminationMode mode)
{
    setIllumination(2, mode);
}

// setupUi() connects this slot by its name: on_, the object name _dataSetAButton, then _clicked.
// Hence the double underscore; renaming either side alone drops the connection.
void DataSetView::on__dataSetAButton_clicked(bool checked)
{
    m_ui->dataSetAWidget->setVisible(checked);
}

void DataSetView::on__dataSetBButton_clicked(bool checked)
{
    m_ui->dataSetBWidget->setVisible(checked);
}

void DataSetView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onUpdateView();
}

void DataSetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // fitInView() computes its scale from the viewport's present size, so it is repeated on each
    // resize.
    m_view->fitInView(kSceneRect, Qt::KeepAspectRatio);
}

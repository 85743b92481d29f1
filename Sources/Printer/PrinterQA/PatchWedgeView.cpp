/*
 * Lets the user pick a control wedge and draws its patches as a grid of squares. A choice runs
 * from the combo box through selectControlWedge into the reference model, whose wedge chart is
 * then drawn; the wedge's name goes to the page and to the shared chart. m_selectedType remembers
 * the wedge last applied, so choosing it again does not withdraw the progress of steps 7 to 9.
 * Setting it to -1 makes the next valid selection apply in full. A null reference model is allowed
 * for throughout.
 */
#include "PatchWedgeView.h"

#include <QGraphicsView>

#include <cmath>
#include <memory>

#include "ColorChart.h"
#include "ColorValue.h"
#include "MainLog.h"
#include "OptionTables.h"
#include "OverrideCursor.h"
#include "ReferenceQASettingsModel.h"
#include "ReflectionContainerWidget.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "WorkflowPages.h"
#include "ui_PatchWedgeForm.h"

namespace {

// Scene units per side of the square drawing area. Cells are computed in these units and fitInView
// scales them to the widget, so a resize needs a new fit but no redraw.
constexpr int kSceneSide = 10000;

} // namespace

PatchWedgeView::PatchWedgeView(
    ReferenceQASettingsModel* reference, AssetsModel* assets, MeasurementModel* measurement, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::PatchWedgeForm)
    , m_reference(reference)
    , m_assets(assets)
    , m_measurement(measurement)
{
    // setupUi also connects slots by name, which is how on__controlWedgeComboBox_activated gets
    // its signal; renaming the slot breaks that link without a compile error.
    ui->setupUi(this);
    m_scene = new ColorChart(this);
    m_scene->setSceneRect(0, 0, kSceneSide, kSceneSide);
    m_scene->setBackgroundBrush(Qt::transparent);
    m_view = new ColorChartView;
    m_view->setScene(m_scene);
    m_view->setInteractive(true);
    m_view->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setBackgroundBrush(Qt::black);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->_reflectionContainerWidget->setWidget(m_view);
}

PatchWedgeView::~PatchWedgeView()
{
    delete ui;
}

void PatchWedgeView::reset()
{
    m_selectedType = -1;
    // The wedge's step is done once the wedge is printed, as a chart's is.
    emit sgWorkflowStepSetGreen(eWorkflowStep(7), false);
    emit sgWorkflowStepSetGreen(eWorkflowStep(8), false);
    emit sgWorkflowStepSetGreen(eWorkflowStep(9), false);
}

int PatchWedgeView::indexOfType(int type) const
{
    return ui->_controlWedgeComboBox->findText(controlWedgeNames().value(type), Qt::MatchFixedString);
}

void PatchWedgeView::fillControlWedgeTypes()
{
    ui->_controlWedgeComboBox->clear();
    const QMap<int, QString> names = controlWedgeNames();
    // The map yields its keys in ascending order and each item carries its type as data. An index
    // is a position, not a type: if the types were 0, 2 and 5, type 5 would sit at index 2.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        ui->_controlWedgeComboBox->addItem(it.value(), it.key());
    selectControlWedge(indexOfType(m_reference ? m_reference->controlWedgeType() : -1), true);
    if (TestChartModel* charts = WorkflowPages::instance().testChartModel)
        charts->reapplyMeasurementDevice();
}

void PatchWedgeView::selectControlWedge(int index, bool keepInstrument)
{
    TestChartInfo* chart = m_reference ? m_reference->sharedChart() : nullptr;
    if (index < 0 || index > 14 || index >= ui->_controlWedgeComboBox->count()) {
        if (chart)
            chart->setControlWedge(false);
        return;
    }
    const int type = ui->_controlWedgeComboBox->itemData(index).toInt();
    if (type != m_selectedType) {
        {
            OverrideCursor wait(Qt::WaitCursor);
            if (m_reference)
                m_reference->setControlWedgeType(type, keepInstrument);
            // Qt emits activated for picks by the user only, so this call does not lead back into
            // the slot.
            ui->_controlWedgeComboBox->setCurrentIndex(index);
            onDrawControlWedgePatches();
        }
        m_selectedType = type;
        // Another wedge: the one printed before is not it.
        emit sgWorkflowStepSetGreen(eWorkflowStep(7), false);
        emit sgWorkflowStepSetGreen(eWorkflowStep(8), false);
        emit sgWorkflowStepSetGreen(eWorkflowStep(9), false);
        // Comes after the drawing, which puts the shared chart's title into the label as it stands
        // then; this replaces it with the chosen wedge's name.
        showTitle();
    }
    if (chart)
        chart->setControlWedge(true);
}

void PatchWedgeView::on__controlWedgeComboBox_activated(int index)
{
    selectControlWedge(index, false);
}

void PatchWedgeView::showTitle()
{
    const QString name = ui->_controlWedgeComboBox->currentText();
    if (TestChartInfo* chart = m_reference ? m_reference->sharedChart() : nullptr)
        chart->setTitleString(name);
    ui->_patchWedgeTitleLabel->setText(name);
}

void PatchWedgeView::onUpdateView()
{
    const int type = m_reference ? m_reference->controlWedgeType() : -1;
    if (type < 0 || type > 14) {
        // With -1 remembered, type 0 counts as a change even if it was the last one applied, so
        // the model, the drawing and the step marks are all renewed.
        m_selectedType = -1;
        selectControlWedge(indexOfType(0), false);
    } else {
        // Recorded here without going through selectControlWedge, so showing the page again
        // redraws the wedge but leaves the step marks alone.
        m_selectedType = type;
        ui->_controlWedgeComboBox->setCurrentIndex(indexOfType(type));
        onDrawControlWedgePatches();
    }
    showTitle();
}

void PatchWedgeView::onControlWedgeDropped(ControlWedgeType, PatchList_t&)
{
    // The type is read from the model and the arguments stay unused, so the model must already
    // hold the dropped wedge when this runs.
    const int type = m_reference ? m_reference->controlWedgeType() : -1;
    if (type < 0 || type > 14) {
        m_selectedType = -1;
        selectControlWedge(indexOfType(0), true);
    } else {
        selectControlWedge(indexOfType(type), true);
    }
    showTitle();
}

void PatchWedgeView::onControlWedgeMeasurementDropped(ControlWedgeType, PatchList_t&)
{
    onUpdateView();
}

void PatchWedgeView::onDrawControlWedgePatches()
{
    OverrideCursor wait(Qt::WaitCursor);
    TestChartInfo* shared = m_reference ? m_reference->sharedChart() : nullptr;
    TestChartInfo* wedge = m_reference ? m_reference->wedgeChart() : nullptr;
    if (shared)
        ui->_patchWedgeTitleLabel->setText(shared->titleString());
    const int n = wedge ? wedge->patches().size() : 0;
    emit sgUpdateMetaInfo(QString::number(n));
    // Cleared before the count is tested, so a wedge without patches leaves a blank scene and not
    // the former drawing.
    m_scene->clear();
    if (n < 1)
        return;
    // The grid has side + 1 columns: 10 patches give side 3, cells of 2500 and rows of 4, 4 and 2;
    // 16 give side 4, cells of 2000 and rows of 5, 5, 5 and 1. The square of side + 1 is larger
    // than n, so the rows stay inside the scene.
    const int side = int(std::sqrt(double(n)));
    const int cell = kSceneSide / (side + 1);
    int column = 0, row = 0;
    const QList<ZVCT::Patch>& patches = wedge->patches();
    for (int i = 0; i < n; ++i) {
        if (column > side) {
            column = 0;
            ++row;
        }
        ZVCT::Patch patch;
        ZVCT::ColorValue* target = nullptr;
        const bool has = patches[i].targetColorByIndex(0, target) && target;
        if (has && patch.addTargetColor(ZVCT::ColorValue::colorValueFactory(target))) {
            auto* sample = new ColorSample(patch, cell);
            sample->colorMode = 1;
            sample->setPos(column * cell, row * cell);
            m_scene->addItem(sample);
            // Moves on only after a drawn patch: one without a usable target colour is logged and
            // leaves no gap, as the next patch takes its cell.
            ++column;
        } else {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("PatchWedgeView::onDrawControlWedgePatches(): Couldn't set target color %1.").arg(i));
        }
    }
    fitScene();
    ui->_reflectionContainerWidget->repaintReflection();
}

void PatchWedgeView::fitScene()
{
    m_view->fitInView(QRectF(0, 0, kSceneSide, kSceneSide), Qt::KeepAspectRatio);
}

void PatchWedgeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    TestChartInfo* shared = m_reference ? m_reference->sharedChart() : nullptr;
    TestChartInfo* wedge = m_reference ? m_reference->wedgeChart() : nullptr;
    if (shared && wedge && shared->patches().size() != wedge->patches().size()) {
        shared->setPatches(wedge->patches(), QStringLiteral("Core"));
        shared->setMeasurementDevice(wedge->measurementDevice());
    }
    onUpdateView();
}

void PatchWedgeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitScene();
}

/*
 * Lets the user pick a display and a grid kind, stores both in the shared uniformity record
 * through the model and draws the record's grid as white squares. A display choice comes back
 * through the model's sgUpdateView, which refreshes labels and preview, while a grid choice
 * redraws the preview directly. Both slots ask whether the old grid was fully measured before they
 * call the model, since the model may replace that grid, and then take the green mark off the
 * measurement step.
 */
#include "DisplayUniformitySelectView.h"

#include <QComboBox>
#include <QLabel>

#include "ColorChart.h"
#include "Customization.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformitySelectModel.h"
#include "MultipleDisplaySelectorWidget.h"
#include "ReflectionContainerWidget.h"
#include "RgbColorValue.h"
#include "ui_DisplayUniformitySelectForm.h"

namespace {

constexpr int kSceneSide = 10000;
// Larger than the scene because five squares a side overrun it: each is 10000 / 6 = 1666 wide, the
// last starts at 100 + 4 * 2166 = 8764 and ends at 10430.
constexpr int kFitSide = 11000;
const eWorkflowStep kSelectStep = eWorkflowStep(29);
const eWorkflowStep kMeasurementStep = eWorkflowStep(30);

} // namespace

DisplayUniformitySelectView::DisplayUniformitySelectView(DisplayUniformitySelectModel* model, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::DisplayUniformitySelectForm)
    , m_model(model)
{
    // This also connects the on_ slots by object name, so renaming multipleDisplayWidget or
    // cbGridType in the form would silently disconnect them.
    m_ui->setupUi(this);
    m_titleLabel = m_ui->displayNameTitleLabel;
    m_profileLabel = m_ui->displayProfileLabel;
    m_cbGridType = m_ui->cbGridType;
    m_displays = m_ui->multipleDisplayWidget;
    m_view = m_ui->_colorChartView;

    m_scene = new ColorChart(this);
    m_view->setInteractive(true);
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_scene->setSceneRect(0, 0, kSceneSide, kSceneSide);
    m_view->setScene(m_scene);
    m_ui->lblDisplaySelectIcon->setPixmap(QPixmap(
        Customization::getInstance()->getWorkflowButtonResourceRoot() + QStringLiteral("PhotoButtonDisplayHover.png")));
    m_ui->reflectionContainerWidget->setWidget(m_view);

    connect(m_model, &DisplayUniformitySelectModel::sgUpdateView, this, &DisplayUniformitySelectView::onUpdateView);
    connect(m_model, &DisplayUniformitySelectModel::sgWorkflowChanged, this,
        &DisplayUniformitySelectView::onWorkflowChanged);
}

DisplayUniformitySelectView::~DisplayUniformitySelectView()
{
    // The view lets go of the scene before it is deleted. Deleting a child also takes it off this
    // widget's child list, so it is not deleted twice.
    m_view->setScene(nullptr);
    delete m_scene;
}

void DisplayUniformitySelectView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown again, the step changes nothing: the readings stay until the display or grid changes.
    m_model->keepFittingGrid();
    if (DisplayUniformityInfo* info = m_model->info())
        info->gridDisplayName = info->displayName;
    fillGridKinds();
    onUpdateView();
    m_displays->show();
    fitPreview();
}

void DisplayUniformitySelectView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitPreview();
}

void DisplayUniformitySelectView::fitPreview()
{
    m_view->fitInView(QRectF(0, 0, kFitSide, kFitSide), Qt::KeepAspectRatio);
}

void DisplayUniformitySelectView::fillGridKinds()
{
    m_cbGridType->clear();
    QMap<int, QString> kinds;
    if (!Customization::getInstance()->getUniformityGridNames(kinds))
        return;
    for (auto it = kinds.constBegin(); it != kinds.constEnd(); ++it)
        m_cbGridType->addItem(it.value(), it.key());
    DisplayUniformityInfo* info = m_model->info();
    const int kind = info ? info->gridKind : 0;
    int row = m_cbGridType->findData(kind, Qt::UserRole, Qt::MatchExactly);
    if (row < 0 && m_cbGridType->count() > 0) {
        // A fresh record names no kind: the box starts at the kind of the record's grid size, and
        // the record takes it, so the measurement uses the grid the box shows.
        row = m_cbGridType->findData(info && info->gridSize == 5 ? 2 : 1, Qt::UserRole, Qt::MatchExactly);
        if (row < 0)
            row = 0;
        m_model->setGridKind(m_cbGridType->itemData(row).toInt());
    }
    // Neither this nor the refill runs on_cbGridType_activated, because Qt sends activated for a
    // user's choice and not for a change made in code.
    m_cbGridType->setCurrentIndex(row);
}

void DisplayUniformitySelectView::onUpdateView()
{
    m_profileLabel->setText(m_model->profileFileName());
    if (DisplayUniformityInfo* info = m_model->info())
        m_titleLabel->setText(info->gridDisplayName.isEmpty() ? info->displayName : info->gridDisplayName);
    drawGridPreview();
}

void DisplayUniformitySelectView::on_multipleDisplayWidget_displaySelected(DisplayEntry display)
{
    const bool measured = m_model->info() && m_model->info()->allMeasured();
    // setDisplay stands first so that it runs for an unmeasured grid too; with the operands
    // swapped, the short circuit would skip it.
    if (m_model->setDisplay(display, display.displayId) && measured)
        emit sgWorkflowStepSetGreen(kMeasurementStep, false);
    emit sgWorkflowStepSetGreen(kSelectStep, true);
}

void DisplayUniformitySelectView::onWorkflowChanged(eWorkflowType)
{
    emit sgWorkflowStepSetGreen(kMeasurementStep, false);
}

void DisplayUniformitySelectView::on_cbGridType_activated(int index)
{
    const bool measured = m_model->info() && m_model->info()->allMeasured();
    if (m_model->setGridKind(m_cbGridType->itemData(index).toInt()) && measured)
        emit sgWorkflowStepSetGreen(kMeasurementStep, false);
    drawGridPreview();
}

void DisplayUniformitySelectView::drawGridPreview()
{
    m_scene->clear();
    const int n = m_model->info() ? m_model->info()->gridSize : 3;
    ZVCT::Patch white;
    white.addTargetColor(new ZVCT::RgbColorValue(255, 255, 255));
    const int side = kSceneSide / (n + 1);
    for (int k = 0; k < n * n; ++k) {
        auto* sample = new ColorSample(white, side);
        // Squares fill column by column: with n = 3, k = 1 lies at (100, 3100) and k = 3 at (3100,
        // 100).
        sample->setPos(100 + (k / n) * (side + 500), 100 + (k % n) * (side + 500));
        m_scene->addItem(sample);
    }
    fitPreview();
    update();
}

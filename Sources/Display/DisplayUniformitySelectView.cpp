#include "DisplayUniformitySelectView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ColorChart.h"
#include "Customization.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformitySelectModel.h"
#include "MultipleDisplaySelectorWidget.h"
#include "ReflectionContainerWidget.h"
#include "RgbColorValue.h"

namespace {

constexpr int kSceneSide = 10000;
constexpr int kFitSide = 11000;
const eWorkflowStep kSelectStep = eWorkflowStep(29);
const eWorkflowStep kMeasurementStep = eWorkflowStep(30);

} // namespace

DisplayUniformitySelectView::DisplayUniformitySelectView(DisplayUniformitySelectModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* columns = new QHBoxLayout(this);
    columns->setSpacing(0);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* control = new QWidget;
    control->setObjectName(QStringLiteral("controlWidget"));
    control->setFixedWidth(450);
    auto* left = new QVBoxLayout(control);
    left->setContentsMargins(10, 10, 5, 0);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("lblDisplaySelectIcon"));
    icon->setMaximumSize(25, 25);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(Customization::getInstance()->getWorkflowButtonResourceRoot()
        + QStringLiteral("PhotoButtonDisplayHover.png")));
    m_titleLabel = new QLabel(tr("Reference"));
    m_titleLabel->setObjectName(QStringLiteral("displayNameTitleLabel"));
    titleRow->addWidget(icon);
    titleRow->addWidget(m_titleLabel);
    titleRow->addStretch();
    left->addLayout(titleRow);
    m_displays = new MultipleDisplaySelectorWidget;
    m_displays->setObjectName(QStringLiteral("multipleDisplayWidget"));
    left->addWidget(m_displays);
    auto* profileRow = new QHBoxLayout;
    profileRow->addWidget(new QLabel(tr("Current display profile:")));
    m_profileLabel = new QLabel(tr("Default profile name"));
    m_profileLabel->setObjectName(QStringLiteral("displayProfileLabel"));
    profileRow->addWidget(m_profileLabel);
    left->addLayout(profileRow);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(new QLabel(tr("Grid size:")));
    m_cbGridType = new QComboBox;
    m_cbGridType->setObjectName(QStringLiteral("cbGridType"));
    m_cbGridType->setMinimumSize(170, 22);
    gridRow->addWidget(m_cbGridType);
    gridRow->addStretch();
    left->addLayout(gridRow);
    left->addStretch();
    columns->addWidget(control);

    auto* right = new QWidget;
    right->setObjectName(QStringLiteral("_colorChartWidget"));
    right->setMinimumWidth(300);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(30, 30, 30, 60);
    auto* reflection = new ReflectionContainerWidget;
    m_view = new ColorChartView;
    m_view->setObjectName(QStringLiteral("_colorChartView"));
    m_view->setMinimumSize(200, 320);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setStyleSheet(QStringLiteral("background-color: transparent;"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reflection->setWidget(m_view);
    rightColumn->addWidget(reflection);
    columns->addWidget(right, 1);

    m_scene = new ColorChart(this);
    m_view->setInteractive(true);
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_scene->setSceneRect(0, 0, kSceneSide, kSceneSide);
    m_view->setScene(m_scene);

    QMetaObject::connectSlotsByName(this);
    connect(m_model, &DisplayUniformitySelectModel::sgUpdateView, this, &DisplayUniformitySelectView::onUpdateView);
    connect(m_model, &DisplayUniformitySelectModel::sgWorkflowChanged, this,
        &DisplayUniformitySelectView::onWorkflowChanged);
}

DisplayUniformitySelectView::~DisplayUniformitySelectView()
{
    m_view->setScene(nullptr);
    delete m_scene;
}

void DisplayUniformitySelectView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model->rebuildGrid();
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
    const int kind = m_model->info() ? m_model->info()->gridKind : 0;
    m_cbGridType->setCurrentIndex(m_cbGridType->findData(kind, Qt::UserRole, Qt::MatchExactly));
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
    m_model->setDisplay(display, display.displayId);
    emit sgWorkflowStepSetGreen(kSelectStep, true);
}

void DisplayUniformitySelectView::onWorkflowChanged(eWorkflowType)
{
    emit sgWorkflowStepSetGreen(kMeasurementStep, false);
}

void DisplayUniformitySelectView::on_cbGridType_activated(int index)
{
    m_model->setGridKind(m_cbGridType->itemData(index).toInt());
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
        sample->setPos(100 + (k / n) * (side + 500), 100 + (k % n) * (side + 500));
        m_scene->addItem(sample);
    }
    fitPreview();
    update();
}

#include "DisplayUniformityResultsView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

#include "BrenloStyleSliderWidget.h"
#include "Customization.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayUniformityInfo.h"
#include "DisplayUniformityMeasurementModel.h"
#include "DisplayUniformityMeasurementView.h"
#include "DisplayUniformityResult3DView.h"
#include "DisplayUniformityResultsModel.h"
#include "GridWidget.h"
#include "PromptService.h"
#include "WorkspaceUtilities.h"

namespace {

const eWorkflowStep kMeasurementStep = eWorkflowStep(30);
const char* const kDeltaLKey = "UniformityThresholdDeltaL";
const char* const kDeltaEKey = "UniformityThresholdDeltaE";
const char* const kDeltaEabKey = "UniformityThresholdDeltaEab";

QPointer<DisplayUniformityMeasurementModel>& measurementModel()
{
    static QPointer<DisplayUniformityMeasurementModel> model;
    return model;
}

std::unique_ptr<QSettings> nativeSettings()
{
    Customization* edition = Customization::getInstance();
    return std::make_unique<QSettings>(edition->organizationName(), edition->applicationName());
}

BrenloStyleSliderWidget* thresholdRow(QVBoxLayout* rows, const QString& label, const char* name, float upper)
{
    auto* row = new QHBoxLayout;
    auto* text = new QLabel(label);
    text->setFixedWidth(180);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* slider = new BrenloStyleSliderWidget;
    slider->setObjectName(QLatin1String(name));
    slider->setFixedWidth(232);
    slider->setLowerLimit(0);
    slider->setUpperLimit(upper);
    row->addWidget(text);
    row->addWidget(slider);
    rows->addLayout(row);
    return slider;
}

void fillOptions(QComboBox* box, const QMap<int, QString>& options)
{
    box->clear();
    for (auto it = options.constBegin(); it != options.constEnd(); ++it)
        box->addItem(it.value(), it.key());
    box->setCurrentIndex(0);
}

} // namespace

void DisplayUniformityResultsView::setMeasurementModel(DisplayUniformityMeasurementModel* model)
{
    measurementModel() = model;
}

DisplayUniformityResultsView::DisplayUniformityResultsView(DisplayUniformityResultsModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("_displayUniformityResultsView"));
    auto* columns = new QHBoxLayout(this);
    auto* control = new QWidget;
    control->setFixedWidth(450);
    auto* left = new QVBoxLayout(control);
    m_displayNameLabel = new QLabel(tr("Display Name"));
    m_displayNameLabel->setObjectName(QStringLiteral("_displayNameLabel"));
    left->addWidget(m_displayNameLabel);
    auto* tolerance = new QLabel(tr("Tolerance Level     "));
    left->addWidget(tolerance);
    m_deltaLSlider = thresholdRow(left, QString::fromUtf8("Luminance % ∆:"), "_deltaLThresholdSlider", 40);
    m_deltaESlider = thresholdRow(left, QString::fromUtf8("∆E (2000):"), "_deltaEThresholdSlider", 20);
    m_deltaEabSlider = thresholdRow(left, QString::fromUtf8("∆Eab (2000):"), "_deltaEabThresholdSlider", 20);
    left->addStretch();
    columns->addWidget(control);

    auto* right = new QWidget;
    right->setMinimumWidth(460);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(30, 30, 30, 60);
    auto* titleBar = new QHBoxLayout;
    m_cbGreyLevels = new QComboBox;
    m_cbGreyLevels->setObjectName(QStringLiteral("_cbGreyLevels"));
    m_cbGreyLevels->setMinimumSize(200, 22);
    m_cbResultsType = new QComboBox;
    m_cbResultsType->setObjectName(QStringLiteral("_cbResultsType"));
    m_cbResultsType->setMinimumSize(200, 22);
    auto* numeric = new QPushButton;
    numeric->setObjectName(QStringLiteral("_dataGridButton"));
    numeric->setToolTip(tr("Numeric Results"));
    numeric->setCheckable(true);
    numeric->setChecked(true);
    numeric->setAutoExclusive(true);
    numeric->setFlat(true);
    auto* surface = new QPushButton;
    surface->setObjectName(QStringLiteral("_dataGrid3DButton"));
    surface->setToolTip(tr("3D View"));
    surface->setCheckable(true);
    surface->setAutoExclusive(true);
    surface->setFlat(true);
    // The surface is reached through its slot only; the numeric grid is what users see.
    surface->hide();
    titleBar->addWidget(numeric);
    titleBar->addWidget(surface);
    titleBar->addStretch();
    titleBar->addWidget(m_cbGreyLevels);
    titleBar->addWidget(m_cbResultsType);
    rightColumn->addLayout(titleBar);
    m_measurementGridWidget = new QWidget;
    m_measurementGridWidget->setObjectName(QStringLiteral("_measurementGridWidget"));
    m_measurementGridWidget->setMinimumSize(100, 300);
    new QVBoxLayout(m_measurementGridWidget);
    m_stack = new QStackedWidget;
    m_stack->setObjectName(QStringLiteral("_stackedWidget"));
    m_stack->setMinimumSize(400, 300);
    m_stack->addWidget(m_measurementGridWidget);
    m_surface = new DisplayUniformityResult3DView;
    m_surface->setObjectName(QStringLiteral("_dataGrid3DView"));
    m_stack->addWidget(m_surface);
    m_stack->setCurrentWidget(m_measurementGridWidget);
    rightColumn->addWidget(m_stack, 1);
    columns->addWidget(right, 1);

    const std::unique_ptr<QSettings> settings = nativeSettings();
    m_deltaL = settings->value(QLatin1String(kDeltaLKey), 10.0).toDouble();
    m_deltaE = settings->value(QLatin1String(kDeltaEKey), 10.0).toDouble();
    m_deltaEab = settings->value(QLatin1String(kDeltaEabKey), 10.0).toDouble();
    m_deltaLSlider->setData(float(m_deltaL));
    m_deltaESlider->setData(float(m_deltaE));
    m_deltaEabSlider->setData(float(m_deltaEab));

    QMetaObject::connectSlotsByName(this);
    if (m_model)
        connect(m_model, &DisplayUniformityResultsModel::sgUpdateView, this, &DisplayUniformityResultsView::onUpdateView);
    connect(m_deltaLSlider, &BrenloStyleSliderWidget::dataChanged, this,
        &DisplayUniformityResultsView::onDeltaLThresholdChanged);
    connect(m_deltaESlider, &BrenloStyleSliderWidget::dataChanged, this,
        &DisplayUniformityResultsView::onDeltaEThresholdChanged);
    connect(m_deltaEabSlider, &BrenloStyleSliderWidget::dataChanged, this,
        &DisplayUniformityResultsView::onDeltaEabThresholdChanged);

    m_surface->setModel(m_model);
    m_surface->luminanceThreshold = &m_deltaL;
    m_surface->deltaEThreshold = &m_deltaE;
    m_surface->deltaEabThreshold = &m_deltaEab;
    fillOptions(m_cbGreyLevels, uniformityPatchNames());
    fillOptions(m_cbResultsType, uniformityResultTypes());
    m_resultKinds = { Luminance, LuminanceDifference };
}

DisplayUniformityResultsView::~DisplayUniformityResultsView()
{
    const std::unique_ptr<QSettings> settings = nativeSettings();
    settings->setValue(QLatin1String(kDeltaLKey), m_deltaL);
    settings->setValue(QLatin1String(kDeltaEKey), m_deltaE);
    settings->setValue(QLatin1String(kDeltaEabKey), m_deltaEab);
}

void DisplayUniformityResultsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onUpdateView();
}

void DisplayUniformityResultsView::updateTitle()
{
    if (const DisplayUniformityInfo* info = m_model ? m_model->info() : nullptr)
        m_displayNameLabel->setText(info->gridDisplayName.isEmpty() ? info->displayName : info->gridDisplayName);
}

void DisplayUniformityResultsView::onUpdateView()
{
    updateTitle();
    const DisplayUniformityInfo* info = m_model ? m_model->info() : nullptr;
    m_fileNames.clear();
    const UniformityFileHooks& hooks = DisplayUniformityMeasurementView::fileHooks();
    if (info && hooks.namePrefix) {
        const QString folder = WorkspaceUtilities::getUniformityMeasurementFilePath(info->gridSize);
        const QStringList names = QDir(folder).entryList({ QStringLiteral("*.duxf") }, QDir::Files);
        const QString prefix = hooks.namePrefix(info->displayName);
        const QString newest = DisplayUniformityResultsModel::newestMeasurementFile(folder, names, prefix);
        if (!newest.isEmpty()) {
            m_fileNames << newest;
            onLoadFileDataChanged(0);
        }
    }
    if (info)
        m_surface->setGridSize(info->gridSize);
    rebuildGrid();
    m_surface->updateSurfaces();
}

void DisplayUniformityResultsView::on__dataGridButton_toggled(bool checked)
{
    m_viewMode = checked ? 0 : 1;
    m_stack->setCurrentIndex(m_viewMode);
}

void DisplayUniformityResultsView::on__dataGrid3DButton_toggled(bool checked)
{
    if (!checked) {
        m_viewMode = 0;
        m_stack->setCurrentIndex(0);
        return;
    }
    m_viewMode = 1;
    m_surface->resultKind = m_resultsType;
    if (m_surface->patchKey != m_greyLevel) {
        m_surface->patchKey = m_greyLevel;
        m_surface->updateSurfaces();
    }
    m_surface->repaint();
    m_stack->setCurrentIndex(1);
}

void DisplayUniformityResultsView::onLoadFileDataChanged(int lastIndex)
{
    const DisplayUniformityInfo* info = m_model ? m_model->info() : nullptr;
    if (!info || lastIndex < 0 || lastIndex >= m_fileNames.size())
        return;
    const QString path = WorkspaceUtilities::getUniformityMeasurementFilePath(info->gridSize) + m_fileNames[lastIndex];
    if (loadFile(path)) {
        m_loadedFile = m_fileNames[lastIndex];
        rebuildGrid();
        updateTitle();
    }
}

bool DisplayUniformityResultsView::loadFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    const UniformityFileHooks& hooks = DisplayUniformityMeasurementView::fileHooks();
    DisplayUniformityMeasurementModel* target = measurementModel();
    const bool ok = target && hooks.loadCurrent && hooks.loadCurrent(path, target);
    if (!ok)
        PromptService::information(
            QApplication::activeWindow(), tr("Error"), tr("Unable to load the measurements."), QMessageBox::Ok);
    emit sgWorkflowStepSetGreen(kMeasurementStep, ok);
    return ok;
}

void DisplayUniformityResultsView::rebuildGrid()
{
    if (!m_model || !m_model->info() || m_model->grid().isEmpty())
        return;
    delete m_gridWidget;
    m_gridWidget = new GridWidget(m_measurementGridWidget, &m_model->grid());
    m_gridWidget->setResultKinds(m_resultKinds);
    m_gridWidget->greyLevel = m_greyLevel;
    m_gridWidget->luminanceThreshold = int(m_deltaLSlider->data());
    m_gridWidget->deltaEThreshold = int(m_deltaESlider->data());
    m_gridWidget->deltaEabThreshold = int(m_deltaEabSlider->data());
    m_gridWidget->populate();
    m_measurementGridWidget->layout()->addWidget(m_gridWidget);
}

void DisplayUniformityResultsView::onDeltaLThresholdChanged(float value)
{
    m_deltaL = value;
    rebuildGrid();
    m_surface->repaint();
}

void DisplayUniformityResultsView::onDeltaEThresholdChanged(float value)
{
    m_deltaE = value;
    rebuildGrid();
    m_surface->repaint();
}

void DisplayUniformityResultsView::onDeltaEabThresholdChanged(float value)
{
    m_deltaEab = value;
    rebuildGrid();
    m_surface->repaint();
}

void DisplayUniformityResultsView::on__cbGreyLevels_activated(int index)
{
    m_greyLevel = m_cbGreyLevels->itemData(index).toInt();
    rebuildGrid();
    if (m_viewMode == 1) {
        m_surface->patchKey = m_greyLevel;
        m_surface->updateSurfaces();
        m_surface->repaint();
    }
}

void DisplayUniformityResultsView::on__cbResultsType_activated(int index)
{
    m_resultsType = m_cbResultsType->itemData(index).toInt();
    switch (m_resultsType) {
    case 0:
        m_resultKinds = { Luminance, LuminanceDifference };
        break;
    case 6:
        m_resultKinds = { DeltaE, DeltaEJudgement };
        break;
    case 8:
        m_resultKinds = { DeltaEab, DeltaEabJudgement };
        break;
    default:
        m_resultKinds.clear();
    }
    rebuildGrid();
    if (m_viewMode == 1) {
        m_surface->resultKind = m_resultsType;
        m_surface->repaint();
    }
}

/*
 * Shows the uniformity results as a table of cells or as a 3D surface, for a chosen grey level and
 * result type. Each time the page is shown, or the model signals a change, it finds the newest
 * measurement file of the display, has the file hooks load it into the measurement model, and then
 * redraws both views from the results model. The three thresholds live in members that the sliders
 * write, the surface reads partly through pointers, and the native settings keep between sessions.
 * The cell table is not updated in place but thrown away and built again on each change.
 */
#include "DisplayUniformityResultsView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>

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
#include "ReflectionContainerWidget.h"
#include "WorkspaceUtilities.h"
#include "ui_DisplayUniformityResultsForm.h"

namespace {

const eWorkflowStep kMeasurementStep = eWorkflowStep(30);
// The constructor reads these names and the destructor writes them; renaming one drops the user's
// stored threshold back to the default of 10.
const char* const kDeltaLKey = "UniformityThresholdDeltaL";
const char* const kDeltaEKey = "UniformityThresholdDeltaE";
const char* const kDeltaEabKey = "UniformityThresholdDeltaEab";

// One model for all instances of the page. The QPointer does not own it and turns null when the
// model is destroyed, which loadFile() then treats as a failed load.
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

// The section button's arrow: down (open) while the section is shown, right while it is folded.
void showSectionIcon(QPushButton* button)
{
    button->setIcon(
        QIcon(button->isChecked() ? QStringLiteral(":/Expert open.png") : QStringLiteral(":/Expert close.png")));
}

// Entries follow the map's key order, and each carries its key as item data. The activated
// handlers read that key, so a row's position need not equal its grey level or result type.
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
    , m_ui(new Ui::DisplayUniformityResultsForm)
    , m_model(model)
{
    m_ui->setupUi(this);
    m_ui->lblDataAnalysisIcon->setPixmap(
        QPixmap(Customization::getInstance()->getWorkflowButtonResourceRoot() + QStringLiteral("IconQAReport.png")));
    // The file slider and the trend view stay out of sight: the newest file is what the page shows,
    // and the surface is reached through its slot only.
    for (QWidget* hidden : { static_cast<QWidget*>(m_ui->_selectMeasurementLine),
             static_cast<QWidget*>(m_ui->_selectMeasurementWidget), static_cast<QWidget*>(m_ui->_selectMeasurementButton),
             static_cast<QWidget*>(m_ui->_dateTimeLabel), static_cast<QWidget*>(m_ui->_trendViewButton),
             static_cast<QWidget*>(m_ui->_dataGrid3DButton) })
        hidden->hide();
    m_displayNameLabel = m_ui->_displayNameLabel;
    m_cbGreyLevels = m_ui->_cbGreyLevels;
    m_cbResultsType = m_ui->_cbResultsType;
    m_deltaLSlider = m_ui->_deltaLThresholdSlider;
    m_deltaESlider = m_ui->_deltaEThresholdSlider;
    m_deltaEabSlider = m_ui->_deltaEabThresholdSlider;
    m_measurementGridWidget = m_ui->_measurementGridWidget;
    m_stack = m_ui->_stackedWidget;
    m_surface = m_ui->_dataGrid3DView;
    // Limits are set before the stored thresholds go in further down, so the sliders already have
    // their range when they receive a value.
    for (BrenloStyleSliderWidget* slider : { m_deltaLSlider, m_deltaESlider, m_deltaEabSlider })
        slider->setLowerLimit(0);
    m_deltaLSlider->setUpperLimit(40);
    m_deltaESlider->setUpperLimit(20);
    m_deltaEabSlider->setUpperLimit(20);
    showSectionIcon(m_ui->_advancedSettingsButton);
    connect(m_ui->_advancedSettingsButton, &QPushButton::toggled, this, [this](bool open) {
        m_ui->_advancedSettingsWidget->setVisible(open);
        showSectionIcon(m_ui->_advancedSettingsButton);
    });

    // Restored before the sliders' dataChanged signals are connected, so filling in the stored
    // values does not run the threshold handlers on a half-built page.
    const std::unique_ptr<QSettings> settings = nativeSettings();
    m_deltaL = settings->value(QLatin1String(kDeltaLKey), 10.0).toDouble();
    m_deltaE = settings->value(QLatin1String(kDeltaEKey), 10.0).toDouble();
    m_deltaEab = settings->value(QLatin1String(kDeltaEabKey), 10.0).toDouble();
    m_deltaLSlider->setData(float(m_deltaL));
    m_deltaESlider->setData(float(m_deltaE));
    m_deltaEabSlider->setData(float(m_deltaEab));

    auto* image = new QLabel(this);
    image->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_ui->_reflectionContainerWidgetImage->setWidget(image);
    setObjectName(QStringLiteral("_displayUniformityResultsView"));
    if (m_model)
        connect(m_model, &DisplayUniformityResultsModel::sgUpdateView, this, &DisplayUniformityResultsView::onUpdateView);
    connect(m_deltaLSlider, &BrenloStyleSliderWidget::dataChanged, this,
        &DisplayUniformityResultsView::onDeltaLThresholdChanged);
    connect(m_deltaESlider, &BrenloStyleSliderWidget::dataChanged, this,
        &DisplayUniformityResultsView::onDeltaEThresholdChanged);
    connect(m_deltaEabSlider, &BrenloStyleSliderWidget::dataChanged, this,
        &DisplayUniformityResultsView::onDeltaEabThresholdChanged);

    m_stack->setCurrentWidget(m_ui->_dataGridPage);
    m_surface->setModel(m_model);
    // The surface keeps the addresses of these members, not their values. A threshold handler
    // therefore only has to store the new number and repaint; nothing needs to be passed on.
    m_surface->luminanceThreshold = &m_deltaL;
    m_surface->deltaEThreshold = &m_deltaE;
    fillOptions(m_cbGreyLevels, uniformityPatchNames());
    fillOptions(m_cbResultsType, uniformityResultTypes());
    // Must match case 0 of on__cbResultsType_activated(). Filling the box selects its first row
    // without emitting activated, so the handler does not set the starting kinds.
    m_resultKinds = { Luminance, LuminanceDifference };
}

// Thresholds are saved only here, from the members the slider handlers keep current, and not on
// each slider move.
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

// Prefers the name stored with the grid and falls back to the display's own name. It runs again
// after a load so that the label follows the record.
void DisplayUniformityResultsView::updateTitle()
{
    if (const DisplayUniformityInfo* info = m_model ? m_model->info() : nullptr)
        m_displayNameLabel->setText(info->gridDisplayName.isEmpty() ? info->displayName : info->gridDisplayName);
}

// The order matters: the newest file is loaded first, and only then are the table and the surface
// built, so both show the loaded values.
void DisplayUniformityResultsView::onUpdateView()
{
    updateTitle();
    const DisplayUniformityInfo* info = m_model ? m_model->info() : nullptr;
    m_fileNames.clear();
    const UniformityFileHooks& hooks = DisplayUniformityMeasurementView::fileHooks();
    if (info && hooks.namePrefix) {
        const QString folder = WorkspaceUtilities::getUniformityMeasurementFilePath(info->gridSize);
        const QStringList names = QDir(folder).entryList({ QStringLiteral("*.duxf") }, QDir::Files);
        // The prefix comes from displayName, not from the grid's name that the title prefers.
        // Without the hook no file is searched for and the record is shown as it stands.
        const QString prefix = hooks.namePrefix(info->displayName);
        const QString newest = DisplayUniformityResultsModel::newestMeasurementFile(folder, names, prefix);
        if (!newest.isEmpty())
            m_fileNames << newest;
    }
    BrenloStyleSliderWidget* files = m_ui->_loadFileZid;
    // The slider counts files from 1 while the list counts from 0, hence the size - 1 passed on
    // below. With one file found the range is 1 to 1 and index 0 is loaded; with none it is 0 to 0
    // and nothing is loaded.
    files->setLowerLimit(m_fileNames.isEmpty() ? 0 : 1);
    files->setUpperLimit(float(m_fileNames.size()));
    if (!m_fileNames.isEmpty()) {
        files->setData(float(m_fileNames.size()));
        onLoadFileDataChanged(m_fileNames.size() - 1);
    }
    if (info)
        m_surface->setGridSize(info->gridSize);
    // Needed even though a successful load has already rebuilt the table: with no file, or after a
    // failed load, this is the only call that draws it.
    rebuildGrid();
    m_surface->updateSurfaces();
}

void DisplayUniformityResultsView::on__dataGridButton_toggled(bool checked)
{
    m_viewMode = checked ? 0 : 1;
    showViewMode();
}

void DisplayUniformityResultsView::on__dataGrid3DButton_toggled(bool checked)
{
    if (!checked) {
        m_viewMode = 0;
        showViewMode();
        return;
    }
    m_viewMode = 1;
    m_surface->resultKind = m_resultsType;
    // A new patch means new heights, so the surfaces are computed again. A new result kind needs
    // only the repaint, because the surface keeps a separate data set for each kind.
    if (m_surface->patchKey != m_greyLevel) {
        m_surface->patchKey = m_greyLevel;
        m_surface->updateSurfaces();
    }
    m_surface->repaint();
    showViewMode();
}

void DisplayUniformityResultsView::showViewMode()
{
    m_stack->setCurrentWidget(m_viewMode == 1 ? m_ui->_dataGrid3DPage : m_ui->_dataGridPage);
}

void DisplayUniformityResultsView::onLoadFileDataChanged(int lastIndex)
{
    const DisplayUniformityInfo* info = m_model ? m_model->info() : nullptr;
    if (!info || lastIndex < 0 || lastIndex >= m_fileNames.size())
        return;
    // The file name is appended directly, so the folder path has to end with a separator.
    const QString path = WorkspaceUtilities::getUniformityMeasurementFilePath(info->gridSize) + m_fileNames[lastIndex];
    if (loadFile(path)) {
        // Set only after success; a failed load keeps the name of the file loaded before.
        m_loadedFile = m_fileNames[lastIndex];
        rebuildGrid();
        updateTitle();
    }
}

// A path that is not a file returns false quietly and leaves the workflow step as it was. Once the
// file exists, a missing model, a missing hook or a failed load all count as failure: the user is
// told and the step loses its green state.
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
    // info() is tested before grid(), which dereferences the record. On an early return the
    // previous table stays in place.
    if (!m_model || !m_model->info() || m_model->grid().isEmpty())
        return;
    delete m_gridWidget;
    // The table works on the record's own list through a pointer, so that list has to outlive the
    // widget. All settings below go in before populate(), which builds the cells.
    m_gridWidget = new GridWidget(m_measurementGridWidget, &m_model->grid());
    m_gridWidget->setResultKinds(m_resultKinds);
    m_gridWidget->greyLevel = m_greyLevel;
    // The table takes whole thresholds: int() cuts the fraction, so 9.7 arrives as 9, while the
    // surface reads the full value through its pointer.
    m_gridWidget->luminanceThreshold = int(m_deltaLSlider->data());
    m_gridWidget->deltaEThreshold = int(m_deltaESlider->data());
    m_gridWidget->deltaEabThreshold = int(m_deltaEabSlider->data());
    m_gridWidget->populate();
    m_measurementGridWidget->layout()->addWidget(m_gridWidget);
}

void DisplayUniformityResultsView::onDeltaLThresholdChanged(float value)
{
    // Stored before the repaint, since the surface reads this member while drawing.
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
    // While the table is showing, the surface is left alone; on__dataGrid3DButton_toggled()
    // compares the patch keys later and catches up then.
    if (m_viewMode == 1) {
        m_surface->patchKey = m_greyLevel;
        m_surface->updateSurfaces();
        m_surface->repaint();
    }
}

void DisplayUniformityResultsView::on__cbResultsType_activated(int index)
{
    m_resultsType = m_cbResultsType->itemData(index).toInt();
    // Each type shows a pair of columns of information per cell: the value and its difference or
    // judgement. The numbers are the keys from uniformityResultTypes() and also serve as the
    // surface's resultKind. Any other key leaves the list of kinds empty.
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

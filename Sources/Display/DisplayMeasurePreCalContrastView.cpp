#include "DisplayMeasurePreCalContrastView.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "DisplayMeasurePatchesUtility.h"
#include "DisplayMeasurePreCalContrastModel.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "QualityIndicator.h"
#include "ScreenPatchesPainter.h"
#include "Utilities.h"

DisplayMeasurePreCalContrastView::DisplayMeasurePreCalContrastView(
    DisplayMeasurePreCalContrastModel* model, ScreenPatchesPainter*, const std::string& deviceName, QWidget* parent)
    : BaseDeviceView(nullptr, deviceName, parent)
    , m_model(model)
{
    m_patchPainter = new ScreenPatchesPainter(this);
    setPainter(m_patchPainter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_patchPainter);
    m_indicatorWindow = new MonitorCalibrationIndicatorWindow(this);
    setupPage();

    connect(m_indicatorWindow, &MonitorCalibrationIndicatorWindow::sgPreviousPageClicked, this,
        &DisplayMeasurePreCalContrastView::onPreviousPageClicked);
    connect(m_indicatorWindow, &MonitorCalibrationIndicatorWindow::sgNextPageClicked, this,
        &DisplayMeasurePreCalContrastView::onNextPageClicked);
    if (m_model)
        connect(m_model, &DisplayMeasurePreCalContrastModel::sgUpdateContrastIndicator, this,
            &DisplayMeasurePreCalContrastView::onUpdateContrastIndicator);
}

DisplayMeasurePreCalContrastView::~DisplayMeasurePreCalContrastView() = default;

void DisplayMeasurePreCalContrastView::setupPage()
{
    m_indicatorWindow->setTitle(tr("Profile My Display"));
    m_indicatorWindow->qualityIndicator()->setIndicatorImages(
        QStringLiteral(":/Contrast1.png"), QStringLiteral(":/Contrast2.png"));
    m_indicatorWindow->setTask(
        DisplayMeasurePatchesUtility::getInstance()->createTaskPixmap(tr("Contrast Adjustment")));
    m_statusLabel = new QLabel(tr("Measurement in progress. Please wait..."));
    m_statusLabel->setWordWrap(true);
    QPalette palette = m_statusLabel->palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::WindowText, Qt::white);
    m_statusLabel->setPalette(palette);
    m_indicatorWindow->addWidget(m_statusLabel);
    m_indicatorWindow->setQualityIndicatorVisible(true);
}

void DisplayMeasurePreCalContrastView::showPage(ePageAction action)
{
    if (!m_model || !m_model->shouldShowPage()) {
        emit sgChangePage(action);
        return;
    }
    BaseDeviceView::showPage(action);
    setWindowState(Qt::WindowFullScreen);
    m_displayIndex = m_model->getDisplayIndex();
    setGeometry(Utilities::screenGeometry());
    DisplayMeasurePatchesUtility* utility = DisplayMeasurePatchesUtility::getInstance();
    utility->placeIndicatorWindow(m_indicatorWindow, m_displayIndex, true);
    m_indicatorWindow->setImage(utility->monitorImage());
    m_statusLabel->setText(tr("Measurement in progress. Please wait...."));
    m_indicatorWindow->setNextButtonEnabled(false);
    show();
    m_indicatorWindow->show();
    activateWindow();
    m_indicatorWindow->activateWindow();
    m_indicatorWindow->raise();

    m_model->onPageShown();
    setPatchColor(m_model->currentPatchColor());
    m_measuring = true;
    QTimer::singleShot(250, this, &DisplayMeasurePreCalContrastView::onDelayedMeasureNextPatch);
}

void DisplayMeasurePreCalContrastView::onDelayedMeasureNextPatch()
{
    if (!isVisible()) {
        m_measuring = false;
        return;
    }
    BaseDeviceView::onDelayedMeasureNextPatch();
}

void DisplayMeasurePreCalContrastView::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    if (!controller || measurements.empty())
        return;
    m_measuring = false;
    if (processPendingPageChange())
        return;
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    // An unusable reading ends the loop; the buttons then act at once.
    if (!processMeasurements(measurements.front(), value) || !m_model->processMeasurement(value)) {
        setPageChangeAllowed(true);
        return;
    }
    setPatchColor(m_model->currentPatchColor());
    if (processPendingPageChange())
        return;
    m_measuring = true;
    QTimer::singleShot(250, this, &DisplayMeasurePreCalContrastView::onDelayedMeasureNextPatch);
}

void DisplayMeasurePreCalContrastView::onPreviousPageClicked()
{
    if (!m_measuring)
        setPageChangeAllowed(true);
    BaseDeviceView::onPreviousPageClicked();
}

void DisplayMeasurePreCalContrastView::onNextPageClicked()
{
    if (!m_measuring)
        setPageChangeAllowed(true);
    BaseDeviceView::onNextPageClicked();
}

void DisplayMeasurePreCalContrastView::hidePage()
{
    hide();
    m_indicatorWindow->close();
}

void DisplayMeasurePreCalContrastView::onUpdateContrastIndicator(double value)
{
    m_statusLabel->setText(
        tr("Adjust your display's contrast control in the direction indicated by the orange arrow until a green "
           "check mark appears.  If your display does not have a contrast control or if you cannot obtain the green "
           "check mark, press \"Next\" to continue."));
    m_indicatorWindow->setQualityLevel(value);
    m_indicatorWindow->setNextButtonEnabled(true);
}

void DisplayMeasurePreCalContrastView::deviceControllerDidChangeStep(
    ZevrinDevice::DeviceController* controller, int step)
{
    if (!controller)
        return;
    if (step == 1) {
        controller->beginSequence();
    } else if (step == 0 || step == 6) {
        m_measuring = false;
        returnToPreviousPage();
    }
}

void DisplayMeasurePreCalContrastView::paintEvent(QPaintEvent* event)
{
    if (m_patchPainter->colorToDraw() != patchColor())
        m_patchPainter->setColorToDraw(patchColor());
    if (!m_patchPainter->isPainting())
        m_patchPainter->setStartPainting(true);
    QWidget::paintEvent(event);
}

/*
 * Keeps one measurement following another for as long as the page is shown. showPage prepares the
 * windows, asks the derived page for a colour through the loop hooks and schedules the first
 * reading; each accepted reading schedules the next. m_measuring is set at scheduling and cleared
 * when a reading arrives, the page is found hidden or the device ends the run, and the button
 * handlers use it to tell whether a page change may happen at once.
 */
#include "PreCalibrationLoopView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "DisplayMeasurePatchesUtility.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "ScreenPatchesPainter.h"
#include "Utilities.h"

PreCalibrationLoopView::PreCalibrationLoopView(const std::string& deviceName, QWidget* parent)
    : BaseDeviceView(nullptr, deviceName, parent)
{
    m_patchPainter = new ScreenPatchesPainter(this);
    setPainter(m_patchPainter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_patchPainter);
    m_indicatorWindow = new MonitorCalibrationIndicatorWindow(this);
    connect(m_indicatorWindow, &MonitorCalibrationIndicatorWindow::sgPreviousPageClicked, this,
        &PreCalibrationLoopView::onUserPrevious);
    connect(m_indicatorWindow, &MonitorCalibrationIndicatorWindow::sgNextPageClicked, this,
        &PreCalibrationLoopView::onNextPageClicked);
}

PreCalibrationLoopView::~PreCalibrationLoopView() = default;

void PreCalibrationLoopView::showPage(ePageAction action)
{
    // A page that does not apply shows nothing and sends the same action on, so the move through
    // the pages goes on as it was asked for.
    if (!loopShouldShow()) {
        emit sgChangePage(action);
        return;
    }
    BaseDeviceView::showPage(action);
    setWindowState(Qt::WindowFullScreen);
    m_displayIndex = loopDisplayIndex();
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

    // The hook runs before the colour is asked for, so the patch shows what the model holds after
    // its own preparation.
    loopPageShown();
    setPatchColor(loopPatchColor());
    m_measuring = true;
    measureAfter(250);
}

void PreCalibrationLoopView::onDelayedMeasureNextPatch()
{
    // The page may have been hidden between scheduling and this call. Clearing the flag ends the
    // loop, so a later click is not kept waiting for a reading that was not started.
    if (!isVisible()) {
        m_measuring = false;
        return;
    }
    BaseDeviceView::onDelayedMeasureNextPatch();
}

void PreCalibrationLoopView::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    if (!controller || measurements.empty())
        return;
    m_measuring = false;
    // A click made during the wait is served before the reading is used, so that reading is
    // dropped.
    if (processPendingPageChange())
        return;
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    // An unusable reading ends the loop; the buttons then act at once.
    if (!processMeasurements(measurements.front(), value) || !loopTakeReading(value)) {
        setPageChangeAllowed(true);
        return;
    }
    setPatchColor(loopPatchColor());
    // Asked a second time, so a page change that came up while the reading was being handled stops
    // the loop before another measurement is scheduled.
    if (processPendingPageChange())
        return;
    m_measuring = true;
    measureAfter(250);
}

void PreCalibrationLoopView::onPreviousPageClicked()
{
    // With no reading awaited, none will arrive to carry out the change, so it is allowed before
    // the base class handles the click. onNextPageClicked keeps the same rule.
    if (!m_measuring)
        setPageChangeAllowed(true);
    BaseDeviceView::onPreviousPageClicked();
}

void PreCalibrationLoopView::onNextPageClicked()
{
    if (!m_measuring)
        setPageChangeAllowed(true);
    BaseDeviceView::onNextPageClicked();
}

void PreCalibrationLoopView::deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step)
{
    if (!controller)
        return;
    // Step 1 starts the sequence; steps 0 and 6 end the loop and leave the page; other steps
    // change nothing.
    if (step == 1) {
        controller->beginSequence();
    } else if (step == 0 || step == 6) {
        m_measuring = false;
        returnToPreviousPage();
    }
}

void PreCalibrationLoopView::paintEvent(QPaintEvent* event)
{
    // The painter is touched only where something differs, so a repaint with the same colour
    // leaves it alone.
    if (m_patchPainter->colorToDraw() != patchColor())
        m_patchPainter->setColorToDraw(patchColor());
    if (!m_patchPainter->isPainting())
        m_patchPainter->setStartPainting(true);
    QWidget::paintEvent(event);
}

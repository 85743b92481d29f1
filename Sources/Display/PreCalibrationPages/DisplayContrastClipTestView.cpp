#include "DisplayContrastClipTestView.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "DisplayContrastClipTestModel.h"
#include "DisplayMeasurePatchesUtility.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "ScreenPatchesPainter.h"
#include "Utilities.h"
#include "VelquorImages.h"

namespace {

constexpr int kMeasureDelayMs = 250;

} // namespace

DisplayContrastClipTestView::DisplayContrastClipTestView(
    DisplayContrastClipTestModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : BaseDeviceView(painter, deviceName, parent)
    , m_model(model)
{
    auto* own = new ScreenPatchesPainter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(own);
    setPainter(own);

    m_indicator = new MonitorCalibrationIndicatorWindow(this);
    m_indicator->setTitle(tr("Profile My Display"));
    m_indicator->setTask(DisplayMeasurePatchesUtility::getInstance()->createTaskPixmap(tr("Contrast Test")));
    m_content = new QLabel(tr("Measurement in progress. Please wait..."));
    m_content->setWordWrap(true);
    QPalette palette = m_content->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::white));
    m_content->setPalette(palette);
    m_indicator->addWidget(m_content);

    connect(m_indicator, &MonitorCalibrationIndicatorWindow::sgPreviousPageClicked, this,
        &DisplayContrastClipTestView::onUserPrevious);
    connect(m_model, &DisplayContrastClipTestModel::sgClipTestComplete, this,
        &DisplayContrastClipTestView::onClipTestComplete);
}

void DisplayContrastClipTestView::showPage(ePageAction action)
{
    if (!m_model->isClipTestNeeded()) {
        emit sgChangePage(action);
        return;
    }
    BaseDeviceView::showPage(action);
    setWindowState(Qt::WindowFullScreen);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setGeometry(Utilities::screenGeometry());
    DisplayMeasurePatchesUtility::getInstance()->placeIndicatorWindow(m_indicator, 0, true);
    ensureVelquorImages();
    m_indicator->setImage(QPixmap(QStringLiteral(":/LCD_Monitor.png")));
    m_indicator->setNextButtonEnabled(false);
    show();
    m_indicator->show();
    activateWindow();
    m_indicator->activateWindow();
    m_indicator->raise();

    m_model->onPageShown();
    setPatchColor(m_model->currentPatchColor());
    measureAfter(kMeasureDelayMs);
}

void DisplayContrastClipTestView::hidePage()
{
    hide();
    m_indicator->close();
}

void DisplayContrastClipTestView::onDelayedMeasureNextPatch()
{
    // A delay that ends after the page left measures nothing.
    if (!isVisible())
        return;
    BaseDeviceView::onDelayedMeasureNextPatch();
}

void DisplayContrastClipTestView::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    if (!controller || measurements.empty())
        return;
    if (processPendingPageChange())
        return;
    ZVCT::MeasuredColorValue reading(eIlluminationEmissive, nullptr);
    if (!processMeasurements(measurements.front(), reading))
        return;
    if (!m_model->processMeasurement(reading))
        return;
    setPatchColor(m_model->currentPatchColor());
    if (processPendingPageChange())
        return;
    measureAfter(kMeasureDelayMs);
}

void DisplayContrastClipTestView::onClipTestComplete()
{
    emit sgChangePage(ePageActionNext);
    hidePage();
}

void DisplayContrastClipTestView::deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step)
{
    if (!controller)
        return;
    if (step == 0 || step == 6)
        returnToPreviousPage();
    else if (step == 1)
        controller->beginSequence();
}

void DisplayContrastClipTestView::setPatchColor(const QColor& color)
{
    // Handed over here, outside any paint: the painter repaints at once.
    if (ScreenPatchesPainter* own = painter())
        own->setColorToDraw(color);
    BaseDeviceView::setPatchColor(color);
}

void DisplayContrastClipTestView::paintEvent(QPaintEvent*)
{
    ScreenPatchesPainter* own = painter();
    if (!own)
        return;
    if (own->colorToDraw() != patchColor())
        own->setColorToDraw(patchColor());
    if (!own->isPainting())
        own->setStartPainting(true);
}

/*
 * Covers the screen with a white page while the model calibrates the monitor, then hides and
 * passes the result on. startDDC shows the page before starting the model, because the model may
 * report a failure within that call. A model error signal instead hides the page and asks for the
 * previous one.
 */
#include "DisplayDDCPageView.h"

#include <QPainter>

#include "DisplayDDCPageModel.h"
#include "Utilities.h"

DisplayDDCPageView::DisplayDDCPageView(DisplayDDCPageModel* model, ScreenPatchesPainter* painter, QWidget* parent)
    : BaseDeviceView(painter, std::string(), parent)
    , m_model(model)
{
    hide();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette own = palette();
    own.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
    setPalette(own);
    setAutoFillBackground(true);
    if (m_model) {
        connect(m_model, &DisplayDDCPageModel::sgCalibrationDone, this, &DisplayDDCPageView::onCalibrationDone);
        connect(m_model, &DisplayDDCPageModel::sgDDCError, this, &DisplayDDCPageView::onPreviousPageClicked);
    }
}

DisplayDDCPageView::~DisplayDDCPageView() = default;

void DisplayDDCPageView::startDDC()
{
    setGeometry(Utilities::screenGeometry());
    setWindowState(Qt::WindowFullScreen);
    show();
    onDisplayPatchForDDC(255, 255, 255);
    // Without a model the run ends at once as failed, so whoever waits for the result still gets
    // one.
    if (m_model)
        m_model->startDDC();
    else
        onCalibrationDone(eCalibrationResultFailed, 0);
}

void DisplayDDCPageView::hidePage()
{
    hide();
}

void DisplayDDCPageView::onCalibrationDone(eCalibrationResult result, int status)
{
    hidePage();
    emit sgCalibrationDone(result, status);
}

void DisplayDDCPageView::onDisplayPatchForDDC(int red, int green, int blue)
{
    storePatchColor(QColor(red, green, blue, 255));
    update();
}

void DisplayDDCPageView::paintEvent(QPaintEvent* event)
{
    // The page fills itself just when it has no painter and a valid colour; otherwise the base
    // class paints.
    if (painter() || !patchColor().isValid()) {
        BaseDeviceView::paintEvent(event);
        return;
    }
    QPainter own(this);
    own.fillRect(rect(), patchColor());
}

void DisplayDDCPageView::onPreviousPageClicked()
{
    hidePage();
    emit sgChangePage(ePageActionPrevious);
}

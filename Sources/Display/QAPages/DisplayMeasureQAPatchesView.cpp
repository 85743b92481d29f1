/*
 * Measures the patches as a chain of delayed steps on a black full-screen page. startPage resets
 * the loop model, and a second later the first patch is painted. Each accepted reading goes to the
 * model, whose answer decides between painting the next patch and ending the run. m_running guards
 * the chain, since timers and instrument replies can still arrive after an end. Both ends emit the
 * loop model's signal before the page's own.
 */
#include "DisplayMeasureQAPatchesView.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Customization.h"
#include "DisplayMeasureQAPatchesModel.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "ScreenPatchesPainter.h"
#include "Utilities.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

void blackBackground(QWidget* widget)
{
    // Without this a child widget would not fill itself with the palette's window colour.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
}

} // namespace

DisplayMeasureQAPatchesView::DisplayMeasureQAPatchesView(
    DisplayMeasureQAPatchesModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : BaseDeviceView(painter, deviceName, parent)
    , m_model(model)
{
    m_ownPainter = new ScreenPatchesPainter(this);
    setPainter(m_ownPainter);

    auto* bar = new QWidget(this);
    auto* barColumn = new QVBoxLayout(bar);
    barColumn->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    barColumn->addLayout(row);
    m_cancelButton = new QPushButton(tr("Cancel"), bar);
    m_statusLabel = new QLabel(bar);
    QPalette labelPalette = m_statusLabel->palette();
    // White in all three groups, so that the text stays readable on the black bar when the window
    // is inactive or disabled too.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        labelPalette.setColor(group, QPalette::WindowText, Qt::white);
    m_statusLabel->setPalette(labelPalette);
    row->addSpacing(20);
    row->addWidget(new QWidget(bar));
    row->addWidget(m_cancelButton);
    row->addItem(new QSpacerItem(50, 5, QSizePolicy::Fixed, QSizePolicy::Minimum));
    row->addWidget(m_statusLabel);
    row->addSpacing(20);
    if (QApplication::desktop()->width() > 2000) {
        QFont larger = m_cancelButton->font();
        larger.setPointSize(larger.pointSize() + 2);
        m_cancelButton->setFont(larger);
        m_statusLabel->setFont(larger);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_ownPainter, 1);
    column->addWidget(bar, 0);
    blackBackground(this);
    blackBackground(bar);

    m_cursorTimer = new QTimer(this);
    connect(m_cursorTimer, &QTimer::timeout, this, &DisplayMeasureQAPatchesView::hideCursor);
    connect(m_cancelButton, &QPushButton::clicked, this, &DisplayMeasureQAPatchesView::onUserPrevious);
    if (m_model)
        connect(m_model, &DisplayMeasureQAPatchesModel::sgStatusMessage, this,
            &DisplayMeasureQAPatchesView::onStatusMessage);
}

DisplayMeasureQAPatchesView::~DisplayMeasureQAPatchesView() = default;

void DisplayMeasureQAPatchesView::startPage()
{
    // A cancelled run leaves the button disabled and with another text, so both are set again for
    // the next run.
    m_cancelButton->setText(tr("Cancel"));
    m_cancelButton->setEnabled(true);
    setWindowState(Qt::WindowFullScreen);
    // Changing the window flags hides a widget, so show must come after this.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    setGeometry(Utilities::screenGeometry());
    // Without tracking, mouseMoveEvent would come only while a mouse button is held, and the
    // cursor would not reappear on a plain move.
    setMouseTracking(true);
    show();
    // Set before the timer starts. Cancel during the second's wait clears it, and
    // onMeasureNextPatch then does nothing.
    m_running = true;
    m_model->onPageShown();
    QTimer::singleShot(1000, this, &DisplayMeasureQAPatchesView::onMeasureNextPatch);
}

void DisplayMeasureQAPatchesView::onMeasureNextPatch()
{
    if (!m_running)
        return;
    setCursor(Qt::BlankCursor);
    paintNextAndMeasure();
}

// The colour is set first and the reading follows after a delay, so that the patch can be on
// screen by then. The timer of startPage leads here for the first patch, the reply to the previous
// patch for the later ones.
void DisplayMeasureQAPatchesView::paintNextAndMeasure()
{
    setPatchColor(m_model->nextPatchColor());
    measureAfter(250);
}

void DisplayMeasureQAPatchesView::onDelayedMeasureNextPatch()
{
    // A timer of a cancelled run sends nothing.
    if (!m_running)
        return;
    BaseDeviceView::onDelayedMeasureNextPatch();
}

void DisplayMeasureQAPatchesView::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    if (!controller || measurements.empty())
        return;
    // A late reply after Cancel or the end of the run belongs to no patch.
    if (!m_running)
        return;
    // Only the first measurement of a reply is used. The value is local to this call; the model
    // stores its own copy.
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    if (!processMeasurements(measurements.front(), value))
        return;
    // addMeasurement returns false both after the last patch and for a reading with no patch. This
    // check takes out the second case, an empty list, which would otherwise end as a success.
    if (m_model->currentIndex() >= m_model->patches().size()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("No QA patch for the measurement; the run stops."));
        cancelProcess();
        return;
    }
    if (m_model->addMeasurement(value)) {
        paintNextAndMeasure();
        return;
    }
    // Cleared before the signals, so that a reply arriving while they are handled is ignored. The
    // true sent below means that every patch was read; a failed conversion shows as an empty
    // measurement list in the record.
    m_running = false;
    hidePage();
    emit m_model->sgMeasurementsDone(true);
    emit sgMeasurementsDone(true);
}

void DisplayMeasureQAPatchesView::cancelProcess()
{
    // Cleared first, so that a pending timer or a late reply finds the run ended.
    m_running = false;
    m_statusLabel->clear();
    m_cancelButton->setText(tr("Canceling...."));
    m_cancelButton->setEnabled(false);
    m_cursorTimer->stop();
    setCursor(Qt::ArrowCursor);
    hidePage();
    emit m_model->sgMeasurementsDone(false);
    emit sgMeasurementsDone(false);
}

void DisplayMeasureQAPatchesView::hidePage()
{
    // paintEvent turns painting on again when the page is next shown.
    m_ownPainter->setStartPainting(false);
    m_statusLabel->clear();
    hide();
}

void DisplayMeasureQAPatchesView::onStatusMessage(const QString& message)
{
    m_statusLabel->setText(message);
}

void DisplayMeasureQAPatchesView::hideCursor()
{
    setCursor(Qt::BlankCursor);
}

void DisplayMeasureQAPatchesView::mouseMoveEvent(QMouseEvent* event)
{
    // Each move restarts the wait, so the cursor vanishes two seconds after the last movement and
    // does not stay over the patch being measured.
    m_cursorTimer->stop();
    setCursor(Qt::ArrowCursor);
    m_cursorTimer->start(2000);
    QWidget::mouseMoveEvent(event);
}

// Hands the current colour to the painter, which does the drawing. Each setter is called only when
// its value differs, so a repeated event changes nothing.
void DisplayMeasureQAPatchesView::paintEvent(QPaintEvent*)
{
    if (m_ownPainter->colorToDraw() != patchColor())
        m_ownPainter->setColorToDraw(patchColor());
    if (!m_ownPainter->isPainting())
        m_ownPainter->setStartPainting(true);
}

void DisplayMeasureQAPatchesView::deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step)
{
    if (!controller)
        return;
    if (step == 0 || step == 6) {
        // cancelProcess, on the Previous path, tells the run once.
        returnToPreviousPage();
    } else if (step == 1) {
        controller->beginSequence();
    }
}

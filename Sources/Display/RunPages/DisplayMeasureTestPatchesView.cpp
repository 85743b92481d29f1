/*
 * Runs the profiling measurement as a loop driven by readings: a colour is shown, a reading is
 * requested 250 ms later, and the status the model returns for that reading picks the next step.
 * startPage() arms the loop and deviceControllerDidReceiveMeasurement() keeps it turning. When the
 * patches are done, onMeasurementsFinished() starts the profile build, and onProfilingDone()
 * resumes with white; once the model asks for black, the page runs the quality patches itself and
 * finishCalibration() judges the run. Colours pass through setPatchColor(), which remaps them
 * during uniformity phase 1. Cancelling, failing and finishing hide the page before
 * sgMeasurementsDone goes out.
 */
#include "DisplayMeasureTestPatchesView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "BaseDisplayController.h"
#include "ColorValue.h"
#include "Customization.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayRunEnd.h"
#include "LM3DeviceController.h"
#include "Logger.h"
#include "PromptService.h"
#include "RGBPrimaries.h"
#include "RgbColorValue.h"
#include "ScreenPatchesPainter.h"
#include "UniformityColorSource.h"
#include "Utilities.h"
#include "XYZColorValue.h"

namespace {

// The quality phase takes one reading more than this, because the first one belongs to black: 20
// readings for 19 patches. qualityPatches() has to supply at least this many, since the receiving
// method waits for exactly this count.
constexpr int kQualityPatchCount = 19;

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

Logger* qualityLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("QualityLogger.txt"));
}

QString g6(double value)
{
    return QString::number(value, 'g', 6);
}

// The RGB target as an opaque colour, each channel truncated; black without one.
QColor rgbTargetColor(const ZVCT::Patch& patch)
{
    // Stays null unless the patch has an RGB target; each step of the test below depends on the
    // one before it, so their order matters.
    ZVCT::ColorValue* target = nullptr;
    ZVCT::RgbColorValue* rgb = nullptr;
    if (!patch.targetColor(kZVColorSpaceRGB, target) || !target || !target->toRgb(rgb) || !rgb)
        return QColor(Qt::black);
    // The cast drops the fraction before the clamp: 254.9 becomes 254, 300 becomes 255 and -3
    // becomes 0.
    auto channel = [](double v) { return qBound(0, int(v), 255); };
    return QColor(channel(rgb->R()), channel(rgb->G()), channel(rgb->B()));
}

} // namespace

DisplayMeasureTestPatchesView::DisplayMeasureTestPatchesView(
    DisplayMeasureTestPatchesModel* model, ScreenPatchesPainter*, const std::string& deviceName, QWidget* parent)
    : BaseDeviceView(nullptr, deviceName, parent)
    , m_model(model)
    , m_cursorTimer(std::make_unique<QTimer>())
    , m_loopStartTimer(std::make_unique<QTimer>())
    , m_luminanceTimer(std::make_unique<QTimer>())
    , m_uniformitySource(std::make_unique<UniformityColorSource>())
    , m_observerCell(this)
    , m_qualityPatches(DisplayMeasureTestPatchesModel::qualityPatches())
{
    // The page is the painter's Qt parent and so deletes it; the base page is given the same
    // object to work with.
    m_ownPainter = new ScreenPatchesPainter(this);
    setPainter(m_ownPainter);

    auto* bar = new QWidget(this);
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, Qt::black);
    bar->setPalette(barPalette);
    auto* row = new QHBoxLayout(bar);
    row->setSpacing(0);
    m_cancelButton = new QPushButton(tr("Cancel"), bar);
    // The width is read once, here in the constructor, so this limit does not follow the later
    // full-screen size.
    m_cancelButton->setMinimumWidth(width() / 2);
    m_statusLabel = new QLabel(bar);
    m_statusLabel->setStyleSheet(QStringLiteral("color: white;"));
    m_busyIndicator = new QProgressBar(bar);
    // Minimum and maximum both at 0 make Qt show a moving bar without a percentage.
    m_busyIndicator->setMinimum(0);
    m_busyIndicator->setMaximum(0);
    m_busyIndicator->setMaximumWidth(width() / 2);
    m_busyIndicator->hide();
    row->addSpacing(20);
    row->addStretch();
    row->addWidget(m_cancelButton);
    row->addSpacing(50);
    row->addWidget(m_statusLabel);
    row->addWidget(m_busyIndicator);
    row->addStretch();
    row->addSpacing(20);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Only the painter has a stretch factor, so it takes all the height the bar does not need.
    column->addWidget(m_ownPainter, 1);
    column->addWidget(bar, 0);

    setAutoFillBackground(true);
    QPalette pagePalette = palette();
    pagePalette.setColor(QPalette::Window, Qt::black);
    setPalette(pagePalette);

    connect(m_cancelButton, &QPushButton::clicked, this, &DisplayMeasureTestPatchesView::onUserPrevious);
    connectModel();
    connect(m_cursorTimer.get(), &QTimer::timeout, this, &DisplayMeasureTestPatchesView::hideCursor);
    // The page's own timers, so that its end stops what they would still send the instrument.
    m_loopStartTimer->setSingleShot(true);
    m_loopStartTimer->setInterval(1000);
    connect(m_loopStartTimer.get(), &QTimer::timeout, this, &DisplayMeasureTestPatchesView::onMeasureNextPatch);
    m_luminanceTimer->setSingleShot(true);
    m_luminanceTimer->setInterval(250);
    connect(m_luminanceTimer.get(), &QTimer::timeout, this, &DisplayMeasureTestPatchesView::onSetTargetLuminance);
}

// Defined here because the header only forward-declares QTimer and UniformityColorSource, and
// unique_ptr needs the complete types to delete them.
DisplayMeasureTestPatchesView::~DisplayMeasureTestPatchesView() = default;

void DisplayMeasureTestPatchesView::connectModel()
{
    if (!m_model)
        return;
    // connectModel() is public and may be called again. The unique connection keeps a signal from
    // being delivered twice, which for sgProfilingDone would request two white readings.
    connect(m_model, &DisplayMeasureTestPatchesModel::sgStatusMessage, this,
        &DisplayMeasureTestPatchesView::onStatusMessage, Qt::UniqueConnection);
    connect(m_model, &DisplayMeasureTestPatchesModel::sgProfilingDone, this,
        &DisplayMeasureTestPatchesView::onProfilingDone, Qt::UniqueConnection);
}

void DisplayMeasureTestPatchesView::startPage()
{
    // Each run verifies from its own first quality patch: a run that ended in the middle of them
    // (its instrument or device service lost) leaves nothing of its count to the next.
    m_qualityPhase = false;
    m_qualityShown = 0;
    m_qualityMeasured = 0;
    for (ZVCT::Patch& patch : m_qualityPatches)
        patch.clearMeasurements();
    m_cancelButton->setText(tr("Cancel"));
    m_cancelButton->setEnabled(true);
    m_cancelButton->setVisible(true);
    m_statusLabel->clear();
    // setWindowFlags() hides a widget in Qt, so show() has to come after it.
    setWindowState(Qt::WindowFullScreen);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    // Kept for paintEvent(), which passes it to the painter; it is -1 without a model.
    m_displayIndex = m_model ? m_model->displayIndex() : -1;
    m_uniformitySource->reset();
    setGeometry(Utilities::screenGeometry());
    setMouseTracking(true);
    show();
    // Without a window manager no window has the X focus: the keys come here only by a grab.
    grabKeyboard();
    // The flag works for one call only. startWhiteAndBlackPoint() clears it to show the page
    // without starting the patch loop, and the other branch sets it again, so the next ordinary
    // startPage() measures from the beginning.
    if (m_startLoopOnShow) {
        if (m_model)
            m_model->onPageShown();
        // onPageShown() has to run first: the timer leads to onMeasureNextPatch(), which asks the
        // model for the current patch colour.
        m_loopStartTimer->start();
    } else {
        m_startLoopOnShow = true;
    }
}

void DisplayMeasureTestPatchesView::measureIn250()
{
    measureAfter(250);
}

void DisplayMeasureTestPatchesView::onDelayedMeasureNextPatch()
{
    BaseDeviceView::onDelayedMeasureNextPatch();
}

// Makes only the first request of a run. Later patches are requested from
// deviceControllerDidReceiveMeasurement(), after the previous reading has been processed.
void DisplayMeasureTestPatchesView::onMeasureNextPatch()
{
    setCursor(Qt::BlankCursor);
    setPatchColor(m_model->currentPatchColor());
    measureIn250();
}

void DisplayMeasureTestPatchesView::setPatchColor(const QColor& color)
{
    // In phase 1 the uniformity source turns the model's colour into the one to show. In the other
    // phases the colour goes to the base page unchanged, so a caller must set the phase before it
    // sets the colour.
    if (m_model && m_model->uniformityPhase() == 1) {
        QColor shown;
        m_uniformitySource->colorForPatch(color, shown);
        BaseDeviceView::setPatchColor(shown);
        return;
    }
    BaseDeviceView::setPatchColor(color);
}

void DisplayMeasureTestPatchesView::paintEvent(QPaintEvent*)
{
    // hidePage() switches painting off; the first paint after the page is shown again switches it
    // back on here.
    if (!m_ownPainter->isPainting())
        m_ownPainter->setStartPainting(true);
    if (m_ownPainter->colorToDraw() != patchColor())
        m_ownPainter->setColorToDraw(patchColor());
    m_ownPainter->refresh(m_displayIndex, patchColor(), 0, false);
}

bool DisplayMeasureTestPatchesView::offersUserLeave() const
{
    // The Cancel button's state decides whether the user may leave. onShowDummyPatches() hides the
    // button and onCancel() disables it, which closes this way out during the profile build and
    // after a cancel; startPage() restores both. isHidden() looks at the button's own flag, while
    // isVisible() covers the page.
    return isVisible() && !m_cancelButton->isHidden() && m_cancelButton->isEnabled();
}

void DisplayMeasureTestPatchesView::mouseMoveEvent(QMouseEvent* event)
{
    m_cursorTimer->stop();
    setCursor(Qt::ArrowCursor);
    // Each movement restarts the two seconds, so the pointer vanishes two seconds after the last
    // one and does not stay in the picture while patches are read.
    m_cursorTimer->start(2000);
    QWidget::mouseMoveEvent(event);
}

void DisplayMeasureTestPatchesView::hideCursor()
{
    setCursor(Qt::BlankCursor);
}

void DisplayMeasureTestPatchesView::onStatusMessage(QString message)
{
    m_statusLabel->setText(message);
    // Label and busy bar take turns: a text shows the label, and an empty message hides it and
    // shows the bar instead.
    m_statusLabel->setVisible(!message.isEmpty());
    m_busyIndicator->setVisible(message.isEmpty());
}

void DisplayMeasureTestPatchesView::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    // Without a controller or a reading the kept controller is forgotten and no status is handled,
    // so no further patch is requested from here.
    if (!controller || measurements.empty()) {
        m_deviceController = nullptr;
        return;
    }
    m_deviceController = controller;
    ZVCT::MeasuredColorValue reading(eIlluminationEmissive, nullptr);
    // Only the first measurement of the delivery is used.
    if (!processMeasurements(measurements.front(), reading))
        return;

    int status = 0;
    // In the quality phase the page keeps count itself and requests the next reading from
    // showAndMeasureQualityPatches(). The method returns before the switch until the last patch is
    // stored; then the status is set to ResultsDone by hand. The status the model returns for the
    // black reading is not used.
    if (m_qualityPhase) {
        // The reading on black is the model's black point; the quality patches do not keep it.
        if (m_qualityShown == 0)
            m_model->processMeasurement(reading);
        showAndMeasureQualityPatches(reading, kQualityPatchCount);
        if (m_qualityMeasured < kQualityPatchCount)
            return;
        m_qualityPhase = false;
        status = DisplayMeasureTestPatchesModel::PreCalStatus_ResultsDone;
    } else {
        status = m_model->processMeasurement(reading);
    }
    if (m_model->uniformityPhase() == 1)
        checkForDuplicateMeasurement();

    switch (status) {
    case DisplayMeasureTestPatchesModel::PreCalStatus_PatchesDone:
        if (m_model->uniformityCorrection()) {
            // The phase must be 1 before setPatchColor() below, or the first uniformity patch
            // would be shown without the uniformity source.
            m_model->setUniformityPhase(1);
            m_model->nextTargets();
            setPatchColor(m_model->currentPatchColor());
            measureIn250();
        } else {
            onMeasurementsFinished(true, QString());
        }
        break;
    case DisplayMeasureTestPatchesModel::PreCalStatus_MeasurePatches:
        setPatchColor(m_model->currentPatchColor());
        measureIn250();
        break;
    case DisplayMeasureTestPatchesModel::PreCalStatus_MeasureWhite:
        // With uniformity correction on, nothing is requested here: the white point is then
        // measured through startWhiteAndBlackPoint().
        if (!m_model->uniformityCorrection()) {
            setPatchColor(Qt::white);
            measureIn250();
        }
        break;
    case DisplayMeasureTestPatchesModel::PreCalStatus_MeasureBlack:
        setPatchColor(Qt::black);
        measureIn250();
        // The reading just requested is the one on black, and it must arrive with the phase on and
        // both counters at 0. That combination is how the reading is recognised as the black point
        // and not as a quality patch.
        m_qualityPhase = true;
        m_qualityShown = 0;
        m_qualityMeasured = 0;
        for (ZVCT::Patch& patch : m_qualityPatches)
            patch.clearMeasurements();
        break;
    case DisplayMeasureTestPatchesModel::PreCalStatus_UniformityDone:
        displayLog()->info(
            QStringLiteral("Uniformity Measurements complete. Next step is to display the uniformity grid."));
        // Leaving phase 1 makes setPatchColor() pass colours on unchanged again, which the later
        // white, black and quality patches rely on.
        m_model->setUniformityPhase(2);
        m_uniformitySource->setUniformityEnabled(false);
        // With correction on, this hides the page and starts the profile build before the signal
        // below asks for the uniformity measurements.
        onMeasurementsFinished(true, QString());
        emit sgGetUniformityMeasurements();
        break;
    case DisplayMeasureTestPatchesModel::PreCalStatus_ResultsDone:
        finishCalibration();
        break;
    case DisplayMeasureTestPatchesModel::PreCalStatus_NoXYZData:
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("XYZ data not available: %1").arg(status));
        break;
    case DisplayMeasureTestPatchesModel::PreCalStatus_SetMeasureError:
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("PreCalStatus_SetMeasureError detected."));
        onMeasurementsFinished(false, QString());
        break;
    case DisplayMeasureTestPatchesModel::PreCalStatus_SetTargetError:
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("PreCalStatus_SetTargetError detected."));
        onMeasurementsFinished(false, QString());
        break;
    case 6:
    case DisplayMeasureTestPatchesModel::PreCalStatus_UniformitySetLuminance:
        break;
    default:
        // Below 0 (the idle state) is as unexpected as above 11.
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Unhandled status detected: %1").arg(status));
        onMeasurementsFinished(false, QString());
        break;
    }
}

// Reached with ResultsDone, after the last quality patch or when the model returns that status
// itself. Reaching it does not mean success; the counts below decide that.
void DisplayMeasureTestPatchesView::finishCalibration()
{
    if (BaseDisplayController* display = Customization::getInstance()->getDisplayController(nullptr))
        display->closeCurrentDisplay();
    hidePage();
    // The run is measured only with every patch of its record read and its profile built; whatever
    // brought the loop to its end short of that, the run ends unmeasured and says so.
    const int total = m_model ? m_model->recordPatchCount() : 0;
    const int read = m_model ? m_model->measuredRecordPatchCount() : 0;
    // A missing model gives a total of 0, so the test stops before m_model is dereferenced. With
    // 100 patches in the record, 99 readings end the run unmeasured even if a profile was built.
    if (total == 0 || read < total || !m_model->profileFinished()) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The profiling loop ended with %1 of its %2 patches read%3: the run ends unmeasured.")
                .arg(read)
                .arg(total)
                .arg(m_model && m_model->profileFinished() ? QString() : QStringLiteral(" and no profile built")));
        // The reason is noted before the signal, so it is already on record when a receiver
        // reacts.
        DisplayRunEnd::note(eRunEnd::PatchesUnread);
        emit sgMeasurementsDone(false);
        return;
    }
    emit sgMeasurementsDone(true);
}

// Serves both ends of the measuring: success moves on to the profile build, and failure ends the
// run. onProfilingDone() also comes here with its failures, so an override sees a second call when
// the patches went well but the build did not.
void DisplayMeasureTestPatchesView::onMeasurementsFinished(bool ok, const QString& text)
{
    if (ok) {
        if (m_model->uniformityCorrection())
            hidePage();
        // The build reports back through sgProfilingDone, and onProfilingDone() continues from
        // there; the colour set below only fills the wait.
        m_model->startProfiling();
        m_dummyIndex = 0;
        onShowDummyPatches();
        return;
    }
    DisplayRunEnd::note(eRunEnd::StepFailed);
    hidePage();
    emit sgMeasurementsDone(false);
    // An empty text stands for the general message; onProfilingDone() passes a specific one.
    const QString shown
        = text.isEmpty() ? QObject::tr("Velquor detected an error in measurements. Start Over...") : text;
    // The active window is looked up after the page is hidden and the signal handled, so the
    // message does not take the measuring page as its parent. It may be null.
    PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
        QObject::tr("Application Error"), shown, QMessageBox::Ok, QMessageBox::NoButton);
}

void DisplayMeasureTestPatchesView::onShowDummyPatches()
{
    // If the build has already finished, the patch on screen and the Cancel button are left as
    // they are.
    if (m_model->profileFinished())
        return;
    setCursor(Qt::BlankCursor);
    m_cancelButton->hide();
    m_statusLabel->setText(tr("Verifying..."));
    m_statusLabel->setVisible(true);
    setPatchColor(nextDummyPatchColor());
}

QColor DisplayMeasureTestPatchesView::nextDummyPatchColor()
{
    // The index moves before it is used. With 5 patches and index 0 the first call shows patch 1,
    // and from index 4 it wraps to patch 0. An empty list sets the index to 0, which the range
    // test then turns into black.
    const QList<ZVCT::Patch> patches = m_model->currentPatches();
    const int old = m_dummyIndex;
    ++m_dummyIndex;
    if (old >= patches.size() - 1)
        m_dummyIndex = 0;
    if (m_dummyIndex < 0 || m_dummyIndex >= patches.size())
        return QColor(Qt::black);
    return rgbTargetColor(patches.at(m_dummyIndex));
}

// Code 0 resumes the measuring with a white patch, whose reading goes back to the model. Every
// other code ends the run through onMeasurementsFinished() with a text for the user.
void DisplayMeasureTestPatchesView::onProfilingDone(int errorStatus)
{
    switch (errorStatus) {
    case 0:
        setPatchColor(Qt::white);
        measureIn250();
        return;
    case 12:
        onMeasurementsFinished(false,
            tr("%Failed to process measurements. Please make sure that the device is properly hanging on the "
               "display and try again."));
        return;
    case 82:
        onMeasurementsFinished(false,
            tr("Failed to apply video LUTs. This may be due to error during measurements. Please start over..."));
        return;
    case 125:
        onMeasurementsFinished(false,
            tr("Failed to apply display LUTs. This may be due to error during measurements. Please start over..."));
        return;
    case DisplayMeasureTestPatchesModel::kProfileNotWritten:
        // The model's own reason is preferred and the general sentence fills in when it is empty;
        // the advice about disk space is added in both cases.
        onMeasurementsFinished(false,
            (m_model->profileError().isEmpty() ? tr("The profile could not be written.") : m_model->profileError())
                + QLatin1Char(' ') + tr("Please make room on the disk of the temporary folder and measure again."));
        return;
    default:
        onMeasurementsFinished(false,
            tr("Failed to verify the profile. This may be due to error during measurements. Please start over..."));
        return;
    }
}

// Each reading belongs to the patch shown before this call, so the shown counter runs one ahead of
// the measured one. With 19 patches, the black reading only brings up patch 0. The next reading is
// stored for patch 0 while patch 1 appears, and so on until patch 18 is showing with 18 stored.
// The last reading takes the second branch, which stores and logs it without requesting another.
void DisplayMeasureTestPatchesView::showAndMeasureQualityPatches(ZVCT::MeasuredColorValue measuredColor, int qsize)
{
    qsize = qMin(qsize, m_qualityPatches.size());
    if (m_qualityMeasured <= qsize - 2) {
        const int shown = qMin(m_qualityShown, m_qualityPatches.size() - 1);
        setPatchColor(rgbTargetColor(m_qualityPatches.at(shown)));
        measureIn250();
        // At 0 the reading is the one on black, which has no place in the quality list.
        if (m_qualityShown > 0) {
            storeQualityMeasurement(measuredColor);
            ++m_qualityMeasured;
        }
        ++m_qualityShown;
    } else if (qsize == m_qualityMeasured + 1) {
        storeQualityMeasurement(measuredColor);
        logQualityMeasurements();
        ++m_qualityMeasured;
    }
}

void DisplayMeasureTestPatchesView::storeQualityMeasurement(const ZVCT::MeasuredColorValue& measurement)
{
    // The measured counter is the index of the patch to fill, so callers must store first and
    // count afterwards.
    if (m_qualityMeasured < 0 || m_qualityMeasured >= m_qualityPatches.size())
        return;
    ZVCT::Patch& patch = m_qualityPatches[m_qualityMeasured];
    patch.addMeasuredColor(new ZVCT::MeasuredColorValue(measurement));
    ZVCT::MeasuredColorValue* stored = nullptr;
    // Reads the value back to confirm the patch now has an emissive reading. A failure is only
    // logged, and the caller still counts the patch.
    if (!patch.measuredColor(eIlluminationEmissive, stored) || !stored)
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Set target error"));
}

void DisplayMeasureTestPatchesView::logQualityMeasurements()
{
    Logger* log = qualityLog();
    DisplayProfileOptionsInfo* options = m_model ? m_model->options() : nullptr;
    if (Customization::getInstance()->isSupportedDisplayModel(QString())) {
        log->info(QStringLiteral("Target RGB Primary: %1")
                      .arg(options ? rgbPrimariesNames().value(options->colorSpaceIdentifier()) : QString()));
    } else {
        log->info(QStringLiteral("Target White Point: %1").arg(options ? options->illuminantIndex() : -1));
        log->info(QStringLiteral("Target Gamma: %1").arg(g6(options ? options->gamma : 0.0)));
    }
    log->info(QStringLiteral("Target Luminance: %1").arg(options ? options->getTargetLuminance() : -1));
    log->info(QStringLiteral("------Gray Ramp Measurements--------------"));
    QString rows;
    int row = 0;
    // Patches without a usable XYZ reading are left out. The row number rises only for rows
    // written, so it can fall behind the patch's position in the list.
    for (const ZVCT::Patch& patch : m_qualityPatches) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        ZVCT::ColorValue* value = nullptr;
        ZVCT::XYZColorValue* xyz = nullptr;
        if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured
            || !measured->colorValue(kZVColorSpaceXYZ, value) || !value || !value->toXYZ(xyz) || !xyz)
            continue;
        const double sum = xyz->X() + xyz->Y() + xyz->Z();
        // Written as a negation so that a NaN sum is skipped as well as zero; both would spoil the
        // divisions below.
        if (!(sum > 0))
            continue;
        // The columns are row, luminance Y and the chromaticities x and y. X 95.05, Y 100 and Z
        // 108.9 add up to 303.95 and give 100, 0.312716 and 0.329001.
        rows += QStringLiteral("\n%0\t%1\t%2\t%3").arg(row++).arg(g6(xyz->Y()), g6(xyz->X() / sum), g6(xyz->Y() / sum));
    }
    log->info(rows);
}

void DisplayMeasureTestPatchesView::onCancel()
{
    m_statusLabel->clear();
    m_cancelButton->setText(tr("Canceling...."));
    m_cancelButton->setEnabled(false);
    // Stopped before the arrow is restored, or a pending timeout would blank the pointer again.
    m_cursorTimer->stop();
    setCursor(Qt::ArrowCursor);
    if (m_model && m_model->uniformityPhase() == 1)
        m_uniformitySource->setUniformityEnabled(false);
    hidePage();
    emit sgMeasurementsDone(false);
}

void DisplayMeasureTestPatchesView::hidePage()
{
    // Every end of the page comes here: nothing it has yet to send goes out after it.
    m_loopStartTimer->stop();
    m_luminanceTimer->stop();
    // Pairs with the grab in startPage(); without it the hidden page would go on taking the keys
    // from the other windows.
    releaseKeyboard();
    m_ownPainter->setStartPainting(false);
    m_statusLabel->clear();
    hide();
}

void DisplayMeasureTestPatchesView::hidePageOnly()
{
    // Hides as completely as any other end: pending timers are stopped and the keyboard is
    // released, and showPageOnly() restores neither.
    hidePage();
}

void DisplayMeasureTestPatchesView::showPageOnly()
{
    setMouseTracking(true);
    show();
}

void DisplayMeasureTestPatchesView::fitToScreen()
{
    setGeometry(Utilities::screenGeometry());
}

void DisplayMeasureTestPatchesView::deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step)
{
    if (!controller) {
        m_deviceController = nullptr;
        return;
    }
    m_deviceController = controller;
    // Steps 0 and 6 end the run, and step 1 starts the instrument's sequence. Any other step only
    // updates the kept controller.
    if (step == 0 || step == 6) {
        // The instrument went away (unplugged, or its device service ended) in the middle of the patches.
        DisplayRunEnd::note(eRunEnd::InstrumentLost);
        returnToPreviousPage();
        emit sgMeasurementsDone(false);
    } else if (step == 1) {
        controller->beginSequence();
    }
}

void DisplayMeasureTestPatchesView::startWhiteAndBlackPoint()
{
    setPatchColor(Qt::white);
    // Must be cleared before startPage(), which would otherwise begin a whole new run. The first
    // white reading is requested after two waits of 250 ms: the luminance timer, then
    // measureIn250().
    m_startLoopOnShow = false;
    startPage();
    m_luminanceTimer->start();
}

void DisplayMeasureTestPatchesView::onSetTargetLuminance()
{
    m_model->setState(DisplayMeasureTestPatchesModel::PreCalStatus_UniformitySetLuminance);
    // The monitor controllers of this build have no luminance calibration: the white point is
    // measured at the luminance the monitor has.
    displayLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display controller cannot calibrate to the target luminance; measuring the white "
                       "point as it is."));
    finishLuminanceCalibration();
}

void DisplayMeasureTestPatchesView::onLuminanceComplete(int)
{
    finishLuminanceCalibration();
}

void DisplayMeasureTestPatchesView::notifyLuminanceCalibrationComplete(DisplayMeasureTestPatchesView** cell)
{
    // A null cell, or a cell emptied in the meantime, drops the notice without touching a page.
    if (cell && *cell)
        (*cell)->finishLuminanceCalibration();
}

void DisplayMeasureTestPatchesView::finishLuminanceCalibration()
{
    // The state is set before the reading is requested, so that the model is already in the white
    // step when the result arrives.
    m_model->setState(DisplayMeasureTestPatchesModel::PreCalStatus_MeasureWhite);
    measureIn250();
}

void DisplayMeasureTestPatchesView::onMeasureWhitePatch()
{
    m_model->setState(DisplayMeasureTestPatchesModel::PreCalStatus_MeasureWhite);
    measureIn250();
}

void DisplayMeasureTestPatchesView::checkForDuplicateMeasurement()
{
    m_model->isDuplicateMeasurement();
}

void DisplayMeasureTestPatchesView::onShowMessage(QString msg)
{
    m_ownPainter->setMessage(msg);
    update();
}

void DisplayMeasureTestPatchesView::onHideMessage()
{
    m_ownPainter->hideMessage();
    update();
}

LM3DisplayMeasureTestPatchesView::LM3DisplayMeasureTestPatchesView(DisplayMeasureTestPatchesModel* model,
    ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : DisplayMeasureTestPatchesView(model, painter, deviceName, parent)
{
}

// Blinks on success and on failure alike, before the base method hides the page or shows a
// message. For a device that is not an LM3, or has no controller, the cast gives null and only the
// blinking is left out.
void LM3DisplayMeasureTestPatchesView::onMeasurementsFinished(bool ok, const QString& text)
{
    if (auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(
            ZevrinDevice::DeviceController::controllerForDevice(deviceName())))
        lm3->flashTwice();
    DisplayMeasureTestPatchesView::onMeasurementsFinished(ok, text);
}

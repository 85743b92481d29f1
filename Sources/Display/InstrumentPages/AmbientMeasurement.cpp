/*
 * Turns ambient light readings into a suggested display luminance and a white point, for two kinds
 * of instrument, with a third page that also plots the light's spectrum. A reading goes through
 * the base class first; the code then works from m_measured, takes lux from it, derives Y and
 * hands lux, Y, x and y to the chromaticity widget. Instruction pictures are fitted in
 * afterModeChange(), which runs again on every show and resize. Overrides that pick a page call
 * their base class beforehand, because the last setCurrentWidget() decides what the user sees.
 */
#include "AmbientMeasurement.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <memory>

#include "ChromaticityWidget.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceController.h"
#include "Host/HostScene.h"
#include "Logger.h"
#include "ReflectionContainerWidget.h"
#include "SpectralColorValue.h"
#include "SpectralCurvePlot.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "YxyColorValue.h"
#include "ui_SpectrelDisplayMeasurementBaseForm.h"

namespace {

Logger* displayLog()
{
    // The name is joined without a separator, so an application called "App" logs to
    // "AppDisplayLogger.txt".
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Gives the held value as Yxy, or null when there is none or it does not convert; callers take
// null as a reason to stop.
ZVCT::YxyColorValue* heldYxy(const ZVCT::MeasuredColorValue& measured)
{
    ZVCT::ColorValue* found = nullptr;
    ZVCT::YxyColorValue* yxy = nullptr;
    if (measured.colorValue(kZVColorSpaceYxy, found) && found && found->toYxy(yxy))
        return yxy;
    return nullptr;
}

// Same contract as heldYxy(), for the spectrum. SpectrelIlluminant also uses the null result to
// decide which page to show.
ZVCT::SpectralColorValue* heldSpectrum(const ZVCT::MeasuredColorValue& measured)
{
    ZVCT::ColorValue* found = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    if (measured.colorValue(kZVColorSpaceSpectral, found) && found && found->toSpectral(spectral))
        return spectral;
    return nullptr;
}

// The base marked the same point already; drawing the diagrams again would change nothing.
void markWhitePoint(ChromaticityWidget* widget, double x, double y)
{
    // The comparison is exact and includes the colour, so any difference at all leads to a redraw.
    if (widget->whitePointX == x && widget->whitePointY == y && widget->whitePointColor == QColor(Qt::black))
        return;
    widget->setWhitePoint(x, y, Qt::black);
}

// Tests only that a value is present in the given space; nothing is converted, unlike the two
// helpers above.
bool holds(const ZVCT::MeasuredColorValue& measured, ZVColorSpace space)
{
    ZVCT::ColorValue* found = nullptr;
    return measured.colorValue(space, found) && found;
}

// The context given here has to be LM3Ambient, because tr() called in that class looks the text up
// under its class name.
const char* const kLm3AmbientInstruction = QT_TRANSLATE_NOOP("LM3Ambient",
    "Place your instrument on your work surface next to the your display. Click the Measure button when you are "
    "ready");

} // namespace

// Linear in lux with a floor of 80: 1000 lux gives 1000 * 0.75 * 0.13 + 40 = 137.5, while 200 lux
// gives 59.5 and is raised to 80. The floor stops mattering at about 410 lux.
double suggestedLuminanceForColorimeter(double lux)
{
    return std::max(80.0, lux * 0.75 * 0.13 + 40);
}

// Same line without the 0.75 factor, so 1000 lux gives 170 and the floor of 80 ends at about 308
// lux. Keep the two apart: the same lux yields a different target for each kind of instrument.
double suggestedLuminanceForSpectrophotometer(double lux)
{
    return std::max(80.0, lux * 0.13 + 40);
}

LM3Ambient::LM3Ambient(bool easyWorkflow, bool white, QWidget* unused)
    : LM3DisplayMeasurementBase(easyWorkflow, white, unused)
{
    m_rightModePicture = QPixmap(QStringLiteral(":/deviceimages/LM3/LM3-AmbientMode_sm.png"));
    m_currentPicture = m_rightModePicture;
    // The inherited label goes into the reflection container here, but its picture is only scaled
    // once afterModeChange() runs.
    ui()->ambMeasureReflWidget->setWidget(m_label2);
    ui()->ambientMeasureInstructionsLabel->setText(tr(kLm3AmbientInstruction));
}

// Refits the one picture to the container's present size; this instrument has no variants to
// choose between.
void LM3Ambient::afterModeChange()
{
    showScaled(m_currentPicture, m_scaled, m_label2, ui()->ambMeasureReflWidget);
}

void LM3Ambient::resizeEvent(QResizeEvent* event)
{
    LM3DisplayMeasurementBase::resizeEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

void LM3Ambient::showEvent(QShowEvent* event)
{
    LM3DisplayMeasurementBase::showEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

// The page is set after the base class has reacted, so the measuring page wins whatever the mode.
// The instruction is restored only on entering spot ambient mode.
void LM3Ambient::modeDidChange(ZevrinDevice::DeviceController* c, const std::string& mode)
{
    LM3DisplayMeasurementBase::modeDidChange(c, mode);
    ui()->measurementStackedWidget->setCurrentWidget(ui()->ambientMeasurePage);
    if (mode == ZevrinDevice::kZVDeviceModeSpotAmbientLight)
        ui()->ambientMeasureInstructionsLabel->setText(tr(kLm3AmbientInstruction));
}

void LM3Ambient::didReceiveMeasurements(
    ZevrinDevice::DeviceController* c, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    LM3DisplayMeasurementBase::didReceiveMeasurements(c, measurements);
    // The base class has already been given the reading at this point; the controller is needed
    // below for the mode in the log entry.
    if (!c)
        return;
    double lux = 0;
    // Without lux no luminance can be suggested, so the held colour and the diagram stay as the
    // base class left them.
    if (!m_measured.lux(lux)) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Measurement did not contain LUX colorspace representation. Current device mode %1")
                .arg(QString::fromStdString(c->mode())));
        return;
    }
    ZVCT::YxyColorValue* yxy = heldYxy(m_measured);
    if (!yxy)
        return;
    const double Y = suggestedLuminanceForColorimeter(lux);
    const double x = yxy->x();
    const double y = yxy->y();
    // Coordinates go in the order Y, x, y. The measured Y gives way to the suggested luminance
    // while the chromaticity of the light is kept.
    yxy->setCoordinates(QVector<double> { Y, x, y });
    ui()->chromaticityWidget->setIlluminance(lux, Y);
    markWhitePoint(ui()->chromaticityWidget, x, y);
}

void LM3Ambient::showMeasurementPage()
{
    LM3DisplayMeasurementBase::showMeasurementPage();
    // A Yxy value already held leads to the result page, otherwise the user is asked to measure.
    // The button is enabled unconditionally here, whereas SpectrelAmbient makes it depend on the
    // instrument.
    ui()->measurementStackedWidget->setCurrentWidget(
        holds(m_measured, kZVColorSpaceYxy) ? ui()->shoeSolePage : ui()->ambientMeasurePage);
    ui()->ambientMeasureInstructionsLabel->show();
    ui()->noAmbientWidget->hide();
    ui()->measureButton->setEnabled(true);
}

std::string LM3Ambient::requiredMode() const
{
    return ZevrinDevice::kZVDeviceModeSpotAmbientLight;
}

QLabel* LM3Ambient::instructionLabel() const
{
    return ui()->ambientMeasureInstructionsLabel;
}

QString LM3Ambient::refusalText(const ZVCT::YxyColorValue& yxy) const
{
    return noLightText(yxy, LM3DisplayMeasurementBase::refusalText(yxy));
}

// Only the empty labels are made here; which pictures they get depends on the instrument's
// generation and is settled in afterModeChange().
SpectrelAmbient::SpectrelAmbient(bool easyWorkflow, bool white, QWidget* unused)
    : SpectrelDisplayMeasurementBase(easyWorkflow, white, unused)
{
    m_calibrationLabel = makePictureLabel(ui()->reflectionContainerAmbientCalWidget);
    m_measurementLabel = makePictureLabel(ui()->ambMeasureReflWidget);
}

// Pictures and texts are chosen again once the instrument is ready, since its generation decides
// between the two sets.
void SpectrelAmbient::deviceReady(ZevrinDevice::DeviceController* c)
{
    SpectrelDisplayMeasurementBase::deviceReady(c);
    afterModeChange();
    Utilities::processDeviceEvents();
}

// Picks pictures and instructions by instrument generation, then scales both pictures to their
// containers. It reloads them on each call, resizes included, so a text set elsewhere on these two
// labels is overwritten.
void SpectrelAmbient::afterModeChange()
{
    if (isSecondGeneration()) {
        m_calibrationPicture = QPixmap(QStringLiteral(":/deviceimages/SpectrelGen2/Spl_Calibrating_sm.png"));
        m_measurementPicture = QPixmap(QStringLiteral(":/deviceimages/SpectrelGen2/Spl_AmbientLight_sm.png"));
        ui()->ambientInstructionsLabel->setText(
            tr("Open the protective slider for the white reference tile on the calibration plate and place the "
               "Spectrel 2 over it. Then push the measurement button on the device or the calibrate button below."));
        ui()->ambientMeasureInstructionsLabel->setText(
            tr("Remove the ambient light measuring head from the bottom of the tripod holder, attach it to the "
               "Spectrel 2 device then aim the device at the target light source. Click the Measure button when "
               "you are ready "));
    } else {
        m_calibrationPicture = QPixmap(QStringLiteral(":/deviceimages/DevicePageAmbient_sm.png"));
        m_measurementPicture = QPixmap(QStringLiteral(":/deviceimages/SplLuminationRemove_sm.png"));
        ui()->ambientInstructionsLabel->setText(
            tr("Attach the ambient light calibration head and the black calibration cap to the Spectrel device. "
               "Then push the measurement button on the device or the 'Calibrate' button below. When the device is "
               "calibrated remove the black calibration cap."));
        ui()->ambientMeasureInstructionsLabel->setText(
            tr("Remove the black calibration cap and aim the device at the target light source. Click the Measure "
               "button when you are ready"));
    }
    showScaled(
        m_calibrationPicture, m_calibrationScaled, m_calibrationLabel, ui()->reflectionContainerAmbientCalWidget);
    showScaled(m_measurementPicture, m_measurementScaled, m_measurementLabel, ui()->ambMeasureReflWidget);
}

void SpectrelAmbient::resizeEvent(QResizeEvent* event)
{
    SpectrelDisplayMeasurementBase::resizeEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

void SpectrelAmbient::showEvent(QShowEvent* event)
{
    SpectrelDisplayMeasurementBase::showEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

void SpectrelAmbient::didReceiveMeasurements(
    ZevrinDevice::DeviceController* c, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    SpectrelDisplayMeasurementBase::didReceiveMeasurements(c, measurements);
    // A null controller fails this cast as well, so one test covers both no instrument and another
    // kind of instrument.
    if (!dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(c))
        return;
    ZVCT::SpectralColorValue* spectral = heldSpectrum(m_measured);
    if (!spectral)
        return;
    // Lux is computed from the spectrum and stored in the measurement, then read back from there;
    // the colorimeter page reads lux directly instead.
    m_measured.setLux(spectral->lux());
    double lux = 0;
    if (!m_measured.lux(lux))
        return;
    ZVCT::YxyColorValue* held = heldYxy(m_measured);
    if (!held)
        return;
    const double Y = suggestedLuminanceForSpectrophotometer(lux);
    held->setY(Y);
    // A copy carrying the suggested Y and the same parent patch is offered to the measurement.
    // Ownership passes only if setColorValue() returns true; otherwise the unique_ptr deletes the
    // copy. x and y are read beforehand, so nothing below depends on who owns it.
    auto replaced = std::make_unique<ZVCT::YxyColorValue>(*held);
    replaced->setParentPatch(m_measured.parentPatch());
    const double x = replaced->x();
    const double y = replaced->y();
    if (m_measured.setColorValue(replaced.get()))
        replaced.release();
    ui()->chromaticityWidget->setIlluminance(lux, Y);
    markWhitePoint(ui()->chromaticityWidget, x, y);
}

void SpectrelAmbient::showMeasurementPage()
{
    SpectrelDisplayMeasurementBase::showMeasurementPage();
    // The result page depends on an XYZ value here, not on Yxy as in LM3Ambient.
    ui()->measurementStackedWidget->setCurrentWidget(
        holds(m_measured, kZVColorSpaceXYZ) ? ui()->shoeSolePage : ui()->ambientMeasurePage);
    // An instrument without ambient mode gets the notice in place of the instructions, and the
    // button is disabled so no measurement can be started from it.
    const bool ambient = isAmbientModeAvailable();
    ui()->ambientMeasureInstructionsLabel->setVisible(ambient);
    ui()->noAmbientWidget->setVisible(!ambient);
    ui()->measureButton->setEnabled(ambient);
}

std::string SpectrelAmbient::requiredMode() const
{
    return ZevrinDevice::kZVDeviceModeSpotAmbientLight;
}

QString SpectrelAmbient::refusalText(const ZVCT::YxyColorValue& yxy) const
{
    return noLightText(yxy, SpectrelDisplayMeasurementBase::refusalText(yxy));
}

// Two nested stacks have to be switched: the outer one to calibration, the inner one to its
// ambient page. The controller is not needed for that.
void SpectrelAmbient::showCalibrationPage(ZevrinDevice::DeviceController*)
{
    ui()->deviceStackedWidget->setCurrentWidget(ui()->calibrationPage);
    ui()->calibrationStackedWidget->setCurrentWidget(ui()->ambientPage);
    ui()->calibrationStackedWidget->show();
}

SpectrelIlluminant::SpectrelIlluminant(bool easyWorkflow, bool white, QWidget* unused)
    : SpectrelAmbient(easyWorkflow, white, unused)
    , m_whiteLuminance(std::make_unique<WhiteLuminanceMeasureDelegate>())
{
    m_plot = new SpectralCurvePlot(this);
    ui()->_reflectionContainerWidget->setWidget(m_plot);
    m_plot->initPlot(2, false);
    // The delegate is passed as a raw pointer while m_whiteLuminance keeps ownership, so it must
    // stay alive as long as the page uses it.
    setDelegate(m_whiteLuminance.get());
    connect(m_whiteLuminance.get(), &DisplayPatchMeasureDelegate::sgKeepMeasurement, this,
        &SpectrelIlluminant::onKeepWhiteLuminanceMeasurement);
}

SpectrelIlluminant::~SpectrelIlluminant() = default;

// Drops the previous run's validity and curve before the base class sets up the page.
void SpectrelIlluminant::initializePage()
{
    m_valid = false;
    m_plot->clearCurves();
    SpectrelAmbient::initializePage();
}

void SpectrelIlluminant::afterModeChange()
{
    SpectrelAmbient::afterModeChange();
    // No wider than high, and never wider than the page leaves: a fixed width would hold the page
    // at the width it had when first laid out.
    ReflectionContainerWidget* container = ui()->_reflectionContainerWidget;
    // The cap follows the container's main widget height but never falls below the minimum width:
    // with a minimum of 200, a height of 350 caps at 350 and a height of 150 caps at 200.
    container->setMaximumWidth(std::max(container->minimumWidth(), container->mainWidgetSize().height()));
    container->repaintReflection();
}

void SpectrelIlluminant::didReceiveMeasurements(
    ZevrinDevice::DeviceController* c, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    if (!dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(c))
        return;
    // Emptied before the base class handles the new reading, so that showSpectrum() cannot pick up
    // a spectrum left from the previous one. A reading from another kind of instrument returns
    // earlier and leaves the old values alone.
    m_measured.reset();
    SpectrelAmbient::didReceiveMeasurements(c, measurements);
    ui()->measurementStackedWidget->setCurrentWidget(ui()->illuminantPage);
    showSpectrum();
}

void SpectrelIlluminant::showMeasurementPage()
{
    SpectrelAmbient::showMeasurementPage();
    // Overrides the page chosen by the base class: what counts here is a held spectrum, not an XYZ
    // value.
    if (heldSpectrum(m_measured)) {
        ui()->measurementStackedWidget->setCurrentWidget(ui()->illuminantPage);
        showSpectrum();
    } else {
        ui()->measurementStackedWidget->setCurrentWidget(ui()->ambientMeasurePage);
        // The page asks the user to aim the instrument at the light: the simulated hand does it too.
        if (ui()->measureButton->isEnabled() && Host::HostScene::simulationEnabled()) {
            // In the optical-brightener workflow the light that matters is the viewing booth's.
            Host::SceneAskPlace light;
            light.action = WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileOBC
                ? Host::SceneAskPlace::Action::Booth
                : Host::SceneAskPlace::Action::Ambient;
            Host::HostScene::ask(askedName(), light);
        }
    }
}

void SpectrelIlluminant::disconnectDevice()
{
    // Withdrawn before the base class disconnects, while askedName() can still reach the attached
    // controller and so give the name the request was made under.
    if (Host::HostScene::simulationEnabled())
        Host::HostScene::withdrawAsk(askedName());
    SpectrelAmbient::disconnectDevice();
}

// Prefers the attached controller's name and falls back to the page's own. Asking and withdrawing
// both go through here so that the names match.
QString SpectrelIlluminant::askedName() const
{
    ZevrinDevice::DeviceController* attached = controller();
    return QString::fromStdString(attached ? attached->deviceName() : deviceName());
}

void SpectrelIlluminant::showSpectrum()
{
    ZVCT::SpectralColorValue* spectral = heldSpectrum(m_measured);
    if (!spectral)
        return;
    // Cleared before the sample count is checked, so a spectrum without exactly 36 samples leaves
    // an empty plot instead of the previous curve.
    m_plot->clearCurves();
    afterModeChange();
    const QVector<double>& samples = spectral->coordinates();
    if (samples.size() != 36)
        return;
    QVector<double> drawn(36);
    // Starts from the highest peak seen so far, so the scale can grow but not shrink here: if it
    // stands at 8, a spectrum peaking at 3 is still drawn against 8, and one peaking at 10 raises
    // it to 10.
    double maximum = m_spectrumMaximum;
    for (int i = 0; i < 36; ++i) {
        const double value = samples.at(i);
        if (value > maximum) {
            maximum = value;
            m_spectrumMaximum = value;
        }
        // Negative samples are drawn as zero; the held spectrum itself is not changed.
        drawn[i] = value < 0 ? 0 : value;
    }
    m_plot->setMaximumValue(maximum);
    m_plot->addSpectralCurve(drawn, tr("Custom Illuminant"));
    ui()->_reflectionContainerWidget->repaint();
}

// Passes the delegate's kept measurement on as the page's own signal, so listeners need to connect
// only to the page.
void SpectrelIlluminant::onKeepWhiteLuminanceMeasurement(ZVCT::MeasuredColorValue& measured)
{
    emit sgMeasurementKept(measured, true);
}

/*
 * Drives one emissive measurement with the LM3 from the controller's callbacks. Step changes
 * choose the page. Mode changes compare the diffuser position with requiredMode() and set picture,
 * text, LED pattern and measure button, before afterModeChange() lets the subclass draw the
 * picture. A reading replaces m_measured, is brought to Yxy, shown, and kept if acceptsReading()
 * agrees. Subclasses look into m_measured to choose between the result page and their measuring
 * page.
 */
#include "LM3DisplayMeasurementBase.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

#include "ChromaticityWidget.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "LM3DeviceController.h"
#include "LM3DeviceStatusControl.h"
#include "Logger.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"
#include "ui_SpectrelDisplayMeasurementBaseForm.h"

namespace {

// The log's name is built from the application's name, so an application called Demo gets
// DemoDisplayLogger.txt.
Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

LM3DisplayMeasurementBase::LM3DisplayMeasurementBase(bool easyWorkflow, bool white, QWidget*)
    : DeviceDisplayMeasurementBase(easyWorkflow, white, new LM3DeviceStatusControl, "lm3")
    , m_diffuserNotCoveringPicture(QStringLiteral(":/deviceimages/LM3/LM3-AmbientMeasurement_sm.png"))
    , m_rearPositionPicture(QStringLiteral(":/deviceimages/LM3/LM3-DisplayMeasure01_sm.png"))
    , m_projectorPositionPicture(QStringLiteral(":/deviceimages/LM3/LM3-ProjectorMeasure01_sm.png"))
{
    m_label1 = new QLabel(this);
    m_label1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    fitPictureToLabel(m_label1);
    m_label2 = new QLabel(this);
    m_label2->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    fitPictureToLabel(m_label2);
    m_measured.setMeasurementCondition(eIlluminationEmissive);
}

QString LM3DisplayMeasurementBase::saveFolder() const
{
    return WorkspaceUtilities::getLumivarAmbientMeasurementsFolder();
}

void LM3DisplayMeasurementBase::onCancel()
{
    // With no controller, or one of another type, the cast gives null and just the LED step is
    // skipped; the base still cancels.
    if (auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(controller()))
        lm3->setLedPatternLong();
    DeviceDisplayMeasurementBase::onCancel();
}

void LM3DisplayMeasurementBase::showMeasurementPage()
{
    ui()->deviceStackedWidget->setCurrentWidget(ui()->measurementPage);
    ui()->measurementStackedWidget->show();
}

void LM3DisplayMeasurementBase::stepDidChange(ZevrinDevice::DeviceController* c, int step)
{
    // Past this check the controller is known to be an LM3, which the static_cast in step 6 relies
    // on.
    if (!c || !dynamic_cast<ZevrinDevice::LM3DeviceController*>(c))
        return;
    switch (step) {
    case 0:
        showNotFound();
        break;
    case 1:
        deviceReady(c);
        // Another listener may have moved the sequence on already.
        if (c->currentStep() == 1)
            c->beginSequence();
        break;
    case 3:
        if (deviceStatusControl())
            deviceStatusControl()->deviceAttached(c);
        showMeasurementPage();
        // The mode may have been set before this step, so it is passed on by hand to bring
        // guidance and button up to date.
        modeDidChange(c, c->mode());
        break;
    case 6:
        // A device that has the required mode but is in another one starts its sequence over. One
        // already in it needs nothing here, and one without it gets the error page.
        if (c->hasMode(requiredMode())) {
            if (c->mode() != requiredMode())
                static_cast<ZevrinDevice::LM3DeviceController*>(c)->restartSequence();
        } else {
            ui()->deviceStackedWidget->setCurrentWidget(ui()->errorPage);
        }
        break;
    default:
        break;
    }
}

void LM3DisplayMeasurementBase::modeDidChange(ZevrinDevice::DeviceController* c, const std::string& mode)
{
    if (deviceStatusControl())
        deviceStatusControl()->modeChanged(c);
    auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(c);
    if (mode != requiredMode()) {
        QLabel* label = instructionLabel();
        QString text;
        // A wrong mode other than ambient is taken as the diffuser not covering the lens. In
        // ambient mode m_projector picks the advice: false asks for the rear position, true for
        // the projector position.
        if (mode != ZevrinDevice::kZVDeviceModeSpotAmbientLight) {
            m_currentPicture = m_diffuserNotCoveringPicture;
            text = tr("Ambient diffuser is not covering the lens. Please rotate.");
        } else if (m_projector) {
            m_currentPicture = m_projectorPositionPicture;
            text = tr("Ambient diffuser is covering the lens. Please rotate to projector measurement position.");
        } else {
            m_currentPicture = m_rearPositionPicture;
            text = tr("Ambient diffuser is covering the lens. Please rotate to the rear position.");
        }
        if (label)
            label->setText(text);
        if (lm3)
            lm3->setLedPatternShort();
        ui()->measureButton->setEnabled(false);
    } else {
        if (lm3)
            lm3->setLedPatternLong();
        m_currentPicture = m_rightModePicture;
        ui()->measureButton->setEnabled(true);
    }
    emit sgDeviceModeChanged(QString::fromUtf8(mode.c_str()));
    // Comes last because subclasses draw m_currentPicture here, which was chosen above.
    afterModeChange();
}

void LM3DisplayMeasurementBase::didFail(ZevrinDevice::DeviceController* c, int code)
{
    if (deviceStatusControl())
        deviceStatusControl()->deviceFailed(c, code);
}

void LM3DisplayMeasurementBase::didReceiveMeasurements(
    ZevrinDevice::DeviceController* c, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    ui()->measurementStackedWidget->setCurrentWidget(ui()->shoeSolePage);
    if (!c)
        return;
    m_measured.reset();
    m_measured.setMeasurementCondition(eIlluminationEmissive);
    // Of several measurements the first is used; an empty list ends here as an error.
    if (measurements.empty() || !m_measured.addColorValues(measurements.front())) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "LM3DisplayMeasurementBase::deviceControllerDidReceiveMeasurement(): addColorValue() failed."));
        return;
    }
    ZVCT::ColorValue* found = nullptr;
    ZVCT::YxyColorValue* held = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    ZVCT::YxyColorValue yxy;
    bool ok = false;
    // A Yxy value already in the reading is preferred. Otherwise XYZ is converted and held stays
    // null, which later tells that m_measured still lacks a Yxy value.
    if (m_measured.colorValue(kZVColorSpaceYxy, found) && found && found->toYxy(held) && held) {
        yxy = *held;
        ok = true;
    } else if (m_measured.colorValue(kZVColorSpaceXYZ, found) && found && found->toXYZ(xyz) && xyz) {
        ok = xyz->convertTo(yxy);
    }
    if (!ok) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("LM3DisplayMeasurementBase::deviceControllerDidReceiveMeasurement() --> Error XYZ "
                           "measurement were not found or failed to convert to Yxy"));
        return;
    }
    m_valid = false;
    // Shown before the check, so the user also sees the numbers of a rejected reading.
    ui()->chromaticityWidget->setLuminance(yxy.Y());
    ui()->chromaticityWidget->setWhitePoint(yxy.x(), yxy.y(), Qt::black);
    if (acceptsReading(yxy)) {
        if (!held) {
            // On success m_measured takes ownership, hence the release; on failure the unique_ptr
            // frees the copy.
            auto copy = std::make_unique<ZVCT::YxyColorValue>(yxy);
            if (m_measured.addColorValue(copy.get()))
                copy.release();
        }
        m_valid = true;
        if (deviceStatusControl())
            deviceStatusControl()->deviceAttached(c);
    } else {
        // A rejected reading is dropped so that it is not taken for a kept one when a subclass
        // checks m_measured to choose its page.
        m_measured.reset();
        m_measured.setMeasurementCondition(eIlluminationEmissive);
    }
    showValidity();
}

#include "DisplayDeviceFactory.h"

#include "BaseDisplayController.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceSettings.h"
#include "DisplayAmbientPageView.h"
#include "DisplayContrastClipTestView.h"
#include "DisplayDDCPageModel.h"
#include "DisplayDDCPageView.h"
#include "DisplayFlarePageView.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMaxContrastPageView.h"
#include "DisplayMeasurePreCalBrightnessView.h"
#include "DisplayMeasurePreCalContrastView.h"
#include "DisplayMeasureQAPatchesView.h"
#include "DisplayMeasureTestPatchesView.h"
#include "DisplayModelFactory.h"
#include "DisplayProjectorAngleFinderPageView.h"
#include "DisplayUniformityPageView.h"
#include "DisplayWhitePointView.h"
#include "Logger.h"
#include "PreCalBrightnessModel.h"
#include "WorkflowModel.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

const std::string kColorimeterIdentifier = "lm3";

bool isSpectrel(int kind)
{
    return kind == 0 || kind == 1;
}

bool isColorimeter(int kind)
{
    return kind == 11;
}

template <typename Page> void deleteSlot(QPointer<Page>& slot)
{
    delete slot.data();
    slot = nullptr;
}

} // namespace

DisplayDeviceFactory::DisplayDeviceFactory(DisplayModelFactory* models, QObject* parent)
    : QObject(parent)
    , m_models(models)
    , m_settings(DeviceSettings::instance())
{
    // The edition retires its display controllers before the pages are let go.
    connect(m_settings, &DeviceSettings::sgDefaultDisplayDeviceChanged, Customization::getInstance(),
        &Customization::onDefaultDisplayDeviceChanged);
    connect(m_settings, &DeviceSettings::sgDefaultDisplayDeviceChanged, this,
        &DisplayDeviceFactory::onDefaultDisplayDeviceChanged);
    // A new listener hears the controller's step at once: an attached instrument is listed here.
    if (ZevrinDevice::DeviceController* spectrel
        = ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel))
        spectrel->addListener(this);
    if (ZevrinDevice::DeviceController* lm3
        = ZevrinDevice::DeviceController::controllerForDevice(kColorimeterIdentifier))
        lm3->addListener(this);
}

DisplayDeviceFactory::~DisplayDeviceFactory()
{
    m_currentObject = nullptr;
    m_currentListener = nullptr;
    deleteSlot(m_lm3InstructionPage);
    deleteSlot(m_lm3DiffuserInstructionPage);
    deleteSlot(m_spectrelInstructionPage);
    deleteSlot(m_lm3UniformityPage);
    deleteSlot(m_spectrelUniformityPage);
    deleteSlot(m_contrastClipTestPage);
    deleteSlot(m_whitePointPage);
    deleteSlot(m_maxContrastPage);
    deleteSlot(m_preCalContrastPage);
    deleteSlot(m_testPatchesPage);
    deleteSlot(m_spectrelFlarePage);
    deleteSlot(m_lm3FlarePage);
    deleteSlot(m_lm3AmbientPage);
    deleteSlot(m_spectrelAmbientPage);
    deleteSlot(m_lm3TestPatchesPage);
    deleteSlot(m_qaPatchesPage);
    deleteSlot(m_projectorAngleFinderPage);
    deleteSlot(m_lm3ProjectorAngleFinderPage);
    deleteSlot(m_preCalBrightnessPage);
    deleteSlot(m_ddcPage);
    if (m_settings)
        disconnect(m_settings, &DeviceSettings::sgDefaultDisplayDeviceChanged, this,
            &DisplayDeviceFactory::onDefaultDisplayDeviceChanged);
    if (ZevrinDevice::DeviceController* spectrel
        = ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel))
        spectrel->removeListener(this);
    if (ZevrinDevice::DeviceController* lm3
        = ZevrinDevice::DeviceController::controllerForDevice(kColorimeterIdentifier))
        lm3->removeListener(this);
}

bool DisplayDeviceFactory::getCurrentDevice(int& kind, std::string& identifier)
{
    kind = m_settings->defaultDisplayDeviceType();
    const std::string chosen = m_settings->defaultDisplayDeviceIdentifier();
    if (chosen.empty())
        return false;
    for (ZevrinDevice::DeviceController* controller : qAsConst(m_connected)) {
        if (controller->deviceName() == chosen) {
            identifier = controller->deviceName();
            return true;
        }
    }
    return false;
}

void DisplayDeviceFactory::setCurrentPage(QObject* page)
{
    m_currentObject = page;
    m_currentListener = page ? dynamic_cast<ZevrinDevice::IDeviceControllerListener*>(page) : nullptr;
}

void DisplayDeviceFactory::clearCurrentPage()
{
    setCurrentPage(nullptr);
}

void DisplayDeviceFactory::handOut(QObject* page, const std::string& identifier)
{
    setCurrentPage(page);
    ZevrinDevice::IDeviceControllerListener* listener = currentListener();
    if (!listener)
        return;
    for (ZevrinDevice::DeviceController* controller : qAsConst(m_connected)) {
        if (controller->deviceName() == identifier && controller->currentStep() == 1) {
            listener->stepDidChange(controller, 1);
            return;
        }
    }
}

ZevrinDevice::IDeviceControllerListener* DisplayDeviceFactory::currentListener() const
{
    return m_currentObject ? m_currentListener : nullptr;
}

DisplayInstructionPageView* DisplayDeviceFactory::getInstructionPageView()
{
    int kind = -1;
    std::string identifier;
    if (!getCurrentDevice(kind, identifier))
        return nullptr;
    DisplayInstructionPageView* page = nullptr;
    if (isSpectrel(kind)) {
        if (!m_spectrelInstructionPage)
            m_spectrelInstructionPage
                = new SpectrelDisplayInstructionPageView(m_models->getInstructionPageModel(), m_container, identifier);
        page = m_spectrelInstructionPage;
    } else if (isColorimeter(kind)) {
        if (!m_lm3InstructionPage)
            m_lm3InstructionPage
                = new LM3DisplayInstructionPageView(m_models->getInstructionPageModel(), m_container, identifier);
        page = m_lm3InstructionPage;
    } else {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Unsupported display device."));
    }
    handOut(page, identifier);
    return page;
}

DisplayInstructionPageView* DisplayDeviceFactory::getDiffuserInstructionView()
{
    int kind = -1;
    std::string identifier;
    if (!getCurrentDevice(kind, identifier) || !isColorimeter(kind))
        return nullptr;
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type != 1 && type != 3)
        return nullptr;
    if (!m_lm3DiffuserInstructionPage)
        m_lm3DiffuserInstructionPage
            = new LM3DisplayInstructionAmbientView(m_models->getInstructionPageModel(), m_container, identifier);
    handOut(m_lm3DiffuserInstructionPage, identifier);
    return m_lm3DiffuserInstructionPage;
}

BaseDeviceView* DisplayDeviceFactory::getUniformityPageView()
{
    int kind = -1;
    std::string identifier;
    if (!getCurrentDevice(kind, identifier))
        return nullptr;
    DisplayUniformityPageView* page = nullptr;
    if (isSpectrel(kind)) {
        if (!m_spectrelUniformityPage)
            m_spectrelUniformityPage
                = new SpectrelDisplayUniformityPageView(m_models->getUniformityPageModel(), m_container, identifier);
        page = static_cast<DisplayUniformityPageView*>(m_spectrelUniformityPage.data());
    } else if (isColorimeter(kind)) {
        if (!m_lm3UniformityPage)
            m_lm3UniformityPage
                = new LM3DisplayUniformityPageView(m_models->getUniformityPageModel(), m_container, identifier);
        page = static_cast<DisplayUniformityPageView*>(m_lm3UniformityPage.data());
    } else {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Unsupported display device."));
    }
    // The run's patch loop says whether a correction follows the last cell.
    if (page)
        page->setTestPatchesModel(m_models->getMeasureTestPatchesModel());
    handOut(page, identifier);
    return page;
}

DisplayFlarePageView* DisplayDeviceFactory::getFlarePageView()
{
    int kind = -1;
    std::string identifier;
    if (!getCurrentDevice(kind, identifier))
        return nullptr;
    DisplayFlarePageView* page = nullptr;
    if (isSpectrel(kind)) {
        if (!m_spectrelFlarePage)
            m_spectrelFlarePage
                = new SpectrelDisplayFlarePageView(m_models->getFlarePageModel(), m_container, identifier);
        page = m_spectrelFlarePage;
    } else if (isColorimeter(kind)) {
        if (!m_lm3FlarePage)
            m_lm3FlarePage = new LM3DisplayFlarePageView(m_models->getFlarePageModel(), m_container, identifier);
        page = m_lm3FlarePage;
    }
    handOut(page, identifier);
    return page;
}

DisplayAmbientPageView* DisplayDeviceFactory::getAmbientPageView()
{
    int kind = -1;
    std::string identifier;
    if (!getCurrentDevice(kind, identifier))
        return nullptr;
    DisplayAmbientPageView* page = nullptr;
    if (isSpectrel(kind)) {
        if (!m_spectrelAmbientPage)
            m_spectrelAmbientPage = new SpectrelDisplayAmbientPageView(m_models->getAmbientPageModel(), identifier);
        page = m_spectrelAmbientPage;
    } else if (isColorimeter(kind)) {
        if (!m_lm3AmbientPage)
            m_lm3AmbientPage = new LM3DisplayAmbientPageView(m_models->getAmbientPageModel(), identifier);
        page = m_lm3AmbientPage;
    }
    handOut(page, identifier);
    return page;
}

DisplayMeasureTestPatchesView* DisplayDeviceFactory::getMeasureTestPatchesView()
{
    int kind = -1;
    std::string identifier;
    if (!getCurrentDevice(kind, identifier))
        return nullptr;
    DisplayMeasureTestPatchesView* page = nullptr;
    if (isColorimeter(kind)) {
        if (!m_lm3TestPatchesPage)
            m_lm3TestPatchesPage
                = new LM3DisplayMeasureTestPatchesView(m_models->getMeasureTestPatchesModel(), m_container, identifier);
        page = m_lm3TestPatchesPage;
    } else {
        if (!m_testPatchesPage)
            m_testPatchesPage
                = new DisplayMeasureTestPatchesView(m_models->getMeasureTestPatchesModel(), m_container, identifier);
        page = m_testPatchesPage;
    }
    handOut(page, identifier);
    return page;
}

DisplayProjectorAngleFinderPageView* DisplayDeviceFactory::getProjectorAngleFinderView()
{
    int kind = -1;
    std::string identifier;
    if (!getCurrentDevice(kind, identifier))
        return nullptr;
    DisplayProjectorAngleFinderPageView* page = nullptr;
    if (isColorimeter(kind)) {
        if (!m_lm3ProjectorAngleFinderPage)
            m_lm3ProjectorAngleFinderPage
                = new LM3DisplayProjectorAngleFinderPageView(m_models->getProjectorAngleFinderPageModel(), identifier);
        page = m_lm3ProjectorAngleFinderPage;
    } else {
        if (!m_projectorAngleFinderPage)
            m_projectorAngleFinderPage
                = new DisplayProjectorAngleFinderPageView(m_models->getProjectorAngleFinderPageModel(), identifier);
        page = m_projectorAngleFinderPage;
    }
    handOut(page, identifier);
    return page;
}

DisplayContrastClipTestView* DisplayDeviceFactory::getContrastClipTestView()
{
    int kind = -1;
    std::string identifier;
    if (!getCurrentDevice(kind, identifier))
        return nullptr;
    if (!m_contrastClipTestPage)
        m_contrastClipTestPage
            = new DisplayContrastClipTestView(m_models->getContrastClipTestModel(), m_container, identifier);
    handOut(m_contrastClipTestPage, identifier);
    return m_contrastClipTestPage;
}

DisplayWhitePointView* DisplayDeviceFactory::getWhitePointView()
{
    int kind = -1;
    std::string identifier;
    if (!getCurrentDevice(kind, identifier))
        return nullptr;
    if (!m_whitePointPage)
        m_whitePointPage = new DisplayWhitePointView(m_models->getWhitePointModel(), m_container, identifier);
    handOut(m_whitePointPage, identifier);
    return m_whitePointPage;
}

DisplayMeasurePreCalBrightnessView* DisplayDeviceFactory::getPreCalBrightnessView()
{
    int kind = -1;
    std::string identifier;
    if (!getCurrentDevice(kind, identifier))
        return nullptr;
    if (!m_preCalBrightnessPage)
        m_preCalBrightnessPage
            = new DisplayMeasurePreCalBrightnessView(m_models->getPreCalBrightnessModel(), m_container, identifier);
    handOut(m_preCalBrightnessPage, identifier);
    return m_preCalBrightnessPage;
}

DisplayMeasurePreCalContrastView* DisplayDeviceFactory::getPreCalContrastView()
{
    int kind = -1;
    std::string identifier;
    if (!getCurrentDevice(kind, identifier))
        return nullptr;
    if (!m_preCalContrastPage)
        m_preCalContrastPage
            = new DisplayMeasurePreCalContrastView(m_models->getPreCalContrastModel(), m_container, identifier);
    handOut(m_preCalContrastPage, identifier);
    return m_preCalContrastPage;
}

DisplayMeasureQAPatchesView* DisplayDeviceFactory::getMeasureQAPatchesView()
{
    int kind = -1;
    std::string identifier;
    if (!getCurrentDevice(kind, identifier))
        return nullptr;
    if (!m_qaPatchesPage)
        m_qaPatchesPage
            = new DisplayMeasureQAPatchesView(m_models->getMeasureQAPatchesModel(), m_container, identifier);
    handOut(m_qaPatchesPage, identifier);
    return m_qaPatchesPage;
}

DisplayMaxContrastPageView* DisplayDeviceFactory::getMaxContrastPageView()
{
    if (m_connected.isEmpty())
        return nullptr;
    if (!m_maxContrastPage)
        m_maxContrastPage = new DisplayMaxContrastPageView(m_models->getMaxContrastPageModel(), m_container);
    setCurrentPage(m_maxContrastPage);
    return m_maxContrastPage;
}

DisplayDDCPageView* DisplayDeviceFactory::getDDCPageView()
{
    if (m_connected.isEmpty())
        return nullptr;
    DisplayDDCPageModel* model = m_models->getDDCPageModel();
    BaseDisplayController* controller
        = Customization::getInstance()->getDisplayController(m_models->preCalBrightnessModel());
    model->setDisplayController(controller);
    if (!m_ddcPage)
        m_ddcPage = new DisplayDDCPageView(model, m_container);
    // The hardware calibration hears the instrument, not the page.
    setCurrentPage(controller);
    return m_ddcPage;
}

void DisplayDeviceFactory::onDefaultDisplayDeviceChanged()
{
    releaseSharedPages();
    clearCurrentPage();
}

void DisplayDeviceFactory::releaseSharedPages()
{
    deleteSlot(m_contrastClipTestPage);
    deleteSlot(m_whitePointPage);
    deleteSlot(m_preCalBrightnessPage);
    deleteSlot(m_preCalContrastPage);
    deleteSlot(m_projectorAngleFinderPage);
    deleteSlot(m_lm3ProjectorAngleFinderPage);
    deleteSlot(m_lm3FlarePage);
    deleteSlot(m_lm3AmbientPage);
    deleteSlot(m_spectrelAmbientPage);
    deleteSlot(m_qaPatchesPage);
}

void DisplayDeviceFactory::stepDidChange(ZevrinDevice::DeviceController* controller, int step)
{
    if (step == 1 && !m_connected.contains(controller))
        m_connected.append(controller);
    else if (step == 0)
        m_connected.removeAll(controller);
    if (ZevrinDevice::IDeviceControllerListener* page = currentListener())
        page->stepDidChange(controller, step);
}

void DisplayDeviceFactory::didReceiveMeasurements(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    if (ZevrinDevice::IDeviceControllerListener* page = currentListener())
        page->didReceiveMeasurements(controller, measurements);
}

void DisplayDeviceFactory::calibrationDidBegin(ZevrinDevice::DeviceController* controller)
{
    if (ZevrinDevice::IDeviceControllerListener* page = currentListener())
        page->calibrationDidBegin(controller);
}

void DisplayDeviceFactory::calibrationDidFinish(ZevrinDevice::DeviceController* controller, int flag, int code)
{
    if (ZevrinDevice::IDeviceControllerListener* page = currentListener())
        page->calibrationDidFinish(controller, flag, code);
}

void DisplayDeviceFactory::modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode)
{
    // A copy: the page may outlive the controller's string.
    const std::string copy = mode;
    if (ZevrinDevice::IDeviceControllerListener* page = currentListener())
        page->modeDidChange(controller, copy);
}

void DisplayDeviceFactory::calibrationStatusDidChange(ZevrinDevice::DeviceController* controller, int status)
{
    if (ZevrinDevice::IDeviceControllerListener* page = currentListener())
        page->calibrationStatusDidChange(controller, status);
}

void DisplayDeviceFactory::didFail(ZevrinDevice::DeviceController* controller, int code)
{
    if (ZevrinDevice::IDeviceControllerListener* page = currentListener())
        page->didFail(controller, code);
}

void DisplayDeviceFactory::attributesDidChange(
    ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&)
{
}

void DisplayDeviceFactory::deviceStateDidChange(ZevrinDevice::DeviceController*) { }

void DisplayDeviceFactory::measurementDidBegin(ZevrinDevice::DeviceController* controller, bool byHardware)
{
    if (auto* page = dynamic_cast<ZevrinDevice::SpectrelDeviceControllerListener*>(currentListener()))
        page->measurementDidBegin(controller, byHardware);
}

// Builds and keeps the full-screen pages of the display measuring run for the chosen display
// instrument, one page per variant, and stands in front of them as the listener of both display
// instruments' controllers: every call goes to the page handed out last. GUI thread only.
#ifndef VELQUOR_DISPLAYDEVICEFACTORY_H
#define VELQUOR_DISPLAYDEVICEFACTORY_H

#include <QList>
#include <QObject>
#include <QPointer>

#include <string>

#include "SpectrelDeviceController.h"

class BaseDeviceView;
class DeviceSettings;
class DisplayAmbientPageView;
class DisplayContrastClipTestView;
class DisplayDDCPageView;
class DisplayFlarePageView;
class DisplayInstructionPageView;
class DisplayMaxContrastPageView;
class DisplayMeasurePreCalBrightnessView;
class DisplayMeasurePreCalContrastView;
class DisplayMeasureQAPatchesView;
class DisplayMeasureTestPatchesView;
class DisplayModelFactory;
class DisplayProjectorAngleFinderPageView;
class DisplayWhitePointView;
class ScreenPatchesPainter;

class DisplayDeviceFactory : public QObject, public ZevrinDevice::SpectrelDeviceControllerListener {
    Q_OBJECT
public:
    // The model factory is not owned. Registers with both display instruments' controllers.
    explicit DisplayDeviceFactory(DisplayModelFactory* models, QObject* parent = nullptr);
    // Deletes every page it made and leaves both controllers.
    ~DisplayDeviceFactory() override;

    DisplayModelFactory* models() const { return m_models; }

    // The chosen instrument's kind, and its identifier when that instrument is attached.
    bool getCurrentDevice(int& kind, std::string& identifier);

    // Each getter gives the page for the chosen instrument, made once, and makes it the page the
    // instrument's calls go to; null (the current page unchanged) while that instrument is not
    // attached. Virtual, so that a run can be served other pages.
    virtual DisplayInstructionPageView* getInstructionPageView();
    virtual DisplayInstructionPageView* getDiffuserInstructionView();
    virtual BaseDeviceView* getUniformityPageView();
    virtual DisplayFlarePageView* getFlarePageView();
    virtual DisplayAmbientPageView* getAmbientPageView();
    virtual DisplayMeasureTestPatchesView* getMeasureTestPatchesView();
    virtual DisplayProjectorAngleFinderPageView* getProjectorAngleFinderView();
    virtual DisplayContrastClipTestView* getContrastClipTestView();
    virtual DisplayWhitePointView* getWhitePointView();
    virtual DisplayMeasurePreCalBrightnessView* getPreCalBrightnessView();
    virtual DisplayMeasurePreCalContrastView* getPreCalContrastView();
    virtual DisplayMeasureQAPatchesView* getMeasureQAPatchesView();
    // Null while no instrument is attached at all.
    virtual DisplayMaxContrastPageView* getMaxContrastPageView();
    // Hands the edition's display controller to the page's model; the instrument's calls then go to
    // that controller, not to the page.
    virtual DisplayDDCPageView* getDDCPageView();

    // The object the instrument's calls go to; null when none.
    QObject* currentPage() const { return m_currentObject; }
    // Late readings reach no page.
    void clearCurrentPage();
    const QList<ZevrinDevice::DeviceController*>& connectedControllers() const { return m_connected; }

public slots:
    void onDefaultDisplayDeviceChanged();

protected:
    // Deletes the pages that depend on the instrument kind's models and empties their slots.
    void releaseSharedPages();
    void setCurrentPage(QObject* page);

private:
    // The controllers' calls, forwarded to the current page.
    void stepDidChange(ZevrinDevice::DeviceController* controller, int step) override;
    void didReceiveMeasurements(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void calibrationDidBegin(ZevrinDevice::DeviceController* controller) override;
    void calibrationDidFinish(ZevrinDevice::DeviceController* controller, int flag, int code) override;
    void modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void calibrationStatusDidChange(ZevrinDevice::DeviceController* controller, int status) override;
    void didFail(ZevrinDevice::DeviceController* controller, int code) override;
    void attributesDidChange(
        ZevrinDevice::DeviceController* controller, const std::map<std::string, std::string>& changes) override;
    void deviceStateDidChange(ZevrinDevice::DeviceController* controller) override;
    void measurementDidBegin(ZevrinDevice::DeviceController* controller, bool byHardware) override;

    ZevrinDevice::IDeviceControllerListener* currentListener() const;
    // Makes the page current and, as a new listener hears it, tells it that its instrument is ready:
    // the page then begins the instrument's measuring sequence.
    void handOut(QObject* page, const std::string& identifier);

    // One slot per page variant; the factory owns every page in them.
    QPointer<DisplayInstructionPageView> m_lm3InstructionPage;
    QPointer<DisplayInstructionPageView> m_lm3DiffuserInstructionPage;
    QPointer<DisplayInstructionPageView> m_spectrelInstructionPage;
    QPointer<BaseDeviceView> m_lm3UniformityPage;
    QPointer<BaseDeviceView> m_spectrelUniformityPage;
    QPointer<DisplayContrastClipTestView> m_contrastClipTestPage;
    QPointer<DisplayWhitePointView> m_whitePointPage;
    QPointer<DisplayMaxContrastPageView> m_maxContrastPage;
    QPointer<DisplayMeasurePreCalContrastView> m_preCalContrastPage;
    QPointer<DisplayMeasureTestPatchesView> m_testPatchesPage;
    QPointer<DisplayFlarePageView> m_spectrelFlarePage;
    QPointer<DisplayFlarePageView> m_lm3FlarePage;
    QPointer<DisplayAmbientPageView> m_lm3AmbientPage;
    QPointer<DisplayAmbientPageView> m_spectrelAmbientPage;
    QPointer<DisplayMeasureTestPatchesView> m_lm3TestPatchesPage;
    QPointer<DisplayMeasureQAPatchesView> m_qaPatchesPage;
    QPointer<DisplayProjectorAngleFinderPageView> m_projectorAngleFinderPage;
    QPointer<DisplayProjectorAngleFinderPageView> m_lm3ProjectorAngleFinderPage;
    QPointer<DisplayMeasurePreCalBrightnessView> m_preCalBrightnessPage;
    QPointer<DisplayDDCPageView> m_ddcPage;

    QList<ZevrinDevice::DeviceController*> m_connected;
    DisplayModelFactory* m_models = nullptr;
    // Every page is built without a native container: the pages make their own painters.
    ScreenPatchesPainter* m_container = nullptr;
    QPointer<QObject> m_currentObject;
    ZevrinDevice::IDeviceControllerListener* m_currentListener = nullptr;
    DeviceSettings* m_settings = nullptr;
};

#endif

// The instrument controllers against the simulated instruments on the in-process hub: the three
// controllers made once for the run (as the registry does), listeners that record every call, a
// prompt service that records its boxes, and a fixture that plugs instruments in.
#ifndef ZEVRINDEVICESDK_INSTRUMENTCONTROLLERTESTSUPPORT_H
#define ZEVRINDEVICESDK_INSTRUMENTCONTROLLERTESTSUPPORT_H

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClientTestSupport.h"
#include "DeviceCenter.h"
#include "DeviceConstants.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatedFamilies.h"
#include "LM3DeviceController.h"
#include "PocketaDeviceController.h"
#include "PromptService.h"
#include "RailvoDeviceController.h"
#include "SheetraDeviceController.h"
#include "SpectrelDeviceController.h"

namespace ControllerTesting {

using Instruments::InstrumentClient;
using Instruments::SimCommand;
using Instruments::SimulatedInstrument;
using Instruments::SimValue;

inline QApplication* application()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "DeviceControllers_tests";
        static char* argv[] = { name, nullptr };
        new QApplication(argc, argv); // kept for the run
    }
    return qApp;
}

// The controllers live for the run, one per device name, made by the registry as in the program.
template <typename Controller> Controller& registered(const std::string& name)
{
    auto* controller = dynamic_cast<Controller*>(ZevrinDevice::DeviceController::controllerForDevice(name));
    if (!controller)
        throw std::logic_error("the registry made no controller for " + name);
    return *controller;
}

inline ZevrinDevice::SpectrelGen2DeviceController& spectrel()
{
    return registered<ZevrinDevice::SpectrelGen2DeviceController>("Spectrel");
}

inline ZevrinDevice::LM3DeviceController& lm3()
{
    return registered<ZevrinDevice::LM3DeviceController>("lm3");
}

inline ZevrinDevice::RailvoDeviceController& railvo()
{
    return registered<ZevrinDevice::RailvoDeviceController>("Railvo");
}

inline ZevrinDevice::SheetraDeviceController& sheetra()
{
    return registered<ZevrinDevice::SheetraDeviceController>("Sheetra");
}

// This edition's registry makes no entry-level controller; its tests make the one of the run.
inline ZevrinDevice::PocketaDeviceController& pocketa()
{
    static auto* controller = new ZevrinDevice::PocketaDeviceController;
    return *controller;
}

// Every call as one text: "step:1", "didFail:-1021", "calibrationDidFinish:1:0" …
template <typename Interface> class Recording : public Interface {
public:
    std::vector<std::string> calls;
    std::vector<std::vector<ZevrinDevice::Measurement>> measurements;
    std::vector<int> steps;

    void stepDidChange(ZevrinDevice::DeviceController*, int step) override
    {
        steps.push_back(step);
        calls.push_back("step:" + std::to_string(step));
    }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& received) override
    {
        measurements.push_back(received);
        calls.push_back("measurements:" + std::to_string(received.size()));
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { calls.push_back("calibrationDidBegin"); }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int flag, int code) override
    {
        calls.push_back("calibrationDidFinish:" + std::to_string(flag) + ":" + std::to_string(code));
    }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string& mode) override
    {
        calls.push_back("modeDidChange:" + mode);
    }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int status) override
    {
        calls.push_back("calibrationStatusDidChange:" + std::to_string(status));
    }
    void didFail(ZevrinDevice::DeviceController*, int code) override
    {
        calls.push_back("didFail:" + std::to_string(code));
    }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override
    {
        calls.push_back("attributesDidChange");
    }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }

    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    // Position of the first such call; calls.size() when absent.
    size_t indexOf(const std::string& call) const
    {
        return size_t(std::find(calls.begin(), calls.end(), call) - calls.begin());
    }
    void clear()
    {
        calls.clear();
        measurements.clear();
        steps.clear();
    }
};

using PlainListener = Recording<ZevrinDevice::IDeviceControllerListener>;

// While it lives the simulated instruments' late answers (a scan's further rows) are due at once:
// they stay with the instrument until its next tick or command, and then leave together.
class AnswersDueAtOnce {
public:
    AnswersDueAtOnce()
        : m_pacing(qgetenv("VELQUOR_PACING"))
        , m_had(qEnvironmentVariableIsSet("VELQUOR_PACING"))
    {
        qputenv("VELQUOR_PACING", "0");
    }
    ~AnswersDueAtOnce()
    {
        if (m_had)
            qputenv("VELQUOR_PACING", m_pacing);
        else
            qunsetenv("VELQUOR_PACING");
    }
    AnswersDueAtOnce(const AnswersDueAtOnce&) = delete;
    AnswersDueAtOnce& operator=(const AnswersDueAtOnce&) = delete;

private:
    QByteArray m_pacing;
    bool m_had;
};

class SpectrelListener : public Recording<ZevrinDevice::SpectrelDeviceControllerListener> {
public:
    void measurementDidBegin(ZevrinDevice::DeviceController*, bool byHardware) override
    {
        calls.push_back(std::string("measurementDidBegin:") + (byHardware ? "1" : "0"));
    }
};

class PocketaListener : public Recording<ZevrinDevice::PocketaDeviceControllerListener> {
public:
    void measurementDidBegin(ZevrinDevice::DeviceController*, bool byHardware) override
    {
        calls.push_back(std::string("measurementDidBegin:") + (byHardware ? "1" : "0"));
    }
};

class SheetraListener : public Recording<ZevrinDevice::SheetraDeviceControllerListener> {
public:
    void prescanDidFinish(ZevrinDevice::DeviceController*) override { calls.push_back("prescanDidFinish"); }
};

class LM3Listener : public Recording<ZevrinDevice::LM3DeviceControllerListener> {
public:
    std::vector<std::vector<std::string>> calibrationLists;
    void calibrationsDidArrive(ZevrinDevice::DeviceController*, const std::vector<std::string>& keys) override
    {
        calibrationLists.push_back(keys);
        calls.push_back("calibrationsDidArrive");
    }
    void deviceDidDisconnect() override { calls.push_back("deviceDidDisconnect"); }
};

struct ShownBox {
    QMessageBox::Icon icon;
    QString title;
    QString text; // a box of the program's own: its text and its informative text
    QImage picture; // the picture a box of the program's own shows for an icon
    QMessageBox::StandardButtons buttons;
};

// Records every box, the program's own message boxes too, and answers OK.
class RecordingPrompts : public PromptService {
public:
    RecordingPrompts() { PromptService::setInstance(this); }
    ~RecordingPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) override
    {
        boxes.append({ icon, title, text, QImage(), buttons });
        return QMessageBox::Ok;
    }
    int exec(QDialog& dialog) override
    {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box)
            return QDialog::Rejected;
        boxes.append({ box->icon(), box->windowTitle(), box->text() + box->informativeText(),
            box->iconPixmap().toImage(), box->standardButtons() });
        return QMessageBox::Ok;
    }
    QList<ShownBox> boxes;
};

// A display showing white at 120 cd/m2 and a CMYK chart of five patches in one row.
inline Instruments::Scene testScene()
{
    Instruments::Scene scene;
    Instruments::SceneDisplay& display = scene.displayForUpdate(0);
    display.profilePath = VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc";
    display.luminance = 120;
    display.shown = { 1, 1, 1 };
    scene.printerProfiles["CMYK"] = VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc";
    Instruments::SceneChart chart;
    chart.name = "chart";
    chart.colorSpace = "CMYK";
    for (int column = 0; column < 5; ++column)
        chart.patches.push_back({ 1, 0, column, { column * 25.0, 0, 0, 0 } });
    scene.placeChart(chart);
    return scene;
}

// Every argument but the device name, in order: "Measure ChartTopLeftX=0.000000 …".
inline std::string describeAll(const SimCommand& command)
{
    std::string text = command.name;
    for (const auto& [key, value] : command.arguments)
        if (key != "Device")
            text += " " + key + "=" + value;
    return text;
}

// "SetAttribute key=value" for a configuration command, else the command's name.
inline std::string describe(const SimCommand& command)
{
    const std::string* key = command.argument("key");
    const std::string* value = command.argument("value");
    if (command.name == "SetAttribute" && key && value)
        return "SetAttribute " + *key + "=" + *value;
    return command.name;
}

inline std::vector<std::string> describe(const std::vector<SimCommand>& commands)
{
    std::vector<std::string> out;
    for (const SimCommand& command : commands)
        out.push_back(describe(command));
    return out;
}

class ControllerTest : public ClientTest {
protected:
    // The controllers, and the framework's constant strings their first exchange makes, exist
    // before any test counts the framework's objects.
    static void SetUpTestSuite()
    {
        application();
        spectrel();
        pocketa();
        lm3();
        railvo();
        sheetra();
        RecordingPrompts prompts;
        for (const char* name : { "Spectrel", "Pocketa", "lm3", "Railvo", "Sheetra" }) {
            const std::string path = std::string("/warm/") + name;
            auto client = InstrumentClient::create(name, path);
            client->instrument().useScene(testScene());
            client->instrument().plug();
            pump();
            // Each controller keeps the receipt of its last command: one of each is there from now on.
            const std::string family = name;
            if (family == "Spectrel")
                spectrel().changeMode("SingleReflectance");
            else if (family == "Pocketa")
                pocketa().changeMode("SingleReflectance");
            else if (family == "Railvo")
                railvo().setChartLayout(1, 1, false, 0, 0);
            else if (family == "Sheetra")
                sheetra().prescan();
            else {
                lm3().requestCalibrations();
                pump();
                lm3().measure();
            }
            pump();
            client.reset();
            pump();
        }
        for (ZevrinDevice::DeviceController* controller : std::initializer_list<ZevrinDevice::DeviceController*> {
                 &spectrel(), &pocketa(), &lm3(), &railvo(), &sheetra() })
            controller->setCurrentStep(0, false);
    }

    void TearDown() override
    {
        for (ZevrinDevice::DeviceController* controller : std::initializer_list<ZevrinDevice::DeviceController*> {
                 &spectrel(), &pocketa(), &lm3(), &railvo(), &sheetra() })
            for (ZevrinDevice::IDeviceControllerListener* listener : m_listeners)
                controller->removeListener(listener);
        m_clients.clear();
        ClientTest::TearDown();
    }

    void listen(ZevrinDevice::DeviceController& controller, ZevrinDevice::IDeviceControllerListener& listener)
    {
        m_listeners.push_back(&listener);
        controller.addListener(&listener);
    }

    // An instrument on the bus, not yet plugged in; the maker's family unless given.
    SimulatedInstrument& instrument(const std::string& name, const std::string& path,
        const InstrumentClient::Maker& maker = InstrumentClient::Maker())
    {
        if (maker)
            m_clients.push_back(std::make_unique<InstrumentClient>(path, maker));
        else
            m_clients.push_back(InstrumentClient::create(name, path));
        SimulatedInstrument& made = m_clients.back()->instrument();
        made.useScene(testScene());
        if (name != "lm3") {
            Instruments::SensorPlacement onChart;
            onChart.target = Instruments::SensorPlacement::Target::Patch;
            made.placeSensor(onChart);
        }
        return made;
    }

    void unplugAll()
    {
        for (auto& client : m_clients)
            client->instrument().unplug();
        pump();
    }

    std::vector<std::unique_ptr<InstrumentClient>> m_clients;
    std::vector<ZevrinDevice::IDeviceControllerListener*> m_listeners;
};

} // namespace ControllerTesting

#endif

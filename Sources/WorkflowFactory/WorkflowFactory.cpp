#include "WorkflowFactory.h"

#include "AdvancedEditorWorkflow.h"
#include "AppleDisplayController.h"
#include "ColorToolsLogger.h"
#include "Customization.h"
#include "Cxf3DisplayMeasurementFile.h"
#include "DisplayController.h"
#include "DisplayControllerThread.h"
#include "DisplayMeasurementModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplaySelector.h"
#include "DisplayWorkflow.h"
#include "LinkProfileWorkflow.h"
#include "LoadCalibrationWorkflow.h"
#include "MeasureReferenceChartWorkflow.h"
#include "MeasurementFileReaders.h"
#include "MeasurementViews.h"
#include "MeridelDisplayController.h"
#include "OrdvaneDisplayWorkflow.h"
#include "ReferenceQASettingsModel.h"
#include "ScannerProfileWorkflow.h"
#include "SimulatedDisplayLink.h"
#include "Utilities.h"
#include "WorkflowFiles.h"
#include "WorkspaceHooksInstall.h"

WorkFlow* makeWorkflowOfClass(WorkflowClass kind, eWorkflowType type)
{
    switch (kind) {
    case WorkflowClass::Display:
        return new DisplayWorkflow(type);
    case WorkflowClass::OrdvaneDisplay:
        return new OrdvaneDisplayWorkflow(type);
    case WorkflowClass::ScannerProfile:
        return new ScannerProfileWorkflow(type);
    case WorkflowClass::MeasurePrintChart:
        return new MeasurePrintChartWorkflow(type);
    case WorkflowClass::MeasureReferenceChart:
        return new MeasureReferenceChartWorkflow(type);
    case WorkflowClass::LinkProfile:
        return new LinkProfileWorkflow(type);
    case WorkflowClass::LoadCalibration:
        return new LoadCalibrationWorkflow(type);
    case WorkflowClass::AdvancedEditor:
        return new AdvancedEditorWorkflow(type);
    case WorkflowClass::Plain:
        break;
    }
    return new WorkFlow(type);
}

void installWorkflowFactory()
{
    EditionHooks& hooks = Customization::hooks();
    hooks.makeWorkflow = &makeWorkflowOfClass;
    hooks.workflowType = &WorkFlow::workflowType;
}

BaseDisplayController* makeDisplayControllerOfKind(
    DisplayControllerKind kind, PreCalBaseModel* preCalibration, const std::string& instrument)
{
    // The display profiling options are not built yet; the controllers take them when they are.
    switch (kind) {
    case DisplayControllerKind::Library:
        return new DisplayController(nullptr, instrument);
    case DisplayControllerKind::Apple:
        return new AppleDisplayController(nullptr, preCalibration, instrument);
    case DisplayControllerKind::Meridel:
        break;
    }
    return new MeridelDisplayController(nullptr, instrument);
}

void installDisplayMeasurementFiles()
{
    // Stream 1 of the program-wide logger: the display stream.
    DisplayMeasurementFileAccess access;
    access.save = [](const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record, const QString& path) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        return file.saveDisplayMeasurements(options, record, path, true);
    };
    access.load = [](const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        return file.loadDisplayMeasurements(path, options, record, 19);
    };
    access.loadFromProfile
        = [](const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record) {
              Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
              return file.loadFromProfile(path, options, record, 19);
          };
    access.saveWorkflow = [](const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record,
                              const QMap<QString, QString>& attributes, const QString& path) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        return file.saveDisplayMeasurements(options, record, attributes, path, true);
    };
    access.loadWorkflow = [](const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record,
                              QMap<QString, QString>& attributes) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        return file.loadDisplayMeasurements(path, options, record, attributes, 39);
    };
    access.toCxfString = [](DisplayMeasurementInfo& record, ZVProfileDisplayParamsRef params, QString& text) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        return file.toCxfString(record, params, text, true);
    };
    DisplayMeasurementModel::setFileAccess(access);
}

void installEditionHooks()
{
    installWorkflowFactory();
    installWorkflowFileHandler();
    installWorkspaceHooks();
    installMeasurementFileReaders();
    installMeasurementViews();
    installReferenceQAChartSource();
    installDisplayMeasurementFiles();
    EditionHooks& hooks = Customization::hooks();
    hooks.languageCode = &Utilities::languageCode;
    hooks.connectedDisplays = [] { return DisplaySelector::getInstance()->getDisplays(); };
    hooks.selectedDisplayIndex = [] { return DisplaySelector::getInstance()->currentIndex; };
    hooks.makeDisplayController = &makeDisplayControllerOfKind;
    hooks.deleteDisplayController = [](BaseDisplayController* controller) { delete controller; };
    hooks.selectedDisplayId = [] { return DisplayProfileOptionsInfo::getInstance()->displayId(); };
    hooks.selectedDisplayIsApple = [] { return DisplayProfileOptionsInfo::getInstance()->isAppleDisplay; };
    hooks.selectedDisplaySerialNumber = [] { return DisplayProfileOptionsInfo::getInstance()->displaySerialNumber; };
    hooks.probeDisplay = [](BaseDisplayController* controller, int& resultCode) {
        // The simulated monitor has no monitor link of its own: the scene stands in for it.
        if (simulatedDisplayLinks())
            return probeSimulatedDisplay(DisplayProfileOptionsInfo::getInstance()->displayId(), resultCode);
        const bool opened = controller->setCurrentDisplay(resultCode);
        controller->closeCurrentDisplay();
        return opened;
    };
    hooks.makeFirmwareCheckThread = []() -> QThread* { return new FirmwareVersionThread; };
    hooks.setFirmwareCheckController = [](QThread* thread, BaseDisplayController* controller) {
        if (auto* check = qobject_cast<DisplayControllerThread*>(thread))
            check->controller = controller;
    };
}

// What the edition object reaches above its own library: the classes it creates and the state it
// reads live in higher targets, which install these hooks at start-up (tests install their own).
// An empty hook means "not available": the caller logs an error line and takes the "none" answer.
#ifndef VELQUOR_EDITIONHOOKS_H
#define VELQUOR_EDITIONHOOKS_H

#include <QList>
#include <QString>

#include <functional>
#include <string>

#include "WorkflowTypes.h"

class BaseDisplayController;
class PreCalBaseModel;
class QObject;
class QThread;
class WorkFlow;
struct DisplayEntry;

// The workflow classes the edition chooses between.
enum class WorkflowClass {
    Plain,
    Display,
    OrdvaneDisplay,
    ScannerProfile,
    MeasurePrintChart,
    MeasureReferenceChart,
    LinkProfile,
    LoadCalibration,
    AdvancedEditor
};

// The monitor-control routes: the monitor calibration library, the Apple brightness route and
// the DDC route.
enum class DisplayControllerKind { Library, Apple, Meridel };

struct EditionHooks {
    // A new workflow of the class, constructed with the type; owned by the caller.
    std::function<WorkFlow*(WorkflowClass, eWorkflowType)> makeWorkflow;
    // The type of the most recently constructed workflow object.
    std::function<eWorkflowType()> workflowType;
    // A new controller of the route for the display profiling options and the instrument.
    std::function<BaseDisplayController*(DisplayControllerKind, PreCalBaseModel*, const std::string& instrument)>
        makeDisplayController;
    // Deletes a controller made by makeDisplayController.
    std::function<void(BaseDisplayController*)> deleteDisplayController;
    // The display selector: its connected displays and its selection index.
    std::function<QList<DisplayEntry>()> connectedDisplays;
    std::function<int()> selectedDisplayIndex;
    // The display profiling options (created when missing): the selected display's id, its Apple
    // flag and its serial number.
    std::function<int()> selectedDisplayId;
    std::function<bool()> selectedDisplayIsApple;
    std::function<QString()> selectedDisplaySerialNumber;
    // Opens the selected display on the controller (writing the connection result code) and
    // closes it again; the open's result.
    std::function<bool(BaseDisplayController*, int& resultCode)> probeDisplay;
    // The calibration library's desired and achieved luminance; false when it has none.
    std::function<bool(double& desired, double& achieved)> calibrationLuminances;
    // The help language code of the user's locale.
    std::function<QString()> languageCode;
    // The firmware check: a new thread emitting sgConnectFinished(bool), owned by the caller, and
    // the controller it shall use.
    std::function<QThread*()> makeFirmwareCheckThread;
    std::function<void(QThread*, BaseDisplayController*)> setFirmwareCheckController;
};

#endif

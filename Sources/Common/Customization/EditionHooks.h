// What the edition object reaches above its own library: the classes it creates and the state it
// reads live in higher targets, which install these hooks at start-up (tests install their own).
// An empty hook means "not available": the caller logs an error line and takes the "none" answer.
#ifndef VELQUOR_EDITIONHOOKS_H
#define VELQUOR_EDITIONHOOKS_H

#include <QString>

#include <functional>

#include "WorkflowTypes.h"

class WorkFlow;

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

struct EditionHooks {
    // A new workflow of the class, constructed with the type; owned by the caller.
    std::function<WorkFlow*(WorkflowClass, eWorkflowType)> makeWorkflow;
    // The type of the most recently constructed workflow object.
    std::function<eWorkflowType()> workflowType;
};

#endif

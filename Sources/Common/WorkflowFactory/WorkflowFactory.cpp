/*
 * Creates the workflow object that belongs to a workflow class and puts this maker, with the
 * lookup of the workflow type, into the edition's hooks, through which workflows are then made.
 */
#include "WorkflowFactory.h"

#include "AdvancedEditorWorkflow.h"
#include "Customization.h"
#include "DisplayWorkflow.h"
#include "LinkProfileWorkflow.h"
#include "LoadCalibrationWorkflow.h"
#include "MeasureReferenceChartWorkflow.h"
#include "OrdvaneDisplayWorkflow.h"
#include "ScannerProfileWorkflow.h"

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
        // Plain has no class of its own and gets the base WorkFlow, as would a value outside the
        // enumeration. A new class needs a case here, or it ends up as a base WorkFlow too.
        break;
    }
    return new WorkFlow(type);
}

void installWorkflowFactory()
{
    // Must stay a reference, as a copy would leave the shared hooks unset. Calling this again just
    // assigns the same two functions.
    EditionHooks& hooks = Customization::hooks();
    hooks.makeWorkflow = &makeWorkflowOfClass;
    hooks.workflowType = &WorkFlow::workflowType;
}

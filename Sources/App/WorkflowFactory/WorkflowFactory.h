// Puts the workflow classes at the edition object's disposal: start-up calls this once, before
// the first workflow is created.
#ifndef VELQUOR_WORKFLOWFACTORY_H
#define VELQUOR_WORKFLOWFACTORY_H

#include "EditionHooks.h"

#include <string>

// The workflow classes and the workflow type only.
void installWorkflowFactory();
// Every hook whose implementation exists in the program (start-up calls this one).
void installEditionHooks();
// The display measurement files the display Measurement step saves and loads.
void installDisplayMeasurementFiles();
// The CxF3 writer of the display QA reference step's "Save".
void installDisplayQAReferenceWriter();
// The printer workflow files of CreateProfileWorkflowModel.
void installPrinterWorkflowFiles();
// The CxF3 files of the measure-chart and measure-reference-chart workflows.
void installMeasureChartFiles();
// The reader of the printer-QA reference measurements.
void installReferenceMeasurementReader();
// The spectrophotometer's illuminant measurement page of the printer Lighting step.
void installIlluminantMeasurementPage();
// What the installed factory makes: a new workflow of the class with the type.
WorkFlow* makeWorkflowOfClass(WorkflowClass kind, eWorkflowType type);
// What the installed controller factory makes.
BaseDisplayController* makeDisplayControllerOfKind(
    DisplayControllerKind kind, PreCalBaseModel* preCalibration, const std::string& instrument);

#endif

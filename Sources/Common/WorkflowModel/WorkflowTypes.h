// The kinds of workflow the program runs and the steps within them. Plain enums with fixed values:
// workflow files, settings and signal signatures use them.
#ifndef VELQUOR_WORKFLOWTYPES_H
#define VELQUOR_WORKFLOWTYPES_H

// The numbers are the keys of the name table in WorkflowModel.cpp, and the current type is held as
// a plain int and cast back to this enum. Renumbering a value without the table would attach it to
// another name.
enum eWorkflowType : int {
    eWorkflowUnknown = 0,
    eWorkflowDisplayProfile = 1,
    eWorkflowProjectorProfile = 2,
    // This type and the next have no entry in the name table: workflowTypeName gives an empty
    // string for 3, and looking that up returns 0, not 3.
    eWorkflowDisplayProfileEasy = 3,
    eWorkflowProjectorProfileEasy = 4,
    eWorkflowPrinterProfileEasy = 5,
    eWorkflowPrinterProfilePro = 6,
    eWorkflowPrinterProfileOptimization = 7,
    eWorkflowPrinterProfileOBC = 8,
    eWorkflowPrinterProfileLinearization = 9,
    eWorkflowDisplayQA = 10,
    eWorkflowDisplayUniformity = 11,
    eWorkflowProjectorQA = 12,
    eWorkflowPrinterQA = 13,
    eWorkflowMosaixProof = 14,
    eWorkflowDataAnalysis = 15,
    eWorkflowScannerProfile = 16,
    eWorkflowScannerProfileEasy = 17,
    eWorkflowMeasureChart = 18,
    eWorkflowMeasureReferenceChart = 19,
    eWorkflowDeviceLinkProfile = 20,
    eWorkflowPrinterCalibration = 21,
    eWorkflowPrinterOther = 22,
    eWorkflowPrinterProfileTwoStep = 23,
    eWorkflowProfileManagement = 24,
    eWorkflowLighting = 25,
    eWorkflowPatchSetEditor = 26,
    eWorkflowLoadCalibration = 27,
    eWorkflowAdvancedEditor = 28
};

// The numbering has gaps, for instance at 1, 23, 32 and 33, so a loop over the range would meet
// values that are no step. A new step needs an entry in stepNames() as well if it is to have a
// name.
enum eWorkflowStep : int {
    eStepUnknown = 0,
    eStepLandingsPage = 2,
    eStepVelquorSettings = 3,
    eStepMosaix = 4,
    eStepEasyModePrinterSelect = 5,
    eStepPatchSet = 6,
    eStepTestChart = 7,
    eStepMeasurement = 8,
    eStepPrinterQAReference = 9,
    eStepLinearization = 10,
    eStepOBC = 11,
    eStepLightingParameters = 12,
    eStepProfileSettings = 13,
    eStepIccProfile = 14,
    eStepQAReport = 15,
    eStepDisplayProfileOptions = 16,
    eStepDisplayProfileSettings = 17,
    eStepMonitorPatchSet = 18,
    eStepDisplayMeasurement = 19,
    eStepIccDisplayProfile = 20,
    // Named like its display counterpart: 21 becomes "DisplayProfileOptions", which reads back as
    // 16. The same holds for 22, 24 and 25, which read back as 17, 19 and 20.
    eStepProjectorProfileOptions = 21,
    eStepProjectorProfileSettings = 22,
    eStepProjectorMeasurement = 24,
    eStepIccProjectorProfile = 25,
    eStepDisplayQAReference = 26,
    eStepDisplayQAMeasurement = 27,
    eStepTrending = 28,
    eStepDisplayUniformity = 29,
    eStepDisplayUniformityMeasurement = 30,
    eStepDisplayUniformityResults = 31,
    // Steps 34 and 35 share their names with 26 and 27, and those lower numbers are what the names
    // read back as.
    eStepProjectorQAReference = 34,
    eStepProjectorQAMeasurement = 35,
    eStepDataSetA = 36,
    eStepDataSetB = 37,
    eStepComparison = 38,
    // Has no name in the table, as is the case for step 58, so workflowStepName returns an empty
    // string.
    eStepProfileManagement = 41,
    eStepDeviceLinkProfile = 42,
    eStepDeviceLinkProfileSettings = 43,
    eStepSelectDestinationProfile = 44,
    eStepSelectSourceProfile = 45,
    eStepDisplayProfileLink = 46,
    eStepRgbPrinterProfileLink = 47,
    eStepCmykPrinterProfileLink = 48,
    eStepScannerLoadTarget = 53,
    eStepScannerReference = 54,
    eStepScannerTarget = 55,
    eStepIccScannerProfile = 56,
    eStepDefineChart = 57,
    eStepPatchSetEditor = 58
};

// The Load Workflow and Save Workflow buttons of the main window's navigation bar.
enum eWorkflowButton : int { eLoadWorkflowButton = 1, eSaveWorkflowButton = 2 };

// The control wedges of printer QA, keyed as controlWedgeNames(); -1 while none is chosen.
enum ControlWedgeType : int { eNoControlWedge = -1 };

#endif

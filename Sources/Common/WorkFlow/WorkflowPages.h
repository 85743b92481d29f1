// The main window's pages and models that the workflow objects reach: filled by the main window
// as it builds its pages, null until then (a null entry: that page has not been made).
#ifndef VELQUOR_WORKFLOWPAGES_H
#define VELQUOR_WORKFLOWPAGES_H

#include <QSet>

class DataAnalysisModel;
class DefinePatchChartView;
class QObject;
class IccProfileModel;
class LightingParametersModel;
class MeasurementModel;
class OBCParametersModel;
class PatchSetModel;
class ReferenceQASettingsModel;
class TestChartInfo;
class TestChartModel;
class WorkFlow;
class WorkflowModel;
class WorkflowView;

// The printer measurement page as the workflows see it: it wires its measurement view to the
// active workflow and back.
class WorkflowMeasurementPage {
public:
    virtual ~WorkflowMeasurementPage() = default;
    virtual void connectMeasurementView(WorkFlow* workflow) = 0;
    virtual void disconnectMeasurementView(WorkFlow* workflow) = 0;
};

// A profile page as the step panel sees it when a workflow is left: whether the page has what
// a profile needs, whether it made one, and starting the build.
class WorkflowProfilePage {
public:
    virtual ~WorkflowProfilePage() = default;
    virtual bool isDataComplete() const = 0;
    virtual bool isProfileCreated() const = 0;
    virtual void onCreateAndSaveProfile() = 0;
    // Asked last before the workflow is left without its profile: what the run left in its device
    // and the profile was to describe. False keeps the user in the workflow.
    virtual bool confirmLeaveDevice() { return true; }
};

struct WorkflowPages {
    // The main window's step panel and its one workflow model, set while the window lives.
    WorkflowView* workflowView = nullptr;
    WorkflowModel* workflowModel = nullptr;
    // The printer workflows' measurement model and the chart it holds.
    MeasurementModel* measurementModel = nullptr;
    TestChartInfo* measurementChart = nullptr;
    IccProfileModel* displayIccProfileModel = nullptr;
    IccProfileModel* printerIccProfileModel = nullptr;
    WorkflowMeasurementPage* printerMeasurementPage = nullptr;
    ReferenceQASettingsModel* referenceQASettingsModel = nullptr;
    TestChartModel* testChartModel = nullptr;
    PatchSetModel* patchSetModel = nullptr;
    LightingParametersModel* lightingParametersModel = nullptr;
    // The display and printer profile pages, asked before a workflow with an unbuilt profile is left.
    WorkflowProfilePage* displayProfilePage = nullptr;
    WorkflowProfilePage* printerProfilePage = nullptr;
    // The data-analysis page's model, which the reference loads update.
    DataAnalysisModel* dataAnalysisModel = nullptr;
    // The chart-measuring workflows' Define Chart page, and the main window whose import button
    // the reference-chart workflow answers.
    DefinePatchChartView* definePatchChartView = nullptr;
    QObject* mainWindow = nullptr;
    // The optical-brightener step's model, which the OBC files and the printer workflow file fill.
    OBCParametersModel* obcParametersModel = nullptr;

    static WorkflowPages& instance();
    // The reference chart of referenceQASettingsModel, which the printer workflows read for the
    // layers below them (installReferenceQAChartSource); null while either is missing.
    static TestChartInfo* referenceQAChart();
    using ReferenceChartSource = TestChartInfo* (*)(const ReferenceQASettingsModel*);
    static void setReferenceChartSource(ReferenceChartSource source);
    // The row numbers stored for a control wedge and subset (the printer QA model answers, for
    // the layers below it); an empty set, with one line, while no source is installed.
    using PatchIndexMaskSource = QSet<int> (*)(const ReferenceQASettingsModel*, int wedge, int subset);
    static void setPatchIndexMaskSource(PatchIndexMaskSource source);
    static QSet<int> patchIndexMask(int wedge, int subset);
    static bool hasPatchIndexMaskSource();
    // Every entry back to null, so a test starts afresh.
    static void resetForTests();
};

#endif

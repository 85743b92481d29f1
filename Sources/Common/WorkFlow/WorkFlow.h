// The workflow the user is running: the process-wide access point to it, the contract its
// subclasses fill, the measurement conditions of its two data sets (0 = A, the measurements;
// 1 = B, the reference or second data set) and the chart checks and message boxes pages share.
#ifndef VELQUOR_WORKFLOW_H
#define VELQUOR_WORKFLOW_H

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

#include "IlluminationModeList.h"
#include "Patch.h"
#include "WorkflowTypes.h"

class AdvancedEditorWorkflow;
class DisplayWorkflow;
class IccProfileModel;
class LinkProfileWorkflow;
class LoadCalibrationWorkflow;
class MeasurePrintChartWorkflow;
class MeasureReferenceChartWorkflow;
class MeasurementModel;
class QGraphicsScene;
class ResolveMismatchDialog;
class ScannerProfileWorkflow;
class TestChartInfo;

class WorkFlow : public QObject {
    Q_OBJECT
public:
    // Only the edition object constructs workflows.
    explicit WorkFlow(eWorkflowType type);
    ~WorkFlow() override;

    // The active workflow; throws Exception when there is none.
    static WorkFlow* getInstance();
    // Replaces the active workflow by a new one of the type; null when the edition made none.
    static WorkFlow* createInstance(eWorkflowType type);
    // A new workflow of the type, initialised but not active, for reading a file into while the
    // active one stays; null when the edition made none. Deleting it leaves the active workflow
    // and workflowType as they were; activate makes it the active one.
    static std::unique_ptr<WorkFlow> createCandidate(eWorkflowType type);
    // Disconnects and deletes the active workflow, then connects the candidate in its place.
    static WorkFlow* activate(std::unique_ptr<WorkFlow> candidate);
    // The active workflow's own running work ends, with what it keeps, before the program goes.
    static void finishActiveWork();
    // The active workflow as a subclass, or null; the link-profile, load-calibration,
    // advanced-editor and display getters log their failure.
    static MeasureReferenceChartWorkflow* getMeasureReferenceChartWorkflow();
    static MeasurePrintChartWorkflow* getMeasurePrintChartWorkflow();
    static ScannerProfileWorkflow* getScannerProfileWorkflow();
    static LinkProfileWorkflow* getLinkProfileWorkflow();
    static LoadCalibrationWorkflow* getLoadCalibrationWorkflow();
    static AdvancedEditorWorkflow* getAdvancedEditorWorkflow();
    static DisplayWorkflow* getDisplayWorkflow();
    // The type given to the most recently constructed workflow object (not the current type of
    // WorkflowModel, which pages keep in step themselves).
    static eWorkflowType workflowType();

    virtual void setActiveStep(eWorkflowStep step);
    virtual bool saveWorkflow(const QString& path, QMap<QString, QString> attributes);
    virtual bool addWorkflowAttributes(QMap<QString, QString>& attributes);
    virtual bool loadWorkflow(const QString& path, QMap<QString, QString>& attributes);
    // The file as File > Open read it from its one open; the path names it in sentences. The base
    // reads nothing of it.
    virtual bool loadWorkflow(const QString& path, const QByteArray& bytes, QMap<QString, QString>& attributes);
    // The sentence for the user of the last loadWorkflow that refused its file; empty when its
    // reader has none (its log line says why).
    virtual QString loadRefusal() const { return {}; }
    virtual bool applyWorkflowAttributes(QMap<QString, QString>& attributes);
    virtual MeasurementModel* getMeasurementModel();
    virtual IccProfileModel* getIccProfileModel();
    virtual void setUseLegacyTestChart(bool on);
    virtual void setMeasurementCondition(int dataSet, eIlluminationMode mode);
    // The illumination mode the workflow measures in; a locked call keeps the current one.
    void setIlluminationMode(bool locked, eIlluminationMode mode);
    eIlluminationMode illuminationMode() const { return m_illuminationMode; }
    virtual bool showBackNavigation(eWorkflowStep step);
    // Whether the Load button imports in the step; the same answers as showBackNavigation.
    virtual bool canImportInStep(eWorkflowStep step);
    virtual void drawPatchLayout(QGraphicsScene* scene, const QList<ZVCT::Patch>& patches, QRectF& bounds);
    virtual void setPrinterChoiceEnabled(bool on);
    virtual bool isPrinterChoiceEnabled();
    virtual QString helpTopic();
    virtual bool checkChart(TestChartInfo* chart);
    virtual bool isChartColorSpaceSupported(TestChartInfo* chart);
    virtual bool checkPatchSize(TestChartInfo* chart);
    virtual void initialize();
    // Ends what runs on its own (a profile build) as the workflow's own end would; nothing by default.
    virtual void finishRunningWork() { }
    virtual void connectViews();
    virtual void disconnectViews();

    void setMeasurementConditionList(int dataSet, const ZVCT::IlluminationModeList& modes);
    ZVCT::IlluminationModeList getMeasurementConditionList(int dataSet);
    eIlluminationMode measurementCondition(int dataSet);
    void removeMeasurementCondition(int dataSet);
    bool hasCommonMeasurementCondition() const;
    void setDefaultMeasurementCondition(int dataSet, eIlluminationMode mode);
    // Only selector 0 is used: the gate of the mismatch chooser.
    void setMismatchDialogEnabled(int selector, bool enabled);
    void clearMismatchWarning();

    // True, or Exception "Command canceled." after the user was told why.
    static bool checkChartColorSpace(TestChartInfo* chart);

    // Modal boxes through the prompt service: the application name as title, the active window
    // as parent, the arrow cursor while open.
    static void showCriticalMessage(const QString& text);
    static void showInformationMessage(const QString& text);
    static void showWarningMessage(const QString& text);
    static bool askQuestion(const QString& text);

    // Runs the filled mismatch chooser and gives its result (QDialog::Accepted or Rejected).
    using MismatchDialogRunner = std::function<int(ResolveMismatchDialog&)>;
    // Null puts back the run through the prompt service; tests choose positions and answer without
    // an event loop.
    static void setMismatchDialogRunner(MismatchDialogRunner runner);

    // Read and written by the condition widgets, the data-analysis model, the measurement models
    // and the loaders.
    QMap<int, ZVCT::IlluminationModeList> availableConditions;
    QMap<int, eIlluminationMode> selectedConditions;
    QMap<int, eIlluminationMode> defaultConditions;
    QString mismatchMessage;
    QString mismatchAdvice;
    QString mismatchWarning;
    QString labelA;
    QString conditionNameA;
    QString labelB;
    QString conditionNameB;
    bool changedByUser = false;
    bool mismatchDialogEnabled = true;
    bool mismatchDialogBlocked = false;
    bool printerChoiceEnabled = true;

signals:
    void sgUpdateIllumination(eIlluminationMode selected);

public slots:
    void onUnblockMconditionDialog();

protected:
    // What the typed getters ask: each workflow class answers for itself (and its subclasses).
    virtual MeasureReferenceChartWorkflow* asMeasureReferenceChartWorkflow() { return nullptr; }
    virtual MeasurePrintChartWorkflow* asMeasurePrintChartWorkflow() { return nullptr; }
    virtual DisplayWorkflow* asDisplayWorkflow() { return nullptr; }
    virtual AdvancedEditorWorkflow* asAdvancedEditorWorkflow() { return nullptr; }
    virtual LoadCalibrationWorkflow* asLoadCalibrationWorkflow() { return nullptr; }
    virtual ScannerProfileWorkflow* asScannerProfileWorkflow() { return nullptr; }
    virtual LinkProfileWorkflow* asLinkProfileWorkflow() { return nullptr; }

private:
    eIlluminationMode m_illuminationMode = eIlluminationMode(0);
    // A candidate that is never activated gives the workflow type back on deletion.
    bool m_candidate = false;
    eWorkflowType m_typeBeforeCandidate = eWorkflowUnknown;

    void buildMismatchTexts();
    void showMismatchDialog();
};

// Queued and spied signals carry the condition.
Q_DECLARE_METATYPE(eIlluminationMode)

#endif

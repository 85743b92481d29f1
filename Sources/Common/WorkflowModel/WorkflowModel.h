// The workflow files and the state nearly every page reads: the process-wide current workflow
// type and chart colour space, and the one object that saves and opens workflow files. All of it
// lives in the low WorkflowModel library, so the settings and the exchange readers link without
// the workflow framework; what saving and opening need above it comes through the installed
// WorkflowFileHandler (installWorkflowFileHandler, in WorkflowFiles).
#ifndef VELQUOR_WORKFLOWMODEL_H
#define VELQUOR_WORKFLOWMODEL_H

#include <QFile>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "WorkflowTypes.h"

class CreateProfileWorkflowModel;
class DisplayWorkflowModel;
class PrinterQAInfo;
class TestChartInfo;
// Declared in full with the printer option tables.
enum TestChartColorSpace : int;

class WorkflowModel;

// The side of WorkflowModel that needs the models and workflows above its library.
class WorkflowFileHandler {
public:
    virtual ~WorkflowFileHandler() = default;
    virtual QMap<QString, QString> toAttributeMap(const WorkflowModel& model) = 0;
    virtual void updateFromAttributeMap(WorkflowModel& model, const QMap<QString, QString>& attributes) = 0;
    virtual bool saveWorkflowFile(WorkflowModel& model, const QString& filePath) = 0;
    virtual void openWorkflowFile(WorkflowModel& model, const QString& filePath) = 0;
    virtual void printerQAFollowUp(WorkflowModel& model) = 0;
    // Runs the work under the wait cursor; false (logged) when it threw.
    virtual bool runGuarded(const std::function<void()>& work) = 0;
};

class WorkflowModel : public QObject {
    Q_OBJECT
public:
    // 0 until a workflow is chosen.
    static int getCurrentWorkflowType();
    // The chart colour-space index: -1 none, 0 RGB, 1 CMYK, 2 to 5 CMYK with 1 to 4 extra inks.
    static int getCurrentColorSpace();
    // Emits nothing; callers announce the change themselves.
    static void setCurrentWorkflowType(int type, int colorSpace);
    // Back to no workflow and no colour space, so a test starts afresh.
    static void resetForTests();
    // Not taken over; null removes it, and then the file members warn and fail.
    static void setFileHandler(WorkflowFileHandler* handler);

    // The three objects stay their owners'.
    WorkflowModel(PrinterQAInfo* qaInfo, DisplayWorkflowModel* displayModel, CreateProfileWorkflowModel* printerModel);
    ~WorkflowModel() override;

    eWorkflowStep getWorkflowStep() const;
    void setWorkflowStep(eWorkflowStep step);

    // Empty for a type or step without a name.
    static QString workflowTypeName(eWorkflowType type);
    static QString workflowStepName(eWorkflowStep step);
    // The reverse lookups; 0 for an unknown name, the lowest number for a shared one.
    static eWorkflowType workflowTypeFromName(const QString& name);
    static eWorkflowStep workflowStepFromName(const QString& name);
    // The rows and columns of a printer QA control wedge type.
    static void controlWedgeLayout(int wedgeType, int& rows, int& columns);

    QMap<QString, QString> toAttributeMap() const;
    // The sentence for the user after a failed save: the file and, where the system gave one, why.
    // Empty after a save that succeeded.
    QString saveFailure() const { return m_saveFailure; }
    // The sentence for the user after an open that failed before any reader saw the file: which file
    // and why. Empty otherwise (the readers have told the user themselves, or it opened).
    QString loadFailure() const { return m_loadFailure; }
    void emitWorkflowTypeChangedUpdateView();
    // Emits sgWorkflowLoaded; read, when given, is the file the open read, still open on it, which
    // a handler of the signal may take to keep a copy of what was read. It is closed after it.
    void emitWorkflowLoaded(bool success, std::unique_ptr<QFile> read = nullptr);
    // While sgWorkflowLoaded is emitted: the file the open read, once; null when none was handed on.
    std::unique_ptr<QFile> takeReadFile();
    // Asked before a file takes the place of the current workflow: false keeps the workflow and its
    // data as they are. Without one nothing is asked.
    void setLeaveCheck(std::function<bool()> check);

public slots:
    void onSaveWorkFlow(const QString& filePath);
    void onWorkflowDropped(const QString& filePath);
    void onLoadWorkFlow(const QString& filePath);
    void updateFromAttributeMap(QMap<QString, QString> attributes);

signals:
    void sgWorkFlowTypeChanged(eWorkflowType type, TestChartColorSpace colorSpace);
    void sgWorkFlowTypeChangedUpdateView(eWorkflowType type, TestChartColorSpace colorSpace);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgRebuildAssetView(eWorkflowType type);
    void sgRebuildWorkflowSelector(bool rebuild);
    void sgWorkflowSaved(bool success);
    void sgWorkflowLoaded(bool success);
    void sgJumpToWorkflowStep(eWorkflowStep step);
    void sgQAReferenceFileSelected(const TestChartInfo& chart);
    void sgReferenceFileSelected(const QString& fileName);
    void sgUpdatePageNumInfo(const QString& pages);
    void sgInitializePatches(bool initialize);
    void sgPrinterQAInfoChanged();
    void sgAnimateUpdate(eWorkflowStep step);
    void sgCheckForSaved();

private:
    friend class WorkflowFiles;

    bool saveWorkflowFile(const QString& filePath);
    void openWorkflowFile(const QString& filePath);
    void printerQAFollowUp();

    eWorkflowStep m_step = eStepUnknown;
    DisplayWorkflowModel* m_displayModel = nullptr;
    CreateProfileWorkflowModel* m_printerModel = nullptr;
    PrinterQAInfo* m_qaInfo = nullptr;
    std::function<bool()> m_leaveCheck;
    QString m_saveFailure;
    QString m_loadFailure;
    std::unique_ptr<QFile> m_readFile;
};

#endif

/*
 * Runs one profile build on a worker thread. A start method stores the inputs on the calling
 * thread and then starts the thread; run() picks the build by the kind given at construction and
 * ends by emitting the result and status. The fields are shared without a lock, so they must not
 * be changed while a build is running. Objects held by plain pointer are not owned here and must
 * outlive the build.
 */
#include "CreateProfileThread.h"

#include "DisplayProfileWrapper.h"
#include "KaleonSDKWrapper.h"
#include "LinkProfileWorkflow.h"
#include "ScannerProfileWorkflow.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

CreateProfileThread::CreateProfileThread(int kind, QObject* parent)
    : ProfileBuildThread(parent)
    , m_kind(kind)
{
}

// Waits for run() to return, because it still reads the members that are destroyed next.
CreateProfileThread::~CreateProfileThread()
{
    wait();
}

// The patches and the profile path are copied here, so later changes to the chart's list do not
// reach them. The chart, settings and lighting are kept as pointers and read by the worker.
void CreateProfileThread::startPrinterProfileCreation(
    TestChartInfo* chart, ProfileSettingsInfo* settings, LightingInfo* lighting, const QString& outputPath)
{
    m_chart = chart;
    if (chart) {
        m_patches = chart->patches();
        m_optimizeProfilePath = chart->optimizeProfile();
    }
    m_lighting = lighting;
    m_settings = settings;
    m_outputPath = outputPath;
    start(QThread::InheritPriority);
}

// Unlike the printer start, this takes no copy of the patches; the build reads them through the
// chart.
void CreateProfileThread::startOBCProfileCreation(TestChartInfo* chart, ProfileSettingsInfo* settings,
    LightingInfo* lighting, OBCInfo* obc, const QString& outputPath)
{
    m_chart = chart;
    m_settings = settings;
    m_lighting = lighting;
    m_obc = obc;
    m_outputPath = outputPath;
    start(QThread::InheritPriority);
}

void CreateProfileThread::startProfileCreation(
    ZVDisplayProfileObjectRef builder, const QString& cxfText, const QString& outputPath, bool alreadyBuilt)
{
    m_displayBuilder = builder;
    m_cxfText = cxfText;
    m_outputPath = outputPath;
    m_buildFirst = !alreadyBuilt;
    start(QThread::InheritPriority);
}

void CreateProfileThread::startScannerProfileCreation(const QString& outputPath)
{
    m_outputPath = outputPath;
    // Taken here, on the starting thread; the workflow waits for this build before it goes.
    m_scanner = WorkFlow::getScannerProfileWorkflow();
    start(QThread::InheritPriority);
}

void CreateProfileThread::startLinkProfileCreation(const QString& outputPath)
{
    m_outputPath = outputPath;
    // Taken here, on the starting thread: the worker builds from this copy, never from the live
    // workflow the pages keep changing.
    m_linkInputs.reset();
    m_link = WorkFlow::getLinkProfileWorkflow();
    // Without a workflow the inputs stay empty after the reset above, and run() reports a failed
    // build instead of using an earlier copy.
    if (m_link) {
        m_link->setTemporaryProfilePath(outputPath);
        m_linkInputs = m_link->buildInputs();
    }
    start(QThread::InheritPriority);
}

namespace {

// The condition of data set 1 of the current workflow, -1 without one. An exception must not
// leave run(): it would end the program.
int dataSetOneCondition()
{
    try {
        WorkFlow* workflow = WorkFlow::getInstance();
        // A workflow without an entry 1 gives the number of eIlluminationUnknown; the literal -1
        // stands for no workflow or an exception.
        return workflow ? int(workflow->selectedConditions.value(1, eIlluminationUnknown)) : -1;
    } catch (...) {
        return -1;
    }
}

} // namespace

void CreateProfileThread::run()
{
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    setLastError(QString());
    KLStatus status = KL_SUCCESS;
    bool result = true;
    // Tested before each dereference below, so a missing input ends as a false result and not as a
    // null access.
    const bool printerInputs = m_chart && m_settings && m_lighting;
    switch (m_kind) {
    case 1:
    case 2:
    case 3:
    case 4: {
        // A builder that is already built goes straight to saving; a failed build skips the save.
        result = !m_buildFirst || DisplayProfileWrapper::buildProfile(m_displayBuilder);
        QString why;
        if (result && !DisplayProfileWrapper::saveProfile(m_displayBuilder, m_cxfText, m_outputPath, &why)) {
            result = false;
            if (!why.isEmpty())
                setLastError(tr("The profile could not be written: %1.").arg(why));
        }
        // A display build reports success as its status even when it fails, so receivers must look
        // at the result.
        status = KL_SUCCESS;
        break;
    }
    case 5:
    case 6:
        result = printerInputs
            && engine->createPrinterProfile(
                QString(m_outputPath), *m_settings, *m_lighting, *m_chart, QList<ZVCT::Patch>(m_patches), status);
        break;
    case 7: {
        const int condition = dataSetOneCondition();
        m_optimizationText.clear();
        result = m_chart && m_settings
            && engine->optimizePrinterProfile(m_outputPath, m_optimizeProfilePath, *m_settings, *m_chart,
                QList<ZVCT::Patch>(m_patches), m_optimizationText, condition, WorkflowModel::getCurrentWorkflowType(),
                status);
        // Of the builds only the optimisation words its failures for the user.
        setLastError(m_optimizationText);
        break;
    }
    case 8:
        result = printerInputs && m_obc
            && engine->createOBCPrinterProfile(
                QString(m_outputPath), *m_chart, *m_settings, *m_lighting, *m_obc, status);
        break;
    case 16:
    case 17: {
        // The workflow reports through an int, which is copied into the engine's status type
        // afterwards.
        int scannerStatus = KL_SUCCESS;
        result = m_scanner && m_scanner->createInputProfile(m_outputPath, scannerStatus);
        status = scannerStatus;
        break;
    }
    case 20: {
        int linkStatus = KL_SUCCESS;
        result = m_link && m_linkInputs && m_link->createDeviceLinkProfile(linkStatus, *m_linkInputs, m_outputPath);
        status = linkStatus;
        break;
    }
    default:
        break;
    }
    // Emitted on the worker thread; with Qt's automatic connections a receiver living in another
    // thread gets it through its event loop.
    emit sgProfilingThreadFinished(result, status);
}

// What the asset-file tests set up around each test: the colour tools stream attached to the
// test's lines, its prompts, a plain edition, the wrapper's group names (made once, before any
// handle count), an active workflow of one type with the calibration question accepted; and the
// tearing down in reverse, with the engine's live-handle count checked against the test's own.
#pragma once

#include <gtest/gtest.h>

#include "ColorToolsLogger.h"
#include "Customization.h"
#include "Cxf3PatchSetFile.h"
#include "CxfWrapper.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "LogStream.h"
#include "PromptService.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

class PlainEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new WorkFlow(type); }
};

namespace AssetFileTestSession {

// Returns the colour tools stream the lines are attached to.
inline LogStream* begin(ILogMessageObserver& lines, PromptService& prompts)
{
    ZVCT::ColorToolsLogger::getInstance();
    LogStream* log = ZVCT::ColorToolsLogger::getStream(0);
    log->attach(&lines);
    PromptService::setInstance(&prompts);
    Customization::setInstanceForTests(new PlainEdition);
    WorkflowModel::resetForTests();
    for (ZVUniStringRef group : { CxfWrapper::targetGroup(), CxfWrapper::measurementGroup(),
             CxfWrapper::uvMeasurementGroup(), CxfWrapper::visMeasurementGroup() })
        EXPECT_TRUE(group);
    return log;
}

// The active workflow of type in colour space 1; the calibration question is accepted as offered.
inline bool startWorkflow(eWorkflowType type)
{
    if (!WorkFlow::createInstance(type))
        return false;
    WorkflowModel::setCurrentWorkflowType(type, 1);
    CxfWrapper::setCalibrationDialogStep([](const CxfWrapper::CalibrationDialogRequest&, int&, int&) { return true; });
    return true;
}

inline void end(LogStream* log, ILogMessageObserver& lines, long handles)
{
    CxfWrapper::setCalibrationDialogStep(nullptr);
    try {
        delete WorkFlow::getInstance();
    } catch (...) {
        // A test that ended its workflow itself.
    }
    Cxf3PatchSetFile1_1::resetForTests();
    KaleonSDKWrapper::resetForTests();
    KLTestClearFailures();
    EXPECT_EQ(KLTestLiveHandleCount(), handles) << "engine handles leaked";
    Customization::resetForTests();
    WorkflowModel::resetForTests();
    PromptService::setInstance(nullptr);
    if (log)
        log->detach(&lines);
}

} // namespace AssetFileTestSession

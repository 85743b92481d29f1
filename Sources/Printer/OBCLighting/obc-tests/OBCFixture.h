// The OBC model and page tests' setting: an active OBC workflow, the file classes installed, a
// chart measured in M0 and M2, the OBC model on the real chart generator and engine.
#pragma once

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "AssetFileTestSession.h"
#include "LogLines.h"
#include "MeasurementFileReaders.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "PageTestSupport.h"
#include "PrinterOptionTables.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkflowPages.h"

using OBCPages::chartPatches;
using OBCPages::RecordingPrompts;

// Each test gets its own chart, generator and model. The model keeps the addresses of generator,
// chart and obc, so these are declared before it and outlive it.
class OBCModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        log = AssetFileTestSession::begin(lines, prompts);
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfileOBC));
        installMeasurementFileReaders();
        measurement = std::make_unique<MeasurementModel>(nullptr, &chart);
        model = std::make_unique<OBCParametersModel>(CxfWrapper::getInstance(), &generator, &chart, &obc);
        WorkflowPages::instance().measurementModel = measurement.get();
        WorkflowPages::instance().measurementChart = &chart;
        WorkflowPages::instance().obcParametersModel = model.get();
        // Done before the signals are connected, so events starts empty whatever the preparation
        // sets off. A test then reads entries such as "view", "timer 1" or "progress 40" in order
        // of arrival.
        measure(chartPatches(100, { eIlluminationM0, eIlluminationM2 }));
        // Each signal of the model as it arrives, in order.
        connect(&OBCParametersModel::sgUpdateView, [this] { events << "view"; });
        connect(&OBCParametersModel::sgRunProgressTimer, [this](bool on) { events << QString("timer %1").arg(on); });
        connect(&OBCParametersModel::sgUpdateProgressValue, [this](int v) { events << QString("progress %1").arg(v); });
        connect(&OBCParametersModel::sgUpdateMetaInfo, [this](const QString& t) { events << "meta " + t; });
        connect(&OBCParametersModel::sgOBCGreyChartThreadFinished,
            [this](bool ok) { events << QString("finished %1").arg(ok); });
    }
    // The registry lets go of its raw pointers before model and measurement are destroyed. Both
    // patch lists are emptied before the live handles are counted.
    void TearDown() override
    {
        WorkflowPages::resetForTests();
        model.reset();
        measurement.reset();
        chart.setPatches({}, QStringLiteral("All"));
        obc.clearPatches();
        AssetFileTestSession::end(log, lines, KLTestLiveHandleCount());
    }

    // The model is also the context object, so the connections end with it. Signals raised in
    // another thread are queued to the model's own thread, and events is not written from two
    // threads at once.
    template <typename Signal, typename F> void connect(Signal signal, F f)
    {
        QObject::connect(model.get(), signal, model.get(), f);
    }

    // Gives the chart its colour space, device and standard along with the patches, then selects
    // M2. A test can call it again with other patches.
    void measure(const QList<ZVCT::Patch>& patches)
    {
        chart.setColorSpace(TestChartColorSpaceCMYK);
        chart.setMeasurementDevice(1);
        chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileOBC);
        chart.setPatches(patches, QStringLiteral("All"));
        chart.setSelectedMeasurementCondition(eIlluminationM2);
    }

    // Runs one generation to its end on the GUI side.
    bool generate()
    {
        // Set up before the run starts. wait turns the event loop, so queued signals get through,
        // for at most 60 seconds. On a timeout the right side of && is skipped, so first() is not
        // called on an empty list; a run that reports false gives false too.
        QSignalSpy finished(model.get(), &OBCParametersModel::sgOBCGreyChartThreadFinished);
        model->generateGrayChart();
        return finished.wait(60000) && finished.first().first().toBool();
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    QString logged() { return lines.take().join("\n"); }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    RecordingPrompts prompts;
    TestChartInfo chart;
    OBCInfo obc;
    TestChartWrapper generator;
    std::unique_ptr<MeasurementModel> measurement;
    std::unique_ptr<OBCParametersModel> model;
    QStringList events;
};

// The printer pages' shared models for a reader that fills them: made once, as the main window
// makes them, registered with the pages, and the workflow files' attributes taken. Header-only, for
// the targets that link the printer asset files.
#pragma once

#include <QMap>
#include <QString>

#include "Cxf3PatchSetFile.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "TestChartInfo.h"
#include "WorkflowPages.h"

namespace VelquorFuzz {

struct PrinterModels {
    PrinterModels()
        : measurement(nullptr, &chart)
        , obcModel(nullptr, nullptr, &chart, &obc)
    {
        WorkflowPages::instance().measurementModel = &measurement;
        WorkflowPages::instance().measurementChart = &chart;
        WorkflowPages::instance().obcParametersModel = &obcModel;
        Cxf3PatchSetFile1_1::setWorkflowModelReceiver([](const QMap<QString, QString>&) { return true; });
    }
    TestChartInfo chart;
    OBCInfo obc;
    MeasurementModel measurement;
    OBCParametersModel obcModel;
};

// Made on the first call and kept for the process.
inline PrinterModels& printerModels()
{
    static PrinterModels* made = new PrinterModels;
    return *made;
}

} // namespace VelquorFuzz

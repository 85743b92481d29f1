// The measurement reader keeps an engine handle from its first read on; the tests read one small
// file before they count the engine's handles.
#pragma once

#include <QTemporaryDir>

#include <memory>

#include "CmykColorValue.h"
#include "Cxf3MeasurementFile1_1.h"
#include "PrinterOptionTables.h"
#include "SyntheticPrint.h"
#include "TestChartInfo.h"

// Writes a chart of one measured patch to a temporary folder and loads it back, returning whether
// both steps worked. Call it before taking a baseline of the handle count.
inline bool warmUpMeasurementReader()
{
    // The lambda runs once per process. Later calls return the stored result, so a failed warm-up
    // is not tried again.
    static const bool done = [] {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("warm-up.mxf"));
        TestChartInfo chart;
        chart.setColorSpace(TestChartColorSpaceCMYK);
        chart.setMeasurementDevice(1);
        chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowDisplayQA);
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 0, 0, 0, 0 }));
        addSpectrum(patch, eIlluminationM2, QVector<double>(36, 0.5));
        chart.setPatches({ patch }, QStringLiteral("All"));
        {
            // The inner scope destroys the writer before the same file is opened for reading.
            std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(file, true, 3));
            auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
            if (!writer || !writer->saveChartAndWrite(chart, {}))
                return false;
        }
        int version = 0;
        // A null result from open counts as a failed warm-up.
        std::unique_ptr<Cxf3MeasurementFile> in(Cxf3MeasurementFile::open(file, version));
        TestChartInfo loaded;
        return in && in->load(loaded, eWorkflowDisplayQA);
    }();
    return done;
}

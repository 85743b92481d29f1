// The chart measurement model's own reading of outside files: a dropped measurement file taken
// over (alone and averaged with itself), a CGATS file with its line-ending upgrade, and a test
// chart file as the barcode lookup loads it.
#include <cstddef>
#include <cstdint>

#include <QFileInfo>

#include "Exception.h"
#include "FuzzSupport.h"
#include "MeasurementFileReaders.h"
#include "MeasurementModel.h"
#include "TestChartInfo.h"
#include "WorkflowFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowPrinterProfileEasy);
    static const bool installed = [] {
        installMeasurementFileReaders();
        return true;
    }();
    (void)installed;
    try {
        const QString measurements = VelquorFuzz::writeInput(data, size, QStringLiteral("dropped.mxf"));
        TestChartInfo chart;
        MeasurementModel model(nullptr, &chart);
        const MeasurementModelServices& services = MeasurementModel::services();
        if (Cxf3MeasurementFile* file = services.openMeasurementFile(measurements)) {
            QString error;
            model.deSerializeAndUpdate(file, error);
            services.releaseFile(file);
        }
        QString error;
        model.averageMeasurementFiles({ measurements, measurements }, error);

        const QString cgats = VelquorFuzz::writeInput(data, size, QStringLiteral("measurements.txt"));
        TestChartInfo cgatsChart;
        MeasurementModel cgatsModel(nullptr, &cgatsChart);
        cgatsModel.loadCGATSFile(cgats);

        const QString chartFile = VelquorFuzz::writeInput(data, size, QStringLiteral("chart.txf"));
        TestChartInfo testChart;
        MeasurementModel chartModel(nullptr, &testChart);
        chartModel.loadTestChartFile(QFileInfo(chartFile));
    } catch (const Exception&) {
    }
    return 0;
}

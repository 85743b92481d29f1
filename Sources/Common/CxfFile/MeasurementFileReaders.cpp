/*
 * Fills the hooks through which lower libraries read measurement files without depending on the
 * reader classes. Each file hook opens a file object, holds it in a unique_ptr for one load and
 * turns the outcome into its caller's form: a bool, a PatchSetModel code or the 0, 1, 2 of
 * readIntoSet. An Exception stops inside the hook; other exception types pass through.
 */
#include "MeasurementFileReaders.h"

#include <memory>

#include "Cxf3MeasurementFile.h"
#include "Cxf3MeasurementOnlyFile1_1.h"
#include "DataAnalysisModel.h"
#include "Exception.h"
#include "LinearizationResultsReader.h"
#include "MeasurementModel.h"
#include "PatchSetModel.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkflowModel.h"

namespace {

// 0 read, 1 no file object, 2 the load failed; the probe's Exception has told the user why.
template <typename Open> int readIntoSet(Open open, DataAnalysisModel& model, DataSetType set)
{
    // The try spans both open and load, so an Exception thrown by load also gives 1; 2 means that
    // load itself returned false.
    try {
        int version = 0;
        // Takes ownership of the opened file, which is thus deleted on each way out, a throw from
        // load included.
        std::unique_ptr<Cxf3MeasurementFile> file(open(version));
        if (!file)
            return 1;
        return file->load(&model, set) ? 0 : 2;
    } catch (const Exception&) {
        return 1;
    }
}

} // namespace

void installMeasurementFileReaders()
{
    linearizationResultsReader()
        = [](const QString& path, QList<ZVCT::Patch>& patches, QMap<QString, QString>& attributes) {
              try {
                  int version = 0;
                  std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::open(path, version));
                  return file && file->load(patches, attributes);
              } catch (const Exception&) {
                  // The probe has told the user why.
                  return false;
              }
          };
    PatchSetModel::profileChartReader() = [](const QString& path, TestChartInfo& chart) {
        try {
            int version = 0;
            std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::openFromProfile(path, version));
            // A null file is told apart from a chart that fails to load, since the caller receives
            // a separate code for each.
            if (!file)
                return int(PatchSetModel::kProfileNotOpened);
            // The workflow type is asked for at the time of the read, not when the hook is
            // installed. The casts to int give all returns one type, which a lambda without a
            // declared return type needs.
            return int(file->load(chart, WorkflowModel::getCurrentWorkflowType())
                    ? PatchSetModel::kProfileChartRead
                    : PatchSetModel::kProfileChartNotRead);
        } catch (const Exception&) {
            return int(PatchSetModel::kProfileNotOpened);
        }
    };
    DataAnalysisModel::CxfSetReaders readers;
    readers.measurementFile = [](DataAnalysisModel& model, const QString& path, DataSetType set) {
        // Capturing by reference is fine here: readIntoSet calls the opener before it returns,
        // while path is still alive.
        return readIntoSet([&](int& version) { return Cxf3MeasurementFile::open(path, version); }, model, set);
    };
    readers.measurementOnlyFile = [](DataAnalysisModel& model, const QString& path, DataSetType set) {
        return readIntoSet([&](int& version) { return Cxf3MeasurementOnlyFile1_1::open(path, version); }, model, set);
    };
    readers.profile = [](DataAnalysisModel& model, const QString& path, DataSetType set) {
        return readIntoSet(
            [&](int& version) { return Cxf3MeasurementFile::openFromProfile(path, version); }, model, set);
    };
    DataAnalysisModel::setCxfSetReaders(readers);
    MeasurementModel::setChartLayoutSource([](TestChartWrapper& wrapper, TestChartInfo& chart, bool copyLayout) {
        // The generator is created in either case; copyLayout decides whether the chart also takes
        // over the page, column and row counts. The strip count becomes the number of pages.
        wrapper.createGenerator(chart);
        if (!copyLayout)
            return;
        chart.setNumberPatchPages(wrapper.getStripCount());
        chart.setNumberPatchColumns(wrapper.getNumberOfColumns());
        chart.setNumberPatchRows(wrapper.getNumberOfRows());
    });
}

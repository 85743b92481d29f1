/*
 * Connects the measurement, OBC parameter, patch set, data analysis and linearization code with
 * the readers and writers of CxF3 and CGATS files. installMeasurementFileReaders() stores
 * functions there that run later, when a file, a setting of the active workflow or another page's
 * model is needed. The stored functions capture nothing and look up the workflow and the page
 * models at each call, so they follow changes made after the installation. Those that open a CxF3
 * file turn an Exception into null, false or a code. A raw file pointer handed out belongs to the
 * receiver until it goes back through the matching release function.
 */
#include "MeasurementFileReaders.h"

#include <memory>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3MeasurementOnlyFile1_1.h"
#include "Cxf3OBCParametersFile.h"
#include "CxfWrapper.h"
#include "DataAnalysisModel.h"
#include "Exception.h"
#include "LinearizationResultsReader.h"
#include "MeasurementModel.h"
#include "OBCParametersModel.h"
#include "PatchSetModel.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

// 0 read, 1 no file object, 2 the load failed; the probe's Exception has told the user why.
template <typename Open> int readIntoSet(Open open, DataAnalysisModel& model, DataSetType set)
{
    // The caller decides how the file is opened; the load and the result codes are shared. An
    // Exception thrown during the load also ends in the catch and gives 1, so 2 means that load()
    // itself answered false.
    try {
        int version = 0;
        std::unique_ptr<Cxf3MeasurementFile> file(open(version));
        if (!file)
            return 1;
        return file->load(&model, set) ? 0 : 2;
    } catch (const Exception&) {
        return 1;
    }
}

// Null while no workflow is active.
WorkFlow* activeWorkflow()
{
    // Turns the Exception of an absent workflow into null, so that the callers need just a pointer
    // test.
    try {
        return WorkFlow::getInstance();
    } catch (const Exception&) {
        return nullptr;
    }
}

// The measurement model's reach into the files, the workflow and the QA models.
MeasurementModelServices measurementModelServices()
{
    MeasurementModelServices s;
    // The return type is written out because the two returns, a file pointer and nullptr, would
    // not deduce to one type. The version is needed for the call of open() and dropped here.
    s.openMeasurementFile = [](const QString& path) -> Cxf3MeasurementFile* {
        try {
            int version = 0;
            return Cxf3MeasurementFile::open(path, version);
        } catch (const Exception&) {
            // The probe has told the user why.
            return nullptr;
        }
    };
    s.openOpenedMeasurementFile = [](QFile& file, const QString& path) -> Cxf3MeasurementFile* {
        try {
            int version = 0;
            return Cxf3MeasurementFile::open(file, path, version);
        } catch (const Exception&) {
            return nullptr;
        }
    };
    s.openProfileMeasurements = [](const QString& path) -> Cxf3MeasurementFile* {
        try {
            int version = 0;
            return Cxf3MeasurementFile::openFromProfile(path, version);
        } catch (const Exception&) {
            return nullptr;
        }
    };
    s.openMeasurementOnlyFile = [](QFile& file, const QString& path) -> Cxf3MeasurementFile* {
        try {
            int version = 0;
            return Cxf3MeasurementOnlyFile1_1::open(file, path, version);
        } catch (const Exception&) {
            return nullptr;
        }
    };
    // Counterpart of the four open functions above: whoever received a file gives it back here,
    // where its class is fully defined for the delete.
    s.releaseFile = [](Cxf3MeasurementFile* file) { delete file; };
    s.readMeasurementFile
        = [](Cxf3MeasurementFile& file, TestChartInfo& chart, int workflowType, MeasurementFileContent& content) {
              // Chart and attributes are read in separate try blocks, so a failure of the chart
              // does not keep the attributes from being read. Each flag tells about its own part.
              try {
                  content.chartRead = file.load(chart, workflowType);
              } catch (const Exception&) {
                  content.chartRead = false;
              }
              try {
                  content.attributesRead = file.loadCustomAttributes(content.attributes);
              } catch (const Exception&) {
                  content.attributesRead = false;
              }
              // Taken whatever the two flags say, so that the model can still name the file and
              // pass on the reason for a refusal.
              content.patches = file.patches();
              content.path = file.namedPath();
              content.refusal = file.refusal();
          };
    s.fileCalibrationStandard
        = [](Cxf3MeasurementFile& file, int& standard) { return file.calibrationStandard(standard); };
    s.saveMeasurementFile
        = [](MeasurementModel& model, const QString& path, bool full, const QMap<QString, QString>& header) {
              try {
                  std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::createForSave(path, full, 3));
                  return file && file->saveModel(&model, header);
              } catch (const Exception&) {
                  return false;
              }
          };
    s.readCGATS = [](const QString& path, TestChartInfo& chart, int& headerColorSpace, QString& refusal) {
        CGATSOptionsInfo options;
        std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(path, options));
        // 5 is returned here when no reader could be made, and then headerColorSpace and refusal
        // keep the caller's values.
        if (!reader)
            return 5;
        CGATSHeaderInfo header;
        // The header's colour space and the refusal are collected after the read and without
        // looking at its result, so a rejected file can still give its reason.
        const int result = reader->read(path, chart, &header);
        headerColorSpace = header.colorSpaceIndex;
        refusal = reader->refusal(path);
        return result;
    };
    s.makeCGATSTempCopy = [](const QString& path) { return CGATSFile::makeTempCopy(path); };
    s.readOpenedCGATS = [](QFile& file, const QString& path, QByteArray& bytes) {
        return CGATSFile::readOpened(file, path, bytes);
    };
    // The same steps as readCGATS, but on bytes already read: the path only accompanies them to
    // read() and refusal().
    s.readCGATSBytes = [](const QByteArray& bytes, const QString& path, TestChartInfo& chart, int& headerColorSpace,
                           QString& refusal) {
        CGATSOptionsInfo options;
        std::unique_ptr<CGATSFile> reader(CGATSFile::createFromBytes(bytes, options));
        if (!reader)
            return 5;
        CGATSHeaderInfo header;
        const int result = reader->read(bytes, path, chart, &header);
        headerColorSpace = header.colorSpaceIndex;
        refusal = reader->refusal(path);
        return result;
    };
    s.makeCGATSTempCopyOf = [](const QString& path, const QByteArray& bytes) {
        return CGATSFile::makeTempCopy(path, bytes);
    };
    s.writeCGATSCondition = [](const QString& path, TestChartInfo& chart, CGATSOptionsInfo* given, int mode) {
        CGATSOptionsInfo defaults;
        // With given, options is the caller's own object, so the selected condition stays changed
        // in it after the call; without it, local defaults are used. The mode is set before the
        // writer is created from these options.
        CGATSOptionsInfo& options = given ? *given : defaults;
        options.SelectedMeasurementCondition = mode;
        std::unique_ptr<CGATSFile> writer(CGATSFile::createForWriting(path, options));
        if (!writer)
            return 1;
        // 0 written, 1 no writer, 2 the write failed.
        return writer->writeCondition(path, chart, mode) ? 0 : 2;
    };
    s.readTestChart = [](const QString& text, TestChartInfo& chart, int workflowType) {
        return CxfWrapper::getInstance()->deSerializePatchSetFromCxf(text, chart, workflowType, 7);
    };
    s.checkChartColorSpace = [](TestChartInfo& chart) {
        try {
            return WorkFlow::checkChartColorSpace(&chart);
        } catch (const Exception&) {
            // The user was told why.
            return false;
        }
    };
    s.removeWorkflowMode = [](int dataSet) {
        if (WorkFlow* workflow = activeWorkflow())
            workflow->removeMeasurementCondition(dataSet);
    };
    s.setWorkflowModes = [](int dataSet, const ZVCT::IlluminationModeList& modes) {
        if (WorkFlow* workflow = activeWorkflow())
            workflow->setMeasurementConditionList(dataSet, modes);
    };
    s.selectWorkflowMode = [](int dataSet, eIlluminationMode mode) {
        WorkFlow* workflow = activeWorkflow();
        if (!workflow)
            return false;
        workflow->setMeasurementCondition(dataSet, mode);
        // True means that the workflow did not take the mode: asked for one condition, it still
        // holds another or none. False covers both a mode that was taken and an absent workflow.
        return workflow->selectedConditions.value(dataSet, eIlluminationUnknown) != mode;
    };
    s.workflowMode = [](int dataSet) {
        WorkFlow* workflow = activeWorkflow();
        // -1 stands for no workflow; a workflow without an entry for the data set gives
        // eIlluminationUnknown instead.
        return workflow ? int(workflow->selectedConditions.value(dataSet, eIlluminationUnknown)) : -1;
    };
    s.setReferenceMode = [](int mode) {
        ReferenceQASettingsModel* reference = WorkflowPages::instance().referenceQASettingsModel;
        if (!reference || !reference->referenceChart())
            return false;
        reference->referenceChart()->setSelectedMeasurementCondition(mode);
        return true;
    };
    s.setDataAnalysisCondition = [](int dataSet, int mode) {
        DataAnalysisModel* analysis = WorkflowPages::instance().dataAnalysisModel;
        // The numbers are turned back into enum values by plain casts below, so the caller must
        // pass values of those enums. True tells that the model exists, not that it accepted the
        // condition.
        if (!analysis)
            return false;
        analysis->setSelectedMeasurementCondition(DataSetType(dataSet), eIlluminationMode(mode));
        return true;
    };
    s.identifyControlWedge = [](const QList<ZVCT::Patch>& patches, int kind) {
        ReferenceQASettingsModel* reference = WorkflowPages::instance().referenceQASettingsModel;
        return reference ? reference->identifyControlWedge(patches, MeasurementDevice(kind)) : -1;
    };
    s.loadPatchesFromProfile = [](const QString& profile) {
        PatchSetModel* patchSets = WorkflowPages::instance().patchSetModel;
        return patchSets && patchSets->loadPatchesFromProfile(profile, false);
    };
    s.showCriticalMessage = [](const QString& text) { WorkFlow::showCriticalMessage(text); };
    s.sheetChartGeometry = [](TestChartWrapper& wrapper, ChartGeometry& out) {
        SheetraChartGeometry generated;
        // out is written only after the wrapper has delivered its geometry, so it keeps its
        // content on false. The two structures name some distances differently, such as
        // markerDistance and markersDistance, so the fields are copied one by one; a field added
        // to both needs a line here too.
        if (!wrapper.getSheetraTestChartInfo(generated))
            return false;
        out.numberOfRows = generated.numberOfRows;
        out.numberOfColumns = generated.numberOfColumns;
        out.chartSizeX = generated.chartSizeX;
        out.barSizeX = generated.barSizeX;
        out.barSizeY = generated.barSizeY;
        out.distancePaperEdgeToBar = generated.distancePaperEdgeToBar;
        out.distBarToFirstLine = generated.distanceBarToFirstLine;
        out.markersDistance = generated.markerDistance;
        out.patchSizeX = generated.patchSizeX;
        out.patchSizeY = generated.patchSizeY;
        out.markerPatchDistance = generated.markerPatchDistance;
        return true;
    };
    return s;
}

} // namespace

void installMeasurementFileReaders()
{
    MeasurementModel::setServices(measurementModelServices());
    OBCFileServices obc;
    obc.load = [](Cxf3OBCParametersFile& file, OBCParametersModel& model) { return file.load(&model); };
    obc.loadFromProfile
        = [](Cxf3OBCParametersFile& file, OBCParametersModel& model) { return file.loadFromProfile(&model); };
    obc.path = [](const Cxf3OBCParametersFile& file) { return file.filePath; };
    obc.openFromProfile = [](const QString& profilePath) -> Cxf3OBCParametersFile* {
        try {
            int version = 0;
            return Cxf3OBCParametersFile::openFromProfile(profilePath, version);
        } catch (const Exception&) {
            return nullptr;
        }
    };
    // Pairs with obc.openFromProfile and obc.open, which hand out files that the receiver owns.
    obc.release = [](Cxf3OBCParametersFile* file) { delete file; };
    obc.open = [](QFile& opened, const QString& path) -> Cxf3OBCParametersFile* {
        try {
            int version = 0;
            return Cxf3OBCParametersFile::open(opened, path, version);
        } catch (const Exception&) {
            return nullptr;
        }
    };
    obc.save = [](OBCParametersModel& model, const QString& path) {
        std::unique_ptr<Cxf3OBCParametersFile> file(Cxf3OBCParametersFile::createForSave(path, 3));
        return file && file->saveOBCFile(&model);
    };
    OBCParametersModel::setFileServices(obc);
    // The call gives access to the stored reader, and the assignment replaces it. Patches and
    // attributes are filled directly, without a chart or a model.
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
            if (!file)
                return int(PatchSetModel::kProfileNotOpened);
            // The workflow type is asked for at the time of the read and not at installation. An
            // Exception from load() gives kProfileNotOpened, the same as a profile that could not
            // be opened.
            return int(file->load(chart, WorkflowModel::getCurrentWorkflowType())
                    ? PatchSetModel::kProfileChartRead
                    : PatchSetModel::kProfileChartNotRead);
        } catch (const Exception&) {
            return int(PatchSetModel::kProfileNotOpened);
        }
    };
    DataAnalysisModel::CxfSetReaders readers;
    readers.measurementFile = [](DataAnalysisModel& model, QFile& opened, const QString& path, DataSetType set) {
        // The captured references stay valid because readIntoSet() calls open before it returns.
        // The three readers differ only in this opening step.
        return readIntoSet([&](int& version) { return Cxf3MeasurementFile::open(opened, path, version); }, model, set);
    };
    readers.measurementOnlyFile = [](DataAnalysisModel& model, QFile& opened, const QString& path, DataSetType set) {
        return readIntoSet(
            [&](int& version) { return Cxf3MeasurementOnlyFile1_1::open(opened, path, version); }, model, set);
    };
    readers.profile = [](DataAnalysisModel& model, const QString& path, DataSetType set) {
        return readIntoSet(
            [&](int& version) { return Cxf3MeasurementFile::openFromProfile(path, version); }, model, set);
    };
    DataAnalysisModel::setCxfSetReaders(readers);
    MeasurementModel::setChartLayoutSource([](TestChartWrapper& wrapper, TestChartInfo& chart, bool copyLayout) {
        // The generator comes first because the counts below are taken from the wrapper's layout.
        // Without copyLayout the counts are not set here; with it, 2 strips, 10 columns and 20
        // rows give the chart 2 pages, 10 columns and 20 rows.
        wrapper.createGenerator(chart);
        if (!copyLayout)
            return;
        chart.setNumberPatchPages(wrapper.getStripCount());
        chart.setNumberPatchColumns(wrapper.getNumberOfColumns());
        chart.setNumberPatchRows(wrapper.getNumberOfRows());
    });
}

/*
 * Decides at the end of a QA run whether the shared record holds a full result, and signals either
 * the record or a clearing. beginMeasurement arms the model and onMeasurementsDone disarms it, so
 * that one run gives one signal. Both also tell the patch painter which display is measured, with
 * -1 once the run is over.
 */
#include "DisplayQAMeasurementModel.h"

#include "DisplayQAReferenceInfo.h"
#include "Logger.h"
#include "MainLog.h"
#include "ScreenPatchesPainter.h"

namespace {

// One selector shared by all instances, created at first use and empty until it is set.
DisplayQAMeasurementModel::DataSetModeSelector& modeSelector()
{
    static DisplayQAMeasurementModel::DataSetModeSelector selector;
    return selector;
}

constexpr int kDataSetA = 1;
constexpr int kEmissive = 5;

} // namespace

void DisplayQAMeasurementModel::setDataSetModeSelector(const DataSetModeSelector& selector)
{
    modeSelector() = selector;
}

DisplayQAMeasurementModel::DisplayQAMeasurementModel(
    DisplayQAReferenceInfo* info, DisplayProfileOptionsInfo* options, QObject* parent)
    : QObject(parent)
    , m_info(info)
    , m_options(options)
{
}

// Gives the record's own list, so a change reaches every holder of the record; the get methods
// return copies. All of them need a record.
PatchList_t& DisplayQAMeasurementModel::referencePatches()
{
    return m_info->referencePatches;
}

PatchList_t& DisplayQAMeasurementModel::measurementPatches()
{
    return m_info->measurementPatches;
}

PatchList_t DisplayQAMeasurementModel::getReferencePatches() const
{
    return m_info->referencePatches;
}

PatchList_t DisplayQAMeasurementModel::getMeasurementPatches() const
{
    return m_info->measurementPatches;
}

int DisplayQAMeasurementModel::displayIndex() const
{
    return m_info->displayIndex;
}

void DisplayQAMeasurementModel::beginMeasurement()
{
    m_running = true;
    ScreenPatchesPainter::setMeasuredDisplay(displayIndex());
}

void DisplayQAMeasurementModel::onMeasurementsDone(bool success)
{
    if (!m_running)
        return;
    m_running = false;
    ScreenPatchesPainter::setMeasuredDisplay(-1);
    // Only a loop that measured every patch leaves a list parallel to the reference.
    const bool complete = success && !m_info->measurementPatches.isEmpty()
        && m_info->measurementPatches.size() == m_info->referencePatches.size();
    if (complete) {
        // Selected before the signal, so that the emissive condition is already set when the
        // record arrives.
        if (modeSelector())
            modeSelector()(kDataSetA, kEmissive);
        else
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("No data analysis is connected: data set A keeps its measurement condition"));
        emit sgDisplayQAMeasurements(*m_info);
        return;
    }
    // Also reached with success true when the conversion failed and left the list empty: 0
    // readings for 24 patches is not complete.
    m_info->measurementPatches.clear();
    emit sgClearDisplayQAMeasurements();
}

void DisplayQAMeasurementModel::onReferenceFileSelected(const QString& referenceFile)
{
    if (m_info)
        m_info->referenceName = referenceFile;
}

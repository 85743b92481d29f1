/*
 * Works on a uniformity record shared with other pages and protects its grid during a run and an
 * import. A run starts with beginMeasurement, which copies the grid, and ends with
 * onMeasurementsDone, which restores or drops that copy. An import is assembled aside and replaces
 * the grid only once it is complete.
 */
#include "DisplayUniformityMeasurementModel.h"

#include "Customization.h"
#include "DisplayEntry.h"
#include "DisplayUniformityInfo.h"
#include "Logger.h"
#include "MeasuredColorValue.h"

namespace {

// Without a record a three by three grid is assumed, so nine; a gridSize of 5 gives 25.
int expectedSetSize(const DisplayUniformityInfo* info)
{
    const int size = info ? info->gridSize : 3;
    return size * size;
}

} // namespace

DisplayUniformityMeasurementModel::DisplayUniformityMeasurementModel(DisplayUniformityInfo* info, QObject* parent)
    : QObject(parent)
    , m_info(info)
{
}

int DisplayUniformityMeasurementModel::displayId() const
{
    return m_info ? m_info->displayIndex : 0;
}

// Returns the live grid, not a copy, and needs a record to be set.
QList<QMap<int, ZVCT::Patch>>& DisplayUniformityMeasurementModel::grid()
{
    return m_info->grid;
}

void DisplayUniformityMeasurementModel::setDisplay(const DisplayEntry& display)
{
    if (!m_info)
        return;
    m_info->displayIndex = display.displayId;
    m_info->displayName = display.name;
}

void DisplayUniformityMeasurementModel::reset()
{
    if (m_info)
        m_info->reset();
}

void DisplayUniformityMeasurementModel::startWorkflow()
{
    if (m_info)
        m_info->buildGrid(1);
}

void DisplayUniformityMeasurementModel::beginMeasurement()
{
    if (!m_info)
        return;
    // QList shares its data until one side is written, so this copy costs little before the run
    // changes the grid.
    m_gridBeforeRun = m_info->grid;
    m_running = true;
}

bool DisplayUniformityMeasurementModel::checkMeasurementSet(const QList<ZVCT::Patch>& patches) const
{
    const int expected = expectedSetSize(m_info);
    if (patches.size() == expected)
        return true;
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"))
        ->error(VELQUOR_LOCATION,
            QStringLiteral("Uniformity measurement set: expected %1 measurements, got %2.")
                .arg(expected)
                .arg(patches.size()));
    return false;
}

// Also false when a patch lacks an emissive reading or a cell has no white patch under key 0. The
// grid is assigned only after the last cell succeeded.
bool DisplayUniformityMeasurementModel::loadWhiteMeasurements(const QList<ZVCT::Patch>& patches)
{
    if (!m_info || patches.size() != m_info->grid.size())
        return false;
    QList<QMap<int, ZVCT::Patch>> filled = m_info->grid;
    for (int cell = 0; cell < filled.size(); ++cell) {
        ZVCT::MeasuredColorValue* read = nullptr;
        if (!patches[cell].measuredColor(eIlluminationEmissive, read) || !read)
            return false;
        auto white = filled[cell].find(0);
        if (white == filled[cell].end())
            return false;
        white->addMeasuredColor(new ZVCT::MeasuredColorValue(*read));
    }
    m_info->grid = filled;
    return true;
}

void DisplayUniformityMeasurementModel::onMeasurementsDone(bool success)
{
    // The run writes into the record cell by cell: one cancelled halfway holds some of its own
    // readings among those of the run before.
    if (!success && m_running && m_info)
        m_info->grid = m_gridBeforeRun;
    m_gridBeforeRun.clear();
    m_running = false;
    // The run is already closed here, so a directly connected slot sees runBegun() as false.
    if (success && m_info)
        emit sgDisplayUniformityMeasurements(*m_info);
}

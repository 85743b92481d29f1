/*
 * Edits one uniformity record that it shares and does not own, and tells listeners of changes
 * through signals. Each replacement of the grid goes through rebuildGrid, and the results of
 * setGridKind and setDisplay tell the caller whether that happened, so it can drop what depended
 * on the old readings. Without a record the editing methods do nothing and return false.
 */
#include "DisplayUniformitySelectModel.h"

#include <QFileInfo>

#include "DisplayEntry.h"
#include "DisplayUniformityInfo.h"
#include "ProfilesDirectory.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

DisplayUniformitySelectModel::DisplayUniformitySelectModel(DisplayUniformityInfo* info, QObject* parent)
    : QObject(parent)
    , m_info(info)
{
}

void DisplayUniformitySelectModel::initiateWorkflow()
{
    WorkflowSettings::instance()->setNeedToClearCalibration(true);
    emit sgWorkflowChanged(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
}

void DisplayUniformitySelectModel::rebuildGrid()
{
    if (m_info)
        m_info->buildGrid(1);
}

void DisplayUniformitySelectModel::keepFittingGrid()
{
    if (m_info && m_info->grid.size() != m_info->gridSize * m_info->gridSize)
        rebuildGrid();
}

bool DisplayUniformitySelectModel::setGridKind(int kind)
{
    if (!m_info)
        return false;
    const int size = m_info->gridSize;
    m_info->setGridKind(kind);
    // The size was read before the kind changed, so going from 3 to 5 counts as a change. A kind
    // of the same size keeps a grid that has all its cells.
    if (m_info->gridSize == size && m_info->grid.size() == size * size)
        return false;
    rebuildGrid();
    return true;
}

QString DisplayUniformitySelectModel::profileFileName() const
{
    return m_info && !m_info->displayProfilePath.isEmpty() ? QFileInfo(m_info->displayProfilePath).fileName()
                                                            : QString();
}

bool DisplayUniformitySelectModel::setDisplay(const DisplayEntry& display, int displayIndex)
{
    if (!m_info)
        return false;
    // Compared before the lines below overwrite the old name and index.
    const bool another = display.name != m_info->displayName || displayIndex != m_info->displayIndex;
    m_info->displayName = display.name;
    m_info->displayIndex = displayIndex;
    m_info->displayProfilePath = ProfilesDirectory::instance()->displayProfilePath(displayIndex);
    // The grid on this page is not measured yet: it is the chosen display's, and the pages are
    // headed with that display's name.
    m_info->gridDisplayName = display.name;
    if (another)
        rebuildGrid();
    // Sent last, because listeners read the record, and for the same display too.
    emit sgUpdateView();
    return another;
}

/*
 * Holds the trend of one chosen display and reads it again from the display's trend file when the
 * choice or the file changes. The display list is fixed at construction and arranged so that a
 * position in it equals the display index, which lets a row number from the page serve directly as
 * the index. Slots store or use the current index, refresh the data and notice together, and then
 * signal the page to fetch them.
 */
#include "DisplayQATrendsModel.h"

#include "DisplayQAReferenceInfo.h"
#include "DisplayQATrendingFile.h"
#include "KaleonSDKWrapper.h"
#include "PromptService.h"

DisplayQATrendsModel::DisplayQATrendsModel(DisplayQAReferenceInfo* info, QObject* parent)
    : DisplayQATrendsModel(info, KaleonSDKWrapper::instance()->displayList(), parent)
{
}

DisplayQATrendsModel::DisplayQATrendsModel(
    DisplayQAReferenceInfo* info, const QList<DisplayEntry>& displays, QObject* parent)
    : QObject(parent)
    , m_info(info)
    , m_displays(displaysByIndex(displays))
{
}

QList<DisplayEntry> DisplayQATrendsModel::displaysByIndex(const QList<DisplayEntry>& displays)
{
    QMap<int, DisplayEntry> byIndex;
    for (const DisplayEntry& d : displays)
        byIndex.insert(d.displayId, d);
    // Positions run from 0 to the highest index, a missing index getting an empty entry; negative
    // indexes are left out.
    QList<DisplayEntry> out;
    // lastKey() must not be called on an empty map. With -1 the loop does not run and the result
    // is empty, as it also is when the highest index is negative.
    const int highest = byIndex.isEmpty() ? -1 : byIndex.lastKey();
    for (int i = 0; i <= highest; ++i) {
        DisplayEntry entry = byIndex.value(i);
        // Gives a gap its position as index. Indexes -1, 0 and 2 yield three entries, 0 to 2, with
        // the one at position 1 blank apart from its displayId of 1.
        entry.displayId = i;
        out.append(entry);
    }
    return out;
}

QStringList DisplayQATrendsModel::displayNames() const
{
    QStringList names;
    // Gaps add their entry's name too; skipping them would shift the later rows away from their
    // display indexes.
    for (const DisplayEntry& d : m_displays)
        names.append(d.name);
    return names;
}

void DisplayQATrendsModel::onViewShown()
{
    // Without a record the index is -1, which hasDisplay() rejects, so nothing is read.
    onDisplayIndexChanged(m_info ? m_info->displayIndex : -1);
}

void DisplayQATrendsModel::onDisplayIndexChanged(int index)
{
    // Stored even when no display has this index, so that removing or resetting afterwards does
    // nothing instead of acting on the display chosen before.
    m_current = index;
    if (!hasDisplay(index))
        return;
    readTrend(m_displays.at(index).hardwareId);
    emit enableResetButton(!m_trendData.isEmpty());
    emit sgUpdateView();
}

void DisplayQATrendsModel::onRemoveDate(const QString& str)
{
    if (!hasDisplay(m_current))
        return;
    const QString id = m_displays.at(m_current).hardwareId;
    if (!DisplayQATrendingFile::removeMeasurements(id, str))
        return;
    readTrend(id);
    emit sgUpdateView();
}

void DisplayQATrendsModel::resetTrendData(QWidget* parent)
{
    if (!hasDisplay(m_current))
        return;
    // Taken before the question is asked, so the display named in the box is the one whose file is
    // deleted. The reference stays valid because m_displays is not changed after construction.
    const DisplayEntry& display = m_displays.at(m_current);
    const QMessageBox::StandardButton answer
        = PromptService::instance()->prompt(parent, QMessageBox::Question, tr("Delete Trend Data"),
            tr("Do you really want to reset all trend data for display %1?\n\nAll trend points will be deleted. This "
               "operation is not reversible.")
                .arg(display.name),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes)
        return;
    // A failed deletion is not reported: the page shows an empty trend until the display is read again.
    DisplayQATrendingFile::deleteTrendFile(display.hardwareId);
    m_trendData.clear();
    m_trendNotice = DisplayQATrendingFile::beyondBoundText(display.hardwareId);
    emit sgUpdateView();
}

void DisplayQATrendsModel::readTrend(const QString& hardwareId)
{
    m_trendData = DisplayQATrendingFile::readTrendData(hardwareId);
    m_trendNotice = DisplayQATrendingFile::beyondBoundText(hardwareId);
}

/*
 * Puts a measuring page's requests into the virtual scene and words the message for a request that
 * the scene cannot meet. ask builds the sheet anew through sheetAsLaid on each call, so a request
 * carries the layout of that moment, and it returns what the scene reports.
 */
#include "SceneAsks.h"

#include <QCoreApplication>

#include <algorithm>

#include "ColorValue.h"
#include "Patch.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"

namespace SceneAsks {

QVector<Host::ScenePatchPlace> sheetAsLaid(const TestChartInfo& chart, int page)
{
    // A chart of the user's own, printed elsewhere, is known by its grid alone: its patches hold a
    // stand-in colour, not what was printed.
    const bool placesAlone = WorkflowModel::getCurrentWorkflowType() == eWorkflowMeasureChart;
    QVector<Host::ScenePatchPlace> laid;
    for (const ZVCT::Patch& patch : chart.patches()) {
        ZVCT::ColorValue* target = nullptr;
        // A patch of page 0 becomes max(1, 0) = 1 and is laid on the first sheet. Patches without
        // a target colour are left out.
        if (std::max(1, patch.location().page) != page || !patch.targetColor(target) || !target)
            continue;
        Host::ScenePatchPlace place { page, patch.location().row, patch.location().column, target->coordinates() };
        // For RGB, 255 / 2.55 gives 100 and 51 gives 20; other colour spaces pass unscaled.
        if (placesAlone)
            place.values.clear();
        else if (target->colorSpace() == kZVColorSpaceRGB)
            for (double& v : place.values)
                v /= 2.55;
        laid.append(place);
    }
    return laid;
}

bool ask(const std::string& instrument, Host::SceneAskPlace place, const TestChartInfo* chart)
{
    // True lets the callers go on with a real instrument, and the sheet is not built.
    if (!Host::HostScene::simulationEnabled())
        return true;
    place.sheet = chart ? sheetAsLaid(*chart, place.page) : QVector<Host::ScenePatchPlace>();
    // Stays false unless the scene reports a matching sheet.
    bool held = false;
    Host::HostScene::ask(QString::fromStdString(instrument), place, &held);
    return held;
}

void withdraw(const std::string& instrument)
{
    if (Host::HostScene::simulationEnabled())
        Host::HostScene::withdrawAsk(QString::fromStdString(instrument));
}

QString missingChartText(const std::string& instrument, const TestChartInfo* chart)
{
    const QString title = chart ? chart->titleString() : QString();
    const QString device = QString::fromStdString(instrument);
    if (title.isEmpty())
        return QCoreApplication::translate("SceneAsks",
            "The %1 has no chart to measure: the simulated instruments measure a chart once it is printed or "
            "saved on its Test Chart or Wedge Layout step.")
            .arg(device);
    return QCoreApplication::translate("SceneAsks",
        "The chart \"%1\" is not on the %2: the simulated instruments measure a chart once it is printed or "
        "saved on its Test Chart or Wedge Layout step.")
        .arg(title, device);
}

} // namespace SceneAsks

#include "SceneAsks.h"

#include <QCoreApplication>

#include "TestChartInfo.h"

namespace SceneAsks {

bool ask(const std::string& instrument, Host::SceneAskPlace place, const TestChartInfo* chart)
{
    if (!Host::HostScene::simulationEnabled())
        return true;
    place.chart = chart ? chart->sheetTitle() : QString();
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
    const QString title = chart ? chart->sheetTitle() : QString();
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

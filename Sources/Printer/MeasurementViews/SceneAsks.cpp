#include "SceneAsks.h"

#include "TestChartInfo.h"

namespace SceneAsks {

void ask(const std::string& instrument, Host::SceneAskPlace place, const TestChartInfo* chart)
{
    if (!Host::HostScene::simulationEnabled())
        return;
    place.chart = chart ? chart->titleString() : QString();
    Host::HostScene::ask(QString::fromStdString(instrument), place);
}

void withdraw(const std::string& instrument)
{
    if (Host::HostScene::simulationEnabled())
        Host::HostScene::withdrawAsk(QString::fromStdString(instrument));
}

} // namespace SceneAsks

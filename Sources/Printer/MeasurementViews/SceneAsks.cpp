#include "SceneAsks.h"

#include <QCoreApplication>

#include "TestChartInfo.h"

namespace SceneAsks {

bool ask(const std::string& instrument, Host::SceneAskPlace place, const TestChartInfo* chart)
{
    if (!Host::HostScene::simulationEnabled())
        return true;
    place.chart = chart ? chart->titleString() : QString();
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
            "The %1 has no chart to measure: print the test chart on the Test Chart step, then measure it.")
            .arg(device);
    return QCoreApplication::translate(
        "SceneAsks", "The chart \"%1\" is not on the %2: print it on the Test Chart step, then measure it.")
        .arg(title, device);
}

} // namespace SceneAsks

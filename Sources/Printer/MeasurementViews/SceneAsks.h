// While simulation is on, what a measuring page asks its user to do with the chart instrument goes
// into the virtual scene as well, so the simulated instrument can do it as a user would. With
// simulation off nothing is written.
#ifndef VELQUOR_SCENEASKS_H
#define VELQUOR_SCENEASKS_H

#include <QString>

#include <string>

#include "Host/HostScene.h"

class TestChartInfo;

namespace SceneAsks {

// Asks the instrument of that device name for place on the chart of chart's title. False when
// simulation is on and the scene holds no chart of that title: no instrument measures it then.
bool ask(const std::string& instrument, Host::SceneAskPlace place, const TestChartInfo* chart);
// The page asks nothing of that instrument any more.
void withdraw(const std::string& instrument);
// What the page says when ask answered false.
QString missingChartText(const std::string& instrument, const TestChartInfo* chart);

} // namespace SceneAsks

#endif

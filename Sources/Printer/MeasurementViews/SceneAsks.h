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

// Asks the instrument of that device name for place on the printed sheet of the chart's page: the
// one printed with the page's patches as they are laid now, whatever the chart is called. False
// when simulation is on and no printed sheet holds them: no instrument measures anything then.
bool ask(const std::string& instrument, Host::SceneAskPlace place, const TestChartInfo* chart);
// The patches of the chart's page as laid, as the scene keeps printed ones: device values 0..100
// (the chart's RGB is 0..255), a wedge's patches of no page on the first; places alone for a chart
// of the user's own (Measure Chart), whose colours the program does not know.
QVector<Host::ScenePatchPlace> sheetAsLaid(const TestChartInfo& chart, int page);
// The page asks nothing of that instrument any more.
void withdraw(const std::string& instrument);
// What the page says when ask answered false.
QString missingChartText(const std::string& instrument, const TestChartInfo* chart);

} // namespace SceneAsks

#endif

// The program's writer of the virtual scene: what the simulated instruments measure. Every call
// answers false and writes nothing while simulation is off, so a run with real instruments leaves
// no scene file behind.
#ifndef VELQUOR_HOST_HOSTSCENE_H
#define VELQUOR_HOST_HOSTSCENE_H

#include <QString>
#include <QVector>

namespace Host {

struct ScenePatchPlace {
    int page = 1; // from 1
    int row = 0, column = 0; // from 0 on the page
    QVector<double> values; // device values 0..100
};

// What a measuring page asks its user to do with a chart instrument (Instruments::SceneAsk).
struct SceneAskPlace {
    enum class Action { Row, Sheet, Corner, Ambient, Booth, Patch };
    Action action = Action::Row;
    // The page's patches as laid (places and device values, 0..100): the printed sheet that holds
    // them is the one asked for, whatever the chart is called now.
    QVector<ScenePatchPlace> sheet;
    int page = 1, row = 0; // page from 1, row from 0 on the page
    double x = 0, y = 0; // Corner: the table head's place, mm
    int column = 0; // Patch: from 0 on the row
};

class HostScene {
public:
    static bool simulationEnabled();
    // Where the scene lives; empty when the runtime folder is unusable (logged).
    static QString sceneFilePath();

    static bool setDisplayProfile(int display, const QString& profilePath, double luminance);
    // RGB 0..1 of the patch window on the display; the instrument rests on that display from then on.
    static bool setShownColor(int display, double red, double green, double blue);
    // Where on the display that colour is shown: left, top, width, height as fractions of it.
    static bool setShownArea(int display, double left, double top, double width, double height);
    // Each channel's ramp at evenly spaced inputs, values 0..1; an empty channel passes values through.
    static bool setGammaRamp(
        int display, const QVector<double>& red, const QVector<double>& green, const QVector<double>& blue);
    static bool setMonitorControl(int display, const QString& key, const QString& value);
    static bool setAmbientLight(double lux, double x, double y);
    static bool setBoothLight(double lux, double x, double y);
    // The virtual printer's profile for a colour space ("CMYK", "RGB", "5CLR" ...); empty restores the
    // program's own.
    static bool setPrinterProfile(const QString& colorSpace, const QString& profilePath);
    // The page's ask of the instrument of that device name, numbered above the last one, so that
    // the simulated instrument can follow it as a user would. The sheet asked for is the printed
    // one that holds the page's patches as laid (Instruments::Scene::sheetOf); when none does, no
    // instrument measures anything. chartHeld (when given) says whether the scene holds such a
    // sheet and the ask was written (always true for a written ask of the light).
    static bool ask(const QString& instrument, const SceneAskPlace& place, bool* chartHeld = nullptr);
    // No page asks anything of that instrument any more (the ask's number stays).
    static bool withdrawAsk(const QString& instrument);
    // Places a printed or saved chart; one of the same name is replaced.
    static bool placeChart(const QString& name, const QString& colorSpace, const QVector<ScenePatchPlace>& patches);
};

} // namespace Host

#endif

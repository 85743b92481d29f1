#include "Host/HostScene.h"

#include "Instruments/VirtualScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using Host::HostScene;

namespace {

// Each test its own runtime folder: ctest runs the cases of this file at the same time.
void ownRuntimeFolder(const char* name)
{
    static const std::string base = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = base + "/" + name;
    ::mkdir(folder.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

} // namespace

TEST(HostScene, WritesNothingWhileSimulationIsOff)
{
    ownRuntimeFolder("off");
    ::unsetenv("VELQUOR_SIMULATION");
    const QString path = HostScene::sceneFilePath();
    ASSERT_FALSE(path.isEmpty());
    ::unlink(path.toUtf8().constData());
    EXPECT_FALSE(HostScene::simulationEnabled());
    EXPECT_FALSE(HostScene::setShownColor(0, 1, 0, 0));
    EXPECT_FALSE(HostScene::setAmbientLight(500, 0.3457, 0.3585));
    EXPECT_FALSE(HostScene::placeChart(QStringLiteral("c"), QStringLiteral("CMYK"), {}));
    EXPECT_NE(::access(path.toUtf8().constData(), F_OK), 0);
}

TEST(HostScene, EachWriterKeepsWhatTheOthersWrote)
{
    ownRuntimeFolder("on");
    ::setenv("VELQUOR_SIMULATION", "1", 1);
    const QString path = HostScene::sceneFilePath();
    ::unlink(path.toUtf8().constData());
    EXPECT_TRUE(HostScene::setDisplayProfile(0, QStringLiteral("/p/dïsplay.icc"), 110));
    EXPECT_TRUE(HostScene::setShownColor(0, 0.25, 0.5, 2));
    EXPECT_TRUE(HostScene::setGammaRamp(0, { 0, 0.5, 1 }, {}, { 0, 1 }));
    EXPECT_TRUE(HostScene::setMonitorControl(0, QStringLiteral("Brightness"), QStringLiteral("70")));
    EXPECT_TRUE(HostScene::setMonitorControl(0, QStringLiteral("Brightness"), QStringLiteral("80")));
    EXPECT_TRUE(HostScene::setAmbientLight(500, 0.31, 0.33));
    EXPECT_TRUE(HostScene::setBoothLight(2000, 0.3457, 0.3585));
    EXPECT_TRUE(HostScene::setPrinterProfile(QStringLiteral("CMYK"), QStringLiteral("/p/printer.icc")));
    EXPECT_TRUE(
        HostScene::placeChart(QStringLiteral("chart"), QStringLiteral("CMYK"), { { 1, 0, 3, { 0, 10, 20, 30 } } }));
    Instruments::Scene scene;
    std::string error;
    ASSERT_TRUE(Instruments::readSceneFile(path.toStdString(), scene, error)) << error;
    const Instruments::SceneDisplay* d = scene.display(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->profilePath, "/p/dïsplay.icc");
    EXPECT_EQ(d->luminance, 110);
    EXPECT_EQ(d->shown[2], 1) << "clamped";
    EXPECT_EQ(d->ramp[0].size(), 3u);
    EXPECT_TRUE(d->ramp[1].empty());
    ASSERT_EQ(d->controls.size(), 1u);
    EXPECT_EQ(d->controls[0].second, "80");
    EXPECT_EQ(scene.ambient.illuminance, 500);
    EXPECT_EQ(scene.booth.illuminance, 2000);
    EXPECT_EQ(scene.printerProfiles["CMYK"], "/p/printer.icc");
    ASSERT_NE(scene.chart("chart"), nullptr);
    EXPECT_EQ(scene.chart("chart")->patches[0].column, 3);
    EXPECT_TRUE(HostScene::setPrinterProfile(QStringLiteral("CMYK"), QString()));
    ASSERT_TRUE(Instruments::readSceneFile(path.toStdString(), scene, error)) << error;
    EXPECT_TRUE(scene.printerProfiles.empty());
    ::unsetenv("VELQUOR_SIMULATION");
}

// The patch window paints one colour several times per patch: the scene file changes only with the
// colour (a rename gives the file a new inode), and a missing display is still made.
TEST(HostScene, TheSameShownColourLeavesTheFileAlone)
{
    ownRuntimeFolder("shown");
    ::setenv("VELQUOR_SIMULATION", "1", 1);
    const std::string path = HostScene::sceneFilePath().toStdString();
    ::unlink(path.c_str());
    const auto inode = [&path] {
        struct stat info { };
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    EXPECT_TRUE(HostScene::setShownColor(1, 0, 0, 0));
    const ino_t first = inode();
    ASSERT_NE(first, ino_t(0)) << "black on a display the scene did not have yet";
    EXPECT_TRUE(HostScene::setShownColor(1, 0, 0, 0));
    EXPECT_EQ(inode(), first);
    EXPECT_TRUE(HostScene::setShownColor(1, 0.5, 0.5, 0.5));
    EXPECT_NE(inode(), first);
    Instruments::Scene scene;
    std::string error;
    ASSERT_TRUE(Instruments::readSceneFile(path, scene, error)) << error;
    ASSERT_NE(scene.display(1), nullptr);
    EXPECT_EQ(scene.display(1)->shown, (std::array<double, 3> { 0.5, 0.5, 0.5 }));
    ::unsetenv("VELQUOR_SIMULATION");
}

// A page's ask names the chart whose printed sheet holds the page's patches as laid, and that
// sheet's page, whatever the page's chart is called; a page no printed sheet holds is asked with no
// chart, and the light's asks need none. A chart printed under a title of 4,097 bytes is refused
// with the scene as it was, and asks go on: before, it made a scene file that no one could read,
// and the next change began from an empty scene.
TEST(HostScene, AnAskFindsTheSheetByThePatchesPrintedOnIt)
{
    ownRuntimeFolder("ask");
    ::setenv("VELQUOR_SIMULATION", "1", 1);
    const QString path = HostScene::sceneFilePath();
    ::unlink(path.toUtf8().constData());
    const QVector<Host::ScenePatchPlace> pageOne { { 1, 0, 0, { 0, 0, 0, 0 } }, { 1, 0, 1, { 100, 0, 0, 0 } } };
    const QVector<Host::ScenePatchPlace> pageTwo { { 2, 0, 0, { 0, 100, 0, 0 } }, { 2, 0, 1, { 0, 0, 100, 0 } } };
    ASSERT_TRUE(HostScene::placeChart(QStringLiteral("Printed"), QStringLiteral("CMYK"), pageOne + pageTwo));
    ASSERT_TRUE(
        HostScene::placeChart(QStringLiteral("Opened"), QStringLiteral("CMYK"), { { 1, 0, 0, { 5, 5, 5, 5 } } }));
    EXPECT_FALSE(HostScene::placeChart(QString(4097, QLatin1Char('T')), QStringLiteral("CMYK"), pageOne));
    const auto asked = [&path] {
        Instruments::Scene scene;
        std::string error;
        EXPECT_TRUE(Instruments::readSceneFile(path.toStdString(), scene, error)) << error;
        EXPECT_EQ(scene.charts.size(), 2u) << "a chart lost";
        return scene.ask.value_or(Instruments::SceneAsk());
    };
    const struct {
        const char* name;
        Host::SceneAskPlace::Action action;
        QVector<Host::ScenePatchPlace> sheet;
        int page;
        bool held;
        const char* chart;
        int askedPage;
    } cases[] = {
        { "page 1", Host::SceneAskPlace::Action::Sheet, pageOne, 1, true, "Printed", 1 },
        { "page 2 asked as another page", Host::SceneAskPlace::Action::Corner, pageTwo, 1, true, "Printed", 2 },
        { "a page never printed", Host::SceneAskPlace::Action::Row, { { 1, 0, 0, { 1, 2, 3, 40 } } }, 1, false, "",
            1 },
        { "nothing laid", Host::SceneAskPlace::Action::Row, {}, 1, false, "", 1 },
        { "the room's light", Host::SceneAskPlace::Action::Ambient, {}, 1, true, "", 1 },
    };
    uint64_t number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host::SceneAskPlace place;
        place.action = c.action;
        place.sheet = c.sheet;
        place.page = c.page;
        bool held = !c.held;
        EXPECT_TRUE(HostScene::ask(QStringLiteral("Railvo"), place, &held));
        EXPECT_EQ(held, c.held);
        const Instruments::SceneAsk ask = asked();
        EXPECT_GT(ask.number, number);
        number = ask.number;
        EXPECT_EQ(ask.chart, c.chart);
        EXPECT_EQ(ask.page, c.askedPage);
    }
    ::unlink(path.toUtf8().constData());
    ::unsetenv("VELQUOR_SIMULATION");
}

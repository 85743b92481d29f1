/*
 * Checks how PatchSetScene lays out one named group of a chart's patches, and when it logs an
 * error or leaves the scene alone. Each case builds a chart, a model over it and a scene pointing
 * at that model, then puts a stray rectangle into the scene and draws. The sample positions, the
 * item count and the log are compared with the case table.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>

#include "ColorChart.h"
#include "LogFileWatch.h"
#include "PatchSetModel.h"
#include "PatchSetScene.h"
#include "RgbColorValue.h"
#include "TestChartInfo.h"

using namespace ZVCT;

namespace {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "PatchGraphics_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

QList<Patch> patches(int count, int withoutTarget = -1)
{
    QList<Patch> list;
    for (int i = 0; i < count; ++i) {
        Patch patch;
        if (i != withoutTarget)
            patch.addTargetColor(new RgbColorValue(10 * i, 20, 30));
        list.append(patch);
    }
    return list;
}

std::vector<QPointF> samplePositions(PatchSetScene& scene)
{
    std::vector<QPointF> at;
    for (QGraphicsItem* item : scene.items())
        if (dynamic_cast<ColorSample*>(item))
            at.push_back(item->pos());
    // Scene items come in stacking order, so sorting by x and then y gives column order, as the
    // expected lists are written.
    std::sort(
        at.begin(), at.end(), [](QPointF a, QPointF b) { return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y(); });
    return at;
}

TEST(PatchSetSceneTest, SamplesFillColumnsAndAPatchWithoutTargetStopsTheDrawing)
{
    ensureApplication();
    struct Case {
        QList<Patch> group;
        int perColumn;
        std::vector<QPointF> expected;
        QString logged;
    };
    // With 2 per column, index 4 lands in column 4 / 2 = 2, row 0, which is x = 6000 at a pitch of
    // 3000. With 0 per column the samples form one row starting at x = 3000. A missing target at
    // index 2 keeps the two samples before it.
    const Case cases[] = {
        { patches(5), 2, { { 0, 0 }, { 0, 3000 }, { 3000, 0 }, { 3000, 3000 }, { 6000, 0 } }, QString() },
        { patches(3), 0, { { 3000, 0 }, { 6000, 0 }, { 9000, 0 } }, QString() },
        { patches(5, 2), 2, { { 0, 0 }, { 0, 3000 } },
            QStringLiteral("PatchSetScene::drawPatchesByColumn(): Error getting targetColor at index 2.") },
        { patches(4, 0), 2, {},
            QStringLiteral("PatchSetScene::drawPatchesByColumn(): Error getting targetColor at index 0.") },
    };
    for (const Case& c : cases) {
        TestChartInfo chart;
        chart.setPatches(c.group, QStringLiteral("Core"));
        PatchSetModel model(&chart);
        PatchSetScene scene;
        scene.patchSetModel = &model;
        scene.addRect(0, 0, 1, 1);
        LogFileWatch log;
        scene.drawPatchesByColumn(QStringLiteral("Core"), c.perColumn);
        EXPECT_EQ(samplePositions(scene), c.expected) << c.perColumn << " " << c.logged.toStdString();
        EXPECT_EQ(scene.items().size(), int(c.expected.size())) << "the scene was cleared first";
        if (c.logged.isEmpty())
            EXPECT_TRUE(log.lines().isEmpty());
        else
            EXPECT_EQ(log.count(c.logged), 1) << log.added().toStdString();
    }

    // An empty group leaves the scene as it was.
    TestChartInfo chart;
    PatchSetModel model(&chart);
    PatchSetScene scene;
    scene.patchSetModel = &model;
    scene.addRect(0, 0, 1, 1);
    scene.drawPatchesByColumn(QStringLiteral("Nothing"), 2);
    EXPECT_EQ(scene.items().size(), 1);
}

} // namespace

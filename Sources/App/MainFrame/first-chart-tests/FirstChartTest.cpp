// The first chart of each new printer workflow in the main window, with the simulated instruments
// of the in-process hub plugged: in a process of its own, as the instrument controllers live for
// the whole run.
#include <poll.h>

#include <QComboBox>
#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

#include "DeviceCenter.h"
#include "EasyModePrinterSelectView.h"
#include "Instruments/InstrumentClient.h"
#include "MainFrameFixture.h"
#include "MeasurementModel.h"
#include "PatchSetModel.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "ZevrinDevice/ZevrinDevice.h"
#include "ui_TestChartForm.h"

namespace {

// Passes of the hub's run loop until nothing arrives for a few passes.
void pump()
{
    ZevrinDevice::DeviceCenter::defaultCenter();
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    int quiet = 0;
    for (int i = 0; i < 1000 && quiet < 5; ++i) {
        const int delivered = ZVDeviceCenterRunLoopOnce(center);
        quiet = delivered > 0 ? 0 : quiet + 1;
        if (delivered == 0) {
            pollfd p { ZVDeviceCenterGetWakeUpFileDescriptor(center), POLLIN, 0 };
            poll(&p, 1, 1);
        }
    }
    QCoreApplication::processEvents();
}

class FirstChartTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
        window = std::make_unique<MainFrame>(&factory, &displayModels.factory, nullptr);
        window->show();
        pump();
    }
    void TearDown() override
    {
        unplugAll();
        window.reset();
        delete factory.getMeasurementModel();
        MainFrameTest::TearDown();
    }
    void plug(const char* family, const std::string& path)
    {
        auto client = Instruments::InstrumentClient::create(family, path);
        ASSERT_NE(client, nullptr) << family;
        if (std::string(family) == "Railvo")
            client->instrument().setAttribute("HardwareRevision", Instruments::SimValue::ofText("E"));
        client->instrument().plug();
        clients.push_back(std::move(client));
        pump();
    }
    void unplugAll()
    {
        clients.clear();
        pump();
    }
    EasyModePrinterSelectView* basicPage() const
    {
        return qobject_cast<EasyModePrinterSelectView*>(window->stepPage(QStringLiteral("EasyModePrinterSelectView")));
    }

    ModelFactory factory { &wrapper, nullptr };
    TestDisplayModels displayModels;
    std::unique_ptr<MainFrame> window;
    std::vector<std::unique_ptr<Instruments::InstrumentClient>> clients;
};

// Each new printer workflow starts from its own first chart, whichever instruments are plugged and
// whichever workflow came before in the start: the patch set's default of 2033 for profiling and
// OBC, 28 steps a channel for linearization, and Basic's sizes, Medium first, in Basic only. Before,
// Basic's page took every plugged instrument as each workflow started and made every chart Basic's
// 800 patches (a linearization 800 steps).
TEST_F(FirstChartTest, EveryPrinterWorkflowStartsFromItsOwnChart)
{
    struct Before {
        const char* name;
        int type; // 0: none, the first workflow of the start
        int sizeIndex; // Basic's size the user chose, -1: none
    };
    const Before befores[] = { { "first of the start", 0, -1 }, { "Basic at Large", 5, 2 }, { "Basic at Small", 5, 0 },
        { "profiling", 6, -1 }, { "OBC", 8, -1 }, { "linearization", 9, -1 } };
    struct Plugged {
        const char* name;
        std::vector<const char*> families;
    };
    const Plugged pluggeds[] = { { "nothing", {} }, { "hand-held", { "Spectrel" } }, { "table", { "Railvo" } },
        { "reader", { "Sheetra" } }, { "table and hand-held", { "Railvo", "Spectrel" } } };
    struct Road {
        const char* name;
        int type;
        int patches; // the chart's patches; for linearization its steps a channel
        QString title; // for linearization a ramp of each of the four inks and the paper white
    };
    const Road roads[] = { { "profiling", 6, 2033, QStringLiteral("Chart 2033 Patches") },
        { "OBC", 8, 2033, QStringLiteral("Chart 2033 Patches") },
        { "linearization", 9, 28, QStringLiteral("Chart 113 Patches") },
        { "Basic", 5, 800, QStringLiteral("Chart 800 Patches") } };
    PatchSetModel* patchSets = WorkflowPages::instance().patchSetModel;
    TestChartInfo* chart = factory.testChartInfo();
    ASSERT_NE(patchSets, nullptr);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(basicPage(), nullptr);
    int n = 0;
    for (const Plugged& plugged : pluggeds) {
        SCOPED_TRACE(plugged.name);
        for (const char* family : plugged.families)
            plug(family, std::string("/sim/first-chart/") + family + std::to_string(n++));
        for (const Before& before : befores) {
            SCOPED_TRACE(before.name);
            for (const Road& road : roads) {
                SCOPED_TRACE(road.name);
                if (before.type != 0) {
                    window->startWorkflow(eWorkflowType(before.type), 1);
                    pump();
                    if (before.sizeIndex >= 0) {
                        EasyModePrinterSelectView* basic = basicPage();
                        ASSERT_TRUE(basic->isVisible()) << "Basic starts on its printer page";
                        basic->form()->_testChartSizeComboBox->setCurrentIndex(before.sizeIndex);
                        ASSERT_EQ(basic->testChartSizeIndex(), before.sizeIndex);
                        ASSERT_NE(patchSets->numberOfPatches(), 800);
                    }
                }
                window->startWorkflow(eWorkflowType(road.type), 1);
                pump();
                ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), road.type);
                // What the Patch Set step shows: the count (a linearization's steps a channel) and the title.
                const int count = road.type == 9 ? chart->numLinearSteps() : patchSets->numberOfPatches();
                EXPECT_EQ(QStringLiteral("%1, %2").arg(count).arg(chart->titleString()).toStdString(),
                    QStringLiteral("%1, %2").arg(road.patches).arg(road.title).toStdString());
                if (road.type == 5) {
                    EXPECT_EQ(basicPage()->testChartSizeIndex(), 1);
                    EXPECT_EQ(basicPage()->form()->_testChartSizeComboBox->currentIndex(), 1);
                }
            }
        }
        unplugAll();
    }
}

} // namespace

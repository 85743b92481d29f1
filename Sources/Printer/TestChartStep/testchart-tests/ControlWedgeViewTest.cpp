// The control-wedge page of printer QA on the real models, the wedges' stored resources and the
// simulated instruments.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include "ControlWedgeView.h"
#include "CxfWrapper.h"
#include "Instruments/VirtualScene.h"
#include "Patch.h"
#include "PrinterQAInfo.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartPageSupport.h"
#include "TestChartWrapper.h"
#include "WorkflowModel.h"
#include "ui_TestChartForm.h"

using namespace ChartWrapperTest;
using namespace TestChartPages;

namespace {

// The namespace-scope pointer exists for its initialiser: it registers the environment before main
// runs the tests. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// A file that cannot be opened reads as empty bytes, the same result as an empty file. That is why
// the EPS check asserts that the stored bytes are not empty before it compares a saved copy with
// them.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GoogleTest builds a new fixture object for each test, so the inherited page parts and the
// temporary folder start fresh. State kept in WorkflowModel outlives the fixture and is put back
// in TearDown.
class ControlWedgeViewTest : public ::testing::Test, protected ControlWedgePageParts {
protected:
    void SetUp() override
    {
        pump();
        WorkflowModel::setCurrentWorkflowType(13, 1);
        // The 72 patches are relied on further down: the print test lays them out as three rows of
        // 24 and expects 72 in the scene.
        fillChart(chart, 72, 1);
        chart.setControlWedge(true);
        // The title is what the page label shows and the name under which the simulated scene
        // holds the printed wedge, so the checks on both depend on this text.
        chart.setTitleString(QStringLiteral("Media wedge"));
        wrapper.createGenerator(chart);
        page.resize(1100, 760);
    }
    void TearDown() override
    {
        // The page is hidden before the workflow state is reset, so it is not on screen while the
        // workflow type under it changes.
        page.hide();
        WorkflowModel::resetForTests();
    }
    // Selects a wedge as if the user came to the page with it. Calling show() on a visible widget
    // does nothing, so the page is hidden first to get a new show event, and the type is set
    // before that so the page finds it when it appears.
    void choose(int type)
    {
        qa.controlWedgeType = type;
        page.hide();
        page.show();
        pump();
    }
    QStringList boxItems()
    {
        QStringList items;
        for (int i = 0; i < page.form()->deviceTypeComboBox->count(); ++i)
            items << page.form()->deviceTypeComboBox->itemText(i);
        return items;
    }

    QTemporaryDir dir;
};

TEST_F(ControlWedgeViewTest, EveryWedgeHasItsPictureAndInstruments)
{
    EXPECT_EQ(page.objectName(), QStringLiteral("_controlWedgeView"));
    // The types 6 and -1 stand for values without a wedge: the page must still come up for them,
    // with the full instrument list and the box disabled.
    for (int type : { 0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 6, -1 }) {
        SCOPED_TRACE(type);
        choose(type);
        const QString picture = ControlWedgeView::wedgePicture(type, 1);
        // An empty name means there is no picture for this type, which is allowed. A name that is
        // given must load as an image.
        if (!picture.isEmpty()) {
            const QImage expected = QImage(picture);
            ASSERT_FALSE(expected.isNull()) << picture.toStdString();
        }
        const QList<MeasurementDevice> offered = ControlWedgeView::wedgeInstruments(type);
        // A wedge with its own instrument list fills the box with just those, as type 2 does with
        // four. An empty list leaves the nine general entries.
        EXPECT_EQ(boxItems().size(), offered.isEmpty() ? 9 : offered.size());
        // The box can be used for types 0 to 5 and 8 to 11. For 12, 13, 14, 6 and -1 the
        // expression is false, so the box must be disabled although it still has entries.
        const bool choice = (type >= 0 && type <= 5) || (type >= 8 && type <= 11);
        EXPECT_EQ(page.form()->deviceTypeComboBox->isEnabled(), choice);
        // Every layout control is fixed.
        for (QWidget* fixed : std::initializer_list<QWidget*> { page.form()->deviceSetupWidget,
                 page.form()->paperFormatComboBox, page.form()->marginsWidget, page.form()->patchLayoutWidget,
                 page.form()->patchLayoutDefaultCheckBox, page.form()->chbLegacyCharts })
            EXPECT_FALSE(fixed->isEnabled()) << fixed->objectName().toStdString();
        EXPECT_EQ(page.form()->_pageLabel->text(), QStringLiteral("Media wedge"));
        // Type -1 is left out of the saved pictures, while 6 is kept.
        if (type >= 0)
            page.grab().save(artifactPath(QStringLiteral("control-wedge-%1.png").arg(type)));
    }
    choose(2);
    EXPECT_EQ(boxItems(),
        QStringList({ QStringLiteral("Sheetra 2 XL"), QStringLiteral("Sheetra 2"), QStringLiteral("Sheetra XL"),
            QStringLiteral("Sheetra") }));
    EXPECT_EQ(page.form()->deviceTypeComboBox->currentIndex(), 0) << "the chart's instrument is none of them";
    // Showing the wedge puts the first offered instrument in the box but does not write it to the
    // chart: the box stands at index 0 while the chart still has kind 1.
    EXPECT_EQ(chart.measurementDevice(), 1);
}

TEST_F(ControlWedgeViewTest, TheTwoPageWedgeShowsItsSecondPage)
{
    choose(14);
    // QImage comparison also compares the pixel format, so both sides are brought to one format
    // before they are compared.
    const auto argb = [](const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); };
    // The label is read at each call, so the second call below sees the pixmap set by
    // updatePreview().
    const auto shown = [&] { return argb(page.previewLabel()->pixmap(Qt::ReturnByValue).toImage()); };
    // The stored picture, scaled to the shown size.
    const auto picture = [&](const char* name, const QSize& size) {
        // The scaling mode has to match the page's own, because the images are compared pixel by
        // pixel. A smooth transformation here would give other colours at the edges.
        return argb(QImage(QStringLiteral(":/q5g2style/printerqa/") + QLatin1String(name))
                        .scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation));
    };
    const QImage first = shown();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first, picture("JPC974 1.png", first.size()));
    // Pages count from 1. The preview is refreshed by hand after the model changes, and only then
    // is the label read again.
    model.setCurrentPage(2);
    page.updatePreview();
    const QImage second = shown();
    EXPECT_EQ(second, picture("JPC974 2.png", second.size()));
    // Without this check, two stored pictures that were alike would let the test pass with no page
    // change at all.
    EXPECT_NE(first, second);
}

TEST_F(ControlWedgeViewTest, SavingCopiesTheStoredFile)
{
    // The type is set directly, without choose(): the filters and the save read it at the time of
    // the call, so this test changes it several times without showing the page.
    qa.controlWedgeType = 2;
    EXPECT_EQ(
        page.getSaveAsFilters(), QStringLiteral("EPS Files (*.eps)\nTIFF Files (*.tif)\nAdobe PDF Files (*.pdf)"));
    const QString eps = dir.filePath(QStringLiteral("wedge.eps"));
    ASSERT_TRUE(page.saveTestChartImage(eps, eChartImageEPS));
    const QByteArray stored
        = contentsOf(QStringLiteral(":/q5g2style/printerqa/IDEAlliance ISO 12647-7 Control Wedge 2013 (Sheetra).eps"));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(contentsOf(eps), stored);

    // No EPS for the TC2011 wedge: the target stays as it was.
    qa.controlWedgeType = 3;
    const QString kept = dir.filePath(QStringLiteral("kept.eps"));
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    // The file is filled beforehand so that a save which opened or truncated the target before
    // finding no stored EPS would show up as lost bytes.
    EXPECT_FALSE(page.saveTestChartImage(kept, eChartImageEPS));
    EXPECT_EQ(contentsOf(kept), QByteArray("mine"));

    // Type 0 has only its PDF strip: a name chosen as TIFF gets the PDF's extension.
    qa.controlWedgeType = 0;
    ASSERT_TRUE(page.saveTestChartImage(dir.filePath(QStringLiteral("strip.tif")), eChartImageTIFF));
    EXPECT_TRUE(contentsOf(dir.filePath(QStringLiteral("strip.pdf"))).startsWith("%PDF"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("strip.tif"))));

    // The two-page wedge writes one file per page beside the chosen name.
    qa.controlWedgeType = 14;
    EXPECT_EQ(page.getSaveAsFilters(), QStringLiteral("TIFF Files (*.tif)"));
    // The page number goes between the base name and the extension: chart.tif becomes "chart
    // 1.tif" and "chart 2.tif", and the chosen name itself is not written.
    ASSERT_TRUE(page.saveTestChartImage(dir.filePath(QStringLiteral("chart.tif")), eChartImageTIFF));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("chart.tif"))));
    EXPECT_EQ(contentsOf(dir.filePath(QStringLiteral("chart 1.tif"))),
        contentsOf(QStringLiteral(":/q5g2style/printerqa/JPC974 1.tif")));
    EXPECT_EQ(contentsOf(dir.filePath(QStringLiteral("chart 2.tif"))),
        contentsOf(QStringLiteral(":/q5g2style/printerqa/JPC974 2.tif")));
    // The extension keeps the spelling the user typed: long.tiff gives "long 2.tiff", not "long
    // 2.tif".
    ASSERT_TRUE(page.saveTestChartImage(dir.filePath(QStringLiteral("long.tiff")), eChartImageTIFF));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("long 2.tiff"))));

    // A type outside the table.
    qa.controlWedgeType = 6;
    // An unknown type still offers a filter, so the refusal comes at the save, with a line in the
    // log.
    EXPECT_EQ(page.getSaveAsFilters(), QStringLiteral("EPS Files (*.eps)"));
    MainLogLines log;
    EXPECT_FALSE(page.saveTestChartImage(dir.filePath(QStringLiteral("none.eps")), eChartImageEPS));
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown control wedge type 6.")));
    // A folder that does not exist leaves nothing behind.
    qa.controlWedgeType = 9;
    EXPECT_FALSE(page.saveTestChartImage(dir.filePath(QStringLiteral("missing/wedge.eps")), eChartImageEPS));
}

// The Wedge Layout step prints as the Test Chart step does: Print to File gives a PDF of the
// wedge's stored pages on the paper the page shows (Letter here, not the stored file's own), and
// with simulation on the scene holds the wedge once, under its title. A wedge stored without
// page images prints its patches laid out, as the Test Chart step prints a chart.
TEST_F(ControlWedgeViewTest, PrintToFileGivesTheWedgeOnTheShownPaperAndPlacesItOnce)
{
    // Simulation on in a runtime folder of the test's own, all undone also when it fails.
    struct SimulationOn {
        // The old runtime folder is read in the initialiser list, before the body overwrites the
        // variable. The folder member is declared first, so its path exists by then.
        SimulationOn()
            : runtime(qgetenv("XDG_RUNTIME_DIR"))
        {
            qputenv("XDG_RUNTIME_DIR", folder.path().toUtf8());
            qputenv("VELQUOR_SIMULATION", "1");
        }
        // The environment is put back in the destructor body, which runs before the members are
        // destroyed, so the variable no longer names the temporary folder when that is removed.
        ~SimulationOn()
        {
            qunsetenv("VELQUOR_SIMULATION");
            qputenv("XDG_RUNTIME_DIR", runtime);
        }
        QTemporaryDir folder;
        QByteArray runtime;
    } simulation;
    model.setPaperFormat(16);
    // The wedge layout's patches in three rows of 24, as a loaded layout places them.
    QList<ZVCT::Patch> patches = chart.patches();
    // Row and column count from 0 and the page from 1. Patch 0 goes to row 0, column 0, and patch
    // 71 to row 71 / 24 = 2, column 71 % 24 = 23.
    for (int i = 0; i < patches.size(); ++i) {
        patches[i].location().page = 1;
        patches[i].location().row = i / 24;
        patches[i].location().column = i % 24;
    }
    // The old patches are taken out before the placed copies go in, since the scene is later
    // expected to hold 72.
    chart.clearPatches();
    chart.setPatches(patches, QStringLiteral("All"));
    struct Case {
        int type;
        int pages;
    };
    for (const Case& c : { Case { 1, 1 }, Case { 14, 2 }, Case { 12, 1 } }) {
        SCOPED_TRACE(c.type);
        choose(c.type);
        EXPECT_TRUE(page.form()->_btnPrint->isVisible());
        // The page says what a saved file holds: the stored wedge's own page.
        auto* saved = page.findChild<QLabel*>(QStringLiteral("savedWedgeSizeLabel"));
        ASSERT_NE(saved, nullptr);
        EXPECT_TRUE(saved->isVisible());
        EXPECT_TRUE(saved->text().contains(QStringLiteral(" cm; Print puts it on the paper shown.")))
            << saved->text().toStdString();
        if (c.type == 1) {
            EXPECT_TRUE(saved->text().contains(QStringLiteral(" 13.0 x 29.7 cm;"))) << saved->text().toStdString();
            page.grab().save(artifactPath(QStringLiteral("control-wedge-print.png")));
        }
        const QString pdf = dir.filePath(QStringLiteral("wedge %1.pdf").arg(c.type));
        int printDialogs = 0;
        // Printing runs through a dialog, which this hook catches to send the output to a file.
        // QPrinter switches to PDF output for a file name ending in .pdf. The hook captures locals
        // by reference, so it is cleared right after the click.
        prompts.onDialog = [&](QDialog& dialog) {
            if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
                ++printDialogs;
                print->printer()->setOutputFileName(pdf);
            }
        };
        page.form()->_btnPrint->click();
        prompts.onDialog = nullptr;
        EXPECT_EQ(printDialogs, 1);
        // The list of message boxes is not cleared between the cases, so a box from an earlier
        // wedge would fail here too.
        EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('|').toStdString();
        const QByteArray written = contentsOf(pdf);
        ASSERT_TRUE(written.startsWith("%PDF-"));
        // Counting the page entry together with its parent leaves out the page tree node, whose
        // type is /Pages. The two-page wedge must give 2.
        EXPECT_EQ(written.count("/Type /Page /Parent"), c.pages);
        // PDF sizes are in points, 72 to the inch: 612 / 72 = 8.5 and 792 / 72 = 11 inches, which
        // is Letter.
        EXPECT_EQ(written.count("/MediaBox [0 0 612 792]"), c.pages) << "on Letter";
        Instruments::Scene scene;
        std::string error;
        ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
        std::vector<std::string> names;
        for (const Instruments::SceneChart& placed : scene.charts)
            names.push_back(placed.name);
        // The scene file is not emptied between these three cases, and each prints under the same
        // title. One name in the list therefore shows that a new print replaces the earlier chart
        // instead of adding to it.
        EXPECT_EQ(names, std::vector<std::string> { "Media wedge" });
        ASSERT_EQ(scene.charts.size(), 1u);
        EXPECT_EQ(scene.charts.front().patches.size(), 72u);
    }

    // A wedge stored without page images (only its PDF, only its EPS) prints as the Test Chart
    // step prints: its patches laid out, one PDF, the scene holding it once.
    for (const int type : { 0, 9 }) {
        SCOPED_TRACE(type);
        std::string error;
        // An empty scene is written first, so a chart found afterwards must come from this print
        // and not from the wedges printed above.
        ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), Instruments::Scene {}));
        choose(type);
        EXPECT_TRUE(page.form()->_btnPrint->isVisible());
        const QString pdf = dir.filePath(QStringLiteral("rendered wedge %1.pdf").arg(type));
        int printDialogs = 0;
        prompts.onDialog = [&](QDialog& dialog) {
            if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
                ++printDialogs;
                print->printer()->setOutputFileName(pdf);
            }
        };
        MainLogLines log;
        page.form()->_btnPrint->click();
        prompts.onDialog = nullptr;
        EXPECT_EQ(printDialogs, 1);
        EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('|').toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("has no image to print")));
        const QByteArray written = contentsOf(pdf);
        ASSERT_TRUE(written.startsWith("%PDF-"));
        // The number of pages follows from the laid-out patches here, not from stored pages, so at
        // least one is asked for and no exact count.
        EXPECT_GE(written.count("/Type /Page /Parent"), 1);
        Instruments::Scene scene;
        ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
        ASSERT_EQ(scene.charts.size(), 1u);
        EXPECT_EQ(scene.charts.front().name, "Media wedge");
        EXPECT_EQ(scene.charts.front().patches.size(), 72u);
    }
}

TEST_F(ControlWedgeViewTest, OrientationFollowsTheStripReaders)
{
    struct Case {
        int kind;
        int patches;
        int orientation;
    };
    // The patch count matters as well as the instrument: kind 6 gives 0 with 72 patches but 1 with
    // 71, while kind 5 gives 1 even with 72.
    for (const Case& c : { Case { 6, 72, 0 }, Case { 6, 71, 1 }, Case { 5, 72, 1 }, Case { 2, 72, 0 } }) {
        fillChart(chart, c.patches, 1);
        chart.setMeasurementDevice(c.kind);
        // -1 is neither of the expected values, so an orientation left from the case before cannot
        // pass for a decision by the page.
        chart.setPaperOrientation(-1);
        choose(8);
        EXPECT_EQ(chart.paperOrientation(), c.orientation) << c.kind << " " << c.patches;
    }
}

TEST_F(ControlWedgeViewTest, PageButtonsFollowTheQAChartsPages)
{
    // Two pages of 27 rows with 31 columns hold 2 x 27 x 31 = 1674 patches, the number filled in
    // below.
    qaChart.setRowsPerPage({ 27, 27 });
    qaChart.setNumberPatchColumns(31);
    fillChart(qaChart, 1674, 1);
    choose(13);
    const bool pages = qaChart.computedPageCount() > 1;
    // The expected state comes from the chart's own page count, which ties the button to that
    // count. isHidden() looks at the button's own flag and does not depend on whether its parents
    // are on screen.
    EXPECT_EQ(!page.form()->pageForwardButton->isHidden(), pages);
    fillChart(qaChart, 10, 1);
    qaChart.setRowsPerPage({});
    choose(8);
    EXPECT_TRUE(page.form()->pageForwardButton->isHidden());
    EXPECT_TRUE(page.form()->pageBackButton->isHidden());
}

// The instruments are a member of the derived class, so they are made after the page parts and
// destroyed before them.
class ControlWedgeInstrumentTest : public ControlWedgeViewTest {
protected:
    SimInstruments instruments;
};

TEST_F(ControlWedgeInstrumentTest, OnlyTheWedgesInstrumentsAreTaken)
{
    choose(2);
    auto& handHeld = instruments.spectrel("/sim/wedge-spectrel");
    handHeld.plug();
    pump();
    // Type 2 offers four readers and the hand-held is not among them, so plugging it changes
    // neither the chart nor the page's list of connected devices.
    EXPECT_EQ(chart.measurementDevice(), 1) << "unchanged: not a reader";
    EXPECT_FALSE(page.connectedDevices().contains(MeasurementDeviceSpectrel2));
    // With both flags true the simulated reader is taken as a Sheetra 2 XL. With the last one
    // false, as in the next test, it is taken as a Sheetra 2.
    auto& reader = instruments.sheetra("/sim/wedge-reader", true, true);
    reader.plug();
    pump();
    // Unlike merely showing the wedge, connecting one of its readers does write to the chart: the
    // kind goes from 1 to 8 and the box follows.
    EXPECT_EQ(chart.measurementDevice(), 8);
    EXPECT_TRUE(page.connectedDevices().contains(MeasurementDeviceSheetra2XL));
    EXPECT_EQ(page.form()->deviceTypeComboBox->currentText(), QStringLiteral("Sheetra 2 XL"));
}

// A reader replaced by another model while the page is hidden is counted no longer once it is
// shown: the new one is the wedge's, and unplugged the page counts none.
TEST_F(ControlWedgeInstrumentTest, AReaderReplacedWhileHiddenIsGoneWhenShown)
{
    choose(2);
    instruments.sheetra("/sim/wedge-hidden-m1", true, false).plug();
    pump();
    ASSERT_EQ(page.connectedDevices(), QList<MeasurementDevice> { MeasurementDeviceSheetra2 });
    // The swap happens wholly while the page is hidden, with the events handled in between, so the
    // page has to bring its list up to date when it is shown again.
    page.hide();
    pump();
    instruments.remove("/sim/wedge-hidden-m1");
    instruments.sheetra("/sim/wedge-hidden-xl", true, true).plug();
    pump();
    page.show();
    pump();
    EXPECT_EQ(page.connectedDevices(), QList<MeasurementDevice> { MeasurementDeviceSheetra2XL });
    EXPECT_EQ(chart.measurementDevice(), int(MeasurementDeviceSheetra2XL));
    EXPECT_EQ(page.form()->deviceTypeComboBox->currentText(), QStringLiteral("Sheetra 2 XL"));
    instruments.remove("/sim/wedge-hidden-xl");
    // The list is checked without handling events first, so the removal has to reach the visible
    // page within the call itself.
    EXPECT_TRUE(page.connectedDevices().isEmpty());
}

} // namespace

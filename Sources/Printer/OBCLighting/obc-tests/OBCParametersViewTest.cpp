/*
 * Checks the grey chart preview by itself and then the whole page around it. The scene tests draw
 * charts without a view and send mouse releases straight to the scene. The page tests build a page
 * on the fixture's model, act through its buttons, boxes and dropped files, and compare the
 * model's data, the preview, the recorded prompts and the step marks. A grey chart has to be
 * generated before letters can be picked, images saved or a chart printed, so most page tests
 * start with that.
 */
#include "OBCParametersView.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

#include "CopyQuestions.h"
#include "Cxf3OBCParametersFile.h"
#include "Host/HostScene.h"
#include "Instruments/VirtualScene.h"
#include "OBCFixture.h"
#include "OBCTestChartScene.h"
#include "QtTestApplication.h"
#include "UnwrittenFiles.h"
#include "WorkspaceUtilities.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("OBCLighting_tests");

// Ascending order lists the lowest item first, which for siblings of equal height is the order
// they were added. Tests rely on it to address a patch as column * 19 + row. The type check is
// what makes the static_cast valid.
QList<PatchWithLabel*> patchesOf(QGraphicsScene& scene)
{
    QList<PatchWithLabel*> found;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
        if (item->type() == PatchWithLabel::Type)
            found << static_cast<PatchWithLabel*>(item);
    return found;
}

// The order follows the stacking, topmost first, so callers compare at most one text or use
// contains.
QStringList textsOf(QGraphicsScene& scene)
{
    QStringList texts;
    for (QGraphicsItem* item : scene.items())
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            texts << text->text();
    return texts;
}

// The event carries scene coordinates and needs no view. sendEvent returns after the scene has
// handled it, so a spy can be read on the next line.
void release(QGraphicsScene& scene, const QPointF& at)
{
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseRelease);
    event.setScenePos(at);
    event.setButton(Qt::LeftButton);
    QApplication::sendEvent(&scene, &event);
}

TEST(OBCTestChartScene, LayoutsAtFourHundredByFiveHundredTwenty)
{
    OBCTestChartScene standard;
    standard.setSceneRect(0, 0, 400, 520);
    // State 1 with an empty patch list still draws the full grid of 4 columns by 19 rows, filled
    // with plain grey.
    standard.drawChart({}, 1);
    const QList<PatchWithLabel*> patches = patchesOf(standard);
    ASSERT_EQ(patches.size(), 76);
    QSet<int> xs;
    for (PatchWithLabel* patch : patches) {
        EXPECT_EQ(patch->boundingRect().size(), QSizeF(93, 24));
        EXPECT_EQ(patch->fillColor(), QColor(Qt::gray));
        EXPECT_TRUE(patch->showsLetter());
        xs << int(patch->pos().x());
    }
    // Columns start every 96 units from 8: 8 + 3 * 96 = 296. With 93 wide patches, 3 units stay
    // free between neighbours.
    EXPECT_EQ(xs, (QSet<int> { 8, 104, 200, 296 }));
    // Column by column: patch 19 is the first of N6.5, row "A".
    EXPECT_EQ(patches.at(19)->columnIndex(), 1);
    EXPECT_EQ(patches.at(19)->label(), QString("A"));
    // Index 18 is the last row of the first column, at y = 30 + 432 = 462; its lower edge at 486
    // still fits into the 520 high scene.
    EXPECT_EQ(patches.at(18)->pos(), QPointF(8, 30 + 18 * 24));
    for (int column = 0; column < 4; ++column) {
        // The markers exist as soon as the chart is drawn, but stay hidden until a letter is
        // chosen.
        ASSERT_TRUE(standard.selector(column));
        EXPECT_FALSE(standard.selector(column)->isVisible());
    }

    OBCSpectrelGen2TestChartScene second;
    second.setSceneRect(0, 0, 400, 520);
    second.drawChart({}, 1);
    xs.clear();
    for (PatchWithLabel* patch : patchesOf(second)) {
        EXPECT_EQ(patch->boundingRect().size(), QSizeF(67, 24));
        EXPECT_FALSE(patch->showsLetter());
        xs << int(patch->pos().x());
    }
    // Here the step is 70 units with patches 67 wide: 60 + 3 * 70 = 270. The narrower grid leaves
    // room for the row labels at the sides.
    EXPECT_EQ(xs, (QSet<int> { 60, 130, 200, 270 }));
    QSet<int> labelXs;
    int labels = 0;
    for (QGraphicsItem* item : second.items())
        if (item->type() == LabelWithoutPatch::Type) {
            ++labels;
            EXPECT_EQ(item->boundingRect().width(), 134);
            labelXs << int(item->pos().x());
        }
    // Two label columns of 19 rows give 38; the letters sit there because the patches of this
    // layout show none.
    EXPECT_EQ(labels, 38);
    EXPECT_EQ(labelXs, (QSet<int> { 8, 258 }));
}

TEST(OBCTestChartScene, CoversMarkersAndClicks)
{
    // The state decides what lies over the patches: -1 and 0 bring a text, 1 brings the markers,
    // and an unknown value such as 7 brings neither.
    struct Case {
        int state;
        QStringList texts;
        bool markers;
    };
    for (const Case& c : QList<Case> { { -1, { "Test chart was not generated." }, false },
             { 0, { "Test chart generation in progress..." }, false }, { 7, {}, false }, { 1, {}, true } }) {
        SCOPED_TRACE(c.state);
        OBCTestChartScene scene;
        scene.setSceneRect(0, 0, 400, 520);
        scene.drawChart({}, c.state);
        // The grid itself is drawn in every one of these states, so a cover never changes the
        // patch count.
        EXPECT_EQ(patchesOf(scene).size(), 76);
        EXPECT_EQ(textsOf(scene), c.texts);
        EXPECT_EQ(scene.selector(0) != nullptr, c.markers);
    }

    OBCTestChartScene scene;
    scene.setSceneRect(0, 0, 400, 520);
    scene.drawChart({}, 1);
    QSignalSpy clicked(&scene, &OBCTestChartScene::sgGrayPatchLetterClicked);
    // The "S" patch of the N5 column.
    release(scene, QPointF(200 + 40, 30 + 18 * 24 + 12));
    // The release was at (240, 474): x falls into the column from 200 to 293, and (474 - 30) / 24
    // = 18.5 gives row 18, which is "S".
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first().at(0).toString(), QString("S"));
    EXPECT_EQ(clicked.first().at(1).value<OBCColumnIndex>(), OBCColumnN5);
    ASSERT_TRUE(scene.selector(OBCColumnN5)->isVisible());
    EXPECT_EQ(scene.selector(OBCColumnN5)->pos(), QPointF(200, 30 + 18 * 24));
    EXPECT_EQ(scene.rememberedLetter(OBCColumnN5), QString("S"));
    // Outside the patches: nothing.
    release(scene, QPointF(2, 2));
    // The count is still the one from the first click, so the miss sent no signal.
    EXPECT_EQ(clicked.count(), 1);

    // The choices survive a rebuild with a chart, and are forgotten under a cover.
    EXPECT_TRUE(scene.selectLetter("C", OBCColumnN8));
    scene.clear();
    // Clearing a scene deletes its items, so the selector must answer null here and not the
    // address of a deleted marker.
    EXPECT_FALSE(scene.selector(0));
    scene.drawChart({}, 1);
    // "C" is row 2, so the marker returns to y = 30 + 48 = 78 without the letter being selected
    // again.
    EXPECT_EQ(scene.selector(OBCColumnN8)->pos(), QPointF(8, 30 + 2 * 24));
    EXPECT_TRUE(scene.selector(OBCColumnN8)->isVisible());
    // A letter without a row is refused, and it also hides the marker that stood at "C".
    EXPECT_FALSE(scene.selectLetter("Z", OBCColumnN8));
    EXPECT_FALSE(scene.selector(OBCColumnN8)->isVisible());
    scene.clear();
    scene.drawChart({}, -1);
    EXPECT_TRUE(scene.rememberedLetter(OBCColumnN5).isEmpty());
}

// Puts a shown page on top of the model fixture. The page works on the fixture's measurement and
// model objects, so it is created after them and destroyed before them.
class OBCPageTest : public OBCModelTest {
protected:
    void SetUp() override
    {
        OBCModelTest::SetUp();
        page = std::make_unique<OBCParametersView>(measurement.get(), model.get());
        // Marks are kept as "step flag", so "11 1" means step 11 was set green. The connection is
        // made after construction, so marks sent by the constructor are not in the list.
        QObject::connect(page.get(), &OBCParametersView::sgWorkflowStepSetGreen,
            [this](eWorkflowStep step, bool green) { marks << QString("%1 %2").arg(int(step)).arg(green); });
        page->resize(900, 620);
        // The page must really be shown, since isVisible on a child widget is false while its
        // window is hidden.
        page->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The page goes first, while the model and measurement it was given still exist.
        page.reset();
        OBCModelTest::TearDown();
    }
    // findChild returns null for an unknown object name, and the tests use the result directly, so
    // the names must match those in the page.
    QComboBox* combo(const char* name) { return page->findChild<QComboBox*>(name); }
    QPushButton* button(const char* name) { return page->findChild<QPushButton*>(name); }
    // Acts like a user's choice. Setting the index from code does not emit activated, so that
    // signal is sent by hand; without it, a slot listening to activated would not run.
    void choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Its constructor installs it as the file choice service, so it is in place before SetUp
    // builds the page and stays until after TearDown.
    OBCPages::ScriptedFiles files;
    std::unique_ptr<OBCParametersView> page;
    QStringList marks;
};

TEST_F(OBCPageTest, GeneratesShowsAndTakesTheMatchingLetters)
{
    EXPECT_EQ(page->objectName(), QString("_obcParametersView"));
    EXPECT_TRUE(textsOf(*page->scene()).contains("Test chart was not generated."));
    EXPECT_FALSE(combo("_N8ComboBox")->isEnabled());
    QStringList letters;
    for (int i = 0; i < combo("_N8ComboBox")->count(); ++i)
        letters << combo("_N8ComboBox")->itemText(i);
    // "-" comes first, then the 19 letters, so a box index is one higher than the row index: entry
    // 3 is "C", row 2.
    EXPECT_EQ(letters.size(), 20);
    EXPECT_EQ(letters.first(), QString("-"));
    EXPECT_EQ(letters.last(), QString("S"));
    page->grab().save(OBCPages::artifactPath("obc-page-empty.png"));

    // Nothing laid out yet: printing and saving ask for the grey chart first.
    QMetaObject::invokeMethod(page.get(), "on__btnPrint_clicked");
    // Calling the slot by name reaches it whether or not the button is enabled, which a simulated
    // click would not.
    QMetaObject::invokeMethod(page.get(), "on__btnSaveAs_clicked");
    EXPECT_TRUE(prompts.saw("Please regenerate the gray chart before printing"));
    EXPECT_TRUE(prompts.saw("Please regenerate the gray chart before saving the image"));

    ASSERT_TRUE(button("_generateGreyChartButton")->isEnabled());
    QSignalSpy finished(model.get(), &OBCParametersModel::sgOBCGreyChartThreadFinished);
    QTest::mouseClick(button("_generateGreyChartButton"), Qt::LeftButton);
    // No event loop has run since the click, and the end of a generation arrives through it, so
    // the page must still show the running state here.
    EXPECT_FALSE(button("_generateGreyChartButton")->isEnabled());
    EXPECT_TRUE(textsOf(*page->scene()).contains("Test chart generation in progress..."));
    page->grab().save(OBCPages::artifactPath("obc-page-generating.png"));
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_TRUE(finished.first().first().toBool());
    // Lets the page finish what is still queued after the signal before its widgets are read.
    QApplication::processEvents();
    EXPECT_TRUE(textsOf(*page->scene()).isEmpty());
    EXPECT_TRUE(combo("_N8ComboBox")->isEnabled());
    EXPECT_TRUE(button("_btnSaveAs")->isEnabled());
    EXPECT_EQ(model->chartPageCount(), 1);

    // N8 alone makes the step done; "-" takes it back even with the others chosen.
    marks.clear();
    // N6.5 is picked first on purpose: it has to leave step 11 open, so that the tick can be
    // traced to the N8 choice after it.
    choose(combo("_N65ComboBox"), 4);
    choose(combo("_N8ComboBox"), 3);
    // The order is N8, N6.5, N5, N3.5. Entries 3 and 4 of the boxes become rows 2 and 3, and
    // columns without a choice stay at -1.
    EXPECT_EQ(obc.grayPatchIndexes(), (QVector<int> { 2, 3, -1, -1 }));
    EXPECT_EQ(marks, (QStringList { "11 0", "11 1" }));
    EXPECT_TRUE(page->scene()->selector(OBCColumnN8)->isVisible());
    // A click in the preview picks the letter in the column's box.
    const QList<PatchWithLabel*> patches = patchesOf(*page->scene());
    // Column 2 is N5 and row 6 is "G", so the patch has index 2 * 19 + 6 = 44.
    PatchWithLabel* n5g = patches.at(2 * 19 + 6);
    // The offset moves the point from the patch's corner to its inside.
    release(*page->scene(), n5g->scenePos() + QPointF(5, 5));
    EXPECT_EQ(combo("_N5ComboBox")->currentText(), QString("G"));
    EXPECT_EQ(obc.n5Index(), 6);
    page->grab().save(OBCPages::artifactPath("obc-page-chart.png"));
    choose(combo("_N8ComboBox"), 0);
    EXPECT_EQ(obc.n8Index(), -1);
    EXPECT_EQ(marks.last(), QString("11 0"));

    // The second-generation reference chart rebuilds the preview with the same choices.
    choose(combo("_N8ComboBox"), 3);
    // Switching the type replaces the scene object, so pointers to patches of the earlier scene
    // must not be used after this.
    choose(combo("_grayChartTypeComboBox"), 1);
    EXPECT_TRUE(dynamic_cast<OBCSpectrelGen2TestChartScene*>(page->scene()));
    EXPECT_EQ(page->scene()->rememberedLetter(OBCColumnN8), QString("C"));
    EXPECT_EQ(page->scene()->rememberedLetter(OBCColumnN5), QString("G"));

    // A new grey chart is read anew: no letter of the one before in the boxes, the preview or the
    // chart's greys, and the step carries no tick until N8 is picked on it. Before, N8 kept "C".
    marks.clear();
    QTest::mouseClick(button("_generateGreyChartButton"), Qt::LeftButton);
    // Drops the first run's signal, since first() below must be the new result. Clearing after the
    // click loses nothing, because the new end needs the event loop that wait starts.
    finished.clear();
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_TRUE(finished.first().first().toBool());
    QApplication::processEvents();
    EXPECT_EQ(obc.grayPatchIndexes(), (QVector<int> { -1, -1, -1, -1 }));
    for (const char* name : { "_N8ComboBox", "_N65ComboBox", "_N5ComboBox", "_N35ComboBox" })
        EXPECT_EQ(combo(name)->currentText(), QString("-")) << name;
    // The preview remembers letters apart from the boxes and the OBC data, so it is checked
    // separately; a letter left here could come back with the next redraw.
    for (int column = 0; column < OBCTestChartScene::kColumns; ++column) {
        EXPECT_TRUE(page->scene()->rememberedLetter(OBCColumnIndex(column)).isEmpty()) << column;
        const PixmapItem* marker = page->scene()->selector(OBCColumnIndex(column));
        EXPECT_TRUE(marker && !marker->isVisible()) << column;
    }
    // The whole list is searched, not just its end, so that a tick that appeared briefly and was
    // taken back would also fail.
    EXPECT_FALSE(marks.contains("11 1")) << marks.join(' ').toStdString();
    EXPECT_EQ(marks.last(), QString("11 0"));
    page->grab().save(OBCPages::artifactPath("obc-page-new-grey-chart.png"));
    choose(combo("_N8ComboBox"), 5);
    // Entry 5 is "E", row 4.
    EXPECT_EQ(obc.n8Index(), 4);
    EXPECT_EQ(marks.last(), QString("11 1"));
}

TEST_F(OBCPageTest, SavesTheGreyChartImageInTheFormatOfItsSuffix)
{
    chart.setTitleString(QStringLiteral("Gloss baryta"));
    ASSERT_TRUE(generate());
    // The chart was generated through the model and not through the page's button, so the page is
    // told to catch up before saving.
    page->onUpdateView();
    QApplication::processEvents();
    struct Case {
        const char* name;
        QByteArray magic;
    };
    // The suffix is matched without regard to case, and a name without one gives a TIFF. The bytes
    // are the usual starts of the formats: "II*" for little-endian TIFF, "%PDF" and "%!PS".
    for (const Case& c : QList<Case> { { "grey.tif", "II*" }, { "grey.PDF", "%PDF" }, { "grey.pdf", "%PDF" },
             { "grey.Eps", "%!PS" }, { "grey", "II*" } }) {
        SCOPED_TRACE(c.name);
        // One answer is scripted for one save; the file choice takes it from the list, so it has
        // to be set again in the next round.
        files.paths = QStringList { path(c.name) };
        QMetaObject::invokeMethod(page.get(), "on__btnSaveAs_clicked");
        QFile saved(path(c.name));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << prompts.boxes.join("\n").toStdString();
        EXPECT_TRUE(saved.read(4).startsWith(c.magic));
    }
    // The first question came from the first round; it is stored as caption, folder and filter
    // joined by "|", which is why the proposed name ends in a bar.
    EXPECT_TRUE(files.asked.first().startsWith("Save gray chart image as|"));
    // Not the profiling chart's own image name.
    EXPECT_TRUE(files.asked.first().contains("/Gloss baryta gray chart.tif|")) << files.asked.first().toStdString();

    // The PDF is one page of the chart's size.
    QProcess info;
    info.start("pdfinfo", { path("grey.pdf") });
    // pdfinfo is an external tool. When it cannot be started or fails, the page count is skipped,
    // after the format checks above have already run.
    if (!info.waitForFinished(30000) || info.exitCode() != 0)
        GTEST_SKIP() << "pdfinfo is not available";
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // The word boundary keeps "Pages: 10" from passing as one page.
    EXPECT_TRUE(text.contains(QRegularExpression("Pages:\\s+1\\b"))) << text.toStdString();
}

TEST_F(OBCPageTest, DroppedMeasurementsAreChecked)
{
    // A paper without brighteners: M0 reads as M2.
    measure(chartPatches(100, { eIlluminationM0, eIlluminationM2 }, true, true));
    ASSERT_TRUE(generate()) << logged().toStdString();
    const QString file = path("plain paper.oxf");
    {
        std::unique_ptr<Cxf3OBCParametersFile> out(Cxf3OBCParametersFile::createForSave(file, 3));
        ASSERT_TRUE(out && out->saveOBCFile(model.get()));
    }
    // The chart is emptied before the drop, so the readings that enable the button again must come
    // from the file.
    chart.setPatches({}, QStringLiteral("All"));
    ASSERT_TRUE(page->onMeasurementDropped(file)) << logged().toStdString();
    EXPECT_TRUE(prompts.saw("No optical brighteners detected: OBC is not necessary for this paper."));
    EXPECT_TRUE(marks.contains("8 1"));
    EXPECT_TRUE(button("_generateGreyChartButton")->isEnabled());

    prompts.boxes.clear();
    {
        // The inner block ends the QFile's life, which flushes and closes it before the page reads
        // the text.
        QFile broken(path("broken.oxf"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("no document");
    }
    EXPECT_FALSE(page->onMeasurementDropped(path("broken.oxf")));
    EXPECT_TRUE(prompts.saw("Please load a valid measurement file"));
    EXPECT_FALSE(button("_generateGreyChartButton")->isEnabled());
    // A failed load also withdraws earlier progress: after "7 1", steps 8 and 11 lose their tick.
    EXPECT_EQ(marks.mid(marks.size() - 3), (QStringList { "7 1", "8 0", "11 0" }));
}

// A dropped OBC file is opened once: the copy kept in the assets is the file the page loaded. A
// FIFO under the name is refused at once with the reason, and no copy is offered.
TEST_F(OBCPageTest, ADroppedMeasurementIsReadThroughOneOpen)
{
    ASSERT_TRUE(generate()) << logged().toStdString();
    // Taken before the loop empties the chart, as the count a successful drop must bring back.
    const int patches = chart.patchCount();
    ASSERT_GT(patches, 0);
    {
        std::unique_ptr<Cxf3OBCParametersFile> out(Cxf3OBCParametersFile::createForSave(path("glossy.oxf"), 3));
        ASSERT_TRUE(out && out->saveOBCFile(model.get()));
    }
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a plain blocking open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.oxf")).constData(), 0600), 0);
    struct Case {
        const char* name;
        bool loads;
        const char* box;
    };
    for (const Case& c : { Case { "glossy.oxf", true, nullptr },
             Case { "pipe.oxf", false, "The file pipe.oxf is not read: it is no plain file" } }) {
        SCOPED_TRACE(c.name);
        const QString dropped = path(c.name);
        const QString copy = WorkspaceUtilities::getOBCParametersFolder(TestChartColorSpaceCMYK) + c.name;
        // A copy left by an earlier run would make the checks on its content or absence
        // meaningless.
        QFile::remove(copy);
        CopyQuestions questions;
        prompts.boxes.clear();
        marks.clear();
        // Starting from no patches makes both results visible: the good file restores the count,
        // the refused one leaves it at 0.
        chart.setPatches({}, QStringLiteral("All"));
        // Created after all the preparation, so that it counts the opens made by the drop and not
        // those made while writing the file.
        VelquorTest::OpenWatch watch(QFile::encodeName(dropped).toStdString());
        ASSERT_TRUE(watch.ready());
        EXPECT_EQ(page->onMeasurementDropped(dropped), c.loads) << logged().toStdString();
        // Must be read before bytesOf opens the dropped file again below. One open is expected for
        // the refused pipe as well.
        EXPECT_EQ(watch.opens(), 1);
        if (c.loads) {
            EXPECT_EQ(questions.asked.size(), 1) << questions.asked.join('\n').toStdString();
            EXPECT_EQ(OBCPages::bytesOf(copy), OBCPages::bytesOf(dropped));
            EXPECT_EQ(chart.patchCount(), patches);
            EXPECT_TRUE(marks.contains("8 1"));
        } else {
            EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join('\n').toStdString();
            EXPECT_TRUE(prompts.saw(c.box)) << prompts.boxes.join('\n').toStdString();
            EXPECT_FALSE(QFile::exists(copy));
            EXPECT_EQ(chart.patchCount(), 0);
            // A refusal sends no step marks at all, unlike the unreadable document in the test
            // before, which took ticks back.
            EXPECT_TRUE(marks.isEmpty()) << marks.join(' ').toStdString();
        }
    }
}

// Until the chart holds its UV-included readings the page says what Generate waits for, and says
// it works while it does; once generated, Print lays the grey chart on the paper and, with
// simulation on, into the virtual scene once, under a name of its own: the profiling chart printed
// before keeps its print file's name and its place in the scene.
TEST_F(OBCPageTest, GenerateSaysWhatItWaitsForAndThePrintedGreyChartLiesInTheScene)
{
    auto* hint = page->findChild<QLabel*>("_generateGreyChartHintLabel");
    // The pointer is dereferenced throughout the test, so a missing label has to end it here.
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isVisible()) << hint->text().toStdString();

    // Not measured yet: Matte paper chosen, the button still waits, and the page says for what.
    measure(chartPatches(100, { eIlluminationM2 }));
    // The readings were changed behind the page's back; this call makes it work out the button and
    // the hint anew.
    page->onUpdateView();
    QTest::mouseClick(page->findChild<QRadioButton*>("_matteRadioButton"), Qt::LeftButton);
    EXPECT_EQ(obc.glossLevel(), 1);
    // The paper choice reached the OBC data, yet it does not replace the missing M0 readings.
    EXPECT_FALSE(button("_generateGreyChartButton")->isEnabled());
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains("(M0 and M2)")) << hint->text().toStdString();
    EXPECT_TRUE(hint->text().contains("Measurement step")) << hint->text().toStdString();
    page->grab().save(OBCPages::artifactPath("obc-page-waits-for-measurements.png"));

    measure(chartPatches(100, { eIlluminationM0, eIlluminationM2 }));
    chart.setTitleString(QStringLiteral("Matte rag"));
    page->onUpdateView();
    ASSERT_TRUE(button("_generateGreyChartButton")->isEnabled());
    EXPECT_FALSE(hint->isVisible());
    QSignalSpy finished(model.get(), &OBCParametersModel::sgOBCGreyChartThreadFinished);
    QTest::mouseClick(button("_generateGreyChartButton"), Qt::LeftButton);
    // The running state can be checked only while the end has not been delivered. If the click
    // already let it through, these checks and the wait are skipped, since waiting would look for
    // a second signal.
    if (finished.isEmpty()) {
        EXPECT_FALSE(button("_generateGreyChartButton")->isEnabled());
        EXPECT_TRUE(hint->isVisible());
        EXPECT_TRUE(hint->text().startsWith("Computing the gray chart")) << hint->text().toStdString();
        ASSERT_TRUE(finished.wait(60000));
    }
    ASSERT_TRUE(finished.first().first().toBool()) << logged().toStdString();
    QApplication::processEvents();
    EXPECT_FALSE(hint->isVisible()) << hint->text().toStdString();
    EXPECT_TRUE(button("_generateGreyChartButton")->isEnabled());
    const int greys = obc.patches().size();
    ASSERT_GT(greys, 0);

    // Simulation on, its scene file gone at the end, also when the test fails.
    struct SimulationOn {
        // The variable is set for the lifetime of this local object, so a failed ASSERT, which
        // returns from the test, still runs the cleanup.
        SimulationOn() { qputenv("VELQUOR_SIMULATION", "1"); }
        ~SimulationOn()
        {
            QFile::remove(Host::HostScene::sceneFilePath());
            qunsetenv("VELQUOR_SIMULATION");
        }
    } simulation;
    // Removes a scene left by an earlier run, because the names are later compared as a complete
    // list.
    QFile::remove(Host::HostScene::sceneFilePath());
    // Stands for a profiling chart printed earlier, with a single patch so that it cannot be
    // confused with the grey chart's many.
    ASSERT_TRUE(Host::HostScene::placeChart(
        QStringLiteral("Matte rag"), QStringLiteral("CMYK"), { { 1, 0, 0, { 0, 10, 20, 30 } } }));
    const QString pdf = path("grey chart.pdf");
    int printDialogs = 0;
    QString proposedName;
    // Answers the print dialog in the user's place: it notes the proposed document name, sends the
    // output to a PDF file and accepts. Other dialogs are rejected. It captures locals by
    // reference, so it is taken out again right after the click.
    prompts.onDialog = [&](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        if (!print)
            return int(QDialog::Rejected);
        ++printDialogs;
        proposedName = print->printer()->docName();
        print->printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(button("_btnPrint")->isEnabled());
    QTest::mouseClick(button("_btnPrint"), Qt::LeftButton);
    prompts.onDialog = nullptr;
    // The click returns after the dialog and the printing are done, so the results are read
    // without waiting.
    EXPECT_EQ(printDialogs, 1);
    EXPECT_EQ(proposedName, QString("Matte rag gray chart"));
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join("\n").toStdString();
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << logged().toStdString();
    EXPECT_TRUE(written.read(5).startsWith("%PDF-"));

    Instruments::Scene scene;
    std::string error;
    ASSERT_TRUE(Instruments::readSceneFile(Host::HostScene::sceneFilePath().toStdString(), scene, error)) << error;
    std::vector<std::string> names;
    for (const Instruments::SceneChart& placed : scene.charts)
        names.push_back(placed.name);
    // The exact list shows that the grey chart was appended once and that the earlier chart kept
    // its name and first place.
    EXPECT_EQ(names, (std::vector<std::string> { "Matte rag", "Matte rag gray chart" }));
    // With exactly two charts, front and back below are different entries.
    ASSERT_EQ(scene.charts.size(), 2u);
    EXPECT_EQ(scene.charts.front().patches.size(), 1u);
    // The scene must hold as many patches as the generated grey chart.
    EXPECT_EQ(int(scene.charts.back().patches.size()), greys);
}

} // namespace

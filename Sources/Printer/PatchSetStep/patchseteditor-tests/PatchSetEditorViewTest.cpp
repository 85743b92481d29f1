// The patch-set editor page and its extra-ink editor, offscreen, on the real model and files.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include "BrenloStyleSliderWidget.h"
#include "CGATSWrapper.h"
#include "CxfIO.h"
#include "CxfWrapper.h"
#include "FileChoiceService.h"
#include "Kaleon/KLCxf3.h"
#include "KaleonSDKWrapper.h"
#include "LockLabel.h"
#include "OversizedPatchFiles.h"
#include "PatchSetEditorModel.h"
#include "PatchSetEditorTestSupport.h"
#include "PatchSetEditorView.h"
#include "PatchSetModel.h"
#include "TabDelimitedFileDialog.h"
#include "TabDelimitedInfo.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ZVGlossyButton.h"
#include "ZVShrinkWidget.h"

using namespace ChartWrapperTest;
using namespace PatchSetEditorTest;

namespace {

// Works the editor page through its child widgets, found by object name, and compares the table,
// labels and buttons with the model behind them. Clicks and cell edits travel from the widgets
// into the model, while files enter through the import, save and drop calls, and refusals come
// back as boxes kept by the prompt service. Tests that press import or save first put ChosenFiles
// in place to answer the file dialog. The workflow and its colour space are static, so they are
// set before each test and reset after it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Answers file dialogs from preset fields and notes each question of the two calls that take a
// filter. The plain open call returns an empty name, as a cancelled dialog does.
class ChosenFiles : public FileChoiceService {
public:
    ChosenFiles() { FileChoiceService::setInstance(this); }
    ~ChosenFiles() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString openFileNameWithFilter(
        QWidget*, const QString& caption, const QString& folder, const QString& filter, QString* selected) override
    {
        // Caption, folder and filter are joined by bars, so a test can check the first two with
        // startsWith and leave the filter text open.
        asked << caption + QLatin1Char('|') + folder + QLatin1Char('|') + filter;
        // The pointer is optional; a caller that does not want the chosen filter may pass null.
        if (selected)
            *selected = answerFilter;
        return answer;
    }
    QString saveFileNameWithFilter(
        QWidget*, const QString& caption, const QString& folder, const QString& filter, QString* selected) override
    {
        asked << caption + QLatin1Char('|') + folder + QLatin1Char('|') + filter;
        if (selected)
            *selected = answerFilter;
        return answer;
    }
    QStringList asked;
    QString answer;
    QString answerFilter;
};

QStringList headers(QTableWidget* table)
{
    QStringList out;
    // A column without a header item gives an empty text, because the table returns null for it.
    for (int c = 0; c < table->columnCount(); ++c)
        out << (table->horizontalHeaderItem(c) ? table->horizontalHeaderItem(c)->text() : QString());
    return out;
}

class PatchSetEditorViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The page is a fixture member and is already built here. RGB is set before it is shown,
        // so each test begins with the three RGB columns.
        WorkflowModel::setCurrentWorkflowType(26, 0);
        view.resize(1091, 688);
        view.show();
        table = view.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        combo = view.findChild<QComboBox*>(QStringLiteral("cbColorSpace"));
        // A fatal failure in SetUp skips the test body, so the tests can use both pointers without
        // checking them.
        ASSERT_TRUE(table && combo);
    }
    void TearDown() override { WorkflowModel::resetForTests(); }
    // The name and the type must both match a child of the page. Otherwise the result is null, and
    // most callers use it at once.
    template <typename W> W* widget(const char* name) { return view.findChild<W*>(QLatin1String(name)); }
    void click(const char* name) { widget<QAbstractButton>(name)->click(); }
    // Setting the text of an item raises the table's change signal, so the page handles it like a
    // value typed by the user.
    void type(int row, int column, const QString& text) { table->item(row, column)->setText(text); }
    QString cell(int row, int column) { return table->item(row, column)->text(); }

    Files files;
    EditorPrompts prompts;
    PatchSetEditorModel model { nullptr };
    // Declared after the model it points to, so it is destroyed first and never holds a dead
    // model.
    PatchSetEditorView view { &model };
    QTableWidget* table = nullptr;
    QComboBox* combo = nullptr;
};

TEST_F(PatchSetEditorViewTest, ChoosingAColourSpaceEmptiesTheTableAndLaysOutItsColumns)
{
    EXPECT_EQ(combo->count(), 6);
    EXPECT_EQ(combo->itemText(3), QStringLiteral("CMYK+2 Printer"));
    EXPECT_EQ(headers(table), (QStringList { " ", "Red", "Green", "Blue" }));
    EXPECT_TRUE(widget<QWidget>("_colorSpaceIndicatorWidget")->isHidden());

    // One patch is added so that the emptying below has something to remove.
    click("_btnAddPatch");
    ASSERT_EQ(model.patches().size(), 1);
    QList<int> rebuilt;
    QObject::connect(&view, &PatchSetEditorView::sgRebuildAssetView, [&](eWorkflowType t) { rebuilt << int(t); });
    // The slot is called by name because a combo box emits activated only for a choice by the
    // user, not when its index is set from code.
    QMetaObject::invokeMethod(&view, "on_cbColorSpace_activated", Q_ARG(int, 3));
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 3);
    EXPECT_TRUE(model.patches().isEmpty());
    EXPECT_EQ(table->rowCount(), 0);
    // Seven columns: the blank one, four process inks and the two extra inks under the names the
    // model gives them.
    EXPECT_EQ(headers(table),
        (QStringList {
            " ", "Cyan", "Magenta", "Yellow", "Black", model.plusNColor(1).name(), model.plusNColor(2).name() }));
    EXPECT_EQ(rebuilt, (QList<int> { 26 }));
    EXPECT_FALSE(widget<QWidget>("_colorSpaceIndicatorWidget")->isHidden());
    EXPECT_TRUE(widget<LockLabel>("lblC")->isLocked());
    EXPECT_TRUE(widget<QLabel>("lblR")->isHidden());
    EXPECT_FALSE(widget<QLabel>("lblK")->isHidden());
    // The buttons of the two inks, numbered, and the editor open on ink 1.
    EXPECT_FALSE(widget<ZVGlossyButton>("_5Button")->isHidden());
    EXPECT_FALSE(widget<ZVGlossyButton>("_6Button")->isHidden());
    EXPECT_TRUE(widget<ZVGlossyButton>("_7Button")->isHidden());
    // The object name counts all channels and the label counts the extra inks alone, so the sixth
    // channel's button reads 2.
    EXPECT_EQ(widget<ZVGlossyButton>("_6Button")->text(), QStringLiteral("2"));
    EXPECT_EQ(view.currentExtraInk(), 1);
    EXPECT_FALSE(widget<QWidget>("_plusNColorWidget")->isHidden());
    EXPECT_EQ(widget<QLabel>("lblColorSpacePixmap")->property("picture").toString(),
        QStringLiteral(":/q5g2style/LandingPage/Colorspace-CMYK12-93x10.png"));
    // Two patches give the picture below some rows to show.
    click("_btnAddPatch");
    click("_btnAddPatch");
    // Saving a picture does not create its folder, so the folder is made first.
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    EXPECT_TRUE(view.grab().save(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/patch-set-editor-cmyk2.png")));

    // Back to RGB: no ink row.
    QMetaObject::invokeMethod(&view, "on_cbColorSpace_activated", Q_ARG(int, 0));
    EXPECT_TRUE(widget<QWidget>("_colorSpaceIndicatorWidget")->isHidden());
    // The lock on the process inks belongs to the extra-ink spaces and goes away with them.
    EXPECT_FALSE(widget<LockLabel>("lblC")->isLocked());
}

// A refused value is written back and the page says why under the table, until a value is taken.
TEST_F(PatchSetEditorViewTest, EditedValuesOutsideTheRangeOrNotNumbersAreWrittenBackAndSayWhy)
{
    // One edit of the first channel: the text typed, the text the cell shows in the end and the
    // page's sentence, which is null when the value is taken.
    struct Case {
        int space;
        const char* typed;
        const char* shown;
        const char* says;
    };
    // A new patch starts at 255 in RGB and at 0 in CMYK, so those are the values a refusal brings
    // back. Both limits belong to the range: 100 is taken for Cyan while 100.5 is not.
    const Case cases[] = {
        { 0, "256", "255", "256 was not taken: Red runs from 0 to 255." },
        { 0, "-1", "255", "-1 was not taken: Red runs from 0 to 255." },
        { 0, "abc", "255", "\"abc\" was not taken: it is not a number; Red runs from 0 to 255." },
        { 0, "12.5", "12.5", nullptr },
        { 0, "33.333333", "33.3333", nullptr },
        { 1, "100.5", "0", "100.5 was not taken: Cyan runs from 0 to 100." },
        { 1, "120", "0", "120 was not taken: Cyan runs from 0 to 100." },
        { 1, "100", "100", nullptr },
    };
    QLabel* why = widget<QLabel>("_refusedValueLabel");
    ASSERT_NE(why, nullptr);
    EXPECT_FALSE(why->isVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Choosing a space empties the list even when it is the current one, so each case edits a
        // single fresh patch in row 0.
        QMetaObject::invokeMethod(&view, "on_cbColorSpace_activated", Q_ARG(int, c.space));
        click("_btnAddPatch");
        type(0, 1, QString::fromLatin1(c.typed));
        EXPECT_EQ(why->isVisible(), c.says != nullptr);
        // The cell is compared here only after a refusal. A taken value may still show its typed
        // digits, such as 33.333333, until the refill further down.
        if (c.says) {
            EXPECT_EQ(why->text(), QString::fromLatin1(c.says));
            EXPECT_EQ(cell(0, 1), QString::fromLatin1(c.shown)) << "the old value is back";
            // One refusal is enough for the picture, so the other cases skip it.
            if (c.space == 1 && QByteArray(c.typed) == "120") {
                QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
                EXPECT_TRUE(view.grab().save(
                    QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/patch-set-editor-refused-value.png")));
            }
        }
        const double value = QString::fromLatin1(c.shown).toDouble();
        // The tolerance covers the shortened text: 33.333333 is stored and 33.3333 expected, a
        // difference of about 0.00003.
        EXPECT_NEAR(targetOf(model.patches().first()).first(), value, 1e-4);
        // The "Core" group follows the edited list.
        ASSERT_EQ(model.testChartInfo().patchGroup(QStringLiteral("Core")).size(), 1);
        // The chart keeps its groups apart from the patch list, so an edit that reached only the
        // list would fail here.
        EXPECT_NEAR(targetOf(model.testChartInfo().patchGroup(QStringLiteral("Core")).first()).first(), value, 1e-4);
        // A refill shows six significant digits.
        view.onUpdateView();
        EXPECT_EQ(cell(0, 1), QString::fromLatin1(c.shown));
    }
}

TEST_F(PatchSetEditorViewTest, AddingMovingDeletingAndClearingPatches)
{
    QSignalSpy save(&view, &PatchSetEditorView::sgEnableSaveButton);
    QSignalSpy count(&view, &PatchSetEditorView::sgUpdateMetaInfo);
    click("_btnAddPatch");
    // A new RGB patch is white, with all three channels at 255.
    EXPECT_EQ(targetOf(model.patches().first()), (QVector<double> { 255, 255, 255 }));
    // A single patch is both first and last, so it can move neither way.
    EXPECT_FALSE(widget<QPushButton>("_btnMoveUp")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>("_btnMoveDown")->isEnabled());

    // Tab from the last value of the last row adds a patch; from another row it goes on below.
    type(0, 2, QStringLiteral("7"));
    // Going from the last value column to column 0 imitates the Tab key. Row 0 is the last row
    // here, so a second patch appears and the cursor lands on its first value, column 1, past the
    // blank column.
    table->setCurrentCell(0, 3);
    table->setCurrentCell(0, 0);
    ASSERT_EQ(model.patches().size(), 2);
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_EQ(table->currentColumn(), 1);
    table->setCurrentCell(0, 3);
    table->setCurrentCell(0, 0);
    // Row 1 already exists this time, so the same move only steps down to it and the count stays
    // 2.
    EXPECT_EQ(model.patches().size(), 2);
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_EQ(table->currentColumn(), 1);

    // Move Up on row 1: the patch is first and Move Up is off.
    type(1, 1, QStringLiteral("1"));
    // The move buttons work on the current row, so it is set explicitly before the click.
    table->setCurrentCell(1, 1);
    click("_btnMoveUp");
    EXPECT_EQ(targetOf(model.patches().first()).first(), 1.0);
    EXPECT_EQ(cell(0, 1), QStringLiteral("1"));
    // The 7 typed into the first patch marks it, and finding it in row 1 shows that the two
    // patches changed places.
    EXPECT_EQ(cell(1, 2), QStringLiteral("7"));
    // The cursor follows the moved patch, which is why Move Down can take the same patch back
    // without choosing it again.
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_FALSE(widget<QPushButton>("_btnMoveUp")->isEnabled());
    EXPECT_TRUE(widget<QPushButton>("_btnMoveDown")->isEnabled());
    click("_btnMoveDown");
    EXPECT_EQ(cell(1, 1), QStringLiteral("1"));
    EXPECT_FALSE(widget<QPushButton>("_btnMoveDown")->isEnabled());

    // Deleting down to none disables the save and reports 0.
    table->setCurrentCell(0, 1);
    click("_btnDeletePatch");
    // The current cell is chosen again, so the second click does not depend on where the first
    // deletion left the cursor.
    table->setCurrentCell(0, 1);
    click("_btnDeletePatch");
    EXPECT_TRUE(model.patches().isEmpty());
    EXPECT_EQ(save.last().at(0).toBool(), false);
    // The count travels as text, so the last signal is compared with the string 0.
    EXPECT_EQ(count.last().at(0).toString(), QStringLiteral("0"));

    // Clear asks first; Cancel keeps everything.
    click("_btnAddPatch");
    click("_btnAddPatch");
    // The recording service returns this answer for the question that Clear asks.
    prompts.answer = QMessageBox::Cancel;
    click("_btnClearPatches");
    EXPECT_EQ(model.patches().size(), 2);
    EXPECT_EQ(table->rowCount(), 2);
    prompts.answer = QMessageBox::Ok;
    click("_btnClearPatches");
    EXPECT_TRUE(model.patches().isEmpty());
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(headers(table), (QStringList { " ", "Red", "Green", "Blue" }));
    // Both clicks asked, the cancelled one included.
    EXPECT_EQ(prompts.boxes.size(), 2);
    // Null means no wait cursor is left on the stack after the list was cleared.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PatchSetEditorViewTest, TheRowHeaderWidensWithThePatchCount)
{
    // The model is filled behind the page's back, so the table follows only when onUpdateView is
    // called.
    model.patches() = devicePatches(99, 0);
    view.onUpdateView();
    // The width grows by 4 pixels with each added digit: 99 patches give 30, 100 and 999 give 34,
    // and 1000 gives 38. The click after each fill is what crosses the boundary.
    EXPECT_EQ(table->verticalHeader()->maximumWidth(), 30);
    click("_btnAddPatch");
    EXPECT_EQ(table->verticalHeader()->maximumWidth(), 34);
    model.patches() = devicePatches(999, 0);
    view.onUpdateView();
    EXPECT_EQ(table->rowCount(), 999);
    EXPECT_EQ(table->verticalHeader()->maximumWidth(), 34);
    click("_btnAddPatch");
    EXPECT_EQ(table->verticalHeader()->maximumWidth(), 38);
}

TEST_F(PatchSetEditorViewTest, ImportsSwitchTheColourSpaceAndSavesTitleThePage)
{
    TestChartInfo chart;
    fillChart(chart, 5, 1);
    // Five CMYK patches, while the page is still on RGB, so the import has to switch the space.
    files.write(QStringLiteral("Press.pxf"), CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart, 1).toUtf8());
    ChosenFiles chooser;
    chooser.answer = files.path(QStringLiteral("Press.pxf"));
    chooser.answerFilter = QStringLiteral("Patch sets (*.pxf )");
    QSignalSpy count(&view, &PatchSetEditorView::sgUpdateMetaInfo);
    view.onImportButtonPressed(eWorkflowStep(58));
    ASSERT_EQ(chooser.asked.size(), 1);
    // The folder is that of space 0, because the question is asked before the file is read and the
    // space changes.
    EXPECT_TRUE(chooser.asked.first().startsWith(
        QStringLiteral("Select patch set|") + WorkspaceUtilities::getPatchSetsFolder(TestChartColorSpace(0))));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 1);
    // The blank column and the four inks.
    EXPECT_EQ(table->columnCount(), 5);
    EXPECT_EQ(table->rowCount(), 5);
    EXPECT_EQ(widget<QLabel>("_titleLabel")->text(), QStringLiteral("Press"));
    EXPECT_EQ(count.last().at(0).toString(), QStringLiteral("5"));

    // The save proposes the title in the colour space's patch-set folder.
    widget<QLabel>("_titleLabel")->setText(QStringLiteral("Patch Set Editor"));
    chooser.asked.clear();
    // The typed name differs from the proposed one, so the heading afterwards shows which of the
    // two was used.
    chooser.answer = files.path(QStringLiteral("Press A.cxf"));
    chooser.answerFilter = QStringLiteral("Cxf files (*.cxf)");
    QSignalSpy rebuilt(&view, &PatchSetEditorView::sgRebuildAssetView);
    view.onSaveButtonPressed(eWorkflowStep(58));
    ASSERT_EQ(chooser.asked.size(), 1);
    // The proposal is built from the heading's text, the folder of the new space 1 and the suffix
    // pxf, although the answer then picks another kind.
    EXPECT_TRUE(chooser.asked.first().startsWith(QStringLiteral("Save patch set|")
        + WorkspaceUtilities::getPatchSetsFolder(TestChartColorSpace(1)) + QStringLiteral("Patch Set Editor.pxf|")));
    EXPECT_EQ(widget<QLabel>("_titleLabel")->text(), QStringLiteral("Press A"));
    EXPECT_TRUE(QFileInfo::exists(files.path(QStringLiteral("Press A.cxf"))));
    // One successful save rebuilds the asset view once.
    EXPECT_EQ(rebuilt.count(), 1);

    // Other steps are not the editor's; a failed import or save is told.
    chooser.asked.clear();
    // Step 58 is the one the editor answers to. For step 6 both calls return without opening a
    // file dialog.
    view.onImportButtonPressed(eWorkflowStep(6));
    view.onSaveButtonPressed(eWorkflowStep(6));
    EXPECT_TRUE(chooser.asked.isEmpty());
    // The content is no CxF3, so the drop returns false, shows one box and leaves the heading
    // alone.
    EXPECT_FALSE(view.onPatchSetDropped(files.write(QStringLiteral("bad.pxf"), "nothing")));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes.last().text, QStringLiteral("Cannot load patch set file"));
    EXPECT_EQ(widget<QLabel>("_titleLabel")->text(), QStringLiteral("Press A"));
    // The folder does not exist, so the write fails after the dialog was answered.
    chooser.answer = files.path(QStringLiteral("missing/x.pxf"));
    chooser.answerFilter = QStringLiteral("Patch set files (*.pxf)");
    view.onSaveButtonPressed(eWorkflowStep(58));
    EXPECT_EQ(prompts.boxes.last().text, QStringLiteral("Unable to save patch set file."));
    EXPECT_EQ(prompts.boxes.last().title, QStringLiteral("Error"));

    // A dropped patch set is ignored in another workflow; ICM in capitals goes the profile way.
    WorkflowModel::setCurrentWorkflowType(6, 1);
    // The number of boxes is kept because the drop in the other workflow must be turned down
    // silently, with no new one.
    const int boxes = prompts.boxes.size();
    EXPECT_FALSE(view.onLoadInPatchSetEditorPage(files.path(QStringLiteral("Press.pxf"))));
    EXPECT_EQ(prompts.boxes.size(), boxes);
    WorkflowModel::setCurrentWorkflowType(26, 1);
    TestChartInfo profileChart;
    fillChart(profileChart, 3, 1);
    // The profile does carry a patch set of three, so a refusal cannot come from a missing tag.
    const QString profile = files.profileWith(
        QStringLiteral("Press.ICM"), CxfWrapper::getInstance()->serializeTestChartInfoToCxf(profileChart, 1).toUtf8());
    // The profile check refuses a profile of another maker with its own warning.
    EXPECT_FALSE(view.onLoadInPatchSetEditorPage(profile));
    EXPECT_TRUE(prompts.boxes.last().text.contains(QStringLiteral("cannot be modified or optimized further")));
    // The five patches are still those of the first import; neither the failed loads nor the
    // refused profile touched them.
    EXPECT_EQ(model.patches().size(), 5);
    EXPECT_EQ(widget<QLabel>("_titleLabel")->text(), QStringLiteral("Press A"));
}

// A name typed without the chosen kind's suffix gets it, so the patch-set folder's listing and the
// editor's own Load find the file; a name that has it is kept as typed.
TEST_F(PatchSetEditorViewTest, APatchSetFileBeyondTheLargestChartIsRefusedWithItsReason)
{
    // Three patches stand for the work on the page that a refused file must leave as it is.
    model.patches() = devicePatches(3, 0);
    // The limit is 8,000, so each file holds 8,001 patches, the smallest number that has to be
    // refused.
    const int past = kZVCxf3LargestChartPatches + 1;
    QByteArray rows, xml, objects;
    // One pass builds the body of three formats, so they hold the same number of patches. Each CxF
    // object gets its own Id from the counter.
    for (int i = 0; i < past; ++i) {
        rows += "10\t20\t30\n";
        objects += "<Object ObjectType=\"Target\" Name=\"P\" Id=\"t" + QByteArray::number(i)
            + "\"><DeviceColorValues><ColorRGB><R>10</R><G>20</G><B>30</B></ColorRGB></DeviceColorValues></Object>";
        xml += "<patchSpec deviceValues=\"0 0 0 0\"/>";
    }
    // The layout declares one row of as many columns as patches, so its stated size agrees with
    // its content and the count is the only ground for refusal.
    const QByteArray layout = "<?xml version=\"1.0\"?><root colorSpace=\"CMYK\"><pages><targetPage totalPatches=\""
        + QByteArray::number(past) + "\" Priority=\"Row\" Rows=\"1\" Columns=\"" + QByteArray::number(past)
        + "\" index=\"1\">" + xml + "</targetPage></pages></root>";
    const QByteArray sets = OversizedPatchFiles::cgatsSets(past);
    const QByteArray colours = OversizedPatchFiles::cxfColours(objects);
    const struct {
        QString name;
        QByteArray content;
        QString filter;
    } cases[] = {
        { QStringLiteral("colours.cxf"), colours, QStringLiteral("Cxf files (*.cxf)") },
        { QStringLiteral("rows.txt"), rows, QStringLiteral("Tab Delimited Text files (TDT) (*.txt)") },
        { QStringLiteral("layout.xml"), layout, QStringLiteral("XML files (*.xml)") },
        { QStringLiteral("sets.txt"), sets, QStringLiteral("CGATS files (*.txt)") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const int boxes = prompts.boxes.size();
        EXPECT_FALSE(view.onPatchSetDropped(files.write(c.name, c.content), c.filter));
        // Exactly one new box for each file: the reader's reason replaces the page's general
        // sentence and is not shown beside it.
        ASSERT_EQ(prompts.boxes.size(), boxes + 1);
        EXPECT_EQ(prompts.boxes.last().text,
            QStringLiteral("The file %1 is not read: it holds more than 8,000 patches, the largest chart the program "
                           "keeps.")
                .arg(c.name));
        EXPECT_EQ(model.patches().size(), 3);
    }

    // Another failure keeps the page's own sentence.
    EXPECT_FALSE(view.onPatchSetDropped(files.write(QStringLiteral("words.txt"), "a\tb\nc\n"),
        QStringLiteral("Tab Delimited Text files (TDT) (*.txt)")));
    // Text that is not made of numbers is refused without a sentence about size, so the page falls
    // back on its own.
    EXPECT_EQ(prompts.boxes.last().text, QStringLiteral("Cannot load patch set file"));
}

TEST_F(PatchSetEditorViewTest, AFilePastAReadersSizeBoundIsRefusedWithItsReason)
{
    model.patches() = devicePatches(3, 0);
    // A colour file to import and a patch-set file, each a byte past the bound (sparse).
    for (const QString& name : { QStringLiteral("colours.cxf"), QStringLiteral("patches.pxf") }) {
        SCOPED_TRACE(name.toStdString());
        const QString path = files.write(name, "<?xml version=\"1.0\"?>\n");
        // Resizing extends the file without writing its content, which keeps a test at the bound
        // quick. One byte above the limit is the smallest size that is refused.
        ASSERT_TRUE(QFile::resize(path, CxfIO::kMaxFileBytes + 1));
        // The boxes are emptied for each file, so the count of one below belongs to this drop
        // alone.
        prompts.boxes.clear();
        EXPECT_FALSE(view.onPatchSetDropped(path));
        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(prompts.boxes.last().text,
            QStringLiteral("The file %1 is not read: it is larger than 64 MB, far beyond any chart's measurements.")
                .arg(name));
        EXPECT_EQ(model.patches().size(), 3);
    }
    // The CGATS, tab-delimited and XML layout readers' bounds, each with its own sentence.
    const struct {
        const char* name;
        const char* filter;
        int megabytes;
    } charts[] = {
        { "rows.txt", "", 64 },
        { "rows.txt", "Tab Delimited Text files (TDT) (*.txt)", 64 },
        { "layout.xml", "", 32 },
    };
    for (const auto& c : charts) {
        SCOPED_TRACE(c.filter);
        const QString name = QString::fromLatin1(c.name);
        // The same line goes into the XML case although it is no XML. The size sentence must still
        // appear, so the size is judged before the content.
        const QString path = files.write(name, "CGATS.17\n");
        // For 64 the file gets 67,108,865 bytes and for 32 it gets 33,554,433, one past the bound
        // in each case.
        ASSERT_TRUE(QFile::resize(path, qint64(c.megabytes) * 1024 * 1024 + 1));
        prompts.boxes.clear();
        EXPECT_FALSE(view.onPatchSetDropped(path, QString::fromLatin1(c.filter)));
        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(prompts.boxes.last().text,
            QStringLiteral("The file %1 is not read: it is larger than %2 MB, far beyond any chart.")
                .arg(name)
                .arg(c.megabytes));
        EXPECT_EQ(model.patches().size(), 3);
    }
}

TEST_F(PatchSetEditorViewTest, ATypedNameGetsTheSuffixOfTheChosenKind)
{
    TestChartInfo chart;
    fillChart(chart, 4, 1);
    ChosenFiles chooser;
    // The import gives the page four CMYK patches to save, and the saves below write this same
    // list under different names.
    chooser.answer = files.write(
        QStringLiteral("Source.pxf"), CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart, 1).toUtf8());
    chooser.answerFilter = QStringLiteral("Patch sets (*.pxf )");
    view.onImportButtonPressed(eWorkflowStep(58));
    ASSERT_EQ(model.patches().size(), 4);
    // The suffix is added unless the name already ends in it, in any letter case. In Press.v2 the
    // ending is not the suffix of the kind, so the file becomes Press.v2.pxf, and the title then
    // loses only the last part and reads Press.v2.
    const struct {
        const char* typed;
        const char* filter;
        const char* written;
        const char* title;
    } cases[] = {
        { "Typed", "Patch set files (*.pxf)", "Typed.pxf", "Typed" },
        { "Upper.PXF", "Patch set files (*.pxf)", "Upper.PXF", "Upper" },
        { "Press.v2", "Patch set files (*.pxf)", "Press.v2.pxf", "Press.v2" },
        { "Exchange", "Cxf files (*.cxf)", "Exchange.cxf", "Exchange" },
        { "Table", "Velquor CGATS(*.txt)", "Table.txt", "Table" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        chooser.answer = files.path(QLatin1String(c.typed));
        chooser.answerFilter = QLatin1String(c.filter);
        view.onSaveButtonPressed(eWorkflowStep(58));
        // The chosen name goes in without its suffix, so the file must be found under the
        // completed one.
        EXPECT_TRUE(QFileInfo(files.path(QLatin1String(c.written))).isFile());
        EXPECT_EQ(widget<QLabel>("_titleLabel")->text(), QLatin1String(c.title));
        // When a suffix was added, nothing may remain under the bare name. Upper.PXF is skipped,
        // since there the two names are the same.
        if (QLatin1String(c.written) != QLatin1String(c.typed)) {
            EXPECT_FALSE(QFileInfo::exists(files.path(QLatin1String(c.typed))));
        }
    }
    // The folder is listed with the pattern pxf, as a name without the suffix would be left out of
    // such a list.
    const QStringList listed = QDir(files.path(QString())).entryList({ QStringLiteral("*.pxf") }, QDir::Files);
    EXPECT_TRUE(listed.contains(QStringLiteral("Typed.pxf"))) << listed.join(", ").toStdString();
    // The editor's Load opens what was saved.
    model.patches().clear();
    // The list was emptied, so the four patches at the end must come from the file just saved.
    chooser.answer = files.path(QStringLiteral("Typed.pxf"));
    chooser.answerFilter = QStringLiteral("Patch sets (*.pxf )");
    view.onImportButtonPressed(eWorkflowStep(58));
    EXPECT_EQ(model.patches().size(), 4);
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(PatchSetEditorViewTest, TheExtraInkEditorStoresOnSwitchAndApplyButNotOnCancel)
{
    // Choosing the space also opens the editor on ink 1, which the check below relies on.
    QMetaObject::invokeMethod(&view, "on_cbColorSpace_activated", Q_ARG(int, 3));
    click("_btnAddPatch");
    ASSERT_EQ(view.currentExtraInk(), 1);
    auto* name = widget<QLineEdit>("_plusNColorNameLineEdit");
    auto* L = widget<BrenloStyleSliderWidget>("_LSlider");
    auto* a = widget<BrenloStyleSliderWidget>("_ASlider");
    auto* b = widget<BrenloStyleSliderWidget>("_BSlider");
    // Column 0 is blank and columns 1 to 4 are the process inks, so 5 is the first extra ink.
    const QString headerBefore = headers(table).at(5);

    // The swatch is made from whole numbers; Apply stores the values as they are.
    name->setText(QStringLiteral("Orange"));
    // Fractions are used on purpose, so that values cut to whole numbers can be told from stored
    // ones.
    L->setData(50.9f);
    a->setData(10.5f);
    b->setData(-3.7f);
    view.updateExtraInkSwatch();
    // The fractions are cut towards zero: 50.9 becomes 50, 10.5 becomes 10 and -3.7 becomes -3,
    // not -4.
    const QColor expected = KaleonSDKWrapper::instance()->labToSrgbColor(50, 10, -3);
    EXPECT_EQ(widget<QLabel>("_colorLabel")->styleSheet(),
        QStringLiteral("background-color: rgb(%1, %2, %3);")
            .arg(expected.red())
            .arg(expected.green())
            .arg(expected.blue()));

    // Opening ink 2 stores ink 1 without rebuilding the table.
    click("_6Button");
    EXPECT_EQ(view.currentExtraInk(), 2);
    EXPECT_EQ(model.plusNColor(1).name(), QStringLiteral("Orange"));
    // The sliders work in single precision, so the stored value is compared with a small
    // tolerance. Reading 50.9 and not 50 shows that the cut applies to the swatch alone.
    EXPECT_NEAR(model.plusNColor(1).lab.L(), 50.9, 1e-4);
    EXPECT_NEAR(model.plusNColor(1).lab.b(), -3.7, 1e-4);
    // The model already has Orange, but the table keeps the old header until Apply rebuilds it.
    EXPECT_EQ(headers(table).at(5), headerBefore);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(widget<QWidget>("_plusNColorWidget")->property("backgroundImage").toString(), QStringLiteral(":/2.png"));

    // Cancel keeps the model's ink 2.
    const QString ink2 = model.plusNColor(2).name();
    // The name is typed while ink 2 is open. Cancel drops it, whereas switching to another ink
    // would have stored it.
    name->setText(QStringLiteral("Violet"));
    click("_cancelButton");
    // Zero means that no ink is open.
    EXPECT_EQ(view.currentExtraInk(), 0);
    EXPECT_TRUE(widget<QWidget>("_plusNColorWidget")->isHidden());
    EXPECT_EQ(model.plusNColor(2).name(), ink2);

    // Apply rebuilds the table: the new name heads its column and the rows are back.
    click("_5Button");
    name->setText(QStringLiteral("Green ink"));
    click("_applyButton");
    EXPECT_EQ(view.currentExtraInk(), 0);
    EXPECT_EQ(headers(table).at(5), QStringLiteral("Green ink"));
    // The row count is checked again because a rebuild starts from an empty table and has to fill
    // the patch back in.
    EXPECT_EQ(table->rowCount(), 1);

    // A slider move hides the drop hint; an ink below the slider's range opens at its limit.
    click("_6Button");
    // The signal is emitted directly to imitate a drag, since only the page's reaction is of
    // interest.
    emit L->dataChanged(40.0f);
    EXPECT_TRUE(widget<QLabel>("dropBoxLabel")->isHidden());
    PlusNColor dark = model.plusNColor(3);
    // Lightness 0.5 lies below the slider's lowest value of 1, so the slider shows 1 while the
    // model was given the smaller number.
    dark.lab.setL(0.5);
    model.setPlusNColor(3, dark);
    view.selectExtraInk(3, false);
    EXPECT_FLOAT_EQ(L->data(), 1.0f);
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

// A file that names no patch set (tab-delimited text, a CxF3 colour file) leaves the heading as the
// page had it; a patch-set file names it.
TEST_F(PatchSetEditorViewTest, ALoadLeavesTheHeadingOrNamesThePatchSet)
{
    QLabel* heading = widget<QLabel>("_titleLabel");
    const QString before = heading->text();
    // The starting heading is pinned down first, since the loads below are compared with it.
    ASSERT_EQ(before, QStringLiteral("Patch Set Editor"));
    const QByteArray colours = OversizedPatchFiles::cxfColours(
        "<Object ObjectType=\"Target\" Name=\"P\" Id=\"t1\"><DeviceColorValues><ColorRGB><R>10</R><G>20</G><B>30</B>"
        "</ColorRGB></DeviceColorValues></Object>");
    // Two kinds of file that hold patches but no name for the set. The first has two RGB rows and
    // the second a single colour.
    const struct {
        QString name;
        QByteArray content;
        QString filter;
    } cases[] = {
        { QStringLiteral("rows.txt"), "10\t20\t30\n40\t50\t60\n",
            QStringLiteral("Tab Delimited Text files (TDT) (*.txt)") },
        { QStringLiteral("colours.cxf"), colours, QStringLiteral("Cxf files (*.cxf)") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(view.onPatchSetDropped(files.write(c.name, c.content), c.filter));
        // An unchanged heading proves something only if the load really brought patches in.
        EXPECT_FALSE(model.patches().isEmpty());
        EXPECT_EQ(heading->text(), before);
    }
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    EXPECT_TRUE(view.grab().save(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/patch-set-editor-after-load.png")));
    TestChartInfo chart;
    fillChart(chart, 2, 0);
    ASSERT_TRUE(view.onPatchSetDropped(files.write(
        QStringLiteral("Press.pxf"), CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart, 1).toUtf8())));
    // The patch-set file gives its base name to the heading, without the suffix.
    EXPECT_EQ(heading->text(), QStringLiteral("Press"));
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

// The largest chart, saved by the editor in every format, is opened whole again by the editor and
// by the Patch Set step; one patch more is refused at the save (nothing written, the file saved
// before kept) and, written by the formats' own writers, refused at the load by both, as is a
// profile's patch set of as many.
TEST_F(PatchSetEditorViewTest, EveryFormatKeepsTheLargestChartAndRefusesOneMore)
{
    const int largest = kZVCxf3LargestChartPatches;
    const QString notRead = QStringLiteral(
        "The file %1 is not read: it holds more than 8,000 patches, the largest chart the program keeps.");
    QMetaObject::invokeMethod(&view, "on_cbColorSpace_activated", Q_ARG(int, 1));
    // Both lists are built once and reused for each format, and they differ in length by a single
    // patch.
    const QList<ZVCT::Patch> chart = devicePatches(largest, 1);
    const QList<ZVCT::Patch> past = devicePatches(largest + 1, 1);

    // The step's model on a chart of its own: the patch count it read, -1 for a refusal. Its page
    // shows the refusal of a profile's patch set; the model shows that of a file.
    TestChartInfo stepChart;
    // Declared outside the lambda, which captures it by reference, so the reason outlives the
    // step's model and can be read after the call.
    QString stepRefusal;
    // The step belongs to workflow 6, so the workflow is switched for the read and put back to the
    // editor's 26 before returning. The chart is refilled with three patches each time, so a
    // refusal that leaves it alone can be seen as 3.
    auto stepRead = [&](const QString& path, bool profile) {
        WorkflowModel::setCurrentWorkflowType(6, 1);
        fillChart(stepChart, 3, 1);
        int read = -1;
        {
            // The inner block ends the step's model before the workflow is switched back.
            PatchSetModel step(nullptr, nullptr, &stepChart);
            const bool loaded = profile ? step.loadProfilePatchSet(path) : step.loadPatchSetFile(path);
            stepRefusal = step.loadRefusal();
            read = loaded ? stepChart.patches().size() : -1;
        }
        WorkflowModel::setCurrentWorkflowType(26, 1);
        return read;
    };
    // Boxes are counted by their text because the editor and the step may both add one, and the
    // same sentence is expected from each.
    auto boxesSaying = [&](const QString& text) {
        int n = 0;
        for (const auto& box : prompts.boxes)
            n += box.text == text ? 1 : 0;
        return n;
    };

    // The save and open filters are listed apart because the dialogs name some kinds differently.
    // The last field tells whether the Patch Set step can read the format too.
    const struct {
        const char* name;
        const char* saveFilter;
        const char* openFilter;
        bool stepReads;
    } formats[] = {
        { "set.pxf", "Patch set files (*.pxf)", "Patch sets (*.pxf )", true },
        { "set.cxf", "Cxf files (*.cxf)", "Cxf files (*.cxf)", true },
        { "set-cgats.txt", "Velquor CGATS(*.txt)", "CGATS files (*.txt)", true },
        // The step takes no tab-delimited patch set: its text files are CGATS.
        { "set-tdt.txt", "Tab Delimited Text files (TDT) (*.txt)", "Tab Delimited Text files (TDT) (*.txt)", false },
    };
    ChosenFiles chooser;
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        const QString path = files.path(QLatin1String(f.name));
        prompts.boxes.clear();
        model.patches() = chart;
        chooser.answer = path;
        chooser.answerFilter = QLatin1String(f.saveFilter);
        view.onSaveButtonPressed(eWorkflowStep(58));
        EXPECT_TRUE(prompts.boxes.isEmpty());
        // The bytes are kept to compare with the file after the refused save.
        const QByteArray saved = Files::read(path);
        ASSERT_FALSE(saved.isEmpty());

        // Emptied, so the full count afterwards comes from the file and not from the list just
        // saved.
        model.patches().clear();
        ASSERT_TRUE(view.onPatchSetDropped(path, QLatin1String(f.openFilter)));
        ASSERT_EQ(model.patches().size(), largest);
        // Differences are summed and checked once, so a broken format gives one failure instead of
        // up to 8,000.
        int differing = 0;
        for (int i = 0; i < largest; ++i)
            differing += targetOf(model.patches().at(i)) == targetOf(chart.at(i)) ? 0 : 1;
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(table->rowCount(), largest);
        if (QLatin1String(f.name) == QLatin1String("set.pxf")) {
            // Scrolled down so that the picture shows the last rows of the chart.
            table->scrollToBottom();
            QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
            EXPECT_TRUE(view.grab().save(
                QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/patch-set-editor-largest-chart.png")));
        }
        if (f.stepReads) {
            EXPECT_EQ(stepRead(path, false), largest);
        }

        // One more: refused with its sentence before anything is written; the earlier file stays.
        const QStringList before = QDir(files.path(QString())).entryList(QDir::Files | QDir::Hidden);
        // The chooser still answers with the same path, so this save would replace the good file
        // if it were not refused.
        model.patches() = past;
        view.onSaveButtonPressed(eWorkflowStep(58));
        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(prompts.boxes.last().title, QStringLiteral("Error"));
        EXPECT_EQ(prompts.boxes.last().text,
            QStringLiteral("The file %1 is not saved: its 8,001 patches are more than the 8,000 of the largest chart "
                           "the program keeps, so it could not be opened again.")
                .arg(QLatin1String(f.name)));
        EXPECT_EQ(Files::read(path), saved);
        // The listing includes hidden files, so a temporary file left by the refused save would be
        // noticed too.
        EXPECT_EQ(QDir(files.path(QString())).entryList(QDir::Files | QDir::Hidden), before);

        // A file of one more, written past the editor by the format's own writer.
        const QString pastName = QStringLiteral("past-") + QLatin1String(f.name);
        const QString pastPath = files.path(pastName);
        TestChartInfo pastChart;
        pastChart.setColorSpace(1);
        pastChart.setCorePatches(past);
        // A suffix other than txt means CxF3. Both text formats share txt, so the save filter
        // tells CGATS from tab-delimited.
        const QString suffix = QFileInfo(pastPath).suffix();
        if (suffix != QLatin1String("txt")) {
            files.write(pastName, CxfWrapper::getInstance()->serializeTestChartInfoToCxf(pastChart, 1).toUtf8());
        } else if (QByteArray(f.saveFilter).contains("CGATS")) {
            ASSERT_TRUE(CGATSWrapper().exportFile(pastPath, &pastChart, QLatin1String(f.saveFilter)));
        } else {
            TabDelimitedInfo info;
            info.inkColorSpace = 1;
            ASSERT_TRUE(TabDelimitedFileDialog(&pastChart, info).saveFile(pastPath));
        }
        // Back to three patches, so the refused load can be told from one that replaced the list.
        model.patches() = devicePatches(3, 1);
        prompts.boxes.clear();
        EXPECT_FALSE(view.onPatchSetDropped(pastPath, QLatin1String(f.openFilter)));
        EXPECT_EQ(boxesSaying(notRead.arg(pastName)), 1);
        EXPECT_EQ(model.patches().size(), 3);
        if (f.stepReads) {
            EXPECT_EQ(stepRead(pastPath, false), -1);
            // The second box with the same sentence comes from the step; the first was the
            // editor's.
            EXPECT_EQ(boxesSaying(notRead.arg(pastName)), 2);
            EXPECT_EQ(stepChart.patches().size(), 3);
        }
    }

    // A profile's patch set: the largest chart is taken, one more refused by the editor and the step.
    TestChartInfo profileChart;
    profileChart.setColorSpace(1);
    // The limit and one above it take the same path, and each expectation below picks its value by
    // which of the two is running.
    for (const int count : { largest, largest + 1 }) {
        SCOPED_TRACE(count);
        profileChart.setCorePatches(count == largest ? chart : past);
        const QString name = QStringLiteral("profile-%1.icc").arg(count);
        const QString profile
            = files.profileWith(name, CxfWrapper::getInstance()->serializeTestChartInfoToCxf(profileChart, 1).toUtf8());
        ASSERT_FALSE(profile.isEmpty());
        model.patches() = devicePatches(3, 1);
        prompts.boxes.clear();
        // The model is called directly here and not through the page, whose check of the profile
        // would come first.
        EXPECT_EQ(model.loadProfilePatchSet(profile), count == largest);
        EXPECT_EQ(model.patches().size(), count == largest ? largest : 3);
        // Without the page no box is expected from this call, so the reason is read from the
        // model; it must be empty after a good load.
        EXPECT_EQ(model.loadRefusal(), count == largest ? QString() : notRead.arg(name));
        EXPECT_EQ(stepRead(profile, true), count == largest ? largest : -1);
        EXPECT_EQ(stepRefusal, count == largest ? QString() : notRead.arg(name));
        // A taken profile fills the step's chart with 8,000 patches, and a refused one leaves the
        // three it was given.
        EXPECT_EQ(stepChart.patches().size(), count == largest ? largest : 3);
    }
}

} // namespace

// The printer patch-set page on the real patch-set model, chart generator and colour engine,
// offscreen.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "BrenloStyleSliderWidget.h"
#include "CGATSFile.h"
#include "CGATSFormavex5File.h"
#include "ChartWrapperTestSupport.h"
#include "SyntheticPrint.h"
#include "ColorChart.h"
#include "CopyQuestions.h"
#include "CxfIO.h"
#include "DropAreaWidget.h"
#include "EditionHooks.h"
#include "FileChoiceService.h"
#include "HeadsUpHelpWidget.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLEditableProfile.h"
#include "Kaleon/KLString.h"
#include "LabColorValue.h"
#include "LockLabel.h"
#include "MeasurementModel.h"
#include "OversizedPatchFiles.h"
#include "PatchSetForm.h"
#include "PatchSetModel.h"
#include "PatchSetView.h"
#include "ScriptedDialogs.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "UnwrittenFiles.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ZVGlossyButton.h"
#include "ZVShrinkWidget.h"

using namespace ChartWrapperTest;

namespace {

// Initialised before main runs the tests, which is how the environment gets registered without a
// main of its own here. GoogleTest takes ownership of the object; the pointer just gives the call
// a place at namespace scope.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Creates the directory on first use and returns a path inside the build tree. The pictures stay
// there after the run so that they can be looked at.
QString artifactPath(const char* name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    return QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/") + QLatin1String(name);
}

// Chooses the files of the page's dialogs and records what they were shown with.
class ChosenFiles : public FileChoiceService {
public:
    // One dialog as the page asked for it. For a save dialog the folder field holds the whole
    // proposed path, file name included.
    struct Call {
        QString caption;
        QString folder;
        QString filter;
    };
    // The object installs itself for its lifetime and the destructor takes it out again, so a test
    // keeps it in scope around the page actions and has one at a time.
    ChosenFiles() { FileChoiceService::setInstance(this); }
    ~ChosenFiles() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        // The call is recorded whatever the answer is, so a test can tell a dialog that was
        // cancelled from one that never opened.
        calls.append({ caption, folder, filter });
        return answer;
    }
    QString saveFileNameWithFilter(
        QWidget*, const QString& caption, const QString& folder, const QString& filter, QString* selected) override
    {
        // Same recording as for opening; the filter is handed back through the pointer, as a file
        // dialog does, and a caller may pass null for it.
        calls.append({ caption, folder, filter });
        if (selected)
            *selected = chosenFilter;
        return answer;
    }
    // An empty answer stands for a dialog the user cancelled.
    QString answer;
    QString chosenFilter;
    // Grows until a test clears it, so a test clears it before an action whose calls it counts.
    QList<Call> calls;
};

// A copy of the generated sRGB profile that carries this program's maker entry.
QString ownDisplayProfile(const QString& file, const char* generated = "sRGB-Profile.icc")
{
    // QFile::copy does not overwrite, so a file left by an earlier run has to go first. The folder
    // is made as well, since the target may lie in a profile folder that does not exist yet.
    QFile::remove(file);
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!QFile::copy(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/") + QLatin1String(generated), file))
        return QString();
    // QFile::copy carries the permissions of the source over; the owner needs write permission
    // because the engine saves back into this file.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    KLStatus st = KL_FAILURE;
    ZVUniStringRef enginePath = ZVUniStringCreate(file.toUtf8().constData());
    ZVEditableICCProfileRef profile = ZVEditableICCProfileFromPathCreate(enginePath, &st);
    ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
    ZVUniStringRef key = ZVUniStringCreate("CreatorApp");
    ZVUniStringRef value = ZVUniStringCreate("velquor");
    ZVNameValueMapAddValue(map, key, value, &st);
    ZVEditableICCProfileSetMetaDataMap(profile, map, &st);
    ZVEditableICCProfileSave(profile, &st);
    // Taken after the save and before the releases, so the result reflects the saved file. An
    // empty string tells the caller that it failed.
    const bool saved = st == KL_SUCCESS;
    // Each of the five objects created above is released once, and only after the profile that
    // uses them has been saved.
    ZVUniStringRelease(key);
    ZVUniStringRelease(value);
    ZVNameValueMapRelease(map);
    ZVEditableICCProfileRelease(profile);
    ZVUniStringRelease(enginePath);
    return saved ? file : QString();
}

// Counts exact matches over all boxes recorded in the test so far, so callers that act several
// times compare the count before and after.
int boxesSaying(const RecordedPrompts& prompts, const QString& text)
{
    int n = 0;
    for (const RecordedPrompts::Box& box : prompts.boxes())
        n += box.text == text ? 1 : 0;
    return n;
}

// Each test gets a new chart, model and page. The members are built in the order they are declared
// and destroyed in reverse: the recorder is there before the page can open a box, and the wrapper
// and chart outlive the model that points to them.
class PatchSetViewTest : public ::testing::Test {
protected:
    // The workflow type and colour space are static and outlive the fixture; without the reset
    // they would carry over into the next test.
    void TearDown() override { WorkflowModel::resetForTests(); }

    // The workflow type and colour space as the main window sets them, then the page's update.
    void start(int type, int space, int patches = 0)
    {
        // Set before the signal at the end, because the page reads both while it updates. Calling
        // start again on the same page works like the user switching the workflow.
        WorkflowModel::setCurrentWorkflowType(type, space);
        chart.setColorSpace(space);
        // With 0 patches the chart is not refilled and keeps what it has.
        if (patches > 0)
            fillChart(chart, patches, space);
        // The test emits the model's signal itself, so the update runs directly in this call.
        emit model.sgWorkFlowTypeChanged();
    }

    PatchSetForm& ui() { return *page.form(); }
    // Most tests never show the page, so isVisible() would be false throughout. isVisibleTo
    // answers whether the widget would be seen if the page were shown, which includes the state of
    // the parents in between.
    bool shown(QWidget* widget) { return widget->isVisibleTo(&page); }

    RecordedPrompts prompts;
    TestChartWrapper wrapper;
    TestChartInfo chart;
    PatchSetModel model { &wrapper, nullptr, &chart };
    PatchSetView page { &model };
};

// Looks at the page straight after construction, without start(), so these are the values before
// any workflow type has been applied.
TEST_F(PatchSetViewTest, ConstructionOrdersTheStackAndSetsTheSliders)
{
    EXPECT_EQ(page.objectName(), QStringLiteral("_patchSetView"));
    QStackedWidget* stack = ui()._stackWidget;
    // The order matters beyond this test: the group buttons select these pages by index, 0 for
    // all, 1 for core, 2 for spot and 3 for image.
    ASSERT_EQ(stack->count(), 4);
    EXPECT_EQ(stack->widget(0), static_cast<QWidget*>(page.allPatchesView()));
    EXPECT_EQ(stack->widget(1), static_cast<QWidget*>(page.corePatchesView()));
    EXPECT_EQ(stack->widget(2), ui()._spotPage);
    EXPECT_EQ(stack->widget(3), ui()._imgPage);
    EXPECT_EQ(stack->currentIndex(), 0) << "the form itself ends on the image page";
    EXPECT_EQ(ui()._spotStackWidget->currentWidget(), ui()._spotDropHint);
    EXPECT_EQ(ui()._imgStackWidget->currentWidget(), ui()._imgDropHint);

    struct Slider {
        BrenloStyleSliderWidget* slider;
        float lower, upper;
        int decimals;
        float value;
    };
    // Lightness starts at its upper end and a and b in the middle, so the ink editor begins at
    // white: L 100, a 0, b 0.
    const Slider sliders[] = {
        { ui()._LSlider, 1, 100, 1, 100 },
        { ui()._ASlider, -120, 120, 1, 0 },
        { ui()._BSlider, -120, 120, 1, 0 },
        { ui()._spotColorSlider, 0, 3, 0, 0 },
    };
    // The object's name goes into the trace, because the checks below are the same for each slider
    // and a failure would not say which one it was.
    for (const Slider& s : sliders) {
        SCOPED_TRACE(s.slider->objectName().toStdString());
        EXPECT_EQ(s.slider->lowerLimit(), s.lower);
        EXPECT_EQ(s.slider->upperLimit(), s.upper);
        EXPECT_EQ(s.slider->numDecimal(), s.decimals);
        EXPECT_EQ(s.slider->data(), s.value);
    }
    EXPECT_EQ(ui()._imagesSlider->lowerLimit(), 6);
    EXPECT_EQ(ui()._imagesSlider->upperLimit(), 30);
    EXPECT_EQ(ui()._darkLightRatioZid->lowerLimit(), -50);
    EXPECT_EQ(ui()._darkLightRatioZid->upperLimit(), 50);

    // isHidden asks for the widget's own flag, so it stays meaningful although the page has not
    // been shown.
    for (QWidget* hidden : std::initializer_list<QWidget*> { ui()._plusNColorWidget, ui()._lblNumberOfPatches,
             ui()._patchAmountWarningIcon, ui()._patchAmountWarningLabel })
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_TRUE(ui()._allBtn->isChecked());
    EXPECT_EQ(ui().lblK->lockText(), QStringLiteral("K"));
    // The drop areas around the spot grid and the picture take the drops.
    EXPECT_FALSE(page.acceptDrops());
    // Qt gives a drag to the nearest widget that accepts drops. If the views accepted them, the
    // areas around them would not get the files.
    EXPECT_FALSE(ui()._spotPatchView->acceptDrops());
    EXPECT_FALSE(ui()._imgImageView->acceptDrops());
    EXPECT_TRUE(ui()._spotDropAreaWidget->acceptDrops());
    EXPECT_EQ(page.helpWidget()->settingsKey, QStringLiteral("ShowOptimizeGuiHint"));
}

TEST_F(PatchSetViewTest, PatchGroupsAreDrawnAsSquareGrids)
{
    struct Case {
        int patches;
        int cell;
        QList<QPointF> first; // positions of the first patches, in group order
    };
    // The cell sizes fit a side of 10000 divided by the whole part of the square root plus one: 10
    // patches give 3 + 1 = 4 columns and 2500, 16 give 4 + 1 = 5 and 2000. A full square thus
    // still gets one more column. The positions run along the first row, and where the list goes
    // on, to the start of the second.
    const Case cases[] = {
        { 1, 5000, { { 0, 0 } } },
        { 2, 5000, { { 0, 0 }, { 5000, 0 } } },
        { 3, 5000, { { 0, 0 }, { 5000, 0 }, { 0, 5000 } } },
        { 10, 2500, { { 0, 0 }, { 2500, 0 }, { 5000, 0 }, { 7500, 0 }, { 0, 2500 } } },
        { 16, 2000, { { 0, 0 }, { 2000, 0 }, { 4000, 0 }, { 6000, 0 }, { 8000, 0 }, { 0, 2000 } } },
    };
    // Set without the signal, since the test calls the drawing method directly.
    WorkflowModel::setCurrentWorkflowType(6, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patches);
        fillChart(chart, c.patches, 1);
        page.onUpdateColorGroupsView(false, false);
        // Ascending order is the stacking order, which for items of equal height is the order in
        // which they were added; that makes item i patch i.
        QList<QGraphicsItem*> items = page.corePatchesView()->scene()->items(Qt::AscendingOrder);
        // Asserted, because the loop below indexes into the list.
        ASSERT_EQ(items.size(), c.patches);
        for (int i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(items.at(i)->pos(), c.first.at(i)) << i;
        // The item's bounding box is 10 wider than its cell, so 2510 for the cell of 2500.
        EXPECT_EQ(items.first()->boundingRect().width(), c.cell + 10);
    }
    // An empty group leaves the scene empty.
    chart.setCorePatches({});
    // The old patches have to be removed even though there is nothing to draw in their place.
    page.onUpdateColorGroupsView(false, false);
    EXPECT_TRUE(page.corePatchesView()->scene()->items().isEmpty());
}

TEST_F(PatchSetViewTest, UpdatesReportCountsStepsAndThePatchAmountWarning)
{
    // Started before the spies are attached, so the signals of this first update are not counted.
    start(6, 1);
    QSignalSpy meta(&page, &PatchSetView::sgUpdateMetaInfo);
    QSignalSpy pages(&page, &PatchSetView::sgUpdatePageNumInfo);
    // Keeps the last value for each step, so a step signalled more than once during an update is
    // judged by where it ends.
    QMap<int, bool> steps;
    QObject::connect(&page, &PatchSetView::sgWorkflowStepSetGreen,
        [&](eWorkflowStep step, bool green) { steps[int(step)] = green; });
    // Kept as a list and not a map, because the order of the last two signals is checked.
    QList<QPair<int, bool>> buttons;
    QObject::connect(&page, &PatchSetView::sgEnableWorkflowButton, [&](eWorkflowButton button, bool enable) {
        buttons.append({ int(button), enable });
    });
    // The two sides of the limit: 3000 patches show no warning, 3001 do.
    for (int patches : { 3000, 3001 }) {
        SCOPED_TRACE(patches);
        fillChart(chart, patches, 1);
        // Cleared after the chart is filled, so what is found afterwards comes from this one
        // update.
        meta.clear();
        steps.clear();
        emit model.sgUpdateView();
        EXPECT_EQ(ui()._patchAmountWarningLabel->isVisibleTo(&page), patches > 3000);
        EXPECT_EQ(ui()._patchAmountWarningIcon->isVisibleTo(&page), patches > 3000);
        // Asserted before last() is called, which must not be done on an empty list.
        ASSERT_FALSE(meta.isEmpty());
        EXPECT_EQ(meta.last().at(0).toString(), QString::number(patches));
        EXPECT_GE(pages.last().at(0).toString().toInt(), 1);
        // Patch set green; the test chart (not printed yet), measurement, linearization and OBC not.
        EXPECT_TRUE(steps.value(6));
        // A missing entry also reads false here. The three lines below pass true as the default
        // instead, so they fail unless the page really signalled false for those steps.
        EXPECT_FALSE(steps.value(7));
        EXPECT_FALSE(steps.value(8, true));
        EXPECT_FALSE(steps.value(10, true));
        EXPECT_FALSE(steps.value(11, true));
    }
    ASSERT_GE(buttons.size(), 2);
    // Both buttons are enabled at the end of the update, button 1 before button 2.
    EXPECT_EQ(buttons.at(buttons.size() - 2), qMakePair(1, true));
    EXPECT_EQ(buttons.last(), qMakePair(2, true));
}

TEST_F(PatchSetViewTest, TheLayoutFollowsWorkflowTypeAndColourSpace)
{
    // One row per workflow type and colour space. All rows run on the same page, so each also
    // checks that what the row before showed or hid is put right again.
    struct Case {
        int type;
        int space;
        bool colourSetup, inkLimiting, selector, linearizationEnabled, rgbTiles, locks;
        int extraTiles;
        float patchUpper;
        float inkUpper; // 0: not checked
    };
    // The ink limits follow the number of inks, 100 for each: four inks give 400, four and three
    // extra 700, four and one extra 500. The extra tiles appear from space 2 on.
    const Case cases[] = {
        { 6, 0, true, false, false, false, true, false, 0, 6000, 0 },
        { 6, 1, true, true, false, true, false, false, 0, 6000, 400 },
        { 6, 4, true, true, false, false, false, true, 3, 6000, 700 },
        { 8, 2, true, true, false, false, false, true, 1, 6000, 500 },
        { 7, 1, false, false, true, false, false, false, 0, 6000, 0 },
        { 9, 1, true, false, false, false, false, false, 0, 100, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 space %2").arg(c.type).arg(c.space).toStdString());
        // 120 patches stay below the limit of the amount warning and are enough for the types here
        // to have a chart to lay out.
        start(c.type, c.space, 120);
        EXPECT_EQ(shown(ui()._colorSpaceIndicatorWidget), c.colourSetup);
        EXPECT_EQ(shown(ui()._inkLimitingButton), c.inkLimiting);
        EXPECT_EQ(shown(ui()._inkLimitingWidget), c.inkLimiting);
        EXPECT_EQ(shown(ui()._darkLightRatioZid), c.inkLimiting);
        EXPECT_EQ(shown(ui()._selectorWidget), c.selector);
        EXPECT_EQ(shown(ui()._patchesFromImageBtn), c.selector);
        // The combo box is compared for types 6 and 8 alone; for the other types its state is left
        // open.
        if (c.type == 6 || c.type == 8) {
            EXPECT_EQ(ui()._linearizationComboBox->isEnabled(), c.linearizationEnabled);
        }
        // Uses the label's own flag rather than shown(), because type 7 hides the widget around
        // the labels while their own state still follows the colour space.
        EXPECT_EQ(!ui().lblR->isHidden(), c.rgbTiles);
        EXPECT_EQ(!ui().lblC->isHidden(), !c.rgbTiles);
        EXPECT_EQ(ui().lblC->isLocked(), c.locks);
        // Counts the tiles as they come, so the text check also proves that the numbers start at 1
        // and have no gap.
        int tiles = 0;
        for (ZVGlossyButton* tile : { ui()._5Button, ui()._6Button, ui()._7Button, ui()._8Button }) {
            if (!tile->isHidden()) {
                ++tiles;
                EXPECT_EQ(tile->text(), QString::number(tiles));
            }
        }
        EXPECT_EQ(tiles, c.extraTiles);
        // The update opens the editor as soon as there is an extra ink, and closes it for a space
        // without one.
        EXPECT_EQ(shown(ui()._plusNColorWidget), c.extraTiles > 0);
        EXPECT_EQ(ui()._numberPatchesZid->upperLimit(), c.patchUpper);
        // The lower limit is taken from the model, so the test follows it when the minimum changes
        // with the type.
        EXPECT_EQ(ui()._numberPatchesZid->lowerLimit(), float(model.minimumNumberOfPatches()));
        EXPECT_EQ(ui()._numberPatchesZid->useZeroValueAsFirstValue(), c.type == 7);
        if (c.inkUpper > 0) {
            EXPECT_EQ(ui()._inkLimitingZid->lowerLimit(), 120);
            EXPECT_EQ(ui()._inkLimitingZid->upperLimit(), c.inkUpper);
        }
        // Type 9 counts steps per channel, so the slider gets another label and help key, and the
        // total is shown next to it.
        if (c.type == 9) {
            EXPECT_EQ(ui()._numberOfPatchesLabel->text(), QStringLiteral("Number of steps per channel:"));
            EXPECT_EQ(ui()._numberPatchesZid->whatsThis(), QStringLiteral("totalnumberofsteps"));
            EXPECT_TRUE(shown(ui()._totalNumberOfStepsLabel));
            EXPECT_EQ(ui()._totalNumberOfStepsLabel->text(), QString::number(model.numberOfPatches()));
        } else {
            EXPECT_EQ(ui()._numberOfPatchesLabel->text(), QStringLiteral("Number of generated patches:"));
            EXPECT_FALSE(shown(ui()._totalNumberOfStepsLabel));
        }
        // start() chooses no source profile, so for type 7 the sections are still closed.
        if (c.type == 7) {
            // Without a source profile the generator, the spot section and the group buttons wait.
            EXPECT_FALSE(ui()._numberOfPatchesWidget->isEnabled());
            EXPECT_FALSE(ui()._additionalPatchesWidget->isEnabled());
            EXPECT_FALSE(ui()._genBtn->isEnabled());
        }
    }

    // Printer QA hides the generator and the spot section.
    start(13, 1, 120);
    // Follows the loop on the same page, so the sections opened for the earlier types have to
    // disappear.
    EXPECT_FALSE(shown(ui()._numberOfPatchesButton));
    EXPECT_FALSE(shown(ui()._additionalPatchesButton));
    EXPECT_FALSE(shown(ui()._inkSetupWidget));
}

TEST_F(PatchSetViewTest, WriteProtectionCollapsesTheGeneratorAndOnlyItsSecondArgumentCounts)
{
    start(6, 1, 120);
    // The expectations are the same for both values of the first argument, which proves that it
    // has no effect.
    for (bool lock : { true, false }) {
        SCOPED_TRACE(lock);
        // Locking unchecks and disables the generator button and shows the plain count in place of
        // the slider.
        page.onUpdateWriteProtection(lock, true);
        EXPECT_FALSE(ui()._numberOfPatchesButton->isChecked());
        EXPECT_FALSE(ui()._numberOfPatchesButton->isEnabled());
        EXPECT_FALSE(shown(ui()._numberOfPatchesWidget));
        EXPECT_TRUE(shown(ui()._lblNumberOfPatches));
        EXPECT_FALSE(shown(ui()._inkLimitingWidget));
        EXPECT_FALSE(ui()._linearizationButton->isEnabled());
        // Unlocking has to bring back the open section by itself; the test clicks nothing in
        // between.
        page.onUpdateWriteProtection(lock, false);
        EXPECT_TRUE(ui()._numberOfPatchesButton->isChecked());
        EXPECT_TRUE(shown(ui()._numberOfPatchesWidget));
        EXPECT_FALSE(shown(ui()._lblNumberOfPatches));
        EXPECT_TRUE(shown(ui()._inkLimitingWidget));
    }
}

TEST_F(PatchSetViewTest, TheGroupSelectorOpensOneSectionAndShowsItsPage)
{
    // Type 7 is the one that shows the group buttons, as the layout test above states.
    start(7, 1, 60);
    struct Case {
        QPushButton* button;
        int page;
        ZVShrinkWidget* openSection; // null: none of the three
    };
    // Runs through the groups in turn and ends with "all", which has to close what the others
    // opened.
    const Case cases[] = {
        { ui()._genBtn, 1, ui()._numberOfPatchesWidget },
        { ui()._spotBtn, 2, ui()._additionalPatchesWidget },
        { ui()._imgBtn, 3, nullptr },
        { ui()._allBtn, 0, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Without a source profile the page disables some of these buttons, and click() does
        // nothing on a disabled button.
        c.button->setEnabled(true);
        c.button->click();
        EXPECT_EQ(ui()._stackWidget->currentIndex(), c.page);
        EXPECT_TRUE(c.button->isChecked());
        // Compared as two truth values, so the test fails both when the right section stays closed
        // and when another stays open.
        EXPECT_EQ(shown(ui()._numberOfPatchesWidget), c.openSection == ui()._numberOfPatchesWidget);
        EXPECT_EQ(shown(ui()._additionalPatchesWidget), c.openSection == ui()._additionalPatchesWidget);
        EXPECT_EQ(shown(ui()._patchesFromImageWidget), c.page == 3);
        // The plain count stands in for the generator section and is shown whenever that is
        // closed.
        EXPECT_EQ(shown(ui()._lblNumberOfPatches), c.openSection != ui()._numberOfPatchesWidget);
    }
}

TEST_F(PatchSetViewTest, TheExtraInkEditorEditsAppliesAndCancels)
{
    start(6, 3, 120); // CMYK+2
    ASSERT_TRUE(shown(ui()._plusNColorWidget));
    // Nobody has clicked a tile yet; the selection comes from the page's update.
    EXPECT_EQ(page.selectedPlusNColor(), 1) << "the update opens the editor on ink 1";

    // A second ink: its values in the editor; moving a slider hides the drop hint.
    ui()._6Button->click();
    EXPECT_EQ(page.selectedPlusNColor(), 2);
    // The tile number and the picture agree, so the callout points at the tile that was clicked.
    EXPECT_EQ(ui()._plusNColorWidget->property("calloutPicture").toString(), QStringLiteral(":/2.png"));
    const PlusNColor second = model.plusNColor(2);
    // The slider holds a float and the model a double, hence the tolerance.
    EXPECT_NEAR(ui()._LSlider->data(), second.lab.L(), 1e-3);
    EXPECT_EQ(ui()._plusNColorNameLineEdit->text(), second.name());
    EXPECT_EQ(shown(ui().dropBoxLabel), model.isDefaultPlusNColor(2));
    // The value is set and the signal emitted separately, so the slot runs as it would after the
    // user moved the slider. The 40 is read back after Apply.
    ui()._ASlider->setData(40);
    emit ui()._ASlider->dataChanged(40);
    EXPECT_FALSE(shown(ui().dropBoxLabel));
    EXPECT_FALSE(shown(ui().dropIconLabel));
    EXPECT_TRUE(ui()._colorLabel->styleSheet().startsWith(QStringLiteral("background-color: rgb(")));

    // The same tile again changes only the callout.
    ui()._plusNColorNameLineEdit->setText(QStringLiteral("Orange"));
    // Ink 2 is already selected, so its values are not loaded again and the typed name must
    // survive.
    ui()._6Button->click();
    EXPECT_EQ(ui()._plusNColorNameLineEdit->text(), QStringLiteral("Orange"));

    ui()._applyButton->click();
    EXPECT_EQ(page.selectedPlusNColor(), 0);
    EXPECT_FALSE(shown(ui()._plusNColorWidget));
    // Name and colour go into the model together; the a value is the one set on the slider above.
    EXPECT_EQ(model.plusNColor(2).name(), QStringLiteral("Orange"));
    EXPECT_NEAR(model.plusNColor(2).lab.a(), 40, 1e-6);

    // Cancel stores nothing.
    ui()._5Button->click();
    ui()._plusNColorNameLineEdit->setText(QStringLiteral("Never stored"));
    ui()._cancelButton->click();
    // Cancel ends in the same state as Apply, nothing selected and the editor closed; the
    // difference is what the model holds.
    EXPECT_EQ(page.selectedPlusNColor(), 0);
    EXPECT_NE(model.plusNColor(1).name(), QStringLiteral("Never stored"));
    // Cancel enables the tiles again, so another ink can be chosen straight away.
    EXPECT_TRUE(ui()._5Button->isEnabled() && ui()._6Button->isEnabled());

    // Another tile while one is open stores the open one first.
    ui()._5Button->click();
    ui()._plusNColorNameLineEdit->setText(QStringLiteral("Stored on switch"));
    // Switching applies ink 1 before it loads ink 2. The selection must then be 2 and not 0,
    // although applying clears it on the way.
    ui()._6Button->click();
    EXPECT_EQ(model.plusNColor(1).name(), QStringLiteral("Stored on switch"));
    EXPECT_EQ(page.selectedPlusNColor(), 2);
}

TEST_F(PatchSetViewTest, TheExtraInkEditorNeverOpensOutsidePrinterProfilingAndOBC)
{
    // Type 7 with a space that has extra inks, so it is the type that keeps the editor closed and
    // not a lack of inks.
    start(7, 3, 60);
    // Shown by the test, since the click has to reach the slot; selectPlusNColor then turns it
    // away and leaves the selection at 0.
    ui()._5Button->setVisible(true);
    ui()._5Button->click();
    EXPECT_EQ(page.selectedPlusNColor(), 0);
    EXPECT_FALSE(shown(ui()._plusNColorWidget));
}

TEST_F(PatchSetViewTest, ADroppedSpectralColourFillsTheInkSliders)
{
    start(6, 2, 120);
    // Ink 1 is open after the update, so the drop has an editor to fill.
    ASSERT_EQ(page.selectedPlusNColor(), 1);
    // A flat 50 % reflectance: a neutral grey.
    ZVCT::SpectralColorValue grey(QVector<double>(36, 0.5), eDeviceCalibrationStandard(0));
    // The vector holds a pointer obtained from grey, which therefore has to stay alive until the
    // last drop below.
    ZVColorVec_t colours { static_cast<_ZVColor*>(grey) };
    ASSERT_NE(colours.front(), nullptr);
    emit ui().dropAreaWidget->colorsDropped(colours);
    // A flat reflectance of 0.5 gives Y = 0.5, whose cube root is 0.7937, so L = 116 x 0.7937 - 16
    // = 76.07. Being neutral, it has a and b near 0.
    EXPECT_NEAR(ui()._LSlider->data(), 76.07, 0.5);
    EXPECT_NEAR(ui()._ASlider->data(), 0, 0.5);
    EXPECT_NEAR(ui()._BSlider->data(), 0, 0.5);
    EXPECT_FALSE(shown(ui().dropBoxLabel));

    // Outside printer profiling a colour drop is ignored; in optimisation while the spot section
    // is off too.
    for (int type : { 8, 9, 7 }) {
        SCOPED_TRACE(type);
        start(type, 2, 120);
        // A value far from 76, so a drop that was taken by mistake would be noticed.
        ui()._LSlider->setData(10);
        emit ui().dropAreaWidget->colorsDropped(colours);
        EXPECT_EQ(ui()._LSlider->data(), 10);
        // Type 7 returns before converting because the spot section is disabled. No error box
        // appears, which tells an ignored drop from a failed one.
        EXPECT_EQ(
            boxesSaying(prompts, QStringLiteral("Error converting spot colors to RGB using the current profile.")), 0);
    }
}

TEST_F(PatchSetViewTest, FileDropsTakePatchSetsAndProfilesUpToTheFirstEmptyEntry)
{
    start(6, 1, 120);
    const QString failed = QStringLiteral("Cannot load patch set file");
    struct Case {
        int type;
        QStringList entries;
        int loadAttempts;
    };
    // The entries name no real files, so each attempt to load one ends in one box, and the boxes
    // count the attempts. Row 1 stops at the empty entry, row 2 shows that scheme and ending
    // ignore case, row 4 has endings a drop does not take, and in row 5 the type refuses.
    const Case cases[] = {
        { 6, { QStringLiteral("file:///tmp/x.pxf"), QString(), QStringLiteral("/tmp/y.icc") }, 1 },
        { 6, { QStringLiteral("FILE:///tmp/X.PXF") }, 1 },
        { 6, { QStringLiteral("/tmp/chart.txt"), QStringLiteral("/tmp/more.TXT") }, 2 },
        { 6, { QStringLiteral("/tmp/colours.cxf"), QStringLiteral("/tmp/picture.png") }, 0 },
        { 13, { QStringLiteral("/tmp/x.pxf") }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.join(QLatin1Char(' ')).toStdString());
        WorkflowModel::setCurrentWorkflowType(c.type, 1);
        // The recorder keeps the boxes of the earlier rows, so the difference is what counts.
        const int before = boxesSaying(prompts, failed);
        // A copy, because onFilesDropped takes a reference it could change while the table is
        // const.
        QStringList entries = c.entries;
        page.onFilesDropped(entries);
        EXPECT_EQ(boxesSaying(prompts, failed) - before, c.loadAttempts);
    }
    // Nothing after an empty entry is looked at, not even a profile.
    QStringList afterEmpty { QString(), QStringLiteral("/tmp/y.icc"), QStringLiteral("/tmp/z.pxf") };
    // Here all boxes are counted, not just one text, so a message about the profile would be
    // noticed too.
    const int boxes = prompts.boxes().size();
    page.onFilesDropped(afterEmpty);
    EXPECT_EQ(prompts.boxes().size(), boxes);
}

// A CGATS or CxF3 colour file of more patches than the largest chart the program keeps is refused
// with the sentence that says so, and the chart keeps its patches.
TEST_F(PatchSetViewTest, APatchSetBeyondTheLargestChartIsRefusedWithItsReason)
{
    start(6, 1, 120);
    // One patch too many, 8,001, so the test sits right on the limit.
    const int past = kZVCxf3LargestChartPatches + 1;
    QByteArray objects;
    // Each object gets an id of its own, t0, t1 and so on, while the colour may repeat: it is the
    // number of patches that has to be refused.
    for (int i = 0; i < past; ++i) {
        objects += "<Object ObjectType=\"Target\" Name=\"P\" Id=\"t" + QByteArray::number(i)
            + "\"><DeviceColorValues><ColorCMYK><Cyan>10</Cyan><Magenta>0</Magenta><Yellow>0</Yellow>"
              "<Black>0</Black></ColorCMYK></DeviceColorValues></Object>";
    }
    const QByteArray sets = OversizedPatchFiles::cgatsSets(past);
    const QByteArray colours = OversizedPatchFiles::cxfColours(objects);
    QTemporaryDir folder;
    for (const auto& file :
        { qMakePair(QStringLiteral("sets.txt"), sets), qMakePair(QStringLiteral("colours.cxf"), colours) }) {
        SCOPED_TRACE(file.first.toStdString());
        const QString path = folder.filePath(file.first);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(file.second) == file.second.size());
        // Closed before the load so that all bytes are in the file when the model reads it.
        out.close();
        // Goes to the model directly, without the page, so the single box counted below is the
        // model's own.
        EXPECT_FALSE(model.loadPatchSetFile(path));
        EXPECT_EQ(boxesSaying(prompts,
                      QStringLiteral("The file %1 is not read: it holds more than 8,000 patches, the largest chart "
                                     "the program keeps.")
                          .arg(file.first)),
            1);
        // Still the 120 of start(): the refusal happens before the chart is replaced.
        EXPECT_EQ(chart.patches().size(), 120);
    }
}

// A dropped patch set is opened once: the copy kept in the assets is the file the page loaded. A
// CGATS set is never offered a copy but loads; a FIFO under the name is refused at once with the
// reason, and no copy is offered. A colour file imported as the core set is offered as the bytes
// its reader parsed (before, its reader read the file under a descriptor of its own, and nothing
// was offered).
TEST_F(PatchSetViewTest, ADroppedPatchSetIsReadThroughOneOpen)
{
    QTemporaryDir folder;
    QByteArray objects;
    for (int i = 0; i < 4; ++i) {
        // The cyan values 0, 10, 20 and 30 make four different patches, so a count of 4 can come
        // from this file alone.
        objects += "<Object ObjectType=\"Target\" Name=\"P\" Id=\"t" + QByteArray::number(i)
            + "\"><DeviceColorValues><ColorCMYK><Cyan>" + QByteArray::number(10 * i)
            + "</Cyan><Magenta>0</Magenta><Yellow>0</Yellow><Black>0</Black></ColorCMYK></DeviceColorValues></Object>";
    }
    QFile colours(folder.filePath(QStringLiteral("colours.cxf")));
    const QByteArray document = OversizedPatchFiles::cxfColours(objects);
    ASSERT_TRUE(colours.open(QIODevice::WriteOnly) && colours.write(document) == document.size());
    colours.close();
    // The saved files have 30 and 40 patches and the chart before each drop has 3, so the count
    // afterwards shows which file was loaded, if any.
    start(6, 1, 30);
    ASSERT_TRUE(
        model.savePatchSet(folder.filePath(QStringLiteral("thirty.txt")), QStringLiteral("Velquor CGATS(*.txt)")));
    start(6, 1, 40);
    ASSERT_TRUE(
        model.savePatchSet(folder.filePath(QStringLiteral("forty.pxf")), QStringLiteral("Patch set files (*.pxf)")));
    // Opening a FIFO for reading normally waits for a writer. None exists here, so the test would
    // hang if the page opened it in that way.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.pxf"))).constData(), 0600), 0);
    // The questions field is the number of copy offers expected, box the text of a refusal or
    // null, and titled is false where the label is not compared with the file name.
    struct Case {
        const char* name;
        int patches;
        int questions;
        const char* box;
        bool titled = true;
    };
    for (const Case& c : { Case { "forty.pxf", 40, 1, nullptr }, Case { "thirty.txt", 30, 0, nullptr },
             Case { "colours.cxf", 4, 1, nullptr, false },
             Case { "pipe.pxf", 3, 0,
                 "The file pipe.pxf is not read: it is no plain file, so its size cannot be checked." } }) {
        SCOPED_TRACE(c.name);
        // Back to three patches, so a file loaded in an earlier round cannot pass for this one.
        start(6, 1, 3);
        const QString dropped = folder.filePath(QLatin1String(c.name));
        const QString copy = WorkspaceUtilities::getPatchSetsFolder(TestChartColorSpaceCMYK) + QLatin1String(c.name);
        // A copy left by an earlier run would make the check for its absence fail and could hide
        // that none was made.
        QFile::remove(copy);
        // New for each round, so the questions counted belong to this drop.
        CopyQuestions questions;
        const int boxes = prompts.boxes().size();
        // Watches from before the drop, so the count covers the load and the copy together; a copy
        // that opened the file again would give 2.
        VelquorTest::OpenWatch watch(QFile::encodeName(dropped).toStdString());
        ASSERT_TRUE(watch.ready());
        page.onPatchSetDropped(dropped);
        EXPECT_EQ(watch.opens(), 1);
        EXPECT_EQ(questions.asked.size(), c.questions) << questions.asked.join('\n').toStdString();
        EXPECT_EQ(chart.patches().size(), c.patches);
        if (c.questions > 0) {
            // The copy has to be the same byte for byte, not merely a patch set with the same
            // colours.
            QFile kept(copy), original(dropped);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), original.readAll());
        } else {
            EXPECT_FALSE(QFile::exists(copy));
        }
        if (c.box) {
            // Asserted first, since last() would otherwise show a box from an earlier round.
            ASSERT_EQ(prompts.boxes().size(), boxes + 1);
            EXPECT_EQ(prompts.boxes().last().text, QLatin1String(c.box));
        } else {
            EXPECT_EQ(prompts.boxes().size(), boxes);
            if (c.titled) {
                EXPECT_EQ(ui()._patchSetLabel->text(), QFileInfo(dropped).completeBaseName());
            }
        }
    }
}

// A patch set the load refuses, dropped or imported with Yes to every question, leaves nothing in
// the assets and the chart as it was, and asks nothing: a sparse file of 1 GiB, past the reader's
// bound, and a set of one patch more than the largest chart; for the CGATS and colour-file readers
// also a FIFO, a device, a file just past their bound and a malformed file. One box says why (before,
// a CGATS file past its bound said "Error opening CGATS file", and every CGATS or colour-file refusal
// was followed by a second box, "Cannot load patch set file").
TEST_F(PatchSetViewTest, ADroppedPatchSetTheLoadRefusesIsNotCopiedAndSaysWhy)
{
    QTemporaryDir folder;
    // The lambda uses EXPECT because ASSERT returns without a value and does not compile in a
    // function that has one. The file is closed when it goes out of scope, so its bytes are
    // written by the time the path is used.
    const auto file = [&folder](const QString& name, const QByteArray& bytes) {
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        return out.fileName();
    };
    // Grows a file of one byte to one byte past the bound. Resizing writes no data of its own, so
    // this stays quick for large bounds.
    const auto pastBound = [&](const QString& name, qint64 bound) {
        const QString path = file(name, "x");
        EXPECT_TRUE(QFile::resize(path, bound + 1));
        return path;
    };
    const QString pipe = folder.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = folder.filePath(QStringLiteral("zero.txt"));
    // The link has an ordinary name but leads to a device that never ends; a reader that trusted
    // the name would read without limit.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    QByteArray objects;
    // The <= makes 8,001 objects, one more than the largest chart.
    for (int i = 0; i <= kZVCxf3LargestChartPatches; ++i) {
        objects += "<Object ObjectType=\"Target\" Name=\"P\" Id=\"t" + QByteArray::number(i)
            + "\"><DeviceColorValues><ColorCMYK><Cyan>10</Cyan><Magenta>0</Magenta><Yellow>0</Yellow>"
              "<Black>0</Black></ColorCMYK></DeviceColorValues></Object>";
    }
    const QString words = file(QStringLiteral("words.txt"), "just some words\nand more\n");
    const QString largest
        = QStringLiteral("is not read: it holds more than 8,000 patches, the largest chart the program keeps.");
    const QString plain = QStringLiteral("is not read: it is no plain file, so its size cannot be checked.");
    start(6, 1, 3);
    const QString saved = folder.filePath(QStringLiteral("three.pxf"));
    ASSERT_TRUE(model.savePatchSet(saved, QStringLiteral("Patch set files (*.pxf)")));
    QFile three(saved);
    ASSERT_TRUE(three.open(QIODevice::ReadOnly));
    // Starts from a set the model saved itself, so the document is well formed and nothing but the
    // number of patches is wrong with it.
    const QByteArray past = OversizedPatchFiles::grownDocument(three.readAll(), kZVCxf3LargestChartPatches + 1);
    ASSERT_FALSE(past.isEmpty());
    const QString large = folder.filePath(QStringLiteral("large.pxf"));
    QFile out(large);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(past) == past.size());
    out.close();
    const QString huge = folder.filePath(QStringLiteral("huge.pxf"));
    QFile sparse(huge);
    // The file has a size of 1 GiB but next to no data on disk. The cast makes the shift a 64-bit
    // one.
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(1) << 30));
    sparse.close();
    // Each row pairs a file with the full text of its box, so a general message in place of the
    // reason fails the test.
    const struct {
        QString path;
        QString box;
    } cases[] = {
        { huge,
            QStringLiteral(
                "The file huge.pxf is not read: it is larger than 64 MB, far beyond any chart's measurements.") },
        { large,
            QStringLiteral("The file large.pxf is not read: it holds more than 8,000 patches, the largest chart the "
                           "program keeps.") },
        { pipe, QStringLiteral("The file pipe.txt ") + plain },
        { zero, QStringLiteral("The file zero.txt ") + plain },
        { pastBound(QStringLiteral("huge.txt"), CGATSFile::kMaxFileSize),
            QStringLiteral("The file huge.txt is not read: it is larger than %1 MB, far beyond any chart.")
                .arg(CGATSFile::kMaxFileSize / (1024 * 1024)) },
        { file(QStringLiteral("large.txt"), OversizedPatchFiles::cgatsSets(kZVCxf3LargestChartPatches + 1)),
            QStringLiteral("The file large.txt ") + largest },
        { words, QStringLiteral("Error reading CGATS file: \n\n%1.").arg(words) },
        { pastBound(QStringLiteral("huge.cxf"), CxfIO::kMaxFileBytes),
            QStringLiteral("The file huge.cxf is not read: it is larger than %1 MB, far beyond any chart's "
                           "measurements.")
                .arg(CxfIO::kMaxFileBytes / (1024 * 1024)) },
        { file(QStringLiteral("large.cxf"), OversizedPatchFiles::cxfColours(objects)),
            QStringLiteral("The file large.cxf ") + largest },
    };
    // The folder in which an accepted file would have been kept, for the colour space that start()
    // sets.
    const QString assets = WorkspaceUtilities::getPatchSetsFolder(TestChartColorSpaceCMYK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Three patches before each file; the last check of the loop proves that the refused load
        // left them.
        start(6, 1, 3);
        const QString copy = assets + QFileInfo(c.path).fileName();
        QFile::remove(copy);
        CopyQuestions questions;
        const int boxes = prompts.boxes().size();
        page.onPatchSetDropped(c.path);
        // No question may come up at all, because the copy is offered only after a successful
        // load.
        EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(copy));
        // One more box and no second: the page stays silent once the model has given its reason.
        ASSERT_EQ(prompts.boxes().size(), boxes + 1);
        EXPECT_EQ(prompts.boxes().last().text, c.box);
        EXPECT_EQ(chart.patches().size(), 3);
    }
}

// The step's Save keeps the largest chart in a file it opens again whole, and refuses one patch more
// before anything is written: the file saved before stays.
TEST_F(PatchSetViewTest, TheSaveKeepsTheLargestChartAndRefusesOneMore)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("set.pxf"));
    const QString filter = QStringLiteral("Patch set files (*.pxf)");
    // Exactly the largest chart, which must still be accepted.
    start(6, 1, kZVCxf3LargestChartPatches);
    ASSERT_TRUE(model.savePatchSet(path, filter));
    EXPECT_TRUE(model.saveRefusal().isEmpty());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Kept as the reference for the refused save below.
    const QByteArray bytes = saved.readAll();
    saved.close();

    // One more than allowed, saved over the same path, so a save that started writing before it
    // checked would damage the file.
    start(6, 1, kZVCxf3LargestChartPatches + 1);
    EXPECT_FALSE(model.savePatchSet(path, filter));
    EXPECT_EQ(model.saveRefusal(),
        QStringLiteral("The file set.pxf is not saved: its 8,001 patches are more than the 8,000 of the largest chart "
                       "the program keeps, so it could not be opened again."));
    // Opened again through the same QFile, which was closed above; the content must equal that of
    // the first save.
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
    saved.close();
    // Hidden files are listed as well, so a temporary file left behind by the refused save would
    // be found.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("set.pxf") });

    start(6, 1, 3);
    // The chart is made small first, so the 8,000 patches found afterwards must come from the
    // file.
    ASSERT_TRUE(model.loadPatchSetFile(path));
    EXPECT_EQ(chart.patches().size(), kZVCxf3LargestChartPatches);
}

TEST_F(PatchSetViewTest, ImportAndSaveUseTheFoldersAndFiltersOfTheWorkflowType)
{
    ChosenFiles files;
    // The title, folder and filter the import dialog should get for each type; saving uses the
    // same folder but the same title and filters for all types.
    struct Case {
        int type;
        QString title;
        QString folder;
        QString filter;
    };
    const TestChartColorSpace cmyk = TestChartColorSpace(1);
    const Case cases[] = {
        { 9, QStringLiteral("Select linearization patch set"),
            WorkspaceUtilities::getLinearizationPatchSetsFolder(cmyk),
            QStringLiteral("Patch sets (*.pxf );;CGATS files (*.txt);;Cxf files (*.cxf)") },
        { 7, QStringLiteral("Select patch set"), WorkspaceUtilities::getOptimizationPatchSetsFolder(cmyk),
            QStringLiteral("Patch sets (*.pxf )") },
        { 8, QStringLiteral("Select patch set"), WorkspaceUtilities::getPatchSetsFolder(cmyk),
            QStringLiteral("Patch sets (*.pxf );;Cxf files (*.cxf)") },
        { 6, QStringLiteral("Select patch set"), WorkspaceUtilities::getPatchSetsFolder(cmyk),
            QStringLiteral("Patch sets (*.pxf );;CGATS files (*.txt);;Cxf files (*.cxf)") },
    };
    const QString failed = QStringLiteral("Cannot load patch set file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // No start() here: the handlers read the type from WorkflowModel, so the page need not be
        // updated.
        WorkflowModel::setCurrentWorkflowType(c.type, 1);
        files.calls.clear();
        // A chosen ".cxf" is loaded, unlike a dropped one.
        files.answer = QStringLiteral("/tmp/chosen.cxf");
        const int before = boxesSaying(prompts, failed);
        page.onImportButtonPressed(eStepPatchSet);
        ASSERT_EQ(files.calls.size(), 1);
        EXPECT_EQ(files.calls.first().caption, c.title);
        EXPECT_EQ(files.calls.first().folder, c.folder);
        EXPECT_EQ(files.calls.first().filter, c.filter);
        // The file cannot be loaded, and the box proves that the chosen path got as far as the
        // load.
        EXPECT_EQ(boxesSaying(prompts, failed) - before, 1);

        // Save proposes "My patch set.pxf" while the page has no title; a failure (here a folder
        // that does not exist) changes nothing.
        files.calls.clear();
        QTemporaryDir scratch;
        // The scratch folder exists but the one below it does not, so the save has to fail whoever
        // runs the test.
        files.answer = scratch.path() + QStringLiteral("/no such folder/saved set.pxf");
        files.chosenFilter = QStringLiteral("Patch set files (*.pxf)");
        int rebuilt = 0;
        // The connection is kept because the lambda refers to a counter that lives for one pass of
        // the loop; it is cut at the end of the pass.
        const QMetaObject::Connection counting
            = QObject::connect(&page, &PatchSetView::sgRebuildAssetView, [&](eWorkflowType) { ++rebuilt; });
        // The label supplies the proposed name, so it is emptied to get "My patch set".
        ui()._patchSetLabel->clear();
        page.onSaveButtonPressed(eStepPatchSet);
        ASSERT_EQ(files.calls.size(), 1);
        EXPECT_EQ(files.calls.first().caption, QStringLiteral("Save patch set"));
        // The page hands over folder and name as one path, which the recorder keeps in its folder
        // field.
        EXPECT_EQ(files.calls.first().folder, c.folder + QStringLiteral("My patch set.pxf"));
        EXPECT_EQ(files.calls.first().filter,
            QStringLiteral("Patch set files (*.pxf);;Cxf files (*.cxf);;Velquor CGATS(*.txt);;Custom "
                           "CGATS(*.txt);;Formavex5 CGATS(*.txt)"));
        EXPECT_EQ(prompts.boxes().last().title, QStringLiteral("Error"));
        EXPECT_EQ(prompts.boxes().last().text, QStringLiteral("Unable to save patch set file."));
        // The name of a file that was not saved must not become the title, and no rebuild of the
        // assets may be asked for.
        EXPECT_TRUE(ui()._patchSetLabel->text().isEmpty());
        EXPECT_EQ(rebuilt, 0);
        QObject::disconnect(counting);
    }

    // Other steps, a cancelled dialog and printer QA do nothing.
    WorkflowModel::setCurrentWorkflowType(6, 1);
    files.calls.clear();
    page.onImportButtonPressed(eStepTestChart);
    page.onSaveButtonPressed(eStepTestChart);
    // For another step the dialogs are not even opened, whereas the cancelled case below opens
    // them and then does nothing.
    EXPECT_TRUE(files.calls.isEmpty());
    const int boxes = prompts.boxes().size();
    // An empty answer is a cancelled dialog, for opening and for saving.
    files.answer.clear();
    page.onImportButtonPressed(eStepPatchSet);
    page.onSaveButtonPressed(eStepPatchSet);
    EXPECT_EQ(prompts.boxes().size(), boxes);
    WorkflowModel::setCurrentWorkflowType(13, 1);
    files.answer = QStringLiteral("/tmp/chosen.pxf");
    // The dialog still opens for type 13; it is onPatchSetDropped that ignores the chosen path
    // without a box.
    page.onImportButtonPressed(eStepPatchSet);
    EXPECT_EQ(prompts.boxes().size(), boxes);
}

// The patch-set page's "Formavex5 CGATS" export writes the whole chart in one file, each patch at
// the place the active workflow's measurement model gives it on the generator's pages.
TEST_F(PatchSetViewTest, TheFormavexExportWritesThePlacesOfTheMeasurementModel)
{
    // A chart the generator lays out on three pages.
    start(6, 1, 600);
    chart.setMeasurementDevice(4);
    chart.setPaperFormat(1);
    // The room on a page is known only after the generator has laid the chart out, and a new patch
    // count can change the layout, so this tries up to four times. The aim is two and a half
    // pages: with 200 places on a page that is 2 x 200 + 100 = 500 patches, which take three.
    for (int attempt = 0; attempt < 4 && chart.computedPageCount() != 3; ++attempt) {
        ASSERT_GT(wrapper.createGenerator(chart), 0);
        const int perPage = wrapper.getNumberOfRows() * wrapper.getNumberOfColumns();
        // Stops before a layout without places is used to work out the patch count.
        ASSERT_GT(perPage, 0);
        chart.setNumberPatchRows(wrapper.getNumberOfRows());
        chart.setNumberPatchColumns(wrapper.getNumberOfColumns());
        if (chart.computedPageCount() != 3)
            fillChart(chart, 2 * perPage + perPage / 2, 1);
    }
    // Lives on the stack while global places point to it, so both are reset before the test ends.
    MeasurementModel measurement(nullptr, &chart);
    WorkflowPages::instance().measurementModel = &measurement;
    CGATSFormavex5File::setMeasurementModelSource([] { return WorkflowPages::instance().measurementModel; });
    ChosenFiles files;
    QTemporaryDir folder;
    files.answer = folder.filePath(QStringLiteral("whole.txt"));
    files.chosenFilter = QStringLiteral("Formavex5 CGATS(*.txt)");
    // Saving goes through the page and not the model, so the filter chosen in the dialog is what
    // selects the format.
    page.onSaveButtonPressed(eStepPatchSet);
    // Reset right after the export, before the first check that could leave the test early.
    CGATSFormavex5File::setMeasurementModelSource(nullptr);
    WorkflowPages::instance().measurementModel = nullptr;
    EXPECT_TRUE(prompts.boxes().isEmpty());
    ASSERT_EQ(chart.computedPageCount(), 3);
    // The last patch has to lie on page 3; otherwise the places had been worked out for one page
    // and the export would prove little.
    EXPECT_EQ(chart.patches().last().location().page, 3);

    QFile file(files.answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList rows = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The data rows follow this marker, so patch i is in row begin + 1 + i.
    const int begin = rows.indexOf(QStringLiteral("BEGIN_DATA"));
    ASSERT_GE(begin, 0);
    const int columns = chart.numberPatchColumns();
    for (int i = 0; i < chart.patches().size(); ++i) {
        const ZVCT::PatchLocation& at = chart.patches().at(i).location();
        // value() gives an empty string past the end, so a file that is too short fails at the
        // size check below instead of reading outside the list.
        const QStringList fields = rows.value(begin + 1 + i).split(QLatin1Char('\t'));
        ASSERT_GE(fields.size(), 2) << i;
        // The second field is the place. The expected code is worked out from the patch's own
        // column and row, so order and place are checked together.
        EXPECT_EQ(fields.at(1), CGATSFormavex5File::locationCode(at.column, at.row, columns)) << i;
    }
    // Reads the file with Little CMS as a second, independent CGATS reader, so the export is not
    // judged by the program's own code alone.
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, files.answer.toUtf8().constData());
    ASSERT_TRUE(it8);
    EXPECT_EQ(int(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS")), chart.patches().size());
    cmsIT8Free(it8);
}

TEST_F(PatchSetViewTest, TheHeadingItemOfTheSourceListResetsTheChart)
{
    for (int type : { 7, 13 }) {
        SCOPED_TRACE(type);
        start(type, 1, 60);
        // A marker value: if the reset runs, the limit cannot still be 123.
        chart.setInkLimit(123);
        // Both sections are enabled by hand, so that finding them disabled afterwards shows that
        // something switched them off.
        ui()._numberOfPatchesWidget->setEnabled(true);
        ui()._additionalPatchesWidget->setEnabled(true);
        // Called by name through the meta-object system, which reaches the slot whatever its
        // access is; in the same thread it runs before the call returns.
        QMetaObject::invokeMethod(&page, "on_cbSourceProfiles_activated", Q_ARG(int, 0));
        EXPECT_NE(chart.inkLimit(), 123);
        // Not checked for type 13, whose sections the slot leaves alone.
        if (type == 7) {
            // The update leaves both waiting for a source profile.
            EXPECT_FALSE(ui()._numberOfPatchesWidget->isEnabled());
            EXPECT_FALSE(ui()._additionalPatchesWidget->isEnabled());
        }
    }
    // In optimisation a dropped profile that is not in the list clears the choice.
    start(7, 1, 60);
    // The marker again, this time for the road through a dropped profile.
    chart.setInkLimit(123);
    QTemporaryDir folder;
    // The profile carries the program's maker entry, so that it passes the check at the start of
    // onProfileDropped and gets as far as the list.
    const QString own = ownDisplayProfile(folder.filePath(QStringLiteral("own.icc")));
    ASSERT_FALSE(own.isEmpty());
    const int boxes = prompts.boxes().size();
    page.onProfileDropped(own);
    ASSERT_EQ(prompts.boxes().size(), boxes) << prompts.boxes().last().text.toStdString();
    // Not found gives -1, and the slot treats that like the heading; hence the reset that the next
    // line looks for.
    EXPECT_EQ(ui().cbSourceProfiles->currentIndex(), -1);
    EXPECT_NE(chart.inkLimit(), 123);
}

TEST_F(PatchSetViewTest, GeneratorControlsReachTheModel)
{
    start(6, 1, 120);
    // Dark/light: the slider's -50..50 is the model's 0..100.
    for (const auto& [value, ratio] : { std::pair<float, int> { -50, 0 }, { 0, 50 }, { 50, 100 }, { 12.9f, 62 } }) {
        // 12.9 + 50 = 62.9 is cut to 62, which tells cutting from rounding.
        emit ui()._darkLightRatioZid->dataChanged(value);
        EXPECT_EQ(model.darkLightRatio(), ratio) << value;
    }
    emit ui()._inkLimitingZid->dataChanged(287.9f);
    EXPECT_EQ(model.inkLimit(), 287);
    // setChecked does not emit released, so the signal is sent by hand, after the state it stands
    // for has been set.
    ui()._scrambleCheckBox->setChecked(true);
    emit ui()._scrambleCheckBox->released();
    EXPECT_TRUE(model.scramblePatches());

    // Patch counts: 3000 no warning, 3001 a warning, below 50 the generated patches go.
    struct Case {
        int type;
        float value;
        bool cleared;
        bool warning;
    };
    // Type 6 has its minimum at 50 and type 9 at 28, so 49.9 and 27.9 clear the generated patches
    // while 28 is just enough for type 9.
    const Case cases[] = {
        { 6, 3000, false, false },
        { 6, 3001, false, true },
        { 6, 49.9f, true, false },
        { 9, 28, false, false },
        { 9, 27.9f, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        WorkflowModel::setCurrentWorkflowType(c.type, 1);
        // Lets the slider hold the values below the minimum and the 0 it is set to after clearing,
        // which its normal range would not allow.
        ui()._numberPatchesZid->setLowerLimit(0);
        ui()._numberPatchesZid->setData(c.value);
        // Puts the warning into the opposite state first, so the slot has to change it and cannot
        // pass by leaving it alone.
        page.onShowPatchAmountWarning(!c.warning);
        emit ui()._numberPatchesZid->dataChanged(c.value);
        // The slider falls to 0 after clearing. For type 6 the count asked for is read back from
        // the model; type 9 is judged by the total alone.
        if (c.cleared) {
            EXPECT_EQ(ui()._numberPatchesZid->data(), 0);
        } else if (c.type == 6) {
            EXPECT_EQ(model.requestedPatchCount(), int(c.value));
        }
        EXPECT_EQ(shown(ui()._patchAmountWarningLabel), c.warning);
        EXPECT_EQ(ui()._totalNumberOfStepsLabel->text(), QString::number(model.numberOfPatches()));
    }
}

TEST_F(PatchSetViewTest, TheLinearizationCountsAreThoseOfThePrintedChart)
{
    // A ramp per ink of the road's own space and one paper white, in the title, the page, the badge and the chart.
    struct Case {
        int space;
        int inks;
    };
    // Colour spaces with 3, 4 and 8 inks; the ink number is given here rather than worked out, so
    // the test does not repeat the program's own sum.
    const Case cases[] = { { 0, 3 }, { 1, 4 }, { 5, 8 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        start(9, c.space);
        // Attached after start(), so the last recorded count comes from the update below.
        QSignalSpy meta(&page, &PatchSetView::sgUpdateMetaInfo);
        model.resetPatchSet(28);
        emit model.sgUpdateView();
        // 28 steps for each ink and one paper white: 28 x 3 + 1 = 85, 28 x 4 + 1 = 113 and 28 x 8
        // + 1 = 225.
        const int printed = 28 * c.inks + 1;
        // The chart comes first, as the page's texts and the number of drawn patches have to agree
        // with it.
        EXPECT_EQ(chart.patchCount(), printed);
        EXPECT_EQ(model.numberOfPatches(), printed);
        EXPECT_EQ(ui()._patchSetLabel->text(), QStringLiteral("Chart %1 Patches").arg(printed));
        EXPECT_EQ(ui()._lblNumberOfPatches->text(), QString::number(printed));
        EXPECT_EQ(ui()._totalNumberOfStepsLabel->text(), QString::number(printed));
        ASSERT_FALSE(meta.isEmpty());
        EXPECT_EQ(meta.last().at(0).toString(), QString::number(printed));
        EXPECT_EQ(page.allPatchesView()->scene()->items().size(), printed);
    }
}

TEST_F(PatchSetViewTest, ImagesAreCheckedByTheirSuffixAndShownEvenWhenExtractionFails)
{
    start(7, 1, 60);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The upper-case ending has to be accepted, although the list of suffixes is in lower case.
    const QString photo = folder.filePath(QStringLiteral("PHOTO.JPG"));
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    ASSERT_TRUE(picture.save(photo, "JPG"));
    // Never created on disk: the suffix is refused before the file is looked at.
    const QString gif = folder.filePath(QStringLiteral("photo.gif"));

    QStringList refused { gif };
    emit ui()._imgDropAreaWidget->filesDropped(refused);
    ASSERT_FALSE(prompts.boxes().isEmpty());
    EXPECT_EQ(prompts.boxes().last().icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.boxes().last().text,
        QStringLiteral("Image file format 'gif' not supported. Supported extensions are (jpg, jpeg, tif, tiff, png)."));
    // Still the page with the drop hint, so the refusal came before anything was shown.
    EXPECT_EQ(ui()._imgStackWidget->currentIndex(), 0);

    QStringList accepted { photo };
    emit ui()._imgDropAreaWidget->filesDropped(accepted);
    // The extraction belongs to the model; the page shows the picture either way.
    const int extractionFailures = boxesSaying(prompts, QStringLiteral("Unable to extract color from image PHOTO.JPG"));
    // Whether colours can be taken is left open, but the box and the model have to agree: a model
    // without an image means exactly one message.
    EXPECT_EQ(extractionFailures, model.hasImage() ? 0 : 1);
    EXPECT_EQ(ui()._imgStackWidget->currentIndex(), 1);
    EXPECT_EQ(ui()._imgFilenameLbl->text(), QStringLiteral("PHOTO.JPG"));
    // The rectangle is that of the whole picture, 64 x 40, so it was small enough not to be scaled
    // down.
    EXPECT_EQ(page.imageRect(), QRect(0, 0, 64, 40));
    EXPECT_EQ(ui()._imgImageView->scene()->sceneRect(), QRectF(0, 0, 64, 40));
    EXPECT_FALSE(ui()._imgImageView->isHidden());

    // An empty drop list does nothing.
    QStringList none;
    const int boxes = prompts.boxes().size();
    // The slots call first(), which must not be done on an empty list, so they have to test for
    // that themselves.
    emit ui()._imgDropAreaWidget->filesDropped(none);
    emit ui()._spotDropAreaWidget->filesDropped(none);
    EXPECT_EQ(prompts.boxes().size(), boxes);
}

// Load Image's colours over a chart of 8,000 patches: one box with the sentence of the spot drop,
// the chart, its image page and the slider as they were.
TEST_F(PatchSetViewTest, ImageColoursPastTheLargestChartAreRefusedInOneBox)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Gradients in red and green with a varying blue, so the picture has far more than the 20
    // different colours asked for.
    QImage picture(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 159, y * 255 / 119, (x * y) % 256));
    const QString image = folder.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(image));
    // The chart is already full, so a single added patch would be too many.
    start(7, 1, kZVCxf3LargestChartPatches);
    chart.setOptimizeProfile(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"));
    // Asks for 20 colours, hence the 8,020 in the message.
    ui()._imagesSlider->setData(20);
    // A copy of the patches, since the chart's own list could change under the test.
    const QList<ZVCT::Patch> before = chart.patchListCopy();
    const int shownPage = ui()._imgStackWidget->currentIndex();

    ChosenFiles files;
    files.answer = image;
    const int boxes = prompts.boxes().size();
    ui()._loadImgBtn->click();
    ASSERT_EQ(prompts.boxes().size(), boxes + 1);
    EXPECT_EQ(prompts.boxes().last().text,
        QStringLiteral("The file picture.png is not added: its 20 patches would take the chart to 8,020, past the "
                       "8,000 of the largest chart the program keeps."));
    EXPECT_EQ(chart.patchCount(), kZVCxf3LargestChartPatches);
    EXPECT_EQ(chart.imagePatchCount(), 0);
    EXPECT_TRUE(model.imagePath().isEmpty());
    // The size is asserted first because the loop uses the same index for both lists.
    ASSERT_EQ(chart.patches().size(), before.size());
    // A sample is compared rather than all 8,000: steps of 997 give nine patches from 0 to 7976,
    // spread over the chart.
    for (int i = 0; i < before.size(); i += 997)
        EXPECT_EQ(targetOf(chart.patches().at(i)), targetOf(before.at(i))) << i;
    EXPECT_EQ(ui()._imagesSlider->data(), 20.0f);
    // The image page did not change, since loadImageFile returns on a refusal before it draws.
    EXPECT_EQ(ui()._imgStackWidget->currentIndex(), shownPage);
}

TEST_F(PatchSetViewTest, SpotColourFilesThatGiveNoColoursLeaveTheSpotPage)
{
    start(7, 1, 60);
    // Only the bare name may appear in the message, so the path is given with a folder.
    QStringList files { QStringLiteral("/tmp/folder/library.cxf") };
    emit ui()._spotDropAreaWidget->filesDropped(files);
    // The checks apply when no colours came from the file, which is the case while it does not
    // exist.
    if (model.numberOfSpotPatches() == 0) {
        EXPECT_EQ(prompts.boxes().last().title, QStringLiteral("Error"));
        EXPECT_EQ(prompts.boxes().last().text, QStringLiteral("Unable to extract color(s) from file library.cxf"));
        // The stack still shows the drop hint, because the page is changed only after a successful
        // load.
        EXPECT_EQ(ui()._spotStackWidget->currentIndex(), 0);
    }
}

TEST_F(PatchSetViewTest, TheOptimisationHintShowsOnceAtTheFirstShow)
{
    // Outside type 7 the help button must not use up the hint, so it is still pending for the
    // first show below.
    start(6, 1, 60);
    page.onHelpButtonClicked();
    EXPECT_TRUE(page.helpPending()) << "outside optimisation the hint only fades out";
    EXPECT_FALSE(page.helpTimer().isActive());

    start(7, 1, 60);
    page.resize(1215, 847);
    page.show();
    // Showing the page used the hint up, and the timer that ends it after 20 seconds is running.
    EXPECT_FALSE(page.helpPending());
    EXPECT_TRUE(page.helpTimer().isActive());
    EXPECT_EQ(page.helpTimer().interval(), 20000);
    EXPECT_TRUE(shown(ui().sourceProfileWidget));
    page.hide();
}

TEST_F(PatchSetViewTest, TheMeasuredDataWarningComesAgainOnlyAfterItsQuietTime)
{
    // The workflow's measurement model holds one measured patch.
    Customization::hooks().makeWorkflow = [](WorkflowClass, eWorkflowType type) { return new WorkFlow(type); };
    // A chart of its own for the measurement, so the page's chart has no measured patches and the
    // warning must come from the workflow's model.
    TestChartInfo measuredChart;
    // Three device patches, of which just the first gets a measured colour: one is enough for the
    // warning.
    QList<ZVCT::Patch> patches = devicePatches(3, 1);
    patches[0].addMeasuredColor(
        eIlluminationM0, new ZVCT::LabColorValue(50, 10, -10, kZVIlluminantD50, kZVObserver2Degree));
    measuredChart.setCorePatches(patches);
    MeasurementModel measurement(&wrapper, &measuredChart);
    WorkflowPages::instance().measurementModel = &measurement;
    ASSERT_NE(WorkFlow::createInstance(eWorkflowType(6)), nullptr);
    QStringList texts;
    // Answers the dialogs as they open and notes their texts; without it the message box would
    // wait for a user.
    ScriptedDialogs dialogs([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            texts << box->text();
        return int(QDialog::Accepted);
    });

    start(6, 1, 60);
    page.show();
    // The warning exists as soon as the page is shown, but the dialog has not run yet; the wait
    // below lets the event loop open and answer it.
    ASSERT_NE(page.measuredDataWarning(), nullptr);
    QTest::qWait(250);
    EXPECT_EQ(dialogs.runs, 1);
    EXPECT_EQ(page.measuredDataWarning(), nullptr);
    // The timer for the quiet time, 20 seconds, exists from the moment the warning was answered.
    ASSERT_NE(page.warningRepeatTimer(), nullptr);
    EXPECT_EQ(page.warningRepeatTimer()->interval(), 20000);

    // Shown again within the quiet time: no second warning.
    page.hide();
    // The page was just hidden and shown again, which warns only when no quiet time is running.
    page.show();
    EXPECT_EQ(page.measuredDataWarning(), nullptr);
    // After it the page warns again.
    QMetaObject::invokeMethod(&page, "repeatTimeout");
    // The slot was called directly instead of waiting 20 seconds; it removes the timer, and that
    // lets the next show warn again.
    EXPECT_EQ(page.warningRepeatTimer(), nullptr);
    page.hide();
    page.show();
    EXPECT_NE(page.measuredDataWarning(), nullptr);
    page.hide();

    // Without measured patches there is nothing to warn about.
    measuredChart.setCorePatches(devicePatches(3, 1));
    // A new page, because the first has its own warning and timer that could decide the outcome.
    PatchSetView quiet(&model);
    quiet.show();
    EXPECT_EQ(quiet.measuredDataWarning(), nullptr);
    quiet.hide();

    // The measurement model ends with this test, so the global pointer to it is cleared, and the
    // workflow hook and instance are put back as well.
    WorkflowPages::instance().measurementModel = nullptr;
    Customization::hooks().makeWorkflow = nullptr;
    WorkFlow::createInstance(eWorkflowUnknown);
}

TEST_F(PatchSetViewTest, TheSourceListTakesOwnProfilesOnceAndSkipsHotFoldersInsideColorSync)
{
    // The flag chooses between the user's profile folder and that of the whole computer.
    const QString user = WorkspaceUtilities::getColorSyncProfilesFolder(true);
    const QString computer = WorkspaceUtilities::getColorSyncProfilesFolder(false);
    // The same name in both folders, apart from the case of the first letter, so the list has to
    // recognise them as one profile.
    ASSERT_FALSE(ownDisplayProfile(QDir(user).filePath(QStringLiteral("Paper.icc")), "CMYK-Profile.icc").isEmpty());
    ASSERT_FALSE(ownDisplayProfile(QDir(computer).filePath(QStringLiteral("paper.icc")), "CMYK-Profile.icc").isEmpty());
    // Foreign profiles: one in a hot folder inside the user's folder, one in a hot folder elsewhere.
    const QString inside = QDir(user).filePath(QStringLiteral("hot"));
    QDir().mkpath(inside);
    // Copied as generated, without the maker entry that ownDisplayProfile adds, which makes it a
    // foreign profile.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"),
        QDir(inside).filePath(QStringLiteral("Inside.icc"))));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"),
        QDir(elsewhere.path()).filePath(QStringLiteral("Outside.icc"))));
    WorkflowSettings::instance()->setHotFolders({ inside, elsewhere.path() });

    start(7, 1, 60);
    page.show();
    QComboBox* list = ui().cbSourceProfiles;
    QStringList names;
    // Starts at 1 because item 0 is the heading.
    for (int i = 1; i < list->count(); ++i)
        names << list->itemText(i);
    // Two names remain of four files. Outside.icc is taken from its hot folder although it is
    // foreign, Inside.icc is left out because its hot folder lies in the profile folder, and the
    // two paper files appear once, under the name from the computer's folder.
    EXPECT_EQ(names, (QStringList { QStringLiteral("Outside.icc"), QStringLiteral("paper.icc") }));
    EXPECT_EQ(list->itemText(0), QStringLiteral("Select a Profile (2 found)..."));
    // Above 0, so it is neither missing, which would be -1, nor the heading.
    const int paper = list->findText(QStringLiteral("paper.icc"));
    ASSERT_GT(paper, 0);
    // The path has to agree with the name shown: it is the computer's file that was kept.
    // Canonical, because the folder may be reached through a link.
    EXPECT_TRUE(list->itemData(paper).toString().startsWith(QDir::toNativeSeparators(QDir(computer).canonicalPath())))
        << list->itemData(paper).toString().toStdString();
    page.hide();
    // The settings are shared by the whole test program, so the hot folders are removed for the
    // tests that follow.
    WorkflowSettings::instance()->setHotFolders({});
}

TEST_F(PatchSetViewTest, APictureOfThePrinterProfilingPage)
{
    // Space 4 has three extra inks, so the picture shows the tiles and the ink editor as well.
    start(6, 4, 400);
    page.resize(1215, 847);
    page.show();
    // Lets the pending layout and paint events run, so the picture shows the finished page.
    QCoreApplication::processEvents();
    // Checks that the picture could be drawn and written; it is not compared with a reference.
    EXPECT_TRUE(page.grab().save(artifactPath("patch-set-page-cmyk3.png")));
    // The page stays open while the workflow changes, so the second picture shows the layout after
    // a switch.
    start(7, 1, 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.grab().save(artifactPath("patch-set-page-optimisation.png")));
    page.hide();
}

} // namespace

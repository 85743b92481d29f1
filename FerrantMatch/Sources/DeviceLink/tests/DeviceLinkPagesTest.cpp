/*
 * Drives the device-link pages as a user would, through drops, scripted file dialogs, clicks and
 * slots, and checks the results in the workflow's record, the emitted signals and the recorded
 * message boxes. Each test starts from the fixture's fresh workflow and builds its own page, which
 * finds the active workflow by itself. Tests that need a workflow to know its pages publish them
 * first and then create a new workflow. The last tests run the real build thread, once to the end
 * while its inputs change and once until it is cancelled. What a test puts into static hooks is
 * taken out by small guard objects, so an early ASSERT_ return cleans up as well.
 */
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <lcms2.h>

#include "BrenloStyleSliderWidget.h"
#include "CopyQuestions.h"
#include "CreateProfileThread.h"
#include "Customization.h"
#include "DeviceLinkPageSupport.h"
#include "FileSave/PlainFileQt.h"
#include "KaleonSDKWrapper.h"
#include "LinkProfileModel.h"
#include "LinkProfileSettingsView.h"
#include "LinkProfileView.h"
#include "LinkProfileWorkflow.h"
#include "QtTestApplication.h"
#include "ResolveMismatchDialog.h"
#include "SelectProfilesView.h"
#include "TestChartInfo.h"
#include "UnwrittenFiles.h"
#include "WorkFlow.h"
#include "WorkspaceUtilities.h"

namespace {

// The (step, green) calls a page made.
struct GreenCalls {
    // The lambda keeps this recorder's address and no context object ends the connection, so the
    // recorder must stay where it is for as long as the page emits.
    template <typename Page> explicit GreenCalls(Page* page)
    {
        QObject::connect(page, &Page::sgWorkflowStepSetGreen, [this](eWorkflowStep step, bool green) {
            calls.append({ int(step), green });
        });
    }
    QList<QPair<int, bool>> calls;
};

// Initialised at namespace scope, ahead of main, so the application is registered before a test
// constructs its first widget.
const auto* const environment = addQtApplication<QApplication>("DeviceLinkPages_tests");

// Pumps events until done holds or the time is up; the answer is done's last value. (QTRY_ would
// return silently inside a GoogleTest test.)
template <typename Done> bool pumpUntil(Done done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // done is called at least twice, once before pumping and once for the result, so it must be
    // cheap and repeatable. The 20 ms bounds one round of event handling, which lets the clock be
    // looked at again even when events keep coming.
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

template <typename T> T* child(QWidget& page, const char* name)
{
    // The search goes through all descendants by object name, so the names in the forms are part
    // of what these tests rely on. ASSERT_ cannot be used in a function that returns a value; a
    // missing child is therefore reported by name and null is returned.
    T* found = page.findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

using SourcePageTest = LinkPageFixture;

TEST_F(SourcePageTest, DroppingAPrinterProfileTellsOnlyTheSourceSideAndTurnsItsStepGreen)
{
    makePrinterProfile(path("printer.icc"));
    SelectProfilesView source(true);
    QSignalSpy sourceMeta(&source, &SelectProfilesView::sgUpdateMetaInfoSource);
    QSignalSpy destinationMeta(&source, &SelectProfilesView::sgUpdateMetaInfoDestination);
    GreenCalls green(&source);

    ASSERT_TRUE(source.onProfileDropped(path("printer.icc")));
    EXPECT_EQ(destinationMeta.count(), 0);
    ASSERT_GE(sourceMeta.count(), 1);
    // One drop may announce the colour space several times. Checking every call, and not just the
    // last, catches a blank or wrong value sent halfway through loading.
    for (const QList<QVariant>& call : qAsConst(sourceMeta))
        EXPECT_EQ(call.at(0).toString(), QStringLiteral("CMYK"));
    ASSERT_GE(green.calls.size(), 1);
    for (const auto& call : qAsConst(green.calls))
        EXPECT_EQ(call, qMakePair(45, true));
    EXPECT_EQ(workflow->profilePath(0), path("printer.icc"));
    EXPECT_TRUE(workflow->profilePath(1).isEmpty());
    EXPECT_EQ(child<QLabel>(source, "_titleLabel")->text(), QStringLiteral("printer.icc"));
    EXPECT_EQ(child<QLabel>(source, "lblPrinterType")->text(), QStringLiteral("Virtual Press"));
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SourcePageTest, AnEmptyPageTellsBothSidesNothingAndItsStepIsNotGreen)
{
    SelectProfilesView destination(false);
    QSignalSpy sourceMeta(&destination, &SelectProfilesView::sgUpdateMetaInfoSource);
    QSignalSpy destinationMeta(&destination, &SelectProfilesView::sgUpdateMetaInfoDestination);
    GreenCalls green(&destination);
    // With no profile loaded the page still reports: one empty text for each side and one call
    // that takes the green from step 44. Silence would leave an earlier state standing in the main
    // window.
    destination.onUpdateView();
    ASSERT_EQ(sourceMeta.count(), 1);
    ASSERT_EQ(destinationMeta.count(), 1);
    EXPECT_TRUE(sourceMeta.at(0).at(0).toString().isEmpty());
    EXPECT_TRUE(destinationMeta.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(green.calls, (QList<QPair<int, bool>> { { 44, false } }));
}

// The mismatch chooser announces each side it changed; only that side's page takes the condition,
// and taking it opens no second chooser.
TEST_F(SourcePageTest, TheChooserChangesOnlyTheSideItAnnounces)
{
    SelectProfilesView source(true);
    SelectProfilesView destination(false);
    LinkWorkflowViews& views = LinkProfileWorkflow::views();
    // The fixture's workflow was created before these pages were published. They are entered here
    // first, and the workflow is then created anew so that it starts with both pages in place.
    views.sourcePage = &source;
    views.destinationPage = &destination;
    int runs = 0;
    // Accepts at once after moving one box to its second entry. The counter shows whether storing
    // the chosen condition leads back into the chooser.
    WorkFlow::setMismatchDialogRunner([&runs](ResolveMismatchDialog& dialog) {
        ++runs;
        dialog.choiceBox(1)->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    // Declared after the pages and the counter, so it is destroyed before them: the views hold the
    // pages' addresses and the runner refers to the counter, and neither may outlive those locals.
    struct Restore {
        ~Restore()
        {
            LinkProfileWorkflow::views() = LinkWorkflowViews();
            WorkFlow::setMismatchDialogRunner(nullptr);
        }
    } restore;
    workflow = static_cast<LinkProfileWorkflow*>(WorkFlow::createInstance(eWorkflowDeviceLinkProfile));
    ASSERT_TRUE(workflow);
    // The two lists share only M1. The source starts at M0 and the destination at M2, so the two
    // settings below cannot agree and the chooser has to run.
    workflow->setMeasurementConditionList(0, { eIlluminationM0, eIlluminationM1 });
    workflow->setMeasurementConditionList(1, { eIlluminationM2, eIlluminationM1 });

    workflow->setMeasurementCondition(0, eIlluminationM0);
    workflow->setMeasurementCondition(1, eIlluminationM2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(workflow->measurementCondition(0), eIlluminationM1);
    EXPECT_EQ(workflow->measurementCondition(1), eIlluminationM2) << "the destination was not chosen anew";
    // The chart of each side carries its own selected condition, which must follow the workflow's:
    // M1 for the changed source, M2 still for the destination.
    EXPECT_EQ(workflow->testChartInfo(0)->selectedMeasurementCondition(), int(eIlluminationM1));
    EXPECT_EQ(workflow->testChartInfo(1)->selectedMeasurementCondition(), int(eIlluminationM2));
}

TEST_F(SourcePageTest, TheFileChoiceRefusesWhatIsNoPrinterProfile)
{
    makeDisplayProfile(path("display.icc"));
    const struct {
        bool isSource;
        const char* text;
    } cases[] = {
        { true, "Only regular printer profiles may be selected as source profiles" },
        { false, "Only regular printer profiles may be selected as destination profiles" },
    };
    // Both sides get the same sRGB file, and a new page each time, so only isSource decides the
    // wording. A refusal is one box, no sgAnimateUpdate and an empty path for that page's side.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prompts.texts.clear();
        SelectProfilesView page(c.isSource);
        int animate = 0;
        QObject::connect(&page, &SelectProfilesView::sgAnimateUpdate, [&animate](eWorkflowStep) { ++animate; });
        files.answers = QStringList { path("display.icc") };
        page.onLaunchImportDialog();
        EXPECT_EQ(prompts.texts, QStringList { QString::fromLatin1(c.text) });
        EXPECT_EQ(animate, 0);
        EXPECT_TRUE(workflow->profilePath(page.side).isEmpty());
    }
}

TEST_F(SourcePageTest, TheImportButtonOfAnotherStepDoesNothing)
{
    SelectProfilesView source(true);
    // The foreign step is tried first, while no answer is scripted: had it opened a dialog,
    // nothing would have been loaded, so its false return is what shows the refusal.
    EXPECT_FALSE(source.onImportButtonPressed(eWorkflowStep(44)));
    EXPECT_TRUE(source.onImportButtonPressed(eWorkflowStep(45)));
    // The answer can be scripted after the press because the press returns before the dialog is
    // asked for. The list running empty is then the sign that the dialog took its path.
    files.answers = QStringList { path("missing.icc") };
    // The dialog opens a moment later; a missing file loads nothing.
    EXPECT_TRUE(pumpUntil([&] { return files.answers.isEmpty(); }, 5000));
    EXPECT_TRUE(workflow->profilePath(0).isEmpty());
}

TEST_F(SourcePageTest, AProfileTheWorkflowRefusesGivesTheWarningAndChangesNothing)
{
    makeDisplayProfile(path("display.icc"));
    SelectProfilesView source(true);
    // A dropped display profile gets a sentence that ends in its path, unlike the import dialog's
    // refusal of the same kind of file, which names the side.
    EXPECT_FALSE(source.onProfileDropped(path("display.icc")));
    EXPECT_EQ(prompts.texts,
        QStringList {
            QStringLiteral("Cannot load profile: it is no printer profile.\n\n%1").arg(path("display.icc")) });
    EXPECT_TRUE(workflow->profilePath(0).isEmpty());
}

// A printer profile of another program (the build's CMYK profile, written by LittleCMS): the page
// says beforehand which profiles it takes, and the refusal is one box that says why.
TEST_F(SourcePageTest, APlainPrinterProfileIsRefusedInOneBoxThatSaysWhy)
{
    // The folder macro has to expand to a string literal, as it is joined to the file name at
    // compile time.
    const QString plain = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");
    ASSERT_TRUE(QFileInfo::exists(plain));
    const QString name = Customization::getInstance()->applicationName();
    SelectProfilesView destination(false);
    auto* prompt = child<QLabel>(destination, "lblProfilePrompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->text().contains(QStringLiteral("printer profile made by %1").arg(name)))
        << prompt->text().toStdString();
    // A page without a profile shows the prompt, so the user reads which profiles are taken before
    // trying one.
    EXPECT_EQ(child<QStackedWidget>(destination, "profileViewStackedWidget")->currentWidget()->objectName(),
        QStringLiteral("profilePromptPage"));

    files.answers = QStringList { plain };
    destination.onLaunchImportDialog();
    // One filter recorded means one dialog opened; a refusal must not ask for another file by
    // itself.
    ASSERT_EQ(files.filters.size(), 1);
    EXPECT_EQ(files.filters.first(), QStringLiteral("Printer profiles made by %1 (*.icm *.icc)").arg(name));
    ASSERT_EQ(prompts.texts.size(), 1) << prompts.texts.join(QStringLiteral(" | ")).toStdString();
    const QString& why = prompts.texts.first();
    EXPECT_TRUE(why.contains(QStringLiteral("carries no measurements"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("only from printer profiles made by %1").arg(name))) << why.toStdString();
    EXPECT_TRUE(why.endsWith(plain));
    // The specific reason replaces a general "Unsupported" text and must not merely be added to
    // it.
    EXPECT_FALSE(why.contains(QStringLiteral("Unsupported")));
    EXPECT_TRUE(workflow->profilePath(1).isEmpty());

    // Dropped, the same single box.
    prompts.texts.clear();
    EXPECT_FALSE(destination.onProfileDropped(plain));
    ASSERT_EQ(prompts.texts.size(), 1) << prompts.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(prompts.texts.first().contains(QStringLiteral("carries no measurements")));
}

TEST_F(SourcePageTest, SmoothingChoicesStoreTheirValuesForTheirSide)
{
    SelectProfilesView destination(false);
    auto* choice = child<QComboBox>(destination, "cbSmoothingType");
    auto* slider = child<BrenloStyleSliderWidget>(destination, "sliderSmoothing");
    auto* custom = child<QWidget>(destination, "customSmoothingWidget");
    ASSERT_EQ(choice->count(), 4);
    QStringList items;
    for (int i = 0; i < choice->count(); ++i)
        items << choice->itemText(i);
    EXPECT_EQ(items, (QStringList { "Default (50)", "None (0)", "Newspaper (100)", "Custom..." }));
    const double sourceBefore = workflow->smoothing(0);
    // Each row sets the slider as well as the item, to show which of them counts. Item 1 stores 0
    // although the slider stands at 10, while item 3 stores the slider's 37. The last two rows put
    // the slider at 0, with and without zero as its first value, and both must store 0.
    const struct {
        int index;
        float slider;
        bool zeroFirst;
        double stored;
    } cases[] = {
        { 0, 10, false, 50.0 },
        { 1, 10, false, 0.0 },
        { 2, 10, false, 100.0 },
        { 3, 37, false, 37.0 },
        { 3, 0, false, 0.0 },
        { 3, 0, true, 0.0 },
    };
    // isVisible is true only when the parents are shown too, so without this the custom widget
    // would count as hidden in every row.
    destination.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(choice->itemText(c.index).toStdString());
        slider->setUseZeroValueAsFirstValue(c.zeroFirst);
        slider->setData(c.slider);
        // Setting the index from code does not emit activated, which Qt keeps for the user's
        // choice, so the slot is called by hand afterwards.
        choice->setCurrentIndex(c.index);
        destination.on_cbSmoothingType_activated(c.index);
        EXPECT_DOUBLE_EQ(workflow->smoothing(1), c.stored);
        EXPECT_EQ(custom->isVisible(), c.index == 3);
    }
    EXPECT_EQ(choice->itemText(0), QStringLiteral("Default (50)"));
    EXPECT_EQ(choice->itemText(3), QStringLiteral("Custom..."));
    EXPECT_DOUBLE_EQ(workflow->smoothing(0), sourceBefore) << "the other side keeps its value";
    // Moving the slider while a fixed item is chosen writes that item's value again.
    choice->setCurrentIndex(2);
    // The slider's signal runs the same slot with the current item. Item 2 is chosen, so the 12
    // carried by the signal is ignored and 100 is stored.
    emit slider->dataChanged(12.0f);
    EXPECT_DOUBLE_EQ(workflow->smoothing(1), 100.0);
}

using SettingsPageTest = LinkPageFixture;

TEST_F(SettingsPageTest, ControlsFollowTheColourSpacesFlagsAndLinkType)
{
    LinkProfileSettingsView page;
    page.show();
    auto* linkType = child<QComboBox>(page, "cbLinkType");
    auto* blackGen = child<QWidget>(page, "LinkTypeBlackGenWidget");
    auto* blackStart = child<BrenloStyleSliderWidget>(page, "sliderBlackStart");
    auto* curveChoice = child<QComboBox>(page, "cbBlackCurve");
    auto* inkCoverage = child<BrenloStyleSliderWidget>(page, "sliderTotalInkCoverage");
    auto* inkRow = child<QWidget>(page, "totalInkCoverageWidget");
    auto* btnBlack = child<QPushButton>(page, "btnBlack");
    // Each row gives the two colour spaces, the parameter flags, the stored link type and what the
    // page should then show. "Spectral" appears in the two rows with both flags set. The black
    // generation widget shows for types 3 and 4, but its curve and black start are enabled for 4
    // alone. Destination 16 raises the ink limit from 400 to 800.
    const struct {
        int source, destination;
        bool destinationFlag, bothFlags;
        int type;
        QStringList items;
        bool blackGeneration, custom;
        int maximumInk;
    } cases[] = {
        { 29, 29, false, false, 1, { "Color" }, false, false, 400 },
        { 9, 5, true, true, 0, { "Color", "Spectral" }, false, false, 400 },
        { 9, 9, true, true, 1,
            { "Color, Use Destination Black Generation (default)", "Color, Use Source Black Generation",
                "Color, Save Ink", "Color, Custom Black Generation", "Spectral" },
            false, false, 400 },
        { 5, 9, false, false, 3, { "Color, Save Ink", "Color, Custom Black Generation" }, true, false, 400 },
        { 9, 16, true, false, 4,
            { "Color, Use Destination Black Generation (default)", "Color, Use Source Black Generation",
                "Color, Save Ink", "Color, Custom Black Generation" },
            true, true, 800 },
        { 5, 5, false, false, 0, { "Color" }, false, false, 400 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2, type %3").arg(c.source).arg(c.destination).arg(c.type).toStdString());
        LinkProfileInfo info = workflow->linkProfileInfo();
        info.sourceColorSpace = c.source;
        info.destinationColorSpace = c.destination;
        info.linkBlackGenerationType = c.type;
        // bothFlags covers the two sides, destinationFlag side 1 alone. The 9 -> 16 row has only
        // the latter, so side 0 stays without parameters and "Spectral" is missing from its list.
        workflow->setPrinterParametersFound(0, c.bothFlags);
        workflow->setPrinterParametersFound(1, c.destinationFlag || c.bothFlags);
        page.onProfileSettingsDropped(info);
        QStringList items;
        for (int i = 0; i < linkType->count(); ++i)
            items << linkType->itemText(i);
        EXPECT_EQ(items, c.items);
        // isVisibleTo asks whether the widget would show inside the page, so the answer does not
        // depend on the page's window being on screen.
        EXPECT_EQ(blackGen->isVisibleTo(&page), c.blackGeneration);
        EXPECT_EQ(curveChoice->isEnabled(), c.custom);
        EXPECT_EQ(blackStart->isEnabled(), c.custom);
        EXPECT_FLOAT_EQ(blackStart->upperLimit(), 90.0f);
        EXPECT_FLOAT_EQ(inkCoverage->lowerLimit(), 140.0f);
        EXPECT_FLOAT_EQ(inkCoverage->upperLimit(), float(c.maximumInk));
        EXPECT_EQ(inkRow->isVisibleTo(&page), c.destination >= 9 && c.destination <= 16);
        EXPECT_EQ(btnBlack->isEnabled(),
            !(c.source == 5 && c.destination == 5) && !(c.source == 29 && c.destination == 29)
                && !(c.source == 29 && c.destination == 5));
        // The record keeps a type the shortened list cannot show: 29 -> 29 offers "Color" alone,
        // yet its type 1 stays stored and is there again when the colour spaces change.
        EXPECT_EQ(workflow->linkProfileInfo().linkBlackGenerationType, c.type) << "showing changes no record";
    }
}

TEST_F(SettingsPageTest, PreserveTextIsOfferedForBlackOnlyAndClearsItsRanges)
{
    LinkProfileInfo info = workflow->linkProfileInfo();
    info.sourceColorSpace = 9;
    info.destinationColorSpace = 9;
    // Cyan, ink 0, gets the value 2 that only Black's three-entry list has, ready for the switch
    // to Cyan below. Black, ink 3, gets ranges other than 0 so that clearing them can be seen.
    info.solidInkMapping[0] = 2;
    info.toneRange[3] = 40;
    info.colorRange[3] = 30;
    workflow->setLinkProfileInfo(info);
    LinkProfileSettingsView page;
    page.show();
    auto* mapping = child<QComboBox>(page, "cbSolidInkMapping");
    EXPECT_EQ(page.currentInk(), 3);
    EXPECT_EQ(mapping->count(), 3);
    EXPECT_EQ(mapping->itemText(2), QStringLiteral("Preserve Text"));
    mapping->setCurrentIndex(2);
    // Called by name, which works whatever the slot's access. The name and the int argument must
    // match the slot, or nothing runs and the ranges keep their 40 and 30.
    QMetaObject::invokeMethod(&page, "on_cbSolidInkMapping_activated", Q_ARG(int, 2));
    EXPECT_EQ(workflow->toneRange(3), 0);
    EXPECT_EQ(workflow->colorRange(3), 0);
    EXPECT_EQ(workflow->solidInkMapping(3), 2);
    EXPECT_FALSE(child<QWidget>(page, "sliderToneRange")->isEnabled());
    // Cyan's list has two entries, so the stored 2 has no place in it and the box falls back to
    // "Use Color Managed Solid".
    QTest::mouseClick(child<QPushButton>(page, "btnCyan"), Qt::LeftButton);
    EXPECT_EQ(page.currentInk(), 0);
    EXPECT_EQ(mapping->count(), 2);
    EXPECT_EQ(mapping->currentText(), QStringLiteral("Use Color Managed Solid")) << "2 is not Cyan's";
    EXPECT_EQ(child<QLabel>(page, "lblPreserveChannel")->text(), QStringLiteral("Preserve Cyan:"));
}

TEST_F(SettingsPageTest, SavedSettingsImportBackAndABadFileSaysSo)
{
    LinkProfileSettingsView page;
    LinkProfileInfo info = workflow->linkProfileInfo();
    info.colorMapping = 1;
    info.linkTableSize = 3;
    info.totalInkCoverage = 320;
    info.blackStart = 20;
    info.preserve[2] = true;
    workflow->setLinkProfileInfo(info);
    int rebuilt = 0;
    QObject::connect(&page, &LinkProfileSettingsView::sgRebuildAssetView, [&rebuilt](eWorkflowType) { ++rebuilt; });
    files.answers = QStringList { path("kept.lsxf") };
    ASSERT_TRUE(page.onSaveButtonPressed(eWorkflowStep(43)));
    EXPECT_EQ(rebuilt, 1);
    // The record goes back to its defaults first, so the equality after the import can only come
    // from the file.
    workflow->setLinkProfileInfo(LinkProfileInfo());
    ASSERT_TRUE(page.onProfileSettingsDropped(path("kept.lsxf")));
    EXPECT_EQ(workflow->linkProfileInfo(), info);

    QFile bad(path("bad.lsxf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // An unfinished tag, so parsing fails. The record must then still equal the one imported just
    // before, with no field half taken over.
    bad.write("<cc:CxF broken");
    bad.close();
    EXPECT_FALSE(page.onProfileSettingsDropped(path("bad.lsxf")));
    EXPECT_TRUE(prompts.texts.contains(QStringLiteral("Error loading device link settings file")));
    EXPECT_EQ(workflow->linkProfileInfo(), info) << "a bad file changes nothing";
    // This page answers to step 43 only; the numbers on either side of it must return false.
    EXPECT_FALSE(page.onSaveButtonPressed(eWorkflowStep(42)));
    EXPECT_FALSE(page.onImportButtonPressed(eWorkflowStep(44)));
}

// A settings file dropped from outside is opened once: the copy kept among the assets is the file the
// page read. A FIFO is refused at once with the door's sentence, and nothing is offered.
TEST_F(SettingsPageTest, ADroppedSettingsFileIsOpenedOnceForTheCopyAndTheLoad)
{
    LinkProfileSettingsView page;
    LinkProfileInfo info = workflow->linkProfileInfo();
    info.linkTableSize = 3;
    info.totalInkCoverage = 320;
    workflow->setLinkProfileInfo(info);
    files.answers = QStringList { path("Press.lsxf") };
    ASSERT_TRUE(page.onSaveButtonPressed(eWorkflowStep(43)));
    // Opening a FIFO that nobody writes to for plain reading would block for good. The page must
    // therefore find out what the file is without waiting on it, and the test would hang if it did
    // not.
    VelquorTest::UnwrittenFifo fifo(path("fifo.lsxf").toStdString());
    ASSERT_TRUE(fifo.made());
    CopyQuestions questions;
    const struct {
        QString path;
        bool loaded;
    } cases[] = { { path("Press.lsxf"), true }, { path("fifo.lsxf"), false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The folder and the name are joined as they are, so the folder's text has to end in its
        // own separator. Any copy of that name is removed first, so that one found later comes
        // from this row's drop.
        const QString kept = WorkspaceUtilities::getDeviceLinkProfileSettingsFolder() + QFileInfo(c.path).fileName();
        QFile::remove(kept);
        workflow->setLinkProfileInfo(LinkProfileInfo());
        questions.asked.clear();
        prompts.texts.clear();
        // The watch starts after the settings file was saved and the FIFO made, so it counts just
        // what the drop opens. One open is expected in both rows, the refused FIFO included.
        VelquorTest::OpenWatch watch(c.path.toStdString());
        ASSERT_TRUE(watch.ready());
        EXPECT_EQ(page.onProfileSettingsDropped(c.path), c.loaded);
        EXPECT_EQ(watch.opens(), 1);
        EXPECT_EQ(QFileInfo::exists(kept), c.loaded);
        if (!c.loaded) {
            EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(prompts.texts, QStringList { filesave::plainFileRefusal(filesave::PlainRead::NotPlain, c.path) });
            EXPECT_EQ(workflow->linkProfileInfo(), LinkProfileInfo());
            continue;
        }
        EXPECT_EQ(workflow->linkProfileInfo(), info);
        EXPECT_EQ(questions.asked,
            QStringList { QStringLiteral("Would you like to copy this file to the %1 Assets?")
                              .arg(Customization::getInstance()->applicationName()) });
        // Read only after the opens were counted, since this comparison opens the dropped file
        // once more.
        QFile dropped(c.path);
        QFile copy(kept);
        ASSERT_TRUE(dropped.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), dropped.readAll());
        QFile::remove(kept);
    }
}

TEST_F(SettingsPageTest, TheCurveHasTwoHundredPoints)
{
    LinkProfileInfo info = workflow->linkProfileInfo();
    info.sourceColorSpace = 9;
    info.destinationColorSpace = 9;
    // Type 4 is the custom black generation, the one for which the curve controls are enabled when
    // both colour spaces are 9.
    info.linkBlackGenerationType = 4;
    workflow->setLinkProfileInfo(info);
    LinkProfileSettingsView page;
    page.show();
    EXPECT_EQ(page.curveSamples().size(), 200);
}

using ProfilePageTest = LinkPageFixture;

TEST_F(ProfilePageTest, NamesOutsideTheRuleAreRefusedWithTheRuleMessage)
{
    LinkProfileModel model;
    LinkProfileView page(&model);
    auto* name = child<QLineEdit>(page, "profileNameLineEdit");
    const QString message = QStringLiteral(
        "The profile name can only be 60 characters long and can only contain the following characters: \n "
        "[a-z][A-Z][0-9]. _-+,\n Please remove all other characters from the name and try again.");
    // An empty name, two names with a path separator and one of 61 characters, just past the
    // limit. The 60-character name below passes, which fixes the limit as inclusive.
    for (const QString& refused :
        { QString(), QStringLiteral("../x"), QStringLiteral("a/b"), QString(61, QLatin1Char('n')) }) {
        SCOPED_TRACE(refused.toStdString());
        prompts.texts.clear();
        name->setText(refused);
        EXPECT_FALSE(page.checkProfileName());
        EXPECT_EQ(prompts.texts, QStringList { message });
    }
    prompts.texts.clear();
    name->setText(QStringLiteral("Press to Proof"));
    EXPECT_TRUE(page.checkProfileName());
    name->setText(QString(60, QLatin1Char('n')));
    EXPECT_TRUE(page.checkProfileName());
    EXPECT_TRUE(prompts.texts.isEmpty());
}

TEST_F(ProfilePageTest, APrinterProfileDroppedGivesTheDefaultRecordWithTheWorkflowsInputs)
{
    makePrinterProfile(path("source.icc"));
    // The workflow already holds this file as its source, so dropping it on the profile page has
    // no new source to announce and yields a settings record instead.
    ASSERT_TRUE(workflow->loadProfile(0, path("source.icc")));
    LinkProfileModel model;
    LinkProfileView page(&model);
    QSignalSpy source(&page, &LinkProfileView::sgSourceProfileDropped);
    QList<LinkProfileInfo> record;
    // A lambda keeps the typed record; a QSignalSpy would need LinkProfileInfo registered with
    // Qt's metatype system.
    QObject::connect(&page, &LinkProfileView::sgDeviceLinkProfileSettingsDropped,
        [&record](const LinkProfileInfo& info) { record.append(info); });
    ASSERT_TRUE(page.onProfileDropped(path("source.icc")));
    EXPECT_EQ(source.count(), 0);
    ASSERT_EQ(record.count(), 1);
    const LinkProfileInfo got = record.at(0);
    EXPECT_EQ(got.sourceProfile, path("source.icc"));
    // 9 is read from the loaded CMYK source. No destination was loaded, so that field has to keep
    // the default of a new LinkProfileInfo.
    EXPECT_EQ(got.sourceColorSpace, 9);
    EXPECT_EQ(got.destinationColorSpace, LinkProfileInfo().destinationColorSpace);
}

TEST_F(ProfilePageTest, HotFoldersAddSelectAndRemove)
{
    LinkProfileModel model;
    LinkProfileView page(&model);
    auto* minus = child<QPushButton>(page, "btnHotFolferMinus");
    page.onUpdateView();
    EXPECT_FALSE(model.isHotFolderSelected());
    EXPECT_FALSE(minus->isEnabled());
    // onUpdateView is not called again from here on: the minus button must follow the model's own
    // change signals, both when the folder is added and when it is removed.
    model.addHotFolder(folder.path());
    EXPECT_TRUE(model.isHotFolderSelected());
    EXPECT_EQ(model.lastHotFolder(), folder.path());
    EXPECT_TRUE(minus->isEnabled());
    model.removeHotFolder(folder.path());
    EXPECT_FALSE(model.isHotFolderSelected());
    EXPECT_FALSE(minus->isEnabled());
}

// The page works on the active workflow's own model: a workflow that starts lends it, one that is
// left or deleted takes it back, so the page never keeps a model that is gone.
TEST_F(ProfilePageTest, TheActiveWorkflowLendsThePageItsModel)
{
    LinkProfileModel own;
    LinkProfileView page(&own);
    LinkProfileWorkflow::profilePage() = &page;
    // Declared after the page, so the shared pointer is cleared before the page is destroyed, also
    // on an early return. The fixture deletes its workflow later still and then finds no page to
    // give a model back to.
    struct Unpublish {
        ~Unpublish() { LinkProfileWorkflow::profilePage() = nullptr; }
    } unpublish;
    EXPECT_EQ(page.linkModel(), &own) << "the fixture's workflow started before the page was published";

    workflow = static_cast<LinkProfileWorkflow*>(WorkFlow::createInstance(eWorkflowDeviceLinkProfile));
    ASSERT_TRUE(workflow);
    ASSERT_EQ(page.linkModel(), workflow->profileModel());
    auto* minus = child<QPushButton>(page, "btnHotFolferMinus");
    page.onUpdateView();
    EXPECT_FALSE(minus->isEnabled());
    workflow->profileModel()->addHotFolder(folder.path());
    EXPECT_TRUE(minus->isEnabled()) << "the page follows the lent model's updates";
    workflow->profileModel()->removeHotFolder(folder.path());

    // Left: the workflow gives its model back; the next one lends its own.
    workflow->disconnectViews();
    EXPECT_EQ(page.linkModel(), &own);
    workflow = static_cast<LinkProfileWorkflow*>(WorkFlow::createInstance(eWorkflowDeviceLinkProfile));
    ASSERT_TRUE(workflow);
    EXPECT_EQ(page.linkModel(), workflow->profileModel());

    // Giving back a model that is not the lent one must do nothing. Otherwise a workflow that ends
    // late could take away the model its successor has just lent.
    page.returnModel(&own);
    EXPECT_EQ(page.linkModel(), workflow->profileModel()) << "only the lent model is given back";
    // Deleted without being left (as at program end): the page is back on its own model.
    delete workflow;
    workflow = nullptr;
    EXPECT_EQ(page.linkModel(), &own);
    ASSERT_TRUE(WorkFlow::createInstance(eWorkflowDeviceLinkProfile)) << "for the fixture's end";
}

TEST_F(ProfilePageTest, AStoppedBuildShowsTheNotGeneratedPageAndNoMessage)
{
    LinkProfileModel model;
    LinkProfileView page(&model);
    auto* pages = child<QStackedWidget>(page, "profileViewStackedWidget");
    page.onRunProgressTimer(true);
    // Status 53 is what a cancelled build reports, as the cancel test below also sees. The page
    // must stop its timer and stay silent, whereas a failure with status 1 brings the error box.
    page.onLinkProfileCreationFinish(true, QString(), 53);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("profileNotGenPage"));
    EXPECT_FALSE(page.isProgressTimerRunning());
    EXPECT_TRUE(prompts.texts.isEmpty());
    page.onLinkProfileCreationFinish(false, QString(), 1);
    EXPECT_EQ(prompts.texts, QStringList { QStringLiteral("Error creating profile") });
}

} // namespace

namespace {

// The file with the first number after each key's name replaced.
void rewriteValues(const QString& path, const QMap<QString, QString>& values)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // The first group skips everything up to a digit and the second takes the number. In a
        // text such as BlackStart="0" the first takes =" and the second takes 0, which becomes 50.
        // A sign before the number would fall into the first group and stay.
        const QRegularExpression number(QRegularExpression::escape(it.key()) + QStringLiteral("([^0-9]*)([0-9.]+)"));
        // Matched anew for each key, because every replacement may shift the positions after it.
        // Only the first hit is changed, and a key that is not found fails the test instead of
        // leaving the file as it was.
        const QRegularExpressionMatch match = number.match(text);
        ASSERT_TRUE(match.hasMatch()) << it.key().toStdString();
        text.replace(match.capturedStart(2), match.capturedLength(2), it.value());
    }
    // Truncated before writing, so a shorter text leaves no tail of the old one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

} // namespace

TEST_F(SettingsPageTest, ValuesOutOfRangeInAFileKeepTheirFieldsAndTheRestLoads)
{
    LinkProfileSettingsView page;
    files.answers = QStringList { path("edited.lsxf") };
    ASSERT_TRUE(page.onSaveButtonPressed(eWorkflowStep(43)));
    // Three values lie outside their ranges; the ink's 90, for one, is below the slider's lower
    // limit of 140. BlackStart's 50 is under its limit of 90 and must load, which shows that one
    // bad value does not reject the whole file.
    rewriteValues(path("edited.lsxf"),
        { { QStringLiteral("LinkTableSize"), QStringLiteral("9") },
            { QStringLiteral("ColorMapping"), QStringLiteral("7") },
            { QStringLiteral("BlackStart"), QStringLiteral("50") },
            { QStringLiteral("TotalInkCoverage"), QStringLiteral("90") } });
    // A copy, not a reference, so it still holds the old values after the import has changed the
    // workflow's record.
    LinkProfileInfo before = workflow->linkProfileInfo();
    before.destinationColorSpace = 9;
    workflow->setLinkProfileInfo(before);
    ASSERT_TRUE(page.onProfileSettingsDropped(path("edited.lsxf")));
    const LinkProfileInfo& after = workflow->linkProfileInfo();
    EXPECT_EQ(after.linkTableSize, before.linkTableSize);
    EXPECT_EQ(after.colorMapping, before.colorMapping);
    EXPECT_EQ(after.totalInkCoverage, before.totalInkCoverage);
    EXPECT_EQ(after.blackStart, 50) << "a value within its range loads";
    // The grid follows the table size that was kept; the file's 9 must not reach it.
    EXPECT_EQ(workflow->linkGridPoints(), 17);
}

TEST_F(ProfilePageTest, TheInstallActionOpensThePrinterDownloadForTheBuiltLinkOnly)
{
    LinkProfileModel model;
    LinkProfileView page(&model);
    ASSERT_NE(page.installButton(), nullptr);
    EXPECT_EQ(page.installButton()->text(), QStringLiteral("Install as Printer Color Mode..."));
    page.onInstallColorMode();
    EXPECT_EQ(prompts.dialogs, 0) << "nothing built, nothing to install";
    // Any printer profile on disk can play the built link here, since the model is told nothing
    // but its path.
    makePrinterProfile(path("built.icc"));
    model.setCurrentProfilePath(path("built.icc"));
    // The download's driver list asks a print service: one nobody runs, never the machine's.
    const QByteArray server = qgetenv("CUPS_SERVER");
    // Names a socket in the test's temporary folder that nobody creates. The variable belongs to
    // the whole process, so the earlier value is put back right after the call, or the variable is
    // removed if it was unset or empty.
    qputenv("CUPS_SERVER", QFile::encodeName(path("nobody.sock")));
    page.onInstallColorMode();
    if (server.isEmpty())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", server);
    // The recorded prompt service counts the dialog and returns 0 at once, so nothing waits for a
    // user.
    EXPECT_EQ(prompts.dialogs, 1);
}

using LinkBuildTest = LinkPageFixture;

// The build reads the copy taken at its start: what the pages change afterwards is not in it.
TEST_F(LinkBuildTest, TheThreadBuildsFromTheInputsOfItsStart)
{
    makePrinterProfile(path("source.icc"));
    makePrinterProfile(path("destination.icc"), 6.0);
    ASSERT_TRUE(workflow->loadProfile(0, path("source.icc")));
    ASSERT_TRUE(workflow->loadProfile(1, path("destination.icc")));
    LinkProfileInfo info = workflow->linkProfileInfo();
    info.linkTableSize = 0;
    workflow->setLinkProfileInfo(info);

    CreateProfileThread thread(20);
    bool finished = false, result = false;
    int status = -1;
    // Connected without a context object, the lambda runs directly in whichever thread emits the
    // signal. Its variables are therefore read only after the wait below.
    QObject::connect(&thread, &ProfileBuildThread::sgProfilingThreadFinished, [&](bool r, int s) {
        finished = true;
        result = r;
        status = s;
    });
    thread.startLinkProfileCreation(path("link.icc"));
    // The pages go on changing the workflow while the build runs.
    info.linkTableSize = 4;
    workflow->setLinkProfileInfo(info);
    workflow->setProfilePath(0, QString());
    workflow->setTestChartInfo(0, TestChartInfo());
    // wait returns true once the thread has ended. The events are then pumped because the finish
    // signal may come through the event queue and not from the thread itself.
    ASSERT_TRUE(thread.wait(120000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(result);
    EXPECT_EQ(status, 0);

    cmsHPROFILE link = cmsOpenProfileFromFile(QFile::encodeName(path("link.icc")).constData(), "r");
    ASSERT_NE(link, nullptr);
    // LittleCMS owns what cmsReadTag returns and frees it with the profile, so the table is
    // checked before cmsCloseProfile and not used after it.
    const auto* table = static_cast<cmsPipeline*>(cmsReadTag(link, cmsSigAToB0Tag));
    ASSERT_NE(table, nullptr);
    QMap<QString, QString> metadata;
    cmsCloseProfile(link);
    KaleonSDKWrapper::instance()->profileMetadata(path("link.icc"), metadata);
    // A build that read the live workflow would show 4 and an empty source path here. The 0 and
    // the full path prove that both came from the copy.
    EXPECT_EQ(metadata.value(QStringLiteral("LinkTableSize")), QStringLiteral("0"));
    EXPECT_EQ(metadata.value(QStringLiteral("DeviceLinkSourceProfileName")), path("source.icc"));
}

// Cancel on the profile page while the build runs: the engine stops, nothing is written and the
// page shows that no profile was made, without a message.
TEST_F(LinkBuildTest, CancelOnTheProfilePageStopsTheBuild)
{
    makePrinterProfile(path("source.icc"));
    makePrinterProfile(path("destination.icc"), 6.0);
    ASSERT_TRUE(workflow->loadProfile(0, path("source.icc")));
    ASSERT_TRUE(workflow->loadProfile(1, path("destination.icc")));
    LinkProfileInfo info = workflow->linkProfileInfo();
    info.linkTableSize = 4; // the largest table: long enough to be stopped
    workflow->setLinkProfileInfo(info);
    // The program's profile-build thread, as its start-up installs it.
    ProfileBuildThread::setFactory([](int kind) -> ProfileBuildThread* { return new CreateProfileThread(kind); });
    // Takes the factory out however the test ends. Declared before the model and the page, it runs
    // after both are gone.
    struct Uninstall {
        ~Uninstall() { ProfileBuildThread::setFactory(nullptr); }
    } uninstall;
    LinkProfileModel model;
    LinkProfileView page(&model);
    page.onResetView();
    child<QLineEdit>(page, "profileNameLineEdit")->setText(QStringLiteral("Stopped Link"));
    auto* create = child<QPushButton>(page, "createProfileButton");
    auto* cancel = child<QPushButton>(page, "cancelProfileButton");
    auto* pages = child<QStackedWidget>(page, "profileViewStackedWidget");
    ASSERT_TRUE(create->isEnabled());
    // Starts below 0, so that the wait for a value of at least 0 cannot be met before the timer
    // has polled the build.
    int polled = -2;
    QObject::connect(workflow, &LinkProfileWorkflow::sgUpdateProgressValue, [&](int v) { polled = v; });
    QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
    create->click();
    ASSERT_EQ(pages->currentWidget()->objectName(), QStringLiteral("profileGenPage"))
        << prompts.texts.join(QLatin1Char('|')).toStdString();
    // The page's timer polls once a second; a value means the engine build is under way.
    ASSERT_TRUE(pumpUntil([&] { return polled >= 0 || !finished.isEmpty(); }, 60000));
    ASSERT_TRUE(finished.isEmpty()) << "the build ended before it could be stopped";
    cancel->click();
    // Checked with no events pumped since the click: the button is disabled within the click
    // itself, so it cannot be pressed again while the build is still stopping.
    EXPECT_FALSE(cancel->isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return !finished.isEmpty(); }, 60000));
    // The signal's third argument is the status, 53 for a stopped build.
    EXPECT_EQ(finished.at(0).at(2).toInt(), 53);
    // The page may change later than the model's signal arrives, so it gets its own wait before
    // the timer and the messages are checked.
    EXPECT_TRUE(
        pumpUntil([&] { return pages->currentWidget()->objectName() == QLatin1String("profileNotGenPage"); }, 10000));
    EXPECT_FALSE(page.isProgressTimerRunning());
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(QLatin1Char('|')).toStdString();
    // The temporary path is where an unfinished link could be left behind; a stopped build must
    // leave no file there.
    EXPECT_FALSE(QFileInfo::exists(model.getTempProfilePath()));
}

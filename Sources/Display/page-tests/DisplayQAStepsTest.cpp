// The display QA steps without a display: the reference model's profile check and file, the page's
// patch-set kinds, the measurement grid and the end of a run, and the trends page over real trend
// files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <lcms2.h>

#include <cstring>
#include <memory>

#include "ColorChart.h"
#include "ColorValue.h"
#include "Customization.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3MeasurementFile1_1.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAMeasurementModel.h"
#include "DisplayQAMeasurementView.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayQAReferenceModel.h"
#include "DisplayQAReferenceView.h"
#include "DisplayQATrendingFile.h"
#include "DisplayQATrendsModel.h"
#include "DisplayQATrendsView.h"
#include "DisplaySelector.h"
#include "DisplayStandardPatchSetModel.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "GenericPatchSetView.h"
#include "Kaleon/KLTesting.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "PromptService.h"
#include "QtTestApplication.h"
#include "RgbColorValue.h"
#include "TrendingCurvePlot.h"
#include "UnwrittenFiles.h"
#include "WorkFlow.h"
#include "WorkflowFactory.h"
#include "WorkflowModel.h"
#include "WorkspaceHooksInstall.h"
#include "WorkspaceUtilities.h"
#include "ui_DisplayQAMeasurementForm.h"
#include "ui_DisplayQAReferenceForm.h"
#include "ui_DisplayQATrendsForm.h"

namespace {

// Initialised with the other namespace-scope objects, not inside a test. The pages, icons and
// pixmaps below need a QApplication; a core application without the GUI parts would not do.
const auto* const application = addQtApplication<QApplication>("DisplayPages_tests");

// Answers every box with the next scripted button (Ok when the script is empty) and records it.
class Prompts : public PromptService {
public:
    explicit Prompts(QList<QMessageBox::StandardButton> script = {})
        : m_script(std::move(script))
    {
        // The object installs itself for its own lifetime, and the destructor sets null, not the
        // instance that was there before. Two of these must therefore not overlap: the first to go
        // would take the service away from the other. Tests that need two scripts end the scope of
        // the first one.
        PromptService::setInstance(this);
    }
    ~Prompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        // The box is recorded before it is answered, so the list keeps the order of asking. The
        // offered buttons and the default are ignored, so a script may return a button that the
        // box never showed.
        boxes.append({ icon, title, text });
        // Each box uses up one entry. A script of { No, No } answers two boxes with No and a third
        // with Ok, which a Yes/No question does not take for a Yes.
        return m_script.isEmpty() ? QMessageBox::Ok : m_script.takeFirst();
    }
    struct Box {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    QList<Box> boxes;

private:
    QList<QMessageBox::StandardButton> m_script;
};

// A LittleCMS profile handle is a plain void pointer, so the unique_ptr needs a deleter of its
// own. It closes the profile however the function is left.
struct ProfileClose {
    void operator()(void* p) const { cmsCloseProfile(p); }
};

// A display profile made by LittleCMS: 'lumi' when asked, 'chad' unless removed, "CreatorApp" as given.
QString writeProfile(const QString& path, bool luminance, bool adaptation, const wchar_t* creator)
{
    // The white point is D65, not the D50 of the profile connection space. LittleCMS therefore
    // stores a chromatic adaptation tag by itself, and only its absence has to be arranged below.
    cmsCIExyY d65 { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    // All three channels share one curve. It is built once and must be freed once, not once per
    // array entry; the profile keeps copies, so it can go before the profile is saved.
    cmsToneCurve* curves[3] = { curve, curve, curve };
    std::unique_ptr<void, ProfileClose> profile(cmsCreateRGBProfile(&d65, &primaries, curves));
    cmsFreeToneCurve(curve);
    if (luminance) {
        // The luminance tag carries its value in Y, in candelas per square metre; X and Z stay
        // zero.
        cmsCIEXYZ lumi { 0, 120, 0 };
        EXPECT_TRUE(cmsWriteTag(profile.get(), cmsSigLuminanceTag, &lumi));
    }
    // Writing a tag with null data is how LittleCMS removes it. The tag is there at this point
    // because the profile was created with a white point.
    if (!adaptation)
        cmsWriteTag(profile.get(), cmsSigChromaticAdaptationTag, nullptr);
    if (creator) {
        // The 'meta' tag holds a dictionary of wide strings. Writing the tag copies the
        // dictionary, so the local one is freed right after.
        cmsHANDLE dict = cmsDictAlloc(nullptr);
        cmsDictAddEntry(dict, L"CreatorApp", creator, nullptr, nullptr);
        EXPECT_TRUE(cmsWriteTag(profile.get(), cmsSigMetaTag, dict));
        cmsDictFree(dict);
    }
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void. The
    // path is returned so that a call can stand directly inside a table of cases; a failed save is
    // then reported while the table is being built.
    EXPECT_TRUE(cmsSaveProfileToFile(profile.get(), QFile::encodeName(path).constData()));
    return path;
}

// A patch with a target colour and no measured one. The tests use it where only the number of
// patches matters, or where the lack of a measurement is the point.
ZVCT::Patch rgbPatch(int r, int g, int b)
{
    ZVCT::Patch patch;
    ZVCT::RgbColorValue rgb(QVector<double>({ double(r), double(g), double(b) }));
    patch.setTargetColor(&rgb);
    return patch;
}

// The measurement is filed under the given mode, and reading it back takes the same mode. The
// target red is twice L, so L of 50, 70 and 90 gives 100, 140 and 180: within the 8-bit range and
// different from patch to patch.
ZVCT::Patch measuredPatch(double L, double a, double b, eIlluminationMode mode)
{
    ZVCT::Patch patch = rgbPatch(int(L * 2), 128, 128);
    patch.addMeasuredColor(
        mode, new ZVCT::LabColorValue(L, a, b, kZVIlluminantD50, ZVObserverType(kZVObserver2Degree)));
    return patch;
}

// Polls up to 500 times, 10 ms apart, so it gives up after about five seconds. The wait runs the
// event loop, which lets timers and queued signals do their work. The condition is evaluated once
// more for the result, so it must have no side effects and must still hold then.
template <typename Condition> bool waitFor(Condition done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

// Pictures for a person to look at; nothing compares them. The folder is fixed at build time, and
// the image format follows from the suffix of the name.
void saveArtifact(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + name));
}

// Common ground of the page tests. The temporary folder and the record are new for each test,
// while the options come from getInstance and are not built here, so a test should set any option
// it depends on. The members exist before the constructor body installs the workflow parts.
class QAStepsTest : public ::testing::Test {
protected:
    QAStepsTest()
    {
        // Numbers and dates are formatted the same way whatever the locale of the machine.
        QLocale::setDefault(QLocale::c());
        // The chart record behind a saved reference asks the active workflow.
        installWorkflowFactory();
        installWorkspaceHooks();
        WorkFlow::createInstance(eWorkflowType(10));
    }
    // Some tests switch the current workflow type. Setting it back here keeps that choice from
    // reaching the next test.
    ~QAStepsTest() override { WorkflowModel::setCurrentWorkflowType(0, 0); }
    // Gives a path inside the temporary folder and creates nothing. A test that wants a missing
    // file can simply name one.
    QString file(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_folder;
    DisplayQAReferenceInfo info;
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
};

// A profile qualifies with a luminance tag, an adaptation tag and the program's own creator name.
// The "fit" case has all three, and each case after it lacks exactly one, so a failure points at
// the condition that broke.
TEST_F(QAStepsTest, OnlyOurProfilesWithLuminanceAndAdaptationQualify)
{
    DisplayQAReferenceModel model(&info, options);
    // The placeholder takes the full path of the profile, not just its file name.
    const QString unfit = QStringLiteral("The active profile (%1) does not meet the criteria for Display QA. Please "
                                         "create a new profile in order to QA your display.");
    const struct {
        const char* what;
        QString path;
        bool fit;
        QString message;
    } cases[] = {
        { "no profile", QString(), false,
            QStringLiteral("No active profile was found for the display selected. Please profile your display and "
                           "try again.") },
        { "fit", writeProfile(file("fit.icc"), true, true, L"Velquor"), true, QString() },
        { "no chad", writeProfile(file("no-chad.icc"), true, false, L"Velquor"), false,
            unfit.arg(file("no-chad.icc")) },
        { "no lumi", writeProfile(file("no-lumi.icc"), false, true, L"Velquor"), false,
            unfit.arg(file("no-lumi.icc")) },
        { "another maker", writeProfile(file("other.icc"), true, true, L"Other"), false, unfit.arg(file("other.icc")) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        info.profilePath = c.path;
        // The flag starts as the opposite of the expected result and the message as a word that no
        // case expects. The check must therefore write both each time; for the fit profile that
        // means emptying the message.
        info.canQA = !c.fit;
        QString message = QStringLiteral("left");
        EXPECT_EQ(model.checkActiveProfile(message), c.fit);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(info.canQA, c.fit);
    }
}

// The return value tells whether the display changed. A change drops the old measurement, updates
// the view and warns about a missing profile; the same name and index again must do none of this.
TEST_F(QAStepsTest, ChoosingTheSameDisplayAgainAsksNothing)
{
    DisplayQAReferenceModel model(&info, options);
    QSignalSpy updates(&model, &DisplayQAReferenceModel::sgUpdateView);
    Prompts prompts;
    // Seeded so that dropping the measurement can be seen. With an empty list the check after the
    // call would prove nothing.
    info.measurementPatches = { rgbPatch(1, 2, 3) };
    // No display has index 7: no profile, no hardware id.
    EXPECT_TRUE(model.setDisplay(QStringLiteral("Studio"), 7));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes.first().icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.boxes.first().title, Customization::getInstance()->applicationName());
    EXPECT_TRUE(info.measurementPatches.isEmpty());
    ASSERT_EQ(updates.size(), 1);
    // The signal's argument says whether the display can be used for QA, and without a profile it
    // cannot.
    EXPECT_FALSE(updates.first().first().toBool());

    // Seeded again, because the first call emptied the list. This time the patch has to survive,
    // and the counts of boxes and updates have to stay at one.
    info.measurementPatches = { rgbPatch(1, 2, 3) };
    EXPECT_FALSE(model.setDisplay(QStringLiteral("Studio"), 7));
    EXPECT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(info.measurementPatches.size(), 1);
}

// A display without a usable profile: the page already names what the display has when the box
// says what is wrong with it.
TEST_F(QAStepsTest, TheBoxComesAfterThePageNamesTheDisplaysProfile)
{
    DisplayQAReferenceModel model(&info, options);
    QStringList order;
    // The file name is asked for inside the slot, so the entry shows what the model answers at the
    // moment of the update and not at the end of the call.
    QObject::connect(&model, &DisplayQAReferenceModel::sgUpdateView, [&order, &model](bool canQA) {
        order << QStringLiteral("view %1 %2").arg(canQA).arg(model.profileFileName());
    });
    // Writes into the same list as the view's slot, which makes the order of the two visible.
    // Recording the box and answering it stay with the base class.
    class OrderedPrompts : public Prompts {
    public:
        explicit OrderedPrompts(QStringList& order)
            : m_order(order)
        {
        }
        QMessageBox::StandardButton prompt(QWidget* parent, QMessageBox::Icon icon, const QString& title,
            const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton fallback) override
        {
            m_order << QStringLiteral("box");
            return Prompts::prompt(parent, icon, title, text, buttons, fallback);
        }

    private:
        QStringList& m_order;
    } prompts(order);
    EXPECT_TRUE(model.setDisplay(QStringLiteral("Studio"), 7));
    // The first entry ends in a blank: false is formatted as 0, and the file name after it is
    // empty because index 7 has no profile.
    EXPECT_EQ(order, QStringList({ QStringLiteral("view 0 "), QStringLiteral("box") }));
}

// A measurement belongs to the patches it was taken from, so a new reference must empty it. The
// name has to arrive both in the shared record and in the model's own member.
TEST_F(QAStepsTest, NewReferencePatchesDropTheMeasurement)
{
    DisplayQAReferenceModel model(&info, options);
    QSignalSpy updated(&model, &DisplayQAReferenceModel::sgReferencePatchesUpdated);
    info.measurementPatches = { rgbPatch(1, 2, 3) };
    PatchList_t patches { rgbPatch(10, 20, 30), rgbPatch(40, 50, 60) };
    model.setReferencePatches(QStringLiteral("Chart"), patches);
    EXPECT_EQ(info.referencePatches.size(), 2);
    EXPECT_TRUE(info.measurementPatches.isEmpty());
    EXPECT_EQ(info.referenceName, QStringLiteral("Chart"));
    EXPECT_EQ(model.referenceName, QStringLiteral("Chart"));
    // The record's own list handed back stays what it is.
    model.setReferencePatches(QStringLiteral("Same"), info.referencePatches);
    // The argument was the very list being assigned to. A setter that cleared its list before
    // copying would end with none instead of two.
    EXPECT_EQ(info.referencePatches.size(), 2);
    // One signal per call, the call with the record's own list included.
    EXPECT_EQ(updated.size(), 2);
    // Only the last part of the path counts, with its blank and its suffix kept. An empty path
    // gives an empty name, not a placeholder; the placeholder text is the pages' affair.
    info.profilePath = QStringLiteral("/profiles/Studio 27.icc");
    EXPECT_EQ(model.profileFileName(), QStringLiteral("Studio 27.icc"));
    info.profilePath.clear();
    EXPECT_TRUE(model.profileFileName().isEmpty());
}

// The first half saves without measurements over an existing file, which must stay. The second
// half saves measured patches to the same path and reads them back through the general measurement
// file reader, so the result is checked as a file and not only by the return value.
TEST_F(QAStepsTest, ASavedReferenceReopensWithItsPatchesAndAFailedSaveKeepsTheOldFile)
{
    installDisplayQAReferenceWriter();
    DisplayQAReferenceModel model(&info, options);
    const QString path = file("Office.mxf");
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));

    // Nothing measured: a log line, and the existing file stays byte for byte.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous reference");
    old.close();
    // This patch has a target colour only, so the save must be refused before anything touches the
    // file.
    info.referencePatches = { rgbPatch(10, 20, 30) };
    {
        LogFileWatch log;
        EXPECT_FALSE(model.saveReference(path));
        ASSERT_EQ(log.errors().size(), 1);
        EXPECT_TRUE(log.errors().first().contains(QStringLiteral("No measurement patches available: %1").arg(path)));
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous reference"));
    old.close();

    info.referencePatches = { measuredPatch(50, 10, -20, eIlluminationMode(2)),
        measuredPatch(70, -5, 30, eIlluminationMode(2)), measuredPatch(90, 1, 2, eIlluminationMode(2)) };
    ASSERT_TRUE(model.saveReference(path));
    // Hidden files are counted too, so a leftover temporary file with a leading dot would show.
    // The one file allowed is the reference itself.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";

    int version = 0;
    std::unique_ptr<Cxf3MeasurementFile> reopened(Cxf3MeasurementFile::open(path, version));
    // Checks the concrete reader class that open picked for the file. The cast also fails for a
    // null pointer, so a file that could not be opened stops the test here.
    ASSERT_TRUE(dynamic_cast<Cxf3MeasurementFile1_1*>(reopened.get()));
    QList<ZVCT::Patch> patches;
    QMap<QString, QString> attributes;
    ASSERT_TRUE(reopened->load(patches, attributes));
    ASSERT_EQ(patches.size(), 3);
    // Both sides are converted to default Lab before they are compared, so the tolerance applies
    // to colour values whatever class the reader built. Comparing by index also checks that the
    // order of the patches survived.
    for (int i = 0; i < 3; ++i) {
        ZVCT::MeasuredColorValue* expected = nullptr;
        ZVCT::MeasuredColorValue* read = nullptr;
        ASSERT_TRUE(info.referencePatches.at(i).measuredColor(eIlluminationMode(2), expected));
        ASSERT_TRUE(patches.at(i).measuredColor(eIlluminationMode(2), read)) << i;
        ZVCT::LabColorValue a, b;
        ASSERT_TRUE(expected->convertToDefaultLab(a));
        ASSERT_TRUE(read->convertToDefaultLab(b));
        EXPECT_NEAR(a.L(), b.L(), 1e-3);
        EXPECT_NEAR(a.a(), b.a(), 1e-3);
        EXPECT_NEAR(a.b(), b.b(), 1e-3);
    }
}

// No display is connected while it lives, so the page's display picker chooses none.
struct NoDisplays {
    // The selector is reset after the host's list has changed, here and in the destructor. In the
    // other order it could pick up the earlier list again.
    NoDisplays()
    {
        KLTestSetHostDisplays(nullptr, nullptr, 0);
        DisplaySelector::resetForTests();
    }
    ~NoDisplays()
    {
        KLTestSetHostDisplays(nullptr, nullptr, -1);
        DisplaySelector::resetForTests();
    }
};

// Members are built in the order they are declared and destroyed in reverse: the displays are gone
// before the page exists, and the model outlives the page that points to it. The constructor body
// runs last, so the workflow type and the display index are set with the page already built.
class ReferencePageTest : public QAStepsTest {
protected:
    ReferencePageTest()
    {
        WorkflowModel::setCurrentWorkflowType(10, 0);
        info.displayIndex = 0;
        // The engine draws the chart through a profile of the program's own.
        page.setTargetColorProfilePath(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"));
    }
    QComboBox* kinds() const { return page.form()->_patchSetTypeComboBox; }

    NoDisplays noDisplays;
    DisplayQAReferenceModel model { &info, options };
    DisplayQAReferenceView page { &model, nullptr };
};

// The start only sets things going; the patches arrive later through the event loop, hence the
// wait. The spies and the step list are connected first so that nothing reported during the start
// is missed.
TEST_F(ReferencePageTest, AWorkflowStartShowsTheCheckerChart)
{
    // Read only for the failure message of the wait below, where it can show why no chart came.
    LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
    Prompts prompts;
    QSignalSpy meta(&page, &DisplayQAReferenceView::sgUpdateMetaInfo);
    QList<QPair<int, bool>> green;
    QObject::connect(&page, &DisplayQAReferenceView::sgWorkflowStepSetGreen, [&green](eWorkflowStep step, bool done) {
        green.append({ int(step), done });
    });
    page.resize(1200, 800);
    page.show();
    model.startWorkflow();
    ASSERT_TRUE(waitFor([&] { return info.referencePatches.size() == 24; }))
        << page.standardModel()->patches().size() << " " << displayLog.errors().join("|").toStdString();
    EXPECT_EQ(kinds()->currentIndex(), 0);
    EXPECT_EQ(kinds()->currentText(), QStringLiteral("Standard"));
    EXPECT_EQ(page.form()->_standardComboBox->currentIndex(), 4);
    EXPECT_FALSE(page.form()->_referencesComboBox->isVisible());
    // The texts are collected so that a failure prints which boxes appeared, not just how many.
    QStringList asked;
    for (const auto& box : prompts.boxes)
        asked << box.text;
    EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();
    EXPECT_FALSE(page.form()->_lblReferences->isVisible());
    ASSERT_FALSE(meta.isEmpty());
    EXPECT_EQ(meta.last().first().toString(), QStringLiteral("24"));
    EXPECT_FALSE(green.isEmpty());
    // Step 27 must be reported, and as not done. The loop after it is stricter: no step at all may
    // have been reported as done.
    EXPECT_TRUE(green.contains(qMakePair(27, false)));
    for (const auto& call : green)
        EXPECT_FALSE(call.second);
    // The chart page fits its scene into the view shortly after it changed.
    const auto fitted = [&] { return page.standardPage()->graphicsView()->transform().m11() > 0.02; };
    EXPECT_TRUE(waitFor(fitted));
    saveArtifact(page, QStringLiteral("display-qa-reference.png"));
}

// The display was chosen on an earlier visit; a profile made since is the one the step tests.
TEST_F(ReferencePageTest, AProfileMadeSinceTheLastVisitIsTheOneUnderTest)
{
    Prompts prompts;
    const QString made = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc");
    // The number in the variable's name goes with display index 0, which the fixture chose. The
    // path recorded in info is set to another file, so only a new lookup on show can give the
    // expected one.
    qputenv("KALEON_DISPLAY_PROFILE_0", made.toUtf8());
    info.displayName = QStringLiteral("Office");
    info.profilePath = QStringLiteral("/profiles/Earlier.icc");
    page.show();
    EXPECT_EQ(info.profilePath, made);
    EXPECT_EQ(page.form()->displayProfileLabel->text(), QStringLiteral("sRGB-Profile.icc"));
    // The environment belongs to the whole process and would reach later tests. The checks above
    // are EXPECTs, so this line is reached even when one of them fails.
    qunsetenv("KALEON_DISPLAY_PROFILE_0");
}

// The page first gets a display that cannot be used and then one that can, so the controls must be
// enabled again as well as disabled. The title drops only the last suffix: "Studio 27.v2.icc"
// becomes "Studio 27.v2", while the label keeps the whole file name.
TEST_F(ReferencePageTest, AnUnfitProfileDisablesTheReferenceControls)
{
    const struct {
        bool canQA;
        QString path;
        QString label;
        QString title;
    } cases[] = {
        { false, QString(), QStringLiteral("(No active profile)"), QStringLiteral("(No active profile)") },
        { true, QStringLiteral("/profiles/Studio 27.v2.icc"), QStringLiteral("Studio 27.v2.icc"),
            QStringLiteral("Studio 27.v2") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        info.profilePath = c.path;
        // The signal is emitted by hand, without the model's profile check. The path may therefore
        // name a file that does not exist.
        emit model.sgUpdateView(c.canQA);
        EXPECT_EQ(page.form()->displayProfileLabel->text(), c.label);
        EXPECT_EQ(page.form()->displayQAReferenceTitleLabel->text(), c.title);
        EXPECT_EQ(options->settingsName(), c.title);
        EXPECT_EQ(page.form()->_standardWidget->isEnabled(), c.canQA);
        EXPECT_EQ(page.form()->_patchSetTypeWidget->isEnabled(), c.canQA);
        EXPECT_EQ(page.form()->_referencesComboBox->isEnabled(), c.canQA);
    }
}

// The "Custom" kind exists only while a dropped file is in use. The first drop adds it, a second
// drop reuses it, and choosing another kind takes it away, so the count goes 4, 4, 3.
TEST_F(ReferencePageTest, ADroppedMeasurementFileBecomesTheCustomKindOnce)
{
    installDisplayQAReferenceWriter();
    info.referencePatches
        = { measuredPatch(50, 10, -20, eIlluminationMode(2)), measuredPatch(70, -5, 30, eIlluminationMode(2)) };
    const QString dropped = file("Custom Office.mxf");
    ASSERT_TRUE(model.saveReference(dropped));

    QList<QPair<int, bool>> green;
    QObject::connect(&page, &DisplayQAReferenceView::sgWorkflowStepSetGreen, [&green](eWorkflowStep step, bool done) {
        green.append({ int(step), done });
    });
    QSignalSpy announced(&page, &DisplayQAReferenceView::sgReferenceFileSelected);
    // No to the offer of copying the file to the assets, once for each of the two drops made in
    // this workflow.
    Prompts prompts({ QMessageBox::No, QMessageBox::No });
    LogFileWatch mainLogWatch;
    page.onMeasurementDropped(dropped);
    QStringList asked;
    for (const auto& box : prompts.boxes)
        asked << box.text;
    ASSERT_EQ(kinds()->count(), 4) << asked.join("|").toStdString() << mainLogWatch.errors().join("|").toStdString();
    EXPECT_EQ(kinds()->currentText(), QStringLiteral("Custom"));
    // The pages in the stack follow the entries of the combo box, so the fourth entry shows the
    // page at index 3.
    EXPECT_EQ(page.stackWidget()->currentIndex(), 3);
    ASSERT_GE(green.size(), 2);
    // Only the last two reports are checked, and their order matters: the reference step 26 is
    // done first, then the following step 27 is marked as not done, since its measurement would
    // belong to the earlier patches.
    EXPECT_EQ(green.at(green.size() - 2), qMakePair(26, true));
    EXPECT_EQ(green.last(), qMakePair(27, false));
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_EQ(announced.last().first().toString(), QStringLiteral("Custom Office.mxf"));
    EXPECT_EQ(info.referencePatches.size(), 2);

    page.onMeasurementDropped(dropped);
    EXPECT_EQ(kinds()->count(), 4);
    kinds()->setCurrentIndex(1);
    EXPECT_EQ(kinds()->count(), 3);
    EXPECT_EQ(kinds()->findText(QStringLiteral("Custom")), -1);
    EXPECT_EQ(page.stackWidget()->currentIndex(), 1);

    // Another workflow's drop is none of this page's business.
    WorkflowModel::setCurrentWorkflowType(6, 1);
    // Emptied so that only the drop made under the other workflow type can add an entry.
    announced.clear();
    page.onMeasurementDropped(dropped);
    EXPECT_EQ(kinds()->count(), 3);
    EXPECT_TRUE(announced.isEmpty());
}

// A measurement file dropped from outside is opened once: the copy kept among the assets is the file
// the page read. A FIFO is refused at once with the door's sentence, and nothing is offered.
TEST_F(ReferencePageTest, ADroppedMeasurementFileIsOpenedOnceForTheCopyAndTheLoad)
{
    installDisplayQAReferenceWriter();
    info.referencePatches
        = { measuredPatch(50, 10, -20, eIlluminationMode(2)), measuredPatch(70, -5, 30, eIlluminationMode(2)) };
    const QString measurements = file("Kept Office.mxf");
    ASSERT_TRUE(model.saveReference(measurements));
    const QString fifo = file("fifo.mxf");
    // A named pipe that nobody writes to. A plain blocking open for reading would wait for a
    // writer, so a page that used one would hang here instead of failing.
    VelquorTest::UnwrittenFifo unwritten(fifo.toStdString());
    ASSERT_TRUE(unwritten.made());
    const QString question = QStringLiteral("Would you like to copy this file to the %1 Assets?")
                                 .arg(Customization::getInstance()->applicationName());
    const struct {
        QString path;
        QStringList boxes;
        bool loaded;
    } cases[] = {
        { measurements, { question }, true },
        { fifo, { filesave::plainFileRefusal(filesave::PlainRead::NotPlain, fifo) }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString kept
            = WorkspaceUtilities::getDisplayQAReferenceMeasurementsFolder() + QFileInfo(c.path).fileName();
        // The assets folder is not part of the test's temporary folder, so an earlier run may have
        // left a copy. Without this removal the later check for the file could pass on the old
        // one; the removal at the end of the loop tidies up after this run.
        QFile::remove(kept);
        QSignalSpy announced(&page, &DisplayQAReferenceView::sgReferenceFileSelected);
        // Spy and script are new for each case, so the counts start at zero. The Yes is meant for
        // the copy question, which the pipe must never get to.
        Prompts prompts({ QMessageBox::Yes });
        // The watch starts after the file was written and is read before the test opens the file
        // itself. Only the page's own opens are counted in between.
        VelquorTest::OpenWatch watch(c.path.toStdString());
        ASSERT_TRUE(watch.ready());
        page.onMeasurementDropped(c.path);
        // One open serves both the copy and the load. The pipe is also opened just once, to find
        // out that it is not a plain file.
        EXPECT_EQ(watch.opens(), 1);
        QStringList boxes;
        for (const auto& box : prompts.boxes)
            boxes << box.text;
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(announced.size(), c.loaded ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(kept), c.loaded);
        if (c.loaded) {
            QFile dropped(c.path);
            QFile copy(kept);
            ASSERT_TRUE(dropped.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), dropped.readAll());
            EXPECT_EQ(kinds()->currentText(), QStringLiteral("Custom"));
        }
        QFile::remove(kept);
    }
}

// The dialog is replaced by a scripted answer, so the test can check what the user would be
// offered as well as what happens to the chosen path.
TEST_F(ReferencePageTest, SavingWithoutMeasuredPatchesTellsTheUser)
{
    class Files : public FileChoiceService {
    public:
        explicit Files(QString answer)
            : m_answer(std::move(answer))
        {
            FileChoiceService::setInstance(this);
        }
        ~Files() override { FileChoiceService::setInstance(nullptr); }
        QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
        QString saveFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
        {
            // Adds three strings per call, so a list of three means that the dialog was opened
            // once.
            asked << caption << folder << filter;
            return m_answer;
        }
        QStringList asked;

    private:
        QString m_answer;
    };
    model.referenceName = QStringLiteral("Office");
    info.referencePatches = { rgbPatch(1, 2, 3) };
    // The answer lies in the temporary folder although the page proposes the assets folder. A file
    // written by mistake would be found there and removed with the folder.
    Files files(file("Office.mxf"));
    Prompts prompts;
    page.onSaveButtonPressed(eWorkflowStep(26));
    EXPECT_EQ(files.asked,
        QStringList({ QStringLiteral("Save Reference File"),
            WorkspaceUtilities::getDisplayQAReferenceMeasurementsFolder() + QStringLiteral("Office.mxf"),
            QStringLiteral("Reference files (*.mxf)") }));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes.first().title, QStringLiteral("Error"));
    EXPECT_EQ(prompts.boxes.first().text, QStringLiteral("Unable to save the reference data."));
    // The failed save must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(file("Office.mxf")));
    // Another step's button asks nothing.
    page.onSaveButtonPressed(eWorkflowStep(27));
    EXPECT_EQ(files.asked.size(), 3);
}

// Only the model is shared. Each test builds its own page as a local, which is destroyed before
// the model it points to.
class MeasurementStepTest : public QAStepsTest {
protected:
    DisplayQAMeasurementModel model { &info, options };
};

// The patches per row are the whole part of the root of the count, plus one, and the side is 10000
// divided by that. For 24 patches the root gives 4, so there are 5 per row with a side of 2000; 16
// gives the same, while 9 gives 4 and 2500.
TEST_F(MeasurementStepTest, TheGridHasOneRowMoreThanTheRootOfTheCount)
{
    DisplayQAMeasurementView page(&model, nullptr);
    const struct {
        int count, perRow, side;
    } cases[] = { { 1, 2, 5000 }, { 9, 4, 2500 }, { 16, 5, 2000 }, { 24, 5, 2000 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        info.referencePatches.clear();
        for (int i = 0; i < c.count; ++i)
            info.referencePatches.append(rgbPatch(i * 10, 0, 0));
        page.drawPatchView();
        // Ascending order lists items of equal height in the order they were added, so item i is
        // patch i.
        const QList<QGraphicsItem*> items = page.scene()->items(Qt::AscendingOrder);
        ASSERT_EQ(items.size(), c.count);
        for (int i = 0; i < c.count; ++i) {
            // Columns come from the remainder and rows from the whole division. With 9 patches,
            // the one at index 7 has column 3 and row 1 and lies at 7500, 2500.
            EXPECT_EQ(items.at(i)->pos(), QPointF((i % c.perRow) * c.side, (i / c.perRow) * c.side)) << i;
            EXPECT_NEAR(items.at(i)->boundingRect().width(), c.side, 20) << i;
        }
    }
    // A redraw with no patches has to remove the items of the last case, not just return early.
    info.referencePatches.clear();
    page.drawPatchView();
    EXPECT_TRUE(page.scene()->items().isEmpty());
}

// The instrument section folds with its button, whose arrow points down while it is open.
TEST_F(MeasurementStepTest, TheInstrumentArrowFollowsTheSection)
{
    DisplayQAMeasurementView page(&model, nullptr);
    page.show();
    QPushButton* button = page.form()->instrumentButton;
    // The icon holds one picture for each state, so the state is taken from the button at the time
    // of the call. Images are compared because QPixmap has no equality operator.
    auto arrow = [button] {
        return button->icon().pixmap(16, QIcon::Normal, button->isChecked() ? QIcon::On : QIcon::Off).toImage();
    };
    const QImage open = QIcon(QStringLiteral(":/Expert open.png")).pixmap(16).toImage();
    const QImage closed = QIcon(QStringLiteral(":/Expert close.png")).pixmap(16).toImage();
    // Guards the comparisons below. If neither resource could be loaded, both images would be null
    // and equal, and every arrow would seem right.
    ASSERT_NE(open, closed);
    ASSERT_TRUE(button->isChecked());
    EXPECT_TRUE(page.form()->measurementInstrumentWidget->isVisible());
    EXPECT_EQ(arrow(), open);
    button->click();
    EXPECT_FALSE(page.form()->measurementInstrumentWidget->isVisible());
    EXPECT_EQ(arrow(), closed);
}

// The heading names the display's current profile, the one under test, not the name the
// profiling options would give a new profile.
TEST_F(MeasurementStepTest, TheHeadingNamesTheProfileUnderTest)
{
    // The name the profiling options propose for the next profile of that display.
    options->setProfileName(QStringLiteral("Velquor Virtual 24 2.icc"));
    DisplayQAMeasurementView page(&model, nullptr);
    info.profilePath = writeProfile(file("Velquor Virtual 24.icc"), true, true, L"Velquor");
    page.drawPatchView();
    // This heading keeps the suffix, unlike the title on the reference page. The profile's name
    // and the proposed one differ only by " 2", so a mix-up of the two would show.
    EXPECT_EQ(page.form()->displayMeasurementTitleLabel->text(), QStringLiteral("Velquor Virtual 24.icc"));
    info.profilePath.clear();
    page.drawPatchView();
    EXPECT_EQ(page.form()->displayMeasurementTitleLabel->text(), QStringLiteral("(No active profile)"));
}

// The first case meets every condition, and each of the others breaks one. The "unfit" case uses
// the same good file with the flag off, so the button has to go by canQA as well as by the file.
TEST_F(MeasurementStepTest, StartNeedsPatchesAnExistingProfileAndAFitOne)
{
    const QString profile = writeProfile(file("fit.icc"), true, true, L"Velquor");
    const struct {
        const char* what;
        int patches;
        QString path;
        bool canQA, enabled;
    } cases[] = {
        { "all there", 3, profile, true, true },
        { "no patches", 0, profile, true, false },
        { "a missing profile", 3, file("gone.icc"), true, false },
        { "an unfit profile", 3, profile, false, false },
    };
    DisplayQAMeasurementView page(&model, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        info.referencePatches.clear();
        for (int i = 0; i < c.patches; ++i)
            info.referencePatches.append(rgbPatch(i, i, i));
        info.profilePath = c.path;
        info.canQA = c.canQA;
        // The state of the button is worked out when the page is shown, and showing a visible page
        // again does nothing. It is therefore hidden first in each round.
        page.hide();
        page.show();
        EXPECT_EQ(page.form()->btnStartMeasurement->isEnabled(), c.enabled);
    }
}

// The calls and signals of a run end up in one list, so their order is checked too: the data set's
// mode is selected before the measurements are handed out. Anything less than a full run gives a
// single "clear".
TEST_F(MeasurementStepTest, OnlyACompleteRunReachesTheDataAnalysis)
{
    QStringList order;
    DisplayQAMeasurementModel::setDataSetModeSelector(
        [&order](int set, int mode) { order << QStringLiteral("mode %1 %2").arg(set).arg(mode); });
    QObject::connect(
        &model, &DisplayQAMeasurementModel::sgDisplayQAMeasurements, [&order](const DisplayQAReferenceInfo& shown) {
            order << QStringLiteral("measurements %1").arg(shown.measurementPatches.size());
        });
    QObject::connect(&model, &DisplayQAMeasurementModel::sgClearDisplayQAMeasurements, [&order] { order << "clear"; });
    info.referencePatches = { rgbPatch(1, 1, 1), rgbPatch(2, 2, 2) };
    // The mode of these patches is the 5 in the expected "mode 1 5". Two patches match the two
    // reference patches, so the first one alone stands for an incomplete run.
    const PatchList_t measured { measuredPatch(50, 0, 0, eIlluminationMode(5)),
        measuredPatch(60, 0, 0, eIlluminationMode(5)) };
    const struct {
        const char* what;
        bool begun;
        PatchList_t measured;
        bool success;
        QStringList expected;
    } cases[] = {
        { "complete", true, measured, true, { "mode 1 5", "measurements 2" } },
        { "cancelled", true, measured.mid(0, 1), false, { "clear" } },
        { "ended by an error without measurements", true, {}, false, { "clear" } },
        { "reported as a success but incomplete", true, measured.mid(0, 1), true, { "clear" } },
        { "an end without a start", false, measured, true, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        order.clear();
        if (c.begun)
            model.beginMeasurement();
        // Set after the run has begun, as measurements would come in; the reported success alone
        // does not count, only success together with a full list.
        info.measurementPatches = c.measured;
        model.onMeasurementsDone(c.success);
        // The run's own end follows the loop's: one report per run.
        model.onMeasurementsDone(false);
        EXPECT_EQ(order, c.expected);
        // Reading the first expected entry is safe only because begun is checked before it: the
        // one case with an empty list is the one without a start.
        if (c.begun && c.expected.first() == QLatin1String("clear")) {
            EXPECT_TRUE(info.measurementPatches.isEmpty());
        }
    }
    // The selector is static and its lambda refers to the local list, so it must be taken out
    // before the list goes out of scope.
    DisplayQAMeasurementModel::setDataSetModeSelector(nullptr);
}

// Trend files and the threshold are kept outside the test's temporary folder. The constructor
// removes both before each test, so a trend or a setting left by the test before cannot change the
// result.
class TrendsPageTest : public QAStepsTest {
protected:
    TrendsPageTest()
    {
        QDir(WorkspaceUtilities::getDisplayQATrendingFolder()).removeRecursively();
        const Customization* edition = Customization::getInstance();
        QSettings(edition->organizationName(), edition->applicationName())
            .remove(QStringLiteral("DisplayQAAverageDeltaEThreshold"));
    }

    // The hardware id ties a display to its trend: writeTrend with "hw-b" makes the file that a
    // display built with "hw-b" shows.
    static DisplayEntry display(int index, const char* name, const char* id)
    {
        DisplayEntry d;
        d.displayId = index;
        d.name = QString::fromLatin1(name);
        d.hardwareId = QString::fromLatin1(id);
        return d;
    }

    // Writes one measurement a day from 1 March 2015. The values climb from 0.30 to 0.70 and start
    // again every nine days; day index 17 gets 1.1 on top and comes to 1.80, so it alone lies
    // above a threshold of 1.0.
    static void writeTrend(const QString& id, int days)
    {
        QByteArray text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Trending>\n";
        for (int d = 0; d < days; ++d) {
            const QDate date = QDate(2015, 3, 1).addDays(d);
            text += QStringLiteral("    <Measurement MeasurementTime=\"%1 - 09:00:00\" AverageDeltaE=\"%2\"/>\n")
                        .arg(date.toString(QStringLiteral("yyyy MM dd")))
                        .arg(QString::number(0.3 + 0.05 * (d % 9) + (d == 17 ? 1.1 : 0.0), 'f', 2))
                        .toLatin1();
        }
        QFile out(DisplayQATrendingFile::trendFilePath(id));
        // In a helper, ASSERT leaves only the helper. The test goes on and then fails on the
        // missing trend points.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text + "</Trending>\n");
    }
};

// The list is indexed by display index, not by position in the input. Indices 0 and 2 give three
// names with an empty one between them, a second display with the same index replaces the first,
// and a negative index is left out.
TEST_F(TrendsPageTest, DisplaysAreListedByIndexWithGapsAndTheLaterOfTwins)
{
    const struct {
        const char* what;
        QList<DisplayEntry> displays;
        QStringList names;
    } cases[] = {
        { "in index order", { display(2, "C", "c"), display(0, "A", "a"), display(1, "B", "b") }, { "A", "B", "C" } },
        { "a gap", { display(0, "A", "a"), display(2, "C", "c") }, { "A", "", "C" } },
        { "twins", { display(0, "A", "a"), display(0, "A2", "a2") }, { "A2" } },
        { "a negative index", { display(-1, "X", "x"), display(0, "A", "a") }, { "A" } },
        { "none", {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayQATrendsModel model(&info, c.displays);
        EXPECT_EQ(model.displayNames(), c.names);
    }
}

// The choice in the combo box is the page's own and does not change the record; each show starts
// again from the reference step's display.
TEST_F(TrendsPageTest, ThePageShowsTheReferenceStepsDisplayAndRemovesDays)
{
    writeTrend(QStringLiteral("hw-b"), 30);
    info.displayIndex = 1;
    DisplayQATrendsModel model(&info, { display(0, "Left", "hw-a"), display(1, "Right", "hw-b") });
    DisplayQATrendsView page(&model);
    page.resize(1000, 700);
    page.show();
    EXPECT_EQ(page.form()->_displayNamesComboBox->currentIndex(), 1);
    EXPECT_EQ(model.trendData().size(), 30);
    EXPECT_EQ(page.plot()->pointCount(), 30);
    // The default, since the fixture removed the stored setting.
    EXPECT_DOUBLE_EQ(page.plot()->threshold(), 1.0);
    EXPECT_TRUE(page.form()->_resetTrendDataButton->isEnabled());
    QApplication::processEvents();
    saveArtifact(page, QStringLiteral("display-qa-trends.png"));

    // Display 0 has no trend; the next show returns to the reference step's display.
    page.form()->_displayNamesComboBox->setCurrentIndex(0);
    EXPECT_TRUE(model.trendData().isEmpty());
    EXPECT_FALSE(page.form()->_resetTrendDataButton->isEnabled());
    EXPECT_EQ(info.displayIndex, 1);
    page.hide();
    page.show();
    EXPECT_EQ(model.trendData().size(), 30);

    // Emitted in place of a click in the plot. The text has the date format of the file without
    // the time, and the fifth of March is the fifth of the thirty days written.
    emit page.plot()->sgRemoveDate(QStringLiteral("2015 03 05"));
    EXPECT_EQ(model.trendData().size(), 29);
    EXPECT_EQ(page.plot()->pointCount(), 29);
    // Read from disk again, so the removal must have been saved and not just taken out of the
    // model and the plot.
    EXPECT_EQ(DisplayQATrendingFile::readTrendData(QStringLiteral("hw-b")).size(), 29);
}

TEST_F(TrendsPageTest, ATrendFilePastItsBoundIsSaidOnThePageAndKept)
{
    writeTrend(QStringLiteral("hw-a"), 3);
    const QString past = DisplayQATrendingFile::trendFilePath(QStringLiteral("hw-b"));
    {
        QFile out(past);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The padding alone is as long as the limit, and the markup around it takes the file past
        // it. It sits inside an XML comment, so the document stays well formed and its size is the
        // only thing wrong with it.
        out.write("<?xml version=\"1.0\"?>\n<Trending>\n<!-- "
            + QByteArray(int(DisplayQATrendingFile::kMaxFileSize), ' ') + " -->\n</Trending>\n");
    }
    // Read in a scope of its own after the writer has closed the file, so the copy holds
    // everything written and no handle stays open while the page works.
    const QByteArray before = [&] {
        QFile in(past);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    info.displayIndex = 1;
    DisplayQATrendsModel model(&info, { display(0, "Left", "hw-a"), display(1, "Right", "hw-b") });
    DisplayQATrendsView page(&model);
    page.resize(1000, 700);
    page.show();
    EXPECT_TRUE(model.trendData().isEmpty());
    EXPECT_TRUE(page.noticeLabel()->isVisible());
    EXPECT_EQ(page.noticeLabel()->text(),
        QStringLiteral("The QA trend file %1 is larger than 4 MB, more than any trend holds. It is kept as it is, but "
                       "its trend is not shown and no measurement can be added to it.")
            .arg(QDir::toNativeSeparators(past)));
    // With the button disabled, the file cannot be deleted from the page either.
    EXPECT_FALSE(page.form()->_resetTrendDataButton->isEnabled());
    QApplication::processEvents();
    saveArtifact(page, QStringLiteral("display-qa-trend-past-bound.png"));

    // Another display's trend shows without it; the file stays as it was.
    page.form()->_displayNamesComboBox->setCurrentIndex(0);
    EXPECT_EQ(model.trendData().size(), 3);
    EXPECT_FALSE(page.noticeLabel()->isVisible());
    QFile in(past);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // A plain comparison inside EXPECT_TRUE, because EXPECT_EQ would print both contents, several
    // megabytes each, when they differ.
    EXPECT_TRUE(in.readAll() == before);
}

TEST_F(TrendsPageTest, ResetDeletesTheTrendOnlyAfterYes)
{
    writeTrend(QStringLiteral("hw-a"), 3);
    info.displayIndex = 0;
    DisplayQATrendsModel model(&info, { display(0, "Left", "hw-a") });
    DisplayQATrendsView page(&model);
    page.show();
    {
        // In a scope of its own: it must be gone before the next script is installed, or its
        // destructor would remove that one.
        Prompts no({ QMessageBox::No });
        page.form()->_resetTrendDataButton->click();
        ASSERT_EQ(no.boxes.size(), 1);
        EXPECT_EQ(no.boxes.first().title, QStringLiteral("Delete Trend Data"));
        EXPECT_EQ(no.boxes.first().text,
            QStringLiteral("Do you really want to reset all trend data for display Left?\n\nAll trend points will be "
                           "deleted. This operation is not reversible."));
        EXPECT_EQ(model.trendData().size(), 3);
    }
    Prompts yes({ QMessageBox::Yes });
    page.form()->_resetTrendDataButton->click();
    EXPECT_FALSE(QFile::exists(DisplayQATrendingFile::trendFilePath(QStringLiteral("hw-a"))));
    EXPECT_TRUE(model.trendData().isEmpty());
    EXPECT_EQ(page.plot()->pointCount(), 0);
    // A reset leaves the button enabled, whereas choosing a display without a trend disables it.
    EXPECT_TRUE(page.form()->_resetTrendDataButton->isEnabled());
}

TEST_F(TrendsPageTest, TheStoredThresholdPlacesTheBand)
{
    const Customization* edition = Customization::getInstance();
    // Written after the fixture has removed the setting and before the page is built, under the
    // same organisation, application and key.
    QSettings(edition->organizationName(), edition->applicationName())
        .setValue(QStringLiteral("DisplayQAAverageDeltaEThreshold"), 2.5);
    // No display is chosen, so the combo box stays without a selection. The threshold must reach
    // the plot all the same, without any trend being loaded.
    info.displayIndex = -1;
    DisplayQATrendsModel model(&info, { display(0, "Left", "hw-a") });
    DisplayQATrendsView page(&model);
    page.show();
    EXPECT_DOUBLE_EQ(page.plot()->threshold(), 2.5);
    EXPECT_EQ(page.form()->_displayNamesComboBox->currentIndex(), -1);
}

} // namespace

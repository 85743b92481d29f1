// The settings, profile settings and patch set pages offscreen over the real records and files:
// what each workflow type and edition shows, the choices the controls store, the files the Import
// and Save buttons and drops read and write, the custom white point dialog and the RGB primaries
// editor. A picture of each page goes to the test artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>

#include <lcms2.h>

#include "BrenloStyleSliderWidget.h"
#include "CheckedConnect.h"
#include "ChromaticityWidget.h"
#include "ColorToolsLogger.h"
#include "CopyQuestions.h"
#include "CustomWhitePointDialog.h"
#include "Customization.h"
#include "Cxf3DisplayMeasurementFile.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayPatchSetModel.h"
#include "DisplayPatchSetView.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileOptionsModel.h"
#include "DisplayProfileOptionsView.h"
#include "DisplayProfileSettingsModel.h"
#include "DisplayProfileSettingsView.h"
#include "FileChoiceService.h"
#include "FileSave/PlainFileQt.h"
#include "Kaleon/KLColor.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "OrdvaneCustomization.h"
#include "Patch.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "QtTestApplication.h"
#include "RGBPrimaries.h"
#include "RGBPrimariesWidget.h"
#include "RgbColorValue.h"
#include "SpotColorPatchSetModel.h"
#include "SyntheticDisplay.h"
#include "UnwrittenFiles.h"
#include "VelquorImages.h"
#include "VelquorSettings.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"
#include "ui_CustomWhitePointDialogForm.h"
#include "ui_DisplayPatchSetForm.h"
#include "ui_DisplayProfileOptionsForm.h"
#include "ui_DisplayProfileSettingsForm.h"
#include "ui_RGBPrimariesWidget.h"

namespace {

// Initialised at namespace scope, so the application is registered before the tests run; the
// widgets built below need a QApplication to exist.
const auto* const application = addQtApplication<QApplication>("DisplayPages_tests");

// Overrides nothing, so it shows what the pages do with the plain Customization behaviour. The
// tests use it as the edition that offers flare and ambient light but no primaries editor.
class BaseEdition : public Customization {
public:
    BaseEdition() = default;
};

// Differs from OrdvaneCustomization in the protection flag alone, so a difference seen with this
// edition in place comes from screen protection.
class ScreenProtectedEdition : public OrdvaneCustomization {
public:
    bool isScreenProtectionActive() const override { return true; }
};

// An ICC profile as this program writes one: its name in the metadata and, when given, the settings
// document in the private text tag.
bool writeOwnProfile(const QString& path, cmsProfileClassSignature kind, const wchar_t* contrastRatio,
    const QByteArray& settings = QByteArray())
{
    // The built-in sRGB profile supplies the tags a readable profile needs; only the class, the
    // metadata and the private tag are changed below.
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    // The class decides how the file can be used: the contrast test writes an output profile to
    // stand among the printer profiles, the drop test a display profile.
    cmsSetDeviceClass(profile, kind);
    cmsHANDLE dict = cmsDictAlloc(nullptr);
    // This entry marks the profile as the program's own. A bare sRGB profile, as the drop test
    // writes for its foreign case, has no such dictionary and is refused.
    cmsDictAddEntry(dict, L"CreatorApp", L"Velquor", nullptr, nullptr);
    if (contrastRatio)
        cmsDictAddEntry(dict, L"ContrastRatio", contrastRatio, nullptr, nullptr);
    // Little CMS stores its own duplicate of the dictionary, which is why it can be freed on the
    // next line although the profile is saved later.
    bool ok = cmsWriteTag(profile, cmsSigMetaTag, dict);
    cmsDictFree(dict);
    if (!settings.isEmpty()) {
        // An ICC text element starts with its type signature and four reserved zero bytes. The
        // length 8 must be given: built from the bare literal, the array would stop at the first
        // zero and hold 4 bytes.
        QByteArray tag("text\0\0\0\0", 8);
        tag += settings;
        // The ICC text type ends with a zero byte, which belongs to the element and so counts in
        // the size passed below.
        tag += '\0';
        // Written raw because Little CMS has no type handler for a private signature. The bytes
        // are duplicated into the profile, so the local array may go out of scope before the save.
        ok = ok && cmsWriteRawTag(profile, cmsTagSignature(0x5A566378u), tag.constData(), cmsUInt32Number(tag.size()));
    }
    // The result is gathered in ok instead of returned early, so the profile handle is closed on
    // every path, also when a tag could not be written.
    ok = ok && cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    cmsCloseProfile(profile);
    return ok;
}

// Stands in for the modal prompts while it lives: the constructor installs it, the destructor
// takes it out again. Every question is answered No and every dialog is rejected without being
// run, so no test waits for a user, and the texts are kept for the checks.
class RecordedPrompts : public PromptService {
public:
    RecordedPrompts() { PromptService::setInstance(this); }
    ~RecordedPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        // Title, icon and buttons are dropped, so the tests compare the message text alone. Texts
        // add up until a test clears the list, which is why many steps clear it just before they
        // act.
        texts << text;
        return QMessageBox::No;
    }
    int exec(QDialog& dialog) override
    {
        // The dialog is not run; its labels are read from the object tree instead. The search is
        // recursive, so labels inside nested containers and layouts are found too.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            dialogs << label->text();
        return QDialog::Rejected;
    }
    QStringList texts;
    // The texts of the dialogs run.
    QStringList dialogs;
};

// Replaces the file choosers while it lives. A test queues paths in answers before pressing a
// button and reads from asked what the chooser would have shown.
class ScriptedFiles : public FileChoiceService {
public:
    ScriptedFiles() { FileChoiceService::setInstance(this); }
    ~ScriptedFiles() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        // Caption, folder and filter are joined with a bar, so one string comparison covers all
        // three, and the order of the entries is the order of the requests.
        asked << caption + QLatin1Char('|') + folder + QLatin1Char('|') + filter;
        // Answers are used up from the front, one for each request. With none left a null string
        // is returned, which is what a cancelled file dialog gives, so an empty queue plays the
        // user who cancels.
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        asked << caption + QLatin1Char('|') + folder + QLatin1Char('|') + filter;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers;
    QStringList asked;
};

// Plays a file drop on a page: an enter event that must be accepted, then the drop itself. The
// path need not exist and may have the wrong ending; the page has to sort that out at the drop,
// not at the enter.
void drop(QWidget* page, const QString& path)
{
    // Both events hold only a pointer to this object, so it has to outlive them; here it lives
    // until the function ends, and the events are handled synchronously before that.
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path) });
    // Straight to the page, as the window system's drag would end there.
    QObject* target = page;
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // QWidget::event is protected but QObject::event is public, so the call goes through the
    // QObject pointer and still reaches the page's own override by virtual dispatch.
    target->event(&enter);
    // The window system delivers a drop only where the enter was accepted, so a page that ignored
    // the enter could not be dropped on in the running program.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    target->event(&event);
}

// Renders the page into an image without needing it on a real screen and writes it to the
// artifacts folder. A later picture of the same name replaces the earlier one.
void savePicture(QWidget* page, const QString& name)
{
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    // Creates missing parents as well and succeeds when the folder is already there, so its result
    // needs no check; a folder that cannot be made shows up as a failed save below.
    QDir().mkpath(folder);
    EXPECT_TRUE(page->grab().save(folder + QLatin1Char('/') + name));
}

// Gives the patch set model its way to files. It has to run before a patch set is saved or
// dropped. Both functions make a new file object for each call, so nothing carries over from one
// file to the next.
void installPatchSetFiles()
{
    DisplayPatchSetFileAccess access;
    access.save = [](const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record, const QString& path) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        return file.saveDisplayMeasurements(options, record, path, false);
    };
    // The loader gets the already opened file beside its path, so the page's single open can serve
    // the reading too; the path is passed along with it and need not be opened again.
    access.load
        = [](QFile& opened, const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record) {
              Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
              return file.loadDisplayMeasurements(opened, path, options, record, 18);
          };
    DisplayPatchSetModel::setFileAccess(access);
}

// The run's patches measured on the synthetic display; the run's state at the end.
int measureEveryPatch(DisplayProfileOptionsInfo* options, DisplayMeasurementInfo& record)
{
    // Works on the same options and record as the pages of the calling test, so those pages see
    // the readings once the run is done.
    DisplayMeasureTestPatchesModel run(options, &record);
    // A run that refuses to start gives -1, which differs from the final state the callers ask
    // for, so their check fails at this point and not later on missing readings.
    if (!run.onPageShown())
        return -1;
    int status = run.state();
    // The guard ends a run that makes no progress instead of hanging the test. The small set needs
    // 64 readings, well below 200. If the guard runs out, the state returned is still the
    // measuring one and the caller's check fails.
    for (int guard = 0; status == DisplayMeasureTestPatchesModel::PreCalStatus_MeasurePatches && guard < 200; ++guard) {
        // Taken before the reading is handed in, because processMeasurement moves the run on to
        // its next patch.
        const QColor shown = run.currentPatchColor();
        ZVCT::MeasuredColorValue reading(eIlluminationEmissive, nullptr);
        // The reading is computed from the colour on show, so each patch gets the answer that fits
        // its own RGB and equal colours get equal readings.
        const QVector<double> xyz = syntheticDisplayXyz(shown.red(), shown.green(), shown.blue());
        reading.addColorValue(new ZVCT::XYZColorValue(xyz[0], xyz[1], xyz[2]));
        status = run.processMeasurement(reading);
    }
    return status;
}

// Starts every test from the same state: the hardware edition, new options, workflow type 1 and no
// failed connections. The options, the edition and the workflow type are global, so whatever a
// test changes there must be undone by SetUp or TearDown.
class DisplaySettingsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The step signals carry these enums. QSignalSpy can record an argument only when its type
        // is known to the meta-object system, and the tests read the recorded values with toInt().
        qRegisterMetaType<eWorkflowStep>("eWorkflowStep");
        qRegisterMetaType<eWorkflowType>("eWorkflowType");
        ensureVelquorImages();
        Customization::setInstanceForTests(new OrdvaneCustomization);
        // The edition asks for the workflow type through this hook, so its answers follow whatever
        // the test sets on WorkflowModel, also when it is changed in the middle of a test.
        Customization::hooks().workflowType = [] { return eWorkflowType(WorkflowModel::getCurrentWorkflowType()); };
        DisplayProfileOptionsInfo::resetInstance();
        // Fetched after the reset, since a pointer obtained before it would refer to the previous
        // options.
        options = DisplayProfileOptionsInfo::getInstance();
        // Set before a page is made: a page built while the type is 0 has an empty white point
        // list.
        WorkflowModel::setCurrentWorkflowType(1, 0);
        // The counter is global; clearing it lets a test that checks it count only its own
        // connections.
        resetCheckedConnectFailures();
    }
    void TearDown() override
    {
        DisplayProfileOptionsInfo::resetInstance();
        WorkflowModel::setCurrentWorkflowType(0, 0);
        // Cleared so that the hook does not reach beyond the fixture, for instance into the dialog
        // and editor tests that run without it.
        Customization::hooks().workflowType = nullptr;
        Customization::resetForTests();
    }
    // Makes the settings page over the fixture's options and record. Each call replaces model, and
    // the page works on the bare pointer it is given, so a page from an earlier call must be gone
    // first; the loops therefore keep their page inside the loop body.
    std::unique_ptr<DisplayProfileOptionsView> makePage()
    {
        model = std::make_unique<DisplayProfileOptionsModel>(options, &record);
        auto page = std::make_unique<DisplayProfileOptionsView>(model.get());
        page->resize(1920, 1200);
        return page;
    }

    // Declared first, so it is in place before the record and the model are constructed and is
    // removed after they are destroyed.
    RecordedPrompts prompts;
    // Points to the shared instance and is not owned here; SetUp fetches it anew for each test.
    DisplayProfileOptionsInfo* options = nullptr;
    DisplayMeasurementInfo record;
    // Owned by the fixture and not by the page, so a test can read back from it what a control has
    // stored.
    std::unique_ptr<DisplayProfileOptionsModel> model;
};

} // namespace

TEST_F(DisplaySettingsPageTest, EachWorkflowTypeAndEditionShowsItsGroups)
{
    // One row per edition and type. With the hardware edition types 1 and 3 show the luminance and
    // the primaries, types 2 and 4 none of the five groups. The plain edition trades the primaries
    // for the ambient light group and adds flare in type 1. The contrast group belongs to type 1
    // in both.
    const struct {
        bool hardwareEdition;
        int workflow;
        bool luminance;
        bool contrast;
        bool flare;
        bool ambient;
        bool primaries;
    } cases[] = {
        { true, 1, true, true, false, false, true },
        { true, 2, false, false, false, false, false },
        { true, 3, true, false, false, false, true },
        { true, 4, false, false, false, false, false },
        { false, 1, true, true, true, true, false },
        { false, 3, true, false, false, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 edition, type %2").arg(c.hardwareEdition).arg(c.workflow).toStdString());
        // The cast gives the conditional a common type: pointers to two different derived classes
        // do not convert to each other, but both convert to the base pointer.
        Customization::setInstanceForTests(
            c.hardwareEdition ? static_cast<Customization*>(new OrdvaneCustomization) : new BaseEdition);
        WorkflowModel::setCurrentWorkflowType(c.workflow, 0);
        options->setDefaults(c.workflow);
        std::unique_ptr<DisplayProfileOptionsView> page = makePage();
        // isVisible() is true only when every parent is shown as well, so without this call all
        // the expectations of true below would fail.
        page->show();
        Ui::DisplayProfileOptionsForm* ui = page->ui();
        EXPECT_EQ(ui->luminanceControlsWidget->isVisible(), c.luminance);
        EXPECT_EQ(ui->contrastRatioWidget->isVisible(), c.contrast);
        EXPECT_EQ(ui->glarionWidget->isVisible(), c.flare);
        EXPECT_EQ(ui->ambientLightControlWidget->isVisible(), c.ambient);
        EXPECT_EQ(ui->primariesWidget->isVisible(), c.primaries);
        EXPECT_EQ(ui->glarionButton->text(), QStringLiteral("Glarion™"));
        if (c.workflow == 3) {
            EXPECT_EQ(ui->displayProfileOptionsTitleLabel->text(),
                QStringLiteral("Choose your display's target white point and luminance"));
        }
        if (c.workflow == 2) {
            // Eight choices and two separators.
            EXPECT_EQ(ui->whitePointComboBox->count(), 10);
        }
        // The picture's name carries the type but not the edition, so pictures of the plain
        // edition would overwrite those of types 1 and 3.
        if (c.hardwareEdition)
            savePicture(page.get(), QStringLiteral("display-settings-type%1.png").arg(c.workflow));
        page->hide();
    }
    // Checked once after the loop, so it covers the connections of all six pages.
    EXPECT_EQ(checkedConnectFailures(), 0);
}

// The program makes the page at start-up, before any workflow; opening a workflow file starts none,
// so the page's view update is all it gets.
TEST_F(DisplaySettingsPageTest, APageMadeBeforeAnyWorkflowShowsTheWhiteOfAnOpenedOne)
{
    // Undoes the type that SetUp chose, to get the state at program start, when no workflow
    // exists.
    WorkflowModel::setCurrentWorkflowType(0, 0);
    std::unique_ptr<DisplayProfileOptionsView> page = makePage();
    Ui::DisplayProfileOptionsForm* ui = page->ui();
    // Without a workflow type there is no list to offer, so the page starts with an empty box and
    // not with the choices of some default type.
    EXPECT_EQ(ui->whitePointComboBox->count(), 0);
    WorkflowModel::setCurrentWorkflowType(1, 0);
    options->setDefaults(1);
    // The index counts within the standard illuminants: 0 is D50 in the other tests, and 2 must
    // show as D65.
    options->setWhitePointType(DisplayProfileOptionsInfo::StandardIlluminant);
    options->setIlluminantIndex(2);
    // The update has to fill the list before it selects in it; selecting in the empty list would
    // leave the box without a text.
    page->onUpdateView();
    EXPECT_GT(ui->whitePointComboBox->count(), 0);
    EXPECT_EQ(ui->whitePointComboBox->currentText(), QStringLiteral("CIE Illuminant D65"));
}

// The Settings page opens on each white point kind the options hold, the projector's native white
// among them, without calling any of them unknown; a kind outside the list still is.
TEST_F(DisplaySettingsPageTest, EveryWhitePointKindOpensWithoutAnUnknownLine)
{
    const QString unknown = QStringLiteral("Unknown white point type.");
    // Kind 17 is the counter-check: it is no kind of the list, so it must produce the line.
    // Without this row the test would also pass if the line were no longer written at all.
    const struct {
        int workflow;
        int kind;
        int unknownLines;
    } cases[] = {
        { 2, DisplayProfileOptionsInfo::NativeWhite, 0 },
        { 1, DisplayProfileOptionsInfo::NativeWhite, 0 },
        { 2, DisplayProfileOptionsInfo::Daylight, 0 },
        { 1, DisplayProfileOptionsInfo::CustomUpVp, 0 },
        { 1, DisplayProfileOptionsInfo::CustomXy, 0 },
        { 2, DisplayProfileOptionsInfo::StandardIlluminant, 0 },
        { 1, DisplayProfileOptionsInfo::SavedWhiteMeasurement, 0 },
        { 1, DisplayProfileOptionsInfo::WhiteMeasurement, 0 },
        { 1, 17, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1, white kind %2").arg(c.workflow).arg(c.kind).toStdString());
        WorkflowModel::setCurrentWorkflowType(c.workflow, 0);
        options->setDefaults(c.workflow);
        options->gamma = 2.2;
        options->setWhitePointType(c.kind);
        // Opened before the page is made, because the line may be written during construction as
        // well as when the page is shown.
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        std::unique_ptr<DisplayProfileOptionsView> page = makePage();
        page->show();
        // The count is folded to 0 or 1, so it does not matter how often the page updates itself
        // while it is built and shown.
        EXPECT_EQ(log.count(unknown) > 0 ? 1 : 0, c.unknownLines) << log.added().toStdString();
        page->hide();
    }
}

TEST_F(DisplaySettingsPageTest, TheFormNamesItsControlsAndTheirLimits)
{
    std::unique_ptr<DisplayProfileOptionsView> page = makePage();
    page->show();
    // The names are part of the page's contract: slots such as on_colorTempSliderBss_dataChanged,
    // which the tests call by name, are built from them. A failure prints the name that was not
    // found.
    for (const char* name : { "colorTempSliderBss", "xBss", "yBss", "uBss", "vBss", "luminanceSliderBss",
             "contrastRatioBss", "gammaBss", "glarionWidget", "glarionButton", "multiDisplayWidget", "presetCombobox",
             "whitePointStackedWidget", "deviceStatusForWhitePoint", "deviceStatusForLuminance", "chromaticityWidget",
             "edCustomBlackPointLum", "cbProfileContrastRatio", "chkWarmupMessage", "devicePage", "shoeSolePage" })
        EXPECT_NE(page->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    Ui::DisplayProfileOptionsForm* ui = page->ui();
    // The limits are floats because EXPECT_EQ compares exactly: 0.6f carries the rounding of a
    // float, which the double 0.6 does not equal.
    const struct {
        BrenloStyleSliderWidget* slider;
        float lower;
        float upper;
    } limits[] = {
        { ui->colorTempSliderBss, 5000, 9300 },
        { ui->xBss, 0, 1 },
        { ui->yBss, 0, 1 },
        { ui->uBss, 0, 0.6f },
        { ui->vBss, 0, 0.6f },
        { ui->contrastRatioBss, 10, 1000 },
        { ui->gammaBss, 1, 3 },
        { ui->luminanceSliderBss, 40, 4000 },
    };
    for (const auto& l : limits) {
        EXPECT_EQ(l.slider->lowerLimit(), l.lower) << l.slider->objectName().toStdString();
        EXPECT_EQ(l.slider->upperLimit(), l.upper) << l.slider->objectName().toStdString();
    }
    EXPECT_EQ(ui->contrastRatioBss->data(), 200);
    // Nothing remembered: the 120 cd/m² entry.
    EXPECT_TRUE(ui->luminanceComboBox->currentText().startsWith(QStringLiteral("120 cd/m")));
    EXPECT_EQ(page->objectName(), QStringLiteral("_displayProfileOptionsView"));
}

TEST_F(DisplaySettingsPageTest, WhitePointLuminanceAndContrastChoices)
{
    std::unique_ptr<DisplayProfileOptionsView> page = makePage();
    page->show();
    Ui::DisplayProfileOptionsForm* ui = page->ui();
    // Listens for the whole test; it is cleared further down before the flare check, so that the
    // count there belongs to that one click.
    QSignalSpy steps(page.get(), &DisplayProfileOptionsView::sgWorkflowStepSetGreen);

    // Setting the index by program does not emit activated, which Qt sends only for a user's
    // choice, so the slot is called separately below.
    ui->whitePointComboBox->setCurrentIndex(0);
    QMetaObject::invokeMethod(
        page.get(), "on_whitePointComboBox_activated", Q_ARG(QString, QStringLiteral("CIE Illuminant D50")));
    // Type 3 is the standard illuminant, and the index 0 then names D50. The two belong together:
    // the index says nothing while another type is set.
    EXPECT_EQ(model->whitePointType(), 3);
    EXPECT_EQ(model->whitePointCIEIlluminant(), 0);
    // The choice is also written to the program's settings, from where a later workflow takes its
    // starting white point.
    EXPECT_EQ(VelquorSettings::instance()->value(QStringLiteral("White Point Index")).toInt(), 0);
    // One choice reports two steps, 19 and then 20. The count is asserted because the next lines
    // index into the list.
    ASSERT_EQ(steps.count(), 2);
    EXPECT_EQ(steps.at(0).at(0).toInt(), 19);
    EXPECT_EQ(steps.at(1).at(0).toInt(), 20);

    // The temperature is cut to whole kelvins, not rounded: 6504.9 is stored as 6504, where
    // rounding would give 6505. Moving this slider also changes the white point type, from 3 to 0.
    QMetaObject::invokeMethod(page.get(), "on_colorTempSliderBss_dataChanged", Q_ARG(float, 6504.9f));
    EXPECT_EQ(model->whitePointType(), 0);
    EXPECT_EQ(model->whitePointTemp(), 6504);
    // A white given as a temperature must still yield a full Yxy triple, since the rest of the
    // program can ask for the white in that form.
    ASSERT_EQ(model->whitePointYxy().size(), 3);

    // Moving a single coordinate is enough to make the white a custom xy point, type 1.
    QMetaObject::invokeMethod(page.get(), "on_xBss_dataChanged", Q_ARG(float, 0.32f));
    EXPECT_EQ(model->whitePointType(), 1);

    // A fixed black point and the native luminance exclude each other.
    model->setCustomBlackLuminance(0.5);
    // Remembered so the check below can tell that the refused choice left the list where it was.
    const int before = ui->luminanceComboBox->currentIndex();
    QMetaObject::invokeMethod(page.get(), "on_luminanceComboBox_activated", Q_ARG(QString, QStringLiteral("Native")));
    EXPECT_TRUE(prompts.texts.contains(
        QStringLiteral("To select Native luminance, \nyou cannot have a contrast ratio with a fixed black point.")));
    EXPECT_EQ(ui->luminanceComboBox->currentIndex(), before);
    EXPECT_FALSE(model->isNativeLuminance());

    // 0.29999 lies just below the lower limit of 0.3, so it must not be rounded up to it. "0,5"
    // would be in range if read with a decimal comma, but this field takes a point only. A row
    // without a message is accepted.
    const struct {
        const char* text;
        const char* message;
    } blacks[] = {
        { "0.29999", "Black luminance must be between 0.3 and 10." },
        { "0,5", "Input is not a valid floating-point number: 0,5" },
        { "0.75", nullptr },
    };
    for (const auto& b : blacks) {
        prompts.texts.clear();
        ui->edCustomBlackPointLum->setText(QLatin1String(b.text));
        QMetaObject::invokeMethod(page.get(), "on_edCustomBlackPointLum_returnPressed");
        if (b.message) {
            EXPECT_EQ(prompts.texts, QStringList { QLatin1String(b.message) });
            // Still the 0.5 set above: a refused entry leaves the stored value alone. The accepted
            // row comes last, so both refusals are checked against the same value.
            EXPECT_DOUBLE_EQ(model->customBlackLuminance(), 0.5);
        } else {
            EXPECT_TRUE(prompts.texts.isEmpty());
            EXPECT_DOUBLE_EQ(model->customBlackLuminance(), 0.75);
        }
    }

    // Now the other way round: with the native luminance set first, it is the fixed black point
    // that must be refused.
    model->setNativeLuminance();
    prompts.texts.clear();
    QMetaObject::invokeMethod(
        page.get(), "on_cbContrastRatio_activated", Q_ARG(QString, QStringLiteral("Custom Black Point")));
    ASSERT_EQ(prompts.texts.size(), 1);
    EXPECT_TRUE(prompts.texts.first().startsWith(QStringLiteral("To select a fixed black point")));
    // Leaves the native luminance, so that the next contrast choice is made from an ordinary
    // numeric target.
    model->setCustomLuminance(120);
    QMetaObject::invokeMethod(
        page.get(), "on_cbContrastRatio_activated", Q_ARG(QString, QStringLiteral("ICC PCS Black point (287:1)")));
    // The ratio in the entry's label, 287:1, is what the model has to hold.
    EXPECT_EQ(model->contrastRatio(), 287);

    // Drops the signals of all earlier steps, so the count below is that of the flare box alone.
    steps.clear();
    QMetaObject::invokeMethod(page.get(), "on_chkFlare_clicked", Q_ARG(bool, true));
    EXPECT_TRUE(model->isMeasureFlare());
    EXPECT_EQ(steps.count(), 2);

    // Typed luminances are held to the slider's limits.
    const struct {
        float typed;
        int stored;
    } luminances[] = { { 4500, 4000 }, { 39, 40 }, { 160, 160 } };
    for (const auto& l : luminances) {
        // The slider holds the value to its limits, and the slot then gets what the slider reads
        // back, so the model sees 4000 and not the typed 4500.
        ui->luminanceSliderBss->setData(l.typed);
        QMetaObject::invokeMethod(
            page.get(), "on_luminanceSliderBss_dataChanged", Q_ARG(float, ui->luminanceSliderBss->data()));
        EXPECT_EQ(model->luminance(), l.stored) << l.typed;
        EXPECT_EQ(model->luminanceType(), 1);
    }

    // A black reading without XYZ is not applied.
    ZVCT::MeasuredColorValue noXyz;
    noXyz.setMeasurementCondition(eIlluminationEmissive);
    // The reading has a usable luminance of 0.4, but only as Yxy. The page needs XYZ and does not
    // convert, so it must refuse the reading and say so.
    noXyz.addColorValue(new ZVCT::YxyColorValue(0.4, 0.31, 0.33));
    prompts.texts.clear();
    // Taken just before the call, to show that the failed reading does not switch the contrast
    // kind.
    const int contrast = model->contrastType();
    page->onKeepMeasuredBlackLuminance(noXyz);
    EXPECT_EQ(
        prompts.texts, QStringList { QStringLiteral("Error processing the measurement. Black point not applied.") });
    EXPECT_EQ(model->contrastType(), contrast);
}

TEST_F(DisplaySettingsPageTest, ScreenProtectionDropsTheHighPresetsAndWarnsAbove120)
{
    // Installed before the page is made, so that the luminance list is filled under screen
    // protection.
    Customization::setInstanceForTests(new ScreenProtectedEdition);
    std::unique_ptr<DisplayProfileOptionsView> page = makePage();
    page->show();
    Ui::DisplayProfileOptionsForm* ui = page->ui();
    const int at120 = ui->luminanceComboBox->findText(QStringLiteral("120 cd/m\u00B2"));
    ASSERT_GE(at120, 0);
    // findText gives -1 for an entry that is not there, so a negative result means the preset was
    // left out.
    EXPECT_LT(ui->luminanceComboBox->findText(QStringLiteral("250 cd/m\u00B2")), 0);
    EXPECT_LT(ui->luminanceComboBox->findText(QStringLiteral("160 cd/m\u00B2 (ISO 3664 condition P2)")), 0);

    // The luminance is taken in whole units: 120.9 counts as 120 and does not warn, 121 does.
    // Exactly 120 is still allowed. The last row leaves 400 behind for the native check that
    // follows.
    const struct {
        float typed;
        bool warned;
    } cases[] = { { 121, true }, { 120.9f, false }, { 120, false }, { 400, true } };
    for (const auto& c : cases) {
        ui->luminanceSliderBss->setData(c.typed);
        QMetaObject::invokeMethod(
            page.get(), "on_luminanceSliderBss_dataChanged", Q_ARG(float, ui->luminanceSliderBss->data()));
        // Asks whether the widget would show if the page did, so the result depends on the widget
        // itself and on its parents up to the page, not on the window.
        EXPECT_EQ(ui->luminanceWarningWidget->isVisibleTo(page.get()), c.warned) << c.typed;
    }
    // Native never warns, whatever luminance the record still holds.
    QMetaObject::invokeMethod(page.get(), "on_luminanceComboBox_activated", Q_ARG(QString, QStringLiteral("Native")));
    EXPECT_TRUE(model->isNativeLuminance());
    EXPECT_FALSE(ui->luminanceWarningWidget->isVisibleTo(page.get()));

    // Without screen protection nothing warns.
    Customization::setInstanceForTests(new OrdvaneCustomization);
    // The page is the same one as before, only the edition changed, so protection must be looked
    // up at each change and not remembered from when the page was made.
    QMetaObject::invokeMethod(page.get(), "on_luminanceSliderBss_dataChanged", Q_ARG(float, 400.0f));
    EXPECT_EQ(model->luminance(), 400);
    EXPECT_FALSE(ui->luminanceWarningWidget->isVisibleTo(page.get()));
}

TEST_F(DisplaySettingsPageTest, ThePrinterProfilesContrastIsRoundedToTheNearestWhole)
{
    Customization::setInstanceForTests(new BaseEdition);
    const QString user = WorkspaceUtilities::getUserProfilesFolder();
    // The folder may not exist yet in a fresh test environment, and the profile written next needs
    // it.
    ASSERT_TRUE(QDir().mkpath(user));
    const QString printer = QDir(user).filePath(QStringLiteral("Contrast Printer.icc"));
    // Halfway between two whole numbers on purpose: rounding to the nearest gives 500, cutting off
    // the fraction would give 499.
    ASSERT_TRUE(writeOwnProfile(printer, cmsSigOutputClass, L"499.5"));
    std::unique_ptr<DisplayProfileOptionsView> page = makePage();
    page->show();
    // No profile is named here: choosing this entry makes the page look through the printer
    // profiles and take the contrast from the one it selects.
    QMetaObject::invokeMethod(
        page.get(), "on_cbContrastRatio_activated", Q_ARG(QString, QStringLiteral("From Printer Profile")));
    // Removed before the checks, so that a failing one cannot leave the profile in the user's
    // folder. The page has read what it needs by now.
    QFile::remove(printer);
    EXPECT_EQ(model->contrastType(), 3);
    EXPECT_EQ(model->contrastRatio(), 500);
    EXPECT_EQ(page->ui()->cbProfileContrastRatio->currentText(), QStringLiteral("Contrast Printer.icc"));
}

TEST_F(DisplaySettingsPageTest, TheGammaSliderSwitchesTheCurveKind)
{
    std::unique_ptr<DisplayProfileOptionsView> page = makePage();
    page->show();
    Ui::DisplayProfileOptionsForm* ui = page->ui();
    // Starts from the standard curve, so that the change to Custom below can only come from the
    // slider.
    model->setGammaType(QStringLiteral("Standard (default)"));
    QMetaObject::invokeMethod(page.get(), "on_gammaBss_dataChanged", Q_ARG(float, 2.4f));
    EXPECT_EQ(ui->gammaComboBox->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(model->gammaType(), 1);
    // Compared with a tolerance, because 2.4 passes through a float: 2.4f widened to double is not
    // exactly 2.4.
    EXPECT_NEAR(model->gammaValue(), 2.4, 1e-6);
    // 2.2 is the standard curve's own value, so moving the slider back there selects the standard
    // kind again and not a custom curve of 2.2.
    QMetaObject::invokeMethod(page.get(), "on_gammaBss_dataChanged", Q_ARG(float, 2.2f));
    EXPECT_EQ(ui->gammaComboBox->currentText(), QStringLiteral("Standard (default)"));
    // Compared exactly with the widened float: the slider's value must be stored as it comes, not
    // replaced by the double 2.2.
    EXPECT_EQ(model->gammaValue(), double(2.2f));
}

TEST_F(DisplaySettingsPageTest, ChoosingCustomUvComesToRest)
{
    std::unique_ptr<DisplayProfileOptionsView> page = makePage();
    page->show();
    RGBPrimariesWidget* editor = page->ui()->primariesWidget;
    // The editor and the diagram update each other, so one choice could set off a chain of
    // updates. The page counts its passes, and the difference from this number shows whether the
    // chain ended.
    const int before = page->customColorSpacePasses();
    // Looked up by the identifier stored with the entry and not by its position, so a different
    // order of the list does not matter.
    const int index = editor->ui()->cbColorSpaces->findData(8);
    ASSERT_GE(index, 0);
    editor->ui()->cbColorSpaces->setCurrentIndex(index);
    QMetaObject::invokeMethod(editor, "on_cbColorSpaces_activated", Q_ARG(int, index));
    EXPECT_EQ(editor->currentColorSpace, 8);
    EXPECT_TRUE(page->ui()->chromaticityWidget->btnUPrimeVPrime->isChecked());
    // A few passes are expected, since each side tells the other once. A larger number would mean
    // that the two keep answering each other.
    EXPECT_LE(page->customColorSpacePasses() - before, 3);
    EXPECT_EQ(options->colorSpaceIdentifier(), 8);
}

TEST_F(DisplaySettingsPageTest, SettingsFilesThroughImportSaveAndDrop)
{
    // Nothing is queued yet, so the two imports below are cancelled; what matters there is only
    // what the chooser was asked.
    ScriptedFiles files;
    std::unique_ptr<DisplayProfileOptionsView> page = makePage();
    page->show();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Import in a display and a projector workflow.
    page->onImportButtonPressed(eWorkflowStep(16));
    WorkflowModel::setCurrentWorkflowType(2, 0);
    page->onImportButtonPressed(eWorkflowStep(16));
    WorkflowModel::setCurrentWorkflowType(1, 0);
    // Asserted because the next lines index into the list, one request for each press.
    ASSERT_EQ(files.asked.size(), 2);
    EXPECT_EQ(files.asked[0],
        QStringLiteral("Select display settings|") + WorkspaceUtilities::getDisplayProfileOptionsFolder()
            + QStringLiteral("|Display settings (*.dpxf )"));
    EXPECT_TRUE(files.asked[1].startsWith(QStringLiteral("Select projector settings|")));
    EXPECT_TRUE(files.asked[1].endsWith(QStringLiteral("(*.ppxf )")));

    // The values set here differ from a fresh workflow's, so each one found after the drop must
    // have come from the file.
    model->setWhitePointCIEIlluminant(0);
    model->setGammaType(QStringLiteral("Custom"));
    model->setGammaValue(2.4);
    model->setCustomLuminance(160);
    model->setCustomBlackLuminance(0.5);
    model->setMeasureFlare(true);
    // The name is awkward on purpose. Read as a URL, %50 would turn into the letter P and # would
    // start a fragment; used as a format text, %50 would be a place marker. The capital ending
    // must count as .dpxf too.
    const QString saved = dir.filePath(QStringLiteral("Studio %50 #1.DPXF"));
    files.answers << saved;
    page->onSaveButtonPressed(eWorkflowStep(16));
    ASSERT_TRUE(QFileInfo::exists(saved));
    // The page takes the file's name without its ending as the title, with the special characters
    // unchanged.
    EXPECT_EQ(page->pageTitle(), QStringLiteral("Studio %50 #1"));

    // Overwrites the saved values in the options, so the checks after the drop cannot pass on
    // leftovers.
    options->setDefaults(1);
    QSignalSpy steps(page.get(), &DisplayProfileOptionsView::sgWorkflowStepSetGreen);
    drop(page.get(), saved);
    // Type 4 is the fixed black point, set above through setCustomBlackLuminance.
    EXPECT_EQ(model->contrastType(), 4);
    EXPECT_EQ(model->luminance(), 160);
    EXPECT_TRUE(model->isMeasureFlare());
    EXPECT_TRUE(page->ui()->chkFlare->isChecked());
    EXPECT_EQ(page->ui()->displayProfileOptionsTitleLabel->text(), QStringLiteral("Studio %50 #1"));
    // Asserted since last() must not be called on an empty list. The last signal has to mark step
    // 16 itself as done; signals for other steps may come before it.
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.last().at(0).toInt(), 16);
    EXPECT_TRUE(steps.last().at(1).toBool());

    const QString empty = dir.filePath(QStringLiteral("empty.dpxf"));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Well-formed XML without any settings in it, so the refusal must come from the content and
    // not from the parser.
    file.write("<?xml version=\"1.0\"?><nothing/>");
    file.close();
    prompts.texts.clear();
    drop(page.get(), empty);
    EXPECT_TRUE(prompts.texts.contains(QStringLiteral("Cannot load display settings file.")));
    // The value of the file loaded before: a failed load must leave the options as they were.
    EXPECT_EQ(model->contrastType(), 4);

    // A profile of this program brings the settings it carries.
    const QString settingsText = QString::fromUtf8([&] {
        // An unreadable file gives an empty array, which the assertion after the lambda catches,
        // so the profile below is not written without its settings.
        QFile file(saved);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    ASSERT_FALSE(settingsText.isEmpty());
    const QString own = dir.filePath(QStringLiteral("Studio Display.icc"));
    ASSERT_TRUE(writeOwnProfile(own, cmsSigDisplayClass, nullptr, settingsText.toUtf8()));
    options->setDefaults(1);
    page->onUpdateView();
    // Makes sure the defaults really differ from the file. If they used type 4 themselves, the
    // check after the drop would prove nothing.
    ASSERT_NE(model->contrastType(), 4);
    steps.clear();
    prompts.texts.clear();
    drop(page.get(), own);
    // The profile's own load must succeed; only this sentence is ruled out, so other prompts do
    // not fail the test.
    EXPECT_FALSE(prompts.texts.contains(QStringLiteral("Cannot load profile")));
    EXPECT_EQ(model->contrastType(), 4);
    EXPECT_EQ(model->luminance(), 160);
    EXPECT_EQ(model->whitePointCIEIlluminant(), 0);
    EXPECT_TRUE(page->ui()->chkFlare->isChecked());
    // The title comes from the dropped profile's name, not from the settings file whose text it
    // carries.
    EXPECT_EQ(page->ui()->displayProfileOptionsTitleLabel->text(), QStringLiteral("Studio Display"));

    // A profile another program made is refused before anything is read.
    const QString foreign = dir.filePath(QStringLiteral("foreign.icc"));
    // A plain sRGB profile without the metadata dictionary that writeOwnProfile adds, so nothing
    // names this program as its maker.
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    ASSERT_TRUE(cmsSaveProfileToFile(profile, foreign.toUtf8().constData()));
    cmsCloseProfile(profile);
    steps.clear();
    prompts.texts.clear();
    drop(page.get(), foreign);
    // There must be a refusal, but not the sentence of a failed load: the profile is turned away
    // by its origin before a load is tried.
    EXPECT_FALSE(prompts.texts.isEmpty());
    EXPECT_FALSE(prompts.texts.contains(QStringLiteral("Cannot load profile")));
    // No step may be reported as changed, since nothing was taken over.
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(model->contrastType(), 4);
}

// The preset list of the basic display road: closed with a reason while none is stored, then the
// saved settings, which open when chosen.
TEST_F(DisplaySettingsPageTest, ThePresetListOpensItsPresetsOrSaysThereAreNone)
{
    const QString folder = WorkspaceUtilities::getDisplayProfileOptionsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The checks below count the entries of this folder, so a preset left by something else has to
    // stop the test here.
    ASSERT_TRUE(QDir(folder).entryList({ QStringLiteral("*.dpxf") }, QDir::Files).isEmpty());
    const QString preset = QDir(folder).filePath(QStringLiteral("Evening.dpxf"));
    // Removes the preset on every way out, also when an ASSERT returns early. It is set up before
    // the file exists, which does no harm: removing a missing file merely fails.
    struct RemovePreset {
        QString path;
        ~RemovePreset() { QFile::remove(path); }
    } removePreset { preset };
    WorkflowModel::setCurrentWorkflowType(3, 0);
    options->setDefaults(3);
    ScriptedFiles files;
    std::unique_ptr<DisplayProfileOptionsView> page = makePage();
    {
        // Limited to this block, so only what is logged while the page opens without presets is
        // examined.
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        page->show();
        QComboBox* list = page->ui()->presetCombobox;
        EXPECT_TRUE(page->ui()->presetWidget->isVisible());
        EXPECT_EQ(list->count(), 0);
        EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(list->toolTip(),
            QStringLiteral("No display settings presets are stored. Saved display settings appear here."));
        // Having no presets is an ordinary state, explained by the tool tip, and must not be
        // logged as an error.
        EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join(QLatin1Char('|')).toStdString();
        savePicture(page.get(), QStringLiteral("display-settings-no-presets.png"));
    }
    // Settings are saved from the advanced road; the basic one offers them as presets.
    page->hide();
    WorkflowModel::setCurrentWorkflowType(1, 0);
    // 90 goes into the file; afterwards the model is set to 160. Opening the preset therefore
    // shows as a return to 90, and merely listing it leaves 160.
    model->setCustomLuminance(90);
    files.answers << preset;
    page->onSaveButtonPressed(eWorkflowStep(16));
    ASSERT_TRUE(QFileInfo::exists(preset));
    model->setCustomLuminance(160);
    WorkflowModel::setCurrentWorkflowType(3, 0);
    // Showing the page again must read the folder anew, since the preset was saved after the list
    // was first filled.
    page->show();
    QComboBox* list = page->ui()->presetCombobox;
    ASSERT_TRUE(list->isEnabled());
    EXPECT_TRUE(list->toolTip().isEmpty());
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Evening"));
    EXPECT_EQ(model->luminance(), 160) << "nothing was chosen yet";
    // With nothing selected the Down key moves to the first entry. If entry 0 were already
    // current, the key would have nowhere to go in a list of one and no choice would be made.
    ASSERT_EQ(list->currentIndex(), -1);
    QTest::keyClick(list, Qt::Key_Down); // the user's choice, as from the keyboard
    EXPECT_EQ(model->luminance(), 90) << "the chosen preset opened";
    // The chosen name is remembered in the workflow settings, without the file's ending.
    EXPECT_EQ(WorkflowSettings::instance()->lastPresetSelected(), QStringLiteral("Evening"));
    savePicture(page.get(), QStringLiteral("display-settings-preset.png"));
}

TEST_F(DisplaySettingsPageTest, ProfileSettingsPage)
{
    ScriptedFiles files;
    DisplayProfileSettingsModel settings(options);
    DisplayProfileSettingsView page(&settings);
    page.resize(1200, 800);
    page.show();
    EXPECT_EQ(page.ui()->generalSettingsButton->text(), QStringLiteral("Profille Settings"));
    savePicture(&page, QStringLiteral("display-profile-settings.png"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Version 2 reads back as 0, the defaults as 1, so the number tells whether the file or the
    // defaults are in force.
    settings.setProfileVersion(QStringLiteral("Version 2"));
    // Switched on here so that its being off after the drop shows that the loaded settings have
    // taken the defaults' place.
    page.ui()->useDefaultCheckBox->setChecked(true);
    const QString path = dir.filePath(QStringLiteral("Office D65.dpsf"));
    ASSERT_TRUE(settings.saveProfileSettings(path));
    settings.resetToDefaults();
    // A wrong ending is accepted at the enter but must do nothing at the drop: the version stays
    // at the default 1.
    drop(&page, dir.filePath(QStringLiteral("Office D65.txt")));
    EXPECT_EQ(settings.getProfileVersion(), 1);
    const QString upper = dir.filePath(QStringLiteral("Office D65.DPSF"));
    // The same file under a capital ending, which must be recognised like the small one.
    ASSERT_TRUE(QFile::rename(path, upper));
    drop(&page, upper);
    EXPECT_EQ(settings.getProfileVersion(), 0);
    EXPECT_EQ(page.ui()->displayProfileSettingsTitleLabel->text(), QStringLiteral("Office D65"));
    EXPECT_FALSE(page.ui()->useDefaultCheckBox->isChecked());

    // With CIECAM02 in use the choice of a chromatic adaptation matrix is withdrawn; the view
    // learns of the changed option only through the update.
    options->useCiecam02 = true;
    page.onUpdateView();
    EXPECT_FALSE(page.ui()->chadComboBox->isVisible());

    const QString empty = dir.filePath(QStringLiteral("empty.dpsf"));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Well-formed but without settings, so the page has to report it itself; the exact comparison
    // also shows that it does so once.
    file.write("<nothing/>");
    file.close();
    prompts.texts.clear();
    drop(&page, empty);
    EXPECT_EQ(prompts.texts, QStringList { QStringLiteral("Cannot load display profile settings file.") });
}

// A settings file dropped on its page is opened once: the copy kept among the assets is the file the
// page read. A FIFO is refused at once with the door's sentence, a sparse file of 1 GiB with the
// reader's bound, and nothing is offered.
TEST_F(DisplaySettingsPageTest, ADroppedSettingsFileIsOpenedOnceForTheCopyAndTheLoad)
{
    std::unique_ptr<DisplayProfileOptionsView> optionsPage = makePage();
    DisplayProfileSettingsModel settings(options);
    DisplayProfileSettingsView settingsPage(&settings);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Saved as 160 and set to 90 by the case's forget step, so the value 160 afterwards must have
    // come from the file.
    model->setCustomLuminance(160);
    const QString optionsFile = dir.filePath(QStringLiteral("Evening.dpxf"));
    ASSERT_TRUE(model->saveSettingsFile(optionsFile));
    settings.setProfileVersion(QStringLiteral("Version 2"));
    const QString settingsFile = dir.filePath(QStringLiteral("Office.dpsf"));
    ASSERT_TRUE(settings.saveProfileSettings(settingsFile));
    const QString optionsFifo = dir.filePath(QStringLiteral("fifo.dpxf"));
    const QString settingsFifo = dir.filePath(QStringLiteral("fifo.dpsf"));
    // Nobody writes to these, so an ordinary blocking open for reading would wait without end. The
    // page has to notice that they are not plain files.
    VelquorTest::UnwrittenFifo fifos[] = { VelquorTest::UnwrittenFifo(optionsFifo.toStdString()),
        VelquorTest::UnwrittenFifo(settingsFifo.toStdString()) };
    ASSERT_TRUE(fifos[0].made() && fifos[1].made());
    const QString optionsHuge = dir.filePath(QStringLiteral("huge.dpxf"));
    const QString settingsHuge = dir.filePath(QStringLiteral("huge.dpsf"));
    for (const QString& huge : { optionsHuge, settingsHuge }) {
        QFile sparse(huge);
        // resize sets the length without writing data, so the file claims 1 GiB, far above the 64
        // MB bound, while taking next to no disk space.
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(1) << 30));
    }
    // The refusal names the file without its folder, so the expected text is built for each case.
    const auto tooLarge = [](const QString& file) {
        return QStringLiteral("The file %1 is not read: it is larger than 64 MB, far beyond any chart's measurements.")
            .arg(QFileInfo(file).fileName());
    };

    // One drop: the page, the file, the asset folder a copy would go to, a step that moves the
    // page's values away from the file's, and the check that the file's values are back.
    struct Case {
        const char* name;
        QWidget* page;
        QString file;
        QString folder;
        std::function<void()> forget;
        std::function<bool()> loaded; // null for a file that is refused
    };
    const QString optionsFolder = WorkspaceUtilities::getDisplayProfileOptionsFolder();
    const QString settingsFolder = WorkspaceUtilities::getDisplayProfileSettingsFolder();
    const Case cases[] = {
        { "settings", optionsPage.get(), optionsFile, optionsFolder, [&] { model->setCustomLuminance(90); },
            [&] {
                return model->luminance() == 160
                    && optionsPage->ui()->displayProfileOptionsTitleLabel->text() == QStringLiteral("Evening");
            } },
        { "profile settings", &settingsPage, settingsFile, settingsFolder, [&] { settings.resetToDefaults(); },
            [&] {
                return settings.getProfileVersion() == 0
                    && settingsPage.ui()->displayProfileSettingsTitleLabel->text() == QStringLiteral("Office");
            } },
        { "settings FIFO", optionsPage.get(), optionsFifo, optionsFolder, [] {}, nullptr },
        { "profile settings FIFO", &settingsPage, settingsFifo, settingsFolder, [] {}, nullptr },
        { "settings past the bound", optionsPage.get(), optionsHuge, optionsFolder, [] {}, nullptr },
        { "profile settings past the bound", &settingsPage, settingsHuge, settingsFolder, [] {}, nullptr },
    };
    // Collects the offers to copy a file and accepts them, as the copies found below show.
    CopyQuestions questions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder functions return their paths with the closing separator, so the name is
        // simply appended. A copy left by an earlier run is deleted, or the checks on its
        // existence would mean nothing.
        const QString kept = c.folder + QFileInfo(c.file).fileName();
        QFile::remove(kept);
        c.forget();
        questions.asked.clear();
        prompts.texts.clear();
        // Started right before the drop, so that the opens needed to prepare the files are not
        // counted.
        VelquorTest::OpenWatch watch(c.file.toStdString());
        ASSERT_TRUE(watch.ready());
        drop(c.page, c.file);
        // Checked before the test opens the file itself further down. One open is expected of
        // refused files too: they are opened once, examined and given up.
        EXPECT_EQ(watch.opens(), 1);
        // A case without a check is one to be refused: no question, exactly one sentence to the
        // user and no copy in the assets.
        if (!c.loaded) {
            EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join(QLatin1Char('|')).toStdString();
            const QString refusal = c.file.contains(QLatin1String("fifo"))
                ? filesave::plainFileRefusal(filesave::PlainRead::NotPlain, c.file)
                : tooLarge(c.file);
            EXPECT_EQ(prompts.texts, QStringList { refusal });
            EXPECT_FALSE(QFileInfo::exists(kept));
            continue;
        }
        EXPECT_TRUE(c.loaded());
        EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(questions.asked,
            QStringList { QStringLiteral("Would you like to copy this file to the %1 Assets?")
                              .arg(Customization::getInstance()->applicationName()) });
        QFile dropped(c.file);
        QFile copy(kept);
        ASSERT_TRUE(dropped.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        // The copy is compared byte for byte, so a copy that began only after the reader had moved
        // through the file would be found out.
        EXPECT_EQ(copy.readAll(), dropped.readAll());
        // Tidied up so the assets do not carry the file into later tests.
        QFile::remove(kept);
    }
}

TEST_F(DisplaySettingsPageTest, PatchSetPage)
{
    // The save and the drops below go through these functions, so they must be installed first.
    installPatchSetFiles();
    ScriptedFiles files;
    DisplayPatchSetModel patchSets(options, &record);
    DisplayPatchSetView page(&patchSets, 0);
    page.resize(1139, 937);
    page.show();
    QSignalSpy meta(&page, &DisplayPatchSetView::sgUpdateMetaInfo);
    // Medium has 19 initial patches and a grid of 5 × 5 × 5 = 125, so the badge shows 19 + 125 =
    // 144.
    QMetaObject::invokeMethod(
        &page, "on__defaultOptimizationPatchesComboBox_activated", Q_ARG(QString, QStringLiteral("Medium")));
    EXPECT_EQ(options->patchSetSize, 1);
    EXPECT_EQ(record.measurements(0).size(), 19);
    EXPECT_EQ(record.measurements(1).size(), 125);
    EXPECT_EQ(page.ui()->_defaultOptimizationPatchesLabel->text(), QStringLiteral("144"));
    ASSERT_FALSE(meta.isEmpty());
    EXPECT_EQ(meta.last().at(0).toString(), QStringLiteral("144"));
    savePicture(&page, QStringLiteral("display-patchset.png"));
    EXPECT_EQ(page.ui()->_controlWidget->width(), 450);
    page.resize(2400, 937);
    // The new size reaches the child widgets through the layout, which needs the pending events
    // handled before the width is read.
    QApplication::processEvents();
    // The control column keeps its 450 pixels; the added width goes to the rest of the page.
    EXPECT_EQ(page.ui()->_controlWidget->width(), 450);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Medium set.dptf"));
    files.answers << path;
    QSignalSpy steps(&page, &DisplayPatchSetView::sgWorkflowStepSetGreen);
    page.onSaveButtonPressed(eWorkflowStep(18));
    ASSERT_TRUE(QFileInfo::exists(path));
    // Size and lists are cleared, so both can only come back from the file.
    options->patchSetSize = 0;
    record.clearPatchLists();
    const QString upper = dir.filePath(QStringLiteral("Medium set.DPTF"));
    ASSERT_TRUE(QFile::rename(path, upper));
    // Goes straight to the slot behind the drop, with a capital ending that must be accepted.
    page.onDisplayPatchSetDropped(upper);
    EXPECT_EQ(options->patchSetSize, 1);
    EXPECT_EQ(record.measurements(0).size(), 19);
    EXPECT_EQ(page.ui()->displayPatchSetTitleLabel->text(), QStringLiteral("Medium set"));
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.last().at(0).toInt(), 18);
    EXPECT_TRUE(steps.last().at(1).toBool());

    // The offer to keep it among the assets copies the open the page then reads.
    QFile dropped(upper);
    ASSERT_TRUE(dropped.open(QIODevice::ReadOnly));
    // The reference for the copy, read and closed before the drop.
    const QByteArray bytes = dropped.readAll();
    dropped.close();
    const QString kept = WorkspaceUtilities::getDisplayPatchSetsFolder() + QStringLiteral("Medium set.DPTF");
    // Cleared first, so a copy found later is the one made by this drop.
    QFile::remove(kept);
    options->patchSetSize = 0;
    record.clearPatchLists();
    QStringList asked;
    // The hook below captures a local list by reference, so the old hooks have to be put back
    // before this test ends.
    const WorkspaceHooks before = WorkspaceUtilities::hooks();
    WorkspaceUtilities::hooks().askQuestion = [&asked](const QString& text) {
        asked << text;
        // Answers yes, so the copy is made; the page must still load the set afterwards from the
        // same open file.
        return true;
    };
    page.onDisplayPatchSetDropped(upper);
    WorkspaceUtilities::hooks() = before;
    EXPECT_EQ(asked,
        QStringList { QStringLiteral("Would you like to copy this file to the %1 Assets?")
                          .arg(Customization::getInstance()->applicationName()) });
    QFile copy(kept);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
    copy.close();
    QFile::remove(kept);
    EXPECT_EQ(options->patchSetSize, 1);
    EXPECT_EQ(record.measurements(0).size(), 19);
    EXPECT_TRUE(steps.last().at(1).toBool());

    // A reader that gives up keeps lists, size and title.
    const QString broken = dir.filePath(QStringLiteral("broken.dptf"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The element is not closed, so the parser fails at the end of the data and the reader has to
    // give up part-way.
    file.write("<?xml version=\"1.0\"?><broken");
    file.close();
    prompts.texts.clear();
    page.onDisplayPatchSetDropped(broken);
    EXPECT_EQ(prompts.texts, QStringList { QStringLiteral("Invalid display patch set file") });
    EXPECT_EQ(options->patchSetSize, 1);
    EXPECT_EQ(record.measurements(0).size(), 19);
    EXPECT_EQ(page.ui()->displayPatchSetTitleLabel->text(), QStringLiteral("Medium set"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    // Valid content under a wrong ending: the file is refused for its name, with the same sentence
    // as for unreadable content.
    QFile::copy(upper, other);
    prompts.texts.clear();
    page.onDisplayPatchSetDropped(other);
    EXPECT_EQ(prompts.texts, QStringList { QStringLiteral("Invalid display patch set file") });

    // The next workflow starts on the default set under its own heading, not the file's.
    patchSets.resetForWorkflowType(true);
    EXPECT_EQ(page.ui()->displayPatchSetTitleLabel->text(), QStringLiteral("Default Patch Set"));
    EXPECT_EQ(patchSets.pageTitle(), QStringLiteral("Default Patch Set"));
}

TEST_F(DisplaySettingsPageTest, AWorkflowStartAndANewSpotColourRegenerateTheDefaultLists)
{
    installPatchSetFiles();
    DisplayProfileOptionsModel settings(options, &record);
    DisplayPatchSetModel patchSets(options, &record);
    DisplayPatchSetView page(&patchSets, 0);
    page.resize(1139, 937);
    page.show();
    // As the main window starts a display workflow.
    settings.initiateWorkflow(true);
    // Follows initiateWorkflow, which sets the options the default patch set is made from. The
    // small set then has 11 initial patches and a grid of 4 × 4 × 4 = 64.
    patchSets.resetForWorkflowType(true);
    EXPECT_EQ(record.measurements(0).size(), 11);
    EXPECT_EQ(record.measurements(1).size(), 64);

    // The list is a copy, so the patches with their readings have to be handed back through
    // setMeasurements. The value itself does not matter; only that each patch has one.
    for (int type : { 0, 1 }) {
        QList<ZVCT::Patch> measured = record.measurements(type);
        for (ZVCT::Patch& patch : measured)
            patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(40, 42, 45));
        record.setMeasurements(type, measured);
    }
    // The starting point of the check: without a fully measured set, the loss of the readings
    // below would not show.
    ASSERT_TRUE(patchSets.isDefaultSetMeasured());

    QSignalSpy steps(&page, &DisplayPatchSetView::sgWorkflowStepSetGreen);
    const double lab[3] = { 55, 20, -10 };
    KLStatus status = KL_FAILURE;
    ZVColorRef spot = ZVColorCreate(lab, 3, kZVColorSpaceLab, nullptr, &status);
    ASSERT_TRUE(spot);
    // The result is kept in a variable so that the colour is released before the assertion, which
    // would otherwise return and leave it unreleased.
    const bool added = page.spotModel()->addSpotColors({ spot });
    ZVColorRelease(spot);
    ASSERT_TRUE(added);
    // The measurement no longer covers the set: both default lists start over unmeasured.
    EXPECT_EQ(record.measurements(2).size(), 1);
    EXPECT_EQ(record.measurements(0).size(), 11);
    EXPECT_EQ(record.measurements(1).size(), 64);
    EXPECT_FALSE(record.hasCompleteMeasurements(0));
    EXPECT_FALSE(record.hasCompleteMeasurements(1));
    ASSERT_FALSE(steps.isEmpty());
    // Step 19, the measuring step, is reported as no longer done, because its readings are gone.
    EXPECT_EQ(steps.last().at(0).toInt(), 19);
    EXPECT_FALSE(steps.last().at(1).toBool());
}

// The badge counts what the lists hold. Before a run the small set's preview is 11 initial patches
// plus the whole 4-point grid, 75, although the initial ones already sit on that grid; the run's
// second pass measures only the grid points the first has not, so afterwards the badge reads 64:
// the initial patches stay, measured, and every grid point is measured once.
TEST_F(DisplaySettingsPageTest, AfterARunTheBadgeCountsEachMeasuredPatchOnce)
{
    const auto rgbOf = [](const ZVCT::Patch& patch) {
        ZVCT::ColorValue* target = nullptr;
        ZVCT::RgbColorValue* rgb = nullptr;
        if (patch.targetColor(kZVColorSpaceRGB, target) && target && target->toRgb(rgb) && rgb)
            return QColor(*rgb).rgb();
        // Stands for a patch without an RGB target. Its alpha byte is 0x12, while qRgb always sets
        // 0xFF, so it can match no grid point and makes the comparison fail.
        return QRgb(0x12345678);
    };
    // Keeps the order of the list and any repeats, which the later comparisons of order and size
    // rely on.
    const auto targetsOf = [&](int type) {
        QList<QRgb> out;
        for (const ZVCT::Patch& patch : record.measurements(type))
            out << rgbOf(patch);
        return out;
    };
    DisplayProfileOptionsModel settings(options, &record);
    DisplayPatchSetModel patchSets(options, &record);
    DisplayPatchSetView page(&patchSets, 0);
    page.resize(1139, 937);
    page.show();
    QSignalSpy meta(&page, &DisplayPatchSetView::sgUpdateMetaInfo);
    settings.initiateWorkflow(true);
    patchSets.resetForWorkflowType(true);
    page.onDisplayMeasurementsUpdated(QString());
    ASSERT_FALSE(meta.isEmpty());
    // The preview simply adds the two lists, 11 + 64 = 75, and counts the points they share twice.
    EXPECT_EQ(meta.last().at(0).toString(), QStringLiteral("75"));
    const QList<QRgb> initial = targetsOf(0);
    ASSERT_EQ(initial.size(), 11);
    QSet<QRgb> grid;
    for (int r = 0; r < 4; ++r)
        for (int g = 0; g < 4; ++g)
            for (int b = 0; b < 4; ++b)
                grid.insert(qRgb(85 * r, 85 * g, 85 * b));
    // Four levels per channel, 0, 85, 170 and 255, give the 64 points. Comparing as sets leaves
    // order aside here.
    const QList<QRgb> preview = targetsOf(1);
    EXPECT_EQ(QSet<QRgb>(preview.begin(), preview.end()), grid);
    // All 11 initial points lie on the grid, which is why a run needs only 64 - 11 = 53 more
    // readings and not 64.
    for (QRgb point : initial)
        EXPECT_TRUE(grid.contains(point)) << qRed(point) << " " << qGreen(point) << " " << qBlue(point);

    ASSERT_EQ(measureEveryPatch(options, record), DisplayMeasureTestPatchesModel::PreCalStatus_PatchesDone);

    QSignalSpy steps(&page, &DisplayPatchSetView::sgWorkflowStepSetGreen);
    page.onDisplayMeasurementsUpdated(QString());
    // 11 initial patches and 53 further ones: each point is now counted once.
    EXPECT_EQ(meta.last().at(0).toString(), QStringLiteral("64"));
    EXPECT_EQ(page.ui()->_defaultOptimizationPatchesLabel->text(), QStringLiteral("64"));
    // A comparison in order: the run must leave the initial list as it was and not move its
    // patches into the second one.
    EXPECT_EQ(targetsOf(0), initial);
    EXPECT_TRUE(record.hasCompleteMeasurements(0));
    EXPECT_TRUE(record.hasCompleteMeasurements(1));
    // Both checks are needed: the size 64 rules out repeats, the set rules out missing or foreign
    // points. Together they show that each grid point was measured exactly once.
    const QList<QRgb> measured = targetsOf(0) + targetsOf(1);
    EXPECT_EQ(measured.size(), grid.size());
    EXPECT_EQ(QSet<QRgb>(measured.begin(), measured.end()), grid);
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.last().at(0).toInt(), 19);
    EXPECT_TRUE(steps.last().at(1).toBool());
}

TEST(CustomWhitePointDialog, MarksTheTypedPointAndReportsTheChoice)
{
    ensureVelquorImages();
    CustomWhitePointDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("_customWhitePointDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Custom White Point"));
    EXPECT_EQ(dialog.ui()->lEditColorTemp->text(), QStringLiteral("5502"));
    EXPECT_EQ(dialog.ui()->lEditX->text(), QStringLiteral("0.332"));
    EXPECT_EQ(dialog.ui()->lEditY->text(), QStringLiteral("0.347"));
    // The place of a chromaticity on the diagram in pixels, computed without a dialog; the pixel
    // check below uses the same point.
    EXPECT_EQ(CustomWhitePointDialog::markerCentre(0.3127, 0.329), QPoint(176, 416));

    dialog.ui()->lEditX->setText(QStringLiteral("0.3127"));
    dialog.ui()->lEditY->setText(QStringLiteral("0.329"));
    // Setting the text by program does not emit editingFinished, so the slot that reads both
    // fields is called directly.
    QMetaObject::invokeMethod(&dialog, "on_lEditY_editingFinished");
    // The luminance comes first, fixed at 1, followed by x and y.
    EXPECT_EQ(dialog.point(), (QList<double> { 1.0, 0.3127, 0.329 }));
    const QImage marked = dialog.ui()->_shoeSoleLabel->pixmap(Qt::ReturnByValue).toImage();
    // Looks three pixels beside the centre, where the drawn marker must have coloured the diagram
    // black.
    EXPECT_EQ(marked.pixelColor(176 + 3, 416), QColor(Qt::black));

    // The signal has two forms, one for a temperature and one for xy, so the overload has to be
    // named. The radio button decides which of them accept() sends, and the other must stay
    // silent.
    QSignalSpy temperature(&dialog, qOverload<int>(&CustomWhitePointDialog::sgSetCustomWhitePoint));
    QSignalSpy xy(&dialog, qOverload<double, double>(&CustomWhitePointDialog::sgSetCustomWhitePoint));
    dialog.ui()->rbXy->setChecked(true);
    dialog.accept();
    ASSERT_EQ(xy.count(), 1);
    EXPECT_DOUBLE_EQ(xy.first().at(0).toDouble(), 0.3127);
    EXPECT_EQ(temperature.count(), 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The point typed with either decimal separator in a decimal-comma locale and in C; text that is
// no number moves no marker, and OK says so and chooses nothing.
TEST(CustomWhitePointDialog, ReadsEitherDecimalSeparatorAndRefusesTextThatIsNoNumber)
{
    ensureVelquorImages();
    RecordedPrompts prompts;
    // The comma appears once in each field and also under the C locale, so neither field nor
    // locale may decide which separator is read. "0.3.29" has two points and is no number,
    // although a reader that stopped early would find 0.3 in it.
    const struct {
        QLocale locale;
        const char* x;
        const char* y;
        double chosenX; // 0: nothing chosen
    } cases[] = {
        { QLocale(QLocale::German, QLocale::Germany), "0,3127", "0.329", 0.3127 },
        { QLocale(QLocale::German, QLocale::Germany), "0.3127", "0,329", 0.3127 },
        { QLocale::c(), "0,3127", "0.329", 0.3127 },
        { QLocale(QLocale::German, QLocale::Germany), "x", "0,329", 0 },
        { QLocale::c(), "0.3127", "0.3.29", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " " + c.y + " in " + c.locale.name().toStdString());
        // Set before the dialog is made, since widgets take the default locale when they are
        // created.
        QLocale::setDefault(c.locale);
        prompts.texts.clear();
        CustomWhitePointDialog dialog;
        QSignalSpy xy(&dialog, qOverload<double, double>(&CustomWhitePointDialog::sgSetCustomWhitePoint));
        dialog.ui()->lEditX->setText(QString::fromUtf8(c.x));
        dialog.ui()->lEditY->setText(QString::fromUtf8(c.y));
        QMetaObject::invokeMethod(&dialog, "on_lEditY_editingFinished");
        dialog.ui()->rbXy->setChecked(true);
        dialog.accept();
        if (c.chosenX != 0) {
            EXPECT_EQ(dialog.point(), (QList<double> { 1.0, 0.3127, 0.329 }));
            ASSERT_EQ(xy.count(), 1);
            EXPECT_DOUBLE_EQ(xy.first().at(0).toDouble(), 0.3127);
            EXPECT_DOUBLE_EQ(xy.first().at(1).toDouble(), 0.329);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(prompts.texts.isEmpty());
        } else {
            // The text that could not be read is in x in one case and in y in the other. Comparing
            // with a std::string compares the characters, where two plain pointers would compare
            // addresses.
            const QString unread = QString::fromUtf8(c.x == std::string("x") ? c.x : c.y);
            EXPECT_TRUE(dialog.point().isEmpty());
            EXPECT_EQ(xy.count(), 0);
            // OK must not close the dialog as accepted, so the user can correct the entry.
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(prompts.texts,
                QStringList { QStringLiteral("\"%1\" is not a number: no white point is chosen.").arg(unread) });
        }
    }
    // The default locale holds for the whole process, so it is put back for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

TEST(RGBPrimariesEditor, ShowsRemembersAndConvertsPrimaries)
{
    Customization::setInstanceForTests(new OrdvaneCustomization);
    // A fresh run remembers nothing.
    WorkflowSettings::resetForTests();
    // Deleted after the instance in memory was dropped and before a new one is made, so the new
    // one finds no stored choice.
    QFile::remove(PathUtilities::applicationSupportFolder() + QStringLiteral("ZVq5G2WorkflowSettings.ini"));
    WorkflowSettings* settings = WorkflowSettings::instance();
    {
        RGBPrimariesWidget editor;
        QSignalSpy custom(&editor, &RGBPrimariesWidget::sgUseCustomColorSpace);
        editor.show();
        EXPECT_EQ(editor.ui()->cbColorSpaces->currentText(), QStringLiteral("AdobeRGB"));
        EXPECT_EQ(editor.currentColorSpace, 0);
        // The u'v' form of the space's xy primaries: u' = 4x / (-2x + 12y + 3) and v' = 9y / (-2x
        // + 12y + 3). For red at 0.64, 0.33 the divisor is 5.68, giving 2.56 / 5.68 = 0.450704 and
        // 2.97 / 5.68 = 0.522887.
        const double uv[6] = { 0.450704, 0.522887, 0.075676, 0.575676, 0.175439, 0.157895 };
        const BrenloStyleSliderWidget* fields[6] = { editor.ui()->reduBss, editor.ui()->redvBss, editor.ui()->greenuBss,
            editor.ui()->greenvBss, editor.ui()->blueuBss, editor.ui()->bluevBss };
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(fields[i]->data(), uv[i], 1e-6);
        ASSERT_FALSE(custom.isEmpty());
        EXPECT_FALSE(custom.last().at(0).toBool());
        // Above the field's upper limit, so it is held at 0.9.
        editor.ui()->redxBss->setData(0.95f);
        EXPECT_FLOAT_EQ(editor.ui()->redxBss->data(), 0.9f);
        editor.hide();
    }
    // Read after the first editor is gone: opening and closing it must leave the space with
    // identifier 0 remembered.
    EXPECT_EQ(settings->lastRGBPrimary(), 0);
    // 7 is the custom space given in xy, 8 the one in u'v'. The new editor made below has to pick
    // up both the space and its primaries from here.
    settings->setLastRGBPrimary(7);
    settings->setLastRGBPrimaryXY(0.64, 0.33, 0.21, 0.71, 0.15, 0.06);
    RGBPrimariesWidget editor;
    QSignalSpy custom(&editor, &RGBPrimariesWidget::sgUseCustomColorSpace);
    editor.show();
    EXPECT_EQ(editor.currentColorSpace, 7);
    EXPECT_EQ(editor.ui()->customPrimariesStackedWidget->currentWidget(), editor.ui()->xyPage);
    EXPECT_TRUE(editor.ui()->chkUseDefaultsXY->isChecked());
    ASSERT_FALSE(custom.isEmpty());
    EXPECT_TRUE(custom.last().at(0).toBool());
    double u = 0, v = 0;
    ASSERT_TRUE(editor.getBluePrimaryUpVp(u, v));
    // The editor shows the xy page, yet gives the blue primary in u'v': 0.15, 0.06 has the divisor
    // 3.42, and 0.6 / 3.42 = 0.1754.
    EXPECT_NEAR(u, 0.1754, 1e-4);
    RGBPrimaries fromRecord(8);
    // The primaries are handed over as xy although the space is shown in u'v', so the editor has
    // to convert them: red must appear as 0.451.
    fromRecord.setCustomPrimaries(0.64, 0.33, 0.21, 0.71, 0.15, 0.06);
    editor.setPrimaries(fromRecord);
    EXPECT_NEAR(editor.ui()->reduBss->data(), 0.451, 1e-3);
    double x = 0, y = 0;
    ASSERT_TRUE(editor.getGreenPrimary(x, y));
    // The way back from u'v' to xy; the wider tolerance allows for what the two conversions and
    // the fields round away.
    EXPECT_NEAR(x, 0.21, 1e-3);
    editor.selectColorSpace(2);
    // Only a custom space has primaries to hand out; with a standard one selected the function
    // says so by returning false.
    EXPECT_FALSE(editor.getGreenPrimary(x, y));
    Customization::resetForTests();
}

// Three display workflows of each display kind in one start of the program: the first opens on
// the defaults, the second changes the white point and the gamma, and the third, after a workflow
// file's other targets were shown, opens on the second's targets for both, in the options and on
// the page alike.
TEST_F(DisplaySettingsPageTest, ANewWorkflowKeepsTheLastWhitePointAndGammaAlike)
{
    // What a workflow should open on, each value in two forms: as the options store it and as the
    // page words it.
    struct Targets {
        int illuminant;
        const char* whiteText;
        int gammaType;
        double gamma;
        const char* gammaText;
    };
    const Targets defaults { 2, "CIE Illuminant D65", DisplayProfileOptionsInfo::StandardGamma, 2.2,
        "Standard (default)" };
    const Targets chosen { 0, "CIE Illuminant D50", DisplayProfileOptionsInfo::CustomGamma, 1.8, "Custom" };
    for (int workflow : { 1, 3 }) {
        SCOPED_TRACE(workflow);
        QSettings* native = VelquorSettings::instance();
        // The first round leaves D50 and 1.8 stored here, and other tests may leave a white point
        // too. Without the removal the next round would not open on the defaults.
        for (const char* key : { "White Point Index", "DisplayGammaType", "DisplayGammaValue" })
            native->remove(QLatin1String(key));
        WorkflowModel::setCurrentWorkflowType(workflow, 0);
        // Each round starts as a fresh start of the program, with nothing chosen before.
        options->setDefaults(workflow);
        std::unique_ptr<DisplayProfileOptionsView> page = makePage();
        page->show();
        Ui::DisplayProfileOptionsForm* ui = page->ui();
        // Checks the options and the page side by side, so a page that shows something other than
        // what is stored fails even when one of the two is right.
        auto expectTargets = [&](const Targets& t) {
            EXPECT_EQ(options->whitePointType(), int(DisplayProfileOptionsInfo::StandardIlluminant));
            EXPECT_EQ(options->illuminantIndex(), t.illuminant);
            EXPECT_EQ(ui->whitePointComboBox->currentText(), QLatin1String(t.whiteText));
            EXPECT_EQ(options->gammaType, t.gammaType);
            EXPECT_NEAR(options->gamma, t.gamma, 1e-6);
            EXPECT_EQ(ui->gammaComboBox->currentText(), QLatin1String(t.gammaText));
            EXPECT_NEAR(ui->gammaBss->data(), t.gamma, 1e-6);
        };
        // As the main window starts each workflow: it hides the step's page and shows it again.
        auto startWorkflow = [&] {
            // Hidden first so that the later show really is one: showing a visible page would not
            // make it take over the new targets.
            page->hide();
            model->initiateWorkflow(true);
            page->show();
        };
        startWorkflow();
        {
            SCOPED_TRACE("the first workflow");
            expectTargets(defaults);
        }

        startWorkflow();
        const int d50 = ui->whitePointComboBox->findText(QStringLiteral("CIE Illuminant D50"));
        ASSERT_GE(d50, 0);
        // The index and the slot are both needed, as the slot is tied to a user's choice, which
        // setting the index does not imitate.
        ui->whitePointComboBox->setCurrentIndex(d50);
        QMetaObject::invokeMethod(
            page.get(), "on_whitePointComboBox_activated", Q_ARG(QString, QStringLiteral("CIE Illuminant D50")));
        ui->gammaBss->setData(1.8f);
        QMetaObject::invokeMethod(page.get(), "on_gammaBss_dataChanged", Q_ARG(float, 1.8f));
        {
            SCOPED_TRACE("the second workflow, changed");
            expectTargets(chosen);
        }

        // A workflow file's targets shown, as a loaded file shows them: they are the file's, not chosen.
        options->setIlluminantIndex(1);
        // Written straight into the options and not through the page's controls, so these values
        // must not count as the user's last choice.
        options->gammaType = DisplayProfileOptionsInfo::CustomGamma;
        options->gamma = 2.4;
        page->onUpdateView();
        // Confirms that the page really took over the file's gamma; otherwise the return to 1.8
        // below would prove little.
        EXPECT_EQ(ui->gammaComboBox->currentText(), QStringLiteral("Custom"));
        EXPECT_NEAR(ui->gammaBss->data(), 2.4, 1e-6);

        startWorkflow();
        {
            SCOPED_TRACE("the third workflow, after a file was shown");
            // Expects D50 and 1.8 again, not the file's 2.4 and not the defaults.
            expectTargets(chosen);
        }
    }
}

// The note over measured data belongs to the Settings step: a user who goes on before it comes
// (it comes a moment after the step is shown) sees it on no other step.
TEST_F(DisplaySettingsPageTest, TheMeasuredDataNoteComesOnlyWhileTheStepIsShown)
{
    // A second model over the same options and record, used only to start the workflow; the page
    // gets its own from makePage.
    DisplayProfileOptionsModel settings(options, &record);
    DisplayPatchSetModel patchSets(options, &record);
    settings.initiateWorkflow(true);
    patchSets.resetForWorkflowType(true);
    const QString note
        = QStringLiteral("Any changes made to the display settings will result in invalidating the measurements.");
    auto page = makePage();
    // The step shown first, as the program does: its picker chooses the display the run measures.
    page->show();
    page->hide();
    ASSERT_EQ(measureEveryPatch(options, record), DisplayMeasureTestPatchesModel::PreCalStatus_PatchesDone);
    // The note concerns existing readings, so its absence below means something only if there are
    // any.
    ASSERT_TRUE(model->hasDisplayMeasurements());
    page->show();
    page->hide();
    // Calls the timer's slot at once instead of waiting for it, as if the timer ran out after the
    // user had moved on. The assertion fails if no such slot can be called.
    ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "timeout"));
    EXPECT_TRUE(prompts.dialogs.filter(note).isEmpty()) << prompts.dialogs.join(QLatin1Char('/')).toStdString();
    page->show();
    ASSERT_TRUE(model->hasDisplayMeasurements()) << "the step shown again discarded the readings of its display";
    ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "timeout"));
    // Exactly one: the note must come while the step is shown, and the earlier call on the hidden
    // page must have added none.
    EXPECT_EQ(prompts.dialogs.filter(note).size(), 1) << prompts.dialogs.join(QLatin1Char('/')).toStdString();
}

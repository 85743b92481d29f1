// A device link as a new user makes it: the Device Link workflow chosen in the advanced selector,
// a printer profile of this program dropped on the source and on the destination page, the
// settings page's default link type kept, the link named and built on the profile page.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <lcms2.h>
#include <chrono>
#include <future>
#include <memory>

#include "CmykColorValue.h"
#include "CreateProfileThread.h"
#include "Cxf3LinkProfileFile.h"
#include "CxfWrapper.h"
#include "DrawnGlFrame.h"
#include "GamutWindow.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "LinkProfileModel.h"
#include "LinkProfileSettingsView.h"
#include "LinkProfileView.h"
#include "LinkProfileWorkflow.h"
#include "MainFrameFixture.h"
#include "MeasurementModel.h"
#include "PrinterOptionTables.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "SelectProfilesView.h"
#include "TestDisplayModels.h"
#include "WorkFlow.h"
#include "WorkflowButton.h"
#include "WorkflowView.h"
#include "WorkspaceUtilities.h"

namespace {

// A CMYK printer chart as the virtual printer prints it; darker lowers every patch's lightness.
TestChartInfo printedChart(double darker)
{
    // Builds 100 patches that cover each combination of five cyan steps, five magenta steps,
    // yellow on or off and black at 0 or 60 percent once. The index is read like a mixed-radix
    // number: i = 67 gives c = 2/4, m = 3/4, y = 0 and k = 0.6, so the target colour is 50, 75, 0,
    // 60.
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < 100; ++i) {
        const double c = (i % 5) / 4.0, m = (i / 5 % 5) / 4.0, y = (i / 25 % 2) * 1.0, k = (i / 50 % 2) * 0.6;
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 100 * c, 100 * m, 100 * y, 100 * k }));
        // Each ink scales the paper's lightness down by its own factor. Patch 67 with darker at 0
        // gives 95 * 0.725 * 0.625 * 1 * 0.52, about 22.4; bare paper gives 95, or 89 with darker
        // at 6. The full mix still keeps about a tenth of the paper's value, so lightness stays
        // above zero.
        const double light = (95.0 - darker) * (1 - 0.55 * c) * (1 - 0.5 * m) * (1 - 0.1 * y) * (1 - 0.8 * k);
        patch.addMeasuredColor(eIlluminationM2,
            new ZVCT::LabColorValue(QVector<double> { light, 70 * m - 35 * c, 80 * y - 40 * c - 10 * m },
                kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    chart.setPatches(patches, QStringLiteral("All"));
    // The selected condition must be the one the measured colours were added under, M2 above.
    chart.setSelectedMeasurementCondition(eIlluminationM2);
    return chart;
}

// Builds a CMYK profile file from the synthetic chart, with a temporary measurement model put in
// place of the one the workflow pages share. The chart must outlive the model, which is given its
// address.
void makePrinterProfile(const QString& output, double darker)
{
    TestChartInfo chart = printedChart(darker);
    MeasurementModel model(nullptr, &chart);
    MeasurementModel* before = WorkflowPages::instance().measurementModel;
    WorkflowPages::instance().measurementModel = &model;
    ProfileSettingsInfo settings;
    settings.setColorSpace(TestChartColorSpaceCMYK);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    KLStatus status = -1;
    std::unique_ptr<Cxf3LinkProfileFile> file(Cxf3LinkProfileFile::create(output, 3));
    // A failed build is recorded without leaving the function, so the shared pointer below is
    // still put back.
    EXPECT_TRUE(file->saveProfile(chart, settings, lighting, nullptr, status));
    // The local model dies on return; left in place, the shared pointer would dangle for the pages
    // opened later.
    WorkflowPages::instance().measurementModel = before;
}

// Takes the place of the prompt service while it lives, so a message is noted in texts and
// answered at once rather than waiting for a user. The destructor installs null, not an earlier
// instance, so two of these must not overlap.
class RecordingPrompts : public PromptService {
public:
    RecordingPrompts() { PromptService::setInstance(this); }
    ~RecordingPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        // The answer is Ok whatever buttons the caller offered.
        return QMessageBox::Ok;
    }
    QStringList texts;
};

// The window as the user sees it: a grab leaves OpenGL views out, so each visible gamut view's
// frame buffer is painted over its place.
QImage windowPicture(QWidget& window)
{
    QImage picture = window.grab().toImage();
    QPainter painter(&picture);
    for (GamutWindow* gamut : window.findChildren<GamutWindow*>()) {
        // Without a context there is no frame to read: the view stays as the grab has it.
        if (!gamut->isVisible() || !gamut->context() || !gamut->context()->isValid())
            continue;
        // Just the part not clipped or covered is copied, so a view that reaches beyond its
        // visible area does not paint over its neighbours.
        const QRect shown = gamut->visibleRegion().boundingRect();
        QImage frame;
        const ::testing::AssertionResult drawn = drawngl::readDrawnFrame(*gamut, frame);
        EXPECT_TRUE(drawn) << gamut->objectName().toStdString();
        // The expectation above only records the failure; without this skip an unread frame would
        // still be painted.
        if (!drawn)
            continue;
        // The same rectangle is used twice: in the view's own coordinates to cut the frame, and
        // shifted into the window's coordinates to place it.
        painter.drawImage(QRect(gamut->mapTo(&window, shown.topLeft()), shown.size()), frame, shown);
    }
    return picture;
}

// The window's picture under the artifacts folder; it must not be one flat colour.
void savePicture(QWidget& window, const char* name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    const QImage picture = windowPicture(window);
    // A fatal failure here leaves this helper only; the calling test goes on.
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/") + QLatin1String(name))) << name;
    // The corner pixel is the reference. Every third pixel in both directions is compared with it
    // until one differs, so detail that falls between the sampled pixels can be missed.
    const QRgb first = picture.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < picture.height() && !varied; y += 3)
        for (int x = 0; x < picture.width() && !varied; x += 3)
            varied = picture.pixel(x, y) != first;
    EXPECT_TRUE(varied) << name << " is one flat colour";
}

// Holds the link build, on its thread, until open() (or the end of the test), then builds.
class BuildGate {
public:
    // Keeps the current build function and installs one that waits for the gate before it calls
    // the kept one with the same arguments. The gate must exist before the build is started.
    BuildGate()
        : m_build(LinkProfileWorkflow::files().buildLink)
    {
        // A shared future can be copied into the lambda and waited on by several builds; a plain
        // future is move-only. Once the gate is open, later builds pass without waiting.
        std::shared_future<void> opened = m_opened.get_future().share();
        auto build = m_build;
        LinkProfileWorkflow::files().buildLink = [build, opened](LinkProfileWorkflow& inputs, const QString& output,
                                                     int sourceMode, int destinationMode, KLStatus& status,
                                                     ZVProgressControlRef progress) {
            // The result of the wait is ignored: after one minute the build runs even if nobody
            // opened the gate, so its thread cannot hang for ever.
            opened.wait_for(std::chrono::minutes(1));
            return build(inputs, output, sourceMode, destinationMode, status, progress);
        };
    }
    ~BuildGate()
    {
        // Opened before the original function is put back, so a build still held is released even
        // when a failed assertion ends the test early.
        open();
        LinkProfileWorkflow::files().buildLink = m_build;
    }
    void open()
    {
        // Setting a promise twice throws, and open() is called both by the test and by the
        // destructor; the flag makes the second call do nothing.
        if (!m_isOpen)
            m_opened.set_value();
        m_isOpen = true;
    }

private:
    decltype(LinkProfileWorkflow::files().buildLink) m_build;
    std::promise<void> m_opened;
    bool m_isOpen = false;
};

// How many pixels of the picture's rectangle have exactly the colour.
int pixelsOf(const QImage& picture, const QRect& area, QRgb colour)
{
    // QRect's bottom and right are the last row and column inside it, hence <= in both loops: a 40
    // by 40 area at 0, 0 runs from 0 to 39 and counts at most 1600. The area must lie within the
    // picture.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += picture.pixel(x, y) == colour ? 1 : 0;
    return count;
}

// Gives the tag's English text, or an empty string when the tag is absent or cannot be read.
std::string tagText(cmsHPROFILE profile, cmsTagSignature tag)
{
    // Zero-filled, so the text is already terminated when nothing is written to it. Longer text is
    // cut to fit the buffer.
    char text[256] = {};
    // The profile owns what cmsReadTag returns, so it is not freed here.
    const auto* mlu = static_cast<cmsMLU*>(cmsReadTag(profile, tag));
    if (mlu)
        cmsMLUgetASCII(mlu, "en", "US", text, sizeof text);
    return text;
}

} // namespace

// One window is carried through the whole run, so each stage needs the state the earlier ones
// left: first the choice and build of a link, then its file read back, then the link dropped on
// its page, and last a second link started after Home.
TEST_F(MainFrameTest, ADeviceLinkAsANewUserMakesIt)
{
    installProfileBuild();
    // The calibration dialog is replaced by a step that accepts at once and leaves its two output
    // numbers untouched.
    CxfWrapper::setCalibrationDialogStep([](const CxfWrapper::CalibrationDialogRequest&, int&, int&) { return true; });
    RecordingPrompts prompts;
    QTemporaryDir inputs;
    ASSERT_TRUE(inputs.isValid());
    // The result labels and the refusal message are later compared with these names.
    const QString sourcePath = inputs.filePath(QStringLiteral("Press CMYK.icc"));
    const QString destinationPath = inputs.filePath(QStringLiteral("Proofer CMYK.icc"));
    makePrinterProfile(sourcePath, 0.0);
    // The 6 makes the destination's paper 89 instead of 95, so the two profiles hold different
    // data.
    makePrinterProfile(destinationPath, 6.0);
    QTemporaryDir hotFolder;
    ASSERT_TRUE(hotFolder.isValid());

    // The factory is declared before the window and so destroyed after it: the window uses the
    // factory's records until its own end.
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    window.resize(1400, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The fixture's display is another maker's: the display check would stop every start.
    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    auto* start = window.findChild<QAbstractButton*>(QStringLiteral("btnLinkProfiling"));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->isEnabled());
    // What an earlier device link left on the step bar goes when a new one starts.
    WorkflowView* bar = window.ui._workflowFrame;
    // Both buttons are given stale text and a green mark first; otherwise the checks after the
    // click would pass on buttons that were never touched.
    for (WorkflowButton* side : { bar->getSourceProfileButton(), bar->getDestinationProfileButton() }) {
        side->onUpdateMetaInfo(QStringLiteral("RGB"));
        side->setIsGreen(true);
    }
    start->click();
    for (WorkflowButton* side : { bar->getSourceProfileButton(), bar->getDestinationProfileButton() }) {
        EXPECT_TRUE(side->metaInfo().isEmpty()) << side->objectName().toStdString();
        EXPECT_FALSE(side->isGreen()) << side->objectName().toStdString();
    }
    LinkProfileWorkflow* workflow = WorkFlow::getLinkProfileWorkflow();
    ASSERT_NE(workflow, nullptr);
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 20);

    // Page 0 is the source and page 1 the destination, the same indexes that profilePath() takes
    // below.
    auto* source = qobject_cast<SelectProfilesView*>(window.selectProfilesView(0));
    auto* destination = qobject_cast<SelectProfilesView*>(window.selectProfilesView(1));
    ASSERT_TRUE(source && destination);
    // The source page can signal for either side, so both are recorded: a drop on the source must
    // leave the destination's list empty.
    QStringList sourceMeta, destinationMeta;
    QList<QPair<int, bool>> green;
    QObject::connect(source, &SelectProfilesView::sgUpdateMetaInfoSource, [&](const QString& t) { sourceMeta << t; });
    QObject::connect(
        source, &SelectProfilesView::sgUpdateMetaInfoDestination, [&](const QString& t) { destinationMeta << t; });
    QObject::connect(source, &SelectProfilesView::sgWorkflowStepSetGreen, [&](eWorkflowStep step, bool on) {
        green.append({ int(step), on });
    });

    // The steps are visited in falling order: 45 takes the source, 44 the destination, 43 holds
    // the settings and 42 builds the link.
    window.onWorkflowButtonPressed(eWorkflowStep(45));
    // Anything signalled while the page opened is dropped here, so the checks below see the
    // profile drop alone.
    sourceMeta.clear();
    destinationMeta.clear();
    green.clear();
    ASSERT_TRUE(source->onProfileDropped(sourcePath));
    EXPECT_TRUE(destinationMeta.isEmpty());
    ASSERT_FALSE(sourceMeta.isEmpty());
    EXPECT_EQ(sourceMeta.last(), QStringLiteral("CMYK"));
    ASSERT_FALSE(green.isEmpty());
    EXPECT_EQ(green.last(), qMakePair(45, true));
    // Lets the event loop run, so pending repaints are done before the picture is taken.
    QTest::qWait(50);
    savePicture(window, "link-select-profiles.png");
    // The gamut view's page look, the source named in its legend.
    auto* gamut = source->findChild<GamutWindow*>(QStringLiteral("gamutWidget"));
    ASSERT_NE(gamut, nullptr);
    EXPECT_TRUE(gamut->showLegend);
    const QImage picture = windowPicture(window);
    // Maps the view's visible part into the window's coordinates, as windowPicture() does when it
    // pastes the frame, so the counts look at the view and nothing around it.
    const QRect shown = gamut->visibleRegion().boundingRect();
    const QRect area(gamut->mapTo(&window, shown.topLeft()), shown.size());
    // More than a quarter of the view must be exactly this grey: of 600 by 400 pixels, over 60000.
    EXPECT_GT(pixelsOf(picture, area, qRgb(128, 128, 128)), area.width() * area.height() / 4) << "the grey ground";
    // At least 100 of the corner's 1600 pixels must match exactly; blended edge pixels do not
    // count.
    EXPECT_GE(pixelsOf(picture, QRect(area.topLeft(), QSize(40, 40)), qRgb(49, 130, 189)), 100)
        << "the source's swatch";

    window.onWorkflowButtonPressed(eWorkflowStep(44));
    ASSERT_TRUE(destination->onProfileDropped(destinationPath));
    // Read after the second drop, to show that the destination did not overwrite the source.
    EXPECT_EQ(workflow->profilePath(0), sourcePath);
    EXPECT_EQ(workflow->profilePath(1), destinationPath);

    window.onWorkflowButtonPressed(eWorkflowStep(43));
    auto* settings = window.findChild<LinkProfileSettingsView*>();
    ASSERT_NE(settings, nullptr);
    auto* linkType = settings->findChild<QComboBox*>(QStringLiteral("cbLinkType"));
    ASSERT_NE(linkType, nullptr);
    // Nothing is picked in the box, so its text and the workflow's record must agree on the
    // default from the start.
    EXPECT_EQ(linkType->currentText(), QStringLiteral("Color, Use Destination Black Generation (default)"));
    EXPECT_EQ(workflow->linkProfileInfo().linkBlackGenerationType, 1);
    QTest::qWait(50);
    savePicture(window, "link-settings.png");

    window.onWorkflowButtonPressed(eWorkflowStep(42));
    auto* page = window.findChild<LinkProfileView*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->linkModel(), workflow->profileModel()) << "the page builds with the workflow's own model";
    // Two places are set for the finished file, the user's profile folder and a hot folder; both
    // are looked into after the build.
    page->linkModel()->setSaveToUserFolder(true);
    page->linkModel()->addHotFolder(hotFolder.path());
    auto* name = page->findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("Press to Proof"));
    // setText() clears the modified flag and does not emit editingFinished, so both are supplied
    // by hand to stand for a user's typing.
    name->setModified(true);
    QMetaObject::invokeMethod(name, "editingFinished");
    auto* create = page->findChild<QPushButton*>(QStringLiteral("createProfileButton"));
    ASSERT_NE(create, nullptr);
    // A click on a disabled button does nothing, and the waits below would then fail only after
    // their full time.
    ASSERT_TRUE(create->isEnabled());
    // This list also tells that the build has ended: the wait below stops at its first entry,
    // whether true or false, and the last entry then tells success from failure.
    QList<QPair<int, bool>> pageGreen;
    QObject::connect(page, &LinkProfileView::sgWorkflowStepSetGreen, [&](eWorkflowStep step, bool on) {
        pageGreen.append({ int(step), on });
    });
    // The build waits until its progress has reached the step button, so the once-a-second poll
    // is seen however fast the engine is.
    BuildGate gate;
    create->click();
    // The gate still holds the build, so it cannot have finished before this check.
    EXPECT_TRUE(page->isProgressTimerRunning()) << "the progress is polled while the build runs";
    auto* linkButton = bar->getDeviceLinkProfileButton();
    ASSERT_NE(linkButton, nullptr);
    // A value of -1 means no progress is shown. The 30 seconds are shorter than the gate's one
    // minute, so the held build does not start by itself during this wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return linkButton->progressValue() >= 0; }, 30000))
        << "the build's progress never reached the step button";
    // Only the %1 is replaced and the last percent sign stays, so a progress of 7 reads 7%.
    EXPECT_EQ(linkButton->metaInfo(), QStringLiteral("%1%").arg(linkButton->progressValue()));
    savePicture(*linkButton, "link-build-progress.png");
    gate.open();
    auto* results = page->findChild<QStackedWidget*>(QStringLiteral("profileViewStackedWidget"));
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pageGreen.isEmpty(); }, 120000)) << "the build never ended";
    EXPECT_EQ(pageGreen.last(), qMakePair(42, true)) << prompts.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(results->currentWidget()->objectName(), QStringLiteral("linkResultsPage"));
    EXPECT_FALSE(page->isProgressTimerRunning());
    EXPECT_EQ(linkButton->progressValue(), -1) << "the step button's progress ends with the build";
    // Finds a label by its object name each time it is called, so it gives the text as it is then;
    // the last part of the test uses it again.
    auto text = [page](const char* label) { return page->findChild<QLabel*>(QLatin1String(label))->text(); };
    // The labels show file names without folders, and the typed link name with .icc added.
    EXPECT_EQ(text("lblSourceProfile").toStdString(), "Source Profile: Press CMYK.icc");
    EXPECT_EQ(text("lblDestinationProfile").toStdString(), "Destination Profile: Proofer CMYK.icc");
    EXPECT_EQ(text("lblDeviceLinkProfile").toStdString(), "Device Link Profile: Press to Proof.icc");
    QTest::qWait(50);
    savePicture(window, "link-profile-results.png");

    const QString built
        = QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath(QStringLiteral("Press to Proof.icc"));
    ASSERT_TRUE(QFileInfo(built).isFile()) << built.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(hotFolder.path()).filePath(QStringLiteral("Press to Proof.icc"))).isFile());
    // lcms takes the path as bytes, so the name is encoded as the file system expects. The
    // temporary byte array lives until the call returns.
    cmsHPROFILE link = cmsOpenProfileFromFile(QFile::encodeName(built).constData(), "r");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(cmsGetDeviceClass(link), cmsSigLinkClass);
    // A device link goes straight from one device to another, so the header's connection space
    // field holds the output device's space: CMYK on both sides here.
    EXPECT_EQ(cmsGetColorSpace(link), cmsSigCmykData);
    EXPECT_EQ(cmsGetPCS(link), cmsSigCmykData);
    EXPECT_TRUE(cmsIsTag(link, cmsSigProfileSequenceDescTag));
    EXPECT_FALSE(tagText(link, cmsSigProfileDescriptionTag).empty());
    // The dictionary belongs to the open profile. The names are copied into keys before the
    // profile is closed, and meta must not be used after that.
    const auto* meta = static_cast<cmsHANDLE>(cmsReadTag(link, cmsSigMetaTag));
    ASSERT_NE(meta, nullptr);
    QStringList keys;
    for (const cmsDICTentry* e = cmsDictGetEntryList(const_cast<cmsHANDLE>(meta)); e; e = cmsDictNextEntry(e))
        keys << QString::fromWCharArray(e->Name);
    EXPECT_TRUE(keys.contains(QStringLiteral("DeviceLinkSourceProfileName")));
    EXPECT_TRUE(keys.contains(QStringLiteral("DeviceLinkDestinationProfileName")));
    // A lower bound: further entries do not fail the test.
    EXPECT_GE(keys.size(), 43);
    cmsCloseProfile(link);

    // The link dropped back on its page gives its inputs and the parameters it was made with.
    QStringList dropped;
    // Both drop signals append to one list, so the order is tested as well: source first, then
    // destination.
    QList<LinkProfileInfo> records;
    QObject::connect(page, &LinkProfileView::sgSourceProfileDropped, [&](const QString& p) { dropped << p; });
    QObject::connect(page, &LinkProfileView::sgDestinationProfileDropped, [&](const QString& p) { dropped << p; });
    QObject::connect(page, &LinkProfileView::sgDeviceLinkProfileSettingsDropped,
        [&](const LinkProfileInfo& info) { records << info; });
    // With its destination gone the link is refused whole: the source chosen since stays.
    ASSERT_TRUE(source->onProfileDropped(destinationPath));
    // The file is moved aside, not deleted, because the second drop needs it back under its old
    // path.
    const QString aside = destinationPath + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(destinationPath, aside));
    EXPECT_FALSE(page->onProfileDropped(built));
    ASSERT_TRUE(QFile::rename(aside, destinationPath));
    EXPECT_TRUE(dropped.isEmpty()) << dropped.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(records.isEmpty());
    // The source page was just given the destination's file, which is not the link's own source,
    // so a half-applied drop would show here.
    EXPECT_EQ(workflow->profilePath(0).toStdString(), destinationPath.toStdString());
    EXPECT_EQ(prompts.texts, QStringList { QStringLiteral("Cannot load destination profile:\n") + destinationPath });
    // Cleared so that the check after the successful drop counts new messages only.
    prompts.texts.clear();
    ASSERT_TRUE(page->onProfileDropped(built));
    EXPECT_EQ(dropped, (QStringList { sourcePath, destinationPath }));
    // Fatal, because first() below needs a record in the list.
    ASSERT_EQ(records.size(), 1);
    QMap<QString, QString> madeWith, restored;
    // The workflow's settings have not been changed since the build, so they stand for what went
    // into the link. Whole maps are compared, so a missing or extra key fails as well as a wrong
    // value.
    workflow->linkSettingsToMap(madeWith);
    records.first().toLinkSettingsMap(restored);
    EXPECT_EQ(restored, madeWith);
    EXPECT_EQ(records.first().sourceProfile, sourcePath);
    EXPECT_EQ(records.first().destinationProfile, destinationPath);
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(QLatin1Char('\n')).toStdString();

    // Built again under another name, the results are shown; then Home and a new device link in the
    // same start: its page shows nothing of the earlier link and offers none of it to install.
    name->setText(QStringLiteral("Press to Proof again"));
    name->setModified(true);
    QMetaObject::invokeMethod(name, "editingFinished");
    ASSERT_TRUE(create->isEnabled());
    // The first build's entry is still in the list; without the clear the wait below would return
    // at once.
    pageGreen.clear();
    create->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pageGreen.isEmpty(); }, 120000)) << "the build never ended";
    ASSERT_EQ(pageGreen.last(), qMakePair(42, true)) << prompts.texts.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(results->currentWidget()->objectName(), QStringLiteral("linkResultsPage"));
    // Shows the button enabled beforehand, so that finding it disabled in the new link means
    // something.
    ASSERT_TRUE(page->installButton()->isEnabled());
    window.onHomeButtonClicked();
    start->click();
    // Asked for again after the new start; the pointer taken for the first link is not used from
    // here on.
    LinkProfileWorkflow* second = WorkFlow::getLinkProfileWorkflow();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->profilePath(0).isEmpty() && second->profilePath(1).isEmpty());
    window.onWorkflowButtonPressed(eWorkflowStep(42));
    ASSERT_TRUE(page->isVisible());
    // The window keeps the same page object, which must now point at the second workflow's model.
    EXPECT_EQ(page->linkModel(), second->profileModel());
    EXPECT_EQ(results->currentWidget()->objectName().toStdString(), "profileNotGenPage")
        << "the earlier link's results are shown: " << text("lblDeviceLinkProfile").toStdString();
    EXPECT_FALSE(page->installButton()->isEnabled());
    // What the step waits for is the link's own: its two profiles, not measurements.
    auto* hint = page->findChild<QLabel*>(QStringLiteral("label_5"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text().toStdString(), "The profiles are not chosen: choose a source and a destination profile first.");
    window.onWorkflowButtonPressed(eWorkflowStep(45));
    ASSERT_TRUE(source->onProfileDropped(sourcePath));
    window.onWorkflowButtonPressed(eWorkflowStep(42));
    // With the source chosen, the hint must name the destination alone, so it follows each choice
    // and is not a fixed text.
    EXPECT_EQ(hint->text().toStdString(), "The destination profile is not chosen: choose it first.");
}

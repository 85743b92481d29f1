// The printer "ICC Profile" page offscreen on the real profile-build thread: a build of the
// measured 1,617-patch chart equal to a direct engine call, its progress and end, the cancel,
// the optimisation check, the hot folders and the success test of the engine-built kinds.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <chrono>
#include <functional>

#include "ColorValue.h"
#include "EditProfileList.h"
#include "FileChoiceService.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PrinterIccProfileModel.h"
#include "PrinterIccProfileView.h"
#include "PrinterProfileFixture.h"
#include "ReadableText.h"
#include "StringsFactory.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// Hands out the folders a test names for the directory dialog.
class ScriptedFolders : public FileChoiceService {
public:
    // Answers from the front of the opened list, one path a call, and gives an empty string once
    // the list is used up, which is also what a cancelled file dialog returns. The parent, caption
    // and folder passed in are ignored.
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return opened.isEmpty() ? QString() : opened.takeFirst();
    }
    // Notes the caption before it answers, so a dialog opened with no answer left still shows up
    // in captions.
    QString existingDirectory(QWidget*, const QString& caption, const QString&) override
    {
        captions << caption;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    // Used up from the front: with a read-only and a writable folder queued, the first dialog gets
    // the read-only one and the second the writable one.
    QStringList answers;
    QStringList captions;
    // The files the open dialog hands out, in turn.
    QStringList opened;
};

// 1,000 device values over the whole cube.
std::vector<std::array<double, 4>> deviceValues()
{
    // The count is 10 x 10 x 10. Cyan, magenta and yellow step from 0 to 100 in ninths, and black
    // cycles through 0, 25, 50, 75 and 100 by the sum of the three indices: c = 3, m = 4, y = 5
    // gives 12 % 5 = 2, so 50.
    std::vector<std::array<double, 4>> out;
    for (int c = 0; c < 10; ++c)
        for (int m = 0; m < 10; ++m)
            for (int y = 0; y < 10; ++y)
                out.push_back({ c * 100.0 / 9, m * 100.0 / 9, y * 100.0 / 9, ((c + m + y) % 5) * 25.0 });
    return out;
}

// Entry i of both lists belongs to device value i handed to convert. Both stay empty when the
// profile cannot be opened, so a caller checks the sizes before it indexes them.
struct Conversions {
    std::vector<cmsCIELab> lab;
    std::vector<std::array<double, 4>> cmyk;
};

// Through A2B1 and B2A1 (relative colorimetric) of the profile.
Conversions convert(const QString& profile, const std::vector<std::array<double, 4>>& devices)
{
    Conversions out;
    cmsHPROFILE icc = cmsOpenProfileFromFile(profile.toUtf8().constData(), "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // The empty result is the only sign of a profile that does not open; the size checks in the
    // test turn it into a failure.
    if (!icc || !lab)
        return out;
    // Without these flags lcms may replace the profile's tables by a precalculated shortcut and
    // reuse the last pixel's result. The comparison is about the tables themselves, so each value
    // goes through them.
    const cmsUInt32Number flags = cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE;
    cmsHTRANSFORM forward
        = cmsCreateTransform(icc, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, flags);
    // The way back starts from the Lab value the way forward gave, not from a fixed Lab grid. The
    // ink it returns need not equal the device value put in; it only has a meaning beside the same
    // round trip through another profile.
    cmsHTRANSFORM back = cmsCreateTransform(lab, TYPE_Lab_DBL, icc, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, flags);
    for (const auto& d : devices) {
        cmsCIELab l;
        cmsDoTransform(forward, d.data(), &l, 1);
        std::array<double, 4> c {};
        cmsDoTransform(back, &l, c.data(), 1);
        out.lab.push_back(l);
        out.cmyk.push_back(c);
    }
    cmsDeleteTransform(forward);
    cmsDeleteTransform(back);
    cmsCloseProfile(lab);
    cmsCloseProfile(icc);
    return out;
}

// Returns what the tool printed, errors included because the channels are merged, so a failed
// check can show them. The text is empty when the tool does not start or runs longer than 60
// seconds.
QString iccdump(const QString& profile)
{
    QProcess dump;
    dump.setProcessChannelMode(QProcess::MergedChannels);
    dump.start(QStringLiteral("iccdump"), { QStringLiteral("-v1"), profile });
    if (!dump.waitForFinished(60000))
        return QString();
    return QString::fromLatin1(dump.readAll());
}

// Adds to the profile fixture what the page needs: scripted file dialogs, an existing user profile
// folder, loaded texts and a hot folder list holding nothing but "None".
class PrinterProfilePageTest : public PrinterProfileTest {
protected:
    void SetUp() override
    {
        PrinterProfileTest::SetUp();
        // The service keeps a pointer to a member of this fixture, so TearDown has to take it back
        // before the fixture is destroyed.
        FileChoiceService::setInstance(&folders);
        QDir().mkpath(WorkspaceUtilities::getUserProfilesFolder());
        // The program's texts, as start-up makes them; the settings outlive a test: every test
        // starts without hot folders.
        StringsFactory::getInstance()->initStrings();
        const QString none = StringsFactory::getInstance()->noneText;
        // "None" is an entry of the list like any other, which is why the hot folder test counts
        // one folder when none has been added.
        WorkflowSettings::instance()->setHotFolders({ none });
        WorkflowSettings::instance()->setLastHotFolderSelected(none);
    }
    void TearDown() override
    {
        // Taken back before the base class tears down, the reverse of the order in SetUp.
        FileChoiceService::setInstance(nullptr);
        PrinterProfileTest::TearDown();
    }

    // Waits for the build's end, polling the progress as the page's timer does.
    bool waitForFinish(QSignalSpy& finished, PrinterIccProfileView& page, int seconds = 300)
    {
        // A steady clock, so a change of the system time neither cuts the wait short nor stretches
        // it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (finished.isEmpty() && std::chrono::steady_clock::now() < until) {
            // Called by hand on every turn, so progress is read far more often than the page's own
            // timer would and a short build still yields some texts.
            page.onTimeout();
            // Signals queued from the build thread reach this thread only while events are
            // processed; a plain sleep here would wait for the whole limit.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        // False means the time ran out. The spy has to exist before the build starts, or an early
        // end would be missed and the loop would run to its limit.
        return !finished.isEmpty();
    }

    // Reached by the page through the service instance; a test fills its lists before it triggers
    // the dialog.
    ScriptedFolders folders;
};

} // namespace

// Builds through the page first and checks what the page shows, then builds directly and compares
// the two files, and last changes the chart in five ways to see the finished profile dropped each
// time. The later parts lean on the state the first build left.
TEST_F(PrinterProfilePageTest, TheBuildOfThePageEqualsADirectEngineBuild)
{
    // Zero takes the whole chart, as the next check confirms; other tests pass a smaller number of
    // patches to build faster.
    measureCmykChart(chart, 0);
    ASSERT_EQ(chart.patches().size(), 1617);
    chart.setTitleString(QStringLiteral("Chart"));
    // The tag listing reads version 2 profiles.
    settings.setIccVersion(2);
    PrinterIccProfileModel model(&chart, &settings, &lighting, &obc, nullptr);
    // With the system level off and the user level on, the file can only be expected in the user
    // folder, and its path below follows from the name alone.
    model.setSaveToSystemFolder(false);
    model.setSaveToUserFolder(true);
    model.setProfileName(QStringLiteral("name"));
    PrinterIccProfileView page(&model);
    page.resize(1100, 760);
    page.onUpdateView();
    model.updateReadyToMakeProfile();
    auto* create = page.findChild<QPushButton*>(QStringLiteral("createProfileButton"));
    auto* name = page.findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit"));
    auto* pages = page.findChild<QStackedWidget*>(QStringLiteral("profileViewStackedWidget"));
    // findChild gives null when name or type does not match, so the pointers are checked before
    // the first one is used.
    ASSERT_TRUE(create && name && pages);
    ASSERT_TRUE(create->isEnabled());

    // Collects each text in the order it is sent, the empty one that clears the display too.
    // Connected before the click, so the first percentages are not lost.
    QStringList progress;
    QObject::connect(&page, &IccProfileView::sgUpdateMetaInfo, [&](const QString& text) { progress << text; });
    // The arguments of the signal are read by position below: 0 is whether the build succeeded, 1
    // the message and 2 the status number.
    QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
    // Keeps the step with the tick's state, so a tick on a wrong step or an additional signal
    // fails the comparison and not just a missing one.
    QList<QPair<int, bool>> green;
    QObject::connect(&page, &PrinterIccProfileView::sgWorkflowStepSetGreen, [&](eWorkflowStep step, bool on) {
        green.append({ int(step), on });
    });
    QSignalSpy rebuilt(&page, &PrinterIccProfileView::sgRebuildAssetView);
    create->click();
    // The click has returned while the build goes on in its own thread, so the timer must already
    // be running here.
    EXPECT_TRUE(page.isProgressTimerRunning());
    ASSERT_TRUE(waitForFinish(finished, page)) << logged().toStdString();
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << finished.at(0).at(1).toString().toStdString();
    EXPECT_EQ(finished.at(0).at(2).toInt(), 0);
    EXPECT_FALSE(page.isProgressTimerRunning());

    // Progress as "n%", never falling, at most 100; the end resets it to nothing.
    int last = -1;
    // Anchored at both ends: "42%" matches, while "42 %" or "Step 42%" does not.
    const QRegularExpression percent(QStringLiteral("^(\\d+)%$"));
    for (const QString& text : progress) {
        // An empty text clears the display and carries no number, so it takes no part in the
        // rising order.
        if (text.isEmpty())
            continue;
        const QRegularExpressionMatch match = percent.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        const int value = match.captured(1).toInt();
        // Equal values are allowed, since polling faster than the engine advances repeats them:
        // 12, 12, 40 passes and 40, 39 fails. The start at -1 lets a first 0% through.
        EXPECT_GE(value, last);
        EXPECT_LE(value, 100);
        last = value;
    }
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(progress.last().isEmpty());

    // The model was given "name" without an extension; the page shows the file name actually used.
    EXPECT_EQ(name->text(), QStringLiteral("name.icc"));
    EXPECT_EQ(chart.titleString(), QStringLiteral("Chart")) << "the chart is not renamed after its profile";
    ASSERT_EQ(rebuilt.count(), 1);
    // One entry in all: the step was ticked once and never unticked on the way.
    EXPECT_EQ(green, (QList<QPair<int, bool>> { { 14, true } }));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("optionsPage"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("\n").toStdString();

    const QString built = QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath(QStringLiteral("name.icc"));
    EXPECT_EQ(model.getCurrentProfilePath(), built);
    ASSERT_TRUE(QFileInfo::exists(built));
    cmsHPROFILE icc = cmsOpenProfileFromFile(built.toUtf8().constData(), "r");
    ASSERT_TRUE(icc);
    EXPECT_EQ(cmsGetDeviceClass(icc), cmsSigOutputClass);
    EXPECT_EQ(cmsGetColorSpace(icc), cmsSigCmykData);
    cmsCloseProfile(icc);
    const QString tags = iccdump(built);
    // The names are searched with the quotes the listing puts around a tag signature. Each missing
    // tag is reported by itself, with the start of the listing beside it.
    for (const char* tag : { "'A2B0'", "'A2B1'", "'A2B2'", "'B2A0'", "'B2A1'", "'B2A2'", "'wtpt'" })
        EXPECT_TRUE(tags.contains(QLatin1String(tag))) << tag << "\n" << tags.left(2000).toStdString();
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/printer-profile-page-done.png"));

    // The same patches and settings straight to the engine give the same profile.
    const QString direct = path(QStringLiteral("direct.icc"));
    KLStatus status = -1;
    // This call builds in the test's own thread with the very chart, settings and lighting objects
    // the page used. Nothing may change them between the two builds, or the comparison would
    // measure that change.
    ASSERT_TRUE(
        KaleonSDKWrapper::instance()->createPrinterProfile(direct, settings, lighting, chart, chart.patches(), status));
    const std::vector<std::array<double, 4>> devices = deviceValues();
    const Conversions fromPage = convert(built, devices);
    const Conversions fromEngine = convert(direct, devices);
    // An unreadable profile gives empty lists; stopping here keeps the loop below from indexing
    // past their end.
    ASSERT_EQ(fromPage.lab.size(), devices.size());
    ASSERT_EQ(fromEngine.lab.size(), devices.size());
    double worstDeltaE = 0;
    double worstInk = 0;
    for (size_t i = 0; i < devices.size(); ++i) {
        // The single worst of the 1,000 values counts, not an average, so one deviating table
        // entry is enough to fail. The inks below are judged alike, over all four channels.
        worstDeltaE = std::max(worstDeltaE, cmsCIE2000DeltaE(&fromPage.lab[i], &fromEngine.lab[i], 1, 1, 1));
        for (int c = 0; c < 4; ++c)
            worstInk = std::max(worstInk, std::abs(fromPage.cmyk[i][size_t(c)] - fromEngine.cmyk[i][size_t(c)]));
    }
    EXPECT_LT(worstDeltaE, 0.001);
    EXPECT_LT(worstInk, 0.001);

    // The chart's data changed (measured anew, cleared): the built profile no longer stands for it,
    // so its gamut, Compare and the step's tick go until the next build; a new workflow alike.
    // Between the cases the profile is loaded again: shown for the chart as it then is.
    auto* compare = page.findChild<QPushButton*>(QStringLiteral("compareProfileButton"));
    ASSERT_NE(compare, nullptr);
    // The state before the changes: without it, Compare being off later could also mean it had
    // never been on.
    EXPECT_TRUE(compare->isEnabled());
    EXPECT_FALSE(page.gamutDescriptions().isEmpty());
    // The same data looked at again, with Lab worked out beside the spectra, are no new data.
    for (ZVCT::Patch& patch : chart.patches())
        for (ZVCT::MeasuredColorValue* measured : patch.measuredColors()) {
            // The result is thrown away; the conversion is run for what it may add to the measured
            // value itself, which the check for changed data must not take for a new reading.
            ZVCT::LabColorValue lab;
            measured->convertToDefaultLab(lab);
        }
    model.onDataMaybeChanged();
    EXPECT_FALSE(model.getCurrentProfilePath().isEmpty()) << "the profile went with the same data";
    EXPECT_TRUE(compare->isEnabled());
    // The rows run in order on the same chart and the same page, so the last one removes a patch
    // from a chart that already holds the altered reading.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        { "new chart data", [&] { model.onTestChartInfoUpdated(); } },
        { "a new workflow", [&] { model.resetForWorkflowType(); } },
        { "a reading stored", [&] { model.onNewData(); } },
        { "a reading changed in place",
            [&] {
                ZVCT::MeasuredColorValue* measured = nullptr;
                // An ASSERT inside a lambda leaves only the lambda. The failure is recorded, but
                // the loop goes on with the checks after this row.
                ASSERT_TRUE(chart.patches().first().measuredColor(
                    eIlluminationMode(chart.selectedMeasurementCondition()), measured));
                ZVCT::ColorValue* value = measured->colorValues().first();
                QVector<double> read = value->coordinates();
                // Scales one sample in the middle of one patch's values by 0.9, for example 0.50
                // to 0.45, and leaves the other values alone: the smallest kind of change the
                // model has to notice.
                read[read.size() / 2] *= 0.9;
                ASSERT_TRUE(value->setCoordinates(read));
                // The value was altered through a pointer, so nothing has announced it. The model
                // has to find the difference by itself when it is asked.
                model.onDataMaybeChanged();
            } },
        { "a patch fewer",
            [&] {
                // Works on a copy of the list and hands it back: 1,617 patches become 1,616, with
                // the readings of the others as they were.
                QList<ZVCT::Patch> fewer = chart.patches();
                fewer.removeLast();
                chart.setPatches(fewer, QStringLiteral("All"));
                model.onDataMaybeChanged();
            } },
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        // The first row still has the profile from the build. Each row ends with the path empty,
        // so from the second row on the saved file is loaded again.
        if (model.getCurrentProfilePath().isEmpty())
            model.loadProfile(built);
        // If the profile were not shown at this point, the checks after the change would pass
        // without proving anything.
        ASSERT_FALSE(page.gamutDescriptions().isEmpty());
        ASSERT_TRUE(compare->isEnabled());
        // Drops the tick that loading the profile may have sent, so the comparison below sees only
        // what the change itself causes.
        green.clear();
        c.make();
        EXPECT_FALSE(compare->isEnabled());
        EXPECT_TRUE(page.gamutDescriptions().isEmpty());
        // Exactly one signal, switching the tick off; repeated signals would fail as well.
        EXPECT_EQ(green, (QList<QPair<int, bool>> { { 14, false } }));
        EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("profileNotGenPage"));
        EXPECT_TRUE(model.getCurrentProfilePath().isEmpty());
        // The next profile is proposed under the chart's own title (a loaded profile names the
        // chart its measurements came with), not the one just made.
        EXPECT_TRUE(name->text().startsWith(chart.titleString())) << name->text().toStdString();
        // Nothing brings it back before a build: the page shown again, its view updated.
        page.onUpdateView();
        // A second look at data already known as changed must not bring the profile back either.
        model.onDataMaybeChanged();
        EXPECT_FALSE(compare->isEnabled());
        EXPECT_TRUE(page.gamutDescriptions().isEmpty());
    }
    page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/printer-profile-page-data-changed.png"));
}

// The Basic road begins on the landing page's CMYK and its printer page settles on an RGB
// printer afterwards: the chart turns RGB, nothing else tells the profile settings, and the page
// still builds the RGB chart as an RGB profile.
TEST_F(PrinterProfilePageTest, TheBasicRoadBuildsTheColourSpaceItsPrinterPageSettledOn)
{
    // The road starts in CMYK both in the global workflow state and, two lines on, in the model,
    // so the profile settings begin as CMYK.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileEasy, TestChartColorSpaceCMYK);
    PrinterIccProfileModel model(&chart, &settings, &lighting, &obc, nullptr);
    model.setWorkflowType(eWorkflowPrinterProfileEasy, TestChartColorSpaceCMYK);
    // Fixes the starting point: the RGB found in the same settings after the build is then a
    // change the build made.
    ASSERT_EQ(settings.colorSpace(), int(TestChartColorSpaceCMYK));
    measureRgbChart(chart, 8);
    // Only the global state and the chart turn to RGB. The model's setWorkflowType is not called
    // again, which leaves the settings object at CMYK until Create.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileEasy, TestChartColorSpaceRGB);
    chart.setTitleString(QStringLiteral("Basic"));
    model.setSaveToSystemFolder(false);
    model.setSaveToUserFolder(true);
    model.setProfileName(QStringLiteral("basic"));
    PrinterIccProfileView page(&model);
    page.onUpdateView();
    model.updateReadyToMakeProfile();
    auto* create = page.findChild<QPushButton*>(QStringLiteral("createProfileButton"));
    ASSERT_TRUE(create && create->isEnabled());
    QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
    create->click();
    ASSERT_TRUE(waitForFinish(finished, page)) << logged().toStdString();
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << finished.at(0).at(1).toString().toStdString() << "\n"
                                               << logged().toStdString();
    EXPECT_EQ(finished.at(0).at(2).toInt(), 0);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("\n").toStdString();
    // Read from the fixture's own settings object: the switch to RGB happens in the shared
    // settings and not in a private copy of the build, so a later reader finds it too.
    EXPECT_EQ(settings.colorSpace(), int(TestChartColorSpaceRGB));
    EXPECT_EQ(settings.inkLimit(), 300.0);
    EXPECT_FALSE(settings.useMaximumBlack);
    const QString built = model.getCurrentProfilePath();
    ASSERT_TRUE(QFileInfo::exists(built)) << built.toStdString();
    cmsHPROFILE icc = cmsOpenProfileFromFile(built.toUtf8().constData(), "r");
    ASSERT_TRUE(icc);
    EXPECT_EQ(cmsGetDeviceClass(icc), cmsSigOutputClass);
    // The settings alone would not show which data the engine was given; the header of the written
    // file does.
    EXPECT_EQ(cmsGetColorSpace(icc), cmsSigRgbData);
    cmsCloseProfile(icc);
    // A file left under this name would make Create ask about overwriting in a later run.
    QFile::remove(built);
}

// After Create the gamut view's title bar holds a tab per compared gamut, named after its profile,
// each readable under the program's style sheet, checked and unchecked, under the mouse and pressed.
TEST_F(PrinterProfilePageTest, AfterCreateTheGamutTabsNameTheirProfilesAndCanBeRead)
{
    QFile sheet(QStringLiteral(VELQUOR_STYLE_SHEET));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    // Set on the whole application, so it would colour the tests that follow as well unless it is
    // taken off again.
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    // The destructor takes the style sheet off on every way out, including an ASSERT that returns
    // early. Declared before the model and the page, it is destroyed after them.
    struct PlainLook {
        ~PlainLook() { qApp->setStyleSheet(QString()); }
    } plainAfter;

    measureCmykChart(chart, 60);
    chart.setTitleString(QStringLiteral("Chart"));
    PrinterIccProfileModel model(&chart, &settings, &lighting, &obc, nullptr);
    model.setSaveToSystemFolder(false);
    model.setSaveToUserFolder(true);
    model.setProfileName(QStringLiteral("Glossy press"));
    PrinterIccProfileView page(&model);
    page.resize(1100, 760);
    page.show();
    // The page must really be on screen here: isVisible is false for children of a hidden window,
    // and the loop over the tabs would skip them all.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.onUpdateView();
    model.updateReadyToMakeProfile();
    auto* create = page.findChild<QPushButton*>(QStringLiteral("createProfileButton"));
    auto* titleBar = page.findChild<QWidget*>(QStringLiteral("titleBarWidget"));
    ASSERT_TRUE(create && titleBar);
    ASSERT_TRUE(create->isEnabled());
    QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
    create->click();
    ASSERT_TRUE(waitForFinish(finished, page)) << logged().toStdString();
    ASSERT_TRUE(finished.at(0).at(0).toBool()) << finished.at(0).at(1).toString().toStdString();
    const QString built = model.getCurrentProfilePath();
    ASSERT_TRUE(QFileInfo::exists(built));
    // A second gamut, as the compare list adds one.
    folders.opened << built;
    // Calls the button's slot directly. The file dialog behind it is answered with the path queued
    // just above, so the same profile is added a second time.
    page.profileList()->on__btnAddGamut_clicked();
    // Lets the new tab be laid out before its width is measured.
    QApplication::processEvents();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("\n").toStdString();

    EXPECT_TRUE(titleBar->isVisible());
    QStringList labels;
    QList<QAbstractButton*> tabs;
    for (QAbstractButton* tab : titleBar->findChildren<QAbstractButton*>()) {
        // Buttons the title bar keeps hidden are no tabs on view and would spoil the count of two.
        if (!tab->isVisible())
            continue;
        tabs << tab;
        labels << tab->text();
        // A tab narrower than its text would show the name cut off.
        EXPECT_GE(tab->width(), tab->fontMetrics().horizontalAdvance(tab->text())) << tab->text().toStdString();
    }
    // Both gamuts come from one file, so the two labels are equal. The comparison also fixes their
    // number.
    EXPECT_EQ(labels, (QStringList { "Glossy press.icc", "Glossy press.icc" }));
    ASSERT_EQ(tabs.size(), 2);

    // Runs on through both readings: two tabs with both checked, then the same two with one
    // unchecked, which makes the 4 expected below. An empty list of faults would mean little if no
    // text had been read.
    int read = 0;
    QStringList faults = ReadableText::unreadableTexts(titleBar, QStringLiteral("gamut tabs"), &read);
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/printer-profile-page-gamut-tabs.png"));
    // The second gamut hidden: its tab unchecked.
    tabs.at(1)->click();
    EXPECT_FALSE(tabs.at(1)->isChecked());
    // The tab and the gamut description hold the same state in two places, so both are looked at
    // after the click.
    EXPECT_FALSE(page.gamutDescriptions().at(1)->visible);
    QApplication::processEvents();
    faults << ReadableText::unreadableTexts(titleBar, QStringLiteral("gamut tabs, one hidden"), &read);
    page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/printer-profile-page-gamut-tabs-one-hidden.png"));
    EXPECT_EQ(read, 4);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    QFile::remove(built);
}

// Cancels while the engine is at work and then waits for the regular end signal. A cancelled build
// must leave the name, the chart title, the folders and the model's path as they were.
TEST_F(PrinterProfilePageTest, ACancelledBuildShowsNothingAndCopiesNothing)
{
    measureCmykChart(chart, 0);
    chart.setTitleString(QStringLiteral("Kept"));
    // The largest tables: the build runs long enough to be stopped.
    settings.setAToBTableSize(3);
    settings.setBToATableSize(3);
    PrinterIccProfileModel model(&chart, &settings, &lighting, &obc, nullptr);
    model.setSaveToSystemFolder(false);
    model.setSaveToUserFolder(true);
    model.setProfileName(QStringLiteral("stopped"));
    PrinterIccProfileView page(&model);
    page.onUpdateView();
    auto* name = page.findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit"));
    auto* pages = page.findChild<QStackedWidget*>(QStringLiteral("profileViewStackedWidget"));
    auto* cancel = page.findChild<QPushButton*>(QStringLiteral("cancelProfileButton"));
    // Kept before the build, because the page writes the finished profile's file name into this
    // field when a build succeeds.
    const QString nameBefore = name->text();
    QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
    // Starts the build without the button; true means it has been started, not that it is done.
    ASSERT_TRUE(page.onCreateAndSaveProfile()) << logged().toStdString();
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // This build's own progress, not the end of an earlier one.
    auto running = [&] {
        // The engine object is shared by all tests, so its progress can still be that of a build
        // before this one. 0 to 99 counts as running, while 100 or a negative number does not.
        const int progress = engine->profileBuildProgress();
        return progress >= 0 && progress < 100;
    };
    // Sleeps without processing events, so the page's timer does not fire meanwhile. The loop also
    // ends when the build finishes first or after 60 seconds, and the check below tells these
    // cases apart.
    while (!running() && finished.isEmpty() && std::chrono::steady_clock::now() < until)
        QThread::msleep(1);
    // Cancelling a build that has not begun or is already over would prove nothing, so the test
    // stops here in that case.
    ASSERT_TRUE(running());
    ASSERT_TRUE(cancel->isEnabled());
    cancel->click();
    // Checked before any event is processed: the page must react within the click, although the
    // engine stops some time later.
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_FALSE(page.isProgressTimerRunning());
    ASSERT_TRUE(waitForFinish(finished, page, 120));
    // A cancel ends through the same signal as any other build, with 53 as its status. The test of
    // the statuses below counts 53 as no profile made.
    EXPECT_EQ(finished.at(0).at(2).toInt(), 53);
    EXPECT_EQ(name->text(), nameBefore);
    EXPECT_EQ(chart.titleString(), QStringLiteral("Kept"));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("profileNotGenPage"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("\n").toStdString();
    // Looks at the disk as well as at the page: a file copied before the stop took effect would be
    // found here.
    EXPECT_FALSE(QFileInfo::exists(QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath("stopped.icc")));
    EXPECT_TRUE(model.getCurrentProfilePath().isEmpty());
}

// Success takes both the engine's own result and a status that counts for the current workflow
// type. Each row is tried with both results.
TEST_F(PrinterProfilePageTest, TheEngineBuiltKindsCountTheirOwnStatuses)
{
    PrinterIccProfileModel model(&chart, &settings, &lighting, &obc, nullptr);
    // One expectation: for this workflow type and this status, made tells whether a build the
    // engine reported as good counts as a profile.
    struct Row {
        int type;
        int status;
        bool made;
    };
    // Status 79 counts as made beside 0 for type 6, so success cannot be tested as "status is
    // zero" alone.
    const Row rows[] = { { 6, 0, true }, { 6, 79, true }, { 6, 53, false }, { 8, 53, false }, { 5, 1, false } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        WorkflowModel::setCurrentWorkflowType(r.type, 1);
        EXPECT_EQ(model.isBuildSuccessful(true, r.status), r.made);
        // A negative result from the engine is never a success, not even with status 0 as in the
        // first row.
        EXPECT_FALSE(model.isBuildSuccessful(false, r.status));
    }
}

// The check has to stop the creation before the engine is asked, with a message for the user and a
// line in the log.
TEST_F(PrinterProfilePageTest, AnOptimisationNeedsItsProfileOnDisk)
{
    measureCmykChart(chart, 40);
    WorkflowModel::setCurrentWorkflowType(7, 1);
    // The folder "gone" is not created by this test, so the path names a file that is not there.
    chart.setOptimizeProfile(path(QStringLiteral("gone/source.icc")));
    PrinterIccProfileModel model(&chart, &settings, &lighting, &obc, nullptr);
    const LogFileWatch mainLog;
    QString message;
    EXPECT_FALSE(model.checkBeforeProfileCreation(message));
    // The user's text gives the bare file name, "source.icc", while the log line below holds the
    // whole path.
    EXPECT_EQ(message,
        QStringLiteral("The selected profile \"source.icc\" could not be found on your computer.\nPlease go back and "
                       "select a valid profile on the Patch Set page."));
    EXPECT_TRUE(mainLog.contains(QStringLiteral("Could not find profile path [%1] for optimization.")
                                     .arg(path(QStringLiteral("gone/source.icc")))));
    // Names of a fresh profile: the chart title, "_opt" in the optimisation.
    chart.setTitleString(QStringLiteral("Matte"));
    // With the optimisation type still current, the title "Matte" gets "_opt" and then the
    // extension.
    EXPECT_EQ(model.getProfileName(), QStringLiteral("Matte_opt.icc"));
}

// Goes through the life of one hot folder: a folder refused, a folder taken, a build that writes
// into it, and its removal.
TEST_F(PrinterProfilePageTest, HotFoldersTakeOnlyWritableFoldersAndReceiveTheProfile)
{
    measureCmykChart(chart, 0);
    PrinterIccProfileModel model(&chart, &settings, &lighting, &obc, nullptr);
    // Both profile levels are off, so the hot folder is the only place the profile can go and the
    // file found there must come from it.
    model.setSaveToSystemFolder(false);
    model.setSaveToUserFolder(false);
    model.setProfileName(QStringLiteral("hot"));
    PrinterIccProfileView page(&model);
    page.onUpdateView();
    auto* minus = page.findChild<QPushButton*>(QStringLiteral("btnHotFolferMinus"));
    auto* hot = page.findChild<QComboBox*>(QStringLiteral("cbHotFolder"));
    ASSERT_TRUE(minus && hot);
    EXPECT_EQ(hot->currentText(), QStringLiteral("None"));
    // "None" is shown as the current entry and still does not count as a chosen folder.
    EXPECT_FALSE(model.isHotFolderSelected());
    EXPECT_FALSE(minus->isEnabled());
    // "None" writes nowhere: nothing to warn of.
    auto* warning = page.findChild<QWidget*>(QStringLiteral("hotFolderWarning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isHidden());

    // No file can be made in /proc, whoever runs the test.
    const QString readOnly = QStringLiteral("/proc");
    const QString writable = path(QStringLiteral("hot folder"));
    ASSERT_TRUE(QDir().mkpath(writable));
    // The first press of plus is answered with the folder that cannot be written, the second with
    // the good one.
    folders.answers = QStringList { readOnly, writable };
    page.on_btnHotFolferPlus_clicked();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts.first(),
        QStringLiteral("The selected folder is not writable. Profile can not be saved to this folder."));
    // Still "None" alone: the refused folder was not added to the list.
    EXPECT_EQ(model.hotFolders().size(), 1);
    page.on_btnHotFolferPlus_clicked();
    // The dialog was opened for both presses, so the refusal came after the choice and did not
    // block the next attempt.
    EXPECT_EQ(folders.captions, (QStringList { "Select Folder", "Select Folder" }));
    EXPECT_EQ(model.hotFolders().size(), 2);
    EXPECT_EQ(model.lastHotFolderSelected(), writable);
    // A folder just added becomes the selected one at once; the user need not pick it from the
    // list.
    EXPECT_EQ(hot->currentText(), writable);
    EXPECT_TRUE(minus->isEnabled());
    // A hot folder by itself is enough of a destination, although neither profile level is
    // checked.
    EXPECT_TRUE(model.isAllowedToMakeProfile());

    QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
    ASSERT_TRUE(page.onCreateAndSaveProfile()) << logged().toStdString();
    ASSERT_TRUE(waitForFinish(finished, page));
    EXPECT_EQ(finished.at(0).at(2).toInt(), 0);
    // The folder's name contains a space, so the copy also shows that such a path is handled
    // whole.
    EXPECT_TRUE(QFileInfo::exists(QDir(writable).filePath(QStringLiteral("hot.icc"))));

    // Removing the chosen folder falls back to the first entry, "None", which cannot be removed.
    page.on_btnHotFolferMinus_clicked();
    EXPECT_EQ(model.hotFolders().size(), 1);
    EXPECT_FALSE(model.isHotFolderSelected());
    EXPECT_FALSE(minus->isEnabled());
}

namespace {

// Each case prepares the chart, resets the page and expects one sentence in two places: on the
// page's line and in the box Create shows.
TEST_F(PrinterProfilePageTest, ACreateThatCannotActSaysWhatItWaitsFor)
{
    // From no chart to a half-measured one: the page's line and Create's box name what is missing.
    WorkflowModel::setCurrentWorkflowType(5, 1);
    PrinterIccProfileModel model(&chart, &settings, &lighting, &obc, nullptr);
    model.setSaveToUserFolder(true);
    PrinterIccProfileView page(&model);
    auto* line = page.findChild<QLabel*>(QStringLiteral("label_5"));
    ASSERT_NE(line, nullptr);
    auto* create = page.findChild<QAbstractButton*>(QStringLiteral("createProfileButton"));
    ASSERT_NE(create, nullptr);
    struct Case {
        int patches; // -1: none; else that many patches of which the first half measured
        int perPage; // patches a page, 0 for patches placed on no page
        const char* says;
    };
    // In the last row pages hold 8 patches and patches 20 to 39 are cleared: 20 / 8 + 1 = 3 and 39
    // / 8 + 1 = 5, so pages 3, 4 and 5 are named. Page 3 holds patches 16 to 23 and is listed
    // although half of it is measured. With 20 a page only page 2 is left.
    const Case cases[] = {
        { -1, 0, "There is no chart yet: choose a patch set and print its test chart, then measure it." },
        { 0, 0,
            "The chart has not been measured yet: measure it on the Measurement step or load a measurement file, "
            "then create the profile." },
        { 40, 0,
            "The chart is not measured completely: 20 of its 40 patches have no measurement. Measure them on the "
            "Measurement step, then create the profile." },
        { 40, 20,
            "The chart is not measured completely: 20 of its 40 patches, on page 2, have no measurement. Measure "
            "them on the Measurement step, then create the profile." },
        { 40, 8,
            "The chart is not measured completely: 20 of its 40 patches, on pages 3, 4 and 5, have no measurement. "
            "Measure them on the Measurement step, then create the profile." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patches);
        SCOPED_TRACE(c.perPage);
        // Starts each case from an empty chart, which is already the whole preparation for the
        // case with -1.
        chart.setPatches({}, QStringLiteral("All"));
        if (c.patches >= 0) {
            measureCmykChart(chart, 40);
            // The patches are changed in a copy; the chart sees pages and missing readings only
            // when the list is handed back below.
            QList<ZVCT::Patch> patches = chart.patches();
            // The test for a positive perPage keeps the loop from dividing by zero and leaves the
            // patches without a page, so the sentence names none.
            for (int i = 0; c.perPage > 0 && i < patches.size(); ++i)
                patches[i].location().page = i / c.perPage + 1;
            // For 40 patches this starts at index 20 and clears the second half, the 20 unmeasured
            // patches the sentences speak of.
            for (int i = c.patches / 2; i < patches.size(); ++i)
                patches[i].clearMeasurements();
            if (c.patches == 0)
                for (ZVCT::Patch& patch : patches)
                    patch.clearMeasurements();
            chart.setPatches(patches, QStringLiteral("All"));
        }
        boxes.texts.clear();
        page.onResetView();
        // The page is never shown in this test, so isVisible would be false anyway. isVisibleTo
        // tells whether the button would appear if the page did.
        EXPECT_FALSE(create->isVisibleTo(&page));
        EXPECT_EQ(line->text(), QLatin1String(c.says));
        // The slot is called by its name while the button is hidden. If the slot were renamed, the
        // call would only return false and the comparison of the boxes below would fail.
        QMetaObject::invokeMethod(&page, "on_createProfileButton_clicked");
        EXPECT_EQ(boxes.texts, QStringList { QLatin1String(c.says) });
        // The sentence stands in place of a build: nothing was started.
        EXPECT_FALSE(page.isProfileCreationStarted());
    }
    // Measured whole: Create is there and the line names it.
    measureCmykChart(chart, 40);
    page.onResetView();
    EXPECT_TRUE(create->isVisibleTo(&page));
    EXPECT_EQ(line->text(), QStringLiteral("Click the button below to begin creating your new profile."));
}

} // namespace

// One start of the program makes one profile after another on the same page: whether a build
// made its profile, failed or was cancelled, the next road's measured chart finds Create there.
TEST_F(PrinterProfilePageTest, AfterABuildEndsTheNextBuildIsOfferedAtOnce)
{
    // At most one of the two flags is set in a row; with neither the build runs to its normal end.
    struct End {
        const char* name;
        bool fail; // the engine fails the build
        bool cancel; // the user cancels it
    };
    const End ends[] = { { "made", false, false }, { "failed", true, false }, { "cancelled", false, true } };
    // The sizes the fixture set up, kept because the cancelled round raises them and the second
    // build of each round wants them back.
    const int aToB = settings.aToBTableSize();
    const int bToA = settings.bToATableSize();
    for (const End& end : ends) {
        SCOPED_TRACE(end.name);
        boxes.texts.clear();
        // The largest tables give a cancel time to act.
        measureCmykChart(chart, end.cancel ? 0 : 60);
        settings.setAToBTableSize(end.cancel ? 3 : aToB);
        settings.setBToATableSize(end.cancel ? 3 : bToA);
        chart.setTitleString(QStringLiteral("First"));
        // Model and page are new in each round, while chart and settings are the fixture's and
        // carry over, which is why the round sets them first.
        PrinterIccProfileModel model(&chart, &settings, &lighting, &obc, nullptr);
        model.setSaveToSystemFolder(false);
        model.setSaveToUserFolder(true);
        model.setProfileName(QStringLiteral("first %1").arg(QLatin1String(end.name)));
        PrinterIccProfileView page(&model);
        page.onUpdateView();
        model.updateReadyToMakeProfile();
        auto* create = page.findChild<QPushButton*>(QStringLiteral("createProfileButton"));
        auto* cancel = page.findChild<QPushButton*>(QStringLiteral("cancelProfileButton"));
        auto* line = page.findChild<QLabel*>(QStringLiteral("label_5"));
        ASSERT_TRUE(create && cancel && line);
        ASSERT_TRUE(create->isVisibleTo(&page) && create->isEnabled());

        QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
        // Makes the named engine call fail the next time it is made. Armed directly before the
        // click, so this build is the one that meets it.
        if (end.fail)
            KLTestFailNextCall("ZVProgressControlObjectCreate", KL_FAILURE);
        create->click();
        // Create disappears within the click, before the build has ended.
        EXPECT_FALSE(create->isVisibleTo(&page));
        if (end.cancel) {
            KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // The same test as in the cancel test above: only 0 to 99 counts as a build at work.
            auto running = [&] {
                const int progress = engine->profileBuildProgress();
                return progress >= 0 && progress < 100;
            };
            while (!running() && finished.isEmpty() && std::chrono::steady_clock::now() < until)
                QThread::msleep(1);
            ASSERT_TRUE(running());
            cancel->click();
        }
        ASSERT_TRUE(waitForFinish(finished, page)) << logged().toStdString();
        // Removes a failure that was not used up, so it cannot hit the second build of the round.
        KLTestClearFailures();
        // Both parts are needed: a good result with another status is no plain success here.
        const bool made = finished.at(0).at(0).toBool() && finished.at(0).at(2).toInt() == 0;
        EXPECT_EQ(made, !end.fail && !end.cancel) << finished.at(0).at(1).toString().toStdString();
        if (end.cancel) {
            EXPECT_EQ(finished.at(0).at(2).toInt(), 53);
        }
        // Only a profile made is there to compare.
        auto* compare = page.findChild<QPushButton*>(QStringLiteral("compareProfileButton"));
        ASSERT_NE(compare, nullptr);
        // Compare follows the outcome of this build: on after the made one, off after the failed
        // and the cancelled one.
        EXPECT_EQ(compare->isEnabled(), made);
        // Create is back on the page that built, for another try with the same chart.
        EXPECT_TRUE(create->isVisibleTo(&page));
        EXPECT_TRUE(create->isEnabled());
        EXPECT_FALSE(cancel->isVisibleTo(&page));
        EXPECT_FALSE(page.isProfileCreationStarted());
        // Kept now, because the model only knows its current profile and the second build puts
        // another path in its place.
        const QString first = model.getCurrentProfilePath();

        // The next road: the page reset while its chart is unmeasured, then measured anew.
        settings.setAToBTableSize(aToB);
        settings.setBToATableSize(bToA);
        // An empty chart makes the reset hide Create, so its return further down is owed to the
        // new measurement and not left over from before.
        chart.setPatches({}, QStringLiteral("All"));
        page.onResetView();
        EXPECT_FALSE(create->isVisibleTo(&page));
        measureCmykChart(chart, 60);
        // No reset of the page follows the measurement: the model's own update has to bring Create
        // back.
        model.updateReadyToMakeProfile();
        EXPECT_TRUE(create->isVisibleTo(&page));
        EXPECT_TRUE(create->isEnabled());
        EXPECT_EQ(line->text(), QStringLiteral("Click the button below to begin creating your new profile."));
        // A name of its own for each round, as an existing file would make Create ask before it
        // builds.
        model.setProfileName(QStringLiteral("second %1").arg(QLatin1String(end.name)));
        page.onUpdateView();
        boxes.texts.clear();
        QSignalSpy again(&model, &IccProfileModel::sgProfileCreationFinish);
        create->click();
        ASSERT_TRUE(waitForFinish(again, page)) << logged().toStdString();
        EXPECT_TRUE(again.at(0).at(0).toBool()) << again.at(0).at(1).toString().toStdString();
        EXPECT_EQ(again.at(0).at(2).toInt(), 0);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("\n").toStdString();
        const QString second = model.getCurrentProfilePath();
        EXPECT_TRUE(QFileInfo(second).isFile()) << second.toStdString();
        // A path left over from the first build would also name an existing file, so the
        // difference shows that the second build set it.
        EXPECT_NE(second, first);
        EXPECT_TRUE(create->isVisibleTo(&page));
        QFile::remove(first);
        QFile::remove(second);
    }
}

// After new data the page proposes a name that no saved profile has, with its extension: the
// chart measured again (the readings replaced), the chart laid out again, and the data changed
// under a shown profile. Create then writes a second profile beside the first without asking;
// only a name typed as the first profile's asks before it replaces it.
TEST_F(PrinterProfilePageTest, AfterNewDataTheProposedNameIsNoSavedProfiles)
{
    // The title names the profile files of the round, and newData is the event after which the
    // page must let go of the profile it shows.
    struct Road {
        const char* title;
        std::function<void(PrinterIccProfileModel&)> newData;
    };
    // The first two roads only send the model a signal. The third really replaces the readings, 60
    // patches by 50, and lets the model find out.
    const Road roads[] = {
        { "Measured Again", [](PrinterIccProfileModel& model) { model.onNewData(); } },
        { "Laid Out Again", [](PrinterIccProfileModel& model) { model.onTestChartInfoUpdated(); } },
        { "Changed Under The Page",
            [this](PrinterIccProfileModel& model) {
                measureCmykChart(chart, 50);
                model.onDataMaybeChanged();
            } },
    };
    const QDir profiles(WorkspaceUtilities::getUserProfilesFolder());
    for (const Road& road : roads) {
        SCOPED_TRACE(road.title);
        boxes.texts.clear();
        // The settings outlive a round. Without this the file name of the round before would be
        // proposed and not one made from the new title.
        settings.setProfileFilename(QString());
        measureCmykChart(chart, 60);
        chart.setTitleString(QLatin1String(road.title));
        PrinterIccProfileModel model(&chart, &settings, &lighting, &obc, nullptr);
        model.setSaveToSystemFolder(false);
        model.setSaveToUserFolder(true);
        PrinterIccProfileView page(&model);
        page.onUpdateView();
        model.updateReadyToMakeProfile();
        auto* create = page.findChild<QPushButton*>(QStringLiteral("createProfileButton"));
        auto* name = page.findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit"));
        ASSERT_TRUE(create && name);
        const QString firstName = QLatin1String(road.title) + QStringLiteral(".icc");
        ASSERT_EQ(name->text(), firstName);
        QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
        create->click();
        ASSERT_TRUE(waitForFinish(finished, page)) << logged().toStdString();
        const QString first = profiles.filePath(firstName);
        ASSERT_EQ(model.getCurrentProfilePath(), first);
        // Read in a lambda so the file is closed again before the next build. A file that cannot
        // be opened gives an empty array, which the check below catches.
        const QByteArray firstBytes = [&first] {
            QFile file(first);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        ASSERT_FALSE(firstBytes.isEmpty());

        road.newData(model);
        EXPECT_TRUE(model.getCurrentProfilePath().isEmpty()) << "the page forgot the profile";
        // The number goes before the extension: with "Measured Again.icc" saved, "Measured Again
        // 2.icc" is proposed.
        const QString secondName = QLatin1String(road.title) + QStringLiteral(" 2.icc");
        EXPECT_EQ(name->text(), secondName);
        EXPECT_EQ(model.getProfileName(), secondName);
        model.updateReadyToMakeProfile();
        QSignalSpy again(&model, &IccProfileModel::sgProfileCreationFinish);
        create->click();
        ASSERT_TRUE(waitForFinish(again, page)) << logged().toStdString();
        // No box at all: a name that is free needs no question about overwriting.
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("\n").toStdString();
        EXPECT_EQ(model.getCurrentProfilePath(), profiles.filePath(secondName));
        QFile kept(first);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // Compared byte by byte, so a rewrite of the first file with other content would show even
        // though its name is the same.
        EXPECT_EQ(kept.readAll(), firstBytes) << "the first profile is untouched";
        kept.close();

        // The first profile's name typed by the user: Create asks, and No keeps the first.
        road.newData(model);
        name->setText(firstName);
        // The answer the next message box gets. It is set back right after the call, so a later
        // box is not answered with No as well.
        boxes.answer = QMessageBox::No;
        // False: the refusal ends the attempt before any build starts.
        EXPECT_FALSE(page.onCreateAndSaveProfile());
        boxes.answer = QMessageBox::NoButton;
        // The list was empty after the second build, so this also shows that exactly one question
        // was asked.
        EXPECT_EQ(boxes.texts, QStringList { QStringLiteral("<%1> already exists.\nOverwrite?").arg(firstName) });
        QFile::remove(first);
        QFile::remove(profiles.filePath(secondName));
    }
}

// Compare is offered only while the page shows a profile built (or loaded) for its data: not while
// Create waits for data (no chart, a chart measured in part, a fresh OBC road without its grey chart),
// not after a build that failed, whatever it left in a folder. A build whose profile was saved but
// whose hot folder copy failed is a profile made: the page shows it, Compare is offered and the
// box says only the copy failed.
TEST_F(PrinterProfilePageTest, CompareIsOfferedOnlyWithAProfileBuiltForThePagesData)
{
    // One model and one page serve the whole test, so each part has to undo what it switched on:
    // hot folder, system level and workflow type.
    PrinterIccProfileModel model(&chart, &settings, &lighting, &obc, nullptr);
    model.setSaveToSystemFolder(false);
    model.setSaveToUserFolder(true);
    PrinterIccProfileView page(&model);
    page.resize(1100, 760);
    auto* compare = page.findChild<QPushButton*>(QStringLiteral("compareProfileButton"));
    auto* create = page.findChild<QPushButton*>(QStringLiteral("createProfileButton"));
    auto* pages = page.findChild<QStackedWidget*>(QStringLiteral("profileViewStackedWidget"));
    ASSERT_TRUE(compare && create && pages);
    // Keeps just the state of the tick. Build empties the list first, so what it holds afterwards
    // belongs to the last build.
    QList<bool> green;
    QObject::connect(
        &page, &PrinterIccProfileView::sgWorkflowStepSetGreen, [&](eWorkflowStep, bool on) { green.append(on); });

    // Three ways for Create to be waiting, each with its workflow type. The OBC row has a fully
    // measured chart and is still blocked, because that road needs more than the chart.
    const struct {
        const char* data;
        int type;
        std::function<void()> make;
    } blocked[] = {
        { "no chart", 6, [&] { chart.setPatches({}, QStringLiteral("All")); } },
        { "a chart measured in part", 6,
            [&] {
                measureCmykChart(chart, 40);
                QList<ZVCT::Patch> patches = chart.patches();
                // Clears patches 20 to 39, the second half of the 40.
                for (int i = 20; i < patches.size(); ++i)
                    patches[i].clearMeasurements();
                chart.setPatches(patches, QStringLiteral("All"));
            } },
        { "a fresh OBC road", 8, [&] { measureCmykChart(chart, 40); } },
    };
    for (const auto& b : blocked) {
        SCOPED_TRACE(b.data);
        WorkflowModel::setCurrentWorkflowType(b.type, 1);
        b.make();
        model.onTestChartInfoUpdated();
        page.onUpdateView();
        // Shown and hidden again in each row, since Compare could also be switched when the page
        // appears.
        page.show();
        EXPECT_FALSE(model.profileCreationBlocker().isEmpty());
        EXPECT_FALSE(compare->isEnabled());
        page.hide();
    }

    WorkflowModel::setCurrentWorkflowType(6, 1);
    measureCmykChart(chart, 60);
    model.onTestChartInfoUpdated();
    model.updateReadyToMakeProfile();
    page.onUpdateView();
    // Runs one whole build under the given name and returns its status, or -1 if it did not end in
    // time. The boxes and ticks are emptied first, and the page is updated after the name is set
    // so that its field holds it when Create reads it.
    const auto build = [&](const QString& name) {
        boxes.texts.clear();
        green.clear();
        model.setProfileName(name);
        page.onUpdateView();
        QSignalSpy finished(&model, &IccProfileModel::sgProfileCreationFinish);
        create->click();
        return waitForFinish(finished, page) ? finished.at(0).at(2).toInt() : -1;
    };

    // The hot folder holds a folder of the profile's name: its copy fails, the user's level has it.
    const QString hot = path(QStringLiteral("hot"));
    // A folder stands where the copied file would have to go, so writing the copy fails while
    // saving to the user folder still works.
    ASSERT_TRUE(QDir().mkpath(QDir(hot).filePath(QStringLiteral("copied.icc"))));
    model.addHotFolder(hot);
    // Status 0 in spite of the failed copy: what counts is that the profile was saved to its
    // level.
    ASSERT_EQ(build(QStringLiteral("copied")), 0) << logged().toStdString();
    const QString saved = QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath(QStringLiteral("copied.icc"));
    EXPECT_EQ(model.getCurrentProfilePath(), saved);
    EXPECT_TRUE(QFileInfo(saved).isFile());
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("optionsPage"));
    EXPECT_TRUE(compare->isEnabled());
    EXPECT_EQ(green, QList<bool> { true });
    // The folder in the hot folder counts as a profile of that name: Create asked before it replaced it.
    ASSERT_FALSE(boxes.texts.isEmpty());
    // The last box is the one about the copy; the question about replacing the existing name came
    // before it.
    EXPECT_EQ(boxes.texts.last(),
        QStringLiteral("The profile was saved to %1, but it could not be copied to the hot folder:\n%2\n")
            .arg(saved, QDir(hot).filePath(QStringLiteral("copied.icc"))));
    for (const QString& text : qAsConst(boxes.texts))
        EXPECT_FALSE(text.startsWith(QStringLiteral("Error"))) << text.toStdString();
    // Taken out again, or the following builds would copy into this folder as well.
    model.removeHotFolder(hot);

    // A level the profile did not reach: a failed build, with nothing to compare.
    model.setSaveToSystemFolder(true);
    // The same obstacle at a profile level: a folder named like the file. There a failed copy
    // makes the build itself a failure, with status 1, unlike in the hot folder.
    const QString level = QDir(WorkspaceUtilities::getLocalProfilesFolder()).filePath(QStringLiteral("unreached.icc"));
    ASSERT_TRUE(QDir().mkpath(level));
    EXPECT_EQ(build(QStringLiteral("unreached")), 1);
    EXPECT_TRUE(model.getCurrentProfilePath().isEmpty()) << model.getCurrentProfilePath().toStdString();
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("profileNotGenPage"));
    EXPECT_FALSE(compare->isEnabled());
    EXPECT_EQ(green, QList<bool> { false });
    // The folder goes before the next builds, and the system level is switched off again with it.
    QDir(level).removeRecursively();
    model.setSaveToSystemFolder(false);

    // After a profile built earlier in the same start, a later page with nothing built for its
    // data offers no Compare, whichever road leads there.
    const auto unmeasured = [&] {
        // Measures first and then clears, so the chart has patches without readings. An empty
        // chart would get the other sentence, that there is no chart yet.
        measureCmykChart(chart, 60);
        chart.clearMeasurements();
    };
    // Each row runs after a fresh successful build with the page hidden, and leaves a state in
    // which Create is blocked for the reason named in blocker.
    const struct {
        const char* road;
        std::function<void()> make;
        QString blocker;
    } later[] = {
        { "a new profiling workflow, nothing measured",
            [&] {
                unmeasured();
                model.setWorkflowType(eWorkflowType(6), TestChartColorSpaceCMYK);
            },
            QStringLiteral("The chart has not been measured yet: measure it on the Measurement step or load a "
                           "measurement file, then create the profile.") },
        { "an OBC workflow measured in one condition",
            [&] {
                // The global workflow type and the model's are set separately, so a change of road
                // sets both.
                WorkflowModel::setCurrentWorkflowType(8, 1);
                model.setWorkflowType(eWorkflowType(8), TestChartColorSpaceCMYK);
                measureCmykChart(chart, 40);
            },
            QStringLiteral("The profile needs the chart measured in M0 and in M2 and the optical brightener step's "
                           "gray chart: finish the Measurement and OBC steps first.") },
        { "a failed build and nowhere to save",
            [&] {
                // The chart is measured whole here, so the missing destination is all that is left
                // to block Create. The failed build before it must not leave the earlier profile
                // on the page.
                model.setSaveToSystemFolder(true);
                ASSERT_TRUE(QDir().mkpath(level));
                EXPECT_EQ(build(QStringLiteral("unreached")), 1);
                QDir(level).removeRecursively();
                model.setSaveToSystemFolder(false);
                model.setSaveToUserFolder(false);
            },
            QStringLiteral(
                "Choose where to save the profile: check User level or System level, or choose a hot folder.") },
        { "an opened workflow, nothing measured",
            [&] {
                // The two calls enclose the change of chart and workflow, the first with false and
                // the last with true, in the order of opening a stored workflow.
                model.onInitializeData(false);
                unmeasured();
                model.setWorkflowType(eWorkflowType(6), TestChartColorSpaceCMYK);
                model.onInitializeData(true);
            },
            QStringLiteral("The chart has not been measured yet: measure it on the Measurement step or load a "
                           "measurement file, then create the profile.") },
    };
    // Numbers the names "earlier 1", "earlier 2" and so on, so no build meets an existing file,
    // and tells the clean-up at the end how many there are: four rows and one more build make
    // five.
    int built = 0;
    for (const auto& l : later) {
        SCOPED_TRACE(l.road);
        // Puts back what the row before may have changed, namely the workflow type and the user
        // level, before the build that must succeed.
        WorkflowModel::setCurrentWorkflowType(6, 1);
        model.setWorkflowType(eWorkflowType(6), TestChartColorSpaceCMYK);
        model.setSaveToUserFolder(true);
        measureCmykChart(chart, 60);
        model.onTestChartInfoUpdated();
        page.show();
        ASSERT_EQ(build(QStringLiteral("earlier %1").arg(++built)), 0) << logged().toStdString();
        ASSERT_TRUE(compare->isEnabled());
        // The change happens while the page is out of sight; showing it again is the moment at
        // which an old profile could reappear.
        page.hide();
        l.make();
        page.show();
        // Comparing the whole sentence shows that Create is blocked for the intended reason and
        // not for another one that would also turn Compare off.
        EXPECT_EQ(model.profileCreationBlocker(), l.blocker);
        EXPECT_TRUE(model.getCurrentProfilePath().isEmpty()) << model.getCurrentProfilePath().toStdString();
        EXPECT_FALSE(compare->isEnabled());
        page.hide();
    }
    model.setSaveToUserFolder(true);
    WorkflowModel::setCurrentWorkflowType(6, 1);

    // A name of which no file name is left is refused before any build: the profile built a
    // moment before for the same data stays the page's, with its Compare and its tick.
    measureCmykChart(chart, 60);
    model.onTestChartInfoUpdated();
    page.show();
    ASSERT_EQ(build(QStringLiteral("earlier %1").arg(++built)), 0) << logged().toStdString();
    const QString earlier = model.getCurrentProfilePath();
    ASSERT_FALSE(earlier.isEmpty());
    auto* name = page.findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("..."));
    // setText clears the field's modified mark, while typing sets it. Setting it by hand makes the
    // page take the text as the user's own entry.
    name->setModified(true);
    boxes.texts.clear();
    green.clear();
    create->click();
    // Checked before last is called, which needs a list with at least one entry.
    ASSERT_FALSE(boxes.texts.isEmpty());
    EXPECT_TRUE(boxes.texts.last().startsWith(QStringLiteral("\"...\" cannot be a profile's file name"))) << boxes.texts.last().toStdString();
    EXPECT_EQ(model.getCurrentProfilePath(), earlier);
    // A failed build would lead to this page; a refused name never becomes a build.
    EXPECT_NE(pages->currentWidget()->objectName(), QStringLiteral("profileNotGenPage"));
    EXPECT_TRUE(compare->isEnabled());
    // Either no tick signal came at all or the last one left the tick on; both keep the step done.
    EXPECT_TRUE(green.isEmpty() || green.last());
    page.hide();

    QFile::remove(saved);
    // The failed builds had the user level on too, so a file of this name may have been saved
    // there before the other level failed.
    QFile::remove(QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath(QStringLiteral("unreached.icc")));
    for (int n = 1; n <= built; ++n)
        QFile::remove(
            QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath(QStringLiteral("earlier %1.icc").arg(n)));
}

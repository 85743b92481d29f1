/*
 * Drives a real landing page with mouse clicks and compares its widgets, signals and stored
 * settings with what they should be. The fixture clears the settings and the shared instances
 * around every test, so a test first writes the stored values or hooks it needs and then
 * constructs the page, which reads most of them in its constructor. A second page built from the
 * same store shows what is remembered. The video picker is answered by a script and opened
 * addresses are collected in a list, so neither a user nor a browser is needed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "ApplicationVersion.h"
#include "ComboPickerDialog.h"
#include "Customization.h"
#include "DeviceSettings.h"
#include "LandingsView.h"
#include "PathUtilities.h"
#include "ScriptedDialogs.h"
#include "VelquorImages.h"
#include "VelquorSettings.h"
#include "VideoLink.h"
#include "WorkflowFactory.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// Widgets and pixmaps need a QApplication, and a process can have only one. SetUp calls this
// before every test, so all calls after the first return at once.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QApplication keeps a reference to argc and uses argv for its whole life, so these are static
    // and outlive this function.
    static int argc = 1;
    static char name[] = "LandingPage_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

// Overrides nothing, so a test that installs it sees the answers of the Customization base class
// itself.
class BaseEdition : public Customization { };

// Records the addresses the page opens instead of handing them to the desktop.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls()
    {
        // Qt calls the handler by its name, so open() has to stay a slot that takes one QUrl.
        // Addresses with a scheme other than these two are not caught.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    // Handlers are registered for the whole process; removing them gives later tests the normal
    // behaviour back.
    ~OpenedUrls() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// The version line the program shows, from the same source the program takes its version from:
// three sections, the build only when it is not 0, open or closed, as About shows it.
QString expectedInfo(const QString& status)
{
    // Padded to four parts, so that the build can be read at index 3 below: "2.5" becomes 2, 5, 0,
    // 0.
    QStringList parts = buildVersionText().split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    const QString version = parts.mid(0, parts.at(3).toInt() ? 4 : 3).join(QLatin1Char('.'));
    // The services version is expected in full, without the shortening applied to the program's
    // version.
    return QStringLiteral("v%1 | ZVD Version: %2 | Check for update: %3").arg(version, buildVersionText(), status);
}

bool showsPicture(const QLabel* label, const QString& path)
{
    const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
    // QImage treats different pixel formats as unequal, so the file is converted to the format of
    // the shown image first. The null check matters because two null images compare equal: a
    // missing picture on both sides would otherwise pass.
    return !shown.isNull() && shown == QImage(path).convertToFormat(shown.format());
}

class LandingsViewTest : public ::testing::Test {
protected:
    // The application comes first because the later steps and the tests may use widgets and
    // pixmaps.
    void SetUp() override
    {
        ensureApplication();
        ensureVelquorImages();
        installEditionHooks();
        readApplicationVersion();
        clearSettings();
    }
    // The pages are locals of the test body and are already destroyed here, so none is left using
    // the instances that are reset. The edition flag is static in the page's code and would
    // otherwise carry over into the next test.
    void TearDown() override
    {
        LandingsView::setTintaraEditionForTests(false);
        VideoLink::resetForTests();
        clearSettings();
        Customization::resetForTests();
    }
    // Runs before and after each test, so neither leftovers of an earlier run nor this test's own
    // values leak. If the ini file does not exist, remove() just returns false, which is ignored.
    static void clearSettings()
    {
        WorkflowSettings::resetForTests();
        DeviceSettings::resetForTests();
        QFile::remove(PathUtilities::applicationSupportFolder() + QStringLiteral("ZVq5G2WorkflowSettings.ini"));
        VelquorSettings::instance()->clear();
    }
    // The page inherits its form privately, so form() is the way to the widgets.
    static const Ui::LandingsViewForm& ui(const LandingsView& page) { return page.form(); }
};

} // namespace

TEST_F(LandingsViewTest, ANewStoreOpensInBasicModeBecauseTheStoreWritesItsDefault)
{
    // The workflow store writes UseEasyMode true when it is made without the key.
    ASSERT_TRUE(WorkflowSettings::instance()->useEasyMode());
    // Attached before the page exists, so that signals sent during construction and showing are
    // counted too.
    QSignalSpy changed(DeviceSettings::instance(), &DeviceSettings::sgDefaultDisplayDeviceChanged);
    LandingsView page(nullptr);
    page.show();
    EXPECT_TRUE(ui(page)._easyModeButton->isChecked());
    EXPECT_FALSE(ui(page)._proModeButton->isChecked());
    EXPECT_TRUE(WorkflowSettings::instance()->useEasyMode());
    // The refilled combo already stands at 0, the colorimeter, so selecting it emits nothing and
    // the default is not written.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(LandingsViewTest, OpensInAdvancedModeWithTheSettingsOpenAndTheVersionLine)
{
    // Has to precede the page, which picks its mode in the constructor.
    WorkflowSettings::instance()->setUseEasyMode(false);
    LandingsView page(nullptr);
    page.show();
    const Ui::LandingsViewForm& form = ui(page);
    EXPECT_EQ(page.objectName(), QStringLiteral("_landingsView"));
    EXPECT_EQ(page.size(), QSize(962, 763));
    EXPECT_EQ(page.maximumSize(), QSize(4400, 2200));
    EXPECT_TRUE(form._proModeButton->isChecked());
    EXPECT_FALSE(form._easyModeButton->isChecked());
    EXPECT_TRUE(form._deviceApplicationSettings->isChecked());
    EXPECT_TRUE(form.widgetApplicationSettings->isVisible());
    EXPECT_TRUE(form._checkForUpdatesCkb->isChecked());
    EXPECT_EQ(form.cboDefaultDisplayDevice->currentIndex(), 0);
    EXPECT_EQ(form.cboDefaultDisplayDevice->currentText(), QStringLiteral("Lumivar"));
    // The item data is the settings key, including its double spaces, and is what the selection
    // searches for.
    EXPECT_EQ(form.cboDefaultDisplayDevice->itemData(1).toString(), QStringLiteral("Spectrel  |  Spectrel 2"));
    EXPECT_TRUE(showsPicture(form.deviceLabel, QStringLiteral(":/Ordvane/DSD-Lumivar3-74x50.png")));
    EXPECT_TRUE(showsPicture(form.lblVelquorLogo, QStringLiteral(":/Ordvane/Velquor-Logo-275x60.png")));
    EXPECT_FALSE(form.widgetApplicationInfo->isVisible());
    EXPECT_FALSE(form.widgetApplicationHelp->isVisible());
    EXPECT_EQ(form.label_4->text(), QStringLiteral("Tonemill Online"));
    EXPECT_EQ(form.lblCopyright->text(), Customization::getInstance()->getCopyrightText());
    EXPECT_EQ(form._lblApplicationInfoTitle->text(), expectedInfo(QStringLiteral("ON")));
    EXPECT_TRUE(WorkflowSettings::instance()->checkUpdatesAtStartup());

    // The saved pictures are for looking at; no check depends on them.
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/landing-page.png"));

    // The info section shows the four-part version while it is open.
    QTest::mouseClick(form._appInfoButton, Qt::LeftButton);
    EXPECT_TRUE(form.widgetApplicationInfo->isVisible());
    EXPECT_EQ(form._lblApplicationInfoTitle->text(), expectedInfo(QStringLiteral("ON")));
    // Lets the layout settle after the section has opened, before the page is drawn into the
    // picture.
    QCoreApplication::processEvents();
    page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/landing-page-info.png"));
    QTest::mouseClick(form._appInfoButton, Qt::LeftButton);
    EXPECT_FALSE(form.widgetApplicationInfo->isVisible());
    EXPECT_EQ(form._lblApplicationInfoTitle->text(), expectedInfo(QStringLiteral("ON")));

    // A check box takes a click only inside its style's hit area, so the point is given: 8 pixels
    // in from the right edge and 8 down, instead of the default centre.
    QTest::mouseClick(form._checkForUpdatesCkb, Qt::LeftButton, {}, QPoint(form._checkForUpdatesCkb->width() - 8, 8));
    EXPECT_FALSE(form._checkForUpdatesCkb->isChecked());
    EXPECT_EQ(form._lblApplicationInfoTitle->text(), expectedInfo(QStringLiteral("OFF")));
    EXPECT_FALSE(WorkflowSettings::instance()->checkUpdatesAtStartup());

    // Only the settings section remembers being closed.
    QTest::mouseClick(form._deviceApplicationSettings, Qt::LeftButton);
    EXPECT_FALSE(form.widgetApplicationSettings->isVisible());
    EXPECT_FALSE(WorkflowSettings::instance()->appSettingsNode());
    // Built while the first page still exists, so whatever it shows of the closed section and the
    // cleared box came through the store.
    LandingsView again(nullptr);
    again.show();
    EXPECT_FALSE(ui(again)._deviceApplicationSettings->isChecked());
    EXPECT_FALSE(ui(again).widgetApplicationSettings->isVisible());
    EXPECT_FALSE(ui(again)._checkForUpdatesCkb->isChecked());
    EXPECT_EQ(ui(again)._lblApplicationInfoTitle->text(), expectedInfo(QStringLiteral("OFF")));
}

TEST_F(LandingsViewTest, ARefusedFeedReadsErrorForThePageLifeWhileTheBoxStillStores)
{
    // Set before the page is made, because the updater is initialised only once, in the
    // constructor.
    VelquorSettings::instance()->setValue(
        QStringLiteral("UpdateServer"), QStringLiteral("http://updates.invalid/feed"));
    LandingsView page(nullptr);
    page.show();
    const Ui::LandingsViewForm& form = ui(page);
    EXPECT_EQ(form._lblApplicationInfoTitle->text(), expectedInfo(QStringLiteral("ERROR")));
    // The click stores false although the text stays at ERROR: the status looks at the updater's
    // readiness before the box, but the choice is written either way.
    QTest::mouseClick(form._checkForUpdatesCkb, Qt::LeftButton, {}, QPoint(form._checkForUpdatesCkb->width() - 8, 8));
    EXPECT_FALSE(WorkflowSettings::instance()->checkUpdatesAtStartup());
    EXPECT_EQ(form._lblApplicationInfoTitle->text(), expectedInfo(QStringLiteral("ERROR")));
    // Opening the section rebuilds the line without initialising the updater again, so the error
    // remains.
    QTest::mouseClick(form._appInfoButton, Qt::LeftButton);
    EXPECT_EQ(form._lblApplicationInfoTitle->text(), expectedInfo(QStringLiteral("ERROR")));
}

TEST_F(LandingsViewTest, TheVersionIsReadAnewForEveryLineAndAnUnreadableOneIsUnknown)
{
    WorkspaceHooks& hooks = WorkspaceUtilities::hooks();
    const auto installed = hooks.versionText;
    QString bundle = QStringLiteral("1.2.3.4");
    // Captures the string by reference, so assigning to bundle changes what the next refresh
    // reads. Each click on the info button, opening or closing, causes such a refresh.
    hooks.versionText = [&bundle] { return bundle; };
    LandingsView page(nullptr);
    page.show();
    const Ui::LandingsViewForm& form = ui(page);
    const QString rest = QStringLiteral(" | ZVD Version: %1 | Check for update: ON").arg(buildVersionText());
    EXPECT_EQ(form._lblApplicationInfoTitle->text(), QStringLiteral("v1.2.3.4") + rest);
    QTest::mouseClick(form._appInfoButton, Qt::LeftButton);
    EXPECT_EQ(form._lblApplicationInfoTitle->text(), QStringLiteral("v1.2.3.4") + rest) << "open or closed, one text";
    // The build is 0 and is left out, so the line shows three parts.
    bundle = QStringLiteral("1.2.4.0");
    QTest::mouseClick(form._appInfoButton, Qt::LeftButton);
    EXPECT_EQ(form._lblApplicationInfoTitle->text(), QStringLiteral("v1.2.4") + rest);
    // An empty text makes loading the version fail, which puts the unknown mark after the "v".
    bundle.clear();
    QTest::mouseClick(form._appInfoButton, Qt::LeftButton);
    EXPECT_EQ(form._lblApplicationInfoTitle->text(), QStringLiteral("v<unknown>") + rest);
    // The hooks are shared, and the lambda refers to a local string, so the installed one must be
    // back before this test ends. The checks above are EXPECT and not ASSERT, which would return
    // early and skip this line.
    hooks.versionText = installed;
}

TEST_F(LandingsViewTest, TheModeButtonsExcludeEachOtherAndBasicIsRemembered)
{
    WorkflowSettings::instance()->setUseEasyMode(false);
    LandingsView page(nullptr);
    page.show();
    const Ui::LandingsViewForm& form = ui(page);
    QSignalSpy easy(&page, &LandingsView::sgEasyModeButtonToggled);
    QSignalSpy pro(&page, &LandingsView::sgProModeButtonToggled);
    // One click changes each button once: easy becomes checked and pro unchecked. The slots then
    // ask for states that already hold, which emits nothing, so both spies count exactly 1.
    QTest::mouseClick(form._easyModeButton, Qt::LeftButton);
    EXPECT_TRUE(form._easyModeButton->isChecked());
    EXPECT_FALSE(form._proModeButton->isChecked());
    EXPECT_TRUE(WorkflowSettings::instance()->useEasyMode());
    ASSERT_EQ(easy.count(), 1);
    EXPECT_TRUE(easy.at(0).at(0).toBool());
    ASSERT_EQ(pro.count(), 1);
    EXPECT_FALSE(pro.at(0).at(0).toBool());

    QTest::mouseClick(form._proModeButton, Qt::LeftButton);
    // The pro button's slot writes no setting; false is stored because the easy button was
    // unchecked and its own slot ran.
    EXPECT_FALSE(WorkflowSettings::instance()->useEasyMode());
    EXPECT_FALSE(easy.last().at(0).toBool());

    // A stored basic mode comes back at the next start.
    WorkflowSettings::instance()->setUseEasyMode(true);
    LandingsView again(nullptr);
    // No show is needed, since the constructor sets the mode.
    EXPECT_TRUE(ui(again)._easyModeButton->isChecked());
    EXPECT_FALSE(ui(again)._proModeButton->isChecked());
}

TEST_F(LandingsViewTest, TheEntryInstrumentEditionIsAlwaysBasicAndStoresIt)
{
    WorkflowSettings::instance()->setUseEasyMode(false);
    // Must precede the page, because the flag is read in its constructor. The stored false then
    // becomes true when the easy button is checked with its slot already connected.
    LandingsView::setTintaraEditionForTests(true);
    LandingsView page(nullptr);
    EXPECT_TRUE(ui(page)._easyModeButton->isChecked());
    EXPECT_FALSE(ui(page)._proModeButton->isChecked());
    EXPECT_TRUE(WorkflowSettings::instance()->useEasyMode());
}

TEST_F(LandingsViewTest, TheStoredDisplayDeviceIsSelectedAtEveryShowing)
{
    DeviceSettings* devices = DeviceSettings::instance();
    QSignalSpy changed(devices, &DeviceSettings::sgDefaultDisplayDeviceChanged);

    // The older key form selects the spectrophotometer and is stored in its current form.
    WorkflowSettings::instance()->setDefaultDisplayDeviceName(DeviceSettings::spectrelName);
    LandingsView page(nullptr);
    const Ui::LandingsViewForm& form = ui(page);
    // Construction leaves the stored device alone; the combo is filled and selected only when the
    // page is shown.
    EXPECT_EQ(changed.count(), 0);
    page.show();
    EXPECT_EQ(form.cboDefaultDisplayDevice->currentIndex(), 1);
    EXPECT_EQ(devices->defaultDisplayDeviceName(), QStringLiteral("Spectrel  |  Spectrel 2"));
    EXPECT_EQ(
        WorkflowSettings::instance()->defaultDisplayDeviceName(QString()), QStringLiteral("Spectrel  |  Spectrel 2"));
    EXPECT_TRUE(showsPicture(form.deviceLabel, QStringLiteral(":/deviceimages/SpectrelGen2/LandingsDevices.png")));
    // Filling leaves the combo at 0 with storing switched off; the selection then moves it to 1
    // with storing on, which sends one signal.
    EXPECT_EQ(changed.count(), 1);
    page.hide();
    page.show();
    // Each showing refills the combo from 0, so the move to 1 and its signal are repeated even
    // though the default is the same.
    EXPECT_EQ(changed.count(), 2);

    // With the colorimeter stored a showing writes nothing.
    form.cboDefaultDisplayDevice->setCurrentIndex(0);
    EXPECT_EQ(devices->defaultDisplayDeviceName(), QStringLiteral("Lumivar"));
    EXPECT_TRUE(showsPicture(form.deviceLabel, QStringLiteral(":/Ordvane/DSD-Lumivar3-74x50.png")));
    // Drops the signals counted so far, including the one from the change to index 0, so that the
    // next check sees only the new showing.
    changed.clear();
    page.hide();
    page.show();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(form.cboDefaultDisplayDevice->currentIndex(), 0);

    // A connected instrument changes nothing while a default is stored.
    page.onDisplayDeviceConnected(QStringLiteral("no-such-instrument"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(devices->defaultDisplayDeviceName(), QStringLiteral("Lumivar"));
}

TEST_F(LandingsViewTest, AnUnknownInstrumentIsStoredAsAnEmptyNameThatReadsAsTheColorimeter)
{
    LandingsView page(nullptr);
    page.show();
    DeviceSettings* devices = DeviceSettings::instance();
    // Without this precondition the connection would return early, and the counts below would
    // prove nothing.
    ASSERT_FALSE(devices->hasDefaultDisplayDevice());
    QSignalSpy changed(devices, &DeviceSettings::sgDefaultDisplayDeviceChanged);
    page.onDisplayDeviceConnected(QStringLiteral("no-such-instrument"));
    // The one signal comes from storing the default. The selection that follows finds index 0
    // already current and adds none.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(devices->hasDefaultDisplayDevice());
    EXPECT_EQ(devices->defaultDisplayDeviceName(), QStringLiteral("Lumivar"));
    EXPECT_EQ(ui(page).cboDefaultDisplayDevice->currentIndex(), 0);
    // The empty name counts as a stored default, so the second connection returns before it stores
    // anything.
    page.onDisplayDeviceConnected(QStringLiteral("no-such-instrument"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(LandingsViewTest, AStoredNameOfNeitherKeySelectsNothingAndStoresNothing)
{
    WorkflowSettings::instance()->setDefaultDisplayDeviceName(QStringLiteral("Other"));
    QSignalSpy changed(DeviceSettings::instance(), &DeviceSettings::sgDefaultDisplayDeviceChanged);
    LandingsView page(nullptr);
    page.show();
    // This is where filling left the combo, not a match: the search for "Other" found no item, and
    // the picture of index 0 was drawn as the fallback.
    EXPECT_EQ(ui(page).cboDefaultDisplayDevice->currentIndex(), 0);
    EXPECT_TRUE(showsPicture(ui(page).deviceLabel, QStringLiteral(":/Ordvane/DSD-Lumivar3-74x50.png")));
    EXPECT_EQ(changed.count(), 0);
    // The unmatched name survives the showing, because the combo's slot did not run and overwrite
    // it.
    EXPECT_EQ(WorkflowSettings::instance()->defaultDisplayDeviceName(QString()), QStringLiteral("Other"));
}

TEST_F(LandingsViewTest, TheBaseEditionOffersTheVideosAndTheOnlinePage)
{
    // Installed before the page is made, since the constructor takes the application name and the
    // help section's visibility from the edition.
    Customization::setInstanceForTests(new BaseEdition);
    LandingsView page(nullptr);
    page.show();
    const Ui::LandingsViewForm& form = ui(page);
    EXPECT_TRUE(form.widgetApplicationHelp->isVisible());
    EXPECT_EQ(form.label_4->text(), QStringLiteral("Velquor Online"));
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    page.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/landing-page-base-edition.png"));
    OpenedUrls opened;

    QStringList offered;
    QString title;
    // The script captures title and offered by reference: an empty title cancels the picker, and a
    // later assignment makes the next run choose that entry.
    ScriptedDialogs dialogs([&](QDialog& dialog) {
        auto* picker = qobject_cast<ComboPickerDialog*>(&dialog);
        // Any dialog other than the picker is rejected, so an unexpected one cannot be accepted by
        // mistake.
        if (!picker)
            return int(QDialog::Rejected);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Play Video"));
        EXPECT_EQ(picker->promptLabel()->text(), QStringLiteral("Select a video title to play:\n"));
        EXPECT_TRUE(picker->isModal());
        // Cleared at each run, so the list holds the titles of the latest picker only.
        offered.clear();
        for (int i = 0; i < picker->choiceBox()->count(); ++i)
            offered.append(picker->choiceBox()->itemText(i));
        if (title.isEmpty())
            return int(QDialog::Rejected);
        picker->choiceBox()->setCurrentIndex(offered.indexOf(title));
        return int(QDialog::Accepted);
    });

    // Cancelled: nothing opens.
    QTest::mouseClick(form._trainingVideoBtn, Qt::LeftButton);
    EXPECT_EQ(dialogs.runs, 1);
    EXPECT_TRUE(opened.urls.isEmpty());
    // Has to stop the test on failure, because first() below needs a list that is not empty.
    ASSERT_EQ(offered.size(), 12);
    QStringList sorted = offered;
    std::sort(sorted.begin(), sorted.end());
    // The table in the page is not in this order; the titles come sorted from the keys of its map.
    EXPECT_EQ(offered, sorted);
    EXPECT_EQ(offered.first(), QStringLiteral("About Velquor"));

    title = QStringLiteral("About Velquor");
    QTest::mouseClick(form._trainingVideoBtn, Qt::LeftButton);
    ASSERT_EQ(opened.urls.size(), 1);
    // The page has no parent and is its own window, so this asks for the link with the same window
    // as the page does.
    EXPECT_EQ(opened.urls.first(), QUrl(VideoLink::instance(&page)->videoAddress(QStringLiteral("v1"))));

    QTest::mouseClick(form._onlineInfoBtn, Qt::LeftButton);
    // The list keeps growing: the video's address is still first, and the support page is the
    // second entry.
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls.last(), QUrl(Customization::getInstance()->getSupportUrl()));
}

#include "LandingsViewTest.moc"

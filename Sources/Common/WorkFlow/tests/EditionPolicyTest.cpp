#include "WorkFlowTestSupport.h"

#include "KaleonSDKWrapper.h"
#include "LogFileWatch.h"
#include "OrdvaneCustomization.h"
#include "WorkflowSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>

#include <sys/stat.h>

using namespace WorkFlowTest;

namespace {

::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

class BaseEdition : public Customization { };

DisplayEntry display(const QString& name, int id)
{
    DisplayEntry entry;
    entry.name = name;
    entry.displayId = id;
    return entry;
}

// Display selector and options played by the test.
class EditionPolicyTest : public WorkflowFixture {
protected:
    void SetUp() override
    {
        WorkflowFixture::SetUp();
        EditionHooks& hooks = Customization::hooks();
        hooks.connectedDisplays = [this] { return displays; };
        hooks.selectedDisplayIndex = [this] { return selectedIndex; };
        hooks.selectedDisplayId = [this] {
            return selectedIndex >= 0 && selectedIndex < displays.size() ? displays[selectedIndex].displayId : -1;
        };
        hooks.selectedDisplaySerialNumber = [] { return QStringLiteral("SN-1"); };
        WorkflowSettings::resetForTests();
    }
    void TearDown() override
    {
        EditionHooks& hooks = Customization::hooks();
        hooks = EditionHooks();
        QLocale::setDefault(QLocale::c());
        WorkflowFixture::TearDown();
    }

    QList<DisplayEntry> displays;
    int selectedIndex = -1;
};

TEST_F(EditionPolicyTest, SwitchTableOfBothEditions)
{
    OrdvaneCustomization edition;
    BaseEdition base;
    EXPECT_EQ(edition.applicationName(), QStringLiteral("Tonemill"));
    EXPECT_EQ(edition.organizationName(), QStringLiteral("Ordvane"));
    EXPECT_EQ(edition.getDisplayManufacturerId(), QStringLiteral("ODV"));
    EXPECT_TRUE(base.getDisplayManufacturerId().isEmpty());
    EXPECT_EQ(base.applicationName(), QStringLiteral("Velquor"));

    const struct {
        const char* name;
        std::function<QVariant(Customization&)> ask;
        QVariant base;
        QVariant edition;
    } table[] = {
        { "showPrinterProfilingMenu", [](Customization& c) { return QVariant(c.showPrinterProfilingMenu()); }, true,
            false },
        { "showPrinterProfilingIcon", [](Customization& c) { return QVariant(c.showPrinterProfilingIcon()); }, true,
            false },
        { "showScannerProfilingMenu", [](Customization& c) { return QVariant(c.showScannerProfilingMenu()); }, true,
            false },
        { "showToolsMenu", [](Customization& c) { return QVariant(c.showToolsMenu()); }, true, false },
        { "showToolsIcon", [](Customization& c) { return QVariant(c.showToolsIcon()); }, true, true },
        { "showDisplayProfilingMenu", [](Customization& c) { return QVariant(c.showDisplayProfilingMenu()); }, true,
            true },
        { "showLoadCalibrationWorkflow", [](Customization& c) { return QVariant(c.showLoadCalibrationWorkflow()); },
            false, true },
        { "showRgbPrinterWorkflows", [](Customization& c) { return QVariant(c.showRgbPrinterWorkflows()); }, true,
            false },
        { "showDeviceLinkWorkflows", [](Customization& c) { return QVariant(c.showDeviceLinkWorkflows()); }, true,
            false },
        { "getCalibrationProgressSteps", [](Customization& c) { return QVariant(c.getCalibrationProgressSteps()); }, 0,
            240 },
        { "getResourceRoot", [](Customization& c) { return QVariant(c.getResourceRoot()); }, ":/", ":/Ordvane/" },
        { "getStyleResourceRoot", [](Customization& c) { return QVariant(c.getStyleResourceRoot()); }, ":/q5g2style/",
            ":/Ordvane/" },
        { "getLandingPageResourceRoot", [](Customization& c) { return QVariant(c.getLandingPageResourceRoot()); },
            ":/q5g2style/LandingPage/", ":/Ordvane/" },
        { "getDeviceResourceRoot", [](Customization& c) { return QVariant(c.getDeviceResourceRoot()); },
            ":/q5g2style/Devices/", ":/Ordvane/" },
        { "getColorimeterImageRoot", [](Customization& c) { return QVariant(c.getColorimeterImageRoot()); },
            ":/deviceimages/LM3/", ":/deviceimages/LM3/" },
        { "getFilePrefix", [](Customization& c) { return QVariant(c.getFilePrefix()); }, "Velquor_", "Ordvane_" },
        { "makeVersionNumber", [](Customization& c) { return QVariant(c.makeVersionNumber(5, 3)); }, 503, 503 },
        { "showApplicationHelp", [](Customization& c) { return QVariant(c.showApplicationHelp()); }, true, false },
        { "isHardwareCalibrationDefault", [](Customization& c) { return QVariant(c.isHardwareCalibrationDefault()); },
            false, true },
        { "showCalibrationPresetOptions", [](Customization& c) { return QVariant(c.showCalibrationPresetOptions()); },
            false, true },
        { "showUniformityOptions", [](Customization& c) { return QVariant(c.showUniformityOptions()); }, false, true },
        { "showUniformityCorrectionOptions",
            [](Customization& c) { return QVariant(c.showUniformityCorrectionOptions()); }, false, false },
        { "isUniformityCompensationEnabled",
            [](Customization& c) { return QVariant(c.isUniformityCompensationEnabled()); }, false, true },
        { "useUniformityOffsetScaling", [](Customization& c) { return QVariant(c.useUniformityOffsetScaling()); },
            false, false },
        { "isBlackShownThroughUniformity",
            [](Customization& c) { return QVariant(c.isBlackShownThroughUniformity()); }, false, false },
        { "isColorSpacePresetAvailable", [](Customization& c) { return QVariant(c.isColorSpacePresetAvailable(1)); },
            false, true },
        { "offerPrinterProfileBlackPoint", [](Customization& c) { return QVariant(c.offerPrinterProfileBlackPoint()); },
            true, false },
        { "isProfileReminderSupported", [](Customization& c) { return QVariant(c.isProfileReminderSupported()); }, true,
            false },
        { "showAmbientMonitorMode", [](Customization& c) { return QVariant(c.showAmbientMonitorMode()); }, true,
            false },
        { "getUniformityMeasurementMinutes",
            [](Customization& c) { return QVariant(c.getUniformityMeasurementMinutes()); }, 30, 30 },
        { "getLuminanceSliderMaximum", [](Customization& c) { return QVariant(c.getLuminanceSliderMaximum()); }, 4000,
            4000 },
        { "getNoDisplayFoundMessage", [](Customization& c) { return QVariant(c.getNoDisplayFoundMessage()); },
            "No displays were found.", "Failed to find any of the supported Ordvane displays." },
        { "getCalibrationErrorMessage",
            [](Customization& c) { return QVariant(c.getCalibrationErrorMessage().left(15)); }, "Internal error.",
            "Could not achie" },
        { "isDisplayProfilingMenuExpanded",
            [](Customization& c) { return QVariant(c.isDisplayProfilingMenuExpanded()); }, true, true },
        { "startFirmwareCheck (base)",
            [](Customization& c) {
                return QVariant(dynamic_cast<OrdvaneCustomization*>(&c) ? false : c.startFirmwareCheck());
            },
            false, false },
    };
    for (const auto& row : table) {
        EXPECT_EQ(row.ask(base), row.base) << row.name;
        EXPECT_EQ(row.ask(edition), row.edition) << row.name;
    }

    QMap<int, QString> grids;
    EXPECT_TRUE(base.getUniformityGridNames(grids));
    EXPECT_EQ(grids.keys(), QList<int> { 1 });
    grids.clear();
    EXPECT_TRUE(edition.getUniformityGridNames(grids));
    EXPECT_EQ(grids.keys(), QList<int>({ 1, 2 }));
    EXPECT_EQ(grids.value(2), QStringLiteral("5x5 Grid"));
    EXPECT_EQ(base.getSelectedDisplaySerialNumber(), QStringLiteral("SN-1"));
}

TEST_F(EditionPolicyTest, ControlsFollowTheWorkflowObjectType)
{
    OrdvaneCustomization edition;
    BaseEdition base;
    const struct {
        eWorkflowType type;
        bool luminance, contrast, ambient, haloquell;
    } table[] = {
        { eWorkflowDisplayProfile, true, true, true, true },
        { eWorkflowDisplayProfileEasy, true, false, true, false },
        { eWorkflowProjectorProfile, false, false, false, false },
    };
    for (const auto& row : table) {
        WorkFlow::createInstance(row.type);
        EXPECT_EQ(base.showLuminanceControls(), row.luminance) << int(row.type);
        EXPECT_EQ(base.showContrastRatioControls(), row.contrast) << int(row.type);
        EXPECT_EQ(base.showAmbientLightControls(), row.ambient) << int(row.type);
        EXPECT_EQ(base.showHaloquellControls(), row.haloquell) << int(row.type);
        EXPECT_EQ(edition.showLuminanceControls(), row.luminance);
        EXPECT_FALSE(edition.showAmbientLightControls());
        EXPECT_FALSE(edition.showHaloquellControls());
        EXPECT_TRUE(base.showWhitePointControls());
    }
    for (const int type : { 2, 4, 12 }) {
        WorkflowModel::setCurrentWorkflowType(type, -1);
        EXPECT_FALSE(base.showCorrectionMatrixChoice()) << type;
    }
    WorkflowModel::setCurrentWorkflowType(1, -1);
    EXPECT_TRUE(base.showCorrectionMatrixChoice());
}

TEST_F(EditionPolicyTest, Texts)
{
    OrdvaneCustomization edition;
    const QString format = QStringLiteral(
        "%1<br/>If the display is connected to USB, try the following procedure:<br/>Disconnect the display from AC "
        "power<br/>Wait a moment<br/>Reconnect the AC power<br/><br/>If the display still can't connect,<br/> there "
        "may "
        "be a compatibility issue with the USB 3.0 cable.<br/> Try using a USB 2.0 cable instead.");
    EXPECT_EQ(edition.getDisplayConnectionMessage(0), format.arg(QStringLiteral("Display connection succeeded.")));
    EXPECT_EQ(edition.getDisplayConnectionMessage(7), format.arg(QStringLiteral("Connection error.")));
    EXPECT_TRUE(
        edition.getDisplayConnectionMessage(2).startsWith(QStringLiteral("Found more than one matching display.")));
    EXPECT_EQ(edition.getDeviceTypeName(QStringLiteral("Lumivar")), QStringLiteral("Lumivar"));
    EXPECT_EQ(edition.getDeviceTypeName(QStringLiteral("Spectrel  |  Spectrel 2")),
        QStringLiteral("Spectrel  |  Spectrel 2"));
    EXPECT_EQ(edition.getDeviceTypeName(QString()), QStringLiteral("<unknown device type>"));

    LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
    EXPECT_EQ(edition.calibrationPresetCode(1), 5);
    EXPECT_EQ(edition.calibrationPresetCode(2), 6);
    EXPECT_EQ(edition.calibrationPresetCode(3), 7);
    EXPECT_EQ(edition.calibrationPresetCode(-1), 5);
    EXPECT_EQ(edition.calibrationPresetCode(9), 5);
    EXPECT_EQ(displayLog.errors(),
        QStringList({ "WARNING: Calibration preset has not been set. Defaulting to CAL1.",
            "WARNING: Unknown calibration preset 9. Defaulting to CAL1." }));

    EXPECT_EQ(edition.getCalibrationErrorMessage(),
        QStringLiteral(
            "Could not achieve the desired luminance.\n\nInternal error.\n\nClick OK to proceed, or Cancel to try "
            "the calibration again."));
    Customization::hooks().calibrationLuminances = [](double& desired, double& achieved) {
        desired = 120;
        achieved = 98.5;
        return true;
    };
    EXPECT_EQ(edition.getCalibrationErrorMessage(),
        QStringLiteral(
            "Could not achieve the desired luminance.\n\nTarget Luminance:    120\nLuminance Achieved:  98.5\n\n"
            "Click OK to proceed, or Cancel to try the calibration again."));

    const QStringList header = edition.getReportHeaderHtml().split(QLatin1Char('\n'));
    EXPECT_EQ(header,
        QStringList({ "<html>", "<head>", "<meta http-equiv='Content-Type' content='text/html; charset=UTF-8'>",
            "<title>Tonemill %1</title>", "%2", "</head>", "" }));
    const QString rows = edition.getReportTitleRowHtml();
    EXPECT_FALSE(rows.contains(QLatin1Char('\n')));
    EXPECT_FALSE(rows.contains(QLatin1Char('"')));
    EXPECT_EQ(rows.count(QStringLiteral("<tr>")), 2);
    EXPECT_EQ(rows.count(QStringLiteral("<th class='title'")), 3);
    EXPECT_TRUE(rows.contains(QStringLiteral("<th class='top' colspan='3'>&ensp;%2</th>")));
    EXPECT_TRUE(rows.contains(QStringLiteral("font-size:18pt;'>Tonemill</th>")));
}

TEST_F(EditionPolicyTest, HelpSearchPathsByLocale)
{
    OrdvaneCustomization edition;
    const QString app = QCoreApplication::applicationDirPath() + QDir::separator();
    const struct {
        QLocale locale;
        const char* language;
    } table[] = {
        { QLocale(QLocale::German, QLocale::Germany), "de" },
        { QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), "ZH-CHT" },
    };
    const QByteArray language = qgetenv("LANGUAGE");
    for (const auto& row : table) {
        QLocale::setDefault(row.locale);
        // The script of a Chinese locale is taken from the user's language list.
        qputenv("LANGUAGE", row.locale.name().toLatin1());
        QStringList paths { QStringLiteral("stale") };
        edition.getHelpSearchPaths(paths);
        const QString lang = QString::fromLatin1(row.language);
        const QStringList expected { app + "Help/" + lang + "/", app + "Help/en/", app + "Help/",
            app + "Ordvane-Help/" + lang + "/", app + "Ordvane-Help/en/", app + "Ordvane-Help/" };
        EXPECT_EQ(paths.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
    }
    qputenv("LANGUAGE", language);
}

TEST_F(EditionPolicyTest, SelectableAndSupportedDisplays)
{
    OrdvaneCustomization edition;
    displays = { display("Ordvane OA2512", 11), display("ORDVANE OA2512", 12), display("Acme 27", 13) };
    auto names = [&edition] {
        QList<DisplayEntry> offered;
        edition.getSelectableDisplays(offered);
        QStringList list;
        for (const DisplayEntry& entry : offered)
            list << entry.name;
        return list;
    };
    WorkFlow::createInstance(eWorkflowDisplayProfile);
    EXPECT_EQ(names(), QStringList { "Ordvane OA2512" });
    WorkFlow::createInstance(eWorkflowProjectorProfile);
    EXPECT_EQ(names().size(), 3);
    WorkFlow::createInstance(eWorkflowDisplayProfile);
    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    EXPECT_EQ(names().size(), 3);
    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("TRUE"));
    EXPECT_EQ(names().size(), 1) << "only the exact text counts";

    EXPECT_TRUE(edition.isSupportedDisplayModel(QStringLiteral("ordvane ob288 rev2")));
    EXPECT_FALSE(edition.isSupportedDisplayModel(QStringLiteral("OB288")));
    selectedIndex = 1;
    EXPECT_TRUE(edition.isSupportedDisplayModel(QString())) << "the selected display decides";
    selectedIndex = 2;
    EXPECT_FALSE(edition.isSupportedDisplayModel(QString()));
    EXPECT_EQ(edition.getCurrentDisplayName(), QStringLiteral("Acme 27"));
    selectedIndex = 3;
    EXPECT_TRUE(edition.getCurrentDisplayName().isEmpty());
    selectedIndex = -1;
    EXPECT_TRUE(edition.getCurrentDisplayName().isEmpty());

    EXPECT_FALSE(edition.isGenericDisplay(QStringLiteral("odv")));
    EXPECT_TRUE(edition.isGenericDisplay(QStringLiteral("ACM")));
    BaseEdition base;
    EXPECT_TRUE(base.isGenericDisplay(QStringLiteral("ODV")));
    EXPECT_FALSE(base.isSupportedDisplayModel(QStringLiteral("Ordvane OA2512")));
}

TEST_F(EditionPolicyTest, NoDisplayMeansNoControllerAndNoOpen)
{
    OrdvaneCustomization edition;
    int made = 0;
    Customization::hooks().makeDisplayController
        = [&made](DisplayControllerKind, PreCalBaseModel*, const std::string&) {
              ++made;
              return nullptr;
          };
    int probes = 0;
    Customization::hooks().probeDisplay = [&probes](BaseDisplayController*, int&) { return ++probes > 0; };
    LogFileWatch mainLines;
    LogFileWatch displayLines(QStringLiteral("DisplayLogger.txt"));
    EXPECT_EQ(edition.getDisplayController(nullptr), nullptr);
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(mainLines.lines().isEmpty());
    EXPECT_TRUE(displayLines.lines().isEmpty());

    WorkFlow::createInstance(eWorkflowProjectorQA);
    int code = 9;
    EXPECT_TRUE(edition.checkDisplayConnection(code));
    EXPECT_EQ(code, 0);
    WorkFlow::createInstance(eWorkflowDisplayProfile);
    EXPECT_FALSE(edition.checkDisplayConnection(code));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(probes, 0);
}

TEST_F(EditionPolicyTest, ControllerRoutesPerDisplay)
{
    // As the program's instance, so the display log watched is the base edition's.
    Customization::setInstanceForTests(new BaseEdition);
    Customization& base = *Customization::getInstance();
    QList<DisplayControllerKind> kinds;
    // Distinct non-null tokens stand for the controllers; nothing dereferences them here.
    static char tokens[8];
    Customization::hooks().makeDisplayController
        = [&kinds](DisplayControllerKind kind, PreCalBaseModel*, const std::string&) {
              kinds << kind;
              return reinterpret_cast<BaseDisplayController*>(&tokens[kinds.size()]);
          };
    displays = { display("Acme 27", 21), display("Other 24", 22) };
    selectedIndex = 0;
    LogFileWatch displayLines(QStringLiteral("DisplayLogger.txt"));
    BaseDisplayController* first = base.getDisplayController(nullptr);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(kinds, QList<DisplayControllerKind>({ DisplayControllerKind::Meridel, DisplayControllerKind::Meridel }));
    EXPECT_EQ(displayLines.count(QStringLiteral("NOT an Apple Display - will try Meridel DDC")), 2);
    EXPECT_EQ(base.getDisplayController(nullptr), first);
    EXPECT_EQ(kinds.size(), 2) << "a second call creates nothing";
    base.onDefaultDisplayDeviceChanged();
    EXPECT_EQ(kinds.size(), 4);
    EXPECT_NE(base.getDisplayController(nullptr), first);

    OrdvaneCustomization edition;
    kinds.clear();
    displays = { display("Ordvane OB288", 31) };
    EXPECT_NE(edition.getDisplayController(nullptr), nullptr);
    EXPECT_EQ(kinds, QList<DisplayControllerKind> { DisplayControllerKind::Library });
    // The test's tokens are no controllers: keep the editions from deleting them.
    Customization::hooks().deleteDisplayController = nullptr;
    Customization::resetForTests();
}

TEST_F(EditionPolicyTest, TheControllerFollowsTheSelectedDisplay)
{
    static char tokens[8];
    int made = 0;
    Customization::hooks().makeDisplayController
        = [&made](DisplayControllerKind, PreCalBaseModel*, const std::string&) {
              return reinterpret_cast<BaseDisplayController*>(&tokens[++made]);
          };
    // The test's tokens are no controllers: keep the editions from deleting them.
    Customization::hooks().deleteDisplayController = nullptr;
    displays = { display("Ordvane OA2512", 0), display("Ordvane OB288", 1) };
    OrdvaneCustomization edition;
    BaseEdition base;
    for (Customization* each : { static_cast<Customization*>(&edition), static_cast<Customization*>(&base) }) {
        SCOPED_TRACE(each == &edition ? "the monitor maker's edition" : "the base edition");
        made = 0;
        selectedIndex = -1;
        EXPECT_EQ(each->getDisplayController(nullptr), nullptr);
        EXPECT_EQ(made, 0) << "nothing is made before a display is selected";
        selectedIndex = 0;
        BaseDisplayController* first = each->getDisplayController(nullptr);
        ASSERT_NE(first, nullptr);
        selectedIndex = 1;
        BaseDisplayController* second = each->getDisplayController(nullptr);
        EXPECT_NE(second, nullptr);
        EXPECT_NE(second, first);
        selectedIndex = 0;
        EXPECT_EQ(each->getDisplayController(nullptr), first);
        selectedIndex = -1;
        EXPECT_EQ(each->getDisplayController(nullptr), nullptr) << "no controller is kept for no display";
        EXPECT_EQ(made, 2);
    }
}

TEST_F(EditionPolicyTest, TriggerFileInTheRuntimeFolder)
{
    const QString path = OrdvaneCustomization::triggerFilePath();
    ASSERT_TRUE(path.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    {
        OrdvaneCustomization edition;
        struct stat status { };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    {
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("old");
    }
    {
        OrdvaneCustomization edition;
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_EQ(QFileInfo(path).size(), 0) << "a second start truncates our own file";
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    {
        OrdvaneCustomization edition;
        ASSERT_TRUE(QFileInfo::exists(path));
        QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
        EXPECT_FALSE(QFileInfo::exists(path));
    }

    const QString target = QFileInfo(path).path() + QStringLiteral("/victim.txt");
    {
        QFile victim(target);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("keep me");
    }
    ASSERT_TRUE(QFile::link(target, path));
    {
        LogFileWatch displayLines(QStringLiteral("DisplayLogger.txt"));
        OrdvaneCustomization edition;
        EXPECT_TRUE(displayLines.contains(QStringLiteral("Could not create daemon trigger file at ") + path));
        EXPECT_EQ(edition.getFilePrefix(), QStringLiteral("Ordvane_")) << "the edition works on";
    }
    QFile victim(target);
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo(path).isSymLink()) << "a link that is not ours stays";
    QFile::remove(path);
    QFile::remove(target);
}

} // namespace

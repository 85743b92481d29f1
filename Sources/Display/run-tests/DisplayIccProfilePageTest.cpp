// The ICC Profile step's page on the virtual display: the preview images through the installed
// profile, dropped images, the before/after switch, the ambient-light controls, and the quit
// handler on the application's own aboutToQuit.
#include "InstrumentControllerTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <lcms2.h>
#include <tiffio.h>

#include <memory>
#include <vector>

#include <unistd.h>

#include "ChromaticityWidget.h"
#include "ColorToolsLogger.h"
#include "Customization.h"
#include "Cxf3DisplayMeasurementFile.h"
#include "DeviceProfileRecordManager.h"
#include "DisplayIccProfileModel.h"
#include "DisplayIccProfileView.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileUtil.h"
#include "DisplayProfileWrapper.h"
#include "Instruments/VirtualScene.h"
#include "LogFileWatch.h"
#include "Patch.h"
#include "ProfilesDirectory.h"
#include "PromptService.h"
#include "QuitDisplayHandler.h"
#include "RgbColorValue.h"
#include "SyntheticDisplay.h"
#include "VelquorImages.h"
#include "VelquorSettings.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"

namespace {

using namespace ControllerTesting;

// An sRGB display profile with a 'vcgt' of this gamma, made with LittleCMS.
QString writeDisplayProfile(const QString& path, double vcgtGamma)
{
    cmsCIExyY d65 { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = { curve, curve, curve };
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsToneCurve* ramp = cmsBuildGamma(nullptr, vcgtGamma);
    const cmsToneCurve* ramps[3] = { ramp, ramp, ramp };
    cmsWriteTag(profile, cmsSigVcgtTag, ramps);
    cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    cmsFreeToneCurve(ramp);
    cmsFreeToneCurve(curve);
    cmsCloseProfile(profile);
    return path;
}

// A small RGB TIFF of 8 or 16 bits with an embedded sRGB profile.
bool writeTiff(const QString& path, int bits)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(srgb, nullptr, &size);
    std::vector<unsigned char> icc(size);
    cmsSaveProfileToMem(srgb, icc.data(), &size);
    cmsCloseProfile(srgb);
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t)
        return false;
    const uint32_t width = 40, height = 30;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.data());
    std::vector<unsigned char> row(width * 3 * (bits / 8));
    bool ok = true;
    for (uint32_t y = 0; y < height && ok; ++y) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>((i * 7 + y * 3) & 0xFF);
        ok = TIFFWriteScanline(t, row.data(), y, 0) == 1;
    }
    TIFFClose(t);
    return ok;
}

// The model with its current profile settable, as a finished build leaves it, and the tray
// program it looks for (none beside the test).
class PageModel : public DisplayIccProfileModel {
public:
    using DisplayIccProfileModel::DisplayIccProfileModel;
    using IccProfileModel::setCurrentProfilePath;
    QString tray;

protected:
    QString trayProgram() const override { return tray.isEmpty() ? DisplayIccProfileModel::trayProgram() : tray; }
};

// A grey measured as the display shows it.
ZVCT::Patch measuredGrey(double y)
{
    ZVCT::Patch patch;
    ZVCT::RgbColorValue rgb(128, 128, 128);
    patch.setTargetColor(&rgb);
    patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(y * 0.95, y, y * 1.08));
    return patch;
}

// Answers the boxes with the scripted buttons in turn (then OK) and records their texts.
class AnsweringPrompts : public MessageBoxPromptService {
public:
    AnsweringPrompts()
        : m_previous(PromptService::instance())
    {
        PromptService::setInstance(this);
    }
    ~AnsweringPrompts() override { PromptService::setInstance(m_previous); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
    }
    int exec(QDialog& dialog) override
    {
        texts << QStringLiteral("dialog: ") + QLatin1String(dialog.metaObject()->className());
        return QDialog::Accepted;
    }
    QStringList texts;
    QList<QMessageBox::StandardButton> answers;

private:
    PromptService* m_previous;
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page's private parts the tests look at, by the form's names.
template <typename T> T* part(QWidget& page, const char* name)
{
    return page.findChild<T*>(QLatin1String(name));
}

class DisplayIccProfilePageTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        qputenv("VELQUOR_SIMULATION", "1");
        std::string why;
        ASSERT_TRUE(Instruments::ensureDefaultScene(why)) << why;
        ensureVelquorImages();
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        options->displayName = QStringLiteral("Studio");
        WorkflowModel::setCurrentWorkflowType(3, 0);
        WorkflowSettings* settings = WorkflowSettings::instance();
        settings->setLastLoadedBAImageTypeCustom(false);
        settings->setLastLoadedBAImage(QString());
        settings->setLastLoadedCustomBAImage(QString());
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        VelquorSettings::instance()->remove(QStringLiteral("Ambient Mode"));
        WorkflowModel::setCurrentWorkflowType(0, -1);
        DisplayProfileOptionsInfo::resetInstance();
        // The installed ramps stay in the scene file: the next test starts from the default scene.
        ::unlink(Instruments::sceneFilePath().c_str());
        qunsetenv("VELQUOR_SIMULATION");
        ControllerTest::TearDown();
    }

    // A profile installed on the virtual display, and the model's current profile.
    QString installNewProfile(PageModel& model)
    {
        const QString path = writeDisplayProfile(folder.filePath(QStringLiteral("Studio.icc")), 0.8);
        QString error;
        EXPECT_TRUE(DisplayProfileUtil::installProfile(path, 0, error)) << error.toStdString();
        model.setCurrentProfilePath(path);
        return path;
    }

    // An executable standing in for the tray program.
    QString trayProgram()
    {
        const QString path = folder.filePath(QStringLiteral("VelquorTray"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        EXPECT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        return path;
    }

    QString image(const QString& name, int bits = 8)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(writeTiff(path, bits)) << name.toStdString();
        return path;
    }

    static void drop(DisplayIccProfileView& page, const QString& path)
    {
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(path) });
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        page.dropEvent(&event);
    }

    static QString shownPage(QWidget& page)
    {
        return part<QStackedWidget>(page, "viewStackedWidget")->currentWidget()->objectName();
    }

    DisplayProfileOptionsInfo* options = nullptr;
    DisplayMeasurementInfo record;
    QTemporaryDir folder;
};

TEST_F(DisplayIccProfilePageTest, ThePreviewImagesShowThroughTheDisplaysProfile)
{
    const QStringList shipped = WorkspaceUtilities::getPreviewImageFiles();
    ASSERT_EQ(shipped, QStringList({ "Gradients.tif", "Hue Wheel.tif", "Patches.tif" }))
        << "drawn at build time beside the program";
    PageModel model(options, &record);
    installNewProfile(model);
    RecordingPrompts prompts;
    DisplayIccProfileView page(&model);
    page.resize(900, 700);
    auto* images = part<QComboBox>(page, "cbPreviewImages");
    ASSERT_EQ(images->count(), 5) << "the images, a separator and Custom...";
    EXPECT_EQ(images->itemText(4), QStringLiteral("Custom..."));
    EXPECT_EQ(images->currentIndex(), 0);
    EXPECT_EQ(WorkflowSettings::instance()->lastLoadedBAImage(),
        WorkspaceUtilities::getPreviewImagesFolder() + QDir::separator() + QStringLiteral("Gradients.tif"));

    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The end of a build in the easy workflow opens the image view, "After" checked.
    emit model.sgProfileCreationFinish(true, QString(), 0);
    EXPECT_EQ(shownPage(page), QStringLiteral("baPage"));
    EXPECT_TRUE(part<QPushButton>(page, "baButton")->isChecked());
    EXPECT_TRUE(part<QRadioButton>(page, "afterButton")->isChecked());
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.value(0).text.toStdString();
    EXPECT_TRUE(part<QRadioButton>(page, "afterButton")->isEnabled());
    const QPixmap after = model.previewImage(WorkflowSettings::instance()->lastLoadedBAImage(), true, false);
    ASSERT_FALSE(after.isNull());
    EXPECT_EQ(
        after.cacheKey(), model.previewImage(WorkflowSettings::instance()->lastLoadedBAImage(), true, false).cacheKey())
        << "the same image and side is converted once";
    const QString artifacts = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    QDir().mkpath(artifacts);
    EXPECT_TRUE(page.grab().save(artifacts + QStringLiteral("/display-icc-profile-preview.png")));

    // Another shipped image, chosen in the combo, is remembered.
    images->setCurrentIndex(2);
    emit images->activated(2);
    EXPECT_TRUE(WorkflowSettings::instance()->lastLoadedBAImage().endsWith(QStringLiteral("Patches.tif")));
    EXPECT_EQ(shownPage(page), QStringLiteral("baPage"));

    // "Before" loads the display's earlier LUTs and shows the image through them; hiding the page
    // goes back to the new ones.
    part<QRadioButton>(page, "beforeButton")->click();
    EXPECT_FALSE(part<QRadioButton>(page, "afterButton")->isChecked());
    page.hide();
    EXPECT_TRUE(part<QRadioButton>(page, "afterButton")->isChecked());
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.value(0).text.toStdString();
}

TEST_F(DisplayIccProfilePageTest, DroppedImagesMustBeEightBitTiffs)
{
    PageModel model(options, &record);
    installNewProfile(model);
    RecordingPrompts prompts;
    DisplayIccProfileView page(&model);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const struct {
        QString name;
        int bits;
        bool loads;
        QString box;
    } cases[] = {
        { QStringLiteral("upper.TIF"), 8, true, QString() },
        { QStringLiteral("mixed.Tiff"), 8, true, QString() },
        { QStringLiteral("50% #1.tif"), 8, true, QString() },
        { QStringLiteral("picture.png"), 8, false,
            QStringLiteral("There was an error loading the specified image. Only tiff images are supported.") },
        { QStringLiteral("deep.tif"), 16, false,
            QStringLiteral("There was an error loading the specified image. Please make sure the image has an embedded "
                           "profile and it is an 8-bit image.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        prompts.boxes.clear();
        page.on_btnRestoreImage_clicked();
        ASSERT_EQ(shownPage(page), QStringLiteral("customImagePage"));
        LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
        drop(page, image(c.name, c.bits));
        EXPECT_EQ(shownPage(page), c.loads ? QStringLiteral("baPage") : QStringLiteral("customImagePage"));
        ASSERT_EQ(prompts.boxes.size(), c.box.isEmpty() ? 0 : 1);
        if (!c.box.isEmpty()) {
            EXPECT_EQ(prompts.boxes[0].text, c.box);
        }
        if (c.loads) {
            EXPECT_EQ(WorkflowSettings::instance()->lastLoadedCustomBAImage(), folder.filePath(c.name));
        }
        if (c.bits == 16) {
            EXPECT_TRUE(displayLog.contains(QStringLiteral("Error transform AFTER image from Kaleon")));
        }
    }
    // A drawing named as a TIFF is refused before any reader sees it, with the reason.
    prompts.boxes.clear();
    page.on_btnRestoreImage_clicked();
    const QString drawing = folder.filePath(QStringLiteral("drawing.tif"));
    {
        QFile out(drawing);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8192\" height=\"4096\"/>");
    }
    drop(page, drawing);
    EXPECT_EQ(shownPage(page), QStringLiteral("customImagePage"));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
        QStringLiteral("The picture drawing.tif is not read: it is named as TIFF but holds no TIFF picture."));

    // A drop while the image itself shows does nothing.
    page.on_btnRestoreImage_clicked();
    drop(page, image(QStringLiteral("first.tif")));
    ASSERT_EQ(shownPage(page), QStringLiteral("baPage"));
    prompts.boxes.clear();
    drop(page, image(QStringLiteral("other.png")));
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

// The base edition, which offers the reminder and ambient-light monitoring.
class BaseEdition : public Customization { };

TEST_F(DisplayIccProfilePageTest, TheAmbientModeComesFromTheStoredTextAndTheModel)
{
    Customization::setInstanceForTests(new BaseEdition);
    struct EditionBack {
        ~EditionBack() { Customization::resetForTests(); }
    } editionBack;
    const struct {
        QString stored;
        QString shown;
        bool intervalEnabled;
    } cases[] = {
        { QStringLiteral("On (user notify)"), QStringLiteral("On (user notify)"), true },
        { QStringLiteral("no such mode"), QStringLiteral("Off"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        VelquorSettings::instance()->setValue(QStringLiteral("Ambient Mode"), c.stored);
        PageModel model(options, &record);
        model.tray = trayProgram();
        DisplayIccProfileView page(&model);
        EXPECT_EQ(model.ambientMonitorModeName(), c.shown);
        model.setMonitorInterval(7);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        EXPECT_FALSE(part<QWidget>(page, "profileReminderWidget")->isHidden());
        EXPECT_EQ(part<QComboBox>(page, "cbAmbientMonitorMode")->currentText(), c.shown);
        EXPECT_EQ(part<QWidget>(page, "checkIntervalWidget")->isEnabled(), c.intervalEnabled);
        EXPECT_EQ(part<QComboBox>(page, "cbMonitorInterval")->currentIndex(), -1) << "no interval 7";
        // The name field shows the model's name, all selected for typing over.
        auto* name = part<QLineEdit>(page, "profileNameLineEdit");
        EXPECT_EQ(name->text(), QStringLiteral("Studio.icc"));
        EXPECT_EQ(name->selectedText(), name->text());
    }
}

TEST_F(DisplayIccProfilePageTest, TheMonitorMakersEditionShowsNoReminderOrAmbientControls)
{
    PageModel model(options, &record);
    DisplayIccProfileView page(&model);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (const char* name : { "profileReminderWidget", "ambientMonitoringWidget", "ambientLightButtonWidget" })
        EXPECT_TRUE(part<QWidget>(page, name)->isHidden()) << name;
}

// This build makes no tray program: the suite's edition offers the reminder and the monitoring only
// where one is beside the program, and without one a saved profile writes them off, over a choice an
// earlier build stored.
TEST_F(DisplayIccProfilePageTest, WithoutATrayProgramNoReminderOrMonitoringIsOffered)
{
    Customization::setInstanceForTests(new BaseEdition);
    DeviceProfileRecordManager::resetForTests();
    struct Back {
        ~Back()
        {
            Customization::resetForTests();
            DeviceProfileRecordManager::resetForTests();
        }
    } back;
    DeviceProfileRecordManager* records = DeviceProfileRecordManager::instance();
    records->setDisplayValue(kReminderKey, 14, QStringLiteral("Studio"));
    records->setDisplayValue(kAmbientMonitoringModeKey, 2, QStringLiteral("Studio"));
    records->setDisplayValue(kPerformAmbientLightPeriodKey, 30, QStringLiteral("Studio"));
    records->sync();
    for (const bool tray : { false, true }) {
        SCOPED_TRACE(tray ? "a tray program" : "no tray program");
        PageModel model(options, &record);
        if (tray)
            model.tray = trayProgram();
        DisplayIccProfileView page(&model);
        page.resize(1000, 760);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        EXPECT_EQ(model.remindersOffered(), tray);
        EXPECT_EQ(!part<QWidget>(page, "profileReminderWidget")->isHidden(), tray);
        if (tray) {
            EXPECT_EQ(part<QComboBox>(page, "cbProfileReminder")->currentIndex(), 2) << "the stored two weeks";
        } else {
            for (const char* name : { "ambientMonitoringWidget", "ambientLightButtonWidget" })
                EXPECT_TRUE(part<QWidget>(page, name)->isHidden()) << name;
            const QString out = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
            QDir().mkpath(out);
            EXPECT_TRUE(page.grab().save(out + QStringLiteral("/display-icc-profile-no-tray.png")));
        }
    }
    // A build's end without a tray program: no consent box, no error, the reminder and the monitoring
    // written off and the tray not started with the session.
    QSettings programSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    programSettings.setValue(QStringLiteral("LaunchTrayAtStartup"), true);
    programSettings.sync();
    PageModel model(options, &record);
    AnsweringPrompts prompts;
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    installNewProfile(model);
    ASSERT_TRUE(model.saveAndInstallProfile());
    EXPECT_EQ(prompts.texts, QStringList());
    EXPECT_EQ(log.errors(), QStringList());
    const DeviceProfileRecord stored = records->deviceRecord(0, QStringLiteral("Studio"));
    EXPECT_EQ(stored.reminder, 0);
    EXPECT_EQ(stored.ambientMonitoringMode, 0);
    EXPECT_EQ(stored.ambientLightPeriod, 4);
    programSettings.sync();
    EXPECT_EQ(programSettings.value(QStringLiteral("LaunchTrayAtStartup")), QVariant(false));
    EXPECT_EQ(records->profileFilenames(), QStringList { QStringLiteral("Studio.icc") }) << "the build is recorded";
}

// The next run in the same start of the program: the page does not show the last run's result,
// offers a name no earlier profile has, and a name typed over an earlier profile's asks first.
TEST_F(DisplayIccProfilePageTest, TheNextRunStartsCleanAndAsksBeforeReplacingAProfile)
{
    WorkflowModel::setCurrentWorkflowType(1, 0);
    WorkflowSettings* settings = WorkflowSettings::instance();
    settings->setSaveToUserFolder(true);
    settings->setSaveToSystemFolder(false);
    record.setMeasurements(0, { measuredGrey(0.3), measuredGrey(120) });
    record.setMeasurements(1, { measuredGrey(60) });
    PageModel model(options, &record);
    AnsweringPrompts prompts;
    DisplayIccProfileView page(&model);
    page.resize(1000, 760);
    model.startWorkflow(true);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* name = part<QLineEdit>(page, "profileNameLineEdit");
    auto* result = part<QLabel>(page, "installedProfileLabel");
    auto* create = part<QPushButton>(page, "createProfileButton");
    ASSERT_TRUE(name && result && create);
    EXPECT_EQ(name->text(), QStringLiteral("Studio.icc"));
    EXPECT_TRUE(result->isHidden());

    // The first run's build ends with its profile in the user's folder, installed; the base model
    // shows it loaded after the end, and the line stays.
    const QString first = writeDisplayProfile(
        QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath(QStringLiteral("Studio.icc")), 0.8);
    struct Gone {
        QString path;
        ~Gone() { QFile::remove(path); }
    } gone { first };
    model.setCurrentProfilePath(first);
    emit model.sgProfileCreationFinish(true, QString(), 0);
    emit model.sgProfileLoaded();
    ASSERT_FALSE(result->isHidden());
    EXPECT_EQ(result->text(), QStringLiteral("The profile is saved and installed on the display: %1").arg(first));
    const QString out = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    QDir().mkpath(out);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(page.grab().save(out + QStringLiteral("/display-icc-profile-first-run.png")));

    // Home and the same road again.
    model.startWorkflow(true);
    EXPECT_TRUE(result->isHidden());
    EXPECT_EQ(result->text(), QString());
    EXPECT_EQ(name->text(), QStringLiteral("Studio 2.icc"));
    EXPECT_EQ(model.getProfileName(), QStringLiteral("Studio 2.icc"));
    EXPECT_EQ(model.achievedLuminanceText(), QStringLiteral("n/a"));
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(); // the layouts follow the hidden line, level by level
    EXPECT_TRUE(page.grab().save(out + QStringLiteral("/display-icc-profile-next-run.png")));

    // The user types the earlier name and clicks Create straight from the field: asked, and No
    // keeps the earlier profile and starts no build.
    const QByteArray bytes = fileBytes(first);
    ASSERT_FALSE(bytes.isEmpty());
    name->setText(QStringLiteral("Studio.icc"));
    name->setModified(true);
    prompts.answers = { QMessageBox::No };
    ASSERT_TRUE(create->isVisible() && create->isEnabled());
    create->click();
    EXPECT_EQ(prompts.texts, QStringList { QStringLiteral("<Studio.icc> already exists.\nOverwrite?") });
    EXPECT_FALSE(model.isProfilingRunning());
    EXPECT_FALSE(page.isProfileCreationStarted());
    EXPECT_FALSE(create->isHidden());
    EXPECT_EQ(fileBytes(first), bytes);
    EXPECT_TRUE(result->isHidden());
}

// A display profile built by the engine from the synthetic display's readings, its measurements
// and the parameters of these options embedded.
QString buildOwnProfile(const QString& path, const DisplayProfileOptionsInfo& made)
{
    ZVProfileDisplayParamsRef params = made.createProfileDisplayParams(1);
    if (!params)
        return QString();
    KLStatus status = KL_FAILURE;
    ZVDisplayProfileObjectRef object = ZVDisplayProfileObjectRefCreate(params, &status);
    QList<ZVCT::Patch> primary, grid;
    bool ok = object && DisplayProfileWrapper::getTargetPreview(object, false, primary)
        && DisplayProfileWrapper::getTargetPreview(object, true, grid);
    for (QList<ZVCT::Patch>* list : { &primary, &grid }) {
        for (ZVCT::Patch& patch : *list) {
            ZVCT::ColorValue* rgb = nullptr;
            ok = ok && patch.targetColor(kZVColorSpaceRGB, rgb);
            if (!ok)
                break;
            const QVector<double> xyz
                = syntheticDisplayXyz(rgb->coordinates()[0], rgb->coordinates()[1], rgb->coordinates()[2]);
            patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(xyz[0], xyz[1], xyz[2]));
        }
    }
    DisplayMeasurementInfo measured;
    measured.setMeasurements(0, primary);
    measured.setMeasurements(1, grid);
    QString text;
    if (ok) {
        Cxf3DisplayMeasurementFile writer(ZVCT::ColorToolsLogger::getStream(1));
        ok = writer.toCxfString(made, measured, params, text, true);
    }
    ok = ok && DisplayProfileWrapper::setPatches(object, primary) && DisplayProfileWrapper::setPatches(object, grid)
        && DisplayProfileWrapper::buildProfile(object) && DisplayProfileWrapper::saveProfile(object, text, path);
    if (object)
        ZVDisplayProfileObjectRefRelease(object);
    ZVProfileDisplayParamsRelease(params);
    measured.clearPatchLists();
    return ok ? path : QString();
}

// A profile made here shows its measured gamut and brings back its options; another program's
// adds nothing.
TEST_F(DisplayIccProfilePageTest, AProfileMadeHereShowsItsGamutAndItsOptions)
{
    DisplayMeasurementFileAccess access;
    access.loadFromProfile = [](const QString& path, DisplayProfileOptionsInfo& into, DisplayMeasurementInfo& record) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        return file.loadFromProfile(path, into, record, 19);
    };
    DisplayMeasurementModel::setFileAccess(access);
    struct AccessBack {
        ~AccessBack() { DisplayMeasurementModel::setFileAccess({}); }
    } accessBack;
    DisplayProfileOptionsInfo made;
    made.setLuminanceType(DisplayProfileOptionsInfo::CustomLuminance);
    made.luminance = 155;
    const QString own = buildOwnProfile(folder.filePath(QStringLiteral("Own.icc")), made);
    ASSERT_FALSE(own.isEmpty());
    const QString other = writeDisplayProfile(folder.filePath(QStringLiteral("Other.icc")), 1.0);

    PageModel model(options, &record);
    DisplayIccProfileView page(&model);
    options->luminance = 120;
    EXPECT_FALSE(page.addProfileToGamutView(other, true));
    EXPECT_TRUE(page.gamutDescriptions().isEmpty());
    EXPECT_EQ(options->luminance, 120) << "another program's profile changes no option";
    EXPECT_TRUE(page.addProfileToGamutView(own, true));
    EXPECT_EQ(page.gamutDescriptions().size(), 1);
    EXPECT_EQ(options->luminance, 155);
}

// A second run in the same workflow, to another target: until its profile is made the page shows
// no figure of the earlier profile, whether the page is shown again or open when the measurements
// come; once the profile is made, that profile's.
TEST_F(DisplayIccProfilePageTest, ASecondRunShowsNoFigureOfTheEarlierProfile)
{
    WorkflowModel::setCurrentWorkflowType(1, 0);
    PageModel model(options, &record);
    DisplayIccProfileView page(&model);
    page.resize(1000, 760);
    model.startWorkflow(true);
    auto* diagram = part<ChromaticityWidget>(page, "chromaticityWidget");
    ASSERT_NE(diagram, nullptr);
    auto figures = [&page] {
        QStringList shown;
        for (const char* name : { "lblTargetWhitePoint", "lblTargetWhitexy", "lblAchievedWhitePoint",
                 "lblAchievedWhitexy", "lblAchievedLuminance", "lblAchievedContrastRatio", "lblAchievedGamma" }) {
            auto* label = part<QLabel>(page, name);
            shown << (label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name)));
        }
        return shown.join(QStringLiteral(" | ")).toStdString();
    };
    // A run's measured white (x, y at Y cd/m2) over a black of 0.14 cd/m2, its measurements come.
    auto measured = [&](double x, double y, double Y) {
        options->setMeasuredWhiteXyz({ x / y * Y, Y, (1 - x - y) / y * Y });
        options->setMeasuredBlackXyz({ 0.13, 0.14, 0.15 });
        record.setMeasurements(0, { measuredGrey(0.14), measuredGrey(Y) });
        model.onDisplayMeasurementsUpdated(QStringLiteral("Studio"));
    };
    auto made = [&] {
        installNewProfile(model);
        ASSERT_TRUE(model.computeResults());
        part<QPushButton>(page, "resultsButton")->click();
    };
    const std::string noFigures = " | n/a | x: n/a, y: n/a | n/a | n/a : 1 | n/a";

    // The first run, D65: before its profile nothing is achieved, after it its figures.
    options->setWhitePointType(DisplayProfileOptionsInfo::StandardIlluminant);
    options->setIlluminantIndex(2);
    measured(0.3127, 0.3290, 120);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const std::string d65 = "CCT: CIE Illuminant D65 | x: 0.313, y: 0.329";
    EXPECT_EQ(figures(), d65 + noFigures);
    made();
    EXPECT_EQ(figures(), d65 + " | CCT: 6504 K | x: 0.313, y: 0.329 | 120 cd/m\u00b2 | 857 : 1 | 2.20");
    EXPECT_TRUE(diagram->showAchieved);

    // The second run, D50, with the page left and shown again, then with the page open.
    const std::string d50 = "CCT: CIE Illuminant D50 | x: 0.346, y: 0.358";
    for (const bool openMeanwhile : { false, true }) {
        SCOPED_TRACE(openMeanwhile ? "the page open" : "the page shown again");
        if (!openMeanwhile)
            page.hide();
        options->setIlluminantIndex(0);
        measured(0.3457, 0.3585, 110);
        if (!openMeanwhile)
            page.show();
        EXPECT_EQ(figures(), d50 + noFigures);
        EXPECT_FALSE(diagram->showAchieved) << "the earlier profile's white is drawn";
        made();
        EXPECT_EQ(figures(), d50 + " | CCT: 5001 K | x: 0.346, y: 0.359 | 110 cd/m\u00b2 | 785 : 1 | 2.20");
        EXPECT_TRUE(diagram->showAchieved);
    }
    const QString out = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    QDir().mkpath(out);
    EXPECT_TRUE(page.grab().save(out + QStringLiteral("/display-icc-profile-second-run.png")));
}

// Quitting the application runs the handler the main window connects to aboutToQuit.
TEST_F(DisplayIccProfilePageTest, QuittingReinstallsTheNewestProfile)
{
    const QString installed = writeDisplayProfile(folder.filePath(QStringLiteral("installed.icc")), 0.9);
    const QString before = writeDisplayProfile(folder.filePath(QStringLiteral("before.icc")), 1.1);
    QuitDisplayHandler handler(options);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &handler, &QuitDisplayHandler::aboutToQuit);
    const struct {
        int type;
        QString installedPath;
        QString beforePath;
        QString logged; // empty: nothing installed
    } cases[] = {
        { 0, installed, before, QString() },
        { 6, installed, before, QString() },
        { 10, installed, before, QString() },
        { 1, installed, before, installed },
        { 3, folder.filePath(QStringLiteral("never-made.icc")), before, before },
        { 1, folder.filePath(QStringLiteral("never-made.icc")), folder.filePath(QStringLiteral("gone.icc")),
            QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        WorkflowModel::setCurrentWorkflowType(c.type, 0);
        options->installedProfilePath = c.installedPath;
        options->beforeProfilePath = c.beforePath;
        LogFileWatch displayLog(QStringLiteral("DisplayLogger.txt"));
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        qApp->exec();
        if (c.logged.isEmpty()) {
            EXPECT_FALSE(displayLog.contains(QStringLiteral("Installing and Loading profile")))
                << displayLog.added().toStdString();
        } else {
            EXPECT_TRUE(displayLog.contains(
                QStringLiteral("Installing and Loading profile with name [ %1 ] with result [1]").arg(c.logged)))
                << displayLog.added().toStdString();
            // The install keeps its copy in the user's ICC folder.
            EXPECT_EQ(QFileInfo(ProfilesDirectory::instance()->displayProfilePath(0)).fileName(),
                QFileInfo(c.logged).fileName());
        }
    }
}

} // namespace

// The display settings step's model over the real options record: the setters' kinds and values,
// the native settings they mirror, saved ambient measurements, paths that documents and names
// must not choose, and settings files through the engine and the CxF3 layer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>

#include <lcms2.h>

#include "Customization.h"
#include "DeviceSettings.h"
#include "DisplayColorSpace.h"
#include "DisplayEntry.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileOptionsModel.h"
#include "DisplayProfileSettingsModel.h"
#include "KaleonEngine.h"
#include "LightingInfo.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "PromptService.h"
#include "QtTestApplication.h"
#include "RefusedWrites.h"
#include "SpectralColorValue.h"
#include "VelquorSettings.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {

const auto* const application = addQtApplication<QApplication>("DisplayPages_tests");

// Records the boxes instead of showing them.
class RecordedPrompts : public PromptService {
public:
    RecordedPrompts() { PromptService::setInstance(this); }
    ~RecordedPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << title + QLatin1Char('|') + text;
        return QMessageBox::Ok;
    }
    QStringList texts;
};

ZVCT::MeasuredColorValue yxyMeasurement(double Y, double x, double y)
{
    ZVCT::MeasuredColorValue measured;
    measured.setMeasurementCondition(eIlluminationEmissive);
    measured.addColorValue(new ZVCT::YxyColorValue(Y, x, y));
    return measured;
}

// A flat emissive spectrum scaled to give a plausible white.
ZVCT::MeasuredColorValue spectralMeasurement(double level)
{
    ZVCT::MeasuredColorValue measured;
    measured.setMeasurementCondition(eIlluminationEmissive);
    QVector<double> samples;
    for (int i = 0; i < 36; ++i)
        samples << level * (0.6 + 0.01 * i);
    measured.addColorValue(new ZVCT::SpectralColorValue(samples, eCalibrationStandardZVGA));
    return measured;
}

void emptyFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files))
        dir.remove(name);
}

class DisplaySettingsModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qRegisterMetaType<eWorkflowStep>("eWorkflowStep");
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        WorkflowModel::setCurrentWorkflowType(1, 0);
        model = std::make_unique<DisplayProfileOptionsModel>(options, &record);
        spectrel = WorkspaceUtilities::getSpectrelAmbientMeasurementsFolder();
        lumivar = WorkspaceUtilities::getLumivarAmbientMeasurementsFolder();
        emptyFolder(spectrel);
        emptyFolder(lumivar);
    }
    void TearDown() override
    {
        model.reset();
        emptyFolder(spectrel);
        emptyFolder(lumivar);
        DisplayProfileOptionsInfo::resetInstance();
        WorkflowModel::setCurrentWorkflowType(0, 0);
    }

    DisplayProfileOptionsInfo* options = nullptr;
    DisplayMeasurementInfo record;
    std::unique_ptr<DisplayProfileOptionsModel> model;
    QString spectrel;
    QString lumivar;
};

} // namespace

TEST_F(DisplaySettingsModelTest, BlackLuminanceSetsItsKindAndRatioOrIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        bool measured;
        double black;
        int kind;
        int ratio;
        bool refused;
    } cases[] = {
        { false, 0.3, 4, 333, false },
        { false, 0.0, 0, -1, true },
        { false, nan, 0, -1, true },
        { true, 0.5, 5, 200, false },
        { true, 0.0, 0, -1, true },
        { true, -1.0, 0, -1, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.black);
        options->luminance = 100;
        model->setNativeContrast();
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        if (c.measured)
            model->setMeasuredBlackLuminance(c.black);
        else
            model->setCustomBlackLuminance(c.black);
        EXPECT_EQ(model->contrastType(), c.kind);
        EXPECT_EQ(model->contrastRatio(), c.ratio);
        EXPECT_EQ(
            log.errors(), c.refused ? QStringList { QStringLiteral("Black luminance must be > 0.") } : QStringList());
        EXPECT_EQ(model->usesBlackPointLuminance(), !c.refused);
    }
}

TEST_F(DisplaySettingsModelTest, LuminanceSettersAndTheirWarning)
{
    RecordedPrompts prompts;
    options->luminance = 160;
    QSignalSpy combo(model.get(), &DisplayProfileOptionsModel::sgUpdateLuminanceComboBox);
    QSignalSpy view(model.get(), &DisplayProfileOptionsModel::sgUpdateView);
    ZVCT::MeasuredColorValue dim = yxyMeasurement(0.9, 0.31, 0.33);
    EXPECT_TRUE(model->setWhiteLuminanceMeasurement(dim));
    // Titled with the edition's own name.
    EXPECT_EQ(prompts.texts,
        QStringList { Customization::getInstance()->applicationName() + QStringLiteral("|Invalid luminance measurement.") });
    EXPECT_EQ(model->luminance(), 160);
    EXPECT_NE(model->luminanceType(), 5);
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(view.count(), 1);

    ZVCT::MeasuredColorValue bright = yxyMeasurement(151.7, 0.31, 0.33);
    EXPECT_TRUE(model->setWhiteLuminanceMeasurement(bright));
    EXPECT_EQ(model->luminanceType(), 5);
    EXPECT_EQ(model->luminance(), 151);
    EXPECT_TRUE(model->hasWhiteLuminanceMeasurement());

    options->luminance = 119.9;
    EXPECT_EQ(model->luminance(), 119);
    model->setLuminancePreset(3);
    EXPECT_EQ(model->luminance(), 160);
    EXPECT_EQ(model->ambientIlluminance(), -1);
    model->setCustomLuminance(333);
    EXPECT_EQ(model->luminanceType(), 1);
    model->setNativeLuminance();
    EXPECT_TRUE(model->isNativeLuminance());
}

// Each kind's workflows, easy or not, keep the gamma under the keys their defaults read.
TEST_F(DisplaySettingsModelTest, GammaIsMirroredOnlyForDisplayAndProjectorWorkflows)
{
    const struct {
        int workflow;
        const char* typeKey;
        const char* valueKey;
    } cases[] = {
        { 1, "DisplayGammaType", "DisplayGammaValue" },
        { 2, "ProjectorGammaType", "ProjectorGammaValue" },
        { 3, "DisplayGammaType", "DisplayGammaValue" },
        { 4, "ProjectorGammaType", "ProjectorGammaValue" },
        { 10, nullptr, nullptr },
    };
    const QStringList keys = { QStringLiteral("DisplayGammaType"), QStringLiteral("DisplayGammaValue"),
        QStringLiteral("ProjectorGammaType"), QStringLiteral("ProjectorGammaValue") };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.workflow);
        QSettings* native = VelquorSettings::instance();
        for (const QString& key : keys)
            native->remove(key);
        WorkflowModel::setCurrentWorkflowType(c.workflow, 0);
        model->setGammaType(QStringLiteral("Custom"));
        model->setGammaValue(2.4);
        EXPECT_EQ(model->gammaType(), 1);
        EXPECT_DOUBLE_EQ(model->gammaValue(), 2.4);
        QStringList written;
        for (const QString& key : keys)
            if (native->contains(key))
                written << key;
        QStringList expected;
        if (c.typeKey)
            expected << QString::fromLatin1(c.typeKey) << QString::fromLatin1(c.valueKey);
        expected.sort();
        written.sort();
        EXPECT_EQ(written, expected);
    }
    model->setGammaType(QStringLiteral("no such curve"));
    EXPECT_EQ(model->gammaType(), 0);
}

// The display taken into the record on each choice; the readings in hand go only when they are
// taken as the selected display's and another display is chosen. Readings that name the display
// they were measured on stay of it, and the display shown again is no change at all.
TEST_F(DisplaySettingsModelTest, AChoiceOfDisplayDiscardsOnlyReadingsThatKeepNoDisplay)
{
    DisplayEntry display;
    display.name = QStringLiteral("Studio 27");
    display.displayId = 3;
    const MeasuredDisplay second
        = MeasuredDisplay::of(QStringLiteral("Velquor Virtual 24"), QStringLiteral("VLQ2400001"), 1);
    const struct {
        const char* what;
        MeasuredDisplay readings;
        bool another;
        bool discarded;
    } cases[] = {
        { "another display, no record", MeasuredDisplay(), true, true },
        { "the same display again", MeasuredDisplay(), false, false },
        { "another display than the readings'", second, true, false },
        { "the readings' own display again", second, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        record.setMeasuredOn(c.readings);
        QSignalSpy names(model.get(), &DisplayProfileOptionsModel::sgDisplayNameChanged);
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        EXPECT_EQ(model->setDisplay(display, c.another), c.discarded);
        EXPECT_EQ(names.count(), 1);
        EXPECT_EQ(log.count(QStringLiteral("Name of the display: Studio 27")), 1);
        EXPECT_EQ(log.count(QStringLiteral("Index of the display: 3")), 1);
        EXPECT_EQ(options->displayName, QStringLiteral("Studio 27"));
        EXPECT_TRUE(model->isSelected(display));
        // The record stays as it was: the model moves no readings to the display chosen.
        EXPECT_EQ(record.measuredOn().kind, c.readings.kind);
        EXPECT_EQ(record.measuredOn().describe(), c.readings.describe());
    }
}

TEST_F(DisplaySettingsModelTest, ColourSpacePresetsBringPrimariesWhiteAndGamma)
{
    model->applyColorSpace(9);
    EXPECT_EQ(options->redPrimaryPoint(), qMakePair(0.67, 0.33));
    EXPECT_EQ(options->greenPrimaryPoint(), qMakePair(0.21, 0.71));
    EXPECT_EQ(options->bluePrimaryPoint(), qMakePair(0.14, 0.08));
    EXPECT_EQ(model->whitePointType(), 1);
    EXPECT_EQ(model->whitePointYxy(), (QList<double> { 1.0, 0.31, 0.316 }));
    EXPECT_EQ(model->gammaValue(), 2.200000047683716);
    EXPECT_EQ(model->gammaType(), 0);

    model->applyColorSpace(10);
    EXPECT_EQ(model->whitePointType(), 3);
    EXPECT_EQ(model->whitePointCIEIlluminant(), 2);
    EXPECT_EQ(model->gammaType(), 1);
    EXPECT_EQ(model->gammaValue(), 2.799999952316284);

    const struct {
        int space;
        const char* name;
        double gamma;
    } gammas[]
        = { { 1, "sRGB", 2.200000047683716 }, { 2, "Custom", 2.0 }, { 0, "Standard (default)", 2.200000047683716 } };
    for (const auto& g : gammas) {
        model->applyColorSpace(g.space);
        QString name;
        double value = 0;
        model->colorSpaceGamma(name, value);
        EXPECT_EQ(name, QString::fromLatin1(g.name)) << g.space;
        EXPECT_EQ(value, g.gamma) << g.space;
    }
}

TEST_F(DisplaySettingsModelTest, WorkflowStartResetsToTheTypesDefaults)
{
    const struct {
        int workflow;
        int whiteType;
        int luminanceType;
    } cases[] = { { 1, 3, 0 }, { 2, 4, 3 } };
    WorkflowSettings::instance()->setLastLuminanceSourceSelected(-1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.workflow);
        WorkflowModel::setCurrentWorkflowType(c.workflow, 0);
        model->setWhitePointXy(0.4, 0.4);
        model->setCustomContrastRatio(500);
        QStringList order;
        QObject::connect(model.get(), &DisplayProfileOptionsModel::sgSetDisplaySettingsTitleString,
            [&](const QString& t) { order << t; });
        QObject::connect(model.get(), &DisplayProfileOptionsModel::sgSetDisplayProfileSettingsTitleString,
            [&](const QString& t) { order << t; });
        QObject::connect(model.get(), &DisplayProfileOptionsModel::sgWorkflowChanged,
            [&](eWorkflowType t) { order << QString::number(int(t)); });
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        model->initiateWorkflow(true);
        model->disconnect();
        EXPECT_TRUE(log.contains(QStringLiteral("DisplayProfileOptionsModel::initiateWorkflow(1) ========")));
        EXPECT_EQ(order,
            (QStringList { QStringLiteral("Default Display Settings"), QStringLiteral("Default Profile Settings"),
                QString::number(c.workflow) }));
        EXPECT_EQ(model->whitePointType(), c.whiteType);
        EXPECT_EQ(model->luminanceType(), c.luminanceType);
        EXPECT_EQ(model->contrastType(), 0);
        EXPECT_EQ(model->contrastRatio(), -1);
        EXPECT_EQ(options->settingsName(), QStringLiteral("Default Measurement"));
    }
    // Opening saved data keeps what it brought.
    model->setCustomContrastRatio(500);
    model->initiateWorkflow(false);
    EXPECT_EQ(model->contrastRatio(), 500);
    EXPECT_TRUE(WorkflowSettings::instance()->needToClearCalibration());
}

TEST_F(DisplaySettingsModelTest, SavedAmbientMeasurementsAreListedLoadedAndRemoved)
{
    for (const char* name : { "B.cxf", "a.cxf", "c.CXF" })
        ASSERT_TRUE(saveMeasuredColorAsText(spectralMeasurement(1.0), QDir(spectrel).filePath(QLatin1String(name))));
    ASSERT_TRUE(saveMeasuredColorAsText(spectralMeasurement(0.5), QDir(lumivar).filePath(QStringLiteral("a.cxf"))));
    EXPECT_EQ(model->ambientMeasurementNames(),
        (QStringList { QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c.CXF"), QStringLiteral("a") }));

    // The spectrophotometer's file wins; its spectrum gives the white.
    ZVCT::MeasuredColorValue expected = spectralMeasurement(1.0);
    ZVCT::ColorValue* found = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    ASSERT_TRUE(expected.colorValue(kZVColorSpaceSpectral, found) && found->toSpectral(spectral));
    ZVCT::XYZColorValue xyz;
    ZVCT::YxyColorValue yxy;
    ASSERT_TRUE(spectral->convertTo(xyz, kZVMeasurementEmissive) && xyz.convertTo(yxy));

    QSignalSpy white(model.get(), &DisplayProfileOptionsModel::sgWhitePointMeasured);
    model->loadAmbientMeasurement(QStringLiteral("a"), true);
    ASSERT_EQ(white.count(), 1);
    const QList<double> stored = options->whitePointYxy();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_NEAR(stored[0], yxy.Y(), 1e-6);
    EXPECT_NEAR(stored[1], yxy.x(), 1e-6);
    EXPECT_NEAR(stored[2], yxy.y(), 1e-6);
    EXPECT_NEAR(white.first().at(0).toDouble(), yxy.x(), 1e-6);
    EXPECT_EQ(model->whitePointType(), 5);
    EXPECT_EQ(model->lastIlluminantSelectionFile(), QStringLiteral("a"));
    EXPECT_EQ(model->whiteMeasurementFile(), QDir(spectrel).filePath(QStringLiteral("a.cxf")));

    // Names that would leave the folders change nothing.
    for (const char* bad : { "../a", "x/a", "x\\a", ".." }) {
        LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
        model->removeAmbientMeasurement(QString::fromLatin1(bad), true);
        model->loadAmbientMeasurement(QString::fromLatin1(bad), true);
        EXPECT_EQ(log.errors().size(), 2) << bad;
    }
    EXPECT_EQ(model->ambientMeasurementNames().size(), 4);

    emptyFolder(spectrel);
    QSignalSpy names(model.get(), &DisplayProfileOptionsModel::sgUpdateAmbientFilenames);
    model->removeAmbientMeasurement(QStringLiteral("a"), false);
    EXPECT_TRUE(model->ambientMeasurementNames().isEmpty());
    EXPECT_EQ(names.count(), 1);
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    model->removeAmbientMeasurement(QStringLiteral("a"), false);
    EXPECT_EQ(log.errors(), QStringList { QStringLiteral("Failed to find ambient file.") });
    EXPECT_EQ(names.count(), 1);
}

// A loaded document names the file of its saved white: only its base name is used, inside the
// default instrument's folder, and nothing there is overwritten.
TEST_F(DisplaySettingsModelTest, ADocumentCannotChooseWhereMeasurementsAreWritten)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QStringList named
        = { QStringLiteral("../../../elsewhere/evil.cxf"), outside.filePath(QStringLiteral("evil.cxf")) };
    DeviceSettings::instance()->setDefaultDisplayDeviceName(DeviceSettings::spectrelName);
    const QString target = QDir(spectrel).filePath(QStringLiteral("evil.cxf"));
    for (const QString& path : named) {
        SCOPED_TRACE(path.toStdString());
        QFile::remove(target);
        options->setWhitePointType(5);
        options->setWhitePointValues(1.0, 0.33, 0.34);
        options->measuredWhiteName = path;
        options->measuredWhite = QVector<double>(36, 0.8).toList();
        model->refreshFromOptions();
        EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("evil.cxf"))));
        EXPECT_TRUE(QFileInfo::exists(target));
    }
    // An existing file of that name stays as it is.
    QFile keep(target);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly | QIODevice::Truncate));
    keep.write("kept");
    keep.close();
    options->measuredWhiteName = named.first();
    model->refreshFromOptions();
    QFile check(target);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("kept"));
}

TEST_F(DisplaySettingsModelTest, SettingsFilesRoundTripAndFailuresKeepWhatWasThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    model->setWhitePointCIEIlluminant(0);
    model->setGammaType(QStringLiteral("Custom"));
    model->setGammaValue(2.4);
    model->setCustomLuminance(160);
    model->setCustomBlackLuminance(0.5);
    model->setMeasureFlare(true);
    const QString path = dir.filePath(QStringLiteral("Office %1 #2.dpxf"));
    ASSERT_TRUE(model->saveSettingsFile(path));

    options->setDefaults(1);
    ASSERT_EQ(model->contrastType(), 0);
    QSignalSpy animate(model.get(), &DisplayProfileOptionsModel::sgAnimateUpdate);
    ASSERT_TRUE(model->loadSettingsFile(path));
    EXPECT_EQ(animate.count(), 1);
    EXPECT_EQ(model->whitePointType(), 3);
    EXPECT_EQ(model->whitePointCIEIlluminant(), 0);
    EXPECT_EQ(model->gammaType(), 1);
    EXPECT_NEAR(model->gammaValue(), 2.4, 1e-6);
    EXPECT_EQ(model->luminance(), 160);
    EXPECT_EQ(model->contrastType(), 4);
    EXPECT_NEAR(model->customBlackLuminance(), 0.5, 1e-6);
    EXPECT_TRUE(model->isMeasureFlare());

    // A document without options changes nothing.
    const QString empty = dir.filePath(QStringLiteral("empty.dpxf"));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"/>");
    file.close();
    model->setCustomContrastRatio(700);
    EXPECT_FALSE(model->loadSettingsFile(empty));
    EXPECT_EQ(model->contrastRatio(), 700);
    EXPECT_FALSE(model->loadSettingsFile(dir.filePath(QStringLiteral("missing.dpxf"))));

    // A save the folder refuses leaves the earlier file byte for byte.
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    {
        RefusedWrites refused;
        EXPECT_FALSE(model->saveSettingsFile(path));
    }
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
}

TEST_F(DisplaySettingsModelTest, ProfileSettingsAreMirroredAndTheirFilesCarryOnlyTheirPart)
{
    DisplayProfileSettingsModel settings(options);
    const QStringList keys = { QStringLiteral("DisplayChromaticAdaptation"), QStringLiteral("DisplayProfileVersion"),
        QStringLiteral("DisplayProfileType"), QStringLiteral("DisplayUseDefaults"),
        QStringLiteral("ProjectorChromaticAdaptation"), QStringLiteral("ProjectorProfileVersion"),
        QStringLiteral("ProjectorProfileType"), QStringLiteral("ProjectorUseDefaults") };
    for (int workflow = 1; workflow <= 4; ++workflow) {
        SCOPED_TRACE(workflow);
        QSettings* native = VelquorSettings::instance();
        for (const QString& key : keys)
            native->remove(key);
        WorkflowModel::setCurrentWorkflowType(workflow, 0);
        settings.setChromaticAdaptation(QStringLiteral("Sharp"));
        settings.setProfileVersion(QStringLiteral("Version 2"));
        settings.setProfileType(QStringLiteral("Table based"));
        settings.setUseDefaults(false);
        EXPECT_EQ(settings.getChromaticAdaptation(), 2);
        EXPECT_EQ(settings.getProfileVersion(), 0);
        EXPECT_EQ(settings.getProfileType(), 0);
        int written = 0;
        for (const QString& key : keys)
            written += native->contains(key) ? 1 : 0;
        const QString prefix = workflow == 1 ? QStringLiteral("Display") : QStringLiteral("Projector");
        EXPECT_EQ(written, workflow <= 2 ? 4 : 0);
        if (workflow <= 2) {
            EXPECT_EQ(native->value(prefix + QStringLiteral("ChromaticAdaptation")).toInt(), 2);
        }
    }
    settings.setChromaticAdaptation(QStringLiteral("none of these"));
    EXPECT_EQ(settings.getChromaticAdaptation(), 0);

    WorkflowModel::setCurrentWorkflowType(1, 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    settings.setChromaticAdaptation(QStringLiteral("CIECAT02"));
    settings.setProfileVersion(QStringLiteral("Version 2"));
    settings.setProfileType(QStringLiteral("Table based"));
    const QString path = dir.filePath(QStringLiteral("Office D65.dpsf"));
    ASSERT_TRUE(settings.saveProfileSettings(path));
    settings.resetToDefaults();
    model->setCustomContrastRatio(640);
    QSignalSpy animate(&settings, &DisplayProfileSettingsModel::sgAnimateUpdate);
    ASSERT_TRUE(settings.loadProfileSettings(path));
    ASSERT_EQ(animate.count(), 1);
    EXPECT_EQ(animate.first().at(0).toInt(), 17);
    EXPECT_EQ(settings.getChromaticAdaptation(), 1);
    EXPECT_EQ(settings.getProfileVersion(), 0);
    EXPECT_EQ(settings.getProfileType(), 0);
    // Only the profile settings' share is read.
    EXPECT_EQ(model->contrastRatio(), 640);

    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    {
        RefusedWrites refused;
        EXPECT_FALSE(settings.saveProfileSettings(path));
    }
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);

    const QString text = dir.filePath(QStringLiteral("plain.dpsf"));
    QFile plain(text);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a document");
    plain.close();
    EXPECT_FALSE(settings.loadProfileSettings(text));
    EXPECT_EQ(settings.getChromaticAdaptation(), 1);
}

// The contrast choice lists this program's printer profiles of the user's and the computer's
// folders (in subfolders too) and every printer profile of a hot folder, once per model.
TEST_F(DisplaySettingsModelTest, PrinterProfilesComeFromTheProfileFoldersAndTheHotFolders)
{
    QTemporaryDir hot;
    ASSERT_TRUE(hot.isValid());
    const QString user = WorkspaceUtilities::getUserProfilesFolder();
    ASSERT_TRUE(QDir().mkpath(QDir(user).filePath(QStringLiteral("nested"))));
    // RGB profiles of a class; this program's carry its name as their creator in the metadata.
    auto writeProfile = [](const QString& path, cmsProfileClassSignature kind, bool ours) {
        cmsHPROFILE profile = cmsCreate_sRGBProfile();
        cmsSetDeviceClass(profile, kind);
        if (ours) {
            cmsHANDLE dict = cmsDictAlloc(nullptr);
            cmsDictAddEntry(dict, L"CreatorApp", L"Velquor", nullptr, nullptr);
            cmsWriteTag(profile, cmsSigMetaTag, dict);
            cmsDictFree(dict);
        }
        const bool saved = cmsSaveProfileToFile(profile, path.toUtf8().constData());
        cmsCloseProfile(profile);
        return saved;
    };
    auto writeForeign
        = [&](const QString& path, cmsProfileClassSignature kind) { return writeProfile(path, kind, false); };
    const QString own = QDir(hot.path()).filePath(QStringLiteral("own.source"));
    ASSERT_TRUE(writeProfile(own, cmsSigOutputClass, true));
    ASSERT_TRUE(KaleonEngine::profileCreatorMatches(own));
    const struct {
        QString path;
        bool listed;
    } files[] = {
        { QDir(user).filePath(QStringLiteral("Own Printer.icc")), true },
        { QDir(user).filePath(QStringLiteral("nested/Own Nested.icm")), true },
        { QDir(user).filePath(QStringLiteral("Foreign Printer.icc")), false },
        { QDir(user).filePath(QStringLiteral("Foreign Display.icc")), false },
        { QDir(hot.path()).filePath(QStringLiteral("Hot Foreign.icc")), true },
        { QDir(hot.path()).filePath(QStringLiteral("Hot Display.icc")), false },
    };
    ASSERT_TRUE(QFile::copy(own, files[0].path));
    ASSERT_TRUE(QFile::copy(own, files[1].path));
    ASSERT_TRUE(writeForeign(files[2].path, cmsSigOutputClass));
    ASSERT_TRUE(writeForeign(files[3].path, cmsSigDisplayClass));
    ASSERT_TRUE(writeForeign(files[4].path, cmsSigOutputClass));
    ASSERT_TRUE(writeForeign(files[5].path, cmsSigDisplayClass));
    WorkflowSettings::instance()->setHotFolders({ hot.path() });

    QStringList expected;
    for (const auto& f : files)
        if (f.listed)
            expected << QFileInfo(f.path).completeBaseName().toLower();
    expected.sort();
    EXPECT_EQ(model->printerProfiles().keys(), expected);
    // The second call reads no folder: the files can go.
    for (const auto& f : files)
        QFile::remove(f.path);
    EXPECT_EQ(model->printerProfiles().keys(), expected);
    WorkflowSettings::instance()->setHotFolders({});
}

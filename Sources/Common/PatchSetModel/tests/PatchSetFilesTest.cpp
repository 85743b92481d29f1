// Saving and loading printer patch sets, and the source profile with the image and spot colours,
// on real files, the real readers and the colour engine.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <lcms2.h>

#include <string>
#include <vector>

#include "ChartWrapperTestSupport.h"
#include "CxfWrapper.h"
#include "DeclaredTiff.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLString.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "LargestChart.h"
#include "PatchSetModel.h"
#include "PrivateTempFile.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "Utilities.h"
#include "WorkflowModel.h"

using namespace ChartWrapperTest;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
const QString kCmykProfile = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");

QVector<double> targetOf(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* target = nullptr;
    return patch.targetColor(target) && target ? target->coordinates() : QVector<double>();
}

QList<QVector<double>> targetsOf(const QList<ZVCT::Patch>& patches)
{
    QList<QVector<double>> out;
    for (const ZVCT::Patch& patch : patches)
        out.append(targetOf(patch));
    return out;
}

// A CxF3 colour document with one group of CMYK targets per entry, named as given.
QByteArray colorDocument(const QList<QPair<QString, int>>& groups)
{
    KLStatus st = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    int base = 0;
    for (const auto& group : groups) {
        std::vector<ZVColorRef> colors;
        for (int i = 0; i < group.second; ++i) {
            const double v[4] = { double(base + i), 10, 20, 30 };
            colors.push_back(ZVColorCreate(v, 4, kZVColorSpaceCMYK, nullptr, &st));
        }
        base += 10;
        ZVUniStringRef name = ZVUniStringCreate(group.first.toUtf8().constData());
        ZVCxf3AddColors(stream, name, colors.data(), colors.size(), nullptr, nullptr, &st);
        ZVUniStringRelease(name);
        for (ZVColorRef c : colors)
            ZVColorRelease(c);
    }
    const char* text = nullptr;
    const char* unused = nullptr;
    ZVCxf3WriteStream(stream, &text, &unused, &st);
    const QByteArray document(text ? text : "");
    ZVCxf3CloseStream(stream, &st);
    return document;
}

class PatchSetFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void TearDown() override
    {
        WorkflowModel::resetForTests();
        CxfWrapper::setGroupPickerStep(nullptr);
        PatchSetModel::profileChartReader() = nullptr;
    }

    void start(int workflowType, int colorSpace)
    {
        WorkflowModel::setCurrentWorkflowType(workflowType, colorSpace);
        chart.setColorSpace(colorSpace);
    }
    QString path(const QString& name) const { return folder.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }
    static QByteArray read(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // A copy of the CMYK profile carrying the document in its private tag.
    QString profileWith(const QString& name, const QByteArray& document) const
    {
        cmsHPROFILE profile = cmsOpenProfileFromFile(kCmykProfile.toUtf8().constData(), "r");
        if (!profile)
            return QString();
        const QByteArray tag = QByteArray("text", 4) + QByteArray(4, '\0') + document + QByteArray(1, '\0');
        cmsWriteRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), tag.constData(), cmsUInt32Number(tag.size()));
        const QString file = path(name);
        const bool saved = cmsSaveProfileToFile(profile, file.toUtf8().constData());
        cmsCloseProfile(profile);
        return saved ? file : QString();
    }

    QTemporaryDir folder;
    TestChartWrapper wrapper;
    TestChartInfo chart;
    PatchSetModel model { &wrapper, nullptr, &chart };
};

TEST_F(PatchSetFilesTest, TheSaveFilterChoosesTheFormat)
{
    start(6, 1);
    fillChart(chart, 30);
    chart.setNumberPatchRows(7);
    wrapper.createGenerator(chart);
    MainLogLines log;

    // Both CxF3 filters write the same patch set, without a page grid.
    ASSERT_TRUE(model.savePatchSet(path(QStringLiteral("Set A.pxf")), QStringLiteral("Patch set files (*.pxf)")));
    EXPECT_EQ(chart.titleString(), QStringLiteral("Set A"));
    EXPECT_EQ(chart.numberPatchRows(), 0);
    EXPECT_EQ(chart.numberPatchColumns(), 0);
    ASSERT_TRUE(model.savePatchSet(path(QStringLiteral("Set A.cxf")), QStringLiteral("Cxf files (*.CXF)")));
    for (const QString& name : { QStringLiteral("Set A.pxf"), QStringLiteral("Set A.cxf") }) {
        TestChartInfo back;
        ASSERT_TRUE(CxfWrapper::getInstance()->deSerializePatchSetFromCxf(
            QString::fromUtf8(read(path(name))), back, 6, TestChartInfo::PatchSetAsset))
            << name.toStdString();
        EXPECT_EQ(targetsOf(back.patches()), targetsOf(chart.patches()));
        EXPECT_EQ(back.numberPatchRows(), 0);
        EXPECT_EQ(back.titleString(), QStringLiteral("Set A"));
    }

    // CGATS in the dialect the filter names, with the generator's grid.
    // (This dialect's writer needs the measurement model, so only the way there is seen here; the
    // written CGATS is read back below.)
    ASSERT_TRUE(model.savePatchSet(path(QStringLiteral("set.txt")), QStringLiteral("Formavex5 CGATS(*.txt)")));
    EXPECT_EQ(chart.numberPatchRows(), wrapper.getNumberOfRows());
    EXPECT_EQ(chart.numberPatchColumns(), wrapper.getNumberOfColumns());
    EXPECT_GT(chart.numberPatchRows(), 0);

    // Any other filter writes nothing and still reports the save.
    EXPECT_TRUE(model.savePatchSet(path(QStringLiteral("other.dat")), QStringLiteral("Data (*.dat)")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("other.dat"))));
    EXPECT_EQ(log.count(QStringLiteral("Saved Patch Set: ")), 4);

    EXPECT_FALSE(model.savePatchSet(QString(), QStringLiteral("Patch set files (*.pxf)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Empty patch set path")));
    const QString nowhere = path(QStringLiteral("missing/set.pxf"));
    EXPECT_FALSE(model.savePatchSet(nowhere, QStringLiteral("Patch set files (*.pxf)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Could not save file, error opening file. filename: ") + nowhere));
}

TEST_F(PatchSetFilesTest, ACxfPatchSetLoadsWithItsOwnWriteProtectionWhateverTheSuffixCase)
{
    start(6, 1);
    fillChart(chart, 12);
    chart.setWriteProtected(true);
    chart.setLockWriteProtection(false);
    ASSERT_TRUE(model.savePatchSet(path(QStringLiteral("stored.pxf")), QStringLiteral("Patch set files (*.pxf)")));
    QFile::copy(path(QStringLiteral("stored.pxf")), path(QStringLiteral("Upper.PXF")));
    QFile::copy(path(QStringLiteral("stored.pxf")), path(QStringLiteral("plain")));
    // The engine reads the bytes as the file holds them: other line ends, and text after a NUL.
    QByteArray stored = read(path(QStringLiteral("stored.pxf")));
    ASSERT_TRUE(stored.contains('\n'));
    write(QStringLiteral("crlf.pxf"), QByteArray(stored).replace("\n", "\r\n"));
    write(QStringLiteral("cr.pxf"), QByteArray(stored).replace('\n', '\r'));
    write(QStringLiteral("nul.pxf"), stored + QByteArray(1, '\0') + "<junk/>");

    for (const QString& name : { QStringLiteral("Upper.PXF"), QStringLiteral("plain"), QStringLiteral("crlf.pxf"),
             QStringLiteral("cr.pxf"), QStringLiteral("nul.pxf") }) {
        SCOPED_TRACE(name.toStdString());
        TestChartInfo target;
        target.setColorSpace(1);
        PatchSetModel loader { &wrapper, nullptr, &target };
        QSignalSpy protection(&loader, &PatchSetModel::sgUpdateWriteProtection);
        QSignalSpy groups(&loader, &PatchSetModel::sgUpdateColorGroupsView);
        QSignalSpy pixmap(&loader, &PatchSetModel::sgGenerateTestChartPixmap);
        QSignalSpy animate(&loader, &PatchSetModel::sgAnimateUpdate);
        ASSERT_TRUE(loader.loadPatchSetFile(path(name)));
        EXPECT_EQ(target.titleString(), QFileInfo(name).completeBaseName());
        EXPECT_EQ(targetsOf(target.patches()), targetsOf(chart.patches()));
        EXPECT_EQ(loader.requestedPatchCount(), 12);
        ASSERT_EQ(protection.count(), 1);
        EXPECT_EQ(protection.at(0).at(0).toBool(), false);
        EXPECT_EQ(protection.at(0).at(1).toBool(), true);
        EXPECT_TRUE(target.writeProtected());
        ASSERT_EQ(groups.count(), 1);
        EXPECT_EQ(groups.at(0).at(0).toBool(), false);
        EXPECT_EQ(pixmap.count(), 1);
        EXPECT_EQ(animate.count(), 1);
    }

    // Text that is no patch set changes nothing but the write protection.
    const QList<QVector<double>> before = targetsOf(chart.patches());
    QSignalSpy protection(&model, &PatchSetModel::sgUpdateWriteProtection);
    EXPECT_FALSE(model.loadPatchSetFile(write(QStringLiteral("junk.pxf"), "<CxF>no</CxF>")));
    EXPECT_EQ(targetsOf(chart.patches()), before);
    EXPECT_FALSE(chart.writeProtected());
    EXPECT_EQ(protection.count(), 1);

    // A file that cannot be opened: a line, and no signal at all.
    MainLogLines log;
    QSignalSpy animate(&model, &PatchSetModel::sgAnimateUpdate);
    const QString missing = path(QStringLiteral("missing.pxf"));
    EXPECT_FALSE(model.loadPatchSetFile(missing));
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to load file: ") + missing));
    EXPECT_EQ(animate.count(), 0);
    EXPECT_EQ(protection.count(), 1);
}

TEST_F(PatchSetFilesTest, CgatsPatchSetsAreProtectedByWorkflowAndLoadedThroughACopyOnce)
{
    start(6, 1);
    fillChart(chart, 20);
    wrapper.createGenerator(chart);
    ASSERT_TRUE(model.savePatchSet(path(QStringLiteral("cg.txt")), QStringLiteral("Velquor CGATS(*.txt)")));
    const QByteArray text = read(path(QStringLiteral("cg.txt")));
    ASSERT_FALSE(text.isEmpty());
    QByteArray carriageReturns = text;
    carriageReturns.replace('\n', '\r');
    write(QStringLiteral("Mac.TXT"), carriageReturns);

    struct Case {
        int type;
        const char* file;
        bool loaded;
        bool writeProtected;
        bool lock;
    };
    const Case cases[] = {
        { 6, "cg.txt", true, true, true }, { 7, "cg.txt", true, true, false }, // optimisation keeps the lock off
        { 6, "Mac.TXT", true, true, true }, // through the normalised copy
        { 8, "cg.txt", false, false, false }, // not for the optical brightener workflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + c.file);
        WorkflowModel::setCurrentWorkflowType(c.type, 1);
        TestChartInfo target;
        target.setColorSpace(1);
        PatchSetModel loader { &wrapper, nullptr, &target };
        MainLogLines log;
        RecordedPrompts prompts;
        EXPECT_EQ(loader.loadPatchSetFile(path(QString::fromLatin1(c.file))), c.loaded);
        EXPECT_EQ(target.writeProtected(), c.writeProtected);
        EXPECT_EQ(target.lockWriteProtection(), c.lock);
        EXPECT_TRUE(prompts.boxes().isEmpty());
        if (c.loaded) {
            EXPECT_EQ(target.patchCount(), 20);
            EXPECT_EQ(target.titleString(), QFileInfo(QString::fromLatin1(c.file)).completeBaseName());
            EXPECT_FALSE(target.hasAnyMeasurement());
        } else {
            EXPECT_TRUE(log.contains(QStringLiteral("CGATs patch file cg.txt not compatible with OBC workflow.")));
        }
    }

    // Something that is no CGATS: the user is told, nothing is loaded.
    WorkflowModel::setCurrentWorkflowType(6, 1);
    RecordedPrompts prompts;
    EXPECT_FALSE(model.loadPatchSetFile(write(QStringLiteral("words.txt"), "just some words\nand more\n")));
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes().first().icon, QMessageBox::Critical);
    EXPECT_FALSE(chart.writeProtected());
}

TEST_F(PatchSetFilesTest, AColourFileGroupIsImportedAskingOnlyWhenThereAreSeveral)
{
    start(6, 1);
    int asked = 0;
    int answer = 2;
    CxfWrapper::setGroupPickerStep([&](const QString&, const QString&, const QStringList& items, int& chosen) {
        ++asked;
        EXPECT_EQ(items, (QStringList { "first group", "second", "third" }));
        chosen = answer;
        return answer >= 0;
    });
    const QString one = write(QStringLiteral("one.cxf"), colorDocument({ { QStringLiteral("only"), 3 } }));
    const QString three = write(QStringLiteral("three.cxf"),
        colorDocument(
            { { QStringLiteral("first_group"), 2 }, { QStringLiteral("second"), 4 }, { QStringLiteral("third"), 5 } }));

    QSignalSpy protection(&model, &PatchSetModel::sgUpdateWriteProtection);
    ASSERT_TRUE(model.loadPatchSetFile(one));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(chart.patchCount(), 3);
    EXPECT_TRUE(chart.writeProtected());
    ASSERT_TRUE(model.importCxfPatches(three));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(chart.patchCount(), 5);
    EXPECT_EQ(targetOf(chart.patches().first()), (QVector<double> { 20, 10, 20, 30 }));

    // No choice, no colours in the colour space, or no CxF3 at all: the patches stay, and no
    // wait cursor is left behind.
    answer = -1;
    EXPECT_FALSE(model.importCxfPatches(three));
    WorkflowModel::setCurrentWorkflowType(6, 0);
    EXPECT_FALSE(model.importCxfPatches(one));
    EXPECT_FALSE(model.importCxfPatches(write(QStringLiteral("bad.cxf"), "<no>")));
    EXPECT_FALSE(model.importCxfPatches(path(QStringLiteral("missing.cxf"))));
    EXPECT_EQ(chart.patchCount(), 5);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    WorkflowModel::setCurrentWorkflowType(6, 1);
    EXPECT_FALSE(model.loadPatchSetFile(write(QStringLiteral("bad2.cxf"), "<no>")));
    EXPECT_FALSE(chart.writeProtected());
}

TEST_F(PatchSetFilesTest, AProfileGivesThePatchSetItWasMadeFromTitledWithItsFileName)
{
    start(6, 1);
    fillChart(chart, 9);
    const QByteArray document = CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart, 1).toUtf8();
    const QString profile = profileWith(QStringLiteral("Press.icc"), document);
    ASSERT_FALSE(profile.isEmpty());

    TestChartInfo target;
    target.setColorSpace(1);
    PatchSetModel loader { &wrapper, nullptr, &target };
    QSignalSpy views(&loader, &PatchSetModel::sgUpdateView);
    ASSERT_TRUE(loader.loadProfilePatchSet(profile));
    EXPECT_EQ(target.titleString(), QStringLiteral("Press.icc"));
    EXPECT_EQ(targetsOf(target.patches()), targetsOf(chart.patches()));
    EXPECT_EQ(views.count(), 1);

    EXPECT_FALSE(loader.loadProfilePatchSet(kCmykProfile));
    EXPECT_FALSE(loader.loadPatchSetFromCxf(KaleonString(QStringLiteral("<CxF/>")), QStringLiteral("x")));
    EXPECT_EQ(target.titleString(), QStringLiteral("Press.icc"));
}

TEST_F(PatchSetFilesTest, TheSourceProfileDecidesTheImageAndSpotColours)
{
    start(7, 1);
    chart.setOptimizeProfile(kCmykProfile);
    chart.setDefaultMeasurementCondition(2);

    // No path: no source profile, no default condition, no signal.
    QSignalSpy views(&model, &PatchSetModel::sgUpdateView);
    EXPECT_FALSE(model.setSourceProfile(QString()));
    EXPECT_TRUE(chart.optimizeProfile().isEmpty());
    EXPECT_EQ(chart.defaultMeasurementCondition(), -1);
    EXPECT_EQ(views.count(), 0);

    // An image without a source profile gives no colours and keeps the old ones.
    QImage picture(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x < 80 ? 200 : 20, y < 60 ? 30 : 180, 90));
    const QString image = path(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(image));
    chart.setImagePatches(devicePatches(2));
    MainLogLines log;
    EXPECT_FALSE(model.loadPatchesFromImage(image, 4, true));
    EXPECT_TRUE(chart.imagePath().isEmpty());
    EXPECT_EQ(chart.imagePatchCount(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Error extracting colors from image ") + image));

    // An unreadable image has no thumbnail.
    const QString broken = write(QStringLiteral("broken.png"), "not a picture");
    EXPECT_TRUE(PatchSetModel::createThumbnail(broken).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to open image to be saved as thumbnail: ") + broken));
    // Nor has a picture that declares more pixels than the engine reads: it is not decoded.
    const QString huge = path(QStringLiteral("huge.tif"));
    ASSERT_TRUE(VelquorTest::writeDeclaredTiff(huge.toStdString(), 30000, 30000, 8, VelquorTest::deflatedZeros()));
    EXPECT_TRUE(PatchSetModel::createThumbnail(huge).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("The picture huge.tif is 30000 × 30000 pixels; pictures of at most 65535 "
                                            "pixels a side and 268 million pixels are read.")));
    const QString thumbnail = PatchSetModel::createThumbnail(image);
    ASSERT_TRUE(thumbnail.endsWith(QStringLiteral("/image_temp.png")));
    EXPECT_EQ(QImage(thumbnail).height(), 80);
    EXPECT_EQ(QImage(thumbnail).width(), 107);
    removePrivateTempFile(thumbnail);

    // The source profile: its condition becomes the default; the image colours are converted
    // through it although no patches were asked for.
    int reads = 0;
    PatchSetModel::profileChartReader() = [&](const QString& profile, TestChartInfo& anchor) {
        ++reads;
        EXPECT_EQ(profile, kCmykProfile);
        anchor.setMeasurementCondition(1, 6);
        return int(PatchSetModel::kProfileChartRead);
    };
    chart.setImagePath(image);
    RecordedPrompts prompts;
    ASSERT_TRUE(model.setSourceProfile(kCmykProfile));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(chart.optimizeProfile(), kCmykProfile);
    EXPECT_EQ(chart.defaultMeasurementCondition(), 1);
    EXPECT_EQ(chart.colorSpace(), 1);
    EXPECT_EQ(chart.corePatchCount(), 0);
    EXPECT_EQ(views.count(), 1);
    EXPECT_EQ(chart.imagePath(), image);
    ASSERT_EQ(chart.imagePatchCount(), 2);
    for (const ZVCT::Patch& patch : chart.imagePatches()) {
        ZVCT::ColorValue* target = nullptr;
        ASSERT_TRUE(patch.targetColor(target));
        EXPECT_EQ(target->colorSpace(), kZVColorSpaceCMYK);
        EXPECT_EQ(patch.targetColors().size(), 1);
    }
    model.setNumberOfImageColors(4);
    EXPECT_GE(chart.imagePatchCount(), 3);
    EXPECT_EQ(views.count(), 2);

    // A profile that cannot be opened is told to the user.
    PatchSetModel::profileChartReader()
        = [](const QString&, TestChartInfo&) { return int(PatchSetModel::kProfileNotOpened); };
    EXPECT_FALSE(model.setSourceProfile(path(QStringLiteral("gone.icc"))));
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_TRUE(prompts.boxes().first().text.startsWith(QStringLiteral("Error opening profile file: \n'")));
    EXPECT_EQ(chart.optimizeProfile(), kCmykProfile);
    PatchSetModel::profileChartReader()
        = [](const QString&, TestChartInfo&) { return int(PatchSetModel::kProfileChartNotRead); };
    EXPECT_FALSE(model.setSourceProfile(kCmykProfile));
    EXPECT_TRUE(log.contains(QStringLiteral("Error loading anchor CxF data from profile '%1'.").arg(kCmykProfile)));

    // Spot colours: correction patches follow the count, -1 and 0 give plain copies.
    model.setSpotColors(devicePatches(3));
    EXPECT_EQ(chart.spotPatchCount(), 3);
    QSignalSpy spots(&model, &PatchSetModel::sgUpdateSpotColorView);
    model.setColorCorrectionPatchCount(1);
    EXPECT_EQ(chart.spotPatchCount(), 15);
    model.setColorCorrectionPatchCount(-1);
    EXPECT_EQ(targetsOf(chart.spotPatches()), targetsOf(chart.sourceSpotPatches()));
    EXPECT_EQ(spots.count(), 2);
    model.appendSpotColors(devicePatches(2));
    EXPECT_EQ(chart.spotPatchCount(), 5);
    // Dropped spectra become device spots through the source profile; the colours stay ours.
    KLStatus st = KL_FAILURE;
    std::vector<double> reflectance(36);
    for (int band = 0; band < 36; ++band)
        reflectance[size_t(band)] = band < 18 ? 0.1 : 0.7;
    std::vector<ZVColorRef> dropped { ZVColorCreate(reflectance.data(), 36, kZVColorSpaceSpectral, nullptr, &st) };
    ASSERT_TRUE(model.addSpotColors(dropped));
    ZVColorRelease(dropped.front());
    EXPECT_EQ(chart.spotPatchCount(), 6);
    ZVCT::ColorValue* spot = nullptr;
    ASSERT_TRUE(chart.sourceSpotPatches().last().targetColor(kZVColorSpaceCMYK, spot));
    EXPECT_EQ(spot->coordinates().size(), 4);

    // While a workflow file loads the groups stay, but the view is still refreshed.
    model.onInitializePatches(false);
    const int before = views.count();
    model.clearSpotPatches();
    model.clearImagePatches();
    EXPECT_EQ(chart.spotPatchCount(), 6);
    EXPECT_EQ(chart.imagePatchCount(), chart.imagePatches().size());
    EXPECT_FALSE(chart.imagePath().isEmpty());
    EXPECT_EQ(views.count(), before + 2);
    model.onInitializePatches(true);
    model.clearSpotPatches();
    model.clearImagePatches();
    EXPECT_EQ(chart.spotPatchCount(), 0);
    EXPECT_TRUE(chart.sourceSpotPatches().isEmpty());
    EXPECT_EQ(chart.imagePatchCount(), 0);
    EXPECT_TRUE(chart.imagePath().isEmpty());
}

// The temporary folder of one test, restored afterwards.
class TemporaryFolderOverride {
public:
    explicit TemporaryFolderOverride(const QString& folder)
        : m_previous(qgetenv("TMPDIR"))
        , m_wasSet(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", folder.toUtf8());
    }
    ~TemporaryFolderOverride()
    {
        if (m_wasSet)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolderOverride(const TemporaryFolderOverride&) = delete;
    TemporaryFolderOverride& operator=(const TemporaryFolderOverride&) = delete;

private:
    QByteArray m_previous;
    bool m_wasSet;
};

TEST_F(PatchSetFilesTest, TheThumbnailIsWrittenInAFolderOfItsOwnAndFollowsNoPlantedLink)
{
    // The engine wrapper makes its own folder for the whole run at its first use: not in this one.
    KaleonSDKWrapper::instance();
    const QString shared = path(QStringLiteral("shared-tmp"));
    ASSERT_TRUE(QDir().mkpath(shared));
    const TemporaryFolderOverride temporary(shared);
    ASSERT_EQ(QDir::tempPath(), shared);
    // Someone else's file, and a link to it where the thumbnail used to be written.
    const QString victim = write(QStringLiteral("victim.txt"), "keep me");
    const QString planted = shared + QStringLiteral("/image_temp.png");
    ASSERT_TRUE(QFile::link(victim, planted));

    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 90));
    const QString image = path(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(image));

    // Two extractions at once each have their own file, in a folder only this user enters.
    const QFileDevice::Permissions kOthersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QString first = PatchSetModel::createThumbnail(image);
    const QString second = PatchSetModel::createThumbnail(image);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first.toStdString(), second.toStdString());
    for (const QString& thumbnail : { first, second }) {
        SCOPED_TRACE(thumbnail.toStdString());
        EXPECT_NE(QFileInfo(thumbnail).path().toStdString(), shared.toStdString());
        EXPECT_TRUE(QFileInfo(thumbnail).path().startsWith(shared + QLatin1Char('/')));
        EXPECT_EQ(QFileInfo(QFileInfo(thumbnail).absolutePath()).absolutePath(),
            QFileInfo(Utilities::temporaryFolder()).absoluteFilePath())
            << "inside the run's marked folder, which a start after a kill removes";
        EXPECT_FALSE(QFileInfo(thumbnail).isSymLink());
        EXPECT_EQ(QImage(thumbnail).height(), 80);
        EXPECT_EQ(int(QFile(QFileInfo(thumbnail).path()).permissions() & kOthersAccess), 0);
    }
    removePrivateTempFile(first);
    removePrivateTempFile(second);

    // A whole extraction leaves no thumbnail behind, and the planted link's target is untouched.
    start(1, 1);
    chart.setOptimizeProfile(kCmykProfile);
    ASSERT_TRUE(model.loadPatchesFromImage(image, 3, false));
    EXPECT_GE(chart.imagePatchCount(), 1);
    EXPECT_EQ(read(victim), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    EXPECT_TRUE(QDir(shared).entryList({ QStringLiteral("velquor-thumbnail-*") }, QDir::AllEntries).isEmpty());
    EXPECT_TRUE(QDir(Utilities::temporaryFolder())
                    .entryList({ QStringLiteral("velquor-thumbnail-*") }, QDir::AllEntries)
                    .isEmpty());
}

// CMYK spot colours as a library gives them, device and Lab values.
QList<ZVCT::Patch> cmykSpots(int count)
{
    QList<ZVCT::Patch> spots;
    for (int i = 0; i < count; ++i) {
        ZVCT::Patch patch;
        patch.setPatchNumber(100 + i);
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { double(i % 100), 80, 20, 0 }));
        patch.addTargetColor(new ZVCT::LabColorValue(50, 40, 10, kZVIlluminantD50, kZVObserver2Degree));
        spots.append(patch);
    }
    return spots;
}

// A colour file imported as the core set replaces the chart whole: no group or spot colour of the
// chart before stays behind to come back with the next drop (before, 5 core patches and 3 spots
// stayed under the 4 imported, and a drop of 2 gave 10 patches).
TEST_F(PatchSetFilesTest, AColourFileImportedAsTheCoreSetKeepsNoSpotColourOfTheChartBefore)
{
    start(7, 1);
    chart.setOptimizeProfile(kCmykProfile);
    chart.setCorePatches(devicePatches(5));
    chart.setSourceSpotPatches(cmykSpots(3));
    ASSERT_EQ(chart.patchCount(), 8);

    ASSERT_TRUE(model.importCxfPatches(write(QStringLiteral("four.cxf"), colorDocument({ { "four", 4 } }))));
    EXPECT_EQ(chart.patchCount(), 4);
    EXPECT_EQ(chart.corePatchCount(), 4);
    EXPECT_EQ(chart.spotPatchCount(), 0);
    EXPECT_TRUE(chart.sourceSpotPatches().isEmpty());

    ASSERT_TRUE(model.appendSpotColors(cmykSpots(2)));
    EXPECT_EQ(chart.patchCount(), 6);
    EXPECT_EQ(chart.spotPatchCount(), 2);
}

// The optimisation's core set made again at another count keeps the chart, with its spot colours
// and their surrounding colours, to the largest chart: a larger core set past it is refused with a
// sentence, the chart and the count as they were; one up to the bound, or a smaller one, is made.
TEST_F(PatchSetFilesTest, TheOptimisationsCoreSetKeepsToTheLargestChartWithTheSpotColours)
{
    start(7, 1);
    chart.setOptimizeProfile(kCmykProfile);
    chart.setSourceSpotPatches(cmykSpots(1400));
    ASSERT_TRUE(chart.setColorCorrectionPatchCount(1));
    ASSERT_EQ(chart.spotPatchCount(), 7000);
    ASSERT_TRUE(model.setNumberOfPatches(1000));
    ASSERT_EQ(chart.patchCount(), LargestChart::kPatches);
    const QList<QVector<double>> before = targetsOf(chart.patches());

    MainLogLines log;
    EXPECT_FALSE(model.setNumberOfPatches(1001));
    const QString refusal = QStringLiteral("The core set of 1,001 patches is not made: with the 7,000 patches of the "
                                           "chart's spot and image colours it would take the chart to 8,001, past the "
                                           "8,000 of the largest chart the program keeps.");
    EXPECT_EQ(model.loadRefusal(), refusal);
    EXPECT_TRUE(log.contains(refusal));
    EXPECT_EQ(model.requestedPatchCount(), 1000);
    EXPECT_TRUE(targetsOf(chart.patches()) == before) << "the chart changed with the refused core set";

    EXPECT_TRUE(model.setNumberOfPatches(900));
    EXPECT_TRUE(model.loadRefusal().isEmpty());
    EXPECT_EQ(chart.corePatchCount(), 900);
    EXPECT_EQ(chart.patchCount(), 7900);
}

// The image colours keep the chart to the largest chart, as the spot colours and the core set do:
// 20 colours of a picture over a chart of 8,000 patches are refused with the sentence of the other
// doors, the chart and its image as they were; over 7,980 they are taken, and more of them after
// that are refused and the 20 kept. Before, the chart took them: 8,020 patches.
TEST_F(PatchSetFilesTest, TheImageColoursKeepToTheLargestChart)
{
    QImage picture(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 159, y * 255 / 119, (x * y) % 256));
    const QString image = path(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(image));
    start(7, 1);
    chart.setOptimizeProfile(kCmykProfile);
    const auto sentence = [](int added, int total) {
        return QStringLiteral("The file picture.png is not added: its %1 patches would take the chart to %2, past "
                              "the 8,000 of the largest chart the program keeps.")
            .arg(added)
            .arg(QLocale(QLocale::English).toString(total));
    };

    chart.setCorePatches(devicePatches(LargestChart::kPatches));
    const QList<QVector<double>> full = targetsOf(chart.patches());
    EXPECT_FALSE(model.loadPatchesFromImage(image, 20, true));
    EXPECT_EQ(model.loadRefusal(), sentence(20, 8020));
    EXPECT_EQ(chart.patchCount(), LargestChart::kPatches);
    EXPECT_TRUE(targetsOf(chart.patches()) == full) << "the chart changed with the refused image";
    EXPECT_TRUE(model.imagePath().isEmpty());

    chart.setCorePatches(devicePatches(LargestChart::kPatches - 20));
    ASSERT_TRUE(model.loadPatchesFromImage(image, 20, true)) << model.loadRefusal().toStdString();
    ASSERT_EQ(chart.imagePatchCount(), 20);
    EXPECT_EQ(chart.patchCount(), LargestChart::kPatches);
    const QList<QVector<double>> withImage = targetsOf(chart.patches());
    EXPECT_FALSE(model.setNumberOfImageColors(40));
    EXPECT_EQ(model.loadRefusal(), sentence(40, 8020));
    EXPECT_EQ(chart.imagePatchCount(), 20);
    EXPECT_TRUE(targetsOf(chart.patches()) == withImage);
    EXPECT_EQ(model.imagePath(), image);
    EXPECT_TRUE(model.setNumberOfImageColors(10));
    EXPECT_EQ(chart.patchCount(), LargestChart::kPatches - 10);
}

} // namespace

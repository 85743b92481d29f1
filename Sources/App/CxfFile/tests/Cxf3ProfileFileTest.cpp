/*
 * Checks how printer profiles carry a CxF document in a private tag, how that document selects the
 * reader, and how a profile is built. Helpers compute Lab values for a CMYK chart, turn the chart
 * into text and place it in a copy of a profile, which is then opened and loaded back. Profiles
 * without a usable document are read through their own colour table after a dialog. The build
 * tests go from chart and settings to a finished file. The fixture's chart is shared with the
 * measurement model, so changing it affects both.
 */
#include "Cxf3ProfileFile.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <lcms2.h>
#include <memory>

#include "AssetFileTestSession.h"
#include "CmykColorValue.h"
#include "ColorToolsLogger.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLProgress.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "LogFileWatch.h"
#include "LogLines.h"
#include "LogStream.h"
#include "MeasuredColorValue.h"
#include "MeasurementModel.h"
#include "PrinterOptionTables.h"
#include "ProfileSettingsInfo.h"
#include "PromptService.h"
#include "QtTestApplication.h"
#include "SelectMeasurementConditionDialog.h"
#include "SpectralColorValue.h"
#include "SyntheticPrint.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

// The initialiser is what counts: it registers the application during static initialisation, under
// the same name as the patch-set tests use.
const auto* const environment = addQtApplication<QApplication>("CxfAssetFiles_tests");

// Answers the condition dialog with the radio button of the given name, or leaves it as shown.
class ConditionAnswer : public MessageBoxPromptService {
public:
    // Answers without showing the dialog. Checking a radio button also unchecks the others of its
    // group, as Qt does for exclusive buttons.
    int exec(QDialog& dialog) override
    {
        // Counts every dialog that arrives, also one without the wanted button, so the tests can
        // prove that none was asked for.
        ++asked;
        // An empty name keeps the preselected button. A name that is not found does the same
        // without an error, and then the test's check of the condition must notice it.
        if (!button.isEmpty())
            if (auto* radio = dialog.findChild<QRadioButton*>(button))
                radio->setChecked(true);
        return QDialog::Accepted;
    }
    QString button;
    int asked = 0;
};

const QString kCmykProfile = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");

// A copy of the program's CMYK profile, its private tag holding the document when one is given.
QString profileWithDocument(const QString& file, const QByteArray& document)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(kCmykProfile.toUtf8().constData(), "r");
    if (!profile)
        return QString();
    // Null and empty differ here: QByteArray() writes no tag, while an empty but non-null document
    // would still write one.
    if (!document.isNull()) {
        // The raw tag needs its own header: four bytes of type, four zero bytes, then the text and
        // a closing zero. A document of 100 bytes thus makes a tag of 109. The explicit lengths
        // keep the terminators of the literals out.
        const QByteArray tag = QByteArray("text", 4) + QByteArray(4, '\0') + document + QByteArray(1, '\0');
        cmsWriteRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), tag.constData(), cmsUInt32Number(tag.size()));
    }
    // The tag was added to the profile in memory, so the source opened for reading stays as it
    // was. The handle is closed whether or not saving worked, and a null name tells the caller of
    // a failure.
    const bool saved = cmsSaveProfileToFile(profile, file.toUtf8().constData());
    cmsCloseProfile(profile);
    return saved ? file : QString();
}

// The text of the private tag; null when there is none.
QByteArray privateTag(const QString& file)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(file.toUtf8().constData(), "r");
    if (!profile)
        return QByteArray();
    QByteArray text;
    // Without a buffer the call just returns the size of the tag, and 0 if it is missing.
    const cmsInt32Number size = cmsReadRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), nullptr, 0);
    // Eight bytes are the header alone, which counts as no text. For a tag of 109 bytes, mid(8)
    // leaves 101, and the cut at the first zero leaves the 100 bytes of the document.
    if (size > 8) {
        QByteArray raw(size, '\0');
        cmsReadRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), raw.data(), cmsUInt32Number(size));
        text = raw.mid(8);
        const int end = text.indexOf('\0');
        if (end >= 0)
            text.truncate(end);
    }
    cmsCloseProfile(profile);
    return text;
}

// CMYK values with their Lab through the program's CMYK profile, as a printer would measure them.
class CmykPrinter {
public:
    CmykPrinter()
    {
        m_cmyk = cmsOpenProfileFromFile(kCmykProfile.toUtf8().constData(), "r");
        m_lab = cmsCreateLab4Profile(nullptr);
        // The flags switch off the one-pixel cache and the precomputed shortcut, so values go
        // through the profile's own stages. In the double formats inks are percentages and Lab is
        // in its usual units.
        m_transform = cmsCreateTransform(m_cmyk, TYPE_CMYK_DBL, m_lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
            cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
    }
    ~CmykPrinter()
    {
        // A failed cmsCreateTransform leaves null, which cmsDeleteTransform does not accept.
        if (m_transform)
            cmsDeleteTransform(m_transform);
        cmsCloseProfile(m_lab);
        cmsCloseProfile(m_cmyk);
    }
    QVector<double> lab(const QVector<double>& cmyk) const
    {
        double out[3] = { 0, 0, 0 };
        // Converts one pixel and reads four doubles from the vector, so the caller must pass at
        // least four values.
        cmsDoTransform(m_transform, cmyk.constData(), out, 1);
        return { out[0], out[1], out[2] };
    }

private:
    cmsHPROFILE m_cmyk = nullptr;
    cmsHPROFILE m_lab = nullptr;
    cmsHTRANSFORM m_transform = nullptr;
};

// A CMYK chart of n patches measured (Lab) in the mode given.
void fillChart(TestChartInfo& chart, int n, eIlluminationMode mode)
{
    const CmykPrinter printer;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileEasy);
    // Selected condition and measured mode are the same here. A build test later selects another
    // one to get a chart without usable measurements.
    chart.setSelectedMeasurementCondition(mode);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        // Target and measurement come from the same ink values, so a patch's Lab is what the
        // profile predicts for its inks.
        const QVector<double> cmyk = chartCmyk(i);
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
        patch.addMeasuredColor(mode, new ZVCT::LabColorValue(printer.lab(cmyk), kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    chart.setPatches(patches, QStringLiteral("All"));
}

// Prepares a workflow and a measurement model that looks at the fixture's chart, both reachable
// through the WorkflowPages singleton. The chart starts empty; the build fixture fills it.
class Cxf3ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        log = AssetFileTestSession::begin(lines, prompts);
        // Taken before the workflow, the model and the patches exist, so handles they make must be
        // given back by the end of TearDown.
        handles = KLTestLiveHandleCount();
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(eWorkflowPrinterProfileEasy));
        model = std::make_unique<MeasurementModel>(nullptr, &chart);
        WorkflowPages::instance().measurementModel = model.get();
        WorkflowPages::instance().measurementChart = &chart;
    }
    void TearDown() override
    {
        // The order matters: first the singleton lets go of model and chart, then the model that
        // points to the chart goes, then the chart gives up its colours. The handle count is
        // compared last.
        WorkflowPages::resetForTests();
        model.reset();
        // The chart's colours are engine handles too.
        chart.setPatches({}, QStringLiteral("All"));
        AssetFileTestSession::end(log, lines, handles);
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    QString logged() { return lines.take().join("\n"); }

    // The 1.1 measurement document of the chart.
    QByteArray document11(TestChartInfo& source)
    {
        // Returns the document as text without writing a file. A failed save gives an empty
        // result, which the caller has to check.
        Cxf3MeasurementFile1_1 writer(log);
        if (!writer.saveMeasurements(source, {}))
            return QByteArray();
        return writer.writeString().toUtf8();
    }

    void buildSettings(ProfileSettingsInfo& settings)
    {
        settings.setColorSpace(1);
        settings.setEmbedCxfData(true);
    }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    ConditionAnswer prompts;
    long handles = 0;
    TestChartInfo chart;
    std::unique_ptr<MeasurementModel> model;
};

TEST_F(Cxf3ProfileFileTest, TheEmbeddedDocumentDecidesTheClass)
{
    TestChartInfo source;
    fillChart(source, 30, eIlluminationM2);
    const QByteArray text11 = document11(source);
    ASSERT_FALSE(text11.isEmpty()) << logged().toStdString();
    const QByteArray text10 = CxfWrapper::getInstance()->serializeTestChartInfoToCxf(source, 3).toUtf8();
    ASSERT_FALSE(text10.isEmpty());
    // The foreign variants are the valid document with one string replaced. The ASSERT_NE checks
    // matter because a replacement that finds nothing would leave the valid document and test the
    // wrong case.
    QByteArray otherVersion = text11;
    otherVersion.replace("\"1.1.0\"", "\"1.2.0\"");
    ASSERT_NE(otherVersion, text11);
    QByteArray otherCreator = text11;
    otherCreator.replace("Zevrin - Kaleon", "Someone Else");
    ASSERT_NE(otherCreator, text11);

    enum Kind { Own11, Own10, External };
    struct Case {
        const char* name;
        QByteArray document;
        int version;
        Kind kind;
    };
    // Code 0 means that a document is there but not recognised, code 1 that there is none. Both
    // lead to the external class, which carries no settings.
    const Case cases[] = {
        { "format 1.1", text11, 3, Own11 },
        { "format 1.0", text10, 2, Own10 },
        { "another version", otherVersion, 0, External },
        { "another creator", otherCreator, 0, External },
        { "no document", QByteArray(), 1, External },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = profileWithDocument(path(QString("%1.icc").arg(c.name)), c.document);
        ASSERT_FALSE(file.isEmpty());
        // Drops earlier lines, so the search for the "Unsupported cxf" text covers this opening
        // alone.
        lines.take();
        int version = -5;
        std::unique_ptr<Cxf3ProfileFile> opened(Cxf3ProfileFile::openFromProfile(file, version));
        ASSERT_TRUE(opened);
        EXPECT_EQ(version, c.version);
        const bool external = dynamic_cast<Cxf3ExternalProfileFile*>(opened.get()) != nullptr;
        const bool own11 = dynamic_cast<Cxf3ProfileFile1_1*>(opened.get()) != nullptr;
        EXPECT_EQ(external, c.kind == External);
        EXPECT_EQ(own11, c.kind == Own11);
        EXPECT_EQ(opened->carriesProfileSettings(), c.kind != External);
        // The line must appear for code 0 and be absent for the others, also for code 1, where the
        // external class is used as well.
        EXPECT_EQ(logged().contains("Unsupported cxf but continue getting patches"), c.version == 0);
        // completeBaseName() cuts at the last dot: "format 1.1.icc" gives "format 1.1", where
        // baseName() would stop at "format 1".
        EXPECT_EQ(opened->name(), QFileInfo(file).completeBaseName());
        EXPECT_EQ(opened->profilePath(), file);
        ZVColorSpace space = kZVColorSpaceUnset;
        ASSERT_TRUE(opened->getColorSpace(space));
        EXPECT_EQ(space, kZVColorSpaceCMYK);
        // Loading an external profile asks for the condition and reads the table instead, which
        // the next test covers.
        if (c.kind == External)
            continue;
        TestChartInfo back;
        ASSERT_TRUE(opened->load(back, eWorkflowPrinterProfileEasy)) << logged().toStdString();
        ASSERT_EQ(back.patches().size(), 30);
        // Samples patches 0, 7, 14, 21 and 28. Targets must return unchanged, while Lab values may
        // differ by 1e-6 after their way through decimal text.
        for (int i = 0; i < 30; i += 7) {
            EXPECT_EQ(targetOf(back.patches().at(i)), targetOf(source.patches().at(i))) << i;
            const QVector<double> want = measuredOf(source.patches().at(i), eIlluminationM2, kZVColorSpaceLab);
            const QVector<double> got = measuredOf(back.patches().at(i), eIlluminationM2, kZVColorSpaceLab);
            ASSERT_EQ(got.size(), 3) << i;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], want[k], 1e-6) << i;
        }
    }

    // A tag of broken XML is read as foreign, or as the program's and refused by the parser.
    {
        // Half of the text leaves elements unclosed, so it cannot be parsed as XML, whatever the
        // version probe makes of it.
        const QString file = profileWithDocument(path("broken.icc"), text11.left(text11.size() / 2));
        int version = -5;
        std::unique_ptr<Cxf3ProfileFile> opened(Cxf3ProfileFile::openFromProfile(file, version));
        ASSERT_TRUE(opened);
        if (version == 0) {
            EXPECT_TRUE(dynamic_cast<Cxf3ExternalProfileFile*>(opened.get()));
        } else {
            EXPECT_EQ(version, 3);
            TestChartInfo back;
            // Empties the log, so the parser's message must come from this load.
            lines.take();
            EXPECT_FALSE(opened->load(back, eWorkflowPrinterProfileEasy));
            EXPECT_TRUE(logged().contains("CxF3 parse failed"));
        }
    }

    // A file that is no profile gives nothing; an object made for writing has no profile yet.
    QFile junk(path("junk.icc"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a profile");
    // Closing flushes the text to disk before the profile reader opens the file.
    junk.close();
    int version = 0;
    EXPECT_EQ(Cxf3ProfileFile::openFromProfile(path("junk.icc"), version), nullptr);
    EXPECT_EQ(Cxf3ProfileFile::openFromProfile(path("missing.icc"), version), nullptr);
    // Creating needs no existing file; new.icc is not on disk. Asking such an object for its
    // colour space is answered with false and without a log line.
    std::unique_ptr<Cxf3ProfileFile> made(Cxf3ProfileFile::create(path("new.icc"), 3));
    ASSERT_TRUE(dynamic_cast<Cxf3ProfileFile1_1*>(made.get()));
    ZVColorSpace space = kZVColorSpaceUnset;
    lines.take();
    EXPECT_FALSE(made->getColorSpace(space));
    EXPECT_TRUE(lines.take().isEmpty());
    // Code 2 still gives an object, though not of the 1.1 class, and its saveProfile refuses to
    // build. Code 1, which stands for a profile without a document, gives no object at all.
    std::unique_ptr<Cxf3ProfileFile> old(Cxf3ProfileFile::create(path("old.icc"), 2));
    ASSERT_TRUE(old);
    EXPECT_FALSE(dynamic_cast<Cxf3ProfileFile1_1*>(old.get()));
    EXPECT_EQ(Cxf3ProfileFile::create(path("x.icc"), 1), nullptr);
    KLStatus status = KL_SUCCESS;
    EXPECT_FALSE(old->saveProfile(chart, ProfileSettingsInfo(), LightingInfo(), nullptr, status));
    EXPECT_TRUE(logged().contains(
        QString("Cxf3ProfileFile::saveProfile(%1): creating v1.0 profiles is not supported.").arg(path("old.icc"))));
}

TEST_F(Cxf3ProfileFileTest, AForeignProfileIsReadFromItsAToBTable)
{
    const QString file = profileWithDocument(path("plain.icc"), QByteArray());
    struct Case {
        const char* button;
        eIlluminationMode condition;
    };
    // The dialog's own choice is M0 until the user picks another.
    for (const Case& c : { Case { "_M1Button", eIlluminationM1 }, Case { "_M2Button", eIlluminationM2 },
             Case { "", eIlluminationM0 } }) {
        SCOPED_TRACE(c.button);
        int version = 0;
        std::unique_ptr<Cxf3ProfileFile> opened(Cxf3ProfileFile::openFromProfile(file, version));
        ASSERT_TRUE(dynamic_cast<Cxf3ExternalProfileFile*>(opened.get()));
        prompts.button = QString::fromLatin1(c.button);
        // The prompt object serves all three rounds, so the count starts again in each.
        prompts.asked = 0;
        TestChartInfo back;
        ASSERT_TRUE(opened->load(back, eWorkflowPrinterProfileEasy)) << logged().toStdString();
        EXPECT_EQ(prompts.asked, 1);
        EXPECT_EQ(back.selectedMeasurementCondition(), int(c.condition));
        ASSERT_EQ(back.patches().size(), 625);
        // The colours are compared in the M1 round alone; the others check the dialog, the stored
        // condition and the number of patches.
        if (c.condition != eIlluminationM1)
            continue;
        cmsHPROFILE cmyk = cmsOpenProfileFromFile(kCmykProfile.toUtf8().constData(), "r");
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        // The perceptual intent makes lcms use the AToB0 table, the one this reading is checked
        // against. CmykPrinter uses relative colorimetric, so its values would not be the right
        // reference here.
        cmsHTRANSFORM transform = cmsCreateTransform(
            cmyk, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
        ASSERT_TRUE(transform);
        for (const ZVCT::Patch& patch : back.patches()) {
            const QVector<double> device = targetOf(patch);
            ASSERT_EQ(device.size(), 4);
            double expected[3] = { 0, 0, 0 };
            cmsDoTransform(transform, device.constData(), expected, 1);
            const QVector<double> got = measuredOf(patch, eIlluminationM1, kZVColorSpaceLab);
            ASSERT_EQ(got.size(), 3);
            // Expected and loaded Lab must agree within 0.01 in all three coordinates, for the
            // whole chart.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], expected[k], 0.01);
        }
        cmsDeleteTransform(transform);
        cmsCloseProfile(lab);
        cmsCloseProfile(cmyk);
    }

    // A matrix profile has no AToB0 table: the file logger says so and the chart is untouched.
    int version = 0;
    std::unique_ptr<Cxf3ProfileFile> display(
        Cxf3ProfileFile::openFromProfile(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"), version));
    ASSERT_TRUE(display);
    // Opening succeeds, as for any profile without a document. The missing table is noticed at
    // load time.
    EXPECT_EQ(version, 1);
    // Created after opening, so the single error expected below belongs to load().
    LogFileWatch logFile;
    TestChartInfo untouched;
    prompts.asked = 0;
    EXPECT_FALSE(display->load(untouched, eWorkflowPrinterProfileEasy));
    // The table is looked for before the user is asked, so no dialog appears for a profile that
    // cannot be read.
    EXPECT_EQ(prompts.asked, 0);
    EXPECT_TRUE(untouched.patches().isEmpty());
    ASSERT_EQ(logFile.errors().size(), 1);
    EXPECT_TRUE(logFile.errors().first().startsWith("Failed to read data from A2B tag for profile "));
}

// The build writes the measurement model's chart into the document and builds from the chart given.
class PrinterProfileBuild : public Cxf3ProfileFileTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since it opens the log, starts the workflow and points the
        // model at the chart that is filled next.
        Cxf3ProfileFileTest::SetUp();
        fillChart(chart, 100, eIlluminationM2);
        buildSettings(settings);
        settings.setTableType(1);
        lighting.setStandardIlluminant(kZVIlluminantD50);
        KLStatus status = KL_FAILURE;
        // Made after the handle baseline was taken, so TearDown has to release it before the base
        // class compares the count.
        progress = ZVProgressControlObjectCreate(100, &status);
        ASSERT_TRUE(progress);
    }
    void TearDown() override
    {
        ZVProgressControlObjectRelease(progress);
        Cxf3ProfileFileTest::TearDown();
    }

    ProfileSettingsInfo settings;
    LightingInfo lighting;
    ZVProgressControlRef progress = nullptr;
};

TEST_F(PrinterProfileBuild, TheProfileCarriesTheDocument)
{
    const QString file = path("printer.icc");
    std::unique_ptr<Cxf3ProfileFile> out(Cxf3ProfileFile::create(file, 3));
    KLStatus status = KL_FAILURE;
    // After the build the same object still holds the document, which writeString() returns for
    // the comparison with the tag.
    ASSERT_TRUE(out->saveProfile(chart, settings, lighting, progress, status)) << logged().toStdString();
    EXPECT_EQ(status, KL_SUCCESS);
    const QString document = out->writeString();
    // The settings and the M2 measurement description must both have reached the document, not the
    // colours alone.
    for (const char* key : { "TableType", "PerceptualType", "ProfileWhitePointType", "M2_Measurement_spec" })
        EXPECT_TRUE(document.contains(QLatin1String(key))) << key;
    EXPECT_EQ(Cxf3PatchSetFile::textVersion(document), 3);

    cmsHPROFILE built = cmsOpenProfileFromFile(file.toUtf8().constData(), "r");
    ASSERT_TRUE(built);
    EXPECT_EQ(cmsGetColorSpace(built), cmsSigCmykData);
    cmsCloseProfile(built);
    const QByteArray tag = privateTag(file);
    EXPECT_EQ(Cxf3PatchSetFile::textVersion(QString::fromUtf8(tag)), 3);
    // Tag and document must match character for character. privateTag() has already removed the
    // header and the closing zero.
    EXPECT_EQ(QString::fromUtf8(tag), document);
    QMap<QString, QString> metadata;
    KaleonSDKWrapper::instance()->profileMetadata(file, metadata);
    EXPECT_EQ(metadata.value("CreatorApp"), QString("Velquor"));

    int version = 0;
    std::unique_ptr<Cxf3ProfileFile> back(Cxf3ProfileFile::openFromProfile(file, version));
    EXPECT_EQ(version, 3);
    EXPECT_TRUE(dynamic_cast<Cxf3ProfileFile1_1*>(back.get()));
}

TEST_F(PrinterProfileBuild, AStoppedBuildCountsAsDoneAndWritesNothing)
{
    KLStatus status = KL_FAILURE;
    // The stop is requested before the build begins, so the result does not depend on timing.
    ZVProgressControlStopProcess(progress, &status);
    const QString file = path("stopped.icc");
    std::unique_ptr<Cxf3ProfileFile> out(Cxf3ProfileFile::create(file, 3));
    // The stop request wrote its own result into this variable. Setting it again makes sure that
    // KL_STOPPED comes from saveProfile.
    status = KL_FAILURE;
    // A stopped build returns true although no file exists, so a caller must look at the status to
    // tell it from a finished one. The log gives the code as 53.
    EXPECT_TRUE(out->saveProfile(chart, settings, lighting, progress, status));
    EXPECT_EQ(status, KL_STOPPED);
    EXPECT_TRUE(logged().contains("ZVCxf3CreateProfileAdv() canceled by user. 53"));
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(PrinterProfileBuild, FailuresStopTheBuildWithTheirReason)
{
    // The selected condition is not measured: nothing of the engine is made.
    {
        // The patches were measured in M2 only, so there is no colour to hand to the engine for
        // M0.
        chart.setSelectedMeasurementCondition(eIlluminationM0);
        std::unique_ptr<Cxf3ProfileFile> out(Cxf3ProfileFile::create(path("m0.icc"), 3));
        // Counted after the object was made, so the comparison is about saveProfile alone.
        const long before = KLTestLiveHandleCount();
        KLStatus status = KL_SUCCESS;
        EXPECT_FALSE(out->saveProfile(chart, settings, lighting, progress, status));
        EXPECT_EQ(KLTestLiveHandleCount(), before);
        EXPECT_TRUE(logged().contains(
            "-> Failed to create measurement ZVColor Array from list of patches in createPrinterProfile()"));
        // The blocks share one chart. Without going back to M2 the following ones would fail for
        // this reason instead of their own.
        chart.setSelectedMeasurementCondition(eIlluminationM2);
    }
    // No measurement model: the document cannot be written.
    {
        WorkflowPages::instance().measurementModel = nullptr;
        std::unique_ptr<Cxf3ProfileFile> out(Cxf3ProfileFile::create(path("nomodel.icc"), 3));
        KLStatus status = KL_SUCCESS;
        EXPECT_FALSE(out->saveProfile(chart, settings, lighting, progress, status));
        EXPECT_TRUE(logged().contains("Error saving measurement data"));
        // The last block needs the model again, or it would stop at the measurement data and not
        // reach the engine call.
        WorkflowPages::instance().measurementModel = model.get();
    }
    // An engine refusal: the build fails with the engine's status and leaves no file.
    {
        // Chart, settings and model are in order again, so the build gets as far as this engine
        // call before it fails.
        KLTestFailNextCall("ZVCxf3CreateProfileAdv", KL_NOT_IMPLEMENTED);
        const QString file = path("refused.icc");
        std::unique_ptr<Cxf3ProfileFile> out(Cxf3ProfileFile::create(file, 3));
        // Starts at success, so the KL_NOT_IMPLEMENTED below shows that the engine's status was
        // passed on. It is the 45 in the log line.
        KLStatus status = KL_SUCCESS;
        EXPECT_FALSE(out->saveProfile(chart, settings, lighting, progress, status));
        EXPECT_EQ(status, KL_NOT_IMPLEMENTED);
        EXPECT_TRUE(logged().contains("Error creating profile in ZVCxf3CreateProfileAdv(). Error 45"));
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

} // namespace

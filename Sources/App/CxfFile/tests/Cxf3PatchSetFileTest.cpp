// Patch-set files: the 1.1 writer, the version probe of the factory, the 1.0 reader and the older
// four-group writer and reader, each on real files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

#include "AssetFileTestSession.h"
#include "ColorToolsLogger.h"
#include "Customization.h"
#include "Cxf3PatchSetFile.h"
#include "Exception.h"
#include "ILogMessageObserver.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLString.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "LogLines.h"
#include "LogStream.h"
#include "Logger.h"
#include "OkPrompts.h"
#include "PlusNColor.h"
#include "PromptService.h"
#include "QtTestApplication.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

namespace {

// Nothing here reads the pointer. It exists so that addQtApplication runs during static
// initialisation of this translation unit, ahead of the tests.
const auto* const environment = addQtApplication<QApplication>("CxfAssetFiles_tests");

// Gives the test the engine stream.
class OpenFile : public Cxf3PatchSetFile1_1 {
public:
    using Cxf3PatchSetFile1_1::Cxf3PatchSetFile1_1;
    // The handle is lent: the tests use it while the OpenFile object lives and leave its release
    // to that object.
    ZVStreamHandle handle() const { return stream; }
};

// Runs a test inside a fresh temporary folder with a captured log, captured prompts and an Easy
// printer workflow. The singletons it touches are process-wide, so what SetUp installs, TearDown
// takes back before the members they point to are destroyed.
class Cxf3PatchSetFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ZVCT::ColorToolsLogger::getInstance();
        log = ZVCT::ColorToolsLogger::getStream(0);
        log->attach(&lines);
        PromptService::setInstance(&prompts);
        Customization::setInstanceForTests(new PlainEdition);
        WorkflowModel::resetForTests();
        // The baseline is taken before the workflow exists, so handles made by the workflow count
        // as leaks unless deleting it gives them back.
        handles = KLTestLiveHandleCount();
        ASSERT_TRUE(WorkFlow::createInstance(eWorkflowPrinterProfileEasy));
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileEasy, 1);
    }
    void TearDown() override
    {
        // Deleting the workflow and resetting the writer and the SDK wrapper must come before the
        // handle count below, otherwise handles they still hold would be reported as leaks.
        delete WorkFlow::getInstance();
        Cxf3PatchSetFile1_1::resetForTests();
        KaleonSDKWrapper::resetForTests();
        // Drops a failure that was armed but not used up, so that it cannot strike in the next
        // test of the same process.
        KLTestClearFailures();
        EXPECT_EQ(KLTestLiveHandleCount(), handles) << "engine handles leaked";
        Customization::resetForTests();
        WorkflowModel::resetForTests();
        // The prompt service is a fixture member, so the global pointer must be cleared before the
        // fixture is destroyed. The same holds for the log lines detached next.
        PromptService::setInstance(nullptr);
        log->detach(&lines);
    }
    QString path(const QString& name) const { return folder.filePath(name); }
    // The texts of the lines logged since the last call, without their positions.
    QStringList texts()
    {
        QStringList out;
        for (const QString& line : lines.take()) {
            // Cuts at the first separator, so a text that contains " : " itself stays whole: "pos
            // : a : b" gives "a : b". The 3 is the length of the separator; a line without one is
            // returned unchanged.
            const int split = line.indexOf(QLatin1String(" : "));
            out << (split < 0 ? line : line.mid(split + 3));
        }
        return out;
    }

    // 20 CMYK patches, page 1, rows 1-4, columns 1-5, names "A1" to "D5".
    static QList<ZVCT::Patch> cmykPatches()
    {
        QList<ZVCT::Patch> patches;
        for (int i = 0; i < 20; ++i) {
            // Three of the four inks change with i, so no two patches share a colour. For i = 7
            // the values are 35, 93, 3.5 and 10, at row 7 / 5 + 1 = 2 and column 7 % 5 + 1 = 3,
            // with the name "B3" and sampleId 8.
            const double v[4] = { 5.0 * i, 100.0 - i, 0.5 * i, 10 };
            _ZVColor* colour = ZVColorCreate(v, 4, kZVColorSpaceCMYK, nullptr, nullptr);
            ZVCT::PatchLocation location;
            location.page = 1;
            location.row = i / 5 + 1;
            location.column = i % 5 + 1;
            location.sampleId = i + 1;
            location.sampleName = QString(QChar('A' + i / 5)) + QString::number(i % 5 + 1);
            patches.append(ZVCT::Patch());
            patches.last().location() = location;
            patches.last().addTargetColor(ZVCT::ColorValue::colorValueFactory(colour));
            // Balances ZVColorCreate once the patch has its colour value. Without it the reference
            // would stay open and show up in the handle count of TearDown.
            ZVColorRelease(colour);
        }
        return patches;
    }
    // A document of the 1.1 writer with the given stamp (none when application is null).
    QString document(const char* application, const char* version)
    {
        OpenFile file(log);
        auto patches = cmykPatches();
        KaleonString target(Cxf3PatchSetFile::kTarget);
        // EXPECT is used here because ASSERT returns without a value, which does not compile in a
        // function that returns a QString.
        EXPECT_TRUE(file.addTargetColors(target, kZVColorSpaceCMYK, patches));
        KLStatus st = KL_FAILURE;
        // A null argument becomes an empty engine string, so the unstamped case still goes through
        // ZVCxf3SetAppVersion.
        ZVUniStringRef a = ZVUniStringCreate(application ? application : ""),
                       v = ZVUniStringCreate(version ? version : "");
        // The stamp is set after the targets were added and just before writing, so that it
        // replaces the one the writer may have put in itself.
        ZVCxf3SetAppVersion(file.handle(), a, v, &st);
        ZVUniStringRelease(a);
        ZVUniStringRelease(v);
        // Null arguments are inserted as empty text, which gives the name "-.cxf". Names that
        // differ in case alone may meet in one file on some file systems, so a caller should be
        // done with a document before asking for the next.
        const QString file1 = path(QStringLiteral("%1-%2.cxf").arg(application).arg(version));
        EXPECT_TRUE(file.write(file1));
        return file1;
    }

    QTemporaryDir folder;
    LogStream* log = nullptr;
    LogLines lines;
    OkPrompts prompts;
    long handles = 0;
};

TEST_F(Cxf3PatchSetFileTest, WrittenPatchSetOpensAndLoads)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setTitleString(QStringLiteral("Studio Chart"));
    chart.setInkLimit(280);
    const QString file = path(QStringLiteral("set.cxf"));
    {
        Cxf3PatchSetFile1_1 writer(log);
        auto patches = cmykPatches();
        KaleonString target(Cxf3PatchSetFile::kTarget);
        ASSERT_TRUE(writer.addTargetColors(target, kZVColorSpaceCMYK, patches));
        ASSERT_TRUE(writer.addCustomAttributes(chart.toAttributeMap()));
        ASSERT_TRUE(writer.write(file));
        // Adding targets for writing does not set this flag. It turns true on the object that has
        // loaded targets, as checked further down.
        EXPECT_FALSE(writer.hasTargetColors());
    }
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().startsWith("<?xml"));

    // Starts at a value that is no version code, so the 3 must have been set by open().
    int version = -1;
    std::unique_ptr<Cxf3PatchSetFile> opened(Cxf3PatchSetFile::open(file, version));
    EXPECT_EQ(version, 3);
    // Also makes the static_cast further down valid, since a different class would end the test
    // here.
    ASSERT_TRUE(dynamic_cast<Cxf3PatchSetFile1_1*>(opened.get()));
    TestChartInfo loaded;
    ASSERT_TRUE(opened->load(loaded));
    ASSERT_EQ(loaded.patches().size(), 20);
    // Index 7 is the eighth patch, "B3" in row 2 and column 3, so a reader that swaps rows and
    // columns would be noticed.
    EXPECT_EQ(loaded.patches()[7].location().sampleName, QStringLiteral("B3"));
    EXPECT_EQ(loaded.patches()[7].location().row, 2);
    EXPECT_EQ(loaded.patches()[7].location().column, 3);
    EXPECT_EQ(loaded.patches()[19].location().sampleId, 20);
    EXPECT_EQ(loaded.titleString(), QStringLiteral("Studio Chart"));
    EXPECT_EQ(loaded.inkLimit(), 280);
    EXPECT_TRUE(static_cast<Cxf3PatchSetFile1_1*>(opened.get())->hasTargetColors());
    QString value;
    EXPECT_FALSE(opened->customAttribute(QStringLiteral("no such key"), value));
    // A second load appends the targets again.
    ASSERT_TRUE(opened->load(loaded));
    // The list that grows is the one kept by the file object: 20 patches from the first load and
    // 20 from the second.
    EXPECT_EQ(opened->patches().size(), 40);
    EXPECT_TRUE(prompts.texts.isEmpty());
}

TEST_F(Cxf3PatchSetFileTest, VersionRuleThroughOpen)
{
    struct Row {
        const char* application;
        const char* version;
        int code;
    };
    // The version number matters once the application name matches exactly. With "Velquor" the
    // version 1.1.0 gives 3 and 1.0.9 gives 0, while an empty name or one in another case gives 2,
    // even when the version is 1.1.0.
    const Row rows[]
        = { { "Velquor", "1.1.0", 3 }, { nullptr, nullptr, 2 }, { "Velquor", "1.0.9", 0 }, { "velquor", "1.1.0", 2 } };
    for (const Row& row : rows) {
        const QString file = document(row.application, row.version);
        int version = -1;
        std::unique_ptr<Cxf3PatchSetFile> opened(Cxf3PatchSetFile::open(file, version));
        EXPECT_EQ(version, row.code) << file.toStdString();
        // Code 0 goes with a null result, code 2 with an object that is not a Cxf3PatchSetFile1_1.
        // A dynamic_cast of null is null, so the next check holds for the rejected row as well.
        EXPECT_EQ(opened != nullptr, row.code != 0);
        EXPECT_EQ(dynamic_cast<Cxf3PatchSetFile1_1*>(opened.get()) != nullptr, row.code == 3);
    }
    const QString foreign = QStringLiteral(VELQUOR_TEST_DATA "/foreign.cxf");
    int version = -1;
    EXPECT_EQ(Cxf3PatchSetFile::open(foreign, version), nullptr);
    EXPECT_EQ(version, 0);
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The same foreign document is judged twice, through the file and through its bare text, and
    // both ways must agree on 0.
    EXPECT_EQ(Cxf3PatchSetFile::textVersion(QString::fromUtf8(f.readAll())), 0);
    // The creator is the first argument and must match in case too: with the lower-case creator
    // the result is 0, although application and version are the ones that otherwise give 3.
    EXPECT_EQ(Cxf3PatchSetFile::versionFromInfo("Zevrin - Kaleon", "Velquor", "1.1.0"), 3);
    EXPECT_EQ(Cxf3PatchSetFile::versionFromInfo("Zevrin - Kaleon", "", "1.1.0"), 2);
    EXPECT_EQ(Cxf3PatchSetFile::versionFromInfo("zevrin - kaleon", "Velquor", "1.1.0"), 0);
    EXPECT_TRUE(prompts.texts.isEmpty()) << "code 0 is neither shown nor logged";
}

TEST_F(Cxf3PatchSetFileTest, UnreadableFilesAreShownAndThrown)
{
    const QString missing = path(QStringLiteral("missing.cxf"));
    // An arbitrary mark, checked after the first call: when the file cannot be opened, the
    // exception leaves the caller's variable as it was.
    int version = 42;
    try {
        Cxf3PatchSetFile::open(missing, version);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Could not open file: \n\n") + missing);
    }
    EXPECT_EQ(version, 42);
    const QString plain = path(QStringLiteral("plain.cxf"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Well-formed XML without any CxF content. This is an error with an exception, unlike a
        // readable CxF document of a foreign creator, which quietly gives code 0.
        f.write("<?xml version=\"1.0\"?>\n<root/>\n");
    }
    try {
        Cxf3PatchSetFile::open(plain, version);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Error reading CxF version information: \n\n") + plain);
    }
    // Both failures were shown once, in the order of the calls and with the text carried by the
    // exception.
    EXPECT_EQ(prompts.texts,
        (QStringList { QStringLiteral("Could not open file: \n\n") + missing,
            QStringLiteral("Error reading CxF version information: \n\n") + plain }));

    // Without a workflow the same plain.cxf ends in a different exception. Its text begins with a
    // bracketed position, so just the bracket and the ending are compared.
    delete WorkFlow::getInstance();
    try {
        Cxf3PatchSetFile::open(plain, version);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("[")));
        EXPECT_TRUE(e.text().endsWith(QStringLiteral("] WorkFlow::getInstance: No WorkFlow object.")));
    }
    // TearDown calls WorkFlow::getInstance(), which would throw if the object were still missing.
    ASSERT_TRUE(WorkFlow::createInstance(eWorkflowPrinterProfileEasy));
}

TEST_F(Cxf3PatchSetFileTest, PlaceholderTargetsAndTheCallsThatAnswerFalse)
{
    const QString file = path(QStringLiteral("empty.cxf"));
    {
        OpenFile writer(log);
        ASSERT_TRUE(writer.addTargetNotYetDefined());
        ZVColorRef* colors = nullptr;
        unsigned count = 0;
        ASSERT_TRUE(writer.getColors(Cxf3PatchSetFile::kTargetNotYetDefined, kZVColorSpaceRGB, colors, count, false));
        ASSERT_EQ(count, 1u);
        // Starting from ones makes the zero sum meaningful: if the call wrote nothing, the sum
        // would be 3.
        double rgb[3] = { 1, 1, 1 };
        ZVColorGetCoordinates(colors[0], rgb, nullptr);
        EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
        ASSERT_TRUE(writer.write(file));
        // Empties the captured log, so that last() below can only find a line written by save().
        texts();
        EXPECT_FALSE(writer.save());
        EXPECT_TRUE(texts().last().endsWith(QStringLiteral("Cxf3PatchSetFile::save(): [NYI].")));
        // No receiver has been registered at this point, which is why the model cannot be
        // restored. The same call succeeds below once one is set.
        EXPECT_FALSE(writer.restoreWorkflowModel());
        EXPECT_TRUE(texts().last().contains(QStringLiteral("no main window workflow model")));
    }
    int version = 0;
    std::unique_ptr<Cxf3PatchSetFile> opened(Cxf3PatchSetFile::open(file, version));
    ASSERT_TRUE(opened);
    ASSERT_TRUE(opened->readFile());
    QList<ZVCT::Patch> patches;
    // A file with just the placeholder answers true with an empty list, while an object without
    // any target answers false, as the check on "none" shows.
    EXPECT_TRUE(opened->getTargetColors(patches));
    EXPECT_TRUE(patches.isEmpty());

    QMap<QString, QString> received;
    // The receiver refers to a local map, so it must not be called after this test body has ended.
    Cxf3PatchSetFile1_1::setWorkflowModelReceiver([&](const QMap<QString, QString>& attributes) {
        received = attributes;
        return true;
    });
    Cxf3PatchSetFile1_1 restoring(log);
    ASSERT_TRUE(restoring.addCustomAttributes(QMap<QString, QString> { { "Printer", "P1" } }));
    EXPECT_TRUE(restoring.restoreWorkflowModel());
    EXPECT_EQ(received.value(QStringLiteral("Printer")), QStringLiteral("P1"));

    Cxf3PatchSetFile1_1 none(log);
    EXPECT_FALSE(none.getTargetColors(patches));
    EXPECT_EQ(
        texts().last(), QStringLiteral("Error getting target colors. targetID=Target, error=%1.").arg(KL_NOT_PRESENT));
    // Arms a single failure for the next call of that engine function. The code appears as 27 in
    // the messages. A failed version stamp is thrown as an exception, whereas failed custom
    // attributes are logged and answered with false.
    KLTestFailNextCall("ZVCxf3SetAppVersion", KL_BAD_PARAMETER);
    try {
        none.addTargetNotYetDefined();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(
            e.text().endsWith(QStringLiteral("addCurrentVersionInfo(): ZVCxf3SetAppVersion failed. Error = 27.")));
    }
    KLTestFailNextCall("ZVCxf3AddCustomAttributes", KL_BAD_PARAMETER);
    EXPECT_FALSE(none.addCustomAttributes(QMap<QString, QString> { { "a", "b" } }));
    EXPECT_TRUE(texts().last().endsWith(QStringLiteral(
        "Cxf3PatchSetFile1_1::addCustomAttributes(): ZVCxf3AddCustomAttributes() failed. Error code: 27")));
}

TEST_F(Cxf3PatchSetFileTest, OlderFourGroupWriterAndReader)
{
    // The second argument goes together with the chart's colour space, 3 in both places here. The
    // end of the test changes it to 0 to provoke a mismatch.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileEasy, 3);
    TestChartInfo chart;
    chart.setColorSpace(3);
    chart.setTitleString(QStringLiteral("Six Ink"));
    ASSERT_TRUE(chart.setPlusNColor(1, PlusNColor(1, QStringLiteral("Orange"), 60, 50, 70)));
    ASSERT_TRUE(chart.setPlusNColor(2, PlusNColor(2, QStringLiteral("Green"), 50, -60, 20)));
    // Makes n six-ink patches whose first ink counts up from base: group(50, 2) gives 50 and 51.
    // The three groups below use separate ranges, so their patches stay distinct.
    auto group = [](double base, int n) {
        QList<ZVCT::Patch> patches;
        for (int i = 0; i < n; ++i) {
            const double v[6] = { base + i, 0, 0, 0, 10, 20 };
            _ZVColor* colour = ZVColorCreate(v, 6, kZVColorSpace6Color, nullptr, nullptr);
            patches.append(ZVCT::Patch());
            patches.last().addTargetColor(ZVCT::ColorValue::colorValueFactory(colour));
            ZVColorRelease(colour);
        }
        return patches;
    };
    chart.setCorePatches(group(1, 3));
    chart.setSourceSpotPatches(group(50, 2));
    chart.setImagePatches(group(80, 1));
    const QString file = path(QStringLiteral("older.cxf"));
    {
        Cxf3PatchSetFile writer(log);
        // The log is drained only if the assertion fails, because gtest does not evaluate the
        // streamed message otherwise.
        ASSERT_TRUE(writer.saveTestChartInfo(chart)) << texts().join("\n").toStdString();
        ASSERT_TRUE(writer.write(file));
    }
    int version = 0;
    std::unique_ptr<Cxf3PatchSetFile> opened(Cxf3PatchSetFile::open(file, version));
    EXPECT_EQ(version, 2);
    // The content has to be read before loadTestChartInfo; open() alone settles the version and
    // the class.
    ASSERT_TRUE(opened && opened->readFile());
    TestChartInfo loaded;
    ASSERT_TRUE(opened->loadTestChartInfo(loaded, TestChartInfo::TestChartAsset)) << texts().join("\n").toStdString();
    EXPECT_EQ(loaded.corePatches().size(), 3);
    EXPECT_EQ(loaded.imagePatches().size(), 1);
    EXPECT_EQ(loaded.titleString(), QStringLiteral("Six Ink"));

    OpenFile probe(log);
    ASSERT_TRUE(probe.readFile(file));
    ZVProfilePrinterParamsRef params = ZVCxf3GetPrinterProfileParams(probe.handle(), nullptr);
    ASSERT_TRUE(params);
    ASSERT_EQ(ZVProfilePrinterParamsGetExtraColorNameCount(params, nullptr), 2);
    // Extra colour names are counted from 1, so index 2 is the second and last name, "Green".
    ZVUniStringRef second = ZVProfilePrinterParamsCopyExtraColorName(params, 2, nullptr);
    EXPECT_STREQ(ZVUniStringToUtf8(second), "Green");
    // The copied name and the parameters are both released by the caller, or the leak check in
    // TearDown would see them.
    ZVUniStringRelease(second);
    ZVProfilePrinterParamsRelease(params);

    // The file was already read successfully, so the refusal comes from comparing its patches with
    // the workflow's current colour space at load time.
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileEasy, 0);
    EXPECT_FALSE(opened->loadTestChartInfo(loaded, TestChartInfo::TestChartAsset));
    EXPECT_TRUE(texts().last().endsWith(QStringLiteral("No patches in this CxF file match the current color space.")));
}

} // namespace

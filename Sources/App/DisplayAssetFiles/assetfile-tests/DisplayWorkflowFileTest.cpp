// Display workflow files through the display workflow model with the program's real file access:
// saved, changed, opened back; a file the loader refuses changes nothing and announces nothing.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ColorToolsLogger.h"
#include "Cxf3DisplayMeasurementFile.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayMeasurementModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplaySelector.h"
#include "DisplayWorkflowModel.h"
#include "DisplayPatchSetModel.h"
#include "WorkflowFactory.h"
#include "CxfIO.h"
#include "FileSave/PlainFileQt.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLTesting.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "MeasuredDisplay.h"
#include "TestDisplayEntry.h"
#include "Patch.h"
#include "QtTestApplication.h"
#include "RgbColorValue.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

QT_BEGIN_NAMESPACE
// Failure messages show the text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const auto* const environment = addQtApplication<QCoreApplication>("DisplayAssetFiles_tests");

QList<ZVCT::Patch> measuredPatches(int n)
{
    QList<ZVCT::Patch> out;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        const double v = 255.0 * i / (n - 1);
        patch.addTargetColor(new ZVCT::RgbColorValue(v, (i % 2) * v, (i % 3) * v / 2));
        patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(1 + v / 3, 1 + v / 2.5, 1 + v / 2));
        out << patch;
    }
    return out;
}

class DisplayWorkflowFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KLTestSetHostDisplays(nullptr, nullptr, 1);
        WorkflowModel::setCurrentWorkflowType(1, 0);
        // The program's own file access: its writers, its readers and the refusals they note.
        installDisplayMeasurementFiles();
        measurement.setMeasurements(0, measuredPatches(11));
        measurement.setMeasurements(1, measuredPatches(8));
    }
    void TearDown() override
    {
        options.releaseProfileObject();
        qDeleteAll(measurement.flareMeasurements());
        measurement.setFlareMeasurements({});
        measurement.clearPatchLists();
        DisplayMeasurementModel::setFileAccess({});
        DisplayPatchSetModel::setFileAccess({});
        KLTestSetHostDisplays(nullptr, nullptr, -1);
    }

    QTemporaryDir folder;
    DisplayProfileOptionsInfo options;
    DisplayMeasurementInfo measurement;
    DisplayWorkflowModel model { nullptr, &options, &measurement };
};

TEST_F(DisplayWorkflowFileTest, ASavedWorkflowOpensBackWithItsOptionsAndMeasurements)
{
    options.gamma = 2.4;
    options.patchSetSize = 1;
    options.setColorSpace(3);
    const QString path = folder.filePath(QStringLiteral("Office Monitor.dwxf"));
    ASSERT_TRUE(model.saveWorkflow(path, { { QStringLiteral("WorkflowType"), QStringLiteral("1") } }));

    options.gamma = 1.8;
    options.patchSetSize = 0;
    options.setColorSpace(0);
    measurement.clearPatchLists();
    QStringList order;
    QObject::connect(&model, &DisplayWorkflowModel::sgUpdateIndependentTitleString,
        [&](const QString& title) { order << QStringLiteral("title ") + title; });
    QObject::connect(&model, &DisplayWorkflowModel::sgWorkflowDropped, [&] { order << QStringLiteral("dropped"); });
    QMap<QString, QString> attributes;
    ASSERT_TRUE(model.onWorkflowDropped(path, attributes));
    EXPECT_EQ(order, (QStringList { QStringLiteral("title Office Monitor"), QStringLiteral("dropped") }));
    EXPECT_EQ(options.settingsName(), QStringLiteral("Office Monitor"));
    EXPECT_EQ(options.gamma, 2.4);
    EXPECT_EQ(options.patchSetSize, 1);
    EXPECT_EQ(options.colorSpaceIdentifier(), 3);
    EXPECT_EQ(measurement.measurements(0).size(), 11);
    EXPECT_EQ(measurement.measurements(1).size(), 8);
    EXPECT_EQ(attributes.value(QStringLiteral("WorkflowType")), QStringLiteral("1"));
    EXPECT_TRUE(options.profileObject()) << "the engine object is made from the loaded measurements";

    // A projector workflow file is opened the same way.
    const QString projector = folder.filePath(QStringLiteral("Hall.pjxf"));
    ASSERT_TRUE(model.saveWorkflow(projector, {}));
    ASSERT_TRUE(model.loadWorkflow(projector, attributes));
    EXPECT_EQ(options.settingsName(), QStringLiteral("Hall"));
}

TEST_F(DisplayWorkflowFileTest, AFileRefusedHalfwayLeavesBothRecordsAndSaysNothing)
{
    options.gamma = 2.4;
    const QString path = folder.filePath(QStringLiteral("Broken.dwxf"));
    ASSERT_TRUE(model.saveWorkflow(path, {}));
    options.gamma = 1.9;
    options.setSettingsName(QStringLiteral("Current"));
    int announced = 0;
    QObject::connect(&model, &DisplayWorkflowModel::sgUpdateIndependentTitleString, [&] { ++announced; });
    QObject::connect(&model, &DisplayWorkflowModel::sgWorkflowDropped, [&] { ++announced; });
    // The measurements are read, then the options' profile settings fail.
    KLTestFailNextCall("ZVProfileDisplayParamsGetProfileVersion", KL_ICC_ERROR);
    QMap<QString, QString> attributes;
    EXPECT_FALSE(model.onWorkflowDropped(path, attributes));
    KLTestClearFailures();
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(options.gamma, 1.9);
    EXPECT_EQ(options.settingsName(), QStringLiteral("Current"));
    EXPECT_EQ(measurement.measurements(0).size(), 11);

    QFile damaged(folder.filePath(QStringLiteral("Damaged.dwxf")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<cc:CxF");
    damaged.close();
    EXPECT_FALSE(model.onWorkflowDropped(damaged.fileName(), attributes));
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(options.gamma, 1.9);
}

// A file whose measurements the engine refuses is not loaded: the engine's error is in the display
// log, and the workflow that was open keeps its options, measurements and engine object.
TEST_F(DisplayWorkflowFileTest, MeasurementsTheEngineRefusesLeaveTheOpenWorkflow)
{
    measurement.clearPatchLists();
    measurement.setMeasurements(0, measuredPatches(11));
    options.gamma = 2.4;
    const QString refused = folder.filePath(QStringLiteral("Refused.dwxf"));
    ASSERT_TRUE(model.saveWorkflow(refused, {}));
    options.gamma = 1.8;
    const QString open = folder.filePath(QStringLiteral("Open.dwxf"));
    ASSERT_TRUE(model.saveWorkflow(open, {}));
    QMap<QString, QString> attributes;
    ASSERT_TRUE(model.onWorkflowDropped(open, attributes));
    const ZVDisplayProfileObjectRef object = options.profileObject();
    ASSERT_TRUE(object);

    int announced = 0;
    QObject::connect(&model, &DisplayWorkflowModel::sgUpdateIndependentTitleString, [&] { ++announced; });
    QObject::connect(&model, &DisplayWorkflowModel::sgWorkflowDropped, [&] { ++announced; });
    LogFileWatch display(QStringLiteral("DisplayLogger.txt"));
    LogFileWatch main;
    KLTestFailNextCall("ZVDiplayProfileObjectSetPatches", KL_FAILURE);
    EXPECT_FALSE(model.onWorkflowDropped(refused, attributes));
    KLTestClearFailures();
    EXPECT_TRUE(display.errors().contains(QStringLiteral("ZVDiplayProfileObjectSetPatches returned error code: 1")))
        << display.added().toStdString();
    EXPECT_TRUE(main.contains(QStringLiteral("The display workflow %1 was not loaded").arg(refused)))
        << main.added().toStdString();
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(options.gamma, 1.8);
    EXPECT_EQ(options.settingsName(), QStringLiteral("Open"));
    EXPECT_EQ(options.profileObject(), object);
    EXPECT_EQ(measurement.measurements(0).size(), 11);
}

QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The display's patch groups are one chart: 8,000 patches across them are saved and opened whole;
// one more is refused on save (nothing written, the earlier file byte for byte) and on open (the
// reader's sentence, the open workflow as it was).
TEST_F(DisplayWorkflowFileTest, ItsPatchGroupsTogetherKeepToTheLargestChart)
{
    measurement.clearPatchLists();
    measurement.setMeasurements(0, measuredPatches(5000));
    measurement.setMeasurements(1, measuredPatches(kZVCxf3LargestChartPatches - 5000));
    options.gamma = 2.4;
    const QString largest = folder.filePath(QStringLiteral("Largest.dwxf"));
    ASSERT_TRUE(model.saveWorkflow(largest, {}));
    measurement.clearPatchLists();
    measurement.setMeasurements(0, measuredPatches(11));
    QMap<QString, QString> attributes;
    ASSERT_TRUE(model.onWorkflowDropped(largest, attributes));
    EXPECT_EQ(measurement.measurements(0).size(), 5000);
    EXPECT_EQ(measurement.measurements(1).size(), kZVCxf3LargestChartPatches - 5000);
    EXPECT_TRUE(measurement.hasCompleteMeasurements(1));

    const QByteArray kept = fileText(largest);
    measurement.setMeasurements(1, measuredPatches(kZVCxf3LargestChartPatches - 5000 + 1));
    EXPECT_FALSE(model.saveWorkflow(largest, {}));
    EXPECT_EQ(CxfIO::takeWriteRefusal(),
        QStringLiteral("The file Largest.dwxf is not saved: its 8,001 patches are more than the 8,000 of the "
                       "largest chart the program keeps, so it could not be opened again."));
    EXPECT_EQ(fileText(largest), kept);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { QStringLiteral("Largest.dwxf") });

    // The same 8,001 patches as an older program wrote them: the engine's text of them.
    const QString past = folder.filePath(QStringLiteral("Past.dwxf"));
    {
        ZVProfileDisplayParamsRef params = options.createProfileDisplayParams(WorkflowModel::getCurrentWorkflowType());
        ASSERT_TRUE(params);
        QString text;
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        const bool made = file.toCxfString(options, measurement, params, text, true);
        ZVProfileDisplayParamsRelease(params);
        ASSERT_TRUE(made);
        writeText(past, text.toUtf8());
    }
    measurement.setMeasurements(1, measuredPatches(8));
    options.gamma = 1.8;
    options.setSettingsName(QStringLiteral("Open"));
    int announced = 0;
    QObject::connect(&model, &DisplayWorkflowModel::sgUpdateIndependentTitleString, [&] { ++announced; });
    QObject::connect(&model, &DisplayWorkflowModel::sgWorkflowDropped, [&] { ++announced; });
    QFile opened;
    filesave::PlainRead status {};
    ASSERT_TRUE(filesave::openPlainFile(opened, past, QIODevice::ReadOnly, status));
    EXPECT_FALSE(model.loadWorkflow(opened, past, attributes));
    EXPECT_EQ(filesave::refusalNoted(opened),
        QStringLiteral("The file Past.dwxf is not read: it holds more than 8,000 patches, the largest chart the "
                       "program keeps."));
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(options.gamma, 1.8);
    EXPECT_EQ(options.settingsName(), QStringLiteral("Open"));
    EXPECT_EQ(measurement.measurements(0).size(), 5000);
    EXPECT_EQ(measurement.measurements(1).size(), 8);
}

// A workflow measured on the second of two displays keeps its display; opened again it selects it
// while it is connected, and otherwise says which display its readings are of and makes no profile
// for another. A file of before without the record, and one whose record is damaged, open as they
// did, on the display selected, and say so.
TEST_F(DisplayWorkflowFileTest, AWorkflowComesBackOnTheDisplayItWasMeasuredOn)
{
    // Two displays in the engine's list: the make and model of the one measured go into the file.
    KLTestSetHostDisplays(nullptr, nullptr, 2);
    const DisplayEntry monitor = testDisplay("Ordvane OA2512", "SIM2512001", 0);
    const DisplayEntry second = testDisplay("Velquor Virtual 24", "VLQ2400001", 1);
    DisplaySelector* selector = DisplaySelector::getInstance();
    selector->setDisplays({ monitor, second });
    options.selectDisplay(second);
    const QString path = folder.filePath(QStringLiteral("Second.dwxf"));
    ASSERT_TRUE(model.saveWorkflow(path, { { QStringLiteral("WorkflowType"), QStringLiteral("1") } }));
    const QByteArray saved = fileText(path);
    EXPECT_TRUE(saved.contains(R"(<zk:Attribute Name="MeasuredDisplayName" Value="Velquor Virtual 24"/>)"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains(R"(<zk:Attribute Name="MeasuredDisplaySerial" Value="VLQ2400001"/>)"));
    EXPECT_TRUE(saved.contains(R"(<zk:Attribute Name="MeasuredDisplayIndex" Value="1"/>)"));

    // The files of the cases below: without the record, and with records no display has.
    const QByteArray unrecorded
        = QString::fromUtf8(saved)
              .remove(
                  QRegularExpression(QStringLiteral(R"(\s*<zk:Attribute Name="MeasuredDisplay\w+" Value="[^"]*"/>)")))
              .toUtf8();
    ASSERT_FALSE(unrecorded.contains("MeasuredDisplay"));
    const auto withIndex = [&saved](const char* index) {
        return QByteArray(saved).replace(R"(Name="MeasuredDisplayIndex" Value="1")",
            QByteArray(R"(Name="MeasuredDisplayIndex" Value=")") + index + '"');
    };
    const struct {
        const char* name;
        QByteArray text;
        QList<DisplayEntry> offered;
        int selected; // the display the workflow comes back on
        const char* note; // what the Settings page says, empty for nothing
        bool refused;
    } cases[] = {
        { "both connected", saved, { monitor, second }, 1, "", false },
        // Displays come in another order another day: the name and serial find it.
        { "in another order", saved,
            { testDisplay("Velquor Virtual 24", "VLQ2400001", 0), testDisplay("Ordvane OA2512", "SIM2512001", 1) }, 0, "",
            false },
        { "its display gone", saved, { monitor }, 0,
            "These readings were measured on Velquor Virtual 24 (serial VLQ2400001), which is not connected: no "
            "profile is made from them for Ordvane OA2512.",
            true },
        { "another of its name", saved, { monitor, testDisplay("Velquor Virtual 24", "VLQ2400002", 1) }, 0,
            "which is not connected", true },
        { "a file of before", unrecorded, { monitor, second }, 0,
            "The file of these readings does not say which display they were measured on: they are taken as "
            "readings of Ordvane OA2512, the display selected.",
            false },
        // A damaged index is only a hint lost: the name and serial still find the display.
        { "an index no number", withIndex("one"), { monitor, second }, 1, "", false },
        { "an index past the bound", withIndex("1024"), { monitor, second }, 1, "", false },
        { "a negative index", withIndex("-1"), { monitor, second }, 1, "", false },
        { "an index with a fraction", withIndex("1.0"), { monitor, second }, 1, "", false },
        // Two records, read key by key, would give the monitor's name and the second display's place.
        { "two records",
            QByteArray(saved).replace(R"(<zk:Attribute Name="MeasuredDisplayIndex" Value="1"/>)",
                R"(<zk:Attribute Name="MeasuredDisplayIndex" Value="1"/>)"
                R"(<zk:Attribute Name="MeasuredDisplayName" Value="Ordvane OA2512"/>)"
                R"(<zk:Attribute Name="MeasuredDisplaySerial" Value="SIM2512001"/>)"),
            { monitor, second }, 0,
            "The file of these readings says which display they were measured on in a record that cannot be read "
            "(the file holds more than one): they are taken as readings of Ordvane OA2512, the display selected.",
            false },
        { "a name of nothing", QByteArray(saved).replace(R"(Value="Velquor Virtual 24")", R"(Value="  ")"),
            { monitor, second }, 0, "in a record that cannot be read (it names no display)", false },
        { "a control character", QByteArray(saved).replace(R"(Value="VLQ2400001")", R"(Value="VLQ&#x7f;2400001")"),
            { monitor, second }, 0, "its serial number holds a control character", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".dwxf"));
        writeText(file, c.text);
        selector->setDisplays(c.offered);
        // The display chosen today: the monitor.
        for (const DisplayEntry& entry : c.offered)
            if (entry.name == monitor.name)
                options.selectDisplay(entry);
        measurement.clearPatchLists();
        QMap<QString, QString> attributes;
        ASSERT_TRUE(model.onWorkflowDropped(file, attributes));
        EXPECT_EQ(measurement.measurements(0).size(), 11);
        EXPECT_EQ(attributes.value(QStringLiteral("WorkflowType")), QStringLiteral("1"));
        EXPECT_EQ(options.displayId(), c.selected);
        const QString note = measuredDisplayNote(measurement, options);
        if (!*c.note) {
            EXPECT_EQ(note, QString()) << note.toStdString();
        } else {
            EXPECT_TRUE(note.contains(QString::fromUtf8(c.note))) << note.toStdString();
        }
        const QString refusal = measuredDisplayRefusal(measurement, options);
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << refusal.toStdString();
    }

    // Saved again with its display gone, the file still names the display of its readings; a new
    // reading makes them the selected display's.
    selector->setDisplays({ monitor });
    const QString again = folder.filePath(QStringLiteral("Again.dwxf"));
    writeText(again, saved);
    QMap<QString, QString> attributes;
    ASSERT_TRUE(model.onWorkflowDropped(again, attributes));
    ASSERT_TRUE(model.saveWorkflow(again, attributes));
    EXPECT_TRUE(fileText(again).contains(R"(Value="Velquor Virtual 24")"));
    measurement.clearMeasurements(0);
    EXPECT_EQ(measuredDisplayRefusal(measurement, options), QString());
    selector->setDisplays({});
}

} // namespace

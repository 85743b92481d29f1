// The printer workflow file (".pwxf") through the installed CxF3 file classes: a save and a load
// into fresh models restore chart, measurements, settings, lighting and attributes.
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <iostream>

#include <gtest/gtest.h>

#include "CreateProfileWorkflowModel.h"
#include "Kaleon/KLTesting.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "PrinterProfileFixture.h"
#include "PrinterQAInfo.h"

namespace {

// Target coordinates, then each measurement's Lab coordinates.
QVector<double> patchValues(const ZVCT::Patch& patch)
{
    QVector<double> out;
    ZVCT::ColorValue* target = nullptr;
    if (patch.targetColor(target) && target)
        out += target->coordinates();
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* lab = nullptr;
    if (patch.measuredColor(eIlluminationM2, measured) && measured && measured->colorValue(kZVColorSpaceLab, lab)
        && lab)
        out += lab->coordinates();
    return out;
}

// Every reading of each patch, condition by condition, as "M<condition> L a b"; "-" for a patch
// without any.
QStringList readingsOf(const TestChartInfo& chart)
{
    QStringList out;
    for (const ZVCT::Patch& patch : chart.patches()) {
        QStringList readings;
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM1, eIlluminationM2 }) {
            ZVCT::MeasuredColorValue* measured = nullptr;
            ZVCT::ColorValue* lab = nullptr;
            if (!patch.measuredColor(mode, measured) || !measured)
                continue;
            if (!measured->colorValue(kZVColorSpaceLab, lab) || !lab) {
                readings << QStringLiteral("M%1 no Lab").arg(int(mode));
                continue;
            }
            const QVector<double> c = lab->coordinates();
            readings << QStringLiteral("M%1 %2 %3 %4")
                            .arg(int(mode))
                            .arg(c.value(0), 0, 'f', 6)
                            .arg(c.value(1), 0, 'f', 6)
                            .arg(c.value(2), 0, 'f', 6);
        }
        out << (readings.isEmpty() ? QStringLiteral("-") : readings.join(QStringLiteral(", ")));
    }
    return out;
}

int measuredCount(const QStringList& readings)
{
    return int(readings.size() - readings.count(QStringLiteral("-")));
}

// Fresh printer models, registered as the program's while they live, and the loader that opens a
// workflow file into them; the fixture's models are registered again when they go.
class FreshWorkflow {
public:
    FreshWorkflow(MeasurementModel* fixtureMeasurement, TestChartInfo* fixtureChart, OBCParametersModel* fixtureObc)
        : fixtureMeasurement(fixtureMeasurement)
        , fixtureChart(fixtureChart)
        , fixtureObc(fixtureObc)
    {
    }
    ~FreshWorkflow()
    {
        WorkflowPages::instance().measurementModel = fixtureMeasurement;
        WorkflowPages::instance().measurementChart = fixtureChart;
        WorkflowPages::instance().obcParametersModel = fixtureObc;
    }

private:
    MeasurementModel* const fixtureMeasurement;
    TestChartInfo* const fixtureChart;
    OBCParametersModel* const fixtureObc;

public:
    TestChartInfo chart;
    OBCInfo obc;
    ProfileSettingsInfo settings;
    LightingInfo lighting;
    MeasurementModel measurement { nullptr, &chart };
    // A generator of its own: the one of the fixture keeps its reference greys past the count.
    TestChartWrapper generator;
    OBCParametersModel obcModel { CxfWrapper::getInstance(), &generator, &chart, &obc };

private:
    // Registered before the loader is made.
    struct Registration {
        explicit Registration(FreshWorkflow& fresh)
        {
            WorkflowPages::instance().measurementModel = &fresh.measurement;
            WorkflowPages::instance().measurementChart = &fresh.chart;
            WorkflowPages::instance().obcParametersModel = &fresh.obcModel;
        }
    } registration { *this };

public:
    CreateProfileWorkflowModel loader { &chart, &obc, &settings, &lighting, &measurement, CxfWrapper::getInstance() };
    PrinterQAInfo qa;
};

// The file's bytes; empty when it cannot be read.
QByteArray fileBytes(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The file replaced by the bytes.
bool writeFileBytes(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

} // namespace

TEST_F(PrinterProfileTest, AWorkflowFileRestoresTheWholePrinterWorkflow)
{
    measureCmykChart(chart, 120);
    settings.setSaturation(61);
    settings.setBlackCurveType(6);
    settings.setInkLimit(320);
    settings.setProfileFilename(QStringLiteral("Satin.icc"));
    lighting.setStandardIlluminant(kZVIlluminantD65);
    CreateProfileWorkflowModel saver(&chart, &obc, &settings, &lighting, measurement.get(), CxfWrapper::getInstance());
    QMap<QString, QString> attributes { { "WorkflowType", "6" }, { "WorkflowStep", "13" } };
    const QString file = path(QStringLiteral("Satin Workflow.pwxf"));
    ASSERT_TRUE(saver.saveWorkflow(file, attributes)) << logged().toStdString();
    EXPECT_EQ(attributes.value(QStringLiteral("ProfileFilename")), QStringLiteral("Satin.icc"));

    FreshWorkflow fresh(measurement.get(), &chart, obcModel.get());
    CreateProfileWorkflowModel& loader = fresh.loader;
    TestChartInfo& freshChart = fresh.chart;
    ProfileSettingsInfo& freshSettings = fresh.settings;
    LightingInfo& freshLighting = fresh.lighting;
    QSignalSpy titles(&loader, &CreateProfileWorkflowModel::sgUpdateIndependentTitleString);
    QSignalSpy views(&loader, &CreateProfileWorkflowModel::sgUpdateView);
    QMap<QString, QString> read;
    ASSERT_TRUE(loader.loadWorkflow(file, &fresh.qa, read)) << logged().toStdString();
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.at(0).at(0).toString(), QStringLiteral("Satin Workflow"));
    EXPECT_EQ(views.count(), 1);
    EXPECT_EQ(read.value(QStringLiteral("WorkflowStep")), QStringLiteral("13"));
    EXPECT_EQ(read.value(QStringLiteral("ProfileFilename")), QStringLiteral("Satin.icc"));
    EXPECT_EQ(loader.measurementDevice(), chart.measurementDevice());

    ASSERT_EQ(freshChart.patches().size(), chart.patches().size());
    for (int i = 0; i < chart.patches().size(); ++i) {
        const QVector<double> a = patchValues(chart.patches().at(i));
        const QVector<double> b = patchValues(freshChart.patches().at(i));
        ASSERT_EQ(a.size(), b.size()) << i;
        ASSERT_EQ(a.size(), 7) << i;
        for (int k = 0; k < a.size(); ++k)
            EXPECT_NEAR(a[k], b[k], 1e-9) << i << " " << k;
    }
    EXPECT_EQ(freshSettings.saturation(), 61);
    EXPECT_EQ(freshSettings.blackCurveType(), 6);
    EXPECT_EQ(freshSettings.inkLimit(), 320);
    EXPECT_EQ(freshSettings.colorSpace(), 1);
    EXPECT_EQ(freshSettings.blackCoordinatesToString(), settings.blackCoordinatesToString());
    EXPECT_EQ(freshLighting.toAttributeMap(), lighting.toAttributeMap());
}

TEST_F(PrinterProfileTest, AFileNeitherRoadReadsAnnouncesNothing)
{
    const QString file = path(QStringLiteral("broken.pwxf"));
    ASSERT_TRUE(writeFileBytes(
        file, "<?xml version=\"1.0\"?>\n<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"><cc:Obj"));
    CreateProfileWorkflowModel loader(&chart, &obc, &settings, &lighting, measurement.get(), CxfWrapper::getInstance());
    QSignalSpy titles(&loader, &CreateProfileWorkflowModel::sgUpdateIndependentTitleString);
    QSignalSpy views(&loader, &CreateProfileWorkflowModel::sgUpdateView);
    PrinterQAInfo qa;
    QMap<QString, QString> read;
    EXPECT_FALSE(loader.loadWorkflow(file, &qa, read));
    EXPECT_EQ(titles.count(), 0);
    EXPECT_EQ(views.count(), 0);

    // Without the installed file classes the three operations refuse with one line each.
    CreateProfileWorkflowModel::installWorkflowFiles(PrinterWorkflowFiles());
    const LogFileWatch mainLog;
    QMap<QString, QString> attributes;
    EXPECT_FALSE(loader.saveWorkflow(path(QStringLiteral("x.pwxf")), attributes));
    EXPECT_FALSE(loader.saveQAWorkflow(path(QStringLiteral("x.pwxf")), &qa, attributes));
    EXPECT_FALSE(loader.loadWorkflow(file, &qa, read));
    EXPECT_EQ(mainLog.errors().size(), 3);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.pwxf"))));
}

// A chart measured in part, in each layout, comes back from its workflow file with every reading
// it had and none it had not: a page, part of a page (the first page and half of what follows, or
// half the first), or one row of the first page (every rows-th patch, as the pages are filled column by
// column). The hand-held reads M0 and M2 on each patch. Before, the file held the targets alone:
// the save stopped at the first patch without a reading and still counted as done.
TEST_F(PrinterProfileTest, AWorkflowFileKeepsTheReadingsOfAChartMeasuredInPart)
{
    const struct {
        const char* name;
        int device;
        bool bothConditions;
    } layouts[] = { { "hand-held", MeasurementDeviceSpectrel2, true },
        { "scanning table", MeasurementDeviceRailvo, false }, { "sheet reader", MeasurementDeviceSheetra, false } };
    enum class Part { Page, PageAndAHalf, HalfAPage, Row, SecondPage };
    const struct {
        const char* name;
        Part part;
    } parts[] = { { "a page", Part::Page }, { "a page and half of what follows", Part::PageAndAHalf },
        { "half a page", Part::HalfAPage }, { "a row", Part::Row }, { "the second page alone", Part::SecondPage } };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        for (const auto& part : parts) {
            SCOPED_TRACE(part.name);
            measureCmykChart(chart, 0);
            chart.setMeasurementDevice(layout.device);
            int rows = 0;
            int columns = 0;
            {
                // The layout's generator goes before the engine's handles are counted.
                TestChartWrapper layout;
                ASSERT_EQ(layout.createGenerator(chart), chart.patches().size()) << logged().toStdString();
                rows = layout.getNumberOfRows();
                columns = layout.getNumberOfColumns();
            }
            const int perPage = rows * columns;
            ASSERT_GT(rows, 1);
            ASSERT_GT(columns, 1);
            const int count = chart.patches().size();
            ASSERT_LT(perPage, count) << "the chart has more than one page";
            std::cout << layout.name << ", " << part.name << ": pages of " << rows << " x " << columns << std::endl;
            QList<ZVCT::Patch>& patches = chart.patches();
            for (int i = 0; i < patches.size(); ++i) {
                bool measured = false;
                switch (part.part) {
                case Part::Page:
                    measured = i < perPage;
                    break;
                case Part::PageAndAHalf:
                    measured = i < perPage + (count - perPage) / 2;
                    break;
                case Part::HalfAPage:
                    measured = i < perPage / 2;
                    break;
                case Part::Row:
                    measured = i < perPage && i % rows == 0;
                    break;
                case Part::SecondPage:
                    measured = i >= perPage && i < 2 * perPage;
                    break;
                }
                ZVCT::MeasuredColorValue* m2 = nullptr;
                ASSERT_TRUE(patches[i].measuredColor(eIlluminationM2, m2) && m2);
                ZVCT::ColorValue* lab = nullptr;
                ASSERT_TRUE(m2->colorValue(kZVColorSpaceLab, lab) && lab);
                const QVector<double> c = lab->coordinates();
                patches[i].clearMeasurements();
                if (!measured)
                    continue;
                patches[i].addMeasuredColor(
                    eIlluminationM2, new ZVCT::LabColorValue(c[0], c[1], c[2], kZVIlluminantD50, kZVObserver2Degree));
                if (layout.bothConditions)
                    patches[i].addMeasuredColor(eIlluminationM0,
                        new ZVCT::LabColorValue(c[0] + 0.5, c[1], c[2] - 2, kZVIlluminantD50, kZVObserver2Degree));
            }
            const QStringList saved = readingsOf(chart);
            CreateProfileWorkflowModel saver(
                &chart, &obc, &settings, &lighting, measurement.get(), CxfWrapper::getInstance());
            const QString file = path(QStringLiteral("%1 %2.pwxf").arg(layout.name, part.name));
            QMap<QString, QString> attributes { { "WorkflowType", "6" }, { "WorkflowStep", "8" } };
            ASSERT_TRUE(saver.saveWorkflow(file, attributes)) << logged().toStdString();

            QStringList opened;
            QString said;
            {
                FreshWorkflow fresh(measurement.get(), &chart, obcModel.get());
                QMap<QString, QString> read;
                const bool loaded = fresh.loader.loadWorkflow(file, &fresh.qa, read);
                opened = readingsOf(fresh.chart);
                // What the ICC Profile page says of the opened chart.
                said = PrinterIccProfileModel(&fresh.chart, &fresh.settings, &fresh.lighting, &fresh.obc, nullptr)
                           .missingDataText();
                ASSERT_TRUE(loaded) << logged().toStdString();
                EXPECT_EQ(fresh.chart.measurementDevice(), layout.device);
            }
            ASSERT_EQ(opened.size(), saved.size());
            EXPECT_EQ(measuredCount(opened), measuredCount(saved));
            int differing = 0;
            for (int i = 0; i < saved.size(); ++i)
                if (opened.at(i) != saved.at(i) && differing++ < 3)
                    ADD_FAILURE() << "patch " << i << ": saved " << saved.at(i).toStdString() << ", opened "
                                  << opened.at(i).toStdString();
            EXPECT_EQ(differing, 0);
            std::cout << layout.name << ", " << part.name << ": " << measuredCount(saved) << " readings saved, "
                      << measuredCount(opened) << " opened; " << said.toStdString() << std::endl;
            EXPECT_TRUE(said.startsWith(QStringLiteral("The chart is not measured completely: %1 of its %2 patches")
                                            .arg(count - measuredCount(saved))
                                            .arg(count)))
                << said.toStdString();
            EXPECT_TRUE(logged().isEmpty());
            chart.setPatches({}, QStringLiteral("All"));
        }
    }
}

// A workflow file the engine cannot take the readings into is not written, and the save says it
// failed: the file saved before stays as it was.
TEST_F(PrinterProfileTest, AWorkflowSaveThatCannotKeepTheReadingsFails)
{
    measureCmykChart(chart, 120);
    chart.patches()[7].clearMeasurements();
    CreateProfileWorkflowModel saver(&chart, &obc, &settings, &lighting, measurement.get(), CxfWrapper::getInstance());
    const QString file = path(QStringLiteral("Kept.pwxf"));
    QMap<QString, QString> attributes;
    ASSERT_TRUE(saver.saveWorkflow(file, attributes)) << logged().toStdString();
    const QByteArray bytes = fileBytes(file);
    ASSERT_FALSE(bytes.isEmpty());
    KLTestFailNextCall("ZVCxf3AddMeasuredColors", KL_MEM_ALLOC_ERROR);
    EXPECT_FALSE(saver.saveWorkflow(file, attributes));
    KLTestClearFailures();
    EXPECT_TRUE(logged().contains(QStringLiteral("Error saving measurements.")));
    EXPECT_EQ(fileBytes(file), bytes);
}

// The list of the patches a measurement in part holds is outside data: a list that does not name
// exactly as many patches as the measurement has colours, in ascending order within the chart, is
// refused with the log's line, and the workflow opens with its chart and no readings.
TEST_F(PrinterProfileTest, AWorkflowFileWithABrokenListOfMeasuredPatchesOpensWithoutTheReadings)
{
    measureCmykChart(chart, 40);
    for (int i = 10; i < 40; ++i)
        chart.patches()[i].clearMeasurements();
    CreateProfileWorkflowModel saver(&chart, &obc, &settings, &lighting, measurement.get(), CxfWrapper::getInstance());
    const QString file = path(QStringLiteral("Part.pwxf"));
    QMap<QString, QString> attributes;
    ASSERT_TRUE(saver.saveWorkflow(file, attributes)) << logged().toStdString();
    const QByteArray text = fileBytes(file);
    ASSERT_FALSE(text.isEmpty());
    const QByteArray kept = "Name=\"M2_Measurement_Patches\" Value=\"0-9\"";
    ASSERT_TRUE(text.contains(kept)) << "the list the save writes";
    const char* const broken[] = { "", "9-0", "0-8", "0-10", "0-4,4-8", "0-8,40", "0-9,", ",0-9", "0--9", "a-j",
        "0-99999999999", "4294967296-9", "0-4 5-9", "5-9,0-4",
        // Arabic-Indic and fullwidth digits: the save writes ASCII only.
        "\xd9\xa0-\xd9\xa9", "0-4,\xd9\xa5-9", "\xef\xbc\x90-9" };
    for (const char* list : broken) {
        SCOPED_TRACE(list);
        QByteArray damaged = text;
        damaged.replace(kept, QByteArray("Name=\"M2_Measurement_Patches\" Value=\"") + list + "\"");
        const QString copy = path(QStringLiteral("Broken.pwxf"));
        ASSERT_TRUE(writeFileBytes(copy, damaged));
        FreshWorkflow fresh(measurement.get(), &chart, obcModel.get());
        QMap<QString, QString> read;
        EXPECT_TRUE(fresh.loader.loadWorkflow(copy, &fresh.qa, read));
        EXPECT_EQ(fresh.chart.patches().size(), 40);
        EXPECT_FALSE(fresh.chart.hasAnyMeasurement());
        EXPECT_TRUE(
            logged().contains(QStringLiteral("Measurement M2_Measurement_spec holds 10 colours for 40 targets.")));
    }
}

// An opened workflow's chart is named after its file. A file of the build before, which carried a
// title of the chart's sheets for the simulated instruments, opens alike; saved again (with the
// attributes read from it, as the window does), no file holds that title. Before, every workflow
// file carried it, and the chart came back under it for the scene's sake.
TEST_F(PrinterProfileTest, AnOpenedWorkflowIsNamedAfterItsFileAndKeepsNoTitleForTheScene)
{
    const QString fileName = QStringLiteral("w1-cmyk-ink320");
    const struct {
        const char* name;
        const char* sheetTitle; // what the build before wrote beside the chart's title; null: nothing
    } cases[] = { { "a file of this build", nullptr }, { "a file of the build before", "Chart 120 Patches" },
        { "the build before, opened before and printed under another", "Gloss run" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        measureCmykChart(chart, 120);
        chart.setTitleString(QStringLiteral("Chart 120 Patches"));
        CreateProfileWorkflowModel saver(
            &chart, &obc, &settings, &lighting, measurement.get(), CxfWrapper::getInstance());
        const QString file = path(fileName + QStringLiteral(".pwxf"));
        QMap<QString, QString> attributes;
        ASSERT_TRUE(saver.saveWorkflow(file, attributes)) << logged().toStdString();
        QByteArray text = fileBytes(file);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains("SheetTitle"));
        if (c.sheetTitle) {
            const int at = text.indexOf("<zk:Attribute Name=\"TitleString\"");
            ASSERT_GE(at, 0);
            text.insert(at, QByteArray("<zk:Attribute Name=\"SheetTitle\" Value=\"") + c.sheetTitle + "\"/>\n        ");
            ASSERT_TRUE(writeFileBytes(file, text));
        }
        const QStringList saved = readingsOf(chart);
        {
            FreshWorkflow fresh(measurement.get(), &chart, obcModel.get());
            QMap<QString, QString> read;
            ASSERT_TRUE(fresh.loader.loadWorkflow(file, &fresh.qa, read)) << logged().toStdString();
            EXPECT_EQ(fresh.chart.titleString(), fileName);
            EXPECT_EQ(readingsOf(fresh.chart), saved);
            EXPECT_FALSE(read.contains(QStringLiteral("SheetTitle")));
            const QString again = path(QStringLiteral("again.pwxf"));
            ASSERT_TRUE(fresh.loader.saveWorkflow(again, read)) << logged().toStdString();
            EXPECT_FALSE(fileBytes(again).contains("SheetTitle"));
        }
        chart.setPatches({}, QStringLiteral("All"));
    }
}

/*
 * Runs the report writer on small hand-made wedges and checks what it leaves on disk, both as raw
 * bytes and as parsed XML. A test fills the fixture's QA lists, chart and options, then calls
 * save(), which hands pointers to them to a fresh writer and returns the file's bytes.
 * parseReport() flattens those bytes into a list in document order, and named() filters that list
 * so that checks can index into it. Further tests cover the naming of CMYK values, the grey-patch
 * tables that replace those names for certain wedge sizes, and failures that must leave an older
 * report as it was.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "CGATSTestDialect.h"
#include "CmykColorValue.h"
#include "G7PatchNames.h"
#include "IDEAllianceOptionsInfo.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "ModalAnswer.h"
#include "PrinterQAInfo.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "XMLIDEAllianceFile.h"

namespace {

// Nesting survives only as a number: the root has depth 0, its direct children 1, and so on. There
// is no link to the parent element.
struct Element {
    QString name;
    int depth = 0;
    QMap<QString, QString> attributes;
    QString text;
};

// Every element of the written report in document order.
QList<Element> parseReport(const QByteArray& bytes)
{
    // Broken or empty input ends the loop early. The elements read so far are still returned, and
    // the expectation after the loop marks the test as failed.
    QList<Element> elements;
    QXmlStreamReader reader(bytes);
    // The namespace declarations stay plain attributes.
    reader.setNamespaceProcessing(false);
    // Counts the elements that are open. A start tag takes the value and then raises it, an end
    // tag lowers it again, so siblings get equal depths: root 0, Context 1, JobInformation 2, and
    // Conditions 1 again once Context is closed.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            Element element;
            element.name = reader.qualifiedName().toString();
            element.depth = depth++;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element.attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            elements << element;
        } else if (reader.isEndElement()) {
            --depth;
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            // Text goes to the element started last, not to the innermost open one, so text that
            // follows a closed child would be credited to that child. This fits reports whose text
            // sits in leaf elements. Indentation is skipped by the whitespace test, and the list
            // can't be empty here because text outside the root is a parse error.
            elements.last().text += reader.text().toString();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return elements;
}

// Matches the qualified name exactly, at any depth, and keeps document order. Callers depend on
// that order when they pick element 0, 1 and so on.
QList<Element> named(const QList<Element>& elements, const QString& name)
{
    QList<Element> found;
    for (const Element& element : elements) {
        if (element.name == name)
            found << element;
    }
    return found;
}

// 36 samples in steps of 0.01, one for each band of the 380 nm range in steps of 10 that
// makePatch() declares. spectrum(0.3) runs from 0.30 to 0.65.
QVector<double> spectrum(double level)
{
    QVector<double> samples;
    for (int i = 0; i < 36; ++i)
        samples << level + 0.01 * i;
    return samples;
}

// A patch with a CMYK target and, when given, an M2 measurement with Lab and spectrum.
ZVCT::Patch makePatch(const QVector<double>& cmyk, const QVector<double>& lab, const QVector<double>& samples = {})
{
    ZVCT::Patch patch;
    patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
    // With neither Lab nor spectrum the patch keeps its target but gets no measurement at all,
    // which the failure test uses to reach the "did not find spectrals or labs." case.
    if (lab.isEmpty() && samples.isEmpty())
        return patch;
    // Lab and spectrum share one M2 container, so a patch given both has them under the same
    // measuring condition.
    auto* measured = new ZVCT::MeasuredColorValue(eIlluminationM2, nullptr);
    if (!lab.isEmpty())
        measured->addColorValue(new ZVCT::LabColorValue(lab, kZVIlluminantD50, kZVObserver2Degree));
    if (!samples.isEmpty())
        measured->addColorValue(
            new ZVCT::SpectralColorValue(samples, ZVCT::SpectralRange(36, 380, 10), eDeviceCalibrationStandard(1)));
    patch.addMeasuredColor(measured);
    return patch;
}

// Each test gets a new instance, so lists and options start out empty; within one test they
// persist from one save() to the next unless they are assigned again.
class XMLIDEAllianceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExchangeTest::ensureApplication();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // folder to write to.
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("report.xml"));
    }

    // The file is read back whatever the writer returned. After a failed save the result is
    // therefore the content that was there before, or an empty array when no file can be opened.
    QByteArray save(bool expected = true)
    {
        XMLIDEAllianceFile writer(&qa, mainLog());
        EXPECT_EQ(writer.saveFile(path, &chart, &options), expected);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Removed with its contents when the fixture is destroyed, so no report reaches the next test.
    QTemporaryDir folder;
    QString path;
    PrinterQAInfo qa;
    TestChartInfo chart;
    IDEAllianceOptionsInfo options;
};

TEST_F(XMLIDEAllianceFileTest, ReportCarriesJobContextReferencesAndSamples)
{
    // The wedge sets the order of the report. Its patches stand in another order than the
    // references below, so pairing the two lists by index would give wrong results: cyan is first
    // here and second there.
    qa.controlWedgePatches = {
        makePatch({ 100, 0, 0, 0 }, { 55, -37, -50 }, spectrum(0.2)),
        makePatch({ 0, 0, 0, 40 }, { 62.5, 0.5, 1.5e-05 }),
        makePatch({ 50, 40, 40, 0 }, { 58, 1, 2 }),
        makePatch({ 0, 0, 0, 0 }, { 95, 0, -2 }),
    };
    // The second entry differs from the wedge's cyan by 0.09 in each channel and must still be
    // found. The first has a spectrum but no Lab, so its Lab has to be computed.
    qa.referencePatches = {
        makePatch({ 0, 0, 0, 0 }, {}, spectrum(0.8)),
        makePatch({ 99.91, 0.09, 0.09, 0.09 }, { 54, -36, -49 }, spectrum(0.3)),
        makePatch({ 0, 0, 0, 40 }, { 62, 0, 0 }),
        makePatch({ 50, 40, 40, 0 }, { 57.5, 1, 2 }),
    };
    chart.setMeasurementDevice(5);
    options.companyName = QStringLiteral("Print & Co");
    options.locationName = QStringLiteral("Hall \"B\"");
    options.clientName = QStringLiteral("<Client>");
    options.brandName = QStringLiteral("Brand");
    // Set only to show that it does not reach the file; the raw bytes are searched for it below.
    options.jobIDName = QStringLiteral("never written");
    options.substrateName = QStringLiteral("Gloss 'A'");
    options.printedOn = QStringLiteral("Mon Dec 21 2026");
    options.description = QStringLiteral("Proof & check");

    const QByteArray bytes = save();
    // Declaration, indentation and escaping are checked on the raw bytes because the parser hides
    // them: after parsing, "Print &amp; Co" reads "Print & Co" again.
    ASSERT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QualityReport"));
    EXPECT_TRUE(bytes.contains("\n    <Context>\n        <JobInformation>\n            <PrintedBy "));
    EXPECT_TRUE(bytes.contains("CompanyName=\"Print &amp; Co\""));
    EXPECT_TRUE(bytes.contains("CompanyName=\"&lt;Client&gt;\""));
    EXPECT_FALSE(bytes.contains("never written"));

    const QList<Element> elements = parseReport(bytes);
    ASSERT_FALSE(elements.isEmpty());
    const Element& root = elements.first();
    EXPECT_EQ(root.name, QStringLiteral("QualityReport"));
    EXPECT_EQ(root.attributes.value(QStringLiteral("Version")), QStringLiteral("1.0"));
    EXPECT_EQ(root.attributes.value(QStringLiteral("Type")), QStringLiteral("Measurement"));
    EXPECT_TRUE(root.attributes.value(QStringLiteral("xmlns")).endsWith(QLatin1String("/2011/qualityreport")));
    EXPECT_TRUE(root.attributes.value(QStringLiteral("xmlns:epq")).endsWith(QLatin1String("/2011/epq.1.0")));
    EXPECT_EQ(root.attributes.value(QStringLiteral("xmlns:xsi")),
        QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    // The attribute is a list of namespace and location pairs separated by spaces, so four parts
    // mean two pairs.
    EXPECT_EQ(root.attributes.value(QStringLiteral("xsi:schemaLocation")).split(QLatin1Char(' ')).size(), 4);

    // Depth 1 selects the direct children of the root, which must appear in exactly this order.
    QStringList topLevel;
    for (const Element& element : elements) {
        if (element.depth == 1)
            topLevel << element.name;
    }
    EXPECT_EQ(topLevel, (QStringList { "Context", "Conditions", "Measured", "Evaluation" }));

    // value(0) gives a default element when none was found, so a missing element shows up as a
    // failed comparison instead of an index out of range.
    const Element printedBy = named(elements, QStringLiteral("PrintedBy")).value(0);
    EXPECT_EQ(printedBy.attributes.value(QStringLiteral("Printer")), QStringLiteral("Print & Co"));
    EXPECT_EQ(printedBy.attributes.value(QStringLiteral("Location")), QStringLiteral("Hall \"B\""));
    EXPECT_EQ(named(elements, QStringLiteral("PrintedFor")).value(0).attributes.value(QStringLiteral("Brand")),
        QStringLiteral("Brand"));
    EXPECT_EQ(named(elements, QStringLiteral("JobDescription")).value(0).text, QStringLiteral("Proof & check"));
    EXPECT_EQ(named(elements, QStringLiteral("ItemDescription")).value(0).text, QStringLiteral("-"));
    EXPECT_EQ(named(elements, QStringLiteral("MeasurementInformation"))
                  .value(0)
                  .attributes.value(QStringLiteral("PrintedOn")),
        QStringLiteral("Mon Dec 21 2026"));
    EXPECT_EQ(named(elements, QStringLiteral("MeasurementDevice")).value(0).attributes.value(QStringLiteral("Model")),
        QStringLiteral("Sheetra"));
    EXPECT_EQ(named(elements, QStringLiteral("Substrate")).value(0).attributes.value(QStringLiteral("Name")),
        QStringLiteral("Gloss 'A'"));
    EXPECT_EQ(named(elements, QStringLiteral("MeasurementCondition")).value(0).attributes.value(QStringLiteral("Id")),
        QStringLiteral("MeasurementCondition.2257"));
    // Index 1 is the second Family in document order.
    EXPECT_EQ(named(elements, QStringLiteral("Family")).value(1).attributes.value(QStringLiteral("Score")),
        QStringLiteral("4.68"));

    const QList<Element> references = named(elements, QStringLiteral("Reference"));
    // Fatal, because the lines below index up to 3.
    ASSERT_EQ(references.size(), 4);
    // The reference's own target names it; 0.09 off in every channel still matches.
    const QMap<QString, QString>& cyanReference = references[0].attributes;
    EXPECT_EQ(cyanReference.value(QStringLiteral("Id")), QStringLiteral("Reference.0"));
    // The three inks at 0.09 are not taken as zero, so the name lists every channel and the type
    // is Overprint. The matching sample, with exactly 100 0 0 0, is a solid Cyan.
    EXPECT_EQ(cyanReference.value(QStringLiteral("Name")), QStringLiteral("C99.91 M0.09 Y0.09 K0.09"));
    EXPECT_EQ(cyanReference.value(QStringLiteral("Type")), QStringLiteral("Overprint"));
    EXPECT_EQ(cyanReference.value(QStringLiteral("L")), QStringLiteral("54"));
    EXPECT_EQ(cyanReference.value(QStringLiteral("Filter")), QStringLiteral("unknown"));
    EXPECT_EQ(cyanReference.value(QStringLiteral("SpectrumStart")), QStringLiteral("380.0"));
    // The last of 36 bands: 380 + 35 x 10 = 730.
    EXPECT_EQ(cyanReference.value(QStringLiteral("SpectrumEnd")), QStringLiteral("730.0"));
    EXPECT_TRUE(cyanReference.value(QStringLiteral("Spectrum")).startsWith(QLatin1String("0.30 0.31 0.32 ")));
    EXPECT_TRUE(cyanReference.value(QStringLiteral("Spectrum")).endsWith(QLatin1String(" 0.64 0.65")));
    EXPECT_EQ(cyanReference.value(QStringLiteral("Spectrum")).split(QLatin1Char(' ')).size(), 36);
    EXPECT_EQ(references[1].attributes.value(QStringLiteral("Name")), QStringLiteral("Black"));
    EXPECT_EQ(references[1].attributes.value(QStringLiteral("Tint")), QStringLiteral("40"));
    // This reference was made from Lab alone, so the attribute must be absent and not merely
    // empty.
    EXPECT_FALSE(references[1].attributes.contains(QStringLiteral("Spectrum")));
    // Four patches have no grey-patch table.
    EXPECT_EQ(references[2].attributes.value(QStringLiteral("Name")), QStringLiteral("C50 M40 Y40 K0"));
    EXPECT_EQ(references[2].attributes.value(QStringLiteral("Type")), QStringLiteral("Overprint"));
    // Measured only spectrally: Lab for D50 and 2 degrees.
    ZVCT::LabColorValue paperLab;
    // The expected Lab comes from the same conversion class. The check is thus on the illuminant,
    // the observer and the six significant digits, not on the colour arithmetic itself.
    ASSERT_TRUE(ZVCT::SpectralColorValue(spectrum(0.8), ZVCT::SpectralRange(36, 380, 10), eDeviceCalibrationStandard(1))
                    .convertTo(paperLab, kZVIlluminantD50, kZVObserver2Degree));
    EXPECT_EQ(references[3].attributes.value(QStringLiteral("L")), QString::number(paperLab.coordinates()[0], 'g', 6));
    EXPECT_EQ(references[3].attributes.value(QStringLiteral("Type")), QStringLiteral("Substrate"));

    const QList<Element> samples = named(elements, QStringLiteral("Sample"));
    ASSERT_EQ(samples.size(), 4);
    const QMap<QString, QString>& cyan = samples[0].attributes;
    EXPECT_EQ(cyan.value(QStringLiteral("Id")), QStringLiteral("Sample.0"));
    EXPECT_EQ(cyan.value(QStringLiteral("ReferenceId")), QStringLiteral("Reference.0"));
    EXPECT_EQ(cyan.value(QStringLiteral("Name")), QStringLiteral("Cyan"));
    EXPECT_EQ(cyan.value(QStringLiteral("Type")), QStringLiteral("Solid"));
    EXPECT_EQ(cyan.value(QStringLiteral("Tint")), QStringLiteral("100"));
    double deltaE = 0;
    // The reference's Lab goes first and the sample's second. Taking the expected value from the
    // SDK wrapper ties the report to its result without fixing a number here.
    ASSERT_TRUE(KaleonSDKWrapper::instance()->calculateDeltaE({ 54, -36, -49 }, { 55, -37, -50 }, deltaE));
    EXPECT_EQ(cyan.value(QStringLiteral("DeltaE")), QString::number(deltaE, 'g', 6));
    EXPECT_EQ(cyan.value(QStringLiteral("SpectrumStart")), QStringLiteral("380.0"));
    // Very small values are written in exponent form and are not rounded to 0.
    EXPECT_EQ(samples[1].attributes.value(QStringLiteral("b")), QStringLiteral("1.5e-05"));
    EXPECT_EQ(samples[1].attributes.value(QStringLiteral("ReferenceId")), QStringLiteral("Reference.1"));
    // Each family holds one empty child; the Samples under "Measured" hold the four samples.
    EXPECT_EQ(named(elements, QStringLiteral("Samples")).size(), 2);
}

TEST_F(XMLIDEAllianceFileTest, EmptyWedgeAndEmptyJobInformationGiveACompleteReport)
{
    chart.setMeasurementDevice(9); // no name in the printer QA instrument table
    // Both patch lists are empty here, and save() still expects the writer to succeed.
    const QList<Element> elements = parseReport(save());
    EXPECT_TRUE(named(elements, QStringLiteral("Reference")).isEmpty());
    EXPECT_TRUE(named(elements, QStringLiteral("Sample")).isEmpty());
    // The container element is written once even with nothing to hold.
    ASSERT_EQ(named(elements, QStringLiteral("References")).size(), 1);
    EXPECT_EQ(named(elements, QStringLiteral("PrintedBy")).value(0).attributes.value(QStringLiteral("CompanyName")),
        QString());
    // value() gives an empty string both for an empty attribute and for a missing one, so only
    // contains() shows that the attribute was written.
    EXPECT_TRUE(
        named(elements, QStringLiteral("PrintedBy")).value(0).attributes.contains(QStringLiteral("CompanyName")));
    EXPECT_EQ(named(elements, QStringLiteral("JobDescription")).value(0).text, QString());
    EXPECT_EQ(named(elements, QStringLiteral("MeasurementDevice")).value(0).attributes.value(QStringLiteral("Model")),
        QStringLiteral("Unknown"));
}

TEST_F(XMLIDEAllianceFileTest, NamesAndTypesOfCmykTargets)
{
    // Name and type come back in one string, joined by a comma. 0.005 still counts as no ink,
    // while 99.99 is already a tint and not a solid. Whole numbers are written without decimals
    // and others with two, as in C25.50 and K3. Three channels instead of four give an empty
    // string.
    const struct {
        QVector<double> cmyk;
        const char* expected;
    } cases[] = {
        { { 100, 0, 0, 0 }, "Cyan,Solid" },
        { { 0, 0, 99.99, 0 }, "Yellow,Tint" },
        { { 0, 0, 0, 40 }, "Black,Tint" },
        { { 0.005, 0, 0, 0 }, "Substrate,Substrate" },
        { { 0, 0, 0, 0 }, "Substrate,Substrate" },
        { { 25.5, 0, 0, 3 }, "C25.50 M0 Y0 K3,Overprint" },
        { { 12.5, 0, 7.25, 0 }, "C12.50 M0 Y7.25 K0,Overprint" },
        { { 1, 2, 3 }, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XMLIDEAllianceFile::nameAndTypeForCmyk(c.cmyk), QLatin1String(c.expected)) << c.expected;
}

TEST(G7PatchNamesTest, TablesByChartSize)
{
    // Keys are the four device values with two decimals each, joined by commas; the values have
    // the same "name,type" form that nameAndTypeForCmyk() returns.
    EXPECT_EQ(g7PatchNames54().size(), 6);
    EXPECT_EQ(
        g7PatchNames54().value(QStringLiteral("3.10,2.20,2.20,0.00")), QStringLiteral("C3.1 M2.2 Y2.2 K0,G7_GRAY"));
    EXPECT_EQ(g7PatchNames1617(), g7PatchNames54());
    EXPECT_EQ(g7PatchNames300().size(), 26);
    EXPECT_EQ(g7PatchNames300().value(QStringLiteral("25.10,18.82,18.82,0.00")),
        QStringLiteral("C25.1 M18.82 Y18.82 K0,G7_HC"));
    EXPECT_EQ(g7PatchNames300().value(QStringLiteral("100.00,100.00,100.00,0.00")),
        QStringLiteral("C100 M100 Y100 K0,G7_GRAY"));
    EXPECT_EQ(g7PatchNames1650().size(), 22);
    EXPECT_EQ(g7PatchNames1650().value(QStringLiteral("100.00,100.00,100.00,80.00")),
        QStringLiteral("C100 M100 Y100 K80,G7_GRAY"));
    // The 300-patch table gives G7_HC for this same key, so the tables can't be merged into one.
    EXPECT_EQ(g7PatchNames1650().value(QStringLiteral("25.10,18.82,18.82,0.00")),
        QStringLiteral("C25.1 M18.82 Y18.82 K0,G7_GRAY"));
}

TEST_F(XMLIDEAllianceFileTest, FiftyFourPatchWedgeUsesTheGreyPatchNames)
{
    // 53 fillers and the grey patch below make 54, the size that selects the table. The fillers'
    // cyan values lie 1 apart, far more than the 0.09 that still counts as a match, so each finds
    // its own reference.
    for (int i = 0; i < 53; ++i) {
        qa.controlWedgePatches << makePatch({ double(i), 0, 0, 100 }, { 10, 0, 0 });
        qa.referencePatches << makePatch({ double(i), 0, 0, 100 }, { 10, 0, 0 });
    }
    qa.controlWedgePatches << makePatch({ 50, 40, 40, 0 }, { 58, 1, 2 });
    qa.referencePatches << makePatch({ 50, 40, 40, 0 }, { 57, 1, 2 });
    const QList<Element> samples = named(parseReport(save()), QStringLiteral("Sample"));
    ASSERT_EQ(samples.size(), 54);
    EXPECT_EQ(samples[53].attributes.value(QStringLiteral("Name")), QStringLiteral("C50 M40 Y40 K0"));
    // This type comes from the table. In the four-patch report above, the same device values give
    // Overprint.
    EXPECT_EQ(samples[53].attributes.value(QStringLiteral("Type")), QStringLiteral("G7_HR"));
    EXPECT_EQ(samples[53].attributes.value(QStringLiteral("Tint")), QStringLiteral("0"));
    EXPECT_EQ(samples[0].attributes.value(QStringLiteral("Name")), QStringLiteral("Black"));
}

TEST_F(XMLIDEAllianceFileTest, FailuresAreLoggedAndKeepTheExistingFile)
{
    // A null failingCall means that the patches themselves cause the failure; otherwise the named
    // SDK call is made to fail once.
    struct Case {
        const char* reason;
        QList<ZVCT::Patch> wedge;
        QList<ZVCT::Patch> references;
        const char* failingCall;
    };
    // In the first case the cyan values are 0.2 apart, which is too far to match. The second wedge
    // patch has no measurement. The third pair is sound, so only the failing call can stop it.
    const Case cases[] = {
        { "could not find patch", { makePatch({ 100, 0, 0, 0 }, { 50, 0, 0 }) },
            { makePatch({ 99.8, 0, 0, 0 }, { 50, 0, 0 }) }, nullptr },
        { "did not find spectrals or labs.", { makePatch({ 100, 0, 0, 0 }, {}) },
            { makePatch({ 100, 0, 0, 0 }, { 50, 0, 0 }) }, nullptr },
        { "error calculating DeltaE", { makePatch({ 100, 0, 0, 0 }, { 50, 0, 0 }) },
            { makePatch({ 100, 0, 0, 0 }, { 50, 0, 0 }) }, "ZVCalculateDeltaE" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        {
            // The inner block closes the file, and so flushes it, before the writer runs. It is
            // written anew in each round.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("old report");
        }
        qa.controlWedgePatches = c.wedge;
        qa.referencePatches = c.references;
        LogFileWatch log;
        // Armed after the patches have been built and just before save(), so the failure is left
        // for the writer's own call.
        if (c.failingCall)
            KLTestFailNextCall(c.failingCall, KL_MATH_ERROR);
        // The old bytes must survive, so the writer may not truncate the target before every patch
        // has been worked out.
        EXPECT_EQ(save(false), QByteArray("old report"));
        ASSERT_EQ(log.lines().size(), 1) << log.added().toStdString();
        EXPECT_TRUE(log.lines().first().contains(QLatin1String("  INFO  ")));
        EXPECT_TRUE(log.lines().first().endsWith(
            QStringLiteral(" XMLIDEAllianceFile::saveFile() : ") + QLatin1String(c.reason)));
    }
}

TEST_F(XMLIDEAllianceFileTest, UnwritablePathFailsWithoutALogLine)
{
    // The folder "missing" is never created, so the file can't be opened for writing, and the
    // writer must not create the folder either.
    path = folder.filePath(QStringLiteral("missing/report.xml"));
    LogFileWatch log;
    save(false);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace

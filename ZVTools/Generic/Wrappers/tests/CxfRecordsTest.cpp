// CxF3 records through the wrapper and the engine: charts and patch sets, the printer workflow,
// profile parameters, display and ambient readings and printer QA, read back through the same
// calls and through the generic stream reads.
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include "CmykColorValue.h"
#include "CxfWrapper.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "ExtraInkColorValues.h"
#include "Kaleon/KLCxf3Records.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "KaleonUtilities.h"
#include "LightingInfo.h"
#include "MeasuredColorValue.h"
#include "OBCInfo.h"
#include "Patch.h"
#include "PlusNColor.h"
#include "PrinterQAInfo.h"
#include "ProfileSettingsInfo.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "WrappersTestSupport.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {

// The same patch and mode give the same samples again, so a test can state an expected spectrum by
// calling this once more, as AmbientReadings does with spectrum(3, 4). That one starts at 0.05 +
// 0.01 * (21 + 44) = 0.70, reaches 0.94 at sample 8 and wraps to 0.07 at sample 9.
QVector<double> spectrum(int patch, int mode)
{
    QVector<double> values(36);
    for (int k = 0; k < 36; ++k)
        values[k] = 0.05 + 0.01 * ((patch * 7 + k * 3 + mode * 11) % 90);
    return values;
}

// count CMYK patches; modes lists the conditions each patch is measured under (spectral).
QList<ZVCT::Patch> cmykPatches(int count, std::initializer_list<eIlluminationMode> modes)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < count; ++i) {
        ZVCT::Patch patch;
        // Cyan runs from 0 to 100 and black from 0 to 6, so patch 8 has the target 8, 20, 30, 1.
        // Two inks that change at different rates make a shifted or reordered list visible in a
        // comparison.
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { double(i % 101), 20, 30, double(i % 7) }));
        // The spectra are tagged ZVGA whatever standard a test gives the chart that holds them. An
        // empty list of modes leaves a patch with its target alone.
        for (eIlluminationMode mode : modes)
            patch.addMeasuredColor(
                mode, new ZVCT::SpectralColorValue(spectrum(i, int(mode)), eCalibrationStandardZVGA));
        patches.append(patch);
    }
    return patches;
}

// Returns the first colour value under mode, or an empty list when there is none. A comparison of
// two patches that both lack the mode would therefore pass, so the tests compare only modes they
// put into the source patches.
QList<double> coordinatesOf(const ZVCT::Patch& patch, eIlluminationMode mode)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(mode, measured) || !measured || !measured->colorValueByIndex(0, value) || !value)
        return {};
    return value->coordinates().toList();
}

// The pointer is tested after the call that fills it, so a patch without a target gives an empty
// list and no access through null.
QList<double> targetOf(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* value = nullptr;
    return patch.targetColor(value) && value ? value->coordinates().toList() : QList<double>();
}

// The groups of a document, in document order.
QStringList groupsOf(const QString& text)
{
    KLStatus st = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    QStringList names;
    // Kept in a variable because constData() points into it, and the bytes have to outlive the
    // read.
    const QByteArray utf8 = text.toUtf8();
    if (ZVCxf3ReadStream(stream, utf8.constData(), &st)) {
        ZVUniStringRef* list = nullptr;
        unsigned long count = 0;
        // Names are turned into QStrings while the stream is still open. Text that cannot be read
        // skips this part and gives an empty list.
        ZVCxf3GetKaleonColorGroupNames(stream, &list, &count, &st);
        for (unsigned long i = 0; i < count; ++i)
            names << QString::fromUtf8(ZVUniStringToUtf8(list[i]));
    }
    ZVCxf3CloseStream(stream, &st);
    return names;
}

// Asks the engine directly, past the wrapper, so that a test of the wrapper's writer does not
// depend on the wrapper's reader. Text that cannot be read and a group the engine refuses both
// give an empty string.
QString standardOf(const QString& text, const char* group)
{
    KLStatus st = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    QString answer;
    const QByteArray utf8 = text.toUtf8();
    if (ZVCxf3ReadStream(stream, utf8.constData(), &st)) {
        ZVUniStringRef name = ZVUniStringCreate(group);
        ZVUniStringRef result = nullptr;
        ZVCxf3GetCalibrationStandard(stream, name, &result, &st);
        if (st == KL_SUCCESS)
            answer = QString::fromUtf8(ZVUniStringToUtf8(result));
        ZVUniStringRelease(result);
        ZVUniStringRelease(name);
    }
    ZVCxf3CloseStream(stream, &st);
    return answer;
}

class CxfRecordsTest : public WrappersTest {
protected:
    void SetUp() override
    {
        // The wrapper's constants live for the run; they are made before the handle count starts.
        CxfWrapper::targetGroup();
        CxfWrapper::measurementGroup();
        CxfWrapper::uvMeasurementGroup();
        CxfWrapper::visMeasurementGroup();
        WrappersTest::SetUp();
    }
    CxfWrapper& cxf() { return *CxfWrapper::getInstance(); }
    // Compares the end of a line, so whatever the logger puts in front does not matter, but the
    // message has to be complete. The second parameter selects the file, because the display
    // functions write to DisplayLogger.txt.
    bool logged(const QString& ending, const char* log = "Logger.txt") const
    {
        for (const QString& line : logLines(log))
            if (line.endsWith(ending))
                return true;
        return false;
    }
};

// What is written depends on the content kind and on the conditions the patches were measured
// under. Kind 3 takes measurements along: M0 with M2 makes the UV and VIS pair, M2 alone makes one
// Measurement group, and M1 alone adds nothing to the targets. Kinds 1 and 2 write targets only,
// however the patches were measured.
TEST_F(CxfRecordsTest, ChartContentKindsChooseTheGroups)
{
    struct Case {
        int kind;
        std::initializer_list<eIlluminationMode> modes;
        QStringList groups;
        // Names the group that has to carry the chart's standard; null where no measurements are
        // written.
        const char* stamped;
    };
    const Case cases[] = {
        { 3, { eIlluminationM0, eIlluminationM2 }, { "UVMeasurement", "VISMeasurement", "Target" }, "UVMeasurement" },
        { 3, { eIlluminationM2 }, { "Measurement", "Target" }, "Measurement" },
        { 3, { eIlluminationM1 }, { "Target" }, nullptr },
        { 1, { eIlluminationM0, eIlluminationM2 }, { "Target" }, nullptr },
        { 2, { eIlluminationM2 }, { "Target" }, nullptr },
    };
    for (const Case& c : cases) {
        TestChartInfo chart;
        chart.setColorSpace(1);
        chart.setCorePatches(cmykPatches(6, c.modes));
        // The chart says KVDI while its spectra are tagged ZVGA. Finding KVDI in the text shows
        // that the chart's standard is the one written to the group.
        chart.setCalibrationStandard(eCalibrationStandardKVDI, 6);
        const QString text = cxf().serializeTestChartInfoToCxf(chart, c.kind);
        ASSERT_FALSE(text.isEmpty()) << c.kind;
        QStringList groups = groupsOf(text);
        // Compared as sets, since the order in which groups are written is not part of the rule.
        EXPECT_EQ(QSet<QString>(groups.begin(), groups.end()), QSet<QString>(c.groups.begin(), c.groups.end()))
            << c.kind << " " << groups.join(QLatin1Char(' ')).toStdString();
        if (c.stamped) {
            EXPECT_EQ(standardOf(text, c.stamped), QStringLiteral("KVDI"));
        }
    }
    EXPECT_TRUE(logged(QStringLiteral("Starting CxfWrapper::serializeTestChartInfoToCxf(TestChartInfo& info)")));
}

// The chart goes out as kind 3, yet the patch-set reader has to bring back the targets and also
// the standard stored with the measurements. The targets are compared for all 24 patches.
TEST_F(CxfRecordsTest, PatchSetReadsBackTargetsAndStandard)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setCorePatches(cmykPatches(24, { eIlluminationM2 }));
    chart.setCalibrationStandard(eCalibrationStandardKVDI, 6);
    const QString text = cxf().serializeTestChartInfoToCxf(chart, 3);
    ASSERT_FALSE(text.isEmpty());

    TestChartInfo fresh;
    ASSERT_TRUE(cxf().deSerializePatchSetFromCxf(text, fresh, 6, 6));
    ASSERT_EQ(fresh.patchCount(), 24);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(targetOf(fresh.patches()[i]), targetOf(chart.patches()[i])) << i;
    EXPECT_EQ(fresh.calibrationStandard(), eCalibrationStandardKVDI);

    // A later patch without the mode the first patch chose fails the whole write.
    QList<ZVCT::Patch> mixed = cmykPatches(3, { eIlluminationM2 });
    // The first three patches settle that M2 is written. The fourth has no measurement at all, and
    // the writer returns no text instead of one that is a colour short.
    mixed.append(cmykPatches(1, {}));
    chart.setCorePatches(mixed);
    EXPECT_TRUE(cxf().serializeTestChartInfoToCxf(chart, 3).isEmpty());
}

// Covers three kinds of failure: a chart with nothing to write, a document that parses but has no
// targets, and an engine call that fails half way. The writer answers with an empty text and the
// reader with false.
TEST_F(CxfRecordsTest, ChartFailuresGiveTheirLines)
{
    TestChartInfo empty;
    empty.setColorSpace(1);
    EXPECT_TRUE(cxf().serializeTestChartInfoToCxf(empty, 1).isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("-> no target patches available")));

    // Text without targets: the reader fails and the chart keeps its patches.
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setCorePatches(cmykPatches(4, {}));
    // An empty CxF root element: well-formed, so the read gets past parsing and fails only when it
    // looks for the patch set.
    const QString noTargets = QStringLiteral("<?xml version=\"1.0\"?><cc:CxF "
                                             "xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"></cc:CxF>");
    EXPECT_FALSE(cxf().deSerializePatchSetFromCxf(noTargets, chart, 6, 6));
    EXPECT_EQ(chart.patchCount(), 4);
    bool found = false;
    for (const QString& line : logLines())
        found = found || line.contains(QStringLiteral("-> Error unmarshalling Patch Set info from Cxf. Error: "));
    EXPECT_TRUE(found);

    // The four calls follow the path of writing targets: open a stream, make the attribute map,
    // add the data, write the text. The chart has four good patches, so an empty result can come
    // only from the injected failure.
    for (const char* call : { "ZVCxf3OpenStream", "ZVNameValueMapCreate", "ZVCxf3AddData", "ZVCxf3WriteStream" }) {
        KLTestFailNextCall(call, KL_FAILURE);
        EXPECT_TRUE(cxf().serializeTestChartInfoToCxf(chart, 1).isEmpty()) << call;
        KLTestClearFailures();
    }
}

// Numbers 1 to 5 have names of their own. Others, such as 0, 6 and 9, are written as unknown, and
// the call still returns true, so success does not mean that the number was a known standard.
TEST_F(CxfRecordsTest, CalibrationStandardsGoToTheEngine)
{
    const std::pair<int, const char*> cases[] = { { 1, "ZVGA" }, { 2, "KVDI" }, { 3, "ZVDI" }, { 4, "NIST" },
        { 5, "Reference" }, { 0, "unknown" }, { 6, "unknown" }, { 9, "unknown" } };
    QList<ZVCT::Patch> patches = cmykPatches(2, { eIlluminationM2 });
    for (const auto& c : cases) {
        KLStatus st = KL_FAILURE;
        ZVStreamHandle stream = ZVCxf3OpenStream(&st);
        // The group has to be in the stream before a standard can be set on it; the refused group
        // Nowhere below shows what happens otherwise.
        ASSERT_TRUE(cxf().writeMeasurementsToCxf(stream, patches, nullptr, nullptr));
        EXPECT_TRUE(cxf().setCalibrationStandard(stream, QStringLiteral("Measurement"), c.first));
        ZVUniStringRef text = nullptr;
        ZVCxf3GetCalibrationStandard(stream, CxfWrapper::measurementGroup(), &text, &st);
        EXPECT_STREQ(ZVUniStringToUtf8(text), c.second) << c.first;
        ZVUniStringRelease(text);
        ZVCxf3CloseStream(stream, &st);
    }
    // A group the stream lacks is refused by the engine.
    KLStatus st = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    EXPECT_FALSE(cxf().setCalibrationStandard(stream, QStringLiteral("Nowhere"), 2));
    EXPECT_TRUE(logged(QStringLiteral("Error setting calibration 2. Error: 50")));

    // The last patch without M2 fails after M0 was collected; an empty list adds nothing.
    QList<ZVCT::Patch> lastWithout = cmykPatches(2, { eIlluminationM0, eIlluminationM2 });
    // Two patches have both conditions and the third has M0 only. The M0 list is complete with
    // three colours, and the write fails on the third M2, before anything is added to the stream.
    lastWithout.append(cmykPatches(1, { eIlluminationM0 }));
    ZVUniStringRef error = ZVUniStringCreateFromWide(L"");
    EXPECT_FALSE(cxf().writeUVinclUVexclMeasurementsToCxf(stream, lastWithout, nullptr, nullptr, error));
    EXPECT_TRUE(
        logged(QStringLiteral("CxfWrapper::writeUVinclUVexclMeasurementsToCxf(): Error extracting M2 measurements.")));
    QList<ZVCT::Patch> none;
    EXPECT_TRUE(cxf().writeUVinclUVexclMeasurementsToCxf(stream, none, nullptr, nullptr, error));
    ZVUniStringRef* names = nullptr;
    // Starts at 7 so that the 0 must have been written by the engine. No group in the stream means
    // that neither the failed write nor the empty list left anything behind.
    unsigned long count = 7;
    ZVCxf3GetKaleonColorGroupNames(stream, &names, &count, &st);
    EXPECT_EQ(count, 0u);
    // An empty list still goes to the engine: the injected failure is met and the wrapper returns
    // false, where a shortcut for empty lists would have returned true.
    KLTestFailNextCall("ZVCxf3AddUvInclUvExclData", KL_BAD_PARAMETER);
    EXPECT_FALSE(cxf().writeUVinclUVexclMeasurementsToCxf(stream, none, nullptr, nullptr, error));
    bool found = false;
    for (const QString& line : logLines())
        found = found || line.contains(QStringLiteral("Error adding UVIncl/UVExcl data to stream."));
    EXPECT_TRUE(found);
    ZVUniStringRelease(error);
    ZVCxf3CloseStream(stream, &st);
}

// One text carries the chart, the optical-brightener patches, the profile settings, the lighting
// and the attributes. The reader gets new objects for all five, so a value found there can have
// come only from the text.
TEST_F(CxfRecordsTest, PrinterWorkflowRoundTrip)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setCorePatches(cmykPatches(30, { eIlluminationM0, eIlluminationM2 }));
    chart.setCalibrationStandard(eCalibrationStandardZVGA, 6);
    OBCInfo obc;
    obc.copyPatchesFrom(cmykPatches(4, { eIlluminationM0, eIlluminationM2 }));
    ProfileSettingsInfo settings;
    settings.setColorSpace(1);
    // 280 and 55 differ from the defaults of 400 and 50, so a reader that fell back on defaults
    // would be noticed.
    settings.setInkLimit(280);
    settings.setSaturation(55);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD65);
    const QMap<QString, QString> attributes { { QStringLiteral("WorkflowType"), QStringLiteral("Printer Profiling") } };
    const QString text = cxf().serializePrinterWorkflowToCxf(chart, obc, settings, lighting, attributes);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(QStringLiteral("Velquor")));

    TestChartInfo freshChart;
    OBCInfo freshObc;
    ProfileSettingsInfo freshSettings;
    LightingInfo freshLighting;
    QMap<QString, QString> readAttributes;
    ASSERT_TRUE(cxf().deserializePrinterWorkflowFromCxf(
        text, freshChart, freshObc, freshSettings, freshLighting, 6, readAttributes));
    ASSERT_EQ(freshChart.patchCount(), 30);
    // The first patch, one in the middle and the last one. Patch 17 has the target 17, 20, 30, 3,
    // as 17 % 7 is 3. Both conditions are compared, since M0 and M2 sit in separate groups that
    // could be swapped.
    for (int i : { 0, 17, 29 }) {
        EXPECT_EQ(targetOf(freshChart.patches()[i]), targetOf(chart.patches()[i]));
        EXPECT_EQ(coordinatesOf(freshChart.patches()[i], eIlluminationM0),
            coordinatesOf(chart.patches()[i], eIlluminationM0));
        EXPECT_EQ(coordinatesOf(freshChart.patches()[i], eIlluminationM2),
            coordinatesOf(chart.patches()[i], eIlluminationM2));
    }
    EXPECT_EQ(freshObc.patches().size(), 4);
    EXPECT_EQ(freshChart.calibrationStandard(), eCalibrationStandardZVGA);
    EXPECT_EQ(readAttributes.value(QStringLiteral("WorkflowType")), QStringLiteral("Printer Profiling"));
    EXPECT_EQ(freshSettings.colorSpace(), 1);
    EXPECT_EQ(freshSettings.inkLimit(), 280);
    EXPECT_EQ(freshSettings.saturation(), 55);
    EXPECT_EQ(freshLighting.viewIlluminant.standardIlluminant(), kZVIlluminantD65);

    // A QA text is no printer workflow, and a workflow text no QA text.
    PrinterQAInfo qa;
    QMap<QString, QString> out;
    EXPECT_FALSE(cxf().deSerializePrinterQAWorkflowFromCxf(text, qa, out));
    // Filled only after the refused read above, so the QA text that follows is made from these
    // three patches.
    qa.controlWedgePatches = cmykPatches(3, { eIlluminationM2 });
    const QString qaText = cxf().serializePrinterQAWorkflowToCxf(qa, {});
    ASSERT_FALSE(qaText.isEmpty());
    EXPECT_FALSE(cxf().deserializePrinterWorkflowFromCxf(
        qaText, freshChart, freshObc, freshSettings, freshLighting, 6, readAttributes));
}

// The workflow text is written here with targets as its only colours; the empty OBCInfo adds no
// group either.
TEST_F(CxfRecordsTest, WorkflowWithoutMeasurementsReadsStandardZero)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setCorePatches(cmykPatches(5, {}));
    OBCInfo obc;
    ProfileSettingsInfo settings;
    settings.setColorSpace(1);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    const QString text = cxf().serializePrinterWorkflowToCxf(chart, obc, settings, lighting, {});
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(groupsOf(text), QStringList { QStringLiteral("Target") });

    TestChartInfo fresh;
    // The chart is filled beforehand to show what the reader replaces and what it keeps. The two
    // image patches stay, the core patches become the five from the text, and KVDI has to give way
    // to unknown, because a text without measurements names no standard.
    fresh.setImagePatches(cmykPatches(2, {}));
    fresh.setCalibrationStandard(eCalibrationStandardKVDI, 6);
    QMap<QString, QString> attributes;
    ASSERT_TRUE(cxf().deserializePrinterWorkflowFromCxf(text, fresh, obc, settings, lighting, 6, attributes));
    EXPECT_EQ(fresh.calibrationStandard(), eCalibrationStandardUnknown);
    EXPECT_EQ(fresh.corePatches().size(), 5);
    EXPECT_EQ(fresh.imagePatches().size(), 2);
}

// Printer and display parameters travel in the same kind of document, and the kind number tells
// them apart after reading: 1 for printer and 2 for display.
TEST_F(CxfRecordsTest, ProfileParametersRoundTrip)
{
    KLStatus st = KL_FAILURE;
    ZVProfilePrinterParamsRef printer = ZVProfilePrinterParamsCreate(&st);
    ZVProfilePrinterParamsSetColorSpace(printer, kZVColorSpaceCMYK, &st);
    ZVProfilePrinterParamsSetSaturation(printer, 61, &st);
    const QString text = cxf().marshalProfileParams(ZVProfileParamsFromPrinter(printer));
    ASSERT_FALSE(text.isEmpty());
    ZVProfileParamsRef back = cxf().profileParamsFromCxf(text);
    ASSERT_TRUE(back);
    // The cast below is valid only for kind 1, so a mismatch has to end the test here and not go
    // on with the wrong type.
    ASSERT_EQ(ZVProfileParamsGetKind(back), 1);
    auto* read = reinterpret_cast<ZVProfilePrinterParamsRef>(back);
    EXPECT_EQ(ZVProfilePrinterParamsGetColorSpace(read, &st), kZVColorSpaceCMYK);
    EXPECT_EQ(ZVProfilePrinterParamsGetSaturation(read, &st), 61);
    ZVProfileParamsRelease(back);
    ZVProfilePrinterParamsRelease(printer);

    ZVProfileDisplayParamsRef display = ZVProfileDisplayParamsCreate(&st);
    ZVProfileDisplayParamsSetGamma(display, 2.4, &st);
    // The settings documents are built in normal mode whatever the flag says, and the flag stays.
    KLTestSetHostDisplays(nullptr, nullptr, 1);
    DisplayProfileOptionsInfo options;
    options.gamma = 2.4;
    options.applyLinearVideoLuts = true;
    const QString displayText = cxf().serializeDisplayProfileOptionsToCxf(options, 1);
    // Put back before any check runs, so that a failing assertion cannot leave the changed display
    // setup to later tests.
    KLTestSetHostDisplays(nullptr, nullptr, -1);
    EXPECT_TRUE(options.applyLinearVideoLuts);
    ZVProfileParamsRef displayBack = cxf().unmarshalProfileParams(displayText);
    ASSERT_TRUE(displayBack);
    EXPECT_EQ(ZVProfileParamsGetKind(displayBack), 2);
    auto* displayRead = reinterpret_cast<ZVProfileDisplayParamsRef>(displayBack);
    EXPECT_DOUBLE_EQ(ZVProfileDisplayParamsGetGamma(displayRead, &st), 2.4);
    // The option was true when the text was written, but 0 is what the text holds. The option
    // itself still being true shows that the writer did not alter the caller's object.
    EXPECT_EQ(ZVProfileDisplayParamsGetApplyLinearVideoLuts(displayRead, &st), 0);
    ZVProfileParamsRelease(displayBack);
    ZVProfileDisplayParamsRelease(display);

    EXPECT_FALSE(cxf().unmarshalProfileParams(groupsOf(QString()).join(QString())));
    bool found = false;
    for (const QString& line : logLines())
        found = found || line.contains(QStringLiteral("Error in ZVUnmarshalProfileParamsFromCxf3(): Error code: "));
    EXPECT_TRUE(found);
}

// The ambient text holds either a spectrum or a Yxy value as its colour, and can carry luminance
// and lux as attributes beside it. Which of these are present depends on what the reading had.
TEST_F(CxfRecordsTest, AmbientReadings)
{
    ZVCT::MeasuredColorValue reading;
    reading.addColorValue(new ZVCT::SpectralColorValue(spectrum(3, 4), eCalibrationStandardZVGA));
    reading.addColorValue(new ZVCT::YxyColorValue(212.5, 0.3127, 0.329));
    reading.setLux(667.6);
    QString text;
    ASSERT_TRUE(cxf().serializeAmbientMeasurementToCxf(reading, text));
    ZVCT::MeasuredColorValue back;
    // Set to -1 before a read to tell a luminance that was read from one the reader left alone.
    double luminance = -1;
    ASSERT_TRUE(cxf().deSerializeAmbientMeasurementFromCxf(text, back, luminance));
    EXPECT_DOUBLE_EQ(luminance, 212.5);
    double lux = 0;
    ASSERT_TRUE(back.lux(lux));
    EXPECT_DOUBLE_EQ(lux, 667.6);
    ZVCT::ColorValue* value = nullptr;
    ASSERT_TRUE(back.colorValue(kZVColorSpaceSpectral, value));
    EXPECT_EQ(value->coordinates(), spectrum(3, 4));
    // The reading went in with two colour values and comes back with one. The Yxy value is not
    // rebuilt as a colour; its Y of 212.5 returns only through the luminance parameter.
    EXPECT_EQ(back.colorValueCount(), 1);
    // Reading into a value that holds that space already is refused.
    EXPECT_FALSE(cxf().deSerializeAmbientMeasurementFromCxf(text, back, luminance));

    // XYZ only: written as Yxy without attributes; the luminance stays.
    ZVCT::MeasuredColorValue xyzOnly;
    xyzOnly.addColorValue(new ZVCT::XYZColorValue(95, 100, 108));
    ASSERT_TRUE(cxf().serializeAmbientMeasurementToCxf(xyzOnly, text));
    ZVCT::MeasuredColorValue fromXyz;
    luminance = -1;
    ASSERT_TRUE(cxf().deSerializeAmbientMeasurementFromCxf(text, fromXyz, luminance));
    EXPECT_TRUE(fromXyz.colorValue(kZVColorSpaceYxy, value));
    EXPECT_EQ(luminance, -1);

    ZVCT::MeasuredColorValue unusable;
    unusable.addColorValue(new ZVCT::RgbColorValue(QVector<double> { 1, 2, 3 }));
    // Filled with other text so that the empty string afterwards shows that a failed write clears
    // the output. An RGB value is neither a spectrum nor convertible here, so there is nothing to
    // write.
    text = QStringLiteral("left over");
    EXPECT_FALSE(cxf().serializeAmbientMeasurementToCxf(unusable, text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(
        logged(QStringLiteral("-> Unknown ambient measurement type from : serializeAmbientMeasurementToCxf()")));

    // The lighting model writes its ambient files through the installed writer.
    const QString file = path(QStringLiteral("ambient.cxf"));
    ASSERT_TRUE(saveMeasuredColorAsText(reading, file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ZVCT::MeasuredColorValue fromFile;
    EXPECT_TRUE(cxf().deSerializeAmbientMeasurementFromCxf(QString::fromUtf8(written.readAll()), fromFile, luminance));
}

// The list at index 0 has 12 measured patches, the one at index 1 has 5 targets and no
// measurement. Only the groups of the first list may appear in the text; the second one is left
// out altogether, its targets included.
TEST_F(CxfRecordsTest, DisplayDataPassesOnlyWhatWasMeasured)
{
    DisplayMeasurementInfo info;
    QList<ZVCT::Patch> first, second;
    for (int i = 0; i < 12; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::RgbColorValue(QVector<double> { double(i * 20), 0, 0 }));
        patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(10 + i, 11 + i, 12 + i));
        first.append(patch);
    }
    for (int i = 0; i < 5; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::RgbColorValue(QVector<double> { 0, double(i * 20), 0 }));
        second.append(patch);
    }
    info.setMeasurements(0, first);
    info.setMeasurements(1, second);
    const QString text = cxf().serializeDisplayDataToCxf(info, 3);
    ASSERT_FALSE(text.isEmpty());
    QStringList groups = groupsOf(text);
    EXPECT_EQ(QSet<QString>(groups.begin(), groups.end()),
        (QSet<QString> {
            QStringLiteral(ZV_CXF3_DISPLAY_FIRST_TARGET), QStringLiteral(ZV_CXF3_DISPLAY_FIRST_MEASUREMENT) }));

    // An unmeasured first list goes as its targets only.
    info.setMeasurements(0, second);
    // Now both indexes hold the unmeasured list. The first still gives its target group, while the
    // second again gives nothing, so the two are not treated alike.
    const QString targetsOnly = cxf().serializeDisplayDataToCxf(info, 3);
    EXPECT_EQ(groupsOf(targetsOnly), QStringList { QStringLiteral(ZV_CXF3_DISPLAY_FIRST_TARGET) });

    // The failure is logged to the display log, which is why the check below names
    // DisplayLogger.txt.
    KLTestFailNextCall("ZVDisplayDataMarshalToCxf3", KL_BAD_PARAMETER);
    EXPECT_TRUE(cxf().serializeDisplayDataToCxf(info, 3).isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("  CxF error: Injected failure"), "DisplayLogger.txt"));
}

// The control wedge is required and has to be measured, whereas the reference patches are
// optional. The sizes 12 and 48 differ so that the two lists cannot be mixed up unnoticed.
TEST_F(CxfRecordsTest, PrinterQARoundTrip)
{
    PrinterQAInfo qa;
    qa.controlWedgePatches = cmykPatches(12, { eIlluminationM2 });
    qa.referencePatches = cmykPatches(48, { eIlluminationM2 });
    const QMap<QString, QString> attributes { { QStringLiteral("ReferenceFileName"), QStringLiteral("ref.mxf") } };
    const QString text = cxf().serializePrinterQAWorkflowToCxf(qa, attributes);
    ASSERT_FALSE(text.isEmpty());
    PrinterQAInfo back;
    QMap<QString, QString> out;
    ASSERT_TRUE(cxf().deSerializePrinterQAWorkflowFromCxf(text, back, out));
    ASSERT_EQ(back.controlWedgePatches.size(), 12);
    ASSERT_EQ(back.referencePatches.size(), 48);
    EXPECT_EQ(coordinatesOf(back.referencePatches[47], eIlluminationM2),
        coordinatesOf(qa.referencePatches[47], eIlluminationM2));
    EXPECT_EQ(targetOf(back.controlWedgePatches[3]), targetOf(qa.controlWedgePatches[3]));
    // The maps have to be equal, so the reader may not pass on entries of its own beside the one
    // that was written.
    EXPECT_EQ(out, attributes);
    // The source object never had its file name set. The name comes from the attribute
    // ReferenceFileName, so leaving that attribute out when writing would lose it.
    EXPECT_EQ(back.referenceFileName, QStringLiteral("ref.mxf"));
    EXPECT_TRUE(logged(QStringLiteral("Finished CxfWrapper::deSerializePrinterQAWorkflowFromCxf(QString cxfStr, "
                                      "PrinterQAInfo& printerQAInfo, QMap<QString, QString>& customAttributes)")));

    // Without a reference group the reference list is kept.
    PrinterQAInfo wedgeOnly;
    wedgeOnly.controlWedgePatches = cmykPatches(2, { eIlluminationM2 });
    const QString wedgeText = cxf().serializePrinterQAWorkflowToCxf(wedgeOnly, {});
    EXPECT_TRUE(logged(QStringLiteral("No reference chart patches.")));
    // Reads into the same object as before. The wedge list is replaced and shrinks from 12 to 2,
    // while the 48 reference patches of the earlier text remain, so a caller who wants no old
    // reference has to start with a fresh object.
    ASSERT_TRUE(cxf().deSerializePrinterQAWorkflowFromCxf(wedgeText, back, out));
    EXPECT_EQ(back.controlWedgePatches.size(), 2);
    EXPECT_EQ(back.referencePatches.size(), 48);

    PrinterQAInfo unmeasured;
    // Targets alone are not enough for the wedge: without M2 measurements no text is made.
    unmeasured.controlWedgePatches = cmykPatches(2, {});
    EXPECT_TRUE(cxf().serializePrinterQAWorkflowToCxf(unmeasured, {}).isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("Error getting control wedge measurements.")));
}

TEST_F(CxfRecordsTest, ReadersRefuseMeasurementsOfAnotherCount)
{
    // A document whose measurements are fewer than its targets must not hand both out.
    KLStatus st = KL_FAILURE;
    ZVStreamHandle writer = ZVCxf3OpenStream(&st);
    QList<ZVCT::Patch> patches = cmykPatches(4, { eIlluminationM2 });
    ASSERT_TRUE(cxf().writeMeasurementsToCxf(writer, patches, nullptr, nullptr));
    QList<ZVCT::Patch> fewer = cmykPatches(2, { eIlluminationM2 });
    QVector<ZVColorRef> extra;
    // Collects the M2 colours of two more patches as engine handles, to be added under the group's
    // name below. The group then holds more colours than the four patches gave it, and its number
    // no longer fits the targets.
    ASSERT_TRUE(CxfWrapper::measuredColors(fewer, eIlluminationM2, extra));
    // A second set of measurements under the same name doubles that group only.
    ZVCxf3AddColors(writer, CxfWrapper::measurementGroup(), extra.constData(), extra.size(), nullptr, nullptr, &st);
    // Printer parameters belong to the data this reader looks for. With them in the document, the
    // difference in numbers is what the read fails on.
    ZVProfilePrinterParamsRef params = ZVProfilePrinterParamsCreate(&st);
    ZVCxf3AddProfileParams(writer, ZVProfileParamsFromPrinter(params), &st);
    ZVProfilePrinterParamsRelease(params);
    const char* text = nullptr;
    const char* unused = nullptr;
    ASSERT_TRUE(ZVCxf3WriteStream(writer, &text, &unused, &st));
    // Made while the writer is still open, because text is a pointer that the stream handed out.
    ZVUniStringRef document = ZVUniStringCreate(text);
    ZVCxf3CloseStream(writer, &st);

    ZVStreamHandle reader = ZVCxf3OpenStream(&st);
    ZVColorRef *m = nullptr, *t = nullptr;
    unsigned long count = 0;
    ZVProfilePrinterParamsRef got = nullptr;
    ZVUniStringRef error = nullptr;
    EXPECT_FALSE(ZVDataUnmarshalFromCxf3(reader, document, &m, &t, &count, &got, &error, nullptr, &st));
    EXPECT_EQ(st, KL_WRONG_NUM_COMP);
    EXPECT_STREQ(ZVUniStringToUtf8(error), "The measurements and the targets differ in number");
    // A refused document must not hand out the parameters either, so the error text is the only
    // result left to release.
    EXPECT_FALSE(got);
    ZVUniStringRelease(error);
    ZVCxf3CloseStream(reader, &st);
    ZVUniStringRelease(document);
}

// Runs a tool; false when it fails to start or exits non-zero.
bool runTool(const QString& program, const QStringList& arguments, QString& output)
{
    QProcess process;
    // Merging the error output into the normal one lets a failed assertion print what the tool
    // complained about.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits at most 60 seconds. The call also returns false when the program could not be started,
    // so both cases end here and output keeps what it had.
    if (!process.waitForFinished(60000))
        return false;
    output = QString::fromLocal8Bit(process.readAll());
    // Both parts are needed, as the exit code means something only after a normal exit.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The fields and rows of a CGATS file's data.
QMap<QString, QStringList> cgatsColumns(const QString& file, QString& originator)
{
    // A small state machine over the lines: names collected between the format markers become the
    // fields, and values between the data markers are sorted under them by position. With the
    // format SAMPLE_ID CMYK_C, the row 1 5 puts 5 into the column CMYK_C. A file that cannot be
    // opened gives an empty map, so a lookup in it finds an empty column.
    QFile f(file);
    QMap<QString, QStringList> columns;
    if (!f.open(QIODevice::ReadOnly))
        return columns;
    QStringList fields;
    enum { Header, Format, Data } part = Header;
    for (const QString& raw : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // The keyword has ten letters, so mid(10) is what follows it; trimming and dropping the
        // quotes leaves the bare name.
        if (line.startsWith(QLatin1String("ORIGINATOR")))
            originator = line.mid(10).trimmed().remove(QLatin1Char('"'));
        else if (line == QLatin1String("BEGIN_DATA_FORMAT"))
            part = Format;
        else if (line == QLatin1String("END_DATA_FORMAT"))
            part = Header;
        else if (line == QLatin1String("BEGIN_DATA"))
            part = Data;
        else if (line == QLatin1String("END_DATA"))
            part = Header;
        else if (part == Format)
            fields << line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        else if (part == Data) {
            // Runs of blanks count as one separator, so padded columns do not produce empty values
            // that would shift the rest.
            const QStringList values = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Bounded by both lists, since a row may be longer or shorter than the list of fields.
            for (int i = 0; i < values.size() && i < fields.size(); ++i)
                columns[fields[i]] << values[i];
        }
    }
    return columns;
}

// Reading a text back with the code that wrote it cannot show that others understand it, so two
// separate tools judge the documents here. Where one of them is missing the test is skipped and
// does not fail.
TEST_F(CxfRecordsTest, OutsideReadersTakeTheDocuments)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    const QString cxf2ti3 = QStandardPaths::findExecutable(QStringLiteral("cxf2ti3"));
    if (xmllint.isEmpty() || cxf2ti3.isEmpty())
        GTEST_SKIP() << "xmllint or cxf2ti3 is not installed";
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setCorePatches(cmykPatches(8, { eIlluminationM2 }));
    const QString measured = path(QStringLiteral("measured.cxf"));
    PrinterQAInfo qa;
    qa.controlWedgePatches = cmykPatches(3, { eIlluminationM2 });
    qa.referencePatches = cmykPatches(4, { eIlluminationM2 });
    const QString qaFile = path(QStringLiteral("qa.cxf"));
    TestChartInfo obcChart;
    obcChart.setColorSpace(1);
    obcChart.setCorePatches(cmykPatches(6, { eIlluminationM0, eIlluminationM2 }));
    const QString obcFile = path(QStringLiteral("obc.cxf"));
    const QString obcText
        = cxf().serializeOBCDataToCxf(obcChart, nullptr, cmykPatches(2, { eIlluminationM0, eIlluminationM2 }), {});
    ASSERT_FALSE(obcText.isEmpty());
    for (const auto& doc :
        { std::make_pair(measured, cxf().serializeTestChartInfoToCxf(chart, 3)),
            std::make_pair(qaFile, cxf().serializePrinterQAWorkflowToCxf(qa, {})), std::make_pair(obcFile, obcText) }) {
        QFile out(doc.first);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(doc.second.toUtf8());
        // Closed explicitly because another process opens the file next; data still in the buffer
        // would make the document look cut off.
        out.close();
        QString lint;
        // With --noout xmllint prints errors only, and its exit code tells whether the document is
        // well-formed.
        EXPECT_TRUE(runTool(xmllint, { QStringLiteral("--noout"), doc.first }, lint)) << lint.toStdString();
    }
    QString log;
    // The second argument is a base name, to which the tool adds .ti3; the file read back below is
    // obc.ti3.
    ASSERT_TRUE(runTool(cxf2ti3, { obcFile, path(QStringLiteral("obc")) }, log)) << log.toStdString();
    QString obcOriginator;
    EXPECT_FALSE(
        cgatsColumns(path(QStringLiteral("obc.ti3")), obcOriginator).value(QStringLiteral("CMYK_C")).isEmpty());
    ASSERT_TRUE(runTool(cxf2ti3, { measured, path(QStringLiteral("measured")) }, log)) << log.toStdString();
    QString originator;
    const QMap<QString, QStringList> data = cgatsColumns(path(QStringLiteral("measured.ti3")), originator);
    EXPECT_EQ(originator, QStringLiteral("Zevrin - Kaleon"));
    ASSERT_EQ(data.value(QStringLiteral("CMYK_C")).size(), 8);
    for (int i = 0; i < 8; ++i) {
        const QList<double> target = targetOf(chart.patches()[i]);
        const QList<double> samples = coordinatesOf(chart.patches()[i], eIlluminationM2);
        EXPECT_NEAR(data[QStringLiteral("CMYK_C")][i].toDouble(), target[0], 1e-4);
        EXPECT_NEAR(data[QStringLiteral("CMYK_K")][i].toDouble(), target[3], 1e-4);
        // Sample 12 belongs to 500 nm, which fits 36 samples that begin at 380 nm and go up by 10
        // nm: 380 + 12 * 10 = 500. The converted file gives reflectance in percent, hence the
        // factor 100, so a sample of 0.42 has to appear as 42.
        EXPECT_NEAR(data[QStringLiteral("SPEC_500")][i].toDouble(), 100 * samples[12], 1e-4);
    }
}

// The rows arm one engine call at a time and run an operation that depends on it. An operation has
// to report the failure without an exception and without losing a handle, wherever on its path the
// engine gives up.
TEST_F(CxfRecordsTest, EngineFailuresEndEachOperationCleanly)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setCorePatches(cmykPatches(4, { eIlluminationM2 }));
    OBCInfo obc;
    ProfileSettingsInfo settings;
    settings.setColorSpace(1);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    // The input texts are made before anything is armed, and checked below for not being empty,
    // since a reader given an empty text would fail for the wrong reason.
    const QString workflow = cxf().serializePrinterWorkflowToCxf(chart, obc, settings, lighting, {});
    const QString measured = cxf().serializeTestChartInfoToCxf(chart, 3);
    PrinterQAInfo qa;
    qa.controlWedgePatches = cmykPatches(2, { eIlluminationM2 });
    const QString qaText = cxf().serializePrinterQAWorkflowToCxf(qa, {});
    ZVCT::MeasuredColorValue reading;
    reading.addColorValue(new ZVCT::YxyColorValue(100, 0.31, 0.33));
    QString ambient;
    ASSERT_TRUE(cxf().serializeAmbientMeasurementToCxf(reading, ambient));
    ASSERT_FALSE(workflow.isEmpty() || measured.isEmpty() || qaText.isEmpty());

    struct Case {
        const char* call;
        std::function<bool()> fails;
    };
    // A call such as ZVCxf3OpenStream is listed twice because two writers use it and clean up on
    // their own. Armed before a writer starts, it hits the first use in that writer only.
    const Case cases[] = {
        { "ZVCxf3OpenStream", [&] { return cxf().serializeTestChartInfoToCxf(chart, 3).isEmpty(); } },
        { "ZVCxf3AddMeasurementDataWithCustomAttributes",
            [&] { return cxf().serializeTestChartInfoToCxf(chart, 3).isEmpty(); } },
        { "ZVCxf3SetCalibrationStandard", [&] { return cxf().serializeTestChartInfoToCxf(chart, 3).isEmpty(); } },
        { "ZVCxf3WriteStream", [&] { return cxf().serializeTestChartInfoToCxf(chart, 3).isEmpty(); } },
        { "ZVCxf3ReadStream",
            [&] {
                TestChartInfo fresh;
                return !cxf().deSerializePatchSetFromCxf(measured, fresh, 6, 6);
            } },
        { "ZVPatchDataWithCustomAttributesFromCxf3Stream",
            [&] {
                TestChartInfo fresh;
                return !cxf().deSerializePatchSetFromCxf(measured, fresh, 6, 6);
            } },
        { "ZVCxf3AddData",
            [&] { return cxf().serializePrinterWorkflowToCxf(chart, obc, settings, lighting, {}).isEmpty(); } },
        { "ZVCxf3OpenStream",
            [&] { return cxf().serializePrinterWorkflowToCxf(chart, obc, settings, lighting, {}).isEmpty(); } },
        { "ZVDataUnmarshalFromCxf3",
            [&] {
                // New objects in every reader row, so that what a failed read left in them cannot
                // reach the next row.
                TestChartInfo c;
                OBCInfo o;
                ProfileSettingsInfo s;
                LightingInfo l;
                QMap<QString, QString> a;
                return !cxf().deserializePrinterWorkflowFromCxf(workflow, c, o, s, l, 6, a);
            } },
        { "ZVCxf3GetCalibrationStandard",
            [&] {
                TestChartInfo c;
                OBCInfo o;
                ProfileSettingsInfo s;
                LightingInfo l;
                QMap<QString, QString> a;
                return !cxf().deserializePrinterWorkflowFromCxf(workflow, c, o, s, l, 6, a);
            } },
        { "ZVMarshalProfileParamsToCxf3",
            [&] {
                KLStatus st = KL_FAILURE;
                // Created and released inside the lambda, because the handle count is compared
                // around the whole call.
                ZVProfilePrinterParamsRef p = ZVProfilePrinterParamsCreate(&st);
                const bool empty = cxf().marshalProfileParams(ZVProfileParamsFromPrinter(p)).isEmpty();
                ZVProfilePrinterParamsRelease(p);
                return empty;
            } },
        { "ZVUnmarshalProfileParamsFromCxf3", [&] { return !cxf().unmarshalProfileParams(workflow); } },
        { "ZVProfileDisplayParamsCreate",
            [&] {
                QString text;
                // The row's engine call belongs to display parameters, yet it makes the ambient
                // writer fail: that writer creates such parameters for its document. The text has
                // to be empty besides the false result.
                return !cxf().serializeAmbientMeasurementToCxf(reading, text) && text.isEmpty();
            } },
        { "ZVAmbientDataMarshalToCxf3",
            [&] {
                QString text;
                return !cxf().serializeAmbientMeasurementToCxf(reading, text) && text.isEmpty();
            } },
        { "ZVAmbientDataUnmarshalFromCxf3",
            [&] {
                ZVCT::MeasuredColorValue r;
                double luminance = 0;
                return !cxf().deSerializeAmbientMeasurementFromCxf(ambient, r, luminance);
            } },
        { "ZVNameValueMapCreate", [&] { return cxf().serializePrinterQAWorkflowToCxf(qa, {}).isEmpty(); } },
        { "ZVPrinterQAWorkflowMarshalToCxf3", [&] { return cxf().serializePrinterQAWorkflowToCxf(qa, {}).isEmpty(); } },
        { "ZVPrinterQAWorkflowUnMarshalFromCxf3",
            [&] {
                PrinterQAInfo back;
                QMap<QString, QString> out;
                // The wedge list has to stay empty, so a failed read shows no half-filled result.
                return !cxf().deSerializePrinterQAWorkflowFromCxf(qaText, back, out)
                    && back.controlWedgePatches.isEmpty();
            } },
    };
    for (const Case& c : cases) {
        const long handles = KLTestLiveHandleCount();
        KLTestFailNextCall(c.call, KL_BAD_PARAMETER);
        bool failed = false;
        // Keeps an exception from ending the test before the failures are cleared; failed then
        // stays false, and the next line reports the row too.
        EXPECT_NO_THROW(failed = c.fails()) << c.call;
        EXPECT_TRUE(failed) << c.call;
        KLTestClearFailures();
        EXPECT_EQ(KLTestLiveHandleCount(), handles) << c.call;
    }
}

// Works on engine parameters without any text in between. The first part fixes the defaults as the
// reader sees them; later parts change one value, or take one away, and check how the reader deals
// with it.
TEST_F(CxfRecordsTest, ProfileSettingsReadBackFromParameters)
{
    KaleonSDKWrapper* engine = KaleonSDKWrapper::instance();
    ProfileSettingsInfo defaults;
    defaults.setDefaults(true);
    defaults.setColorSpace(1);
    ZVProfilePrinterParamsRef params = engine->createPrinterProfileParams(defaults);
    ASSERT_TRUE(params);
    ProfileSettingsInfo read;
    ASSERT_TRUE(engine->populatePrinterProfileSettingsWithProfileParams(params, &read, true));
    EXPECT_EQ(read.colorSpace(), 1);
    // 400 is four inks at 100 percent, the highest total for CMYK.
    EXPECT_EQ(read.inkLimit(), 400);
    EXPECT_EQ(read.blackCurveType(), 4);
    EXPECT_EQ(read.saturation(), 50);
    EXPECT_EQ(read.chromaticAdaptation(), 0);

    struct Change {
        const char* what;
        // apply alters fresh default parameters through the engine, and check looks at the
        // settings read back from them.
        std::function<void(ZVProfilePrinterParamsRef)> apply;
        std::function<void(const ProfileSettingsInfo&)> check;
    };
    KLStatus st = KL_FAILURE;
    const Change changes[] = {
        { "RGB ink limit 320 is stored as 300",
            [&](ZVProfilePrinterParamsRef p) {
                // The colour space is changed first, as the limit is made for RGB too. Three
                // channels at 100 give 300, so the 320 asked for is brought down to that.
                ZVProfilePrinterParamsSetColorSpace(p, kZVColorSpaceRGB, &st);
                ZVInkLimitRef limit = ZVInkLimitCreate(kZVColorSpaceRGB, 320, &st);
                ZVProfilePrinterParamsSetInkLimit(p, limit, &st);
                ZVInkLimitRelease(limit);
            },
            [](const ProfileSettingsInfo& s) { EXPECT_EQ(s.inkLimit(), 300); } },
        { "table size 5 reads as -1",
            [&](ZVProfilePrinterParamsRef p) {
                // 5 is not a table size the settings know, and the reader shows that as -1 without
                // failing. An adaptation of 5, in the next entry, is read as 1 instead.
                ZVProfilePrinterParamsSetTableSizeAToBWithEnum(p, 5, kZVColorSpaceCMYK, &st);
            },
            [](const ProfileSettingsInfo& s) { EXPECT_EQ(s.aToBTableSize(), -1); } },
        { "adaptation 5 reads as 1",
            [&](ZVProfilePrinterParamsRef p) { ZVProfilePrinterParamsSetChromaticAdaptation(p, 5, &st); },
            [](const ProfileSettingsInfo& s) { EXPECT_EQ(s.chromaticAdaptation(), 1); } },
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Made anew from the defaults for each change, so that an earlier change cannot show in a
        // later check.
        ZVProfilePrinterParamsRef changed = engine->createPrinterProfileParams(defaults);
        c.apply(changed);
        ProfileSettingsInfo settings;
        ASSERT_TRUE(engine->populatePrinterProfileSettingsWithProfileParams(changed, &settings, true));
        c.check(settings);
        ZVProfilePrinterParamsRelease(changed);
    }

    // An unset colour space fails the read and leaves the settings as they were.
    ZVProfilePrinterParamsSetColorSpace(params, kZVColorSpaceUnset, &st);
    ProfileSettingsInfo untouched;
    untouched.setColorSpace(0);
    // 77 is a marker: the read fails at the colour space, and the marker shows that nothing was
    // copied into the settings before that.
    untouched.setSaturation(77);
    EXPECT_FALSE(engine->populatePrinterProfileSettingsWithProfileParams(params, &untouched, true));
    EXPECT_EQ(untouched.saturation(), 77);
    EXPECT_TRUE(logged(QStringLiteral("-> Error calling ZVProfilePrinterParamsGetColorSpace()")));
    ZVProfilePrinterParamsRelease(params);

    // The viewing illuminant: daylight read back, a type the table refuses, and none at all.
    LightingInfo daylight;
    daylight.viewIlluminant = ViewingIlluminant(6500.0);
    ZVProfilePrinterParamsRef lit = engine->createPrinterProfileParams(daylight);
    ASSERT_TRUE(lit);
    LightingInfo back;
    ASSERT_TRUE(engine->readViewIlluminant(lit, back));
    EXPECT_EQ(back.viewIlluminant.type(), 1);
    EXPECT_DOUBLE_EQ(back.viewIlluminant.colorTemperature(), 6500.0);
    ZVProfilePrinterParamsRelease(lit);
    LightingInfo tungsten;
    tungsten.viewIlluminant = ViewingIlluminant(ZVIlluminantType(6));
    lit = engine->createPrinterProfileParams(tungsten);
    // Two outcomes are accepted for type 6: either no parameters are made at all, or they are made
    // and the reader refuses them with a line in the log.
    if (lit) {
        LightingInfo refused;
        EXPECT_FALSE(engine->readViewIlluminant(lit, refused));
        EXPECT_TRUE(logged(QStringLiteral("-> Unsupported illuminant type - 6")));
        ZVProfilePrinterParamsRelease(lit);
    }
    ZVProfilePrinterParamsRef bare = ZVProfilePrinterParamsCreate(&st);
    // Given D50 beforehand, because parameters without an illuminant count as a successful read
    // that leaves the caller's value in place.
    LightingInfo kept;
    kept.setStandardIlluminant(kZVIlluminantD50);
    EXPECT_TRUE(engine->readViewIlluminant(bare, kept));
    EXPECT_EQ(kept.viewIlluminant.standardIlluminant(), kZVIlluminantD50);
    ZVProfilePrinterParamsRelease(bare);

    // The curve type is recognised from the points. Four points through 11 and 56 give type 1, a
    // straight line from 0 to 100 gives type 4, and three points starting at 0.5 give type 3.
    const double four[] = { 0, 11, 56, 100 };
    const double two[] = { 0, 100 };
    const double fractions[] = { 0.5, 1, 1 };
    EXPECT_EQ(KaleonSDKWrapper::inkGenerationTypeFromCurve(four, four, 4), 1);
    EXPECT_EQ(KaleonSDKWrapper::inkGenerationTypeFromCurve(two, two, 2), 4);
    EXPECT_EQ(KaleonSDKWrapper::inkGenerationTypeFromCurve(fractions, fractions, 3), 3);
    // The arrays hold four values but the count says 5, so the answer -1 has to be settled by the
    // count, without reading a fifth value.
    EXPECT_EQ(KaleonSDKWrapper::inkGenerationTypeFromCurve(four, four, 5), -1);
}

// Colour space 5 uses eight channels: the four of CMYK and the four extra inks set up here. The
// patches also carry a place on the page, which has to come back with the targets.
TEST_F(CxfRecordsTest, ExtraInkChartRoundTrip)
{
    TestChartInfo chart;
    chart.setColorSpace(5);
    const char* names[] = { "Orange", "Green", "Violet", "Red" };
    for (int ink = 1; ink <= 4; ++ink)
        chart.setPlusNColor(ink, PlusNColor(ink, QString::fromLatin1(names[ink - 1]), 60, 10.0 * ink, -5));
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < 24; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::EightColorValue(
            QVector<double> { double(i), 10, 20, 30, double(i % 5), 50, 60, double(100 - i) }));
        // Places the 24 patches on two pages of three rows by four columns, counted from 1. Patch
        // 13 lands on page 2, row 1, column 2, and patch 23 on page 2, row 3, column 4, the last
        // place.
        patch.location().page = 1 + i / 12;
        patch.location().row = 1 + (i % 12) / 4;
        patch.location().column = 1 + i % 4;
        patches.append(patch);
    }
    chart.setCorePatches(patches);
    // Kinds 1 and 2 are read with different last arguments, 6 and 7, but both have to return the
    // same targets, places and colour space.
    for (int kind : { 1, 2 }) {
        const QString text = cxf().serializeTestChartInfoToCxf(chart, kind);
        ASSERT_FALSE(text.isEmpty()) << kind;
        TestChartInfo fresh;
        ASSERT_TRUE(cxf().deSerializePatchSetFromCxf(text, fresh, 5, kind == 1 ? 6 : 7)) << kind;
        ASSERT_EQ(fresh.patchCount(), 24);
        for (int i : { 0, 13, 23 }) {
            EXPECT_EQ(targetOf(fresh.patches()[i]), targetOf(chart.patches()[i])) << i;
            EXPECT_EQ(fresh.patches()[i].location().page, chart.patches()[i].location().page) << i;
            EXPECT_EQ(fresh.patches()[i].location().row, chart.patches()[i].location().row) << i;
            EXPECT_EQ(fresh.patches()[i].location().column, chart.patches()[i].location().column) << i;
        }
        EXPECT_EQ(fresh.colorSpace(), 5) << kind;
    }
}

} // namespace

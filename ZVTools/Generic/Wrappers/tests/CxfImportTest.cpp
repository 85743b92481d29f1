// Imported CxF3 data: the calibration decision with the declare-and-convert dialog scripted, the
// conversion of engine colours to ZVGA, optical-brightener measurements written and read back,
// and colour libraries turned into patches with device values, checked against LittleCMS.
#include <QComboBox>
#include <QFile>
#include <QTimer>

#include <functional>

#include "CmykColorValue.h"
#include "ComboPickerDialog.h"
#include "CxfWrapper.h"
#include "ImportDeclareAndConvertDialog.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3Records.h"
#include "KaleonUtilities.h"
#include "LabColorValue.h"
#include "LightingInfo.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "ProfileSettingsInfo.h"
#include "ProfilesDirectory.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "WrappersTestSupport.h"
#include "ZevrinStandard/ZVCalTransform.h"

namespace {

// Samples come from a formula instead of a table, so a test can build the same spectrum again when
// it needs an expected value. The remainder keeps them between 0.05 and 0.94. For patch 5 and mode
// 0 the first sample is 0.05 + 0.01 * 35 = 0.40, sample 18 reaches 89 and gives 0.94, and sample
// 19 wraps from 92 to 2 and gives 0.07. As 7 and 90 share no factor, patches 0 to 89 differ from
// each other within one mode.
QVector<double> spectrum(int patch, int mode)
{
    QVector<double> values(36);
    for (int k = 0; k < 36; ++k)
        values[k] = 0.05 + 0.01 * ((patch * 7 + k * 3 + mode * 11) % 90);
    return values;
}

// With measured set, a patch gets one spectrum under M0 and another under M2, both tagged with
// standard, because the optical-brightener text and the UV and VIS groups are written from that
// pair. Without it a patch has its target only, which is the shape the text reader expects to fill
// in.
QList<ZVCT::Patch> cmykPatches(int count, bool measured, eDeviceCalibrationStandard standard)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < count; ++i) {
        ZVCT::Patch patch;
        // The remainder holds cyan at 0 to 100: patch 100 gets 100 and patch 101 starts again at
        // 0.
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { double(i % 101), 20, 30, 0 }));
        if (measured)
            for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 })
                patch.addMeasuredColor(mode, new ZVCT::SpectralColorValue(spectrum(i, int(mode)), standard));
        patches.append(patch);
    }
    return patches;
}

// Gives the samples of the first colour value measured under mode, or an empty vector when the
// patch has no such measurement. The conditions run left to right, so a pointer is looked at only
// after the call that fills it has succeeded. Because a missing measurement is an empty vector and
// not an error, the tests that index the converted samples assert a size of 36 first.
QVector<double> measuredOf(const ZVCT::Patch& patch, eIlluminationMode mode)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(mode, measured) || !measured || !measured->colorValueByIndex(0, value) || !value)
        return {};
    return value->coordinates();
}

// The dialog as a script: records what it was asked and answers with the given choices.
struct ScriptedDialog {
    bool accept = true;
    // -99 is none of the standards used here. It means that the script leaves the value it was
    // passed alone, so a test sees what the wrapper itself put there.
    int declared = -99;
    int converted = -99;
    int calls = 0;
    // Holds the latest request only, so a test that asks several times has to look at it before
    // the next question.
    CxfWrapper::CalibrationDialogRequest asked;
    // The returned function keeps a pointer to this object, so the object must be alive whenever a
    // question is put through the installed step. The choices are written before accept is
    // returned, even for a rejection. Whoever asked has to drop them when the answer is false, and
    // CalibrationDecisionAsksTheDialog relies on this to test exactly that.
    CxfWrapper::CalibrationDialogStep step()
    {
        return [this](const CxfWrapper::CalibrationDialogRequest& request, int& d, int& c) {
            ++calls;
            asked = request;
            if (declared != -99)
                d = declared;
            if (converted != -99)
                c = converted;
            return accept;
        };
    }
};

class CxfImportTest : public WrappersTest {
protected:
    // The group names stay alive for the whole run. Asking for them ahead of the base fixture
    // keeps them out of its handle count, where they would otherwise look like handles left over
    // by the first test that uses them.
    void SetUp() override
    {
        CxfWrapper::targetGroup();
        CxfWrapper::measurementGroup();
        CxfWrapper::uvMeasurementGroup();
        CxfWrapper::visMeasurementGroup();
        WrappersTest::SetUp();
    }
    void TearDown() override
    {
        // The step is static in the wrapper, while the scripted dialog it points to was a local of
        // the test body and is gone by now. Clearing it keeps the next test from calling into that
        // object.
        CxfWrapper::setCalibrationDialogStep(nullptr);
        WrappersTest::TearDown();
    }
    CxfWrapper& cxf() { return *CxfWrapper::getInstance(); }
    // Matches part anywhere in a line, so a test can leave out a path or an engine message that
    // surrounds the fixed words.
    bool logged(const QString& part) const
    {
        for (const QString& line : logLines())
            if (line.contains(part))
                return true;
        return false;
    }
};

// These are decisions the wrapper takes without a question. The script is installed all the same,
// so that an unexpected question shows up in dialog.calls and is not mistaken for the failure that
// comes from having no dialog.
TEST_F(CxfImportTest, CalibrationDecisionWithoutDialog)
{
    struct Case {
        const char* what;
        int target, source;
        bool spectral, anchor;
        int workflow;
        int wantTarget, wantSource;
    };
    // With an anchor, or without spectra, a known source becomes the target, so target 1 and
    // source 3 turn into 3 and 3. Workflows 10 and 12 set the target to 6 whatever the source is;
    // the third row does so even with source 0 and no spectra, a pair that opens the dialog in
    // workflow 6. The source keeps its value in all five rows.
    const Case cases[] = {
        { "anchor keeps a known standard", 1, 3, true, true, 7, 3, 3 },
        { "display work takes 6", 1, 2, true, false, 10, 6, 2 },
        { "projector QA takes 6", 1, 0, false, false, 12, 6, 0 },
        { "no spectra keeps the standard", 1, 3, false, false, 6, 3, 3 },
        { "printer QA anchor ZVDI", 1, 3, true, true, 13, 3, 3 },
    };
    ScriptedDialog dialog;
    CxfWrapper::setCalibrationDialogStep(dialog.step());
    for (const Case& c : cases) {
        // Both standards are passed by reference and may be changed, so the row's values are
        // copied first.
        int target = c.target, source = c.source;
        EXPECT_TRUE(cxf().askCalibrationStandard(target, source, c.spectral, c.anchor, c.workflow)) << c.what;
        EXPECT_EQ(target, c.wantTarget) << c.what;
        EXPECT_EQ(source, c.wantSource) << c.what;
    }
    EXPECT_EQ(dialog.calls, 0);
}

// One script serves the whole test, and its answers carry over from one question to the next until
// a line changes them. Moving or removing a block can therefore change what the later ones answer.
TEST_F(CxfImportTest, CalibrationDecisionAsksTheDialog)
{
    ScriptedDialog dialog;
    CxfWrapper::setCalibrationDialogStep(dialog.step());

    // Printer profiling, spectral KVDI: convert mode offering KVDI alone, ZVGA recommended.
    int target = 1, source = 2;
    // The script declares 2 and converts to 1, which are the values source and target had already.
    // The pair being unchanged afterwards shows that the two answers went to the right variables
    // and were not swapped.
    dialog.declared = 2;
    dialog.converted = 1;
    ASSERT_TRUE(cxf().askCalibrationStandard(target, source, true, false, 6));
    EXPECT_FALSE(dialog.asked.declareMode);
    EXPECT_EQ(dialog.asked.choices.values(), QStringList { QStringLiteral("KVDI - Korvath") });
    EXPECT_EQ(dialog.asked.recommended, 1);
    EXPECT_EQ(dialog.asked.listLabel, QStringLiteral("Measurement file"));
    EXPECT_TRUE(dialog.asked.message.endsWith(QStringLiteral("uses a different standard.")));
    EXPECT_EQ(source, 2);
    EXPECT_EQ(target, 1);

    // No known standard in spectral data: the declare hint and the full list.
    target = 1, source = 0;
    // The script still answers 2 and 1 here, but only the request is examined. With source 0 the
    // list grows from the single KVDI entry to six.
    ASSERT_TRUE(cxf().askCalibrationStandard(target, source, true, false, 6));
    EXPECT_TRUE(
        dialog.asked.message.endsWith(QStringLiteral("\n\nIf you know the calibration, you can declare it here.")));
    EXPECT_EQ(dialog.asked.choices.size(), 6);

    // Anchor without a standard, none wanted: two blanks where the name would be, no "Unknown".
    target = -1, source = 0;
    // Both answers go back to -99, so the dialog is accepted with whatever the wrapper had preset.
    dialog.declared = -99;
    dialog.converted = -99;
    ASSERT_TRUE(cxf().askCalibrationStandard(target, source, true, true, 7));
    // The name of the target standard is set into the middle of the sentence. With target -1 that
    // name is empty, and the blanks on either side of it meet.
    EXPECT_TRUE(dialog.asked.message.startsWith(
        QStringLiteral("Velquor recommends measurements that are calibrated to the  standard here. ")));
    // Standard 0 means that no calibration is known, so it must not be among the standards a user
    // can declare.
    EXPECT_FALSE(dialog.asked.choices.contains(0));
    EXPECT_EQ(dialog.asked.listLabel, QStringLiteral("Profile"));

    // Neither spectra nor a standard: declare mode; the declared standard becomes the target.
    target = 1, source = 0;
    // Only declared is set and converted is still -99, so the 4 in target can have come only from
    // the declared answer. In declare mode the choice is handed back through target, and source
    // keeps its 0.
    dialog.declared = 4;
    ASSERT_TRUE(cxf().askCalibrationStandard(target, source, false, false, 6));
    EXPECT_TRUE(dialog.asked.declareMode);
    EXPECT_EQ(target, 4);
    EXPECT_EQ(source, 0);

    // A rejection changes nothing.
    dialog.accept = false;
    // The script still writes 4 into the declared value before it returns false. The 1 and the 2
    // survive only because the wrapper drops the answers of a rejected dialog.
    target = 1, source = 2;
    EXPECT_FALSE(cxf().askCalibrationStandard(target, source, true, false, 6));
    EXPECT_EQ(target, 1);
    EXPECT_EQ(source, 2);

    // Without an installed dialog the decision fails with a line.
    CxfWrapper::setCalibrationDialogStep(nullptr);
    // The arguments are those of the first block, where the question was asked and answered, so
    // the false result comes from the missing step and not from the standards.
    EXPECT_FALSE(cxf().askCalibrationStandard(target, source, true, false, 6));
    EXPECT_TRUE(logged(QStringLiteral("no declare-and-convert dialog is installed")));
}

// The conversion works in place: the handle passed in carries the new samples afterwards. The
// expected ones come from ZVCalTransform on the same input, with 1 and 2 as the numbers of ZVGA
// and KVDI. The comparison has no tolerance, so the wrapper has to arrive at exactly the engine's
// own numbers.
TEST_F(CxfImportTest, ColoursConvertToZVGA)
{
    const QVector<double> samples = spectrum(5, 0);
    KLStatus st = KL_FAILURE;
    ZVColorRef colour = ZVColorCreate(samples.constData(), 36, kZVColorSpaceSpectral, nullptr, &st);
    ASSERT_TRUE(cxf().convertColorsToZVGA(&colour, 1, eCalibrationStandardKVDI));
    std::vector<double> expected(36), got(36);
    ASSERT_TRUE(ZVCalTransform(samples.constData(), 36, 1, 2, 0, expected.data()));
    ZVColorGetCoordinates(colour, got.data(), &st);
    EXPECT_EQ(got, expected);
    // Standard 4 cannot be converted to ZVGA, and the user is told so. The prompt is checked
    // before the next call because the check reads the last text only.
    EXPECT_FALSE(cxf().convertColorsToZVGA(&colour, 1, 4));
    ASSERT_FALSE(prompts.texts.isEmpty());
    EXPECT_EQ(prompts.texts.last(), QStringLiteral("Unsupported transformation from '4' to ZVGA."));
    // A count of zero is a failure too, even with a standard that can be converted.
    EXPECT_FALSE(cxf().convertColorsToZVGA(&colour, 0, eCalibrationStandardKVDI));
    ZVColorRelease(colour);
}

// No calibration dialog is installed in this test. ZVGA data has to be read back without a
// question, so a successful read also shows that none was needed.
TEST_F(CxfImportTest, OpticalBrightenerDataRoundTrip)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setCorePatches(cmykPatches(30, true, eCalibrationStandardZVGA));
    chart.setCalibrationStandard(eCalibrationStandardZVGA, 8);
    const QList<ZVCT::Patch> greys = cmykPatches(4, true, eCalibrationStandardZVGA);
    const QMap<QString, QString> attributes { { QStringLiteral("Gloss"), QStringLiteral("Matte") } };
    const QString text = cxf().serializeOBCDataToCxf(chart, nullptr, greys, attributes);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("Finished CxfWrapper::serializeOBCDataToCxf(")));

    QList<ZVCT::Patch> measured, grey;
    QMap<QString, QString> out;
    // Starts as unknown so that the ZVGA found after the read must have come from the text.
    eDeviceCalibrationStandard standard = eCalibrationStandardUnknown;
    ASSERT_TRUE(cxf().deSerializeOBCDataFromCxf(text, measured, grey, out, standard, false, 8));
    ASSERT_EQ(measured.size(), 30);
    ASSERT_EQ(grey.size(), 4);
    // The last chart patch and the last grey are compared, one under M0 and the other under M2, so
    // that a shifted list or swapped conditions would show. The samples have to survive the trip
    // through text without any loss.
    EXPECT_EQ(measuredOf(measured[29], eIlluminationM0), measuredOf(chart.patches()[29], eIlluminationM0));
    EXPECT_EQ(measuredOf(grey[3], eIlluminationM2), measuredOf(greys[3], eIlluminationM2));
    EXPECT_EQ(standard, eCalibrationStandardZVGA);
    EXPECT_EQ(out, attributes);
    EXPECT_TRUE(prompts.texts.isEmpty());

    // Lists that already hold patches fail at the M0 step.
    EXPECT_FALSE(cxf().deSerializeOBCDataFromCxf(text, measured, grey, out, standard, false, 8));
    EXPECT_TRUE(logged(QStringLiteral("CxfWrapper::deSerializeOBCDataFromCxf(): set m0 measurements failed.")));

    // A chart with no patches is refused although greys are passed in; the greys do not stand in
    // for the chart's own measurements.
    TestChartInfo empty;
    empty.setColorSpace(1);
    EXPECT_TRUE(cxf().serializeOBCDataToCxf(empty, nullptr, greys, {}).isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("No measured colors.")));
}

// The chart is marked KVDI so that the reader has to ask before it can convert. The script first
// refuses and then accepts, with the same text and the same output lists, so the only thing that
// differs between the two reads is the answer.
TEST_F(CxfImportTest, RejectedCalibrationPromptEndsTheImport)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setCorePatches(cmykPatches(3, true, eCalibrationStandardKVDI));
    chart.setCalibrationStandard(eCalibrationStandardKVDI, 8);
    const QString text
        = cxf().serializeOBCDataToCxf(chart, nullptr, cmykPatches(2, true, eCalibrationStandardKVDI), {});
    ASSERT_FALSE(text.isEmpty());
    ScriptedDialog dialog;
    dialog.accept = false;
    CxfWrapper::setCalibrationDialogStep(dialog.step());
    QList<ZVCT::Patch> measured, grey;
    QMap<QString, QString> out;
    eDeviceCalibrationStandard standard = eCalibrationStandardUnknown;
    EXPECT_FALSE(cxf().deSerializeOBCDataFromCxf(text, measured, grey, out, standard, false, 8));
    // One call shows that the import ended at its first question, the one about the group
    // UVMeasurement. The list has to be empty afterwards, also because the accepted read below
    // fills it, and this reader fails on a list that already holds patches.
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_TRUE(measured.isEmpty());
    EXPECT_TRUE(
        logged(QStringLiteral("Error getting calibration standard from group 'UVMeasurement' OBC measurement file. ")));
    ASSERT_FALSE(prompts.texts.isEmpty());
    EXPECT_EQ(prompts.texts.last(), QStringLiteral("User canceled command."));

    // Accepted: the spectra are declared KVDI and converted to ZVGA.
    dialog.accept = true;
    dialog.declared = 2;
    dialog.converted = 1;
    ASSERT_TRUE(cxf().deSerializeOBCDataFromCxf(text, measured, grey, out, standard, false, 8));
    // The standard reported is the one the spectra had in the text, KVDI, although the patches now
    // hold ZVGA values. The stream reader in MeasurementsFromAStream differs: it reports ZVGA
    // after the same conversion.
    EXPECT_EQ(standard, eCalibrationStandardKVDI);
    const QVector<double> original = measuredOf(chart.patches()[1], eIlluminationM2);
    std::vector<double> expected(36);
    ASSERT_TRUE(ZVCalTransform(original.constData(), 36, 1, 2, 0, expected.data()));
    const QVector<double> converted = measuredOf(measured[1], eIlluminationM2);
    ASSERT_EQ(converted.size(), 36);
    for (int k = 0; k < 36; ++k)
        EXPECT_NEAR(converted[k], expected[size_t(k)], 1e-9) << k;
}

// Five colours in two groups become five patches. The three in Library have a spectrum and a Lab
// value under the same name, which end up in one patch; the added CMYK value makes three target
// colours. The two in LabOnly have no spectrum and end with two.
TEST_F(CxfImportTest, ColourLibrariesGetDeviceValues)
{
    // A library of one group in spectral and Lab, and one in Lab only.
    KLStatus st = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    std::vector<ZVColorRef> spectral, labs, labOnly;
    const double labValues[5][3] = { { 50, 10, -20 }, { 70, -5, 30 }, { 30, 2, 2 }, { 60, 40, 10 }, { 85, 0, 5 } };
    for (int i = 0; i < 3; ++i) {
        const QVector<double> s = spectrum(i, 2);
        spectral.push_back(ZVColorCreate(s.constData(), 36, kZVColorSpaceSpectral, nullptr, &st));
        labs.push_back(ZVColorCreate(labValues[i], 3, kZVColorSpaceLab, nullptr, &st));
    }
    for (int i = 3; i < 5; ++i)
        labOnly.push_back(ZVColorCreate(labValues[i], 3, kZVColorSpaceLab, nullptr, &st));
    ZVUniStringRef library = ZVUniStringCreate("Library"), lab = ZVUniStringCreate("LabOnly");
    ASSERT_TRUE(ZVCxf3AddColors(stream, library, spectral.data(), 3, nullptr, nullptr, &st));
    ASSERT_TRUE(ZVCxf3AddColors(stream, library, labs.data(), 3, nullptr, nullptr, &st));
    ASSERT_TRUE(ZVCxf3AddColors(stream, lab, labOnly.data(), 2, nullptr, nullptr, &st));
    // text will be a bare pointer handed out by the stream, so it is written to disk before the
    // stream is closed.
    const char* text = nullptr;
    const char* unused = nullptr;
    ASSERT_TRUE(ZVCxf3WriteStream(stream, &text, &unused, &st));
    const QString file = path(QStringLiteral("library.cxf"));
    {
        // Leaving this block destroys the QFile, which flushes and closes it. Without that the
        // wrapper could open the path while part of the document is still in the buffer.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    ZVCxf3CloseStream(stream, &st);
    for (auto* list : { &spectral, &labs, &labOnly })
        for (ZVColorRef c : *list)
            ZVColorRelease(c);
    ZVUniStringRelease(library);
    ZVUniStringRelease(lab);

    const QString profile = generatedProfile("CMYK-Profile.icc");
    QList<ZVCT::Patch> patches;
    ASSERT_TRUE(cxf().colorsToDeviceFromCxfFile(profile, file, patches));
    ASSERT_EQ(patches.size(), 5);
    EXPECT_EQ(patches[0].targetColors().size(), 3);
    EXPECT_EQ(patches[4].targetColors().size(), 2);

    // Each device value is LittleCMS's own transform of the patch's Lab.
    cmsHPROFILE labProfile = cmsCreateLab4Profile(cmsD50_xyY());
    cmsHPROFILE cmyk = cmsOpenProfileFromFile(profile.toUtf8().constData(), "r");
    ASSERT_TRUE(cmyk);
    // The expected values use the absolute colorimetric intent; a relative intent would scale to
    // the paper white and give other ink amounts. In these double formats LittleCMS takes plain
    // Lab numbers and returns CMYK in percent, so the tolerance of 0.01 below is a hundredth of
    // one percent of ink.
    cmsHTRANSFORM transform
        = cmsCreateTransform(labProfile, TYPE_Lab_DBL, cmyk, TYPE_CMYK_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    ASSERT_TRUE(transform);
    for (const ZVCT::Patch& patch : patches) {
        ZVCT::ColorValue* labValue = nullptr;
        ZVCT::ColorValue* device = nullptr;
        ASSERT_TRUE(patch.targetColor(kZVColorSpaceLab, labValue));
        // Values are fetched by colour space and not by position, as patches from the two groups
        // hold different sets of target colours.
        ASSERT_TRUE(patch.targetColor(kZVColorSpaceCMYK, device));
        const QVector<double> l = labValue->coordinates();
        cmsCIELab in { l[0], l[1], l[2] };
        double outValues[4];
        cmsDoTransform(transform, &in, outValues, 1);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(device->coordinates()[k], outValues[k], 0.01) << k;
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(cmyk);
    cmsCloseProfile(labProfile);

    // A colour the model makes no device value of is left out with a line.
    KLStatus made = KL_FAILURE;
    const double xyz[3] = { 40, 42, 44 };
    ZVColorRef odd = ZVColorCreate(xyz, 3, kZVColorSpaceXYZ, nullptr, &made);
    QList<ZVCT::Patch> none;
    // The call returns true although it made no patch: skipping a colour does not turn the run
    // into a failure, so a caller has to look at the list to know what it got.
    EXPECT_TRUE(cxf().colorsToDeviceFromZVColorRef({ odd }, profile, none));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("CxfWrapper::colorsToDeviceFromZVColorRef(): Unsupported colorspace 0; color 0 "
                                      "ignored.")));
    ZVColorRelease(odd);

    QList<ZVCT::Patch> missing;
    EXPECT_FALSE(cxf().colorsToDeviceFromCxfFile(profile, path(QStringLiteral("absent.cxf")), missing));
    EXPECT_TRUE(logged(QStringLiteral("-> CxF3 file not found: '")));

    // Text after a NUL never reaches the engine.
    QFile withNul(file);
    ASSERT_TRUE(withNul.open(QIODevice::Append));
    // The length 8 is spelled out because a byte array made from the bare literal would end at the
    // NUL and be empty. The bytes after the NUL are not well-formed XML, so a stream that opens
    // shows that the text was cut before them.
    withNul.write(QByteArray("\0<broken", 8));
    withNul.close();
    ZVStreamHandle opened = cxf().openCxfStream(file);
    EXPECT_TRUE(opened);
    QVector<ZVColorRef> measuredColours;
    // The file has only the groups Library and LabOnly. Asking it for measurements succeeds with
    // no colours; the absence of the group is not an error here.
    EXPECT_TRUE(cxf().readMeasurementColors(opened, measuredColours));
    EXPECT_TRUE(measuredColours.isEmpty());
    CxfWrapper::closeCxfStream(opened);
}

// A stream holding the groups given, each of count colours (spectral, or CMYK for "Target").
ZVStreamHandle streamWith(const QList<QPair<const char*, int>>& groups)
{
    // The caller gets the open stream and has to close it; the colours and names made along the
    // way are released here.
    KLStatus st = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    for (const auto& group : groups) {
        std::vector<ZVColorRef> colours;
        const bool target = qstrcmp(group.first, "Target") == 0;
        for (int i = 0; i < group.second; ++i) {
            // One colour is pushed per round, so colours.size() equals i at this point and the
            // mode runs 0, 1, 2, 0. For i = 4 the mode is 1 and the first sample is 0.05 + 0.01 *
            // (28 + 11) = 0.44.
            const QVector<double> s = spectrum(i, int(colours.size() % 3));
            const double cmyk[4] = { double(i), 10, 20, 30 };
            colours.push_back(target ? ZVColorCreate(cmyk, 4, kZVColorSpaceCMYK, nullptr, &st)
                                     : ZVColorCreate(s.constData(), 36, kZVColorSpaceSpectral, nullptr, &st));
        }
        ZVUniStringRef name = ZVUniStringCreate(group.first);
        ZVCxf3AddColors(stream, name, colours.data(), colours.size(), nullptr, nullptr, &st);
        ZVUniStringRelease(name);
        for (ZVColorRef c : colours)
            ZVColorRelease(c);
    }
    return stream;
}

TEST_F(CxfImportTest, MeasurementsFromAStream)
{
    QList<ZVCT::Patch> source = cmykPatches(24, true, eCalibrationStandardKVDI);
    KLStatus st = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
    KaleonUtilities::addNameValue(map, QStringLiteral("Origin"), QStringLiteral("Lab 3"));
    ZVUniStringRef error = nullptr;
    ASSERT_TRUE(cxf().writeUVinclUVexclMeasurementsToCxf(stream, source, map, nullptr, error));
    ZVNameValueMapRelease(map);
    ZVUniStringRelease(error);
    // Marking the group with 2 makes the data KVDI for the reader. With spectra and workflow 6
    // that leads to the question the script answers below.
    ASSERT_TRUE(cxf().setCalibrationStandard(stream, QStringLiteral("UVMeasurement"), 2));

    ScriptedDialog dialog;
    dialog.declared = 2;
    dialog.converted = 1;
    CxfWrapper::setCalibrationDialogStep(dialog.step());
    QList<ZVCT::Patch> patches;
    QMap<QString, QString> attributes;
    eDeviceCalibrationStandard standard = eCalibrationStandardUnknown;
    ASSERT_TRUE(cxf().deSerializeMeasurementsFromCxf(
        stream, patches, attributes, standard, false, eCalibrationStandardUnknown, 6));
    ASSERT_EQ(patches.size(), 24);
    EXPECT_EQ(standard, eCalibrationStandardZVGA);
    EXPECT_EQ(attributes.value(QStringLiteral("Origin")), QStringLiteral("Lab 3"));
    const QVector<double> original = measuredOf(source[7], eIlluminationM0);
    std::vector<double> expected(36);
    ASSERT_TRUE(ZVCalTransform(original.constData(), 36, 1, 2, 0, expected.data()));
    const QVector<double> converted = measuredOf(patches[7], eIlluminationM0);
    ASSERT_EQ(converted.size(), 36);
    for (int k = 0; k < 36; ++k)
        EXPECT_NEAR(converted[k], expected[size_t(k)], 1e-9);
    EXPECT_TRUE(logged(QStringLiteral("Finished CxfWrapper::deSerializeMeasurementsFromCxf(ZVStreamHandle h, "
                                      "PatchList_t& patchList, QMap<QString, QString>& customAttributes, "
                                      "eDeviceCalibrationStandard& fromCalStd, bool isAnchorCalibration)")));

    // Rejected: the box, false, nothing converted.
    dialog.accept = false;
    // The same stream is read a second time, since reading leaves its contents in place. The list
    // is a new one, so nothing from the accepted read can be mistaken for a result.
    QList<ZVCT::Patch> rejected;
    EXPECT_FALSE(cxf().deSerializeMeasurementsFromCxf(
        stream, rejected, attributes, standard, false, eCalibrationStandardUnknown, 6));
    ASSERT_FALSE(prompts.texts.isEmpty());
    EXPECT_EQ(prompts.texts.last(), QStringLiteral("User canceled command."));
    ZVCxf3CloseStream(stream, &st);

    struct Broken {
        QList<QPair<const char*, int>> groups;
        const char* line;
    };
    // The script still rejects at this point, so a false result alone would not tell the causes
    // apart; the log line does. The rows hold 24 against 23 colours, a UV group without its VIS
    // partner, and targets with neither.
    const Broken broken[] = {
        { { { "Target", 24 }, { "UVMeasurement", 24 }, { "VISMeasurement", 23 } },
            "UV-include measurement count 24 differs from UV-exclude measurement count 23" },
        { { { "Target", 4 }, { "UVMeasurement", 4 } }, "reading Visible (non-UV) measurements from CxF3 file." },
        { { { "Target", 4 } }, "reading Measurements from CxF3 file. Neither UV data nor Measurements available." },
    };
    for (const Broken& b : broken) {
        ZVStreamHandle s = streamWith(b.groups);
        QList<ZVCT::Patch> list;
        EXPECT_FALSE(
            cxf().deSerializeMeasurementsFromCxf(s, list, attributes, standard, false, eCalibrationStandardUnknown, 6))
            << b.line;
        EXPECT_TRUE(logged(QString::fromLatin1(b.line))) << b.line;
        // After a failed read the list may hold patches, but none may have an M2 measurement. An
        // empty list passes as well.
        for (const ZVCT::Patch& p : list)
            EXPECT_TRUE(measuredOf(p, eIlluminationM2).isEmpty());
        ZVCxf3CloseStream(s, &st);
    }
}

TEST_F(CxfImportTest, MeasurementsFromTextAndSmallReaders)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    // One condition only: M2 with its targets.
    QList<ZVCT::Patch> measured = cmykPatches(5, false, eCalibrationStandardZVGA);
    // Measured under M2 alone, the chart is written with a single Measurement group in place of
    // the UV and VIS pair.
    for (int i = 0; i < measured.size(); ++i)
        measured[i].addMeasuredColor(
            eIlluminationM2, new ZVCT::SpectralColorValue(spectrum(i, 2), eCalibrationStandardZVGA));
    chart.setCorePatches(measured);
    const QString text = cxf().serializeTestChartInfoToCxf(chart, 3);
    ASSERT_FALSE(text.isEmpty());

    QList<ZVCT::Patch> fitting = cmykPatches(5, false, eCalibrationStandardZVGA);
    QMap<QString, QString> attributes;
    // This overload fills patches that exist already: the list brings the five targets, and the
    // measurements are added to them.
    EXPECT_TRUE(cxf().deSerializeMeasurementsFromCxf(text, fitting, attributes));
    EXPECT_EQ(measuredOf(fitting[4], eIlluminationM2), measuredOf(measured[4], eIlluminationM2));
    QList<ZVCT::Patch> wrongSize = cmykPatches(3, false, eCalibrationStandardZVGA);
    // Three patches cannot take the data of five. The attributes are cleared beforehand to show
    // that the failing call fills them again, so filled attributes are no sign that the
    // measurements were read.
    attributes.clear();
    EXPECT_FALSE(cxf().deSerializeMeasurementsFromCxf(text, wrongSize, attributes));
    EXPECT_TRUE(logged(QStringLiteral("CxfWrapper::deSerializeMeasurementsFromCxf(): zvSetTargets() failed.")));
    EXPECT_FALSE(attributes.isEmpty());

    // Chart settings travel with the patch set.
    EXPECT_FALSE(cxf().patchSetAttribute(text, QStringLiteral("NoSuchKey")).size());
    const QMap<QString, QString> settings = chart.toAttributeMap();
    ASSERT_FALSE(settings.isEmpty());
    // Key and value are both taken from the start of the chart's own map, so the test does not
    // depend on how a particular setting is spelled.
    EXPECT_EQ(cxf().patchSetAttribute(text, settings.firstKey()), settings.first());

    const QString file = path(QStringLiteral("chart.cxf"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        // Five bytes with the NUL in front. The reader has to stop at the NUL, so what it returns
        // must equal the text without this tail.
        out.write(QByteArray("\0tail", 5));
    }
    QByteArray read;
    ASSERT_TRUE(cxf().readCxfFile(file, read));
    EXPECT_EQ(QString::fromUtf8(read), text);
    EXPECT_FALSE(cxf().readCxfFile(path(QStringLiteral("missing.cxf")), read));
    EXPECT_FALSE(cxf().readCxfFile(path(QString()), read));
    EXPECT_TRUE(logged(QStringLiteral("Unable to load file: ")));

    ZVStreamHandle stream = cxf().openCxfTextStream(text);
    EXPECT_TRUE(stream);
    CxfWrapper::closeCxfStream(stream);
    EXPECT_FALSE(cxf().openCxfTextStream(QStringLiteral("<not cxf")));
    EXPECT_TRUE(logged(QStringLiteral("while parsing Cxf3 stream")));

    // The picker shows blanks for underscores and hands back the group's own name.
    QStringList shown;
    // The lambda refers to the local shown, so the picker has to be removed before the test
    // returns. TearDown clears only the calibration step, which is why the reset below is needed.
    // chosen is an index into items: 1 selects the second entry.
    CxfWrapper::setGroupPickerStep([&](const QString& title, const QString&, const QStringList& items, int& chosen) {
        EXPECT_EQ(title, QStringLiteral(" Select measurement data"));
        shown = items;
        chosen = 1;
        return true;
    });
    QString group;
    ASSERT_TRUE(
        cxf().askMeasurementType({ QStringLiteral("M0_Measurement"), QStringLiteral("M2_Measurement") }, group));
    EXPECT_EQ(shown, (QStringList { QStringLiteral("M0 Measurement"), QStringLiteral("M2 Measurement") }));
    EXPECT_EQ(group, QStringLiteral("M2_Measurement"));
    CxfWrapper::setGroupPickerStep(nullptr);
    // With no picker installed the call fails; it does not fall back on the first group.
    EXPECT_FALSE(cxf().askMeasurementType({ QStringLiteral("A"), QStringLiteral("B") }, group));

    // Settings and lighting through their CxF3 text.
    ProfileSettingsInfo profile;
    profile.setDefaults(true);
    profile.setColorSpace(1);
    // The default saturation is 50, so finding 63 again shows that the value went through the
    // text.
    profile.setSaturation(63);
    ProfileSettingsInfo profileBack;
    ASSERT_TRUE(
        cxf().deSerializeProfileSettingsFromProfile(cxf().serializeProfileSettingsToCxf(profile), profileBack, true));
    EXPECT_EQ(profileBack.saturation(), 63);
    LightingInfo lighting;
    lighting.viewIlluminant = ViewingIlluminant(5000.0);
    LightingInfo lightingBack;
    ASSERT_TRUE(cxf().deSerializeLightingFromCxf(cxf().serializeLightingToCxf(lighting), lightingBack));
    EXPECT_DOUBLE_EQ(lightingBack.viewIlluminant.colorTemperature(), 5000.0);
}

TEST_F(CxfImportTest, ColourUserValues)
{
    KLStatus st = KL_FAILURE;
    const double v[4] = { 1, 2, 3, 4 };
    ZVColorRef colour = ZVColorCreate(v, 4, kZVColorSpaceCMYK, nullptr, &st);
    ZVUniStringRef location = ZVUniStringCreate("Location"), row = ZVUniStringCreate("Row"),
                   other = ZVUniStringCreate("Other");
    // Starting from -1 makes it visible that a failed read sets the value to 0 and does not leave
    // it as it was.
    int value = -1;
    EXPECT_FALSE(CxfWrapper::readColorUserValue(colour, location, row, value));
    EXPECT_EQ(value, 0);
    ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
    KaleonUtilities::addNameValue(map, QStringLiteral("Row"), QStringLiteral("17"));
    ZVColorAddUserMap(colour, location, map, &st);
    // The map is released before the colour is read, so the 17 has to be kept with the colour and
    // not in this handle.
    ZVNameValueMapRelease(map);
    EXPECT_TRUE(CxfWrapper::readColorUserValue(colour, location, row, value));
    EXPECT_EQ(value, 17);
    EXPECT_FALSE(CxfWrapper::readColorUserValue(colour, location, other, value));
    ZVUniStringRelease(location);
    ZVUniStringRelease(row);
    ZVUniStringRelease(other);
    ZVColorRelease(colour);
}

// Answers the next modal dialog of type D once it shows, through answer.
template <typename D> void answerNextDialog(std::function<void(D*)> answer)
{
    // Must be called before the code that opens the dialog, because a modal dialog blocks its
    // caller and only its own event loop can still run this timer. The timer is on the heap since
    // it outlives this function, and it looks for the dialog every 5 ms. The answer is held by
    // copy, but what a caller's lambda captures by reference has to live until the dialog is
    // answered.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Stopped before answering, because the answer may let further events run and a second
            // tick must not answer again.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}

TEST_F(CxfImportTest, TheProgramsDialogsAnswerTheQuestions)
{
    CxfWrapper::installDialogs();
    QString title;
    QStringList offered;
    answerNextDialog<ImportDeclareAndConvertDialog>([&](ImportDeclareAndConvertDialog* dialog) {
        title = dialog->windowTitle();
        for (int i = 0; i < dialog->importBox()->count(); ++i)
            offered << dialog->importBox()->itemText(i);
        dialog->accept();
    });
    int target = 1, source = 2;
    ASSERT_TRUE(cxf().askCalibrationStandard(target, source, true, false, 6));
    EXPECT_EQ(title, QStringLiteral("Import and Convert Measurements"));
    // The data is KVDI, so that entry is marked as no conversion, and ZVGA as recommended.
    // Accepting without touching the box takes the preset choices, which leaves source at 2 and
    // target at 1.
    EXPECT_EQ(offered, (QStringList { "ZVGA (recommended)", "KVDI (no conversion)", "ZVDI " }));
    EXPECT_EQ(source, 2);
    EXPECT_EQ(target, 1);

    answerNextDialog<ImportDeclareAndConvertDialog>([](ImportDeclareAndConvertDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(cxf().askCalibrationStandard(target, source, true, false, 6));

    answerNextDialog<ComboPickerDialog>([](ComboPickerDialog* dialog) {
        dialog->findChild<QComboBox*>()->setCurrentIndex(1);
        dialog->accept();
    });
    QString group;
    ASSERT_TRUE(
        cxf().askMeasurementType({ QStringLiteral("M0_Measurement"), QStringLiteral("M2_Measurement") }, group));
    EXPECT_EQ(group, QStringLiteral("M2_Measurement"));
    // installDialogs set the group picker as well, and TearDown does not remove that one.
    CxfWrapper::setGroupPickerStep(nullptr);
}

TEST_F(CxfImportTest, EngineFailuresEndEachImportCleanly)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    chart.setCorePatches(cmykPatches(4, true, eCalibrationStandardZVGA));
    chart.setCalibrationStandard(eCalibrationStandardZVGA, 8);
    const QList<ZVCT::Patch> greys = cmykPatches(2, true, eCalibrationStandardZVGA);
    // The good documents are made up front, while no failure is armed, so that inside the loop
    // only the operation under test meets the injected error.
    const QString obc = cxf().serializeOBCDataToCxf(chart, nullptr, greys, {});
    ASSERT_FALSE(obc.isEmpty());
    const QString measured = cxf().serializeTestChartInfoToCxf(chart, 3);
    ASSERT_FALSE(measured.isEmpty());
    const QString file = path(QStringLiteral("library.cxf"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(measured.toUtf8());
    }
    const QString profile = generatedProfile("CMYK-Profile.icc");

    struct Case {
        const char* call;
        // Returns true when the operation reported its failure in its own way: an empty text from
        // a writer, false from a reader, a null handle from the stream opener.
        std::function<bool()> fails;
    };
    const Case cases[] = {
        { "ZVCxf3AddOBCData", [&] { return cxf().serializeOBCDataToCxf(chart, nullptr, greys, {}).isEmpty(); } },
        { "ZVCxf3WriteStream", [&] { return cxf().serializeOBCDataToCxf(chart, nullptr, greys, {}).isEmpty(); } },
        { "ZVOBCDataUnMarshalFromCxf3",
            [&] {
                QList<ZVCT::Patch> m, g;
                QMap<QString, QString> a;
                eDeviceCalibrationStandard s = eCalibrationStandardUnknown;
                // The list has to be empty as well, so that a failed import hands out no patches
                // from the part that still worked.
                return !cxf().deSerializeOBCDataFromCxf(obc, m, g, a, s, false, 8) && m.isEmpty();
            } },
        { "ZVCxf3GetCalibrationStandard",
            [&] {
                QList<ZVCT::Patch> m, g;
                QMap<QString, QString> a;
                eDeviceCalibrationStandard s = eCalibrationStandardUnknown;
                return !cxf().deSerializeOBCDataFromCxf(obc, m, g, a, s, false, 8) && m.isEmpty();
            } },
        { "ZVMeasurementDataWithCustomAttributesUnmarshalFromCxf3",
            [&] {
                QList<ZVCT::Patch> p = cmykPatches(4, false, eCalibrationStandardZVGA);
                QMap<QString, QString> a;
                return !cxf().deSerializeMeasurementsFromCxf(measured, p, a);
            } },
        { "ZVCxf3ReadStream", [&] { return !cxf().openCxfTextStream(measured); } },
        { "ZVCxf3GetKaleonColorGroupNames",
            [&] {
                QList<ZVCT::Patch> p;
                return !cxf().colorsToDeviceFromCxfFile(profile, file, p);
            } },
        { "ZVCxf3GetColorsByColorSpace",
            [&] {
                QList<ZVCT::Patch> p;
                return !cxf().colorsToDeviceFromCxfFile(profile, file, p);
            } },
        { "ZVPatchDataWithCustomAttributesUnmarshalFromCxf3",
            [&] { return cxf().patchSetAttribute(measured, QStringLiteral("ChartType")).isEmpty(); } },
    };
    for (const Case& c : cases) {
        // Taken afresh for each case, so that a lost handle is charged to the call that was made
        // to fail.
        const long handles = KLTestLiveHandleCount();
        KLTestFailNextCall(c.call, KL_BAD_PARAMETER);
        bool failed = false;
        EXPECT_NO_THROW(failed = c.fails()) << c.call;
        // This also proves that the named engine call is reached: if it were not, the armed
        // failure would never fire and the operation would succeed.
        EXPECT_TRUE(failed) << c.call;
        // Disarms a failure that was not used up, which would otherwise hit the next case.
        KLTestClearFailures();
        EXPECT_EQ(KLTestLiveHandleCount(), handles) << c.call;
    }
}

} // namespace

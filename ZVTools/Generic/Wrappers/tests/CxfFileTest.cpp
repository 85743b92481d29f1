// A CxF3 file opened read-only: its life cycle, its groups, targets and measured colours with the
// conditions they were measured under, its calibration standard and the conversion to ZVGA.
#include <QFile>

#include "CxfFile.h"
#include "CxfWrapper.h"
#include "Exception.h"
#include "Kaleon/KLColor.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "WrappersTestSupport.h"
#include "ZevrinStandard/ZVCalTransform.h"

namespace {

// Made-up reflectances between 0.05 and 0.94 that tests can recompute instead of storing. Patch 5
// starts with 0.30, 0.43 and 0.56 for modes 0, 1 and 2 (25, 38 and 51 hundredths above 0.05), so
// mixed-up groups show. The pattern repeats every 18 patches, as 18 * 5 = 90: patches 5 and 23
// have the same spectrum.
QVector<double> spectrum(int patch, int mode)
{
    QVector<double> values(36);
    for (int k = 0; k < 36; ++k)
        values[k] = 0.05 + 0.01 * ((patch * 5 + k * 3 + mode * 13) % 90);
    return values;
}

// Written through the engine: CMYK targets and M0, M1 and M2 groups of count colours each.
std::string measurementDocument(int count, const char* m0Standard)
{
    KLStatus st = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    std::vector<ZVColorRef> targets;
    for (int i = 0; i < count; ++i) {
        // The first ink equals the index, so no two targets are alike.
        const double v[4] = { double(i), 20, 30, 40 };
        targets.push_back(ZVColorCreate(v, 4, kZVColorSpaceCMYK, nullptr, &st));
    }
    ZVUniStringRef target = ZVUniStringCreate("Target");
    ZVCxf3AddColors(stream, target, targets.data(), targets.size(), nullptr, nullptr, &st);
    ZVUniStringRelease(target);
    // Group m is written with illumination m and the filter code at the same place here: 1 for M0,
    // 5 for M1 and 2 for M2.
    const int filters[3] = { 1, 5, 2 };
    for (int m = 0; m < 3; ++m) {
        const std::string id = "M" + std::to_string(m) + "_Measurement", spec = id + "_spec";
        ZVUniStringRef idString = ZVUniStringCreate(id.c_str()), specString = ZVUniStringCreate(spec.c_str());
        // The condition is added first and filled in afterwards, always under specString; the
        // colours then name the same string as the condition they were measured under.
        ZVCxf3AddMeasurementCondition(stream, specString, &st);
        ZVCxf3SetMeasurementIllumination(stream, specString, m, &st);
        ZVCxf3SetMeasurementFilterType(stream, specString, filters[m], &st);
        std::vector<ZVColorRef> colours;
        for (int i = 0; i < count; ++i) {
            const QVector<double> s = spectrum(i, m);
            colours.push_back(ZVColorCreate(s.constData(), 36, kZVColorSpaceSpectral, nullptr, &st));
        }
        ZVCxf3AddMeasuredColors(stream, idString, specString, colours.data(), colours.size(), nullptr, &st);
        // Only the M0 group can declare a calibration standard; with a null m0Standard the
        // document has none at all.
        if (m == 0 && m0Standard) {
            ZVUniStringRef standard = ZVUniStringCreate(m0Standard);
            ZVCxf3SetCalibrationStandard(stream, idString, 2, standard, &st);
            ZVUniStringRelease(standard);
        }
        for (ZVColorRef c : colours)
            ZVColorRelease(c);
        ZVUniStringRelease(idString);
        ZVUniStringRelease(specString);
    }
    for (ZVColorRef c : targets)
        ZVColorRelease(c);
    const char* text = nullptr;
    const char* unused = nullptr;
    ZVCxf3WriteStream(stream, &text, &unused, &st);
    // The text is copied before the stream is closed, so the result does not depend on the
    // stream's memory. A null text becomes an empty document.
    const std::string document = text ? text : "";
    ZVCxf3CloseStream(stream, &st);
    return document;
}

// A document not written through the engine: one CMYK target and one sample given only as XYZ,
// with no spectrum, no Lab value and no calibration standard.
const char* kForeign = R"(<?xml version="1.0" encoding="UTF-8"?>
<CxF xmlns="http://colorexchangeformat.com/CxF3-core">
  <FileInformation><Creator>Handmade Chart Tool 2.0</Creator></FileInformation>
  <Resources>
    <ObjectCollection>
      <Object ObjectType="Target" Name="P1" Id="t1">
        <DeviceColorValues><ColorCMYK><Cyan>100</Cyan><Magenta>0</Magenta><Yellow>0</Yellow><Black>0</Black></ColorCMYK></DeviceColorValues>
      </Object>
      <Object ObjectType="Sample" Name="P1" Id="s1">
        <ColorValues><ColorCIEXYZ ColorSpecification="CS_M1"><X>40</X><Y>42</Y><Z>44</Z></ColorCIEXYZ></ColorValues>
      </Object>
    </ObjectCollection>
    <ColorSpecificationCollection>
      <ColorSpecification Id="CS_M1">
        <TristimulusSpec><Illuminant>D50</Illuminant><Observer>2_Degree</Observer></TristimulusSpec>
        <MeasurementSpec><MeasurementType>Spectrum_Reflectance</MeasurementType>
          <Device><DeviceIllumination>M1_Daylight</DeviceIllumination></Device></MeasurementSpec>
      </ColorSpecification>
    </ColorSpecificationCollection>
  </Resources>
</CxF>
)";

// The coordinates of the first value measured under mode. A patch without one gives an empty list,
// so a comparison with a spectrum fails instead of reading through null.
QVector<double> measuredOf(const ZVCT::Patch& patch, eIlluminationMode mode)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(mode, measured) || !measured || !measured->colorValueByIndex(0, value) || !value)
        return {};
    return value->coordinates();
}

// Adds to the shared fixture a way to put a document on disk and a search through the log.
class CxfFileTest : public WrappersTest {
protected:
    void TearDown() override
    {
        // The dialog step is static and outlives the test, while a test's lambda may hold
        // references to its own locals. It is taken out here so that no later test calls into a
        // finished one.
        CxfWrapper::setCalibrationDialogStep(nullptr);
        WrappersTest::TearDown();
    }
    QString write(const QString& name, const std::string& text) const
    {
        const QString file = path(name);
        QFile out(file);
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        // The QFile closes as it leaves scope, so the text is on disk before the caller opens the
        // path.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.data(), qint64(text.size()));
        return file;
    }
    // Looks through all lines logged so far, not just the last, so the part searched for has to be
    // particular to the step being checked.
    bool logged(const QString& part) const
    {
        for (const QString& line : logLines())
            if (line.contains(part))
                return true;
        return false;
    }
};

TEST_F(CxfFileTest, LifeCycle)
{
    const QString missing = path(QStringLiteral("missing.cxf"));
    {
        CxfFile file;
        EXPECT_FALSE(file.open(missing));
        EXPECT_TRUE(logged(QStringLiteral("CxF3 file open failed.")));
        EXPECT_FALSE(file.isOpen());
        // A failed open leaves the object unopened, and parsing is then refused with a message of
        // its own.
        EXPECT_FALSE(file.parse());
        EXPECT_TRUE(logged(QStringLiteral("CxF3 file must be opened first.")));
    }
    const QString good = write(QStringLiteral("m.cxf"), measurementDocument(4, nullptr));
    CxfFile file;
    ASSERT_TRUE(file.open(good));
    ASSERT_TRUE(file.parse());
    EXPECT_TRUE(file.isParsed());
    EXPECT_TRUE(file.close());
    // Only the first close has something to close; it also drops the parsed state, and a second
    // one reports false.
    EXPECT_FALSE(file.close());
    EXPECT_FALSE(file.isParsed());
    // Left open: the destructor closes it.
    CxfFile left;
    ASSERT_TRUE(left.open(good));
    EXPECT_TRUE(left.parse());
}

TEST_F(CxfFileTest, GroupsTargetsAndMeasurements)
{
    CxfFile file;
    ASSERT_TRUE(file.open(write(QStringLiteral("m.cxf"), measurementDocument(24, "KVDI"))));
    ASSERT_TRUE(file.parse());
    QStringList types;
    ASSERT_TRUE(file.getObjectTypes(types));
    // The target group and the three measurement groups.
    EXPECT_EQ(types.size(), 4);
    QStringList groups;
    ASSERT_TRUE(file.getColorGroups({ kZVColorSpaceSpectral, kZVColorSpaceLab }, groups));
    // The target group is left out, since its colours are CMYK and neither of the two spaces asked
    // for.
    EXPECT_EQ(groups.size(), 3);
    EXPECT_TRUE(logged(QStringLiteral("in ObjectType 'M1_Measurement'.")));

    QList<ZVCT::Patch> patches;
    // An empty patch is put in to tell the two outcomes apart: the refused read leaves the list at
    // 1, and the successful one replaces it, giving 24 and not 25.
    patches.append(ZVCT::Patch());
    EXPECT_FALSE(file.getTargetColors(QStringLiteral("Target"), kZVColorSpaceLab, patches));
    EXPECT_EQ(patches.size(), 1);
    ASSERT_TRUE(file.getTargetColors(QStringLiteral("Target"), kZVColorSpaceCMYK, patches));
    ASSERT_EQ(patches.size(), 24);

    // Mode -1: each group is stored under the condition it was measured under.
    struct Case {
        const char* group;
        eIlluminationMode mode;
        int m;
    };
    for (const Case& c : { Case { "M0_Measurement", eIlluminationM0, 0 }, Case { "M1_Measurement", eIlluminationM1, 1 },
             Case { "M2_Measurement", eIlluminationM2, 2 } }) {
        // The three reads go into the same 24 patches, each adding its own condition beside the
        // others.
        ASSERT_TRUE(file.getMeasuredColors(QString::fromLatin1(c.group), patches, -1)) << c.group;
        // Compared exactly, so the values must survive being written as text and read back without
        // any rounding.
        EXPECT_EQ(measuredOf(patches[5], c.mode), spectrum(5, c.m)) << c.group;
    }
    // An empty list takes the group as it comes and gets one patch per measurement. A list that
    // already has patches must match in number, which the 23 patches below miss by one.
    QList<ZVCT::Patch> onlyMeasured;
    ASSERT_TRUE(file.getMeasuredColors(QStringLiteral("M2_Measurement"), onlyMeasured, eIlluminationM2));
    EXPECT_EQ(onlyMeasured.size(), 24);
    QList<ZVCT::Patch> other;
    for (int i = 0; i < 23; ++i)
        other.append(ZVCT::Patch());
    EXPECT_FALSE(file.getMeasuredColors(QStringLiteral("M2_Measurement"), other, -1));
    // The double space is part of the expected message.
    EXPECT_TRUE(logged(QStringLiteral("The number of  measurements (24) does not equal the current number of "
                                      "patches (23).")));

    eDeviceCalibrationStandard standard = eCalibrationStandardUnknown;
    // The standard declared for M0 is enough, although M1 and M2 declare none.
    ASSERT_TRUE(file.findCalibrationStandard(QStringLiteral("Declare it"), standard));
    EXPECT_EQ(standard, eCalibrationStandardKVDI);

    // The group's colours change in the stream; a later read gives the converted values.
    ASSERT_TRUE(file.convertToZVGA(QStringLiteral("M0_Measurement"), QStringLiteral("KVDI")));
    QList<ZVCT::Patch> again;
    ASSERT_TRUE(file.getMeasuredColors(QStringLiteral("M0_Measurement"), again, eIlluminationM0));
    // The stream now holds the converted values, so the starting values are recomputed from the
    // formula and put through the same transform directly.
    const QVector<double> original = spectrum(3, 0);
    std::vector<double> expected(36);
    ASSERT_TRUE(ZVCalTransform(original.constData(), 36, 1, 2, 0, expected.data()));
    const QVector<double> converted = measuredOf(again[3], eIlluminationM0);
    ASSERT_EQ(converted.size(), 36);
    for (int k = 0; k < 36; ++k)
        EXPECT_NEAR(converted[k], expected[size_t(k)], 1e-9);
    EXPECT_FALSE(file.convertToZVGA(QStringLiteral("M1_Measurement"), QStringLiteral("NIST")));
    // Checked first because last() must not be called on an empty list.
    ASSERT_FALSE(prompts.texts.isEmpty());
    EXPECT_EQ(prompts.texts.last(),
        QStringLiteral("Unsupported transformation from 'NIST' to ZVGA.\nObjectType: "
                       "M1_Measurement"));
}

TEST_F(CxfFileTest, ForeignDocumentAndTheDeclaration)
{
    CxfFile file;
    ASSERT_TRUE(file.open(write(QStringLiteral("foreign.cxf"), kForeign)));
    ASSERT_TRUE(file.parse());
    QList<ZVCT::Patch> patches;
    // One patch for one sample: the counts agree, so the refusal that follows comes from the
    // colour space and not from a mismatch in number.
    ASSERT_TRUE(file.getTargetColors(QStringLiteral("Target"), kZVColorSpaceCMYK, patches));
    EXPECT_EQ(patches.size(), 1);
    // Its colours are XYZ: no measurement of a print.
    EXPECT_FALSE(file.getMeasuredColors(QStringLiteral("Sample"), patches, -1));
    EXPECT_TRUE(logged(QStringLiteral("Unsupported colorspace '")));
    QStringList groups;
    EXPECT_FALSE(file.getColorGroups({ kZVColorSpaceSpectral, kZVColorSpaceLab }, groups));
    EXPECT_TRUE(logged(QStringLiteral("CxF3: No L*a*b* or Spectral colors found.")));

    // No standard in the file: declared by the user, without "Unknown" to choose.
    bool offeredUnknown = true;
    // Stands in for the dialog and answers with choice 4, which has to come back as NIST.
    // Returning declareMode accepts the answer only when the dialog was opened to declare a
    // standard.
    CxfWrapper::setCalibrationDialogStep([&](const CxfWrapper::CalibrationDialogRequest& request, int& declared, int&) {
        offeredUnknown = request.choices.contains(0);
        declared = 4;
        return request.declareMode;
    });
    // Starts with another standard than the expected one, so NIST must have been set by the call.
    eDeviceCalibrationStandard standard = eCalibrationStandardZVGA;
    ASSERT_TRUE(file.findCalibrationStandard(QStringLiteral("Declare it"), standard));
    EXPECT_EQ(standard, eCalibrationStandardNIST);
    EXPECT_FALSE(offeredUnknown);
}

TEST_F(CxfFileTest, GroupsWithoutColoursAreRefused)
{
    // Well-formed, but its only object carries neither device values nor colour values.
    const std::string document = R"(<?xml version="1.0" encoding="UTF-8"?>
<CxF xmlns="http://colorexchangeformat.com/CxF3-core">
  <FileInformation><Creator>Handmade Chart Tool 2.0</Creator></FileInformation>
  <Resources><ObjectCollection><Object ObjectType="Empty" Name="E" Id="e1"/></ObjectCollection></Resources>
</CxF>
)";
    CxfFile file;
    ASSERT_TRUE(file.open(write(QStringLiteral("empty.cxf"), document)));
    ASSERT_TRUE(file.parse());
    QStringList types;
    ASSERT_TRUE(file.getObjectTypes(types));
    // Falls back to the name in the document if the list of types is empty, so the checks below
    // run whether or not the engine lists such an object.
    const QString group = types.value(0, QStringLiteral("Empty"));
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    EXPECT_FALSE(file.getColorObjects(group, kZVColorSpaceCMYK, colors, count));
    QList<ZVCT::Patch> patches;
    EXPECT_FALSE(file.getMeasuredColors(group, patches, -1));
    EXPECT_FALSE(file.convertToZVGA(group, QStringLiteral("KVDI")));
    // The failed read must not leave empty patches behind.
    EXPECT_TRUE(patches.isEmpty());

    KLStatus st = KL_FAILURE;
    // The same document read through a bare engine stream: the wrapper throws here, where the
    // CxfFile calls above return false.
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    ASSERT_TRUE(ZVCxf3ReadStream(stream, document.c_str(), &st));
    // An object without colours makes no group: the engine reports the group missing.
    EXPECT_THROW(CxfWrapper::getInstance()->hasSpectralData(stream, group), Exception);
    // Reached even though the call above throws, because EXPECT_THROW catches the exception.
    ZVCxf3CloseStream(stream, &st);
}

} // namespace

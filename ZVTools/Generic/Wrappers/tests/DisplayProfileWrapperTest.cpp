// The display profile builder through the wrapper: the targets of a run measured on a synthetic
// display, loaded from a measurement record, built and saved; and each refusal with its log line.
#include <cmath>

#include <QMap>

#include "../../../../Platform/Kaleon/tests/IccStructure.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileWrapper.h"
#include "Kaleon/KLTesting.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "SyntheticDisplay.h"
#include "WrappersTestSupport.h"
#include "XYZColorValue.h"

namespace {

// Channels run from 0 to 255, the scale the patches' RGB targets use. The result holds no flare,
// so measureOnDisplay() adds it for the readings while the checks on a built profile compare with
// this value as it is.
QVector<double> shown(double r, double g, double b)
{
    return syntheticDisplayXyz(r, g, b);
}

// X, Y and Z of the flare. The same three numbers go into each reading and into the flare
// measurement of the first test, so a build that takes the flare out gets back to what shown()
// returns.
const QVector<double> kFlare { 0.5, 0.52, 0.55 };

// The caller owns the result. The tests append it to the fixture's flare list, which TearDown()
// deletes.
ZVCT::MeasuredColorValue* emissiveXyz(const QVector<double>& xyz)
{
    auto* value = new ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
    value->addColorValue(new ZVCT::XYZColorValue(xyz[0], xyz[1], xyz[2]));
    return value;
}

// Gives every patch's RGB target its emissive reading on the display, flare included.
void measureOnDisplay(QList<ZVCT::Patch>& patches, bool withDecoy = false)
{
    // Patches are changed in place, so the lists obtained from getTargetPreview() can go straight
    // into a measurement record afterwards.
    for (ZVCT::Patch& patch : patches) {
        ZVCT::ColorValue* rgb = nullptr;
        // A fatal assertion here leaves this helper but not the test that called it. The test then
        // goes on with the remaining patches unmeasured, so look at this failure first when a
        // later load or build fails too.
        ASSERT_TRUE(patch.targetColor(kZVColorSpaceRGB, rgb));
        const QVector<double>& c = rgb->coordinates();
        QVector<double> xyz = shown(c[0], c[1], c[2]);
        for (int i = 0; i < 3; ++i)
            xyz[i] += kFlare[i];
        patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(xyz[0], xyz[1], xyz[2]));
        // A second value after it, far off the display's colours: only the first one counts.
        ZVCT::MeasuredColorValue* measured = nullptr;
        // The reading just added is fetched back so that the decoy joins it as its second value. A
        // flat spectrum of 0.01 is the same for every patch, so a loader that picked it would see
        // a display without any contrast.
        if (withDecoy && patch.measuredColor(eIlluminationEmissive, measured))
            measured->addColorValue(new ZVCT::SpectralColorValue(QVector<double>(36, 0.01), eCalibrationStandardZVGA));
    }
}

// With a null emissive the patch has an RGB target and no reading. Passing a Lab value instead
// gives a reading of a kind setPatches() refuses, which is how the tests below reach the separate
// refusals.
ZVCT::Patch rgbPatch(double r, double g, double b, ZVCT::ColorValue* emissive)
{
    ZVCT::Patch patch;
    patch.addTargetColor(new ZVCT::RgbColorValue(r, g, b));
    if (emissive)
        patch.addMeasuredColor(eIlluminationEmissive, emissive);
    return patch;
}

// Each test gets one host display and a medium patch set. The options keep the profile object
// between calls, the record holds the measured lists by type number, and the flare list owns the
// readings lent to the record.
class DisplayProfileWrapperTest : public WrappersTest {
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so its log and path helpers are there
        // for the whole life of this fixture.
        WrappersTest::SetUp();
        // One display without an EDID, so the make-and-model look-up has one to read.
        KLTestSetHostDisplays(nullptr, nullptr, 1);
        // Id 0 is the one display announced above. An id that is not listed, such as 5, gives no
        // parameters and therefore no profile object.
        options.setDisplayId(0);
        // Medium: 19 initial patches and a 5-point grid of 125 targets.
        options.patchSetSize = 1;
    }
    void TearDown() override
    {
        // The host display override is global to the process, so it is put back to -1 here;
        // otherwise later tests would still see the one display of this fixture.
        options.releaseProfileObject();
        KLTestSetHostDisplays(nullptr, nullptr, -1);
        // qDeleteAll() frees the readings but leaves their pointers in the list, hence the clear()
        // after it. The record was given the same pointers, so nothing may load from it after this
        // point.
        qDeleteAll(flare);
        flare.clear();
        record.clearPatchLists();
        WrappersTest::TearDown();
    }

    // Matches the end of a line, so whatever the logger writes before the message does not matter
    // and a trailing error code has to agree fully. The whole log of the test is searched, not
    // just its last line, so a text that was already logged earlier also matches.
    bool displayLogHas(const QString& text) const
    {
        for (const QString& line : logLines("DisplayLogger.txt"))
            if (line.contains(QStringLiteral("ERROR")) && line.endsWith(text))
                return true;
        return false;
    }

    DisplayProfileOptionsInfo options;
    DisplayMeasurementInfo record;
    // Raw pointers owned by the fixture. A test appends a reading as soon as it is made, so it is
    // freed even when an assertion ends the test early.
    QVector<ZVCT::MeasuredColorValue*> flare;
};

TEST_F(DisplayProfileWrapperTest, MeasuredRunIsLoadedBuiltAndSaved)
{
    ZVDisplayProfileObjectRef object = options.updateProfileObject(1);
    ASSERT_TRUE(object);
    QList<ZVCT::Patch> primary, grid;
    // False asks for the initial patches and true for the grid. A 5-point grid over three channels
    // gives 5 x 5 x 5 = 125 targets.
    ASSERT_TRUE(DisplayProfileWrapper::getTargetPreview(object, false, primary));
    ASSERT_TRUE(DisplayProfileWrapper::getTargetPreview(object, true, grid));
    EXPECT_EQ(primary.size(), 19);
    EXPECT_EQ(grid.size(), 125);
    // Both lists carry the decoy, so the neutral greys checked at the end also prove that the
    // first value of a reading is the one used.
    measureOnDisplay(primary, true);
    measureOnDisplay(grid, true);
    // The initial patches are stored as type 0 and the grid as type 1. Loading feeds the types in
    // ascending order and returns the result of the last one.
    record.setMeasurements(0, primary);
    record.setMeasurements(1, grid);
    // This is exactly the amount measureOnDisplay() added to each patch. Without it the build
    // could not tell flare from panel light, and the comparison with shown() below would no longer
    // fit.
    flare.append(emissiveXyz(kFlare));
    record.setFlareMeasurements(flare);
    options.ambientLux = 80;

    // Loading starts from a fresh object.
    options.setProfileReady(true);
    ASSERT_TRUE(DisplayProfileWrapper::loadMeasurementData(options, record, 2));
    EXPECT_FALSE(options.profileReady());
    // The object is read from the options again, because the load replaced the one held in the
    // local variable above.
    ASSERT_TRUE(options.profileObject());
    ASSERT_TRUE(DisplayProfileWrapper::buildProfile(options.profileObject()));
    const QString file = path(QStringLiteral("Display 1.icc"));
    // Saving needs a successful build before it. The CxF text passed here is what the tag check
    // near the end looks for in the file.
    ASSERT_TRUE(DisplayProfileWrapper::saveProfile(options.profileObject(), QStringLiteral("<cc:CxF/>"), file));
    EXPECT_EQ(iccStructureProblem(file.toStdString()), "");

    // Without flare the panel's white and a mid grey come back through the profile.
    cmsHPROFILE profile = cmsOpenProfileFromFile(file.toUtf8().constData(), "r");
    ASSERT_TRUE(profile);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Relative colorimetric intent without black point compensation scales to the profile's own
    // white, so the panel's white must come out at L 100. The flags are 0 so that nothing else
    // shifts the dark end.
    cmsHTRANSFORM t = cmsCreateTransform(profile, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_TRUE(t);
    const QVector<double> white = shown(255, 255, 255);
    for (double v : { 255.0, 128.0 }) {
        // LittleCMS takes RGB doubles from 0 to 1, while shown() takes 0 to 255. For 128 the
        // transform gets about 0.502 and shown() gets 128.
        const double rgb[3] = { v / 255, v / 255, v / 255 };
        cmsCIELab got;
        cmsDoTransform(t, rgb, &got, 1);
        const QVector<double> grey = shown(v, v, v);
        // The panel's white is D65: relative to it a grey is neutral.
        EXPECT_NEAR(got.L, 116.0 * std::cbrt(grey[1] / white[1]) - 16.0, 1.0) << v;
        EXPECT_NEAR(got.a, 0.0, 1.0) << v;
        EXPECT_NEAR(got.b, 0.0, 1.0) << v;
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    // These two checks ask whether the tags are present, not what they hold, and need the profile
    // still open.
    EXPECT_TRUE(cmsIsTag(profile, cmsSigVcgtTag));
    EXPECT_TRUE(cmsIsTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE)));
    cmsCloseProfile(profile);
    EXPECT_TRUE(logLines("DisplayLogger.txt").filter(QStringLiteral("ERROR")).isEmpty());
}

// The dictionary a built profile carries names the program, the ambient light and whether a
// projector was profiled; types 2 and 4 are the projector workflows.
TEST_F(DisplayProfileWrapperTest, BuiltProfilesCarryTheProgramsMetadata)
{
    // The projector column is text because the dictionary stores strings. The expected value is
    // compared letter by letter, capital included.
    const struct {
        int workflowType;
        const char* projector;
    } cases[] = { { 1, "False" }, { 2, "True" }, { 3, "False" }, { 4, "True" } };
    for (const auto& c : cases) {
        // Adds the workflow type to any failure reported in this round of the loop; without it the
        // four rounds could not be told apart.
        SCOPED_TRACE(c.workflowType);
        // Each type gets its own options, so no object or parameter carries over from the round
        // before. TearDown() does not know these locals, which is why the object and the patch
        // lists are released inside the loop.
        DisplayProfileOptionsInfo fresh;
        fresh.setDisplayId(0);
        fresh.patchSetSize = 1;
        ZVDisplayProfileObjectRef object = fresh.updateProfileObject(c.workflowType);
        ASSERT_TRUE(object);
        QList<ZVCT::Patch> primary, grid;
        ASSERT_TRUE(DisplayProfileWrapper::getTargetPreview(object, false, primary));
        ASSERT_TRUE(DisplayProfileWrapper::getTargetPreview(object, true, grid));
        measureOnDisplay(primary);
        measureOnDisplay(grid);
        DisplayMeasurementInfo run;
        run.setMeasurements(0, primary);
        run.setMeasurements(1, grid);
        ASSERT_TRUE(DisplayProfileWrapper::loadMeasurementData(fresh, run, c.workflowType));
        ASSERT_TRUE(DisplayProfileWrapper::buildProfile(fresh.profileObject()));
        // The type is part of the name, so a round can never read the profile an earlier one
        // saved.
        const QString file = path(QStringLiteral("type %1.icc").arg(c.workflowType));
        ASSERT_TRUE(DisplayProfileWrapper::saveProfile(fresh.profileObject(), QStringLiteral("<cc:CxF/>"), file));
        fresh.releaseProfileObject();
        run.clearPatchLists();

        cmsHPROFILE profile = cmsOpenProfileFromFile(file.toUtf8().constData(), "r");
        ASSERT_TRUE(profile);
        QMap<QString, QString> meta;
        // The dictionary belongs to the open profile, so it is walked before the profile is
        // closed; the map holds copies of the strings. If the tag is missing the loop does not
        // run, the map stays empty, and the checks below fail instead of following a null pointer.
        auto* dict = static_cast<cmsHANDLE>(cmsReadTag(profile, cmsSigMetaTag));
        for (const cmsDICTentry* e = dict ? cmsDictGetEntryList(dict) : nullptr; e; e = cmsDictNextEntry(e))
            meta.insert(QString::fromWCharArray(e->Name), QString::fromWCharArray(e->Value));
        cmsCloseProfile(profile);
        EXPECT_EQ(meta.value("CreatorApp"), "Velquor");
        // Neither ambientLux nor a flare measurement is set in this test, and -1 is what the
        // profile then carries.
        EXPECT_EQ(meta.value("MeasuredAmbient"), "-1");
        EXPECT_EQ(meta.value("ProjectorProfile"), c.projector);
    }
}

TEST_F(DisplayProfileWrapperTest, UpdatingCreatesOnceThenModifies)
{
    ZVDisplayProfileObjectRef first = options.updateProfileObject(1);
    ASSERT_TRUE(first);
    // The same pointer must come back: a second update changes the existing object rather than
    // making another, so references held by callers stay valid.
    EXPECT_EQ(options.updateProfileObject(1), first);
    // Set by hand, without a build, so that the release can be seen to clear the flag along with
    // the object.
    options.setProfileReady(true);
    options.releaseProfileObject();
    EXPECT_EQ(options.profileObject(), nullptr);
    EXPECT_FALSE(options.profileReady());

    // No parameters (a display the registry does not list): no object, and the reason is logged.
    options.setDisplayId(5);
    EXPECT_EQ(options.updateProfileObject(1), nullptr);
    options.setDisplayId(0);
    EXPECT_TRUE(displayLogHas(QStringLiteral("Cannot init display profile object with NULL params reference.")));
    KLStatus st = KL_FAILURE;
    // Made directly, outside the options, so the test owns the parameters and releases them at its
    // end.
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&st);
    // Arms one failure for the next call of the named engine function. The log shows the status as
    // a number, here 26 for KL_MEM_ALLOC_ERROR.
    KLTestFailNextCall("ZVDisplayProfileObjectRefCreate", KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(DisplayProfileWrapper::createProfileObject(params), nullptr);
    EXPECT_TRUE(displayLogHas(QStringLiteral("Failed to init display profile object. Error Code: 26")));
    EXPECT_FALSE(DisplayProfileWrapper::modifyParameters(nullptr, params));
    EXPECT_TRUE(displayLogHas(QStringLiteral("Bad Parameters.")));
    ZVProfileDisplayParamsRelease(params);
}

TEST_F(DisplayProfileWrapperTest, PatchesWithoutRgbOrEmissiveXyzAreRefused)
{
    ZVDisplayProfileObjectRef object = options.updateProfileObject(1);
    ASSERT_TRUE(object);
    // An empty list is refused as a bad parameter, before there is a patch to look into.
    EXPECT_FALSE(DisplayProfileWrapper::setPatches(object, {}));
    EXPECT_TRUE(displayLogHas(QStringLiteral("Bad Parameters.")));

    QList<ZVCT::Patch> noRgb { ZVCT::Patch() };
    // This patch lacks an emissive reading as well as an RGB target, yet the message is about RGB:
    // the target is the first thing reported.
    noRgb[0].addTargetColor(new ZVCT::LabColorValue(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    EXPECT_FALSE(DisplayProfileWrapper::setPatches(object, noRgb));
    EXPECT_TRUE(displayLogHas(QStringLiteral("No RGB data available in patch list patches")));

    // Here the RGB target is present, so the refusal can come only from the reading, which is Lab
    // and neither XYZ nor spectral.
    const QList<ZVCT::Patch> labOnly { rgbPatch(
        0, 0, 0, new ZVCT::LabColorValue(0.5, 0, 0, kZVIlluminantD50, kZVObserver2Degree)) };
    EXPECT_FALSE(DisplayProfileWrapper::setPatches(object, labOnly));
    EXPECT_TRUE(displayLogHas(QStringLiteral("No XYZ or Spectral data available in measurement patches")));

    // The same list is sent twice. The first call uses up the armed failure and logs 27, the
    // second succeeds, so the refusal came from the engine and not from the patches.
    KLTestFailNextCall("ZVDiplayProfileObjectSetPatches", KL_BAD_PARAMETER);
    const QList<ZVCT::Patch> good { rgbPatch(0, 0, 0, new ZVCT::XYZColorValue(0.3, 0.3, 0.3)) };
    EXPECT_FALSE(DisplayProfileWrapper::setPatches(object, good));
    EXPECT_TRUE(displayLogHas(QStringLiteral("ZVDiplayProfileObjectSetPatches returned error code: 27")));
    EXPECT_TRUE(DisplayProfileWrapper::setPatches(object, good));

    // Only black was taken: the build has no primaries, so nothing can be saved.
    EXPECT_FALSE(DisplayProfileWrapper::buildProfile(object));
    EXPECT_TRUE(displayLogHas(QStringLiteral("ZVDiplayProfileObjectBuildProfile returned Error Code: 50")));
    EXPECT_FALSE(DisplayProfileWrapper::saveProfile(object, QString(), path(QStringLiteral("x.icc"))));
    EXPECT_TRUE(displayLogHas(QStringLiteral("ZVDisplayProfileObjectSaveProfile returned Error Code: 33")));
    // A refused save must not leave an empty or partial file behind.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.icc"))));
    EXPECT_FALSE(DisplayProfileWrapper::saveProfile(nullptr, QString(), path(QStringLiteral("x.icc"))));
    EXPECT_TRUE(displayLogHas(QStringLiteral("Bad Parameters. NULL Display profile object.")));
}

TEST_F(DisplayProfileWrapperTest, FlareNeedsXyzOrSpectralValues)
{
    ZVDisplayProfileObjectRef object = options.updateProfileObject(1);
    ASSERT_TRUE(object);
    EXPECT_FALSE(DisplayProfileWrapper::addFlareMeasurements(object, {}, -1));
    EXPECT_TRUE(displayLogHas(QStringLiteral("Bad Parameters.")));
    auto* lab = new ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
    lab->addColorValue(new ZVCT::LabColorValue(1, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    // Handing the Lab reading to the fixture's list also makes TearDown() free it.
    flare.append(lab);
    EXPECT_FALSE(DisplayProfileWrapper::addFlareMeasurements(object, flare, -1));
    EXPECT_TRUE(displayLogHas(
        QStringLiteral("ZVDiplayProfileObjectAddFlareMeasurements: Not XYZ or Spectral flare measurement found")));
    flare.append(emissiveXyz(kFlare));
    // By now the list holds the Lab reading and an XYZ one. Only the last is passed on, so this
    // call has nothing to refuse.
    EXPECT_TRUE(DisplayProfileWrapper::addFlareMeasurements(object, { flare.last() }, 12.5));
}

TEST_F(DisplayProfileWrapperTest, TargetsFromTheEngineBecomePatches)
{
    ZVDisplayProfileObjectRef object = options.updateProfileObject(1);
    ASSERT_TRUE(object);
    QList<ZVCT::Patch> out;
    KLTestFailNextCall("ZVDisplayProfileObjectGetTargetPreview", KL_BAD_PARAMETER);
    EXPECT_FALSE(DisplayProfileWrapper::getTargetPreview(object, false, out));
    EXPECT_TRUE(displayLogHas(QStringLiteral("Failed to get display target. Error Code: 27")));
    EXPECT_FALSE(DisplayProfileWrapper::getTargetPreview(nullptr, false, out));

    // An empty list is a success that appends nothing.
    options.patchSetSize = 3;
    // The object exists already, so this update is what carries the changed patch set size into
    // it.
    object = options.updateProfileObject(1);
    EXPECT_TRUE(DisplayProfileWrapper::getTargetPreview(object, false, out));
    EXPECT_TRUE(out.isEmpty());

    // Lab targets need no conversion; sRGB red asks for the red channel alone.
    QList<ZVCT::Patch> wanted { ZVCT::Patch(), ZVCT::Patch() };
    wanted[0].addTargetColor(new ZVCT::LabColorValue(54.29, 80.80, 69.89, kZVIlluminantD50, kZVObserver2Degree));
    wanted[1].addTargetColor(new ZVCT::LabColorValue(100, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    // No measurements were loaded and no profile built for this object, so the conversion must
    // work from the parameters alone. The results keep the order of the wanted patches.
    const QList<ZVCT::Patch> targets = DisplayProfileWrapper::getOptimizedTargets(object, wanted);
    ASSERT_EQ(targets.size(), 2);
    ZVCT::ColorValue* rgb = nullptr;
    ASSERT_TRUE(targets[0].targetColor(kZVColorSpaceRGB, rgb));
    EXPECT_NEAR(rgb->coordinates()[0], 255, 3);
    EXPECT_NEAR(rgb->coordinates()[1], 0, 3);
    ASSERT_TRUE(targets[1].targetColor(kZVColorSpaceRGB, rgb));
    EXPECT_NEAR(rgb->coordinates()[2], 255, 1);

    KLTestFailNextCall("ZVDisplayProfileObjectGetTargetForColors", KL_ICC_ERROR);
    // This method returns the list itself, so failure shows as an empty list and the log line
    // tells the reason.
    EXPECT_TRUE(DisplayProfileWrapper::getOptimizedTargets(object, wanted).isEmpty());
    EXPECT_TRUE(displayLogHas(QStringLiteral("Failed to get optimized display target. Error Code: 30")));
    // An RGB target without any reading gives the engine no colour to aim for.
    QList<ZVCT::Patch> noTarget { rgbPatch(1, 2, 3, nullptr) };
    EXPECT_TRUE(DisplayProfileWrapper::getOptimizedTargets(object, noTarget).isEmpty());
    EXPECT_TRUE(displayLogHas(QStringLiteral("No Measurement data available in measurement patches")));
}

TEST_F(DisplayProfileWrapperTest, LoadingKeepsTheLastTypesResult)
{
    // Nothing complete and no flare: true, and no object is made.
    EXPECT_TRUE(DisplayProfileWrapper::loadMeasurementData(options, record, 1));
    EXPECT_EQ(options.profileObject(), nullptr);

    // Type 0 holds Lab only and fails; type 1 succeeds, so the flare is handed on.
    record.setMeasurements(
        0, { rgbPatch(0, 0, 0, new ZVCT::LabColorValue(0.5, 0, 0, kZVIlluminantD50, kZVObserver2Degree)) });
    record.setMeasurements(1, { rgbPatch(0, 0, 0, new ZVCT::XYZColorValue(0.3, 0.3, 0.3)) });
    flare.append(emissiveXyz(kFlare));
    record.setFlareMeasurements(flare);
    EXPECT_TRUE(DisplayProfileWrapper::loadMeasurementData(options, record, 1));
    EXPECT_TRUE(displayLogHas(QStringLiteral("No XYZ or Spectral data available in measurement patches")));
    EXPECT_TRUE(options.profileObject());

    // The other way round the result is false and the flare is not reached.
    record.setMeasurements(
        1, { rgbPatch(0, 0, 0, new ZVCT::LabColorValue(1, 0, 0, kZVIlluminantD50, kZVObserver2Degree)) });
    record.setMeasurements(0, { rgbPatch(0, 0, 0, new ZVCT::XYZColorValue(0.3, 0.3, 0.3)) });
    // The failure is armed as a probe. If the load reached the flare step it would use the failure
    // up, and the direct call below would not see it.
    KLTestFailNextCall("ZVDiplayProfileObjectAddFlareMeasurements", KL_ICC_ERROR);
    EXPECT_FALSE(DisplayProfileWrapper::loadMeasurementData(options, record, 1));
    // The injected flare failure is still pending: the flare call never ran.
    EXPECT_EQ(ZVDiplayProfileObjectAddFlareMeasurements(options.profileObject(), nullptr, 0, -1), KL_ICC_ERROR);
}

TEST_F(DisplayProfileWrapperTest, LoadingWalksEveryStoredTypeInAscendingOrder)
{
    // A type beyond the four the record starts with is fed too: its run alone builds a profile.
    ZVDisplayProfileObjectRef object = options.updateProfileObject(1);
    QList<ZVCT::Patch> primary, grid;
    ASSERT_TRUE(DisplayProfileWrapper::getTargetPreview(object, false, primary));
    ASSERT_TRUE(DisplayProfileWrapper::getTargetPreview(object, true, grid));
    measureOnDisplay(primary);
    measureOnDisplay(grid);
    // The accessor returns a reference, and assigning through it adds the new type. Both lists are
    // joined, 19 + 125 = 144 patches, because this one type has to supply everything the build
    // needs.
    record.measurements(7) = primary + grid;
    ASSERT_TRUE(DisplayProfileWrapper::loadMeasurementData(options, record, 1));
    ASSERT_TRUE(options.profileObject());
    EXPECT_TRUE(DisplayProfileWrapper::buildProfile(options.profileObject()));

    // Type 7 comes after types 0 to 3, so its result is the one that counts.
    const QList<ZVCT::Patch> labOnly { rgbPatch(
        0, 0, 0, new ZVCT::LabColorValue(0.5, 0, 0, kZVIlluminantD50, kZVObserver2Degree)) };
    const QList<ZVCT::Patch> xyz { rgbPatch(0, 0, 0, new ZVCT::XYZColorValue(0.3, 0.3, 0.3)) };
    // Drops the full run stored under type 7, so the next loads see just the single patches set
    // here.
    record.clearPatchLists();
    record.setMeasurements(3, labOnly);
    record.measurements(7) = xyz;
    EXPECT_TRUE(DisplayProfileWrapper::loadMeasurementData(options, record, 1));
    EXPECT_TRUE(displayLogHas(QStringLiteral("No XYZ or Spectral data available in measurement patches")));
    // The lists change places: type 3 now succeeds and type 7 fails, so the same two results in
    // the other order turn true into false.
    record.setMeasurements(3, xyz);
    record.measurements(7) = labOnly;
    EXPECT_FALSE(DisplayProfileWrapper::loadMeasurementData(options, record, 1));
}

} // namespace

/*
 * Checks what the engine reads from ICC profiles and what it writes back when tags or metadata are
 * edited. Inputs are profiles generated by the build or made on the spot with LittleCMS, often
 * damaged on purpose at known byte offsets. An edit goes through a separate editable handle and a
 * save, after which the file is opened afresh and read by the engine, by LittleCMS or by a
 * structure check, so that one side does not vouch for itself. Each test works in a temporary
 * folder of its own, and the generated profiles are copied there before they are edited.
 */
#include <lcms2.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "EngineTestSupport.h"
#include "IccStructure.h"
#include "TagTypes.h"
#include "TestFolder.h"

namespace {

// These deleters let a failing ASSERT leave a test early without losing a handle. unique_ptr skips
// them for null, so a refused open needs no care.
struct ProfileDeleter {
    void operator()(_ZVProfile* p) const { ZVProfileRelease(p); }
};
using Profile = std::unique_ptr<_ZVProfile, ProfileDeleter>;
struct EditableDeleter {
    void operator()(_ZVEditableICCProfile* p) const { ZVEditableICCProfileRelease(p); }
};
using Editable = std::unique_ptr<_ZVEditableICCProfile, EditableDeleter>;
struct MapDeleter {
    void operator()(_ZVNameValueMap* m) const { ZVNameValueMapRelease(m); }
};
using Map = std::unique_ptr<_ZVNameValueMap, MapDeleter>;

// The folder is fixed when the tests are compiled. The files in it are shared by the tests, so
// anything that writes takes its file from copyOf or path.
std::string generated(const char* name)
{
    return std::string(VELQUOR_BUILD_PROFILES_DIR) + "/" + name;
}

// Binary, so that the bytes can be compared and patched by offset. A file that cannot be opened
// gives an empty string and no error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ProfileInspectionTest : public EngineTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
    // that was not made.
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(m_made.isValid());
    }
    std::string path(const char* name) const { return m_folder + "/" + name; }
    // The stream is a temporary that closes at the end of its statement, so the copy is complete
    // on disk when the path is returned.
    std::string copyOf(const char* generatedName)
    {
        const std::string target = path(generatedName);
        std::ofstream(target, std::ios::binary) << readFile(generated(generatedName));
        return target;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed open
    // therefore comes back as null, with the file named in the message.
    Profile open(const std::string& file)
    {
        KLStatus st = -1;
        String p(ZVUniStringCreate(file.c_str()));
        Profile profile(ZVProfileFromPathCreate(p.get(), &st));
        EXPECT_EQ(st, KL_SUCCESS) << file;
        return profile;
    }
    // The handle for changes. They are looked for in the file only after ZVEditableICCProfileSave;
    // dropping the handle without a save is not a way to write.
    Editable edit(const std::string& file)
    {
        KLStatus st = -1;
        String p(ZVUniStringCreate(file.c_str()));
        Editable profile(ZVEditableICCProfileFromPathCreate(p.get(), &st));
        EXPECT_EQ(st, KL_SUCCESS) << file;
        return profile;
    }

    // Must stay above m_folder: members are initialised in the order they are declared, and
    // m_folder takes its path from this one.
    VelquorTest::TestFolder m_made { "kaleon-inspect" };
    const std::string m_folder = m_made.path();
};

TEST_F(ProfileInspectionTest, HeaderAndSimpleTagsOfGeneratedProfiles)
{
    KLStatus st = -1;
    Profile cmyk = open(generated("CMYK_2-Profile.icc"));
    // The version comes as the header's raw word: the top byte is the major version and the next
    // half byte the minor one, so 0x04300000 is 4.3.
    EXPECT_EQ(ZVProfileGetVersion(cmyk.get(), &st), 0x04300000ul);
    EXPECT_EQ(st, KL_SUCCESS);
    String description(ZVProfileGetDescription(cmyk.get(), &st));
    EXPECT_STREQ(ZVUniStringToUtf8(description.get()), "Velquor CMYK + 2 inks");

    double white[3] = { 0, 0, 0 };
    ZVProfileGetWhiteXYZ(cmyk.get(), white, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    // LittleCMS gives the expected white on a scale of Y = 1 and the engine answers on Y = 100,
    // hence the factor. The pointer from cmsReadTag belongs to the profile, so the comparison
    // comes before the close.
    cmsHPROFILE raw = cmsOpenProfileFromFile(generated("CMYK_2-Profile.icc").c_str(), "r");
    const auto* expected = static_cast<const cmsCIEXYZ*>(cmsReadTag(raw, cmsSigMediaWhitePointTag));
    EXPECT_NEAR(white[1], expected->Y * 100, 1e-9);
    EXPECT_NEAR(white[2], expected->Z * 100, 1e-9);
    cmsCloseProfile(raw);

    EXPECT_TRUE(ZVIsTagInProfile(cmyk.get(), "A2B0", &st));
    EXPECT_FALSE(ZVIsTagInProfile(cmyk.get(), "meta", &st));
    EXPECT_EQ(st, KL_SUCCESS);
    // A tag signature has four characters. Three are a wrong call, while the well-formed "meta"
    // above is just absent, which counts as success.
    EXPECT_FALSE(ZVIsTagInProfile(cmyk.get(), "wtp", &st));
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    EXPECT_EQ(ZVProfileGetMetaDataMap(cmyk.get(), &st), nullptr);
    EXPECT_EQ(st, KL_ICC_MISS_TAG);
    double chad[9];
    ZVProfileGetChromaticAdaptation(cmyk.get(), chad, &st);
    EXPECT_EQ(st, KL_ICC_MISS_TAG);

    // LittleCMS's sRGB carries the D65 to D50 adaptation.
    Profile srgb = open(generated("sRGB-Profile.icc"));
    ZVProfileGetChromaticAdaptation(srgb.get(), chad, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    // Places 0, 4 and 8 are the diagonal of the 3 x 3 matrix. The expected numbers are those of
    // the Bradford adaptation from D65 to D50.
    EXPECT_NEAR(chad[0], 1.0478, 1e-3);
    EXPECT_NEAR(chad[4], 0.9905, 1e-3);
    EXPECT_NEAR(chad[8], 0.7521, 1e-3);
}

TEST_F(ProfileInspectionTest, CreationTimeComesFromTheHeader)
{
    cmsHPROFILE made = cmsCreate_sRGBProfile();
    ASSERT_TRUE(cmsSaveProfileToFile(made, path("now.icc").c_str()));
    struct tm written { };
    // The expected time is taken from the profile itself and not from the clock, so the test
    // cannot fail because a second passed in between.
    cmsGetHeaderCreationDateTime(made, &written);
    cmsCloseProfile(made);

    KLStatus st = -1;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    String p(ZVUniStringCreate(path("now.icc").c_str()));
    ZVProfileGetCreationTime(p.get(), &y, &mo, &d, &h, &mi, &s, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    // struct tm counts years from 1900 and months from 0, so December is 11 there and 12 in the
    // engine.
    EXPECT_EQ(y, written.tm_year + 1900);
    EXPECT_EQ(mo, written.tm_mon + 1);
    EXPECT_EQ(d, written.tm_mday);
    // The time of day is compared as one number of seconds: 1:02:03 is 3723.
    EXPECT_EQ(h * 3600 + mi * 60 + s, written.tm_hour * 3600 + written.tm_min * 60 + written.tm_sec);

    String missing(ZVUniStringCreate(path("missing.icc").c_str()));
    // A mark that no real year has, to show that a failed read leaves the outputs alone.
    y = -1;
    ZVProfileGetCreationTime(missing.get(), &y, &mo, &d, &h, &mi, &s, &st);
    EXPECT_EQ(st, KL_ERROR_OPEN_PROFILE);
    EXPECT_EQ(y, -1);
}

TEST_F(ProfileInspectionTest, NullHandlesAndInjectedFailures)
{
    KLStatus st = KL_SUCCESS;
    double xyz[3];
    EXPECT_EQ(ZVProfileGetVersion(nullptr, &st), 0ul);
    EXPECT_EQ(st, KL_INVALID_PROFILE_HANDLE);
    EXPECT_EQ(ZVProfileGetMetaDataMap(nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_PROFILE_HANDLE);
    ZVProfileGetWhiteXYZ(nullptr, xyz, &st);
    EXPECT_EQ(st, KL_INVALID_PROFILE_HANDLE);
    EXPECT_FALSE(ZVIsTagInProfile(nullptr, "wtpt", &st));
    // A null path is a null string and gives KL_INVALID_HANDLE, whereas a null profile gives
    // KL_INVALID_PROFILE_HANDLE.
    EXPECT_EQ(ZVEditableICCProfileFromPathCreate(nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    ZVEditableICCProfileSave(nullptr, &st);
    EXPECT_EQ(st, KL_INVALID_PROFILE_HANDLE);
    // Starts at 9 so that the 0 below shows the call cleared it along with returning null.
    unsigned long count = 9;
    EXPECT_EQ(ZVEditableICCProfileGetXYZTagValues(nullptr, "wtpt", &count, &st), nullptr);
    EXPECT_EQ(count, 0ul);

    Profile srgb = open(generated("sRGB-Profile.icc"));
    KLTestFailNextCall("ZVProfileGetVersion", KL_ICC_ERROR);
    EXPECT_EQ(ZVProfileGetVersion(srgb.get(), &st), 0ul);
    EXPECT_EQ(st, KL_ICC_ERROR);
    // The injected failure covers one call only: the same handle answers again.
    EXPECT_NE(ZVProfileGetVersion(srgb.get(), &st), 0ul);
}

TEST_F(ProfileInspectionTest, EditedTagsAndMetadataAreSavedOverTheFileAsASoundProfile)
{
    const std::string file = copyOf("CMYK_1-Profile.icc");
    // Set explicitly, so that the mode compared after the save is a known one and not whatever the
    // umask gave.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    KLStatus st = -1;
    // A reader that LittleCMS feeds lazily from the file must keep working after the save.
    Profile reader = open(file);

    {
        Editable profile = edit(file);
        unsigned long count = 0;
        ZVColorRef* white = ZVEditableICCProfileGetXYZTagValues(profile.get(), "wtpt", &count, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        ASSERT_EQ(count, 1ul);
        EXPECT_EQ(ZVColorGetColorSpace(white[0], &st), kZVColorSpaceXYZ);
        // The array belongs to the caller and goes back with the count it came with.
        ZVColorArrayRelease(white, count);

        Color newWhite = makeColor({ 90.0, 93.0, 77.0 }, kZVColorSpaceXYZ);
        ZVColorRef colors[] = { newWhite.get() };
        ZVEditableICCProfileSetXYZTagValues(profile.get(), "wtpt", colors, 1, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        // The refused change must not spoil the edit: the same handle is saved below and the new
        // white point is expected in the file.
        ZVEditableICCProfileSetXYZTagValues(profile.get(), "desc", colors, 1, &st);
        EXPECT_EQ(st, KL_BAD_PARAMETER) << "only XYZ tags take XYZ values";

        Map map(ZVNameValueMapCreate(&st));
        // The literal is split before the "e" because a hex escape takes every hex digit that
        // follows, and e is one: unsplit it would be read as \x9Fe.
        String key(ZVUniStringCreate("CreatorApp")), value(ZVUniStringCreate("Velquor")),
            other(ZVUniStringCreate("Gr\xC3\xBC\xC3\x9F"
                                    "e"));
        ZVNameValueMapAddValue(map.get(), key.get(), value.get(), &st);
        ZVNameValueMapAddValue(map.get(), other.get(), value.get(), &st);
        ZVEditableICCProfileSetMetaDataMap(profile.get(), map.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS);
        ZVEditableICCProfileSave(profile.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS);
    }

    EXPECT_EQ(iccStructureProblem(file), "");
    struct stat info { };
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode carries beside the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps its permissions";
    // ls -A also lists names that start with a dot, so the one entry allowed is the profile
    // itself.
    EXPECT_EQ(std::system(("test $(ls -A '" + m_folder + "' | wc -l) -eq 1").c_str()), 0)
        << "no temporary file is left";

    // The old reader still sees the old file; a new one sees the edit.
    EXPECT_FALSE(ZVIsTagInProfile(reader.get(), "meta", &st));
    Profile reopened = open(file);
    double white[3];
    ZVProfileGetWhiteXYZ(reopened.get(), white, &st);
    // The tag stores fixed point numbers in steps of 1/65536 on the scale of Y = 1, which is about
    // 0.0015 here. Rounding is off by half a step at most, 0.00076, so 1e-3 is as tight as the
    // comparison can be.
    EXPECT_NEAR(white[0], 90.0, 1e-3);
    EXPECT_NEAR(white[2], 77.0, 1e-3);
    Map meta(ZVProfileGetMetaDataMap(reopened.get(), &st));
    ASSERT_EQ(st, KL_SUCCESS);
    String key(ZVUniStringCreate("CreatorApp")),
        other(ZVUniStringCreate("Gr\xC3\xBC\xC3\x9F"
                                "e"));
    EXPECT_STREQ(ZVUniStringToUtf8(ZVNameValueMapGetValue(meta.get(), key.get(), &st)), "Velquor");
    EXPECT_STREQ(ZVUniStringToUtf8(ZVNameValueMapGetValue(meta.get(), other.get(), &st)), "Velquor");
    // Transforms still run on the saved file.
    cmsHPROFILE raw = cmsOpenProfileFromFile(file.c_str(), "r");
    ASSERT_NE(raw, nullptr);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Five double channels for CMYK and one more ink. LittleCMS writes a double as BYTES_SH(0),
    // since 8 does not fit the field.
    cmsHTRANSFORM t = cmsCreateTransform(raw, (FLOAT_SH(1) | COLORSPACE_SH(PT_MCH5) | CHANNELS_SH(5) | BYTES_SH(0)),
        lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    EXPECT_NE(t, nullptr);
    // The EXPECT above lets the test go on after a failure, so t may be null here.
    if (t)
        cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(raw);
}

TEST_F(ProfileInspectionTest, MetadataIsMergedAndAFailedSaveLeavesTheFileWhole)
{
    const std::string file = copyOf("sRGB-Profile.icc");
    KLStatus st = -1;
    // Sets a map with a single entry each time, so that the calls below show a merge: CreatorApp
    // must survive the later ones. The ASSERT only leaves the lambda and not the test.
    auto put = [&](ZVEditableICCProfileRef profile, const char* k, const char* v) {
        Map map(ZVNameValueMapCreate(&st));
        String key(ZVUniStringCreate(k)), value(ZVUniStringCreate(v));
        ZVNameValueMapAddValue(map.get(), key.get(), value.get(), &st);
        ZVEditableICCProfileSetMetaDataMap(profile, map.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS);
    };
    {
        Editable profile = edit(file);
        put(profile.get(), "CreatorApp", "Velquor");
        put(profile.get(), "CreatorType", "Other");
        put(profile.get(), "CreatorType", "OBCPrinter");
        ZVEditableICCProfileSave(profile.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS);
    }
    EXPECT_EQ(iccStructureProblem(file), "");
    Profile reopened = open(file);
    Map meta(ZVProfileGetMetaDataMap(reopened.get(), &st));
    unsigned long count = 0;
    ZVUniStringRef* names = ZVNameValueMapGetNames(meta.get(), &count, &st);
    // Three calls but two entries: the second CreatorType replaced the first.
    ASSERT_EQ(count, 2ul);
    EXPECT_STREQ(ZVUniStringToUtf8(names[0]), "CreatorApp");
    EXPECT_STREQ(ZVUniStringToUtf8(names[1]), "CreatorType");
    ZVNameValueMapNamesRelease(names, count);
    String type(ZVUniStringCreate("CreatorType"));
    EXPECT_STREQ(ZVUniStringToUtf8(ZVNameValueMapGetValue(meta.get(), type.get(), &st)), "OBCPrinter");

    // A folder that cannot take the temporary file: the save fails and the profile stays as it was.
    const std::string before = readFile(file);
    Editable profile = edit(file);
    put(profile.get(), "CreatorApp", "Someone else");
    // The folder can still be read and searched, so the profile can be reached, but no file can be
    // created in it.
    ASSERT_EQ(chmod(m_folder.c_str(), 0500), 0);
    ZVEditableICCProfileSave(profile.get(), &st);
    // Write access comes back before anything is checked, as broken.icc is written to this folder
    // below.
    chmod(m_folder.c_str(), 0700);
    // Root is not bound by permission bits, so for root the save may well succeed and there is
    // nothing to compare.
    if (geteuid() != 0) {
        EXPECT_EQ(st, KL_FILE_CREATE_ERROR);
        EXPECT_EQ(readFile(file), before);
    }

    String missing(ZVUniStringCreate(path("missing.icc").c_str()));
    // The two failures are kept apart: a file that is not there is KL_FILE_OPEN_ERROR, one that is
    // there but is no profile is KL_ERROR_OPEN_PROFILE.
    EXPECT_EQ(ZVEditableICCProfileFromPathCreate(missing.get(), &st), nullptr);
    EXPECT_EQ(st, KL_FILE_OPEN_ERROR);
    std::ofstream(path("broken.icc")) << "not a profile";
    String broken(ZVUniStringCreate(path("broken.icc").c_str()));
    EXPECT_EQ(ZVEditableICCProfileFromPathCreate(broken.get(), &st), nullptr);
    EXPECT_EQ(st, KL_ERROR_OPEN_PROFILE);
}

TEST_F(ProfileInspectionTest, SavedProfilesPassTheStructureCheck)
{
    cmsHPROFILE v2 = cmsCreate_sRGBProfile();
    cmsSetProfileVersion(v2, 2.1);
    ASSERT_TRUE(cmsSaveProfileToFile(v2, path("v2.icc").c_str()));
    cmsCloseProfile(v2);
    for (const char* name :
        { "CMYK-Profile.icc", "CMYK_4-Profile.icc", "sRGB-Profile.icc", "Lab-Profile.icm", "v2.icc" }) {
        // The generator leaves the ID empty; a save through the engine writes it.
        const std::string file = std::string(name) == "v2.icc" ? path(name) : copyOf(name);
        // Nothing is changed before the save, so the check judges the rewriting alone, over
        // several colour spaces and both major versions.
        Editable profile = edit(file);
        KLStatus st = -1;
        ZVEditableICCProfileSave(profile.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS) << name;
        EXPECT_EQ(iccStructureProblem(file), "") << name;
        if (std::string(name) == "v2.icc") {
            EXPECT_EQ(argyllDumpProblem(file), "");
        }
    }
}

} // namespace

TEST_F(ProfileInspectionTest, LuminanceIsReadFromTheLumiTagNotTheWhitePoint)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // Three different numbers, all far from a white point on Y = 100, so that reading the wrong
    // tag, mixing up the axes or rescaling would show.
    const cmsCIEXYZ luminance = { 114.5, 120.25, 131.0 };
    ASSERT_TRUE(cmsWriteTag(srgb, cmsSigLuminanceTag, &luminance));
    const std::string file = path("lumi.icc");
    ASSERT_TRUE(cmsSaveProfileToFile(srgb, file.c_str()));
    cmsCloseProfile(srgb);

    KLStatus st = -1;
    double xyz[3] = { 0, 0, 0 };
    Profile withLumi = open(file);
    ZVProfileGetLuminanceXYZ(withLumi.get(), xyz, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_NEAR(xyz[0], 114.5, 1e-3);
    EXPECT_NEAR(xyz[1], 120.25, 1e-3);
    EXPECT_NEAR(xyz[2], 131.0, 1e-3);

    Profile without = open(generated("sRGB-Profile.icc"));
    // xyz still holds the result of the first profile, so a fresh mark is needed to see whether
    // the failed call writes.
    xyz[1] = -7;
    ZVProfileGetLuminanceXYZ(without.get(), xyz, &st);
    EXPECT_EQ(st, KL_ICC_MISS_TAG);
    EXPECT_EQ(xyz[1], -7) << "output untouched on failure";

    ZVProfileGetLuminanceXYZ(nullptr, xyz, &st);
    EXPECT_EQ(st, KL_INVALID_PROFILE_HANDLE);
    ZVProfileGetLuminanceXYZ(withLumi.get(), nullptr, &st);
    EXPECT_EQ(st, KL_INVALID_PTR);
}

// 'lumi' is absolute: the editing interface takes it in cd/m2 as stored, the colour tags on Y = 100.
TEST_F(ProfileInspectionTest, EditedLuminanceIsInCandelasPerSquareMetre)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const cmsCIEXYZ luminance = { 76.0, 80.0, 87.0 };
    ASSERT_TRUE(cmsWriteTag(srgb, cmsSigLuminanceTag, &luminance));
    const std::string file = path("lumi.icc");
    ASSERT_TRUE(cmsSaveProfileToFile(srgb, file.c_str()));
    cmsCloseProfile(srgb);

    KLStatus st = -1;
    {
        Editable profile = edit(file);
        unsigned long count = 0;
        ZVColorRef* lumi = ZVEditableICCProfileGetXYZTagValues(profile.get(), "lumi", &count, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        ASSERT_EQ(count, 1u);
        // The stored 80 comes back as 80. Scaled like a colour tag it would be 8000.
        EXPECT_NEAR(coordsOf(lumi[0])[1], 80.0, 1e-3);
        ZVColorArrayRelease(lumi, count);
        ZVColorRef* white = ZVEditableICCProfileGetXYZTagValues(profile.get(), "wtpt", &count, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        EXPECT_NEAR(coordsOf(white[0])[1], 100.0, 1e-2) << "colour tags keep the Y = 100 scale";
        ZVColorArrayRelease(white, count);

        Color brighter = makeColor({ 114.0, 120.0, 130.5 }, kZVColorSpaceXYZ);
        ZVColorRef colors[] = { brighter.get() };
        ZVEditableICCProfileSetXYZTagValues(profile.get(), "lumi", colors, 1, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        ZVEditableICCProfileSave(profile.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS);
    }
    EXPECT_EQ(iccStructureProblem(file), "");
    // Reads the saved tag with LittleCMS, past the engine. An engine that scaled by 100 both ways
    // would agree with itself, but the file would hold 1.2 in place of 120.
    cmsHPROFILE saved = cmsOpenProfileFromFile(file.c_str(), "r");
    ASSERT_NE(saved, nullptr);
    const auto* stored = static_cast<const cmsCIEXYZ*>(cmsReadTag(saved, cmsSigLuminanceTag));
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->Y, 120.0, 1e-3);
    EXPECT_NEAR(stored->Z, 130.5, 1e-3);
    cmsCloseProfile(saved);
}

// A damaged header's class or colour space is no enum value: "other" with a status, never a value
// outside the enumeration.
TEST_F(ProfileInspectionTest, UnknownClassOrColourSpaceIsReportedNotPassedOn)
{
    const std::string original = readFile(generated("sRGB-Profile.icc"));
    // Offset 12 of an ICC header holds the device class and offset 16 the colour space, four bytes
    // each. A row damages one of them and leaves the other as it was in the sRGB profile.
    const struct {
        size_t offset;
        const char* bytes;
        bool classKnown;
        bool spaceKnown;
    } cases[] = {
        { 12, "\xFF\xFE\xFD\xFC", false, true },
        { 12, "prtx", false, true },
        { 16, "\xFF\xFE\xFD\xFC", true, false },
        { 16, "\x80\x00\x00\x01", true, false },
        { 16, "9CLR", true, false },
        { 16, "MCH5", true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        std::string damaged = original;
        // The length is passed because one row contains zero bytes, where a plain C string would
        // end after its first byte. Four bytes replace four, so nothing else in the file moves.
        damaged.replace(c.offset, 4, c.bytes, 4);
        const std::string file = path("damaged.icc");
        std::ofstream(file, std::ios::binary) << damaged;
        String name(ZVUniStringCreate(file.c_str()));
        KLStatus st = -1;
        // Not through open(), which expects success, because some rows may be refused here.
        Profile profile(ZVProfileFromPathCreate(name.get(), &st));
        if (!profile) {
            // LittleCMS itself refuses a class it does not know; a colour space it takes as it is.
            EXPECT_FALSE(c.classKnown);
            EXPECT_EQ(st, KL_ERROR_OPEN_PROFILE);
            continue;
        }
        ZVUniStringRef deviceClass = ZVProfileGetDeviceClass(profile.get(), &st);
        if (c.classKnown) {
            EXPECT_EQ(st, KL_SUCCESS);
            EXPECT_STREQ(ZVUniStringToUtf8(deviceClass), "mntr");
        } else {
            EXPECT_EQ(st, KL_NOT_VALID_ICC);
            EXPECT_EQ(deviceClass, nullptr);
        }
        // Also reached with null, when the class was not recognised.
        ZVUniStringRelease(deviceClass);
        const ZVColorSpace space = ZVProfileGetColorSpace(profile.get(), &st);
        // A known space is five colours where MCH5 was written at offset 16, and RGB where only
        // the class was damaged. An unknown one such as 9CLR is unset, with a status that says
        // why.
        EXPECT_EQ(space, c.spaceKnown ? (c.offset == 16 ? kZVColorSpace5Color : kZVColorSpaceRGB) : kZVColorSpaceUnset);
        EXPECT_EQ(st, c.spaceKnown ? KL_SUCCESS : KL_COLORSPACE_NOTSUPPORTED);
    }
}

TEST_F(ProfileInspectionTest, DamagedMetadataIsRefusedAndItsStringsAreDecoded)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHANDLE dict = cmsDictAlloc(nullptr);
    ASSERT_TRUE(cmsDictAddEntry(dict, L"ContrastRatio", L"1000", nullptr, nullptr));
    ASSERT_TRUE(cmsWriteTag(srgb, cmsSigMetaTag, dict));
    cmsDictFree(dict);
    const std::string sound = path("meta.icc");
    ASSERT_TRUE(cmsSaveProfileToFile(srgb, sound.c_str()));
    cmsCloseProfile(srgb);

    const std::string bytes = readFile(sound);
    const std::vector<char> data(bytes.begin(), bytes.end());
    size_t metaAt = 0;
    // The tag table starts with its count at byte 128, followed by entries of 12 bytes from 132:
    // signature, offset, size. For entry 2 the signature is at 156 and the offset at 160.
    for (uint32_t i = 0, n = iccWord(data, 128); i < n; ++i)
        if (iccWord(data, 132 + 12 * i) == cmsSigMetaTag)
            metaAt = iccWord(data, 136 + 12 * i);
    ASSERT_GT(metaAt, 0u);
    ASSERT_EQ(bytes.compare(metaAt, 4, "dict"), 0);
    ASSERT_EQ(iccWord(data, metaAt + 8), 1u);
    // In the dictionary the entry count is at byte 8, the record length at 12 and the first record
    // at 16. A record begins with the offset and size of its name, so the value's offset is at 24,
    // counted from the start of the tag.
    const size_t valueAt = metaAt + iccWord(data, metaAt + 24);
    // An octal escape takes three digits at most, so "\0001" is a zero byte and the character 1.
    // The eight bytes are "1000" in big-endian UTF-16, two for each character.
    ASSERT_EQ(bytes.compare(valueAt, 8, std::string("\0001\0000\0000\0000", 8)), 0);

    // Each case changes bytes at an offset of the sound file; null: refused.
    const struct {
        const char* name;
        size_t at;
        // Always as long as what it overwrites, so the offsets in the file stay valid. The strings
        // with zero bytes carry an explicit length.
        std::string replacement;
        // The surrogate pair replaces the last two characters of "1000", so D83D DE00 becomes one
        // character of four UTF-8 bytes after "10". The row "nothing" puts back the same bytes and
        // shows that the patching itself does no harm.
        const char* value;
    } cases[] = {
        { "the entry count raised to 100 million", metaAt + 8, std::string("\x06\0\0\0", 4), nullptr },
        { "a record length of 20", metaAt + 12, std::string("\0\0\0\x14", 4), nullptr },
        { "the value past the tag's end", metaAt + 24, std::string("\0\0\x10\0", 4), nullptr },
        { "no value", metaAt + 24, std::string(4, '\0'), nullptr },
        { "a lone high surrogate", valueAt + 2, std::string("\xD8\x3D", 2), nullptr },
        { "a lone low surrogate", valueAt + 6, std::string("\xDE\0", 2), nullptr },
        { "a surrogate pair", valueAt + 4, std::string("\xD8\x3D\xDE\0", 4), "10\xF0\x9F\x98\x80" },
        { "nothing", metaAt, "dict", "1000" },
    };
    for (const auto& c : cases) {
        std::string changed = bytes;
        changed.replace(c.at, c.replacement.size(), c.replacement);
        const std::string file = path("meta-changed.icc");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << changed;

        KLStatus st = -1;
        // The open must succeed for the damaged files too: the header and tag table are intact,
        // and the damage is met only when the dictionary is read.
        Profile profile = open(file);
        Map meta(ZVProfileGetMetaDataMap(profile.get(), &st));
        double ratio = 0;
        String filePath(ZVUniStringCreate(file.c_str()));
        KLStatus ratioStatus = -1;
        // A second way to the same dictionary, by path. For the damaged rows it must not come up
        // with the 1000 either.
        ZVProfileGetContrastRatio(filePath.get(), &ratio, &ratioStatus);
        if (!c.value) {
            EXPECT_EQ(meta, nullptr) << c.name;
            EXPECT_EQ(st, KL_ERROR_READ_TAG) << c.name;
            EXPECT_NE(ratio, 1000) << c.name << ": the broken dictionary was read";
            continue;
        }
        ASSERT_EQ(st, KL_SUCCESS) << c.name;
        String key(ZVUniStringCreate("ContrastRatio"));
        EXPECT_STREQ(ZVUniStringToUtf8(ZVNameValueMapGetValue(meta.get(), key.get(), &st)), c.value) << c.name;
    }
}

// A version 2 profile has no dictionary type: edited metadata go as text in the private tag, a
// dictionary an older build left in it goes, and the entries read back as from version 4.
TEST_F(ProfileInspectionTest, MetadataOfAVersion2ProfileAreSavedInVersion2Types)
{
    const std::string file = path("version 2.icc");
    {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsSetProfileVersion(srgb, 2.4);
        // What an older build wrote: a dictionary in a version 2 profile.
        cmsHANDLE dict = cmsDictAlloc(nullptr);
        // The name is used again in the entries below, so the save has to move it out of the
        // dictionary and replace its value.
        cmsDictAddEntry(dict, L"CreatorType", L"Old", nullptr, nullptr);
        cmsWriteTag(srgb, cmsSigMetaTag, dict);
        cmsDictFree(dict);
        ASSERT_TRUE(cmsSaveProfileToFile(srgb, file.c_str()));
        cmsCloseProfile(srgb);
    }
    KLStatus st = -1;
    // The second value contains an equals sign, a percent sign and a line break, which all mean
    // something in the text form and have to be escaped to come back unchanged.
    const struct {
        const char* name;
        const char* value;
    } entries[] = { { "CreatorApp", "Velquor" },
        { "Gr\xC3\xBC\xC3\x9F"
          "e",
            "a=b%c\nd" },
        { "CreatorType", "Printer" } };
    {
        Editable profile = edit(file);
        Map map(ZVNameValueMapCreate(&st));
        for (const auto& e : entries) {
            String key(ZVUniStringCreate(e.name)), value(ZVUniStringCreate(e.value));
            ZVNameValueMapAddValue(map.get(), key.get(), value.get(), &st);
        }
        ZVEditableICCProfileSetMetaDataMap(profile.get(), map.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS);
        ZVEditableICCProfileSave(profile.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS);
    }
    EXPECT_EQ(version4TypesIn(file), "");
    EXPECT_EQ(iccStructureProblem(file), "");
    std::map<std::string, std::string> types = lcmsTagTypes(file);
    EXPECT_EQ(types.count("meta"), 0u);
    // Had the tag not been written, the index would yield an empty string and the comparison would
    // fail.
    EXPECT_EQ(types["ZVmd"], "text");
    Profile reopened = open(file);
    Map meta(ZVProfileGetMetaDataMap(reopened.get(), &st));
    ASSERT_EQ(st, KL_SUCCESS);
    unsigned long count = 0;
    ZVUniStringRef* names = ZVNameValueMapGetNames(meta.get(), &count, &st);
    ZVNameValueMapNamesRelease(names, count);
    // The old entry was merged in and replaced.
    EXPECT_EQ(count, 3ul);
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name);
        String key(ZVUniStringCreate(e.name));
        EXPECT_STREQ(ZVUniStringToUtf8(ZVNameValueMapGetValue(meta.get(), key.get(), &st)), e.value);
    }
}

// The text form read back from outside: a malformed line refuses the whole tag, as a malformed
// dictionary does.
TEST_F(ProfileInspectionTest, MalformedVersion2MetadataTextIsRefused)
{
    // first is the name expected for the first entry, or null if there is none to look at. An
    // empty text is a valid map without entries, not an error.
    struct Case {
        const char* text;
        KLStatus status;
        const char* first;
    } cases[] = {
        { "CreatorApp=Velquor\n", KL_SUCCESS, "CreatorApp" },
        { "A%3Db=c\nlast=", KL_SUCCESS, "A=b" },
        { "", KL_SUCCESS, nullptr },
        { "no equals sign\n", KL_ERROR_READ_TAG, nullptr },
        { "=empty name\n", KL_ERROR_READ_TAG, nullptr },
        { "bad=%G1\n", KL_ERROR_READ_TAG, nullptr },
        { "cut=%4", KL_ERROR_READ_TAG, nullptr },
        { "tab=a\tb\n", KL_ERROR_READ_TAG, nullptr },
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = path(("text" + std::to_string(index++) + ".icc").c_str());
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsSetProfileVersion(srgb, 2.4);
        // A text tag is its type signature, four reserved zero bytes, the characters and a closing
        // zero. The length keeps the reserved bytes, which would otherwise end the literal.
        std::string tag("text\0\0\0\0", 8);
        tag += c.text;
        tag.push_back('\0');
        // Written raw so that the malformed text reaches the file as it is. The number is the
        // signature ZVmd, the private tag the save above uses.
        cmsWriteRawTag(srgb, cmsTagSignature(0x5A566D64u), tag.data(), cmsUInt32Number(tag.size()));
        ASSERT_TRUE(cmsSaveProfileToFile(srgb, file.c_str()));
        cmsCloseProfile(srgb);
        KLStatus st = -1;
        Profile profile = open(file);
        Map meta(ZVProfileGetMetaDataMap(profile.get(), &st));
        // Escapes are undone after the split at the equals sign: "A%3Db=c" has the name "A=b" and
        // the value "c". A last line without a line break and with an empty value passes, but an
        // escape cut short, as in "%4", refuses the tag.
        EXPECT_EQ(st, c.status);
        if (c.first) {
            unsigned long count = 0;
            ZVUniStringRef* names = ZVNameValueMapGetNames(meta.get(), &count, &st);
            ASSERT_GE(count, 1ul);
            EXPECT_STREQ(ZVUniStringToUtf8(names[0]), c.first);
            ZVNameValueMapNamesRelease(names, count);
        }
    }
}

// A profile's metadata as the listings read it: every name looked up once, in the file's order, a
// name given twice keeping its first place and its last value, and a tag over the cap refused.
// The large cases are the crafted files that once cost tens of seconds.
#include <lcms2.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "MetadataProfiles.h"
#include "StandardErrorCapture.h"
#include "TestFolder.h"

namespace {

struct ProfileDeleter {
    void operator()(_ZVProfile* p) const { ZVProfileRelease(p); }
};
using Profile = std::unique_ptr<_ZVProfile, ProfileDeleter>;
struct MapDeleter {
    void operator()(_ZVNameValueMap* m) const { ZVNameValueMapRelease(m); }
};
using Map = std::unique_ptr<_ZVNameValueMap, MapDeleter>;

using Entries = std::vector<std::pair<std::string, std::string>>;

class ProfileMetadataTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(m_made.isValid());
    }
    std::string path(const std::string& name) const { return m_made.path() + "/" + name; }

    // The map of the profile at file, with its status.
    Map read(const std::string& file, KLStatus& st)
    {
        String p(ZVUniStringCreate(file.c_str()));
        Profile profile(ZVProfileFromPathCreate(p.get(), &st));
        EXPECT_EQ(st, KL_SUCCESS) << file;
        st = -1;
        return Map(ZVProfileGetMetaDataMap(profile.get(), &st));
    }

    // What a listing reads: each name, then its value looked up by that name.
    static Entries lookedUp(ZVNameValueMapRef map)
    {
        Entries out;
        KLStatus st = -1;
        unsigned long count = 0;
        ZVUniStringRef* names = ZVNameValueMapGetNames(map, &count, &st);
        EXPECT_EQ(st, KL_SUCCESS);
        for (unsigned long i = 0; i < count; ++i) {
            ZVUniStringRef value = ZVNameValueMapGetValue(map, names[i], &st);
            EXPECT_EQ(st, KL_SUCCESS) << ZVUniStringToUtf8(names[i]);
            out.emplace_back(ZVUniStringToUtf8(names[i]), value ? ZVUniStringToUtf8(value) : "");
        }
        ZVNameValueMapNamesRelease(names, count);
        return out;
    }

    VelquorTest::TestFolder m_made { "kaleon-metadata" };
};

TEST_F(ProfileMetadataTest, NamesKeepTheirFirstPlaceAndTheirLastValueInBothForms)
{
    // Long enough for the index, with names given again far apart and close together.
    std::vector<std::pair<std::wstring, std::wstring>> written;
    for (int i = 0; i < 40; ++i)
        written.emplace_back(L"name" + std::to_wstring(i), L"first" + std::to_wstring(i));
    written.emplace_back(L"name3", L"again");
    written.emplace_back(L"name39", L"again");
    written.emplace_back(L"name3", L"last");
    Entries expected;
    for (int i = 0; i < 40; ++i)
        expected.emplace_back("name" + std::to_string(i), "first" + std::to_string(i));
    expected[3].second = "last";
    expected[39].second = "again";

    for (const bool version4 : { false, true }) {
        SCOPED_TRACE(version4 ? "meta" : "ZVmd");
        const std::string file = path(version4 ? "dict.icc" : "text.icc");
        ASSERT_TRUE(metadataprofiles::write(file, written, version4));
        KLStatus st = -1;
        Map map = read(file, st);
        ASSERT_EQ(st, KL_SUCCESS);
        EXPECT_EQ(lookedUp(map.get()), expected);
        // A name not given, and one that only starts like a given one.
        for (const char* absent : { "name40", "name", "" }) {
            String key(ZVUniStringCreate(absent));
            EXPECT_EQ(ZVNameValueMapGetValue(map.get(), key.get(), &st), nullptr) << absent;
            EXPECT_EQ(st, KL_NOT_PRESENT) << absent;
        }
        // A value set afterwards replaces the first entry's, and a new name goes last.
        String name(ZVUniStringCreate("name3")), value(ZVUniStringCreate("set")), added(ZVUniStringCreate("new"));
        ZVNameValueMapAddValue(map.get(), name.get(), value.get(), &st);
        ZVNameValueMapAddValue(map.get(), added.get(), value.get(), &st);
        Entries changed = expected;
        changed[3].second = "set";
        changed.emplace_back("new", "set");
        EXPECT_EQ(lookedUp(map.get()), changed);
    }
}

TEST_F(ProfileMetadataTest, TheCraftedLargeTagsAreReadWholeAndLookedUpByName)
{
    struct Case {
        const char* name;
        bool version4;
        int entries;
    } cases[] = {
        { "ZVmd of 110,000 entries", false, 110000 },
        { "meta of 60,000 entries on shared strings", true, 60000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(std::string(c.version4 ? "crafted-meta" : "crafted-zvmd") + ".icc");
        const Entries written = c.version4 ? metadataprofiles::writeSharedStringDict(file, c.entries)
                                           : metadataprofiles::writeLargeText(file, c.entries);
        ASSERT_EQ(written.size(), size_t(c.entries));
        KLStatus st = -1;
        Map map = read(file, st);
        ASSERT_EQ(st, KL_SUCCESS);
        EXPECT_EQ(lookedUp(map.get()), written);
    }
}

TEST_F(ProfileMetadataTest, ATagOverTheCapIsRefusedInEitherForm)
{
    struct Case {
        const char* name;
        bool version4;
        int entries;
        int valueLength; // of a 'ZVmd' line; for overlapping records -1 (65,536) or minus their length
        KLStatus status;
        const char* told; // the start of the engine's line, or null for none
    } cases[] = {
        // 60,000 distinct names and values as LittleCMS writes them: 1.8 MB.
        { "meta of 60,000 distinct entries", true, 60000, 0, KL_OUT_OF_RANGE, "a profile's metadata tag of 1" },
        { "ZVmd of 1.2 MB", false, 120000, 3, KL_OUT_OF_RANGE, "a profile's metadata tag of 1" },
        // Under the cap both are read: 900 KB and 1,000 KB.
        { "meta under the cap", true, 30000, 0, KL_SUCCESS, nullptr },
        { "ZVmd under the cap", false, 100000, 3, KL_SUCCESS, nullptr },
        // Within the tag's cap, but the records name the same bytes again and again: 262 million
        // characters at 4,000 records, and the 8,000 that once ran out of memory.
        { "meta of 4,000 overlapping records", true, 4000, -1, KL_OUT_OF_RANGE,
            "a profile's metadata names more than 8388608 characters in its entries; it is not read" },
        { "meta of 8,000 overlapping records", true, 8000, -1, KL_OUT_OF_RANGE,
            "a profile's metadata names more than 8388608 characters in its entries; it is not read" },
        // Overlapping records that name little are read: 2,000 of 1,024 characters.
        { "meta of 2,000 short overlapping records", true, 2000, -1024, KL_SUCCESS, nullptr },
    };
    // A program's listing meets such files in the user's folders at every pass: the reason goes to
    // the program's sink, never to its terminal.
    struct Told {
        Told()
        {
            KLLogSetSink([](void* self, const char* line) { static_cast<Told*>(self)->lines.push_back(line); }, this);
        }
        ~Told() { KLLogSetSink(nullptr, nullptr); }
        std::vector<std::string> lines;
    } sink;
    std::vector<std::string>& told = sink.lines;
    StandardErrorCapture standardError;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(std::string(c.name).substr(0, 4) + std::to_string(c.entries) + ".icc");
        if (c.valueLength < 0) {
            ASSERT_TRUE(
                metadataprofiles::writeOverlappingDict(file, c.entries, c.valueLength == -1 ? 65536 : -c.valueLength));
        } else {
            const Entries written = c.version4 ? metadataprofiles::writeDistinctDict(file, c.entries)
                                               : metadataprofiles::writeLargeText(file, c.entries, c.valueLength);
            ASSERT_EQ(written.size(), size_t(c.entries));
        }
        KLStatus st = -1;
        told.clear();
        Map map = read(file, st);
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(map == nullptr, c.status != KL_SUCCESS);
        if (c.told) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].rfind(c.told, 0), 0u) << told[0];
        } else {
            EXPECT_TRUE(told.empty()) << told.front();
        }
    }
    EXPECT_EQ(standardError.text(), QString());
}

// Without a sink the engine's lines are its own on standard error, as a tool without a log wants them.
TEST_F(ProfileMetadataTest, WithoutASinkARefusalIsToldOnStandardError)
{
    const std::string file = path("large-text.icc");
    ASSERT_EQ(metadataprofiles::writeLargeText(file, 120000, 3).size(), 120000u);
    StandardErrorCapture standardError;
    KLStatus st = -1;
    Map map = read(file, st);
    EXPECT_EQ(st, KL_OUT_OF_RANGE);
    EXPECT_TRUE(standardError.text().startsWith(QStringLiteral("Kaleon: a profile's metadata tag of ")))
        << standardError.text().toStdString();
}

} // namespace

// The written form of documents and what a failed write leaves behind.
#include "ModelTestSupport.h"

#include <algorithm>
#include <dirent.h>
#include <sstream>
#include <sys/stat.h>

using namespace cxftest;

namespace {

// Both attributes are set because the writer needs both: a tag with only a name is refused with 46
// in the tests below.
cc::Tag tag(const wchar_t* name, const wchar_t* value)
{
    cc::Tag t;
    t.set_Name(name);
    t.set_Value(value);
    return t;
}

// Binary mode keeps the bytes as they are on disk. A path that cannot be opened gives an empty
// string, not an error.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The names come in the order readdir yields them, which is not defined, so callers sort before
// comparing. A folder that cannot be opened gives an empty list.
std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

TEST(CxfWriter, DocumentForm)
{
    cc::TagCollection tags;
    tags.set_Name(L"a&b<c");
    tags.assign_Tag(0, tag(L"n", L"v"));
    std::string text = write(tags);
    EXPECT_EQ(text,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cc:TagCollection xmlns:cc=\"http://colorexchangeformat.com/"
        "CxF3-core\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" Name=\"a&amp;b&lt;c\">\n"
        "\t<cc:Tag Name=\"n\" Value=\"v\"/>\n</cc:TagCollection>\n");
    EXPECT_SCHEMA_VALID(text);
}

TEST(CxfWriter, OnlyTheFirstElementCarriesTheDeclarations)
{
    std::ostringstream os;
    // One writer serves both calls, since it is the writer that remembers that the XML declaration
    // and the namespaces are already out.
    lmx::c_xml_writer writer(os);
    ASSERT_EQ(tag(L"a", L"1").marshal(writer, "cc:Tag"), 0);
    ASSERT_EQ(tag(L"b", L"2").marshal(writer, "cc:Tag"), 0);
    EXPECT_EQ(os.str(), CXF_DECL "<cc:Tag" CXF_NS " Name=\"a\" Value=\"1\"/>\n<cc:Tag Name=\"b\" Value=\"2\"/>\n");
}

TEST(CxfWriter, IncompleteObjectsAreRefused)
{
    // The preset text makes a failed write visible if it clears or partly fills the target.
    std::string text = "unchanged";
    cc::Tag incomplete;
    incomplete.set_Name(L"n");
    EXPECT_EQ(incomplete.marshal(&text), 46);
    EXPECT_EQ(text, "unchanged");
    std::ostringstream os;
    lmx::c_xml_writer writer(os, 0);
    EXPECT_EQ(incomplete.marshal(writer, "cc:Tag"), 46);
    // Not even the XML declaration is out, so the missing value must be noticed before the first
    // byte is written.
    EXPECT_EQ(os.str(), "");
    EXPECT_EQ(writer.get_error_message(), "'cc:Tag'-min/max occurs error on marshaling");
    cc::MeasurementSpec spec;
    spec.setenum_MeasurementType(1);
    // No option of the choice gets picked. The whole spec then reports 46, whereas the bare choice
    // objects below report 7.
    spec.get_GeometryChoice();
    EXPECT_EQ(spec.marshal(&text), 46);
    EXPECT_EQ(cc::anon_Illuminant().marshal_child_elements(writer), 7);
    EXPECT_EQ(writer.get_error_message(), "'{anonymous compositor}'-Inappropriate choice option selected");
    EXPECT_EQ(cc::GeometryChoiceType().marshal_child_elements(writer), 7);
    EXPECT_EQ(writer.get_error_message(), "'GeometryChoiceType'-Inappropriate choice option selected");
}

TEST(CxfWriter, FilesAreReplacedOnlyBySuccessfulWrites)
{
    std::string folder = tempFolder() + "/files";
    mkdir(folder.c_str(), 0700);
    std::string path = folder + "/tags.xml";
    {
        // The inner scope closes the file, so "old" is on disk before the first marshal call.
        std::ofstream out(path);
        out << "old";
    }
    cc::Tag incomplete;
    EXPECT_EQ(incomplete.marshal(path.c_str()), 46);
    EXPECT_EQ(slurp(path), "old");
    std::string directory = folder + "/a-directory";
    mkdir(directory.c_str(), 0700);
    // A directory as the target and a missing parent folder both count as file errors, 1, as
    // opposed to 46 for an incomplete object.
    EXPECT_EQ(tag(L"n", L"v").marshal(directory.c_str()), 1);
    EXPECT_EQ(tag(L"n", L"v").marshal((folder + "/missing/tags.xml").c_str()), 1);
    // No temporary file stays behind.
    std::vector<std::string> names = entries(folder);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "a-directory", "tags.xml" }));
    EXPECT_EQ(slurp(path), "old");
    ASSERT_EQ(tag(L"n", L"v").marshal(path.c_str()), 0);
    EXPECT_EQ(slurp(path), CXF_DECL "<cc:Tag" CXF_NS " Name=\"n\" Value=\"v\"/>\n");
    cc::Tag back;
    EXPECT_EQ(back.unmarshal(path.c_str()), 0);
    EXPECT_EQ(back.get_Value(), L"v");
    EXPECT_EQ(back.unmarshal((folder + "/none.xml").c_str()), 1);
}

TEST(CxfWriter, StreamsBothWays)
{
    std::ostringstream os;
    ASSERT_EQ(lmx::marshal(tag(L"n", L"v"), os), 0);
    std::istringstream is(os.str());
    cc::Tag back;
    ASSERT_EQ(lmx::unmarshal(&back, is), 0);
    EXPECT_EQ(back.get_Value(), L"v");
}

TEST(CxfWriter, LoneSurrogatesBecomeReplacementCharacters)
{
    cc::Substrate substrate;
    // D800 has no partner and turns into U+FFFD, the bytes EF BF BD. D83D and DE00 form a pair:
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80.
    substrate.set_Substrate(std::wstring { L'a', wchar_t(0xD800), L'b', wchar_t(0xD83D), wchar_t(0xDE00) });
    std::string text = write(substrate);
    // The literal is split before the b because b is a hex digit and would otherwise be taken into
    // the escape \xBD.
    EXPECT_NE(text.find(">a\xEF\xBF\xBD"
                        "b\xF0\x9F\x98\x80</cc:Substrate>"),
        std::string::npos);
    EXPECT_SCHEMA_VALID(text);
}

} // namespace

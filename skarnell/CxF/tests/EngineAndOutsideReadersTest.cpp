// The model against the outside readers of its documents: the engine's CxF3 stream reads what the
// model writes and the model reads what the engine's fixtures hold, and cxf2ti3 converts a
// document of the model into the same numbers the accessors give.
#include "GeneratedDocument.h"
#include "ModelTestSupport.h"

#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLString.h"

#include <dirent.h>
#include <map>
#include <sstream>

namespace {

// Binary mode keeps the bytes exactly as they lie on disk, so the engine and the schema check
// judge the same content that the model loads from the path. A path that cannot be opened gives an
// empty string rather than an error.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the engine reports for one document, copied into plain values so that two documents compare
// with ==. When read is false, the groups and colours stay empty.
struct EngineView {
    bool read = false;
    std::vector<std::string> groups;
    std::map<std::string, std::vector<std::vector<double>>> colours;
};

// Opens a stream of its own for each call, reads the text into it, then walks group by group and
// copies every colour's coordinates out before the stream is closed. A failed read skips the walk
// but still reaches the close.
EngineView engineView(const std::string& text)
{
    EngineView view;
    KLStatus st = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    view.read = ZVCxf3ReadStream(stream, text.c_str(), &st);
    ZVUniStringRef* names = nullptr;
    unsigned long count = 0;
    if (view.read && ZVCxf3GetKaleonColorGroupNames(stream, &names, &count, &st)) {
        for (unsigned long i = 0; i < count; ++i) {
            const std::string name = ZVUniStringToUtf8(names[i]);
            view.groups.push_back(name);
            ZVColorRef* colours = nullptr;
            unsigned long n = 0;
            ZVCxf3GetColors(stream, names[i], &colours, &n, &st);
            for (unsigned long c = 0; c < n; ++c) {
                // The vector gets its size from the engine's coordinate count first, because the
                // next call writes straight into its storage.
                std::vector<double> coords(ZVColorGetNumberOfCoordinates(colours[c], &st));
                ZVColorGetCoordinates(colours[c], coords.data(), &st);
                // The map entry comes into being with a group's first colour, so a group without
                // colours is listed in groups but has no key here.
                view.colours[name].push_back(coords);
            }
        }
    }
    ZVCxf3CloseStream(stream, &st);
    return view;
}

std::string modelText(const cc::CxF& document)
{
    return lmx::convert(document.writeString());
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text. This matters where the replacement contains the
    // pattern, as with <cc:SingleAngle> below: resuming at the same place would find it again
    // without end. The pattern must not be empty, since that matches everywhere.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The engine's document with what the schema requires added: a creation date in every object, the
// angle configuration, the method's table.
std::string schemaContent(std::string text)
{
    // The space at the end of the pattern keeps <cc:ObjectCollection> from matching, so the date
    // goes only into object elements that carry attributes.
    for (size_t at = text.find("<cc:Object "); at != std::string::npos; at = text.find("<cc:Object ", at + 1)) {
        size_t end = text.find('>', at);
        // Placed right behind the start tag's closing bracket, the date becomes the object's first
        // child.
        text.insert(end + 1, "<cc:CreationDate>2026-01-01T00:00:00Z</cc:CreationDate>");
    }
    // Matching the whole element, closing tag included, leaves a method that already names its
    // table unchanged.
    text = replaceAll(text, "<cc:Method>E308</cc:Method>", "<cc:Method>E308_Table5</cc:Method>");
    return replaceAll(text, "<cc:SingleAngle>",
        "<cc:SingleAngle><cc:SingleAngleConfiguration>Annular</cc:SingleAngleConfiguration>");
}

std::vector<std::string> engineFixtures()
{
    std::vector<std::string> out;
    const std::string folders[] = { std::string(VELQUOR_SOURCE_DIR) + "/Platform/Kaleon/tests/data/cxf3",
        std::string(VELQUOR_SOURCE_DIR) + "/Sources/App/CxfFile/tests/data" };
    for (const std::string& folder : folders) {
        DIR* dir = opendir(folder.c_str());
        // A folder that cannot be opened gives a null handle, so the loop does not run and the
        // folder adds nothing to the list.
        for (dirent* e = dir ? readdir(dir) : nullptr; e; e = readdir(dir)) {
            std::string name = e->d_name;
            // The length test makes the subtraction in the suffix comparison valid and passes over
            // a file called just .cxf. For a.cxf the comparison starts at position 1. Case counts.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cxf") == 0)
                out.push_back(folder + "/" + name);
        }
        if (dir)
            closedir(dir);
    }
    return out;
}

TEST(CxfEngineDocuments, TheEngineAndTheModelReadEachOthersDocuments)
{
    const std::vector<std::string> fixtures = engineFixtures();
    // With no fixtures found the loop below would check nothing and still pass.
    ASSERT_FALSE(fixtures.empty());
    for (const std::string& path : fixtures) {
        SCOPED_TRACE(path);
        const std::string original = slurp(path);
        cc::CxF document;
        const int code = document.loadFile(path);
        const int schema = cxftest::schemaVerdict(original);
        // Only a positive verdict counts as a refusal. Without xmllint the verdict is -1, and the
        // fixture then has to load and survive the round trip.
        if (schema > 0) {
            // Not schema CxF3 (the hand-made engine fixtures leave out what the schema requires): the
            // model refuses it as xmllint does.
            EXPECT_NE(code, 0);
            continue;
        }
        ASSERT_EQ(code, 0);
        const std::string again = modelText(document);
        ASSERT_FALSE(again.empty());
        EXPECT_SCHEMA_VALID(again);
        const EngineView before = engineView(original);
        const EngineView after = engineView(again);
        ASSERT_TRUE(before.read);
        ASSERT_TRUE(after.read);
        // Group order counts here, and the colours on the next line are compared as exact doubles,
        // so a digit lost in the model's writing fails the test.
        EXPECT_EQ(after.groups, before.groups);
        EXPECT_EQ(after.colours, before.colours);
    }

    // A document the engine writes itself, with its own data under the custom resources.
    KLStatus st = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&st);
    const double lab[] = { 50.5, 10.25, -20 };
    ZVColorRef colour = ZVColorCreate(lab, 3, kZVColorSpaceLab, nullptr, &st);
    ZVUniStringRef group = ZVUniStringCreate("Standard");
    ASSERT_TRUE(ZVCxf3AddColors(stream, group, &colour, 1, nullptr, nullptr, &st));
    const char* text = nullptr;
    const char* unused = nullptr;
    ASSERT_TRUE(ZVCxf3WriteStream(stream, &text, &unused, &st));
    // The text is copied before the stream is closed, so nothing below depends on how long the
    // engine's pointer stays valid.
    const std::string engineWritten = text;
    ZVUniStringRelease(group);
    ZVColorRelease(colour);
    ZVCxf3CloseStream(stream, &st);
    // The engine leaves out what the schema requires (creation dates, the angle configuration)
    // and names its method without the table: not schema CxF3, refused by the model as by xmllint.
    cc::CxF asWritten;
    EXPECT_EQ(asWritten.loadString(lmx::convert(engineWritten)), 21);
    // Not equal to 0 also holds for -1, so this line passes where xmllint is missing.
    EXPECT_NE(cxftest::schemaVerdict(engineWritten), 0);

    // Completed to schema content, it reads into the model, and what the model writes back keeps
    // the engine's private data: the engine reads the same groups and colours from it.
    const std::string completed = schemaContent(engineWritten);
    EXPECT_SCHEMA_VALID(completed);
    cc::CxF fromEngine;
    ASSERT_EQ(fromEngine.loadString(lmx::convert(completed)), 0) << completed;
    const std::string again = modelText(fromEngine);
    EXPECT_SCHEMA_VALID(again);
    // The element is searched for together with its namespace declaration, so keeping the contents
    // but losing the declaration would fail.
    EXPECT_NE(again.find("<zk:Kaleon xmlns:zk=\"urn:zevrin:kaleon:cxf3\">"), std::string::npos) << again;
    const EngineView before = engineView(completed);
    const EngineView after = engineView(again);
    ASSERT_TRUE(after.read) << again;
    EXPECT_EQ(after.groups, before.groups);
    // The fixed name anchors the comparison above: two empty views would be equal to each other
    // but not to this list.
    EXPECT_EQ(after.groups, (std::vector<std::string> { "Standard" }));
    EXPECT_EQ(after.colours, before.colours);

    // An engine colour value of its own inside cc:ColorValues is not schema CxF3: the model stops
    // at that element with 10, and xmllint refuses the document too.
    std::string foreignValue = completed;
    // The element goes in as the last child of the first cc:ColorValues. If the closing tag were
    // absent, insert would throw and the test would fail.
    foreignValue.insert(foreignValue.find("</cc:ColorValues>"), "<zk:ColorValue Name=\"x\"/>");
    cc::CxF withForeignValue;
    EXPECT_EQ(withForeignValue.loadString(lmx::convert(foreignValue)), 10);
    EXPECT_NE(cxftest::schemaVerdict(foreignValue), 0);
}

TEST(CxfEngineDocuments, TheEngineGroupsTheModelsObjectsByType)
{
    // 6 × 4 gives 24 objects whose type alternates between Standard and Target, hence two groups
    // of 12 below. An object counts as one colour although it holds a spectrum, a Lab value and a
    // CMYK value.
    const cc::CxF document = cxftest::gridDocument(6, 4);
    const std::string text = modelText(document);
    ASSERT_FALSE(text.empty());
    EXPECT_SCHEMA_VALID(text);
    const EngineView view = engineView(text);
    ASSERT_TRUE(view.read);
    EXPECT_EQ(view.groups.size(), 2u);
    for (const std::string& g : view.groups) {
        SCOPED_TRACE(g);
        EXPECT_EQ(view.colours.at(g).size(), 12u);
    }
}

// --- cxf2ti3 ----------------------------------------------------------------------------------------

struct Ti3 {
    // Position i here names the value at position i of a row.
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> rows;
};

// Walks the file line by line and keeps only what stands between the begin and end markers; other
// lines are split but dropped. Values are split at white space, so a quoted text with a space
// inside would take up two columns.
Ti3 readTi3(const std::string& path)
{
    Ti3 t;
    std::ifstream in(path);
    std::string line;
    enum { kNone, kFormat, kData } at = kNone;
    while (std::getline(in, line)) {
        // This test has to come before the one for BEGIN_DATA, which is a prefix of the same word
        // and would take the format section for data.
        if (line.rfind("BEGIN_DATA_FORMAT", 0) == 0) {
            at = kFormat;
            continue;
        }
        if (line.rfind("END_DATA_FORMAT", 0) == 0 || line.rfind("END_DATA", 0) == 0) {
            at = kNone;
            continue;
        }
        if (line.rfind("BEGIN_DATA", 0) == 0) {
            at = kData;
            continue;
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        // Field names are appended because the list may run over several lines, whereas each data
        // line is a row of its own.
        if (at == kFormat)
            t.fields.insert(t.fields.end(), w.begin(), w.end());
        else if (at == kData && !w.empty())
            t.rows.push_back(w);
    }
    return t;
}

// Equal to the printed precision: half a unit of the last printed decimal.
void expectPrinted(const std::string& printed, double value, const std::string& what)
{
    size_t point = printed.find('.');
    // For 50.25 this gives 2 decimals and a tolerance of about 0.0051; a number without a point
    // gets 0.51.
    int decimals = point == std::string::npos ? 0 : int(printed.size() - point - 1);
    EXPECT_NEAR(std::stod(printed), value, 0.51 * std::pow(10.0, -decimals) + 1e-12) << what;
}

TEST(CxfOutsideReaders, Cxf2ti3GivesTheAccessorsNumbers)
{
    const char* tool = "/usr/bin/cxf2ti3";
    if (access(tool, X_OK) != 0)
        GTEST_SKIP() << "cxf2ti3 is not installed (scripts/setup installs the argyll package)";
    const cc::CxF document = cxftest::gridDocument(6, 4);
    const std::string folder = cxftest::tempFolder();
    const std::string cxf = folder + "/grid24.cxf";
    ASSERT_EQ(document.writeFile(lmx::convert(cxf)), 0);
    const std::string out = folder + "/grid24";
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execl(tool, "cxf2ti3", cxf.c_str(), out.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit ends the child without running static destructors,
        // which in a copy of this process would remove the temporary folder the parent still uses.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The tool receives the output name without an extension, and the result is read from that
    // name with .ti3 added.
    const Ti3 ti3 = readTi3(out + ".ti3");
    ASSERT_EQ(ti3.rows.size(), 24u);
    auto column = [&](const std::string& name) {
        for (size_t i = 0; i < ti3.fields.size(); ++i)
            if (ti3.fields[i] == name)
                return int(i);
        ADD_FAILURE() << "no field " << name;
        return -1;
    };
    const int loc = column("SAMPLE_LOC");
    const int lab[] = { column("LAB_L"), column("LAB_A"), column("LAB_B") };
    const int cmyk[] = { column("CMYK_C"), column("CMYK_M"), column("CMYK_Y"), column("CMYK_K") };
    std::vector<int> spec;
    // From 380 to 730 in steps of 10 makes 36 columns, one for each band of the model's spectrum.
    for (int wl = 380; wl <= 730; wl += 10)
        spec.push_back(column("SPEC_" + std::to_string(wl)));
    for (size_t r = 0; r < ti3.rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const std::vector<std::string>& row = ti3.rows[r];
        // The column numbers index into the row below, so a row of another length must stop the
        // test here.
        ASSERT_EQ(row.size(), ti3.fields.size());
        std::string name = row[loc];
        // A quoted name such as "P1" loses its quotes before the comparison.
        if (name.size() >= 2 && name.front() == '"')
            name = name.substr(1, name.size() - 2);
        // Row r is compared with object r, so the tool also has to keep the document's order.
        EXPECT_EQ(lmx::convert(document.get_Resources().get_ObjectCollection().get_Object(r).get_Name()), name);
        // Index 1 is the Lab value and index 0 the spectrum, the order in which gridDocument fills
        // them.
        const std::vector<double> labValues = document.colorValuesToVector(r, 1);
        for (int i = 0; i < 3; ++i)
            expectPrinted(row[lab[i]], labValues[i], "Lab");
        const std::vector<double> spectrum = document.colorValuesToVector(r, 0);
        ASSERT_EQ(spectrum.size(), 36u);
        // The model holds reflectance as a fraction and the tool prints percent: 0.1234 in the
        // document is 12.34 in the table.
        for (int i = 0; i < 36; ++i)
            expectPrinted(row[spec[i]], spectrum[i] * 100, "spectrum");
        const std::vector<cc::ColorCMYK> inks = document.get_DeviceColorCMYK(r);
        ASSERT_EQ(inks.size(), 1u);
        // Inks are percentages on both sides and need no scaling; the second patch, for example,
        // has 7, 13, 29 and 3.
        const double values[] = { inks[0].get_Cyan(), inks[0].get_Magenta(), inks[0].get_Yellow(), inks[0].get_Black() };
        for (int i = 0; i < 4; ++i)
            expectPrinted(row[cmyk[i]], values[i], "CMYK");
    }
}

} // namespace

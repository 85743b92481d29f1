// CxF3 documents: the full round trip, text an outside reader accepts, foreign documents and
// malformed input.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Cxf3Internal.h"
#include "EngineTestSupport.h"
#include "Kaleon/KLCxf3.h"

namespace {

// The outside tool writes C-locale numbers, whatever the locale the tests run in.
double cNumber(const std::string& text)
{
    std::istringstream in(text);
    // A new stream takes the global locale. Where that uses a decimal comma, 51.25 would be read
    // as 51, so the classic locale is set before reading. Text that is not a number gives 0.
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    return value;
}

// Reads in binary so that line ends and other bytes arrive unchanged. A file that cannot be opened
// gives an empty string, not an error, so a wrong path shows up later as a document that fails to
// read.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string fixture(const char* name)
{
    return readAll(std::string(VELQUOR_TEST_DATA) + "/cxf3/" + name);
}

// Puts the new engine string into an owner. Callers keep the result in a named variable while they
// pass its raw handle on, because the handle is good only as long as the owner lives.
String str(const char* text)
{
    return String(ZVUniStringCreate(text));
}

// Copies the characters, so the result may outlive the handle. A null text becomes an empty
// string, so a missing text and an empty one look alike to the checks.
std::string text(ZVUniStringRef s)
{
    const char* t = ZVUniStringToUtf8(s);
    return t ? t : "";
}

// Owns one open document for the length of a scope. Copying is forbidden because two owners would
// close the same handle twice, and the conversion operator lets the object be passed straight to
// the engine calls.
struct Stream {
    ZVStreamHandle handle = nullptr;
    Stream()
    {
        KLStatus st = -1;
        handle = ZVCxf3OpenStream(&st);
        EXPECT_EQ(st, KL_SUCCESS);
    }
    ~Stream() { ZVCxf3CloseStream(handle, nullptr); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    operator ZVStreamHandle() const { return handle; }
};

// Owns a name and value map. It may not be copied, for the destructor releases the handle; userMap
// swaps the handle for one the engine gave it, and the destructor then releases that one.
struct Map {
    ZVNameValueMapRef handle = nullptr;
    Map() { handle = ZVNameValueMapCreate(nullptr); }
    ~Map() { ZVNameValueMapRelease(handle); }
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;
    void add(const char* k, const std::string& v)
    {
        String key = str(k), value = str(v.c_str());
        ZVNameValueMapAddValue(handle, key.get(), value.get(), nullptr);
    }
    // Lists the entries in the order in which the engine gives the names. Tests compare this list
    // as a whole, so a change of order fails them just as a changed value does. The name array is
    // released with the count it came with, after the texts have been copied.
    std::vector<std::pair<std::string, std::string>> pairs() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        unsigned long n = 0;
        ZVUniStringRef* names = ZVNameValueMapGetNames(handle, &n, nullptr);
        for (unsigned long i = 0; i < n; ++i)
            out.emplace_back(text(names[i]), text(ZVNameValueMapGetValue(handle, names[i], nullptr)));
        ZVNameValueMapNamesRelease(names, n);
        return out;
    }
};

std::vector<std::pair<std::string, std::string>> userMap(ZVColorRef c, const char* name)
{
    String key = str(name);
    KLStatus st = -1;
    ZVNameValueMapRef m = ZVColorGetUserMap(c, key.get(), &st);
    if (!m)
        return {};
    // The holder starts with an empty map of its own. That one is released first and the received
    // map put in its place, so the latter is released when the holder goes out of scope. Without
    // the release the empty map would leak.
    Map holder;
    ZVNameValueMapRelease(holder.handle);
    holder.handle = m;
    return holder.pairs();
}

// Copies the coordinates of a group's colours. The handles belong to the document and are not
// released here. On a failing status the list is empty, and the status goes to the caller only if
// asked for, so a test that cares about the difference between no group and no colours has to pass
// a pointer.
std::vector<std::vector<double>> colorsOf(ZVStreamHandle s, const char* group, KLStatus* status = nullptr)
{
    String g = str(group);
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    KLStatus st = -1;
    ZVCxf3GetColors(s, g.get(), &colors, &count, &st);
    if (status)
        *status = st;
    std::vector<std::vector<double>> out;
    for (unsigned long i = 0; st == KL_SUCCESS && i < count; ++i)
        out.push_back(coordsOf(colors[i]));
    return out;
}

// Gives the group names in the engine's order, which the round trip expects to be the order in
// which the groups were added.
std::vector<std::string> groupNames(ZVStreamHandle s)
{
    ZVUniStringRef* names = nullptr;
    unsigned long count = 0;
    KLStatus st = -1;
    EXPECT_TRUE(ZVCxf3GetKaleonColorGroupNames(s, &names, &count, &st));
    std::vector<std::string> out;
    for (unsigned long i = 0; i < count; ++i)
        out.push_back(text(names[i]));
    return out;
}

// Writes the document and copies the text at once, so that it survives the stream. Meant for
// documents that must be writable: a refusal fails the test here, and on a refusal the text
// pointer carries the reason instead of a document.
std::string written(ZVStreamHandle s)
{
    const char* t = nullptr;
    const char* unused = nullptr;
    KLStatus st = -1;
    EXPECT_TRUE(ZVCxf3WriteStream(s, &t, &unused, &st));
    EXPECT_EQ(st, KL_SUCCESS);
    return t ? t : "";
}

std::string versionTexts(const std::string& doc)
{
    ZVUniStringRef c = nullptr, a = nullptr, v = nullptr;
    KLStatus st = -1;
    // Needs no open stream, only the text. A refusal becomes "none" and the status number, so a
    // failing comparison shows the reason. Otherwise the three texts are joined with bars; a
    // document that names only its creator gives that name followed by two bare bars.
    if (!ZVCxf3GetFileVersionOnly(doc.c_str(), &c, &a, &v, &st))
        return "none " + std::to_string(st);
    std::string out = text(c) + "|" + text(a) + "|" + text(v);
    ZVUniStringRelease(c);
    ZVUniStringRelease(a);
    ZVUniStringRelease(v);
    return out;
}

// One letter for each row of targets. With five columns, four letters allow for 20 targets, since
// i / 5 is used as the index below.
const char* kRows = "ABCD";

// 20 CMYK targets with locations, page 1, rows 1-4, columns 1-5.
std::vector<Color> targets()
{
    std::vector<Color> out;
    for (int i = 0; i < 20; ++i) {
        // Values such as 1.0 / (i + 3) have no short decimal form. The round trip compares them
        // with exact equality, so the writer has to put out enough digits to restore the same
        // double.
        Color c = makeColor({ 5.0 * i, 100.0 - 3.3 * i, i * 0.1, 1.0 / (i + 3) }, kZVColorSpaceCMYK);
        Map loc;
        loc.add("Page", "1");
        // Target i = 7 lies in row 7 / 5 + 1 = 2 and column 7 % 5 + 1 = 3, with the id 8 and the
        // name B3.
        loc.add("Row", std::to_string(i / 5 + 1));
        loc.add("Column", std::to_string(i % 5 + 1));
        loc.add("SampleID", std::to_string(i + 1));
        loc.add("SampleName", std::string(1, kRows[i / 5]) + std::to_string(i % 5 + 1));
        String name = str("Location");
        ZVColorAddUserMap(c.get(), name.get(), loc.handle, nullptr);
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<Color> spectra()
{
    std::vector<Color> out;
    for (int i = 0; i < 20; ++i) {
        // Smooth curves between 0.05 and about 0.87, shifted from one colour to the next by i. The
        // last term, 1e-9 * k, puts digits far behind the point, so a writer that rounds is
        // caught.
        std::vector<double> v(36);
        for (int k = 0; k < 36; ++k)
            v[size_t(k)] = 0.05 + 0.9 * std::fabs(std::sin(0.1 * k + i)) / 1.1 + 1e-9 * k;
        out.push_back(makeColor(v, kZVColorSpaceSpectral));
    }
    return out;
}

// Borrowed handles for the calls that take an array. The colours stay owned by the vector passed
// in, which has to outlive the result.
std::vector<ZVColorRef> refs(const std::vector<Color>& colors)
{
    std::vector<ZVColorRef> out;
    for (const auto& c : colors)
        out.push_back(c.get());
    return out;
}

// Owns printer parameters, either new ones or a handle the engine returned. The constructor that
// takes a handle replaces the default initialiser, so no second object is created and lost.
struct PrinterParams {
    ZVProfilePrinterParamsRef handle = ZVProfilePrinterParamsCreate(nullptr);
    ~PrinterParams() { ZVProfilePrinterParamsRelease(handle); }
    PrinterParams(const PrinterParams&) = delete;
    PrinterParams& operator=(const PrinterParams&) = delete;
    PrinterParams() = default;
    explicit PrinterParams(ZVProfilePrinterParamsRef h)
        : handle(h)
    {
    }
};

// Everything the getters of printer parameters answer, as text.
std::string describe(ZVProfilePrinterParamsRef p)
{
    // The text serves as a fingerprint: parameters taken before writing and after reading are
    // equal when their descriptions are. Numbers are printed with the stream's default of six
    // significant digits, so smaller differences do not show.
    std::ostringstream o;
    KLStatus st = 0;
    o << ZVProfilePrinterParamsGetProfileVersion(p, &st) << ' ' << ZVProfilePrinterParamsGetColorSpace(p, &st) << ' '
      << ZVProfilePrinterParamsGetSaturation(p, &st) << ' ' << ZVProfilePrinterParamsGetSmoothness(p, &st) << ' '
      << ZVProfilePrinterParamsGetContrast(p, &st) << ' ' << ZVProfilePrinterParamsGetNeutralizeGray(p, &st) << ' '
      << ZVProfilePrinterParamsGetTableBitDepth(p, &st) << ' ' << ZVProfilePrinterParamsGetTableSizeAToBEnum(p, &st)
      << ' ' << ZVProfilePrinterParamsGetTableSizeBToAEnum(p, &st) << ' '
      << ZVProfilePrinterParamsGetChromaticAdaptation(p, &st) << ' ' << ZVProfilePrinterParamsGetEnableCxfData(p, &st)
      << " names";
    // Extra colour names are counted from 1, so the last index equals the count.
    for (int i = 1; i <= ZVProfilePrinterParamsGetExtraColorNameCount(p, &st); ++i) {
        String n(ZVProfilePrinterParamsCopyExtraColorName(p, i, &st));
        o << ' ' << text(n.get());
    }
    if (ZVInkLimitRef l = ZVProfilePrinterParamsInkLimitCopy(p, &st)) {
        o << " limit " << ZVInkLimitGetInkValue(l, &st);
        ZVInkLimitRelease(l);
    }
    if (ZVBlackGenerationRef b = ZVProfilePrinterParamsBlackGenerationCopy(p, &st)) {
        const long n = ZVBlackGenerationGetCurveNumberOfPoints(b, &st);
        // The spare element keeps data() pointing at real storage when the curve has no points.
        std::vector<double> x(size_t(n) + 1), y(size_t(n) + 1);
        ZVBlackGenerationGetCurvePoints(b, x.data(), y.data(), n, &st);
        o << " black " << ZVBlackGenerationGetUseMaximumBlack(b, &st) << ZVBlackGenerationGetBlackWidth(b, &st) << ' '
          << ZVBlackGenerationGetCurveType(b, &st);
        for (long i = 0; i < n; ++i)
            o << ' ' << x[size_t(i)] << '/' << y[size_t(i)];
        ZVBlackGenerationRelease(b);
    }
    if (ZVViewingEnvironmentRef e = ZVProfilePrinterParamsViewIlluminantCopy(p, &st)) {
        // Two illuminants cannot be compared as handles, so the white they produce stands for
        // them. The illuminant and the environment are both copies made for the caller and are
        // released here.
        ZVIlluminantRef ill = ZVViewingEnvironmentCreateIlluminantCopy(e, &st);
        double xyz[3] = { 0, 0, 0 };
        ZVComputeIlluminantXYZ(ill, kZVObserver2Degree, xyz, &st);
        o << " view " << xyz[0] << ' ' << xyz[1] << ' ' << xyz[2];
        ZVIlluminantRelease(ill);
        ZVViewingEnvironmentRelease(e);
    }
    if (ZVNameValueMapRef m = ZVProfilePrinterParamsGetCustomAttributes(p, &st)) {
        Map holder;
        ZVNameValueMapAppend(holder.handle, m, &st);
        for (const auto& e : holder.pairs())
            o << " attr " << e.first << '=' << e.second;
    }
    if (ZVProfileOBCParamsRef obc = ZVProfilePrinterParamsGetOBCParams(p, &st)) {
        const ZVColorRef *t = nullptr, *m0 = nullptr, *m2 = nullptr;
        int n = 0;
        ZVProfileOBCParamsGetGrayPatches(obc, &t, &m0, &m2, &n, &st);
        o << " obc " << n;
        // Writes, patch by patch, the coordinates from the three lists, which run in parallel and
        // share the count n.
        for (int i = 0; i < n; ++i)
            for (const ZVColorRef* list : { t, m0, m2 })
                for (double v : coordsOf(list[i]))
                    o << ' ' << v;
    }
    return o.str();
}

struct DisplayParams {
    ZVProfileDisplayParamsRef handle = ZVProfileDisplayParamsCreate(nullptr);
    ~DisplayParams() { ZVProfileDisplayParamsRelease(handle); }
    DisplayParams() = default;
    DisplayParams(const DisplayParams&) = delete;
    DisplayParams& operator=(const DisplayParams&) = delete;
};

std::string describe(ZVProfileDisplayParamsRef p)
{
    std::ostringstream o;
    KLStatus st = 0;
    // The ambient value is printed last and the attributes follow it directly.
    // RoundTripKeepsEveryItem searches for "120 attr DisplayName=Test", so a new field has to go
    // before it.
    o << ZVProfileDisplayParamsGetContrastRatio(p, &st) << ' ' << ZVProfileDisplayParamsGetBlackLuminance(p, &st) << ' '
      << ZVProfileDisplayParamsGetProfileVersion(p, &st) << ' ' << ZVProfileDisplayParamsGetChromaticAdaptation(p, &st)
      << ' ' << ZVProfileDisplayParamsGetProfileType(p, &st) << ' ' << ZVProfileDisplayParamsGetGammaType(p, &st) << ' '
      << ZVProfileDisplayParamsGetGamma(p, &st) << ' ' << ZVProfileDisplayParamsGetWhitePointType(p, &st) << ' '
      << ZVProfileDisplayParamsGetLuminanceType(p, &st) << ' ' << ZVProfileDisplayParamsGetTargetLuminosity(p, &st)
      << ' ' << ZVProfileDisplayParamsGetAmbient(p, &st);
    if (ZVNameValueMapRef m = ZVProfileDisplayParamsGetCustomAttributes(p, &st)) {
        Map holder;
        ZVNameValueMapAppend(holder.handle, m, &st);
        ZVNameValueMapRelease(m);
        for (const auto& e : holder.pairs())
            o << " attr " << e.first << '=' << e.second;
    }
    return o.str();
}

// Chosen to break a careless writer. Zeta stands before Alpha to show that order is kept and not
// sorted. The third value needs escaping, and its line break would turn into a space if written
// raw, since XML normalises attribute values. The last two check that an empty value and outer
// blanks survive.
const std::vector<std::pair<std::string, std::string>> kAttributes = {
    { "ChartName", "Round trip" },
    { "Zeta", "first" },
    { "Alpha", "<a & \"b\">\nGrün 色" },
    { "Empty", "" },
    { "Spaces", "  two  " },
};

// The document of the round trip, built through the engine calls.
void buildRoundTrip(ZVStreamHandle s, const std::vector<Color>& cmyk, const std::vector<Color>& spectral)
{
    // The ASSERT macros here leave only this helper, not the calling test, which goes on with a
    // partly built document and fails further down as well.
    KLStatus st = -1;
    String target = str("Target");
    const auto targetRefs = refs(cmyk);
    ASSERT_TRUE(ZVCxf3AddColors(s, target.get(), targetRefs.data(), targetRefs.size(), nullptr, nullptr, &st));
    String id = str("M2_Measurement"), spec = str("M2_Measurement_spec");
    // The condition has to exist before the calls that set its properties and before the measured
    // colours that name it. The colours go in under one name, their condition under another; the
    // reading side later asks by both.
    ZVCxf3AddMeasurementCondition(s, spec.get(), &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVCxf3SetMeasurementIllumination(s, spec.get(), 2, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVCxf3SetMeasurementType(s, spec.get(), 1, 2, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVCxf3SetMeasurementFilterType(s, spec.get(), 2, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    const auto spectralRefs = refs(spectral);
    ASSERT_TRUE(
        ZVCxf3AddMeasuredColors(s, id.get(), spec.get(), spectralRefs.data(), spectralRefs.size(), nullptr, &st));
    String kvdi = str("KVDI");
    // With the named kind the given text itself is stored and must come back. The other kind used
    // in this file ignores the text.
    ZVCxf3SetCalibrationStandard(s, id.get(), kZVCxf3CalibrationNamed, kvdi.get(), &st);
    ASSERT_EQ(st, KL_SUCCESS);
    Map attributes;
    for (const auto& a : kAttributes)
        attributes.add(a.first.c_str(), a.second);
    ZVCxf3AddCustomAttributes(s, attributes.handle, &st);
    ASSERT_EQ(st, KL_SUCCESS);

    PrinterParams printer;
    // Six inks: the four of CMYK and two extra ones, whose names follow. The ink limit and the six
    // coordinates of the test patch below have to use the same space.
    ZVProfilePrinterParamsSetColorSpace(printer.handle, kZVColorSpace6Color, &st);
    String orange = str("Orange"), green = str("Grün");
    ZVUniStringRef names[] = { orange.get(), green.get() };
    ZVProfilePrinterParamsSetExtraColorNames(printer.handle, names, 2, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    const double bx[] = { 0, 0.5, 1 }, by[] = { 0, 0.3, 1 };
    ZVBlackGenerationRef black = ZVBlackGenerationCreate(false, true, 12.5, bx, by, 3, 2, &st);
    // The local handle is released right after it was set, and the curve is still read later, so
    // the parameters must keep their own hold on it. The viewing environment, the ink limit and
    // the patches follow the same order: create, set, release.
    ZVProfilePrinterParamsSetBlackGeneration(printer.handle, black, &st);
    ZVBlackGenerationRelease(black);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVIlluminantRef d65 = ZVIlluminantCreateForStandard(kZVIlluminantD65, &st);
    ZVViewingEnvironmentRef env = ZVViewingEnvironmentCreateWithIlluminant(d65, &st);
    ZVProfilePrinterParamsSetViewIlluminant(printer.handle, env, &st);
    ZVViewingEnvironmentRelease(env);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVInkLimitRef limit = ZVInkLimitCreate(kZVColorSpace6Color, 320, &st);
    ZVProfilePrinterParamsSetInkLimit(printer.handle, limit, &st);
    ZVInkLimitRelease(limit);
    ZVProfilePrinterParamsSetSaturation(printer.handle, 61.25, &st);
    ZVProfileOBCParamsRef obc = ZVProfileOBCParamsCreate(&st);
    Color t0 = makeColor({ 10, 10, 10, 0, 0, 0 }, kZVColorSpace6Color);
    ZVColorRef ts[] = { t0.get(), t0.get() }, m0[] = { spectral[0].get(), spectral[1].get() },
               m2[] = { spectral[2].get(), spectral[3].get() };
    ZVProfileOBCParamsSetGrayPatches(obc, ts, m0, m2, 2, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVProfilePrinterParamsSetOBCParams(printer.handle, obc, &st);
    ZVProfileOBCParamsRelease(obc);
    ZVCxf3AddProfileParams(s, ZVProfileParamsFromPrinter(printer.handle), &st);
    ASSERT_EQ(st, KL_SUCCESS);
    // Takes the extra names from the printer parameters and ties them to the target group, from
    // which the round trip reads them back as Orange and Grün.
    ZVCxf3AddSpotColorNames(s, target.get(), ZVProfileParamsFromPrinter(printer.handle), &st);
    ASSERT_EQ(st, KL_SUCCESS);

    DisplayParams display;
    ZVProfileDisplayParamsSetAmbient(display.handle, 120, &st);
    ZVProfileDisplayParamsSetGamma(display.handle, 2.4, &st);
    ZVProfileDisplayParamsSetContrastRatio(display.handle, 1234.5, &st);
    Map displayAttributes;
    displayAttributes.add("DisplayName", "Test");
    ZVProfileDisplayParamsSetCustomAttributes(display.handle, displayAttributes.handle, &st);
    ZVCxf3AddProfileParams(s, ZVProfileParamsFromDisplay(display.handle), &st);
    ASSERT_EQ(st, KL_SUCCESS);

    String app = str("Velquor"), v100 = str("1.0.0"), v110 = str("1.1.0");
    // The same application is set twice on purpose: the second call replaces the version, so the
    // document must report 1.1.0 and no trace of a second entry.
    ASSERT_TRUE(ZVCxf3SetAppVersion(s, app.get(), v100.get(), &st));
    ASSERT_TRUE(ZVCxf3SetAppVersion(s, app.get(), v110.get(), &st));
}

class Cxf3Test : public EngineTest { };

TEST_F(Cxf3Test, RoundTripKeepsEveryItem)
{
    const auto cmyk = targets();
    const auto spectral = spectra();
    std::string doc;
    std::string printerBefore, displayBefore;
    {
        // The inner scope closes the first document before the second is read, so nothing checked
        // later can come from it. The parameters are described as this document returns them,
        // which makes the later comparison one of document against document.
        Stream s;
        buildRoundTrip(s, cmyk, spectral);
        doc = written(s);
        PrinterParams p(ZVCxf3GetPrinterProfileParams(s, nullptr));
        printerBefore = describe(p.handle);
        DisplayParams d;
        ZVCxf3GetDisplayProfileParams(s, ZVProfileParamsFromDisplay(d.handle), nullptr);
        displayBefore = describe(d.handle);
    }
    // Guards the later comparisons: two empty or truncated descriptions would also be equal, so
    // known parts are looked for first.
    EXPECT_NE(printerBefore.find("names Orange Grün"), std::string::npos) << printerBefore;
    EXPECT_NE(displayBefore.find("120 attr DisplayName=Test"), std::string::npos) << displayBefore;

    Stream r;
    KLStatus st = -1;
    ASSERT_TRUE(ZVCxf3ReadStream(r, doc.c_str(), &st)) << st;
    EXPECT_EQ(groupNames(r), (std::vector<std::string> { "Target", "M2_Measurement" }));

    const auto back = colorsOf(r, "Target");
    ASSERT_EQ(back.size(), 20u);
    String target = str("Target");
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    // Fetches the group again, this time for the handles, because colorsOf returns only
    // coordinates and the locations are attached to the colour itself.
    ZVCxf3GetColors(r, target.get(), &colors, &count, &st);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(back[i], coordsOf(cmyk[i].get())) << i;
        EXPECT_EQ(userMap(colors[i], "Location"), userMap(cmyk[i].get(), "Location")) << i;
    }
    const auto measured = colorsOf(r, "M2_Measurement");
    ASSERT_EQ(measured.size(), 20u);
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(measured[i], coordsOf(spectral[i].get())) << i;

    String spec = str("M2_Measurement_spec"), id = str("M2_Measurement");
    int code = -1;
    // The illumination is asked with the name of the condition and the filter with the name of the
    // colour group. Both must lead to the same condition.
    EXPECT_TRUE(ZVCxf3GetMeasurementIllumination(r, spec.get(), &code, &st));
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(ZVCxf3GetMeasurementFilterType(r, id.get(), &code, &st));
    EXPECT_EQ(code, 2);
    ZVColorRef* byId = nullptr;
    EXPECT_TRUE(ZVCxf3GetColorsByMeasurementID(r, spec.get(), &byId, &count, &st));
    EXPECT_EQ(count, 20u);
    ZVUniStringRef out = nullptr;
    EXPECT_TRUE(ZVCxf3GetColorGroupForMeasurement(r, spec.get(), &out, &st));
    EXPECT_EQ(text(out), "M2_Measurement");
    ZVUniStringRelease(out);
    ZVCxf3GetMeasurementID(r, id.get(), &out, &st);
    EXPECT_EQ(text(out), "M2_Measurement_spec");
    ZVUniStringRelease(out);
    ZVCxf3GetCalibrationStandard(r, id.get(), &out, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(text(out), "KVDI");
    ZVUniStringRelease(out);
    // The target group exists but was never given a standard, which is answered with the text
    // "unknown". A group that does not exist gives KL_NOT_PRESENT instead, as
    // CallsTakeNullAndWrongKinds shows.
    ZVCxf3GetCalibrationStandard(r, target.get(), &out, &st);
    EXPECT_EQ(text(out), "unknown");
    ZVUniStringRelease(out);

    Map attributes;
    ZVCxf3GetCustomAttributes(r, attributes.handle, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    // Compares names, values and their order with the list that was written.
    EXPECT_EQ(attributes.pairs(), kAttributes);

    PrinterParams p(ZVCxf3GetPrinterProfileParams(r, &st));
    EXPECT_EQ(describe(p.handle), printerBefore);
    DisplayParams d;
    ZVCxf3GetDisplayProfileParams(r, ZVProfileParamsFromDisplay(d.handle), &st);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(describe(d.handle), displayBefore);

    ZVUniStringRef* spots = nullptr;
    ZVCxf3GetSpotColorNames(r, target.get(), &spots, &count, &st);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(text(spots[0]), "Orange");
    EXPECT_EQ(text(spots[1]), "Grün");

    EXPECT_EQ(versionTexts(doc), "Zevrin - Kaleon|Velquor|1.1.0");
    colorsOf(r, "Missing", &st);
    EXPECT_NE(st, KL_SUCCESS);
    // A second write of the read document gives the same text but for nothing.
    EXPECT_EQ(written(r), doc);
}

TEST_F(Cxf3Test, HandedOutColoursAreTheDocumentsOwn)
{
    Stream s;
    Color lab = makeColor({ 50, 10, -10 }, kZVColorSpaceLab);
    String g = str("Standard");
    ZVColorRef in[] = { lab.get() };
    KLStatus st = -1;
    ASSERT_TRUE(ZVCxf3AddColors(s, g.get(), in, 1, nullptr, nullptr, &st));
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    ZVCxf3GetColors(s, g.get(), &colors, &count, &st);
    const double changed[] = { 60, 1, 2 };
    // Changes the colour through the handle that the document gave out, without adding it again.
    // Reading the group and writing the text must both show the new values, which proves that the
    // handle is no copy. A caller that wants to keep the document unchanged has to copy first.
    ZVColorSetCoordinates(colors[0], changed, 3, &st);
    EXPECT_EQ(colorsOf(s, "Standard")[0], (std::vector<double> { 60, 1, 2 }));
    EXPECT_NE(written(s).find("<cc:L>60</cc:L>"), std::string::npos);
    // Nothing is added for no colours, and the engine hands out no empty group.
    String empty = str("Empty");
    EXPECT_TRUE(ZVCxf3AddColors(s, empty.get(), nullptr, 0, nullptr, nullptr, &st));
    colorsOf(s, "Empty", &st);
    EXPECT_EQ(st, KL_NOT_PRESENT);
}

TEST_F(Cxf3Test, CallsTakeNullAndWrongKinds)
{
    KLStatus st = -1;
    const char* t = nullptr;
    EXPECT_FALSE(ZVCxf3WriteStream(nullptr, &t, nullptr, &st));
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_STRNE(t, "");
    EXPECT_FALSE(ZVCxf3ReadStream(nullptr, "<x/>", &st));
    ZVCxf3CloseStream(nullptr, &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    Stream s;
    DisplayParams display;
    String g = str("Target");
    // Printer and display parameters travel through one common type, so the call has to tell the
    // kinds apart at run time. The wrong kind counts as an invalid handle; the right kind with
    // nothing stored in the document gives KL_NOT_PRESENT.
    ZVCxf3AddSpotColorNames(s, g.get(), ZVProfileParamsFromDisplay(display.handle), &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    PrinterParams printer;
    ZVCxf3GetDisplayProfileParams(s, ZVProfileParamsFromPrinter(printer.handle), &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    ZVCxf3GetDisplayProfileParams(s, ZVProfileParamsFromDisplay(display.handle), &st);
    EXPECT_EQ(st, KL_NOT_PRESENT);
    ZVUniStringRef out = nullptr;
    ZVCxf3GetCalibrationStandard(s, g.get(), &out, &st);
    EXPECT_EQ(st, KL_NOT_PRESENT);
    // The failing read keeps the document.
    Color c = makeColor({ 1, 2, 3 }, kZVColorSpaceRGB);
    ZVColorRef in[] = { c.get() };
    ASSERT_TRUE(ZVCxf3AddColors(s, g.get(), in, 1, nullptr, nullptr, &st));
    EXPECT_FALSE(ZVCxf3ReadStream(s, "<CxF", &st));
    EXPECT_EQ(colorsOf(s, "Target").size(), 1u);
    // Makes the next call of that name fail with the given status, to reach a path that ordinary
    // input does not. The call then has to fill in a message, which belongs to the caller and is
    // released here.
    KLTestFailNextCall("ZVCxf3AddColors", KL_MEM_ALLOC_ERROR);
    ZVUniStringRef message = nullptr;
    EXPECT_FALSE(ZVCxf3AddColors(s, g.get(), in, 1, nullptr, &message, &st));
    EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
    EXPECT_FALSE(text(message).empty());
    ZVUniStringRelease(message);
}

TEST_F(Cxf3Test, MeasurementsAnswerForTheMeasurementGroups)
{
    KLStatus st = -1;
    // In the first round the standard is set on a group beside the plain Measurement group, in the
    // second on Measurement itself, which then receives two adds under one name. The question for
    // "Measurements", a name neither round adds, must find it both times.
    for (const char* written : { "UVMeasurement", "Measurement" }) {
        Stream s;
        Color c = makeColor({ 1, 2, 3 }, kZVColorSpaceLab);
        ZVColorRef in[] = { c.get() };
        String g = str(written), other = str("Measurement"), zvga = str("ignored");
        ASSERT_TRUE(ZVCxf3AddColors(s, other.get(), in, 1, nullptr, nullptr, &st));
        ASSERT_TRUE(ZVCxf3AddColors(s, g.get(), in, 1, nullptr, nullptr, &st));
        // For this kind the text argument plays no part: "ignored" goes in and the fixed name
        // "ZVGA" comes back.
        ZVCxf3SetCalibrationStandard(s, g.get(), kZVCxf3CalibrationZVGA, zvga.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS);
        String asked = str("Measurements");
        ZVUniStringRef out = nullptr;
        ZVCxf3GetCalibrationStandard(s, asked.get(), &out, &st);
        EXPECT_EQ(st, KL_SUCCESS);
        EXPECT_EQ(text(out), "ZVGA") << written;
        ZVUniStringRelease(out);
    }
}

// Returns an empty string when the program is not on the search path; callers test for that and
// skip.
QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// True only for a program that ended by itself with exit code 0 within 60 seconds. Error output is
// merged into the normal output so that the caller's failure message shows it. When the program
// does not start or runs out of time, the output string is left as it was.
bool run(const QString& program, const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return false;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Data lines of a CGATS file as field name to values.
std::map<std::string, std::vector<std::string>> cgats(const std::string& path, std::string& originator, int& sets)
{
    // Reads line by line with two flags that say whether the line lies in the format block or in
    // the data block. Keywords are compared as whole words, so BEGIN_DATA is not mistaken for
    // BEGIN_DATA_FORMAT.
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> fields;
    std::map<std::string, std::vector<std::string>> out;
    bool inFormat = false, inData = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        // Takes what stands between the first and the last quote of the line, so a name with
        // blanks in it stays whole.
        if (first == "ORIGINATOR")
            originator = line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1);
        else if (first == "NUMBER_OF_SETS")
            words >> sets;
        else if (first == "BEGIN_DATA_FORMAT")
            inFormat = true;
        else if (first == "END_DATA_FORMAT")
            inFormat = false;
        else if (first == "BEGIN_DATA")
            inData = true;
        else if (first == "END_DATA")
            inData = false;
        else if (inFormat) {
            // Field names may be spread over several lines, so they are collected until the block
            // ends. Their order gives the column of each value further down.
            fields.push_back(first);
            for (std::string w; words >> w;)
                fields.push_back(w);
        } else if (inData && !first.empty()) {
            std::vector<std::string> values { first };
            for (std::string w; words >> w;)
                values.push_back(w);
            // Pairs values and names by position and stops at the shorter of the two. A short line
            // leaves its last fields without an entry, and the at() calls of the test then throw
            // instead of comparing the wrong row.
            for (size_t i = 0; i < fields.size() && i < values.size(); ++i)
                out[fields[i]].push_back(values[i]);
        }
    }
    return out;
}

TEST_F(Cxf3Test, WrittenTextIsStandardCxf3)
{
    const auto cmyk = targets();
    const auto spectral = spectra();
    Stream s;
    buildRoundTrip(s, cmyk, spectral);
    const std::string doc = written(s);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with the declaration, before which XML allows nothing.
    EXPECT_EQ(doc.rfind("<?xml", 0), 0u);
    EXPECT_NE(doc.find("<cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\""), std::string::npos);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("roundtrip.cxf").toStdString();
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before another program opens it.
    std::ofstream(path, std::ios::binary) << doc;

    // The checks above need no tool and have run by now. Skipping leaves the test at once, so
    // without xmllint the conversion further down is not tried either.
    const QString xmllint = tool("xmllint");
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    QString lint;
    EXPECT_TRUE(run(xmllint, { "--noout", QString::fromStdString(path) }, &lint)) << lint.toStdString();

    const QString cxf2ti3 = tool("cxf2ti3");
    if (cxf2ti3.isEmpty())
        GTEST_SKIP() << "cxf2ti3 (argyll) is not installed";
    QString log;
    // The tool gets a base name and adds the ending itself: .ti3 for the document with device
    // values, .cie for the one below that holds only Lab.
    ASSERT_TRUE(run(cxf2ti3, { QString::fromStdString(path), dir.filePath("out") }, &log)) << log.toStdString();
    std::string originator;
    int sets = 0;
    auto data = cgats(dir.filePath("out.ti3").toStdString(), originator, sets);
    EXPECT_EQ(sets, 20);
    EXPECT_EQ(originator, "Zevrin - Kaleon");
    const char* cmykFields[] = { "CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K" };
    for (size_t i = 0; i < 20; ++i) {
        const auto target = coordsOf(cmyk[i].get());
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(cNumber(data[cmykFields[k]].at(i)), target[k], 1e-4) << i << cmykFields[k];
        const auto spectrum = coordsOf(spectral[i].get());
        // The fields run from SPEC_380 to SPEC_730, k = 35. The tool reports percent while the
        // engine holds fractions, hence the factor 100. The tolerance allows for the decimals of
        // the tool's text.
        for (size_t k = 0; k < 36; ++k)
            EXPECT_NEAR(cNumber(data["SPEC_" + std::to_string(380 + 10 * k)].at(i)), 100 * spectrum[k], 1e-4);
    }

    Stream labOnly;
    KLStatus st = -1;
    Color a = makeColor({ 51.25, -3.5, 20 }, kZVColorSpaceLab), b = makeColor({ 90, 0.125, -1 }, kZVColorSpaceLab);
    // A document with nothing but Lab colours has no device values and no spectra, so it takes
    // another way through the tool and is checked on its own.
    ZVColorRef in[] = { a.get(), b.get() };
    String g = str("Standard");
    ASSERT_TRUE(ZVCxf3AddColors(labOnly, g.get(), in, 2, nullptr, nullptr, &st));
    const std::string labPath = dir.filePath("lab.cxf").toStdString();
    std::ofstream(labPath, std::ios::binary) << written(labOnly);
    ASSERT_TRUE(run(cxf2ti3, { QString::fromStdString(labPath), dir.filePath("lab") }, &log)) << log.toStdString();
    data = cgats(dir.filePath("lab.cie").toStdString(), originator, sets);
    EXPECT_EQ(sets, 2);
    EXPECT_NEAR(cNumber(data["LAB_L"].at(0)), 51.25, 1e-4);
    EXPECT_NEAR(cNumber(data["LAB_A"].at(0)), -3.5, 1e-4);
    EXPECT_NEAR(cNumber(data["LAB_B"].at(1)), -1, 1e-4);
}

TEST_F(Cxf3Test, ForeignDocumentsRead)
{
    // Both fixtures hold the same content and must give the same answers, whichever way they spell
    // their element names.
    for (const char* name : { "foreign-default.cxf", "foreign-prefix.cxf" }) {
        SCOPED_TRACE(name);
        const std::string doc = fixture(name);
        Stream s;
        KLStatus st = -1;
        ASSERT_TRUE(ZVCxf3ReadStream(s, doc.c_str(), &st)) << st;
        EXPECT_EQ(groupNames(s), (std::vector<std::string> { "Standard", "Sample" }));
        // Copies the codes into a vector. The name is created anew for each call, and the engine's
        // array is not needed once the copy exists.
        auto spaces = [&](const char* group) {
            String g = str(group);
            ZVColorSpace* codes = nullptr;
            unsigned long n = 0;
            ZVCxf3GetColorSpacesForGroupID(s, g.get(), &codes, &n, &st);
            return std::vector<ZVColorSpace>(codes, codes + n);
        };
        EXPECT_EQ(spaces("Standard"), (std::vector<ZVColorSpace> { kZVColorSpaceLab }));
        EXPECT_EQ(spaces("Sample"), (std::vector<ZVColorSpace> { kZVColorSpaceSpectral, kZVColorSpaceCMYK }));
        // Returns the coordinates for comparison and the raw handles for further questions, such
        // as the location or the wavelength range. The handles belong to the open document, so
        // they must not be used after it closes; with no match the second part is null.
        auto bySpace = [&](const char* group, ZVColorSpace space) {
            String g = str(group);
            ZVColorRef* colors = nullptr;
            unsigned long n = 0;
            ZVCxf3GetColorsByColorSpace(s, g.get(), space, &colors, &n, &st);
            std::vector<std::vector<double>> out;
            for (unsigned long i = 0; i < n; ++i)
                out.push_back(coordsOf(colors[i]));
            return std::make_pair(out, n ? colors : nullptr);
        };
        auto lab = bySpace("Standard", kZVColorSpaceLab);
        EXPECT_EQ(lab.first, (std::vector<std::vector<double>> { { 95.5, 0.5, -2.25 }, { 55.1, -37.3, -50.125 } }));
        EXPECT_EQ(userMap(lab.second[1], "Location"),
            (std::vector<std::pair<std::string, std::string>> { { "SampleName", "Cyan 100" } }));
        auto spectra = bySpace("Sample", kZVColorSpaceSpectral);
        EXPECT_EQ(spectra.first, (std::vector<std::vector<double>> { { 0.1, 0.2, 0.3, 0.4 }, { 0.5, 0.6, 0.7, 0.8 } }));
        double first = 0, last = 0, interval = 0;
        // Four samples from 400 to 430 nm imply a step of 10, so a foreign spectrum need not cover
        // the range the engine's own documents use.
        ZVColorGetSpectralParams(spectra.second[0], &first, &last, &interval, &st);
        EXPECT_EQ(first, 400);
        EXPECT_EQ(last, 430);
        EXPECT_EQ(bySpace("Sample", kZVColorSpaceCMYK).first,
            (std::vector<std::vector<double>> { { 100, 0, 0, 0 }, { 0, 50, 25, 12.5 } }));
        String sample = str("Sample");
        int code = -1;
        EXPECT_TRUE(ZVCxf3GetMeasurementIllumination(s, sample.get(), &code, &st));
        EXPECT_EQ(code, 1);
        // The fixtures name a creator but carry no application entry, so the other two texts are
        // empty.
        EXPECT_EQ(versionTexts(doc), "Handmade Chart Tool 2.0||");
    }
    Stream s;
    KLStatus st = KL_SUCCESS;
    // A document of another format generation is refused as a bad value and not read in part.
    EXPECT_FALSE(ZVCxf3ReadStream(s, fixture("cxf2.cxf").c_str(), &st));
    EXPECT_EQ(st, KL_BAD_VALUE);
}

// Changes the first occurrence only. A text that is not found fails the test, since the case would
// otherwise run on the unchanged document and prove nothing.
std::string replaced(std::string doc, const std::string& from, const std::string& to)
{
    const size_t at = doc.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        doc.replace(at, from.size(), to);
    return doc;
}

TEST_F(Cxf3Test, TheD65FilterIsWrittenByItsStandardNameAndReadByTheOldOneToo)
{
    std::string doc;
    {
        Stream s;
        KLStatus st = -1;
        String spec = str("M1_Measurement_spec"), id = str("M1_Measurement");
        ZVCxf3AddMeasurementCondition(s, spec.get(), &st);
        // The codes set here are the ones asked for after reading: filter 5 is written as a name
        // and must return as 5.
        ZVCxf3SetMeasurementIllumination(s, spec.get(), 1, &st);
        ZVCxf3SetMeasurementFilterType(s, spec.get(), 5, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        Color c = makeColor(std::vector<double>(36, 0.5), kZVColorSpaceSpectral);
        ZVColorRef in[] = { c.get() };
        ASSERT_TRUE(ZVCxf3AddMeasuredColors(s, id.get(), spec.get(), in, 1, nullptr, &st));
        doc = written(s);
    }
    EXPECT_NE(doc.find("<cc:DeviceFilter>Filter_UVD65</cc:DeviceFilter>"), std::string::npos) << doc;
    EXPECT_EQ(doc.find("Filter_D65"), std::string::npos);

    // Documents written before the name was corrected carry "Filter_D65".
    for (const std::string& document : { doc, replaced(doc, "Filter_UVD65", "Filter_D65") }) {
        Stream r;
        KLStatus st = -1;
        ASSERT_TRUE(ZVCxf3ReadStream(r, document.c_str(), &st)) << st;
        String id = str("M1_Measurement");
        int code = -1;
        EXPECT_TRUE(ZVCxf3GetMeasurementFilterType(r, id.get(), &code, &st));
        EXPECT_EQ(code, 5);
    }
}

// A document may hold two attributes of one name (written by hand, or two files joined): Get keeps
// the last, and the count tells a reader that must not mix them.
TEST_F(Cxf3Test, AttributesOfOneNameAreCountedAsRead)
{
    KLStatus st = -1;
    std::string doc;
    {
        Stream s;
        Map attributes;
        attributes.add("Record", "first");
        attributes.add("Other", "x");
        ZVCxf3AddCustomAttributes(s, attributes.handle, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        const char* t = nullptr;
        ASSERT_TRUE(ZVCxf3WriteStream(s, &t, nullptr, &st));
        doc = t;
    }
    // Has to match the writer's output letter for letter, including the order of the two XML
    // attributes. When the writer's layout changes, the ASSERT below stops the test before the
    // replacement.
    const std::string one = R"(<zk:Attribute Name="Record" Value="first"/>)";
    ASSERT_NE(doc.find(one), std::string::npos) << doc;
    const std::string twice = replaced(doc, one, one + R"(<zk:Attribute Name="Record" Value="second"/>)");
    const struct {
        const char* what;
        std::string text;
        unsigned long records;
        const char* value;
    } cases[] = { { "once", doc, 1, "first" }, { "twice", twice, 2, "second" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stream s;
        ASSERT_TRUE(ZVCxf3ReadStream(s, c.text.c_str(), &st)) << st;
        String record = str("Record"), missing = str("Missing");
        // In the second case the document holds three attributes, two of them named Record. The
        // count answers 2, but the map below has two entries in all, and Record keeps its first
        // place with the last value, "second".
        EXPECT_EQ(ZVCxf3CountCustomAttributes(s, record.get(), &st), c.records);
        EXPECT_EQ(st, KL_SUCCESS);
        EXPECT_EQ(ZVCxf3CountCustomAttributes(s, missing.get(), &st), 0u);
        Map read;
        ZVCxf3GetCustomAttributes(s, read.handle, &st);
        const auto pairs = read.pairs();
        EXPECT_EQ(pairs.front(), (std::pair<std::string, std::string>("Record", c.value)));
        EXPECT_EQ(pairs.size(), 2u);
    }
    String record = str("Record");
    // The count returns 0 both for a name that does not occur and for a null argument. Only the
    // status tells them apart.
    EXPECT_EQ(ZVCxf3CountCustomAttributes(nullptr, record.get(), &st), 0u);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    Stream s;
    EXPECT_EQ(ZVCxf3CountCustomAttributes(s, nullptr, &st), 0u);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
}

TEST_F(Cxf3Test, MalformedInputIsRefused)
{
    const std::string valid = fixture("foreign-default.cxf");
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The string starts with one value and the loop adds 99999, which makes a spectrum of 100000
    // samples.
    std::string huge = "0.5";
    for (int i = 1; i < 100000; ++i)
        huge += " 0.5";
    struct Case {
        const char* name;
        std::string text;
        KLStatus status; // KL_SUCCESS: read
    };
    // Most cases alter one spot of a document that reads well, so the expected status belongs to
    // that change. A document type with declarations inside is refused, while a bare one is read.
    // Sizes and depths beyond a bound give KL_OUT_OF_RANGE, wrong content KL_BAD_VALUE. The NUL
    // case passes the length 12 because a string built from the literal alone would end at the
    // NUL.
    const Case cases[] = {
        { "unclosed element", replaced(valid, "</Object>", ""), KL_BAD_VALUE },
        { "truncated text", valid.substr(0, valid.size() / 2), KL_BAD_VALUE },
        { "external entity",
            replaced(replaced(valid, decl, decl + "<!DOCTYPE CxF [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n"),
                "Name=\"Paper\"", "Name=\"&xxe;\""),
            KL_BAD_VALUE },
        { "attribute defaults",
            replaced(valid, decl,
                decl + "<!DOCTYPE CxF [<!ATTLIST cc:Object xmlns:a CDATA \"urn:a\" xmlns:b CDATA \"urn:b\">]>\n"),
            KL_BAD_VALUE },
        { "a bare document type", replaced(valid, decl, decl + "<!DOCTYPE CxF SYSTEM \"cxf[3].dtd\">\n"),
            KL_SUCCESS },
        { "nested entities",
            replaced(replaced(valid, decl,
                         decl
                             + "<!DOCTYPE CxF [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">"
                               "<!ENTITY c \"&b;&b;&b;&b;\">]>\n"),
                "<L>95.5</L>", "<L>&c;</L>"),
            KL_BAD_VALUE },
        { "nested entities in a name",
            replaced(replaced(valid, decl, decl + "<!DOCTYPE CxF [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;\">]>\n"),
                "Name=\"Paper\"", "Name=\"&b;\""),
            KL_BAD_VALUE },
        { "huge spectrum", replaced(valid, "0.1 0.2 0.3 0.4", huge), KL_OUT_OF_RANGE },
        { "non-numeric", replaced(valid, "<L>95.5</L>", "<L>ninety</L>"), KL_BAD_VALUE },
        { "NaN", replaced(valid, "<L>95.5</L>", "<L>nan</L>"), KL_BAD_VALUE },
        { "CMYK of three", replaced(valid, "<Black>0</Black>", ""), KL_WRONG_NUM_COMP },
        { "unknown specification", replaced(valid, "ColorSpecification=\"CS_M1\"", "ColorSpecification=\"CS_X\""),
            KL_NO_COLORSPEC_IN_COLORGROUP },
        { "NUL inside", replaced(valid, "<Resources>", std::string("<Reso\0urces>", 12)), KL_BAD_VALUE },
        { "empty", "", KL_BAD_VALUE },
        { "deep nesting",
            replaced(valid, "<Description>",
                [] {
                    // Opens 200 elements and closes them again, so the text remains well formed
                    // and only the depth is at fault.
                    std::string s;
                    for (int i = 0; i < 200; ++i)
                        s += "<d>";
                    for (int i = 0; i < 200; ++i)
                        s += "</d>";
                    return s;
                }() + "<Description>"),
            KL_OUT_OF_RANGE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream s;
        KLStatus st = -1;
        // The text goes in as the engine gets it: NUL-terminated, so a NUL inside ends it there.
        const bool ok = ZVCxf3ReadStream(s, c.text.c_str(), &st);
        EXPECT_EQ(ok, c.status == KL_SUCCESS);
        EXPECT_EQ(st, c.status);
        // A refused document leaves nothing to write, so the checks on the written text are for
        // the cases that read.
        if (!ok)
            continue;
        const std::string out = written(s);
        EXPECT_EQ(out.find("root:"), std::string::npos);
        EXPECT_EQ(out.find("aaaa"), std::string::npos);
    }
}

} // namespace

namespace {

// The reader takes what the largest chart with every condition needs and no more: a text or a
// colour count one past the bound is refused before a colour is kept, one at the bound is read.
TEST_F(Cxf3Test, DocumentsPastTheBoundsAreRefused)
{
    const std::string valid = fixture("foreign-default.cxf");
    // Blanks after the root element mean nothing in XML, so the text grows to an exact size while
    // its content stays the same. The size must not be below that of the fixture, or the unsigned
    // subtraction would wrap.
    const auto padded = [&valid](size_t size) { return valid + std::string(size - valid.size(), ' '); };
    // The nodes of the tree: each element, and each text of more than blanks between tags.
    const auto nodesOf = [](const std::string& text) {
        // Steps from one '<' to the next. An end tag adds nothing, any other tag adds one, the XML
        // declaration included, and a text that is not blank adds one more. "<L>50</L>" gives 1
        // for the element, 1 for the text and 0 for the end tag, so 2. After the last tag both
        // searches return npos, which is not below itself, so no text is counted.
        size_t nodes = 0;
        for (size_t at = text.find('<'); at != std::string::npos;) {
            const size_t next = text.find('<', at + 1);
            nodes += text.compare(at, 2, "</") == 0 ? 0 : 1;
            const size_t close = text.find('>', at);
            if (close < next && text.find_first_not_of(" \t\r\n", close + 1) < next)
                ++nodes;
            at = next;
        }
        return nodes;
    };
    // count copies of unit, of no meaning to the reader, in the file information.
    const auto withUnits = [&valid](const std::string& unit, size_t count) {
        // The units are joined first and inserted once. Inserting them singly would move the rest
        // of the document on each round, which is slow at counts near the bound.
        std::string text = valid;
        std::string units;
        units.reserve(count * unit.size());
        for (size_t i = 0; i < count; ++i)
            units += unit;
        return text.insert(text.find("</FileInformation>"), units);
    };
    const auto withElements = [&withUnits](size_t count) { return withUnits("<a/>", count); };
    // An element and a text: two nodes.
    const auto withTexts = [&withUnits](size_t count) { return withUnits("<a/>x", count); };
    // The fixture already uses part of the allowance, so only the rest may be added. The cases
    // with an element and a text add two nodes each and use half of it: with room for 101 nodes,
    // 50 pairs make 100 and are read, 51 make 102 and are refused.
    const size_t nodeRoom = kaleon::kCxfMaxNodes - nodesOf(valid);
    // Colour elements outside any object: no colour the reader keeps, refused by their count alone.
    const auto withColourElements = [&withUnits](size_t count) { return withUnits("<cc:ColorRGB/>", count); };
    // Counts the colour elements the fixture already has, which are taken off the bound below so
    // that the cases hit it exactly.
    size_t colourElements = 0;
    for (const char* name : { "<ReflectanceSpectrum", "<ColorCIELab", "<ColorCIEXYZ", "<ColorRGB", "<ColorCMYK" })
        for (size_t at = valid.find(name); at != std::string::npos; at = valid.find(name, at + 1))
            ++colourElements;
    const auto equalsOf = [](const std::string& text) { return size_t(std::count(text.begin(), text.end(), '=')); };
    // Puts the signs into the text of a single element. They count as attributes would, yet the
    // tree grows by only two nodes, so the node bound does not interfere.
    const auto withEquals = [&valid](size_t count) {
        std::string text = valid;
        return text.insert(text.find("</FileInformation>"), "<a>" + std::string(count, '=') + "</a>");
    };
    // Builds a small document of its own with the given number of Lab colours. The objects get
    // distinct ids, s0, s1 and so on, and share one colour specification, which stands after them,
    // so the reader has to resolve a reference to something it meets later.
    const auto ofColours = [](size_t count) {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CxF "
                           "xmlns=\"http://colorexchangeformat.com/CxF3-core\"><Resources><ObjectCollection>";
        for (size_t i = 0; i < count; ++i)
            text += "<Object ObjectType=\"Standard\" Name=\"P\" Id=\"s" + std::to_string(i)
                + "\"><ColorValues><ColorCIELab ColorSpecification=\"CS_D50\"><L>50</L><A>0</A><B>0</B>"
                  "</ColorCIELab></ColorValues></Object>";
        return text
            + "</ObjectCollection><ColorSpecificationCollection><ColorSpecification Id=\"CS_D50\"><TristimulusSpec>"
              "<Illuminant>D50</Illuminant><Observer>2_Degree</Observer><Method>E308</Method></TristimulusSpec>"
              "</ColorSpecification></ColorSpecificationCollection></Resources></CxF>";
    };
    struct Case {
        const char* name;
        std::string text;
        KLStatus status;
    };
    // The cases come in pairs, one exactly at a bound and one just past it. A bound that is off by
    // one in either direction therefore fails one of the two.
    const Case cases[] = {
        { "text at the bound", padded(kZVCxf3MaximumDocumentBytes), KL_SUCCESS },
        { "text one byte past the bound", padded(kZVCxf3MaximumDocumentBytes + 1), KL_OUT_OF_RANGE },
        { "colours at the bound", ofColours(kZVCxf3MaximumColors), KL_SUCCESS },
        { "one colour past the bound", ofColours(kZVCxf3MaximumColors + 1), KL_OUT_OF_RANGE },
        // Empty elements, the most elements a text of its size holds; with a text after each, the
        // most nodes.
        { "elements at the bound", withElements(nodeRoom), KL_SUCCESS },
        { "elements past the bound", withElements(nodeRoom + 1), KL_OUT_OF_RANGE },
        { "elements and texts at the bound", withTexts(nodeRoom / 2), KL_SUCCESS },
        { "elements and texts past the bound", withTexts(nodeRoom / 2 + 1), KL_OUT_OF_RANGE },
        { "colour elements at the bound",
            withColourElements(kZVCxf3MaximumColorElements - colourElements), KL_SUCCESS },
        { "colour elements past the bound",
            withColourElements(kZVCxf3MaximumColorElements - colourElements + 1), KL_OUT_OF_RANGE },
        // Every attribute has its '=', which the reader counts wherever it stands.
        { "attributes at the bound", withEquals(kZVCxf3MaximumAttributes - equalsOf(valid)), KL_SUCCESS },
        { "attributes past the bound", withEquals(kZVCxf3MaximumAttributes - equalsOf(valid) + 1), KL_OUT_OF_RANGE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stream s;
        KLStatus st = -1;
        EXPECT_EQ(ZVCxf3ReadStream(s, c.text.c_str(), &st), c.status == KL_SUCCESS);
        EXPECT_EQ(st, c.status);
    }
}

// The writer hands out nothing the reader would refuse: a document past a bound is not written,
// one at the bound is, and reads back whole.
TEST_F(Cxf3Test, ADocumentPastTheBoundsIsNotWritten)
{
    const auto withColours = [](ZVStreamHandle s, size_t count) {
        // Keeps the colours alive until both calls are done, as the second vector holds only
        // borrowed handles. Growing the vector moves the owners but not the colours, so handles
        // taken earlier stay good.
        std::vector<Color> made;
        std::vector<ZVColorRef> refs;
        for (size_t i = 0; i < count; ++i) {
            made.push_back(makeColor({ double(i % 100), 1, 2 }, kZVColorSpaceLab));
            refs.push_back(made.back().get());
        }
        // Two groups: one call takes at most the bound itself.
        const size_t half = count / 2;
        String first = str("First"), second = str("Second");
        KLStatus st = -1;
        EXPECT_TRUE(ZVCxf3AddColors(s, first.get(), refs.data(), half, nullptr, nullptr, &st));
        EXPECT_TRUE(ZVCxf3AddColors(s, second.get(), refs.data() + half, count - half, nullptr, nullptr, &st));
    };
    {
        Stream s;
        withColours(s, kZVCxf3MaximumColors);
        Stream r;
        KLStatus st = -1;
        EXPECT_TRUE(ZVCxf3ReadStream(r, written(s).c_str(), &st));
        EXPECT_EQ(colorsOf(r, "First").size() + colorsOf(r, "Second").size(), size_t(kZVCxf3MaximumColors));
    }
    // On a refusal the text pointer receives the reason and not a document, so the return value
    // has to be checked before the text is used.
    const auto refused = [](ZVStreamHandle s, const char* reason) {
        const char* t = nullptr;
        const char* unused = nullptr;
        KLStatus st = -1;
        EXPECT_FALSE(ZVCxf3WriteStream(s, &t, &unused, &st));
        EXPECT_EQ(st, KL_OUT_OF_RANGE);
        EXPECT_STREQ(t, reason);
    };
    {
        Stream s;
        withColours(s, kZVCxf3MaximumColors + 1);
        refused(s, "The CxF3 document holds more colours than the reader takes");
    }
    const struct {
        const char* name;
        std::string value;
        const char* reason;
    } texts[] = {
        { "a value as long as the whole bound", std::string(kZVCxf3MaximumDocumentBytes, 'x'),
            "CxF3 text larger than the reader takes" },
        { "a value of more '=' than the reader takes", std::string(kZVCxf3MaximumAttributes, '='),
            "CxF3 text with more attributes than the reader takes" },
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.name);
        Stream s;
        Map m;
        m.add("Note", c.value);
        KLStatus st = -1;
        // Adding the value succeeds. The bound is applied only when the document is written, so
        // that is where a caller has to expect the failure.
        ZVCxf3AddCustomAttributes(s, m.handle, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        refused(s, c.reason);
    }
}

TEST_F(Cxf3Test, ExtraInkColoursKeepTheirSpaceAndNames)
{
    for (ZVColorSpace space : { kZVColorSpace5Color, kZVColorSpace8Color, kZVColorSpaceRGB, kZVColorSpaceXYZ }) {
        SCOPED_TRACE(space);
        unsigned long n = 0;
        // Asks the engine how many coordinates the space has, so one loop serves spaces of
        // different sizes.
        ASSERT_TRUE(ZVColorSpaceCoordinateCount(space, &n));
        std::vector<double> v(n);
        // Gives 0.25, 1.75, 3.25 and so on. The values differ from channel to channel, so swapped
        // channels would show, and they are exact in binary, so plain equality is enough.
        for (unsigned long i = 0; i < n; ++i)
            v[i] = 1.5 * double(i) + 0.25;
        Color c = makeColor(v, space);
        Stream s;
        String g = str("CorePatch");
        ZVColorRef in[] = { c.get() };
        KLStatus st = -1;
        ASSERT_TRUE(ZVCxf3AddColors(s, g.get(), in, 1, nullptr, nullptr, &st));
        Stream r;
        ASSERT_TRUE(ZVCxf3ReadStream(r, written(s).c_str(), &st)) << st;
        ZVColorRef* colors = nullptr;
        unsigned long count = 0;
        // Asking by colour space finds the colour only if the reader restored the space it was
        // written with.
        ZVCxf3GetColorsByColorSpace(r, g.get(), space, &colors, &count, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        ASSERT_EQ(count, 1u);
        EXPECT_EQ(coordsOf(colors[0]), v);
    }
}

// The fuzz target's seeds are read as the tests read them: refused or read, never a crash.
TEST_F(Cxf3Test, FuzzSeedsReplay)
{
    const QDir corpus(QStringLiteral(VELQUOR_TEST_DATA "/../../../../fuzz/corpus/kl_cxf3"));
    const QStringList files = corpus.entryList(QDir::Files);
    // An empty listing would let the loop below pass without testing anything, so a wrong path has
    // to fail here.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        const std::string doc = readAll(corpus.filePath(name).toStdString());
        Stream s;
        KLStatus st = -1;
        const bool read = ZVCxf3ReadStream(s, doc.c_str(), &st);
        // The return value and the status must agree, whichever of the two outcomes a seed has. A
        // document that was read must also be one the writer accepts.
        EXPECT_EQ(read, st == KL_SUCCESS) << name.toStdString();
        if (read) {
            EXPECT_FALSE(written(s).empty());
        }
    }
}

} // namespace

// Writing the document model as ISO 17972-1 text: standard Objects and colour specifications, the
// engine's private records in CustomResources. Element and attribute order are fixed.
#include <charconv>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Colorimetry.h"
#include "Cxf3Internal.h"
#include "Cxf3Vocabulary.h"
#include "Kaleon/KLBlackGeneration.h"
#include "Kaleon/KLColorSpace.h"
#include "Kaleon/KLString.h"
#include "PatchSetInternal.h"

namespace kaleon {
namespace {

// Appends indented XML to text and keeps no stack of open elements, so callers must pair each open
// with endOpen or endEmpty and give close the same name and depth. With dry set, its methods leave
// text alone, and open, close and plan add to planned instead.
class Out {
public:
    std::string text;
    // A planning pass: nothing is written, only what the objects will take is summed roughly, so
    // the text can take its room at once rather than be copied as it grows.
    bool dry = false;
    // An estimate, used just to reserve memory. Being too low costs a reallocation, not
    // correctness.
    size_t planned = 0;
    void plan(size_t bytes) { planned += bytes; }

    // Runs without a character to replace go in whole.
    void escape(const std::string& value, bool attribute)
    {
        // Escaped text is not planned here; open has already counted the raw attribute lengths.
        if (dry)
            return;
        // run marks the start of the text not yet copied. For "a<b" the loop copies "a", adds
        // "&lt;" and moves run to "b", which the append after the loop copies.
        const char* run = value.data();
        const char* const end = run + value.size();
        for (const char* p = run; p < end; ++p) {
            const char* replacement = nullptr;
            switch (*p) {
            case '<':
                replacement = "&lt;";
                break;
            case '>':
                replacement = "&gt;";
                break;
            case '&':
                replacement = "&amp;";
                break;
            // A quote would end the attribute value early, but in element text it is harmless and
            // stays as it is.
            case '"':
                replacement = attribute ? "&quot;" : nullptr;
                break;
            // XML parsers turn a raw newline or tab inside an attribute value into a space, so
            // there both must be character references to survive reading. In element text they are
            // kept.
            case '\n':
                replacement = attribute ? "&#10;" : nullptr;
                break;
            // Replaced in element text as well, because XML line-end handling would read a raw
            // carriage return back as a newline.
            case '\r':
                replacement = "&#13;";
                break;
            case '\t':
                replacement = attribute ? "&#9;" : nullptr;
                break;
            default:
                break;
            }
            if (replacement) {
                text.append(run, p);
                text += replacement;
                // The next run starts after the replaced character, so that character is not
                // copied raw as well.
                run = p + 1;
            }
        }
        text.append(run, end);
    }
    void indent(int depth)
    {
        if (!dry)
            text.append(size_t(depth) * 2, ' ');
    }
    // <name a="v" ...
    void open(int depth, const char* name, std::initializer_list<std::pair<const char*, std::string>> attrs = {})
    {
        // A rough allowance for the indent, the names and the punctuation. Values count at their
        // length before escaping, so many replaced characters make the estimate low.
        if (dry) {
            planned += size_t(depth) * 2 + 64;
            for (const auto& a : attrs)
                planned += a.second.size() + 32;
            return;
        }
        // The tag is left without its '>' so that attr can add optional attributes. Nothing else
        // may be written before endOpen, endEmpty or a '>' appended by hand.
        indent(depth);
        text += '<';
        text += name;
        for (const auto& a : attrs)
            attr(a.first, a.second);
    }
    void attr(const char* name, const std::string& value)
    {
        if (dry)
            return;
        text += ' ';
        text += name;
        text += "=\"";
        escape(value, true);
        text += '"';
    }
    void endOpen()
    {
        if (!dry)
            text += ">\n";
    }
    // Closes the element completely, so no close call may follow it.
    void endEmpty()
    {
        if (!dry)
            text += "/>\n";
    }
    void close(int depth, const char* name)
    {
        if (dry) {
            planned += size_t(depth) * 2 + 32;
            return;
        }
        indent(depth);
        text += "</";
        text += name;
        text += ">\n";
    }
    // A leaf of numbers, shortest round-trip text each, written in place: digits and signs need
    // no escaping.
    void leafNumbers(int depth, const char* name, const std::vector<double>& values,
        std::initializer_list<std::pair<const char*, std::string>> attrs = {})
    {
        // Plans nothing by itself: colorValue adds the room for its leaves and returns before it
        // gets here in a planning pass.
        if (dry)
            return;
        open(depth, name, attrs);
        text += '>';
        // The shortest round-trip text of a double needs at most 24 characters, so 64 are enough
        // and the result's error code need not be looked at.
        char buffer[64];
        for (size_t i = 0; i < values.size(); ++i) {
            if (i)
                text += ' ';
            text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, values[i]).ptr);
        }
        text += "</";
        text += name;
        text += ">\n";
    }
    void leaf(int depth, const char* name, const std::string& value,
        std::initializer_list<std::pair<const char*, std::string>> attrs = {})
    {
        // Also unplanned; colorValue and deviceValue count their leaves through plan.
        if (dry)
            return;
        open(depth, name, attrs);
        text += '>';
        escape(value, false);
        text += "</";
        text += name;
        text += ">\n";
    }
};

// Rough bytes of a colour's element and attributes, of a leaf of one number, and of a number.
constexpr size_t kPlannedElement = 160;
constexpr size_t kPlannedLeaf = 40;
constexpr size_t kPlannedNumber = 24;

// Shortest round-trip text of each, as formatNumber gives, straight into one string.
std::string numbers(const double* values, size_t count)
{
    std::string s;
    // A guess at the length, separator included. Longer numbers just make the string grow.
    s.reserve(count * 20);
    char buffer[64];
    for (size_t i = 0; i < count; ++i) {
        if (i)
            s += ' ';
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i]);
        s.append(buffer, result.ptr);
    }
    return s;
}
std::string numbers(const std::vector<double>& v)
{
    return numbers(v.data(), v.size());
}
std::string num(double v)
{
    return formatNumber(v);
}
// Unscoped enums and bools promote to int and so choose this overload, which writes them as plain
// integers such as "1".
std::string num(int v)
{
    return std::to_string(v);
}

// Decides which container a colour goes into: true leads to cc:DeviceColorValues, false to
// cc:ColorValues. The range test relies on the 5 to 8 colour enumerators being consecutive, with
// nothing else between them.
bool isDevice(ZVColorSpace space)
{
    return space == kZVColorSpaceRGB || space == kZVColorSpaceCMYK
        || (space >= kZVColorSpace5Color && space <= kZVColorSpace8Color);
}

// A wavelength range used as a map key, ordered by start and then by interval. The comparison is
// exact: 380/10 and 380/5 are two keys, and so are two starts that differ in the last bit.
struct SpecKey {
    double first;
    double interval;
    bool operator<(const SpecKey& o) const { return first != o.first ? first < o.first : interval < o.interval; }
};

// Writes one document in a single call of run. Colours written by objects() record which
// specifications they refer to and which objects carry user maps; specifications() and
// privateRecords() then turn those records into elements, so they must come after objects(). The
// document is held by reference, and userMapsOf points into it, so it has to stay alive and
// unchanged until run returns.
class Writer {
public:
    explicit Writer(const CxfDocument& d)
        : doc(d)
    {
    }
    std::string run();

private:
    const CxfDocument& doc;
    Out out;
    // Ids generated for spectral colours whose group names no specification, one for each distinct
    // range. Filled in the planning pass and kept, so the writing pass finds the same ids.
    std::map<SpecKey, std::string> autoSpecs;
    // The range of the first spectral colour seen for each group specification id. It takes
    // precedence over the range stored in the matching condition.
    std::map<std::string, SpecKey> conditionRanges;
    std::vector<std::pair<std::string, const _ZVColor*>> userMapsOf; // object id, colour
    // Set once a colour refers to the default specification, so that it is written only when
    // something needs it.
    bool needDefault = false;

    // Returns the id a colour must refer to and records the need for it. The group's own id wins
    // over all else; a spectral colour then gets an id for its range, and the rest share the
    // default.
    std::string specOf(const CxfGroup& g, const _ZVColor& c)
    {
        if (!g.specId.empty())
            return g.specId;
        if (c.space == kZVColorSpaceSpectral) {
            const SpecKey key { c.first(), c.interval() };
            auto it = autoSpecs.find(key);
            // Ids count up in order of first use, and entries are not removed, so they stay
            // distinct. If 400/10 comes first and 380/10 second, they become Spectral_1 and
            // Spectral_2.
            if (it == autoSpecs.end())
                it = autoSpecs.emplace(key, "Spectral_" + std::to_string(autoSpecs.size() + 1)).first;
            return it->second;
        }
        needDefault = true;
        return kCxfDefaultSpec;
    }
    std::vector<std::string> extraNames(const CxfGroup& g, int count) const;
    void colorValue(int depth, const CxfGroup& g, const _ZVColor& c);
    void deviceValue(int depth, const CxfGroup& g, const _ZVColor& c);
    void objects();
    void specifications();
    void privateRecords();
    void privateColor(int depth, const char* name, const _ZVColor& c);
    void pairs(int depth, const char* element, const Pairs& p);
    void printerParams(int depth);
    void displayParams(int depth);
};

// Returns exactly count names for the channels after CMYK. Spot names stored for the group come
// first; the printer parameters are asked only if the group has no entry at all, not when its list
// is merely short.
std::vector<std::string> Writer::extraNames(const CxfGroup& g, int count) const
{
    std::vector<std::string> names;
    if (const auto* spots = doc.findSpots(g.name))
        names = *spots;
    else if (doc.printer) {
        KLStatus st = KL_SUCCESS;
        const int n = ZVProfilePrinterParamsGetExtraColorNameCount(doc.printer.get(), &st);
        // The printer parameters number their extra colours from 1.
        for (int i = 1; i <= n; ++i) {
            OwnedString name(ZVProfilePrinterParamsCopyExtraColorName(doc.printer.get(), i, &st));
            names.push_back(name ? name->utf8 : std::string());
        }
    }
    // Cuts surplus names and adds empty ones for missing channels, so that callers can index up to
    // count. The loop below fills the gaps: {"Orange", ""} with a count of 3 gives "Orange",
    // "Extra2", "Extra3".
    names.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        if (names[size_t(i)].empty())
            names[size_t(i)] = "Extra" + std::to_string(i + 1);
    return names;
}

void Writer::colorValue(int depth, const CxfGroup& g, const _ZVColor& c)
{
    // Must run before the planning pass returns below, because specOf records the specifications
    // needed.
    const std::string spec = specOf(g, c);
    // Only the first spectral colour of the group's specification sets its range. Later ones with
    // another start still write their own StartWL but leave the specification alone.
    if (c.space == kZVColorSpaceSpectral && !g.specId.empty() && !conditionRanges.count(g.specId))
        conditionRanges.emplace(g.specId, SpecKey { c.first(), c.interval() });
    if (out.dry) {
        out.plan(kPlannedElement + (kPlannedLeaf + kPlannedNumber) * c.coords.size());
        return;
    }
    const auto& v = c.coords;
    switch (c.space) {
    // The element carries just the start wavelength. The step between the values is found in the
    // WavelengthRange of the specification it refers to.
    case kZVColorSpaceSpectral:
        out.leafNumbers(depth, c.emissive ? "cc:EmissiveSpectrum" : "cc:ReflectanceSpectrum", v,
            { { "ColorSpecification", spec }, { "StartWL", num(c.first()) } });
        return;
    case kZVColorSpaceLab:
    case kZVColorSpaceXYZ: {
        const bool lab = c.space == kZVColorSpaceLab;
        const char* names[3] = { lab ? "cc:L" : "cc:X", lab ? "cc:A" : "cc:Y", lab ? "cc:B" : "cc:Z" };
        out.open(depth, lab ? "cc:ColorCIELab" : "cc:ColorCIEXYZ", { { "ColorSpecification", spec } });
        out.endOpen();
        // With fewer than three coordinates only those present are written; any beyond the third
        // are dropped.
        for (size_t i = 0; i < 3 && i < v.size(); ++i)
            out.leaf(depth + 1, names[i], num(v[i]));
        out.close(depth, lab ? "cc:ColorCIELab" : "cc:ColorCIEXYZ");
        return;
    }
    // Spaces with no element of their own here go into a private one, with the space's number to
    // identify them.
    default:
        out.leafNumbers(depth, "zk:ColorValue", v, { { "ColorSpecification", spec }, { "Space", num(c.space) } });
    }
}

// Writes a colour for which isDevice holds; everything but RGB and CMYK is taken as CMYK plus
// further channels. The group g serves only to find the names of those channels, so it must be the
// group the colour belongs to.
void Writer::deviceValue(int depth, const CxfGroup& g, const _ZVColor& c)
{
    // Device colours refer to the default specification even if their group names another. Set
    // before the planning return so that the planning pass records it too.
    needDefault = true;
    if (out.dry) {
        out.plan(kPlannedElement + kPlannedLeaf * c.coords.size());
        return;
    }
    // Coordinates are written as stored, without scaling to MaxRange or to percent.
    const auto& v = c.coords;
    if (c.space == kZVColorSpaceRGB) {
        out.open(depth, "cc:ColorRGB", { { "ColorSpecification", kCxfDefaultSpec }, { "MaxRange", "255" } });
        out.endOpen();
        const char* names[3] = { "cc:R", "cc:G", "cc:B" };
        for (size_t i = 0; i < 3 && i < v.size(); ++i)
            out.leaf(depth + 1, names[i], num(v[i]));
        out.close(depth, "cc:ColorRGB");
        return;
    }
    const bool plus = c.space != kZVColorSpaceCMYK;
    const char* element = plus ? "cc:ColorCMYKPlusN" : "cc:ColorCMYK";
    out.open(depth, element, { { "ColorSpecification", kCxfDefaultSpec } });
    out.endOpen();
    const char* names[4] = { "cc:Cyan", "cc:Magenta", "cc:Yellow", "cc:Black" };
    for (size_t i = 0; i < 4 && i < v.size(); ++i)
        out.leaf(depth + 1, names[i], num(v[i]));
    // The first four coordinates have fixed names, so the extra names start at v[4]. Six
    // coordinates ask for two names, and v[5] takes extra[1].
    if (plus && v.size() > 4) {
        const auto extra = extraNames(g, int(v.size() - 4));
        for (size_t i = 4; i < v.size(); ++i)
            out.leaf(depth + 1, "cc:Colorant", num(v[i]), { { "Name", extra[i - 4] } });
    }
    out.close(depth, element);
}

// Returns the sample name from the colour's location map, or an empty string if there is none. A
// location map without the key does not end the search; the next map is tried.
std::string sampleName(const _ZVColor& c)
{
    for (const auto& m : c.userMaps()) {
        if (m.first != kCxfLocationMap || !m.second)
            continue;
        for (const auto& e : m.second->entries)
            if (e.first->utf8 == kCxfSampleNameKey)
                return e.second->utf8;
    }
    return std::string();
}

// Writes one cc:Object for each patch index of each group, gathering the colours that the group's
// spaces hold at that index. It runs twice, planning and writing, and must visit everything in the
// same order both times so that generated specification ids agree.
void Writer::objects()
{
    out.open(2, "cc:ObjectCollection");
    out.endOpen();
    // Measured and colorimetric groups first: a reader that decides its output by the first
    // Object sees colour values there.
    std::vector<const CxfGroup*> order;
    // Each group lands in exactly one pass, and document order is kept within a pass. With groups
    // RGB, Lab, CMYK the result is Lab, RGB, CMYK.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& g : doc.groups) {
            bool values = false;
            for (const auto& s : g->spaces)
                values = values || (!isDevice(s.space) && !s.refs.empty());
            if (values == (pass == 0))
                order.push_back(g.get());
        }
    // Runs on across groups, so Ids are unique in the whole document: "o1", "o2" and so on.
    long id = 0;
    for (const CxfGroup* g : order) {
        // The longest space sets the number of objects. Shorter ones simply add nothing to the
        // later objects, which is why each use below checks i against the size.
        size_t n = 0;
        for (const auto& s : g->spaces)
            n = std::max(n, s.refs.size());
        // A group may take its device values from another group, matched by index. Only a device
        // space with exactly n colours will do; with any other count, index i could not be taken
        // as the same patch.
        const CxfGroup* paired = g->pairedWith.empty() ? nullptr : doc.findGroup(g->pairedWith);
        const CxfSpaceColors* pairedSpace = nullptr;
        if (paired)
            for (const auto& s : paired->spaces)
                if (isDevice(s.space) && s.refs.size() == n) {
                    pairedSpace = &s;
                    break;
                }
        for (size_t i = 0; i < n; ++i) {
            const std::string oid = "o" + std::to_string(++id);
            std::string name;
            // The first space that reaches index i supplies the name, even when that name is
            // empty; later spaces are not asked.
            for (const auto& s : g->spaces)
                if (i < s.refs.size()) {
                    name = sampleName(*s.refs[i]);
                    break;
                }
            out.open(3, "cc:Object", { { "ObjectType", g->name }, { "Name", name }, { "Id", oid } });
            out.endOpen();
            bool any = false;
            for (const auto& s : g->spaces)
                if (!isDevice(s.space) && i < s.refs.size()) {
                    // The container is opened at the first colour, so an object without such
                    // colours gets no empty element.
                    if (!any)
                        out.open(4, "cc:ColorValues"), out.endOpen();
                    any = true;
                    colorValue(5, *g, *s.refs[i]);
                }
            if (any)
                out.close(4, "cc:ColorValues");
            any = false;
            for (const auto& s : g->spaces)
                if (isDevice(s.space) && i < s.refs.size()) {
                    if (!any)
                        out.open(4, "cc:DeviceColorValues"), out.endOpen();
                    any = true;
                    deviceValue(5, *g, *s.refs[i]);
                }
            // Paired values fill in only when the group has no device colour of its own at this
            // index. Passing *paired makes extraNames look up the spot names of the group that
            // owns the colour.
            if (!any && pairedSpace) {
                out.open(4, "cc:DeviceColorValues");
                out.endOpen();
                deviceValue(5, *paired, *pairedSpace->refs[i]);
                any = true;
            }
            if (any)
                out.close(4, "cc:DeviceColorValues");
            out.close(3, "cc:Object");
            // One entry for each colour with maps, so an object with both Lab and RGB maps appears
            // twice under the same Id; privateRecords adds the space to tell them apart.
            // std::as_const makes the call use the const userMaps().
            for (const auto& s : g->spaces)
                if (i < s.refs.size() && !std::as_const(*s.refs[i]).userMaps().empty())
                    userMapsOf.emplace_back(oid, s.refs[i]);
        }
    }
    out.close(2, "cc:ObjectCollection");
}

// Writes the specifications the objects refer to: the document's conditions, then the generated
// ranges, then the default if it is needed. Conditions are written whether or not a colour uses
// them.
void Writer::specifications()
{
    out.open(2, "cc:ColorSpecificationCollection");
    out.endOpen();
    auto tristimulus = [&](int depth) {
        out.open(depth, "cc:TristimulusSpec");
        out.endOpen();
        out.leaf(depth + 1, "cc:Illuminant", "D50");
        out.leaf(depth + 1, "cc:Observer", "2_Degree");
        out.leaf(depth + 1, "cc:Method", "E308");
        out.close(depth, "cc:TristimulusSpec");
    };
    // A null range leaves out WavelengthRange, and a null condition leaves out the device details.
    auto spec = [&](const std::string& id, const SpecKey* range, const CxfCondition* condition,
                    const std::string& calibration) {
        out.open(3, "cc:ColorSpecification", { { "Id", id } });
        out.endOpen();
        tristimulus(4);
        out.open(4, "cc:MeasurementSpec");
        out.endOpen();
        out.leaf(5, "cc:MeasurementType",
            condition && condition->measurementType == kZVMeasurementEmissive ? "Spectrum_Emissive"
                                                                              : "Spectrum_Reflectance");
        out.open(5, "cc:GeometryChoice");
        out.endOpen();
        out.open(6, "cc:SingleAngle");
        out.endOpen();
        out.leaf(7, "cc:IlluminationAngle", "45");
        out.leaf(7, "cc:MeasurementAngle", "0");
        out.close(6, "cc:SingleAngle");
        out.close(5, "cc:GeometryChoice");
        if (range)
            out.open(
                5, "cc:WavelengthRange", { { "StartWL", num(range->first) }, { "Increment", num(range->interval) } }),
                out.endEmpty();
        if (!calibration.empty())
            out.leaf(5, "cc:CalibrationStandard", calibration);
        const char* illumination = condition ? illuminationName(condition->illumination) : nullptr;
        const char* filter = condition ? filterName(condition->filter) : nullptr;
        // Either name may be null, for a setting that has no name to write. The enclosing element
        // appears only if at least one is there.
        if (illumination || filter) {
            out.open(5, "cc:Device");
            out.endOpen();
            if (illumination)
                out.leaf(6, "cc:DeviceIllumination", illumination);
            if (filter)
                out.leaf(6, "cc:DeviceFilter", filter);
            out.close(5, "cc:Device");
        }
        out.close(4, "cc:MeasurementSpec");
        out.close(3, "cc:ColorSpecification");
    };
    for (const auto& c : doc.conditions) {
        std::string calibration = c.calibrationText;
        // A group that uses this specification and has a kind above 0 replaces the condition's own
        // text; if several do, the last one wins.
        for (const auto& g : doc.groups)
            if (g->specId == c.specId && g->calibrationKind > 0)
                calibration = g->calibrationKind == kZVCxf3CalibrationZVGA ? "ZVGA" : g->calibrationName;
        // The range of real colours beats the stored one: if the condition says 400/10 but its
        // first spectral colour starts at 380 with step 10, 380/10 is written. With neither source
        // the range is left out.
        SpecKey range { c.startWL, c.increment };
        const auto it = conditionRanges.find(c.specId);
        if (it != conditionRanges.end())
            range = it->second;
        spec(c.specId, (c.hasRange || it != conditionRanges.end()) ? &range : nullptr, &c, calibration);
    }
    // Goes by range, not by id number, so Spectral_2 at 380/10 comes before Spectral_1 at 400/10.
    for (const auto& a : autoSpecs)
        spec(a.second, &a.first, nullptr, std::string());
    // Readers of the standard may take the range of any specification; the default one names the
    // engine's usual sampling.
    const SpecKey usual { 380, 10 };
    if (needDefault)
        spec(kCxfDefaultSpec, &usual, nullptr, std::string());
    out.close(2, "cc:ColorSpecificationCollection");
}

void Writer::pairs(int depth, const char* element, const Pairs& p)
{
    for (const auto& e : p)
        out.open(depth, element, { { "Name", e.first }, { "Value", e.second } }), out.endEmpty();
}

// Stores space, sampling and the emissive flag with the coordinates, so the colour can be read
// without any specification.
void Writer::privateColor(int depth, const char* name, const _ZVColor& c)
{
    out.leafNumbers(depth, name, c.coords,
        { { "Space", num(c.space) }, { "First", num(c.first()) }, { "Interval", num(c.interval()) },
            { "Emissive", c.emissive ? "1" : "0" } });
}

// Requires doc.printer to be set, which privateRecords checks. Optional parts are written only if
// present, so a missing element means the setting was absent.
void Writer::printerParams(int depth)
{
    ZVProfilePrinterParamsRef p = doc.printer.get();
    KLStatus st = KL_SUCCESS;
    out.open(depth, "zk:PrinterParams",
        { { "Version", num(ZVProfilePrinterParamsGetProfileVersion(p, &st)) },
            { "ColorSpace", num(ZVProfilePrinterParamsGetColorSpace(p, &st)) },
            { "Saturation", num(ZVProfilePrinterParamsGetSaturation(p, &st)) },
            { "Smoothness", num(ZVProfilePrinterParamsGetSmoothness(p, &st)) },
            { "Contrast", num(ZVProfilePrinterParamsGetContrast(p, &st)) },
            { "NeutralizeGray", num(ZVProfilePrinterParamsGetNeutralizeGray(p, &st)) },
            { "BitDepth", num(ZVProfilePrinterParamsGetTableBitDepth(p, &st)) },
            { "AToB", num(ZVProfilePrinterParamsGetTableSizeAToBEnum(p, &st)) },
            { "BToA", num(ZVProfilePrinterParamsGetTableSizeBToAEnum(p, &st)) },
            { "Adaptation", num(ZVProfilePrinterParamsGetChromaticAdaptation(p, &st)) },
            { "EnableCxf", ZVProfilePrinterParamsGetEnableCxfData(p, &st) ? "1" : "0" } });
    out.endOpen();
    if (ZVProfilePrinterParamsHasInkLimit(p, &st)) {
        // What the Copy calls return belongs to this function and is released once written;
        // results of the Get calls further down are not released.
        ZVInkLimitRef limit = ZVProfilePrinterParamsInkLimitCopy(p, &st);
        if (limit)
            out.open(depth + 1, "zk:InkLimit", { { "Space", num(limit->space) }, { "Limit", num(limit->limit) } }),
                out.endEmpty();
        ZVInkLimitRelease(limit);
    }
    if (ZVProfilePrinterParamsHasBlackGeneration(p, &st)) {
        ZVBlackGenerationRef black = ZVProfilePrinterParamsBlackGenerationCopy(p, &st);
        if (black) {
            const long count = ZVBlackGenerationGetCurveNumberOfPoints(black, &st);
            // One element more than needed, so data() points at real storage even for a curve
            // without points. Only the first count values are written.
            std::vector<double> x(size_t(count) + 1), y(size_t(count) + 1);
            ZVBlackGenerationGetCurvePoints(black, x.data(), y.data(), count, &st);
            out.open(depth + 1, "zk:BlackGeneration",
                { { "Maximum", ZVBlackGenerationGetUseMaximumBlack(black, &st) ? "1" : "0" },
                    { "Intelligent", ZVBlackGenerationGetIsIntelligentBlackEnabled(black, &st) ? "1" : "0" },
                    { "Width", num(ZVBlackGenerationGetBlackWidth(black, &st)) },
                    { "Type", num(ZVBlackGenerationGetCurveType(black, &st)) } });
            out.endOpen();
            out.leaf(depth + 2, "zk:X", numbers(x.data(), size_t(count)));
            out.leaf(depth + 2, "zk:Y", numbers(y.data(), size_t(count)));
            out.close(depth + 1, "zk:BlackGeneration");
        }
        ZVBlackGenerationRelease(black);
    }
    // Inks are numbered from 1 and absent ones are skipped, so the Ink attribute, not the
    // position, tells which ink a record is for.
    for (int ink = 1; ink <= 4; ++ink) {
        if (!ZVProfilePrinterParamsHasExtraColorInkGeneration(p, ink, &st))
            continue;
        ZVInkGenerationRef g = ZVProfilePrinterParamsExtraColorInkGenerationCopy(p, ink, &st);
        if (g) {
            const long count = ZVInkGenerationGetPointCount(g, &st);
            std::vector<double> f(size_t(count) + 1), pos(size_t(count) + 1);
            ZVInkGenerationGetPoints(g, f.data(), pos.data(), count, &st);
            out.open(depth + 1, "zk:InkGeneration",
                { { "Ink", num(ink) }, { "Neutral", num(ZVInkGenerationGetNeutralAmount(g, &st)) },
                    { "Hue", num(ZVInkGenerationGetHueLikeness(g, &st)) },
                    { "Preserve", ZVInkGenerationGetPreserveGamut(g, &st) ? "1" : "0" } });
            out.endOpen();
            out.leaf(depth + 2, "zk:Fractions", numbers(f.data(), size_t(count)));
            out.leaf(depth + 2, "zk:Positions", numbers(pos.data(), size_t(count)));
            out.close(depth + 1, "zk:InkGeneration");
        }
        ZVInkGenerationRelease(g);
    }
    if (ZVProfilePrinterParamsHasViewIlluminant(p, &st)) {
        ZVViewingEnvironmentRef env = ZVProfilePrinterParamsViewIlluminantCopy(p, &st);
        ZVIlluminantRef ill = env ? ZVViewingEnvironmentCreateIlluminantCopy(env, &st) : nullptr;
        if (ill) {
            out.open(depth + 1, "zk:ViewIlluminant",
                { { "Type", num(ill->type) }, { "Kelvin", num(ill->kelvin) }, { "First", num(ill->model->spd().first) },
                    { "Step", num(ill->model->spd().step) } });
            // The optional Name has to be added while the tag is still open. That is why the
            // element is finished by hand below: leaf would close the tag itself.
            if (ill->hasName)
                out.attr("Name", ill->name);
            out.text += '>';
            out.escape(numbers(ill->model->spd().values), false);
            out.text += "</zk:ViewIlluminant>\n";
        }
        ZVIlluminantRelease(ill);
        ZVViewingEnvironmentRelease(env);
    }
    const int names = ZVProfilePrinterParamsGetExtraColorNameCount(p, &st);
    // An unnamed colour is still written, with an empty Name, so the following names keep their
    // positions.
    for (int i = 1; i <= names; ++i) {
        OwnedString name(ZVProfilePrinterParamsCopyExtraColorName(p, i, &st));
        out.open(depth + 1, "zk:ExtraColor", { { "Name", name ? name->utf8 : std::string() } });
        out.endEmpty();
    }
    // Separate from st, for lookups that may find nothing. The returned pointer decides whether
    // anything is written.
    KLStatus present = KL_SUCCESS;
    if (ZVNameValueMapRef map = ZVProfilePrinterParamsGetCustomAttributes(p, &present)) {
        out.open(depth + 1, "zk:Attributes");
        out.endOpen();
        pairs(depth + 2, "zk:Attribute", pairsOf(map));
        out.close(depth + 1, "zk:Attributes");
    }
    if (ZVProfileOBCParamsRef obc = ZVProfilePrinterParamsGetOBCParams(p, &present)) {
        out.open(depth + 1, "zk:OBC");
        out.endOpen();
        const ZVColorRef *t = nullptr, *m0 = nullptr, *m2 = nullptr;
        int count = 0;
        // The three arrays run in parallel: index i is one patch with its target and its two
        // measurements.
        ZVProfileOBCParamsGetGrayPatches(obc, &t, &m0, &m2, &count, &st);
        for (int i = 0; i < count; ++i) {
            out.open(depth + 2, "zk:Gray");
            out.endOpen();
            privateColor(depth + 3, "zk:Target", *t[i]);
            privateColor(depth + 3, "zk:M0", *m0[i]);
            privateColor(depth + 3, "zk:M2", *m2[i]);
            out.close(depth + 2, "zk:Gray");
        }
        // Cleared so that a call that leaves count untouched writes no UV records, instead of
        // reusing the gray patch count with these arrays.
        count = 0;
        ZVProfileOBCParamsGetMeasuredUVSpectrals(obc, &m0, &m2, &count, &st);
        for (int i = 0; i < count; ++i) {
            out.open(depth + 2, "zk:UV");
            out.endOpen();
            privateColor(depth + 3, "zk:M0", *m0[i]);
            privateColor(depth + 3, "zk:M2", *m2[i]);
            out.close(depth + 2, "zk:UV");
        }
        if (ZVNameValueMapRef map = ZVProfileOBCParamsGetOBCCustomAttributes(obc, &present)) {
            out.open(depth + 2, "zk:Attributes");
            out.endOpen();
            pairs(depth + 3, "zk:Attribute", pairsOf(map));
            out.close(depth + 2, "zk:Attributes");
        }
        out.close(depth + 1, "zk:OBC");
    }
    out.close(depth, "zk:PrinterParams");
}

// Requires doc.display to be set. The settings are first copied into a flat record, then written
// mostly as attributes of one element.
void Writer::displayParams(int depth)
{
    DisplayParamsRecord r;
    displayParamsToRecord(doc.display.get(), r);
    out.open(depth, "zk:DisplayParams",
        { { "ContrastRatio", num(r.contrastRatio) }, { "BlackLuminance", num(r.blackLuminance) },
            { "GridPoints", num(r.gridPoints) }, { "InitialPatches", num(r.initialPatches) },
            { "Version", num(r.version) }, { "Adaptation", num(r.adaptation) }, { "ProfileType", num(r.profileType) },
            { "DisplayType", num(r.displayType) }, { "GammaType", num(r.gammaType) }, { "Gamma", num(r.gamma) },
            { "WhiteType", num(r.whiteType) }, { "White", numbers(r.white, 3) },
            { "LuminanceType", num(r.luminanceType) }, { "Luminance", num(r.luminance) },
            { "Ambient", num(r.ambient) } });
    // The tag is still open, so everything up to endOpen must be an attribute; child elements can
    // start only after that.
    const DisplayParamsExtras& x = r.extras;
    out.attr("HitTarget", num(x.hitTarget));
    // A negative space means there is no measured luminance, and all four attributes are left out
    // together. The measured white below follows the same rule.
    if (x.measuredLuminanceSpace >= 0) {
        out.attr("MeasuredLuminanceName", x.measuredLuminanceName);
        out.attr("MeasuredLuminanceSpace", num(x.measuredLuminanceSpace));
        out.attr("MeasuredLuminanceCoords", numbers(x.measuredLuminanceCoords));
        out.attr("MeasuredLuminanceValue", num(x.measuredLuminanceValue));
    }
    out.attr("IlluminantIndex", num(x.illuminantIndex));
    out.attr("DaylightTemp", num(x.daylightTemp));
    out.attr("WhiteYxy", numbers(x.whiteYxy, 3));
    out.attr("WhiteUpVp", numbers(x.whiteUpVp, 2));
    if (x.measuredWhiteSpace >= 0) {
        out.attr("MeasuredWhiteName", x.measuredWhiteName);
        out.attr("MeasuredWhiteSpace", num(x.measuredWhiteSpace));
        out.attr("MeasuredWhiteCoords", numbers(x.measuredWhiteCoords));
    }
    // The fixed counts passed to numbers must not exceed what these arrays hold, as numbers does
    // no checking.
    out.attr("CustomGamma", numbers(x.customGamma, 5));
    out.attr("UseCIECAM02", num(x.useCiecam02));
    out.attr("InternalLUTs", num(x.hasInternalLuts));
    out.attr("LinearVideoLUTs", num(x.applyLinearVideoLuts));
    out.attr("WriteMmod", num(x.writeMmod));
    // Four numbers in one space-separated value. The casts make sure the double overload of num is
    // chosen.
    out.attr("Mmod",
        num(double(x.mmod[0])) + ' ' + num(double(x.mmod[1])) + ' ' + num(double(x.mmod[2])) + ' '
            + num(double(x.mmod[3])));
    out.endOpen();
    pairs(depth + 1, "zk:Dictionary", r.dictionary);
    // Depends on the flag, not on the contents, so an empty map is still written and stays
    // distinct from no map at all.
    if (r.hasCustomAttributes) {
        out.open(depth + 1, "zk:Attributes");
        out.endOpen();
        pairs(depth + 2, "zk:Attribute", r.customAttributes);
        out.close(depth + 1, "zk:Attributes");
    }
    out.close(depth, "zk:DisplayParams");
}

// Keeps what the standard elements cannot show, such as the document order of groups, groups
// without colours and raw enum values. It needs the userMapsOf entries left by the writing pass of
// objects().
void Writer::privateRecords()
{
    out.open(1, "cc:CustomResources");
    out.endOpen();
    out.open(2, "zk:Kaleon");
    out.endOpen();
    if (!doc.application.empty() || !doc.version.empty())
        out.open(3, "zk:Application", { { "Name", doc.application }, { "Version", doc.version } }), out.endEmpty();
    out.open(3, "zk:Groups");
    out.endOpen();
    // Document order, unlike the objects, which are sorted with colour values first.
    for (const auto& g : doc.groups) {
        out.open(4, "zk:Group", { { "Name", g->name } });
        if (!g->specId.empty())
            out.attr("Spec", g->specId);
        if (!g->pairedWith.empty())
            out.attr("Paired", g->pairedWith);
        // Negative means that no calibration was set. Kind 0 is recorded here although it does not
        // change the CalibrationStandard in specifications().
        if (g->calibrationKind >= 0) {
            out.attr("CalibrationKind", num(g->calibrationKind));
            out.attr("CalibrationName", g->calibrationName);
        }
        out.endEmpty();
    }
    out.close(3, "zk:Groups");
    for (const auto& spots : doc.spotNames) {
        out.open(3, "zk:Spots", { { "Group", spots.first } });
        out.endOpen();
        for (const auto& s : spots.second)
            out.open(4, "zk:Spot", { { "Name", s } }), out.endEmpty();
        out.close(3, "zk:Spots");
    }
    out.open(3, "zk:Conditions");
    out.endOpen();
    // The settings go out as numbers, so values for which specifications() has no name are kept
    // too.
    for (const auto& c : doc.conditions)
        out.open(4, "zk:Condition",
            { { "Spec", c.specId }, { "Illumination", num(c.illumination) }, { "Type", num(c.measurementType) },
                { "Device", num(c.measurementDevice) }, { "Filter", num(c.filter) } }),
            out.endEmpty();
    out.close(3, "zk:Conditions");
    out.open(3, "zk:Attributes");
    out.endOpen();
    pairs(4, "zk:Attribute", doc.customAttributes);
    out.close(3, "zk:Attributes");
    out.open(3, "zk:UserMaps");
    out.endOpen();
    // Id repeats that of the cc:Object the colour was written in, which links the maps back to it.
    for (const auto& entry : userMapsOf) {
        out.open(4, "zk:Object", { { "Id", entry.first }, { "Space", num(entry.second->space) } });
        out.endOpen();
        for (const auto& m : entry.second->userMaps()) {
            out.open(5, "zk:Map", { { "Name", m.first } });
            out.endOpen();
            pairs(6, "zk:Entry", pairsOf(m.second));
            out.close(5, "zk:Map");
        }
        out.close(4, "zk:Object");
    }
    out.close(3, "zk:UserMaps");
    if (doc.printer)
        printerParams(3);
    if (doc.display)
        displayParams(3);
    out.close(2, "zk:Kaleon");
    out.close(1, "cc:CustomResources");
}

// Call it once for each Writer: it moves the finished text out and leaves the records filled.
std::string Writer::run()
{
    // The objects decide which specifications are needed: a planning pass finds them, so the
    // text is then written once, in order, into one string.
    out.dry = true;
    objects();
    // The writing pass adds these entries again, so without this each user map would appear twice.
    // The specification records may stay, since the second pass only looks up the same keys.
    userMapsOf.clear();
    out.dry = false;
    out.text.clear();
    // The margin is for the header, specifications and private records, which the planning pass
    // does not count.
    out.text.reserve(out.planned + 4096);
    out.text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out.open(0, "cc:CxF", { { "xmlns:cc", kCxfCoreNamespace }, { "xmlns:zk", kCxfPrivateNamespace } });
    out.endOpen();
    out.open(1, "cc:FileInformation");
    out.endOpen();
    out.leaf(2, "cc:Creator", kCxfCreator);
    out.leaf(2, "cc:CreationDate", doc.creationDate);
    out.close(1, "cc:FileInformation");
    out.open(1, "cc:Resources");
    out.endOpen();
    objects();
    specifications();
    out.close(1, "cc:Resources");
    privateRecords();
    out.close(0, "cc:CxF");
    // A member is not moved implicitly on return, so without std::move the whole text would be
    // copied.
    return std::move(out.text);
}

} // namespace

// Writes without checking any limit; writeBoundedCxf adds the checks.
std::string writeCxf(const CxfDocument& doc)
{
    return Writer(doc).run();
}

// Writes the document and hands the text over only if it passes checkCxfText, the check applied to
// CxF text. On failure text is empty and message gives the reason.
KLStatus writeBoundedCxf(const CxfDocument& doc, std::string& text, std::string& message)
{
    text.clear();
    // Counted before writing, so an oversized document is refused without building its text. Every
    // space counts: 100 patches with RGB and Lab make 200 colours. Exactly kCxfMaxColors is still
    // accepted.
    size_t colors = 0;
    for (const auto& group : doc.groups)
        for (const CxfSpaceColors& space : group->spaces)
            colors += space.refs.size();
    if (colors > kCxfMaxColors) {
        message = "The CxF3 document holds more colours than the reader takes";
        return KL_OUT_OF_RANGE;
    }
    std::string written = writeCxf(doc);
    const KLStatus bounded = checkCxfText(written.data(), written.size(), message);
    if (bounded == KL_SUCCESS)
        text = std::move(written);
    return bounded;
}

// Current time in UTC, to the second, as the trailing Z states.
std::string cxfTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    // gmtime_r fills the local struct, whereas gmtime would return storage shared between threads.
    gmtime_r(&now, &utc);
    // A four-digit year gives 20 characters and the terminating zero, which fits.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buffer;
}

} // namespace kaleon

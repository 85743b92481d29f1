// Reading ISO 17972-1 text into the document model. The text comes from outside: no DTD, no
// entity beyond the predefined ones, no file or network access; the limits are checked first.
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Colorimetry.h"
#include "Cxf3Internal.h"
#include "Cxf3Vocabulary.h"
#include "Kaleon/KLBlackGeneration.h"
#include "Kaleon/KLColorSpace.h"
#include "Kaleon/KLString.h"

namespace kaleon {
namespace {

// Character references and the five predefined entities only. A DOCTYPE is kept as text so that one
// declaring entities, attributes or elements is refused, as every reader of the suite refuses it.
constexpr unsigned kParseFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_doctype;

// Whether a DOCTYPE's text ("CxF SYSTEM \"x\" [ ... ]") has an internal subset: a '[' outside its
// quoted identifiers.
bool hasInternalSubset(const char* doctype)
{
    // Holds the quote character that opened the current identifier, or 0 outside one. 'CxF SYSTEM
    // "a[1].dtd"' therefore gives false, while a bracket after the closing quote gives true.
    char quote = 0;
    for (const char* c = doctype; *c; ++c) {
        if (quote) {
            // Only the same character closes the quotes; an apostrophe inside a double-quoted
            // identifier is plain text.
            quote = *c == quote ? 0 : quote;
        } else if (*c == '"' || *c == '\'') {
            quote = *c;
        } else if (*c == '[') {
            return true;
        }
    }
    return false;
}

// Thrown from any depth of the reading code and turned back into a status and a message by
// parseCxf, so the helpers need no error returns.
struct Failure {
    KLStatus status;
    std::string message;
};

[[noreturn]] void fail(KLStatus status, const std::string& message)
{
    throw Failure { status, message };
}

// Points into the node's own name, after the prefix: "cc:Object" gives "Object". It copies nothing
// and lives as long as the DOM.
const char* localName(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// The value of the nearest xmlns attribute of that name from node up, or null.
const char* declaration(pugi::xml_node node, const char* attribute)
{
    // Walks up until the document node, which is not an element. An empty declaration is returned
    // as an empty string, which is different from the null for none at all.
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(attribute))
            return a.value();
    return nullptr;
}

// What a prefix is bound to above the last element looked at. Most elements looked at are siblings
// of the one before, so the walk up to the root is mostly saved. Emptied before and after each
// document, whose nodes it points into.
struct ScopeCache {
    // Together with the prefix, the parent node is the key: siblings share the declarations above
    // them, so one walk answers for all of them.
    const void* parent = nullptr;
    // Not NUL-terminated; length says how many bytes count. It is as large as shortName in
    // inNamespace, which limits what is cached.
    char prefix[64];
    size_t length = 0;
    const char* value = nullptr;
    // Needed beside value because a null value is a valid cached answer, namely that the prefix is
    // bound nowhere above.
    bool known = false;
};
// One cache per thread, so documents read at the same time on different threads do not see each
// other's nodes.
thread_local ScopeCache gScope;

// Clears the cache on entry and on exit. Node addresses can be used again by a later document, and
// a leftover entry could then match a node it was not made for.
struct ScopeCacheReset {
    ScopeCacheReset() { gScope.known = false; }
    ~ScopeCacheReset() { gScope.known = false; }
    ScopeCacheReset(const ScopeCacheReset&) = delete;
    ScopeCacheReset& operator=(const ScopeCacheReset&) = delete;
};

// Whether the element's prefix is bound to the namespace, by the nearest declaration of it. Runs for
// every element looked at, so it copies nothing.
bool inNamespace(const pugi::xml_node& node, const char* uri)
{
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    const size_t prefix = colon ? size_t(colon - name) : 0;
    char shortName[64] = "xmlns";
    std::string longName; // only for a prefix longer than any in common use
    const char* attribute = shortName;
    // The 7 is "xmlns:" plus the closing NUL, so prefixes of up to 57 characters fit the 64 bytes.
    // Longer ones take the string path and are not cached.
    const bool cacheable = !colon || prefix + 7 <= sizeof shortName;
    if (colon && cacheable) {
        // Turns "xmlns" into "xmlns:" and the prefix in place: for "cc:Object" the attribute to
        // look for is "xmlns:cc". Without a colon the buffer stays "xmlns", the default namespace.
        shortName[5] = ':';
        std::memcpy(shortName + 6, name, prefix);
        shortName[6 + prefix] = '\0';
    } else if (colon) {
        longName = "xmlns:" + std::string(name, colon);
        attribute = longName.c_str();
    }
    const char* value = nullptr;
    // A declaration on the element itself is the nearest one and wins. It is not cached, since it
    // says nothing about the siblings.
    if (pugi::xml_attribute own = node.attribute(attribute)) {
        value = own.value();
    } else {
        const pugi::xml_node parent = node.parent();
        ScopeCache& scope = gScope;
        // For an unprefixed element both lengths are 0 and the comparison of zero bytes succeeds,
        // so the default namespace is cached like any prefix.
        if (cacheable && scope.known && scope.parent == parent.internal_object() && scope.length == prefix
            && std::memcmp(scope.prefix, name, prefix) == 0) {
            value = scope.value;
        } else {
            value = declaration(parent, attribute);
            if (cacheable) {
                scope.parent = parent.internal_object();
                std::memcpy(scope.prefix, name, prefix);
                scope.length = prefix;
                scope.value = value;
                scope.known = true;
            }
        }
    }
    // An unbound prefix matches only an empty URI, so an element without a declaration is not
    // taken for one of a named namespace.
    return value ? std::strcmp(value, uri) == 0 : uri[0] == '\0';
}

// The namespace is compared last because it may need a walk up the tree; most elements already
// drop out on their name.
bool isCore(const pugi::xml_node& node, const char* local)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node), local) == 0
        && inNamespace(node, kCxfCoreNamespace);
}
bool isPrivate(const pugi::xml_node& node, const char* local)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node), local) == 0
        && inNamespace(node, kCxfPrivateNamespace);
}

// Looks at direct children and returns the first match. With no match it gives pugixml's null
// node, whose attributes and text read as empty, so callers can chain calls without a test.
pugi::xml_node coreChild(const pugi::xml_node& node, const char* local)
{
    for (pugi::xml_node c : node.children())
        if (isCore(c, local))
            return c;
    return pugi::xml_node();
}
pugi::xml_node privateChild(const pugi::xml_node& node, const char* local)
{
    for (pugi::xml_node c : node.children())
        if (isPrivate(c, local))
            return c;
    return pugi::xml_node();
}

// Needs a NUL-terminated text. Blank text is not a number either: it ends the whole reading by way
// of fail.
double number(const char* text, const char* what)
{
    double v = 0;
    if (!parseNumber(text, text + std::strlen(text), v))
        fail(KL_BAD_VALUE, std::string("Not a finite number in ") + what + ": '" + text + "'");
    return v;
}
// The fallback stands in for an absent attribute only; one that is present but empty or malformed
// is an error.
double numberAttr(const pugi::xml_node& node, const char* name, double fallback)
{
    pugi::xml_attribute a = node.attribute(name);
    return a ? number(a.value(), name) : fallback;
}
int intAttr(const pugi::xml_node& node, const char* name, int fallback)
{
    const double v = numberAttr(node, name, fallback);
    // The range is tested first, because converting a double beyond int's range is undefined.
    // "3.0" passes as 3, while "3.5" fails as it differs from its own integer part.
    if (v < -1e9 || v > 1e9 || v != double(int(v)))
        fail(KL_BAD_VALUE, std::string("Not an integer in ") + name);
    return int(v);
}

// Splits at XML blanks. Blank text gives an empty list and no error, so each caller decides
// whether that is allowed.
std::vector<double> numberList(const char* text, size_t limit, const char* what)
{
    std::vector<double> values;
    const char* p = text;
    while (*p) {
        while (isXmlSpace(*p))
            ++p;
        if (!*p)
            break;
        const char* start = p;
        while (*p && !isXmlSpace(*p))
            ++p;
        // Tested before the value is read, so with a limit of 3 the text "1 2 3 4" fails at the
        // fourth word and the list cannot outgrow the limit.
        if (values.size() >= limit)
            fail(KL_OUT_OF_RANGE, std::string("Too many values in ") + what);
        double v = 0;
        if (!parseNumber(start, p, v))
            fail(KL_BAD_VALUE, std::string("Not a finite number in ") + what + ": '" + std::string(start, p) + "'");
        values.push_back(v);
    }
    return values;
}

// Child elements named in order, each one number.
std::vector<double> components(const pugi::xml_node& node, std::initializer_list<const char*> names, const char* what)
{
    // The values come out in the order of names, whatever order the document has, so L, A, B are
    // at 0, 1, 2 even if B is written first.
    std::vector<double> values;
    for (const char* name : names) {
        pugi::xml_node c = coreChild(node, name);
        if (!c)
            fail(KL_WRONG_NUM_COMP, std::string(what) + " lacks " + name);
        values.push_back(number(c.text().get(), name));
    }
    return values;
}

// What one ColorSpecification says about measuring. -1 means not stated, and hasRange tells a
// written range from the defaults of 380 and 10.
struct SpecInfo {
    double startWL = 380;
    double increment = 10;
    bool hasRange = false;
    std::string calibration;
    int illumination = -1;
    int filter = -1;
    int measurementType = -1;
};

// Reads one document into a CxfDocument that it does not own. The passes build on one another
// through the fields below, so run has to keep their order.
class Reader {
public:
    explicit Reader(CxfDocument& d)
        : doc(d)
    {
    }
    void run(const pugi::xml_node& root);

private:
    CxfDocument& doc;
    std::map<std::string, SpecInfo, std::less<>> specs; // found by the attribute text, uncopied
    // Filled by readPrivate and used by readObjects to pass over the device values of these
    // groups.
    std::set<std::string> pairedGroups;
    // Each colour with its object's id (text in the DOM), in document order; looked up by id and
    // space only when the document has private maps, so most documents never build the index.
    std::vector<std::pair<const char*, ZVColorRef>> colorsInOrder;
    std::map<std::string, ZVColorRef> colorsById; // object id + "/" + space
    // Counts over all groups and spaces, since the limit in add is for the whole document.
    size_t colorCount = 0;
    // Once set, conditions, group specifications and sample names come from the private block
    // instead of being derived from the core elements.
    bool hasPrivate = false;

    void readSpecs(const pugi::xml_node& collection);
    void readPrivate(const pugi::xml_node& kaleon);
    void readObjects(const pugi::xml_node& collection);
    void readPrivateMaps(const pugi::xml_node& kaleon);
    void add(CxfGroup& group, const char* id, ZVColorRef made);
    const SpecInfo& spec(const pugi::xml_node& node, bool required, std::string* id = nullptr);
};

// The reference leads into specs or to the static empty entry. Both stay put, as a std::map does
// not move its elements, and run fills specs before anything asks here.
const SpecInfo& Reader::spec(const pugi::xml_node& node, bool required, std::string* id)
{
    static const SpecInfo none;
    pugi::xml_attribute a = node.attribute("ColorSpecification");
    if (!a) {
        if (required)
            fail(KL_NO_COLORSPEC_IN_COLORGROUP, std::string(localName(node)) + " names no ColorSpecification");
        return none;
    }
    // A name that leads nowhere is an error even where the attribute itself is optional.
    const auto it = specs.find(a.value());
    if (it == specs.end())
        fail(KL_NO_COLORSPEC_IN_COLORGROUP, std::string("Unknown ColorSpecification '") + a.value() + "'");
    // Hands out the map's own key, which readObjects uses to give a group its specification.
    if (id)
        *id = it->first;
    return it->second;
}

void Reader::readSpecs(const pugi::xml_node& collection)
{
    for (pugi::xml_node s : collection.children()) {
        if (!isCore(s, "ColorSpecification"))
            continue;
        SpecInfo info;
        pugi::xml_node m = coreChild(s, "MeasurementSpec");
        if (m) {
            if (pugi::xml_node range = coreChild(m, "WavelengthRange")) {
                info.hasRange = true;
                info.startWL = numberAttr(range, "StartWL", 380);
                info.increment = numberAttr(range, "Increment", 10);
                // The increment is the step from one sample to the next, so zero or less would
                // give a range that does not rise.
                if (info.increment <= 0)
                    fail(KL_BAD_VALUE, "WavelengthRange Increment must be positive");
            }
            if (pugi::xml_node c = coreChild(m, "CalibrationStandard"))
                info.calibration = c.text().get();
            // Any text containing "Emissive" counts as emissive and any other as reflective.
            // Without the element the type stays -1.
            if (pugi::xml_node type = coreChild(m, "MeasurementType"))
                info.measurementType
                    = std::strstr(type.text().get(), "Emissive") ? kZVMeasurementEmissive : kZVMeasurementReflective;
            if (pugi::xml_node device = coreChild(m, "Device")) {
                if (pugi::xml_node ill = coreChild(device, "DeviceIllumination"))
                    info.illumination = illuminationCode(ill.text().get());
                if (pugi::xml_node filter = coreChild(device, "DeviceFilter"))
                    info.filter = filterCode(filter.text().get());
            }
        }
        // A later specification with the same Id replaces the earlier one; one without an Id is
        // filed under the empty string.
        specs[s.attribute("Id").value()] = info;
    }
}

// Has to run after readSpecs, whose ranges it copies into the conditions, and before readObjects,
// which asks for hasPrivate and pairedGroups.
void Reader::readPrivate(const pugi::xml_node& kaleon)
{
    hasPrivate = true;
    if (pugi::xml_node app = privateChild(kaleon, "Application")) {
        doc.application = app.attribute("Version") ? app.attribute("Name").value() : app.attribute("Name").value();
        doc.version = app.attribute("Version").value();
    }
    if (pugi::xml_node groups = privateChild(kaleon, "Groups"))
        for (pugi::xml_node g : groups.children()) {
            if (!isPrivate(g, "Group"))
                continue;
            // The presence of the attribute decides, not its value; run stores the value in the
            // group later.
            if (g.attribute("Paired"))
                pairedGroups.insert(g.attribute("Name").value());
        }
    // There may be several Spots elements, one for each group, so all children are visited instead
    // of the first match.
    for (pugi::xml_node spots : kaleon.children()) {
        if (!isPrivate(spots, "Spots"))
            continue;
        std::vector<std::string> names;
        for (pugi::xml_node s : spots.children())
            if (isPrivate(s, "Spot"))
                names.push_back(s.attribute("Name").value());
        doc.spotNames.emplace_back(spots.attribute("Group").value(), std::move(names));
    }
    if (pugi::xml_node conditions = privateChild(kaleon, "Conditions"))
        for (pugi::xml_node c : conditions.children()) {
            if (!isPrivate(c, "Condition"))
                continue;
            CxfCondition condition;
            condition.specId = c.attribute("Spec").value();
            condition.illumination = intAttr(c, "Illumination", -1);
            condition.measurementType = intAttr(c, "Type", -1);
            condition.measurementDevice = intAttr(c, "Device", -1);
            condition.filter = intAttr(c, "Filter", -1);
            // The wavelength range is kept in the core specification, not in the private element.
            // For an unknown specification the condition keeps the range it was constructed with.
            const auto it = specs.find(condition.specId);
            if (it != specs.end()) {
                condition.hasRange = it->second.hasRange;
                condition.startWL = it->second.startWL;
                condition.increment = it->second.increment;
            }
            // Further conditions for the same specification are dropped, in keeping with
            // findCondition, which would return the first one anyway.
            if (!doc.findCondition(condition.specId))
                doc.conditions.push_back(condition);
        }
    if (pugi::xml_node attributes = privateChild(kaleon, "Attributes"))
        for (pugi::xml_node a : attributes.children())
            if (isPrivate(a, "Attribute"))
                doc.customAttributes.emplace_back(a.attribute("Name").value(), a.attribute("Value").value());
}

// Takes over the colour on entry, so the caller must have let go of it, as readObjects does with
// release().
void Reader::add(CxfGroup& group, const char* id, ZVColorRef made)
{
    // Wrapped before the limit is tested, so that a refused colour is released when fail throws.
    OwnedColor color(made);
    if (++colorCount > kCxfMaxColors)
        fail(KL_OUT_OF_RANGE, "Too many colours in the document");
    CxfSpaceColors& space = group.space(made->space);
    // Room first, so the push after the colour is owned cannot fail; doubling, so a space of many
    // colours is not copied again for each one.
    if (space.refs.size() == space.refs.capacity())
        space.refs.reserve(std::max<size_t>(16, 2 * space.refs.capacity()));
    space.owned.push_back(std::move(color));
    // refs mirrors owned position by position: the plain pointers for handing out, beside the
    // owners that release them.
    space.refs.push_back(made);
    colorsInOrder.emplace_back(id, made);
}

// Makes a colour that the caller must take over. The last wavelength follows from the count: 36
// samples from 380 in steps of 10 end at 380 + 10 * 35 = 730.
ZVColorRef spectral(const std::vector<double>& values, double first, double increment, bool emissive)
{
    ZVColorRef c = makeColor(kZVColorSpaceSpectral, values);
    // The colour is still a plain pointer here, so if setRange throws it has to be released by
    // hand before the exception goes on.
    try {
        c->setRange(first, first + increment * double(values.empty() ? 0 : values.size() - 1), increment);
    } catch (...) {
        ZVColorRelease(c);
        throw;
    }
    c->emissive = emissive;
    return c;
}

// Turns each Object into colours in two steps: all its values are gathered in made, then moved
// into the group. A bad value part way thus leaves none of that object's colours behind in the
// group.
void Reader::readObjects(const pugi::xml_node& collection)
{
    for (pugi::xml_node o : collection.children()) {
        if (!isCore(o, "Object"))
            continue;
        const std::string type = o.attribute("ObjectType").value();
        const char* const id = o.attribute("Id").value();
        const std::string name = o.attribute("Name").value();
        // The group is created even if the object turns out to have no colour; run removes such
        // empty groups afterwards.
        CxfGroup& group = doc.group(type);
        std::vector<OwnedColor> made;
        if (pugi::xml_node values = coreChild(o, "ColorValues"))
            for (pugi::xml_node v : values.children()) {
                if (v.type() != pugi::node_element)
                    continue;
                const char* local = localName(v);
                const bool core = inNamespace(v, kCxfCoreNamespace);
                if (core && (!std::strcmp(local, "ReflectanceSpectrum") || !std::strcmp(local, "EmissiveSpectrum"))) {
                    std::string specId;
                    // A specification is required here because the wavelength step is written
                    // nowhere else; the element itself gives at most its start.
                    const SpecInfo& info = spec(v, true, &specId);
                    auto samples = numberList(v.text().get(), kCxfMaxSamplesPerSpectrum, "a spectrum");
                    if (samples.empty())
                        fail(KL_WRONG_NUM_SPECTRALS, "A spectrum without samples");
                    // The element's own start wins over the one of its specification.
                    const double start = numberAttr(v, "StartWL", info.startWL);
                    made.emplace_back(
                        spectral(samples, start, info.increment, !std::strcmp(local, "EmissiveSpectrum")));
                    // Without a private block, the first specification other than the default one
                    // that a spectrum of the group names becomes the group's. Later ones do not
                    // replace it.
                    if (!hasPrivate && group.specId.empty() && specId != kCxfDefaultSpec)
                        group.specId = specId;
                } else if (core && !std::strcmp(local, "ColorCIELab")) {
                    // Called for its check alone: a Lab value may leave the specification out but
                    // may not name an unknown one.
                    spec(v, false);
                    made.emplace_back(makeColor(kZVColorSpaceLab, components(v, { "L", "A", "B" }, "ColorCIELab")));
                } else if (core && !std::strcmp(local, "ColorCIEXYZ")) {
                    spec(v, false);
                    made.emplace_back(makeColor(kZVColorSpaceXYZ, components(v, { "X", "Y", "Z" }, "ColorCIEXYZ")));
                } else if (!core && isPrivate(v, "ColorValue")) {
                    spec(v, false);
                    const int space = intAttr(v, "Space", -1);
                    const long expected = coordinateCount(space);
                    auto coords = numberList(v.text().get(), kCxfMaxSamplesPerSpectrum, "a colour");
                    // A negative count marks an unknown space. Spectra are refused here, since
                    // they have their own elements above, where start and step are known.
                    if (expected < 0 || space == kZVColorSpaceSpectral || long(coords.size()) != expected)
                        fail(KL_WRONG_NUM_COMP, "A private colour value of an unknown space or the wrong count");
                    made.emplace_back(makeColor(space, std::move(coords)));
                }
            }
        pugi::xml_node device = coreChild(o, "DeviceColorValues");
        // Device values of a paired group are passed over as a whole, even when they are well
        // formed.
        if (device && !pairedGroups.count(type))
            for (pugi::xml_node v : device.children()) {
                if (isCore(v, "ColorRGB")) {
                    auto rgb = components(v, { "R", "G", "B" }, "ColorRGB");
                    const double range = numberAttr(v, "MaxRange", 255);
                    if (range <= 0)
                        fail(KL_BAD_VALUE, "ColorRGB MaxRange must be positive");
                    // Scaled to a range of 0 to 255 whatever MaxRange says: with a MaxRange of 1,
                    // a value of 0.5 becomes 127.5.
                    for (double& x : rgb)
                        x = x * 255.0 / range;
                    made.emplace_back(makeColor(kZVColorSpaceRGB, std::move(rgb)));
                } else if (isCore(v, "ColorCMYK")) {
                    made.emplace_back(makeColor(
                        kZVColorSpaceCMYK, components(v, { "Cyan", "Magenta", "Yellow", "Black" }, "ColorCMYK")));
                } else if (isCore(v, "ColorCMYKPlusN")) {
                    auto coords = components(v, { "Cyan", "Magenta", "Yellow", "Black" }, "ColorCMYKPlusN");
                    // Extra inks are appended behind the four process inks in document order, so
                    // their position is what identifies them afterwards.
                    for (pugi::xml_node c : v.children())
                        if (isCore(c, "Colorant")) {
                            // Tested before the push, so coords ends at eight values at most: four
                            // process inks and four extra ones.
                            if (coords.size() >= 8)
                                fail(KL_WRONG_NUM_COMP, "ColorCMYKPlusN with more than four extra inks");
                            coords.push_back(number(c.text().get(), "Colorant"));
                        }
                    if (coords.size() == 4)
                        fail(KL_WRONG_NUM_COMP, "ColorCMYKPlusN without an extra ink");
                    // Relies on the codes for five to eight inks being consecutive: six values
                    // give kZVColorSpace5Color + 1.
                    const ZVColorSpace space = ZVColorSpace(kZVColorSpace5Color + int(coords.size()) - 5);
                    made.emplace_back(makeColor(space, std::move(coords)));
                }
            }
        // Colours are owned from here on, so a later failure releases them with the document.
        std::vector<ZVColorRef> added;
        for (auto& c : made) {
            // The plain pointer is noted before add takes the colour over. Colours not yet moved
            // still belong to made and are released if add throws.
            added.push_back(c.get());
            add(group, id, c.release());
        }
        // Without a private block the object's Name is the sample name, attached to each colour
        // made from the object. With one, the names come from its UserMaps.
        if (!hasPrivate && !name.empty())
            for (ZVColorRef c : added) {
                OwnedString mapName(makeString(kCxfLocationMap));
                ZVNameValueMapRef map = mapOf({ { kCxfSampleNameKey, name } });
                KLStatus st = KL_SUCCESS;
                ZVColorAddUserMap(c, mapName.get(), map, &st);
                ZVNameValueMapRelease(map);
            }
    }
}

// Attaches the stored maps to colours that readObjects has made, so it has to run after it. The
// pointers in the index are borrowed from the groups.
void Reader::readPrivateMaps(const pugi::xml_node& kaleon)
{
    pugi::xml_node maps = privateChild(kaleon, "UserMaps");
    if (!maps)
        return;
    // A later colour of the same id and space takes the place of an earlier one.
    for (const auto& c : colorsInOrder)
        colorsById[std::string(c.first) + "/" + std::to_string(c.second->space)] = c.second;
    for (pugi::xml_node o : maps.children()) {
        if (!isPrivate(o, "Object"))
            continue;
        // The Space attribute is compared as text with what to_string writes, so "o12" and "3"
        // look for "o12/3", while "03" finds nothing.
        const auto it = colorsById.find(std::string(o.attribute("Id").value()) + "/" + o.attribute("Space").value());
        // A map for a colour that is not there is passed over instead of failing the document.
        if (it == colorsById.end())
            continue;
        for (pugi::xml_node m : o.children()) {
            if (!isPrivate(m, "Map"))
                continue;
            Pairs entries;
            for (pugi::xml_node e : m.children())
                if (isPrivate(e, "Entry"))
                    entries.emplace_back(e.attribute("Name").value(), e.attribute("Value").value());
            ZVNameValueMapRef map = mapOf(entries);
            OwnedString name(makeString(m.attribute("Name").value()));
            KLStatus st = KL_SUCCESS;
            ZVColorAddUserMap(it->second, name.get(), map, &st);
            ZVNameValueMapRelease(map);
        }
    }
}

// Order and repeated names are kept, and a missing Name or Value reads as an empty string.
Pairs attributePairs(const pugi::xml_node& node, const char* element)
{
    Pairs pairs;
    for (pugi::xml_node a : node.children())
        if (isPrivate(a, element))
            pairs.emplace_back(a.attribute("Name").value(), a.attribute("Value").value());
    return pairs;
}

// A colour with its space and values in one element, as the parameter blocks use it. The caller
// must take over the result at once, as ColorVector::add does.
ZVColorRef privateColor(const pugi::xml_node& node)
{
    // A child that was not found arrives as a null node, so here a missing colour becomes an error
    // and need not be tested by the callers.
    if (!node)
        fail(KL_BAD_VALUE, "A parameter colour is missing");
    const int space = intAttr(node, "Space", -1);
    auto coords = numberList(node.text().get(), kCxfMaxSamplesPerSpectrum, "a parameter colour");
    const long expected = coordinateCount(space);
    // The fixed count applies to the ordinary spaces; a spectrum may have any number of values up
    // to the list's limit.
    if (expected < 0 || (space != kZVColorSpaceSpectral && long(coords.size()) != expected))
        fail(KL_WRONG_NUM_COMP, "A parameter colour of an unknown space or the wrong count");
    if (space == kZVColorSpaceSpectral)
        return spectral(coords, numberAttr(node, "First", 380), numberAttr(node, "Interval", 10),
            intAttr(node, "Emissive", 0) != 0);
    return makeColor(space, std::move(coords));
}

// Keeps owners and plain pointers side by side: refs is the contiguous array the C functions take,
// owned releases the colours at the end.
struct ColorVector {
    std::vector<OwnedColor> owned;
    std::vector<ZVColorRef> refs;
    void add(ZVColorRef c)
    {
        owned.emplace_back(c);
        refs.push_back(c);
    }
};

// Stops at the first refusal by throwing, unlike the copying of printer parameters, which notes
// the first failure and goes on.
void check(KLStatus st, const char* what)
{
    if (st != KL_SUCCESS)
        fail(st, std::string("Printer parameters: ") + what + " refused");
}

// Rebuilds printer parameters from attributes. An absent attribute takes the default written in
// its call, and each setter is checked at once, so the message names the setting that was refused.
OwnedPrinter readPrinter(const pugi::xml_node& node)
{
    KLStatus st = KL_SUCCESS;
    OwnedPrinter params(ZVProfilePrinterParamsCreate(&st));
    check(st, "create");
    ZVProfilePrinterParamsRef p = params.get();
    // Kept in a variable because the A-to-B table size is set together with the space and has to
    // match it.
    const ZVColorSpace space = intAttr(node, "ColorSpace", kZVColorSpaceUnset);
    ZVProfilePrinterParamsSetProfileVersion(p, intAttr(node, "Version", 4), &st);
    check(st, "version");
    ZVProfilePrinterParamsSetColorSpace(p, space, &st);
    check(st, "colour space");
    ZVProfilePrinterParamsSetSaturation(p, numberAttr(node, "Saturation", 50), &st);
    check(st, "saturation");
    ZVProfilePrinterParamsSetSmoothness(p, numberAttr(node, "Smoothness", 50), &st);
    check(st, "smoothness");
    ZVProfilePrinterParamsSetContrast(p, numberAttr(node, "Contrast", 50), &st);
    check(st, "contrast");
    ZVProfilePrinterParamsSetNeutralizeGray(p, numberAttr(node, "NeutralizeGray", 0), &st);
    check(st, "grey");
    ZVProfilePrinterParamsSetTableBitDepth(p, intAttr(node, "BitDepth", 16), &st);
    check(st, "bit depth");
    ZVProfilePrinterParamsSetTableSizeAToBWithEnum(p, intAttr(node, "AToB", 2), space, &st);
    check(st, "table size");
    ZVProfilePrinterParamsSetTableSizeBToAWithEnum(p, intAttr(node, "BToA", 2), &st);
    check(st, "table size");
    ZVProfilePrinterParamsSetChromaticAdaptation(p, intAttr(node, "Adaptation", 2), &st);
    check(st, "adaptation");
    ZVProfilePrinterParamsSetEnableCxfData(p, intAttr(node, "EnableCxf", 0) != 0, &st);
    check(st, "CxF flag");
    if (pugi::xml_node n = privateChild(node, "InkLimit")) {
        ZVInkLimitRef limit = ZVInkLimitCreate(intAttr(n, "Space", 0), intAttr(n, "Limit", 0), &st);
        // The same pattern holds for the parts below: set only what was created, release the local
        // object, then check. check throws, so releasing after it would leak the object on a
        // refusal.
        if (st == KL_SUCCESS)
            ZVProfilePrinterParamsSetInkLimit(p, limit, &st);
        ZVInkLimitRelease(limit);
        check(st, "ink limit");
    }
    if (pugi::xml_node n = privateChild(node, "BlackGeneration")) {
        auto x = numberList(privateChild(n, "X").text().get(), kCxfMaxSamplesPerSpectrum, "a curve");
        auto y = numberList(privateChild(n, "Y").text().get(), kCxfMaxSamplesPerSpectrum, "a curve");
        if (x.size() != y.size())
            fail(KL_WRONG_NUM_COMP, "Black generation curve of unequal lengths");
        // An extra element keeps data() from being null for an empty curve. It is left out of the
        // count: three points make four elements and a length of 3.
        x.push_back(0);
        y.push_back(0);
        ZVBlackGenerationRef black
            = ZVBlackGenerationCreate(intAttr(n, "Maximum", 0) != 0, intAttr(n, "Intelligent", 0) != 0,
                numberAttr(n, "Width", 0), x.data(), y.data(), long(x.size() - 1), intAttr(n, "Type", -1), &st);
        if (st == KL_SUCCESS)
            ZVProfilePrinterParamsSetBlackGeneration(p, black, &st);
        ZVBlackGenerationRelease(black);
        check(st, "black generation");
    }
    // One element for each extra ink, and its Ink attribute names the slot, so the order of the
    // elements does not matter.
    for (pugi::xml_node n : node.children()) {
        if (!isPrivate(n, "InkGeneration"))
            continue;
        auto f = numberList(privateChild(n, "Fractions").text().get(), kCxfMaxSamplesPerSpectrum, "a curve");
        auto pos = numberList(privateChild(n, "Positions").text().get(), kCxfMaxSamplesPerSpectrum, "a curve");
        if (f.size() != pos.size())
            fail(KL_WRONG_NUM_COMP, "Ink generation curve of unequal lengths");
        // Padded for the same reason as the black generation curve, and again not counted.
        f.push_back(0);
        pos.push_back(0);
        ZVInkGenerationRef g = ZVInkGenerationCreate(numberAttr(n, "Neutral", 0), numberAttr(n, "Hue", 0),
            intAttr(n, "Preserve", 0) != 0, f.data(), pos.data(), long(f.size() - 1), &st);
        if (st == KL_SUCCESS)
            ZVProfilePrinterParamsSetExtraColorInkGeneration(p, g, intAttr(n, "Ink", 0), &st);
        ZVInkGenerationRelease(g);
        check(st, "ink generation");
    }
    if (pugi::xml_node n = privateChild(node, "ViewIlluminant")) {
        const int type = intAttr(n, "Type", 0);
        ZVIlluminantRef ill = nullptr;
        // Type 0 is an illuminant given by its own spectrum in the element's text. Daylight is
        // made from a temperature, and any other code is passed on as a standard illuminant.
        if (type == 0) {
            Spectrum spd;
            spd.first = numberAttr(n, "First", 380);
            spd.step = numberAttr(n, "Step", 10);
            spd.values = numberList(n.text().get(), kCxfMaxSamplesPerSpectrum, "an illuminant");
            OwnedColor curve(makeSpectral(spd));
            ill = ZVIlluminantCreateForCustom(curve.get(), &st);
        } else if (type == kZVIlluminantDaylight) {
            ill = ZVIlluminantCreateForDaylight(numberAttr(n, "Kelvin", 5000), &st);
        } else {
            ill = ZVIlluminantCreateForStandard(type, &st);
        }
        // The name is set only if the file gives one; otherwise the illuminant keeps what its
        // creation gave it.
        if (st == KL_SUCCESS && n.attribute("Name")) {
            OwnedString name(makeString(n.attribute("Name").value()));
            ZVIlluminantSetName(ill, name.get(), &st);
        }
        ZVViewingEnvironmentRef env = st == KL_SUCCESS ? ZVViewingEnvironmentCreateWithIlluminant(ill, &st) : nullptr;
        // Once the environment exists, releasing it is enough, so the illuminant is released here
        // only when no environment was made.
        if (!env)
            ZVIlluminantRelease(ill);
        if (env && st == KL_SUCCESS)
            ZVProfilePrinterParamsSetViewIlluminant(p, env, &st);
        ZVViewingEnvironmentRelease(env);
        check(st, "view illuminant");
    }
    // names keeps the strings alive until the setter has run; refs borrows from it.
    std::vector<OwnedString> names;
    std::vector<ZVUniStringRef> refs;
    for (pugi::xml_node n : node.children())
        if (isPrivate(n, "ExtraColor")) {
            names.emplace_back(makeString(n.attribute("Name").value()));
            refs.push_back(names.back().get());
        }
    if (!refs.empty()) {
        ZVProfilePrinterParamsSetExtraColorNames(p, refs.data(), int(refs.size()), &st);
        check(st, "extra colour names");
    }
    if (pugi::xml_node n = privateChild(node, "Attributes")) {
        ZVNameValueMapRef map = mapOf(attributePairs(n, "Attribute"));
        ZVProfilePrinterParamsSetCustomAttributes(p, map, &st);
        ZVNameValueMapRelease(map);
        check(st, "attributes");
    }
    if (pugi::xml_node n = privateChild(node, "OBC")) {
        ZVProfileOBCParamsRef obc = ZVProfileOBCParamsCreate(&st);
        check(st, "OBC data");
        // Releases the OBC object on every way out, including the failures thrown by privateColor
        // and check further down. It can be released after a success too, since the parameters
        // keep their own copy.
        struct Release {
            ZVProfileOBCParamsRef o;
            ~Release() { ZVProfileOBCParamsRelease(o); }
        } release { obc };
        // targets, m0 and m2 grow together, as do uv0 and uv2. A patch lacking one of its colours
        // fails in privateColor, so one count is right for each set of arrays below.
        ColorVector targets, m0, m2, uv0, uv2;
        for (pugi::xml_node g : n.children()) {
            if (isPrivate(g, "Gray")) {
                targets.add(privateColor(privateChild(g, "Target")));
                m0.add(privateColor(privateChild(g, "M0")));
                m2.add(privateColor(privateChild(g, "M2")));
            } else if (isPrivate(g, "UV")) {
                uv0.add(privateColor(privateChild(g, "M0")));
                uv2.add(privateColor(privateChild(g, "M2")));
            }
        }
        // Without grey patches the setter is not called at all, so OBC data holding just UV
        // spectra or attributes is accepted.
        if (!targets.refs.empty()) {
            ZVProfileOBCParamsSetGrayPatches(
                obc, targets.refs.data(), m0.refs.data(), m2.refs.data(), int(targets.refs.size()), &st);
            check(st, "OBC grey patches");
        }
        if (!uv0.refs.empty()) {
            ZVProfileOBCParamsSetMeasuredUVSpectrals(obc, uv0.refs.data(), uv2.refs.data(), int(uv0.refs.size()), &st);
            check(st, "OBC spectra");
        }
        if (pugi::xml_node a = privateChild(n, "Attributes")) {
            ZVNameValueMapRef map = mapOf(attributePairs(a, "Attribute"));
            ZVProfileOBCParamsSetOBCCustomAttributes(obc, map, &st);
            ZVNameValueMapRelease(map);
            check(st, "OBC attributes");
        }
        ZVProfilePrinterParamsSetOBCParams(p, obc, &st);
        check(st, "OBC data");
    }
    return params;
}

// Collects everything in a plain record first and applies it in one call at the end, so a bad
// attribute fails before the parameters are touched.
OwnedDisplay readDisplay(const pugi::xml_node& node)
{
    KLStatus st = KL_SUCCESS;
    OwnedDisplay params(ZVProfileDisplayParamsCreate(&st));
    if (!params)
        fail(st != KL_SUCCESS ? st : KL_MEM_ALLOC_ERROR, "Display parameters: create refused");
    DisplayParamsRecord r;
    r.contrastRatio = numberAttr(node, "ContrastRatio", 0);
    r.blackLuminance = numberAttr(node, "BlackLuminance", 0);
    r.gridPoints = intAttr(node, "GridPoints", 4);
    r.initialPatches = intAttr(node, "InitialPatches", 11);
    r.version = intAttr(node, "Version", 4);
    r.adaptation = intAttr(node, "Adaptation", 2);
    r.profileType = intAttr(node, "ProfileType", -1);
    r.displayType = intAttr(node, "DisplayType", 1);
    r.gammaType = intAttr(node, "GammaType", 3);
    r.gamma = numberAttr(node, "Gamma", 2.2);
    r.whiteType = intAttr(node, "WhiteType", 1);
    // Takes up to three values. With fewer, the remaining components keep what the record started
    // with; an absent attribute gives an empty list and changes nothing.
    const auto white = numberList(node.attribute("White").value(), 3, "the display white");
    for (size_t i = 0; i < white.size(); ++i)
        r.white[i] = white[i];
    r.luminanceType = intAttr(node, "LuminanceType", 2);
    r.luminance = numberAttr(node, "Luminance", 0);
    r.ambient = numberAttr(node, "Ambient", -1);
    DisplayParamsExtras& x = r.extras;
    // The flag is on unless the file says otherwise, and any nonzero number is stored as 1.
    x.hitTarget = intAttr(node, "HitTarget", 1) ? 1 : 0;
    // A measurement's colour: a Yxy value or a 31/36-value spectrum, nothing else.
    auto measured = [&](const char* prefix, std::string& name, int& space, std::vector<double>& coords) {
        const std::string p(prefix);
        // The Space attribute decides whether the measurement exists: without it the name and
        // values are ignored and the fields stay as they are.
        if (!node.attribute((p + "Space").c_str()))
            return;
        space = intAttr(node, (p + "Space").c_str(), -1);
        coords = numberList(node.attribute((p + "Coords").c_str()).value(), 36, "a kept measurement");
        // The count has to suit the space: three values with Yxy, or 31 or 36 with a spectrum.
        // Three values marked as a spectrum are refused.
        const bool fits = (space == kZVColorSpaceYxy && coords.size() == 3)
            || (space == kZVColorSpaceSpectral && (coords.size() == 31 || coords.size() == 36));
        if (!fits)
            fail(KL_BAD_VALUE, "A kept measurement is neither Yxy nor a 31 or 36 value spectrum");
        name = node.attribute((p + "Name").c_str()).value();
    };
    measured("MeasuredLuminance", x.measuredLuminanceName, x.measuredLuminanceSpace, x.measuredLuminanceCoords);
    x.measuredLuminanceValue = numberAttr(node, "MeasuredLuminanceValue", 0);
    x.illuminantIndex = intAttr(node, "IlluminantIndex", -1);
    x.daylightTemp = numberAttr(node, "DaylightTemp", 0);
    // For attributes that need an exact count. Too many values already fail in numberList, too few
    // fail here, and an absent attribute leaves the target as it was.
    auto fixed = [&](const char* attr, double* out, size_t count) {
        if (!node.attribute(attr))
            return;
        const auto values = numberList(node.attribute(attr).value(), count, attr);
        if (values.size() != count)
            fail(KL_BAD_VALUE, std::string("Wrong number of values in ") + attr);
        std::copy(values.begin(), values.end(), out);
    };
    fixed("WhiteYxy", x.whiteYxy, 3);
    fixed("WhiteUpVp", x.whiteUpVp, 2);
    measured("MeasuredWhite", x.measuredWhiteName, x.measuredWhiteSpace, x.measuredWhiteCoords);
    fixed("CustomGamma", x.customGamma, 5);
    x.useCiecam02 = intAttr(node, "UseCIECAM02", 0) ? 1 : 0;
    x.hasInternalLuts = intAttr(node, "InternalLUTs", 0) ? 1 : 0;
    x.applyLinearVideoLuts = intAttr(node, "LinearVideoLUTs", 0) ? 1 : 0;
    x.writeMmod = intAttr(node, "WriteMmod", 0) ? 1 : 0;
    // Starts at zero, so a file without the attribute gives four zeros and passes the range test.
    double mmod[4] = { 0, 0, 0, 0 };
    fixed("Mmod", mmod, 4);
    for (size_t i = 0; i < 4; ++i) {
        // Checked before the cast, because converting a double outside the range of the unsigned
        // type is undefined. The bound 4294967295 is the largest 32-bit value.
        if (!(mmod[i] >= 0 && mmod[i] <= 4294967295.0))
            fail(KL_OUT_OF_RANGE, "A make-and-model value is out of range");
        x.mmod[i] = static_cast<unsigned int>(mmod[i]);
    }
    for (pugi::xml_node d : node.children())
        if (isPrivate(d, "Dictionary"))
            r.dictionary.emplace_back(d.attribute("Name").value(), d.attribute("Value").value());
    if (pugi::xml_node a = privateChild(node, "Attributes")) {
        // Presence is recorded on its own, so an empty Attributes block stays distinct from none.
        r.hasCustomAttributes = true;
        r.customAttributes = attributePairs(a, "Attribute");
    }
    displayParamsFromRecord(params.get(), r);
    return params;
}

// The order matters: specifications come first, then the private block, which decides how the
// objects are read, then the objects, and last the maps and parameters that build on them.
void Reader::run(const pugi::xml_node& root)
{
    pugi::xml_node resources = coreChild(root, "Resources");
    pugi::xml_node custom = coreChild(root, "CustomResources");
    // Without CustomResources this is a null node, and the steps that depend on it are skipped.
    pugi::xml_node kaleon = custom ? privateChild(custom, "Kaleon") : pugi::xml_node();
    if (pugi::xml_node info = coreChild(root, "FileInformation")) {
        doc.creator = coreChild(info, "Creator").text().get();
        doc.creationDate = coreChild(info, "CreationDate").text().get();
    }
    if (resources)
        if (pugi::xml_node collection = coreChild(resources, "ColorSpecificationCollection"))
            readSpecs(collection);
    if (kaleon)
        readPrivate(kaleon);
    // Without a private block, conditions are derived from the specifications that state an
    // illumination, a filter or a calibration. A specification with just a wavelength range gives
    // none. They come in the order of their ids, as specs is sorted.
    if (!hasPrivate)
        for (const auto& s : specs)
            if (s.second.illumination >= 0 || s.second.filter >= 0 || !s.second.calibration.empty()) {
                CxfCondition c;
                c.specId = s.first;
                c.illumination = s.second.illumination;
                c.filter = s.second.filter;
                c.measurementType = s.second.measurementType;
                c.hasRange = s.second.hasRange;
                c.startWL = s.second.startWL;
                c.increment = s.second.increment;
                c.calibrationText = s.second.calibration;
                doc.conditions.push_back(c);
            }
    if (resources)
        if (pugi::xml_node objects = coreChild(resources, "ObjectCollection"))
            readObjects(objects);
    // Groups without colours are not kept: the engine hands out none.
    for (size_t i = doc.groups.size(); i-- > 0;)
        if (doc.groups[i]->spaces.empty())
            doc.groups.erase(doc.groups.begin() + long(i));
    if (kaleon) {
        readPrivateMaps(kaleon);
        if (pugi::xml_node groups = privateChild(kaleon, "Groups")) {
            // Puts the groups in the order of the private list. Each match is moved out and leaves
            // a null behind, which is why both loops test the pointer; a name listed twice finds
            // nothing the second time.
            std::vector<std::unique_ptr<CxfGroup>> ordered;
            for (pugi::xml_node g : groups.children()) {
                if (!isPrivate(g, "Group"))
                    continue;
                const std::string name = g.attribute("Name").value();
                for (auto& present : doc.groups)
                    if (present && present->name == name) {
                        // These details exist only in the private list, so they are set while
                        // matching. A listed name without a group, such as one removed above for
                        // lack of colours, is passed over.
                        present->specId = g.attribute("Spec").value();
                        present->pairedWith = g.attribute("Paired").value();
                        present->calibrationKind = intAttr(g, "CalibrationKind", -1);
                        present->calibrationName = g.attribute("CalibrationName").value();
                        ordered.push_back(std::move(present));
                        break;
                    }
            }
            // Groups that the list does not name are kept and follow in their old order, so no
            // colours are lost.
            for (auto& rest : doc.groups)
                if (rest)
                    ordered.push_back(std::move(rest));
            doc.groups.swap(ordered);
        }
        if (pugi::xml_node p = privateChild(kaleon, "PrinterParams"))
            doc.printer = readPrinter(p);
        if (pugi::xml_node d = privateChild(kaleon, "DisplayParams"))
            doc.display = readDisplay(d);
    }
    // Removing and reordering above changed the positions, so the index is built afresh; findGroup
    // would otherwise return the wrong group or read past the end.
    doc.groupIndex.clear();
    for (size_t i = 0; i < doc.groups.size(); ++i)
        doc.groupIndex.emplace(doc.groups[i]->name, i);
}

// The number of c in the text, or limit + 1 as soon as it is passed.
size_t countUpTo(const char* text, size_t length, char c, size_t limit)
{
    // With a limit of 2, a text holding four matches gives 3: enough for the caller to see that
    // the limit is passed, without reading on.
    size_t found = 0;
    for (const char* at = text;
         found <= limit && (at = static_cast<const char*>(std::memchr(at, c, size_t(text + length - at)))); ++at)
        ++found;
    return found;
}

// The parser's blanks: a text of nothing else makes no node.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The local names of the elements the reader makes a colour of.
bool namesColour(const char* name, const char* end)
{
    static const char* const kColourElements[] = { "ReflectanceSpectrum", "EmissiveSpectrum", "ColorCIELab",
        "ColorCIEXYZ", "ColorValue", "ColorRGB", "ColorCMYK", "ColorCMYKPlusN" };
    const char* local = name;
    const char* at = name;
    // Stops at the end of the name and restarts the local part after a colon, so "cc:ColorRGB>"
    // compares as "ColorRGB".
    for (; at < end && *at != '>' && *at != '/' && !isBlank(*at); ++at)
        if (*at == ':')
            local = at + 1;
    const size_t length = size_t(at - local);
    for (const char* colour : kColourElements)
        if (std::strlen(colour) == length && std::memcmp(local, colour, length) == 0)
            return true;
    return false;
}

struct TextCounts {
    size_t nodes = 0;
    size_t colourElements = 0;
};

// The nodes the parser makes of the text, at most: an element for each '<' that opens no end tag
// (a comment or declaration counts too), and a text where more than blanks follow a tag's end
// before the next '<'; and the colour elements among them. Stops once a bound is passed.
TextCounts countNodes(const char* text, size_t length)
{
    TextCounts counts;
    const char* const end = text + length;
    // The text is taken in pieces from one '<' to the next. "<a>x</a>" has two: "<a>x" counts an
    // element and a text, "</a>" counts nothing, which makes 2 nodes.
    const char* at = static_cast<const char*>(std::memchr(text, '<', length));
    while (at && counts.nodes <= kCxfMaxNodes && counts.colourElements <= kCxfMaxColorElements) {
        const char* next = at + 1 < end ? static_cast<const char*>(std::memchr(at + 1, '<', size_t(end - at - 1))) : nullptr;
        const char* segmentEnd = next ? next : end;
        // An end tag makes no node of its own, but text that follows it does, so the search for
        // text below is done for end tags as well.
        if (at + 1 < end && at[1] != '/') {
            ++counts.nodes;
            if (namesColour(at + 1, segmentEnd))
                ++counts.colourElements;
        }
        // Only what follows the first '>' of the piece matters, and one character that is not
        // blank is enough: a run of text is a single node.
        if (const char* close = static_cast<const char*>(std::memchr(at, '>', size_t(segmentEnd - at))))
            for (const char* c = close + 1; c < segmentEnd; ++c)
                if (!isBlank(*c)) {
                    ++counts.nodes;
                    break;
                }
        at = next;
    }
    return counts;
}

// Parses into a DOM after the size check, then checks the root and the nesting depth.
KLStatus load(pugi::xml_document& dom, const char* text, size_t length, std::string& message, pugi::xml_node& root)
{
    if (!text || length == 0) {
        message = "Empty CxF3 text";
        return KL_BAD_VALUE;
    }
    // Done on the raw text, before the parser builds anything, so an oversized document costs one
    // scan and no tree.
    const KLStatus bounded = checkCxfText(text, length, message);
    if (bounded != KL_SUCCESS)
        return bounded;
    // load_buffer works on its own copy, so the caller's text is not changed. The encoding is
    // given as UTF-8 instead of being guessed from the first bytes.
    const pugi::xml_parse_result result = dom.load_buffer(text, length, kParseFlags, pugi::encoding_utf8);
    if (!result) {
        message = std::string("XML error: ") + result.description() + " at offset " + std::to_string(result.offset);
        return KL_BAD_VALUE;
    }
    // A document type can stand only before the root, so looking through the top-level nodes is
    // enough. One that merely names an external identifier passes, and nothing is fetched for it.
    for (pugi::xml_node node = dom.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype && hasInternalSubset(node.value())) {
            message = "The XML document type declares entities, attributes or elements: such a file is not read.";
            return KL_BAD_VALUE;
        }
    }
    struct Depth : pugi::xml_tree_walker {
        bool tooDeep = false;
        bool for_each(pugi::xml_node&) override
        {
            // The top-level nodes have depth 0, so kCxfMaxDepth levels are allowed. Returning
            // false ends the walk at the first node that is too deep.
            tooDeep = depth() >= kCxfMaxDepth;
            return !tooDeep;
        }
    } walker;
    dom.traverse(walker);
    if (walker.tooDeep) {
        message = "CxF3 elements nested deeper than the reader takes";
        return KL_OUT_OF_RANGE;
    }
    // The root is a handle into dom and is good only while the caller keeps that document.
    root = dom.document_element();
    if (!isCore(root, "CxF")) {
        message = "Not a CxF3 document: the root is not CxF in " + std::string(kCxfCoreNamespace);
        return KL_BAD_VALUE;
    }
    return KL_SUCCESS;
}

} // namespace

// Cheap bounds taken from the text alone, the length first because it needs no scan. Passing says
// nothing about the text being well-formed XML; that is left to load.
KLStatus checkCxfText(const char* text, size_t length, std::string& message)
{
    if (length > kCxfMaxDocumentBytes) {
        message = "CxF3 text larger than the reader takes";
        return KL_OUT_OF_RANGE;
    }
    const TextCounts counts = countNodes(text, length);
    if (counts.nodes > kCxfMaxNodes) {
        message = "CxF3 text with more markup than the reader takes";
        return KL_OUT_OF_RANGE;
    }
    // Refused here, before the tree: past this the reader's own count of colours would refuse
    // the document only once the tree and most colours were made.
    if (counts.colourElements > kCxfMaxColorElements) {
        message = "CxF3 text with more colours than the reader takes";
        return KL_OUT_OF_RANGE;
    }
    // Every attribute has its '='; one in a text or a value is counted too, which only errs on
    // the safe side.
    if (countUpTo(text, length, '=', kCxfMaxAttributes) > kCxfMaxAttributes) {
        message = "CxF3 text with more attributes than the reader takes";
        return KL_OUT_OF_RANGE;
    }
    return KL_SUCCESS;
}

// Fills doc as it reads, so after a failure it may hold a part of the document and should be
// thrown away.
KLStatus parseCxf(const char* text, size_t length, CxfDocument& doc, std::string& message)
{
    // Declared before dom and so destroyed after it: the cache is emptied once more when the nodes
    // it may point into are gone.
    const ScopeCacheReset scope;
    pugi::xml_document dom;
    pugi::xml_node root;
    const KLStatus status = load(dom, text, length, message, root);
    if (status != KL_SUCCESS)
        return status;
    try {
        // Failure is the one exception handled here; others, such as a failed allocation, pass on
        // to the caller.
        Reader(doc).run(root);
    } catch (const Failure& failure) {
        message = failure.message;
        return failure.status;
    }
    return KL_SUCCESS;
}

// Reads just the version details. The text passes the same checks in load, but no specification or
// colour is looked at, so a document with a bad colour value can still answer.
KLStatus parseCxfVersion(
    const char* text, size_t length, std::string& creator, std::string& application, std::string& version, bool& found)
{
    found = false;
    const ScopeCacheReset scope;
    pugi::xml_document dom;
    pugi::xml_node root;
    std::string message;
    const KLStatus status = load(dom, text, length, message, root);
    if (status != KL_SUCCESS)
        return status;
    pugi::xml_node info = coreChild(root, "FileInformation");
    pugi::xml_node creatorNode = info ? coreChild(info, "Creator") : pugi::xml_node();
    // A document without a Creator gives KL_NOT_PRESENT with found false, and the three strings
    // are left untouched.
    if (!creatorNode)
        return KL_NOT_PRESENT;
    found = true;
    creator = creatorNode.text().get();
    // Cleared first, so a document from another application, which has no private block, gives
    // empty strings and not the caller's old contents.
    application.clear();
    version.clear();
    if (pugi::xml_node custom = coreChild(root, "CustomResources"))
        if (pugi::xml_node kaleon = privateChild(custom, "Kaleon"))
            if (pugi::xml_node app = privateChild(kaleon, "Application")) {
                application = app.attribute("Name").value();
                version = app.attribute("Version").value();
            }
    return KL_SUCCESS;
}

} // namespace kaleon

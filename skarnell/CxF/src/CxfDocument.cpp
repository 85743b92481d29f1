// The document accessors of the root: whole documents in and out, counts, look-ups by Id and the
// colour values of an object as copies or plain numbers. They keep no state of their own.
#include "CxF/CxfModel.h"

#include <sstream>

namespace cc {

namespace {

// Calls list(i) for 0 up to size and compares the Ids exactly, letter case included. With
// duplicate Ids the first entry wins; -1 means that none matches, which an empty list gives too.
template <typename T> int64_t firstById(const T& list, size_t size, const std::wstring& id)
{
    for (size_t i = 0; i < size; ++i)
        if (list(i).get_Id() == id)
            return static_cast<int64_t>(i);
    return -1;
}

// The whole document text; an empty text and the code on failure.
lmx::elmx_error documentText(const CxF& document, std::string* text)
{
    lmx::c_string_buffer buffer;
    std::ostream os(&buffer);
    lmx::elmx_error code;
    {
        // The inner block ends the writer's life before the buffer is read, so nothing it does at
        // its end comes too late for the text.
        lmx::c_xml_writer writer(os, 1, "\t", "\n");
        code = document.marshal(writer, "cc:CxF");
    }
    // On failure the caller's text is not touched, so a half-written document never gets out; the
    // callers here pass an empty string.
    if (code == lmx::ELMX_OK)
        text->swap(buffer.text());
    return code;
}

} // namespace

lmx::elmx_error CxF::loadFile(const std::string& path)
{
    lmx::c_xml_reader_file reader(path);
    // Checked before reading so that a file that cannot be opened gets its own code rather than a
    // parse error.
    if (!reader.is_open())
        return lmx::ELMX_UNABLE_TO_OPEN_FILE;
    return unmarshal(reader);
}

lmx::elmx_error CxF::loadString(const std::wstring& text)
{
    // The reader is given a pointer and a length, so the converted bytes are kept in a named local
    // that lives until unmarshal() has returned.
    std::string bytes = lmx::convert(text);
    lmx::c_xml_reader_memory reader(bytes.data(), bytes.size());
    return unmarshal(reader);
}

lmx::elmx_error CxF::writeFile(const std::wstring& path) const
{
    // Through a temporary file beside the target, in pieces as it is written: a failure leaves the
    // old document as it was.
    lmx::elmx_error code = lmx::ELMX_OK;
    // Tells whether the callback ran at all, which separates a temporary file that could not be
    // made from a failure during or after writing.
    bool filled = false;
    const bool saved = lmx::write_stream_atomically(lmx::convert(path), [&](std::ostream& os) {
        filled = true;
        lmx::c_xml_writer writer(os, 1, "\t", "\n");
        code = marshal(writer, "cc:CxF");
        // The answer tells the atomic write whether the new content is complete and may take the
        // place of the target.
        return code == lmx::ELMX_OK;
    });
    // An error of the document itself goes before one of the file, since it names the more precise
    // cause.
    if (code != lmx::ELMX_OK)
        return code;
    if (!saved && !filled) {
        // The file could not be made: a document that cannot be written still says why.
        std::string text;
        code = documentText(*this, &text);
        return code != lmx::ELMX_OK ? code : lmx::ELMX_UNABLE_TO_OPEN_FILE;
    }
    // Reached with saved false when the document was written without error but the file could not
    // be completed.
    return saved ? lmx::ELMX_OK : lmx::ELMX_UNABLE_TO_OPEN_FILE;
}

// Any failure gives an empty string without a code; writeFile() is the way to learn the reason.
std::wstring CxF::writeString() const
{
    std::string text;
    if (documentText(*this, &text) != lmx::ELMX_OK)
        return std::wstring();
    return lmx::convert(text);
}

uint64_t CxF::get_SizeOfObject()
{
    return get_Resources().get_ObjectCollection().size_Object();
}

uint64_t CxF::get_SizeOfColorValues(uint64_t i)
{
    // The one caller passes positions from the list; a position past the end makes the objects up
    // to it, as the fandeck builder expects of this call.
    Object& object = get_Resources().get_ObjectCollection().get_Object(static_cast<size_t>(i));
    return object.get_ColorValues().size_inner_ColorValues();
}

uint64_t CxF::get_SizeOfColorSpecification() const
{
    return get_Resources().get_ColorSpecificationCollection().size_ColorSpecification();
}

uint64_t CxF::get_SizeOfProfile() const
{
    return get_Resources().get_ProfileCollection().size_Profile();
}

// The bounds check behind the const accessors: they test for null instead of comparing positions
// themselves. The pointer leads into the document, so it must not be kept across changes to the
// object list.
const Object* CxF::objectAt(uint64_t i) const
{
    const ObjectCollection& objects = get_Resources().get_ObjectCollection();
    return i < objects.size_Object() ? &objects.get_Object(static_cast<size_t>(i)) : nullptr;
}

int64_t CxF::indexOfObject(const std::wstring& id) const
{
    const ObjectCollection& objects = get_Resources().get_ObjectCollection();
    // The return type is spelled out because a lambda with a deduced type would return each Object
    // by value and copy it just to compare its Id.
    return firstById([&](size_t i) -> const Object& { return objects.get_Object(i); }, objects.size_Object(), id);
}

// An unknown Id gives a default-made Object, so a caller that must tell the two cases apart asks
// indexOfObject() first. A found object is returned as a copy, and changing it leaves the document
// alone.
Object CxF::get_ObjectByID(const std::wstring& id) const
{
    int64_t at = indexOfObject(id);
    return at < 0 ? Object() : *objectAt(static_cast<uint64_t>(at));
}

ColorSpecification CxF::get_ColorSpecificationByID(const std::wstring& id) const
{
    const ColorSpecificationCollection& specs = get_Resources().get_ColorSpecificationCollection();
    int64_t at = firstById([&](size_t i) -> const ColorSpecification& { return specs.get_ColorSpecification(i); },
        specs.size_ColorSpecification(), id);
    // An unknown Id gives an empty specification; with duplicate Ids the first one is returned, by
    // the rule of firstById().
    return at < 0 ? ColorSpecification() : specs.get_ColorSpecification(static_cast<size_t>(at));
}

ProfileType CxF::get_ProfileByID(const std::wstring& id) const
{
    const ProfileCollection& profiles = get_Resources().get_ProfileCollection();
    int64_t at = firstById(
        [&](size_t i) -> const ProfileType& { return profiles.get_Profile(i); }, profiles.size_Profile(), id);
    return at < 0 ? ProfileType() : profiles.get_Profile(static_cast<size_t>(at));
}

// j counts all colour values of the object, not just its reflectance spectra. If entry 0 is a
// CIELab value and entry 1 a reflectance spectrum, j = 0 gives an empty string and j = 1 the
// specification. An unknown Id or a j past the end gives an empty string as well.
std::wstring CxF::get_ColorSpaceSpecification(const std::wstring& id, uint64_t j) const
{
    int64_t at = indexOfObject(id);
    if (at < 0)
        return std::wstring();
    const ColorValues& values = objectAt(static_cast<uint64_t>(at))->get_ColorValues();
    if (j >= values.size_inner_ColorValues())
        return std::wstring();
    const inner_ColorValues& entry = values.get_inner_ColorValues(static_cast<size_t>(j));
    if (entry.get_chosen() != inner_ColorValues::EReflectanceSpectrum)
        return std::wstring();
    return entry.get_ReflectanceSpectrum().get_ColorSpecification();
}

// Returns a copy, or an empty ColorValues when i is past the end; the look-up never adds an
// object.
ColorValues CxF::get_ColorValues(uint64_t i) const
{
    const Object* object = objectAt(i);
    return object ? object->get_ColorValues() : ColorValues();
}

namespace {

// Takes a callable from index to number instead of a spectrum class, because the accessors are
// named differently in each class.
template <typename S> void spectrumValues(const S& spectrum, size_t count, std::vector<double>* out)
{
    out->reserve(count);
    for (size_t k = 0; k < count; ++k)
        out->push_back(spectrum(k));
}

} // namespace

// Flattens entry j of object i into plain numbers whose meaning depends on the kind, so a caller
// usually needs *kind to read them. Spectra give one number for each value in their order, the
// other kinds their components in a fixed order.
std::vector<double> CxF::colorValuesToVector(uint64_t i, uint64_t j, inner_ColorValues::elmx_chosen* kind) const
{
    std::vector<double> out;
    // Set before the checks, so *kind has a defined value even when a position is out of range.
    if (kind)
        *kind = inner_ColorValues::Echoice_not_set;
    const Object* object = objectAt(i);
    // The object is tested first, since the second half of the condition dereferences it.
    if (!object || j >= object->get_ColorValues().size_inner_ColorValues())
        return out;
    const inner_ColorValues& e = object->get_ColorValues().get_inner_ColorValues(static_cast<size_t>(j));
    if (kind)
        *kind = e.get_chosen();
    switch (e.get_chosen()) {
    case inner_ColorValues::EReflectanceSpectrum: {
        const ReflectanceSpectrum& s = e.get_ReflectanceSpectrum();
        spectrumValues([&](size_t k) { return s.get_ReflectanceSpectrum(k); }, s.size_ReflectanceSpectrum(), &out);
        break;
    }
    case inner_ColorValues::ETransmittanceSpectrum: {
        const TransmittanceSpectrum& s = e.get_TransmittanceSpectrum();
        spectrumValues(
            [&](size_t k) { return s.get_TransmittanceSpectrum(k); }, s.size_TransmittanceSpectrum(), &out);
        break;
    }
    case inner_ColorValues::EEmissiveSpectrum: {
        const EmissiveSpectrum& s = e.get_EmissiveSpectrum();
        spectrumValues([&](size_t k) { return s.get_EmissiveSpectrum(k); }, s.size_EmissiveSpectrum(), &out);
        break;
    }
    case inner_ColorValues::ECustomSpectrum: {
        // Only the value of each spectral point is taken; whatever else the point holds has to be
        // read from the document.
        const CustomSpectrum& s = e.get_CustomSpectrum();
        spectrumValues([&](size_t k) { return s.get_SpectralPoint(k).get_SpectralPoint(); }, s.size_SpectralPoint(),
            &out);
        break;
    }
    case inner_ColorValues::EColorSRGB: {
        const ColorSRGB& c = e.get_ColorSRGB();
        out = { double(c.get_R()), double(c.get_G()), double(c.get_B()) };
        break;
    }
    case inner_ColorValues::EColorAdobeRGB: {
        const ColorAdobeRGB& c = e.get_ColorAdobeRGB();
        // Alpha follows as a fourth number, whereas the sRGB case gives three, so the length of
        // the result depends on the kind.
        out = { double(c.get_R()), double(c.get_G()), double(c.get_B()), c.get_Alpha() };
        break;
    }
    case inner_ColorValues::EColorCIELab: {
        const ColorCIELab& c = e.get_ColorCIELab();
        out = { c.get_L(), c.get_A(), c.get_B() };
        break;
    }
    case inner_ColorValues::EColorCIELCh: {
        const ColorCIELCh& c = e.get_ColorCIELCh();
        out = { c.get_L(), c.get_C(), c.get_H() };
        break;
    }
    case inner_ColorValues::EColorCIEXYZ: {
        const ColorCIEXYZ& c = e.get_ColorCIEXYZ();
        out = { c.get_X(), c.get_Y(), c.get_Z() };
        break;
    }
    case inner_ColorValues::EColorEmissiveCIEXYZ: {
        const ColorEmissiveCIEXYZ& c = e.get_ColorEmissiveCIEXYZ();
        out = { c.get_X(), c.get_Y(), c.get_Z() };
        break;
    }
    case inner_ColorValues::EColorCIExyY: {
        const ColorCIExyY& c = e.get_ColorCIExyY();
        // The chromaticities come first and the luminance last: x, y, Y.
        out = { c.get_x(), c.get_y(), c.get_Y() };
        break;
    }
    case inner_ColorValues::EColorEmissiveCIExyY: {
        const ColorEmissiveCIExyY& c = e.get_ColorEmissiveCIExyY();
        out = { c.get_x(), c.get_y(), c.get_Y() };
        break;
    }
    case inner_ColorValues::EColorCIELuv: {
        const ColorCIELuv& c = e.get_ColorCIELuv();
        out = { c.get_L(), c.get_U(), c.get_V() };
        break;
    }
    case inner_ColorValues::EColorDensity:
        out = { e.get_ColorDensity().get_Density() };
        break;
    // Kinds without a case, among them a choice that is not set, give an empty vector, but *kind
    // still names what was found.
    default:
        break;
    }
    return out;
}

std::vector<double> CxF::colorValuesToVector(uint64_t i, uint64_t j) const
{
    return colorValuesToVector(i, j, nullptr);
}

std::string CxF::get_ColorSpaceName(int kind)
{
    // The position in the table is the enumerator's value, so the order must follow the
    // enumeration: 0 gives ReflectanceSpectrum, 4 gives EColorSRGB and 15 EPrivateColorValues. The
    // first four names carry no leading E, the rest do, and callers get them exactly so.
    static const char* const kNames[] = { "ReflectanceSpectrum", "TransmittanceSpectrum", "EmissiveSpectrum",
        "CustomSpectrum", "EColorSRGB", "EColorAdobeRGB", "EColorCIELab", "EColorCIELCh", "EColorCIEXYZ",
        "EColorEmissiveCIEXYZ", "EColorCIExyY", "EColorEmissiveCIExyY", "EColorCIELuv", "EColorDensity",
        "EPrivateSpectrum", "EPrivateColorValues" };
    if (kind >= 0 && kind < int(sizeof kNames / sizeof kNames[0]))
        return kNames[kind];
    // Reached only for values outside 0 to 15.
    if (kind == inner_ColorValues::Echoice_not_set)
        return "Echoice_not_set";
    return "EIHaveNoIdea!!";
}

namespace {

// Collects the positions whose entry has the kind asked for, in ascending order. It reaches the
// entries only through get, so one template serves both ColorValues and DeviceColorValues; holder
// is just tested for null. For entries Lab, sRGB, Lab a search for Lab gives 0 and 2, or just 0
// with firstOnly.
template <typename Holder, typename Kind, typename Get>
std::vector<uint64_t> positions(const Holder* holder, size_t size, Kind kind, Get get, bool firstOnly)
{
    std::vector<uint64_t> out;
    if (!holder)
        return out;
    for (size_t j = 0; j < size; ++j)
        if (get(j).get_chosen() == kind) {
            out.push_back(j);
            if (firstOnly)
                break;
        }
    return out;
}

} // namespace

int64_t CxF::indexOfColorSpace(uint64_t i, inner_ColorValues::elmx_chosen kind) const
{
    const Object* o = objectAt(i);
    // A missing object and an object without this kind both give -1.
    if (!o)
        return -1;
    const ColorValues& v = o->get_ColorValues();
    auto found = positions(
        &v, v.size_inner_ColorValues(), kind, [&](size_t j) -> const inner_ColorValues& { return v.get_inner_ColorValues(j); },
        true);
    return found.empty() ? -1 : static_cast<int64_t>(found.front());
}

// The positions count all entries of the object, so each can be passed on as j to
// colorValuesToVector(). No object and no match both give an empty vector.
std::vector<uint64_t> CxF::indexsOfColorSpace(uint64_t i, inner_ColorValues::elmx_chosen kind) const
{
    const Object* o = objectAt(i);
    if (!o)
        return {};
    const ColorValues& v = o->get_ColorValues();
    return positions(&v, v.size_inner_ColorValues(), kind,
        [&](size_t j) -> const inner_ColorValues& { return v.get_inner_ColorValues(j); }, false);
}

// The enumeration type of the second argument picks this overload, and the result is a position in
// the device colour values, not in the colour values.
int64_t CxF::indexOfColorSpace(uint64_t i, inner_DeviceColorValues::elmx_chosen kind) const
{
    const Object* o = objectAt(i);
    if (!o)
        return -1;
    const DeviceColorValues& v = o->get_DeviceColorValues();
    auto found = positions(&v, v.size_inner_DeviceColorValues(), kind,
        [&](size_t j) -> const inner_DeviceColorValues& { return v.get_inner_DeviceColorValues(j); }, true);
    return found.empty() ? -1 : static_cast<int64_t>(found.front());
}

// Positions in the device list only; unlike the overload above, it goes on past the first match.
std::vector<uint64_t> CxF::indexsOfColorSpace(uint64_t i, inner_DeviceColorValues::elmx_chosen kind) const
{
    const Object* o = objectAt(i);
    if (!o)
        return {};
    const DeviceColorValues& v = o->get_DeviceColorValues();
    return positions(&v, v.size_inner_DeviceColorValues(), kind,
        [&](size_t j) -> const inner_DeviceColorValues& { return v.get_inner_DeviceColorValues(j); }, false);
}

// Makes the getter for the first entry of one class in object i, or a default-made value when
// there is none. The class name also forms the enumerator and the accessor, so all three must
// agree: ColorCIELab needs EColorCIELab and get_ColorCIELab(). The last line needs no null test,
// because j is 0 or more only if the object exists.
#define CXF_TYPED_GETTER(CLS)                                                                                          \
    CLS CxF::get_##CLS(uint64_t i) const                                                                               \
    {                                                                                                                  \
        int64_t j = indexOfColorSpace(i, inner_ColorValues::E##CLS);                                                   \
        if (j < 0)                                                                                                     \
            return CLS();                                                                                              \
        return objectAt(i)->get_ColorValues().get_inner_ColorValues(static_cast<size_t>(j)).get_##CLS();              \
    }
// Adds a second getter that turns the Id into a position and calls the first, so both choose the
// same entry. An unknown Id gives a default-made value.
#define CXF_TYPED_GETTER_BY_ID(CLS)                                                                                    \
    CXF_TYPED_GETTER(CLS)                                                                                              \
    CLS CxF::get_##CLS(const std::wstring& id) const                                                                   \
    {                                                                                                                  \
        int64_t at = indexOfObject(id);                                                                                \
        return at < 0 ? CLS() : get_##CLS(static_cast<uint64_t>(at));                                                 \
    }

// The two spectra made with the plain macro can be fetched by position only; the classes below
// them can be fetched by Id too.
CXF_TYPED_GETTER(ReflectanceSpectrum)
CXF_TYPED_GETTER(TransmittanceSpectrum)
CXF_TYPED_GETTER_BY_ID(EmissiveSpectrum)
CXF_TYPED_GETTER_BY_ID(CustomSpectrum)
CXF_TYPED_GETTER_BY_ID(ColorSRGB)
CXF_TYPED_GETTER_BY_ID(ColorAdobeRGB)
CXF_TYPED_GETTER_BY_ID(ColorCIELab)
CXF_TYPED_GETTER_BY_ID(ColorCIELCh)
CXF_TYPED_GETTER_BY_ID(ColorCIEXYZ)
CXF_TYPED_GETTER_BY_ID(ColorEmissiveCIEXYZ)
CXF_TYPED_GETTER_BY_ID(ColorCIExyY)
CXF_TYPED_GETTER_BY_ID(ColorEmissiveCIExyY)
CXF_TYPED_GETTER_BY_ID(ColorCIELuv)
CXF_TYPED_GETTER_BY_ID(ColorDensity)

DeviceColorValues CxF::get_DeviceColorValues(uint64_t i) const
{
    const Object* object = objectAt(i);
    return object ? object->get_DeviceColorValues() : DeviceColorValues();
}

// Returns copies of whole entries, each still holding all its colours, whereas the gatherers below
// unpack the entries into single colours.
std::vector<inner_DeviceColorValues> CxF::get_DeviceColorValuesForType(
    uint64_t i, inner_DeviceColorValues::elmx_chosen kind) const
{
    std::vector<inner_DeviceColorValues> out;
    const Object* object = objectAt(i);
    if (!object)
        return out;
    const DeviceColorValues& v = object->get_DeviceColorValues();
    for (size_t j = 0; j < v.size_inner_DeviceColorValues(); ++j)
        if (v.get_inner_DeviceColorValues(j).get_chosen() == kind)
            out.push_back(v.get_inner_DeviceColorValues(j));
    return out;
}

// One device entry can hold several colours of its class, hence the inner loop over k. Two HTML
// colours in the first entry, an RGB entry and one more HTML colour in the third give three
// ColorHTML values in document order. An object without such entries, or a position past the end,
// gives an empty vector.
#define CXF_DEVICE_GATHERER(NAME, CLS)                                                                                 \
    std::vector<CLS> CxF::NAME(uint64_t i) const                                                                      \
    {                                                                                                                  \
        std::vector<CLS> out;                                                                                          \
        const Object* object = objectAt(i);                                                                            \
        if (!object)                                                                                                   \
            return out;                                                                                                \
        const DeviceColorValues& v = object->get_DeviceColorValues();                                                  \
        for (size_t j = 0; j < v.size_inner_DeviceColorValues(); ++j) {                                               \
            const inner_DeviceColorValues& e = v.get_inner_DeviceColorValues(j);                                       \
            if (e.get_chosen() != inner_DeviceColorValues::E##CLS)                                                     \
                continue;                                                                                              \
            for (size_t k = 0; k < e.size_##CLS(); ++k)                                                                \
                out.push_back(e.get_##CLS(k));                                                                         \
        }                                                                                                              \
        return out;                                                                                                    \
    }

// The method name is passed separately because it does not always follow from the class:
// get_DeviceColorRgb() returns ColorRGB values. The second argument must match the enumerator and
// the accessors of inner_DeviceColorValues.
CXF_DEVICE_GATHERER(get_DeviceColorHTML, ColorHTML)
CXF_DEVICE_GATHERER(get_DeviceColorNotation, ColorNotation)
CXF_DEVICE_GATHERER(get_DeviceColorRgb, ColorRGB)
CXF_DEVICE_GATHERER(get_DeviceColorHSL, ColorHSL)
CXF_DEVICE_GATHERER(get_DeviceColorCMYK, ColorCMYK)
CXF_DEVICE_GATHERER(get_DeviceColorCMYKPlusN, ColorCMYKPlusN)
CXF_DEVICE_GATHERER(get_DeviceColorColorChromavelSextavia, ColorChromavelSextavia)
CXF_DEVICE_GATHERER(get_DeviceColorColorColorRecipe, ColorRecipe)
CXF_DEVICE_GATHERER(get_DeviceColorPrivateColorValues, PrivateColorValues)

} // namespace cc

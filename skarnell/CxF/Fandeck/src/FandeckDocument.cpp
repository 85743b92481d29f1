// Reading the fandeck document through the same runtime and reading steps as the CxF3 classes.
// Every element read leaves the reader on the element's own end tag; the caller advances.
#include "Fandeck/FandeckDocument.h"

#include "CxF/CxfShape.h"

#include <exception>
#include <utility>

namespace fandeck {

// Fandeck::unmarshal installs this table before it asks for the first event, so the element tests
// below can compare the number k_fandeck_ns_id instead of the URI text. The zero entry ends the
// table.
const lmx::s_ns_map ns_map_reader[] = { { k_fandeck_ns_id, "", FANDECK_NAMESPACE_URI }, { 0, nullptr, nullptr } };

namespace {

using Reader = lmx::c_xml_reader;
using cc::shape::advance;
using cc::shape::is_end;
using cc::shape::name_guard;

// The order values of Relations, built once with the library.
const std::wstring k_order_values[]
    = { lmx::inittowstring("ElementOrder"), lmx::inittowstring("Alphabetic"), lmx::inittowstring("Numeric") };

// False for an end tag, for another local name and for the same local name in another namespace.
// readList and the optional leading elements (Relations, Methods, Ingredients) rely on this to
// decide whether to read or to move on.
bool isStart(const Reader& r, const char* local)
{
    return r.is_start(k_fandeck_ns_id, local);
}

// One attribute of the class, without namespace (ns NS_ID_NONE) or in the XML namespace.
bool isAttribute(const Reader& r, int ns, const char* local)
{
    return r.get_attribute_ns_id() == ns && r.get_attribute_local_name() == local;
}

// Fetches the raw text of the current attribute. It only tests isset; the caller sets the flag
// once the value is stored, so a failed read leaves both value and flag as they were. On false the
// code is in *error.
bool attributeText(Reader& r, const std::string& item, lmx::elmx_whitespace mode, bool& isset, std::string* text,
    lmx::elmx_error* error)
{
    // The flag lives in the object being filled, not in this read. A repeated attribute ends here,
    // and so does reading into an object that already holds the attribute from an earlier
    // unmarshal, so each read needs a fresh object.
    if (isset) {
        *error = r.handle_error(lmx::ELMX_ATTRIBUTE_ALREADY_READ, item);
        return false;
    }
    if (!r.get_attribute_value(text, mode)) {
        *error = r.handle_error(lmx::ELMX_UNABLE_TO_READ_ATTRIBUTE_VALUE, item);
        return false;
    }
    return true;
}

// The attribute step of one text attribute: true when the attribute was this one.
bool textAttribute(
    Reader& r, const std::string& item, const char* local, std::wstring& value, bool& isset, lmx::elmx_error* error)
{
    if (!isAttribute(r, lmx::NS_ID_NONE, local))
        return false;
    std::string text;
    if (attributeText(r, item, lmx::EXWS_PRESERVE, isset, &text, error)) {
        value = lmx::convert(text);
        isset = true;
    }
    // True also when the value could not be read: it means the attribute was recognised, and
    // *error tells whether it was taken. Returning false here would make readAttributes report it
    // as an unexpected attribute instead.
    return true;
}

// Matches only lang in the XML namespace, that is xml:lang; a plain lang attribute is left
// unmatched and is rejected by readAttributes. Unlike the other text attributes the value stays a
// narrow string and is not passed through lmx::convert.
bool langAttribute(Reader& r, const std::string& item, std::string& value, bool& isset, lmx::elmx_error* error)
{
    if (!isAttribute(r, lmx::NS_ID_XML, "lang"))
        return false;
    std::string text;
    if (attributeText(r, item, lmx::EXWS_PRESERVE, isset, &text, error)) {
        value = text;
        isset = true;
    }
    return true;
}

// Used as the check step, after all attributes have been read, so the order of attributes in the
// document does not matter. item is the name put into the error.
lmx::elmx_error required(Reader& r, bool present, const char* item)
{
    return present ? lmx::ELMX_OK : r.handle_error(lmx::ELMX_REQUIRED_ATTRIBUTES_MISSING, item);
}

// Recognises no attribute, so an element read with it accepts none except the xsi ones that
// readAttributes lets through.
const auto noAttributes = [](lmx::elmx_error*) { return false; };
const auto noCheck = [] { return lmx::ELMX_OK; };

// Offers each attribute of the current start tag to step until the reader has no more. step
// returns true for an attribute it knows and reports a failure through its argument; the first
// failure ends the loop.
template <class AttrStep> lmx::elmx_error readAttributes(Reader& r, const std::string& name, AttrStep step)
{
    lmx::elmx_error error = lmx::ELMX_OK;
    while (r.get_attribute_event(nullptr) == Reader::EXAE_ATTRIBUTE) {
        if (step(&error)) {
            if (error != lmx::ELMX_OK)
                return error;
            continue;
        }
        // Attributes of the XML Schema instance namespace, such as xsi:schemaLocation, may stand
        // on an element without its class knowing them. They are tested after step, so a class
        // could still claim one.
        if (r.is_xsi_attribute())
            continue;
        return r.handle_error(lmx::ELMX_UNEXPECTED_ATTRIBUTE, name);
    }
    return lmx::ELMX_OK;
}

// Element read of a class with element content: attributes, check, then the body, which returns
// false with the code in *error.
template <class AttrStep, class Check, class Body>
lmx::elmx_error readComplex(
    Reader& r, const std::string& name, AttrStep attrs, Check check, Body body, bool emptyIsError = false)
{
    // The order is fixed: attributes belong to the start tag and must be taken before advance
    // leaves it, and the body may start only when the reader stands on the first child.
    name_guard guard(r, name);
    lmx::elmx_error error = readAttributes(r, name, attrs);
    if (error != lmx::ELMX_OK)
        return error;
    // The check runs before the reader moves into the content, so a missing required attribute is
    // reported even for an empty element and before an error in a child.
    if ((error = check()) != lmx::ELMX_OK)
        return error;
    if (!advance(r, name, &error))
        return error;
    // An empty element never reaches the body, so a mandatory-member test inside the body would
    // not run. Classes with required children therefore pass emptyIsError as true; for the others
    // an empty element is a valid, empty object.
    if (is_end(r))
        return emptyIsError ? r.handle_error(lmx::ELMX_UNEXPECTED_EMPTY_ELEMENT, name) : lmx::ELMX_OK;
    if (!body(&error))
        return error;
    // The list bodies stop without an error at the first element they do not know, and this test
    // turns that into one. With a Color followed by an unknown element inside Colors, readList
    // takes the Color, stops on the next start tag, and the read fails here.
    if (!is_end(r))
        return r.handle_error(lmx::ELMX_BAD_END_OF_ELEMENT, name);
    return lmx::ELMX_OK;
}

// Splits the failures of a value read in two: a bad end of element is raised with handle_error,
// and the remaining codes go through handle_reader_error, the same route Fandeck::unmarshal uses
// when its first event fails.
lmx::elmx_error valueError(Reader& r, lmx::elmx_error code, const std::string& item)
{
    return code == lmx::ELMX_BAD_END_OF_ELEMENT ? r.handle_error(code, item) : r.handle_reader_error(code, item);
}

// Element read of a text class: attributes, check, then the text handed to store.
template <class AttrStep, class Check, class Store>
lmx::elmx_error readText(
    Reader& r, const std::string& name, AttrStep attrs, Check check, lmx::elmx_whitespace mode, Store store)
{
    // Like readComplex up to the check, but without advance: get_element_value takes the text from
    // the start tag onwards and finishes on the end tag itself. An element with text content
    // therefore must not be advanced first.
    name_guard guard(r, name);
    lmx::elmx_error error = readAttributes(r, name, attrs);
    if (error != lmx::ELMX_OK)
        return error;
    if ((error = check()) != lmx::ELMX_OK)
        return error;
    std::string text;
    lmx::elmx_error code = r.get_element_value(&text, mode);
    if (code != lmx::ELMX_OK)
        return valueError(r, code, name);
    // store has the last word and may still reject the text, as Amount does for something that is
    // not a decimal.
    return store(text);
}

// A text class whose value is plain text.
template <class AttrStep, class Check>
lmx::elmx_error readPlainText(
    Reader& r, const std::string& name, AttrStep attrs, Check check, std::wstring& value, bool& isset)
{
    // Whitespace is kept as written, and isset becomes true for empty text too. The flag, not the
    // length of value, tells whether the element was read.
    return readText(r, name, attrs, check, lmx::EXWS_PRESERVE, [&](const std::string& text) {
        value = lmx::convert(text);
        isset = true;
        return lmx::ELMX_OK;
    });
}

// The simple content of the current element, whitespace preserved.
lmx::elmx_error readSimple(Reader& r, std::wstring* out)
{
    // Copied before the value is read, because that moves the reader and the error must still name
    // this element.
    const std::string child = r.get_name();
    std::string text;
    lmx::elmx_error code = r.get_element_value(&text, lmx::EXWS_PRESERVE);
    if (code != lmx::ELMX_OK)
        return valueError(r, code, child);
    *out = lmx::convert(text);
    return lmx::ELMX_OK;
}

// All-group body: members by local name; read(member) reads one.
template <size_t N, class ReadMember>
bool readAll(Reader& r, const std::string& name, order_record<N>& order, const char* const (&members)[N],
    ReadMember read, lmx::elmx_error* error)
{
    // Members may come in any order and each at most once. For Identification with Name, Version
    // and Edition in that order, the record receives 0, 4, 1, the positions in members, so the
    // order of the document is kept.
    while (!is_end(r)) {
        // Stays -1 for anything other than a start tag in the fandeck namespace with a listed
        // name, including text between the elements if the reader reports it as an event of its
        // own.
        int member = -1;
        if (r.get_current_event() == Reader::EXE_START && r.get_element_ns_id() == k_fandeck_ns_id)
            for (size_t i = 0; i < N && member < 0; ++i)
                if (r.get_local_name() == members[i])
                    member = static_cast<int>(i);
        if (member < 0) {
            *error = r.handle_error(lmx::ELMX_UNKNOWN_ELEMENT_IN_ALL, r.get_name());
            return false;
        }
        // Tested before read, so a second occurrence cannot overwrite the value that the first one
        // stored.
        if (order.contains(member)) {
            *error = r.handle_error(lmx::ELMX_ALL_CARDINALITY, r.get_name());
            return false;
        }
        // read must leave the reader on the end tag of the member, since the advance below moves
        // on from there to the next member or to the end of the parent.
        lmx::elmx_error code = read(member);
        if (code != lmx::ELMX_OK) {
            *error = code;
            return false;
        }
        // Recorded only after a successful read, so every index in order stands for a member that
        // was read to its end.
        order.append(member);
        if (!advance(r, name, error))
            return false;
    }
    return true;
}

// Checks the first count entries of the members table, so required members must stand at its
// front. Fandeck passes 3, which covers Identification, Colors and Pages; moving an optional name
// ahead of them would change what is required.
template <size_t N>
bool mandatory(Reader& r, const order_record<N>& order, int count, const char* item, lmx::elmx_error* error)
{
    for (int member = 0; member < count; ++member)
        if (!order.contains(member)) {
            *error = r.handle_error(lmx::ELMX_MANDATORY_ELEMENT_MISSING, item);
            return false;
        }
    return true;
}

// While the current element is child: a new entry, read, advance.
template <class T>
bool readList(Reader& r, const std::string& name, const char* child, owned_list<T>& list, lmx::elmx_error* error)
{
    // Ends quietly at the first element that is not child, also when there is none at all. Whether
    // that position is allowed is for the caller to decide, by reading another kind of element or
    // by the end test in readComplex.
    while (isStart(r, child)) {
        // The entry joins the list before it is read, so after an error the last entry can be only
        // partly filled.
        list.push_back(std::make_unique<T>());
        // The name is passed as a copy because the reader's current name changes while the child
        // is read, and the child still needs its own name for errors raised later.
        lmx::elmx_error code = list.back()->unmarshal(r, std::string(r.get_name()));
        if (code != lmx::ELMX_OK) {
            *error = code;
            return false;
        }
        if (!advance(r, name, error))
            return false;
    }
    return true;
}

// While the choice takes the current element: a new entry, its choice read, advance.
template <class T> bool readChoices(Reader& r, const std::string& name, owned_list<T>& list, lmx::elmx_error* error)
{
    // Each accepted element gets an entry of its own, so entries of different kinds keep their
    // order in the document. unmarshal_choice must stop on the end tag of that element, because
    // the advance here follows it.
    while (T::is_member(r)) {
        list.push_back(std::make_unique<T>());
        lmx::elmx_error code = list.back()->unmarshal_choice(r);
        if (code != lmx::ELMX_OK) {
            *error = code;
            return false;
        }
        if (!advance(r, name, error))
            return false;
    }
    return true;
}

// Never fails for an index past the end but fills the gap: index 5 on a list of 2 adds four empty
// entries and leaves a size of 6. Even a plain lookup can change the list, so loops should be
// bounded by the list's size.
template <class T> T& grow(owned_list<T>& list, size_t index)
{
    while (list.size() <= index)
        list.push_back(std::make_unique<T>());
    return *list[index];
}

// Makes a new object for each entry, so the two lists share nothing afterwards. It appends, so it
// expects to to be empty, as it is in the copy constructors that call it.
template <class T> void copyList(const owned_list<T>& from, owned_list<T>& to)
{
    to.reserve(from.size());
    for (const auto& entry : from) {
        to.push_back(std::make_unique<T>());
        *to.back() = *entry;
    }
}

// An unset value is skipped, and the target then keeps what it has. This can set a flag but never
// clear one, which is why the assignment operators build a new object instead of calling it on
// themselves.
void copyIfSet(const std::wstring& from, bool fromSet, std::wstring& to, bool& toSet)
{
    if (fromSet) {
        to = from;
        toSet = true;
    }
}

// Only looks at the current element and does not move the reader. index may be null when just the
// yes or no is wanted, and it is written only on a match.
bool isNameOption(const Reader& r, int* index)
{
    // The position found here is stored as m_chosen and compared with EFandeckName,
    // EFandeckEdition, EColor, EIngredient and EHarmonyMethod, so this order must stay in step
    // with those constants. A new option also needs the loop bound and both unmarshal_choice
    // switches changed.
    static const char* const options[] = { "FandeckName", "FandeckEdition", "Color", "Ingredient", "HarmonyMethod" };
    if (r.get_current_event() != Reader::EXE_START || r.get_element_ns_id() != k_fandeck_ns_id)
        return false;
    for (int i = 0; i < 5; ++i)
        if (r.get_local_name() == options[i]) {
            if (index)
                *index = i;
            return true;
        }
    return false;
}

} // namespace

// ---- text classes ------------------------------------------------------------------------

lmx::elmx_error Colors_Color::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // The pattern of the text classes below: the attribute step stores straight into the members,
    // the check tests the flag it set, and the text comes last. If a later step fails, what was
    // already stored stays in the object.
    return readPlainText(
        reader, name, [&](lmx::elmx_error* e) { return textAttribute(reader, name, "Id", m_Id, m_Id_isset, e); },
        [&] { return required(reader, m_Id_isset, "Color"); }, m_Color, m_Color_isset);
}

lmx::elmx_error Field::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readPlainText(
        reader, name, [&](lmx::elmx_error* e) { return textAttribute(reader, name, "Name", m_Name, m_Name_isset, e); },
        [&] { return required(reader, m_Name_isset, "Field"); }, m_Field, m_Field_isset);
}

// The language is required as xml:lang, so a Name without it fails before its text is read.
lmx::elmx_error Name::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readPlainText(
        reader, name, [&](lmx::elmx_error* e) { return langAttribute(reader, name, m_lang, m_lang_isset, e); },
        [&] { return required(reader, m_lang_isset, "Name"); }, m_Name, m_Name_isset);
}

// ColorId is required here, while inner_ShortNames_Color, with the same element name and
// attribute, leaves it optional.
lmx::elmx_error inner_Names_Color::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readPlainText(
        reader, name,
        [&](lmx::elmx_error* e) { return textAttribute(reader, name, "ColorId", m_ColorId, m_ColorId_isset, e); },
        [&] { return required(reader, m_ColorId_isset, "Color"); }, m_Color, m_Color_isset);
}

// A missing IngredientId is reported under the element name Ingredient, not under the name of this
// class.
lmx::elmx_error inner_Names_Ingredient::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readPlainText(
        reader, name,
        [&](lmx::elmx_error* e) {
            return textAttribute(reader, name, "IngredientId", m_IngredientId, m_IngredientId_isset, e);
        },
        [&] { return required(reader, m_IngredientId_isset, "Ingredient"); }, m_Ingredient, m_Ingredient_isset);
}

lmx::elmx_error HarmonyMethod::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readPlainText(
        reader, name,
        [&](lmx::elmx_error* e) { return textAttribute(reader, name, "MethodId", m_MethodId, m_MethodId_isset, e); },
        [&] { return required(reader, m_MethodId_isset, "HarmonyMethod"); }, m_HarmonyMethod, m_HarmonyMethod_isset);
}

// ColorId may be missing, since no check follows the attributes. Code that uses it has to look at
// m_ColorId_isset first, because an absent ColorId is not an error here.
lmx::elmx_error inner_ShortNames_Color::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readPlainText(
        reader, name,
        [&](lmx::elmx_error* e) { return textAttribute(reader, name, "ColorId", m_ColorId, m_ColorId_isset, e); },
        noCheck, m_Color, m_Color_isset);
}

// IngredientId is optional, so an entry can hold a text with no id to go with it.
lmx::elmx_error inner_ShortNames_Ingredient::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readPlainText(
        reader, name,
        [&](lmx::elmx_error* e) {
            return textAttribute(reader, name, "IngredientId", m_IngredientId, m_IngredientId_isset, e);
        },
        noCheck, m_Ingredient, m_Ingredient_isset);
}

// MethodId is optional here, in contrast to HarmonyMethod, which the Names entries use and which
// insists on it.
lmx::elmx_error inner_ShortNames_HarmonyMethod::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readPlainText(
        reader, name,
        [&](lmx::elmx_error* e) { return textAttribute(reader, name, "MethodId", m_MethodId, m_MethodId_isset, e); },
        noCheck, m_HarmonyMethod, m_HarmonyMethod_isset);
}

lmx::elmx_error Method::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readPlainText(
        reader, name, [&](lmx::elmx_error* e) { return textAttribute(reader, name, "Id", m_Id, m_Id_isset, e); },
        [&] { return required(reader, m_Id_isset, "Method"); }, m_Method, m_Method_isset);
}

lmx::elmx_error Ingredient::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readPlainText(
        reader, name, [&](lmx::elmx_error* e) { return textAttribute(reader, name, "Id", m_Id, m_Id_isset, e); },
        [&] { return required(reader, m_Id_isset, "Ingredient"); }, m_Ingredient, m_Ingredient_isset);
}

// Starts from the default state and takes over only what is set in other, so an unset amount
// remains at its default value.
Amount::Amount(const Amount& other)
{
    copyIfSet(other.m_IngredientId, other.m_IngredientId_isset, m_IngredientId, m_IngredientId_isset);
    if (other.m_Amount_isset) {
        m_Amount = other.m_Amount;
        m_Amount_isset = true;
    }
}

// The copy is complete before anything here changes, so an exception while copying leaves this
// object as it was, and assigning an object to itself works. The swap also brings over false
// flags, so assigning from an unset Amount clears this one.
Amount& Amount::operator=(const Amount& other)
{
    Amount copy(other);
    swap(copy);
    return *this;
}

// Each value changes places together with its flag; swapping only one of the two would make a set
// value look unset or the reverse.
void Amount::swap(Amount& other)
{
    std::swap(m_IngredientId, other.m_IngredientId);
    std::swap(m_IngredientId_isset, other.m_IngredientId_isset);
    std::swap(m_Amount, other.m_Amount);
    std::swap(m_Amount_isset, other.m_Amount_isset);
}

lmx::elmx_error Amount::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // Whitespace is collapsed here, unlike in the plain text classes, so a number written with
    // blanks or line breaks around it, such as " 12.5 ", reaches the test below as "12.5".
    return readText(
        reader, name,
        [&](lmx::elmx_error* e) {
            return textAttribute(reader, name, "IngredientId", m_IngredientId, m_IngredientId_isset, e);
        },
        [&] { return required(reader, m_IngredientId_isset, "Amount"); }, lmx::EXWS_COLLAPSE,
        [&](const std::string& text) {
            // Validity is tested before the conversion, so text such as "abc" fails the read and
            // leaves m_Amount and its flag untouched.
            if (!lmx::c_decimal::is_valid(text))
                return reader.handle_error(lmx::ELMX_VALUE_BAD_FORMAT, name);
            m_Amount = lmx::c_decimal(text);
            m_Amount_isset = true;
            return lmx::ELMX_OK;
        });
}

Note::Note(const Note& other)
{
    copyIfSet(other.m_Kind, other.m_Kind_isset, m_Kind, m_Kind_isset);
    copyIfSet(other.m_Note, other.m_Note_isset, m_Note, m_Note_isset);
}

// Same copy and swap as Amount, written out. A new member has to be added to the copy constructor
// and to this list, or assignment would silently leave its old value in place.
Note& Note::operator=(const Note& other)
{
    Note copy(other);
    std::swap(m_Kind, copy.m_Kind);
    std::swap(m_Kind_isset, copy.m_Kind_isset);
    std::swap(m_Note, copy.m_Note);
    std::swap(m_Note_isset, copy.m_Note_isset);
    return *this;
}

lmx::elmx_error Note::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readPlainText(
        reader, name, [&](lmx::elmx_error* e) { return textAttribute(reader, name, "Kind", m_Kind, m_Kind_isset, e); },
        [&] { return required(reader, m_Kind_isset, "Note"); }, m_Note, m_Note_isset);
}

// Device is required; the text of the element is kept as written. SpecialColors holds at most one
// of these.
lmx::elmx_error ExcludeFromMatching::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readPlainText(
        reader, name,
        [&](lmx::elmx_error* e) { return textAttribute(reader, name, "Device", m_Device, m_Device_isset, e); },
        [&] { return required(reader, m_Device_isset, "ExcludeFromMatching"); }, m_ExcludeFromMatching,
        m_ExcludeFromMatching_isset);
}

// ---- attribute-only classes ----------------------------------------------------------------

Sample::Sample(const Sample& other)
{
    copyIfSet(other.m_ColorId, other.m_ColorId_isset, m_ColorId, m_ColorId_isset);
    copyIfSet(other.m_Column, other.m_Column_isset, m_Column, m_Column_isset);
    copyIfSet(other.m_ObjectId, other.m_ObjectId_isset, m_ObjectId, m_ObjectId_isset);
    copyIfSet(other.m_Row, other.m_Row_isset, m_Row, m_Row_isset);
}

// Works on a finished copy, so the four values and their flags change together or not at all. Page
// copies rely on this operator through copyList.
Sample& Sample::operator=(const Sample& other)
{
    Sample copy(other);
    std::swap(m_ColorId, copy.m_ColorId);
    std::swap(m_ColorId_isset, copy.m_ColorId_isset);
    std::swap(m_Column, copy.m_Column);
    std::swap(m_Column_isset, copy.m_Column_isset);
    std::swap(m_ObjectId, copy.m_ObjectId);
    std::swap(m_ObjectId_isset, copy.m_ObjectId_isset);
    std::swap(m_Row, copy.m_Row);
    std::swap(m_Row_isset, copy.m_Row_isset);
    return *this;
}

lmx::elmx_error Sample::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // The body reads nothing and reports success, so a Sample with any child element leaves the
    // reader short of the end tag and fails the end test of readComplex. Only ColorId is required.
    return readComplex(
        reader, name,
        [&](lmx::elmx_error* e) {
            // The chain stops at the first attribute that matches. A match that failed to read
            // also returns true, so its error is not followed by further tests.
            return textAttribute(reader, name, "ColorId", m_ColorId, m_ColorId_isset, e)
                || textAttribute(reader, name, "Column", m_Column, m_Column_isset, e)
                || textAttribute(reader, name, "ObjectId", m_ObjectId, m_ObjectId_isset, e)
                || textAttribute(reader, name, "Row", m_Row, m_Row_isset, e);
        },
        [&] { return required(reader, m_ColorId_isset, "Sample"); }, [](lmx::elmx_error*) { return true; });
}

lmx::elmx_error Harmony::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // ColorId and MethodId must both be present; Primary may be missing, and m_Primary_isset then
    // tells that m_Primary was not read. No child elements are accepted.
    return readComplex(
        reader, name,
        [&](lmx::elmx_error* e) {
            if (textAttribute(reader, name, "ColorId", m_ColorId, m_ColorId_isset, e)
                || textAttribute(reader, name, "MethodId", m_MethodId, m_MethodId_isset, e))
                return true;
            if (!isAttribute(reader, lmx::NS_ID_NONE, "Primary"))
                return false;
            // m_Primary_isset is kept as a number, while attributeText wants a reference to bool,
            // so a local stands in. attributeText does not write to it, and the member itself is
            // set below once the value is known to be good.
            bool isset = m_Primary_isset != 0;
            std::string text;
            // Returns true although the read failed: the attribute was Primary, and readAttributes
            // finds the failure in *e.
            if (!attributeText(reader, name, lmx::EXWS_COLLAPSE, isset, &text, e))
                return true;
            // Tested before the conversion, so a text that is no boolean is an error rather than
            // counting as false.
            if (!lmx::is_valid_bool(text)) {
                *e = reader.handle_error(lmx::ELMX_VALUE_BAD_FORMAT, name);
                return true;
            }
            m_Primary = lmx::to_bool(text) ? 1 : 0;
            m_Primary_isset = 1;
            return true;
        },
        [&] { return required(reader, m_ColorId_isset && m_MethodId_isset, "Harmony"); },
        [](lmx::elmx_error*) { return true; });
}

// ---- identification and names ----------------------------------------------------------------

lmx::elmx_error Identification::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // members and values run in parallel: index 3 is "GUID" in the first and &m_GUID in the
    // second. Both must be changed together, and Name has to stay first because it is the required
    // one.
    static const char* const members[] = { "Name", "Edition", "Supplier", "GUID", "Version" };
    std::wstring* const values[] = { &m_Name, &m_Edition, &m_Supplier, &m_GUID, &m_Version };
    return readComplex(
        reader, name, noAttributes, noCheck,
        [&](lmx::elmx_error* e) {
            // mandatory runs only after readAll has succeeded, so its error cannot replace an
            // earlier one. The count 1 makes only Name required; an Identification with no
            // children at all is rejected before this by the true passed to readComplex.
            return readAll(
                       reader, name, m_order, members, [&](int member) { return readSimple(reader, values[member]); },
                       e)
                && mandatory(reader, m_order, 1, "Identification", e);
        },
        true);
}

bool inner_Names::is_member(const lmx::c_xml_reader& reader)
{
    return isNameOption(reader, nullptr);
}

// Fills the fresh entry that readChoices has just appended. The element decides which of the
// members is created, and m_chosen records the choice.
lmx::elmx_error inner_Names::unmarshal_choice(lmx::c_xml_reader& reader)
{
    int index = 0;
    const std::string child = reader.get_name();
    if (!isNameOption(reader, &index))
        return reader.handle_error(lmx::ELMX_UNKNOWN_ELEMENT, child);
    // Set before the value is read, so after a failed read the choice is already marked while its
    // content may be incomplete.
    m_chosen = index;
    switch (index) {
    // Both text options share m_text, so m_chosen is the only thing that tells a name from an
    // edition.
    case EFandeckName:
    case EFandeckEdition:
        m_text = std::make_unique<std::wstring>();
        return readSimple(reader, m_text.get());
    case EColor:
        m_Color = std::make_unique<inner_Names_Color>();
        return m_Color->unmarshal(reader, child);
    case EIngredient:
        m_Ingredient = std::make_unique<inner_Names_Ingredient>();
        return m_Ingredient->unmarshal(reader, child);
    // isNameOption gives only 0 to 4, and the cases above take the first four, so this is
    // HarmonyMethod.
    default:
        m_HarmonyMethod = std::make_unique<HarmonyMethod>();
        return m_HarmonyMethod->unmarshal(reader, child);
    }
}

inner_Names& Names::get_inner_Names(size_t index)
{
    return grow(m_inner, index);
}

lmx::elmx_error Names::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // xml:lang is required, and then names of all kinds may follow in any mixture, one entry per
    // element. No names at all is accepted.
    return readComplex(
        reader, name, [&](lmx::elmx_error* e) { return langAttribute(reader, name, m_lang, m_lang_isset, e); },
        [&] { return required(reader, m_lang_isset, "Names"); },
        [&](lmx::elmx_error* e) { return readChoices(reader, name, m_inner, e); });
}

Names& LocalizedNames::get_Names(size_t index)
{
    return grow(m_Names, index);
}

lmx::elmx_error LocalizedNames::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // One Names per language is not enforced: two entries with the same xml:lang are both kept, in
    // the order of the document.
    return readComplex(reader, name, noAttributes, noCheck,
        [&](lmx::elmx_error* e) { return readList(reader, name, "Names", m_Names, e); });
}

namespace {
// Lives as long as the program, so the getters below can return a reference to it when there is no
// text; a reference to a temporary would dangle.
const std::wstring k_empty_text;
}

const std::wstring& inner_ShortNames::get_FandeckName() const
{
    // The choice must be tested as well as the pointer, since m_text may hold the edition instead.
    // An empty result can mean another choice or an empty name, and a returned reference into
    // m_text ends with the next release_choice.
    return m_chosen == EFandeckName && m_text ? *m_text : k_empty_text;
}

const std::wstring& inner_ShortNames::get_FandeckEdition() const
{
    return m_chosen == EFandeckEdition && m_text ? *m_text : k_empty_text;
}

// Destroys the content of whichever option was held, so references obtained earlier from the
// getters are no longer valid after it.
void inner_ShortNames::release_choice()
{
    m_text.reset();
    m_Color.reset();
    m_Ingredient.reset();
    m_HarmonyMethod.reset();
    m_chosen = Echoice_not_set;
}

// Asking for the colour makes the entry a colour. If it held a fandeck name, that text is dropped
// and get_FandeckName returns the empty text from then on; if it already was a colour, the same
// object comes back with its content.
inner_ShortNames_Color& inner_ShortNames::get_Color()
{
    if (m_chosen != EColor || !m_Color) {
        release_choice();
        m_Color = std::make_unique<inner_ShortNames_Color>();
        m_chosen = EColor;
    }
    return *m_Color;
}

// Switches the entry to an ingredient in the same way and discards any other option, so test the
// choice first when the entry is only to be inspected.
inner_ShortNames_Ingredient& inner_ShortNames::get_Ingredient()
{
    if (m_chosen != EIngredient || !m_Ingredient) {
        release_choice();
        m_Ingredient = std::make_unique<inner_ShortNames_Ingredient>();
        m_chosen = EIngredient;
    }
    return *m_Ingredient;
}

// Also changes the entry when another option is held; repeated calls return the same object until
// the choice is released.
inner_ShortNames_HarmonyMethod& inner_ShortNames::get_HarmonyMethod()
{
    if (m_chosen != EHarmonyMethod || !m_HarmonyMethod) {
        release_choice();
        m_HarmonyMethod = std::make_unique<inner_ShortNames_HarmonyMethod>();
        m_chosen = EHarmonyMethod;
    }
    return *m_HarmonyMethod;
}

bool inner_ShortNames::is_member(const lmx::c_xml_reader& reader)
{
    return isNameOption(reader, nullptr);
}

lmx::elmx_error inner_ShortNames::unmarshal_choice(lmx::c_xml_reader& reader)
{
    int index = 0;
    const std::string child = reader.get_name();
    // An unknown element is refused before release_choice, so the content the entry had survives
    // that error.
    if (!isNameOption(reader, &index))
        return reader.handle_error(lmx::ELMX_UNKNOWN_ELEMENT, child);
    // Drops the old option before the new one is created, so an entry read a second time never
    // holds two at once.
    release_choice();
    m_chosen = index;
    switch (index) {
    case EFandeckName:
    case EFandeckEdition:
        m_text = std::make_unique<std::wstring>();
        return readSimple(reader, m_text.get());
    case EColor:
        m_Color = std::make_unique<inner_ShortNames_Color>();
        return m_Color->unmarshal(reader, child);
    case EIngredient:
        m_Ingredient = std::make_unique<inner_ShortNames_Ingredient>();
        return m_Ingredient->unmarshal(reader, child);
    default:
        m_HarmonyMethod = std::make_unique<inner_ShortNames_HarmonyMethod>();
        return m_HarmonyMethod->unmarshal(reader, child);
    }
}

inner_ShortNames& ShortNames::get_inner_ShortNames(size_t index)
{
    return grow(m_inner, index);
}

lmx::elmx_error ShortNames::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // No attributes are accepted, so unlike Names this list carries no language.
    return readComplex(
        reader, name, noAttributes, noCheck, [&](lmx::elmx_error* e) { return readChoices(reader, name, m_inner, e); });
}

// ---- relations, samples, pages, colours, layout --------------------------------------------------

lmx::elmx_error Relations::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // Parallel to values below: index 1 is "RowOrder" and &m_RowOrder. All three are optional, as
    // no mandatory test follows readAll.
    static const char* const members[] = { "PageOrder", "RowOrder", "ColumnOrder" };
    std::wstring* const values[] = { &m_PageOrder, &m_RowOrder, &m_ColumnOrder };
    return readComplex(reader, name, noAttributes, noCheck, [&](lmx::elmx_error* e) {
        return readAll(
            reader, name, m_order, members,
            [&](int member) {
                // The name is taken now because after readSimple the reader has moved, and the
                // error below has to name this child.
                const std::string child = reader.get_name();
                lmx::elmx_error code = readSimple(reader, values[member]);
                if (code != lmx::ELMX_OK)
                    return code;
                // The text must equal one of the three order values: "Numeric" matches the third
                // and is accepted. Since readSimple keeps whitespace, a value with a blank in
                // front matches none. The text is stored before this test, so a rejected value
                // remains in the member.
                for (const std::wstring& value : k_order_values)
                    if (lmx::string_eq(value, *values[member]))
                        return lmx::ELMX_OK;
                return reader.handle_error(lmx::ELMX_VALUE_NOT_ENUMERATED, child);
            },
            e);
    });
}

// Copies the samples one by one, so changing a sample in one page does not affect the other.
Page::Page(const Page& other)
{
    copyIfSet(other.m_Name, other.m_Name_isset, m_Name, m_Name_isset);
    copyList(other.m_Sample, m_Sample);
}

// The list of samples is swapped as a whole, so the old ones go away with copy at the end, after
// the new ones are in place.
Page& Page::operator=(const Page& other)
{
    Page copy(other);
    std::swap(m_Name, copy.m_Name);
    std::swap(m_Name_isset, copy.m_Name_isset);
    std::swap(m_Sample, copy.m_Sample);
    return *this;
}

Sample& Page::get_Sample(size_t index)
{
    return grow(m_Sample, index);
}

// Adds an empty sample at the end without returning it; get_Sample with the last index reaches it.
void Page::append_Sample()
{
    m_Sample.push_back(std::make_unique<Sample>());
}

lmx::elmx_error Page::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // The page name is optional, so a page without one is read and m_Name_isset stays false.
    return readComplex(
        reader, name, [&](lmx::elmx_error* e) { return textAttribute(reader, name, "Name", m_Name, m_Name_isset, e); },
        noCheck, [&](lmx::elmx_error* e) { return readList(reader, name, "Sample", m_Sample, e); });
}

Page& Pages::get_Page(size_t index)
{
    return grow(m_Page, index);
}

lmx::elmx_error Pages::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readComplex(reader, name, noAttributes, noCheck, [&](lmx::elmx_error* e) {
        // Relations is optional but can stand only before the first Page. If it comes later or a
        // second time, readList stops on it and readComplex reports a bad end of element.
        if (isStart(reader, "Relations")) {
            // Set before the read, so the flag tells that the element was present, not that its
            // content was accepted.
            m_Relations_isset = true;
            lmx::elmx_error code = m_Relations.unmarshal(reader, std::string(reader.get_name()));
            if (code != lmx::ELMX_OK) {
                *e = code;
                return false;
            }
            // The nested read stops on the end tag of Relations. Without this step readList would
            // see that tag, find no Page and return at once.
            if (!advance(reader, name, e))
                return false;
        }
        return readList(reader, name, "Page", m_Page, e);
    });
}

Colors_Color& Colors::get_Color(size_t index)
{
    return grow(m_Color, index);
}

lmx::elmx_error Colors::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readComplex(reader, name, noAttributes, noCheck,
        [&](lmx::elmx_error* e) { return readList(reader, name, "Color", m_Color, e); });
}

Field& Layout::get_Field(size_t index)
{
    return grow(m_Field, index);
}

lmx::elmx_error Layout::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // Device is required, and any number of Field elements may follow, including none.
    return readComplex(
        reader, name,
        [&](lmx::elmx_error* e) { return textAttribute(reader, name, "Device", m_Device, m_Device_isset, e); },
        [&] { return required(reader, m_Device_isset, "Layout"); },
        [&](lmx::elmx_error* e) { return readList(reader, name, "Field", m_Field, e); });
}

// ---- harmonies and formulas ----------------------------------------------------------------

Method& Methods::get_Method(size_t index)
{
    return grow(m_Method, index);
}

lmx::elmx_error Methods::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readComplex(reader, name, noAttributes, noCheck,
        [&](lmx::elmx_error* e) { return readList(reader, name, "Method", m_Method, e); });
}

// Creates the Harmony on the first call and keeps it afterwards, so repeated calls see the same
// content. The call also marks the entry as chosen, even if nothing is filled in later.
Harmony& inner_Color::get_Harmony()
{
    if (!m_Harmony)
        m_Harmony = std::make_unique<Harmony>();
    m_chosen = EHarmony;
    return *m_Harmony;
}

bool inner_Color::is_member(const lmx::c_xml_reader& reader)
{
    return isStart(reader, "Harmony");
}

lmx::elmx_error inner_Color::unmarshal_choice(lmx::c_xml_reader& reader)
{
    const std::string child = reader.get_name();
    // readChoices has asked is_member already; the test here protects callers that come directly,
    // before anything in the entry is changed.
    if (!is_member(reader))
        return reader.handle_error(lmx::ELMX_UNKNOWN_ELEMENT, child);
    // Always a new object, in contrast to get_Harmony, so attributes of an earlier read cannot
    // trigger the already-read error.
    m_Harmony = std::make_unique<Harmony>();
    m_chosen = EHarmony;
    return m_Harmony->unmarshal(reader, child);
}

inner_Color& Color::get_inner_Color(size_t index)
{
    return grow(m_inner, index);
}

lmx::elmx_error Color::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // Each Harmony element becomes one inner_Color entry, since readChoices makes a new entry per
    // element.
    return readComplex(
        reader, name,
        [&](lmx::elmx_error* e) { return textAttribute(reader, name, "ColorId", m_ColorId, m_ColorId_isset, e); },
        [&] { return required(reader, m_ColorId_isset, "Color"); },
        [&](lmx::elmx_error* e) { return readChoices(reader, name, m_inner, e); });
}

Color& ColorHarmonies::get_Color(size_t index)
{
    return grow(m_Color, index);
}

lmx::elmx_error ColorHarmonies::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readComplex(reader, name, noAttributes, noCheck, [&](lmx::elmx_error* e) {
        // Methods may be left out, but when present it must come before every Color. The advance
        // below steps from its end tag to the first Color or to the end of ColorHarmonies.
        if (isStart(reader, "Methods")) {
            // Marks presence before the content is read, so it is true also when the read of
            // Methods fails.
            m_Methods_isset = true;
            lmx::elmx_error code = m_Methods.unmarshal(reader, std::string(reader.get_name()));
            if (code != lmx::ELMX_OK) {
                *e = code;
                return false;
            }
            if (!advance(reader, name, e))
                return false;
        }
        return readList(reader, name, "Color", m_Color, e);
    });
}

Ingredient& Ingredients::get_Ingredient(size_t index)
{
    return grow(m_Ingredient, index);
}

lmx::elmx_error Ingredients::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readComplex(reader, name, noAttributes, noCheck,
        [&](lmx::elmx_error* e) { return readList(reader, name, "Ingredient", m_Ingredient, e); });
}

// The amounts are copied into new objects, and an unset ColorId stays unset.
Formula::Formula(const Formula& other)
{
    copyIfSet(other.m_ColorId, other.m_ColorId_isset, m_ColorId, m_ColorId_isset);
    copyList(other.m_Amount, m_Amount);
}

// The full copy, with all its amounts, exists before the swaps, so running out of memory while
// copying leaves the old formula intact.
Formula& Formula::operator=(const Formula& other)
{
    Formula copy(other);
    std::swap(m_ColorId, copy.m_ColorId);
    std::swap(m_ColorId_isset, copy.m_ColorId_isset);
    std::swap(m_Amount, copy.m_Amount);
    return *this;
}

Amount& Formula::get_Amount(size_t index)
{
    return grow(m_Amount, index);
}

// The new amount has neither ingredient nor value set; get_Amount with the last index reaches it.
void Formula::append_Amount()
{
    m_Amount.push_back(std::make_unique<Amount>());
}

lmx::elmx_error Formula::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // ColorId is required. One bad amount fails the whole formula, since readList stops at the
    // first error and passes it up.
    return readComplex(
        reader, name,
        [&](lmx::elmx_error* e) { return textAttribute(reader, name, "ColorId", m_ColorId, m_ColorId_isset, e); },
        [&] { return required(reader, m_ColorId_isset, "Formula"); },
        [&](lmx::elmx_error* e) { return readList(reader, name, "Amount", m_Amount, e); });
}

Formula& ColorFormulas::get_Formula(size_t index)
{
    return grow(m_Formula, index);
}

lmx::elmx_error ColorFormulas::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readComplex(reader, name, noAttributes, noCheck, [&](lmx::elmx_error* e) {
        // Ingredients is optional and has to come before the first Formula; after one, it ends the
        // list and fails the end test.
        if (isStart(reader, "Ingredients")) {
            m_Ingredients_isset = true;
            lmx::elmx_error code = m_Ingredients.unmarshal(reader, std::string(reader.get_name()));
            if (code != lmx::ELMX_OK) {
                *e = code;
                return false;
            }
            if (!advance(reader, name, e))
                return false;
        }
        return readList(reader, name, "Formula", m_Formula, e);
    });
}

// ---- supplements and notes -------------------------------------------------------------------

Notes_Color_inner_Color::Notes_Color_inner_Color(const Notes_Color_inner_Color& other)
{
    // Only a choice that was made is copied. select has to come first, because it creates the list
    // that copyList then fills.
    if (other.m_chosen == ENote && other.m_Note) {
        select();
        copyList(*other.m_Note, *m_Note);
    }
}

// The choice and its list are swapped together, so m_chosen never speaks of a list that belongs to
// the other object.
Notes_Color_inner_Color& Notes_Color_inner_Color::operator=(const Notes_Color_inner_Color& other)
{
    Notes_Color_inner_Color copy(other);
    std::swap(m_chosen, copy.m_chosen);
    std::swap(m_Note, copy.m_Note);
    return *this;
}

// Makes sure the note list exists and does nothing if it already does, so notes gathered so far
// are kept. The functions that touch *m_Note call it first, since the pointer is null until a
// choice is made.
void Notes_Color_inner_Color::select()
{
    if (m_chosen != ENote || !m_Note) {
        release_choice();
        m_Note = std::make_unique<owned_list<Note>>();
        m_chosen = ENote;
    }
}

void Notes_Color_inner_Color::release_choice()
{
    m_Note.reset();
    m_chosen = Echoice_not_set;
}

// Not a plain lookup: on an entry without a choice it makes the choice, and past the end it adds
// empty notes.
Note& Notes_Color_inner_Color::get_Note(size_t index)
{
    select();
    return grow(*m_Note, index);
}

void Notes_Color_inner_Color::append_Note()
{
    select();
    m_Note->push_back(std::make_unique<Note>());
}

bool Notes_Color_inner_Color::is_member(const lmx::c_xml_reader& reader)
{
    return isStart(reader, "Note");
}

// parent is the element around the notes, not the note itself: the advance between two notes moves
// within the parent and needs its name. An error comes back through error, so the result of
// readList is not needed.
lmx::elmx_error Notes_Color_inner_Color::unmarshal_choice(lmx::c_xml_reader& reader, const std::string& parent)
{
    select();
    lmx::elmx_error error = lmx::ELMX_OK;
    // The whole run of consecutive notes; the reader stops on the first event after it.
    readList(reader, parent, "Note", *m_Note, &error);
    return error;
}

Notes_Color_inner_Color& Notes_Color::get_inner_Color(size_t index)
{
    return grow(m_inner, index);
}

lmx::elmx_error Notes_Color::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readComplex(
        reader, name,
        [&](lmx::elmx_error* e) { return textAttribute(reader, name, "ColorId", m_ColorId, m_ColorId_isset, e); },
        [&] { return required(reader, m_ColorId_isset, "Color"); },
        [&](lmx::elmx_error* e) {
            // One entry takes a whole run of notes. Three Note elements in a row give one inner
            // entry with three notes, and the loop then ends because the current element is no
            // longer a Note.
            while (Notes_Color_inner_Color::is_member(reader)) {
                m_inner.push_back(std::make_unique<Notes_Color_inner_Color>());
                // No advance follows, unlike in readChoices: unmarshal_choice has already moved
                // past its last note, and another step would skip an element.
                if ((*e = m_inner.back()->unmarshal_choice(reader, name)) != lmx::ELMX_OK)
                    return false;
            }
            return true;
        });
}

Notes_Color& Notes::get_Color(size_t index)
{
    return grow(m_Color, index);
}

lmx::elmx_error Notes::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // The language is required for the whole set of notes; the Color entries inside are told apart
    // by their ColorId.
    return readComplex(
        reader, name, [&](lmx::elmx_error* e) { return langAttribute(reader, name, m_lang, m_lang_isset, e); },
        [&] { return required(reader, m_lang_isset, "Notes"); },
        [&](lmx::elmx_error* e) { return readList(reader, name, "Color", m_Color, e); });
}

Layout& CustomColorNotes::get_Layout(size_t index)
{
    return grow(m_Layout, index);
}

Notes& CustomColorNotes::get_Notes(size_t index)
{
    return grow(m_Notes, index);
}

lmx::elmx_error CustomColorNotes::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readComplex(reader, name, noAttributes, noCheck, [&](lmx::elmx_error* e) {
        // Every Layout must come before the first Notes. A Layout after that stops the second list
        // and ends as a bad end of element. When the first list fails, the second is not tried and
        // the error stays as it is.
        return readList(reader, name, "Layout", m_Layout, e) && readList(reader, name, "Notes", m_Notes, e);
    });
}

Name& Region::get_Name(size_t index)
{
    return grow(m_Name, index);
}

lmx::elmx_error Region::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // Company is required; the names of the region follow, each with its own xml:lang.
    return readComplex(
        reader, name,
        [&](lmx::elmx_error* e) { return textAttribute(reader, name, "Company", m_Company, m_Company_isset, e); },
        [&] { return required(reader, m_Company_isset, "Region"); },
        [&](lmx::elmx_error* e) { return readList(reader, name, "Name", m_Name, e); });
}

Region& SalesRegions::get_Region(size_t index)
{
    return grow(m_Region, index);
}

lmx::elmx_error SalesRegions::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    return readComplex(reader, name, noAttributes, noCheck,
        [&](lmx::elmx_error* e) { return readList(reader, name, "Region", m_Region, e); });
}

lmx::elmx_error SpecialColors::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // An all-group with a single member, so ExcludeFromMatching may be missing or appear once, and
    // a second one is a cardinality error.
    static const char* const members[] = { "ExcludeFromMatching" };
    return readComplex(reader, name, noAttributes, noCheck, [&](lmx::elmx_error* e) {
        return readAll(
            reader, name, m_order, members,
            [&](int) { return m_ExcludeFromMatching.unmarshal(reader, std::string(reader.get_name())); }, e);
    });
}

lmx::elmx_error Supplements::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // The positions here are the case numbers in the switch below and the values kept in m_order.
    // The document may give these elements in any order and leave out any of them.
    static const char* const members[]
        = { "ShortNames", "LocalizedNames", "SalesRegions", "SpecialColors", "CustomColorNotes" };
    return readComplex(reader, name, noAttributes, noCheck, [&](lmx::elmx_error* e) {
        return readAll(
            reader, name, m_order, members,
            [&](int member) {
                // A copy, because each unmarshal moves the reader while it still uses the name for
                // its errors.
                const std::string child = reader.get_name();
                switch (member) {
                case 0:
                    return m_ShortNames.unmarshal(reader, child);
                case 1:
                    return m_LocalizedNames.unmarshal(reader, child);
                case 2:
                    return m_SalesRegions.unmarshal(reader, child);
                case 3:
                    return m_SpecialColors.unmarshal(reader, child);
                // Index 4, CustomColorNotes; readAll never passes a number outside the members
                // table.
                default:
                    return m_CustomColorNotes.unmarshal(reader, child);
                }
            },
            e);
    });
}

// ---- the root --------------------------------------------------------------------------------

Fandeck::Fandeck(const std::string& text, lmx::elmx_error* error)
{
    *error = lmx::ELMX_UNDEFINED_ERROR;
    // Tested before a reader exists, so nothing of an oversized text is parsed. A text of exactly
    // kMaxFandeckBytes is still read.
    if (text.size() > kMaxFandeckBytes) {
        // The message is written here because there is no reader yet to supply one. The shift by
        // 20 turns bytes into whole megabytes: a limit of 67108864 bytes would be shown as 64.
        m_error_message = "The fandeck document is not read: it is larger than "
            + std::to_string(kMaxFandeckBytes >> 20) + " MB, far beyond any fandeck.";
        *error = lmx::ELMX_LENGTH_TOO_LONG;
        return;
    }
    // The reader works from the caller's text by pointer and length and ends with this
    // constructor, so text has to last only for the call. Content read before an error stays in
    // the object, so callers have to look at *error.
    lmx::c_xml_reader_memory reader(text.data(), text.size());
    *error = unmarshal(reader);
}

lmx::elmx_error Fandeck::unmarshal(lmx::c_xml_reader& reader)
{
    lmx::elmx_error code = lmx::ELMX_OK;
    // A document that needs more memory than there is is a document not read.
    try {
        // Must come before the first event, since the root test below already compares a namespace
        // id.
        reader.set_ns_map(ns_map_reader);
        std::string name;
        // The first event has to be the start tag of Fandeck in the fandeck namespace; a different
        // root is reported as element not found, and none of its content is read.
        code = reader.get_element_event(&name);
        if (code != lmx::ELMX_OK)
            code = reader.handle_reader_error(code, name);
        else if (reader.get_current_event() != lmx::c_xml_reader::EXE_START
            || !reader.is_element(k_fandeck_ns_id, "Fandeck"))
            code = reader.handle_error(lmx::ELMX_ELEMENT_NOT_FOUND, name);
        else
            code = unmarshal(reader, name);
        // Taken over now because the message belongs to the reader, which the constructor destroys
        // after the read. Success clears any older message.
        m_error_message = code == lmx::ELMX_OK ? std::string() : reader.get_error_message();
    } catch (const std::exception&) {
        // After an exception only the code describes the failure: the message is emptied rather
        // than left with an older text. Parts read before the exception stay in the object.
        code = reader.handle_exception();
        m_error_message.clear();
    }
    return code;
}

lmx::elmx_error Fandeck::unmarshal(lmx::c_xml_reader& reader, const std::string& name)
{
    // The order serves two purposes: the positions are the case numbers below, and the first three
    // are the required ones. The document itself may put these elements in any order.
    static const char* const members[]
        = { "Identification", "Colors", "Pages", "ColorHarmonies", "ColorFormulas", "Supplements" };
    return readComplex(
        reader, name, noAttributes, noCheck,
        [&](lmx::elmx_error* e) {
            // After all children are read, m_complete is set inside the condition and only then
            // are the required ones tested. With just Identification and Colors, m_complete
            // becomes true and the read still fails at index 2, Pages. So m_complete means read to
            // the end, while the returned code tells whether the document is valid.
            return readAll(
                       reader, name, m_order, members,
                       [&](int member) {
                           const std::string child = reader.get_name();
                           switch (member) {
                           case 0:
                               return m_Identification.unmarshal(reader, child);
                           case 1:
                               return m_Colors.unmarshal(reader, child);
                           case 2:
                               return m_Pages.unmarshal(reader, child);
                           case 3:
                               return m_ColorHarmonies.unmarshal(reader, child);
                           case 4:
                               return m_ColorFormulas.unmarshal(reader, child);
                           // Index 5, Supplements, the last entry of members.
                           default:
                               return m_Supplements.unmarshal(reader, child);
                           }
                       },
                       e)
                && (m_complete = true) && mandatory(reader, m_order, 3, "Fandeck", e);
        },
        true);
}

} // namespace fandeck

/*
 * Runs the characters of an XML text through a state machine and stops at the first costly shape.
 * The scan loop skips plain text itself and hands the rest to onUnit, which follows comments,
 * CDATA sections and instructions and passes tags on to inTag; there '=' leads to onEquals, which
 * counts, and '>' to endTag, which keeps the depth and the declarations in scope. All progress
 * lives in the members, so a text may be cut between two feeds at any character, even inside a
 * keyword. One object serves one document, since nothing sets the state back.
 */
#include "XmlScan/XmlScan.h"

namespace xmlscan {

namespace {

// Both overloads give a plain non-negative value, so one template serves bytes and UTF-16 units.
// Without the cast, a byte such as 0xC3 would become 0xFFFFFFC3 where char is signed.
inline unsigned int unit(char c)
{
    return static_cast<unsigned char>(c);
}
inline unsigned int unit(char16_t c)
{
    return c;
}

inline bool isSpace(unsigned int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// What follows "<!". onUnit tells these apart by address, not by content, so m_keyword must always
// point at one of these arrays.
const char kCommentOpen[] = "--";
const char kCDataOpen[] = "[CDATA[";
const char kDocumentTypeOpen[] = "DOCTYPE";
const char kXmlns[] = "xmlns";

} // namespace

// The numbers in the texts are the default bounds, not those of the Limits a scan was given.
std::string findingText(Finding finding)
{
    switch (finding) {
    case Finding::None:
        break;
    case Finding::InternalSubset:
        return "The XML document type declares entities, attributes or elements: such a file is not read.";
    case Finding::TooManyAttributes:
        return "A start tag of the XML document carries more than " + std::to_string(kMaxAttributes)
            + " attributes: such a file is not read.";
    case Finding::TooManyNamespaces:
        return "The XML document declares more than " + std::to_string(kMaxNamespacesInScope)
            + " namespaces in one element's scope: such a file is not read.";
    }
    return std::string();
}

MarkupScan::MarkupScan(Limits limits)
    : m_limits(limits)
{
}

Finding MarkupScan::feed(const char* text, std::size_t size)
{
    return scan(text, size);
}

Finding MarkupScan::feed(const char16_t* text, std::size_t size)
{
    return scan(text, size);
}

template <typename Unit> Finding MarkupScan::scan(const Unit* text, std::size_t size)
{
    // The finding is tested before each character, so the line stays that of the finding and a
    // later feed returns at once with the same result.
    for (std::size_t i = 0; i < size && m_finding == Finding::None; ++i) {
        const unsigned int c = unit(text[i]);
        // Most of a document is text between tags.
        if (m_state == State::Text && c != '<') {
            // Counted here because this path never reaches onUnit, which counts the line breaks
            // inside markup.
            if (c == '\n')
                ++m_line;
            continue;
        }
        onUnit(c);
    }
    return m_finding;
}

void MarkupScan::onUnit(unsigned int c)
{
    if (c == '\n')
        ++m_line;
    switch (m_state) {
    // Only '<' gets here in this state, since scan keeps back all other text, so c needs no test.
    case State::Text:
        m_state = State::Open;
        break;
    case State::Open:
        beginMarkup(c);
        break;
    case State::Bang: {
        const char* keyword = nullptr;
        // The first character picks the keyword and the following ones must match it. For "<!--"
        // the first '-' picks "--" and the second completes it.
        if (m_matched == 0)
            keyword = c == '-' ? kCommentOpen : c == '[' ? kCDataOpen : c == 'D' ? kDocumentTypeOpen : nullptr;
        else
            keyword = m_keyword;
        if (!keyword || unit(keyword[m_matched]) != c) {
            // Another declaration (or a broken one): a tag up to its '>'.
            m_state = State::Tag;
            m_tag = Tag::Other;
            m_quote = 0;
            // The character that broke the match is still to be read as part of the tag: in "<!>"
            // it is the '>' that ends it.
            inTag(c);
            break;
        }
        m_keyword = keyword;
        if (keyword[++m_matched] != '\0')
            break;
        // The dashes of the opening must not count towards the closing: "<!-->" is a comment still
        // open.
        m_run = 0;
        if (keyword == kCommentOpen) {
            m_state = State::Comment;
        } else if (keyword == kCDataOpen) {
            m_state = State::CData;
        } else {
            m_state = State::Tag;
            m_tag = Tag::DocumentType;
            m_quote = 0;
        }
        break;
    }
    case State::Comment:
    case State::CData: {
        const unsigned int closing = m_state == State::Comment ? '-' : ']';
        // A run of two or more closes, so "--->" and "]]]>" end their sections too. In "- ->" the
        // space sets the run back, and the '>' finds only 1.
        if (c == closing)
            ++m_run;
        else if (c == '>' && m_run >= 2)
            m_state = State::Text;
        else
            m_run = 0;
        break;
    }
    case State::Instruction:
        // Here the run is just 0 or 1: a '>' closes only directly after '?', so the first '>' of
        // "<?pi > ?>" is content.
        if (c == '>' && m_run)
            m_state = State::Text;
        else
            m_run = c == '?';
        break;
    case State::Tag:
        inTag(c);
        break;
    }
}

// The sign after '<'.
void MarkupScan::beginMarkup(unsigned int c)
{
    m_quote = 0;
    if (c == '?') {
        m_state = State::Instruction;
        m_run = 0;
    } else if (c == '!') {
        m_state = State::Bang;
        // The count is shared with the names in start tags: an attribute named "xml" leaves it at
        // 3, and the Bang state would then go on with an old keyword.
        m_matched = 0;
    } else if (c == '/') {
        m_state = State::Tag;
        m_tag = Tag::End;
    } else if (c == '<') {
        // A '<' alone: the markup begins at the next one.
    } else {
        m_state = State::Tag;
        m_tag = Tag::Start;
        m_elementName = true;
        m_inName = false;
        m_name = Name::Outside;
        m_slash = false;
        m_attributes = 0;
        m_declarations = 0;
        // The character already belongs to the element's name, so it takes the same way as the
        // rest of the tag.
        inTag(c);
    }
}

void MarkupScan::inTag(unsigned int c)
{
    // Quotes come first, so that '>', '<', '=', '/' and '[' inside a value have no effect.
    if (m_quote != 0) {
        if (c == m_quote)
            m_quote = 0;
        return;
    }
    if (c == '"' || c == '\'') {
        m_quote = c;
        m_inName = false;
        m_slash = false;
        return;
    }
    if (c == '>') {
        endTag();
        m_state = State::Text;
        return;
    }
    // endTag is not called, so the broken tag opens no element and its declarations never enter
    // the scope.
    if (c == '<') {
        // A tag that never closed: the next markup begins here.
        m_state = State::Open;
        return;
    }
    if (m_tag == Tag::DocumentType) {
        if (c == '[')
            m_finding = Finding::InternalSubset;
        return;
    }
    if (m_tag != Tag::Start)
        return;
    if (isSpace(c) || c == '/') {
        // Only a '/' directly before '>' marks an empty element; a space after it clears the flag.
        m_slash = c == '/';
        // m_name is left as it is: in "xmlns = 'u'" the name ends at the space, and onEquals must
        // still see that it was a declaration.
        m_inName = false;
        m_elementName = false;
        return;
    }
    m_slash = false;
    if (c == '=') {
        onEquals();
        return;
    }
    if (m_elementName)
        return;
    if (!m_inName) {
        // A name begins: an attribute's, or a declaration's.
        m_inName = true;
        m_name = Name::Matching;
        m_matched = 0;
    }
    switch (m_name) {
    case Name::Matching:
        if (c != unit(kXmlns[m_matched]))
            m_name = Name::Other;
        else if (kXmlns[++m_matched] == '\0')
            m_name = Name::Xmlns;
        break;
    case Name::Xmlns:
        // After "xmlns" a ':' makes a declaration with a prefix, while any other name character,
        // as in "xmlnsx", makes an ordinary attribute.
        m_name = c == ':' ? Name::Declaration : Name::Other;
        break;
    default:
        break;
    }
}

// An attribute counts at its '=', before its value is read. A declaration counts as an attribute
// as well, and the attribute bound is tested first. This tag's declarations are not yet in
// m_inScope, hence the sum: with 40 in scope, the 25th on this tag makes 65 and exceeds 64.
void MarkupScan::onEquals()
{
    m_inName = false;
    m_elementName = false;
    ++m_attributes;
    // Uncounted, no scope is kept either.
    if (m_limits.namespacesInScope != 0 && (m_name == Name::Xmlns || m_name == Name::Declaration))
        ++m_declarations;
    m_name = Name::Outside;
    if (m_limits.attributes != 0 && m_attributes > m_limits.attributes)
        m_finding = Finding::TooManyAttributes;
    else if (m_limits.namespacesInScope != 0 && m_inScope + m_declarations > m_limits.namespacesInScope)
        m_finding = Finding::TooManyNamespaces;
}

void MarkupScan::endTag()
{
    if (m_tag == Tag::Start) {
        // An empty element's declarations end with it.
        if (m_slash)
            return;
        ++m_depth;
        if (m_declarations > 0) {
            // Only elements that declare something are recorded. In "<r xmlns='u'><e></e></r>" r
            // is stored with depth 1; "</e>" at depth 2 does not match it, "</r>" at depth 1
            // removes it.
            m_declaring.push_back({ m_depth, m_declarations });
            m_inScope += m_declarations;
        }
    } else if (m_tag == Tag::End && m_depth > 0) {
        if (!m_declaring.empty() && m_declaring.back().depth == m_depth) {
            m_inScope -= m_declaring.back().count;
            m_declaring.pop_back();
        }
        --m_depth;
    }
}

// A text that ends inside a tag is no finding in itself; only what was met before its end counts.
Finding scanText(const char* text, std::size_t size, Limits limits)
{
    MarkupScan scan(limits);
    return scan.feed(text, size);
}

Finding scanText(const char16_t* text, std::size_t size, Limits limits)
{
    MarkupScan scan(limits);
    return scan.feed(text, size);
}

} // namespace xmlscan

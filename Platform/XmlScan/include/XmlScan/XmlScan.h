// The markup scan of an XML text, run before any parser reads it. A parser pays more than the
// length of the text for three shapes: an internal subset of a document type (an entity or an
// attribute default is paid again at every use), a start tag with many attributes (each is compared
// with every one before it) and many namespace declarations in scope (each prefix is looked up
// among them). The scan finds all three in one pass over the characters, fed in pieces as they
// come: comments, CDATA sections and instructions are passed over whole, a tag up to its '>'
// outside quoted values.
#ifndef XMLSCAN_XMLSCAN_H
#define XMLSCAN_XMLSCAN_H

#include <cstddef>
#include <string>
#include <vector>

namespace xmlscan {

// No file of the program holds more than 29 attributes on one start tag or 4 namespace
// declarations in scope; a reader of ours takes far more than that, and not what costs.
constexpr std::size_t kMaxAttributes = 256;
constexpr std::size_t kMaxNamespacesInScope = 64;

enum class Finding { None, InternalSubset, TooManyAttributes, TooManyNamespaces };

// The reason a reader gives for the finding (empty for None), in the readers' own wording.
std::string findingText(Finding finding);

struct Limits {
    // 0: not counted.
    std::size_t attributes = kMaxAttributes;
    std::size_t namespacesInScope = kMaxNamespacesInScope;
};

// Only internal subsets: for a reader that failed without saying why (its parser reads attributes
// in time of its own).
constexpr Limits kSubsetsOnly { 0, 0 };

class MarkupScan {
public:
    explicit MarkupScan(Limits limits = Limits());

    // Scans the next characters (UTF-8 bytes, or any encoding that is ASCII for the signs of
    // markup; or UTF-16 units). Once something is found, the rest is not looked at.
    Finding feed(const char* text, std::size_t size);
    Finding feed(const char16_t* text, std::size_t size);

    Finding finding() const { return m_finding; }
    // The line (from 1) of the finding, or of the end of what was fed.
    std::size_t line() const { return m_line; }

private:
    template <typename Unit> Finding scan(const Unit* text, std::size_t size);
    void onUnit(unsigned int c);
    void beginMarkup(unsigned int c);
    void inTag(unsigned int c);
    void endTag();
    void onEquals();

    enum class State { Text, Open, Bang, Comment, CData, Instruction, Tag };
    enum class Tag { Start, End, DocumentType, Other };
    // Where a name of a start tag stands against "xmlns": unknown yet, "xmlns" so far, a
    // declaration (exactly "xmlns", or "xmlns:" and more), or another name.
    enum class Name { Outside, Matching, Xmlns, Declaration, Other };

    Limits m_limits;
    Finding m_finding = Finding::None;
    std::size_t m_line = 1;
    State m_state = State::Text;
    Tag m_tag = Tag::Other;
    // The characters of "<!--", "<![CDATA[" or "<!DOCTYPE" after "<!" matched so far (or of
    // "xmlns" in a name of a start tag), and which of them.
    std::size_t m_matched = 0;
    const char* m_keyword = nullptr;
    // Trailing '-' of a comment, ']' of a CDATA section, whether the last sign was '?'.
    std::size_t m_run = 0;
    unsigned int m_quote = 0;
    // The start tag being read: its first name (the element's), the name at hand, whether the last
    // sign outside quotes was '/', its attributes and declarations.
    bool m_elementName = false;
    bool m_inName = false;
    Name m_name = Name::Outside;
    bool m_slash = false;
    std::size_t m_attributes = 0;
    std::size_t m_declarations = 0;
    // Open elements, and the declarations of those that declare (their depth and count).
    std::size_t m_depth = 0;
    std::size_t m_inScope = 0;
    struct Declaring {
        std::size_t depth;
        std::size_t count;
    };
    std::vector<Declaring> m_declaring;
};

// The whole text at once.
Finding scanText(const char* text, std::size_t size, Limits limits = Limits());
Finding scanText(const char16_t* text, std::size_t size, Limits limits = Limits());

} // namespace xmlscan

#endif

/*
 * Checks an XML text in one forward pass before it is used further, building no tree: tags must
 * nest and match, characters and references must be ones XML allows, and depth, attributes and
 * namespace declarations must stay within the caller's limits. The main loop looks at the markup
 * at the current position and hands over to one step for each kind, which moves the position past
 * what it accepted. The first failure writes its reason and ends the scan. Names on the stack of
 * open elements are views into the scanned text.
 */
#include "PlatformServer/XmlPreScan.h"

#include <cstdint>
#include <vector>

namespace platform_server {

namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Only the bytes that end a name are told apart; which characters may start or form one is not
// checked.
constexpr bool IsNameEnd(char c)
{
    return IsBlank(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'' || c == '&';
}

// Asked only about character references, whose number is decoded first; bytes standing in the text
// itself go through RawChar. So &#9; passes and &#0; does not.
bool AllowedCodePoint(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Bytes of content that need no look of their own: printable ASCII and the bytes of other UTF-8
// characters, but for markup ('<', '&', the quotes) and the lead bytes of the forms RawChar refuses.
struct PlainBytes {
    // Quotes are not plain, so that SkipPlain halts at the one that closes an attribute value. In
    // element text they merely take the slower way through RawChar.
    bool plain[256] = {};
    // Holds every control byte, not just the blanks, so a name halts there and Name can refuse it.
    bool nameStop[256] = {};
    constexpr PlainBytes()
    {
        for (int c = 0; c < 256; ++c) {
            plain[c] = c >= 0x20 && c != '<' && c != '&' && c != '"' && c != '\'' && c != 0xED && c != 0xEF;
            nameStop[c] = c < 0x20 || IsNameEnd(static_cast<char>(c));
        }
    }
};
constexpr PlainBytes kBytes;

class Scanner {
public:
    Scanner(std::string_view xml, const XmlLimits& limits, std::string& why, std::vector<std::string_view>& open)
        : s_(xml), limits_(limits), why_(why), open_(open)
    {
        // The stack comes from the caller and may still hold names of an earlier document whose
        // scan failed; those views may dangle, so they go before anything reads them.
        open_.clear();
    }

    bool Run()
    {
        // A byte order mark is skipped only at the very start; later, outside the root, it fails
        // as text.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        bool rootSeen = false;
        while (pos_ < s_.size()) {
            if (s_[pos_] != '<') {
                if (!Text()) return false;
                continue;
            }
            if (Starts("<?")) {
                if (!SkipPast("?>")) return false;
            } else if (Starts("<!--")) {
                if (!SkipPast("-->")) return false;
            } else if (Starts("<![CDATA[")) {
                if (open_.empty()) return Fail("character data outside the root element");
                // The order of these tests matters: "<!" begins comments and character data too,
                // so it may be tried only after both.
                if (!SkipPast("]]>")) return false;
            } else if (Starts("<!")) {
                return Fail("document type declarations are not accepted");
            } else if (Starts("</")) {
                if (!EndTag()) return false;
            } else {
                // An empty stack alone cannot tell "before the root" from "after it", and a root
                // written <a/> is never pushed, hence the separate flag.
                if (rootSeen && open_.empty()) return Fail("content after the root element");
                rootSeen = true;
                if (!StartTag()) return false;
            }
        }
        if (!rootSeen) return Fail("no element");
        if (!open_.empty()) return Fail("element <" + std::string(open_.back()) + "> is not closed");
        return true;
    }

private:
    // Gives false so that a check can report and return in one statement; callers pass the false
    // straight up, which keeps the first reason.
    bool Fail(std::string why)
    {
        why_ = std::move(why);
        return false;
    }

    // Compared in place: the prefixes are literals, so the comparison is a few loads, not a call of the C library's
    // memcmp for each of the five prefixes tried at every tag.
    bool Starts(std::string_view prefix) const
    {
        return pos_ <= s_.size() && s_.size() - pos_ >= prefix.size() &&
               std::char_traits<char>::compare(s_.data() + pos_, prefix.data(), prefix.size()) == 0;
    }

    // One character of content at pos_ (a byte is enough to tell: the forbidden characters are
    // control bytes, and surrogates and U+FFFE/U+FFFF have fixed UTF-8 forms).
    bool RawChar()
    {
        const auto c = static_cast<unsigned char>(s_[pos_]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return Fail("control character in the document");
        // U+D7FF is ED 9F BF and passes; U+D800, the first surrogate, is ED A0 80 and fails.
        if (c == 0xED && pos_ + 1 < s_.size() && static_cast<unsigned char>(s_[pos_ + 1]) >= 0xA0)
            return Fail("surrogate code point in the document");
        // U+FFFE is EF BF BE and U+FFFF is EF BF BF: masking the lowest bit of the third byte
        // matches both. The compare also holds at the last byte, where it sees an empty piece and
        // differs.
        if (c == 0xEF && s_.compare(pos_ + 1, 1, "\xBF") == 0 && pos_ + 2 < s_.size() &&
            (static_cast<unsigned char>(s_[pos_ + 2]) & 0xFE) == 0xBE)
            return Fail("non-character U+FFFE or U+FFFF in the document");
        ++pos_;
        return true;
    }

    // A character or entity reference at pos_ ('&').
    bool Reference()
    {
        const auto semi = s_.find(';', pos_);
        // Leaves at most 15 characters between '&' and ';'.
        if (semi == std::string_view::npos || semi - pos_ > 16) return Fail("unterminated reference");
        std::string_view ref = s_.substr(pos_ + 1, semi - pos_ - 1);
        pos_ = semi + 1;
        if (ref.empty()) return Fail("empty reference");
        if (ref[0] != '#') {
            for (char c : ref)
                if (IsNameEnd(c) || c == ';') return Fail("malformed entity reference");
            // Whether the entity is a known one is not asked: &foo; passes like &amp;.
            return true;
        }
        const bool hex = ref.size() > 1 && ref[1] == 'x';
        std::string_view digits = ref.substr(hex ? 2 : 1);
        if (digits.empty()) return Fail("malformed character reference");
        std::uint32_t value = 0;
        for (char c : digits) {
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0) return Fail("malformed character reference");
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
            // Checked at each digit, so the value cannot overflow however many digits come: at
            // most 0x10FFFF enters a step, and times 16 plus 15 that is 0x10FFFFF. For &#x41; the
            // steps give 4, then 4 * 16 + 1 = 65.
            if (value > 0x10FFFF) return Fail("character reference beyond U+10FFFF");
        }
        if (!AllowedCodePoint(value)) return Fail("character reference to a character XML does not allow");
        return true;
    }

    // Past the plain bytes at pos_.
    void SkipPlain()
    {
        while (pos_ < s_.size() && kBytes.plain[static_cast<unsigned char>(s_[pos_])]) ++pos_;
    }

    bool Text()
    {
        while (pos_ < s_.size() && s_[pos_] != '<') {
            // Plain bytes are skipped in bulk only inside an element; outside the root each byte
            // has to be seen, as only blanks may stand there.
            if (!open_.empty()) {
                SkipPlain();
                if (pos_ >= s_.size() || s_[pos_] == '<') break;
            }
            if (open_.empty() && !IsBlank(s_[pos_])) return Fail("text outside the root element");
            if (s_[pos_] == '&') {
                if (!Reference()) return false;
            } else if (!RawChar()) {
                return false;
            }
        }
        return true;
    }

    // Comments, processing instructions and character data: only their characters matter.
    bool SkipPast(std::string_view end)
    {
        // Searching from two bytes on keeps the '?' of "<?" from serving as the start of "?>", so
        // "<?>" is unterminated.
        const auto stop = s_.find(end, pos_ + 2);
        if (stop == std::string_view::npos) return Fail("unterminated markup");
        while (pos_ < stop)
            if (!RawChar()) return false;
        pos_ = stop + end.size();
        return true;
    }

    // Empty when no name stands here or when a control byte other than a blank cuts it off;
    // callers treat both as malformed.
    std::string_view Name()
    {
        const auto start = pos_;
        while (pos_ < s_.size() && !kBytes.nameStop[static_cast<unsigned char>(s_[pos_])]) ++pos_;
        if (pos_ < s_.size() && static_cast<unsigned char>(s_[pos_]) < 0x20 && !IsBlank(s_[pos_]))
            return std::string_view();
        return s_.substr(start, pos_ - start);
    }

    void SkipBlanks()
    {
        while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
    }

    bool StartTag()
    {
        ++pos_;
        const std::string_view name = Name();
        if (name.empty()) return Fail("malformed start tag");
        std::size_t attributes = 0;
        for (;;) {
            // Remembered to see whether a blank was skipped: without one, only the tag's end may
            // follow, so a="1"b="2" fails at b.
            const auto before = pos_;
            SkipBlanks();
            if (pos_ >= s_.size()) return Fail("unterminated start tag");
            if (s_[pos_] == '>') {
                ++pos_;
                // Tested before the push, so the stack never holds more than maxDepth names: with
                // a limit of 2, a third open element fails.
                if (open_.size() >= limits_.maxDepth) return Fail("elements nested too deep");
                open_.push_back(name);
                return true;
            }
            if (Starts("/>")) {
                // An element closed in its own tag is not pushed, so it needs no end tag and does
                // not count towards the depth.
                pos_ += 2;
                return true;
            }
            if (pos_ == before) return Fail("malformed start tag");
            const std::string_view attribute = Name();
            if (attribute.empty()) return Fail("malformed attribute");
            if (++attributes > limits_.maxAttributes) return Fail("too many attributes on one element");
            // A declaration counts twice: among this element's attributes, and in a total that
            // runs over the whole document.
            if (attribute == "xmlns" || attribute.substr(0, 6) == "xmlns:") {
                if (++namespaces_ > limits_.maxNamespaceDeclarations) return Fail("too many namespace declarations");
            }
            SkipBlanks();
            if (pos_ >= s_.size() || s_[pos_] != '=') return Fail("attribute without a value");
            ++pos_;
            SkipBlanks();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\''))
                return Fail("attribute value without quotes");
            const char quote = s_[pos_++];
            // Skipping before each test means the body sees only bytes that are not plain. The
            // other kind of quote is one of them and passes through RawChar as content.
            for (SkipPlain(); pos_ < s_.size() && s_[pos_] != quote; SkipPlain()) {
                if (s_[pos_] == '<') return Fail("'<' in an attribute value");
                if (s_[pos_] == '&') {
                    if (!Reference()) return false;
                } else if (!RawChar()) {
                    return false;
                }
            }
            if (pos_ >= s_.size()) return Fail("unterminated attribute value");
            ++pos_;
        }
    }

    bool EndTag()
    {
        pos_ += 2;
        const std::string_view name = Name();
        SkipBlanks();
        if (name.empty() || pos_ >= s_.size() || s_[pos_] != '>') return Fail("malformed end tag");
        ++pos_;
        if (open_.empty()) return Fail("end tag </" + std::string(name) + "> without a start tag");
        // Names are compared byte for byte with their prefix, so </b:x> does not close <a:x> even
        // if both prefixes mean the same namespace.
        if (open_.back() != name)
            return Fail("end tag </" + std::string(name) + "> does not match <" + std::string(open_.back()) + ">");
        open_.pop_back();
        return true;
    }

    std::string_view s_;
    // Held by reference, like the reason and the stack, so a Scanner must not outlive the call
    // that made it.
    const XmlLimits& limits_;
    std::string& why_;
    std::size_t pos_ = 0;
    std::size_t namespaces_ = 0;
    std::vector<std::string_view>& open_;
};

}  // namespace

bool PreScanXml(std::string_view xml, const XmlLimits& limits, std::string& why)
{
    // Leaves the reason empty when the document passes, whatever the caller's string held.
    why.clear();
    // The open elements' names: one stack a thread, kept between calls, so a call allocates none.
    thread_local std::vector<std::string_view> open;
    return Scanner(xml, limits, why, open).Run();
}

}  // namespace platform_server

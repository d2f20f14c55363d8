/*
 * Reads a number format code in steps that callers run in order. SplitSections cuts the code, then
 * Condition and Tokenize each read the raw text of one section. IsDateSection decides from the
 * tokens whether it is a date, and only then should ResolveDateTokens rewrite them, since it turns
 * digit placeholders into plain text. The functions share no state; tokens pass between them by
 * value or in place.
 */
#include "FormatCode.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace sheet::format {
namespace {

// Text that ends before the word does is no match. The casts matter because tolower is undefined
// for negative char values, which UTF-8 bytes can be.
bool StartsWithNoCase(const std::string& s, size_t at, const char* word)
{
    for (size_t i = 0; word[i]; ++i) {
        if (at + i >= s.size() ||
            std::tolower(static_cast<unsigned char>(s[at + i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    }
    return true;
}

// Length in bytes of a character, from its first byte. A stray continuation byte counts as 1, so a
// scan still moves forward on malformed text.
size_t Utf8Length(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Joins neighbouring literals, so "\a\b" makes one token, "ab".
void AddLiteral(std::vector<Token>& tokens, const std::string& text)
{
    if (!tokens.empty() && tokens.back().kind == Kind::Literal) tokens.back().text += text;
    else tokens.push_back({Kind::Literal, text});
}

}  // namespace

// Quotes, brackets and escapes are copied with their marks, because Tokenize has to read them
// again. `0;"a;b"` gives two sections, `0` and `"a;b"`. The result holds at least one section,
// even for an empty code, which IsDateFormat relies on when it takes the front.
std::vector<std::string> SplitSections(const std::string& code)
{
    std::vector<std::string> sections(1);
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const size_t end = code.find('"', i + 1);
            // An unclosed quote runs to the end of the code, as does an unclosed bracket below.
            const size_t stop = end == std::string::npos ? code.size() : end + 1;
            sections.back() += code.substr(i, stop - i);
            // Stops on the last copied character, as the loop's own increment steps past it.
            i = stop - 1;
        } else if (c == '[') {
            const size_t end = code.find(']', i + 1);
            const size_t stop = end == std::string::npos ? code.size() : end + 1;
            sections.back() += code.substr(i, stop - i);
            i = stop - 1;
        } else if ((c == '\\' || c == '_' || c == '*') && i + 1 < code.size()) {
            const size_t n = Utf8Length(static_cast<unsigned char>(code[i + 1]));
            sections.back() += code.substr(i, 1 + n);
            i += n;
        } else if (c == ';') {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

// Every branch moves i forward by at least one byte, so the loop ends on any input. Each "m" run
// comes out as Month here; telling minutes apart needs the neighbouring tokens.
std::vector<Token> Tokenize(const std::string& section)
{
    std::vector<Token> tokens;
    const std::string& s = section;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '"') {
            const size_t end = s.find('"', i + 1);
            const size_t stop = end == std::string::npos ? s.size() : end;
            AddLiteral(tokens, s.substr(i + 1, stop - i - 1));
            i = stop + 1;
        } else if (c == '\\' || c == '_' || c == '*') {
            // A mark at the very end has no character after it, so n is 0.
            const size_t n = i + 1 < s.size() ? Utf8Length(static_cast<unsigned char>(s[i + 1])) : 0;
            if (c == '\\') AddLiteral(tokens, s.substr(i + 1, n));
            if (c == '_') AddLiteral(tokens, " ");  // the width of the next character
            i += 1 + n;                             // '*' fills the cell: nothing to show
        } else if (c == '[') {
            const size_t end = s.find(']', i + 1);
            const size_t stop = end == std::string::npos ? s.size() : end;
            const std::string tag = s.substr(i + 1, stop - i - 1);
            const char first = tag.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(tag[0])));
            // True when the tag is one letter repeated in either case: "[hh]" becomes ElapsedHours
            // with count 2, while "[Red]" fails and is dropped.
            const bool run =
                !tag.empty() && tag.find_first_not_of(std::string(1, first) + static_cast<char>(std::toupper(first))) ==
                                    std::string::npos;
            if (run && first == 'h') tokens.push_back({Kind::ElapsedHours, "", static_cast<int>(tag.size())});
            else if (run && first == 'm') tokens.push_back({Kind::ElapsedMinutes, "", static_cast<int>(tag.size())});
            else if (run && first == 's') tokens.push_back({Kind::ElapsedSeconds, "", static_cast<int>(tag.size())});
            else if (!tag.empty() && tag[0] == '$') {
                // [$¥-804]: a currency text before the locale id; [$-804]: the locale alone.
                const size_t dash = tag.find('-');
                // For "$¥-804" the dash is at byte 3, as "¥" takes two bytes, so the two bytes
                // after "$" are kept. With no dash, everything after "$" is kept.
                AddLiteral(tokens, tag.substr(1, dash == std::string::npos ? std::string::npos : dash - 1));
            }
            // Colours and conditions change nothing in the text.
            i = stop + 1;
        } else if (c == '0' || c == '#' || c == '?') {
            tokens.push_back({c == '0' ? Kind::Zero : c == '#' ? Kind::Hash : Kind::Question});
            ++i;
        } else if (c == '.') {
            tokens.push_back({Kind::Point});
            ++i;
        } else if (c == ',') {
            tokens.push_back({Kind::Comma});
            ++i;
        } else if (c == '%') {
            tokens.push_back({Kind::Percent});
            // An "e" without a sign after it is not an exponent and ends up as a literal.
            ++i;
        } else if (lower == 'e' && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            tokens.push_back({Kind::Exponent, std::string(1, s[i + 1])});
            i += 2;
        } else if (c == '@') {
            tokens.push_back({Kind::At});
            ++i;
        } else if (StartsWithNoCase(s, i, "general")) {
            tokens.push_back({Kind::General});
            i += 7;
        } else if (StartsWithNoCase(s, i, "am/pm")) {
            // Read as a unit, or the "m" inside would become a month. For AmPm the count holds the
            // style, not a length.
            tokens.push_back({Kind::AmPm, "", 0});
            i += 5;
        } else if (StartsWithNoCase(s, i, "a/p")) {
            tokens.push_back({Kind::AmPm, "", 1});
            i += 3;
        } else if (s.compare(i, strlen("上午/下午"), "上午/下午") == 0) {
            tokens.push_back({Kind::AmPm, "", 2});
            i += strlen("上午/下午");
        } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') {
            size_t j = i;
            while (j < s.size() && std::tolower(static_cast<unsigned char>(s[j])) == lower) ++j;
            const Kind kind = lower == 'y'   ? Kind::Year
                              : lower == 'm' ? Kind::Month
                              : lower == 'd' ? Kind::Day
                              : lower == 'h' ? Kind::Hour
                                             : Kind::Second;
            tokens.push_back({kind, "", static_cast<int>(j - i)});
            i = j;
        } else if (c == '/') {
            tokens.push_back({Kind::Slash});
            ++i;
        } else {
            // Takes the whole UTF-8 character, so its bytes are not tested one by one as format
            // marks.
            const size_t n = Utf8Length(static_cast<unsigned char>(c));
            AddLiteral(tokens, s.substr(i, n));
            i += n;
        }
    }
    return tokens;
}

// SubSecond is left out: ResolveDateTokens makes it only after this test has been used. Slash is
// left out too, so a fraction such as "# ?/?" stays a number.
bool IsDatePart(Kind k)
{
    switch (k) {
    case Kind::Year:
    case Kind::Month:
    case Kind::Minute:
    case Kind::Day:
    case Kind::Hour:
    case Kind::Second:
    case Kind::AmPm:
    case Kind::ElapsedHours:
    case Kind::ElapsedMinutes:
    case Kind::ElapsedSeconds: return true;
    default: return false;
    }
}

// One date token is enough to make the whole section a date.
bool IsDateSection(const std::vector<Token>& tokens)
{
    for (const auto& t : tokens)
        if (IsDatePart(t.kind)) return true;
    return false;
}

// The first pass settles months against minutes, the second rebuilds the list, as it may shrink.
// In "yyyy/m/d h:mm" the first "m" stands between Year and Day and stays a month; the second
// follows Hour and becomes minutes. In "mm:ss" the Second after it decides.
void ResolveDateTokens(std::vector<Token>& tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        // Runs of three or more letters ask for a month name, so they are never minutes.
        if (tokens[i].kind != Kind::Month || tokens[i].count > 2) continue;
        bool minute = false;
        // Only the nearest date part counts; literals such as ":" are skipped. Testing before the
        // decrement keeps the unsigned index from wrapping at 0.
        for (size_t j = i; j-- > 0;) {
            if (!IsDatePart(tokens[j].kind)) continue;
            minute = tokens[j].kind == Kind::Hour || tokens[j].kind == Kind::ElapsedHours;
            break;
        }
        for (size_t j = i + 1; !minute && j < tokens.size(); ++j) {
            if (!IsDatePart(tokens[j].kind)) continue;
            minute = tokens[j].kind == Kind::Second || tokens[j].kind == Kind::ElapsedSeconds;
            break;
        }
        if (minute) tokens[i].kind = Kind::Minute;
    }
    std::vector<Token> out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        // Uses up the whole run of zeros but caps the count at 3, the milliseconds FormatDate can
        // show: "ss.0000" gives 3.
        if (tokens[i].kind == Kind::Point && i + 1 < tokens.size() && tokens[i + 1].kind == Kind::Zero) {
            int digits = 0;
            while (i + 1 < tokens.size() && tokens[i + 1].kind == Kind::Zero) {
                ++digits;
                ++i;
            }
            out.push_back({Kind::SubSecond, "", std::min(digits, 3)});
            continue;
        }
        Token t = tokens[i];
        // Number marks mean nothing in a date, so they return to the text they were read from and
        // join a literal before them.
        if (t.kind == Kind::Slash || t.kind == Kind::Point || t.kind == Kind::Comma || t.kind == Kind::Zero ||
            t.kind == Kind::Hash || t.kind == Kind::Question || t.kind == Kind::Percent) {
            const char* text = t.kind == Kind::Slash      ? "/"
                               : t.kind == Kind::Point    ? "."
                               : t.kind == Kind::Comma    ? ","
                               : t.kind == Kind::Zero     ? "0"
                               : t.kind == Kind::Hash     ? "#"
                               : t.kind == Kind::Question ? "?"
                                                          : "%";
            if (!out.empty() && out.back().kind == Kind::Literal) out.back().text += text;
            else out.push_back({Kind::Literal, text});
            continue;
        }
        out.push_back(t);
    }
    tokens.swap(out);
}

bool Condition(const std::string& section, std::pair<std::string, double>& condition)
{
    // Cleared first, so a section without a condition leaves an empty operator, which FormatNumber
    // takes as one that always applies.
    condition = {};
    for (size_t at = section.find('['); at != std::string::npos; at = section.find('[', at + 1)) {
        const size_t end = section.find(']', at);
        if (end == std::string::npos) return false;
        const std::string tag = section.substr(at + 1, end - at - 1);
        // The operator ends where the first other character starts. "[Red]" gives 0 and is passed
        // over; "[>=100]" gives 2, so the operator is ">=" and the limit 100.
        const size_t digits = tag.find_first_not_of("<>=!");
        if (digits == 0 || digits == std::string::npos) continue;
        char* stop = nullptr;
        const double limit = std::strtod(tag.c_str() + digits, &stop);
        // strtod read no number after the operator, so the search goes on to the next bracket.
        if (stop == tag.c_str() + digits) continue;
        condition = {tag.substr(0, digits), limit};
        return true;
    }
    return false;
}

}  // namespace sheet::format

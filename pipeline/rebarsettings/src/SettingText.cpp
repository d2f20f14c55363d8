/*
 * Reads and rewrites texts held in flat tables, where a name stands at every even position and its
 * value right behind it. FindSettingIndex serves the pair functions with step 2 and the tokens of
 * a composite value with step 1. Such a value is cut twice by SplitText, first by kPiece into
 * tokens, then the picture data by kPicSeparator into a pair list of the same flat form. No state
 * is kept between calls; MarkSettingRemoved, ReplaceAllText and SetGSPCSetting change their
 * argument in place, the others return new values.
 */
#include "SettingText.h"

#include <cwctype>

namespace PLATFORM_SWITCH {

const wchar_t kPiece[] = L"▲";
const wchar_t kPicSeparator[] = L"\\t";
const wchar_t kRemovedPrefix[] = L"ThisValueRemovedByCompatible_";

namespace {

// A whole number from the start: blanks, a sign, digits; none when no digit follows.
std::optional<int> ReadWhole(const CString& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    long long n = 0;
    std::size_t digits = 0;
    // Capping n at each digit keeps it from overflowing however long the text is. The cap lies one
    // above the largest int so that -2147483648 still reads exactly; 99999999999 ends as
    // 2147483647.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, ++digits)
        n = std::min(n * 10 + (text[i] - L'0'), 2147483648LL);
    if (!digits) return std::nullopt;
    if (negative) n = -n;
    return static_cast<int>(std::max(std::min(n, 2147483647LL), -2147483648LL));
}

CString Trimmed(CString text)
{
    const wchar_t* blanks = L" \t\n\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == CString::npos) return CString();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// From `start` up to `end`; an end before the start runs to the end of the text.
CString Piece(const CString& text, std::size_t start, std::size_t end)
{
    if (start > text.size()) return CString();
    if (end == CString::npos || end < start) return text.substr(start);
    return text.substr(start, end - start);
}

}  // namespace

bool IsBeamKind(const CString& beamKind)
{
    // Compared whole and untrimmed, so a trailing blank already makes it another kind.
    return beamKind == L"楼层框架梁" || beamKind == L"屋面框架梁" || beamKind == L"次梁";
}

std::vector<CString> SplitText(const CString& text, const CString& separator)
{
    std::vector<CString> pieces;
    std::size_t start = 0;
    for (;;) {
        // An empty separator counts as not found and gives the whole text as one piece; a search
        // for it would match at once without moving start on.
        const std::size_t at = separator.empty() ? CString::npos : text.find(separator, start);
        CString piece = text.substr(start, at == CString::npos ? CString::npos : at - start);
        if (!piece.empty()) pieces.push_back(std::move(piece));
        if (at == CString::npos) break;
        start = at + separator.size();
    }
    return pieces;
}

int FindSettingIndex(const std::vector<CString>& list, const CString& name, int step)
{
    // The step keeps a value that equals the name from being taken for it. It must be positive, or
    // the loop would not advance.
    for (std::size_t i = 0; i < list.size(); i += static_cast<std::size_t>(step))
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

CString GetSettingValue(const std::vector<CString>& pairs, const CString& name)
{
    const int i = FindSettingIndex(pairs, name, 2);
    if (i < 0 || static_cast<std::size_t>(i) + 1 >= pairs.size()) return CString();
    return pairs[static_cast<std::size_t>(i) + 1];
}

void MarkSettingRemoved(CStringArray& table, const CString& name)
{
    const int i = FindSettingIndex(table, name, 2);
    if (i < 0) return;
    // With the name prefixed as well, later lookups pass over the pair, and a new pair of the same
    // name can stand beside it. Only the first pair of the name is marked.
    table[i] = kRemovedPrefix + table[i];
    if (i + 1 < table.GetSize()) table[i + 1] = kRemovedPrefix + table[i + 1];
}

int ReplaceAllText(CString& text, const CString& from, const CString& to)
{
    if (from.empty()) return 0;
    int count = 0;
    // Going on behind the inserted text matters when it contains the searched one: LN to LNI would
    // otherwise match its own result for ever.
    for (std::size_t at = text.find(from); at != CString::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

CString ToUpperText(const CString& text)
{
    CString out = text;
    for (auto& c : out)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return out;
}

CompositeValue ParseCompositeValue(const CString& value)
{
    CompositeValue parsed;
    const std::vector<CString> tokens = SplitText(value, kPiece);
    // Sel▲0▲Pic_Data▲A\\tB\\t▲ gives selection 0 and the pairs A, B. A missing or unreadable
    // number leaves the selection at -1.
    int i = FindSettingIndex(tokens, L"Sel", 1);
    if (i >= 0 && static_cast<std::size_t>(i) + 1 < tokens.size())
        if (auto n = ReadWhole(tokens[static_cast<std::size_t>(i) + 1])) parsed.selection = *n;
    i = FindSettingIndex(tokens, L"Pic_Data", 1);
    if (i >= 0 && static_cast<std::size_t>(i) + 1 < tokens.size())
        parsed.pairs = SplitText(tokens[static_cast<std::size_t>(i) + 1], kPicSeparator);
    return parsed;
}

std::optional<std::pair<CString, CString>> ParseMaxExpression(const CString& value)
{
    CString lower = value;
    for (auto& c : lower)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    const std::size_t open = lower.find(L'('), close = lower.find(L')'), comma = lower.find(L',');
    if (lower.find(L"max") == CString::npos || open == CString::npos || close == CString::npos ||
        comma == CString::npos)
        return std::nullopt;
    // For "max( 1.2*lae , 300 )" the brackets are at 3 and 19 and the comma at 13, which gives
    // "1.2*lae" and "300".
    return std::make_pair(Trimmed(Piece(lower, open + 1, comma)), Trimmed(Piece(lower, comma + 1, close)));
}

CString MapSGIndexToYS(const CString& text)
{
    if (text == L"0" || text == L"1" || text == L"2" || text == L"-1") return text;
    if (text == L"9") return L"3";
    if (text == L"10") return L"4";
    if (text == L"11") return L"5";
    // An index without a counterpart, such as 7, falls back to 2; MapYSIndexToSG falls back to 0
    // instead.
    return L"2";
}

CString MapYSIndexToSG(const CString& text)
{
    if (text == L"0" || text == L"1" || text == L"2" || text == L"-1") return text;
    if (text == L"3") return L"9";
    if (text == L"4") return L"10";
    if (text == L"5") return L"11";
    return L"0";
}

int ReadLeadingNumber(const CString& text)
{
    CString t = ToUpperText(text);
    const std::size_t cut = t.find_first_of(L"ABCDLN");
    if (cut != CString::npos) t.erase(cut);
    // A text without a number and a written 0 both come back as 0.
    return ReadWhole(t).value_or(0);
}

std::pair<CString, CString> GetGSPCSetting(const CString& text)
{
    // Name and value are chosen independently: 0 gives GSPC1 with 200, 1 gives GSPC_1 with 10*D, 4
    // gives GSPC1 with 10*D.
    return {text == L"1" || text == L"17" ? L"GSPC_1" : L"GSPC1", text == L"0" || text == L"3" ? L"200" : L"10*D"};
}

void SetGSPCSetting(const CString& text, CStringArray& table)
{
    const auto setting = GetGSPCSetting(text);
    const int i = FindSettingIndex(table, setting.first, 2);
    // Overwrites an existing value only; a table without the name stays as it is.
    if (i >= 0 && i + 1 < table.GetSize()) table[i + 1] = setting.second;
}

CString BuildGSPCPicData(const CString& text)
{
    const auto setting = GetGSPCSetting(text);
    return CString(L"GSPC2\\t20*D\\tGBHC\\t25\\tGWZC\\t12*D") + L"\\t" + setting.first + L"\\t" + setting.second;
}

}  // namespace PLATFORM_SWITCH

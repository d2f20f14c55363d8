/*
 * Searches, counts and replaces names in formula texts and judges the characters around an
 * operator. The counting, replacing and substituting functions rest on one whole-word search that
 * ignores case and reports -1 when nothing is found. Substitution also uses the neighbour and
 * bracket checks, so that a sum put beside a multiplication or division keeps its meaning in the
 * display text. No state is kept between calls: each works on the texts passed to it.
 */
#include "formula/FormulaText.h"

#include <cmath>

#include "formula/WStrHelpers.h"

namespace {

// Expects an upper-cased character. An underscore or a Chinese character is no word character, so
// the name KL is found in "KL_1" but not in "KL1".
bool IsWordChar(wchar_t upper) { return (upper >= L'A' && upper <= L'Z') || (upper >= L'0' && upper <= L'9'); }

}  // namespace

int FindWholeWordFrom(const CString& text, const CString& name, std::size_t from)
{
    if (text.empty() || name.empty()) return -1;
    // Upper-casing goes character by character and keeps the length, so an index found in the copy
    // also holds in the caller's text.
    CString t = text, n = name;
    WStrToUpper(t);
    WStrToUpper(n);
    // A rejected hit moves the search on by one character only. For B in "AB+B" the hit at 1 fails
    // because A stands before it, and 3 is returned.
    for (std::size_t at = t.find(n, from); at != CString::npos; at = t.find(n, at + 1)) {
        const std::size_t end = at + n.size();
        if (at > 0 && IsWordChar(t[at - 1])) continue;
        if (end < t.size() && IsWordChar(t[end])) continue;
        return static_cast<int>(at);
    }
    return -1;
}

int FindWholeWord(const CString& text, const CString& name) { return FindWholeWordFrom(text, name, 0); }

int CountWholeWord(CString text, const CString& name)
{
    int count = 0;
    for (int at = FindWholeWord(text, name); at >= 0; at = FindWholeWord(text, name)) {
        text.erase(static_cast<std::size_t>(at), name.size());
        ++count;
    }
    return count;
}

void ReplaceWholeWord(CString& text, const CString& name, const CString& replacement)
{
    // Each search starts again at 0 and ignores case, so replacing h with H also counts as a
    // replacement holding the name and would never end.
    for (int at = FindWholeWord(text, name); at >= 0; at = FindWholeWord(text, name))
        text.replace(static_cast<std::size_t>(at), name.size(), replacement);
}

void EncodeBraces(CString& text)
{
    WStrReplaceAll(text, L"{", L"大括号左");
    WStrReplaceAll(text, L"}", L"大括号右");
}

void DecodeBraces(CString& text)
{
    WStrReplaceAll(text, L"大括号左", L"{");
    WStrReplaceAll(text, L"大括号右", L"}");
}

CString CharToWStr(wchar_t c) { return c ? CString(1, c) : CString(); }

wchar_t PrevNonBlankChar(long long index, const CString& text)
{
    for (long long i = std::min<long long>(index, static_cast<long long>(text.size())) - 1; i >= 0; --i)
        if (text[static_cast<std::size_t>(i)] != L' ') return text[static_cast<std::size_t>(i)];
    return 0;
}

wchar_t NextNonBlankChar(long long index, const CString& text)
{
    for (long long i = std::max<long long>(index + 1, 0); i < static_cast<long long>(text.size()); ++i)
        if (text[static_cast<std::size_t>(i)] != L' ') return text[static_cast<std::size_t>(i)];
    return 0;
}

bool IsOperatorContextValid(long long index, const CString& text)
{
    // A missing left neighbour is accepted, as are '(' and '^', so the sign in "-3", "(-3" and
    // "2^-3" passes. Something must follow in every case.
    const wchar_t prev = PrevNonBlankChar(index, text), next = NextNonBlankChar(index, text);
    if (prev && CString(L"+*/-").find(prev) != CString::npos) return false;
    return next && CString(L")+*/-").find(next) == CString::npos;
}

bool IsOperatorContextValid2(long long index, const CString& text)
{
    const wchar_t prev = PrevNonBlankChar(index, text), next = NextNonBlankChar(index, text);
    // Unlike the check for '-', this one demands a left operand: "+3" and "(+3" both fail.
    if (!prev || CString(L"(+*/-^").find(prev) != CString::npos) return false;
    return next && CString(L")+*/-^").find(next) == CString::npos;
}

// The sign is kept: 2.75 gives 0.75 and -2.75 gives -0.75.
double FractionalPart(double x) { return x >= 0 ? x - std::floor(x) : x - std::ceil(x); }

bool IsFormulaDelimiter(wchar_t c) { return c && CString(L"()*+,-/:[]^").find(c) != CString::npos; }

int CountChar(const CString& text, wchar_t c)
{
    int n = 0;
    for (wchar_t x : text) n += x == c;
    return n;
}

bool IsNumberText(const CString& text)
{
    for (wchar_t c : text)
        if (!(c == L'.' || (c >= L'0' && c <= L'9'))) return false;
    return true;
}

int FirstDigitIndex(const CString& text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] >= L'0' && text[i] <= L'9') return static_cast<int>(i);
    return -1;
}

bool NeedsParentheses(const CString& text)
{
    // A leading sign counts too, so "-3" asks for brackets.
    return CountChar(text, L'(') == CountChar(text, L')') && text.find_first_of(L"+-") != CString::npos;
}

bool SubstituteVariables(CString& display, CString& evaluated, const std::vector<CString>& variables)
{
    if (variables.size() % 3 != 0) return false;
    for (std::size_t k = 0; k < variables.size(); k += 3) {
        const CString& name = variables[k];
        const CString& shown = variables[k + 1];
        const CString& value = variables[k + 2];
        const bool compound = NeedsParentheses(shown);
        // Both positions start at 0 for each triple, so a later name is also replaced inside texts
        // that earlier triples put in. The order of the list therefore matters.
        std::size_t displayFrom = 0, evaluatedFrom = 0;
        for (;;) {
            const int d = FindWholeWordFrom(display, name, displayFrom);
            if (d >= 0) {
                // The index passed is that of the name's last character, so the search begins
                // right behind the name. The character before it is looked at only if no '*' or
                // '/' follows. With A shown as "2+3", "A*B" becomes "(2+3)*B".
                wchar_t beside = NextNonBlankChar(d + static_cast<long long>(name.size()) - 1, display);
                if (beside != L'*' && beside != L'/') beside = PrevNonBlankChar(d, display);
                const CString r = compound && (beside == L'*' || beside == L'/') ? L"(" + shown + L")" : shown;
                display.replace(static_cast<std::size_t>(d), name.size(), r);
                displayFrom = static_cast<std::size_t>(d) + r.size();
            }
            const int e = FindWholeWordFrom(evaluated, name, evaluatedFrom);
            // Only the evaluated text ends the loop, after the display text has had its turn in
            // that round. An empty name is never found and ends here at once.
            if (e < 0) break;
            evaluated.replace(static_cast<std::size_t>(e), name.size(), value);
            evaluatedFrom = static_cast<std::size_t>(e) + value.size();
        }
    }
    return true;
}

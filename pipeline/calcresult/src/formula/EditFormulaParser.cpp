/*
 * Checks, expands and evaluates formulas that a user edits, with variables such as A1, functions
 * and annotations in square brackets. Calculate is the full path: it expands the formula twice,
 * once with annotations for display and once without for evaluation, substitutes the variables in
 * both texts and evaluates the second. GetVariables and GetErrorPosition scan the raw formula on
 * their own and need no earlier call. Expansion and variable listing share the helpers for
 * argument lists and ranges, so both read SUM, AVERAGE and POW alike.
 */
#include "formula/EditFormulaParser.h"

#include <algorithm>
#include <cmath>

#include "formula/FormulaText.h"
#include "formula/WStrHelpers.h"

namespace {

// These functions take a list of arguments. They are rewritten with plain operators before
// evaluation, so ApplyFunction has no branch for them.
const CString kShorthands[] = {L"AVERAGE", L"SUM", L"POW"};

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The name stands at index i, upper-cased, and a separator follows it.
bool NameAt(const CString& text, std::size_t i, const CString& name)
{
    // At least one character must follow the name, so "SUM" at the very end of a text is no match.
    // This also keeps the index in the return line inside the text.
    if (i + name.size() >= text.size()) return false;
    CString piece = text.substr(i, name.size());
    WStrToUpper(piece);
    return piece == name && IsFormulaDelimiter(text[i + name.size()]);
}

// The argument list behind a shorthand name: between the last '(' before the first ')' and that
// ')'. The '(' and ')' met count into the caller's parenthesis depth.
struct ArgumentList {
    bool opened = false;
    bool closed = false;
    std::size_t start = 0;
    std::size_t end = 0;
};

// In "SUM(A1:A3)" with from at 3, start becomes 4 and end 9, which cuts out "A1:A3". The caller's
// depth goes up and comes back down, because the caller jumps behind the ')' and would not count
// the pair itself.
ArgumentList LocateArguments(const CString& text, std::size_t from, int& parenDepth)
{
    ArgumentList list;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == L'(') {
            ++parenDepth;
            list.opened = true;
            list.start = i + 1;
        } else if (text[i] == L')') {
            if (parenDepth > 0) --parenDepth;
            list.closed = true;
            list.end = i;
            break;
        }
    }
    return list;
}

// The items of a found, non-empty list, ranges written out; false when a range is faulty (inside
// POW every range is).
bool ReadItems(const CString& arguments, bool isPow, std::vector<CString>& items)
{
    bool ok = true;
    std::vector<CString> pieces;
    SplitWStr(arguments, pieces, L",");
    for (const auto& item : pieces) {
        // An item without a colon is passed on as it is, number or name; the callers sort that
        // out.
        if (item.find(L':') == CString::npos) {
            items.push_back(item);
            continue;
        }
        std::vector<CString> ends;
        SplitWStr(item, ends, L":");
        // A faulty range adds no names but does not stop the loop, so the items around it are
        // still collected.
        if (isPow || ends.size() != 2 || !ExpandRange(ends[0], ends[1], items)) ok = false;
    }
    return ok;
}

// Puts the plus only between items: A1, A2 and A3 become "A1+A2+A3", and an empty list gives an
// empty text.
CString JoinPlus(const std::vector<CString>& items)
{
    CString out;
    for (const auto& item : items) out += (out.empty() ? L"" : L"+") + item;
    return out;
}

// Brackets and parentheses as both walks count them; false when the character is none of them.
bool CountBracket(wchar_t c, int& paren, int& bracket, bool& fault)
{
    switch (c) {
    case L'(': ++paren; return true;
    // A closing sign without an open partner sets the fault and leaves the count at 0. Otherwise a
    // later opening sign could make the total come out even.
    case L')': paren < 1 ? fault = true : --paren; return true;
    case L'[': ++bracket; return true;
    case L']': bracket < 1 ? fault = true : --bracket; return true;
    default: return false;
    }
}

}  // namespace

// A new function needs its name here, a branch in ApplyFunction and an entry in the list of
// GetVariables, which would otherwise report it as a variable.
EditFormulaEvaluator::EditFormulaEvaluator()
    : FormulaEvaluator(
          {L"",       L"ABS",    L"SQRT", L"SQR", L"LN",  L"LOG", L"EXP",     L"SIN", L"COS",   L"TAN", L"ARCSIN",
           L"ARCCOS", L"ARCTAN", L"INT",  L"RAD", L"DEG", L"SUM", L"AVERAGE", L"POW", L"ROUND", L"FRAC"},
          true, true)
{}

// Replaces x with the function's result and returns false when x is outside the accepted range.
// The trigonometric functions take degrees, while the arc functions return radians, which DEG
// converts.
bool EditFormulaEvaluator::ApplyFunction(const CString& name, double& x)
{
    if (name == L"ABS") x = std::fabs(x);
    else if (name == L"SQRT") x = std::sqrt(x);
    else if (name == L"SQR") x = x * x;
    else if (name == L"LN") {
        // Written as a negated comparison so that NaN is refused as well, since every comparison
        // with NaN is false. The tests below use the same form.
        if (!(x >= 0)) return false;
        x = std::log(x);
    } else if (name == L"LOG") {
        if (!(x >= 0)) return false;
        x = std::log10(x);
    } else if (name == L"EXP") {
        if (!(x <= 41)) return false;
        x = std::exp(x);
    } else if (name == L"SIN") x = std::sin(x * kAnglePi / 180);
    else if (name == L"COS") x = std::cos(x * kAnglePi / 180);
    else if (name == L"TAN") {
        const int whole = TruncateToInt32(x);
        // Takes whole turns off but keeps the fraction and the sign, so the poles can be compared
        // exactly: 450 becomes 90 and -450 becomes -90, and both are refused.
        const double r = x - whole + whole % 360;
        if (r == 90 || r == 270 || r == -90 || r == -270) return false;
        x = std::tan(r * kAnglePi / 180);
    } else if (name == L"ARCSIN") {
        if (!(std::fabs(x) < 1)) return false;
        x = std::asin(x);
    } else if (name == L"ARCCOS") {
        if (!(std::fabs(x) <= 1)) return false;
        x = std::acos(x);
    } else if (name == L"ARCTAN") x = std::atan(x);
    else if (name == L"INT") x = TruncateToInt32(x);
    else if (name == L"RAD") x = x * kFullPi / 180;
    else if (name == L"DEG") x = x * 180 / kFullPi;
    else if (name == L"ROUND") x = TruncateToInt32(x + 0.5);
    else if (name == L"FRAC") x = FractionalPart(x);
    // A name without a branch, such as the empty one in the constructor's list, leaves x unchanged
    // and counts as success.
    return true;
}

// Writes out a range of names that share the text before their first digit, the lower number
// first: A3 and A1 give A1, A2, A3. Names without such a prefix, different prefixes and ranges of
// more than kMaxRangeNames names are refused before anything is added to names.
bool ExpandRange(const CString& first, const CString& last, std::vector<CString>& names)
{
    const int p = FirstDigitIndex(first);
    if (p <= 0 || FirstDigitIndex(last) != p || first.compare(0, p, last, 0, p) != 0) return false;
    auto number = [p](const CString& name) {
        long long n = 0;
        // The upper limit on n keeps a long run of digits from overflowing the 64-bit number.
        for (std::size_t i = static_cast<std::size_t>(p); i < name.size() && name[i] >= L'0' && name[i] <= L'9'; ++i)
            n = std::min(n * 10 + (name[i] - L'0'), kMaxRangeNames * 1000000LL);
        return n;
    };
    const long long a = number(first), b = number(last);
    const long long low = std::min(a, b), high = std::max(a, b);
    if (high - low + 1 > kMaxRangeNames) return false;
    CString name;
    for (long long k = low; k <= high; ++k) {
        FormatWStr(name, L"%s%lld", first.substr(0, p).c_str(), k);
        names.push_back(name);
    }
    return true;
}

// Appends to output, so the caller passes an empty text. AVERAGE(A1:A3) becomes (A1+A2+A3)/3 and
// POW(A1,2) becomes (A1^2). A fault does not end the scan; the rest is still written and only the
// return value tells of it.
bool CQVDMEditQTXMFormulaParser::ExpandFormula(const CString& formula, CString& output, bool keepAnnotations)
{
    int paren = 0, bracket = 0;
    bool fault = false;
    for (std::size_t i = 0; i < formula.size();) {
        const wchar_t c = formula[i];
        // Text inside square brackets is annotation: nothing in it is counted or expanded. Without
        // keepAnnotations "A1[width]*2" turns into "A1*2".
        if (bracket >= 1 && c != L'[' && c != L']') {
            if (keepAnnotations) output += c;
            ++i;
            continue;
        }
        if (CountBracket(c, paren, bracket, fault)) {
            if (keepAnnotations || c == L'(' || c == L')') output += c;
            ++i;
            continue;
        }
        if (IsAsciiLetter(c)) {
            const CString* name = nullptr;
            for (const auto& s : kShorthands)
                if (NameAt(formula, i, s)) name = &s;
            if (name) {
                const ArgumentList args = LocateArguments(formula, i + name->size(), paren);
                if (args.opened && args.closed && args.start < args.end) {
                    std::vector<CString> items;
                    if (!ReadItems(formula.substr(args.start, args.end - args.start), *name == L"POW", items))
                        fault = true;
                    CString replacement;
                    if (*name == L"POW") {
                        // The outer parentheses keep the power or sum together when operators
                        // stand next to it in the formula.
                        if (items.size() == 2) replacement = L"(" + items[0] + L"^" + items[1] + L")";
                    } else if (!items.empty()) {
                        replacement = L"(" + JoinPlus(items) + L")";
                        if (*name == L"AVERAGE") replacement += L"/" + std::to_wstring(items.size());
                    }
                    if (replacement.empty()) fault = true;
                    output += replacement;
                    // Continues behind the closing parenthesis, whose pair LocateArguments has
                    // already counted.
                    i = args.end + 1;
                    continue;
                }
            }
        }
        output += c;
        ++i;
    }
    return paren == 0 && bracket == 0 && !fault;
}

// Lists names in order of appearance, repeats included: "SUM(A1:A3)+B2*A1" gives A1, A2, A3, B2,
// A1. When the result is false, names still holds what was found.
bool CQVDMEditQTXMFormulaParser::GetVariables(const CString& formula, std::vector<CString>& names)
{
    static const std::vector<CString> functions = {L"ABS", L"SQRT", L"SQR",     L"LN",     L"LOG",    L"EXP", L"SIN",
                                                   L"COS", L"TAN",  L"ARCSIN",  L"ARCCOS", L"ARCTAN", L"INT", L"RAD",
                                                   L"DEG", L"SUM",  L"AVERAGE", L"POW",    L"ROUND",  L"FRAC"};
    names.clear();
    int paren = 0, bracket = 0;
    bool fault = false;
    for (std::size_t i = 0; i < formula.size();) {
        const wchar_t c = formula[i];
        if (bracket >= 1 && c != L'[' && c != L']') {
            ++i;
            continue;
        }
        if (CountBracket(c, paren, bracket, fault) || !IsAsciiLetter(c)) {
            ++i;
            continue;
        }
        CString two = formula.substr(i, 2);
        WStrToUpper(two);
        // PI counts as the constant only when it stands alone between separators; otherwise the
        // letters belong to a longer name.
        if (two == L"PI" && (i == 0 || IsFormulaDelimiter(formula[i - 1])) &&
            (i + 2 >= formula.size() || IsFormulaDelimiter(formula[i + 2]))) {
            i += 2;
            continue;
        }
        bool matched = false;
        for (const auto& f : functions) {
            if (!NameAt(formula, i, f)) continue;
            if (f != L"SUM" && f != L"AVERAGE" && f != L"POW") {
                // Only the name is skipped for an ordinary function, and the main loop then finds
                // the variables among its arguments.
                i += f.size();
                matched = true;
                break;
            }
            // The depth is counted on a copy and taken over only when a list really opens, so a
            // rejected match leaves the count as it was.
            int depth = paren;
            const ArgumentList args = LocateArguments(formula, i + f.size(), depth);
            if (!args.opened) continue;
            paren = depth;
            if (args.closed && args.start < args.end) {
                std::vector<CString> items;
                if (!ReadItems(formula.substr(args.start, args.end - args.start), f == L"POW", items)) fault = true;
                for (const auto& item : items)
                    if (!IsNumberText(item)) names.push_back(item);
            }
            // An unclosed list ends the scan; the open parenthesis left in paren then makes the
            // result false.
            i = args.closed ? args.end + 1 : formula.size();
            matched = true;
            break;
        }
        if (matched) continue;
        std::size_t end = i;
        while (end < formula.size() && !IsFormulaDelimiter(formula[end])) ++end;
        // A variable name reaches to the next separator. The loop relies on letters not being
        // separators, or i would not move on.
        names.push_back(formula.substr(i, end - i));
        i = end;
    }
    return paren == 0 && bracket == 0 && !fault;
}

// Returns the zero-based index of the first faulty character, or -1 when none is found or the
// formula is empty.
int CQVDMEditQTXMFormulaParser::GetErrorPosition(const CString& formula)
{
    if (formula.empty()) return -1;
    int depth = 0;
    for (std::size_t i = 0; i < formula.size(); ++i) {
        const long long at = static_cast<long long>(i);
        const wchar_t prev = PrevNonBlankChar(at, formula), next = NextNonBlankChar(at, formula);
        bool faulty = false;
        switch (formula[i]) {
        case L'-': faulty = !IsOperatorContextValid(at, formula); break;
        case L'+':
        case L'*':
        case L'/': faulty = !IsOperatorContextValid2(at, formula); break;
        case L'(': ++depth; break;
        case L')':
            faulty = prev == 0 || prev == L'(' || prev == L'^' || next == L'(';
            if (!faulty) --depth;
            break;
        case L'^': faulty = prev == 0; break;
        default: break;
        }
        if (faulty) return static_cast<int>(i);
    }
    // Unequal parentheses have no single place, so the last character is reported: "(A1" gives 2.
    return depth != 0 ? static_cast<int>(formula.size()) - 1 : -1;
}

// When substitution fails, displayText and value keep their old contents. After it succeeds
// displayText is set even if the evaluation then fails, so the result decides whether value
// counts.
bool CQVDMEditQTXMFormulaParser::Calculate(const CString& formula, const std::vector<CString>* variables,
                                           CString& displayText, double& value)
{
    static const std::vector<CString> none;
    CString display, evaluated;
    ExpandFormula(formula, display, true);
    ExpandFormula(formula, evaluated, false);
    // Both texts go through one call so that they receive the same values; a null variable list is
    // treated as an empty one.
    if (!SubstituteVariables(display, evaluated, variables ? *variables : none)) return false;
    displayText = display;
    std::uint16_t position = 1;  // stays non-zero when the evaluation caught an exception
    CString error;
    value = m_evaluator.Evaluate(evaluated, 0, position, error);
    return position == 0;
}

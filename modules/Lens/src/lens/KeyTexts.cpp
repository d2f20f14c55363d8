/*
 * Builds the key and caption texts of selected entries, reads keys back into records, and compares
 * codes by the numbers in them. Each builder of a key has a parser next to it, and both rely on
 * the same join sign and the same order of parts. A parser checks the number of parts before it
 * writes, so a key it refuses leaves the record unchanged.
 */
#include "KeyTexts.h"

#include <cwchar>
#include <cwctype>

#include "CommonKit/SoapText.h"
#include "CommonKit/StringUtils.h"

namespace lens {

namespace {

// A text that contains this sign itself is split there too and does not come back as it went in.
constexpr const wchar_t* kJoin = L"&";

std::vector<CString> Split(const CString& key)
{
    std::vector<CString> parts;
    TKVX_TOOLBOX::SplitCString(key, kJoin, parts);
    return parts;
}

// A space counts as a number position, so CompareDigitAware weighs it as 0 against digits in the
// same place.
bool IsDigitOrSpace(wchar_t c) { return (c >= L'0' && c <= L'9') || c == L' '; }

// The run of digits from i (a space gives an empty run), read as _wtoi reads it.
int DigitRun(const CString& text, size_t i)
{
    size_t end = i;
    while (end < text.size() && text[end] >= L'0' && text[end] <= L'9') ++end;
    return end == i ? 0 : TKVX_TOOLBOX::LeadingInt(text.substr(i, end - i));
}

}  // namespace

CString GradeName(int grade)
{
    static const std::pair<int, const wchar_t*> kNames[] = {
        {1, L"一级钢"},        {2, L"二级钢"},        {3, L"三级钢"},        {4, L"四级钢"},
        {5, L"五级钢"},        {6, L"冷轧带肋"},      {7, L"冷轧扭"},        {11, L"冷拔一级钢"},
        {12, L"冷拔二级钢"},   {13, L"冷拔三级钢"},   {14, L"冷拔四级钢"},   {15, L"冷拔五级钢"},
        {21, L"冷拉一级钢"},   {22, L"冷拉二级钢"},   {23, L"冷拉三级钢"},   {24, L"冷拉四级钢"},
        {25, L"冷拉五级钢"},   {31, L"预应力一级钢"}, {32, L"预应力二级钢"}, {33, L"预应力三级钢"},
        {34, L"预应力四级钢"}, {35, L"预应力五级钢"},
    };
    for (const auto& [code, name] : kNames)
        if (code == grade) return name;
    // Codes in the gaps of the table, such as 8 or 16, end here.
    return CString();
}

CString GradeDiameterText(const XKBSpecItem& item)
{
    // %g drops trailing zeros: grade 3 with diameter 12 gives "3-12", with 6.5 "3-6.5".
    return CString::Formatted(L"%d-%g", item.grade, static_cast<double>(item.diameter));
}

CString GradeCaption(int grade, double diameter)
{
    return CString::Formatted(L"%ls直径%g", GradeName(grade).c_str(), diameter);
}

CString GradeDiameterKey(const XKBSpecItem& item)
{
    return CString::Formatted(L"%d%ls%g", item.grade, kJoin, static_cast<double>(item.diameter));
}

int ParseGradeDiameterKey(const CString& key, XKBSpecItem& item)
{
    const std::vector<CString> parts = Split(key);
    if (parts.size() != 2) return 0;
    item.grade = TKVX_TOOLBOX::LeadingInt(parts[0]);
    // Text without a number reads as 0 and the function still returns 1; only the count of parts
    // is checked.
    item.diameter = static_cast<float>(std::wcstod(parts[1].c_str(), nullptr));
    return 1;
}

CString ThreeTextKey(const FourTexts& item) { return item.second + kJoin + item.third + kJoin + item.fourth; }

// `first` is not part of the key and keeps its value.
int ParseThreeTextKey(const CString& key, FourTexts& item)
{
    const std::vector<CString> parts = Split(key);
    if (parts.size() != 2 && parts.size() != 3) return 0;
    item.second = parts[0];
    item.third = parts[1];
    item.fourth = parts.size() == 3 ? parts[2] : CString();
    return 1;
}

CString PairKey(const std::pair<CString, CString>& entry) { return entry.first + kJoin + entry.second; }

int ParsePairKey(const CString& key, std::pair<CString, CString>& entry)
{
    const std::vector<CString> parts = Split(key);
    if (parts.size() != 2) return 0;
    entry = {parts[0], parts[1]};
    return 1;
}

int CompareDigitAware(const CString& a, const CString& b)
{
    const size_t shorter = std::min(a.size(), b.size());
    for (size_t i = 0; i < shorter; ++i) {
        // A9 against A10 reaches 9 and 10 at the second character, so A9 comes first, though "9"
        // is the greater character.
        if (IsDigitOrSpace(a[i]) && IsDigitOrSpace(b[i])) {
            const int x = DigitRun(a, i), y = DigitRun(b, i);
            if (x != y) return x < y ? -1 : 1;
        }
        // Also decides between equal numbers written differently: A010 and A10 both read 10, then
        // "0" sorts before "1".
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    // One text is the start of the other here; the shorter comes first, A1 before A1B.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace lens

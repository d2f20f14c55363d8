#include "CommonKit/StringUtils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cwctype>

namespace TKVX_TOOLBOX {
namespace {

constexpr const wchar_t* kJointPrefix = L"Joint+";
constexpr const wchar_t* kJointLib = L"++Lib++";

template <typename Add>
void Split(const CString& source, const CString& separator, Add add)
{
    if (source.IsEmpty() || separator.IsEmpty()) return;
    int pos = 0;
    for (;;) {
        const int at = source.Find(separator, pos);
        if (at < 0) break;
        add(source.Mid(pos, at - pos));
        pos = at + separator.GetLength();
    }
    if (pos < source.GetLength()) add(source.Mid(pos));
}

}  // namespace

void SpliteString(CString strSource, const CString& strSeparator, CStringArray& arrResult)
{
    arrResult.RemoveAll();
    Split(strSource, strSeparator, [&](const CString& piece) { arrResult.Add(piece); });
}

void SplitCString(const CString& strSource, const CString& strSeparator, std::vector<CString>& vctResult)
{
    Split(strSource, strSeparator, [&](const CString& piece) { vctResult.push_back(piece); });
}

void SplitCStringToMap(const CString& strSource, const CString& strSeparator, std::map<CString, CString>& mapResult)
{
    std::vector<CString> pieces;
    SplitCString(strSource, strSeparator, pieces);
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) mapResult[pieces[i]] = pieces[i + 1];
}

CString MakeMapToCString(const std::map<CString, CString>& mapSource, const CString& strSeparator)
{
    CString result;
    for (const auto& [key, value] : mapSource) result += strSeparator + key + strSeparator + value;
    result.Trim(std::wstring_view(strSeparator));
    return result;
}

void JointLibChapter(const CString& strLib, const CString& strChapter, CString& strJoint)
{
    strJoint = kJointPrefix + strLib + kJointLib + strChapter;
}

void SplitLibChapter(const CString& strJoint, CString& strLib, CString& strChapter)
{
    strLib.Empty();
    strChapter.Empty();
    const int prefix = strJoint.Find(kJointPrefix);
    if (prefix < 0) return;
    const CString rest = strJoint.Mid(prefix + CString(kJointPrefix).GetLength());
    const int lib = rest.Find(kJointLib);
    if (lib < 0) return;
    strLib = rest.Left(lib);
    strChapter = rest.Mid(lib + CString(kJointLib).GetLength());
}

void SwapVectorStringToBigInt(const std::vector<std::string>& vctSource, std::vector<int64_t>& vctResult)
{
    for (const auto& s : vctSource) vctResult.push_back(std::strtoll(s.c_str(), nullptr, 10));
}

void SwapVectorStringToBigInt(const std::vector<CString>& vctSource, std::vector<int64_t>& vctResult)
{
    for (const auto& s : vctSource) vctResult.push_back(std::wcstoll(s.c_str(), nullptr, 10));
}

void SwapVectorBigIntToString(const std::vector<int64_t>& vctSource, std::vector<std::string>& vctResult)
{
    for (int64_t n : vctSource) vctResult.push_back(std::to_string(n));
}

void SwapVectorBigIntToString(const std::vector<int64_t>& vctSource, std::vector<CString>& vctResult)
{
    for (int64_t n : vctSource) vctResult.push_back(CString(std::to_wstring(n)));
}

void SwapVectorIntToString(const std::vector<int>& vctSource, std::vector<std::string>& vctResult)
{
    for (int n : vctSource) vctResult.push_back(std::to_string(n));
}

void SwapInt64ToInt(const std::vector<int64_t>& vctSource, std::vector<int>& vctResult)
{
    for (int64_t n : vctSource) vctResult.push_back(static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(n))));
}

double LeadingDecimal(std::wstring_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    std::string number;
    auto digits = [&] {
        std::size_t n = 0;
        for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, ++n) number += static_cast<char>(text[i]);
        return n;
    };
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == L'.') {
        number += '.';
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return 0;
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        const std::string before = number;
        number += 'e';
        if (++i < text.size() && (text[i] == L'+' || text[i] == L'-')) number += static_cast<char>(text[i++]);
        if (digits() == 0) number = before;  // "1e" is the number 1
    }
    double value = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range)
        value = number.find("e-") != std::string::npos ? 0 : HUGE_VAL;
    return negative ? -value : value;
}

}  // namespace TKVX_TOOLBOX

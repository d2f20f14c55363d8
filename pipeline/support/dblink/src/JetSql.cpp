#include <cwctype>
#include <utility>
#include <vector>

#include "DbLink/Database.h"

namespace dblink {
namespace {

// Jet functions and their SQLite forms.
struct FunctionName {
    const wchar_t* jet;
    const wchar_t* sqlite;
};
const FunctionName kFunctions[] = {
    {L"LEN", L"length"}, {L"MID", L"substr"}, {L"UCASE", L"upper"}, {L"LCASE", L"lower"},
    {L"NZ", L"ifnull"}, {L"NOW", L"datetime"}, {L"IIF", L"iif"}, {L"TRIM", L"trim"},
};

bool IsWordChar(wchar_t c) { return c == L'_' || std::iswalnum(c) || c >= 0x80; }

}  // namespace

CString TranslateJetSql(const CString& sql)
{
    CString out;
    CString limit;
    // TOP of a parenthesised sub-query: its LIMIT goes before the parenthesis that closes it.
    std::vector<std::pair<int, CString>> innerLimits;
    int depth = 0;
    std::size_t i = 0, n = sql.size();
    bool afterSelect = false;
    while (i < n) {
        wchar_t c = sql[i];
        if (c == L'\'' || c == L'"') {  // quoted text: copied as it is
            std::size_t j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            CString text = sql.substr(i, j + 1 - i);
            // Jet's double-quoted texts are values; in SQLite they would be names.
            if (c == L'"') {
                CString inner = text.Mid(1, text.GetLength() - 2);
                inner.Replace(L"\"\"", L"\"");
                inner.Replace(L"'", L"''");
                text = L"'" + inner + L"'";
            }
            out += text;
            i = j + 1;
            continue;
        }
        if (c == L'[') {  // bracketed names are understood by SQLite
            std::size_t j = sql.find(L']', i);
            if (j == std::wstring::npos) j = n - 1;
            out += sql.substr(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == L'#') {  // #2015-03-02# is a date literal
            std::size_t j = sql.find(L'#', i + 1);
            if (j != std::wstring::npos) {
                out += L"'" + sql.substr(i + 1, j - i - 1) + L"'";
                i = j + 1;
                continue;
            }
        }
        if (c == L'&') {
            out += L"||";
            ++i;
            continue;
        }
        if (IsWordChar(c)) {
            std::size_t j = i;
            while (j < n && IsWordChar(sql[j])) ++j;
            CString word = sql.substr(i, j - i);
            CString upper = word;
            upper.MakeUpper();
            if (afterSelect && upper == L"TOP") {
                // TOP n after SELECT becomes LIMIT n at the end.
                std::size_t k = j;
                while (k < n && std::iswspace(sql[k])) ++k;
                std::size_t m = k;
                while (m < n && std::iswdigit(sql[m])) ++m;
                if (m > k) {
                    if (depth > 0) innerLimits.emplace_back(depth, sql.substr(k, m - k));
                    else limit = sql.substr(k, m - k);
                    while (m < n && std::iswspace(sql[m])) ++m;
                    i = m;
                    afterSelect = false;
                    continue;
                }
            }
            afterSelect = upper == L"SELECT" || (afterSelect && upper == L"DISTINCT");
            std::size_t k = j;
            while (k < n && std::iswspace(sql[k])) ++k;
            bool call = k < n && sql[k] == L'(';
            if (call) {
                for (const auto& f : kFunctions) {
                    if (upper == f.jet) {
                        word = f.sqlite;
                        break;
                    }
                }
                if (upper == L"NOW" && k + 1 < n && sql[k + 1] == L')') {
                    out += L"datetime('now','localtime')";
                    i = k + 2;
                    continue;
                }
            }
            out += word;
            i = j;
            continue;
        }
        if (!std::iswspace(c)) afterSelect = false;
        if (c == L'(') ++depth;
        if (c == L')') {
            if (!innerLimits.empty() && innerLimits.back().first == depth) {
                out.TrimRight();
                out += L" LIMIT " + innerLimits.back().second;
                innerLimits.pop_back();
            }
            --depth;
        }
        out += c;
        ++i;
    }
    if (!limit.IsEmpty()) {
        out.TrimRight();
        bool semicolon = out.Right(1) == L";";
        if (semicolon) out = out.Left(out.GetLength() - 1);
        out += L" LIMIT " + limit;
        if (semicolon) out += L";";
    }
    return out;
}

}  // namespace dblink

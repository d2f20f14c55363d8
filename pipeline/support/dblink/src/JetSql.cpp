/*
 * Turns Access SQL into SQLite SQL by scanning the text, without building a syntax tree.
 * TranslateJetSql sends the statement through RewriteUpdate, then walks the result once, copying
 * names and texts and replacing functions, literals, operators and TOP. For a column change,
 * ParseAlterColumn takes the translated statement apart and ReplaceColumnDefinition edits the
 * table's stored CREATE text. Nothing is kept between calls; the helpers pass positions in the
 * text, with npos for "not found".
 */
#include <cwchar>
#include <cwctype>
#include <utility>
#include <vector>

#include "DbLink/Database.h"
#include "JetSql.h"

namespace dblink {
namespace {

// Jet functions and their SQLite forms.
struct FunctionName {
    const wchar_t* jet;
    const wchar_t* sqlite;
};
// The Jet names must be upper case, as they are compared with the upper-cased word. A name is
// replaced only where "(" follows it, so a column called Len keeps its name; the arguments stay in
// their order.
const FunctionName kFunctions[] = {
    {L"LEN", L"length"}, {L"MID", L"substr"},   {L"UCASE", L"upper"}, {L"LCASE", L"lower"},
    {L"NZ", L"ifnull"},  {L"NOW", L"datetime"}, {L"IIF", L"iif"},     {L"TRIM", L"trim"},
};

// Everything from 0x80 up counts as part of a word, so an unquoted Chinese table or column name is
// read as one piece.
bool IsWordChar(wchar_t c) { return c == L'_' || std::iswalnum(c) || c >= 0x80; }

CString Upper(CString text)
{
    text.MakeUpper();
    return text;
}

// The end of the quoted text or bracketed name that starts at i (i itself when none starts there).
std::size_t SkipQuoted(const CString& sql, std::size_t i)
{
    const std::size_t n = sql.size();
    if (i >= n) return i;
    wchar_t c = sql[i];
    if (c == L'[') {
        std::size_t j = sql.find(L']', i);
        // Without a closing bracket the rest of the text counts as the name, so scanning loops
        // still end.
        return j == std::wstring::npos ? n : j + 1;
    }
    if (c != L'\'' && c != L'"') return i;
    std::size_t j = i + 1;
    while (j < n) {
        if (sql[j] == c) {
            // A doubled quote is a quote inside the text. For 'it''s' starting at 0, the pair at 3
            // and 4 is stepped over and the returned end is 7.
            if (j + 1 < n && sql[j + 1] == c) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return n;
}

std::size_t SkipSpace(const CString& sql, std::size_t i)
{
    while (i < sql.size() && std::iswspace(sql[i])) ++i;
    return i;
}

// The word at i (letters, digits, "_"), or empty.
CString WordAt(const CString& sql, std::size_t i)
{
    std::size_t j = i;
    while (j < sql.size() && IsWordChar(sql[j])) ++j;
    return sql.substr(i, j - i);
}

// The position of the keyword (upper case) outside quotes, brackets and parentheses, from `from`
// on; npos when there is none.
std::size_t FindKeyword(const CString& sql, std::size_t from, const wchar_t* keyword)
{
    int depth = 0;
    std::size_t i = from;
    while (i < sql.size()) {
        std::size_t j = SkipQuoted(sql, i);
        if (j != i) {
            i = j;
            continue;
        }
        wchar_t c = sql[i];
        if (c == L'(') ++depth;
        if (c == L')') --depth;
        if (IsWordChar(c)) {
            CString word = WordAt(sql, i);
            // Words are stepped over whole, so SET is not found inside OFFSET. The look at the
            // character before matters only when `from` lies in the middle of a word.
            if (depth == 0 && Upper(word) == keyword && (i == 0 || !IsWordChar(sql[i - 1]))) return i;
            i += word.size();
            continue;
        }
        ++i;
    }
    return std::wstring::npos;
}

// The pieces of `text` between commas outside quotes, brackets and parentheses, as ranges.
std::vector<std::pair<std::size_t, std::size_t>> SplitTopLevel(const CString& text, std::size_t begin, std::size_t end)
{
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    int depth = 0;
    std::size_t start = begin, i = begin;
    while (i < end) {
        std::size_t j = SkipQuoted(text, i);
        if (j != i) {
            i = j;
            continue;
        }
        // Commas inside a call do not split: "IIF(a,b,c),d" gives two pieces, not four.
        if (text[i] == L'(') ++depth;
        if (text[i] == L')') --depth;
        if (text[i] == L',' && depth == 0) {
            pieces.emplace_back(start, i);
            start = i + 1;
        }
        ++i;
    }
    // The last piece has no comma after it, so even an empty range yields one (empty) piece.
    pieces.emplace_back(start, end);
    return pieces;
}

// Takes off one surrounding pair of brackets or double quotes after trimming, so that [Name],
// "Name" and Name compare equal.
CString Unbracket(CString name)
{
    name.Trim();
    if (name.size() >= 2 &&
        ((name.front() == L'[' && name.back() == L']') || (name.front() == L'"' && name.back() == L'"')))
        name = name.substr(1, name.size() - 2);
    return name;
}

// Access updates name their target columns with the table ("UPDATE A,B SET B.[c]=... WHERE ..."
// joins A); SQLite wants the bare column and the joined table after FROM:
// "UPDATE B SET [c]=... FROM A WHERE ...".
CString RewriteUpdate(const CString& sql)
{
    std::size_t start = SkipSpace(sql, 0);
    // Other statements, and an UPDATE without SET, come back unchanged.
    if (Upper(WordAt(sql, start)) != L"UPDATE") return sql;
    std::size_t tablesBegin = start + 6;
    std::size_t set = FindKeyword(sql, tablesBegin, L"SET");
    if (set == std::wstring::npos) return sql;
    std::size_t where = FindKeyword(sql, set + 3, L"WHERE");
    std::size_t setEnd = where == std::wstring::npos ? sql.size() : where;
    std::vector<CString> tables;
    for (const auto& [b, e] : SplitTopLevel(sql, tablesBegin, set)) tables.push_back(Unbracket(sql.substr(b, e - b)));

    CString target;
    CString assignments;
    // Everything before `copied` is already in `assignments` or deliberately dropped. For "
    // B.[c]=1, B.[d]=2" the loop appends the blank, jumps past "B.", appends "[c]=1, " and jumps
    // again; the tail "[d]=2" is added after the loop, giving " [c]=1, [d]=2".
    std::size_t copied = set + 3;
    for (const auto& [b, e] : SplitTopLevel(sql, set + 3, setEnd)) {
        std::size_t name = SkipSpace(sql, b);
        std::size_t dot = SkipQuoted(sql, name);
        if (dot == name) dot = name + WordAt(sql, name).size();
        // A column without a table before it needs no change; its text is carried along by the
        // next copy.
        if (dot >= e || sql[dot] != L'.') continue;
        CString qualifier = Unbracket(sql.substr(name, dot - name));
        bool known = false;
        for (const auto& t : tables) known = known || t.CompareNoCase(qualifier) == 0;
        // A prefix that is not in the table list stays in the text, since it is not known to be a
        // table of this UPDATE.
        if (!known) continue;
        // The first recognised prefix decides which table is updated.
        if (target.IsEmpty()) target = qualifier;
        assignments += sql.substr(copied, name - copied);
        copied = dot + 1;
    }
    assignments += sql.substr(copied, setEnd - copied);
    // With a single table there is nothing to join: only the prefixes are dropped, and the
    // original text is returned when there were none.
    if (tables.size() == 1) {
        if (target.IsEmpty()) return sql;
        return CString(sql.substr(0, set + 3)) + assignments + CString(sql.substr(setEnd));
    }
    // No assignment named a table, so the last one listed is taken as the target.
    if (target.IsEmpty()) target = tables.back();
    CString others;
    for (const auto& t : tables) {
        if (t.CompareNoCase(target) == 0) continue;
        others += (others.IsEmpty() ? L"" : L", ") + t;
    }
    CString out = CString(sql.substr(0, tablesBegin)) + L" " + target + L" SET" + assignments;
    // The assignments still carry the blank that stood before WHERE; it is trimmed because FROM
    // brings its own.
    out.TrimRight();
    out += L" FROM " + others;
    if (where != std::wstring::npos) out += L" " + sql.substr(where);
    return out;
}

// "autoincrement(1,1) primary key" from i (the word autoincrement): its end, or npos.
std::size_t AutoIncrementEnd(const CString& sql, std::size_t i)
{
    // 13 is the length of "autoincrement". In "autoincrement(1,1) primary key" the parenthesis
    // closes at 17, PRIMARY starts at 19 and KEY at 27, so the result is 30.
    std::size_t k = SkipSpace(sql, i + 13);
    if (k < sql.size() && sql[k] == L'(') {
        std::size_t close = sql.find(L')', k);
        // npos tells TranslateJetSql to leave the word as it stands.
        if (close == std::wstring::npos) return std::wstring::npos;
        k = SkipSpace(sql, close + 1);
    }
    std::size_t key = k;
    if (Upper(WordAt(sql, k)) == L"PRIMARY") {
        key = SkipSpace(sql, k + 7);
        if (Upper(WordAt(sql, key)) != L"KEY") return std::wstring::npos;
        return key + 3;
    }
    // PRIMARY KEY is optional here; the caller writes it into the replacement either way. The
    // start and step in parentheses are dropped.
    return k;
}

}  // namespace

// Moves one position through the fixed words and the two names, and gives up at the first
// mismatch. False means "not a column change", on which SqliteConnection::Execute runs the text as
// an ordinary statement.
bool ParseAlterColumn(const CString& sql, CString& table, CString& column, CString& definition)
{
    std::size_t i = SkipSpace(sql, 0);
    const wchar_t* head[] = {L"ALTER", L"TABLE"};
    for (const wchar_t* word : head) {
        if (Upper(WordAt(sql, i)) != word) return false;
        i = SkipSpace(sql, i + wcslen(word));
    }
    std::size_t nameEnd = SkipQuoted(sql, i);
    if (nameEnd == i) nameEnd = i + WordAt(sql, i).size();
    if (nameEnd == i) return false;
    CString name = Unbracket(sql.substr(i, nameEnd - i));
    i = SkipSpace(sql, nameEnd);
    const wchar_t* alter[] = {L"ALTER", L"COLUMN"};
    for (const wchar_t* word : alter) {
        if (Upper(WordAt(sql, i)) != word) return false;
        i = SkipSpace(sql, i + wcslen(word));
    }
    std::size_t columnEnd = SkipQuoted(sql, i);
    if (columnEnd == i) columnEnd = i + WordAt(sql, i).size();
    if (columnEnd == i) return false;
    // The outputs are written only now that the whole head has matched, so a false result leaves
    // the caller's strings untouched.
    table = name;
    column = Unbracket(sql.substr(i, columnEnd - i));
    definition = sql.substr(columnEnd);
    definition.Trim();
    // Blanks and semicolons may alternate at the end: "TEXT ; ;" is cut down to "TEXT".
    while (!definition.IsEmpty() && definition.back() == L';') {
        definition.pop_back();
        definition.TrimRight();
    }
    return true;
}

// Rebuilds the column list piece by piece, swapping only the piece whose first name matches. With
// column a, definition REAL and new name t2, "CREATE TABLE t (id INTEGER, a TEXT)" becomes "CREATE
// TABLE [t2] (id INTEGER, [a] REAL)".
bool ReplaceColumnDefinition(const CString& createSql, const CString& column, const CString& definition,
                             const CString& newName, CString& out)
{
    // The first "(" and the last ")" enclose the column list; parentheses within it, as in
    // DECIMAL(10,2), are left to SplitTopLevel.
    std::size_t open = createSql.find(L'(');
    std::size_t close = createSql.rfind(L')');
    if (open == std::wstring::npos || close == std::wstring::npos || close < open) return false;
    CString body;
    bool found = false;
    for (const auto& [b, e] : SplitTopLevel(createSql, open + 1, close)) {
        CString piece = createSql.substr(b, e - b);
        std::size_t k = SkipSpace(createSql, b);
        std::size_t nameEnd = SkipQuoted(createSql, k);
        if (nameEnd == k) nameEnd = k + WordAt(createSql, k).size();
        if (Unbracket(createSql.substr(k, nameEnd - k)).CompareNoCase(column) == 0) {
            piece = L" [" + column + L"] " + definition;
            found = true;
        }
        body += (body.IsEmpty() ? L"" : L",") + piece;
    }
    if (!found) return false;
    // The old name is dropped with everything before "(", while whatever follows the closing ")"
    // is kept.
    out = L"CREATE TABLE [" + newName + L"] (" + body + CString(createSql.substr(close));
    return true;
}

// Each branch writes its replacement and moves i past what it consumed, so output is never
// translated twice. "SELECT TOP 5 Len([a]) & 'x' FROM t;" becomes "SELECT length([a]) || 'x' FROM
// t LIMIT 5;".
CString TranslateJetSql(const CString& jet)
{
    // The UPDATE is rearranged first, so the pieces it moves still go through the translation
    // below.
    const CString sql = RewriteUpdate(jet);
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
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            CString text = sql.substr(i, j + 1 - i);
            // Jet's double-quoted texts are values; in SQLite they would be names.
            if (c == L'"') {
                // The doubled double quotes are undone before single quotes are doubled for the
                // new delimiters: "it's ""x""" becomes 'it''s "x"'.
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
            // An unclosed bracket takes the rest of the text with it.
            if (j == std::wstring::npos) j = n - 1;
            out += sql.substr(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == L'#') {  // #2015-03-02# is a date literal
            std::size_t j = sql.find(L'#', i + 1);
            // The date becomes a plain text with its digits unchanged. A "#" without a partner
            // falls through and is copied as a character.
            if (j != std::wstring::npos) {
                out += L"'" + sql.substr(i + 1, j - i - 1) + L"'";
                i = j + 1;
                continue;
            }
        }
        if (c == L'@' && i + 1 < n && sql[i + 1] == L'@' && Upper(WordAt(sql, i + 2)) == L"IDENTITY") {
            out += L"last_insert_rowid()";
            // Two for "@@" and eight for "IDENTITY".
            i += 2 + 8;
            continue;
        }
        // Jet joins texts with "&", which in SQLite is a bitwise operator.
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
            // Only the word directly after SELECT or SELECT DISTINCT can be the row limit; a
            // column named Top elsewhere is kept.
            if (afterSelect && upper == L"TOP") {
                // TOP n after SELECT becomes LIMIT n at the end.
                std::size_t k = j;
                while (k < n && std::iswspace(sql[k])) ++k;
                std::size_t m = k;
                while (m < n && std::iswdigit(sql[m])) ++m;
                // Without digits after it, TOP is treated as an ordinary word.
                if (m > k) {
                    if (depth > 0) innerLimits.emplace_back(depth, sql.substr(k, m - k));
                    else limit = sql.substr(k, m - k);
                    while (m < n && std::iswspace(sql[m])) ++m;
                    i = m;
                    afterSelect = false;
                    continue;
                }
            }
            // SQLite takes no "*" here: "DELETE * FROM t" becomes "DELETE FROM t".
            if (upper == L"DELETE") {  // DELETE * FROM
                std::size_t k = SkipSpace(sql, j);
                if (k < n && sql[k] == L'*') {
                    out += word + L" ";
                    i = SkipSpace(sql, k + 1);
                    continue;
                }
            }
            if (upper == L"AUTOINCREMENT") {
                std::size_t end = AutoIncrementEnd(sql, i);
                if (end != std::wstring::npos) {
                    out += L"INTEGER PRIMARY KEY AUTOINCREMENT";
                    i = end;
                    continue;
                }
            }
            // After a dot the word is a column name, so t.Memo is not turned into a type.
            // Unqualified TRUE becomes -1, the value Jet gives it.
            bool qualified = i > 0 && sql[i - 1] == L'.';
            if (!qualified && (upper == L"TRUE" || upper == L"FALSE" || upper == L"MEMO")) {
                out += upper == L"TRUE" ? L"-1" : upper == L"FALSE" ? L"0" : L"TEXT";
                i = j;
                afterSelect = false;
                continue;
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
                // SQLite's datetime gives UTC unless told otherwise, so the empty call gets the
                // arguments for local time. The function table's entry for NOW serves only calls
                // with something between the parentheses.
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
            // Checked before depth goes down, as the limit was stored with the depth inside the
            // parenthesis. In "a IN (SELECT TOP 3 b FROM t)" both are 1, which gives "a IN (SELECT
            // b FROM t LIMIT 3)". With nested queries the innermost limit is at the back.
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
        // LIMIT must stand before a closing semicolon, so the semicolon is taken off and put back.
        bool semicolon = out.Right(1) == L";";
        if (semicolon) out = out.Left(out.GetLength() - 1);
        out += L" LIMIT " + limit;
        if (semicolon) out += L";";
    }
    return out;
}

}  // namespace dblink

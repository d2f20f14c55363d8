/*
 * Turns a saved BlockOutput text into plain values a test can compare. DecodeOutput loads the
 * archive into a temporary record, copies the header, check codes and serial files, and hands each
 * table's text to SplitTable. Rows and columns are cut before UnescapeField runs, so an escaped
 * TAB or line end inside a column never splits it.
 */
#include "BlockOutputTestKit/OutputDecoder.h"

namespace BlockOutputTestKit {

const DecodedTable* DecodedOutput::Find(const CString& name) const
{
    for (const DecodedTable& t : tables)
        if (t.name == name) return &t;
    return nullptr;
}

std::vector<Row> DecodedOutput::Rows(const CString& name) const
{
    const DecodedTable* t = Find(name);
    return t ? t->rows : std::vector<Row>{};
}

CString UnescapeField(const CString& column)
{
    CString out;
    out.reserve(column.size());
    for (std::size_t i = 0; i < column.size(); ++i) {
        wchar_t c = column[i];
        // Escapes are read as pairs from the left: backslash, backslash, t gives a backslash and
        // t, not a TAB. A backslash in last place has no partner and is copied.
        if (c == L'\\' && i + 1 < column.size()) {
            const wchar_t next = column[i + 1];
            const wchar_t plain = next == L'\\'  ? L'\\'
                                  : next == L't' ? L'\t'
                                  : next == L'n' ? L'\n'
                                  : next == L'r' ? L'\r'
                                                 : 0;
            if (plain) {
                out += plain;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::vector<Row> SplitTable(const CString& rows, bool unescape)
{
    std::vector<Row> out;
    std::size_t start = 0;
    while (start < rows.size()) {
        std::size_t end = rows.find(BlockText::kRowEnd, start);
        // Computed while end can still be npos; the row end is two characters, hence + 2.
        const std::size_t next = end == CString::npos ? rows.size() : end + 2;
        if (end == CString::npos) end = rows.size();
        Row row;
        std::size_t from = start;
        while (true) {
            const std::size_t tab = rows.find(L'\t', from);
            // A TAB past end belongs to a later row: in 1 TAB 2 CR LF 3 TAB 4, the search from
            // index 2 finds 6, but the row ends at 3.
            const std::size_t to = tab == CString::npos || tab > end ? end : tab;
            CString column = rows.substr(from, to - from);
            row.push_back(unescape ? UnescapeField(column) : column);
            if (to == end) break;
            from = to + 1;
        }
        out.push_back(std::move(row));
        start = next;
    }
    return out;
}

bool DecodeOutput(std::string_view text, DecodedOutput& out, std::string* error)
{
    BlockOutput record;
    TextArchive::ArchiveError archiveError;
    if (!TextArchive::LoadFromText(text, record, &archiveError)) {
        if (error) *error = archiveError.message;
        return false;
    }
    out = DecodedOutput{};
    out.projectId = record.projectId;
    out.projectKey = record.projectKey;
    out.blockKey1 = record.blockKey1;
    out.blockKey2 = record.blockKey2;
    out.checkCodes = record.checkCodes;
    for (const ImportTableData* t : record.tables) {
        if (!t) continue;
        // SplitTable would accept an unfinished last row, so it is refused here; out then keeps
        // the header and the tables decoded before it.
        if (!t->rows.empty() && t->rows.Right(2) != BlockText::kRowEnd) {
            if (error) *error = "table without its last line end";
            return false;
        }
        out.tables.push_back(DecodedTable{t->name, SplitTable(t->rows)});
    }
    for (const SerialFileData* f : record.serialFiles)
        if (f) out.serialFiles[f->name] = f->content;
    return true;
}

}  // namespace BlockOutputTestKit

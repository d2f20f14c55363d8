/*
 * Holds a finished query result in memory and walks it with a row index, and supplies the default
 * behaviour of the connection, statement and cursor base classes. Features that a connection does
 * not override throw DbError, while the UTF-8 calls fall back on converting to or from wide text.
 */
#include <cwctype>

#include "DbLink/Database.h"
#include "os/TextCodec.h"

namespace dblink {

DbError::DbError(const CString& description)
    : std::runtime_error(os::text::ToUtf8(description)), m_description(description)
{}

Recordset::Recordset(std::vector<CString> columns, std::vector<std::vector<std::unique_ptr<CString>>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{}

void Recordset::MoveNext()
{
    if (!IsEOF()) ++m_row;
}

// A database null is an empty pointer in the row: the result is then empty text, and only isNull
// tells it from a stored empty text. Among columns of the same name the first wins.
CString Recordset::GetValue(const CString& column, bool* isNull) const
{
    if (IsEOF()) throw DbError(L"没有当前记录");
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].CompareNoCase(column) != 0) continue;
        const auto& cell = m_rows[m_row][i];
        if (isNull) *isNull = !cell;
        return cell ? *cell : CString();
    }
    throw DbError(L"列不存在: " + column);
}

long long Recordset::GetInt(const CString& column) const
{
    CString text = GetValue(column);
    // Reads the leading number: "12abc" gives 12, and a null or a text without digits gives 0.
    return std::wcstoll(text.c_str(), nullptr, 10);
}

bool QuoteIdentifier(const CString& name, wchar_t quote, CString& quoted)
{
    if (name.IsEmpty() || (name[0] >= L'0' && name[0] <= L'9')) return false;
    for (wchar_t c : name) {
        // Characters from 0x4E00 up let Chinese names through. Quotes and blanks are refused, so
        // the name needs no escaping; "1t" fails for its leading digit.
        bool ok = c == L'_' || (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                  c >= 0x4E00;
        if (!ok) return false;
    }
    quoted = CString(quote) + name + CString(quote);
    return true;
}

}  // namespace dblink

namespace dblink {

CursorPtr Connection::OpenCursor(const CString&) { throw DbError(L"此连接不支持游标"); }
CursorPtr Connection::OpenCursor(const CString&, const std::vector<CString>&) { throw DbError(L"此连接不支持游标"); }
StatementPtr Connection::Prepare(const CString&) { throw DbError(L"此连接不支持预编译语句"); }
void Statement::BindUtf8(int index, std::string_view value) { BindText(index, CString(os::text::FromUtf8(value))); }
long long Connection::LastInsertId() { throw DbError(L"此连接不支持新记录编号"); }

std::string_view Cursor::GetUtf8(int column) const
{
    // A cursor without the bytes converts its text; one buffer a thread, written again by the next call.
    thread_local std::string bytes;
    os::text::ToUtf8(GetText(column), bytes);
    return bytes;
}

}  // namespace dblink

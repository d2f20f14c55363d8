/*
 * Runs SQL against one SQLite file and turns each DbError of the database layer into a logged
 * report plus a plain result value. The connection is made by OnInitADOConn, either called
 * directly or on the first query or statement. GetRecordset keeps its result in the object, while
 * ForEachRow streams rows through a cursor and leaves that stored record set alone.
 */
#include "ADOConn.h"

#include "ConnErrors.h"

using namespace dblink;

namespace {
const wchar_t* const kAdoFile = L"ADOConn";
const wchar_t* const kAdoClass = L"CADOConn";
}  // namespace

CADOConn::CADOConn(const wchar_t* databasePath) : m_databasePath(databasePath ? databasePath : L"") {}

// Assigns m_connection before trying to open it, so the pointer is set even after a failure. The
// lazy callers test only that pointer: they don't open again after a failed open or after
// UnInitADOConn.
int CADOConn::OnInitADOConn()
{
    // Its files are a package's own ("BIMExtend.mdb", "Result.mdb"): read as untrusted.
    m_connection = CreateUntrustedSqliteConnection();
    try {
        m_connection->Open(m_databasePath, m_userId, m_password);
        return 1;
    } catch (const DbError& e) {
        Report(kAdoFile, kAdoClass, L"OnInitADOConn", L"ADO连接数据库错误!", e.Description(), kSolutionConnect,
               kCodeConnect);
    }
    return 0;
}

// Returns a reference to the member, so the next call replaces what an earlier caller still refers
// to; copy the pointer to keep a record set. It is null after a failure.
RecordsetPtr& CADOConn::GetRecordset(const CString& sql, int /*cursorType*/)
{
    if (!m_connection) OnInitADOConn();
    try {
        m_recordset = m_connection->Query(sql);
    } catch (const DbError& e) {
        Report(kAdoFile, kAdoClass, L"GetRecordset", CString::Formatted(L"获取记录集失败!\r\nSQL语句: %s", sql),
               e.Description(), kSolutionSql, kCodeRecordset);
        m_recordset.reset();
    }
    return m_recordset;
}

bool CADOConn::ForEachRow(const CString& sql, const std::vector<CString>& columns, const RowVisitor& visit)
{
    if (!m_connection) OnInitADOConn();
    // The cursor's own failures are reported as GetRecordset's; the visitor's own go to the caller.
    auto reported = [&](auto&& step) {
        try {
            step();
            return true;
        } catch (const DbError& e) {
            Report(kAdoFile, kAdoClass, L"GetRecordset", CString::Formatted(L"获取记录集失败!\r\nSQL语句: %s", sql),
                   e.Description(), kSolutionSql, kCodeRecordset);
            return false;
        }
    };
    CursorPtr cursor;
    if (!reported([&] { cursor = m_connection->OpenCursor(sql); })) return false;
    std::vector<int> at;
    at.reserve(columns.size());
    // Names are resolved once, outside `reported`, so an unknown column reaches the caller as an
    // exception before any row is visited.
    for (const CString& column : columns) at.push_back(cursor->ColumnIndex(column));
    // Both buffers are reused for every row; a visitor must copy what it wants to keep.
    std::vector<CString> texts(columns.size());
    std::vector<bool> nulls(columns.size());
    for (;;) {
        bool end = false;
        const bool read = reported([&] {
            // Tested before any value is read, so an empty result returns true without a visit.
            end = cursor->IsEOF();
            for (std::size_t i = 0; !end && i < at.size(); ++i) {
                nulls[i] = cursor->IsNull(at[i]);
                if (nulls[i]) texts[i].clear();
                else cursor->GetTextInto(at[i], texts[i]);
            }
        });
        if (!read) return false;
        if (end) return true;
        visit(texts, nulls);
        if (!reported([&] { cursor->MoveNext(); })) return false;
    }
}

int CADOConn::ExecuteSQL(const CString& sql)
{
    if (!m_connection) OnInitADOConn();
    try {
        m_connection->Execute(sql);
        return 1;
    } catch (const DbError& e) {
        Report(kAdoFile, kAdoClass, L"ExecuteSQL", CString::Formatted(L"执行SQL语句错误!\r\nSQL语句: %s", sql),
               e.Description(), kSolutionSql, kCodeExecute);
    }
    return 0;
}

void CADOConn::UnInitADOConn()
{
    try {
        // The record set is closed before the connection it came from.
        if (m_recordset && m_recordset->GetState() == adStateOpen) {
            m_recordset->Close();
            m_recordset.reset();
        }
        if (m_connection && m_connection->GetState() == adStateOpen) m_connection->Close();
    } catch (const DbError& e) {
        Report(kAdoFile, kAdoClass, L"UnInitADOConn", L"ADO数据库连接关闭失败!", e.Description(),
               L"请确认数据库连接可以正常关闭!", kCodeConnect);
    }
}

int CADOConn::GetTableNames(TableNames& names)
{
    names.clear();
    if (!m_connection) return 0;
    try {
        RecordsetPtr rs = m_connection->OpenSchema(adSchemaTables);
        if (!rs) return 0;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // Lower-cased so that "TABLE" matches too; entries of other types, such as views, are
            // left out.
            CString type = rs->GetValue(L"TABLE_TYPE");
            type.MakeLower();
            if (type == L"table") names.insert(rs->GetValue(L"TABLE_NAME"));
        }
        rs->Close();
        return 1;
    } catch (const DbError&) {
        return 0;
    }
}

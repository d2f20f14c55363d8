/*
 * Runs SQL text against one SQLite file and keeps the whole result in memory as rows of strings.
 * Open has to succeed before Query, and opening again first closes the earlier connection. Both
 * calls reset m_error at their start; Query puts rows into m_rows only after the statement has run
 * to its end.
 */
#include "VersionProbe/QVIMDBOperation.h"

#include <sqlite3.h>

#include "UntrustedSqlite/UntrustedSqlite.h"
#include "os/TextCodec.h"

namespace {

// The connection holds the most detailed message; without one, only the general text for the code
// is available.
CString ErrorText(sqlite3* db, int rc)
{
    return os::text::FromUtf8(db ? untrusted_sqlite::ErrorText(db) : sqlite3_errstr(rc));
}

// The errors that make a query fail rather than come back empty.
bool IsRaisedError(int rc)
{
    // Extended codes keep the primary code in their low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff gives 10, SQLITE_IOERR.
    switch (rc & 0xff) {
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_TOOBIG:
    case SQLITE_INTERRUPT:  // the file took more steps than a reader gives it
        return true;
    default: return false;
    }
}

}  // namespace

CQVIMDBOperation::~CQVIMDBOperation() { Close(); }

void CQVIMDBOperation::Close()
{
    untrusted_sqlite::Close(m_db);
    m_db = nullptr;
}

bool CQVIMDBOperation::Open(const CString& path)
{
    Close();
    m_error = CQVIMDBException();
    const std::string file = os::text::ToUtf8(path);
    // The database comes unpacked from a package another machine made: read as untrusted.
    std::string why;
    m_db = untrusted_sqlite::Open(file, why);
    if (!m_db) {
        m_error = CQVIMDBException(os::text::FromUtf8(why), SQLITE_CANTOPEN);
        return false;
    }
    return true;
}

bool CQVIMDBOperation::Query(const CString& sql)
{
    // Cleared before any early return, so a failed query never leaves the rows of the one before.
    m_rows.clear();
    m_error = CQVIMDBException();
    if (!m_db) {
        m_error = CQVIMDBException(L"database not open", SQLITE_MISUSE);
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, os::text::ToUtf8(sql).c_str(), -1, &stmt, nullptr);
    std::vector<std::vector<CString>> rows;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<CString> row;
            for (int i = 0, n = sqlite3_column_count(stmt); i < n; ++i) {
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                // SQL NULL arrives as a null pointer and is stored as an empty string, so callers
                // cannot tell it from ''.
                row.push_back(value ? os::text::FromUtf8(value) : CString());
            }
            rows.push_back(std::move(row));
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    // Taken before the finalize, because later calls on the connection may replace its message.
    const CString text = rc == SQLITE_OK ? CString() : ErrorText(m_db, rc);
    // Also reached after a failed prepare, where stmt is still null and finalize does nothing.
    sqlite3_finalize(stmt);
    if (rc == SQLITE_OK) {
        m_rows = std::move(rows);
        return true;
    }
    m_error = CQVIMDBException(text, rc);
    // A missing table, for instance, is SQLITE_ERROR: the result is true with no rows, and only
    // m_error tells it from an empty table.
    return !IsRaisedError(rc);
}

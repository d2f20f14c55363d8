#pragma once

#include <vector>

#include "os/CString.h"
#include "os/Export.h"

struct sqlite3;

// A database error: SQLite's error text and result code. Errors are results, never thrown.
class KVX_API CQVIMDBException {
public:
    CQVIMDBException() = default;
    CQVIMDBException(const CString& text, int code) : m_text(text), m_code(code) {}
    const CString& GetText() const { return m_text; }
    int GetCode() const { return m_code; }

private:
    CString m_text;
    int m_code = 0;
};

// One SQLite connection, opened read-only by the file's full path (UTF-8; the process's current
// folder is neither used nor changed), and the rows of its last query as texts.
class KVX_API CQVIMDBOperation {
public:
    CQVIMDBOperation() = default;
    virtual ~CQVIMDBOperation();
    CQVIMDBOperation(const CQVIMDBOperation&) = delete;
    CQVIMDBOperation& operator=(const CQVIMDBOperation&) = delete;

    // False when the file does not open (GetLastError tells why).
    bool Open(const CString& path);
    // Runs the statement and keeps every row, each value as text (NULL gives the empty text).
    // False for out of memory, an I/O error, a corrupt database, a full disk or a value too big
    // (GetLastError tells which); any other failure of the statement leaves no rows and gives true.
    bool Query(const CString& sql);
    const std::vector<std::vector<CString>>& GetRows() const { return m_rows; }
    const CQVIMDBException& GetLastError() const { return m_error; }
    void Close();

private:
    sqlite3* m_db = nullptr;
    CQVIMDBException m_error;
    std::vector<std::vector<CString>> m_rows;
};

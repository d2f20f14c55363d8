#pragma once

#include <set>

#include "DbLink/Database.h"

// A connection to one project database file (a SQLite file standing where the design has an
// Access file; statements in the Access dialect are translated). Failures are written to
// Journal's error log and reported through the results; nothing is thrown.
class KVX_API IADCConn {
public:
    // Ordered as the design's wide strings compare: by UTF-16 code unit, case-sensitive.
    using TableNames = std::set<CString, os::text::Utf16Less>;

    virtual ~IADCConn() = default;
    virtual int OnInitADOConn() = 0;
    virtual dblink::RecordsetPtr& GetRecordset(const CString& sql, int cursorType) = 0;
    virtual int ExecuteSQL(const CString& sql) = 0;
    virtual void UnInitADOConn() = 0;
    virtual int GetTableNames(TableNames& names) = 0;
};

#pragma once

#include <functional>
#include <set>
#include <vector>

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

    // A row's texts of the asked columns, in their order; a database null is an empty text with its flag set.
    using RowVisitor = std::function<void(const std::vector<CString>& texts, const std::vector<bool>& nulls)>;
    // The rows of `sql` handed to `visit` one by one as they are read (a forward cursor: no row is held
    // after its visit, the texts are the ones GetRecordset's values would hold). A failure of the query,
    // of a step or of a value is reported as GetRecordset reports it and gives false, the rows before it
    // visited; a column the query does not give throws dblink::DbError, as a record set's value does.
    virtual bool ForEachRow(const CString& sql, const std::vector<CString>& columns, const RowVisitor& visit) = 0;
};

#pragma once

#include "DbLink/Database.h"

// A connection to a server database through an ODBC data source. Failures are written to
// Journal's error log and reported through the results; nothing is thrown.
class KVX_API IODBCConn {
public:
    virtual ~IODBCConn() = default;
    virtual bool ConnectDB() = 0;
    virtual bool ExecuteSQL(const CString& sql) = 0;
    // The object's own record set: open, or null on failure. The next call replaces it.
    virtual dblink::RecordsetPtr& GetRecord(const CString& sql, int cursorType) = 0;
    virtual dblink::RecordsetPtr& GetRecordset(int schema) = 0;
    virtual void DisConnectDB() = 0;
    virtual dblink::ConnectionPtr GetConnection() = 0;
    virtual void SetCommandTimeout(int seconds) = 0;
    virtual int GetReservedValue() = 0;
    virtual CString GetCreateTableSQL(const CString& tableName, bool keepTableOptions) = 0;
};

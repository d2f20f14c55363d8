#pragma once

#include "DbLink/IODBCConn.h"

class COCBCConn : public IODBCConn {
public:
    COCBCConn() = default;
    // A null provider gives the text "DSN=name"; a provider "DSN=name;Provider=...".
    COCBCConn(const wchar_t* dsn, const wchar_t* provider, const wchar_t* user, const wchar_t* password);

    bool ConnectDB() override;
    bool ExecuteSQL(const CString& sql) override;
    dblink::RecordsetPtr& GetRecord(const CString& sql, int cursorType) override;
    dblink::RecordsetPtr& GetRecordset(int schema) override;
    void DisConnectDB() override;
    dblink::ConnectionPtr GetConnection() override;
    void SetCommandTimeout(int seconds) override;
    int GetReservedValue() override { return m_reserved; }
    CString GetCreateTableSQL(const CString& tableName, bool keepTableOptions) override;

    const CString& ConnectText() const { return m_connectText; }

private:
    dblink::RecordsetPtr m_recordset;
    dblink::ConnectionPtr m_connection;
    CString m_connectText;
    CString m_user;
    CString m_password;
    int m_reserved = 0;
};

// A table's definition as MySQL's "show create table" gives it, cut after its last ")" (the table
// options that follow, engine and character set, left out) unless they are to be kept.
inline CString TableDefinition(const CString& shown, bool keepTableOptions)
{
    if (keepTableOptions) return shown;
    const int close = shown.ReverseFind(L')');
    return close >= 0 ? shown.Left(close + 1) : shown;
}

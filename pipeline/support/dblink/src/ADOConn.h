/*
 * Declares the SQLite-backed IADCConn, which keeps one connection and the latest record set
 * between calls.
 */
#pragma once

#include "DbLink/IADCConn.h"

class CADOConn : public IADCConn {
public:
    explicit CADOConn(const wchar_t* databasePath);

    int OnInitADOConn() override;
    dblink::RecordsetPtr& GetRecordset(const CString& sql, int cursorType) override;
    int ExecuteSQL(const CString& sql) override;
    void UnInitADOConn() override;
    int GetTableNames(TableNames& names) override;
    bool ForEachRow(const CString& sql, const std::vector<CString>& columns, const RowVisitor& visit) override;

private:
    dblink::ConnectionPtr m_connection;
    /* Handed out by reference from GetRecordset, so its content changes with each call there. */
    dblink::RecordsetPtr m_recordset;
    CString m_databasePath;
    CString m_userId;
    CString m_password;
};

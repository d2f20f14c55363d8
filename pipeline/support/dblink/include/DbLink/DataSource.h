#pragma once

#include <vector>

#include "os/CString.h"
#include "os/Export.h"

class IODBCConn;

// Kinds of data source, by their "type" text in "DbLink.xml".
enum DatasourceType { DS_NONE = 0, DS_HWV = 1, DS_KVX_COMMON = 2, DS_QX_BASE = 3, DS_FQ_APP = 4, DS_KVX_API = 5 };

struct StDatasource {
    int id = 0;
    int port = 0;
    int type = DS_NONE;
    CString userid;
    CString pwd;  // the plain password in memory; stored protected in the file
    CString dbtype;
    CString host;
    CString database;
    CString driver;
    CString dsn;
};

// The data sources listed in "DbLink.xml" of the configuration folder. Every operation reads the
// file anew; a missing file makes each of them fail.
class KVX_API IDataSourceConfig {
public:
    virtual ~IDataSourceConfig() = default;
    // False, leaving the file alone, when an entry has the record's id.
    virtual bool AddDatasource(StDatasource record) = 0;
    virtual bool DeleteDatasource(int id) = 0;
    // Appends the entries in file order. A password found in the clear is re-saved protected.
    virtual bool GetDatasources(std::vector<StDatasource>& records) = 0;
};

// Hands out one ODBC connection per kind, made from the file on first use and owned by the
// manager, which disconnects and deletes them when it goes.
class KVX_API ICDbLinkMng {
public:
    virtual ~ICDbLinkMng() = default;
    virtual IODBCConn* GetODBCConn(int kind) = 0;
};

#pragma once

#include <memory>

#include "DbLink/DataSource.h"
#include "DbLink/IODBCConn.h"

// Exported for tests, which point it at a configuration folder of their own.
class KVX_API DataSourceConfigMng : public IDataSourceConfig {
public:
    // `configFolder` holds "DbLink.xml".
    explicit DataSourceConfigMng(const CString& configFolder);
    bool AddDatasource(StDatasource record) override;
    bool DeleteDatasource(int id) override;
    bool GetDatasources(std::vector<StDatasource>& records) override;

private:
    CString m_path;
};

class KVX_API CDbLinkMng : public ICDbLinkMng {
public:
    explicit CDbLinkMng(const CString& configFolder);
    ~CDbLinkMng() override;
    IODBCConn* GetODBCConn(int kind) override;

private:
    static constexpr int kKinds = 5;
    CString m_configFolder;
    IODBCConn* m_connections[kKinds] = {};
};

namespace dblink {
// "<module path>/config"
CString ConfigFolder();
}  // namespace dblink

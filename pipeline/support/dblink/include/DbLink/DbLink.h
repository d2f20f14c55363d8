#pragma once

#include <boost/shared_ptr.hpp>

#include "DbLink/DataSource.h"
#include "DbLink/DateCal.h"
#include "DbLink/HeaderConstants.h"
#include "DbLink/IADCConn.h"
#include "DbLink/IODBCConn.h"
#include "DbLink/RegistryScript.h"
#include "DbLink/ToolFunc.h"

// DbLink's factories. Objects from a Get...Interface with a matching Release... are freed by that
// release function; the script reader and the data-source configuration are process-wide.
KVX_API IADCConn* GetADOConnInterface(const wchar_t* databasePath);
KVX_API void ReleaseADOConnInterface(IADCConn* conn);
KVX_API IODBCConn* GetODBCConnInterface(const wchar_t* dsn, const wchar_t* provider, const wchar_t* user,
                                        const wchar_t* password);
KVX_API IODBCConn* GetODBCConnInterface();
KVX_API void ReleaseODBCConnInterface(IODBCConn* conn);
KVX_API IDateCalInterface* GetDateCalInterface();
KVX_API void ReleaseDateCalInterface(IDateCalInterface* cal);
KVX_API IRegistry* GetRegistryInterface(os::registry::Root root);
KVX_API void ReleaseRegistryInterface(IRegistry* registry);
KVX_API IScript* GetScriptInterface();
KVX_API void ReleaseScriptInterface();
KVX_API IDataSourceConfig* GetDataSourceConfigInterface();
KVX_API boost::shared_ptr<ICDbLinkMng> GetDbLinkMngIterface();

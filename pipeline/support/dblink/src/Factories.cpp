/*
 * Hands out the module's objects behind interface pointers under three ownership schemes: plain
 * new paired with a Release function that deletes, a process-wide object, and a shared_ptr. The
 * script reader is the one shared object that can be dropped and built again, so a mutex guards
 * both steps.
 */
#include <memory>
#include <mutex>

#include "ADOConn.h"
#include "CalDate.h"
#include "DataSourceConfig.h"
#include "DbLink/DbLink.h"
#include "ODBCConn.h"
#include "RegistryScript.h"

namespace {
std::mutex g_scriptMutex;
std::unique_ptr<CScriptReader> g_script;
}  // namespace

IADCConn* GetADOConnInterface(const wchar_t* databasePath) { return new CADOConn(databasePath); }

void ReleaseADOConnInterface(IADCConn* conn) { delete conn; }

IODBCConn* GetODBCConnInterface(const wchar_t* dsn, const wchar_t* provider, const wchar_t* user,
                                const wchar_t* password)
{
    return new COCBCConn(dsn, provider, user, password);
}

IODBCConn* GetODBCConnInterface() { return new COCBCConn; }

void ReleaseODBCConnInterface(IODBCConn* conn) { delete conn; }

IDateCalInterface* GetDateCalInterface() { return new CCalDate; }

void ReleaseDateCalInterface(IDateCalInterface* cal) { delete cal; }

IRegistry* GetRegistryInterface(os::registry::Root root) { return new CRegistry(root); }

void ReleaseRegistryInterface(IRegistry* registry) { delete registry; }

IScript* GetScriptInterface()
{
    std::lock_guard<std::mutex> guard(g_scriptMutex);
    if (!g_script) g_script = std::make_unique<CScriptReader>();
    return g_script.get();
}

void ReleaseScriptInterface()
{
    std::lock_guard<std::mutex> guard(g_scriptMutex);
    // Pointers handed out earlier are invalid from here on; the next GetScriptInterface builds a
    // fresh reader.
    g_script.reset();
}

IDataSourceConfig* GetDataSourceConfigInterface()
{
    // The folder is worked out once, at the first call. Callers share this object and must not
    // delete it.
    static DataSourceConfigMng config(dblink::ConfigFolder());
    return &config;
}

boost::shared_ptr<ICDbLinkMng> GetDbLinkMngIterface()
{
    return boost::shared_ptr<ICDbLinkMng>(new CDbLinkMng(dblink::ConfigFolder()));
}

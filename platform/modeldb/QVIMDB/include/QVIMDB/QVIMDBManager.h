#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QVIMDB/QVIMProjectObject.h"
#include "QVIMModel/QVIMComponentType.h"
#include "os/Export.h"

namespace QVIMEXPIMP::Interface {

class CBoundModel;

// Opens one model package at a time. The package is never written: binding unpacks it into a
// fresh folder under the work folder, which ReleaseDBMemory (or the destructor) deletes. One
// manager per thread; managers share nothing. A failure is false or null and one line in
// "log/QVIMDB.log"; nothing throws.
class KVX_API CQVIMDBManager {
public:
    CQVIMDBManager(const std::wstring& templateDb, const std::wstring& loadConfig, const std::wstring& saveConfig,
                   const std::wstring& workFolder);
    ~CQVIMDBManager();
    CQVIMDBManager(const CQVIMDBManager&) = delete;
    CQVIMDBManager& operator=(const CQVIMDBManager&) = delete;

    // Binds the package at `path` when it holds a model of `product`. `modelFolder` receives the
    // folder the package was unpacked into (a rebar model's data files lie there). A model bound
    // before is released first.
    bool BoundQVIMRWProjectObject(QVIM::EQVIMPruductType product, const std::wstring& path, std::wstring& modelFolder,
                                  IQVIMProjectObject*& project, bool keepModelFolder);
    IQVIMRWProjectObject* GetBoundQVIMRWProjectObjectPtr();
    // The bill ("QD") and quota ("DE") model names of the bound model for the product.
    bool GetProjectBillQuotaModel(int product, std::vector<std::wstring>& billNames,
                                  std::vector<std::wstring>& quotaNames);
    // Adds the tables and columns of the template database that the bound model lacks.
    bool UpgradeDatabase(void* progress);
    // Reads the installation's template database and load configuration ahead of a bind, on any thread:
    // a bind (of any manager of the process over the same files) then upgrades from the template read and
    // checks its product in the configuration read while each file stays as it was. Logs nothing; false
    // when either cannot be read (the bind then reads it and logs as always).
    bool ReadInstallationAhead() const;
    bool ReleaseDBMemory();

private:
    std::wstring templateDb_, loadConfig_, saveConfig_, workFolder_;
    std::unique_ptr<CBoundModel> model_;
};

}  // namespace QVIMEXPIMP::Interface

namespace QVIMDB {

// Test hook: every interface call is reported as "Class::Op(args)" while a recorder is set
// (process-wide; an empty function stops recording).
KVX_API void SetCallRecorder(std::function<void(const std::string& call)> recorder);

}  // namespace QVIMDB

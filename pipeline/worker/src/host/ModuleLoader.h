#pragma once

#include <map>
#include <vector>

#include "Crunch/ProcessModule.h"
#include "os/CString.h"
#include "os/Module.h"

namespace Crunch {

// Loads the processing-module libraries that "SchedulerCfg.ini" names per discipline and stage
// and makes module objects through their GetBaseModule. Libraries stay loaded until the loader
// goes, and are freed in the order they were loaded.
class CModuleLoader {
public:
    CModuleLoader();
    ~CModuleLoader();
    CModuleLoader(const CModuleLoader&) = delete;
    CModuleLoader& operator=(const CModuleLoader&) = delete;

    // The library name for a discipline (1 to 5) and a stage (1 to 3); empty when none.
    CString GetModuleName(int nDiscipline, int nStage) const;
    // A new module object of the named library; null when it cannot be loaded or has no export.
    IKVXBaseModule* CreateModule(const CString& strName);
    // Loads the named library ahead of its first CreateModule, which then makes its module at once.
    // Silent: a library that cannot be loaded here is left to CreateModule, which tries again and
    // logs as it always does.
    void LoadAhead(const CString& strName);
    bool LoadModuleLibrary(const CString& strPathOrName, os::ModuleHandle& hLibrary);

    // Every successful load, one entry per load.
    std::size_t LoadCount() const { return m_vecLibraries.size(); }

private:
    CString m_strCfgPath;
    std::map<CString, PFN_GetBaseModule> m_mapCreateFn;
    std::vector<os::ModuleHandle> m_vecLibraries;
};

}  // namespace Crunch

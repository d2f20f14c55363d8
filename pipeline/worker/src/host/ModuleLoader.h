#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <thread>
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
    // LoadAhead of the library named for a discipline and stage, on a thread of its own, after
    // `first` has run there (what a library's initialisation must find made rather than meet under
    // construction on another thread) and once `when` (when given) has answered true: the name and
    // `first` go ahead of what the caller does meanwhile, the load waits for it (false: nothing is
    // loaded). Every other call of the loader waits for it first. Nothing when no library is named or
    // no thread can be had.
    void LoadAheadBeside(int nDiscipline, int nStage, std::function<void()> first, std::function<bool()> when = {});
    // True while that load is under way (a thread started meanwhile would wait for it: the loader and a
    // thread's start take turns).
    bool LoadingAhead() const { return m_ahead.joinable() && !m_aheadDone; }
    bool LoadModuleLibrary(const CString& strPathOrName, os::ModuleHandle& hLibrary);

    // Every successful load, one entry per load.
    std::size_t LoadCount();

private:
    // Waits for the load of LoadAheadBeside, if one is under way.
    void AwaitAhead();
    // LoadAhead without that wait.
    void LoadNow(const CString& strName);

    std::thread m_ahead;
    std::atomic<bool> m_aheadDone{false};
    CString m_strCfgPath;
    std::map<CString, PFN_GetBaseModule> m_mapCreateFn;
    std::vector<os::ModuleHandle> m_vecLibraries;
};

}  // namespace Crunch

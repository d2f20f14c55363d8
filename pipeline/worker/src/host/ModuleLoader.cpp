#include "host/ModuleLoader.h"

#include <cerrno>
#include <system_error>

#include "ServerPaths/ServerPaths.h"
#include "log/WorkerLog.h"
#include "os/Files.h"
#include "os/Profile.h"

namespace Crunch {

CModuleLoader::CModuleLoader() : m_strCfgPath(GetServerPaths()->GetConfigFolder() + L"SchedulerCfg.ini") {}

CModuleLoader::~CModuleLoader()
{
    AwaitAhead();
    for (os::ModuleHandle library : m_vecLibraries) os::FreeModule(library);
    m_vecLibraries.clear();
    m_mapCreateFn.clear();
    m_strCfgPath.Empty();
}

CString CModuleLoader::GetModuleName(int nDiscipline, int nStage) const
{
    const CString section = ModuleSection(nDiscipline);
    const CString key = ModuleKey(nStage);
    // An empty section or key names nothing.
    if (section.IsEmpty() || key.IsEmpty()) return CString();
    return os::GetPrivateProfileString(section, key, L"", m_strCfgPath, os::kProfileBufferChars);
}

IKVXBaseModule* CModuleLoader::CreateModule(const CString& strName)
{
    AwaitAhead();
    if (const auto found = m_mapCreateFn.find(strName); found != m_mapCreateFn.end()) return found->second();

    os::ModuleHandle library = nullptr;
    if (!LoadModuleLibrary(GetServerPaths()->GetBaseFolder() + L"/" + strName, library) &&
        !LoadModuleLibrary(strName, library))
        return nullptr;
    m_vecLibraries.push_back(library);
    auto create = reinterpret_cast<PFN_GetBaseModule>(os::FindSymbol(library, "GetBaseModule"));
    if (!create) return nullptr;
    m_mapCreateFn[strName] = create;
    return create();
}

void CModuleLoader::LoadAhead(const CString& strName)
{
    AwaitAhead();
    LoadNow(strName);
}

void CModuleLoader::LoadNow(const CString& strName)
{
    if (strName.IsEmpty() || m_mapCreateFn.count(strName)) return;
    // The first of CreateModule's two places only, where the worker's own modules are: the bare name
    // is left to CreateModule.
    const CString path = GetServerPaths()->GetBaseFolder() + L"/" + strName;
    if (!os::PathExists(os::ModuleFileFor(path))) return;
    os::ModuleHandle library = os::LoadModule(path, os::Binding::OnFirstCall);
    if (!library) return;
    auto create = reinterpret_cast<PFN_GetBaseModule>(os::FindSymbol(library, "GetBaseModule"));
    if (!create) {
        // CreateModule loads it again and fails as before.
        os::FreeModule(library);
        return;
    }
    m_vecLibraries.push_back(library);
    m_mapCreateFn[strName] = create;
}

void CModuleLoader::LoadAheadBeside(int nDiscipline, int nStage, std::function<void()> first,
                                    std::function<bool()> when)
{
    AwaitAhead();
    m_aheadDone = false;
    try {
        // The thread alone touches the loader's tables until AwaitAhead has joined it.
        m_ahead = std::thread([this, nDiscipline, nStage, first = std::move(first), when = std::move(when)] {
            const CString name = GetModuleName(nDiscipline, nStage);
            if (!name.IsEmpty()) {
                if (first) first();
                if (!when || when()) LoadNow(name);
            }
            m_aheadDone = true;
        });
    } catch (const std::system_error&) {
        // The item's start loads it.
    }
}

std::size_t CModuleLoader::LoadCount()
{
    AwaitAhead();
    return m_vecLibraries.size();
}

void CModuleLoader::AwaitAhead()
{
    if (m_ahead.joinable()) m_ahead.join();
}

bool CModuleLoader::LoadModuleLibrary(const CString& strPathOrName, os::ModuleHandle& hLibrary)
{
    if (!os::PathExists(os::ModuleFileFor(strPathOrName))) WorkerLog(L"[模块加载]--%s--查找不到", strPathOrName);
    errno = 0;
    hLibrary = os::LoadModule(strPathOrName, os::Binding::OnFirstCall);
    if (hLibrary) return true;
    WorkerLog(L"[模块加载]--%s--加载失败--错误码:%d", strPathOrName, errno);
    return false;
}

}  // namespace Crunch

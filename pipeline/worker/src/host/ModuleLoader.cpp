#include "host/ModuleLoader.h"

#include <cerrno>

#include "ServerPaths/ServerPaths.h"
#include "log/WorkerLog.h"
#include "os/Files.h"
#include "os/Profile.h"

namespace Crunch {
namespace {

const wchar_t* SectionOf(int nDiscipline)
{
    switch (nDiscipline) {
    case DISCIPLINE_TJ: return L"TJMODULE";
    case DISCIPLINE_AZ: return L"AZMODULE";
    case DISCIPLINE_GJ: return L"GJMODULE";
    case DISCIPLINE_ZJ: return L"ZJMODULE";
    case DISCIPLINE_REVIT: return L"REVITMODULE";
    default: return L"";
    }
}

const wchar_t* KeyOf(int nStage)
{
    switch (nStage) {
    case STAGE_PREPROCESS: return L"PRE_PROCESS";
    case STAGE_BLOCK: return L"BLOCK_PROCESS";
    case STAGE_COMMON: return L"COMMON_PROCESS";
    default: return L"";
    }
}

}  // namespace

CModuleLoader::CModuleLoader() : m_strCfgPath(GetServerPaths()->GetConfigFolder() + L"SchedulerCfg.ini") {}

CModuleLoader::~CModuleLoader()
{
    for (os::ModuleHandle library : m_vecLibraries) os::FreeModule(library);
    m_vecLibraries.clear();
    m_mapCreateFn.clear();
    m_strCfgPath.Empty();
}

CString CModuleLoader::GetModuleName(int nDiscipline, int nStage) const
{
    const CString section = SectionOf(nDiscipline);
    const CString key = KeyOf(nStage);
    // An empty section or key names nothing.
    if (section.IsEmpty() || key.IsEmpty()) return CString();
    return os::GetPrivateProfileString(section, key, L"", m_strCfgPath, os::kProfileBufferChars);
}

IKVXBaseModule* CModuleLoader::CreateModule(const CString& strName)
{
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

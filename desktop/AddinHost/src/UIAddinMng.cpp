#include "UIAddinMng.h"

#include <algorithm>
#include <cwchar>

#include "SharedConsts/SharedConsts.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"

namespace KVX_AUTHMNG {
namespace {

// Image index of each function code on the host's toolbar and menus.
struct FunctionType {
    const CString& code;
    int type;
};
// The codes of the system module's own commands (工程文件 and two unnamed ones) have no shared constant.
const CString kCodeProjectFiles = L"01000004";
const CString kCode12 = L"01000012";
const CString kCode11 = L"01000011";
const FunctionType kFunctionTypes[] = {
    {KVX_CONST::CODE_UPLOAD_PROJECT, 0},
    {kCodeProjectFiles, 1},
    {KVX_CONST::CODE_AUDIT_ANALYSIS, 2},
    {KVX_CONST::CODE_RESOURCE_ANALYSIS, 3},
    {KVX_CONST::CODE_COCKPIT, 4},
    {KVX_CONST::CODE_DATA_IMPORT, 5},
    {KVX_CONST::CODE_CONSTRUCTION, 6},
    {kCode12, 7},
    {kCode11, 8},
    {KVX_CONST::CODE_TIMING_PLAN, 9},
};

constexpr const wchar_t* kAddinIni = L"UIAddin.ini";

// A module library is named by its bare file name and loaded from the program folder only: a
// name with a folder part or a parent step could pull in code from elsewhere.
bool IsBareFileName(const CString& name)
{
    return name.FindOneOf(L"/\\") < 0 && name != L"." && name != L".." && name.Find(L"..") < 0;
}

// Frees every library it was given, last loaded first, when it goes (or when asked).
void FreeLibraries(std::vector<os::ModuleHandle>& libraries)
{
    for (auto it = libraries.rbegin(); it != libraries.rend(); ++it) os::FreeModule(*it);
    libraries.clear();
}

}  // namespace

CUIAddinMng::CUIAddinMng() = default;

CUIAddinMng::~CUIAddinMng() { Reset(); }

void CUIAddinMng::Reset()
{
    // The entries point into the modules' records, so they go before the libraries.
    m_navEntries.clear();
    m_menuEntries.clear();
    m_panelEntries.clear();
    m_commandModules.clear();
    m_modules.clear();
    m_registered.clear();
    m_commandCodes.clear();
    m_nextCommandId = kFirstCommandId;
    FreeLibraries(m_libraries);
}

void CUIAddinMng::SetHost(IKVXModule* module) { m_host = module; }

bool CUIAddinMng::HasModuleRight(int moduleId) { return m_rights && m_rights->HasModuleRight(moduleId) != 0; }

bool CUIAddinMng::HasFunctionCode(const std::wstring& code) { return m_rights && m_rights->HasFunctionCode(code) != 0; }

int CUIAddinMng::LoadAddins()
{
    Reset();
    TavrelKVX_Waypoints::IWaypoints* waypoints = GetWaypoints();
    CString iniPath = waypoints->GetConfigDir() + kAddinIni;
    if (!os::PathExists(iniPath) || os::IsDirectory(iniPath)) return 0;
    CString countText = os::GetPrivateProfileString(L"count", L"count", L"0", iniPath, os::kProfileBufferChars);
    int count = static_cast<int>(std::wcstol(countText.c_str(), nullptr, 10));
    for (int i = 0; i < count; ++i) {
        CString key;
        key.Format(L"%s%d", L"name", i);
        CString name = os::GetPrivateProfileString(L"addin", key, L"", iniPath, os::kProfileBufferChars);
        if (name.IsEmpty() || !IsBareFileName(name)) continue;
        os::ModuleHandle library = os::LoadModule(waypoints->GetExeDir() + name);
        if (!library) continue;
        m_libraries.push_back(library);
        auto entry = reinterpret_cast<PFN_GetKVXModule>(os::FindSymbol(library, KVX_MODULE_ENTRY_NAME));
        if (!entry) continue;
        IKVXModule* module = entry();
        if (!module) return 0;
        if (HasModuleRight(module->GetModuleId()) || module->GetModuleId() == kResourceModuleId) RegisterModule(module);
    }
    if (m_host) RegisterModule(m_host);
    return 1;
}

void CUIAddinMng::UnloadAddins()
{
    for (auto it = m_registered.rbegin(); it != m_registered.rend(); ++it) (*it)->CloseWindows();
    Reset();
}

void CUIAddinMng::RegisterModule(IKVXModule* module)
{
    module->RegisterCommands(this);
    m_modules[module->GetModuleId()] = module;
    m_registered.push_back(module);
    std::list<StCmdNavInfo*> nav;
    module->GetNavEntries(nav);
    m_navEntries.insert(m_navEntries.end(), nav.begin(), nav.end());
    std::list<StCmdMenuInfo*> menu;
    module->GetMenuEntries(menu);
    m_menuEntries.insert(m_menuEntries.end(), menu.begin(), menu.end());
    std::list<StCmdInfo*> panel;
    module->GetPanelEntries(panel);
    m_panelEntries.insert(m_panelEntries.end(), panel.begin(), panel.end());
    std::stable_sort(m_navEntries.begin(), m_navEntries.end(),
                     [](const StCmdNavInfo* a, const StCmdNavInfo* b) { return a->order < b->order; });
}

int CUIAddinMng::RegisterCommand(int moduleId, StCmdInfo* command)
{
    if (!command) return 0;
    if (moduleId != kHostModuleId && moduleId != kResourceModuleId && !HasFunctionCode(command->code)) {
        command->registered = false;
        return 0;
    }
    command->id = m_nextCommandId;
    command->registered = true;
    m_commandModules[m_nextCommandId] = moduleId;
    m_commandCodes[m_nextCommandId] = command->code;
    ++m_nextCommandId;
    return 1;
}

int CUIAddinMng::RegisterCmdAssist(ICmdAssist* assist)
{
    if (!assist) return 0;
    m_assists[assist->GetName()] = assist;
    return 1;
}

int CUIAddinMng::UnregisterCmdAssist(ICmdAssist* assist)
{
    if (!assist) return 0;
    for (auto it = m_assists.begin(); it != m_assists.end(); ++it) {
        if (it->second != assist) continue;
        m_assists.erase(it);
        return 1;
    }
    return 0;
}

int CUIAddinMng::ExecuteCommand(int commandId)
{
    auto owner = m_commandModules.find(commandId);
    if (owner == m_commandModules.end()) return 0;
    auto module = m_modules.find(owner->second);
    if (module == m_modules.end() || !module->second) return 0;
    auto code = m_commandCodes.find(commandId);
    if (code == m_commandCodes.end() || code->second.empty()) return 0;
    if (ICmdAssist* assist = FindCmdAssist(code->second)) return assist->Execute(module->second, nullptr);
    return module->second->ExecuteCommand(code->second, nullptr);
}

int CUIAddinMng::GetNavEntryCount() { return static_cast<int>(m_navEntries.size()); }

StCmdNavInfo* CUIAddinMng::GetNavEntry(int index)
{
    return index >= 0 && index < GetNavEntryCount() ? m_navEntries[static_cast<size_t>(index)] : nullptr;
}

int CUIAddinMng::GetMenuEntryCount() { return static_cast<int>(m_menuEntries.size()); }

StCmdMenuInfo* CUIAddinMng::GetMenuEntry(int index)
{
    return index >= 0 && index < GetMenuEntryCount() ? m_menuEntries[static_cast<size_t>(index)] : nullptr;
}

int CUIAddinMng::GetPanelEntryCount() { return static_cast<int>(m_panelEntries.size()); }

StCmdInfo* CUIAddinMng::GetPanelEntry(int index)
{
    return index >= 0 && index < GetPanelEntryCount() ? m_panelEntries[static_cast<size_t>(index)] : nullptr;
}

int CUIAddinMng::GetFunctionType(const StCmdInfo* entry)
{
    if (!entry) return -1;
    for (const auto& f : kFunctionTypes) {
        if (entry->code == f.code) return f.type;
    }
    return -1;
}

ICmdAssist* CUIAddinMng::FindCmdAssist(const CString& code)
{
    auto it = m_assists.find(code);
    return it == m_assists.end() ? nullptr : it->second;
}

IKVXModule* CUIAddinMng::FindModuleByCommand(const CString& code)
{
    for (const auto& c : m_commandCodes) {
        if (c.second != code) continue;
        auto owner = m_commandModules.find(c.first);
        if (owner == m_commandModules.end()) return nullptr;
        auto module = m_modules.find(owner->second);
        return module == m_modules.end() ? nullptr : module->second;
    }
    return nullptr;
}

void CUIAddinMng::EnumCommandNames(std::map<std::wstring, unsigned int>& out)
{
    for (const auto& c : m_commandCodes) out.emplace(c.second, static_cast<unsigned int>(c.first));
}

namespace {

CUIAddinMng& Host()
{
    static CUIAddinMng host;
    return host;
}

}  // namespace

}  // namespace KVX_AUTHMNG

KVX_AUTHMNG::IUIAddinMng* GetUIAddinMng() { return &KVX_AUTHMNG::Host(); }

KVX_AUTHMNG::ICmdAssistReg* GetCmdAssistReg() { return &KVX_AUTHMNG::Host(); }

void SetAddinUserRights(KVX_AUTHMNG::IUserRights* rights) { KVX_AUTHMNG::Host().SetUserRights(rights); }

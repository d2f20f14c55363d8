/*
 * Loads command methods from the libraries a deployment file lists, gives them ids and runs one on
 * request. LoadCommand has to come first, as it fills the two id maps and the name map that
 * InitMethods, TerminationMethod and the lookups work on. Plain and interactive methods have
 * separate id ranges but share one name map. SetActiveCmd resolves an id through its name,
 * releases the methods that must give way and executes the chosen one. The destructor deletes the
 * methods but does not itself call TerminationMethod.
 */
#include "UiParts/AutoLoadCommandFrame.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "XmlKit/XMLTreeCreator.h"

namespace COMMAND {
namespace {

// A library path from the deployment file, with "/" separators, or empty when it would leave the
// base folder (absolute, or with a ".." step).
CString ConfinedPath(CString path)
{
    // Done before the checks so that "..\x" is split and refused just like "../x".
    path.Replace(L'\\', L'/');
    if (path.IsEmpty() || path[0] == L'/') return CString();
    int start = 0;
    for (;;) {
        int slash = path.Find(L'/', start);
        CString part = slash < 0 ? path.Mid(start) : path.Mid(start, slash - start);
        // Compares whole steps: "a/../b" is refused, while "a..b/c" passes because no single step
        // equals "..".
        if (part == L"..") return CString();
        if (slash < 0) break;
        start = slash + 1;
    }
    return path;
}

}  // namespace

IListener::~IListener() = default;

CBaseMethod::~CBaseMethod()
{
    // Listeners still attached are owned here; one taken out by RemoveListener is not deleted and
    // belongs to the caller again.
    for (IListener* l : m_listeners) delete l;
}

bool CBaseMethod::Execute()
{
    // A disabled method reports false and its listeners hear nothing.
    if (!EnableMethod()) return false;
    CString name = GetMethodName();
    for (IListener* l : m_listeners) l->OnExecute(name);
    return true;
}

void CBaseMethod::AddListener(IListener* listener)
{
    // Null is ignored but duplicates are not detected; a listener must be added only once, since
    // the destructor deletes each entry.
    if (listener) m_listeners.push_back(listener);
}

void CBaseMethod::RemoveListener(IListener* listener)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end()) m_listeners.erase(it);
}

CAutoLoadCommandFrame::CAutoLoadCommandFrame(bool coexist) : m_coexist(coexist) {}

CAutoLoadCommandFrame::~CAutoLoadCommandFrame()
{
    // The methods' code lives in the libraries: methods first, then the libraries.
    for (auto& m : m_plain) delete m.second;
    for (auto& m : m_eplug) delete m.second;
    m_plain.clear();
    m_eplug.clear();
    m_nameIds.clear();
    for (os::ModuleHandle h : m_libraries) os::FreeModule(h);
}

void CAutoLoadCommandFrame::LoadCommand(void* appData, const CString& deployFile, const CString& baseFolder,
                                        const char* plainEntry, const char* interactiveEntry)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    if (!tree || !tree->LoadFile(deployFile)) return;
    std::list<CBaseMethod*> plain;
    std::list<CEplugMethod*> eplug;
    // Libraries find their own dependencies beside them (RPATH), so the process's current folder
    // is never changed.
    if (tree->EnterNode(L"DeployDll")) {
        int count = 0;
        tree->GetChildCount(L"ITEM", count);
        for (int i = 0; i < count; ++i) {
            // Goes back to DeployDll each round, because the round before may have left the tree
            // inside an ITEM.
            if (!tree->EnterNode(L"DeployDll") || !tree->EnterChildAt(L"ITEM", i)) continue;
            CString path;
            if (!tree->GetAttribute(L"PATH", path)) continue;
            CString confined = ConfinedPath(path);
            if (confined.IsEmpty()) continue;
            // Plain joining, so baseFolder must end with a separator: "/opt/app" and "p/a.so"
            // would give "/opt/appp/a.so".
            os::ModuleHandle library = os::LoadModule(baseFolder + confined);
            if (!library) continue;
            // Recorded before the entry points are looked up, so a library that lacks one is still
            // freed by the destructor.
            m_libraries.push_back(library);
            if (plainEntry) {
                auto entry = reinterpret_cast<PlainMethodEntry>(os::FindSymbol(library, plainEntry));
                // Ends the work on this library, so its interactive entry is not tried either.
                if (!entry) continue;
                entry(plain);
            }
            if (interactiveEntry) {
                auto entry = reinterpret_cast<EplugMethodEntry>(os::FindSymbol(library, interactiveEntry));
                if (!entry) continue;
                entry(eplug);
            }
        }
    }
    unsigned id = kFirstPlainId;
    for (CBaseMethod* m : plain) {
        if (!m) continue;
        if (id > kLastPlainId) {
            delete m;  // the plain range is full
            continue;
        }
        m_plain[id] = m;
        m->InitAppliateData(appData);
        // emplace keeps an existing entry, so the first method of a name owns it. Plain methods
        // are registered before interactive ones and therefore win a shared name.
        m_nameIds.emplace(m->GetMethodName(), id);
        ++id;
    }
    id = kFirstEplugId;
    for (CEplugMethod* m : eplug) {
        if (!m) continue;
        if (id > kLastEplugId) {
            delete m;
            continue;
        }
        m_eplug[id] = m;
        m->InitAppliateData(appData);
        m_nameIds.emplace(m->GetMethodName(), id);
        ++id;
    }
}

void CAutoLoadCommandFrame::InitMethods()
{
    for (auto& m : m_plain) m.second->InitMethod();
    for (auto& m : m_eplug) m.second->InitMethod();
}

void CAutoLoadCommandFrame::TerminationMethod()
{
    for (auto& m : m_plain) m.second->TerminationMethod();
    for (auto& m : m_eplug) m.second->TerminationMethod();
}

unsigned CAutoLoadCommandFrame::GetCmdID(const CString& name) const
{
    auto it = m_nameIds.find(name);
    if (it != m_nameIds.end()) return it->second;
    return name == L"-1" ? UINT_MAX : 0u;
}

CString CAutoLoadCommandFrame::GetCmdName(const unsigned& id) const
{
    // Searches by value and gives an empty text for a method whose name went to an earlier one.
    for (const auto& entry : m_nameIds) {
        if (entry.second == id) return entry.first;
    }
    return CString();
}

void CAutoLoadCommandFrame::Release(CBaseMethod*& slot)
{
    if (slot) slot->ReleaseStatus();
    slot = nullptr;
}

bool CAutoLoadCommandFrame::SetActiveCmd(const unsigned& id, unsigned param)
{
    // A name stands for the first method of that name, so a later method of the same name
    // activates the first one.
    CString name = GetCmdName(id);
    // Reached by such a later method: if ids 5 and 7 both carried the name "A", 7 finds no entry
    // here, takes "A" from the method itself, and resolves to 5 below.
    if (name.IsEmpty()) {
        if (auto p = m_plain.find(id); p != m_plain.end()) name = p->second->GetMethodName();
        else if (auto e = m_eplug.find(id); e != m_eplug.end()) name = e->second->GetMethodName();
    }
    unsigned resolved = GetCmdID(name);
    CBaseMethod* method = nullptr;
    bool plain = IsBaseCmd(resolved);
    if (plain) {
        auto it = m_plain.find(resolved);
        if (it != m_plain.end()) method = it->second;
    } else if (IsEplugCmd(resolved)) {
        auto it = m_eplug.find(resolved);
        if (it != m_eplug.end()) method = it->second;
    }
    // Leaves before anything is released, so an unknown id keeps the current methods active.
    if (!method) return false;
    // Local copies are needed because Release takes a CBaseMethod*&, to which the CEplugMethod*
    // member cannot bind.
    CBaseMethod* activePlain = m_activePlain;
    CBaseMethod* activeEplug = m_activeEplug;
    if (!m_coexist) Release(plain ? activeEplug : activePlain);
    // Runs even when the same method is chosen again, so it gets ReleaseStatus before its next
    // Execute.
    Release(plain ? activePlain : activeEplug);
    if (plain) activePlain = method;
    else activeEplug = method;
    m_activePlain = activePlain;
    // The cast holds because this pointer is null, the former m_activeEplug or a method from
    // m_eplug.
    m_activeEplug = static_cast<CEplugMethod*>(activeEplug);
    method->SetParam(param);
    // The method is already stored as active, so it stays so even if Execute returns false.
    return method->Execute();
}

}  // namespace COMMAND

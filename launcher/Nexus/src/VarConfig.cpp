#include "Nexus/VarConfig.h"

#include <functional>
#include <memory>

#include "XmlKit/XMLTreeCreator.h"
#include "XmlWalk.h"
#include "os/Module.h"

namespace BASECORE {
namespace CONFIG {

CVarConfigMgr::CVarConfigMgr(const std::wstring& name) : FRAME::CMgrObject(name) { Init(name); }

CVarConfigMgr::~CVarConfigMgr() = default;

void CVarConfigMgr::Init(const std::wstring& name)
{
    SetAppDir(FolderOf(os::GetProgramPath()));
    SetName(name);
}

std::wstring CVarConfigMgr::FolderOf(const std::wstring& executablePath)
{
    std::wstring dir = executablePath.substr(0, executablePath.rfind(L'/') + 1);
    for (auto at = dir.find(L"/.."); at != std::wstring::npos; at = dir.find(L"/..")) {
        if (at == 0) break;
        const auto start = dir.rfind(L'/', at - 1);
        if (start == std::wstring::npos) break;
        dir.erase(start, at + 3 - start);
    }
    return dir;
}

bool CVarConfigMgr::IsPath(const std::wstring& value)
{
    return value.size() > 2 && value[0] == L'.' && value[1] == L'\\';
}

std::wstring CVarConfigMgr::GetValue(const std::wstring& name)
{
    const auto it = m_vars.find(name);
    if (it == m_vars.end()) return {};
    const auto dir = m_vars.find(L"AppDir");
    if (IsPath(it->second) && dir != m_vars.end()) {
        std::wstring rest = it->second.substr(2);
        for (wchar_t& c : rest)
            if (c == L'\\') c = L'/';
        return dir->second + rest;
    }
    return it->second;
}

bool CVarConfigMgr::SetValue(const std::wstring& name, const std::wstring& value)
{
    const auto it = m_vars.find(name);
    if (it == m_vars.end()) return false;
    it->second = value;
    return true;
}

bool CVarConfigMgr::FindVar(const std::wstring& name) { return m_vars.count(name) != 0; }

void CVarConfigMgr::SetAppDir(const std::wstring& folder) { m_vars[L"AppDir"] = folder; }

namespace {

// Visits every child node of the file's "Config" (the layout's whitespace aside), in order; the
// loaded tree, or null when the file has no "Config".
std::unique_ptr<XmlKit::IXMLTree> ForEachVariable(const std::wstring& path,
                                                  const std::function<void(XmlKit::IXMLTree&, const CString&)>& visit)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    tree->LoadFile(path);
    if (!tree->EnterNode(L"Config")) return nullptr;
    const int n = nexus::CountChildNodes(*tree);
    for (int i = 0; i < n; ++i) {
        if (!nexus::EnterChildNode(*tree, i)) break;
        CString name;
        tree->GetNodeName(name);
        visit(*tree, name);
        tree->GoParent();
    }
    return tree;
}

}  // namespace

bool CVarConfigMgr::Load(const std::wstring& path)
{
    return ForEachVariable(path, [this](XmlKit::IXMLTree& tree, const CString& name) {
               CString value;
               tree.GetAttribute(L"val", value);
               m_vars[name] = value;
           }) != nullptr;
}

bool CVarConfigMgr::Save(const std::wstring& path)
{
    auto tree = ForEachVariable(
        path, [this](XmlKit::IXMLTree& node, const CString& name) { node.SetAttribute(L"val", m_vars[name]); });
    return tree && tree->SaveFile(path);
}

}  // namespace CONFIG
}  // namespace BASECORE

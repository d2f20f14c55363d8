#include "AnalysisHistory.h"

#include <memory>

#include "XmlKit/XMLTreeCreator.h"
#include "os/Files.h"

namespace ResourceModule {

namespace {

constexpr const wchar_t* kConfigFile = L"config.xml";
constexpr const wchar_t* kTemplateFile = L"AHConfigTmpl.xml";

// The list's document at its `DisplayReports` element; null when it cannot be loaded or lacks it.
std::unique_ptr<XmlKit::IXMLTree> OpenList(const HistoryFolders& folders)
{
    const CString path = folders.history + kConfigFile;
    if (!os::PathExists(path)) os::CopyFile(folders.templates + kTemplateFile, path, true);
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (!XmlKit::CXMLTreeCreator::Allocate(tree) || !tree->LoadFile(path) || !tree->EnterNode(L"/DisplayReports"))
        return nullptr;
    return tree;
}

}  // namespace

bool ReadShownNames(const HistoryFolders& folders, std::vector<CString>& names)
{
    std::unique_ptr<XmlKit::IXMLTree> tree = OpenList(folders);
    if (!tree) return false;
    int count = 0;
    tree->GetChildNodeCount(count);
    names.clear();
    for (int i = 0; i < count; ++i) {
        CString element, name;
        if (!tree->GetChildNameAt(i, element) || element != L"File") continue;
        tree->GetChildAttributeAt(i, L"name", name);
        names.push_back(name);
    }
    return true;
}

bool AddShownName(const HistoryFolders& folders, const CString& name)
{
    std::unique_ptr<XmlKit::IXMLTree> tree = OpenList(folders);
    if (!tree || !tree->AddChild(L"File", CString()) || !tree->SetAttribute(L"name", name)) return false;
    return tree->SaveFile(folders.history + kConfigFile);
}

bool RewriteShownNames(const HistoryFolders& folders, const std::vector<std::pair<CString, CString>>& names)
{
    std::unique_ptr<XmlKit::IXMLTree> tree = OpenList(folders);
    if (!tree) return false;
    while (tree->EnterChildAt(L"File", 0)) tree->RemoveNode();
    for (const auto& name : names) {
        if (!tree->AddChild(L"File", CString()) || !tree->SetAttribute(L"name", name.first) ||
            !tree->SetAttribute(L"spec", name.second))
            return false;
        tree->GoParent();
    }
    return tree->SaveFile(folders.history + kConfigFile);
}

bool IsSafeAnalysisName(const CString& name)
{
    if (name.empty() || name == L"." || name.find(L"..") != CString::npos) return false;
    for (wchar_t c : name)
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace ResourceModule

/*
 * Joins three XML files into one map from a model extension entry to its calculation-item path. A
 * query loads the files if that has not succeeded yet: one recursive walk, steered by a rule per
 * file, fills a text map for each, and two lookups chain them together. The result is published
 * through an atomic flag, after which queries read the map without a lock. A failed load leaves
 * the flag down, so the next query tries again.
 */
#include "AZStdCalItemMng.h"

#include <memory>
#include <vector>

#include "ModelExtrasSupport/PubModuleTool.h"
#include "XmlKit/IXMLTree.h"
#include "XmlKit/XMLTreeCreator.h"
#include "os/Files.h"

namespace modelextras {

namespace {

// One flag for the process, while the map belongs to the object: only the object that did the load
// can answer, so the process must keep a single one.
std::atomic<bool> g_filesLoaded{false};

using TextMap = std::map<CString, CString, os::text::Utf16Less>;

// What one file holds: the element that gives a prefix (and its attribute), the element that adds
// an entry, and how the entry is made from the prefix and the entry's attributes.
struct FileRule {
    const wchar_t* root;
    const wchar_t* group;
    const wchar_t* groupAttribute;
    const wchar_t* entry;
    void (*add)(XmlKit::IXMLTree& tree, const CString& prefix, TextMap& map);
};

CString Attribute(XmlKit::IXMLTree& tree, const wchar_t* name)
{
    CString value;
    if (!tree.GetAttribute(name, value)) value.Empty();
    return value;
}

const FileRule kItemPaths{L"PRItem", L"Level1", L"Name", L"Level2",
                          [](XmlKit::IXMLTree& t, const CString& prefix, TextMap& map) {
                              map.emplace(Attribute(t, L"Key"), prefix + L"\\" + Attribute(t, L"Name"));
                          }};
const FileRule kSettings{L"CalItemMap", L"PlanItem", L"Key", L"SettingItem",
                         [](XmlKit::IXMLTree& t, const CString& prefix, TextMap& map) {
                             // The key "ComType$Item" must have the form of the values kExtensions
                             // stores, Level3 key and Level4 key, since the two are joined on it.
                             map.emplace(Attribute(t, L"ComType") + L"$" + Attribute(t, L"Item"), prefix);
                         }};
const FileRule kExtensions{L"BIMEX", L"Level3", L"Key", L"Level4",
                           [](XmlKit::IXMLTree& t, const CString& prefix, TextMap& map) {
                               map.emplace(prefix + L"$" + Attribute(t, L"Name"), prefix + L"$" + Attribute(t, L"Key"));
                           }};

void Walk(XmlKit::IXMLTree& tree, const FileRule& rule, const CString& prefix, TextMap& map)
{
    int count = 0;
    if (!tree.GetChildNodeCount(count)) return;
    std::vector<CString> names;
    tree.GetChildNames(names);
    for (int i = 0; i < count; ++i) {
        if (!tree.EnterChildByIndex(i)) continue;
        const CString name = static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)] : CString();
        // The prefix holds only for direct children of the group; another element in between
        // resets it to empty, and an entry's own children are not visited.
        if (name == rule.group) Walk(tree, rule, Attribute(tree, rule.groupAttribute), map);
        else if (name == rule.entry) rule.add(tree, prefix, map);
        else Walk(tree, rule, L"", map);
        // Reached only after a successful enter, so the cursor is back on the parent before the
        // next index.
        tree.GoParent();
    }
}

bool ReadFile(const CString& path, const FileRule& rule, TextMap& map)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (!XmlKit::CXMLTreeCreator::Allocate(tree) || !tree->LoadFile(path) ||
        !tree->EnterNode(CString(L"/") + rule.root))
        return false;
    Walk(*tree, rule, L"", map);
    return true;
}

}  // namespace

bool CAZStdCalItemMng::LoadCalItemFiles(const CString& folder)
{
    if (g_filesLoaded.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> hold(m_loadLock);
    if (g_filesLoaded.load(std::memory_order_relaxed)) return true;
    const CString base = AbsoluteFolder(folder) + L"/";
    const CString paths[] = {base + L"PRItem.xml", base + L"CalItemMap.xml", base + L"BIMExtend.xml"};
    for (const CString& path : paths)
        if (!os::PathExists(path)) return false;
    // Local maps keep a half-read set out of m_result when a later file fails.
    TextMap itemPaths, settings, extensions;
    if (!ReadFile(paths[0], kItemPaths, itemPaths) || !ReadFile(paths[1], kSettings, settings) ||
        !ReadFile(paths[2], kExtensions, extensions))
        return false;
    TextMap joined;
    for (const auto& [setting, planItem] : settings) {
        const auto it = itemPaths.find(planItem);
        if (it != itemPaths.end()) joined.emplace(setting, it->second);
    }
    // With "K3$Beam" -> "K3$K4", "K3$K4" -> "P1" and "P1" -> "Concrete\Slab", the result is
    // "K3$Beam" -> "Concrete\Slab"; an entry missing a link is left out.
    for (const auto& [extension, value] : extensions) {
        const auto it = joined.find(value);
        if (it != joined.end()) m_result.emplace(extension, it->second);
    }
    g_filesLoaded.store(true, std::memory_order_release);
    return true;
}

bool CAZStdCalItemMng::GetCalItemPath(const CString& folder, const CString& level3Key, const CString& level4Name,
                                      CString& itemPath)
{
    itemPath.Empty();
    if (!LoadCalItemFiles(folder)) return false;
    const auto it = m_result.find(level3Key + L"$" + level4Name);
    if (it != m_result.end()) itemPath = it->second;
    return true;
}

}  // namespace modelextras

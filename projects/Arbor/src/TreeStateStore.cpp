/*
 * Keeps the states of the popup trees in XML files, one layout for the organisation trees (by
 * user), one for the ZJ sections (by key) and one for the condition trees (by tree name and
 * project id). Each save or load opens its file anew and steps down from the root; a save replaces
 * only its own part and then writes the whole file back. The XML tree has one current element that
 * all helpers move, so every element entered in a loop has to be left with GoParent before the
 * next one.
 */
#include "TreeStateStore.h"

#include <cwchar>
#include <memory>
#include <string>

#include "CommonKit/EndPoint.h"
#include "Reservoir/ILoginDataOper.h"
#include "Reservoir/Reservoir.h"
#include "XmlKit/FieldTable.h"
#include "XmlKit/XMLTreeCreator.h"
#include "XmlKit/XmlLookup.h"

namespace {

// One state file: its name, the template handed to InitXmlPath with it, and the root element that
// Open expects.
struct FileName {
    const wchar_t* file;
    const wchar_t* templ;
    const wchar_t* root;
};
// In the order of CTreeStateStore::FileIndex.
constexpr FileName kFiles[] = {
    {L"OrgTree.xml", L"OrgTreeTmpl.xml", L"OrgTree"}, {L"AZTree.xml", L"AZTreeTmpl.xml", L"AZTree"},
    {L"ZJTree.xml", L"ZJTreeTmpl.xml", L"zjtree"},    {L"TJTree.xml", L"TJTreeTmpl.xml", L"tjtree"},
    {L"GJTree.xml", L"GJTreeTmpl.xml", L"gjtree"},
};

// In the order of CTreeStateStore::ZJSection.
constexpr const wchar_t* kZJSections[] = {L"zjupm_tj", L"zjupm_gj", L"zjupm_az_flr", L"zjupm_az_prof", L"zjupm_az_sys"};
// The index of "zjupm_az_sys" above, the one section whose items also store an id; it has to
// follow if the order changes.
constexpr int kZJSystems = 4;

CString Number(long long n) { return CString(std::to_wstring(n)); }
CString Flag(bool b) { return b ? L"1" : L"0"; }
// Text without a leading number, an empty one included, reads as 0, so a flag without a value is
// off.
int ToInt(const CString& text) { return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)); }

// The file loaded, with its root element current; null when either is missing.
std::unique_ptr<XmlKit::IXMLTree> Open(const CString& path, const wchar_t* root)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (path.IsEmpty() || !XmlKit::CXMLTreeCreator::Allocate(tree) || !tree->LoadFile(path)) return nullptr;
    if (!tree->EnterNode(CString(L"/") + root)) return nullptr;
    return tree;
}

// The first child element of the name becomes current, appended when there is none.
bool EnterOrAppend(XmlKit::IXMLTree& tree, const CString& name)
{
    // The element is current either way, as AddChild also moves to what it appended.
    return XmlKit::EnterChildElement(tree, name, 0) || tree.AddChild(name, CString());
}

// Index among all children of the first child element `element` whose `id` has the value of the
// number ("007" is 7), or -1.
int FindById(XmlKit::IXMLTree& tree, const wchar_t* element, int id)
{
    // Children of every name are counted, because EnterChildByIndex takes an index among all of
    // them.
    int children = 0;
    tree.GetChildNodeCount(children);
    for (int i = 0; i < children; ++i) {
        CString name;
        if (!tree.GetChildNameAt(i, name) || name != element) continue;
        if (!tree.EnterChildByIndex(i)) continue;
        const bool same = ToInt(XmlKit::AttributeText(tree, L"id")) == id;
        // Back to the parent before answering, so the caller can enter the found child by its
        // index. With duplicate ids the first one wins.
        tree.GoParent();
        if (same) return i;
    }
    return -1;
}

// The element names of the condition trees by tree index; null outside the file's table.
const wchar_t* ConditionTreeName(bool installation, int index)
{
    static constexpr const wchar_t* kTwo[] = {L"zonetree", L"comptree"};
    static constexpr const wchar_t* kFour[] = {L"zonetree", L"flrtree", L"proftree", L"systree"};
    if (index < 0) return nullptr;
    // Index 2 is "proftree" for the installation file and null for the others.
    if (installation) return index < 4 ? kFour[index] : nullptr;
    return index < 2 ? kTwo[index] : nullptr;
}

// A node of the organisation trees; a number the file lacks reads as -1.
const XmlKit::Field<TavrelQX_Tree::NodeInfo> kNodeFields[] = {
    {L"nodeid", &TavrelQX_Tree::NodeInfo::strId},
    {L"name", &TavrelQX_Tree::NodeInfo::strName},
    {L"nodetype", &TavrelQX_Tree::NodeInfo::nType, -1},
    {L"state", &TavrelQX_Tree::NodeInfo::nState, -1},
    {L"expand", [](const TavrelQX_Tree::NodeInfo& n) { return Flag(n.bFlag1 != 0); },
     [](TavrelQX_Tree::NodeInfo& n, const CString& text) { n.bFlag1 = ToInt(text) == 1 ? 1 : 0; }},
};

CString AttributeOf(const TreeKeyState& s, const wchar_t* name)
{
    // Looked up with find, since the state is const here; an attribute never set is written as
    // empty text.
    auto it = s.attributes.find(name);
    return it == s.attributes.end() ? CString() : it->second;
}

// A remembered item of a condition tree.
const XmlKit::Field<TreeKeyState> kItemFields[] = {
    {L"uniqueid", &TreeKeyState::key},
    {L"type", [](const TreeKeyState& s) { return AttributeOf(s, L"type"); },
     [](TreeKeyState& s, const CString& text) { s.attributes[L"type"] = text; }},
    {L"dimkey", [](const TreeKeyState& s) { return AttributeOf(s, L"dimkey"); },
     [](TreeKeyState& s, const CString& text) { s.attributes[L"dimkey"] = text; }},
    {L"expand", [](const TreeKeyState& s) { return Flag(s.expanded); },
     [](TreeKeyState& s, const CString& text) { s.expanded = ToInt(text) == 1; }},
    {L"state", &TreeKeyState::state},
};

void AppendNodes(XmlKit::IXMLTree& tree, const wchar_t* group, const std::vector<TavrelQX_Tree::NodeInfo>& nodes)
{
    // The group is written even for an empty list, so that ReadNodes later finds it and empties
    // its list too.
    if (!tree.AddChild(group, CString())) return;
    for (const auto& n : nodes) {
        if (!tree.AddChild(L"node", CString())) continue;
        XmlKit::WriteFields(tree, n, kNodeFields);
        tree.GoParent();
    }
    // Leaves the group again, so that SaveOrgTree puts the second group beside the first and not
    // inside it.
    tree.GoParent();
}

// A missing group leaves the list as it was.
void ReadNodes(XmlKit::IXMLTree& tree, const wchar_t* group, std::vector<TavrelQX_Tree::NodeInfo>& nodes)
{
    if (!XmlKit::EnterChildElement(tree, group, 0)) return;
    nodes.clear();
    int count = 0;
    XmlKit::CountChildElements(tree, L"node", count);
    for (int i = 0; i < count; ++i) {
        // Here the index counts only the "node" children, unlike the index FindById gives.
        if (!XmlKit::EnterChildElement(tree, L"node", i)) continue;
        TavrelQX_Tree::NodeInfo n;
        XmlKit::ReadFields(tree, n, kNodeFields);
        nodes.push_back(std::move(n));
        tree.GoParent();
    }
    tree.GoParent();
}

}  // namespace

CTreeStateStore::CTreeStateStore()
    : CTreeStateStore([] {
          // Asked on each save and load of the organisation trees, not once, so the store follows
          // a later login.
          ILoginDataOper* login = GetLoginOperatorObj();
          return login ? CString(login->GetUserName()) : CString();
      })
{}

CTreeStateStore::CTreeStateStore(UserName userName) : m_userName(std::move(userName))
{
    // The paths are settled once here; a path left empty makes Open fail, and with it the save or
    // load.
    for (int i = 0; i < kFileCount; ++i) m_paths[i] = TKVX_TOOLBOX::InitXmlPath(kFiles[i].file, kFiles[i].templ);
}

bool CTreeStateStore::SaveOrgTree(const std::vector<TavrelQX_Tree::NodeInfo>& cost,
                                  const std::vector<TavrelQX_Tree::NodeInfo>& quantity, int tab)
{
    auto tree = Open(m_paths[kOrg], kFiles[kOrg].root);
    if (!tree) return false;
    const CString user = m_userName();
    // The user's old element goes as a whole, and the new one is then added below the root; other
    // users' elements stay.
    if (XmlKit::EnterChildWithAttribute(*tree, L"user", L"name", user)) tree->RemoveNode();
    if (!tree->AddChild(L"user", CString())) return false;
    tree->SetAttribute(L"name", user);
    tree->SetAttribute(L"tab", Number(tab));
    AppendNodes(*tree, L"ZjOrgTree", cost);
    AppendNodes(*tree, L"SlOrgTree", quantity);
    // The file on disk changes only here, so the early returns above leave it as it was.
    return tree->SaveFile(m_paths[kOrg]);
}

bool CTreeStateStore::LoadOrgTree(std::vector<TavrelQX_Tree::NodeInfo>& cost,
                                  std::vector<TavrelQX_Tree::NodeInfo>& quantity, int& tab)
{
    auto tree = Open(m_paths[kOrg], kFiles[kOrg].root);
    if (!tree) return false;
    // From here on the tab is 0 unless the file has one; for a user not in the file the answer is
    // false and both lists stay unchanged.
    tab = 0;
    if (!XmlKit::EnterChildWithAttribute(*tree, L"user", L"name", m_userName())) return false;
    CString value;
    if (tree->GetAttribute(L"tab", value)) tab = ToInt(value);
    ReadNodes(*tree, L"ZjOrgTree", cost);
    ReadNodes(*tree, L"SlOrgTree", quantity);
    return true;
}

bool CTreeStateStore::SaveZJ(ZJSection section, const std::vector<TreePathState>& list, const CString& key)
{
    auto tree = Open(m_paths[kZJ], kFiles[kZJ].root);
    if (!tree || !EnterOrAppend(*tree, L"zjupm")) return false;
    if (!XmlKit::EnterChildWithAttribute(*tree, L"zjupm_upk", L"key", key)) {
        if (!tree->AddChild(L"zjupm_upk", CString())) return false;
        tree->SetAttribute(L"key", key);
    }
    // An empty list keeps the section saved before.
    if (list.empty()) return tree->SaveFile(m_paths[kZJ]);
    const wchar_t* name = kZJSections[section];
    // Only this section is replaced; the other sections of the same key stay.
    if (XmlKit::EnterChildElement(*tree, name, 0)) tree->RemoveNode();
    if (!tree->AddChild(name, CString())) return false;
    for (const TreePathState& s : list) {
        if (!tree->AddChild(L"zjupm_nodeinfo", CString())) continue;
        // Levels are numbered from 1: a path of "A" and "B" becomes lvcnt 2, lv1 "A" and lv2 "B".
        tree->SetAttribute(L"lvcnt", Number(static_cast<long long>(s.path.size())));
        for (size_t i = 0; i < s.path.size(); ++i)
            tree->SetAttribute(L"lv" + Number(static_cast<long long>(i + 1)), s.path[i]);
        tree->SetAttribute(L"expand", Flag(s.expanded));
        tree->SetAttribute(L"state", Number(s.state));
        // The id is the item data that CTreeDataBuilder::BuildAZSysTree put on the item.
        if (section == kZJSystems) tree->SetAttribute(L"id", Number(static_cast<long long>(s.itemData)));
        tree->GoParent();
    }
    return tree->SaveFile(m_paths[kZJ]);
}

bool CTreeStateStore::LoadZJ(ZJSection section, std::vector<TreePathState>& list, const CString& key)
{
    // Emptied first, so the list is also empty when the answer is false.
    list.clear();
    auto tree = Open(m_paths[kZJ], kFiles[kZJ].root);
    if (!tree || !XmlKit::EnterChildElement(*tree, L"zjupm", 0) ||
        !XmlKit::EnterChildWithAttribute(*tree, L"zjupm_upk", L"key", key) ||
        !XmlKit::EnterChildElement(*tree, kZJSections[section], 0))
        return false;
    int count = 0;
    XmlKit::CountChildElements(*tree, L"zjupm_nodeinfo", count);
    for (int i = 0; i < count; ++i) {
        if (!XmlKit::EnterChildElement(*tree, L"zjupm_nodeinfo", i)) continue;
        TreePathState s;
        // The count is only a claim of the file: the path ends at the first level it lacks.
        const int levels = ToInt(XmlKit::AttributeText(*tree, L"lvcnt"));
        CString text;
        // With lvcnt 3 but only lv1 and lv2 present, the path gets two levels.
        for (int lv = 1; lv <= levels && tree->GetAttribute(L"lv" + Number(lv), text); ++lv) s.path.push_back(text);
        s.expanded = ToInt(XmlKit::AttributeText(*tree, L"expand")) == 1;
        s.state = ToInt(XmlKit::AttributeText(*tree, L"state"));
        if (section == kZJSystems) s.itemData = static_cast<uintptr_t>(ToInt(XmlKit::AttributeText(*tree, L"id")));
        list.push_back(std::move(s));
        tree->GoParent();
    }
    return true;
}

bool CTreeStateStore::SaveCond(FileIndex file, const std::vector<TreeKeyState>& list, int projectId, int treeIndex)
{
    const wchar_t* treeName = ConditionTreeName(file == kAZ, treeIndex);
    // A tree index the file does not have counts as done: the answer is true and no file is
    // opened.
    if (!treeName) return true;
    auto tree = Open(m_paths[file], kFiles[file].root);
    if (!tree || !EnterOrAppend(*tree, treeName)) return false;
    const int at = FindById(*tree, L"Project", projectId);
    // The old element is removed before the new one is written, so a project does not appear
    // twice.
    if (at >= 0 && tree->EnterChildByIndex(at)) tree->RemoveNode();
    // An empty list removes the project's entry for good, unlike in SaveZJ, and a later LoadCond
    // then answers false.
    if (!list.empty() && tree->AddChild(L"Project", CString())) {
        tree->SetAttribute(L"id", Number(projectId));
        for (const TreeKeyState& s : list) {
            if (!tree->AddChild(L"item", CString())) continue;
            XmlKit::WriteFields(*tree, s, kItemFields);
            tree->GoParent();
        }
    }
    return tree->SaveFile(m_paths[file]);
}

bool CTreeStateStore::LoadCond(FileIndex file, std::vector<TreeKeyState>& list, int projectId, int treeIndex)
{
    const wchar_t* treeName = ConditionTreeName(file == kAZ, treeIndex);
    if (!treeName) return true;
    auto tree = Open(m_paths[file], kFiles[file].root);
    if (!tree || !XmlKit::EnterChildElement(*tree, treeName, 0)) return false;
    const int at = FindById(*tree, L"Project", projectId);
    // A project never saved, or last saved with an empty list, ends here with the list untouched.
    if (at < 0 || !tree->EnterChildByIndex(at)) return false;
    int count = 0;
    XmlKit::CountChildElements(*tree, L"item", count);
    for (int i = 0; i < count; ++i) {
        if (!XmlKit::EnterChildElement(*tree, L"item", i)) continue;
        TreeKeyState s;
        XmlKit::ReadFields(*tree, s, kItemFields);
        // Items are added to what the list already holds; unlike LoadZJ, nothing is cleared first,
        // so a caller wanting only the file's items passes an empty list.
        list.push_back(std::move(s));
        tree->GoParent();
    }
    return true;
}

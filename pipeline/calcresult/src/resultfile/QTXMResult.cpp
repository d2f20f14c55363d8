/*
 * Stores calculation results in a version 9 XML file, nested as edition, section (one bill and
 * quota library pair), floor, directory node, item. A caller first binds a path with
 * LocateResultFile; each later call loads the file anew, edits the tree in memory and saves it at
 * the end, so a call that fails before its save leaves the file alone. Directory nodes lie flat
 * under their floor and are linked by "ParentGUID" when read back. Reading a section converts an
 * older file in place first, while the removing and listing calls refuse one. Floor trees travel
 * as raw pointers in a QTXMFloorMap, and whoever holds the map frees them.
 */
#include "resultfile/QTXMResult.h"

#include <cwctype>

#include <filesystem>
#include <functional>
#include <system_error>

#include "XmlKit/XmlKit.h"
#include "XmlKit/XmlLookup.h"
#include "database/LibUpgradeMap.h"
#include "database/XmlWalk.h"
#include "formula/FormulaText.h"
#include "formula/WStrHelpers.h"
#include "os/DebugOutput.h"
#include "os/Files.h"
#include "os/Guid.h"
#include "os/TextCodec.h"
#include "uikit/KitBox.h"

namespace {

// The three empty elements have to be here: the save methods enter them by path and give up when
// they are missing, creating only the levels below.
const wchar_t kSkeleton[] =
    L"<Result Version=\"9.0\" ProjType=\"\"><工程量结果数据 "
    L"length=\"24\"><QD版/><DE版/><系统变量/></工程量结果数据></Result>";
// Stands in "ParentGUID" for the node without a parent. WriteDirNode writes it and ReadFloorTree
// searches for it, so a changed text would make the floors of existing files unreadable.
const wchar_t kRootParent[] = L"根";
const wchar_t kAllComponents[] = L"所有构件";
const wchar_t kCompInfo[] = L"构件信息";
const wchar_t kFeatures[] = L"项目特征";
const wchar_t kProjectVars[] = L"工程变量";

// Absolute path, so it can be entered wherever the tree stands, for instance after the version
// check has moved it to "Result".
const wchar_t* EditionPath(bool isQD)
{
    return isQD ? L"//Result/工程量结果数据/QD版" : L"//Result/工程量结果数据/DE版";
}

using Tree = std::unique_ptr<XmlKit::IXMLTree>;

Tree NewTree()
{
    Tree tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    return tree;
}

// The file loaded, or null when there is none or it does not parse.
Tree LoadTree(const CString& path)
{
    Tree tree = NewTree();
    if (!tree || path.empty() || !os::PathExists(path) || !tree->LoadFile(path)) return nullptr;
    return tree;
}

Tree SkeletonTree()
{
    Tree tree = NewTree();
    if (!tree || !tree->LoadXml(kSkeleton)) return nullptr;
    return tree;
}

// Old is a "Result" whose "Version" reads below 9; without "Result" the file counts as current.
bool IsOldResultVersion(XmlKit::IXMLTree& tree)
{
    if (!tree.EnterNode(L"/Result")) return false;
    return ReadWReal(XmlKit::AttributeText(tree, L"Version")) < 9;
}

// Changes the stamp only; converting the items themselves is the work of UpgradeV83File. Leaves
// the tree moved, so callers enter their own path afterwards.
void BumpVersion(XmlKit::IXMLTree& tree)
{
    if (IsOldResultVersion(tree)) tree.SetAttribute(L"Version", L"9.0");
}

// Lets the XML library judge the name by adding such an element to a scratch document, so a caller
// can turn down a bad tag before it touches the real tree.
bool IsElementName(const CString& tag)
{
    Tree scratch = NewTree();
    return scratch && scratch->LoadXml(L"<x/>") && scratch->EnterChildByIndex(0) && scratch->AddChild(tag, L"");
}

// Names that start with "#" belong to nodes that are not elements, such as text. Both walks below
// fail on one instead of skipping it.
bool IsElementChild(XmlKit::IXMLTree& tree, int index, CString& name)
{
    return tree.GetChildNameAt(index, name) && !name.empty() && name[0] != L'#';
}

// Visits the child elements of the current node from the last to the first (so the visit may
// remove the one it is on); false when a child is not an element or a visit fails.
bool EachChildBackwards(XmlKit::IXMLTree& tree, const std::function<bool(XmlKit::IXMLTree&, const CString&)>& visit)
{
    int count = 0;
    if (!tree.GetChildNodeCount(count)) return false;
    // The count is taken once, and going down keeps it valid: removing child 2 of 0, 1, 2 leaves 0
    // and 1 where they were. The visit itself must bring the tree back to the parent, through
    // Leave or RemoveCurrent, because this loop does not.
    for (int i = count - 1; i >= 0; --i) {
        CString name;
        if (!IsElementChild(tree, i, name) || !tree.EnterChildByIndex(i)) return false;
        if (!visit(tree, name)) return false;
    }
    return true;
}

// The same forwards; the visit leaves the tree on the child.
bool EachChild(XmlKit::IXMLTree& tree, const std::function<bool(XmlKit::IXMLTree&, const CString&)>& visit)
{
    int count = 0;
    if (!tree.GetChildNodeCount(count)) return false;
    for (int i = 0; i < count; ++i) {
        CString name;
        if (!IsElementChild(tree, i, name) || !tree.EnterChildByIndex(i)) return false;
        // Unlike the backward walk, this one steps back to the parent itself. A visit that ended
        // with Leave would climb one level too far.
        const bool ok = visit(tree, name);
        tree.GoParent();
        if (!ok) return false;
    }
    return true;
}

// Leaves the tree on a child the visit did not remove.
bool Leave(XmlKit::IXMLTree& tree)
{
    tree.GoParent();
    return true;
}

// Serves as the counterpart of Leave in a backward visit: the walk goes on from the parent, so it
// counts on RemoveNode ending there.
bool RemoveCurrent(XmlKit::IXMLTree& tree) { return tree.RemoveNode(); }

CString CrLfLines(CString text)
{
    // "a\nb" becomes "a\r\nb". A text that already holds a "\r\n" is left alone, since replacing
    // its "\n" would double the "\r".
    if (text.find(L'\n') != CString::npos && text.find(L"\r\n") == CString::npos) WStrReplaceAll(text, L"\n", L"\r\n");
    return text;
}

// Adds the items below the current node and, on success, ends on that same node. AddChild moves
// onto the new element, so each one needs its GoParent. After a failure the tree stands anywhere,
// and the callers drop it unsaved.
bool WriteItems(XmlKit::IXMLTree& tree, const std::vector<QTXMItemRec>& items)
{
    for (const auto& item : items) {
        if (!tree.AddChild(item.ElementName, L"")) return false;
        const std::pair<const wchar_t*, const CString*> attributes[] = {
            {L"Item", &item.Item},        {L"ItemIndex", &item.ItemIndex}, {L"ItemName", &item.ItemName},
            {L"XMTZ", &item.XMTZ},        {L"Formula", &item.Formula},     {L"DetailedFormula", &item.DetailedFormula},
            {L"Unit", &item.Unit},        {L"Quantity", &item.Quantity},   {L"Prosition", &item.Prosition},
            {L"Datatype", &item.Datatype}};
        for (const auto& a : attributes)
            if (!tree.SetAttribute(a.first, *a.second)) return false;
        if (!tree.SetAttribute(L"QDMODE", item.QDMODE ? L"1" : L"0")) return false;
        // The GUID decides whether the component element exists at all: without it, COMPItem,
        // COMPFormula and CompVars are not stored. Each variable's name becomes an element name,
        // so one that XML does not accept fails the whole write.
        if (!item.COMPGUID.empty()) {
            if (!tree.AddChild(kCompInfo, L"") || !tree.SetAttribute(L"COMPGUID", item.COMPGUID) ||
                !tree.SetAttribute(L"COMPItem", item.COMPItem) || !tree.SetAttribute(L"COMPFormula", item.COMPFormula))
                return false;
            for (const auto& v : item.CompVars)
                if (!tree.AddChild(v.Name, L"") || !tree.SetAttribute(L"VarValue", v.Value) || !tree.GoParent())
                    return false;
            tree.GoParent();
        }
        // Only an item with QDMODE set gets features and sub-items in the file. The sub-items lie
        // directly under the item, beside the feature and component elements, which is why
        // ReadItems has to pass over those two names.
        if (item.QDMODE) {
            if (!tree.AddChild(kFeatures, L"")) return false;
            for (std::size_t k = 0; k < item.Features.size(); ++k)
                if (!tree.AddChild(CString::Formatted(L"ITEM%d", static_cast<int>(k)), L"") ||
                    !tree.SetAttribute(L"XMTZName", item.Features[k].Name) ||
                    !tree.SetAttribute(L"XMTZValue", item.Features[k].Value) || !tree.GoParent())
                    return false;
            tree.GoParent();
            if (!WriteItems(tree, item.SubItems)) return false;
        }
        tree.GoParent();
    }
    return true;
}

// The node and its subtree as siblings under the floor element the tree is on.
bool WriteDirNode(XmlKit::IXMLTree& tree, const QTXMDirNode& node)
{
    // The "G" is needed because a GUID may begin with a digit and an element name may not;
    // ReadFloorTree cuts it off again.
    if (!tree.AddChild(L"G" + node.Guid, L"") || !tree.SetAttribute(L"DIRNAME", node.DirName) ||
        !tree.SetAttribute(L"ParentGUID", node.Parent ? node.Parent->Guid : CString(kRootParent)) ||
        !WriteItems(tree, node.Items))
        return false;
    // Back to the floor before the children are written, so they become siblings of this node and
    // not elements inside it. Nested, they would be taken for items by ReadItems.
    tree.GoParent();
    for (const auto& child : node.Children)
        if (!WriteDirNode(tree, *child)) return false;
    return true;
}

bool ReadItems(XmlKit::IXMLTree& tree, std::vector<QTXMItemRec>& items)
{
    return EachChild(tree, [&](XmlKit::IXMLTree& t, const CString& name) {
        // In the recursive call for sub-items these two are children of the same item element.
        // They are read by name further down and must not turn into items.
        if (name == kCompInfo || name == kFeatures) return true;
        QTXMItemRec item;
        item.ElementName = name;
        const std::pair<const wchar_t*, CString*> attributes[] = {
            {L"Item", &item.Item},        {L"ItemIndex", &item.ItemIndex}, {L"ItemName", &item.ItemName},
            {L"XMTZ", &item.XMTZ},        {L"Formula", &item.Formula},     {L"DetailedFormula", &item.DetailedFormula},
            {L"Unit", &item.Unit},        {L"Quantity", &item.Quantity},   {L"Prosition", &item.Prosition},
            {L"Datatype", &item.Datatype}};
        for (const auto& a : attributes) *a.second = XmlKit::AttributeText(t, a.first);
        item.XMTZ = CrLfLines(item.XMTZ);
        item.QDMODE = ReadWInt(XmlKit::AttributeText(t, L"QDMODE")) != 0;
        if (EnterFirstElement(t, kCompInfo)) {
            item.COMPGUID = XmlKit::AttributeText(t, L"COMPGUID");
            item.COMPItem = XmlKit::AttributeText(t, L"COMPItem");
            item.COMPFormula = XmlKit::AttributeText(t, L"COMPFormula");
            const bool ok = EachChild(t, [&](XmlKit::IXMLTree& v, const CString& tag) {
                item.CompVars.push_back({tag, XmlKit::AttributeText(v, L"VarValue")});
                return true;
            });
            t.GoParent();
            if (!ok) return false;
        }
        // Mirrors WriteItems: features and sub-items are looked for only when the flag just read
        // is set. A missing feature element is accepted, but a failed walk inside it fails the
        // whole read.
        if (item.QDMODE) {
            if (EnterFirstElement(t, kFeatures)) {
                const bool ok = EachChild(t, [&](XmlKit::IXMLTree& f, const CString&) {
                    item.Features.push_back(
                        {XmlKit::AttributeText(f, L"XMTZName"), XmlKit::AttributeText(f, L"XMTZValue")});
                    return true;
                });
                t.GoParent();
                if (!ok) return false;
            }
            if (!ReadItems(t, item.SubItems)) return false;
        }
        items.push_back(std::move(item));
        return true;
    });
}

// The floor element's nodes linked into a tree by "ParentGUID"; null unless exactly one root.
QTXMDirNode* ReadFloorTree(XmlKit::IXMLTree& tree, bool& ok)
{
    // The nodes live on the heap, so the raw pointers in byGuid stay valid while this vector
    // grows. Nodes that are not linked to the root by the end are freed with it.
    std::vector<std::unique_ptr<QTXMDirNode>> nodes;
    std::map<CString, QTXMDirNode*> byGuid;
    std::map<CString, CString> parentOf;
    std::map<CString, std::vector<CString>> childrenOf;
    // A false `ok` means the XML could not be walked. Null with `ok` true means the floor has no
    // single root, and the caller passes over it and reads on.
    ok = EachChild(tree, [&](XmlKit::IXMLTree& t, const CString& name) {
        auto node = std::make_unique<QTXMDirNode>();
        node->Guid = name.substr(1);
        node->DirName = XmlKit::AttributeText(t, L"DIRNAME");
        const CString parent = XmlKit::AttributeText(t, L"ParentGUID");
        if (!ReadItems(t, node->Items)) return false;
        // With a repeated GUID the first node keeps the entry, and children that name this GUID
        // are attached to that one.
        byGuid.emplace(node->Guid, node.get());
        parentOf.emplace(node->Guid, parent);
        childrenOf[parent].push_back(node->Guid);
        nodes.push_back(std::move(node));
        return true;
    });
    if (!ok) return nullptr;
    auto roots = childrenOf.find(kRootParent);
    if (roots == childrenOf.end() || roots->second.size() != 1 || !byGuid.count(roots->second[0])) return nullptr;
    QTXMDirNode* root = byGuid[roots->second[0]];
    // Linked after all nodes are read, so a node listed before its parent still finds it; children
    // in document order. Only what hangs from the root is kept: orphans and cycles are dropped.
    std::map<QTXMDirNode*, std::vector<std::size_t>> childrenByNode;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        if (nodes[k].get() == root) continue;
        auto parent = byGuid.find(parentOf[nodes[k]->Guid]);
        if (parent != byGuid.end()) childrenByNode[parent->second].push_back(k);
    }
    // The root is taken out of the vector first, as nobody else will own it. Every other node
    // moves into its parent's Children when the loop below reaches it.
    std::unique_ptr<QTXMDirNode> rootOwner;
    for (auto& node : nodes)
        if (node.get() == root) rootOwner = std::move(node);
    // An explicit stack in place of recursion. Starting from the root alone is what leaves out
    // unreachable nodes: two nodes that name each other as parent are never pushed.
    std::vector<QTXMDirNode*> open = {root};
    while (!open.empty()) {
        QTXMDirNode* parent = open.back();
        open.pop_back();
        for (std::size_t k : childrenByNode[parent]) {
            if (!nodes[k]) continue;  // already placed
            nodes[k]->Parent = parent;
            open.push_back(nodes[k].get());
            parent->Children.push_back(std::move(nodes[k]));
        }
    }
    // Ownership passes to the caller. Deleting the root frees the subtree through Children; the
    // Parent pointers own nothing.
    return rootOwner.release();
}

}  // namespace

// A new node can be saved at once, since its GUID is ready. ReadFloorTree overwrites it with the
// stored one.
QTXMDirNode::QTXMDirNode() : Guid(MakeNodeGuid()) {}

CString MakeNodeGuid()
{
    const os::Guid g = os::NewGuid();
    CString text;
    // Gives 32 hex digits without dashes, the third group in lower case and the others in upper
    // case. GUIDs are matched as plain text between element name and "ParentGUID", so a stored one
    // must keep its case.
    FormatWStr(text, L"%08X%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X", g.data1, static_cast<unsigned>(g.data2),
               static_cast<unsigned>(g.data3), g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5],
               g.data4[6], g.data4[7]);
    return text;
}

namespace {

// A character an element name may hold after its first (XmlKit's rule, libxml2's); ":" never.
bool IsNameChar(wchar_t c) { return c != L':' && XmlKit::IsElementName(CString(L"a") + c); }

// "_xHHHH_" (or "_xHHHHHH_" above U+FFFF) at `at`: its length, 0 when there is none.
size_t EscapeLength(const CString& text, size_t at, unsigned long* code = nullptr)
{
    // Counts the whole sequence with its "_x" and closing "_": "_x0028_" gives 7 and code 0x28, a
    // six-digit form gives 9. Both lengths are tried, and the closing "_" must sit exactly behind
    // the digits.
    if (text.compare(at, 2, L"_x") != 0) return 0;
    for (size_t digits : {4u, 6u}) {
        if (at + 2 + digits >= text.size() || text[at + 2 + digits] != L'_') continue;
        unsigned long value = 0;
        bool hex = true;
        for (size_t i = 0; i < digits && hex; ++i) {
            const wchar_t h = text[at + 2 + i];
            // iswxdigit may accept other wide characters in some locales; the limit below 0x80
            // keeps to those the arithmetic on the next line can turn into a value.
            hex = std::iswxdigit(h) && h < 0x80;
            value = value * 16 + static_cast<unsigned long>(h <= L'9' ? h - L'0' : (h | 0x20) - L'a' + 10);
        }
        if (!hex) continue;
        if (code) *code = value;
        return digits + 3;
    }
    return 0;
}

// Characters no element name may hold, and a "_" that would start such a sequence, become "_xHHHH_".
CString EscapeNameChars(const CString& text)
{
    CString out;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // Escaping such a "_" keeps the text reversible. "(" becomes "_x0028_", while a literal
        // "_x0028_" becomes "_x005F_x0028_", which decodes to "_" followed by the untouched rest
        // "x0028_".
        if (IsNameChar(c) && !(c == L'_' && EscapeLength(text, i))) {
            out += c;
            continue;
        }
        CString code;
        FormatWStr(code, static_cast<unsigned long>(c) > 0xFFFF ? L"_x%06X_" : L"_x%04X_", static_cast<unsigned>(c));
        out += code;
    }
    return out;
}

CString UnescapeNameChars(const CString& text)
{
    CString out;
    for (size_t i = 0; i < text.size();) {
        unsigned long code = 0;
        const size_t n = EscapeLength(text, i, &code);
        if (n) {
            out += static_cast<wchar_t>(code);
            // Jumps over the whole sequence, so a decoded "_" is never looked at again as the
            // start of another one.
            i += n;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace

// Builds the section's element name from bill key first, quota key second; several methods here
// take the two in the opposite order. The fixed leading word is a valid start for a name, so only
// the rule for later characters matters. Braces are encoded before the escaping, and ListSections
// undoes both in reverse. Changing the steps would hide the sections already stored.
CString SectionTag(const CString& qdKey, const CString& deKey)
{
    CString tag = L"清单" + qdKey + L"定额" + deKey;
    EncodeBraces(tag);
    return EscapeNameChars(tag);
}

// Maps an item of the old format onto the new record. `n` becomes the element name, 3 giving "A3",
// and the caller has to keep it unique within a section because items are later found by that
// name.
void ConvertV83Item(QTXMItemRec& target, const QTResultItem& source, int n)
{
    target.QDMODE = source.Value15 != 0;
    FormatWStr(target.ElementName, L"A%d", n);
    FormatWStr(target.Quantity, L"%g", source.Value19);
    target.Formula = source.Value18;
    target.DetailedFormula = source.Value18;
    target.Datatype = source.Value3;
    target.Item = source.Value6;
    target.Prosition = source.Value8;
    // The old item keeps bill and quota texts in different fields. Value15 picks the set: bill
    // items take index, name and unit from Value12 to Value14, quota items from Value16, Value17
    // and Value5, and only bill items carry feature text.
    if (target.QDMODE) {
        target.ItemIndex = source.Value12;
        target.ItemName = source.Value13;
        target.XMTZ = source.Value23;
        target.Unit = source.Value14;
    } else {
        target.ItemIndex = source.Value16;
        target.ItemName = source.Value17;
        target.XMTZ.clear();
        target.Unit = source.Value5;
    }
}

// Binds the object to a path, creating an empty result file when there is none. On failure the
// earlier path stays bound. An existing file is not opened here, so a damaged one shows up only in
// a later call.
bool CQVDMQTXMResult::LocateResultFile(const CString& path)
{
    if (path.empty()) return false;
    if (!os::PathExists(path)) {
        Tree tree = SkeletonTree();
        if (!tree || !tree->SaveFile(path)) return false;
    }
    m_path = path;
    return true;
}

void CQVDMQTXMResult::SaveResultFile(const QTXMFloorMap& floors, const CString& qdKey, const CString& deKey, bool isQD)
{
    // A file that exists but does not load is kept as it is; a missing one gets the skeleton.
    const bool exists = !m_path.empty() && os::PathExists(m_path);
    Tree tree = exists ? LoadTree(m_path) : SkeletonTree();
    if (!tree) {
        os::OutputDebugString(L"保存文件错误");
        return;
    }
    BumpVersion(*tree);
    const CString tag = SectionTag(qdKey, deKey);
    bool ok = tree->EnterNode(EditionPath(isQD));
    // A section that is not there yet is created; either way the tree now stands on it, as the
    // floor walk needs.
    if (ok && !EnterFirstElement(*tree, tag.c_str())) ok = tree->AddChild(tag, L"");
    if (ok)
        ok = EachChildBackwards(*tree, [&](XmlKit::IXMLTree& t, const CString&) {
            // Only floors present in the map are replaced. With floors 1, 2 and 3 in the file and
            // 2 and 3 in the map, floor 1 stays as it was.
            return floors.count(XmlKit::AttributeText(t, L"层")) ? RemoveCurrent(t) : Leave(t);
        });
    int i = 0;
    for (auto f = floors.begin(); ok && f != floors.end(); ++f, ++i) {
        // The number restarts at 0 with each save and may repeat the element name of a floor that
        // was kept. Readers tell floors apart by the attribute, not by this name. A null root in
        // the map fails the save.
        ok = f->second && tree->AddChild(CString::Formatted(L"L%d", i), L"") && tree->SetAttribute(L"层", f->first) &&
             WriteDirNode(*tree, *f->second);
        tree->GoParent();
    }
    if (!ok || !tree->SaveFile(m_path)) os::OutputDebugString(L"保存文件错误");
}

bool CQVDMQTXMResult::SaveSysVariables(const std::vector<QTXMSysVarRec>& vars)
{
    const bool exists = !m_path.empty() && os::PathExists(m_path);
    Tree tree = exists ? LoadTree(m_path) : SkeletonTree();
    if (!tree) return false;
    BumpVersion(*tree);
    if (!tree->EnterNode(L"//Result/工程量结果数据/系统变量")) return false;
    // The given list replaces the stored one as a whole, so an empty list clears it. The old
    // entries go in memory only, and an early return leaves the file with them.
    if (EnterFirstElement(*tree, kProjectVars)) {
        if (!tree->RemoveAllChildren()) return false;
    } else if (!tree->AddChild(kProjectVars, L"")) {
        return false;
    }
    for (const auto& v : vars) {
        // The variable's name serves as the element name too, so a name XML does not accept ends
        // the call with false and nothing saved.
        if (!tree->AddChild(v.SysVarName, L"") || !tree->SetAttribute(L"SysVarKey", v.SysVarKey) ||
            !tree->SetAttribute(L"SysVarName", v.SysVarName) ||
            !tree->SetAttribute(L"SysVarCalItem", v.SysVarCalItem) ||
            !tree->SetAttribute(L"SysVarValue", v.SysVarValue) || !tree->SetAttribute(L"SysVarUnit", v.SysVarUnit))
            return false;
        tree->GoParent();
    }
    return tree->SaveFile(m_path);
}

bool CQVDMQTXMResult::LoadSysVariables(std::vector<QTXMSysVarRec>& vars)
{
    Tree tree = LoadTree(m_path);
    if (!tree) {
        // A missing file is created empty for the next call, but this call still returns false
        // with `vars` untouched. A file that exists and does not parse is not overwritten.
        if (!m_path.empty() && !os::PathExists(m_path)) {
            Tree skeleton = SkeletonTree();
            if (skeleton) skeleton->SaveFile(m_path);
        }
        return false;
    }
    if (!tree->EnterNode(L"//Result/工程量结果数据/系统变量")) return false;
    // Having no stored variables is a success, and `vars` keeps what it held, because it is
    // cleared only after this point.
    if (!EnterFirstElement(*tree, kProjectVars)) return true;
    vars.clear();
    // The walk runs from last to first, so variables stored as a, b, c arrive as c, b, a.
    return EachChildBackwards(*tree, [&](XmlKit::IXMLTree& t, const CString&) {
        vars.push_back({XmlKit::AttributeText(t, L"SysVarKey"), XmlKit::AttributeText(t, L"SysVarName"),
                        XmlKit::AttributeText(t, L"SysVarCalItem"), XmlKit::AttributeText(t, L"SysVarValue"),
                        XmlKit::AttributeText(t, L"SysVarUnit")});
        return Leave(t);
    });
}

// Goes down through section, floor and node in both editions. Bit 1 of `kinds` removes items whose
// "Datatype" is "QTXM", bit 2 all the others, so 3 empties the nodes. Only the items directly
// under a node are tested; sub-items go or stay with theirs. Emptied nodes and floors remain.
bool CQVDMQTXMResult::RemoveItemsByDatatype(const CString& deKey, const CString& qdKey, int kinds)
{
    Tree tree = LoadTree(m_path);
    if (!tree || IsOldResultVersion(*tree)) return false;
    const CString tag = SectionTag(qdKey, deKey);
    if (!IsElementName(tag)) return false;
    for (bool isQD : {true, false}) {
        // An edition the file does not have is passed over without failing the call.
        if (!tree->EnterNode(EditionPath(isQD))) continue;
        const bool ok = EachChildBackwards(*tree, [&](XmlKit::IXMLTree& section, const CString& name) {
            if (name != tag) return Leave(section);
            const bool walked = EachChildBackwards(section, [&](XmlKit::IXMLTree& floor, const CString&) {
                const bool nodes = EachChildBackwards(floor, [&](XmlKit::IXMLTree& node, const CString&) {
                    const bool items = EachChildBackwards(node, [&](XmlKit::IXMLTree& item, const CString&) {
                        const bool qtxm = XmlKit::AttributeText(item, L"Datatype") == L"QTXM";
                        return (kinds & (qtxm ? 1 : 2)) ? RemoveCurrent(item) : Leave(item);
                    });
                    return items && Leave(node);
                });
                return nodes && Leave(floor);
            });
            return walked && Leave(section);
        });
        if (!ok) return false;
    }
    return tree->SaveFile(m_path);
}

// Common part of KeepFloors and KeepSectionFloors. A null `tag` means every section, and in
// `editions` bit 1 stands for QD and bit 2 for DE. An empty `keep` removes all floors of the
// chosen sections, whereas ReadResultSection takes an empty set as no filter.
bool CQVDMQTXMResult::RemoveFloors(const QTXMFloorSet& keep, const CString* tag, int editions)
{
    Tree tree = LoadTree(m_path);
    if (!tree || IsOldResultVersion(*tree)) return false;
    if (tag && !IsElementName(*tag)) return false;
    for (bool isQD : {true, false}) {
        if (!(editions & (isQD ? 1 : 2)) || !tree->EnterNode(EditionPath(isQD))) continue;
        const bool ok = EachChildBackwards(*tree, [&](XmlKit::IXMLTree& section, const CString& name) {
            if (tag && name != *tag) return Leave(section);
            const bool walked = EachChildBackwards(section, [&](XmlKit::IXMLTree& floor, const CString&) {
                return keep.count(XmlKit::AttributeText(floor, L"层")) ? Leave(floor) : RemoveCurrent(floor);
            });
            return walked && Leave(section);
        });
        if (!ok) return false;
    }
    return tree->SaveFile(m_path);
}

bool CQVDMQTXMResult::KeepFloors(const QTXMFloorSet& keep, int editions)
{
    return RemoveFloors(keep, nullptr, editions);
}

bool CQVDMQTXMResult::KeepSectionFloors(const QTXMFloorSet& keep, const CString& deKey, const CString& qdKey,
                                        int editions)
{
    const CString tag = SectionTag(qdKey, deKey);
    return RemoveFloors(keep, &tag, editions);
}

bool CQVDMQTXMResult::ReadResultSection(QTXMFloorMap& floors, const CString& qdKey, const CString& deKey, bool isQD,
                                        const QTXMFloorSet& keep)
{
    Tree tree = LoadTree(m_path);
    if (!tree) return false;
    if (IsOldResultVersion(*tree)) {
        // The old document is dropped before the upgrade replaces the file on disk, then the file
        // is loaded again under the same path.
        tree.reset();
        UpgradeV83File();
        tree = LoadTree(m_path);
        if (!tree) return false;
    }
    if (!tree->EnterNode(EditionPath(isQD)) || !EnterFirstElement(*tree, SectionTag(qdKey, deKey).c_str()))
        return false;
    return EachChild(*tree, [&](XmlKit::IXMLTree& floor, const CString&) {
        const CString key = XmlKit::AttributeText(floor, L"层");
        // An empty set lets every floor through. Passing over a floor counts as success, so the
        // walk goes on.
        if (!keep.empty() && !keep.count(key)) return true;
        bool ok = true;
        std::unique_ptr<QTXMDirNode> root(ReadFloorTree(floor, ok));
        // A floor the caller's map already holds is not replaced. The tree just read is then freed
        // by `root`, and only a stored one is released to the map.
        if (root && !floors.count(key)) floors.emplace(key, root.release());
        return ok;
    });
}

void CQVDMQTXMResult::GetItemResults(QTXMFloorMap& floors, const CString& qdKey, const CString& deKey, bool isQD,
                                     QTXMFloorSet keep)
{
    // The result is dropped, so the caller sees only the map, which after a failed read may hold
    // the floors read before it.
    ReadResultSection(floors, qdKey, deKey, isQD, keep);
}

QTXMDirNode* CQVDMQTXMResult::GetFloorTree(const CString& floor, const CString& qdKey, const CString& deKey, bool isQD)
{
    QTXMFloorMap floors;
    ReadResultSection(floors, qdKey, deKey, isQD, {floor});
    QTXMDirNode* root = nullptr;
    auto it = floors.find(floor);
    if (it != floors.end()) {
        root = it->second;
        // Taken out of the map before the rest is freed; otherwise the returned root would be
        // deleted too. The caller owns it, and gets null when the floor was not found.
        floors.erase(it);
    }
    DeleteFloorRoots(floors);
    return root;
}

bool CQVDMQTXMResult::ListSections(std::vector<QTXMNameValue>& sections, bool isQD)
{
    Tree tree = LoadTree(m_path);
    if (!tree) return false;
    if (IsOldResultVersion(*tree)) {
        // Listing does not convert an old file as reading a section does; it tells the user that
        // an upgrade is needed and returns false.
        uikit::KitBox(L"需要升级", L"版本错误", uikit::MB_OK);
        return false;
    }
    if (!tree->EnterNode(EditionPath(isQD))) return false;
    return EachChild(*tree, [&](XmlKit::IXMLTree&, const CString& name) {
        // Undoes SectionTag, last step first. "清单A定额B定额" gives the bill key "A" and the quota key
        // "B定额".
        CString rest = UnescapeNameChars(name);
        DecodeBraces(rest);
        if (rest.compare(0, 2, L"清单") == 0) rest.erase(0, 2);
        // At the first "定额": a quota library's name mostly holds the word itself.
        const size_t at = rest.find(L"定额");
        if (at != CString::npos) sections.push_back({rest.substr(0, at), rest.substr(at + 2)});
        return true;
    });
}

namespace {

// Returns the root for a floor, making it on first use. The map holds it as a raw pointer until
// DeleteFloorRoots frees it.
QTXMDirNode& FloorNode(QTXMFloorMap& floors, const CString& key)
{
    QTXMDirNode*& node = floors[key];
    if (!node) {
        node = new QTXMDirNode;
        node->DirName = kAllComponents;
    }
    return *node;
}

// (bill code, quota code), ordered by the quota code text first, both in UTF-16 code-unit order.
struct LibPair {
    CString Bill;
    CString Quota;
    bool operator<(const LibPair& o) const
    {
        // The codes are compared as text, so quota "10" comes before "9". The bill code counts
        // only between equal quota codes.
        const int quota = os::text::CompareUtf16(Quota, o.Quota);
        return quota != 0 ? quota < 0 : os::text::CompareUtf16(Bill, o.Bill) < 0;
    }
};

}  // namespace

// Converts the bound file to version 9 under its own path: reads all old items, writes the quota
// sections, then the bill sections, into a temporary file, and renames that over the original.
// m_path points to the temporary file meanwhile, because SaveResultFile writes wherever it points,
// and every way out has to set it back.
void CQVDMQTXMResult::UpgradeV83File()
{
    if (m_path.empty()) return;
    CQVDMQTResult old;
    if (!old.OpenFile(m_path, false)) {
        uikit::KitBox(CString::Formatted(L"加载编辑其他项目结果文件: %s 失败!", m_path.c_str()), L"表格算量",
                      uikit::MB_OK);
        return;
    }
    old.LoadFile();
    if (!old.LoadComplete()) return;  // left as it was: converting would lose what could not be read
    std::vector<QTResultItem> quotaItems, billItems;
    old.GetAllItems(quotaItems);
    // Only switches the mode: LoadFile has filled both lists already, and GetAllItems now returns
    // the bill items.
    old.OpenFile(m_path, true);
    old.GetAllItems(billItems);
    std::map<LibPair, QTResultItemGrouping> details;
    // Makes one empty entry for each library pair in use; the next loop fills them. Value2 is the
    // bill code and Value1 the quota code, the same order GetItemGroups expects.
    for (const auto& item : billItems) details[{item.Value2, item.Value1}];
    for (auto& d : details) old.GetItemGroups(d.first.Bill, d.first.Quota, d.second);
    old.ClearItems();

    LibUpgradeMap map;
    map.Load();
    // The new file is written beside the old one and renamed over it only when it is whole.
    const CString original = m_path;
    const CString temporary = original + L".upgrading";
    // LocateResultFile keeps a file it finds, so a leftover from an interrupted upgrade would
    // otherwise be written into instead of a fresh skeleton.
    os::DeleteFile(temporary);
    if (!LocateResultFile(temporary)) {
        m_path = original;
        return;
    }
    // Writes each pair as its own section, with the old library numbers turned into names. The
    // trees are freed right after writing and the map is emptied, so the bill pass starts without
    // quota items.
    auto save = [&](std::map<LibPair, QTXMFloorMap>& waiting, bool isQD) {
        for (auto& w : waiting) {
            SaveResultFile(w.second, map.BillLibText(ReadWInt(w.first.Bill)), map.QuotaLibText(ReadWInt(w.first.Quota)),
                           isQD);
            DeleteFloorRoots(w.second);
        }
        waiting.clear();
    };

    std::map<LibPair, QTXMFloorMap> waiting;
    std::map<LibPair, int> numbers;
    for (const auto& item : quotaItems) {
        const LibPair pair{item.Value2, item.Value1};
        // Counted per library pair and not per floor: two items on one floor and one on the next
        // become A1, A2 and A3.
        int& next = numbers[pair];
        QTXMItemRec converted;
        ConvertV83Item(converted, item, ++next);
        FloorNode(waiting[pair], item.Value0).Items.push_back(std::move(converted));
    }
    save(waiting, false);

    for (const auto& d : details) {
        QTXMFloorMap& floors = waiting[d.first];
        // One counter runs through heads, members, loose items and holders. A group with two
        // members and then two loose items on one floor give A1 for the head, A2 and A3, A4 and
        // A5, and A6 for the holder.
        int i = 1;
        for (const auto& group : d.second.Groups) {
            QTXMItemRec head;
            ConvertV83Item(head, group.Head, i++);
            for (const auto& member : group.Members) {
                QTXMItemRec sub;
                ConvertV83Item(sub, member, i++);
                head.SubItems.push_back(std::move(sub));
            }
            FloorNode(floors, group.Head.Value0).Items.push_back(std::move(head));
        }
        // Quota items that no bill item claims are gathered by floor, since the bill edition
        // stores them only as sub-items. Each floor gets one holder without texts of its own,
        // placed behind the groups.
        std::map<CString, std::vector<QTXMItemRec>, os::text::Utf16Less> loose;
        for (const auto& item : d.second.LooseItems) {
            QTXMItemRec converted;
            ConvertV83Item(converted, item, i++);
            loose[item.Value0].push_back(std::move(converted));
        }
        for (auto& l : loose) {
            QTXMItemRec holder;
            FormatWStr(holder.ElementName, L"A%d", i++);
            holder.SubItems = std::move(l.second);
            FloorNode(floors, l.first).Items.push_back(std::move(holder));
        }
    }
    save(waiting, true);

    std::error_code error;
    // On failure the original stays in place and the temporary file is removed. The path goes back
    // to the original in both cases.
    std::filesystem::rename(os::text::ToUtf8(temporary), os::text::ToUtf8(original), error);
    if (error) os::DeleteFile(temporary);
    m_path = original;
}

// Searches depth first: each item, then its sub-items, then the child nodes. Only the first match
// counts. When removing, `found` is not written; an item removed from the top level takes its
// sub-items along.
bool CQVDMQTXMResult::FindOrRemoveItem(QTXMItemRec& found, const CString& name, QTXMDirNode* node, bool remove)
{
    if (!node) return false;
    auto& items = node->Items;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->ElementName == name) {
            if (remove) items.erase(it);
            else found = *it;
            return true;
        }
        for (auto sub = it->SubItems.begin(); sub != it->SubItems.end(); ++sub) {
            if (sub->ElementName != name) continue;
            if (remove) it->SubItems.erase(sub);
            else found = *sub;
            return true;
        }
    }
    for (auto& child : node->Children)
        if (FindOrRemoveItem(found, name, child.get(), remove)) return true;
    return false;
}

// With `insert` false the first item called `name` is overwritten. With `insert` true, `name` only
// marks the place: an item with QDMODE set goes to the end of that node's list, any other to the
// end of the sub-items of the top-level item that matched or contains the match.
bool CQVDMQTXMResult::ReplaceOrInsertItem(const QTXMItemRec& item, const CString& name, QTXMDirNode* node, bool insert)
{
    if (!node) return false;
    for (std::size_t x = 0; x < node->Items.size(); ++x) {
        QTXMItemRec* match = node->Items[x].ElementName == name ? &node->Items[x] : nullptr;
        for (auto& sub : node->Items[x].SubItems)
            if (!match && sub.ElementName == name) match = &sub;
        if (!match) continue;
        if (!insert) *match = item;
        else if (item.QDMODE) node->Items.push_back(item);
        else node->Items[x].SubItems.push_back(item);
        // Leaves the loop at once, because a push_back may have moved the items and `match` would
        // no longer be valid.
        return true;
    }
    for (auto& child : node->Children)
        if (ReplaceOrInsertItem(item, name, child.get(), insert)) return true;
    return false;
}

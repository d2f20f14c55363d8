/*
 * Builds the group tree of the item reports and sums attribute values. SplitPath cuts a level
 * path, GroupPathParts puts the discipline in front of it, and FindOrAddGroups walks those parts
 * down from the root to the group that AddLeaf hangs the row under. The caller keeps the map of
 * groups between calls, because it is what brings a later row with the same path to the same node.
 * Nodes are owned by their parent's children; the map holds plain pointers, so it must not be used
 * after the tree is gone.
 */
#include "ReportRows.h"

#include <algorithm>

#include "Scrutiny/Overview.h"

namespace Scrutiny {

std::vector<CString> SplitPath(const CString& path)
{
    std::vector<CString> parts;
    int start = 0;
    for (int at = path.Find(kPathSeparator); at >= 0; at = path.Find(kPathSeparator, start)) {
        parts.push_back(path.Mid(start, at - start));
        start = at + 1;
    }
    // "AφφB" gives "A", an empty part and "B"; "Aφ" gives only "A", and an empty path gives no
    // parts.
    if (start < path.GetLength()) parts.push_back(path.Mid(start));
    return parts;
}

void SumValuesInto(KVX_SCRUTINY::AttrValues& target, const KVX_SCRUTINY::AttrValues& source, const wchar_t* format)
{
    for (const KVX_SCRUTINY::AttrValue& v : source) {
        if (v.strVal.IsEmpty() || v.strVal == L"-") continue;
        auto it = std::find_if(target.begin(), target.end(),
                               [&](const KVX_SCRUTINY::AttrValue& t) { return t.strProjAttr == v.strProjAttr; });
        // A first value keeps its text as it came; the format applies once a second one is added.
        // Each sum is read back from its text, so any rounding by the format carries into the next
        // sum.
        if (it == target.end()) target.push_back(v);
        else it->strVal = NumberText(format, NumberOf(it->strVal) + NumberOf(v.strVal));
    }
}

bool ItemRowLess(const ItemRow& a, const ItemRow& b, bool plain)
{
    const int c = a.sortCode.Compare(b.sortCode);
    if (c != 0) return c < 0;
    return plain ? a.code.Compare(b.code) < 0 : NaturalCodeLess(a.code, b.code);
}

std::vector<CString> GroupPathParts(const ItemRow& row)
{
    // Civil and rebar budgets are the building's; everything else is installation.
    return SplitPath(
        CString(row.budgetKind == L"钢筋预算" || row.budgetKind == L"土建预算" ? L"建筑装饰工程" : L"安装工程") +
        kPathSeparator + row.groupPath);
}

RowNode* FindOrAddGroups(RowNode& root, std::map<CString, RowNode*>& groups, const std::vector<CString>& parts,
                         const std::function<void(RowNode& group)>& existing,
                         const std::function<std::unique_ptr<ItemRow>(const CString& part)>& make)
{
    CString joined;
    RowNode* node = &root;
    for (const CString& part : parts) {
        // The key is the whole path so far, so equal part names under different parents stay
        // separate groups.
        joined = joined + kPathSeparator + part;
        while (joined.Left(1) == kPathSeparator) joined = joined.Mid(1);
        // An unseen path gets a null entry here, and the reference lets the assignment below fill
        // it in the map.
        RowNode*& group = groups[joined];
        if (group) {
            existing(*group);
        } else {
            auto made = std::make_unique<RowNode>();
            // `make` must return a row, as it is written to at once; its colour and name are
            // overwritten.
            made->row = make(part);
            made->row->rowColor = kGroupRowColor;
            made->row->name = part;
            made->parent = node;
            group = made.get();
            node->children.push_back(std::move(made));
        }
        node = group;
    }
    return node;
}

void AddLeaf(RowNode& group, std::unique_ptr<ItemRow> row)
{
    auto leaf = std::make_unique<RowNode>();
    leaf->row = std::move(row);
    leaf->parent = &group;
    group.children.push_back(std::move(leaf));
}

}  // namespace Scrutiny

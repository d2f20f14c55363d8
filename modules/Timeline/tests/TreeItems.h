#pragma once

#include <functional>
#include <vector>

#include "uikit/TreeCtrl.h"

// Tree helpers of the timing plan's tests: an item by its text, and the items as an outline.
namespace treeitems {

inline uikit::HTREEITEM FindFrom(const uikit::TreeCtrl& tree, const CString& text, uikit::HTREEITEM item)
{
    for (; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item) == text) return item;
        if (uikit::HTREEITEM found = FindFrom(tree, text, tree.GetChildItem(item))) return found;
    }
    return nullptr;
}

// The first item with the text, depth first.
inline uikit::HTREEITEM FindItem(const uikit::TreeCtrl& tree, const CString& text)
{
    return FindFrom(tree, text, tree.GetRootItem());
}

// Every item expanded, as a user opens them before clicking inside.
inline void ExpandAll(uikit::TreeCtrl& tree, uikit::HTREEITEM item = nullptr)
{
    for (item = item ? item : tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) {
        tree.Expand(item, uikit::TVE_EXPAND);
        if (uikit::HTREEITEM child = tree.GetChildItem(item)) ExpandAll(tree, child);
    }
}

// Texts of the items in tree order, children indented by "  " a level.
inline std::vector<CString> Outline(const uikit::TreeCtrl& tree)
{
    std::vector<CString> lines;
    std::function<void(uikit::HTREEITEM, CString)> walk = [&](uikit::HTREEITEM item, CString indent) {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            lines.push_back(indent + tree.GetItemText(item));
            walk(tree.GetChildItem(item), indent + L"  ");
        }
    };
    walk(tree.GetRootItem(), CString());
    return lines;
}

}  // namespace treeitems

#pragma once

#include <map>
#include <vector>

#include "Arbor/TreeWidgets.h"

// Snapshots of which items of a check tree are checked or expanded, and putting them back onto a
// freshly filled tree: by the path of item texts (trees without nodes) or by node key.

struct TreePathState {
    std::vector<CString> path;  // the texts from the top-level item below the root item down
    bool expanded = false;
    int state = 1;  // the check index
    uintptr_t itemData = 0;
};

struct TreeKeyState {
    CString key;
    bool expanded = false;
    int state = 1;
    std::map<CString, CString> attributes;  // "type" (decimal) and "dimkey"
};

// The items made for the paths of one build, shorter paths first.
class CTreeBuildAssist {
public:
    virtual ~CTreeBuildAssist() = default;
    uikit::HTREEITEM Find(const std::vector<CString>& path) const;
    void Add(const std::vector<CString>& path, uikit::HTREEITEM item) { m_items[path] = item; }
    void Clear() { m_items.clear(); }

private:
    struct ShorterFirst {
        bool operator()(const std::vector<CString>& a, const std::vector<CString>& b) const
        {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        }
    };
    std::map<std::vector<CString>, uikit::HTREEITEM, ShorterFirst> m_items;
};

class CTreeStateGetAssist {
public:
    virtual ~CTreeStateGetAssist() = default;
    void InitPath(std::vector<TreePathState>* out, uikit::TreeCtrl* tree);
    void CollectPath(uikit::HTREEITEM item, const std::vector<CString>& parentPath);
    void InitKey(std::vector<TreeKeyState>* out, CMutiTreeCtrl* tree);
    void CollectKey(uikit::HTREEITEM item);

private:
    std::vector<TreePathState>* m_pathOut = nullptr;
    uikit::TreeCtrl* m_pathTree = nullptr;
    std::vector<TreeKeyState>* m_keyOut = nullptr;
    CMutiTreeCtrl* m_keyTree = nullptr;
};

class CTreeRestoreAssist {
public:
    virtual ~CTreeRestoreAssist() = default;
    void InitPath(const std::vector<TreePathState>* list, uikit::TreeCtrl* tree);
    void RestorePath(uikit::HTREEITEM item, const std::vector<CString>& parentPath);
    const TreePathState* FindPath(const std::vector<CString>& path) const;
    void InitKey(const std::vector<TreeKeyState>* list, CMutiTreeCtrl* tree);
    void RestoreKey(uikit::HTREEITEM item);
    const TreeKeyState* FindKey(const CString& key) const;

private:
    const std::vector<TreePathState>* m_pathList = nullptr;
    uikit::TreeCtrl* m_pathTree = nullptr;
    const std::vector<TreeKeyState>* m_keyList = nullptr;
    CMutiTreeCtrl* m_keyTree = nullptr;
};

// The snapshots of a whole tree: every item below the first root item (the root itself is never
// recorded). Only items that are not plainly unchecked, or are expanded, are recorded; on restore only
// childless items take a stored index, inner ones follow from their children.
namespace treestates {
void CollectPathStates(std::vector<TreePathState>& out, uikit::TreeCtrl& tree);
void RestorePathStates(const std::vector<TreePathState>& list, uikit::TreeCtrl& tree);
void CollectKeyStates(std::vector<TreeKeyState>& out, CMutiTreeCtrl& tree);
void RestoreKeyStates(const std::vector<TreeKeyState>& list, CMutiTreeCtrl& tree);
}  // namespace treestates

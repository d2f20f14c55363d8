#include "TreeDataBuilder.h"

using namespace uikit;

namespace {

// Places the three names of one record below the root: first and second levels are shared by
// records with the same names, third-level items never are. Answers the deepest item it reached
// (null for a record with no names).
HTREEITEM PlaceLevels(TreeCtrl& tree, HTREEITEM root, CTreeBuildAssist& made, const CString& lv1, const CString& lv2,
                      const CString& lv3)
{
    if (lv1.IsEmpty() && lv2.IsEmpty() && lv3.IsEmpty()) return nullptr;
    HTREEITEM first = made.Find({lv1});
    if (!first) {
        first = tree.InsertItem(lv1, root);
        made.Add({lv1}, first);
    }
    if (lv2.IsEmpty() && lv3.IsEmpty()) return first;
    HTREEITEM second = made.Find({lv1, lv2});
    if (!second) {
        second = tree.InsertItem(lv2, first);
        made.Add({lv1, lv2}, second);
    }
    if (lv3.IsEmpty()) return second;
    return tree.InsertItem(lv3, second);
}

constexpr const wchar_t* kAll = L"全部";

bool BuildLevels(CTreeDataBuilder& builder, bool fetched, const std::vector<ModelLevelItem>& list, TreeCtrl& tree)
{
    if (!fetched) return false;
    HTREEITEM root = builder.InsertRootItem(kAll, tree);
    CTreeBuildAssist made;
    for (const ModelLevelItem& r : list) PlaceLevels(tree, root, made, r.lv1, r.lv2, r.lv3);
    return true;
}

}  // namespace

HTREEITEM CTreeDataBuilder::InsertRootItem(const CString& text, TreeCtrl& tree)
{
    HTREEITEM item = tree.InsertItem(text, TVI_ROOT, TVI_LAST);
    tree.SetItemData(item, 0);
    return item;
}

bool CTreeDataBuilder::BuildTJTree(const CString& key, TreeCtrl& tree)
{
    std::vector<ModelLevelItem> list;
    return BuildLevels(*this, m_data->GetUnitProjModelTreeTJ(key, list), list, tree);
}

bool CTreeDataBuilder::BuildGJTree(const CString& key, TreeCtrl& tree)
{
    std::vector<ModelLevelItem> list;
    return BuildLevels(*this, m_data->GetUnitProjModelTreeGJ(key, list), list, tree);
}

bool CTreeDataBuilder::BuildAZProfTree(const CString& key, TreeCtrl& tree)
{
    std::vector<ModelLevelItem> list;
    return BuildLevels(*this, m_data->GetUnitProjModelTreeAZProf(key, list), list, tree);
}

bool CTreeDataBuilder::BuildAZSysTree(const CString& key, TreeCtrl& tree)
{
    std::vector<ModelSysItem> list;
    if (!m_data->GetUnitProjModelTreeAZSys(key, list)) return false;
    HTREEITEM root = InsertRootItem(kAll, tree);
    CTreeBuildAssist made;
    for (const ModelSysItem& r : list) {
        // The deepest item of the record carries the system's id; a later record reaching the
        // same shared item overwrites it.
        if (HTREEITEM deepest = PlaceLevels(tree, root, made, r.lv1, r.lv2, r.lv3))
            tree.SetItemData(deepest, static_cast<uintptr_t>(r.id));
    }
    return true;
}

bool CTreeDataBuilder::BuildAZFloorTree(const CString& key, TreeCtrl& tree)
{
    std::vector<CString> list;
    if (!m_data->GetUnitProjModelTreeAZFloor(key, list)) return false;
    HTREEITEM root = InsertRootItem(kAll, tree);
    for (const CString& name : list) tree.InsertItem(name, root);
    return true;
}

CTreeDataBuilder* GetTreeDataBuilder()
{
    static CTreeDataBuilder* builder = new CTreeDataBuilder();  // lives as long as the process
    return builder;
}

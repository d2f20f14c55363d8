/*
 * Shows the plan's models under one group per label and lets a task's models be marked there.
 * Model items carry their record pointer as data while groups carry none, and the code tells the
 * two apart by that. Marking sets the images, may move the selection and reports to the parent
 * window whether it did; a click reports a selection too. The records belong to the pool and must
 * outlive the items.
 */
#include "pane/ModelTree.h"

#include <algorithm>
#include <functional>
#include <map>

#include "pane/PaneParts.h"
#include "pane/TaskModelLinks.h"

namespace Timeline {

using uikit::HTREEITEM;

CModelTree::CModelTree(int id)
    : CItemGapTree(id, uikit::TVS_HASBUTTONS | uikit::TVS_HASLINES | uikit::TVS_LINESATROOT | uikit::TVS_SHOWSELALWAYS)
{}

CString CModelTree::ShortDiscipline(const CString& discipline)
{
    static const std::map<CString, CString> names{
        {kCivilDiscipline, L"土建"}, {kRebarDiscipline, L"钢筋"}, {kInstallDiscipline, L"安装"}};
    // An unlisted discipline gives an empty text, so such models are grouped under a label that
    // starts with the dash.
    auto it = names.find(discipline);
    return it == names.end() ? CString() : it->second;
}

int CModelTree::GroupImage(const CString& discipline)
{
    static const std::map<CString, int> images{{kCivilDiscipline, 1}, {kRebarDiscipline, 4}, {kInstallDiscipline, 3}};
    auto it = images.find(discipline);
    return it == images.end() ? 5 : it->second;
}

CString CModelTree::ShortModelType(const CString& modelName)
{
    static const std::map<CString, CString> types{{L"预算模型", L"预算"}, {L"施工模型", L"施工"}};
    auto it = types.find(modelName);
    return it == types.end() ? CString() : it->second;
}

void CModelTree::Fill(const CTPLReservoir& pool)
{
    DeleteAllItems();
    std::map<CString, HTREEITEM> groups;
    for (const StTPLModelRecord* record : PlanModelsInOrder(pool)) {
        const CString label = ShortDiscipline(record->discipline) + L"-" + ShortModelType(record->modelName);
        // A new label yields a null item here, and storing through the reference makes the group
        // just once. The group's image comes from the first record with that label.
        HTREEITEM& group = groups[label];
        if (!group) {
            const int image = GroupImage(record->discipline);
            group = InsertItem(label, image, image, uikit::TVI_ROOT);
        }
        // A model shows image 2 until the first marking says whether the task uses it.
        HTREEITEM item = InsertItem(record->unitName, 2, 2, group);
        SetItemData(item, reinterpret_cast<uintptr_t>(record));
        Expand(group, uikit::TVE_EXPAND);
    }
}

// Null when nothing is selected and also when a group is, as a group's data is zero.
const StTPLModelRecord* CModelTree::GetSelectedModel() const
{
    HTREEITEM item = GetSelectedItem();
    return item ? reinterpret_cast<const StTPLModelRecord*>(GetItemData(item)) : nullptr;
}

// Marks the given models, then settles the selection and tells the parent. With an empty list a
// selected model stays selected, while a selected group or no selection gives way to the first
// model. With a list, the first marked model in tree order is selected, whatever the order of the
// list.
void CModelTree::MarkModels(const std::vector<const StTPLModelRecord*>& models)
{
    if (!GetParent()) return;
    std::vector<HTREEITEM> items;
    // Walks siblings and their children, so items end up in display order with the groups left
    // out.
    std::function<void(HTREEITEM)> collect = [&](HTREEITEM item) {
        for (; item; item = GetNextSiblingItem(item)) {
            if (GetItemData(item)) items.push_back(item);
            collect(GetChildItem(item));
        }
    };
    collect(GetRootItem());
    auto marked = [&](HTREEITEM item) {
        return std::find(models.begin(), models.end(), reinterpret_cast<const StTPLModelRecord*>(GetItemData(item))) !=
               models.end();
    };
    for (HTREEITEM item : items) {
        const int image = marked(item) ? 0 : 2;
        SetItemImage(item, image, image);
    }
    HTREEITEM before = GetSelectedItem();
    if (models.empty()) {
        if ((!before || !GetItemData(before)) && !items.empty()) SelectItem(items.front());
    } else {
        auto first = std::find_if(items.begin(), items.end(), marked);
        if (first != items.end()) SelectItem(*first);
    }
    HTREEITEM after = GetSelectedItem();
    // The message is sent, not posted, so the parent has handled it before this returns. No
    // selection at all counts as a change: an empty tree sends WM_TP_MODEL_SELECTED each time.
    GetParent()->SendMessage(after != before || !after ? WM_TP_MODEL_SELECTED : WM_TP_MODEL_KEPT);
}

void CModelTree::OnLButtonDown(unsigned flags, uikit::Point point)
{
    // The base class goes first, so its handling of the press is over before the message is
    // posted.
    CItemGapTree::OnLButtonDown(flags, point);
    unsigned hit = 0;
    if (HitTest(point, &hit) &&
        (hit & (uikit::TVHT_ONITEMLABEL | uikit::TVHT_ONITEMICON | uikit::TVHT_ONITEMSTATEICON)) && GetParent())
        GetParent()->PostMessage(WM_TP_MODEL_SELECTED);
}

void CModelTree::OnKillFocus()
{
    if (HTREEITEM item = GetSelectedItem()) SelectItem(item);
}

}  // namespace Timeline

/*
 * Runs the two dialogs that create a plan and change one, with the checkbox trees that choose its
 * models. Init fetches the links between plans and models and must succeed before the dialog is
 * shown; OnInitDialog then fills the tree and takes out the models other plans use. A click or the
 * space key passes each model below the item to ApplyRule, which keeps the id lists OnOK sends.
 * When the service answers with a used name or used models, the dialog stays open for another try.
 */
#include "dialogs/PlanDialogs.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "uikit/Bitmaps.h"
#include "uikit/DialogUnits.h"
#include "uikit/Prompter.h"

namespace Timeline {

using uikit::HTREEITEM;

namespace {

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Removes every occurrence; an id that isn't in the list changes nothing.
void Erase(std::vector<int>& ids, int id) { ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end()); }

// Holds only for items inserted by Fill, which stores the node's address as item data.
const TavrelQX_Tree::NodeInfo* InfoOf(const uikit::TreeCtrl& tree, HTREEITEM item)
{
    return reinterpret_cast<const TavrelQX_Tree::NodeInfo*>(tree.GetItemData(item));
}

}  // namespace

// ---- trees ----

CPlanModelTree::CPlanModelTree(int id)
    : CMutiTreeCtrl(id, uikit::TVS_HASBUTTONS | uikit::TVS_HASLINES | uikit::TVS_LINESATROOT |
                            uikit::TVS_SHOWSELALWAYS | uikit::TVS_CHECKBOXES)
{}

// The results are positions in m_images, so they depend on the order in which
// CPlanDlgBase::OnInitDialog loads its bitmaps. Unit projects are told apart by their discipline
// text, with 14 for any other text.
int CPlanModelTree::ImageOf(const TavrelQX_Tree::NodeInfo& node)
{
    switch (node.nType) {
    case 3: return 0;
    case 5: return 6;
    case 6: return 7;
    case 7:
        return node.strExtra == L"土建预算"   ? 15
               : node.strExtra == L"钢筋预算" ? 17
               : node.strExtra == L"安装预算" ? 16
                                              : 14;
    case 8: return 18;
    default: return 14;
    }
}

// Text that doesn't start with a number gives 0.
int CPlanModelTree::ModelIdOf(const TavrelQX_Tree::NodeInfo& node)
{
    return static_cast<int>(std::wcstol(node.strId.c_str(), nullptr, 10));
}

// Inserts the node and then its children, depth first. An empty holder or a node that isn't a
// NodeInfo is skipped together with all below it.
void CPlanModelTree::Fill(const NodeHolder& node, HTREEITEM parent)
{
    if (!node) return;
    auto* info = dynamic_cast<TavrelQX_Tree::NodeInfo*>(node->GetNode());
    if (!info) return;
    const int image = ImageOf(*info);
    HTREEITEM item = InsertItem(info->strName, image, image, parent);
    // A bare pointer: the nodes must live as long as the items do.
    SetItemData(item, reinterpret_cast<uintptr_t>(info));
    // Unchecked, with the ancestors recomputed (a linked sibling may have checked them).
    SetCheckIndex(item, 1);
    // Comes after the unchecking above, so that the edit tree can check a linked model here and
    // have it stay checked.
    if (info->nType == 8) OnModelInserted(item, ModelIdOf(*info));
    auto children = node->CreateIterator();
    while (children && children->HasNext()) Fill(children->Next(), item);
}

// Hands the state of each model at or below the item to ApplyRule: 1 is unchecked, 3 checked.
// Going over a model whose state hasn't changed is harmless, since the rules add no id twice.
void CPlanModelTree::Walk(HTREEITEM item)
{
    const TavrelQX_Tree::NodeInfo* info = InfoOf(*this, item);
    if (info && info->nType == 8) {
        const int state = GetCheckIndex(item);
        if (state == 1 || state == 3) ApplyRule(ModelIdOf(*info), state);
    }
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) Walk(child);
}

void CPlanModelTree::OnLButtonDown(unsigned flags, uikit::Point point)
{
    // The base class changes the marks first; Walk must read the new states, not the old ones.
    CMutiTreeCtrl::OnLButtonDown(flags, point);
    unsigned hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    // Only a click on the checkbox counts; one on the text changes no mark.
    if (item && (hit & uikit::TVHT_ONITEMSTATEICON)) Walk(item);
}

void CPlanModelTree::OnKeyDown(unsigned key)
{
    CMutiTreeCtrl::OnKeyDown(key);
    if (key == uikit::VK_SPACE)
        if (HTREEITEM caret = GetSelectedItem()) Walk(caret);
}

// Walk follows the change of mark so that the id lists lose the model as well. Without it a model
// deleted from the tree could still be sent by OnOK.
void CPlanModelTree::Uncheck(HTREEITEM item)
{
    if (GetCheckIndex(item) == 1) return;
    SetCheckIndex(item, 1);
    Walk(item);
}

// Deletes the listed models among the item and its following siblings, at any depth. Children are
// handled before their parent, so a group left empty goes too, and then its own parent if that is
// empty: a segment holding just models 11 and 12 vanishes when both are listed. Groups that were
// empty from the start also go, even with an empty list. The root stays.
void CPlanModelTree::RemoveUnder(HTREEITEM item, const std::vector<int>& modelIds)
{
    while (item) {
        // The next sibling first: this item may go.
        HTREEITEM next = GetNextSiblingItem(item);
        const TavrelQX_Tree::NodeInfo* info = InfoOf(*this, item);
        if (info && info->nType == 8) {
            if (Contains(modelIds, ModelIdOf(*info))) {
                Uncheck(item);
                DeleteItem(item);
            }
        } else {
            RemoveUnder(GetChildItem(item), modelIds);
            if (item != GetRootItem() && !ItemHasChildren(item)) {
                Uncheck(item);
                DeleteItem(item);
            }
        }
        item = next;
    }
}

void CPlanModelTree::RemoveModels(const std::vector<int>& modelIds)
{
    RemoveUnder(GetRootItem(), modelIds);
    // A deleted item leaves its ancestors' marks as they were: the remaining leaves set them again.
    std::function<void(HTREEITEM)> refresh = [&](HTREEITEM item) {
        for (; item; item = GetNextSiblingItem(item)) {
            // Writing a leaf's own state back leaves the leaf as it is but makes the control
            // compute its ancestors anew.
            if (HTREEITEM child = GetChildItem(item)) refresh(child);
            else if (GetCheckIndex(item) > 0) SetCheckIndex(item, GetCheckIndex(item));
        }
    };
    refresh(GetRootItem());
}

void CNewPlanTree::ApplyRule(int modelId, int state)
{
    // m_checked holds each checked model once, in the order of checking.
    if (state == 1) Erase(m_checked, modelId);
    else if (!Contains(m_checked, modelId)) m_checked.push_back(modelId);
}

// Runs during Fill, so SetInitialModels must come before it. Only the mark is set; the lists of
// added and removed models stay untouched.
void CEditPlanTree::OnModelInserted(HTREEITEM item, int modelId)
{
    if (Contains(m_initial, modelId)) SetCheckIndex(item, 3);
}

// Keeps the net difference from the models linked at the start. With 4 linked, unchecking 4 puts
// it in m_removed and checking it again takes it out; checking 9 puts it in m_added and unchecking
// takes it out. So an id is never in both lists.
void CEditPlanTree::ApplyRule(int modelId, int state)
{
    if (state == 1) {
        if (Contains(m_added, modelId)) Erase(m_added, modelId);
        else if (Contains(m_initial, modelId) && !Contains(m_removed, modelId)) m_removed.push_back(modelId);
        return;
    }
    if (Contains(m_removed, modelId)) Erase(m_removed, modelId);
    else if (!Contains(m_initial, modelId) && !Contains(m_added, modelId)) m_added.push_back(modelId);
}

// ---- dialogs ----

CPlanDlgBase::CPlanDlgBase(int templateId, const CString& title, int editId, CPlanModelTree& tree)
    : uikit::Dialog(templateId, title), m_name(editId), m_tree(tree), m_images(uikit::Size{20, 16}),
      m_states(uikit::Size{14, 14})
{
    SetInitialSize(uikit::DialogUnitsToPixels(186, 214));
    // The template's places, in dialog units, in its order (the tree's is the derived dialog's).
    uikit::CreateAtDialogUnits(*this, {
                                          {&m_nameLabel, 7, 7, 60, 10},
                                          {&m_name, 7, 20, 172, 14},
                                          {&m_modelLabel, 7, 43, 60, 10},
                                          {&m_ok, 31, 193, 50, 14},
                                          {&m_cancel, 104, 193, 50, 14},
                                      });
    SetCommandHandler(editId, [this](int) { OnNameChanged(); });
}

// Called from the derived constructors' bodies, because the tree is a member of the derived dialog
// and not yet constructed while the base constructor runs.
void CPlanDlgBase::PlaceTree(uikit::Window& tree) { uikit::CreateAtDialogUnits(*this, {{&tree, 7, 54, 172, 132}}); }

void CPlanDlgBase::Warn(const CString& text) { uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

bool CPlanDlgBase::OnInitDialog()
{
    // Cleared first, so that showing the dialog again doesn't append the pictures a second time
    // and the positions used by ImageOf stay right.
    m_images.Clear();
    uikit::LoadBitmap(m_images, 19027, uikit::Rgb(0, 0, 0));
    uikit::LoadBitmap(m_images, 19030, uikit::Rgb(255, 255, 255));
    uikit::LoadBitmap(m_images, 19035, uikit::Rgb(255, 255, 255));
    uikit::LoadBitmap(m_images, 19041, uikit::Rgb(255, 255, 255));
    uikit::LoadBitmap(m_images, 19045, uikit::Rgb(0, 0, 0));
    m_states.Clear();
    uikit::LoadBitmap(m_states, 19049, uikit::Rgb(255, 255, 255));
    m_tree.SetImageList(&m_images, uikit::TVSIL_NORMAL);
    m_tree.SetImageList(&m_states, uikit::TVSIL_STATE);
    m_tree.SetItemHeight(m_tree.GetItemHeight() + 2);
    return true;
}

void CPlanDlgBase::FillTree(const NodeHolder& subtree, const std::vector<int>& usedByOthers)
{
    m_tree.DeleteAllItems();
    m_tree.Fill(subtree, uikit::TVI_ROOT);
    // Needed even when no other plan uses a model, since it also drops the branches without
    // models.
    m_tree.RemoveModels(usedByOthers);
    if (HTREEITEM root = m_tree.GetRootItem()) m_tree.Expand(root, uikit::TVE_EXPAND);
    m_tree.ApplyItemGap();
}

void CPlanDlgBase::OnNameChanged()
{
    CString text = m_name.GetWindowText();
    text.Trim(L' ');
    // The length is taken without the outer spaces, and a text within the limit is left as typed.
    // Should setting the shortened text call this handler again, it returns here.
    if (text.GetLength() <= kMaxName) return;
    m_name.SetWindowText(text.Left(kMaxName));
    m_name.SetCaretToEnd();
}

// Gives the name without outer spaces; a name of spaces alone counts as empty and is refused with
// a warning.
bool CPlanDlgBase::TakeName(CString& name)
{
    name = m_name.GetWindowText();
    name.Trim(L' ');
    if (!name.IsEmpty()) return true;
    Warn(L"请输入计划名称！");
    return false;
}

// One line a model, as unit(model). Ids without a record in models are left out.
CString CPlanDlgBase::ListModels(const std::vector<int>& ids, const std::vector<StTPLModelRecord*>& models)
{
    CString text;
    for (int id : ids) {
        auto it =
            std::find_if(models.begin(), models.end(), [id](const StTPLModelRecord* m) { return m->modelId == id; });
        if (it != models.end()) text += (*it)->unitName + L"(" + (*it)->modelName + L")" + L"\r\n";
    }
    return text;
}

void CPlanDlgBase::RefuseConflicts(const std::vector<int>& ids, const std::vector<StTPLModelRecord*>& models)
{
    Warn(ListModels(ids, models) + L"已被其他计划引用！");
    // This also unchecks the models, so the next OK no longer sends them.
    m_tree.RemoveModels(ids);
}

CNewPlanDlg::CNewPlanDlg() : CPlanDlgBase(19022, L"新建计划", 19050, m_newTree) { PlaceTree(m_newTree); }

bool CNewPlanDlg::Init(int deptId)
{
    m_deptId = deptId;
    CTPLocalData& data = CTPLocalData::GetInstance();
    // Kept in a member because the tree items point into these nodes.
    m_subtree = data.GetDeptTree(deptId, m_models);
    if (!m_subtree) return false;
    std::vector<int> none;
    m_used.clear();
    // No plan has the id -1, so every linked model counts as used; the list of the plan's own
    // models is joined on all the same.
    if (!data.GetPlanModels(deptId, m_used, -1, none)) return false;
    m_used.insert(m_used.end(), none.begin(), none.end());
    return true;
}

bool CNewPlanDlg::OnInitDialog()
{
    CPlanDlgBase::OnInitDialog();
    FillTree(m_subtree, m_used);
    return true;
}

void CNewPlanDlg::OnOK()
{
    CString name;
    if (!TakeName(name)) return;
    TavrelKVX_TP::StTPLNewPlan plan;
    plan.deptId = m_deptId;
    plan.planName = name;
    plan.modelIds = m_newTree.GetCheckedModels();
    StTPLPlanRecord* record = nullptr;
    int result = 0;
    std::vector<int> conflicts;
    if (!CTPLocalData::GetInstance().AddPlan(plan, record, result, conflicts)) {
        Warn(L"进度计划创建失败！");
        return;
    }
    // Set before the result is looked at, so m_plan means a created plan only once the dialog has
    // ended with IDOK.
    m_plan = record;
    if (result == 1) {
        Warn(L"进度计划名称重复！");
        return;
    }
    if (result == 2) {
        RefuseConflicts(conflicts, m_models);
        return;
    }
    EndDialog(uikit::IDOK);
}

CEditPlanDlg::CEditPlanDlg() : CPlanDlgBase(19051, L"修改计划", 19053, m_editTree) { PlaceTree(m_editTree); }

// Splits the department's linked models into those of other plans, to be hidden, and the plan's
// own, to be checked. Fails for a pool without a plan. The pool must outlive the dialog, which
// keeps its address.
bool CEditPlanDlg::Init(CTPLReservoir& pool)
{
    m_pool = &pool;
    StTPLPlanRecord* plan = pool.GetPlan();
    if (!plan) return false;
    m_others.clear();
    m_own.clear();
    return CTPLocalData::GetInstance().GetPlanModels(plan->deptId, m_others, plan->planId, m_own);
}

bool CEditPlanDlg::OnInitDialog()
{
    CPlanDlgBase::OnInitDialog();
    if (!m_pool || !m_pool->GetPlan()) return true;
    m_name.SetWindowText(m_pool->GetPlan()->planName);
    // Must come before FillTree, which checks these models as it inserts them.
    m_editTree.SetInitialModels(m_own);
    NodeHolder subtree;
    m_pool->GetDeptTree(subtree);
    FillTree(subtree, m_others);
    return true;
}

void CEditPlanDlg::OnOK()
{
    CString name;
    if (!TakeName(name) || !m_pool || !m_pool->GetPlan()) return;
    const std::vector<int> added = m_editTree.GetAddedModels();
    const std::vector<int> removed = m_editTree.GetRemovedModels();
    // Only unlinking needs a confirmation, as it deletes relations. Cancel returns to the dialog
    // with the marks as they were, and nothing is sent.
    if (!removed.empty()) {
        const CString question =
            L"取消关联模型：\r\n" + ListModels(removed, m_pool->GetModels()) + L"将会删除该模型与任务的所有关系！";
        if (uikit::MessageBox(question, L"提示", uikit::MB_OKCANCEL | uikit::MB_ICONWARNING) != uikit::IDOK) return;
    }
    StTPLPlanUpdate update;
    update.planId = m_pool->GetPlan()->planId;
    update.planName = name;
    update.addModelIds = added;
    update.delModelIds = removed;
    int result = 0;
    std::vector<int> conflicts;
    if (!m_pool->UpdatePlan(update, result, conflicts)) {
        Warn(L"进度计划修改失败！");
        return;
    }
    if (result == 1) {
        Warn(L"进度计划名称重复！");
        return;
    }
    if (result == 2) {
        RefuseConflicts(conflicts, m_pool->GetModels());
        return;
    }
    // The plan in the pool takes the new name only after the update has succeeded, so a refused
    // name never shows.
    m_pool->GetPlan()->planName = name;
    EndDialog(uikit::IDOK);
}

}  // namespace Timeline

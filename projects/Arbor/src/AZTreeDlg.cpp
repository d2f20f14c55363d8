/*
 * Shows four check trees side by side and turns the user's choice in them into one overall check
 * state. The constructor places the controls from kLayout, and OnInitDialog later fills them from
 * m_nodeTrees, so the setters have to run before the window is made. SaveState goes through
 * CheckSelection first, which updates m_overall, and then passes one key list per tree to the
 * store. Layout rows, control ids, node trees and saved lists all share the TreeIndex order.
 */
#include "AZTreeDlg.h"

#include "ConditionTrees.h"
#include "TreeStateStore.h"

using namespace uikit;

namespace {

struct Layout {
    Rect tree;  // dialog units
    const wchar_t* label;
};
constexpr Layout kLayout[CAZTreeDlg::kTreeCount] = {
    {{6, 19, 96, 194}, L"分区选择："},
    {{106, 19, 196, 194}, L"楼层选择："},
    {{205, 19, 323, 194}, L"专业选择："},
    {{332, 19, 450, 194}, L"系统选择："},
};

}  // namespace

CAZTreeDlg::CAZTreeDlg() : CPopUpDlg(kTemplateId)
{
    SetInitialSize(DialogUnitsToPixels(455, 201));
    std::vector<popups::Column> columns;
    for (int i = 0; i < kTreeCount; ++i) {
        const Layout& l = kLayout[i];
        columns.push_back(
            {&m_trees[i], kTreeIds[i], l.tree, &m_labels[i], l.label, {l.tree.left, 7, l.tree.right, 17}});
    }
    popups::LayOutColumns(*this, columns);
}

CAZTreeDlg::~CAZTreeDlg() = default;

void CAZTreeDlg::SetTrees(TavrelQX_Tree::NodeTree zones, TavrelQX_Tree::NodeTree floors,
                          TavrelQX_Tree::NodeTree professions, TavrelQX_Tree::NodeTree systems)
{
    // Filling happens in OnInitDialog alone: a later call would not refill the trees, and their
    // items would still point to the previous nodes.
    m_nodeTrees[kZones] = std::move(zones);
    m_nodeTrees[kFloors] = std::move(floors);
    m_nodeTrees[kProfessions] = std::move(professions);
    m_nodeTrees[kSystems] = std::move(systems);
}

bool CAZTreeDlg::OnInitDialog()
{
    CPopUpDlg::OnInitDialog();
    popups::AttachStateImages(m_stateImages, {&m_trees[0], &m_trees[1], &m_trees[2], &m_trees[3]});
    CTreeStateStore store;
    for (int i = 0; i < kTreeCount; ++i) {
        popups::FillConditionTree(
            m_trees[i], m_nodeTrees[i], popups::IsNode<TavrelQX_Tree::AZTreeNode>, m_overall,
            [&](std::vector<TreeKeyState>& list) { return store.LoadAZTree(list, m_projectId, i); });
    }
    for (CMutiTreeCtrl& tree : m_trees) tree.ApplyItemGap();
    return true;
}

bool CAZTreeDlg::CheckSelection()
{
    // States and messages must keep the same order. Roots 3, 2, 1, 3 show the third message and
    // leave m_overall as it was.
    return popups::CheckTrees(
        {popups::RootCheckState(m_trees[kZones]), popups::RootCheckState(m_trees[kFloors]),
         popups::RootCheckState(m_trees[kProfessions]), popups::RootCheckState(m_trees[kSystems])},
        {L"请选择分区！", L"请选择楼层！", L"请选择专业！", L"请选择系统！"}, m_overall);
}

int CAZTreeDlg::SaveState()
{
    if (!CheckSelection()) return 0;
    std::vector<TreeKeyState> lists[kTreeCount];
    // With 3 the lists stay empty, since the next opening checks whole trees from the overall
    // state without loading keys.
    if (m_overall != 3) {
        for (int i = 0; i < kTreeCount; ++i) treestates::CollectKeyStates(lists[i], m_trees[i]);
    }
    CTreeStateStore store;
    for (int i = 0; i < kTreeCount; ++i) store.SaveAZTree(lists[i], m_projectId, i);  // failures are not shown
    return 1;
}

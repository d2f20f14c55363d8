#include "ZJSubTreeDlgAZ.h"

#include "ConditionTrees.h"

using namespace uikit;

namespace {

struct SubTreeLayout {
    Rect tree;  // dialog units
    const wchar_t* label;
};
constexpr SubTreeLayout kSubTreeLayout[CZJSubTreeDlg_AZ::kTreeCount] = {
    {{9, 19, 99, 194}, L"楼层选择："},
    {{108, 19, 226, 194}, L"专业选择："},
    {{235, 19, 353, 194}, L"系统选择："},
};

}  // namespace

CZJSubTreeDlg_AZ::CZJSubTreeDlg_AZ(CTreeDataBuilder* builder) : CZJSubTreeDlg(kTemplateId, builder)
{
    SetInitialSize(DialogUnitsToPixels(363, 201));
    std::vector<popups::Column> columns;
    for (int i = 0; i < kTreeCount; ++i) {
        const SubTreeLayout& l = kSubTreeLayout[i];
        columns.push_back(
            {&m_trees[i], kTreeIds[i], l.tree, &m_labels[i], l.label, {l.tree.left, 7, l.tree.right, 17}});
    }
    popups::LayOutColumns(*this, columns);
}

std::vector<CZJSubTreeDlg::TreePart> CZJSubTreeDlg_AZ::Parts()
{
    return {
        {&m_trees[kFloors], &CTreeDataBuilder::BuildAZFloorTree, &CTreeStateStore::LoadZJAZFloor,
         &CTreeStateStore::SaveZJAZFloor},
        {&m_trees[kProfessions], &CTreeDataBuilder::BuildAZProfTree, &CTreeStateStore::LoadZJAZProf,
         &CTreeStateStore::SaveZJAZProf},
        {&m_trees[kSystems], &CTreeDataBuilder::BuildAZSysTree, &CTreeStateStore::LoadZJAZSys,
         &CTreeStateStore::SaveZJAZSys},
    };
}

bool CZJSubTreeDlg_AZ::OnInitDialog()
{
    CZJSubTreeDlg::OnInitDialog();
    FillTrees(Parts());
    // With the state 2 only the restored states decide what is expanded.
    if (m_state != 2) {
        for (CMutiTreeCtrlBase& tree : m_trees) {
            HTREEITEM root = tree.GetRootItem();
            if (!root) continue;
            popups::ExpandOnce(tree, root);
            popups::SetRootCheck(tree, m_state);
        }
    }
    return true;
}

int CZJSubTreeDlg_AZ::SaveState()
{
    if (!popups::CheckTrees({popups::RootCheckState(m_trees[kFloors]), popups::RootCheckState(m_trees[kProfessions]),
                             popups::RootCheckState(m_trees[kSystems])},
                            {L"请选择楼层！", L"请选择专业！", L"请选择系统！"}, m_state))
        return 0;
    SaveTrees(Parts(), m_state != 3);
    return 1;
}

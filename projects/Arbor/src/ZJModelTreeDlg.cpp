#include "ZJModelTreeDlg.h"

#include "ConditionTrees.h"

using namespace uikit;

CZJModelTreeDlg::CZJModelTreeDlg(const Kind& kind, CTreeDataBuilder* builder)
    : CZJSubTreeDlg(kind.templateId, builder), m_kind(kind)
{
    SetInitialSize(DialogUnitsToPixels(194, 165));
    popups::LayOutColumns(*this, {{&m_tree, kind.treeId, {7, 7, 187, 158}}});
}

bool CZJModelTreeDlg::OnInitDialog()
{
    CZJSubTreeDlg::OnInitDialog();
    FillTrees({Part()});
    if (HTREEITEM root = m_tree.GetRootItem()) {
        popups::ExpandOnce(m_tree, root);
        if (m_state != 2) popups::SetRootCheck(m_tree, m_state);
    }
    return true;
}

int CZJModelTreeDlg::SaveState()
{
    // A tree the data layer could not fill counts as unchecked (it has no box to take a state from).
    m_state = popups::RootCheckState(m_tree);
    SaveTrees({Part()}, m_state == 2);
    return 1;
}

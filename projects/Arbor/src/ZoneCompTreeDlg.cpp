#include "ZoneCompTreeDlg.h"

using namespace uikit;

CZoneCompTreeDlg::CZoneCompTreeDlg(const Kind& kind) : CPopUpDlg(kind.templateId), m_kind(kind)
{
    SetInitialSize(DialogUnitsToPixels(243, 174));
    popups::LayOutColumns(
        *this, {{&m_zoneTree, kind.zoneTreeId, {7, 17, 107, 168}, &m_zoneLabel, L"分区选择：", {7, 6, 107, 16}},
                {&m_compTree, kind.compTreeId, {112, 17, 236, 168}, &m_compLabel, L"楼层构件：", {112, 6, 236, 16}}});
}

CZoneCompTreeDlg::~CZoneCompTreeDlg() = default;

void CZoneCompTreeDlg::SetTrees(TavrelQX_Tree::NodeTree components, TavrelQX_Tree::NodeTree zones)
{
    m_compNodes = std::move(components);
    m_zoneNodes = std::move(zones);
}

bool CZoneCompTreeDlg::OnInitDialog()
{
    CPopUpDlg::OnInitDialog();
    popups::AttachStateImages(m_stateImages, {&m_compTree, &m_zoneTree});

    CTreeStateStore store;
    auto saved = [&](int treeIndex) {
        return [&, treeIndex](std::vector<TreeKeyState>& list) {
            return (store.*m_kind.load)(list, m_projectId, treeIndex);
        };
    };
    popups::FillConditionTree(m_compTree, m_compNodes, m_kind.accepts, m_overall, saved(kCompIndex));
    popups::FillConditionTree(m_zoneTree, m_zoneNodes, m_kind.accepts, m_overall, saved(kZoneIndex));
    m_compTree.ApplyItemGap();
    m_zoneTree.ApplyItemGap();
    return true;
}

bool CZoneCompTreeDlg::CheckSelection()
{
    if (!m_zoneTree.GetRootItem() || !m_compTree.GetRootItem()) {
        m_overall = 1;
        return true;
    }
    return popups::CheckTrees({popups::RootCheckState(m_zoneTree), popups::RootCheckState(m_compTree)},
                              {L"请选择分区！", L"请选择构件！"}, m_overall);
}

int CZoneCompTreeDlg::SaveState()
{
    if (!CheckSelection()) return 0;
    std::vector<TreeKeyState> zones, components;
    if (m_overall != 3) {
        treestates::CollectKeyStates(zones, m_zoneTree);
        treestates::CollectKeyStates(components, m_compTree);
    }
    CTreeStateStore store;  // write failures are not shown
    (store.*m_kind.save)(zones, m_projectId, kZoneIndex);
    (store.*m_kind.save)(components, m_projectId, kCompIndex);
    return 1;
}
